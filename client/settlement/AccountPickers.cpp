/*
 * Implements five settlement dialogs: picking fees for a document, picking the party of a new
 * bill, searching bills into a caller's grid, listing bills across jobs, and managing the bills of
 * one job. The pickers that lead to the bill window do not pass arguments: they write mode and
 * context through fees::editFeeAccount() and then call ShowAccountWindow, so the writes have to
 * come first. The search and the bill list share one condition builder and one list definition,
 * while the job's list reads its own view under the same layout name. Lists are filled by
 * grid::ListLoader from a fixed part and the clerk's conditions. Voiding and confirming go through
 * VoidAccount and ConfirmAccount with the row as shown, and a refusal makes the list load again.
 */
#include "client/settlement/AccountPickers.h"

#include "ui_FrmAccountSearch.h"
#include "ui_frmAccSelect.h"
#include "ui_frmAccSelect1.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/ComboFillers.h"
#include "client/core/DbRoutines.h"
#include "client/core/DocumentLines.h"
#include "client/core/FinanceParameters.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "client/core/LookupPick.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/FeeListFilter.h"
#include "client/fees/FeeListSupport.h"
#include "client/fees/frmFeeYw.h"
#include "client/grid/GridLayout.h"
#include "client/grid/ListLoader.h"
#include "client/grid/frmSearchSmall.h"
#include "client/listsettings/FrmListSet.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/BillRecords.h"
#include "client/settlement/SettlementLookups.h"
#include "client/settlement/frmAccount.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::settlement {

namespace {

// Cells are found by these field names and not by position, because the layout settings can set
// the columns up anew while the dialog is open.
const QString kTick = QStringLiteral("选择");
const QString kFeeNo = QStringLiteral("费用号");

// " AND column NOT IN (?, ...)" for the listed values; nothing for none.
void excludeValues(grid::ListFilter &f, const char *column, const QStringList &values)
{
    // SQL text and bound values have to grow together, since the marks are positional. With the
    // values A and B for expenseid, " AND expenseid NOT IN (?,?)" is appended and A, B go behind
    // the values already in the filter, so a caller has to add this condition after the ones whose
    // values are already there.
    QStringList marks;
    for (const QString &v : values) {
        marks << QStringLiteral("?");
        f.values << v;
    }
    // An empty list must add nothing: "NOT IN ()" is a syntax error for the server.
    if (!marks.isEmpty())
        f.sql += QStringLiteral(" AND %1 NOT IN (%2)").arg(QLatin1String(column), marks.join(u','));
}

QDate firstOfMonth(const QDate &d) { return QDate(d.year(), d.month(), 1); }

} // namespace

// ---------------------------------------------------------------- fee picker

frmAccSelect1::frmAccSelect1(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::frmAccSelect1>())
{
    // The widgets exist only after setupUi, so it comes before the binders, the connections and
    // the column set-up that use them.
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmAccSelect1"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *u = m_ui.get();
    grid::SetupSpreadColumns(kFeePickerLayout, u->Grid1, 0, true, true);
    m_type = new basedata::clsActorOperatorNew(this);
    m_type->strType = grid::frmSearchSmall::FeeType;
    m_type->bind(u->txtExpenseTypeID, u->txtExpenseTypeName, u->Command10);
    m_party = new basedata::clsActorOperatorNew(this);
    m_party->strType = grid::frmSearchSmall::Client;
    m_party->bind(u->txtBalanceUnit, u->txtBalanceUnitID, u->Command6);
    // The search filters by the code box, not by the name. Emptying the name, or leaving blanks in
    // it, therefore has to clear the code too, or the list would stay narrowed to a fee type that
    // the clerk no longer sees.
    connect(u->txtExpenseTypeName, &QLineEdit::textChanged, this, [u](const QString &t) {
        if (t.trimmed().isEmpty())
            u->txtExpenseTypeID->clear();
    });
    // The combos are filled from the database, hence the connection test. Each gets a blank first
    // entry that is preselected, so the clerk starts without a choice; for the currency,
    // searchCondition adds no condition while the text is blank.
    if (core::IsConnected()) {
        FillCurrencyCbo(u->cboExpenseCurrID);
        u->cboExpenseCurrID->insertItem(0, QString());
        u->cboExpenseCurrID->setCurrentIndex(0);
        core::FillUserComboByDepartment(u->cboOperator, QString());
        u->cboOperator->insertItem(0, QString());
        u->cboOperator->setCurrentIndex(0);
    }
    const QDate today = core::GetToday();
    u->dtOperateDate1->setDate(firstOfMonth(today));
    u->dtOperateDate2->setDate(today);
    u->Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(u->cmd_s, &QPushButton::clicked, this, [this] { Cmd_S_Click(); });
    connect(u->CmdSelectAll, &QPushButton::clicked, this, &frmAccSelect1::SelectAll);
    connect(u->CmdCancel, &QPushButton::clicked, this, &frmAccSelect1::UntickActive);
    connect(u->CmdDSelectAll, &QPushButton::clicked, this, &frmAccSelect1::InvertTicks);
    connect(u->Command2, &QPushButton::clicked, this, &frmAccSelect1::Confirm);
    connect(u->Command3, &QPushButton::clicked, this, &frmAccSelect1::CancelPick);
    connect(u->CmdSet, &QPushButton::clicked, this, &frmAccSelect1::LayoutSettings);
    grid::SortAndKeepWidths(u->Grid1, kFeePickerLayout);
    resize(1200, 640);
}

frmAccSelect1::~frmAccSelect1() = default;

void frmAccSelect1::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

void frmAccSelect1::setParty(const QString &code, const QString &name)
{
    // Presets the party as if it had been picked: code, name and the binder's tag. The tag is
    // written last so that nothing triggered by the two text changes can leave an older code in
    // it.
    m_ui->txtBalanceUnit->setText(code);
    m_ui->txtBalanceUnitID->setText(name);
    m_ui->txtBalanceUnitID->setProperty(basedata::kBinderTagProperty, code);
}

QString frmAccSelect1::fixedCondition()
{
    // Selects audited fees that are not deleted and, where the finance parameter asks for
    // confirmation, only validated ones. The text opens with WHERE and carries no value marks;
    // Cmd_S_Click relies on both when it appends the job rule with AND and binds that rule's
    // values first.
    QString sql = QStringLiteral(" WHERE bauditing = 1 AND bdelflag = 0");
    if (core::finance().requireConfirmedFee == 1)
        sql += QStringLiteral(" AND validateflag = 1");
    return sql;
}

std::optional<grid::ListFilter> frmAccSelect1::searchCondition() const
{
    // Turns the boxes into one filter, with the party and the currency compared exactly and most
    // of the other single boxes by containment. The result holds only the clerk's conditions; the
    // states a fee must have and the job rule belong to the fixed part of the list.
    auto *u = m_ui.get();
    fees::FeeListFilter f;
    f.between("consigncode", u->txtConsignCode1->text(), u->txtConsignCode2->text());
    f.between("accountid", u->txtAccountID1->text(), u->txtAccountID2->text());
    f.contains("consigncode", u->TxtConsignCode->text());
    if (!u->txtBalanceUnit->text().trimmed().isEmpty())
        f.equals("balanceunitid", u->txtBalanceUnit->text().trimmed());
    f.contains("accountid", u->txtAccountID->text());
    f.contains("invoicenumber", u->txtInvoiceNumber->text());
    f.contains("expensetypeid", u->txtExpenseTypeID->text());
    // The box shows a currency's text while the fee column holds an id, so the text is translated
    // by GetCurrID before it is compared.
    if (!u->cboExpenseCurrID->currentText().trimmed().isEmpty())
        f.equals("expensecurrid", GetCurrID(u->cboExpenseCurrID->currentText().trimmed()));
    f.contains("expenseid", u->txtExpenseID->text());
    // Fees keep the login of who entered them.
    f.operatorNamed(u->cboOperator->currentText());
    // A filter that failed gives no result at all instead of one with a condition missing, which
    // would list more fees than were asked for. Cmd_S_Click then stops before loading and the grid
    // keeps its rows.
    if (f.failed())
        return std::nullopt;
    f.amountFrom("expensesum", u->txtExpenseSum1->text());
    f.amountTo("expensesum", u->txtExpenseSum2->text());
    // A day wider at each end.
    if (u->chkDate->isChecked())
        f.days("operatedate", u->dtOperateDate1->date().addDays(-1), u->dtOperateDate2->date().addDays(1));
    grid::ListFilter out = f.filter();
    // Fees already in STLExpenseID are left out, so that the same fee is not offered twice. This
    // runs after f.filter() because its values have to follow those of the other conditions.
    excludeValues(out, "expenseid", ParseFeeList(STLExpenseID));
    return out;
}

bool frmAccSelect1::Cmd_S_Click()
{
    // Builds the list in two parts: def.fixed holds what applies to every search,
    // request.condition what the boxes say. Both failure exits lie before the load, so a search
    // that cannot be built leaves the earlier rows and their ticks in place.
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("a picker: its tick column is the clerk's unsaved choice, which a row read again would clear");
    def.objectName = kFeePickerLayout;
    def.from = QStringLiteral(" FROM vw_accselectfee");
    // Money in cents, as the fee lists show it.
    def.textRules = fees::feeTextRules();
    def.fixed.sql = fixedCondition();
    // Only fees of jobs the user may work on, as the document's save asks
    // them: none is listed that the save would refuse.
    QString jobRule;
    // The job rule puts its values straight into def.fixed.values while its text is appended
    // afterwards. The two stay in step because fixedCondition has no marks of its own; a mark
    // added there would need its value stored before this call.
    if (!core::JobRuleCondition(QStringLiteral("consigncode"), jobRule, def.fixed.values))
        return false;
    def.fixed.sql += QStringLiteral(" AND ") + jobRule;
    grid::ListRequest request;
    std::optional<grid::ListFilter> condition = searchCondition();
    if (!condition)
        return false;
    request.condition = std::move(*condition);
    grid::ListLoader loader(def);
    spread::SpreadGrid *g = m_ui->Grid1;
    const bool ok = loader.load(g, request);
    const int tick = g->columnOfField(kTick);
    // Set after each load, also after a failed one. The tick column becomes an unlocked check box
    // and editing is switched on for the whole grid, which is why the loop below then locks every
    // other column. A layout without the tick field gives no positive column here, and the loop
    // locks all of them.
    if (tick > 0) {
        g->setColCellType(tick, spread::CellType::CheckBox);
        g->setColLocked(tick, false);
        g->setEditTriggers(QAbstractItemView::AllEditTriggers);
    }
    for (int c = 1; c <= g->MaxCols(); ++c)
        if (c != tick)
            g->setColLocked(c, true);
    return ok;
}

void frmAccSelect1::SelectAll()
{
    // Grid rows count from 1 to MaxRows, so an empty grid makes no pass. Writing "1" is what
    // Confirm later reads as a chosen fee.
    spread::SpreadGrid *g = m_ui->Grid1;
    for (int r = 1; r <= g->MaxRows(); ++r)
        core::SetSpreadCellByField(g, r, kTick, QStringLiteral("1"));
}

void frmAccSelect1::UntickActive()
{
    // Clears the tick of the active row alone, not of the whole list. The range test covers an
    // empty grid and the case where no row is active.
    spread::SpreadGrid *g = m_ui->Grid1;
    const int r = g->ActiveRow();
    if (r >= 1 && r <= g->MaxRows())
        core::SetSpreadCellByField(g, r, kTick, QStringLiteral("0"));
}

void frmAccSelect1::InvertTicks()
{
    spread::SpreadGrid *g = m_ui->Grid1;
    for (int r = 1; r <= g->MaxRows(); ++r) {
        // Only "0" counts as unticked, the same reading that Confirm uses. Cells holding 0, 1 and
        // blank therefore become 1, 0 and 0.
        const bool was = core::GetSpreadCellByField(g, r, kTick).trimmed() == u"0";
        core::SetSpreadCellByField(g, r, kTick, was ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

void frmAccSelect1::handBack(const QString &list)
{
    // The single way out for a result: it is kept in the dialog and, when an owner form is set,
    // also written into that form's STLExpenseID. It replaces the owner's list and does not add to
    // it.
    m_result = list;
    if (Frm)
        Frm->STLExpenseID = list;
}

void frmAccSelect1::Confirm()
{
    spread::SpreadGrid *g = m_ui->Grid1;
    // Collects the fee numbers of the ticked rows in grid order. With nothing ticked the list is
    // built from no fees and the dialog is still accepted, so a caller cannot take acceptance as
    // proof that something was picked.
    QStringList fees;
    for (int r = 1; r <= g->MaxRows(); ++r) {
        if (core::GetSpreadCellByField(g, r, kTick).trimmed() == u"0")
            continue;
        fees << core::GetSpreadCellByField(g, r, kFeeNo).trimmed();
    }
    // The result is handed over before accept() ends the dialog, so that it is in place when the
    // caller's modal call returns.
    handBack(MakeFeeList(fees));
    accept();
}

void frmAccSelect1::CancelPick()
{
    // Cancelling hands back an empty list, which also empties the owner's STLExpenseID; the list
    // it held before is not kept.
    handBack(QString());
    reject();
}

void frmAccSelect1::LayoutSettings()
{
    listsettings::FrmListSet settings(this);
    settings.mObjectName = kFeePickerLayout;
    ui::runModal(settings);
    // An empty code in the shared pick result after the settings dialog means there is nothing to
    // apply, so the grid keeps its rows and ticks. Otherwise the columns are set up anew and the
    // search has to run again to fill them.
    if (core::picked().code.isEmpty())
        return;
    grid::SetupSpreadColumns(kFeePickerLayout, m_ui->Grid1, 0, true, true);
    Cmd_S_Click();
}

// ---------------------------------------------------------------- party picker

frmAccountConsign::frmAccountConsign(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAccountConsign"));
    setWindowTitle(QStringLiteral("选择结算对象"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("本工作号可开帐单的公司"), this);
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label);
    List1 = new QTreeWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setColumnCount(2);
    List1->setHeaderLabels({QStringLiteral("公司名"), QStringLiteral("公司ID")});
    List1->setRootIsDecorated(false);
    // The party's id is hidden from the clerk but stays in the item: Confirm reads it from column
    // 1, so the column may be hidden but not dropped.
    List1->hideColumn(1);
    layout->addWidget(List1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdSave = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    CmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    buttons->addWidget(cmdSave);
    buttons->addWidget(CmdExit);
    layout->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, &frmAccountConsign::Confirm);
    connect(CmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(List1, &QTreeWidget::itemDoubleClicked, this, &frmAccountConsign::Confirm);
    resize(520, 360);
}

void frmAccountConsign::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

void frmAccountConsign::Load()
{
    List1->clear();
    // The job comes from the shared fee account context and not from a parameter, so the context
    // has to be set before this is called, as ShowNewAccountPicker does. A blank job leaves the
    // list empty and runs no query.
    const QString job = fees::feeAccount().context.ConsignCode.trimmed();
    if (job.isEmpty())
        return;
    // Lists the parties that still have something to bill in this job: fees without a bill number,
    // whether NULL or empty, not deleted and with bspecial 0. The left join keeps a party that has
    // no row in vw_actor1, with a blank name. The grouping makes one row per party, so three open
    // fees of P1 and one of P2 give two rows.
    QString sql = QStringLiteral("SELECT a.balanceunitid, b.cname FROM bus_expense a "
                                 "LEFT JOIN vw_actor1 b ON a.balanceunitid = b.actorid "
                                 "WHERE a.consigncode = ? AND coalesce(a.accountid, '') = '' AND a.bdelflag = 0 "
                                 "AND a.bspecial = 0");
    // Has to be added before the GROUP BY, while the text is still inside the WHERE clause.
    if (core::finance().requireConfirmedFee == 1)
        sql += QStringLiteral(" AND a.validateflag = 1");
    sql += QStringLiteral(" GROUP BY a.balanceunitid, b.cname ORDER BY lower(b.cname::text), lower(a.balanceunitid::text)");
    auto rs = core::Db().query(sql, {job});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, ui::programTitle());
        return;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        auto *item = new QTreeWidgetItem(List1);
        item->setText(0, rs->text(QStringLiteral("cname")));
        item->setText(1, rs->text(QStringLiteral("balanceunitid")));
    }
    // The first party is preselected so that the confirm button has a current item without a
    // click.
    if (List1->topLevelItemCount() > 0)
        List1->setCurrentItem(List1->topLevelItem(0));
}

void frmAccountConsign::Confirm()
{
    QTreeWidgetItem *item = List1->currentItem();
    // With no party to take, for instance when the list is empty, the dialog just closes and no
    // bill window opens.
    if (!item) {
        accept();
        return;
    }
    const QString party = item->text(1);
    const QString job = fees::feeAccount().context.ConsignCode.trimmed();
    bool take = true;
    // A party is listed as soon as one of its open fees is validated, so others may still be
    // unconfirmed. With two validated fees and one not, the count is 1 and the clerk is asked
    // whether to go on without that one. When confirmation is not required the question is
    // skipped.
    if (core::finance().requireConfirmedFee == 1) {
        const QVariant n = core::Db().scalar(QStringLiteral("SELECT count(*) FROM bus_expense WHERE balanceunitid = ? "
                                                            "AND bspecial = 0 AND bdelflag = 0 AND validateflag = 0 "
                                                            "AND consigncode = ?"),
                                             {party, job});
        // An invalid scalar means that the count could not be read, which is not the same as zero.
        // No bill is started then, though the dialog still closes through the accept() at the end.
        if (!n.isValid()) {
            ui::showMessage(QStringLiteral("系统错误，请重新进入！"), ui::Icon::Warning, QStringLiteral("提示"));
            take = false;
        } else if (n.toLongLong() > 0) {
            take = ui::showMessage(QStringLiteral("存在未进行业务确认的费用，是否继续?不经过业务确认的费用将不进入帐单!"),
                                   ui::Icon::Question, QStringLiteral("提示"), ui::Buttons::YesNo)
                   == ui::Answer::Yes;
        }
    }
    // The bill window takes its party from the shared context, so this is filled before the call;
    // the job was put there earlier. The window gets this dialog's parent and not the dialog,
    // which is hidden here and destroyed by ShowNewAccountPicker once its modal loop ends.
    if (take) {
        fees::editFeeAccount().context.BalanceUnitID = party;
        fees::editFeeAccount().context.BalanceUnitName = item->text(0);
        fees::editFeeAccount().mode = 1;
        hide();
        ShowAccountWindow(parentWidget());
    }
    accept();
}

void ShowNewAccountPicker(QWidget *parent, const QString &job)
{
    // Mode 1 stands for a new bill, mode 2 for opening a stored one. The job has to be in the
    // context before Load(), which reads it from there.
    fees::editFeeAccount().mode = 1;
    fees::editFeeAccount().context.ConsignCode = job.trimmed();
    frmAccountConsign w(parent);
    w.Load();
    ui::runModal(w);
}

void ShowAccountOfJob(QWidget *parent, const QString &job, const QString &accountId)
{
    // The test comes before the first write, so a call without a bill number leaves the shared
    // context as it was.
    if (accountId.trimmed().isEmpty())
        return;
    fees::editFeeAccount().mode = 2;
    fees::editFeeAccount().context.AccountID = accountId.trimmed();
    fees::editFeeAccount().context.ConsignCode = job.trimmed();
    ShowAccountWindow(parent);
}

// ---------------------------------------------------------------- bill search

FrmAccountSearch::FrmAccountSearch(spread::SpreadGrid *target, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmAccountSearch>()), m_target(target)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FrmAccountSearch"));
    auto *u = m_ui.get();
    const QDate today = core::GetToday();
    u->dtStart->setDate(firstOfMonth(today));
    u->dtEnd->setDate(today);
    m_party = new basedata::clsActorOperatorNew(this);
    m_party->strType = grid::frmSearchSmall::SettlementUnit;
    m_party->bind(u->txtBalanceUnit, u->txtBalanceUnitID, u->Command6);
    // The condition builder prefers the tag on the name box to the code box. If emptying the name
    // left the tag behind, the search would go on filtering by the party picked earlier.
    connect(u->txtBalanceUnitID, &QLineEdit::textChanged, this, [u](const QString &t) {
        if (t.isEmpty())
            u->txtBalanceUnitID->setProperty(basedata::kBinderTagProperty, QString());
    });
    connect(u->Cmd_s, &QPushButton::clicked, this, [this] { Search(); });
}

FrmAccountSearch::~FrmAccountSearch() = default;

void FrmAccountSearch::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

QString FrmAccountSearch::selectList()
{
    // The validity flag is the reverse of the stored delete flag: delflag 0 shows as 1, anything
    // else as 0, and frmAccSelect::Void reads it in that sense. The captions have to match the
    // aliases that billListDefinition gives its inner query. Amounts are rounded to cents here,
    // after the balance was worked out on the full figures.
    return QStringLiteral("SELECT CASE WHEN delflag = 0 THEN 1 ELSE 0 END AS 有效标志, 确认标志, 帐单号, 工作号, 帐单类型, "
                          "结算单位, 抬头, 币种, round(金额, 2) AS 金额, round(余额, 2) AS 余额, 核销, "
                          "round(核销金额, 2) AS 核销金额, 制作人, 制作时间, 船名航次, 装运港, 卸货港");
}

grid::ListDefinition FrmAccountSearch::billListDefinition(bool voided)
{
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("bus_account");
    def.rowsOfKey = {{QStringLiteral("帐单号"), QStringLiteral("accountid")}};
    def.objectName = kAccountListLayout;
    def.selectList = selectList();
    // The bills the conditions choose, then only their lines, summed per bill
    // before they meet the bills again: a few bills read a few lines through
    // the bills' index, every bill reads the lines once, grouped by the
    // bill's key alone. The lines' parts and the figures are those of the
    // bill views (vw_accountsums). The same grouping gives each bill's
    // lines' version, for the commands on the row. The lines are grouped
    // by the bill's key lowered, as bytes: the key's case-blind type gives
    // the same groups, but sorting by it lowers both keys at each of the
    // sort's comparisons (the version's ordered aggregate needs the lines
    // sorted by bill; a plain sum would hash them).
    const QString bills = QStringLiteral("(SELECT * FROM bus_account") + grid::kListConditions + QLatin1Char(')');
    // The conditions stand inside the bills subquery and so name columns of bus_account, not
    // captions. The lateral part works the written-off amount out once for two columns: a bill of
    // 1000 with 300 written off shows 300 and a balance of 700. The left join keeps a bill without
    // lines, whose version becomes an empty string. accountid and delflag are passed through
    // beside the captions because the ordering and the select list use them.
    def.from = QStringLiteral(
                   " FROM (SELECT b.accountid, b.delflag, b.qrbz AS 确认标志, b.accountid AS 帐单号,"
                   " b.consigncode AS 工作号, b.accounttype AS 帐单类型, b.balanceco AS 结算单位, b.balanceco1 AS 抬头,"
                   " b.accountcurr AS 币种, b.accountamount AS 金额, b.accountamount - w.writtenoff AS 余额,"
                   " settle_bill_cleared(s.lines, s.paid) AS 核销, w.writtenoff AS 核销金额, b.operatorid AS 制作人,"
                   " b.operatordate AS 制作时间, b.ywboatline AS 船名航次, b.ywloadport AS 装运港, b.ywdistport AS 卸货港,"
                   " coalesce(s.version, '') AS ")
               + core::kLinesCaption + QStringLiteral(" FROM ") + bills
               + QStringLiteral(
                   " b LEFT JOIN (SELECT lower(l.accountid::text) COLLATE \"C\" AS bill, sum(l.settled) AS settled, sum(l.owed) AS owed,"
                   " count(l.expenseid) AS lines, bool_and(l.paid) AS paid, ")
               + core::DocumentLinesAggregate(QStringLiteral("bus_account"))
               + QStringLiteral(
                   " AS version FROM vw_accountlines l"
                   " WHERE l.accountid IN (SELECT accountid FROM ")
               + bills
               + QStringLiteral(
                   " c) GROUP BY 1) s ON s.bill = lower(b.accountid::text) COLLATE \"C\""
                   " CROSS JOIN LATERAL (SELECT settle_bill_written_off(b.accounttype, s.settled, s.owed) AS writtenoff) w"
                   ") vw_account1");
    def.linesOf = QStringLiteral("bus_account");
    def.linesAlias = QStringLiteral("vw_account1");
    // The lines' version is already a column of the FROM text above, under core::kLinesCaption.
    // The job's list, which reads a plain view, leaves this unset.
    def.linesInFrom = true;
    // Exactly one of the two states is listed: with the box ticked the voided bills alone,
    // otherwise the live ones alone.
    def.fixed = {QStringLiteral(" WHERE delflag = ?"), {voided ? 1 : 0}};
    def.orderBy = grid::OrderByCaseless({QStringLiteral("accountid")});
    return def;
}

namespace {

// The conditions of a bill-list form's boxes (the search and the bill list
// name them alike): the party by the code its binder keeps, else the code
// box.
template <class Form>
grid::ListFilter accountListCondition(const Form *u)
{
    // Being a template, this needs both forms to keep the same widget names; renaming a box in one
    // of them breaks the build and not the search.
    fees::FeeListFilter f;
    f.contains("consigncode", u->txtConsignCode->text());
    f.between("consigncode", u->txtConsignCode1->text(), u->txtConsignCode2->text());
    // The tag is the code of a party that was actually picked, so it wins; typed text in the code
    // box counts only when there is no tag.
    QString party = basedata::BinderTag(u->txtBalanceUnitID).trimmed();
    if (party.isEmpty())
        party = u->txtBalanceUnit->text().trimmed();
    if (!party.isEmpty())
        f.equals("balancecono", party);
    f.contains("accountid", u->txtAccountID->text());
    f.between("accountid", u->txtAccountID1->text(), u->txtAccountID2->text());
    // Whole days: a bill made on the last day counts.
    if (u->chkDate->isChecked())
        f.days("operatordate", u->dtStart->date(), u->dtEnd->date());
    // A bill keeps its maker's display name.
    if (!u->cboOperatorID->currentText().trimmed().isEmpty())
        f.equals("operatorid", u->cboOperatorID->currentText().trimmed());
    grid::ListFilter out = f.filter();
    // Choosing a type also keeps the bills whose type is blank. The brackets matter: without them
    // the OR would bind looser than the ANDs before it and let every blank-type bill through,
    // whatever the other boxes say. The value is bound last, behind those of the filter.
    const QString type = u->cboAccountType->currentText();
    if (!type.trimmed().isEmpty()) {
        out.sql += QStringLiteral(" AND (accounttype = ? OR accounttype = '')");
        out.values << type;
    }
    return out;
}

} // namespace

grid::ListFilter FrmAccountSearch::searchCondition() const { return accountListCondition(m_ui.get()); }

bool FrmAccountSearch::Search()
{
    // The rows go into the caller's grid, so without one there is nothing to do. A failed load
    // leaves the dialog open with its conditions for another try; a successful one closes it.
    // ShowAccountSearch sets delete-on-close, which Qt carries out later, so returning after
    // close() still works.
    if (!m_target)
        return false;
    grid::ListRequest request;
    request.condition = searchCondition();
    grid::ListLoader loader(billListDefinition(m_ui->Check1->isChecked()));
    if (!loader.load(m_target, request))
        return false;
    close();
    return true;
}

// ---------------------------------------------------------------- bill list

frmAccSelect::frmAccSelect(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::frmAccSelect>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmAccSelect"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *u = m_ui.get();
    const QDate today = core::GetToday();
    u->dtStart->setDate(firstOfMonth(today));
    u->dtEnd->setDate(today);
    m_party = new basedata::clsActorOperatorNew(this);
    m_party->strType = grid::frmSearchSmall::SettlementUnit;
    m_party->bind(u->txtBalanceUnit, u->txtBalanceUnitID, u->Command6);
    connect(u->txtBalanceUnitID, &QLineEdit::textChanged, this, [u](const QString &t) {
        if (t.isEmpty())
            u->txtBalanceUnitID->setProperty(basedata::kBinderTagProperty, QString());
    });
    if (core::IsConnected()) {
        FillAccountTypeCbo(u->cboAccountType);
        u->cboAccountType->insertItem(0, QString());
        u->cboAccountType->setCurrentIndex(0);
        core::FillUserComboByDepartment(u->cboOperatorID, QString());
        u->cboOperatorID->insertItem(0, QString());
        u->cboOperatorID->setCurrentIndex(0);
        // The same right governs searching and opening a bill. Voiding is asked here without a
        // job, since the list spans many jobs; Void asks again with the job of the chosen bill, so
        // an enabled button does not yet mean permission for that row.
        const bool find = core::HasCmdRight(kAccountModule, QStringLiteral("F"));
        u->Cmd_s->setEnabled(find);
        u->cmdView->setEnabled(find);
        u->cmdVoid->setEnabled(core::HasCmdRight(kAccountModule, QStringLiteral("D")));
    }
    u->Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    u->Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid::SetupSpreadColumns(kAccountListLayout, u->Grid1, 0, true, true);
    connect(u->Cmd_s, &QPushButton::clicked, this, [this] { Search(); });
    connect(u->cmdView, &QPushButton::clicked, this, &frmAccSelect::View);
    connect(u->cmdVoid, &QPushButton::clicked, this, [this] { Void(); });
    connect(u->cmdSet, &QPushButton::clicked, this, &frmAccSelect::LayoutSettings);
    connect(u->cmdExit, &QPushButton::clicked, this, &QDialog::close);
    // A double click follows the state of the view button, so that it does not open a bill for a
    // user whose button is disabled. Cell editing is off in this grid, which leaves the double
    // click free for this.
    connect(u->Grid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_ui->cmdView->isEnabled())
            View();
    });
    grid::SortAndKeepWidths(u->Grid1, kAccountListLayout);
    resize(1100, 640);
}

frmAccSelect::~frmAccSelect() = default;

void frmAccSelect::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

grid::ListFilter frmAccSelect::searchCondition() const { return accountListCondition(m_ui.get()); }

bool frmAccSelect::Search()
{
    if (!core::CheckCmdRight(kAccountModule, QStringLiteral("F")))
        return false;
    grid::ListRequest request;
    request.condition = searchCondition();
    const bool ok = grid::ListLoader(FrmAccountSearch::billListDefinition(m_ui->Check1->isChecked()))
                        .load(m_ui->Grid1, request);
    // Runs whether or not the load succeeded, so the totals describe the rows that are in the grid
    // now.
    computeTotals();
    return ok;
}

void frmAccSelect::computeTotals()
{
    // Bills of several currencies: each currency's own total, never one sum.
    spread::SpreadGrid *g = m_ui->Grid1;
    const QString currency = QStringLiteral("币种");
    m_ui->txtSum->setText(SumPerCurrency(g, QStringLiteral("金额"), currency));
    m_ui->txtApportion->setText(SumPerCurrency(g, QStringLiteral("核销金额"), currency));
    m_ui->txtBalance->setText(SumPerCurrency(g, QStringLiteral("余额"), currency));
}

QString frmAccSelect::activeCell(const QString &field) const
{
    spread::SpreadGrid *g = m_ui->Grid1;
    const int row = g->ActiveRow();
    // No active row or an empty grid gives an empty string, which the commands take as "no bill
    // chosen" and return on.
    if (row < 1 || row > g->MaxRows())
        return {};
    return core::GetSpreadCellByField(g, row, field).trimmed();
}

void frmAccSelect::View()
{
    const QString bill = activeCell(QStringLiteral("帐单号"));
    if (bill.isEmpty())
        return;
    if (!core::CheckCmdRight(kAccountModule, QStringLiteral("F")))
        return;
    // Mode and bill number have to be set before the window opens, because it is told which bill
    // to show only through this context.
    fees::editFeeAccount().mode = 2;
    fees::editFeeAccount().context.AccountID = bill;
    ShowAccountWindow(this);
}

bool frmAccSelect::readBack()
{
    // Runs the whole search again and finds the row by its bill number, not by its position, which
    // may have shifted. If the layout has no such column the lookup gives no positive index, and
    // column 1 is used in its place.
    return core::ReloadKeepingRow(m_ui->Grid1, std::max(m_ui->Grid1->columnOfField(QStringLiteral("帐单号")), 1),
                                  [this] { return Search(); });
}

bool frmAccSelect::Void()
{
    // The order goes from cheap to costly: the pending read-back first, then the flags visible in
    // the row, then the lookup of the job, then the right, and last the question to the clerk. The
    // flags are those of the last load and spare a pointless question; they are not the stored
    // state.
    if (!m_readBack.readyToWrite(kBillTip))
        return false;
    const QString bill = activeCell(QStringLiteral("帐单号"));
    if (bill.isEmpty())
        return false;
    if (activeCell(QStringLiteral("有效标志")) == u"0") {
        BillWarn(QStringLiteral("已经作废，不能再次作废除！"));
        return false;
    }
    if (activeCell(QStringLiteral("确认标志")) == u"1") {
        BillWarn(QStringLiteral("已经客户确认，不能再次作废除！"));
        return false;
    }
    // The bill's job, as its own bills window asks it.
    const std::optional<QString> job =
        core::TryLookupValue(QStringLiteral("Bus_Account"), QStringLiteral("AccountID"), QStringLiteral("ConsignCode"), bill);
    // No value means that the lookup failed, so the database's message is shown. Going on would
    // ask the right below for the wrong job.
    if (!job) {
        BillWarn(core::Db().lastError().message);
        return false;
    }
    if (!core::CheckCmdRight(kAccountModule, QStringLiteral("D"), *job))
        return false;
    // The question is passed as a callback, so VoidAccount decides when it is put. The row goes
    // along as the clerk saw it, so that the command can work from what was shown.
    const core::PressResult done = VoidAccount(fees::ShownBillRow(m_ui->Grid1, m_ui->Grid1->ActiveRow()), m_readBack, [] {
        return ui::showMessage(QStringLiteral("是否作废?"), ui::Icon::Warning, kBillTip, ui::Buttons::OkCancel) == ui::Answer::Ok;
    });
    // Refused: the list as it is now, the reason shown may come from another desk.
    if (!done.done() && !done.quiet())
        Search();
    return done.done();
}

void frmAccSelect::LayoutSettings()
{
    listsettings::FrmListSet settings(this);
    settings.mObjectName = kAccountListLayout;
    ui::runModal(settings);
    if (core::picked().code.isEmpty())
        return;
    grid::SetupSpreadColumns(kAccountListLayout, m_ui->Grid1, 0, true, true);
    Search();
}

// ---------------------------------------------------------------- bills of a job

frmConsignAcc::frmConsignAcc(const QString &job, QWidget *parent) : QDialog(parent), m_job(job.trimmed())
{
    setObjectName(QStringLiteral("frmConsignAcc"));
    setWindowTitle(QStringLiteral("帐单管理"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("工作号"), this));
    lblYWLSH = new QLabel(this);
    lblYWLSH->setObjectName(QStringLiteral("lblYWLSH"));
    head->addWidget(lblYWLSH, 1);
    Grid1 = new spread::SpreadGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *frame = new QGroupBox(QStringLiteral("帐单管理"), this);
    (new QVBoxLayout(frame))->addWidget(Grid1);
    // The object name is set along with the caption, so the buttons can be found by name like
    // those of a designed form.
    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    cmdNew = button("cmdNew", QStringLiteral("新建(&A)"));
    cmdEdit = button("cmdEdit", QStringLiteral("编辑(&E)"));
    cmdVoid = button("cmdVoid", QStringLiteral("帐单作废(&W)"));
    cmdRefresh = button("cmdRefresh", QStringLiteral("刷新(&R)"));
    cmdSet = button("cmdSet", QStringLiteral("设置"));
    cmdUnconfirm = button("cmdUnconfirm", QStringLiteral("帐单确认取消(&O)"));
    cmdConfirm = button("cmdConfirm", QStringLiteral("帐单确认(&K)"));
    cmdClose = button("cmdClose", QStringLiteral("关闭(&C)"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdNew, cmdEdit, cmdVoid, cmdRefresh, cmdSet, cmdUnconfirm, cmdConfirm})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(head);
    outer->addWidget(frame, 1);
    outer->addLayout(buttons);
    if (core::IsConnected()) {
        // The job's bills follow the job: a finished, cancelled or locked
        // job's bills are not confirmed, voided or added to.
        cmdEdit->setEnabled(core::HasCmdRight(kAccountModule, QStringLiteral("N")));
        // Creating, confirming and voiding are asked for this job. Opening a bill, set just above,
        // and refreshing, set below, are asked without it, so the bills of a closed job can still
        // be looked at.
        const bool write = core::HasCmdRight(kAccountModule, QStringLiteral("N"), m_job);
        for (QPushButton *b : {cmdNew, cmdUnconfirm, cmdConfirm})
            b->setEnabled(write);
        cmdVoid->setEnabled(core::HasCmdRight(kAccountModule, QStringLiteral("D"), m_job));
        cmdRefresh->setEnabled(core::HasCmdRight(kAccountModule, QStringLiteral("F")));
    }
    grid::SetupSpreadColumns(kAccountListLayout, Grid1, 0, true, true);
    connect(cmdNew, &QPushButton::clicked, this, &frmConsignAcc::NewBill);
    connect(cmdEdit, &QPushButton::clicked, this, &frmConsignAcc::Edit);
    connect(cmdVoid, &QPushButton::clicked, this, [this] { Void(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(cmdConfirm, &QPushButton::clicked, this, [this] { Confirm(true); });
    connect(cmdUnconfirm, &QPushButton::clicked, this, [this] { Confirm(false); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdSet, &QPushButton::clicked, this, [this] {
        listsettings::FrmListSet settings(this);
        settings.mObjectName = kAccountListLayout;
        ui::runModal(settings);
        if (core::picked().code.isEmpty())
            return;
        grid::SetupSpreadColumns(kAccountListLayout, Grid1, 0, true, true);
        Refresh();
    });
    connect(Grid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (cmdEdit->isEnabled())
            Edit();
    });
    resize(1000, 520);
    // Comes last because the load needs the columns to be set up and the label and grid to exist.
    Refresh();
}

void frmConsignAcc::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

bool frmConsignAcc::Refresh()
{
    if (m_job.isEmpty())
        return false;
    lblYWLSH->setText(m_job);
    // Differs from billListDefinition although the layout name is the same: the view already has
    // the captions as column names, so the key caption maps to itself, and some fields are
    // different. There is no condition on the delete state, so voided bills appear beside live
    // ones and the validity flag tells them apart.
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("bus_account");
    def.rowsOfKey = {{QStringLiteral("帐单号"), QStringLiteral("帐单号")}};
    def.objectName = kAccountListLayout;
    def.selectList = QStringLiteral("SELECT 有效标志, 确认标志, 帐单号, 制单人, 生成日期, 结算单位, 帐单类型, 币种, "
                                    "round(金额, 2) AS 金额, round(已销金额, 2) AS 已销金额, 核销");
    def.from = QStringLiteral(" FROM vw_account");
    def.linesOf = QStringLiteral("bus_account");
    def.linesAlias = QStringLiteral("vw_account");
    def.fixed = {QStringLiteral(" WHERE consigncode = ?"), {m_job}};
    def.orderBy = grid::OrderByCaseless({QStringLiteral("帐单号")});
    return grid::ListLoader(def).load(Grid1, grid::ListRequest{});
}

QString frmConsignAcc::activeCell(const QString &field) const
{
    const int row = Grid1->ActiveRow();
    if (row < 1 || row > Grid1->MaxRows())
        return {};
    return core::GetSpreadCellByField(Grid1, row, field).trimmed();
}

void frmConsignAcc::NewBill()
{
    if (!core::CheckCmdRight(kAccountModule, QStringLiteral("N"), m_job))
        return;
    ShowNewAccountPicker(this, m_job);
    // The list is read again however the picker ended, so a bill made meanwhile shows up without a
    // press of the refresh button.
    Refresh();
}

void frmConsignAcc::Edit()
{
    const QString bill = activeCell(QStringLiteral("帐单号"));
    if (bill.isEmpty())
        return;
    if (!core::CheckCmdRight(kAccountModule, QStringLiteral("N")))
        return;
    ShowAccountOfJob(this, m_job, bill);
    Refresh();
}

bool frmConsignAcc::readBack()
{
    return core::ReloadKeepingRow(Grid1, std::max(Grid1->columnOfField(QStringLiteral("帐单号")), 1),
                                  [this] { return Refresh(); });
}

bool frmConsignAcc::Void()
{
    if (!m_readBack.readyToWrite(kBillTip))
        return false;
    const QString bill = activeCell(QStringLiteral("帐单号"));
    if (bill.isEmpty())
        return false;
    if (activeCell(QStringLiteral("有效标志")) == u"0") {
        BillWarn(QStringLiteral("已经作废，不能再作废！"));
        return false;
    }
    if (activeCell(QStringLiteral("确认标志")) == u"1") {
        BillWarn(QStringLiteral("已经客户确认，不能作废！"));
        return false;
    }
    // The list is restricted to one job, so the right can be asked with m_job directly;
    // frmAccSelect::Void has to look the job up first.
    if (!core::CheckCmdRight(kAccountModule, QStringLiteral("D"), m_job))
        return false;
    const core::PressResult done = VoidAccount(fees::ShownBillRow(Grid1, Grid1->ActiveRow()), m_readBack, [] {
        return ui::showMessage(QStringLiteral("是否作废该帐单?"), ui::Icon::Question, kBillTip, ui::Buttons::YesNo) == ui::Answer::Yes;
    });
    // Refused: the bills as stored now, the reason shown may come from
    // another desk. Done, the read-back has read them.
    if (!done.done() && !done.quiet())
        core::ReloadKeepingActiveRow(Grid1, QStringLiteral("帐单号"), [this] { Refresh(); });
    return done.done();
}

bool frmConsignAcc::Confirm(bool on)
{
    // Serves both directions: "on" is passed to ConfirmAccount and chooses the question, while the
    // checks are the same for confirming and for taking a confirmation back. Both need the job's
    // edit right, in line with how the two buttons are enabled.
    if (!m_readBack.readyToWrite(kBillTip))
        return false;
    const QString bill = activeCell(QStringLiteral("帐单号"));
    if (bill.isEmpty())
        return false;
    if (!core::CheckCmdRight(kAccountModule, QStringLiteral("N"), m_job))
        return false;
    const core::PressResult done = ConfirmAccount(fees::ShownBillRow(Grid1, Grid1->ActiveRow()), on, m_readBack, [on] {
        return ui::showMessage(on ? QStringLiteral("是否执行帐单确认？") : QStringLiteral("是否执行取消该帐单确认？"),
                               ui::Icon::Warning, kBillTip, ui::Buttons::YesNo)
               == ui::Answer::Yes;
    });
    if (!done.done() && !done.quiet())
        core::ReloadKeepingActiveRow(Grid1, QStringLiteral("帐单号"), [this] { Refresh(); }); // the bills as stored now
    return done.done();
}

void ShowAccountList(QWidget *parent)
{
    // The right is checked before the window exists, so a refused user sees no empty list. The
    // window is not modal: it lives on the heap and is deleted when closed, and each call opens
    // another one.
    if (!core::CheckCmdRight(kAccountModule, QStringLiteral("F")))
        return;
    auto *w = new frmAccSelect(parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

void ShowJobAccounts(QWidget *parent, const QString &job)
{
    if (job.trimmed().isEmpty())
        return;
    // Modal, so the dialog can live on the stack; its constructor has already loaded the bills by
    // the time it is shown.
    frmConsignAcc w(job, parent);
    ui::runModal(w);
}

void ShowAccountSearch(QWidget *parent, spread::SpreadGrid *target)
{
    // Neither a new bill nor a stored one is meant here, so the shared mode is reset to 0 before
    // the search opens. The target grid remains the caller's; the dialog only fills it.
    fees::editFeeAccount().mode = 0;
    auto *w = new FrmAccountSearch(target, parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

} // namespace vt::settlement
