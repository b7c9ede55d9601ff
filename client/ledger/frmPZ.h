#pragma once
// "凭证": enters a new voucher, edits, audits, voids and restores a saved one
// and steps through the vouchers of a list. A save writes the header and
// the lines it changed against those it loaded, in one transaction, and
// only a balanced voucher of an open period.
#include "client/core/RecordMapper.h"
#include "client/core/RecordState.h"
#include "client/core/SavedReadBack.h"
#include "client/core/UnsavedWork.h"
#include "client/ledger/LedgerRecords.h"
#include "client/ledger/VoucherStore.h"
#include "platform/db/Recordset.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class frmPZ;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::ledger {

class frmPZ : public QDialog, public core::UnsavedWork {
    Q_OBJECT
public:
    // The grid's columns.
    enum SpCol {
        ColState = 1, ColBH, ColPZBH, ColZY, ColKHDM, ColKHMC, ColKMDM, ColKMMC, ColJFJE, ColDFJE, ColCount = ColDFJE
    };

    explicit frmPZ(QWidget *parent = nullptr);
    ~frmPZ() override;

    // The voucher to show; empty for a new one.
    QString mPZBH;
    // The list's vouchers (field "凭证编号") that 上条 and 下条 step through.
    std::optional<db::Recordset> XReader;
    // Runs after every save and state change (the voucher list reloads).
    std::function<void()> afterChange;

    // Shows mPZBH, or a new voucher when it is empty.
    bool Data_Load();
    void NewVoucher();
    bool LoadVoucher(const QString &number);
    bool Save();
    bool Audit() { return changeState(F_PZ::StateChange::Audit); }
    bool Unaudit() { return changeState(F_PZ::StateChange::Unaudit); }
    bool Void() { return changeState(F_PZ::StateChange::Void); }
    bool Restore() { return changeState(F_PZ::StateChange::Restore); }
    void StepNext();
    void StepPrevious();
    // The pop-up menu's 增加 and 删除.
    void AddLine();
    bool DeleteLine();
    void RecomputeTotals();
    // The same while an amount cell is being typed: that cell counts as typed.
    void RecomputeTotals(int typingCol, int typingRow, const QString &typed);
    // Writes a cell as the user's edit does (the row is marked changed and
    // the look-up of its column runs).
    void editCell(int col, int row, const QString &text);
    // Leaves a cell as moving away from it does.
    void leaveCell(int col, int row);
    // Takes the look-up list's current row into the served cell.
    void pickLookup();

    Ui::frmPZ *form() const { return ui.get(); }
    spread::SpreadGrid *Sp() const;
    const F_PZ &voucher() const { return m_pz; }
    // Whether the window holds edits not saved: typed lines or summary of a
    // new voucher; changed header, lines or removed lines of a saved one.
    bool hasUnsavedEdits() const;
    // "凭证已修改，是否保存？", also when the main window closes.
    bool hasUnsavedChanges() const override { return hasUnsavedEdits(); }
    bool confirmLeave() override;
    void closeAnswered() override;

    // Closing asks about unsaved edits: save, drop them, or stay.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void fillPeriods();
    void setupGrid();
    void showLines();
    void showCapital();
    bool changeState(F_PZ::StateChange change);
    // The steps of Save, in order; each false has shown why.
    bool checkSaveRight();
    bool checkNotAudited();
    bool checkLineAmounts();
    bool checkBalanced();
    bool checkPeriodsOpen();
    bool gatherLines(std::vector<VoucherLine> &lines);
    bool gatherHeader(F_PZ &header);
    bool writeVoucher(F_PZ &header, const std::vector<VoucherLine> &lines);
    void showSaved(const F_PZ &header);
    void takeAsStored(const F_PZ &header);
    void onCellChanged(int col, int row);
    void runLookup(int col, int row, const QString &text);
    void hideLookup();
    void showPopup();
    void stepTo(bool forward);
    void afterWrite();
    void setAmountCell(int col, int row);
    QString cell(int col, int row) const;
    // Whether the row shows a line stored void (imported data carries them).
    bool isVoidLine(int row) const;
    void setCell(int col, int row, const QString &text);

    std::unique_ptr<Ui::frmPZ> ui;
    F_PZ m_pz;       // the header as the window edits it
    F_PZ m_pzLoaded; // the header as read
    // The version of the lines the grid shows (core::DocumentLinesSql).
    QString m_linesSeen;
    // The voucher as stored, read back after its save; after a command, its
    // state (edits not yet saved stay in the window).
    core::SavedReadBack m_readBack{[this] { return m_stateReadBack ? readStoredState() : Data_Load(); }};
    bool m_stateReadBack = false;
    bool readStoredState();
    void takeStoredState(const F_PZ &stored);
    core::RecordCollection<F_PZMX> m_lines; // the lines as read
    core::RecordMapper m_mapper;
    int m_lookupKind = 0; // 0 none, 1 customer, 2 account
    int m_lookupRow = 0;
    int m_lookupCol = 0;
    bool m_filling = false;
    // The cell editor now open in the grid, and whether Enter closed the one
    // of the last line's credit cell (which adds a line once it has closed).
    QLineEdit *openCellEditor() const;
    bool opensNextLine(int col, int row) const;
    bool m_enterInLastCell = false;
    // The line whose debit cell a pick from the look-up moved the cursor to,
    // until the next key or move: a Tab then is the clerk's own move to the
    // amount, which the pick already made.
    int m_pickedToDebit = 0;
    bool m_removedStored = false; // a stored line was removed from the grid
    bool m_closing = false;
    // The voucher shown and what is kept of it beside the boxes: a new
    // voucher starts from none of it.
    core::RecordState m_state;
};

} // namespace vt::ledger
