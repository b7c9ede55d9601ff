/*
 * Shows the accounting periods of one year in a grid and lets the user close a period, reopen the
 * last closed one, or create the next year. The constructor builds the widgets, then reads the
 * ledger's current period and fills the year box, which in turn fills the grid. Closing and
 * reopening act on the grid's active row, and their results pass through showCurrent, so the text
 * box and m_current change together. After a server call the grid is loaded again and the period
 * is selected by its code, because reloading empties the grid.
 */
#include "client/ledger/FrmKJQ.h"

#include "client/core/BusyCursor.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/grid/ListLoader.h"
#include "client/ledger/LedgerRecords.h"
#include "client/ledger/LedgerReports.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::ledger {

namespace {

// Passed with the right "B" both when the buttons are enabled and when an operation starts.
const QString kKjqModule = QStringLiteral("00110020");

void kjqWarn(const QString &text) { ui::showMessage(text, ui::Icon::Warning, ui::programTitle()); }

// The numbers must follow the order of the columns in the select list of FillPeriods, counted from
// 1; cells are read and formatted by these positions.
enum KjqCol { ColCode = 1, ColName, ColClosed, ColUser, ColTime };

} // namespace

FrmKJQ::FrmKJQ(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmKJQ"));
    setWindowTitle(QStringLiteral("结帐与反结帐"));
    resize(720, 520);

    auto *frame = new QGroupBox(QStringLiteral("会计期"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("会计年度："), frame));
    m_years = new QComboBox(frame);
    m_years->setObjectName(QStringLiteral("CboND"));
    m_years->setMinimumContentsLength(8);
    top->addWidget(m_years);
    top->addSpacing(16);
    // The box shows the last closed period (a closing makes it the ledger's
    // current one), or the start period while none is closed.
    m_currentLabel = new QLabel(QStringLiteral("最近结帐会计期："), frame);
    m_currentLabel->setObjectName(QStringLiteral("Label2"));
    top->addWidget(m_currentLabel);
    m_currentText = new QLineEdit(frame);
    m_currentText->setObjectName(QStringLiteral("TxtDQKJQ"));
    m_currentText->setReadOnly(true);
    top->addWidget(m_currentText);
    top->addStretch(1);
    m_create = new QPushButton(QStringLiteral("创建……"), frame);
    m_create->setObjectName(QStringLiteral("Cmd4"));
    top->addWidget(m_create);
    m_grid = new spread::SpreadGrid(frame);
    m_grid->setObjectName(QStringLiteral("Sp1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(top);
    frameLayout->addWidget(m_grid, 1);

    m_close = new QPushButton(QStringLiteral("结帐(&A)"), this);
    m_close->setObjectName(QStringLiteral("Cmd1"));
    m_reopen = new QPushButton(QStringLiteral("反结帐(&B)"), this);
    m_reopen->setObjectName(QStringLiteral("Cmd2"));
    m_cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    m_cancel->setObjectName(QStringLiteral("Cmd3"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("PRG"));
    m_progress->setTextVisible(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_progress, 1);
    bottom->addWidget(m_close);
    bottom->addWidget(m_reopen);
    bottom->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(bottom);

    // Closing, reopening and a new year move the ledger: all three take the
    // closing right.
    const bool may = core::HasCmdRight(kKjqModule, QStringLiteral("B"));
    // This sets the buttons once, when the dialog is built; each of the three operations checks
    // the same right again when it runs.
    m_close->setEnabled(may);
    m_reopen->setEnabled(may);
    m_create->setEnabled(may);
    m_progress->hide();

    // Connected before the years are filled, so FillYears has to block the box's signals while it
    // rebuilds the list.
    connect(m_years, &QComboBox::currentIndexChanged, this, [this] { FillPeriods(); });
    connect(m_create, &QPushButton::clicked, this, [this] { CreateYear(); });
    connect(m_close, &QPushButton::clicked, this, [this] { ClosePeriod(); });
    connect(m_reopen, &QPushButton::clicked, this, [this] { ReopenPeriod(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    core::BusyCursor busy;
    readCurrent();
    FillYears();
}

// Takes the first row of inf_baseinf by id. Without a connection, or when the query fails, the box
// and m_current stay as they were.
void FrmKJQ::readCurrent()
{
    if (!core::IsConnected())
        return;
    // A null or blank dqny becomes '000000', so the left and right cuts below always have digits
    // to work on. A csh of '1' marks a ledger still at its start period.
    auto rs = core::Db().query(QStringLiteral("SELECT coalesce(nullif(trim(dqny), ''), '000000') AS dqny, "
                                              "coalesce(trim(csh), '') = '1' AS initial FROM inf_baseinf ORDER BY id LIMIT 1"));
    if (!rs) {
        kjqWarn(core::Db().lastError().message);
        return;
    }
    rs->moveFirst();
    const QString code = rs->eof() ? QStringLiteral("000000") : rs->text(QStringLiteral("dqny"));
    const bool initial = !rs->eof() && rs->value(QStringLiteral("initial")).toBool();
    // The name is cut from the code: 202403 gives 2024年第03期. The initial flag is inverted because
    // showCurrent expects to be told whether the period is closed.
    showCurrent(code, code.left(4) + QStringLiteral("年第") + code.right(2) + QStringLiteral("期"), !initial);
}

// Keeps m_current in step with what is displayed; ReopenPeriod compares the selected code with it.
void FrmKJQ::showCurrent(const QString &code, const QString &name, bool closed)
{
    m_current = code;
    m_currentLabel->setText(closed ? QStringLiteral("最近结帐会计期：") : QStringLiteral("起始会计期："));
    m_currentText->setText(name);
}

// Rebuilds the year box from the distinct first four characters of the period codes, then selects
// the earliest year, whatever was selected before.
void FrmKJQ::FillYears()
{
    // Without the block, clearing the box, adding the first year and setting the index could each
    // trigger FillPeriods; the single call at the end replaces them.
    const QSignalBlocker block(m_years);
    m_years->clear();
    if (!core::IsConnected())
        return;
    auto rs = core::Db().query(QStringLiteral("SELECT left(kjq, 4) AS nd FROM f_kjq GROUP BY left(kjq, 4) ORDER BY 1"));
    if (!rs) {
        kjqWarn(core::Db().lastError().message);
        return;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const QString year = rs->text(QStringLiteral("nd"));
        // The year is also stored as a number, which CreateYear reads back to work out the next
        // one.
        m_years->addItem(year, year.toInt());
    }
    if (m_years->count() > 0)
        m_years->setCurrentIndex(0);
    FillPeriods();
}

// Loads the periods of the selected year. With no year selected the grid is left empty and the
// result is still true; false means that the load failed.
bool FrmKJQ::FillPeriods()
{
    m_grid->setMaxRows(0);
    m_grid->setMaxCols(0);
    if (m_years->currentIndex() < 0)
        return true;
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("f_kjq");
    def.rowsOfKey = {{QStringLiteral("KJQ"), QStringLiteral("kjq")}};
    def.objectName = QStringLiteral("FrmKJQ");
    def.selectList = QStringLiteral("SELECT kjq AS \"KJQ\", kjqmc AS \"会计期\", jz AS \"是否结帐\", "
                                    "czry AS \"操作人员\", czsj AS \"操作时间\"");
    def.from = QStringLiteral(" FROM f_kjq WHERE 1 = 1");
    def.fixed = {QStringLiteral(" AND left(kjq, 4) = ?"), {m_years->currentText()}};
    def.orderBy = grid::OrderByCaseless({QStringLiteral("kjq")});
    grid::ListLoader loader(def);
    if (!loader.load(m_grid, {}))
        return false;
    // The columns were dropped above, so their formats are set again after each load, provided all
    // five are there. The code column is hidden but stays readable through cell.
    if (m_grid->MaxCols() >= ColTime) {
        m_grid->setColHidden(ColCode, true);
        m_grid->setColCellType(ColClosed, spread::CellType::CheckBox);
        m_grid->setColWidth(ColName, 16);
        m_grid->setColWidth(ColClosed, 10);
        m_grid->setColWidth(ColUser, 16);
        m_grid->setColWidth(ColTime, 24);
    }
    return true;
}

// Makes the row with this code active, so that cell reads from it afterwards. Returns false and
// leaves the active row alone when the code is not among the periods shown.
bool FrmKJQ::selectPeriod(const QString &code)
{
    for (int r = 1; r <= m_grid->MaxRows(); ++r)
        if (m_grid->GetText(ColCode, r).trimmed() == code) {
            m_grid->setActiveCell(ColName, r);
            return true;
        }
    return false;
}

// Trimmed text from the active row, or an empty string when no valid row is active; the callers
// take an empty code as nothing selected.
QString FrmKJQ::cell(int col) const
{
    const int row = m_grid->ActiveRow();
    if (row < 1 || row > m_grid->MaxRows())
        return {};
    return m_grid->GetText(col, row).trimmed();
}

bool FrmKJQ::CreateYear()
{
    if (!core::CheckCmdRight(kKjqModule, QStringLiteral("B")))
        return false;
    if (m_years->currentIndex() < 0) {
        kjqWarn(QStringLiteral("没有会计年度，不能创建下一年度！"));
        return false;
    }
    // Counts from the year selected in the box: with 2024 selected, 2025 is created.
    const int year = m_years->currentData().toInt() + 1;
    core::BusyCursor busy;
    F_KJQ periods;
    if (!periods.CreateYear(year)) {
        kjqWarn(periods.lastError().message);
        return false;
    }
    FillYears();
    ui::showMessage(QStringLiteral("会计年度（%1）创建成功，共12个会计期。").arg(year), ui::Icon::Information,
                    ui::programTitle());
    return true;
}

bool FrmKJQ::ClosePeriod()
{
    if (!core::CheckCmdRight(kKjqModule, QStringLiteral("B")))
        return false;
    // Code, state and name are copied out of the grid before the call, since the later reload
    // clears the rows they come from.
    const QString code = cell(ColCode);
    if (code.isEmpty())
        return false;
    const bool shownClosed = cell(ColClosed) == QLatin1String("1");
    const QString name = cell(ColName);
    if (shownClosed) {
        kjqWarn(kClosedPeriodKept);
        return false;
    }
    if (!ConfirmClosing(code, name))
        return false;
    core::BusyCursor busy;
    // One server call: the progress bar only says that it runs.
    m_progress->setRange(0, 0);
    m_progress->show();
    // Lets the bar be painted before the blocking call, while holding back clicks and keys that
    // could start another operation.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    F_KJQ period;
    const bool ok = period.Close(code, shownClosed, core::login().userName);
    m_progress->hide();
    if (!ok) {
        kjqWarn(period.lastError().message);
        // After a refusal the grid is reloaded too, so the user sees the stored state beside the
        // message, with the same period selected.
        FillPeriods();
        selectPeriod(code);
        return false;
    }
    showCurrent(code, name, true);
    FillPeriods();
    selectPeriod(code);
    ui::showMessage(QStringLiteral("%1已结帐。").arg(name), ui::Icon::Information, ui::programTitle());
    return true;
}

bool FrmKJQ::ReopenPeriod()
{
    if (!core::CheckCmdRight(kKjqModule, QStringLiteral("B")))
        return false;
    const QString code = cell(ColCode);
    if (code.isEmpty())
        return false;
    // Tested before the comparison with m_current, because in a ledger with nothing closed
    // m_current holds the start period and would match it.
    if (cell(ColClosed) != QLatin1String("1")) {
        kjqWarn(QStringLiteral("本期未结帐或已经反结帐，不能反结帐。"));
        return false;
    }
    // Periods can be reopened one at a time from the latest backwards: with 202403 as the current
    // one, selecting 202402 is refused here.
    if (code != m_current) {
        kjqWarn(QStringLiteral("不能跨会计期反结帐！"));
        return false;
    }
    core::BusyCursor busy;
    F_KJQ period;
    // On success this holds the period that is current afterwards, which becomes the new
    // m_current; an empty result means failure.
    const auto now = period.Reopen(code, core::login().userName);
    if (!now) {
        kjqWarn(period.lastError().message);
        FillPeriods();
        selectPeriod(code);
        return false;
    }
    // Reopening the start period leaves no period closed.
    const bool anyClosed = *now != code;
    // If 202401 is reopened and 202312 comes back, the codes differ and 202312 is shown as last
    // closed. If 202401 itself comes back, it is shown as the start period.
    showCurrent(*now, F_KJQ::NameOf(*now), anyClosed);
    FillPeriods();
    selectPeriod(code);
    // Read after the reload, from the row that selectPeriod has just made active; the year box has
    // not changed, so the reopened period's year is still the one listed.
    const QString reopened = cell(ColName);
    ui::showMessage(anyClosed ? QStringLiteral("%1已反结帐，最近结帐的会计期为：%2。").arg(reopened, F_KJQ::NameOf(*now))
                              : QStringLiteral("%1已反结帐，已没有结帐的会计期。").arg(reopened),
                    ui::Icon::Information, ui::programTitle());
    return true;
}

} // namespace vt::ledger
