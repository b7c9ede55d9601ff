#pragma once
// "费用查询": the live fees of all jobs by conditions, their totals per
// currency, the fees overdue for a bill in red, and the export of the list.
#include <QColor>
#include <QDialog>
#include <QMap>
#include <functional>
#include <memory>

namespace Ui {
class frmExpenseSearch;
}

namespace vt::basedata {
class clsActorOperatorNew;
}

namespace vt::spread {
class SpreadGrid;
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
    // Sums of the whole list per currency (every row of the search, read
    // by the server, not only the rows read into the grid), as shown in
    // Text1..Text4.
    void ComputeTotals();
    // The statement's condition of the boxes (for the benchmark and tests).
    QString conditionSql() const;

    static QString totalText(const QMap<QString, QString> &perCurrency);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Rows on no bill whose fee date is more than FYRQ days ago: red, each
    // row as it is read. False when the days could not be read (shown).
    bool overdueRule(std::function<QColor(const spread::SpreadGrid *, int)> *rule);

    struct ShownList;
    std::unique_ptr<ShownList> m_shown; // the search the list shows
    int m_totalsRun = 0;
    std::unique_ptr<Ui::frmExpenseSearch> m_ui;
    basedata::clsActorOperatorNew *m_party = nullptr;
    basedata::clsActorOperatorNew *m_type = nullptr;
};

void ShowExpenseSearch(QWidget *parent);

} // namespace vt::fees
