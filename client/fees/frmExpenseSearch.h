#pragma once
// "费用查询": the live fees of all jobs by conditions, their totals per
// currency, the fees overdue for a bill in red, and the export of the list.
#include <QDialog>
#include <QMap>
#include <memory>

namespace Ui {
class frmExpenseSearch;
}

namespace vt::basedata {
class clsActorOperatorNew;
}

namespace vt::fees {

class frmExpenseSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmExpenseSearch(QWidget *parent = nullptr);
    ~frmExpenseSearch() override;

    Ui::frmExpenseSearch *ui() const { return m_ui.get(); }

    // 搜索: false when the search failed (message shown, list kept).
    bool cmd_s_Click();
    void Command1_Click(); // 导出
    void CmdSet_Click();
    // The option buttons lock or free the fee-type boxes.
    void OptionClick();
    // Sums of the list per currency, as shown in Text1..Text4.
    void ComputeTotals();
    // Rows on no bill whose fee date is more than FYRQ days ago: red.
    void MarkOverdueRows();
    // The statement's condition of the boxes (for the benchmark and tests).
    QString conditionSql() const;

    static QString totalText(const QMap<QString, QString> &perCurrency);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Condition;
    std::unique_ptr<Ui::frmExpenseSearch> m_ui;
    basedata::clsActorOperatorNew *m_party = nullptr;
    basedata::clsActorOperatorNew *m_type = nullptr;
};

void ShowExpenseSearch(QWidget *parent);

} // namespace vt::fees
