/*
 * Finds write-off lines and lists them, either in a grid handed in by another window or in a
 * record window of its own, and shows one job's lines with its fee totals. A WriteOffConditions
 * widget turns its input boxes into SQL text and bound values; both search windows pass these
 * through wsReadConditions to LoadWriteOffLines, which supplies the joins, columns and order. The
 * conditions name the table aliases a and b from that FROM clause, so the two must change
 * together. From a selected row the job number and its 出口进口 value go to frmConsignApportion, which
 * needs both set before its Load runs.
 */
#include "client/settlement/WriteOffSearch.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/ComboFillers.h"
#include "client/core/DbRoutines.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/grid/GridExport.h"
#include "client/grid/GridLayout.h"
#include "client/grid/ListLoader.h"
#include "client/grid/frmSearchSmall.h"
#include "client/listsettings/FrmListSet.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/SettlementLookups.h"
#include "platform/db/LikePattern.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include "ui_FrmincomeSearch.h"
#include "ui_WriteOffConditions.h"
#include "ui_frmAmortizeHistory3.h"
#include "ui_frmConsignApportion.h"

namespace vt::settlement {

namespace {

const QString kWsTip = QStringLiteral("提示");

// The fragment opens with AND, so the statement must already have a WHERE; LoadWriteOffLines
// provides one. The expression is pasted into the SQL and must come from the code, while the typed
// text travels as a bound value. Blank text adds nothing.
void wsAddContains(grid::ListFilter &f, const QString &expr, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    f.sql += QStringLiteral(" AND %1 ILIKE ? ESCAPE '\\'").arg(expr);
    // Values are bound by position: each ? added to the SQL needs its value appended in the same
    // order, or later conditions compare with the wrong input.
    f.values << db::likeContains(t);
}

// A blank value means "no restriction", not "column is empty". Callers that need a blank to stop
// the search must check for it first, as the operator lookup in condition() does.
void wsAddEquals(grid::ListFilter &f, const QString &expr, const QString &value)
{
    const QString t = value.trimmed();
    if (t.isEmpty())
        return;
    f.sql += QStringLiteral(" AND %1 = ?").arg(expr);
    f.values << t;
}

// Amounts in cents as the other money lists show them; rates keep their digits.
QString wsCents(const char *expr) { return QStringLiteral("round(%1, 2)").arg(QLatin1String(expr)); }

// The order here is the column order of the list. Captions also serve as keys: computeTotals sums
// by 金额, 佣金金额, 核销金额, 拖欠金额 and 费用币别, and ShowJobSummary reads 工作号 and 出口进口, so renaming a caption
// means changing those places too.
std::vector<grid::ListColumn> wsLineColumns()
{
    const auto c = [](const QString &expr, const char *caption) {
        return grid::ListColumn{expr, QString::fromUtf8(caption)};
    };
    // Some expressions contain Chinese literals, such as the 已取消 case, and need decoding as UTF-8.
    // wsCents decodes Latin-1, so it takes ASCII expressions only.
    const auto p = [](const char *expr) { return QString::fromUtf8(expr); };
    // Three currencies appear side by side: 币种 belongs to the receipt, 费用币种 to the write-off line
    // and 费用币别 to the fee. Cancelled lines are listed as well, marked in 核销状态, because the query
    // does not filter on a.delflag.
    return {
        c(p("a.bus_aid"), "收付编号"),
        c(p("b.consigncode"), "工作号"),
        c(p("d.voucherno"), "凭证号"),
        c(p("a.apportiondate"), "核销日期"),
        c(p("c.cname"), "核销人"),
        c(p("d.incometype"), "收付"),
        c(p("d.currid"), "币种"),
        c(wsCents("d.incomeamount"), "收付金额"),
        c(p("a.exchangerate"), "汇率"),
        c(wsCents("a.incomeappamount"), "本次核销"),
        c(p("a.expenseappcurr"), "费用币种"),
        c(wsCents("a.expenseappamount"), "费用金额"),
        c(wsCents("a.financeexpense"), "财务费用"),
        c(wsCents("a.exchgoffsetgain"), "汇差损益"),
        c(wsCents("a.exchggain"), "汇兑损益"),
        c(p("a.expenseid"), "费用号"),
        c(p("CASE WHEN a.delflag = 1 THEN '已取消' ELSE '' END"), "核销状态"),
        c(p("b.validateflag"), "业务确认"),
        c(p("b.binvoice"), "是否进入发票"),
        c(p("b.bauditing"), "财务审核"),
        c(p("b.expenseid"), "费用单号"),
        c(p("b.consignid"), "工作号标识"),
        c(p("b.accountid"), "帐单号"),
        c(p("b.invoicenumber"), "发票号码"),
        c(p("b.balanceunitname"), "结算单位"),
        c(p("b.balancetype"), "预付到付"),
        c(p("b.payunitname"), "到付单位"),
        c(p("e.cname"), "费用种类"),
        c(p("b.credit"), "信用"),
        c(p("b.expensecurrid"), "费用币别"),
        c(p("b.measureunitid"), "计量单位"),
        c(p("b.amount"), "数量"),
        c(p("b.unitprice"), "单价"),
        c(wsCents("b.expensesum"), "金额"),
        c(p("b.commisionproportion"), "佣金比例"),
        c(wsCents("b.commision"), "佣金金额"),
        c(p("b.occurdate"), "发生日期"),
        c(wsCents("b.apportionamount"), "核销金额"),
        c(wsCents("coalesce(b.expensesum, 0) - coalesce(b.apportionamount, 0)"), "拖欠金额"),
        c(p("b.expenseremark"), "备注"),
        c(p("b.operator"), "录入人"),
        c(p("b.operatedate"), "录入时间"),
        c(p("b.invoiceremark"), "发票要求"),
        c(p("b.bdelflag"), "是否删除"),
        c(p("CASE WHEN b.binorout = 0 THEN '应收' ELSE '应付' END"), "应收应付"),
        c(p("b.validator"), "检核员"),
        c(p("b.validatedate"), "检核时间"),
        c(p("b.rate"), "费用汇率"),
        c(p("b.bck"), "出口进口"),
        c(p("b.bspecial"), "是否其它费用"),
        // The line's own key, kept hidden: the list finds its rows by it.
        c(p("a.aid"), "核销编号"),
    };
}

} // namespace

// ------------------------------------------------------------ conditions

WriteOffConditions::WriteOffConditions(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::WriteOffConditions>())
{
    auto *u = m_ui.get();
    u->setupUi(this);
    const QDate today = core::GetToday();
    // The period starts as the current month so far: opened on 17 May, it runs from 1 May to 17
    // May. It takes effect only while chkDate is ticked.
    u->dtOperateDate1->setDate(QDate(today.year(), today.month(), 1));
    u->dtOperateDate2->setDate(today);
    // condition() compares the code boxes, not the names, for the settlement unit and the fee
    // type, so a code has to be in its box before the search is restricted by it.
    auto *party = new basedata::clsActorOperatorNew(this);
    party->strType = grid::frmSearchSmall::SettlementUnit;
    party->bind(u->txtBalanceUnitID, u->txtBalanceUnitName, u->Command6);
    auto *type = new basedata::clsActorOperatorNew(this);
    type->strType = grid::frmSearchSmall::FeeType;
    type->bind(u->txtExpenseTypeID, u->txtExpenseTypeName, u->Command10);
    // Emptying the name empties the hidden code the condition uses.
    connect(u->txtExpenseTypeName, &QLineEdit::textChanged, this, [u](const QString &t) {
        if (t.trimmed().isEmpty())
            u->txtExpenseTypeID->clear();
    });
    // Without a connection the boxes are not filled and get just the blank entry below, so the
    // window can still be built.
    if (core::IsConnected()) {
        FillCurrencyCbo(u->cboExpenseCurrID);
        core::FillUserComboByDepartment(u->cboOperator, QString());
    }
    // The blank entry goes in after the filling and is selected, so that currency and operator do
    // not restrict the search until the user picks one; condition() skips a box whose text is
    // empty.
    for (QComboBox *box : {u->cboExpenseCurrID, u->cboOperator}) {
        box->insertItem(0, QString());
        box->setCurrentIndex(0);
    }
}

// Defined here because destroying the unique_ptr needs the complete Ui class, which the generated
// header included above provides.
WriteOffConditions::~WriteOffConditions() = default;

// Appends to the filter box by box. When it returns false the filter may already hold some of the
// conditions, so the caller must drop it. The refusal pointer may be null; an empty refusal means
// the user has already seen a message.
bool WriteOffConditions::condition(grid::ListFilter &f, QString *refusal) const
{
    auto *u = m_ui.get();
    const auto refuse = [refusal](const QString &why) {
        if (refusal)
            *refusal = why;
        return false;
    };
    const QString job1 = u->TxtConsignCode1->text().trimmed();
    const QString job2 = u->TxtConsignCode2->text().trimmed();
    // With both boxes filled the search is an inclusive range in the database's text order, not by
    // numeric value. With one filled it is a contains search, whichever box it is: 123 alone finds
    // every job number with 123 in it.
    if (!job1.isEmpty() && !job2.isEmpty()) {
        f.sql += QStringLiteral(" AND b.consigncode >= ? AND b.consigncode <= ?");
        f.values << job1 << job2;
    } else {
        wsAddContains(f, QStringLiteral("b.consigncode"), job1.isEmpty() ? job2 : job1);
    }
    wsAddEquals(f, QStringLiteral("b.balanceunitid"), u->txtBalanceUnitID->text());
    wsAddContains(f, QStringLiteral("b.accountid"), u->txtAccountID->text());
    wsAddContains(f, QStringLiteral("b.invoicenumber"), u->txtInvoiceNumber->text());
    wsAddEquals(f, QStringLiteral("b.expensetypeid"), u->txtExpenseTypeID->text());
    const QString currency = u->cboExpenseCurrID->currentText().trimmed();
    if (!currency.isEmpty())
        wsAddEquals(f, QStringLiteral("b.expensecurrid"), GetCurrID(currency));
    wsAddEquals(f, QStringLiteral("b.expenseid"), u->txtExpenseID->text());
    // The line keeps the login of who wrote it off; the box shows names.
    const QString user = u->cboOperator->currentText().trimmed();
    if (!user.isEmpty()) {
        // A read that failed was said by the lookup: no second message.
        const std::optional<QString> id = core::SearchUserID(user);
        // No value means the lookup itself failed; an empty value means it ran but found no such
        // user. Only the second case needs a message from here.
        if (!id)
            return refuse(QString());
        // Must stop here: wsAddEquals ignores an empty value, so an unknown name would otherwise
        // list the lines of all operators.
        if (id->isEmpty())
            return refuse(QStringLiteral("操作员不存在：") + user);
        wsAddEquals(f, QStringLiteral("a.operator"), *id);
    }
    if (u->Check2->isChecked()) {
        // Either end may stay empty, which leaves that side open: 100 in the first box and nothing
        // in the second gives only a.expenseappamount >= 100.
        const std::pair<QLineEdit *, const char *> bounds[] = {{u->txtExpenseSum1, ">="}, {u->txtExpenseSum2, "<="}};
        for (const auto &[box, op] : bounds) {
            const QString t = box->text().trimmed();
            if (t.isEmpty())
                continue;
            // Parsed before it is bound, so a typing error ends in a message naming the text
            // rather than in a failed numeric cast in the database.
            const auto d = Decimal::parse(t);
            if (!d)
                return refuse(QStringLiteral("核销金额范围必须是数字：") + t);
            // The operator is one of the two literals above, never user input. The bound is
            // compared with the stored amount, not with the rounded one the grid shows.
            f.sql += QStringLiteral(" AND a.expenseappamount %1 ?::numeric").arg(QLatin1String(op));
            f.values << d->toString();
        }
    }
    // Whole days from the first date through the last.
    if (u->chkDate->isChecked()) {
        // The upper bound is the day after the last date, exclusive. For 1 May to 17 May the
        // values are 05-01 and 05-18, so a line written at 16:30 on 17 May is still found; <=
        // 05-17 would lose it.
        f.sql += QStringLiteral(" AND a.apportiondate >= ?::date AND a.apportiondate < ?::date");
        f.values << u->dtOperateDate1->date().toString(Qt::ISODate)
                 << u->dtOperateDate2->date().addDays(1).toString(Qt::ISODate);
    }
    return true;
}

bool LoadWriteOffLines(spread::SpreadGrid *grid, const grid::ListFilter &condition)
{
    grid::ListDefinition def;
    def.objectName = kWriteOffRecordLayout;
    def.columns = wsLineColumns();
    def.rowsOf = QStringLiteral("bus_apportion");
    // The caption must match that of the last entry in wsLineColumns, since the row key is named
    // by caption as well as by expression.
    def.rowsOfKey = {{QStringLiteral("核销编号"), QStringLiteral("a.aid")}};
    // Grid columns count from 1, so the size of the list is the number of its last column, the
    // hidden line key. A column added after 核销编号 would be hidden in its place.
    def.hiddenColumns << int(def.columns.size());
    // The inner joins drop a line whose fee or receipt row does not exist. The left joins keep a
    // line whose operator or fee type is not found and leave that name blank.
    def.from = QStringLiteral(" FROM bus_apportion a INNER JOIN bus_expense b ON a.expenseid = b.expenseid"
                              " LEFT JOIN inf_user c ON c.userid = a.operator"
                              " INNER JOIN bus_income d ON d.aid = a.bus_aid"
                              " LEFT JOIN info_expensetype e ON e.expensetypeid = b.expensetypeid");
    // Always true; it is there so that conditions beginning with AND can follow, including when
    // there are none.
    def.fixed.sql = QStringLiteral(" WHERE 1 = 1");
    // The line key breaks ties, so lines with the same write-off date keep the same order from one
    // load to the next.
    def.orderBy = QStringLiteral(" ORDER BY a.apportiondate, a.aid");
    def.errorTitle = kWsTip;
    grid::ListRequest request;
    request.condition = condition;
    grid::ListLoader loader(def);
    return loader.load(grid, request);
}

namespace {

// The conditions of a search window; a refusal is shown.
bool wsReadConditions(const WriteOffConditions *conditions, grid::ListFilter &f)
{
    QString refusal;
    if (conditions->condition(f, &refusal))
        return true;
    // An empty refusal comes from a failed user lookup, which has shown its own message; the
    // search still ends.
    if (!refusal.isEmpty())
        ui::showMessage(refusal, ui::Icon::Warning, kWsTip);
    return false;
}

} // namespace

// ------------------------------------------------------------ main-list search

FrmincomeSearch::FrmincomeSearch(spread::SpreadGrid *target, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmincomeSearch>()), m_target(target)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FrmincomeSearch"));
    // The button reflects the right at opening time. Search() checks it again, because it can also
    // be called without the button.
    m_ui->cmd_s->setEnabled(core::IsConnected() && core::HasCmdRight(kWriteOffRecordModule, QStringLiteral("F")));
    connect(m_ui->cmd_s, &QPushButton::clicked, this, [this] { Search(); });
    connect(m_ui->cmdExit, &QPushButton::clicked, this, &QDialog::close);
}

FrmincomeSearch::~FrmincomeSearch() = default;

WriteOffConditions *FrmincomeSearch::conditions() const { return m_ui->conditions; }

void FrmincomeSearch::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

// The window closes only after a successful load. After a refusal or a failed read it stays open
// with the input in place, so the user can correct it and try again.
bool FrmincomeSearch::Search()
{
    if (!m_target)
        return false;
    if (!core::CheckCmdRight(kWriteOffRecordModule, QStringLiteral("F")))
        return false;
    grid::ListFilter f;
    if (!wsReadConditions(m_ui->conditions, f) || !LoadWriteOffLines(m_target, f))
        return false;
    // When opened through ShowWriteOffSearch, closing also schedules the deletion of this window.
    // Qt defers that to the event loop, so returning afterwards is fine, but new code should not
    // rely on the window living on.
    close();
    return true;
}

// ------------------------------------------------------------ record window

frmAmortizeHistory3::frmAmortizeHistory3(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmAmortizeHistory3>())
{
    auto *u = m_ui.get();
    u->setupUi(this);
    setObjectName(QStringLiteral("frmAmortizeHistory3"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    const bool connected = core::IsConnected();
    u->cmdSearch->setEnabled(connected && core::HasCmdRight(kWriteOffRecordModule, QStringLiteral("F")));
    u->cmdExport->setEnabled(connected && core::HasCmdRight(kWriteOffRecordModule, QStringLiteral("E")));
    if (connected)
        grid::SetupSpreadColumns(kWriteOffRecordLayout, u->Grid1, 0, true, true);
    connect(u->cmdSearch, &QPushButton::clicked, this, [this] { Search(); });
    connect(u->cmdExport, &QPushButton::clicked, this, [this] { Export(); });
    connect(u->cmdJob, &QPushButton::clicked, this, &frmAmortizeHistory3::ShowJobSummary);
    connect(u->cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(u->cmdSet, &QPushButton::clicked, this, [this] {
        listsettings::FrmListSet settings(this);
        settings.mObjectName = kWriteOffRecordLayout;
        ui::runModal(settings);
        // A non-empty picked code after the settings dialog triggers a new search with the
        // conditions as they stand. The check on the button keeps users without the search right
        // from running into a refusal here.
        if (!core::picked().code.isEmpty() && m_ui->cmdSearch->isEnabled())
            Search();
    });
    grid::SortAndKeepWidths(u->Grid1, kWriteOffRecordLayout);
    // Double-click and the cmdJob button share one slot, which works from the grid's active row
    // rather than from the clicked index.
    connect(u->Grid1, &QAbstractItemView::doubleClicked, this, &frmAmortizeHistory3::ShowJobSummary);
    resize(1240, 660);
}

frmAmortizeHistory3::~frmAmortizeHistory3() = default;

WriteOffConditions *frmAmortizeHistory3::conditions() const { return m_ui->conditions; }

void frmAmortizeHistory3::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

bool frmAmortizeHistory3::Search()
{
    if (!core::CheckCmdRight(kWriteOffRecordModule, QStringLiteral("F")))
        return false;
    grid::ListFilter f;
    if (!wsReadConditions(m_ui->conditions, f))
        return false;
    // The result is kept until the end, since locking and totals run after a failed load too; the
    // totals then still follow what the grid holds.
    const bool ok = LoadWriteOffLines(m_ui->Grid1, f);
    // Done after every load, when the number of columns is known. Columns count from 1, hence the
    // inclusive upper limit.
    for (int c = 1; c <= m_ui->Grid1->MaxCols(); ++c)
        m_ui->Grid1->setColLocked(c, true);
    computeTotals();
    return ok;
}

void frmAmortizeHistory3::computeTotals()
{
    auto *u = m_ui.get();
    // The fees' own amounts, each currency on its own.
    const QString currency = QStringLiteral("费用币别");
    // 金额 is the fee's full sum, 核销金额 the part written off, and 拖欠金额 what is left: a fee of 100
    // with 30 written off shows 70 there. Amounts in different currencies are not added together.
    u->Text1->setText(SumPerCurrency(u->Grid1, QStringLiteral("金额"), currency));
    u->Text2->setText(SumPerCurrency(u->Grid1, QStringLiteral("佣金金额"), currency));
    u->Text3->setText(SumPerCurrency(u->Grid1, QStringLiteral("核销金额"), currency));
    u->Text4->setText(SumPerCurrency(u->Grid1, QStringLiteral("拖欠金额"), currency));
}

bool frmAmortizeHistory3::Export()
{
    if (!core::CheckCmdRight(kWriteOffRecordModule, QStringLiteral("E")))
        return false;
    return grid::ExportSpreadToExcel(m_ui->Grid1);
}

void frmAmortizeHistory3::ShowJobSummary()
{
    spread::SpreadGrid *g = m_ui->Grid1;
    const int row = g->ActiveRow();
    // Data rows start at 1, so 0 or less means that no line is selected, as in an empty list.
    if (row <= 0 || row > g->MaxRows()) {
        ui::showMessage(QStringLiteral("请先选择一条核销记录"), ui::Icon::Warning, kWsTip);
        return;
    }
    const QString job = core::GetSpreadCellByField(g, row, QStringLiteral("工作号")).trimmed();
    if (job.isEmpty()) {
        ui::showMessage(QStringLiteral("该核销记录没有工作号"), ui::Icon::Warning, kWsTip);
        return;
    }
    // The export or import value goes along so that the job window shows the same side of the job
    // as the selected line; if it is blank, both sides are shown.
    ShowJobWriteOffs(this, job, core::GetSpreadCellByField(g, row, QStringLiteral("出口进口")).trimmed());
}

// ------------------------------------------------------------ one job

bool ReadJobWriteOffSums(const QString &job, const QString &exportImport, JobWriteOffSums *sums, db::DbError *error)
{
    // Each live fee of the job once, whether written off or not, in CNY at
    // its own rate, each to the cent before it is added; a fee without a
    // rate refuses the sums, named.
    QString sql = QStringLiteral(
        "SELECT binorout, coalesce(sum(settle_fee_yuan(coalesce(expensesum, 0), rate, expenseid)), 0)::numeric(19,2)::text"
        " AS total, coalesce(sum(settle_fee_yuan(coalesce(apportionamount, 0), rate, expenseid)), 0)::numeric(19,2)::text"
        " AS done FROM bus_expense WHERE consigncode = ? AND bdelflag = 0");
    QVariantList values{job.trimmed()};
    // Without a direction the fees of both export and import are counted. The condition has to be
    // added before GROUP BY, and its value after the job number, to match the order of the
    // placeholders.
    if (!exportImport.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND bck = ?::smallint");
        values << exportImport.trimmed();
    }
    // Gives one row for each value of binorout, which is why the loop below assigns the sums
    // instead of adding them up. A side without live fees returns no row and keeps the value from
    // the reset.
    sql += QStringLiteral(" GROUP BY binorout");
    *sums = {};
    auto rs = core::Db().query(sql, values);
    // On failure the caller's sums have already been reset and hold no result; only the return
    // value tells this apart from a job without fees.
    if (!rs) {
        if (error)
            *error = core::Db().lastError();
        return false;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const Decimal total = Decimal::parse(rs->text(QStringLiteral("total"))).value_or(Decimal(0));
        const Decimal done = Decimal::parse(rs->text(QStringLiteral("done"))).value_or(Decimal(0));
        // 0 marks a receivable, as in the 应收应付 column of the line list; other values count as
        // payable. The open part is the difference: a total of 1000.00 with 300.00 written off
        // gives noIncome 700.00.
        if (rs->text(QStringLiteral("binorout")).trimmed() == u"0") {
            sums->income = total;
            sums->noIncome = total - done;
        } else {
            sums->outcome = total;
            sums->noOutcome = total - done;
        }
    }
    return true;
}

frmConsignApportion::frmConsignApportion(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmConsignApportion>())
{
    auto *u = m_ui.get();
    u->setupUi(this);
    setObjectName(QStringLiteral("frmConsignApportion"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The constructor loads nothing, because the job number is assigned only after construction;
    // ShowJobWriteOffs makes the first call to Load, and this button repeats it.
    connect(u->cmdRefresh, &QPushButton::clicked, this, [this] { Load(); });
    connect(u->cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(u->cmdSet, &QPushButton::clicked, this, [this] {
        listsettings::FrmListSet settings(this);
        settings.mObjectName = kJobWriteOffLayout;
        ui::runModal(settings);
        if (!core::picked().code.isEmpty())
            Load();
    });
    grid::SortAndKeepWidths(u->Grid1, kJobWriteOffLayout);
    resize(1100, 560);
}

frmConsignApportion::~frmConsignApportion() = default;

void frmConsignApportion::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

// Fills the list first and then the four totals, and returns true only when both reads succeed. It
// can be repeated at any time, since it reads strYWLSH and bCK afresh on each call.
bool frmConsignApportion::Load()
{
    auto *u = m_ui.get();
    if (strYWLSH.trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("没有赋予初值！"), ui::Icon::Warning, kWsTip);
        return false;
    }
    u->lblYWLSH->setText(strYWLSH.trimmed());
    const QString kind = bCK.trimmed();
    // Only 1 and 2 have a label. Another non-blank value leaves the label empty but still
    // restricts both the list and the sums.
    u->lblKind->setText(kind == u"1" ? QStringLiteral("(出口)") : kind == u"2" ? QStringLiteral("(进口)") : QString());
    const auto c = [](const char *expr, const char *caption) {
        return grid::ListColumn{QString::fromUtf8(expr), QString::fromUtf8(caption)};
    };
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("bus_apportion");
    def.rowsOfKey = {{QStringLiteral("内部编码"), QStringLiteral("a.aid")}};
    def.objectName = kJobWriteOffLayout;
    // Cancelled lines are included here too; 删除标志 shows the raw flag instead of a text.
    def.columns = {
        c("a.delflag", "删除标志"),          c("a.aid", "内部编码"),
        c("a.expenseid", "费用号"),          c("a.bus_aid", "实际收编号"),
        c("round(a.expenseappamount, 2)", "费用核销金额"), c("a.expenseappcurr", "费用核销币别"),
        c("round(a.incomeappamount, 2)", "收支核销金额"),  c("a.incomeappcurr", "收支核销币别"),
        c("a.exchangerate", "汇率"),         c("round(a.financeexpense, 2)", "财务费用"),
        c("round(a.exchggain, 2)", "汇兑损益"), c("round(a.exchgoffsetgain, 2)", "汇差损益"),
        c("a.operator", "操作人"),           c("a.apportiondate", "核销日期"),
    };
    def.from = QStringLiteral(" FROM bus_apportion a INNER JOIN bus_expense b ON b.expenseid = a.expenseid");
    // The job number is a fixed condition of the list, not a search condition, so the request
    // passed to the loader can stay empty. Its value comes first because its placeholder does.
    def.fixed = {QStringLiteral(" WHERE b.consigncode = ?"), {strYWLSH.trimmed()}};
    if (!kind.isEmpty()) {
        def.fixed.sql += QStringLiteral(" AND b.bck = ?::smallint");
        def.fixed.values << kind;
    }
    def.orderBy = QStringLiteral(" ORDER BY a.apportiondate, a.aid");
    def.errorTitle = kWsTip;
    grid::ListLoader loader(def);
    if (!loader.load(u->Grid1, {}))
        return false;
    for (int col = 1; col <= u->Grid1->MaxCols(); ++col)
        u->Grid1->setColLocked(col, true);
    // Read separately because the list cannot supply them: the sums take in live fees that have no
    // write-off line at all, and they are in CNY, while the rows are in their own currencies.
    JobWriteOffSums sums;
    db::DbError error;
    if (!ReadJobWriteOffSums(strYWLSH, kind, &sums, &error)) {
        ui::showMessage(error.message, ui::Icon::Warning, kWsTip);
        return false;
    }
    // Reached only when the read succeeded, so the four boxes change together and show figures
    // from one query.
    u->txtIncome->setText(FormatMoney(sums.income));
    u->txtNoIncome->setText(FormatMoney(sums.noIncome));
    u->txtOutcome->setText(FormatMoney(sums.outcome));
    u->txtNoOutcome->setText(FormatMoney(sums.noOutcome));
    return true;
}

// ------------------------------------------------------------ openers

void ShowWriteOffSearch(QWidget *parent, spread::SpreadGrid *target)
{
    // The window is modeless and this function returns at once. Delete-on-close makes the window
    // free itself, so no pointer to it is kept here.
    auto *w = new FrmincomeSearch(target, parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

void ShowWriteOffRecords(QWidget *parent)
{
    auto *w = new frmAmortizeHistory3(parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

void ShowJobWriteOffs(QWidget *parent, const QString &job, const QString &exportImport)
{
    auto *w = new frmConsignApportion(parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Both values must be set before Load below; with an empty job number it only shows a message
    // and returns false.
    w->strYWLSH = job;
    w->bCK = exportImport;
    w->show();
    // Runs after show(), so a message from Load appears with the window already open. The result
    // is not used: after a failed load the window stays, and its refresh button can try again.
    w->Load();
}

} // namespace vt::settlement
