/*
 * Shows one job's fees in two grids, receivable (direction 0) and payable (direction 1), with its
 * bills in a third, and runs add, edit, delete, confirm, void and quotation import on them.
 * ShowJobFees puts the job number in the shared handoff, and start() copies it, sets the buttons
 * by right and fills the lists. Fee delete and confirm follow one path: the read-back must be
 * ready, the row's and the job's rights are asked, the change runs against the row as shown, and
 * EndPress takes the result with the read-back. Bill writes go through feeWindowLinks() in a
 * similar way.
 */
#include "client/fees/frmFeeYw.h"
#include "client/fees/QuotationImport.h"
#include "client/fees/QuotationLinePicker.h"

#include "client/core/Opener.h"

#include "ui_frmFeeYw.h"

#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/FeeRecords.h"
#include "client/fees/frmFeeYwTj.h"
#include "client/fees/FeeListSupport.h"
#include "client/grid/GridLayout.h"
#include "client/grid/GridSelectList.h"
#include "client/grid/ListLoader.h"
#include "client/workflow/FrmWorkState.h"
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <algorithm>
#include <QTimer>

#include <functional>

namespace vt::fees {

namespace {

const QString kFeeYwTitle = QStringLiteral("提示");
// Indexed by direction: 0 is the receivable list in Grid1, 1 the payable list in Grid2. The same
// strings name the layout when it is readied, when its columns are selected and when its settings
// are opened, so a changed spelling must change in all of these together.
const QString kFeeYwLayouts[2] = {QStringLiteral("frmFeeYW_Grid1"), QStringLiteral("frmFeeYW_Grid2")};
const QString kAccountLayout = QStringLiteral("FrmFeeYw_grdAccount");
// The fee flow whose state lives in A_GZZB.FYZTMC.
const QString kFeeFlow = QStringLiteral("01010110");

// Pairs a database column with the title it has in the grid. The row commands read cells by title,
// such as 费用单号 for the fee to write and 录入人 for the owner check, so these columns are requested
// whatever the layout selects.
const NeededColumn kFeeColumns[] = {
    {"expenseid", "费用单号"}, {"validateflag", "业务确认"}, {"bauditing", "财务审核"},
    {"operator", "录入人"}, {"bspecial", "是否其它费用"}, {"expensecurrid", "币种"},
    {"expensesum", "金额"}, {"commision", "佣金金额"},
};
// VoidBill and ConfirmBill take the bill number from 帐单号, and VoidBill also reads 有效标志 and 确认标志
// before it asks anything.
const NeededColumn kAccountColumns[] = {{"accountid", "帐单号"}, {"validflag", "有效标志"}, {"qrbz", "确认标志"}};

} // namespace

// The business code decides when it is in one of the two lists; direction counts only for other
// codes, an empty one included. So 00080010 gives false even with direction 0, while an unlisted
// code gives true for direction 0 and false for direction 1.
bool ExportFlagOf(const QString &businessCode, int direction)
{
    static const QStringList exportCodes = {QStringLiteral("00010020"), QStringLiteral("00010025"),
                                            QStringLiteral("00010035"), QStringLiteral("00010045"),
                                            QStringLiteral("00010050"), QStringLiteral("00010055")};
    static const QStringList importCodes = {QStringLiteral("00080005"), QStringLiteral("00080010"),
                                            QStringLiteral("00080015"), QStringLiteral("00080020")};
    if (exportCodes.contains(businessCode))
        return true;
    if (importCodes.contains(businessCode))
        return false;
    return direction == 0;
}

// Returns an SQL condition on the ordinary fees the user may see and appends its bound values to
// values. The caller must place the text so that its question marks come in the same order as the
// values. It is always a complete condition, TRUE or FALSE where no column is compared, so it can
// follow an AND without a special case.
QString FeeRowScope(int direction, QVariantList &values, const QString &jobNumber)
{
    const QChar letter = direction == 0 ? QLatin1Char('A') : QLatin1Char('B');
    switch (core::CmdRightScope(kFeeModule, letter, jobNumber)) {
    case core::RightScope::All:
        return QStringLiteral("TRUE");
    case core::RightScope::Department: {
        // A user without a department has no colleagues: no row, not an error.
        const bool noDepartment =
            core::LookupValue(QStringLiteral("inf_user"), QStringLiteral("userid"), QStringLiteral("depid"),
                              core::login().userId)
                .isEmpty();
        const QStringList users = noDepartment ? QStringList() : core::DepartmentUserIds();
        // An empty list must not reach the IN below, because "operator IN ()" is not valid SQL.
        // FALSE gives the same meaning, no rows.
        if (users.isEmpty())
            return QStringLiteral("FALSE");
        // One question mark for each user keeps marks and values in step: three users give
        // "operator IN (?,?,?)" and three appended values.
        QStringList marks;
        for (const QString &u : users) {
            marks << QStringLiteral("?");
            values << u;
        }
        return QStringLiteral("operator IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    case core::RightScope::Own:
        values << core::login().userId;
        return QStringLiteral("operator = ?");
    case core::RightScope::None:
        return QStringLiteral("FALSE");
    }
    // Reached only by a scope value outside the four cases; it then lists nothing rather than
    // everything.
    return QStringLiteral("FALSE");
}

// Builds the parts of the job's fee query without running it. Deleted fees are left out by
// bdelflag = 0. The scope limits ordinary fees only, so it stands inside the same bracket as
// bspecial = 0.
FeeListStatement JobFeeListStatement(const QString &job, int direction)
{
    FeeListStatement st;
    st.from = QStringLiteral(" FROM vw_expensesearch");
    const QString scope = FeeRowScope(direction, st.values);
    // An other fee (bSpecial stored empty reads as one) is listed only with
    // I0, whatever the scope.
    const bool others = core::HasCmdRight(kFeeModule, QStringLiteral("I0"));
    // With I0 and scope FALSE the last condition reads ((bspecial is 0 AND FALSE) OR bspecial is
    // 1): other fees are listed and no ordinary ones. Without I0 the OR part is dropped and only
    // the closing bracket is added. The outer brackets keep the OR from escaping the job,
    // direction and bdelflag conditions.
    st.where = QStringLiteral(" WHERE consigncode = ? AND binorout = ? AND bdelflag = 0 AND ((coalesce(bspecial, 1) = 0"
                              " AND ")
        + scope + QLatin1Char(')') + (others ? QStringLiteral(" OR coalesce(bspecial, 1) = 1)") : QStringLiteral(")"));
    // The scope has already appended its users, but job and direction come first in the text, so
    // they are put in front, direction before job. For job J1, direction 0 and scope Own of user U
    // the values end as J1, 0, U, which matches the order of the question marks.
    st.values.prepend(direction);
    st.values.prepend(job);
    st.select = QStringLiteral("SELECT *");
    return st;
}

frmFeeYw::frmFeeYw(QWidget *parent) : FeeGridWindow(parent), m_ui(std::make_unique<Ui::frmFeeYw>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *u = m_ui.get();
    setupFeeGrids(kFeeYwLayouts);
    for (int d = 0; d < 2; ++d) {
        spread::SpreadGrid *g = gridOf(d);
        // The last argument is the row being entered, so the buttons are set for the row the user
        // goes to and not the one left. A row of 0 or less is no data row and leaves them as they
        // are. d is captured by value because the loop variable is gone when the signal comes.
        connect(g, &spread::SpreadGrid::LeaveCell, this, [this, d](int, int, int, int row) {
            if (row > 0)
                ApplyRowRights(d, row);
        });
        // The clicked index is ignored: OpenFeeDialog asks the grid for its current fee, just as
        // the edit button does.
        connect(g, &QAbstractItemView::doubleClicked, this, [this, d](const QModelIndex &) { OpenFeeDialog(d); });
    }
    u->grdAccount->setSelectionBehavior(QAbstractItemView::SelectRows);
    u->grdAccount->setSelectionMode(QAbstractItemView::SingleSelection);
    u->grdAccount->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid::SortAndKeepWidths(u->grdAccount, kAccountLayout);

    connect(u->CmdAddI, &QPushButton::clicked, this, [this] { AddFee(0); });
    connect(u->cmdAddO, &QPushButton::clicked, this, [this] { AddFee(1); });
    connect(u->CmdEditI, &QPushButton::clicked, this, [this] { OpenFeeDialog(0); });
    connect(u->cmdEditO, &QPushButton::clicked, this, [this] { OpenFeeDialog(1); });
    connect(u->CmdDelI, &QPushButton::clicked, this, [this] { DeleteFeeRow(0); });
    connect(u->cmdDelO, &QPushButton::clicked, this, [this] { DeleteFeeRow(1); });
    connect(u->CmdAudSimpleI, &QPushButton::clicked, this, [this] { ConfirmOne(0); });
    connect(u->cmdAudSimpleO, &QPushButton::clicked, this, [this] { ConfirmOne(1); });
    connect(u->CmdAudAllI, &QPushButton::clicked, this, [this] { ConfirmAll(0); });
    connect(u->cmdAudAllO, &QPushButton::clicked, this, [this] { ConfirmAll(1); });
    connect(u->CmdSet, &QPushButton::clicked, this, [this] { ListSettings(0); });
    connect(u->Command2, &QPushButton::clicked, this, [this] { ListSettings(1); });
    connect(u->CmdInput, &QPushButton::clicked, this, [this] { ImportQuotation(); });
    connect(u->Command1, &QPushButton::clicked, this, &frmFeeYw::OpenProfit);
    connect(u->Command3, &QPushButton::clicked, this, &frmFeeYw::OpenState);
    connect(u->CmdS, &QPushButton::clicked, this, &frmFeeYw::CmdS_Click);
    connect(u->CmdSetAcc, &QPushButton::clicked, this, &frmFeeYw::BillSettings);
    connect(u->CmdAdd, &QPushButton::clicked, this, &frmFeeYw::NewBill);
    connect(u->CmdEdit, &QPushButton::clicked, this, &frmFeeYw::EditBill);
    connect(u->CmdDel, &QPushButton::clicked, this, &frmFeeYw::VoidBill);
    connect(u->Cmdok, &QPushButton::clicked, this, [this] { ConfirmBill(true); });
    connect(u->Cmdok1, &QPushButton::clicked, this, [this] { ConfirmBill(false); });
    connect(u->CmdExit, &QPushButton::clicked, this, &QDialog::close);
    // Profit and state stay off until start() has asked the rights J and G.
    u->Command1->setEnabled(false);
    u->Command3->setEnabled(false);
    u->Tab1->setCurrentIndex(0);
    resize(1240, 680);
}

// Defined here, where ui_frmFeeYw.h is included, because the unique_ptr needs the complete Ui type
// to delete it.
frmFeeYw::~frmFeeYw() = default;

spread::SpreadGrid *frmFeeYw::Grid1() const { return m_ui->Grid1; }
spread::SpreadGrid *frmFeeYw::Grid2() const { return m_ui->Grid2; }
spread::SpreadGrid *frmFeeYw::grdAccount() const { return m_ui->grdAccount; }

// Call it after the handoff holds the job number. The order inside matters: general rights set the
// buttons first, narrower rights overwrite some of them, a closed job then switches the writing
// ones off, and the first rows are selected last.
void frmFeeYw::start()
{
    auto *u = m_ui.get();
    u->Tab1->setCurrentIndex(0);
    u->grdAccount->setMaxRows(0);
    // A copy is taken, so a later change of the shared handoff does not move this open window to
    // another job.
    m_job = fees::feeAccount().context.ConsignCode.trimmed();
    u->txtConsignCode->setText(m_job);
    setWindowTitle(QStringLiteral("费用") + QStringLiteral("工作号[") + m_job + QLatin1Char(']'));

    const bool k = core::HasCmdRight(kJobFeeButtonsModule, QStringLiteral("K"));
    for (QPushButton *b : {u->CmdAddI, u->CmdEditI, u->CmdDelI, u->cmdAddO, u->cmdEditO, u->cmdDelO, u->CmdAdd,
                           u->CmdEdit, u->CmdDel, u->CmdS})
        b->setEnabled(k);
    const bool b = core::HasCmdRight(kJobFeeButtonsModule, QStringLiteral("B"));
    for (QPushButton *w : {u->CmdAudSimpleI, u->CmdAudAllI, u->cmdAudSimpleO, u->cmdAudAllO, u->Cmdok, u->Cmdok1})
        w->setEnabled(b);
    u->Command3->setEnabled(core::HasCmdRight(kJobFeeButtonsModule, QStringLiteral("J")));
    u->Command1->setEnabled(core::HasCmdRight(kJobFeeButtonsModule, QStringLiteral("G")));

    // These four bill buttons follow the bill module's own letters, which overwrite the K result
    // set above.
    u->CmdAdd->setEnabled(core::HasCmdRight(kBillModule, QStringLiteral("N")));
    u->CmdEdit->setEnabled(core::HasCmdRight(kBillModule, QStringLiteral("N")));
    u->CmdDel->setEnabled(core::HasCmdRight(kBillModule, QStringLiteral("D")));
    u->CmdS->setEnabled(core::HasCmdRight(kBillModule, QStringLiteral("F")));

    // The bill layout is readied only for users with F, since loadBills() returns before using it
    // for the others.
    const bool bills = core::HasCmdRight(kBillModule, QStringLiteral("F"));
    grid::ReadyGridLayouts(bills ? QStringList{kFeeYwLayouts[0], kFeeYwLayouts[1], kAccountLayout}
                                 : QStringList{kFeeYwLayouts[0], kFeeYwLayouts[1]});
    cmnInitExpense();
    // N adds receivable fees and Z payable ones; AddFee asks the same letters again for the job
    // when pressed.
    u->CmdAddI->setEnabled(core::HasCmdRight(kFeeModule, QStringLiteral("N")));
    u->cmdAddO->setEnabled(core::HasCmdRight(kFeeModule, QStringLiteral("Z")));
    // The import adds receivable fees: the same right as adding one.
    u->CmdInput->setEnabled(u->CmdAddI->isEnabled());
    // A finished, cancelled or rule-locked job takes no command that writes:
    // greyed here, each still asking the job when pressed. 编辑 stays, to
    // look at a fee or a bill.
    m_jobOpen = core::JobAllowsCommands(m_job);
    // The answer is kept in m_jobOpen because ApplyRowRights sets the delete and confirm buttons
    // again at each row change. Without it, moving to another row would switch them back on for a
    // closed job.
    if (!m_jobOpen)
        for (QPushButton *w : {u->CmdAddI, u->cmdAddO, u->CmdDelI, u->cmdDelO, u->CmdAudSimpleI, u->cmdAudSimpleO,
                               u->CmdAudAllI, u->cmdAudAllO, u->CmdInput, u->CmdAdd, u->CmdDel, u->Cmdok, u->Cmdok1,
                               u->Command3})
            w->setEnabled(false);
    // Without the right F this reads nothing, and the bill grid stays at the zero rows set at the
    // top.
    CmdS_Click();
    // No row: nothing to edit, delete or confirm.
    selectFirstRows({{u->CmdEditI, u->CmdDelI, u->CmdAudSimpleI}, {u->cmdEditO, u->cmdDelO, u->cmdAudSimpleO}});
    // Optional hook, called last so that it finds the lists loaded and the buttons in their final
    // state.
    if (JobFeeWindowExtension)
        JobFeeWindowExtension(*this);
}

// Loads both lists afresh and ignores whether a read failed; readFeesBack() is the variant that
// reports it and keeps the active row.
void frmFeeYw::cmnInitExpense()
{
    CmdLoad_Bus_Expense(m_job, QStringLiteral("0"), m_ui->Grid1);
    CmdLoad_Bus_Expense(m_job, QStringLiteral("1"), m_ui->Grid2);
    // Marking comes after the loading because it works on the rows now in the grid.
    MarkOtherFeeRows(m_ui->Grid1);
    MarkOtherFeeRows(m_ui->Grid2);
}

// Reloads both fee lists around their active rows, and returns true only when both were read.
bool frmFeeYw::readFeesBack()
{
    bool ok = true;
    for (int direction : {0, 1}) {
        spread::SpreadGrid *g = gridOf(direction);
        // The reload stands left of the && so that it runs even when ok is already false; the
        // other way round, a failed receivable list would leave the payable list unread. The key
        // column falls back to 1 when the field is not found.
        ok = core::ReloadKeepingRow(g, std::max(g->columnOfField(QStringLiteral("费用单号")), 1), [&] {
                 return CmdLoad_Bus_Expense(m_job, QString::number(direction), g);
             })
          && ok;
        MarkOtherFeeRows(g);
        // The row may come back confirmed or audited, so its buttons are worked out again from the
        // new values.
        if (g->ActiveRow() > 0)
            ApplyRowRights(direction, g->ActiveRow());
    }
    return ok;
}

bool frmFeeYw::CmdLoad_Bus_Expense(const QString &job, const QString &direction, spread::SpreadGrid *g)
{
    // A blank job returns false before the grid is touched, so the rows it shows stay.
    if (job.trimmed().isEmpty())
        return false;
    // Only the text "1" means payable; every other text is taken as receivable.
    const int d = direction == QLatin1String("1") ? 1 : 0;
    QStringList added;
    // The columns put in beyond the user's layout are collected in added, and loadList is told of
    // them together with the rows.
    const QString select = selectWithNeeded(g, kFeeYwLayouts[d], kFeeColumns, &added);
    return loadList(g, jobFeeList(job, d, kFeeYwLayouts[d], select, QStringLiteral(" ORDER BY operatedate, lower(expenseid::text)")),
                    added);
}

void frmFeeYw::CmdS_Click() { loadBills(); }

// Passes on the result of loadBills(), which CmdS_Click() drops, so the caller can tell a failed
// read from a good one.
bool frmFeeYw::readBillsBack()
{
    spread::SpreadGrid *g = m_ui->grdAccount;
    return core::ReloadKeepingRow(g, std::max(g->columnOfField(QStringLiteral("帐单号")), 1), [this] { return loadBills(); });
}

bool frmFeeYw::loadBills()
{
    // No message here, because start() and the reloads call this for users without the right too.
    if (!core::HasCmdRight(kBillModule, QStringLiteral("F")))
        return false;
    QStringList added;
    grid::ListDefinition def;
    def.objectName = kAccountLayout;
    def.selectList = selectWithNeeded(m_ui->grdAccount, kAccountLayout, kAccountColumns, &added);
    def.from = QStringLiteral(" FROM vw_feeyw_account");
    def.linesOf = QStringLiteral("bus_account");
    def.linesAlias = QStringLiteral("vw_feeyw_account");
    // The job number is bound as a value, not written into the text. It is taken from the window's
    // text box, which start() filled with m_job.
    def.fixed = {QStringLiteral(" WHERE consigncode = ?"), {m_ui->txtConsignCode->text().trimmed()}};
    def.orderBy = grid::OrderByCaseless({QStringLiteral("accountid")});
    def.rowsOf = QStringLiteral("bus_account");
    def.rowsOfKey = {{QStringLiteral("帐单号"), QStringLiteral("accountid")}};
    return loadList(m_ui->grdAccount, def, added);
}

namespace {
// Payable confirmation has a letter of its own (Q): F of the module is its
// query command.
const char *const kRowLetters[2][3] = {{"C", "G", "E"}, {"D", "H", "Q"}};
// Same order as the columns of kRowLetters: edit, delete, confirm. One set serves both directions,
// so confirming an other fee asks L0 whether it is receivable or payable.
const char *const kOtherLetters[3] = {"J0", "K0", "L0"};
} // namespace

// Gives the letter for the check against the job, after rowCommandAllowed() has judged the row.
// Deleting an ordinary payable fee gives H, deleting an other fee K0.
QString frmFeeYw::rowLetter(int direction, int kind, int row) const
{
    return QString::fromLatin1(isOtherFee(direction, row) ? kOtherLetters[kind] : kRowLetters[direction][kind]);
}

// kind: 0 edit, 1 delete, 2 confirm.
bool frmFeeYw::rowCommandAllowed(int direction, int kind, int row) const
{
    // Confirming also needs the window's fee confirmation (B of the job
    // module), which greys every confirm button at load.
    if (kind == 2 && !core::HasCmdRight(kJobFeeButtonsModule, QStringLiteral("B")))
        return false;
    // Other fees go by a plain yes or no right; who entered them does not count.
    if (isOtherFee(direction, row))
        return core::HasCmdRight(kFeeModule, QString::fromLatin1(kOtherLetters[kind]));
    // For ordinary fees the letter carries a scope, and the row's 录入人 must fall within it. A user
    // with scope Own is thus allowed on one row and refused on the next, which is why the buttons
    // follow the active row.
    return ownerInScope(core::CmdRightScope(kFeeModule, QLatin1Char(kRowLetters[direction][kind][0])),
                        rowValue(gridOf(direction), row, QStringLiteral("录入人")));
}

void frmFeeYw::ApplyRowRights(int direction, int row)
{
    spread::SpreadGrid *g = gridOf(direction);
    // Rows are numbered from 1, and a reload can leave fewer of them than the caller's row number.
    if (row <= 0 || row > g->MaxRows())
        return;
    auto *u = m_ui.get();
    QPushButton *buttons[3] = {direction == 0 ? u->CmdEditI : u->cmdEditO, direction == 0 ? u->CmdDelI : u->cmdDelO,
                               direction == 0 ? u->CmdAudSimpleI : u->cmdAudSimpleO};
    // A button follows the row's rights; without any of them it is off, so
    // that no row command is offered that its right would refuse.
    for (int k = 0; k < 3; ++k)
        buttons[k]->setEnabled(rowCommandAllowed(direction, k, row) && (k == 0 || m_jobOpen));
    // Must come after the loop, which would otherwise switch the button on again: a fee audited by
    // finance is not offered for deletion, whatever the rights.
    if (rowValue(g, row, QStringLiteral("财务审核")) == QLatin1String("1"))
        buttons[1]->setEnabled(false);
}

void frmFeeYw::AddFee(int direction)
{
    if (!core::CheckCmdRight(kFeeModule, direction == 0 ? QStringLiteral("N") : QStringLiteral("Z"), m_job))
        return;
    // No record is passed, in contrast to OpenFeeDialog, so the dialog starts without a stored
    // fee.
    openFeeDialog(m_job, direction, bCK, false, nullptr);
}

void frmFeeYw::OpenFeeDialog(int direction)
{
    int row = 0;
    const QString feeNo = currentFeeNo(direction, &row);
    if (feeNo.isEmpty())
        return;
    // A double click edits within the same scope as 修改.
    if (!rowCommandAllowed(direction, 0, row)) {
        core::ShowNoRight();
        return;
    }
    // The dialog gets the fee as findFee reads it by number, not the cells of the row, which hold
    // only the listed columns. When it is not found nothing opens.
    bus_expense stored;
    if (findFee(feeNo, stored, kFeeYwTitle))
        openFeeDialog(m_job, direction, bCK, false, &stored);
}

// The checks run from cheap to costly: pending read-back, row right, job right, then the stored
// fee itself. The question comes only after all of them, so a user is not asked to confirm a
// deletion already known to be refused.
void frmFeeYw::DeleteFeeRow(int direction)
{
    if (!m_readBack.readyToWrite(kFeeYwTitle))
        return;
    int row = 0;
    const QString feeNo = currentFeeNo(direction, &row);
    if (feeNo.isEmpty())
        return;
    if (!rowCommandAllowed(direction, 1, row)) {
        core::ShowNoRight();
        return;
    }
    if (!core::CheckCmdRight(kFeeModule, rowLetter(direction, 1, row), m_job))
        return;
    bus_expense stored;
    if (!findFee(feeNo, stored, kFeeYwTitle))
        return;
    if (!stored.ChkWhetherCanDel(stored)) {
        ui::showMessage(stored.lastError().message, ui::Icon::Warning, kFeeYwTitle);
        return;
    }
    // The fee as the row shows it, held while its write-offs are cancelled
    // with it in one transaction; checked as shown before the question.
    core::PressResult done = core::PressOnShownRow(
        QStringLiteral("删除"), shownFeeRow(gridOf(direction), row),
        [&stored, &feeNo](QString &reason) {
            if (stored.DeleteWithWriteOffs(feeNo))
                return true;
            reason = stored.lastError().message;
            return false;
        },
        [] {
            return ui::showMessage(QStringLiteral("是否确认删除？"), ui::Icon::Warning, kFeeYwTitle, ui::Buttons::OkCancel)
                   == ui::Answer::Ok;
        });
    // The work above captured stored by reference, so this same object carries the warning of the
    // deletion just done. It is shown before EndPress reports the success.
    if (done.done() && !stored.lastWarning().isEmpty())
        ui::showMessage(stored.lastWarning(), ui::Icon::Warning, kFeeYwTitle);
    // When EndPress returns false, the reason is shown here, unless the result is marked quiet.
    if (!core::EndPress(m_readBack, done, QStringLiteral("费用 %1的删除").arg(feeNo), QStringLiteral("删除成功！"), kFeeYwTitle)
        && !done.quiet())
        ui::showMessage(done.message, ui::Icon::Warning, kFeeYwTitle);
}

// Returns the work for one fee, to be run later by the press routines: flag 1 confirms, 0 takes
// the confirmation back. Number and flag are captured by value, so it does not depend on the
// caller's variables, and the user and date are read when it runs. On failure it leaves the text
// in reason.
core::PressWork frmFeeYw::confirmWork(const QString &feeNo, int flag)
{
    return [feeNo, flag](QString &reason) {
        bus_expense fee;
        if (fee.ValidateByID(feeNo, core::login().userId, core::GetToday().toString(QStringLiteral("yyyy-MM-dd")), flag))
            return true;
        reason = fee.lastError().message;
        return false;
    };
}

void frmFeeYw::ConfirmOne(int direction)
{
    if (!m_readBack.readyToWrite(kFeeYwTitle))
        return;
    spread::SpreadGrid *g = gridOf(direction);
    const int row = g->ActiveRow();
    if (row <= 0)
        return;
    if (!rowCommandAllowed(direction, 2, row)) {
        core::ShowNoRight();
        return;
    }
    if (!core::CheckCmdRight(kFeeModule, rowLetter(direction, 2, row), m_job))
        return;
    // The button is a switch: on a confirmed row it takes the confirmation back. This stands after
    // the right checks, so both ways need the same confirm right.
    if (rowValue(g, row, QStringLiteral("业务确认")) == QLatin1String("1")) {
        CancelFeeConfirmation(direction);
        return;
    }
    const QString feeNo = rowValue(g, row, QStringLiteral("费用单号"));
    if (feeNo.isEmpty())
        return;
    core::PressResult done = core::PressOnShownRow(QStringLiteral("业务确认"), shownFeeRow(g, row), confirmWork(feeNo, 1));
    if (!core::EndPress(m_readBack, done, QStringLiteral("费用 %1的业务确认").arg(feeNo), QStringLiteral("业务确认完成！"),
                        kFeeYwTitle)
        && !done.quiet())
        ui::showMessage(done.message, ui::Icon::Warning, kFeeYwTitle);
}

// Called from ConfirmOne, which has already asked the rights; this method asks for none itself. It
// does read the active row and its flag again.
void frmFeeYw::CancelFeeConfirmation(int direction)
{
    if (!m_readBack.readyToWrite(kFeeYwTitle))
        return;
    spread::SpreadGrid *g = gridOf(direction);
    const int row = g->ActiveRow();
    if (row <= 0)
        return;
    if (rowValue(g, row, QStringLiteral("业务确认")) != QLatin1String("1")) {
        ui::showMessage(QStringLiteral("未业务确认,不能取消"), ui::Icon::Warning, kFeeYwTitle);
        return;
    }
    const QString feeNo = rowValue(g, row, QStringLiteral("费用单号"));
    bus_expense fee;
    if (!fee.ChkWhetherCanCancelValidate(feeNo)) {
        // A false answer has two meanings: the check itself failed, and then its error is shown,
        // or the fee has been audited by finance.
        ui::showMessage(fee.lastError().isError() ? fee.lastError().message
                                                  : QStringLiteral("不能取消业务确认,该单据已经进行了财务审核"),
                        ui::Icon::Warning, kFeeYwTitle);
        return;
    }
    core::PressResult done = core::PressOnShownRow(QStringLiteral("取消业务确认"), shownFeeRow(g, row), confirmWork(feeNo, 0));
    if (!core::EndPress(m_readBack, done, QStringLiteral("费用 %1的取消业务确认").arg(feeNo),
                        QStringLiteral("取消业务确认完成！"), kFeeYwTitle)
        && !done.quiet())
        ui::showMessage(done.message, ui::Icon::Warning, kFeeYwTitle);
}

void frmFeeYw::ConfirmAll(int direction)
{
    const QString question = direction == 0 ? QStringLiteral("系统将业务确认应收项目的所有票据，确认吗？")
                                            : QStringLiteral("系统将业务业务确认应付项目的所有票据，确认吗？");
    // The right first, by its scoped letter as the rows check it (the bare
    // letter would also match an unscoped command of that letter): a user
    // who may not confirm is not asked to.
    if (!core::CheckCmdRight(kJobFeeButtonsModule, QStringLiteral("B"), m_job) || !m_readBack.readyToWrite(kFeeYwTitle))
        return;
    if (core::CmdRightScope(kFeeModule, QLatin1Char(kRowLetters[direction][2][0]), m_job) == core::RightScope::None) {
        core::ShowRefusal();
        return;
    }
    // Gather: the unconfirmed rows the user may confirm, as shown. With
    // none there is nothing to ask about, and nothing was confirmed.
    spread::SpreadGrid *g = gridOf(direction);
    // rows and feeNos are filled together, so index i means the same fee in both. Of five rows
    // with row 2 confirmed and row 4 out of scope they hold rows 1, 3 and 5; index 1 is row 3, and
    // refused is 1.
    std::vector<core::ShownRow> rows;
    std::vector<int> gridRows;
    QStringList feeNos;
    int refused = 0;
    for (int r = 1; r <= g->MaxRows(); ++r) {
        const QString feeNo = rowValue(g, r, QStringLiteral("费用单号"));
        if (feeNo.isEmpty() || rowValue(g, r, QStringLiteral("业务确认")) == QLatin1String("1"))
            continue;
        if (!rowCommandAllowed(direction, 2, r)) {
            ++refused;
            continue;
        }
        rows.push_back(shownFeeRow(g, r));
        gridRows.push_back(r);
        feeNos << feeNo;
    }
    if (rows.empty()) {
        // Tells apart two reasons for an empty list: unconfirmed fees exist but none is the user's
        // to confirm, or there are none left at all.
        if (refused > 0)
            core::ShowRefusal();
        else
            ui::showMessage(direction == 0 ? QStringLiteral("没有未业务确认的应收费用，没有确认任何费用。")
                                           : QStringLiteral("没有未业务确认的应付费用，没有确认任何费用。"),
                            ui::Icon::Information, kFeeYwTitle);
        return;
    }
    // Each fee checked as shown before the question, then confirmed, or
    // named with why not.
    std::vector<core::PressResult> results = core::PressOnShownRows(
        QStringLiteral("业务确认"), rows, [&](size_t i) { return confirmWork(feeNos[int(i)], 1); },
        [&question] { return ui::showMessage(question, ui::Icon::Warning, QString(), ui::Buttons::YesNo) == ui::Answer::Yes; });
    const QString summary = core::PressSummary(QStringLiteral("业务确认"), rows, results);
    // One fee that was not confirmed is enough to turn the closing message into a warning. The
    // summary is built before this, from the same results.
    const bool all = std::all_of(results.cbegin(), results.cend(), [](const core::PressResult &r) { return r.done(); });
    if (!core::EndPresses(m_readBack, results, QStringLiteral("工作号 %1 的费用业务确认").arg(m_job.trimmed()), summary,
                          kFeeYwTitle, all ? ui::Icon::Information : ui::Icon::Warning)
        && std::none_of(results.cbegin(), results.cend(), [](const core::PressResult &r) { return r.quiet(); }))
        ui::showMessage(summary, ui::Icon::Warning, kFeeYwTitle);
}

void frmFeeYw::ListSettings(int direction)
{
    // The list is read again only when the settings dialog reports a change to apply; otherwise
    // the grid stays as it is.
    if (runListSettings(kFeeYwLayouts[direction]))
        CmdLoad_Bus_Expense(m_job, QString::number(direction), gridOf(direction));
}

void frmFeeYw::BillSettings()
{
    if (runListSettings(kAccountLayout))
        CmdS_Click();
}

void frmFeeYw::VoidBill()
{
    if (!m_billsBack.readyToWrite(kFeeYwTitle))
        return;
    spread::SpreadGrid *g = m_ui->grdAccount;
    const int row = g->ActiveRow();
    if (row <= 0 || row > g->MaxRows())
        return;
    const QString bill = rowValue(g, row, QStringLiteral("帐单号")).trimmed();
    if (bill.isEmpty())
        return;
    // 有效标志 "0" means the bill is already void. The two flag tests use the values shown in the grid
    // and only give an early answer without a question.
    if (rowValue(g, row, QStringLiteral("有效标志")).trimmed() == QLatin1String("0")) {
        ui::showMessage(QStringLiteral("已经作废，不能再作废！"), ui::Icon::Warning, kFeeYwTitle);
        return;
    }
    // As the bill windows refuse it; the void itself checks again under the bill's lock.
    if (rowValue(g, row, QStringLiteral("确认标志")).trimmed() == QLatin1String("1")) {
        ui::showMessage(QStringLiteral("已经客户确认，不能作废！"), ui::Icon::Warning, kFeeYwTitle);
        return;
    }
    if (!core::CheckCmdRight(kBillModule, QStringLiteral("D"), m_job))
        return;
    // The question is passed in as a callback, so the linked routine decides when to ask it. It
    // also receives m_billsBack, to read the bills again after a void that was done.
    const core::PressResult done = feeWindowLinks().voidBill(ShownBillRow(g, row), m_billsBack, [] {
        return ui::showMessage(QStringLiteral("是否作废?"), ui::Icon::Warning, kFeeYwTitle, ui::Buttons::OkCancel) == ui::Answer::Ok;
    });
    // Refused: the bills as stored now, another desk may have voided or
    // confirmed one. Done, the read-back has read them.
    if (!done.done() && !done.quiet())
        core::ReloadKeepingActiveRow(g, QStringLiteral("帐单号"), [this] { CmdS_Click(); });
}

// Serves both bill buttons: on is true for Cmdok, which confirms, and false for Cmdok1, which
// takes the confirmation back. The right asked is B of the job buttons, the same one that enables
// the two buttons in start().
void frmFeeYw::ConfirmBill(bool on)
{
    if (!m_billsBack.readyToWrite(kFeeYwTitle))
        return;
    spread::SpreadGrid *g = m_ui->grdAccount;
    const int row = g->ActiveRow();
    if (row <= 0 || row > g->MaxRows())
        return;
    const QString question = on ? QStringLiteral("是否执行帐单确认？") : QStringLiteral("是否执行取消该帐单确认？");
    const QString bill = rowValue(g, row, QStringLiteral("帐单号")).trimmed();
    if (bill.isEmpty())
        return;
    if (!core::CheckCmdRight(kJobFeeButtonsModule, QStringLiteral("B"), m_job))
        return;
    const core::PressResult done = feeWindowLinks().confirmBill(ShownBillRow(g, row), on, m_billsBack, [&question] {
        return ui::showMessage(question, ui::Icon::Warning, QString(), ui::Buttons::YesNo) == ui::Answer::Yes;
    });
    if (!done.done() && !done.quiet())
        core::ReloadKeepingActiveRow(g, QStringLiteral("帐单号"), [this] { CmdS_Click(); }); // the bills as stored now
}

// Returns true only when the fees were imported; a refusal, a "no", a cancel and an error all give
// false. Inside, the free function needs its fees:: prefix because this member of the same name
// hides it.
bool frmFeeYw::ImportQuotation()
{
    // The right first: a user who may not add fees is not asked to confirm.
    if (!core::CheckCmdRight(kFeeModule, QStringLiteral("N"), m_job))
        return false;
    if (!ui::askYesNo(QStringLiteral("确定要导入报价单应收费用吗？"), ui::kDefaultTitle, ui::Icon::Warning))
        return false;
    db::DbError error;
    const QString bjbh = LinkedQuotation(m_job, error);
    // Only a failed look-up stops here; whatever number came back, even an empty one, is left to
    // the import to judge.
    if (error.isError()) {
        ui::showMessage(error.message, ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }

    // A second import asks once whether the charges the job holds take the
    // quotation's figures (never adding them twice), and adds a second
    // freight fee only when the clerk chooses it.
    const QuotationImportOutcome out = fees::ImportQuotation(m_job, bjbh, bCK, [](const QString &question) {
        return ui::askYesNo(question, ui::kDefaultTitle, ui::Icon::Warning);
    }, [this](const QString &why, const QString &quotation, const QStringList &rateNumbers) {
        return PickQuotationLineDialog(why, quotation, rateNumbers, this);
    }, [](const QString &question) {
        // Yes replaces the standing freight fee, No adds a second one. Any other answer cancels,
        // so the default case never changes a fee.
        switch (ui::showMessage(question, ui::Icon::Question, ui::kDefaultTitle, ui::Buttons::YesNoCancel)) {
        case ui::Answer::Yes: return StandingFreight::Replace;
        case ui::Answer::No: return StandingFreight::Add;
        default: return StandingFreight::Cancel;
        }
    });
    // Tested before ok, so that an import the clerk broke off ends without an error message.
    if (out.cancelled)
        return false;
    if (!out.ok) {
        // A failure carries either a message of the import's own or a database error; the first is
        // preferred and shown as a warning, the second as critical.
        if (!out.message.isEmpty())
            ui::showMessage(out.message, ui::Icon::Warning, QStringLiteral("提示"));
        else
            ui::showMessage(out.error.message, ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }
    // The lists are read before the success message, so the imported fees are already visible
    // behind it.
    cmnInitExpense();
    // The second part appears only when fees were replaced: with two of them it adds a line with
    // the count 2 and then one line for each.
    ui::showMessage(QStringLiteral("系统提示：报价单应收费用项目已经导入!")
                        + (out.replaced.isEmpty() ? QString()
                                                  : QStringLiteral("\n已替换原有费用%1笔：\n").arg(out.replaced.size())
                                                        + out.replaced.join(QLatin1Char('\n'))),
                    ui::Icon::None, QStringLiteral("提示"));
    return true;
}

namespace {
// One handoff for the whole program, created at the first call. It is reached from outside only
// through the two functions below, one read-only and one for writing, so a search for
// editFeeAccount finds the writers.
FeeAccountHandoff &feeAccountHandoff()
{
    static FeeAccountHandoff handoff;
    return handoff;
}
} // namespace

const FeeAccountHandoff &feeAccount() { return feeAccountHandoff(); }
FeeAccountHandoff &editFeeAccount() { return feeAccountHandoff(); }

// One shared set of links, also created at first use. The bill commands of this window call
// through it instead of naming the bill windows directly.
FeeWindowLinks &feeWindowLinks()
{
    static FeeWindowLinks links;
    return links;
}

void frmFeeYw::NewBill()
{
    feeWindowLinks().newBill(this, m_job);
    // The link's outcome is not looked at, so the bills are read again in any case, even when none
    // was made.
    CmdS_Click();
}

void frmFeeYw::EditBill()
{
    const int row = m_ui->grdAccount->ActiveRow();
    if (row <= 0 || row > m_ui->grdAccount->MaxRows())
        return;
    const QString bill = rowValue(m_ui->grdAccount, row, QStringLiteral("帐单号")).trimmed();
    if (bill.isEmpty())
        return;
    feeWindowLinks().openBill(this, m_job, bill);
    CmdS_Click();
}

void frmFeeYw::OpenProfit()
{
    // The callback hands the profit window a pointer to this one, so this window has to stay alive
    // while that pointer is used.
    openProfitWindow([this](frmFeeYwTj *w) { w->Frm = this; });
}

void frmFeeYw::OpenState()
{
    const QString job = m_ui->txtConsignCode->text().trimmed();
    workflow::OpenWorkState(this, job, kFeeFlow);
}

// Opens the window for one job and returns when it is closed. A blank number is refused with a
// message before the shared handoff is touched.
void ShowJobFees(QWidget *parent, const QString &jobNumber, int direction, const QString &businessCode)
{
    if (jobNumber.trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("请选择工作号码!"), ui::Icon::Warning, QStringLiteral("提示"));
        return;
    }
    // Must be written before start(), which takes its job number from here and not from a
    // parameter.
    fees::editFeeAccount().context.ConsignCode = jobNumber.trimmed();
    frmFeeYw window(parent);
    // Set before the window runs, because the fee dialogs and the quotation import pass bCK on.
    window.bCK = ExportFlagOf(businessCode, direction);
    window.start();
    ui::runModal(window);
}

} // namespace vt::fees
