#pragma once
// frmSeaContainerUp ("装箱操作"): the containers one job's cargo is stuffed
// into, with what the job has to ship beside what the rows account for.
// Opened modally by the job window for a saved job.
#include "client/cargo/ConsolidationRecords.h"
#include "client/core/SavedReadBack.h"

#include <QDialog>

#include <memory>

namespace vt::spread {
class SpreadGrid;
}
namespace vt::controls {
class zvCommand;
class zvEdit;
} // namespace vt::controls

namespace vt::cargo {

class frmSeaContainerUp : public QDialog {
    Q_OBJECT
public:
    explicit frmSeaContainerUp(QWidget *parent = nullptr);

    QString mstrID; // the job
    QString JS, ZL, TJ; // the job window's pieces, weight and volume texts

    controls::zvEdit *edt[8];
    spread::SpreadGrid *grid;
    controls::zvCommand *cmdOK, *cmdExit;

    // False when the stored stuffing could not be read and shown.
    bool LoadForm();
    void ComputeStuffingSums();
    // False when the check refused a row or the save failed (message shown).
    bool Confirm();
    void AppendRow();
    void DeleteRow();
    std::vector<StuffingRow> rows() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The job's right to change its stuffing (shows the refusal).
    bool mayChangeRows();
    bool m_loaded = false;
    std::vector<StuffingRow> m_stored; // as loaded or last saved: what a save is checked against
    // After a save, the stored stuffing read back and shown.
    core::SavedReadBack m_readBack{[this] { return LoadForm(); }};
    QString m_cellBefore; // the text of the cell being edited, as it was
};

// The window for a job, set as its opener sets it; Open… runs it modally.
std::unique_ptr<frmSeaContainerUp> MakeContainerStuffing(QWidget *parent, const QString &jobNo);
void OpenContainerStuffing(QWidget *parent, const QString &jobNo);

} // namespace vt::cargo
