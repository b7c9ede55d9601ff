#pragma once
// "报价管理": lists the air quotations with their flags, searches them, and
// starts the work on them: the editor, audit (first), customer confirmation
// (second), void, print, export, the list layout and the link to jobs.
#include "client/core/SavedReadBack.h"
#include "client/core/OnePress.h"
#include "client/grid/ListLoader.h"
#include "client/rates/QuotationWork.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QToolBar;

namespace Ui {
class frmBJLB;
}

namespace vt::basedata {
class clsActorOperatorNew;
}
namespace vt::core {
class clsDTCtl;
}
namespace vt::spread {
class SpreadGrid;
}

namespace vt::rates {

class frmConsignSearch;

// The search fields of the list and of its query dialog.
struct QuotationSearch {
    QString number, numberFrom, numberTo;
    QString job, jobFrom, jobTo;
    QString customerCode; // chosen through the binder
    QString customerName;
    std::optional<QDate> madeFrom, madeTo;
    QString audited, confirmed, voided; // "全部", "已…", "未…"
};

// The condition of the filled fields, in the order of the fields, each
// value bound; a range only when both ends are filled; the days whole.
grid::ListFilter BuildQuotationCondition(const QuotationSearch &s);

class frmBJLB : public QDialog {
    Q_OBJECT
public:
    explicit frmBJLB(QWidget *parent = nullptr);
    ~frmBJLB() override;

    // Loads the list with a condition; false when refused or failed.
    bool LoadQuotationList(const grid::ListFilter &condition);
    // "搜索(&S)": the frame's condition; run by the editor after a change.
    bool CmdFind();
    QuotationSearch searchFields() const;
    // The editor for the number (a new quotation when empty).
    void DataShow(const QString &number);
    bool AuditRow();
    bool ConfirmRow();
    bool VoidRows();
    bool PrintRow();
    bool LinkRow();
    // The job picker of the chosen quotation, loaded; null when none is chosen.
    std::unique_ptr<frmConsignSearch> linkPicker();
    bool ExportList();
    void OpenLayout();

    QString StlConsignCode; // set empty by the job picker on leaving

    Ui::frmBJLB *form() const { return ui.get(); }
    spread::SpreadGrid *g1() const;
    QToolBar *Toolbar1() const { return m_toolbar; }
    QAction *button(const QString &key) const;

private:
    // The flag's right over the quotation (with its job); refused in words.
    bool mayFlag(const QString &number, QuotationFlag flag);
    QString activeNumber() const;
    // A flag set on a listed quotation as the row shows it; false after saying why.
    // The flag set on the row as shown; a question (ask) is asked once the
    // row is checked, No giving false with nothing said.
    bool pressOnRow(const QString &command, int row, const QString &number, QuotationFlag flag,
                    const std::function<bool()> &ask = {});
    core::ShownRow shownQuotation(int row, const QString &number) const;

    std::unique_ptr<Ui::frmBJLB> ui;
    QToolBar *m_toolbar = nullptr;
    basedata::clsActorOperatorNew *m_customer = nullptr;
    core::clsDTCtl *m_from = nullptr;
    core::clsDTCtl *m_to = nullptr;
    grid::ListFilter m_last;
    // Every command ends reading the list back where it stood.
    core::SavedReadBack m_readBack{[this] { return readBack(); }};
    bool readBack();
};

} // namespace vt::rates
