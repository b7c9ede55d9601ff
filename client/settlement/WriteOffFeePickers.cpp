// The write-off's lookups: the fee search of 加入费用 and the list of
// parties with open fees.
#include "client/settlement/WriteOffWindows.h"
#include "client/core/TextUtils.h"
#include "client/settlement/WriteOffWindowParts.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/CustomerLookups.h"
#include "client/core/ComboFillers.h"
#include "client/core/Conversion.h"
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

// ================================================================ fee search

frmExpenseAmortizeSearch::frmExpenseAmortizeSearch(QWidget *parent) : QDialog(parent)
{
    setupUi(this);
    setObjectName(QStringLiteral("frmExpenseAmortizeSearch"));
    setWindowTitle(QStringLiteral("费用核销"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The two dates take part in a search only while chkDate is ticked.
    dtOperateDate1->setDate(core::GetToday());
    dtOperateDate2->setDate(core::GetToday());
    QPushButton *browse = Command6;
    QPushButton *typeBrowse = Command10;
    QPushButton *find = cmd_s;
    QPushButton *all = CmdSelectAll;
    QPushButton *invert = CmdDSelectAll;
    QPushButton *untick = CmdCancel;
    QPushButton *ok = Command2;
    QPushButton *cancel = Command3;
    // The binder gets the code box first and the name box second. For the party that means
    // txtBalanceUnit holds the code and txtBalanceUnitID the name, which the rest of this class
    // relies on; for the fee type the ID box does hold the code.
    auto *party = new basedata::clsActorOperatorNew(this);
    party->strType = grid::frmSearchSmall::SettlementUnit;
    party->bind(txtBalanceUnit, txtBalanceUnitID, browse);
    auto *type = new basedata::clsActorOperatorNew(this);
    type->strType = grid::frmSearchSmall::FeeType;
    type->bind(txtExpenseTypeID, txtExpenseTypeName, typeBrowse);
    // The search filters by the type's code alone, so emptying the name must drop the code too; a
    // code left behind would go on narrowing the list.
    connect(txtExpenseTypeName, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.trimmed().isEmpty())
            txtExpenseTypeID->clear();
    });
    // Both combos get a blank first entry and start on it, so that no operator or currency is
    // chosen until the clerk picks one. Without a connection they are not filled.
    if (core::IsConnected()) {
        FillCurrencyCbo(cboExpenseCurrID);
        cboExpenseCurrID->insertItem(0, QString());
        cboExpenseCurrID->setCurrentIndex(0);
        core::FillUserComboByDepartment(cboOperator, QString());
        cboOperator->insertItem(0, QString());
        cboOperator->setCurrentIndex(0);
    }
    const QString tick = QStringLiteral("选择");
    connect(find, &QPushButton::clicked, this, [this] { Search(); });
    connect(all, &QPushButton::clicked, this, [this] { tickAll(true); });
    // A cell reading 0 becomes 1; whatever else it holds, an empty text included, becomes 0.
    connect(invert, &QPushButton::clicked, this, [this, tick] {
        for (int r = 1; r <= Grid1->MaxRows(); ++r) {
            const bool was = core::GetSpreadCellByField(Grid1, r, tick).trimmed() == u"0";
            core::SetSpreadCellByField(Grid1, r, tick, was ? QStringLiteral("1") : QStringLiteral("0"));
        }
    });
    connect(untick, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(ok, &QPushButton::clicked, this, &frmExpenseAmortizeSearch::Confirm);
    // Emptying the list here keeps a caller from finding the fees of an earlier confirmation after
    // this button.
    connect(cancel, &QPushButton::clicked, this, [this] {
        PickedFeeList.clear();
        reject();
    });
    resize(1100, 600);
}

// Fills the box that type1 selects with strInput and searches at once if there is something to
// search for. type1 and strInput must be set before the call, and so must bInOrOut, tickParty and
// tickCurrency, because Search reads them.
void frmExpenseAmortizeSearch::start()
{
    switch (type1) {
    case 1:
    case 5: {
        // The code the workbench's box holds; a name alone is looked up,
        // and one that matches no party keeps the code empty.
        QString code = txtBalanceUnit->text().trimmed();
        if (code.isEmpty())
            code = basedata::GetActorIDByName(strInput);
        QString name = strInput;
        if (name.trimmed().isEmpty() && !code.isEmpty())
            name = basedata::GetActorCNameByID(code);
        // The code is kept in two places: as the binder's tag on the name box and as the text of
        // the code box. searchCondition reads the latter.
        txtBalanceUnitID->setText(name);
        txtBalanceUnitID->setProperty(basedata::kBinderTagProperty, code);
        txtBalanceUnit->setText(code);
        // The workbench's filter names the party: its fees only, the box
        // is not another party's way in.
        txtBalanceUnit->setReadOnly(true);
        txtBalanceUnitID->setReadOnly(true);
        Command6->setEnabled(false);
        // This branch decides for itself, because the party may come from the code box while
        // strInput is blank; the test at the end of the method would then skip the search.
        if (!code.isEmpty() || !name.trimmed().isEmpty()) {
            Search();
            return;
        }
        break;
    }
    case 2: TxtConsignCode->setText(strInput); break;
    case 3: txtAccountID->setText(strInput); break;
    case 4: txtInvoiceNumber->setText(strInput); break;
    default: break;
    }
    // Reached with a blank input, the window simply opens with an empty list and waits for the
    // clerk.
    if (!strInput.trimmed().isEmpty())
        Search();
}

// Builds SQL text that begins with AND and is put behind a WHERE, using the aliases a and d of the
// FROM in Search. The placeholders are positional, so each piece of text must be added together
// with its values and in the same order. A false result means nothing may be listed; said then
// tells Search whether its own warning about the party is to be left out.
bool frmExpenseAmortizeSearch::searchCondition(grid::ListFilter &f, bool *said) const
{
    *said = false;
    f.sql = QStringLiteral(" AND a.binorout = ?::integer");
    f.values << bInOrOut;
    woAddContains(f, QStringLiteral("a.consigncode"), TxtConsignCode->text());
    // A range counts only when both ends are filled; a lower end alone adds no condition. Both
    // ends are inclusive.
    const auto between = [&f](const QString &expr, const QString &from, const QString &to) {
        if (from.trimmed().isEmpty() || to.trimmed().isEmpty())
            return;
        f.sql += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(expr);
        f.values << from.trimmed() << to.trimmed();
    };
    between(QStringLiteral("a.consigncode"), TxtConsignCode1->text(), TxtConsignCode2->text());
    // The party by the code its box holds; a name without a code is looked
    // up, and one that matches no party lists nothing.
    QString code = txtBalanceUnit->text().trimmed();
    if (code.isEmpty() && !txtBalanceUnitID->text().trimmed().isEmpty()) {
        // There are three outcomes: no value at all sets said and ends the search without a
        // further warning, an empty code ends it and leaves the warning to Search, and a found
        // code goes on as the filter.
        const std::optional<QString> found = basedata::SearchActorIDByName(txtBalanceUnitID->text().trimmed());
        *said = !found;
        code = found.value_or(QString());
        if (code.isEmpty())
            return false;
    }
    woAddEquals(f, QStringLiteral("a.balanceunitid"), code);
    woAddContains(f, QStringLiteral("a.accountid"), txtAccountID->text());
    between(QStringLiteral("a.accountid"), txtAccountID1->text(), txtAccountID2->text());
    woAddContains(f, QStringLiteral("a.invoicenumber"), txtInvoiceNumber->text());
    woAddEquals(f, QStringLiteral("a.expensetypeid"), txtExpenseTypeID->text());
    woAddEquals(f, QStringLiteral("a.expensecurrid"), GetCurrID(cboExpenseCurrID->currentText().trimmed()));
    woAddContains(f, QStringLiteral("a.expenseid"), txtExpenseID->text());
    // Fees keep the login of who entered them.
    if (!cboOperator->currentText().trimmed().isEmpty()) {
        const std::optional<QString> user = core::SearchUserID(cboOperator->currentText().trimmed());
        if (!user) {
            *said = true;
            return false;
        }
        woAddEquals(f, QStringLiteral("a.operator"), *user);
    }
    // Unlike the number ranges above, each bound works alone, and text that is no number leaves
    // its side open. The bounds apply to the original sum, not to what remains: a fee of 500 with
    // 450 written off passes a minimum of 100.
    if (const auto from = Decimal::parse(txtExpenseSum1->text().trimmed())) {
        f.sql += QStringLiteral(" AND a.expensesum >= ?::numeric");
        f.values << from->toString();
    }
    if (const auto to = Decimal::parse(txtExpenseSum2->text().trimmed())) {
        f.sql += QStringLiteral(" AND a.expensesum <= ?::numeric");
        f.values << to->toString();
    }
    // A day wider at each end.
    if (chkDate->isChecked()) {
        // The 10th to the 12th becomes from the 9th up to the 13th, so a fee entered late on the
        // 12th is still inside.
        f.sql += QStringLiteral(" AND a.operatedate >= ?::date AND a.operatedate <= ?::date");
        f.values << dtOperateDate1->date().addDays(-1).toString(Qt::ISODate)
                 << dtOperateDate2->date().addDays(1).toString(Qt::ISODate);
    }
    woAddContains(f, QStringLiteral("d.mawb"), TxtHBLNo->text());
    woAddContains(f, QStringLiteral("d.hb"), TxtCMHC->text());
    return true;
}

// Lists the open audited fees that match the boxes and then sets the ticks anew, so ticks made by
// hand do not survive another search. False means that nothing could be searched for or that the
// load failed; an empty list is still true.
bool frmExpenseAmortizeSearch::Search()
{
    grid::ListFilter f;
    bool said = false;
    if (!searchCondition(f, &said)) {
        // No party of that name: nothing is listed, never every party.
        Grid1->setMaxRows(0);
        if (!said)
            woWarn(QStringLiteral("结算单位不存在：") + txtBalanceUnitID->text().trimmed());
        return false;
    }
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("a picker: its tick column is the clerk's unsaved choice, which a row read again would clear");
    def.objectName = QStringLiteral("frmExpenseAmortizeSearch_Grid1");
    // The second text of each pair is the field name by which the code below and Confirm find
    // their cells, so a renamed title must be changed there too. The tick column is selected as
    // the constant 0, so rows arrive unticked.
    def.columns = {
        {QStringLiteral("0"), QStringLiteral("选择")},
        {QStringLiteral("a.expenseid"), QStringLiteral("费用号")},
        {QStringLiteral("a.balanceunitid"), QStringLiteral("单位代码")},
        {QStringLiteral("a.consigncode"), QStringLiteral("工作号")},
        {QStringLiteral("a.balanceunitname"), QStringLiteral("结算单位")},
        {QStringLiteral("c.cname"), QStringLiteral("费用种类")},
        {QStringLiteral("to_char(a.unitprice, 'FM999999999990.00') || ' X ' || coalesce(a.amount::text, '')"),
         QStringLiteral("单价X数量")},
        {QStringLiteral("a.measureunitid"), QStringLiteral("单位")},
        {QStringLiteral("a.expensecurrid"), QStringLiteral("币种")},
        {QStringLiteral("a.expensesum - coalesce(a.apportionamount, 0)"), QStringLiteral("剩余金额")},
        {QStringLiteral("a.expensesum"), QStringLiteral("原金额")},
        {QStringLiteral("a.expenseremark"), QStringLiteral("备注")},
        {QStringLiteral("a.invoicenumber"), QStringLiteral("发票号")},
    };
    // Left joins keep a fee in the list when its type or its job has no row.
    def.from = QStringLiteral(" FROM bus_expense a LEFT JOIN info_expensetype c ON c.expensetypeid = a.expensetypeid"
                              " LEFT JOIN a_wtjh2 d ON d.ywlsh = a.consigncode");
    // A fee is open while its absolute sum exceeds commission plus written-off amount: 100 with 10
    // commission and 90 written off gives 0 and is left out, while an untouched fee of -100 gives
    // 100 and is listed. This part supplies the WHERE that the clerk's conditions continue with
    // AND.
    def.fixed.sql = QStringLiteral(" WHERE abs(a.expensesum) - coalesce(a.commision, 0) - coalesce(a.apportionamount, 0) > 0"
                                   " AND a.bdelflag = 0 AND a.bauditing = 1");
    def.orderBy = grid::OrderByCaseless({QStringLiteral("a.consigncode"), QStringLiteral("a.expenseid")});
    grid::ListRequest request;
    request.condition = f;
    grid::ListLoader loader(def);
    const bool ok = loader.load(Grid1, request);
    // The whole grid is locked first and the tick column is opened again further down; in the
    // other order the ticks would be locked as well.
    woLockAll(Grid1);
    FormatMoneyColumns(Grid1, {QStringLiteral("剩余金额"), QStringLiteral("原金额")});
    // Asked only after a successful load, since an empty grid after a failed one says nothing
    // about the audit.
    if (ok && Grid1->MaxRows() == 0)
        sayUnauditedFees(def.from, f);
    const int tickCol = Grid1->columnOfField(QStringLiteral("选择"));
    if (tickCol > 0) {
        Grid1->setColCellType(tickCol, spread::CellType::CheckBox);
        Grid1->setColLocked(tickCol, false);
        Grid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    }
    // The code column is hidden rather than left out, because the loop below compares it with the
    // workbench's party.
    if (const int codeCol = Grid1->columnOfField(QStringLiteral("单位代码")); codeCol > 0)
        Grid1->setColHidden(codeCol, true);
    // Ticked: the workbench's party's fees in the paid currency; nothing
    // when the workbench names no party.
    const QString party = tickParty.trimmed();
    const auto is = [this](int row, const QString &field, const QString &value) {
        return core::SameKey(core::GetSpreadCellByField(Grid1, row, field), value);
    };
    // Every row is written, either 1 or 0. With party P1 and currency USD, a fee of P1 in CNY gets
    // 0, as does a USD fee of another party.
    for (int r = 1; r <= Grid1->MaxRows(); ++r) {
        const bool mine = !party.isEmpty() && is(r, QStringLiteral("单位代码"), party)
            && is(r, QStringLiteral("币种"), tickCurrency);
        core::SetSpreadCellByField(Grid1, r, QStringLiteral("选择"), mine ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return ok;
}

// Counts with the same joins, balance test and clerk's conditions as Search and turns only the
// audit test round, so both queries must be changed together. A fee whose bauditing is null is
// counted by neither, as SQL comparisons with null are not true.
void frmExpenseAmortizeSearch::sayUnauditedFees(const QString &from, const grid::ListFilter &condition)
{
    // Only finance-audited fees are written off: an empty list whose fees
    // wait for the audit says so, as the note picker does.
    const QVariant n = core::Db().scalar(
        QStringLiteral("SELECT count(*)") + from
            + QStringLiteral(" WHERE abs(a.expensesum) - coalesce(a.commision, 0) - coalesce(a.apportionamount, 0) > 0"
                             " AND a.bdelflag = 0 AND a.bauditing <> 1")
            + condition.sql,
        condition.values);
    // An empty result converts to 0, so no message appears without a positive count.
    if (n.toLongLong() > 0)
        woWarn(QStringLiteral("没有可核销的费用：只列出已财务审核、尚有余额的费用。\n符合条件的 %1 笔费用尚未财务审核，审核后才能核销。")
                   .arg(n.toLongLong()),
               ui::Icon::Information);
}

// Overwrites the tick of every row, including those that Search set for the workbench's party.
void frmExpenseAmortizeSearch::tickAll(bool on)
{
    for (int r = 1; r <= Grid1->MaxRows(); ++r)
        core::SetSpreadCellByField(Grid1, r, QStringLiteral("选择"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmExpenseAmortizeSearch::Confirm()
{
    // The picked list is replaced, not extended. With no row ticked the dialog is still accepted,
    // so the caller must expect a list made from no numbers.
    QStringList ids;
    for (int r = 1; r <= Grid1->MaxRows(); ++r)
        if (core::GetSpreadCellByField(Grid1, r, QStringLiteral("选择")).trimmed() == u"1")
            ids << core::GetSpreadCellByField(Grid1, r, QStringLiteral("费用号")).trimmed();
    PickedFeeList = MakeFeeList(ids);
    accept();
}

// ================================================================ debtor list

frmExpenseAmortizeCo::frmExpenseAmortizeCo(QWidget *parent) : QDialog(parent)
{
    // Building the window loads nothing. bInOrOut has to be set before Refresh runs, and Frm
    // before Choose can hand a party over.
    setObjectName(QStringLiteral("frmExpenseAmortizeCo"));
    setWindowTitle(QStringLiteral("尚未结清费用单位列表"));
    GRID1 = new spread::SpreadGrid(this);
    auto *frame = new QGroupBox(this);
    auto *h = new QHBoxLayout(frame);
    auto *refresh = woButton(frame, "Cmd_S", QStringLiteral("刷新"));
    Check1 = new QCheckBox(QStringLiteral("检索条件"), frame);
    cboDateKind = new QComboBox(frame);
    // The blank first entry stands for no date column: with it selected, Refresh adds no date
    // condition even when Check1 is ticked.
    cboDateKind->addItems({QString(), QStringLiteral("发生日期"), QStringLiteral("审核日期")});
    const QDate today = core::GetToday();
    dtOperateDate1 = woDateBox(frame, woFirstOfMonth(today));
    dtOperateDate2 = woDateBox(frame, today);
    h->addWidget(Check1);
    h->addWidget(cboDateKind);
    h->addWidget(dtOperateDate1);
    h->addWidget(new QLabel(QStringLiteral("至"), frame));
    h->addWidget(dtOperateDate2);
    h->addStretch();
    h->addWidget(refresh);
    auto *ok = woButton(this, "CmdOK", QStringLiteral("选定结算单位(&O)"));
    auto *exit = woButton(this, "CmdExit", QStringLiteral("退出(&C)"));
    auto *buttons = woButtonRow({ok, exit});
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(GRID1, 1);
    outer->addWidget(frame);
    outer->addLayout(buttons);
    connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(ok, &QPushButton::clicked, this, &frmExpenseAmortizeCo::Choose);
    // A double click ends in the same slot as the button, which reads the grid's active row and
    // not the index that was clicked.
    connect(GRID1, &QAbstractItemView::doubleClicked, this, &frmExpenseAmortizeCo::Choose);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 520);
}

// Lists one row per party with open fees. The conditions are applied before the grouping, so with
// a date range set the job count and the sum cover only the fees inside it. Returns whether the
// load succeeded, even if some sums could not be converted.
bool frmExpenseAmortizeCo::Refresh()
{
    grid::ListFilter f;
    f.sql = QStringLiteral(" AND e.binorout = ?::integer");
    f.values << bInOrOut;
    if (Check1->isChecked()) {
        const QString column = cboDateKind->currentText() == u"审核日期" ? QStringLiteral("e.validatedate")
            : cboDateKind->currentText() == u"发生日期"                    ? QStringLiteral("e.operatedate")
                                                                           : QString();
        if (!column.isEmpty()) {
            // The upper end is the day after the second date, exclusive: 1 to 31 March becomes
            // from 1 March to before 1 April, so times during the 31st count.
            f.sql += QStringLiteral(" AND %1 >= ?::date AND %1 < ?::date + 1").arg(column);
            f.values << dtOperateDate1->date().toString(Qt::ISODate) << dtOperateDate2->date().toString(Qt::ISODate);
        }
    }
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("figures summed over other rows, read again as the clerk asks: no row of a table each");
    // A fee of 100 with 40 written off and a factor of 7.1234 adds round(427.404, 2) = 427.40 to
    // its party's sum. Two fees of one job count as one in the job column. Choose and the loop
    // below find their cells by these titles.
    def.columns = {
        {QStringLiteral("CASE WHEN coalesce(v.cname, '') = '' THEN v.ename ELSE v.cname END"), QStringLiteral("结算单位")},
        {QStringLiteral("count(DISTINCT e.consigncode)"), QStringLiteral("票数")},
        // Each fee converted into the base currency by the database's
        // conversion of today and rounded to cents, then added; a party
        // with a fee that has no rate shows no sum rather than a short one.
        {QStringLiteral("CASE WHEN bool_and(t.factor IS NOT NULL) THEN sum(round((e.expensesum - coalesce(e.apportionamount, 0)) "
                        "* t.factor, 2)) END"),
         QStringLiteral("拖欠金额")},
        {QStringLiteral("settle_base_currency()"), QStringLiteral("折算币种")},
        {QStringLiteral("e.balanceunitid"), QStringLiteral("单位代码")},
    };
    // One conversion per currency, read once for the list rather than once
    // per fee.
    def.from = QStringLiteral(" FROM bus_expense e LEFT JOIN vw_actor1 v ON e.balanceunitid = v.actorid"
                              " LEFT JOIN (SELECT x.c, settle_conversion(x.c, settle_base_currency(), current_date) AS factor"
                              " FROM (SELECT DISTINCT expensecurrid AS c FROM bus_expense WHERE bdelflag = 0"
                              " AND bauditing = 1 AND expensesum > coalesce(apportionamount, 0)) x) t ON t.c = e.expensecurrid");
    // No absolute value is taken here, so a fee with a negative sum and nothing written off is not
    // listed. The currency subquery above leaves out the bspecial test and so covers at least
    // every currency these fees use.
    def.fixed.sql = QStringLiteral(" WHERE e.bdelflag = 0 AND e.expensesum > coalesce(e.apportionamount, 0)"
                                   " AND e.bspecial = 0 AND e.bauditing = 1");
    // The grouping travels in the order clause because SQL wants it after the whole WHERE, the
    // clerk's conditions included. Grouping by the unit code as well keeps two parties of the same
    // name on separate rows.
    def.orderBy = QStringLiteral(" GROUP BY v.cname, v.ename, e.balanceunitid ORDER BY 1");
    grid::ListRequest request;
    request.condition = f;
    grid::ListLoader loader(def);
    const bool ok = loader.load(GRID1, request);
    woLockAll(GRID1);
    const int amount = GRID1->columnOfField(QStringLiteral("拖欠金额"));
    bool unconverted = false;
    // A sum left null by a missing rate does not parse as a number, which is how such a party is
    // noticed; its cell stays as loaded. If the column is not found, the loop does not run.
    // GetText and SetText take the column before the row, the opposite of GetSpreadCellByField.
    for (int r = 1; amount > 0 && r <= GRID1->MaxRows(); ++r) {
        if (const auto d = Decimal::parse(GRID1->GetText(amount, r).trimmed()))
            GRID1->SetText(amount, r, FormatMoney(*d));
        else
            unconverted = true;
    }
    GRID1->setColWidth(1, 38);
    // The currencies are looked up only after a successful load and only if some sum was missing,
    // which spares the extra query otherwise.
    if (ok && unconverted)
        tellUnconverted();
    return ok;
}

// Reads the open fees afresh without the window's bInOrOut and date conditions, so it can name a
// currency that no listed party owes in.
void frmExpenseAmortizeCo::tellUnconverted()
{
    // The currencies of open fees that today's rates cannot convert.
    auto rs = core::Db().query(QStringLiteral(
        "SELECT x.c AS curid, settle_base_currency() AS base"
        " FROM (SELECT DISTINCT expensecurrid AS c FROM bus_expense WHERE bdelflag = 0 AND bspecial = 0"
        " AND bauditing = 1 AND expensesum > coalesce(apportionamount, 0)) x"
        " WHERE settle_conversion(x.c, settle_base_currency(), current_date) IS NULL ORDER BY 1"));
    // A failed query shows the database's message and ends here; the list already loaded stays as
    // it is.
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
        return;
    }
    // The texts are collected first, so that several currencies appear as lines of one message
    // instead of one box each.
    QStringList texts;
    for (; !rs->eof(); rs->moveNext())
        texts << core::NoConversionText(rs->text(QStringLiteral("curid")), rs->text(QStringLiteral("base")));
    if (!texts.isEmpty())
        ui::showMessage(texts.join(u'\n'), ui::Icon::Warning, QStringLiteral("提示"));
}

// Without an active row or without Frm nothing happens and the window stays open. Otherwise the
// party's name and code go to Frm before the dialog closes, so the caller finds the debtor already
// set once it returns.
void frmExpenseAmortizeCo::Choose()
{
    const int row = GRID1->ActiveRow();
    if (row <= 0 || !Frm)
        return;
    Frm->setDebtor(core::GetSpreadCellByField(GRID1, row, QStringLiteral("结算单位")),
                   core::GetSpreadCellByField(GRID1, row, QStringLiteral("单位代码")));
    accept();
}

} // namespace vt::settlement
