#pragma once
// The custom fee report "自定义报表": for a range of sailing dates, the jobs
// with their fees pivoted by fee type and currency, for all jobs or for one
// customer (receivables with the "(DIRECT)" jobs on a second sheet, or
// payables), for internal use or for sending out; exported with a title
// block per sheet.
#include "client/reports/FeePivot.h"

#include <QWidget>
#include <memory>

namespace Ui {
class FrmDayReport;
}
class QTabBar;

namespace vt::basedata {
class clsActorOperatorNew;
}
namespace vt::spread {
class SpreadGrid;
}

namespace vt::reports {

inline const QString kDayReportModule = QStringLiteral("00140020");

class FrmDayReport : public QWidget {
    Q_OBJECT
public:
    explicit FrmDayReport(QWidget *parent = nullptr);
    ~FrmDayReport() override;

    Ui::FrmDayReport *form() const { return ui.get(); }
    spread::SpreadGrid *grid() const;
    QTabBar *sheetTabs() const { return m_tabs; }

    // The titles of the two sheets of the last run.
    QString sheetTitle1, sheetTitle2;
    int layoutColumnCount() const { return m_layoutCount; }

    void Form_Load();
    // Runs the report; false when refused, failed or cancelled (the grid
    // is then empty).
    bool CmdOk_Click();
    void CmdSet_Click();
    bool CmdPrit_Click();

    // The conditions of the dates, business type and department as the
    // window's boxes give them.
    FeeFilter dateAndTypeFilter(bool withDepartment) const;

    // The grid steps, on sheet 1 or 2.
    void ResetReportGrid();
    void AddLayoutColumns(const FeePivot &pivot, int sheet);
    void AddFeeColumns(const std::vector<FeeTypeColumn> &list, FeeSide side, int sheet);
    void AddSummaryColumns(int sheet);
    void BindPivot(const FeePivot &pivot, int sheet);
    void AddTotalsRow(int sheet);
    void MarkNegativeProfit(int sheet);

private:
    enum Currency { CNY, USD, HKD, EUR, GBP, CurrencyCount };
    bool customerExternal() const;
    void clearCurrencyFlags();
    bool buildSheet(int sheet, const FeeFilter &filter, bool receivable, bool payable);
    void showSheet(int sheet);

    std::unique_ptr<Ui::FrmDayReport> ui;
    QTabBar *m_tabs = nullptr;
    basedata::clsActorOperatorNew *m_binder = nullptr;
    int m_layoutCount = 0;
    bool m_currency[CurrencyCount] = {};
    bool m_external = false; // by customer, 应收, 外部: no totals per currency, no profit
    // The summary columns of the run, when not the currency totals: by job
    // the sums and the profit; by customer the side's sum and the whole
    // job's profit (internal) or the side's sum alone (for sending out).
    QStringList m_summaryFields;
    // The pivots the sheets show; the totals row sums their exact values.
    std::optional<FeePivot> m_pivot[2];
};

// Shows the window, one at a time: a second opening brings it forward.
FrmDayReport *ShowDayReport(QWidget *parent);

} // namespace vt::reports
