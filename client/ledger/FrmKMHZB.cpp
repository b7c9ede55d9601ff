/*
 * Shows the stored balances of one accounting period in a grid, either account by account or
 * summed by the first three characters of the account code. The period box, the tabs and the
 * search field all lead to ShowView, which picks showDetail or showSummary by the selected tab's
 * data; both build a list definition from the same amount columns and let a loader fill the grid.
 * Recalculate has the chosen period's balances computed anew and then reads the view again.
 * Nothing is cached between views: period and search text are taken from the widgets at the time
 * of loading.
 */
#include "client/ledger/FrmKMHZB.h"

#include "client/core/BusyCursor.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/TypingPause.h"
#include "client/grid/GridExport.h"
#include "client/grid/ListLoader.h"
#include "client/ledger/LedgerRecords.h"
#include "client/ledger/LedgerReports.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace vt::ledger {

namespace {

const QString kKmhzbModule = QStringLiteral("00110015");

// Balances are kept to four places but come from two-place amounts.
const QString kKmhzbAmounts = QStringLiteral(
    "%1(j.qcye)::numeric(19,2) AS \"期初余额\", %1(j.jfje)::numeric(19,2) AS \"本月借方发生额\", "
    "%1(j.dfje)::numeric(19,2) AS \"本月贷方发生额\", %1(j.qmye)::numeric(19,2) AS \"期末余额\"");

// A column wide enough for a whole ten-character account code.
double kmhzbCodeWidth(const QWidget *grid)
{
    // Column widths count average characters, so the pixel width of ten digits plus 16 pixels of
    // margin is divided by the average character width. With digits 8 pixels wide and an average
    // of 6 that is 96 / 6 = 16; with an average of 8 it is 12, which is also the least returned.
    // The inner max keeps a font reporting zero width from causing a division by zero.
    const QFontMetrics fm(grid->font());
    return std::max(12.0, double(fm.horizontalAdvance(QStringLiteral("0000000000")) + 16)
                              / std::max(1, fm.averageCharWidth()));
}

} // namespace

FrmKMHZB::FrmKMHZB(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmKMHZB"));
    setWindowTitle(QStringLiteral("科目汇总表"));
    resize(1000, 600);

    auto *top = new QHBoxLayout;
    auto *label1 = new QLabel(QStringLiteral("当前会计期："), this);
    label1->setObjectName(QStringLiteral("Label1"));
    top->addWidget(label1);
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("CboNY"));
    m_period->setMinimumContentsLength(12);
    top->addWidget(m_period);
    top->addWidget(new QLabel(QStringLiteral("检索："), this));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("TxtJS"));
    top->addWidget(m_search, 1);
    m_recalc = new QPushButton(QStringLiteral("重新计算(&A)"), this);
    m_recalc->setObjectName(QStringLiteral("CmdCXJS"));
    top->addWidget(m_recalc);
    m_export = new QPushButton(QStringLiteral("导出EXCEL(&B)"), this);
    m_export->setObjectName(QStringLiteral("CmdEXP"));
    top->addWidget(m_export);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_tabs->addTab(QStringLiteral("科目明细"));
    // ShowView chooses the query by this data and not by the tab's position or caption, so tabs
    // can be moved or renamed as long as the data stays.
    m_tabs->setTabData(0, QStringLiteral("KMMX"));
    m_tabs->addTab(QStringLiteral("科目汇总"));
    m_tabs->setTabData(1, QStringLiteral("KMHZ"));
    m_tabs->setExpanding(false);

    m_grid = new spread::SpreadGrid(this);
    m_grid->setObjectName(QStringLiteral("Sp1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Label2"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("PRG"));
    m_progress->setTextVisible(false);
    m_progress->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tabs);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_count);
    layout->addWidget(m_progress);

    // Greying the button is only the visible half of the rule; Recalculate is public and asks for
    // the same right again.
    m_recalc->setEnabled(core::HasCmdRight(kKmhzbModule, QStringLiteral("A")));
    // Filled before the signal is connected, so adding the periods does not run a query; the
    // ShowView at the end of the constructor does the first load.
    FillPeriodList(m_period);
    connect(m_period, &QComboBox::currentIndexChanged, this, [this] { ShowView(); });
    // The returned timer is kept because searchPending reports whether it is running and ShowView
    // stops it.
    m_typingPause = core::SearchAfterTypingPause(m_search, [this] {
        core::BusyCursor busy;
        ShowView();
    });
    m_search->installEventFilter(this);
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { ShowView(); });
    connect(m_recalc, &QPushButton::clicked, this, [this] { Recalculate(); });
    connect(m_export, &QPushButton::clicked, this, [this] { Export(); });
    ShowView();
}

bool FrmKMHZB::searchPending() const { return m_typingPause->isActive(); }

// Enter searches at once instead of waiting for the pause. Returning true consumes the key: passed
// on, it would reach the dialog, where Enter presses the default button.
bool FrmKMHZB::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            core::BusyCursor busy;
            ShowView();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool FrmKMHZB::ShowView()
{
    // Every view reads the search text: a search still waiting is done now.
    if (m_typingPause)
        m_typingPause->stop();
    // Only the summary tab is tested for, so a tab with other data, or no current tab, falls to
    // the detail view.
    const bool ok = m_tabs->tabData(m_tabs->currentIndex()).toString() == QLatin1String("KMHZ") ? showSummary()
                                                                                               : showDetail();
    // Set after a failed load as well, so the label follows what the grid holds and not the
    // previous view's count.
    m_count->setText(QStringLiteral("符合条件的记录共有：%1条").arg(m_grid->MaxRows()));
    return ok;
}

// One row for each balance row of the period. The inner join drops balances whose code has no row
// in f_km, whereas the summary keeps such codes with a blank name.
bool FrmKMHZB::showDetail()
{
    // Emptied before the query, so a failed load does not leave another period's figures under the
    // newly chosen one.
    m_grid->setMaxRows(0);
    m_grid->setMaxCols(0);
    const QString period = m_period->currentData().toString();
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("figures summed over other rows, read again as the clerk asks: no row of a table each");
    def.objectName = QStringLiteral("FrmKMHZB");
    // An empty argument turns %1(j.qcye) into plain (j.qcye); the summary passes sum and gets
    // sum(j.qcye) from the same text.
    def.selectList = QStringLiteral("SELECT j.kmdm AS \"科目代码\", k.kmmc AS \"科目名称\", ") + kKmhzbAmounts.arg(QString());
    def.from = QStringLiteral(" FROM f_jzmx j INNER JOIN f_km k ON k.kmdm = j.kmdm WHERE j.dqrq = ?");
    def.fixed.values << period;
    def.searchColumns = {QStringLiteral("j.kmdm"), QStringLiteral("k.kmmc")};
    def.orderBy = grid::OrderByCaseless({QStringLiteral("j.kmdm")});
    def.errorTitle = ui::kDefaultTitle;
    grid::ListLoader loader(def);
    const bool ok = loader.load(m_grid, {QString(), m_search->text(), {}});
    m_grid->SetText(0, 0, QStringLiteral("序号"));
    // Two name columns and four amounts make six; the widths are set only when the load delivered
    // them.
    if (ok && m_grid->MaxCols() >= 6) {
        m_grid->setColWidth(1, kmhzbCodeWidth(m_grid));
        m_grid->setColWidth(2, 30);
        for (int c = 3; c <= 6; ++c)
            m_grid->setColWidth(c, 16);
    }
    return ok;
}

// Groups by the first three characters of the code: 1010203 and 1010203001 both count towards 101.
// The name comes from the f_km row whose code is that prefix. Within a group min() returns the one
// prefix its rows share, which lets the subquery refer to the group; coalesce leaves the name
// blank where that account does not exist.
bool FrmKMHZB::showSummary()
{
    m_grid->setMaxRows(0);
    m_grid->setMaxCols(0);
    const QString period = m_period->currentData().toString();
    // The search text filters the codes before they are summed.
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("figures summed over other rows, read again as the clerk asks: no row of a table each");
    def.objectName = QStringLiteral("FrmKMHZB.summary");
    def.selectList = QStringLiteral("SELECT left(j.kmdm, 3) AS \"科目代码\", "
                                    "coalesce((SELECT k.kmmc FROM f_km k WHERE k.kmdm = min(left(j.kmdm, 3))), '') "
                                    "AS \"科目名称\", ")
                     + kKmhzbAmounts.arg(QStringLiteral("sum"));
    def.from = QStringLiteral(" FROM f_jzmx j WHERE j.dqrq = ?");
    def.fixed.values << period;
    // Only the code is searched here, not the name. Text that matches a single account below 101
    // leaves the 101 row with that account's amounts alone, not the full total.
    def.searchColumns = {QStringLiteral("j.kmdm")};
    // The grouping travels in the order clause because SQL wants it after the WHERE conditions,
    // and the search condition still has to join those.
    def.orderBy = QStringLiteral(" GROUP BY left(j.kmdm, 3) ORDER BY 1");
    def.errorTitle = ui::programTitle();
    grid::ListLoader loader(def);
    const bool ok = loader.load(m_grid, {QString(), m_search->text(), {}});
    if (m_grid->MaxCols() < 6) {
        // Headed even without rows.
        m_grid->setMaxCols(6);
        const QStringList heads = {QStringLiteral("科目代码"),       QStringLiteral("科目名称"),
                                   QStringLiteral("期初余额"),       QStringLiteral("本月借方发生额"),
                                   QStringLiteral("本月贷方发生额"), QStringLiteral("期末余额")};
        for (int c = 1; c <= 6; ++c)
            m_grid->SetText(c, 0, heads[c - 1]);
    }
    m_grid->SetText(0, 0, QStringLiteral("序号"));
    m_grid->setColWidth(1, 12);
    m_grid->setColWidth(2, 30);
    for (int c = 3; c <= 6; ++c)
        m_grid->setColWidth(c, 16);
    return ok;
}

// False covers a missing right, a declined question and a failed computation alike; in these cases
// the grid is left as it was. After success the view is read again, since the grid still holds the
// balances from before.
bool FrmKMHZB::Recalculate()
{
    if (!core::CheckCmdRight(kKmhzbModule, QStringLiteral("A")))
        return false;
    if (!AskAndComputePeriodBalances(m_period, m_progress, F_JZMX::Variant::Recalculate))
        return false;
    core::BusyCursor busy;
    ShowView();
    return true;
}

// Takes the grid as it stands, so the export follows the chosen period, tab and search text.
bool FrmKMHZB::Export()
{
    return grid::ExportSpreadToExcel(m_grid);
}

} // namespace vt::ledger
