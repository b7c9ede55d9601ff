#pragma once
// The cargo dimension lines of an air job or the container counts of a sea
// job. The opener sets txtYWLSH and CboYWLX and shows it modally.
#include <QDialog>
#include <QStringList>

#include "client/core/SavedReadBack.h"
#include "client/jobs/JobRecords.h"
#include "client/jobsatellites/SatelliteRecords.h"

#include <memory>
#include <vector>

class QMenu;
class QAction;
class QPushButton;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::jobsatellites {

class frmSize : public QDialog {
    Q_OBJECT
public:
    explicit frmSize(QWidget *parent = nullptr);

    QString txtYWLSH;
    QString CboYWLX; // "空运" or "海运"

    // Loads the grid of the job's kind; runs when first shown.
    void LoadForm();
    void SetupSizeGrids();
    bool CmdLoad_A_CMZ(const QString &jobNo, spread::SpreadGrid *grid);
    bool LoadContainerLines();
    // False after the message about the first value that is no number.
    bool CalcLineVolumes();
    // The right to change the job's lines (M of its business, the job open),
    // refused with its message.
    bool mayChangeLines() const;
    // The grid of the job's kind in one transaction; true when it was saved.
    bool SaveSizes();

    // The grid the row commands act on: 2 or 3, 0 for none.
    int activeGrid = 0;
    void AddRow();
    void DeleteRow();

    spread::SpreadGrid *Grid2;
    spread::SpreadGrid *Grid3;
    QPushButton *CmdSave;
    QPushButton *CmdUnload;
    QMenu *MenuZXConTainer;
    QAction *menuCalc;

    QStringList containerTypes() const { return m_containerTypes; }
    static const QColor &refusedColor();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isAir() const;
    bool isSea() const;
    bool saveDimensionLines();
    bool saveContainerLines();
    void paintRow(spread::SpreadGrid *grid, int row, const QColor &color);
    // A fraction left in a whole-number cell: said at once, the cell marked
    // and given the focus again; false when the cell is fine.
    bool refuseFraction(spread::SpreadGrid *grid, bool dimensions, int col, int row);
    bool m_refusing = false;

    bool m_loaded = false;
    // The job's row was there when the lines were read: gone at the save,
    // it was deleted elsewhere, not never saved.
    bool m_jobSeen = false;
    QStringList m_containerTypes;
    // The lines as loaded or last saved: what a save is checked against.
    std::vector<jobs::A_CMZ> m_loadedSizes;
    std::vector<Tb_Sea_Ywlsh_Container_Info> m_loadedCounts;
    // After a save, the job's stored lines read back and shown.
    core::SavedReadBack m_stored{[this] {
        return isAir() ? CmdLoad_A_CMZ(txtYWLSH.trimmed(), Grid2) : LoadContainerLines();
    }};
};

// The window for a job, set as its opener sets it; typeText is the job's
// business type.
std::unique_ptr<frmSize> MakeSizeWindow(QWidget *parent, const QString &jobNo, const QString &typeText);
// Opens the window modally for a job.
void OpenSizeWindow(QWidget *parent, const QString &jobNo, const QString &typeText);

} // namespace vt::jobsatellites
