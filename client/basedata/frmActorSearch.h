#pragma once
// The customer search "客户查询": builds the condition that the customer
// list appends to its query, every typed value bound.
#include <QDialog>
#include <QVariantList>

namespace Ui {
class frmActorSearch;
}

namespace vt::basedata {

// " and ..." terms with "?" placeholders, and their values in order.
struct CustomerCondition {
    QString sql;
    QVariantList values;
};

class frmActorSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmActorSearch(QWidget *parent = nullptr);
    ~frmActorSearch() override;
    Ui::frmActorSearch *form() const { return m_ui; }

    CustomerCondition SQLString; // built by 确认
    QString Tag;                 // "1" confirmed, "2" cancelled
    CustomerCondition BuildCustomerSearchCondition() const;

private:
    Ui::frmActorSearch *m_ui;
};

} // namespace vt::basedata
