#pragma once
// FrmConTainerNEW ("CLP"): the load plan of one container of a
// consolidation: its header row and its cargo lines. The opener sets STO,
// XJobCode, SCode, IsNew and XReader and runs it modally.
#include "client/cargo/ConsolidationRecords.h"
#include "client/core/RecordMapper.h"
#include "client/core/SavedReadBack.h"
#include "platform/db/Recordset.h"

#include <QDialog>
#include <optional>

namespace Ui {
class FrmConTainerNEW;
}

namespace vt::cargo {

class FrmConTainerNEW : public QDialog {
    Q_OBJECT
public:
    explicit FrmConTainerNEW(QWidget *parent = nullptr);
    ~FrmConTainerNEW() override;

    bool STO = false;
    // Why the opener gave STO false, as its rights check named it; empty:
    // the window asks the rights routine itself when the reason is needed.
    QString ReadOnlyReason;
    QString XJobCode;
    QString SCode;
    bool IsNew = false;
    std::optional<db::Recordset> XReader;

    Ui::FrmConTainerNEW *form() const { return ui; }
    bool isNewMode() const { return m_new; }

    // False when the stored plan (its lines) could not be read and shown.
    bool LoadLoadPlan();
    bool LoadCargoLinesIntoGrid();
    void ImportMemberCargo();
    void CheckContainerNumber();
    void NewPlan();
    // False when nothing was saved (the message shown).
    bool SaveLoadPlan();
    void DeletePlan();
    // The one reason the save is greyed, as the refusal says it; empty
    // when a failed read has been reported already.
    QString readOnlyText() const;
    void Print();
    void MoveNext();
    void MovePrevious();
    void AppendLine();
    void DeleteLine();
    void recomputeTotals();

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setUpGrid();
    std::vector<CargoLine> gridLines() const;
    void showKey(const QString &key);
    void clearForm();
    bool headerChanged();

    Ui::FrmConTainerNEW *ui;
    core::RecordMapper m_mapper;
    C_HYCZXJZXMX m_stored; // as loaded or last saved
    // After a save, the stored plan read back and shown.
    bool readStored();
    core::SavedReadBack m_readBack{[this] { return readStored(); }};
    C_HYCZXJZXMX m_now;    // what the controls write into
    bool m_loaded = false;
    bool m_new = false;
    std::vector<CargoLine> m_loadedLines; // as loaded or last saved: what a save is checked against
    bool m_linesEdited = false; // cargo lines changed since the last load or save
};

} // namespace vt::cargo
