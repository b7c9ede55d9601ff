/*
 * Lists one job's fees in two grids, receivable (direction 0) and payable (direction 1), with
 * commands to add, edit, delete, audit, cancel an audit, mark for invoicing and total them.
 * ShowFinanceFees sets the job, the list statement and the main list on a new window and then
 * calls start, which leads to LoadJobAndFees; Step moves to a neighbouring job of the main list
 * and loads the same way. Rights are worked out per row by rowLetter and rowAllowed, and
 * ApplyRowRights turns them into button states. Single-row writes compare the row as shown with
 * the stored fee through core::PressOnShownRow, and end in core::EndPress with m_readBack.
 * AuditAll instead filters the rows, asks once and writes in groups. Several methods branch on
 * isCombined(), because the combined window shares this code but has its own commands and totals.
 */
#include "client/fees/frmFee.h"
#include "client/fees/frmExpenseSearch.h"

#include "ui_frmFee.h"

#include "client/core/Conversion.h"
#include "client/core/DbRoutines.h"
#include "client/core/FinanceParameters.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/FeeListSupport.h"
#include "client/fees/FeeRecords.h"
#include "client/fees/FrmFeeInvoiceSelect.h"
#include "client/fees/frmFeeYw.h"
#include "client/fees/frmFeeYwTj.h"
#include "client/grid/GridLayout.h"
#include "client/grid/ListLoader.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Working.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressDialog>

#include <algorithm>

namespace vt::fees {

namespace {

const QString kFinTitle = QStringLiteral("提示");
// Indexed by direction, like the other two-element tables here: 0 is receivable, 1 is payable.
// Widths and column settings are kept under these names, so changing one loses what users have
// saved under it.
const QString kFinLayouts[2] = {QStringLiteral("frmFee_Grid1"), QStringLiteral("frmFee_Grid2")};
// The header grid has two saved layouts, and bCK picks between them. loadHeader, HeaderSettings
// and the width handler must pick the same way, or a width is saved under one name and read under
// the other.
const QString kFinHeaderO = QStringLiteral("frmFee_grdConsignO");
const QString kFinHeaderI = QStringLiteral("FrmFeegrdConsignI");

// Code here finds cells by these captions, so they must be in the statement even when the user's
// layout leaves them out. The right checks need 录入人, the totals need 币种 and 金额, and the audit
// needs 业务确认 and 财务审核.
const NeededColumn kFinanceFeeColumns[] = {
    {"expenseid", "费用单号"},  {"validateflag", "业务确认"}, {"bauditing", "财务审核"},
    {"binvoice", "是否进入发票"}, {"operator", "录入人"},       {"bspecial", "是否其它费用"},
    {"expensecurrid", "币种"},  {"expensesum", "金额"},       {"apportionamount", "核销金额"},
    {"balanceunitname", "结算单位"}, {"expensetypecname", "费用种类"},
};

// The combined window types into these as well.
const NeededColumn kCombinedFeeColumns[] = {
    {"expenseid", "费用单号"},  {"validateflag", "业务确认"}, {"bauditing", "财务审核"},
    {"binvoice", "是否进入发票"}, {"bspecial", "是否其它费用"}, {"consigncode", "工作号"},
    {"balanceunitid", "结算单位ID"}, {"balanceunitname", "结算单位"}, {"'※'", "选择"},
    {"expensetypeid", "费用种类ID"}, {"expensetypecname", "费用种类"}, {"'※'", "选择1"},
    {"expensecurrid", "币种"}, {"rate", "汇率"}, {"unitprice", "单价"}, {"amount", "数量"},
    {"expensesum", "金额"}, {"apportionamount", "核销金额"}, {"balancetype", "预付到付"},
    {"occurdate", "发生日期"}, {"operatedate", "录入时间"}, {"operator", "录入人"},
    {"expenseremark", "备注"},
};

// Row command kinds and their letters: edit, delete, audit, cancel audit.
enum FinRowKind { FinEdit = 0, FinDelete = 1, FinAudit = 2, FinCancelAudit = 3 };
// Indexed [direction][kind] for FinEdit and FinDelete, so the order of FinRowKind matters: a
// payable delete is [1][1], letter H. These rights are scoped by who entered the fee.
const char *const kFinScoped[2][2] = {{"C", "G"}, {"D", "H"}};
// Audit per side; its cancel is kCancelAuditRight.
const char *const kFinAudit[2] = {"A0", "B0"};
// Indexed by FinRowKind for other fees, which take the same four letters on both sides: auditing
// one needs C0 whether it is receivable or payable.
const char *const kFinOther[4] = {"J0", "K0", "C0", "F0"};

// Rows audited per transaction: a cancel stops between two groups. The
// first group is small, so that the progress moves at once; the later ones
// larger (about a tenth of a second each), so that a long audit does not
// pay a commit and a lock statement every 200 fees.
constexpr int kFinAuditFirstGroup = 200;
constexpr int kFinAuditGroup = 1000;

// Two decimals with halves away from zero, so 2.345 shows as 2.35 and -2.345 as -2.35.
QString finMoney(const Decimal &d) { return d.toString(2, RoundingMode::HalfAwayFromZero); }

} // namespace

// Builds the widgets and connects the commands, but loads nothing: the job, the statement and the
// main list are set by the caller afterwards, and start must follow.
frmFee::frmFee(QWidget *parent) : FeeGridWindow(parent), m_ui(std::make_unique<Ui::frmFee>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Closing does not destroy the window by default, so an instance owned elsewhere survives it.
    // ShowFinanceFees turns deletion on again for the windows it creates.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *u = m_ui.get();
    setupFeeGrids(kFinLayouts);
    // The lambda takes d by value, because the loop variable is gone by the time a double click
    // arrives.
    for (int d = 0; d < 2; ++d)
        connect(gridOf(d), &QAbstractItemView::doubleClicked, this, [this, d](const QModelIndex &) {
            // The double click follows the edit button's state, so a row whose edit button is off
            // does not open this way either.
            QPushButton *edit = d == 0 ? m_ui->CmdEditI : m_ui->cmdEditO;
            if (edit->isEnabled())
                OpenFeeDialog(d);
        });
    u->grdConsign->setSelectionBehavior(QAbstractItemView::SelectRows);
    u->grdConsign->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The layout name is chosen when the signal arrives, not here, since bCK gets its final value
    // only after construction.
    connect(u->grdConsign, &spread::SpreadGrid::ColWidthChange, this, [this](int col) {
        grid::SaveColumnWidth(m_ui->grdConsign, col, bCK ? kFinHeaderO : kFinHeaderI);
    });

    connect(u->CmdAddI, &QPushButton::clicked, this, [this] { AddFee(0); });
    connect(u->cmdAddO, &QPushButton::clicked, this, [this] { AddFee(1); });
    connect(u->CmdEditI, &QPushButton::clicked, this, [this] { OpenFeeDialog(0); });
    connect(u->cmdEditO, &QPushButton::clicked, this, [this] { OpenFeeDialog(1); });
    connect(u->CmdDelI, &QPushButton::clicked, this, [this] { DeleteSelectedFee(0); });
    connect(u->cmdDelO, &QPushButton::clicked, this, [this] { DeleteSelectedFee(1); });
    connect(u->CmdAudSimpleI, &QPushButton::clicked, this, [this] { AuditOne(0); });
    connect(u->cmdAudSimpleO, &QPushButton::clicked, this, [this] { AuditOne(1); });
    connect(u->CmdAudAllI, &QPushButton::clicked, this, [this] { AuditAll(0); });
    connect(u->cmdAudAllO, &QPushButton::clicked, this, [this] { AuditAll(1); });
    connect(u->CmdCancelAudI, &QPushButton::clicked, this, [this] { CancelFeeAudit(0); });
    connect(u->cmdCancelAudO, &QPushButton::clicked, this, [this] { CancelFeeAudit(1); });
    connect(u->CmdInvoice, &QPushButton::clicked, this, &frmFee::ToggleInvoiceFlag);
    connect(u->Command1, &QPushButton::clicked, this, [this] { WriteOffHistory(0); });
    connect(u->Command2, &QPushButton::clicked, this, [this] { WriteOffHistory(1); });
    connect(u->CmdSetI, &QPushButton::clicked, this, [this] { ListSettings(0); });
    connect(u->CmdSetO, &QPushButton::clicked, this, [this] { ListSettings(1); });
    connect(u->CmdSetConsign, &QPushButton::clicked, this, &frmFee::HeaderSettings);
    connect(u->CmdPrev, &QPushButton::clicked, this, [this] { Step(-1); });
    connect(u->CmdNext, &QPushButton::clicked, this, [this] { Step(1); });
    connect(u->Command4, &QPushButton::clicked, this, &frmFee::OpenProfit);
    connect(u->CmdExit, &QPushButton::clicked, this, &QDialog::close);
    // activated is emitted for a choice by the user, not for items added in code, so filling the
    // list in start does not compute the summary.
    connect(u->cboCurrency, &QComboBox::activated, this, [this] { ShowProfitSummary(); });
    // The combined window's own commands.
    for (QPushButton *b : {u->CmdDel, u->CmdYfDel, u->CmdysSave, u->CmdyfSave, u->CmdAddNewJobno})
        b->hide();
    for (QWidget *w : {static_cast<QWidget *>(u->lblYshjCaption), static_cast<QWidget *>(u->lblyshj),
                       static_cast<QWidget *>(u->lblYfhjCaption), static_cast<QWidget *>(u->lblyfhj)})
        w->hide();
    // The quotation import belongs to the job fee window.
    u->CmdInput->hide();
    // The window filters its own events, which brings its WindowActivate to eventFilter below.
    installEventFilter(this);
    resize(1270, 680);
}

// Defined here because ui_frmFee.h makes Ui::frmFee a complete type, which m_ui needs in order to
// delete it.
frmFee::~frmFee() = default;

spread::SpreadGrid *frmFee::Grid1() const { return m_ui->Grid1; }
spread::SpreadGrid *frmFee::Grid2() const { return m_ui->Grid2; }
spread::SpreadGrid *frmFee::grdConsign() const { return m_ui->grdConsign; }

bool frmFee::eventFilter(QObject *watched, QEvent *event)
{
    // The quotation import never shows here, whatever showed it.
    if (watched == this && event->type() == QEvent::WindowActivate)
        m_ui->CmdInput->hide();
    // The event is passed on after the button is hidden, so the base window still handles the
    // activation and its other watched objects.
    return FeeGridWindow::eventFilter(watched, event);
}

// Gives 0 when there is no main list. Step takes anything below 1 as no job column and stays where
// it is.
int frmFee::mainJobColumn() const { return grd ? grd->columnOfField(QStringLiteral("工作号")) : 0; }

// Expects strYWLSH, STLSql, bCK and grd to be set already. It fills the currencies, fixes the
// place in the main list, and loads the job.
void frmFee::start()
{
    auto *u = m_ui.get();
    u->cboCurrency->clear();
    // The first entry is blank, so no target currency is chosen at first and ShowProfitSummary
    // returns without computing. If the query fails, this blank entry is all the list holds and
    // the window still opens.
    u->cboCurrency->addItem(QString());
    if (auto rs = core::Db().query(QStringLiteral("SELECT curid FROM inf_currencykind GROUP BY curid ORDER BY lower(curid::text)")))
        for (int r = 0; r < rs->recordCount(); ++r)
            u->cboCurrency->addItem(rs->at(r, 0).toString().trimmed());
    else
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
    // Rows count from 1, so an active row of 0 is taken as row 1. Without a main list m_row is 0
    // and both step buttons go off below.
    m_row = grd ? std::max(grd->ActiveRow(), 1) : 0;
    LoadJobAndFees();
    u->CmdPrev->setEnabled(grd && m_row > 1);
    u->CmdNext->setEnabled(grd && m_row < grd->MaxRows());
}

// Fills the header grid from the main list's statement, either with the current job's row or with
// the whole list.
void frmFee::loadHeader(bool wholeList)
{
    spread::SpreadGrid *g = m_ui->grdConsign;
    // Emptied before the checks, so that an early return leaves no row of the previous job
    // standing.
    g->setMaxRows(0);
    if (STLSql.sql.trimmed().isEmpty() || strYWLSH.trimmed().isEmpty())
        return;
    // The main list's own statement, read as a table: its job column is
    // the caption "工作号".
    grid::ListDefinition def;
    // The same name the width handler saves under, so the widths a user sets come back at the next
    // load.
    def.objectName = bCK ? kFinHeaderO : kFinHeaderI;
    def.rowsOf = QStringLiteral("a_gzzb");
    def.rowsOfKey = {{QStringLiteral("工作号"), QStringLiteral("job_list.\"工作号\"")}};
    def.selectList = QStringLiteral("SELECT *");
    def.from = QStringLiteral(" FROM (") + STLSql.sql + QStringLiteral(") AS job_list");
    // Values are matched to the question marks in the order of the text. The inner statement
    // stands in FROM, before the job condition, so its values go first and the job is appended
    // last: two inner values make the job the third.
    def.fixed.values = STLSql.values;
    if (wholeList) {
        def.fixed.sql = QStringLiteral(" WHERE TRUE");
    } else {
        def.fixed.sql = QStringLiteral(" WHERE job_list.\"工作号\" = ?");
        def.fixed.values << strYWLSH;
    }
    grid::ListLoader loader(def);
    if (!loader.load(g, {}))
        g->setMaxRows(0);
}

// Loads the job named by strYWLSH into the title, the header and both grids, then sets the
// buttons. Both start and Step come through here, so anything that depends on the job belongs
// here.
void frmFee::LoadJobAndFees()
{
    auto *u = m_ui.get();
    setWindowTitle(QStringLiteral("费用管理") + QStringLiteral(" 工作号[") + strYWLSH + QLatin1Char(']'));
    loadHeader(false);
    cmnInitExpense();
    if (!isCombined()) {
        // Adding depends on the job and not on a row, so it is set here and not in ApplyRowRights:
        // N for receivables, Z for payables.
        u->CmdAddI->setEnabled(core::HasCmdRight(kFeeModule, QStringLiteral("N"), strYWLSH));
        u->cmdAddO->setEnabled(core::HasCmdRight(kFeeModule, QStringLiteral("Z"), strYWLSH));
        const bool history = core::HasCmdRight(kFeeModule, QStringLiteral("M"));
        u->Command1->setEnabled(history);
        u->Command2->setEnabled(history);
        // Comes after cmnInitExpense, because the row commands depend on rows that must already be
        // in the grids. The first list is the receivable side's buttons, the second the payable
        // side's.
        selectFirstRows({{u->CmdEditI, u->CmdDelI, u->CmdAudSimpleI, u->CmdCancelAudI, u->CmdAudAllI, u->CmdInvoice},
                         {u->cmdEditO, u->cmdDelO, u->cmdAudSimpleO, u->cmdCancelAudO, u->cmdAudAllO}});
    }
}

// Loads both grids before the combined window's summary, because the profit needs both sides. The
// finance window shows totals per unit instead, and computes its profit when a currency is chosen.
void frmFee::cmnInitExpense()
{
    CmdLoad_Bus_Expense(strYWLSH, QStringLiteral("0"), m_ui->Grid1);
    CmdLoad_Bus_Expense(strYWLSH, QStringLiteral("1"), m_ui->Grid2);
    if (!isCombined()) {
        ShowUnitTotals(0);
        ShowUnitTotals(1);
    }
    MarkOtherFeeRows(m_ui->Grid1);
    MarkOtherFeeRows(m_ui->Grid2);
    if (isCombined())
        ShowProfitSummary();
}

// Loads one side of a job into a grid. Direction "1" means payable and any other text receivable;
// the result is false when nothing could be loaded.
bool frmFee::CmdLoad_Bus_Expense(const QString &job, const QString &direction, spread::SpreadGrid *g)
{
    // A blank job empties the grid, so the fees of an earlier job do not stay under it. It returns
    // false, which readFeesBack counts as a failed read.
    if (job.trimmed().isEmpty()) {
        g->setMaxRows(0);
        return false;
    }
    const int d = direction == QLatin1String("1") ? 1 : 0;
    QStringList added;
    const QString select = isCombined() ? selectWithNeeded(g, kFinLayouts[d], kCombinedFeeColumns, &added)
                                        : selectWithNeeded(g, kFinLayouts[d], kFinanceFeeColumns, &added);
    // Sorting by fee number keeps the order the same from one reload to the next.
    grid::ListDefinition def = jobFeeList(job, d, kFinLayouts[d], select, grid::OrderByCaseless({QStringLiteral("expenseid")}));
    // The combined window types into every column it reads: its rows are
    // the clerk's typing until he saves them, never read again under him.
    if (isCombined()) {
        def.rowsOf.clear();
        def.notFollowed = QStringLiteral("the combined entry's rows are the clerk's typing until he saves them");
    }
    // The combined window hands on an empty list here, whatever selectWithNeeded reported as
    // added.
    return loadList(g, def, isCombined() ? QStringList() : added);
}

// Picks the right letter for a command on a row. Being an other fee is tested first because it
// overrides the side: deleting an ordinary payable needs H, deleting an other fee needs K0.
QString frmFee::rowLetter(int direction, int kind, int row) const
{
    if (isOtherFee(direction, row))
        return QString::fromLatin1(kFinOther[kind]);
    if (kind == FinEdit || kind == FinDelete)
        return QString::fromLatin1(kFinScoped[direction][kind]);
    return kind == FinAudit ? QString::fromLatin1(kFinAudit[direction]) : kCancelAuditRight[direction];
}

// Two kinds of check: other fees and both audit commands need a plain right on the job, while
// editing or deleting an ordinary fee also depends on who entered it.
bool frmFee::rowAllowed(int direction, int kind, int row) const
{
    const QString letter = rowLetter(direction, kind, row);
    if (isOtherFee(direction, row) || kind == FinAudit || kind == FinCancelAudit)
        return core::HasCmdRight(kFeeModule, letter, strYWLSH);
    // The scoped letters are single characters, so the first one is the whole letter. The scope it
    // grants is then compared with the row's 录入人.
    return ownerInScope(core::CmdRightScope(kFeeModule, letter.at(0), strYWLSH),
                        rowValue(gridOf(direction), row, QStringLiteral("录入人")));
}

// Sets one side's row buttons from the rights on the given row. Call it again after anything that
// changes the row or its audit state.
void frmFee::ApplyRowRights(int direction, int row)
{
    spread::SpreadGrid *g = gridOf(direction);
    // Row 0 or a row past the end, as in an empty grid, leaves the buttons as they were.
    if (row <= 0 || row > g->MaxRows())
        return;
    auto *u = m_ui.get();
    // Each line follows the order of FinRowKind, so k serves both as the button index and as the
    // command kind.
    QPushButton *const buttons[2][4] = {{u->CmdEditI, u->CmdDelI, u->CmdAudSimpleI, u->CmdCancelAudI},
                                        {u->cmdEditO, u->cmdDelO, u->cmdAudSimpleO, u->cmdCancelAudO}};
    // Off without the right, so that no command is offered that the right refuses.
    for (int k = 0; k < 4; ++k)
        buttons[direction][k]->setEnabled(rowAllowed(direction, k, row));
    (direction == 0 ? u->CmdAudAllI : u->cmdAudAllO)->setEnabled(buttons[direction][FinAudit]->isEnabled());
    // Whoever may edit the receivable may set whether it goes onto an invoice.
    if (direction == 0)
        u->CmdInvoice->setEnabled(buttons[0][FinEdit]->isEnabled());
    // Must come after the loop, which would switch the button on again: an audited fee cannot be
    // deleted, whatever the user's rights.
    if (rowValue(g, row, QStringLiteral("财务审核")) == QLatin1String("1"))
        buttons[direction][FinDelete]->setEnabled(false);
}

// In the combined window a click does no more than highlight a payable row; the base class's
// handling is for the finance window.
void frmFee::GridClick(int direction, int col, int row)
{
    if (isCombined()) {
        if (direction == 1 && row > 0)
            core::HighlightSpreadRow(gridOf(direction), row, col);
        return;
    }
    FeeGridWindow::GridClick(direction, col, row);
}

// ---------------------------------------------------------------- audit

core::PressWork auditWork(const QString &feeNo, int flag)
{
    // Flag 1 audits and 0 cancels. Both values are captured by copy, so the work does not depend
    // on the caller's variables, and each run uses a fresh bus_expense whose error text becomes
    // the reason.
    return [feeNo, flag](QString &reason) {
        bus_expense fee;
        if (fee.AuditingByID(feeNo, flag))
            return true;
        reason = fee.lastError().message;
        return false;
    };
}

// Audits one row and returns true only if the audit went through. An audited row, a row without a
// number and a missing right return false without a message, so a caller that wants to explain
// must check first.
bool frmFee::AuditFeeRow(int direction, int row)
{
    spread::SpreadGrid *g = gridOf(direction);
    if (row <= 0 || row > g->MaxRows() || rowValue(g, row, QStringLiteral("财务审核")) == QLatin1String("1"))
        return false;
    const QString feeNo = rowValue(g, row, QStringLiteral("费用单号"));
    if (feeNo.isEmpty())
        return false;
    if (!rowAllowed(direction, FinAudit, row))
        return false;
    // An unconfirmed fee's question comes once the fee as shown holds.
    std::function<bool()> ask;
    // For a confirmed fee ask stays empty, so no question is put.
    if (rowValue(g, row, QStringLiteral("业务确认")) != QLatin1String("1"))
        ask = [] { return core::ConfirmUnconfirmedFeeAudit(); };
    // Takes the row's values before the press starts, so the stored fee is compared with what the
    // user was looking at.
    const core::ShownRow shown = AuditedFeeRow(shownFeeRow(g, row), feeNo);
    core::PressResult done = core::PressOnShownRow(QStringLiteral("审核"), shown, auditWork(feeNo, 1), ask);
    if (!core::EndPress(m_readBack, done, QStringLiteral("费用 %1的审核").arg(feeNo), QStringLiteral("审核完成！"), kFinTitle)) {
        // A quiet result has nothing to tell the user, so no box is shown for it.
        if (!done.quiet())
            ui::showMessage(done.message, ui::Icon::Warning, kFinTitle);
        return false;
    }
    return true;
}

// Reads both sides again after a write, keeping each grid's place by fee number. Returns false if
// either side could not be read.
bool frmFee::readFeesBack()
{
    bool ok = true;
    for (int direction : {0, 1}) {
        spread::SpreadGrid *g = gridOf(direction);
        // The reload stands left of && ok on purpose: written the other way round, a failed first
        // side would skip reading the second. If the fee number column is absent, column 1 serves
        // as the key.
        ok = core::ReloadKeepingRow(g, std::max(g->columnOfField(QStringLiteral("费用单号")), 1), [&] {
                 return CmdLoad_Bus_Expense(strYWLSH, QString::number(direction), g);
             })
          && ok;
        // Unit totals are worked out from the rows just read, so they are left alone once a read
        // has failed.
        if (ok && !isCombined())
            ShowUnitTotals(direction);
        MarkOtherFeeRows(g);
    }
    return ok;
}

void frmFee::AuditOne(int direction)
{
    // Asked before the row is looked at, so no new write starts while m_readBack does not allow
    // one.
    if (!m_readBack.readyToWrite(kFinTitle))
        return;
    spread::SpreadGrid *g = gridOf(direction);
    const int row = g->ActiveRow();
    if (row <= 0)
        return;
    // AuditFeeRow checks the right as well but says nothing. Checking here is what gives the user
    // the refusal message.
    if (!rowAllowed(direction, FinAudit, row)) {
        core::ShowRefusal();
        return;
    }
    if (!AuditFeeRow(direction, row))
        return;
    // The active row is asked for again, since the grid may have been read again during the audit
    // and row may no longer be the same fee.
    ApplyRowRights(direction, g->ActiveRow());
}

// Collects the side's fees that can be audited, as three parallel lists: number, grid row, and
// whether it is unconfirmed.
frmFee::AuditRows frmFee::gatherAuditRows(int direction) const
{
    spread::SpreadGrid *g = gridOf(direction);
    AuditRows out;
    // The audit letters do not depend on the row's owner: asked once each.
    QHash<QString, bool> mayAudit;
    for (int r = 1; r <= g->MaxRows(); ++r) {
        const QString feeNo = rowValue(g, r, QStringLiteral("费用单号"));
        // Rows without a number and rows already audited are passed over without counting as
        // refused.
        if (feeNo.isEmpty() || rowValue(g, r, QStringLiteral("财务审核")) == QLatin1String("1"))
            continue;
        const QString letter = rowLetter(direction, FinAudit, r);
        // One side has at most two audit letters, its own and C0, so a list of 300 rows asks for
        // rights at most twice.
        if (!mayAudit.contains(letter))
            mayAudit.insert(letter, core::HasCmdRight(kFeeModule, letter, strYWLSH));
        if (!mayAudit.value(letter)) {
            // Counted so that AuditAll can tell "nothing left to audit" from "nothing you may
            // audit".
            ++out.refused;
            continue;
        }
        out.feeNos << feeNo;
        out.rows << r;
        out.unconfirmed << (rowValue(g, r, QStringLiteral("业务确认")) != QLatin1String("1"));
    }
    return out;
}

// Removes one fee from all three lists together. They are read by the same index, so removing from
// one alone would pair a fee with another fee's row.
void frmFee::AuditRows::drop(qsizetype at)
{
    feeNos.removeAt(at);
    rows.removeAt(at);
    unconfirmed.removeAt(at);
}

// Settles unconfirmed fees before the main question, unless the setting is mode 2, in which
// AuditAll puts the question for each such fee afterwards.
void frmFee::refuseUnconfirmedAtThePress(AuditRows &rows)
{
    // Where the setting refuses an unconfirmed fee, it is refused before
    // the question; where it asks, it is asked after it.
    if (core::finance().unconfirmedFeeAuditMode == 2)
        return;
    // No step in the loop header: after a drop the next fee moves into place i, and stepping on
    // would skip it.
    for (qsizetype i = 0; i < rows.feeNos.size();) {
        if (!rows.unconfirmed[i] || core::ConfirmUnconfirmedFeeAudit()) {
            // Cleared so that the later loop in AuditAll does not ask about this fee a second
            // time.
            rows.unconfirmed[i] = false;
            ++i;
            continue;
        }
        rows.drop(i);
        ++rows.declined;
    }
}

// Returns false only when a database read failed, and then the message has been shown. Fees that
// were changed or deleted are dropped from rows and described in told, with true returned.
bool frmFee::refuseFeesNoLongerShown(int direction, AuditRows &rows, QString *told)
{
    // Each fee as the grid shows it, compared with the stored one before
    // anything is asked: one another desk changed or deleted since is named
    // and left out; the audit compares again under its lock.
    if (rows.feeNos.isEmpty())
        return true;
    spread::SpreadGrid *g = gridOf(direction);
    QHash<QString, FeeSeen> seen;
    for (qsizetype i = 0; i < rows.feeNos.size(); ++i)
        seen.insert(rows.feeNos[i], seenOnRow(g, rows.rows[i]));
    bus_expense fee;
    const QStringList gone = fee.GoneOf(rows.feeNos);
    // Tested right after each call, because an empty result alone could mean either no differences
    // or a failed read.
    if (fee.lastError().isError()) {
        ui::showMessage(fee.lastError().message, ui::Icon::Warning, kFinTitle);
        return false;
    }
    const QHash<QString, QStringList> changes = fee.ChangesSinceSeen(seen);
    if (fee.lastError().isError()) {
        ui::showMessage(fee.lastError().message, ui::Icon::Warning, kFinTitle);
        return false;
    }
    *told = bus_expense::NotAuditedText(rows.feeNos, changes, gone);
    // Runs from the end so that a removal does not shift the fees still to be looked at. The text
    // above is built first, while feeNos still holds the fees about to be dropped.
    for (qsizetype i = rows.feeNos.size() - 1; i >= 0; --i) {
        const QString no = rows.feeNos[i];
        if (!gone.contains(no, Qt::CaseInsensitive) && !changes.contains(no))
            continue;
        rows.drop(i);
        ++rows.declined;
    }
    return true;
}

// Audits the side's open fees in stages: right on the side, rows gathered, unfit rows dropped, one
// question, then the writing in groups. Each stage shortens the same AuditRows, so their order
// matters.
void frmFee::AuditAll(int direction)
{
    const QString question = direction == 0 ? QStringLiteral("系统将审核应收项目的所有票据，确认吗？")
                                            : QStringLiteral("系统将审核应付项目的所有票据，确认吗？");
    // Without any audit right of this side on this job (its business, its
    // state, its lock) the command is refused before the question and
    // before it counts a row: a side with nothing to audit is no completed
    // audit.
    if (!core::HasCmdRight(kFeeModule, QString::fromLatin1(kFinAudit[direction]), strYWLSH)
        && !core::HasCmdRight(kFeeModule, QString::fromLatin1(kFinOther[FinAudit]), strYWLSH)) {
        core::ShowRefusal();
        return;
    }
    // The rows to audit, each checked as shown before the question: its own
    // right (an other fee needs C0), the setting's refusal of an
    // unconfirmed fee, and the fee as stored now.
    AuditRows rows = gatherAuditRows(direction);
    // Nothing the user may audit is no completed audit of nothing.
    if (rows.feeNos.isEmpty() && rows.refused > 0) {
        // Reached when open fees exist but the user's rights cover none of them. A list that is
        // empty because everything is audited goes on to the question.
        core::ShowRefusal();
        return;
    }
    refuseUnconfirmedAtThePress(rows);
    QString passedOver;
    if (!refuseFeesNoLongerShown(direction, rows, &passedOver))
        return;
    // Every fee refused: that is the press's one box.
    if (rows.feeNos.isEmpty() && rows.declined > 0) {
        // The text is empty when refuseUnconfirmedAtThePress had already emptied the list, so
        // there are no changed or deleted fees to name.
        if (!passedOver.isEmpty())
            ui::showMessage(passedOver, ui::Icon::Warning, kFinTitle);
        return;
    }
    // The fees passed over are said with the question, so the press shows
    // one question and one result.
    const QString asked = passedOver.isEmpty() ? question : passedOver + QStringLiteral("\n\n") + question;
    if (ui::showMessage(asked, ui::Icon::Warning, kFinTitle, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // Where the setting asks about an unconfirmed fee, each is asked once.
    int declinedNow = 0;
    // In modes other than 2 the marks were cleared earlier, so nothing is asked here. As in the
    // earlier loop, a drop leaves i in place for the fee that moves up.
    for (qsizetype i = 0; i < rows.feeNos.size();) {
        if (rows.unconfirmed[i] && !core::ConfirmUnconfirmedFeeAudit()) {
            rows.drop(i);
            ++declinedNow;
        } else {
            ++i;
        }
    }
    // Every fee declined: those answers were the press's.
    if (rows.feeNos.isEmpty() && declinedNow > 0)
        return;
    const QStringList feeNos = rows.feeNos;
    spread::SpreadGrid *g = gridOf(direction);
    int done = 0;
    bool cancelled = false;
    QString failure, warning;
    // With no fee to audit the whole block is skipped, done stays 0 and the job's fee state is
    // still updated below.
    if (!feeNos.isEmpty()) {
        QProgressDialog progress(QStringLiteral("正在审核费用…"), QStringLiteral("取消"), 0, int(feeNos.size()), this);
        progress.setWindowTitle(kFinTitle);
        progress.setWindowModality(Qt::WindowModal);
        // Left at their defaults, these two would hide and reset the dialog as soon as the last
        // group sets the maximum, while the code after the loop still asks wasCanceled.
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        progress.setMinimumDuration(300);
        // Points at a local dialog, so it must be cleared before this block ends. Leave the loop
        // with break, not return, or m_progress would dangle.
        m_progress = &progress;
        ui::showWhileWorking(progress);
        // AuditMany speaks in fee numbers and the grid in rows; this joins the two. The row
        // numbers hold only while the grid is not reloaded or sorted during the loop.
        QHash<QString, int> rowOf;
        for (int i = 0; i < feeNos.size(); ++i)
            rowOf.insert(feeNos[i], rows.rows[i]);
        // With 2500 fees the groups start at 0, 200, 1200 and 2200 and hold 200, 1000, 1000 and
        // 300 fees. The step adds the old size before size changes, so no fee is skipped.
        for (qsizetype at = 0, size = kFinAuditFirstGroup; at < feeNos.size(); at += size, size = kFinAuditGroup) {
            // Looked at between groups, so a cancel keeps the groups already audited and does not
            // begin another.
            if (progress.wasCanceled()) {
                cancelled = true;
                break;
            }
            const QStringList group = feeNos.mid(at, size);
            QHash<QString, FeeSeen> seen;
            for (const QString &no : group)
                seen.insert(no, seenOnRow(g, rowOf.value(no)));
            bus_expense fee;
            QStringList audited;
            // The values shown go along so that each fee is compared again at the moment of
            // writing. A failure ends the loop, and done still counts the earlier groups.
            if (!fee.AuditMany(strYWLSH, group, &audited, &seen)) {
                failure = fee.lastError().message;
                break;
            }
            if (!fee.lastWarning().isEmpty())
                warning += (warning.isEmpty() ? QString() : QStringLiteral("\n")) + fee.lastWarning();
            // Marks the fees reported as audited, not the whole group, since some may have been
            // left out. Setting the cell avoids reloading the list after every group.
            for (const QString &no : audited)
                core::SetSpreadCellByField(g, rowOf.value(no), QStringLiteral("财务审核"), QStringLiteral("1"));
            done += int(audited.size());
            // The last group may be smaller than size, so the value is capped: 2200 + 1000 becomes
            // 2500.
            progress.setValue(int(std::min<qsizetype>(at + size, feeNos.size())));
            if (onAuditProgress)
                onAuditProgress(int(std::min<qsizetype>(at + size, feeNos.size())), int(feeNos.size()));
            // Lets the cancel button and the repaint be handled between groups. The dialog is
            // window modal, so the window beneath takes no input meanwhile.
            QCoreApplication::processEvents();
        }
        // Covers a cancel pressed during the last group. If every fee was audited by then, the
        // press is reported as complete.
        if (!cancelled && progress.wasCanceled() && done < int(feeNos.size()))
            cancelled = true;
        m_progress = nullptr;
    }
    // Each group audited wrote the job's fee state with it; a press that
    // audited nothing sets it too (a job without a live fee is done).
    if (done == 0)
        UpdateJobFeeStatus();
    // One message for the action: a failure says what failed and how many
    // were audited before it.
    if (!failure.isEmpty()) {
        ui::showMessage(done > 0 ? failure + QStringLiteral("\n已审核 %1 笔费用").arg(done) : failure, ui::Icon::Warning,
                        kFinTitle);
        // Earlier groups may have audited the active row, so its buttons are set again even after
        // a failure.
        if (g->ActiveRow() > 0)
            ApplyRowRights(direction, g->ActiveRow());
        return;
    }
    // One box for the press: the fees passed over, then what was audited.
    if (cancelled)
        warning += (warning.isEmpty() ? QString() : QStringLiteral("\n"))
                   + QStringLiteral("审核已取消，已审核 %1 笔费用").arg(done);
    else if (!warning.isEmpty() && done > 0)
        warning += QStringLiteral("\n已审核 %1 笔费用").arg(done);
    // A warning, a cancel or passed-over fees take the place of the completion message, so one box
    // is shown and not two.
    if (!warning.isEmpty())
        ui::showMessage(warning, ui::Icon::Warning, kFinTitle);
    else
        ui::showMessage(QStringLiteral("审核完成，共审核 %1 笔费用").arg(done), ui::Icon::Information, kFinTitle);
    if (g->ActiveRow() > 0)
        ApplyRowRights(direction, g->ActiveRow());
}

// Takes back the audit of the active fee, unless invoices or write-offs already use it.
void frmFee::CancelFeeAudit(int direction)
{
    if (!m_readBack.readyToWrite(kFinTitle))
        return;
    spread::SpreadGrid *g = gridOf(direction);
    const int row = g->ActiveRow();
    if (row <= 0 || row > g->MaxRows())
        return;
    if (!rowAllowed(direction, FinCancelAudit, row)) {
        core::ShowRefusal();
        return;
    }
    const QString feeNo = rowValue(g, row, QStringLiteral("费用单号"));
    if (feeNo.isEmpty())
        return;
    bus_expense fee;
    fee.dr = core::Record::ModeDefaults;
    fee.setExpenseID(feeNo);
    FeeUse use;
    // False has two meanings: a failed read, which sets lastError, or a fee in use, whose counts
    // in use make up the reason shown.
    if (!fee.ChkWhetherCanCancelAud(fee, use)) {
        if (fee.lastError().isError())
            ui::showMessage(fee.lastError().message, ui::Icon::Warning, kFinTitle);
        else
            ui::showMessage(QStringLiteral("不能取消审核,") + bus_expense::cmnGetUnAudReason(0, use.invoiceLinks, use.writeOffs)
                                + QStringLiteral("！"),
                            ui::Icon::Warning, kFinTitle);
        return;
    }
    const core::ShownRow shown = AuditedFeeRow(shownFeeRow(g, row), feeNo);
    // Flag 0 makes the shared work cancel the audit. No question is passed, so the press runs
    // without one.
    core::PressResult done = core::PressOnShownRow(QStringLiteral("取消审核"), shown, auditWork(feeNo, 0));
    if (!core::EndPress(m_readBack, done, QStringLiteral("费用 %1的取消审核").arg(feeNo), QStringLiteral("取消审核完成！"),
                        kFinTitle)) {
        if (!done.quiet())
            ui::showMessage(done.message, ui::Icon::Warning, kFinTitle);
        return;
    }
    // While the read-back is still pending the grid may show the old audit state, and button
    // states taken from it would be wrong.
    if (!m_readBack.pending())
        ApplyRowRights(direction, g->ActiveRow());
}

void frmFee::UpdateJobFeeStatus()
{
    // The combined window does not set the job's state from here.
    if (isCombined())
        return;
    bus_expense fee;
    if (!fee.UpdateJobFeeStatus(strYWLSH))
        ui::showMessage(fee.lastError().message, ui::Icon::Warning, kFinTitle);
}

// ---------------------------------------------------------------- delete

void frmFee::DeleteSelectedFee(int direction)
{
    if (!m_readBack.readyToWrite(kFinTitle))
        return;
    spread::SpreadGrid *g = gridOf(direction);
    const int row = g->ActiveRow();
    if (row <= 0 || row > g->MaxRows())
        return;
    const QString feeNo = rowValue(g, row, QStringLiteral("费用单号"));
    // Read now for the question's wording, so the text names the fee type the user saw when
    // pressing the button.
    const QString typeName = rowValue(g, row, QStringLiteral("费用种类"));
    if (feeNo.isEmpty())
        return;
    if (!rowAllowed(direction, FinDelete, row)) {
        core::ShowRefusal();
        return;
    }
    bus_expense stored;
    if (!findFee(feeNo, stored, kFinTitle))
        return;
    // A first check on the stored fee, so the user is not asked to confirm a deletion that is
    // already ruled out.
    if (!stored.ChkWhetherCanDel(stored)) {
        ui::showMessage(stored.lastError().message, ui::Icon::Warning, kFinTitle);
        return;
    }
    // Checked again with the fee locked, against what the row shows (before
    // the question); rate rows, fee and write-offs go together or not at all.
    core::PressResult done = core::PressOnShownRow(
        QStringLiteral("删除"), shownFeeRow(g, row),
        [&stored, &feeNo](QString &reason) {
            // stored and feeNo are captured by reference, so the work must run before this method
            // returns. The same stored object also carries the warning read at the end.
            if (stored.DeleteWithRatesAndWriteOffs(feeNo))
                return true;
            reason = stored.lastError().message;
            // A refusal without an error text is reported as the fee having been audited, so the
            // box is not empty.
            if (reason.isEmpty())
                reason = QStringLiteral("已经审核，不能删除");
            return false;
        },
        [&typeName] {
            return ui::showMessage(QStringLiteral("您确定要删除当前") + typeName + QStringLiteral("费用吗?"), ui::Icon::Warning,
                                   kFinTitle, ui::Buttons::OkCancel)
                   == ui::Answer::Ok;
        });
    if (!core::EndPress(m_readBack, done, QStringLiteral("费用 %1的删除").arg(feeNo), {}, kFinTitle)) {
        if (!done.quiet())
            ui::showMessage(done.message, ui::Icon::Warning, kFinTitle);
        return;
    }
    if (!m_readBack.pending() && !stored.lastWarning().isEmpty())
        ui::showMessage(stored.lastWarning(), ui::Icon::Warning, kFinTitle);
}

// ---------------------------------------------------------------- invoice flag

void frmFee::ToggleInvoiceFlag()
{
    if (!m_readBack.readyToWrite(kFinTitle))
        return;
    spread::SpreadGrid *g = m_ui->Grid1;
    const int row = g->ActiveRow();
    if (row <= 0 || row > g->MaxRows())
        return;
    // Other fees cannot go onto an invoice, so this is settled before rights are asked.
    if (isOtherFee(0, row)) {
        ui::showMessage(QStringLiteral("其它费用") + QStringLiteral("不能进入发票"), ui::Icon::Warning, kFinTitle);
        return;
    }
    const QString feeNo = rowValue(g, row, QStringLiteral("费用单号"));
    if (feeNo.isEmpty())
        return;
    // Whoever may edit the fee may set whether it goes onto an invoice.
    if (!rowAllowed(0, FinEdit, row)) {
        core::ShowRefusal();
        return;
    }
    // Only a shown "0" turns the flag on. Any other content, an empty cell included, turns it off.
    const int flag = rowValue(g, row, QStringLiteral("是否进入发票")) == QLatin1String("0") ? 1 : 0;
    // On the fee as listed: one whose amount or rate moved since is named.
    const core::ShownRow shown = shownFeeRow(g, row);
    core::PressResult done = core::PressOnShownRow(
        QStringLiteral("是否进入发票"), shown,
        core::RecordWork<bus_expense>([&feeNo, flag](bus_expense &fee) { return fee.SetInvoiceFlag(feeNo, flag); }));
    if (!core::EndPress(m_readBack, done, QStringLiteral("费用 %1的是否进入发票").arg(feeNo), {}, kFinTitle)) {
        if (!done.quiet())
            ui::showMessage(done.message, ui::Icon::Warning, kFinTitle);
        return;
    }
}

void frmFee::SelectInvoiceFees()
{
    // Runs modally, so inlResultInvoice is read after the dialog has closed; 1 means the
    // receivables must be loaded again.
    FrmFeeInvoiceSelect dialog(this);
    dialog.strYWLSH = strYWLSH;
    dialog.Frm = this;
    dialog.start();
    ui::runModal(dialog);
    if (inlResultInvoice == 1)
        CmdLoad_Bus_Expense(strYWLSH, QStringLiteral("0"), m_ui->Grid1);
}

// ---------------------------------------------------------------- totals

void frmFee::ShowUnitTotals(int direction)
{
    spread::SpreadGrid *g = gridOf(direction);
    QLabel *box = direction == 0 ? m_ui->lblSum1 : m_ui->lblSum2;
    // Cleared first, so a side without rows shows nothing rather than the previous job's totals.
    box->clear();
    // Keeps the units in the order they first appear in the grid, which the hash below would not.
    QStringList units;
    // Per unit, per currency: amounts of different currencies are never added.
    QHash<QString, QMap<QString, Decimal>> sums;
    for (int r = 1; r <= g->MaxRows(); ++r) {
        const QString unit = rowValue(g, r, QStringLiteral("结算单位"));
        // Trimmed and put in capitals, so " usd" and "USD" add up under one currency.
        const QString currency = rowValue(g, r, QStringLiteral("币种")).trimmed().toUpper();
        const QString text = rowValue(g, r, QStringLiteral("金额"));
        // A blank amount counts as zero. Text that is not a number ends the method with a message
        // in place of the totals, since a sum without that row would mislead.
        std::optional<Decimal> amount = text.isEmpty() ? Decimal() : Decimal::parse(text);
        if (!amount) {
            box->setText(QStringLiteral("金额不是数字：") + text);
            return;
        }
        // Must come before the addition, because sums[unit] creates the entry and the unit would
        // then be missing from the list.
        if (!sums.contains(unit))
            units << unit;
        sums[unit][currency] += *amount;
    }
    QString out;
    for (const QString &unit : units) {
        // One unit with CNY 100, CNY 50 and USD 20 ends up with two figures, 150.00 and 20.00,
        // sorted by currency code.
        QMap<QString, QString> shown;
        const QMap<QString, Decimal> &perCurrency = sums[unit];
        for (auto it = perCurrency.cbegin(); it != perCurrency.cend(); ++it)
            shown.insert(it.key(), finMoney(it.value()));
        out += unit + QLatin1Char(':') + frmExpenseSearch::totalText(shown) + QStringLiteral("  ");
    }
    box->setText(out);
}

// A failed lookup comes back through error, which the caller must test before it looks at the
// rate.
std::optional<Decimal> frmFee::rateToday(const QString &from, const QString &to, db::DbError &error) const
{
    return core::ConversionFactor(from, to, core::GetToday(), error);
}

// Converts both sides into the chosen currency and shows the totals. It returns false, with the
// figures cleared and a message shown, as soon as one row cannot be converted.
bool frmFee::ShowProfitSummary()
{
    auto *u = m_ui.get();
    const QString target = u->cboCurrency->currentText().trimmed();
    if (target.isEmpty())
        return false;
    // Figures that cannot be computed are not left standing from before.
    const auto clearTotals = [u] {
        for (QLineEdit *l : {u->lblyshj, u->lblyfhj, u->lblLr, u->lblTq})
            l->clear();
    };
    Decimal totals[2], writtenOff[2];
    for (int d = 0; d < 2; ++d) {
        spread::SpreadGrid *g = gridOf(d);
        for (int r = 1; r <= g->MaxRows(); ++r) {
            const QString currency = rowValue(g, r, QStringLiteral("币种"));
            // A row without a currency has nothing to convert from, so it is left out of the
            // totals.
            if (currency.isEmpty())
                continue;
            std::optional<Decimal> rate;
            if (isCombined()) {
                // The combined window converts by the row's own rate.
                rate = Decimal::parse(rowValue(g, r, QStringLiteral("汇率")));
            } else {
                db::DbError error;
                rate = rateToday(currency, target, error);
                if (error.isError()) {
                    clearTotals();
                    ui::showMessage(error.message, ui::Icon::None, QString());
                    return false;
                }
            }
            // A missing, zero or negative rate stops the whole summary: leaving out one fee would
            // give a profit that looks right and is not.
            if (!rate || rate->sign() <= 0) {
                clearTotals();
                ui::showMessage(QStringLiteral("费用项目(") + rowValue(g, r, QStringLiteral("费用单号"))
                                    + QStringLiteral(")的") + currency + QStringLiteral("--") + target
                                    + QStringLiteral("未设置正确的折算汇率!"),
                                ui::Icon::Warning, kFinTitle);
                return false;
            }
            // Each fee converted to the cent, then added: the profit shown
            // is the two totals shown, to the cent.
            for (const auto &[column, sum] : {std::pair{QStringLiteral("金额"), &totals[d]},
                                              std::pair{QStringLiteral("核销金额"), &writtenOff[d]}}) {
                // An empty or unreadable amount adds nothing, and the row's other column is still
                // counted.
                const auto a = Decimal::parse(rowValue(g, r, column));
                if (!a)
                    continue;
                // Two fees of 10.01 at 7.1234 become 71.31 each and total 142.62; converting their
                // sum of 20.02 would give 142.61. No result means the figure is too large to hold.
                const auto converted = core::ConvertMoney(*a, *rate);
                if (!converted) {
                    clearTotals();
                    ui::showMessage(core::FigureTooLargeText(QStringLiteral("费用项目(")
                                                             + rowValue(g, r, QStringLiteral("费用单号"))
                                                             + QStringLiteral(")的") + column),
                                    ui::Icon::Warning, kFinTitle);
                    return false;
                }
                *sum += *converted;
            }
        }
    }
    // Profit is what is receivable less what is payable, paid or not.
    u->lblyshj->setText(finMoney(totals[0]));
    u->lblyfhj->setText(finMoney(totals[1]));
    u->lblLr->setText(finMoney(totals[0] - totals[1]));
    u->lblTq->setText(finMoney(totals[0] - writtenOff[0]));
    return true;
}

// ---------------------------------------------------------------- stepping

void frmFee::Step(int step)
{
    auto *u = m_ui.get();
    if (!grd)
        return;
    // step is -1 or 1. A target outside the list is ignored, so the first and last rows are the
    // ends and there is no wrap.
    const int target = m_row + step;
    if (target < 1 || target > grd->MaxRows())
        return;
    const int c = mainJobColumn();
    if (c < 1)
        return;
    // Set only after the target and the column have been checked, so a refused step leaves the
    // place and the job as they were.
    m_row = target;
    u->CmdPrev->setEnabled(m_row > 1);
    u->CmdNext->setEnabled(m_row < grd->MaxRows());
    // strYWLSH must change before the load, which reads the job from it.
    strYWLSH = grd->GetText(c, m_row).trimmed();
    LoadJobAndFees();
    // The finance window takes the main list's active row along, so the list behind shows the same
    // job.
    if (!isCombined())
        grd->setActiveCell(1, m_row);
}

// ---------------------------------------------------------------- other windows

void frmFee::AddFee(int direction)
{
    // The same letters LoadJobAndFees uses to enable the add buttons, asked again at the press.
    if (!core::CheckCmdRight(kFeeModule, direction == 0 ? QStringLiteral("N") : QStringLiteral("Z"), strYWLSH))
        return;
    // The null pointer stands for a new fee; OpenFeeDialog passes the stored one instead.
    openFeeDialog(strYWLSH, direction, bCK, true, nullptr);
}

void frmFee::OpenFeeDialog(int direction)
{
    int row = 0;
    const QString feeNo = currentFeeNo(direction, &row);
    if (feeNo.isEmpty())
        return;
    // A double click asks the same right as the edit button.
    if (!rowAllowed(direction, FinEdit, row)) {
        core::ShowRefusal();
        return;
    }
    // The dialog gets the fee as read from the database now, not as listed. If it cannot be found,
    // no dialog opens.
    bus_expense stored;
    if (findFee(feeNo, stored, kFinTitle))
        openFeeDialog(strYWLSH, direction, bCK, true, &stored);
}

void frmFee::WriteOffHistory(int direction)
{
    const QString feeNo = currentFeeNo(direction);
    if (!feeNo.isEmpty())
        OpenWriteOffHistory(this, feeNo);
}

void frmFee::OpenProfit()
{
    // The profit window is given this window's two grids themselves, so it works on the fees
    // listed here.
    openProfitWindow([this](frmFeeYwTj *w) {
        w->receivables = m_ui->Grid1;
        w->payables = m_ui->Grid2;
    });
}

void frmFee::HeaderSettings()
{
    if (runListSettings(bCK ? kFinHeaderO : kFinHeaderI))
        loadHeader(bCK);
}

void frmFee::ListSettings(int direction)
{
    if (!runListSettings(kFinLayouts[direction]))
        return;
    // The layout settings belong to one side, so that side alone is read again, followed by the
    // totals and marks that depend on its rows.
    CmdLoad_Bus_Expense(strYWLSH, QString::number(direction), gridOf(direction));
    if (!isCombined())
        ShowUnitTotals(direction);
    MarkOtherFeeRows(gridOf(direction));
}

// Opens the finance window for the main list's active job. It returns at once and the window lives
// on by itself.
void ShowFinanceFees(QWidget *parent, spread::SpreadGrid *mainList, const FeeJobListStatement &statement, bool bCK)
{
    const int row = mainList ? mainList->ActiveRow() : 0;
    const int c = mainList ? mainList->columnOfField(QStringLiteral("工作号")) : 0;
    // Empty when there is no list, no active row or no job column, so one message covers all of
    // these cases.
    const QString job = row > 0 && c > 0 ? mainList->GetText(c, row).trimmed() : QString();
    if (job.isEmpty()) {
        ui::showMessage(QStringLiteral("请选择工作号码!"), ui::Icon::Warning, QStringLiteral("提示"));
        return;
    }
    auto *w = new frmFee(parent);
    // Overrides the constructor's setting. Nothing here keeps the pointer, so the window has to
    // delete itself when closed.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowFlag(Qt::Window);
    w->STLSql = statement;
    w->strYWLSH = job;
    w->bCK = bCK;
    w->grd = mainList;
    // Comes after the fields above, since start reads them, and before show, so the window appears
    // with its rows loaded.
    w->start();
    w->show();
}

} // namespace vt::fees
