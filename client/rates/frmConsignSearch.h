#pragma once
// "工作号选择": lists the live air-export jobs with the columns of the main
// job list's layout; the ticked ones are linked to an air quotation.
#include "client/core/SavedReadBack.h"
#include "client/rates/QuotationWork.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::rates {

class frmBJLB;

class frmConsignSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmConsignSearch(QWidget *parent = nullptr);

    frmBJLB *frmBJ = nullptr;
    QString stlBJBH;

    // The states of the air-export flow, then every live air-export job.
    void Data_Load();
    // Lists the jobs: the search box's text in the search fields, and the
    // state box unless leaveOutState.
    bool ListAirExportJobs(bool leaveOutState);
    void selectAll();
    void invertSelection();
    void clearCurrent();
    QStringList tickedJobs() const;
    // The ticked jobs with the quotation each named as listed.
    std::vector<JobToLink> tickedRows() const;
    // "确定(&O)": links the ticked jobs; false (window open) when refused.
    bool cmdSave();
    // The tip of a cell: delay lines over "工作号", the client's contact
    // over "委托单位".
    QString cellTip(int col, int row) const;

    spread::SpreadGrid *Grid1 = nullptr;
    QComboBox *ComboState = nullptr;
    QLineEdit *txtSearchCondiction = nullptr;
    QPushButton *CmdSearch = nullptr, *CmdSet = nullptr, *CmdSelectAll = nullptr, *CmdDSelectAll = nullptr,
                *CmdCancel = nullptr, *cmdSaveButton = nullptr, *CmdExit = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    bool m_leftOutState = true; // how the jobs were last listed
    // After a save, the jobs listed again as stored.
    core::SavedReadBack m_stored{[this] { return ListAirExportJobs(m_leftOutState); }};
};

} // namespace vt::rates
