#pragma once
// "运价输入": enters one air rate for several destination ports at once (one
// E_DJ row per ticked destination), shows and changes a stored rate, steps
// through a list's rates and deletes the rate shown. A save writes every
// ticked row, and deletes the destinations the user removed, in one
// transaction.
#include "client/core/RecordMapper.h"
#include "client/core/RecordState.h"
#include "client/core/SavedReadBack.h"
#include "client/rates/AirRateRecords.h"
#include "client/rates/AirRateStore.h"
#include "client/rates/SaveOnCloseDialog.h"
#include "platform/db/Recordset.h"

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class frmYJSR;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::basedata {
class clsActorOperatorNew;
}

namespace vt::rates {

class frmYJSR : public SaveOnCloseDialog {
    Q_OBJECT
public:
    // Columns of the destinations grid (sp1) and the weight-break grid (sp2).
    enum DestCol { DestTick = 1, DestCode, DestName, DestEName, DestRemark, DestBH, DestColCount = DestBH };
    enum BreakCol { BreakRate = 1, BreakPrice, BreakCurrency, BreakColCount = BreakCurrency };

    explicit frmYJSR(QWidget *parent = nullptr);
    ~frmYJSR() override;

    bool mIsNew = true;
    QString mBH;
    // The list's rates (field BH) that 上一条 and 下一条 step through.
    std::optional<db::Recordset> XReader;
    // Runs after a save and a delete (the list searches again).
    std::function<void()> afterChange;

    // Shows mBH, or a new entry when mIsNew.
    void Data_Load();
    // 新增: a new entry on the values shown.
    void NewEntry();
    bool ShowRate(const QString &bh);
    bool Save();
    // 删除: the rate of the current destination row.
    bool DeleteShown();
    void StepPrevious();
    void StepNext();
    // The destinations pop-up menu's 增加 (with a port already picked) and 删除.
    bool AddDestination(const QString &code, const QString &name);
    bool RemoveDestination(int row);
    // Leaves a rate cell as moving away from it does.
    void leaveRateCell(int row);
    // The row's authorised price from its rate and the ratio boxes, in cents.
    void showAuthorisedPrice(int row);
    // The salesman box changed.
    void salesmanChanged();
    // The carrier's code changed: its regions; a region chosen: its ports.
    void carrierChanged();
    void regionChosen();
    bool isDirty() const;
    QStringList pendingRemovals() const { return m_removed; }

    Ui::frmYJSR *form() const { return ui.get(); }
    spread::SpreadGrid *sp1() const;
    spread::SpreadGrid *sp2() const;
    const clsE_DJ &rate() const { return m_rate; }

protected:
    bool mayClose() override;
    bool hasUnsavedChanges() const override;

private:
    void fillLists();
    void setupGrids();
    void resetBreaks();
    void applyDefaults();
    void showRebateUnit();
    void markClean();
    void showDestinationsPopup(const QPoint &pos);
    void stepTo(bool forward);
    bool collect(clsE_DJ &common, std::vector<RateDestination> &rows);
    void keepUntouchedBreaks(clsE_DJ &rec) const;
    // Shows a rate as stored, with its destination rows: every box and
    // grid cell, and the copy the next save stands on.
    void showStored(const clsE_DJ &stored, const std::vector<RateDestination> &rows);
    // The destination rows as stored, each read back by its number (a row
    // not saved stays as shown).
    std::vector<RateDestination> storedDestinations(std::vector<RateDestination> rows) const;
    // The rows the last save wrote, read back by their numbers and shown.
    bool readStored();
    // After 删除 of the rate `gone` (row `row` of `rows`): what is stored.
    void showAfterDelete(const QString &gone, std::vector<RateDestination> rows, int row);
    // The window's copy after that delete, before it is shown: the entry's
    // rates left to read back, or a new entry when none is left (false).
    bool takeAfterDelete(const QString &gone, std::vector<RateDestination> &rows, int row);
    std::vector<RateDestination> destinations() const;
    void setDestinations(const std::vector<RateDestination> &rows);
    void setCell(spread::SpreadGrid *g, int col, int row, const QString &text);

    std::unique_ptr<Ui::frmYJSR> ui;
    clsE_DJ m_rate;
    // The rate as loaded or last saved: a price break the clerk left as
    // shown keeps its stored columns (empty ones too).
    clsE_DJ m_loadedRate;
    core::RecordMapper m_mapper;
    basedata::clsActorOperatorNew *m_carrier = nullptr;
    basedata::clsActorOperatorNew *m_agent = nullptr;
    basedata::clsActorOperatorNew *m_loading = nullptr;
    basedata::clsActorOperatorNew *m_transit1 = nullptr;
    basedata::clsActorOperatorNew *m_transit2 = nullptr;
    QStringList m_removed;
    bool m_gridDirty = false;
    bool m_filling = false;
    // What the last save wrote: the rate shown and the destination rows.
    QString m_savedNumber;
    std::vector<RateDestination> m_savedRows;
    // The entry's last rate deleted: it shows a new entry, nothing to read.
    bool m_entryDeleted = false;
    core::SavedReadBack m_stored{[this] { return readStored(); }};
    // The rate before 新增: nothing of it is written with the new entry.
    core::RecordState m_state;
};

} // namespace vt::rates
