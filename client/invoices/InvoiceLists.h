#pragma once
// The invoice query that fills the main window's invoice list, and the
// invoices of one job.
#include <QDialog>
#include <QPointer>
#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class frmInvoiceQuery;
}
namespace vt::spread {
class SpreadGrid;
}
namespace vt::basedata {
class clsActorOperatorNew;
}
namespace vt::grid {
struct ListDefinition;
struct ListRequest;
}

namespace vt::invoices {

class frmInvoiceQuery : public QDialog {
    Q_OBJECT
public:
    explicit frmInvoiceQuery(spread::SpreadGrid *target, QWidget *parent = nullptr);
    ~frmInvoiceQuery() override;

    // 搜索: needs right F; fills the target list and closes.
    bool cmdFind_Click();
    void chooseDateType();
    // The list and the request the conditions give.
    void buildQuery(grid::ListDefinition &def, grid::ListRequest &request) const;
    Ui::frmInvoiceQuery *ui() const { return m_ui.get(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::frmInvoiceQuery> m_ui;
    QPointer<spread::SpreadGrid> m_target;
    basedata::clsActorOperatorNew *m_pay = nullptr;
    basedata::clsActorOperatorNew *m_receive = nullptr;
};

class frmConsignInvoice : public QDialog {
    Q_OBJECT
public:
    explicit frmConsignInvoice(QWidget *parent = nullptr);

    QString strYWLSH;
    // Loads the list; "没有赋予初值！" without a job number.
    bool LoadList();
    bool CmdLoad_bus_Invoice(const QString &job);
    QLineEdit *lblYWLSH = nullptr;
    spread::SpreadGrid *Grid1 = nullptr;
    QPushButton *CmdRefresh = nullptr;
    QPushButton *CmdSet = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace vt::invoices
