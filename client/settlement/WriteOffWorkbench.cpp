// The write-off workbench: its filters, the fee rows and their arithmetic,
// and the run.
#include "client/settlement/WriteOffWindows.h"
#include "client/settlement/WriteOffWindowParts.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/CustomerLookups.h"
#include "client/core/ComboFillers.h"
#include "client/core/DbRoutines.h"
#include "client/core/ErrorReport.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Numbers.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/FeeRecords.h"
#include "client/grid/GridExport.h"
#include "client/grid/ListLoader.h"
#include "client/grid/frmSearchSmall.h"
#include "client/listsettings/FrmListSet.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/SettlementLookups.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"


#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vt::settlement {

// ================================================================ workbench

namespace {

// Lets a clerk collect open fees into a grid, work out what each one pays, and settle them
// together against one receipt or payment. A filter and a direction lead to a search window; the
// fee numbers it returns are read from the database into grid rows, each given a rate and a
// proposed amount in the paid currency. The grid is the working store: the arithmetic helpers read
// its cells as text and the results go back into cells, with m_calculating held so that those
// writes do not set off the change handler. The run recalculates and checks the rows, settles the
// party, then hands a copy of the lines to the receipt dialog, whose callback does the writing.
struct WoWorkbenchColumn {
    const char *field;
    bool shown;
    bool editable;
    double width;
};
// The order here is the order of the grid's columns, and each field text serves as both the
// heading and the key that woCell and woSetCell look up. Renaming one means changing the literals
// in loadFees, initRate and woRowInput as well. Hidden columns still carry data: 费用号 is not shown,
// yet rows() and the run depend on it.
const WoWorkbenchColumn kWoWorkbenchColumns[] = {
    {"内部编码", false, false, 6}, {"费用号", false, false, 10}, {"实际收支号", false, false, 6},
    {"工作号", true, false, 15},   {"结算单位", true, false, 22}, {"MBL", false, false, 10},
    {"HBL", false, false, 10},     {"船名", false, false, 10},    {"航次", false, false, 6},
    {"外运编号", false, false, 10}, {"发票号", false, false, 10},  {"帐单号", false, false, 10},
    {"费用", true, false, 12},     {"币种", true, false, 7},      {"金额", true, false, 10},
    {"已销金额", true, false, 10}, {"上次余额", true, false, 10}, {"本次余额", true, false, 10},
    {"汇率", true, false, 9},      {"实际金额", true, true, 10},  {"财务费用", true, true, 8},
    {"汇差损益", true, true, 8},   {"汇兑损益", true, true, 8},
};

// Field names are UTF-8 literals, so they go through fromUtf8 here once; a Latin-1 conversion
// would match no column.
QString woCell(spread::SpreadGrid *g, int row, const char *field)
{
    return core::GetSpreadCellByField(g, row, QString::fromUtf8(field));
}
void woSetCell(spread::SpreadGrid *g, int row, const char *field, const QString &text)
{
    core::SetSpreadCellByField(g, row, QString::fromUtf8(field), text);
}

} // namespace

// Order matters here: the grid and the currency list are filled before a currency is chosen, and
// the first filter is set before the direction signal is connected. Without a connection the list
// stays unfilled and the three command buttons keep the state the form gave them.
frmExpenseAmortize::frmExpenseAmortize(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setupUi(this);
    setObjectName(QStringLiteral("frmExpenseAmortize"));
    setWindowTitle(QStringLiteral("费用核销"));
    // Direction and filter are two choices: each its own exclusive group,
    // whatever the form's parents make of the radios.
    auto *direction = new QButtonGroup(this);
    direction->addButton(Option1);
    direction->addButton(Option2);
    auto *filters = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        filters->addButton(filterOption(i), i);
        // clicked comes from the user alone, not from setChecked, so setFilterKind can check the
        // same radio without calling itself again.
        connect(filterOption(i), &QRadioButton::clicked, this, [this, i] { setFilterKind(i); });
    }
    // The colour legend in the colours the rows take.
    const std::pair<QLineEdit *, WriteOffColour> swatches[] = {{txtColourNone, WriteOffColour::Window},
                                                               {txtColourFull, WriteOffColour::Green},
                                                               {txtColourPart, WriteOffColour::Yellow},
                                                               {txtColourOver, WriteOffColour::Red}};
    for (const auto &[swatch, colour] : swatches) {
        QPalette p = swatch->palette();
        p.setColor(QPalette::Base, WriteOffColourValue(colour, palette().color(QPalette::Base)));
        swatch->setPalette(p);
    }

    m_party = new basedata::clsActorOperatorNew(this);
    m_party->strType = grid::frmSearchSmall::SettlementUnit;
    m_party->bind(txtBalanceCoID, txtBalanceCo, cmdSearch);
    setupGrid();
    if (core::IsConnected()) {
        FillCurrencyCbo(cboCurrID);
        const bool may = core::HasCmdRight(kWriteOffModule, QStringLiteral("F"));
        cmdAdd->setEnabled(may);
        CmdDel->setEnabled(may);
        CmdOverHX->setEnabled(may);
    }
    cboCurrID->setCurrentText(QStringLiteral("CNY"));
    setFilterKind(1);

    // The rows belong to the direction they were searched under, and the run takes its direction
    // from the radio at that moment. Emptying the grid on a switch keeps receivable fees from
    // being settled as payables, or the reverse.
    connect(Option1, &QRadioButton::toggled, this, [this] {
        filterOption(5)->setText(receivables() ? QStringLiteral("拖欠单位") : QStringLiteral("滞付单位"));
        Grid1->setMaxRows(0);
    });
    // activated answers a choice by the user; setting CNY from code above does not trigger it.
    connect(cboCurrID, &QComboBox::activated, this, &frmExpenseAmortize::CurrencyChanged);
    connect(Command1, &QPushButton::clicked, this, &frmExpenseAmortize::CalculateAll);
    connect(Command6, &QPushButton::clicked, this, &frmExpenseAmortize::CalculateReceiptSide);
    connect(cmdAdd, &QPushButton::clicked, this, &frmExpenseAmortize::AddFees);
    connect(CmdDel, &QPushButton::clicked, this, &frmExpenseAmortize::RemoveRow);
    connect(CmdOverHX, &QPushButton::clicked, this, [this] { Run(); });
    connect(cmdNew, &QPushButton::clicked, this, &frmExpenseAmortize::Clear);
    connect(Command5, &QPushButton::clicked, this, &QWidget::close);
    connect(CmdSet, &QPushButton::clicked, this, [this] {
        listsettings::FrmListSet settings(this);
        settings.mObjectName = QStringLiteral("frmExpenseAmortize_Grid1");
        ui::runModal(settings);
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        frmExpenseAmortizeCo chooser(this);
        chooser.Frm = this;
        chooser.bInOrOut = receivables() ? 0 : 1;
        ui::runModal(chooser);
    });
    // A user's edit recalculates the rest and then the colour of that row alone. Writes made by
    // the code itself arrive with m_calculating set and are left out, otherwise calculateRow's own
    // write could come back here.
    connect(Grid1, &spread::SpreadGrid::Change, this, [this](int, int row) {
        if (m_calculating)
            return;
        calculateRow(row);
        colourRow(row);
    });
    connect(Grid1, &spread::SpreadGrid::HeaderClick, this, [this](int col) { core::SortSpreadByColumn(Grid1, col); });
    resize(1240, 660);
}

// Builds the columns from the table. The spread calls count columns from 1, while the Qt
// columnWidth and setColumnWidth calls count from 0, hence c beside c - 1.
void frmExpenseAmortize::setupGrid()
{
    Grid1->setMaxCols(int(std::size(kWoWorkbenchColumns)));
    Grid1->setMaxRows(0);
    int c = 1;
    for (const auto &col : kWoWorkbenchColumns) {
        const QString f = QString::fromUtf8(col.field);
        Grid1->setDataField(c, f);
        Grid1->setHeaderText(c, 0, f);
        Grid1->setColHidden(c, !col.shown);
        Grid1->setColLocked(c, !col.editable);
        Grid1->setColWidth(c, col.width);
        // Never narrower than the heading.
        const int need = Grid1->horizontalHeader()->fontMetrics().horizontalAdvance(f) + 16;
        // Runs after setColWidth so that the wider value stands. A heading 60 pixels wide needs
        // 76, the 16 being room around the text; a column already at 80 is left alone.
        if (col.shown && Grid1->columnWidth(c - 1) < need)
            Grid1->setColumnWidth(c - 1, need);
        ++c;
    }
    Grid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    Grid1->setTextTips(true);
}

// Maps a filter kind, 0 to 5, to its radio and gives null for other values. Callers use the result
// without testing it, so they must stay in that range.
QRadioButton *frmExpenseAmortize::filterOption(int kind) const
{
    QRadioButton *const options[] = {Option3_0, Option3_1, Option3_2, Option3_3, Option3_4, Option3_5};
    return kind >= 0 && kind < 6 ? options[kind] : nullptr;
}

int frmExpenseAmortize::filterKind() const
{
    for (int i = 0; i < 6; ++i)
        if (filterOption(i)->isChecked())
            return i;
    return 0;
}

// Disables every filter input first and then enables those of the chosen kind, so kind 0 leaves
// them all disabled. Text in a disabled box stays there; AddFees, filterParty and Run read only
// the inputs of the current kind.
void frmExpenseAmortize::setFilterKind(int kind)
{
    filterOption(kind)->setChecked(true);
    for (QWidget *w : std::initializer_list<QWidget *>{txtBalanceCoID, txtBalanceCo, TxtConsignCode, txtAccountID,
                                                       txtInvoiceID, cmdSearch, txtTQ, Command2})
        w->setEnabled(false);
    switch (kind) {
    case 1:
        txtBalanceCoID->setEnabled(true);
        txtBalanceCo->setEnabled(true);
        cmdSearch->setEnabled(true);
        break;
    case 2:
        TxtConsignCode->setEnabled(true);
        break;
    case 3:
        txtAccountID->setEnabled(true);
        break;
    case 4:
        txtInvoiceID->setEnabled(true);
        break;
    case 5:
        txtTQ->setEnabled(true);
        Command2->setEnabled(true);
        break;
    default:
        break;
    }
}

bool frmExpenseAmortize::receivables() const { return Option1->isChecked(); }

// The box shows the name while the code travels with it as a property. AddFees, filterParty and
// Run read the code from that property, so both have to be set together.
void frmExpenseAmortize::setDebtor(const QString &name, const QString &code)
{
    txtTQ->setText(name);
    txtTQ->setProperty(basedata::kBinderTagProperty, code);
}

// Only kinds 1 and 5 name a party; the other kinds return an empty code. With both a code and a
// name present the code wins and no lookup is made.
QString frmExpenseAmortize::filterParty() const
{
    // The code the box holds; a name alone is looked up.
    QString code;
    if (filterKind() == 1) {
        code = txtBalanceCoID->text().trimmed();
        if (code.isEmpty() && !txtBalanceCo->text().trimmed().isEmpty())
            code = basedata::GetActorIDByName(txtBalanceCo->text().trimmed());
    } else if (filterKind() == 5) {
        code = txtTQ->property(basedata::kBinderTagProperty).toString().trimmed();
        if (code.isEmpty() && !txtTQ->text().trimmed().isEmpty())
            code = basedata::GetActorIDByName(txtTQ->text().trimmed());
    }
    return code;
}

// Checks the filter, runs the search window, and replaces the grid with the fees picked there. The
// two party filters refuse to start empty; the other kinds may search with no text.
void frmExpenseAmortize::AddFees()
{
    const int kind = filterKind();
    if (kind == 5 && txtTQ->text().trimmed().isEmpty()) {
        woWarn(QStringLiteral("拖欠单位不能为空!"));
        return;
    }
    if (kind == 1 && txtBalanceCoID->text().trimmed().isEmpty() && txtBalanceCo->text().trimmed().isEmpty()) {
        woWarn(QStringLiteral("结算单位不能为空!"));
        return;
    }
    QString text;
    switch (kind) {
    case 1: text = txtBalanceCo->text(); break;
    case 2: text = TxtConsignCode->text(); break;
    case 3: text = txtAccountID->text(); break;
    case 4: text = txtInvoiceID->text(); break;
    case 5: text = txtTQ->text(); break;
    default: break;
    }
    frmExpenseAmortizeSearch search(this);
    search.type1 = kind;
    search.strInput = text;
    search.bInOrOut = receivables() ? QStringLiteral("0") : QStringLiteral("1");
    // The name went in through strInput; the code goes in separately, since a name alone need not
    // identify the party.
    if (kind == 1)
        search.txtBalanceUnit->setText(txtBalanceCoID->text().trimmed());
    else if (kind == 5)
        search.txtBalanceUnit->setText(txtTQ->property(basedata::kBinderTagProperty).toString().trimmed());
    // Only the filter's party's fees in the paid currency start ticked.
    search.tickParty = filterParty();
    search.tickCurrency = GetCurrID(cboCurrID->currentText().trimmed());
    search.start();
    ui::runModal(search);
    // An empty pick, as after a cancelled search, leaves the present rows in place. Any other pick
    // replaces them, because loadFees empties the grid before filling it.
    if (!search.PickedFeeList.isEmpty())
        loadFees(search.PickedFeeList);
    // loadFees fills the grid with the change handler held off, so no row has been coloured yet.
    for (int r = 1; r <= Grid1->MaxRows(); ++r)
        colourRow(r);
}

// Replaces the rows with the given fees as the database holds them now. An empty list or a failed
// query returns false before the grid is touched, so the earlier rows survive.
bool frmExpenseAmortize::loadFees(const QString &feeList)
{
    const QStringList ids = ParseFeeList(feeList);
    if (ids.isEmpty())
        return false;
    QStringList marks;
    QVariantList params;
    // One placeholder for each fee: three numbers give "?,?,?" and three bound values in the same
    // order. The numbers never become part of the SQL text.
    for (const QString &id : ids) {
        marks << QStringLiteral("?");
        params << id;
    }
    // The left joins keep a fee whose type or job is not found, with those cells blank. A fee with
    // nothing settled has null in apportionamount, which coalesce turns into 0 so that the balance
    // is not null too: 1000 with 300 settled gives 700, and 1000 with null gives 1000.
    auto rs = core::Db().query(
        QStringLiteral("SELECT a.expenseid, a.consigncode, a.balanceunitname, d.mbl, d.hbl, d.船名, d.航次, "
                       "a.invoicenumber, a.accountid, d.外运编号, c.cname, a.expensecurrid, a.expensesum, "
                       "coalesce(a.apportionamount, 0) AS apportionamount, "
                       "a.expensesum - coalesce(a.apportionamount, 0) AS prev "
                       "FROM bus_expense a LEFT JOIN info_expensetype c ON c.expensetypeid = a.expensetypeid "
                       "LEFT JOIN vw_ywapportion d ON d.ywlsh = a.consigncode "
                       "WHERE a.expenseid IN (%1) ORDER BY lower(a.consigncode::text), lower(a.expenseid::text)")
            .arg(marks.join(u',')),
        params);
    if (!rs) {
        woWarn(core::Db().lastError().message, ui::Icon::None);
        return false;
    }
    // Held until the rates are in, so that half-filled rows are not calculated. No return lies
    // between here and the reset below.
    m_calculating = true;
    Grid1->setMaxRows(0);
    int r = 0;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        Grid1->setMaxRows(++r);
        woSetCell(Grid1, r, "费用号", rs->text(QStringLiteral("expenseid")));
        woSetCell(Grid1, r, "工作号", rs->text(QStringLiteral("consigncode")));
        woSetCell(Grid1, r, "结算单位", rs->text(QStringLiteral("balanceunitname")));
        woSetCell(Grid1, r, "MBL", rs->text(QStringLiteral("mbl")));
        woSetCell(Grid1, r, "HBL", rs->text(QStringLiteral("hbl")));
        woSetCell(Grid1, r, "船名", rs->text(QStringLiteral("船名")));
        woSetCell(Grid1, r, "航次", rs->text(QStringLiteral("航次")));
        woSetCell(Grid1, r, "发票号", rs->text(QStringLiteral("invoicenumber")));
        woSetCell(Grid1, r, "帐单号", rs->text(QStringLiteral("accountid")));
        woSetCell(Grid1, r, "外运编号", rs->text(QStringLiteral("外运编号")));
        woSetCell(Grid1, r, "费用", rs->text(QStringLiteral("cname")));
        woSetCell(Grid1, r, "币种", rs->text(QStringLiteral("expensecurrid")));
        woSetCell(Grid1, r, "金额", MoneyCellText(rs->value(QStringLiteral("expensesum"))));
        woSetCell(Grid1, r, "已销金额", MoneyCellText(rs->value(QStringLiteral("apportionamount"))));
        woSetCell(Grid1, r, "上次余额", MoneyCellText(rs->value(QStringLiteral("prev"))));
        woSetCell(Grid1, r, "本次余额", MoneyText(Decimal(0)));
        for (const char *f : {"实际金额", "财务费用", "汇差损益", "汇兑损益"})
            woSetCell(Grid1, r, f, QStringLiteral("0"));
    }
    // A second pass, because initRate reads 币种 and 上次余额 back from the finished row.
    for (int row = 1; row <= Grid1->MaxRows(); ++row)
        initRate(row);
    m_calculating = false;
    return true;
}

// Sets the rate from the fee's currency to the paid one and proposes the actual amount from the
// previous balance. With no paid currency chosen the row is left as it is; with no proposal the
// actual amount already there stays.
void frmExpenseAmortize::initRate(int row)
{
    const QString paid = cboCurrID->currentText().trimmed();
    if (paid.isEmpty())
        return;
    const Decimal rate = GetExchangeRateChecked(woCell(Grid1, row, "币种").trimmed(), paid);
    // The former value is put back rather than false: loadFees calls this with the flag already
    // set, and clearing it would end the guard after the first row.
    const bool was = m_calculating;
    m_calculating = true;
    woSetCell(Grid1, row, "汇率", rate.normalized().toString());
    const QString actual = ProposedActual(woCell(Grid1, row, "上次余额"), rate);
    if (!actual.isEmpty())
        woSetCell(Grid1, row, "实际金额", actual);
    m_calculating = was;
}

// The values are matched by position and all are text, so two swapped cells would still compile
// and give wrong sums. Keep this order in step with WriteOffRowInput.
static WriteOffRowInput woRowInput(spread::SpreadGrid *g, int row)
{
    return {woCell(g, row, "上次余额"), woCell(g, row, "汇率"),     woCell(g, row, "实际金额"),
            woCell(g, row, "财务费用"), woCell(g, row, "汇差损益"), woCell(g, row, "汇兑损益")};
}

// Writes only the rest, leaving the colour to colourRow. Rows outside the grid, such as the
// heading row 0, are ignored.
void frmExpenseAmortize::calculateRow(int row)
{
    if (row <= 0 || row > Grid1->MaxRows())
        return;
    const WriteOffRowResult r = CalculateWriteOffRow(woRowInput(Grid1, row));
    const bool was = m_calculating;
    m_calculating = true;
    // No rest for a payment that cannot be one: not the last one shown either.
    woSetCell(Grid1, row, "本次余额", r.computed ? r.rest : QString());
    m_calculating = was;
}

// Calculates from the cells again instead of relying on calculateRow having run, so it can be
// called alone after loading or a currency change. Unchanged means the row keeps the colour it
// has.
void frmExpenseAmortize::colourRow(int row)
{
    if (row <= 0 || row > Grid1->MaxRows())
        return;
    const WriteOffRowResult r = CalculateWriteOffRow(woRowInput(Grid1, row));
    if (r.colour == WriteOffColour::Unchanged)
        return;
    Grid1->setBlockBackColor(1, row, Grid1->MaxCols(), row,
                             WriteOffColourValue(r.colour, palette().color(QPalette::Base)));
}

void frmExpenseAmortize::CalculateAll()
{
    for (int r = 1; r <= Grid1->MaxRows(); ++r)
        calculateRow(r);
}

// Works in two passes: first the actual amounts of all rows with the change handler held off, then
// each rest and colour from the new amounts. A row for which ReceiptSideActual gives no text keeps
// its amount.
void frmExpenseAmortize::CalculateReceiptSide()
{
    const bool was = m_calculating;
    m_calculating = true;
    for (int r = 1; r <= Grid1->MaxRows(); ++r) {
        const QString actual = ReceiptSideActual(woRowInput(Grid1, r));
        if (!actual.isEmpty())
            woSetCell(Grid1, r, "实际金额", actual);
    }
    m_calculating = was;
    for (int r = 1; r <= Grid1->MaxRows(); ++r) {
        calculateRow(r);
        colourRow(r);
    }
}

// A new paid currency changes every rate, so the proposals are made again and replace amounts
// typed by hand wherever there is a proposal.
void frmExpenseAmortize::CurrencyChanged()
{
    for (int r = 1; r <= Grid1->MaxRows(); ++r) {
        initRate(r);
        colourRow(r);
    }
}

void frmExpenseAmortize::RemoveRow()
{
    if (Grid1->MaxRows() > 0 && Grid1->ActiveRow() > 0)
        core::DeleteActiveSpreadRow(Grid1);
}

void frmExpenseAmortize::Clear()
{
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (!e->isReadOnly())
            e->clear();
    Grid1->setMaxRows(0);
}

// Copies the rows in grid order, so the first element is grid row 1. Run relies on this when it
// takes the party's code from lines.front() and its name from row 1.
std::vector<WriteOffLineInput> frmExpenseAmortize::rows() const
{
    std::vector<WriteOffLineInput> out;
    for (int r = 1; r <= Grid1->MaxRows(); ++r)
        out.push_back({woCell(Grid1, r, "费用号").trimmed(), woCell(Grid1, r, "币种").trimmed(), woRowInput(Grid1, r)});
    return out;
}

// Returns true only when the dialog comes back with a receipt number. The checks come before the
// dialog opens, and each refusal leaves the rows in the grid for correction.
bool frmExpenseAmortize::Run()
{
    if (!m_readBack.readyToWrite(kWoTip))
        return false;
    if (Grid1->MaxRows() == 0) {
        woWarn(QStringLiteral("请输入相关费用"));
        return false;
    }
    // The rest as the run will write it, whatever the user last edited.
    CalculateAll();
    // Taken after CalculateAll and passed on by value: the lines checked here are the ones the
    // callback writes, and the total checked here is the one preset in the dialog and used to
    // count open receipts.
    const auto lines = rows();
    Decimal total;
    if (const QString m = CheckWriteOffRows(lines, &total); !m.isEmpty()) {
        woWarn(m);
        return false;
    }
    if (!core::CheckCmdRight(kWriteOffModule, QStringLiteral("N")))
        return false;
    // The first row's party is the starting point. It stands for the filters that name no party,
    // kinds 0, 2, 3 and 4; kinds 1 and 5 replace it below.
    QString code = FeePartyCode(lines.front().feeId);
    QString name = woCell(Grid1, 1, "结算单位");
    if (code.isEmpty()) {
        woWarn(QStringLiteral("结算单位代码为空，请检查相关费用"));
        return false;
    }
    // The filter's party: the code its box (or the debtor's tag) holds, the
    // name looked up only when no code is kept.
    if (filterKind() == 1) {
        name = txtBalanceCo->text();
        code = txtBalanceCoID->text().trimmed();
        if (code.isEmpty())
            code = basedata::GetActorIDByName(name);
    } else if (filterKind() == 5) {
        name = txtTQ->text();
        code = txtTQ->property(basedata::kBinderTagProperty).toString().trimmed();
        if (code.isEmpty())
            code = basedata::GetActorIDByName(name);
    }
    // The payer may be another party than the debtor, but never without a
    // word: the fees of other parties than the receipt's are named and the
    // clerk decides, here for the run's party and again at 确认 for a
    // picked receipt of another party.
    {
        // A refusal can come with or without a text. With one, reading failed and the message is
        // shown; without one, the run ends quietly.
        QString readError;
        if (!woAcceptOtherPartyFees(lines, code, &readError)) {
            if (!readError.isEmpty())
                woWarn(readError, ui::Icon::Critical);
            return false;
        }
    }
    const QString currency = GetCurrID(cboCurrID->currentText().trimmed());
    frmExpenseAmortizeIncome dialog(frmExpenseAmortizeIncome::RunDialog, this);
    dialog.presetRun(receivables(), code, name, currency, total);
    const QString user = core::login().userId;
    const QString today = core::GetToday().toString(Qt::ISODate);
    // Called by the dialog when the receipt is confirmed, possibly more than once. It captures
    // copies, so the lines, currency, user and date stay those of this run whatever the dialog
    // does.
    dialog.run = [this, lines, currency, user, today, code](Bus_Income &receipt) {
        WriteOffRunResult refused;
        // A second 确认 after a run whose outcome was lost asks first.
        if (!m_readBack.readyToWrite(kWoTip))
            return refused;
        // The run's own party was accepted before the dialog opened, so the question returns only
        // if the receipt's party differs. Case does not count: "ab01" and "AB01" are the same
        // party.
        if (receipt.BalanceCoID().trimmed().compare(code, Qt::CaseInsensitive) != 0
            && !woAcceptOtherPartyFees(lines, receipt.BalanceCoID(), &refused.error))
            return refused;
        WriteOffRunResult result = RunWriteOff(receipt, lines, currency, user, today);
        const QString what = QStringLiteral("本次核销");
        // A failed result does not prove that nothing was written. When heldUnknown takes the
        // case, its text replaces the plain error, so the clerk is not told of a failure that may
        // have been a success.
        if (!result.ok && m_readBack.heldUnknown(what, [this] { Grid1->setMaxRows(0); }))
            result.error = core::SavedReadBack::unknownText(what);
        return result;
    };
    // A payment already recorded is used before a new one is typed.
    const int open = OpenReceiptCount(code, receivables() ? QStringLiteral("收入") : QStringLiteral("支出"), currency, total);
    // Counts receipts of this party, direction and currency against the run's total. Any answer
    // but Yes leaves the dialog as preset, for a new record.
    if (open > 0
        && ui::showMessage(QStringLiteral("该结算单位有 %1 笔尚有余额的%2收支记录，是否从中选择？\n选“否”将新建收支记录。")
                               .arg(open)
                               .arg(currency),
                           ui::Icon::Question, kWoTip, ui::Buttons::YesNo)
               == ui::Answer::Yes) {
        // Must be set before SearchReceipt, which is called straight after it.
        dialog.showPicker = showReceiptPicker;
        dialog.SearchReceipt();
    }
    // A caller may supply its own way of showing the dialog. It has to finish before returning,
    // since the dialog is a local object and its result is read on the next step.
    if (showReceiptDialog)
        showReceiptDialog(dialog);
    else
        ui::runModal(dialog);
    // No receipt number means that no receipt was settled, for example after a cancel, so no
    // success is announced.
    if (dialog.strIncomeNo.isEmpty())
        return false;
    woWarn(QStringLiteral("核销完成！"), ui::Icon::Information);
    // The balances shown date from before the run; leaving the rows would offer settled amounts a
    // second time.
    Grid1->setMaxRows(0);
    return true;
}

} // namespace vt::settlement
