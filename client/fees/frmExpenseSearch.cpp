/*
 * Searches the fees by the conditions in the dialog's boxes, shows them in a grid and sums four
 * amounts per currency. A search builds a list definition and a request, loads the grid and keeps
 * both in m_shown; ComputeTotals then works from that pair, not from the boxes or the grid's rows.
 * When rows are still pending, the totals wait for the grid's next paint, and m_totalsRun tells a
 * waiting run whether a newer search has replaced it. Changing the column layout runs the search
 * again, since the layout decides which columns are read and summed.
 */
#include "client/fees/frmExpenseSearch.h"

#include "ui_frmExpenseSearch.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/ComboFillers.h"
#include "client/core/DbRoutines.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Rights.h"
#include "client/fees/FeeListFilter.h"
#include "client/grid/AfterPaint.h"
#include "client/grid/GridExport.h"
#include "client/grid/GridLayout.h"
#include "client/grid/ListLoader.h"
#include "client/grid/frmSearchSmall.h"
#include "client/listsettings/FrmListSet.h"
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QPointer>
#include <algorithm>
#include <iterator>

namespace vt::fees {

namespace {

// One name ties together the saved widths, the column setup, the list definition and the settings
// dialog. Used differently in one place, the grid would no longer show the layout being edited.
const QString kSearchLayout = QStringLiteral("frmExpenseSearch_Grid1");
const QString kSearchModule = QStringLiteral("00070050");

} // namespace

frmExpenseSearch::frmExpenseSearch(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::frmExpenseSearch>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *u = m_ui.get();
    // Both binders have the dialog as parent, so Qt deletes them with it.
    m_party = new basedata::clsActorOperatorNew(this);
    m_party->strType = grid::frmSearchSmall::SettlementUnit;
    m_party->bind(u->txtBalanceUnitID, u->txtBalanceUnitName, u->Command6);
    m_type = new basedata::clsActorOperatorNew(this);
    m_type->strType = grid::frmSearchSmall::FeeType;
    m_type->bind(u->txtExpenseTypeID, u->txtExpenseTypeName, u->Command10);

    u->CboSZ->addItems({QStringLiteral("(全部)"), QStringLiteral("应收"), QStringLiteral("应付")});
    u->CboSZ->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    // The range starts on the first of the current month and ends today: opened on the 17th, it
    // covers the 1st to the 17th.
    u->dtOperateDate1->setDate(QDate(today.year(), today.month(), 1));
    u->dtOperateDate2->setDate(today);
    const auto syncEnabled = [u] {
        u->txtExpenseSum1->setEnabled(u->Check2->isChecked());
        u->txtExpenseSum2->setEnabled(u->Check2->isChecked());
        u->dtOperateDate1->setEnabled(u->chkDate->isChecked());
        u->dtOperateDate2->setEnabled(u->chkDate->isChecked());
    };
    // toggled fires only on a change, so the initial state has to be applied by hand.
    syncEnabled();
    connect(u->Check2, &QCheckBox::toggled, this, syncEnabled);
    connect(u->chkDate, &QCheckBox::toggled, this, syncEnabled);
    connect(u->Option1, &QRadioButton::clicked, this, &frmExpenseSearch::OptionClick);
    connect(u->Option2, &QRadioButton::clicked, this, &frmExpenseSearch::OptionClick);
    // Other fees by type unless freight is chosen.
    u->Option1->setChecked(true);
    // setChecked does not emit clicked, so the boxes would stay as designed without this call.
    OptionClick();
    connect(u->cmd_s, &QPushButton::clicked, this, [this] { cmd_s_Click(); });
    connect(u->Command1, &QPushButton::clicked, this, &frmExpenseSearch::Command1_Click);
    connect(u->CmdSet, &QPushButton::clicked, this, &frmExpenseSearch::CmdSet_Click);
    connect(u->CmdExit, &QPushButton::clicked, this, &QDialog::close);
    grid::SortAndKeepWidths(u->Grid1, kSearchLayout);

    // The blank entry comes before the connection test, so the box has a first row to select even
    // when no currencies can be read.
    u->cboExpenseCurrID->addItem(QString());
    if (core::IsConnected()) {
        if (auto rs = core::Db().query(QStringLiteral("SELECT curid FROM inf_currencykind ORDER BY lower(curid::text)")))
            for (int r = 0; r < rs->recordCount(); ++r)
                u->cboExpenseCurrID->addItem(rs->at(r, 0).toString());
        else
            ui::showMessage(core::Db().lastError().message, ui::Icon::None, ui::programTitle());
        core::FillUserComboByDepartment(u->cboOperator, QString());
        // Inserted after the fill so that it stands at row 0; selecting it starts the search with
        // no operator chosen.
        u->cboOperator->insertItem(0, QString());
        u->cboOperator->setCurrentIndex(0);
        grid::SetupSpreadColumns(kSearchLayout, u->Grid1, 0, true, true);
    }
    u->cboExpenseCurrID->setCurrentIndex(0);
    resize(1240, 660);
}

frmExpenseSearch::~frmExpenseSearch() = default;

void frmExpenseSearch::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

// Option1 makes the fee-type boxes editable and enables their button; Option2 locks them but
// leaves their text in place. With neither checked nothing changes.
void frmExpenseSearch::OptionClick()
{
    auto *u = m_ui.get();
    if (!u->Option2->isChecked() && !u->Option1->isChecked())
        return;
    const bool byType = u->Option1->isChecked();
    u->txtExpenseTypeID->setReadOnly(!byType);
    u->txtExpenseTypeName->setReadOnly(!byType);
    u->Command10->setEnabled(byType);
}

// Reads the boxes afresh, so after an edit it gives the condition of the next search, not of the
// list on show.
QString frmExpenseSearch::conditionSql() const { return FeeConditionsOf(m_ui.get()).filter().sql; }

// What the totals need to repeat the search: the columns with their captions and expressions, and
// the condition as it was when the list was read. Edits made in the boxes since then must not
// change the sums.
struct frmExpenseSearch::ShownList {
    grid::ListDefinition definition; // as loaded: the layout's columns
    grid::ListRequest request;
};

bool frmExpenseSearch::cmd_s_Click()
{
    auto *u = m_ui.get();
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("bus_expense");
    def.rowsOfKey = {{QStringLiteral("费用单号"), QStringLiteral("expenseid")}};
    def.objectName = kSearchLayout;
    def.from = QStringLiteral(" FROM vw_expensesearch");
    def.fixed.sql = QStringLiteral(" WHERE bdelflag = 0");
    // Several fees can share a job number, so the fee number comes last to fix their order.
    // Without it, a page ending inside a job could repeat or skip fees.
    def.orderBy = grid::OrderByCaseless({QStringLiteral("consigncode"), QStringLiteral("expenseid")});
    // All of an office's fees may match: read a page at a time.
    def.rowKey = {QStringLiteral("expenseid")};
    // Job and fee numbers are never NULL: a page goes on by one comparison
    // the list's index serves.
    def.orderNeverNull = true;
    def.errorOperation = QString();
    // A rule or condition that fails ends the search here, before m_shown and the run number
    // change, so the earlier list and its totals stay valid.
    if (u->chkColor->isChecked() && !overdueRule(&def.rowColor))
        return false;
    grid::ListRequest request;
    const FeeListFilter conditions = FeeConditionsOf(u);
    if (conditions.failed())
        return false;
    request.condition = conditions.filter();
    grid::ListLoader loader(def);
    m_shown.reset();
    // Totals still waiting from an earlier search carry its number: if that was 1 and this search
    // is 2, they find the difference and do nothing.
    const int run = ++m_totalsRun;
    if (!loader.load(u->Grid1, request))
        return false;
    // Taken from the loader because def itself was given no columns; the loaded definition has
    // them.
    m_shown = std::make_unique<ShownList>(ShownList{loader.definition(), request});
    // A list read whole has its totals with it; a longer one shows its
    // first rows first and its totals right after.
    if (!u->Grid1->hasPendingRows()) {
        ComputeTotals();
    } else {
        // Emptied so that the previous search's sums do not stand beside the new rows while the
        // totals are awaited.
        for (QLineEdit *box : {u->Text1, u->Text2, u->Text3, u->Text4})
            box->clear();
        const auto totals = [this, run] {
            if (run == m_totalsRun)
                ComputeTotals();
        };
        grid::AfterNextPaint(u->Grid1->viewport(), this, totals);
    }
    return true;
}

// Joins the amounts in the order of the currency codes: CNY with 100.00 and USD with 20.00 give
// "CNY 100.00; USD 20.00". An amount under an empty currency is shown alone, and an empty map
// gives empty text.
QString frmExpenseSearch::totalText(const QMap<QString, QString> &perCurrency)
{
    QStringList parts;
    for (auto it = perCurrency.cbegin(); it != perCurrency.cend(); ++it)
        parts << (it.key().isEmpty() ? it.value() : it.key() + QLatin1Char(' ') + it.value());
    return parts.join(QStringLiteral("; "));
}

// Asks the server for one row per currency, with the currency first and the four sums after it.
// The order of fields, boxes and selected sums must stay the same, because sum k is read from
// column k + 1 and shown in box k.
void frmExpenseSearch::ComputeTotals()
{
    auto *u = m_ui.get();
    const QString fields[] = {QStringLiteral("金额"), QStringLiteral("佣金金额"), QStringLiteral("核销金额"),
                              QStringLiteral("拖欠金额")};
    QLineEdit *boxes[] = {u->Text1, u->Text2, u->Text3, u->Text4};
    // Amounts of different currencies are never added together.
    QMap<QString, Decimal> sums[4];
    if (m_shown) {
        // The shown columns' own expressions, summed by the server over the
        // whole search: the grid may hold only its first rows.
        const auto expressionOf = [this](const QString &caption) {
            for (const grid::ListColumn &c : m_shown->definition.columns)
                if (c.caption == caption)
                    return c.expression;
            return QString();
        };
        const QString currency = expressionOf(QStringLiteral("币种"));
        // Trimming and upper case put "usd " and "USD" in one group; a NULL currency becomes empty
        // text.
        QString select = currency.isEmpty() ? QStringLiteral("''")
                                            : QStringLiteral("upper(btrim(coalesce(CAST(%1 AS text), '')))").arg(currency);
        for (const QString &f : fields) {
            const QString e = expressionOf(f);
            // A caption that the layout lacks selects NULL, which keeps its place in the row and
            // ends as "0.00". The sums travel as text so that Decimal reads the exact figures.
            select += e.isEmpty() ? QStringLiteral(", NULL") : QStringLiteral(", CAST(sum(CAST(%1 AS numeric)) AS text)").arg(e);
        }
        grid::ListLoader loader(m_shown->definition);
        db::Recordset rs;
        if (!loader.readFigures(m_shown->request, select, QStringLiteral(" GROUP BY 1"), &rs)) {
            grid::ReportListError(QString(), loader.lastError());
            return;
        }
        for (int r = 0; r < rs.recordCount(); ++r)
            for (int k = 0; k < 4; ++k) {
                const QVariant v = rs.at(r, k + 1);
                if (v.isNull())
                    continue;
                if (const auto d = Decimal::parse(v.toString()))
                    sums[k][rs.at(r, 0).toString()] += *d;
            }
    }
    for (int k = 0; k < 4; ++k) {
        QMap<QString, QString> shown;
        // Rounding comes after summing, with halves going away from zero: 100.005 shows as 100.01
        // and -100.005 as -100.01.
        for (auto it = sums[k].cbegin(); it != sums[k].cend(); ++it)
            shown.insert(it.key(), it.value().toString(2, RoundingMode::HalfAwayFromZero));
        boxes[k]->setText(shown.isEmpty() ? QStringLiteral("0.00") : totalText(shown));
        // Shows the beginning of a text too long for the box; the tooltip holds all of it.
        boxes[k]->setCursorPosition(0);
        boxes[k]->setToolTip(boxes[k]->text());
    }
}

// Hands back a function that runs later, as rows are read, so it holds its own copies of the day
// and the limit. The limit is 2 days when fyrq is missing or no whole number; only a failed query
// returns false.
bool frmExpenseSearch::overdueRule(std::function<QColor(const spread::SpreadGrid *, int)> *rule)
{
    int days = 2;
    const QVariant v = core::Db().scalar(QStringLiteral("SELECT fyrq FROM inf_baseinf"));
    if (core::Db().lastError().isError()) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    bool ok = false;
    const int stored = v.toString().trimmed().toInt(&ok);
    if (ok)
        days = stored;
    const QDate today = core::GetToday();
    *rule = [today, days](const spread::SpreadGrid *g, int r) {
        // Looked up for each row by field name, since the layout decides where the columns stand.
        // If either is missing, no row is coloured.
        const int dateCol = g->columnOfField(QStringLiteral("发生日期"));
        const int billCol = g->columnOfField(QStringLiteral("帐单号"));
        if (dateCol < 1 || billCol < 1)
            return QColor();
        const QDate d = QDate::fromString(g->GetText(dateCol, r).left(10), QStringLiteral("yyyy-MM-dd"));
        // With a limit of 2, a fee of the 10th is still plain on the 12th and turns red on the
        // 13th, unless it has a bill number.
        if (d.isValid() && g->GetText(billCol, r).trimmed().isEmpty() && today > d.addDays(days))
            return QColor(255, 0, 0);
        return QColor();
    };
    return true;
}

void frmExpenseSearch::Command1_Click()
{
    if (!core::HasCmdRight(kSearchModule, QStringLiteral("E"))) {
        core::ShowNoRight();
        return;
    }
    grid::ExportSpreadToExcel(m_ui->Grid1);
}

void frmExpenseSearch::CmdSet_Click()
{
    listsettings::FrmListSet settings(this);
    settings.mObjectName = kSearchLayout;
    ui::runModal(settings);
    // An empty code after the dialog leaves the columns and the list as they are.
    if (core::picked().code.isEmpty())
        return;
    grid::SetupSpreadColumns(kSearchLayout, m_ui->Grid1, 0, true, true);
    cmd_s_Click();
}

// Keeps a single window: closing deletes it, the QPointer turns null, and the next call builds a
// new one. While it is open, a further call only brings it to the front and ignores parent.
void ShowExpenseSearch(QWidget *parent)
{
    static QPointer<frmExpenseSearch> window;
    if (!window) {
        window = new frmExpenseSearch(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace vt::fees
