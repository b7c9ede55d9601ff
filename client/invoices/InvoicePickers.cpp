/*
 * Two dialogs search fees, let the user tick rows in a grid and hand the ticked fee numbers on.
 * Both turn their input boxes into a fee filter, load a view through a list loader and then make
 * the tick column editable. The first dialog takes a kind at construction, which decides its
 * layout name, view, columns and saved date caption; its result is stored on confirmation and read
 * after the modal run. The second passes its ticks to the invoice window, and runs the first to
 * bring in further fees. The date button's caption is state: a search compares it to choose the
 * date column.
 */
#include "client/invoices/InvoicePickers.h"

#include "ui_frmInvoiceExpenseSelect.h"
#include "ui_frmInvoiceExpenseSelect1.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/ComboFillers.h"
#include "client/core/DbRoutines.h"
#include "client/core/FinanceParameters.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/PopupMenu.h"
#include "client/fees/FeeListFilter.h"
#include "client/grid/GridLayout.h"
#include "client/fees/FeeListSupport.h"
#include "client/grid/ListLoader.h"
#include "client/grid/frmSearchSmall.h"
#include "client/invoices/InvoiceEntry.h"
#include "client/listsettings/FrmListSet.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

namespace vt::invoices {

namespace {

// Each name goes to the list loader, to the column settings dialog and to the call that keeps the
// column widths. The three must get the same name, or settings made for a list would not reach it.
const QString kPickerLayout = QStringLiteral("frmInvoiceExpenseSelect_Grid1");
const QString kDebitPickerLayout = QStringLiteral("frmYWInvoiceExpenseSelect_Grid1");
const QString kCreationLayout = QStringLiteral("frmInvoiceExpenseSelect1_Grid1");
// These are column names of the select lists below and are looked up in the grid by exactly this
// text. A select list without the fee number column would make every selection come back empty.
const QString kTick = QStringLiteral("选择");
const QString kFeeNo = QStringLiteral("费用号");

// The blank first entry stands for no currency condition, since the searches skip a blank choice.
// If the query fails, the box holds just that entry.
void fillCurrencies(QComboBox *box)
{
    box->addItem(QString());
    if (auto rs = core::Db().query(QStringLiteral("SELECT curid FROM inf_currencykind WHERE yx = 1 ORDER BY lower(curid::text)")))
        for (int r = 0; r < rs->recordCount(); ++r)
            box->addItem(rs->at(r, 0).toString());
    box->setCurrentIndex(0);
}

// " AND expenseid NOT IN (?, ...)" for the fees already chosen.
void excludeFees(grid::ListFilter &f, const QStringList &ids)
{
    QStringList marks;
    for (const QString &id : ids) {
        // Blank numbers get neither a mark nor a value, so the two stay equal in count: F1, blank,
        // F2 gives NOT IN (?, ?) with the values F1 and F2.
        if (id.trimmed().isEmpty())
            continue;
        marks << QStringLiteral("?");
        f.values << id.trimmed();
    }
    // Without numbers nothing is added, because NOT IN () is not valid SQL. The text goes at the
    // end of the condition, as its values went to the end of the value list.
    if (!marks.isEmpty())
        f.sql += QStringLiteral(" AND expenseid NOT IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Has to follow a load that brings the columns. Columns count from 1, so a result of 0 or less
// means the grid has no tick column and is left alone.
void tickColumn(spread::SpreadGrid *g)
{
    const int col = g->columnOfField(kTick);
    if (col > 0) {
        g->setColCellType(col, spread::CellType::CheckBox);
        g->setColLocked(col, false);
    }
}

// Reads a row as unticked only when its tick cell holds 0. Three rows with ticks 1, blank and 0
// for fees F1, F2 and F3 give F1 and F2. Without a tick column all rows with a fee number count;
// without a fee number column the result is empty.
QStringList ticked(spread::SpreadGrid *g)
{
    QStringList ids;
    const int tick = g->columnOfField(kTick);
    const int id = g->columnOfField(kFeeNo);
    for (int r = 1; id > 0 && r <= g->MaxRows(); ++r) {
        if (tick > 0 && g->GetText(tick, r).trimmed() == u"0")
            continue;
        const QString fee = g->GetText(id, r).trimmed();
        if (!fee.isEmpty())
            ids << fee;
    }
    return ids;
}

void setAllTicks(spread::SpreadGrid *g, bool invert)
{
    const int tick = g->columnOfField(kTick);
    for (int r = 1; tick > 0 && r <= g->MaxRows(); ++r) {
        // A 0 becomes 1 and anything else becomes 0. A blank cell therefore turns into 0, which
        // agrees with ticked(), where blank counts as ticked.
        if (invert)
            g->SetText(tick, r, g->GetText(tick, r).trimmed() == u"0" ? QStringLiteral("1") : QStringLiteral("0"));
        else
            g->SetText(tick, r, QStringLiteral("1"));
    }
}

void untickActive(spread::SpreadGrid *g)
{
    const int tick = g->columnOfField(kTick);
    const int r = g->ActiveRow();
    // The active row can lie outside the data, for instance in an empty grid, so it is checked
    // before the cell is written.
    if (tick > 0 && r >= 1 && r <= g->MaxRows())
        g->SetText(tick, r, QStringLiteral("0"));
}

// Date type by a pop-up menu: the chosen caption, or empty when dismissed.
QString popupDateType(const QStringList &captions)
{
    core::cPopupMenu menu;
    menu.Popup(captions);
    return menu.SelMenuString();
}

} // namespace

// ---------------------------------------------------------------- picker

frmInvoiceExpenseSelect::frmInvoiceExpenseSelect(FeePickerKind kind, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmInvoiceExpenseSelect>()), m_kind(kind)
{
    m_ui->setupUi(this);
    setObjectName(kind == FeePickerKind::Invoice     ? QStringLiteral("frmInvoiceExpenseSelect")
                  : kind == FeePickerKind::DebitNote ? QStringLiteral("frmYWInvoiceExpenseSelect")
                                                     : QStringLiteral("frmInvoiceExpenseSelect2"));
    if (kind == FeePickerKind::DebitNote)
        setWindowTitle(QStringLiteral("费用选择"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *u = m_ui.get();
    m_party = new basedata::clsActorOperatorNew(this);
    m_party->strType = grid::frmSearchSmall::SettlementUnit;
    m_party->bind(u->txtBalanceUnit, u->txtBalanceUnitID, u->Command6);
    m_type = new basedata::clsActorOperatorNew(this);
    m_type->strType = grid::frmSearchSmall::FeeType;
    m_type->bind(u->txtExpenseTypeID, u->txtExpenseTypeName, u->Command10);
    // The name box carries the party's code in a property. Emptying the name must drop the code
    // too, or a code without a visible name would stay behind.
    connect(u->txtBalanceUnitID, &QLineEdit::textChanged, this, [u](const QString &t) {
        if (t.isEmpty())
            u->txtBalanceUnitID->setProperty(basedata::kBinderTagProperty, QString());
    });
    connect(u->txtExpenseTypeName, &QLineEdit::textChanged, this, [u](const QString &t) {
        if (t.isEmpty())
            u->txtExpenseTypeID->clear();
    });
    // The search starts with the current month up to today: on 17 May the boxes show 1 May and 17
    // May.
    const QDate today = core::GetToday();
    u->dtOperateDate1->setDate(QDate(today.year(), today.month(), 1));
    u->dtOperateDate2->setDate(today);
    // The invoice and debit-note pickers share one remembered caption, and the creation picker has
    // its own. chooseDateType() saves along the same split, so the two conditions must change
    // together.
    u->CmdDate->setText(kind != FeePickerKind::Creation ? core::finance().feeSelectDateCaption : core::finance().feeSelect2DateCaption);
    if (core::IsConnected()) {
        fillCurrencies(u->cboExpenseCurrID);
        core::FillUserComboByDepartment(u->cboOperator, QString());
        // Put in front after the users are filled in, so that the picker opens with no operator
        // chosen.
        u->cboOperator->insertItem(0, QString());
        u->cboOperator->setCurrentIndex(0);
    }
    connect(u->cmd_s, &QPushButton::clicked, this, [this] { Cmd_S_Click(); });
    connect(u->Command2, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(u->Command3, &QPushButton::clicked, this, [this] { CancelPick(); });
    connect(u->CmdSelectAll, &QPushButton::clicked, this, [this] { SelectAll(); });
    connect(u->CmdCancel, &QPushButton::clicked, this, [this] { UntickActive(); });
    connect(u->CmdDSelectAll, &QPushButton::clicked, this, [this] { InvertTicks(); });
    connect(u->CmdDate, &QPushButton::clicked, this, [this] { chooseDateType(); });
    connect(u->CmdSet, &QPushButton::clicked, this, [this] {
        listsettings::FrmListSet settings(this);
        settings.mObjectName = layoutName();
        ui::runModal(settings);
        // The list is searched again only when the settings dialog leaves a picked code behind;
        // otherwise the grid and its ticks stay as they are.
        if (!core::picked().code.isEmpty())
            Cmd_S_Click();
    });
    grid::SortAndKeepWidths(u->Grid1, layoutName());
    resize(1200, 640);
}

frmInvoiceExpenseSelect::~frmInvoiceExpenseSelect() = default;

QString frmInvoiceExpenseSelect::layoutName() const
{
    return m_kind == FeePickerKind::Invoice     ? kPickerLayout
           : m_kind == FeePickerKind::DebitNote ? kDebitPickerLayout
                                                : kCreationLayout;
}

void frmInvoiceExpenseSelect::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

// Going by the values set here, txtBalanceUnit holds the code and txtBalanceUnitID the name, with
// the code again as a property. The property is set last because putting in an empty name fires
// the handler that clears it.
void frmInvoiceExpenseSelect::setParty(const QString &code, const QString &name)
{
    m_ui->txtBalanceUnit->setText(code);
    m_ui->txtBalanceUnitID->setText(name);
    m_ui->txtBalanceUnitID->setProperty(basedata::kBinderTagProperty, code);
}

// Collects the conditions, adds the fees to leave out and loads the grid. It returns the loader's
// result, or false when the filter has failed.
bool frmInvoiceExpenseSelect::Cmd_S_Click()
{
    auto *u = m_ui.get();
    fees::FeeListFilter f;
    f.contains("consigncode", u->TxtConsignCode->text());
    f.between("consigncode", u->TxtConsignCode1->text(), u->TxtConsignCode2->text());
    // The invoice and debit-note pickers search by the code in the code box. The creation picker
    // takes the code stored with the name, and only while a name is shown.
    const QString party = m_kind != FeePickerKind::Creation
                              ? u->txtBalanceUnit->text().trimmed()
                              : (u->txtBalanceUnitID->text().isEmpty() ? QString() : basedata::BinderTag(u->txtBalanceUnitID));
    if (!party.isEmpty())
        f.equals("balanceunitid", party);
    f.contains("accountid", u->txtAccountID->text());
    f.contains("invoicenumber", u->txtInvoiceNumber->text());
    f.between("invoicenumber", u->txtInvoiceNumber1->text(), u->txtInvoiceNumber2->text());
    if (!u->txtExpenseTypeID->text().trimmed().isEmpty()) {
        // A type picked from the list has its code in the tag. Without a tag the typed text itself
        // is taken as the code.
        const QString tag = basedata::BinderTag(u->txtExpenseTypeID);
        f.equals("expensetypeid", tag.isEmpty() ? u->txtExpenseTypeID->text().trimmed() : tag);
    }
    if (!u->cboExpenseCurrID->currentText().trimmed().isEmpty())
        f.equals("expensecurrid", u->cboExpenseCurrID->currentText().trimmed());
    f.contains("expenseid", u->txtExpenseID->text());
    f.operatorNamed(u->cboOperator->currentText());
    // Stops before the loader is called, so the rows of the previous search stay in the grid.
    if (f.failed())
        return false;
    f.amountFrom("expensesum", u->txtExpenseSum1->text());
    f.amountTo("expensesum", u->txtExpenseSum2->text());
    // The range runs from the day before the first date to the day after the second.
    const QString type = u->CmdDate->text().trimmed();
    // With 1 May and 17 May in the boxes, the filter gets 30 April and 18 May. A caption that
    // matches none of the three below, a blank one included, leaves the dates out of the search.
    const QDate from = u->dtOperateDate1->date().addDays(-1);
    const QDate to = u->dtOperateDate2->date().addDays(1);
    if (type == u"操作日期")
        f.days("operatedate", from, to);
    else if (type == u"开船日期")
        f.days("saildate", from, to);
    else if (type == u"到港日期")
        f.days("arrivaldate", from, to);
    grid::ListFilter condition = f.filter();
    excludeFees(condition, STLExpenseID);

    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("a picker: its tick column is the clerk's unsaved choice, which a row read again would clear");
    def.objectName = layoutName();
    // One row per fee (the lists join the fee's type and job by their keys).
    def.selectList = m_kind != FeePickerKind::Creation
                         ? QStringLiteral("SELECT 选择, 费用号, 工作号, 收支, 费用种类, 单价, 数量, 计费单位, 币种, 金额,"
                                          " 结算单位, 委托号, SO编号, 提单号, 箱号, 帐单号, 备注")
                         : QStringLiteral("SELECT 选择, 费用号, 工作号, 收支, 费用种类, 单价, 数量, 计费单位, 币种, 金额,"
                                          " 结算单位, 委托号, SO编号, 提单号, 箱号, 帐单号, 发票号, 备注");
    // The fixed text set below opens the WHERE even when it has nothing to restrict, because
    // excludeFees() adds text that begins with AND.
    def.from = m_kind == FeePickerKind::DebitNote ? QStringLiteral(" FROM vw_debitexpense") : QStringLiteral(" FROM vw_expense");
    // A note takes dollar fees only, whatever currency is chosen.
    def.fixed.sql = m_kind == FeePickerKind::DebitNote ? QStringLiteral(" WHERE 1 = 1 AND 币种 = 'USD'") : QStringLiteral(" WHERE 1 = 1");
    def.orderBy = grid::OrderByCaseless({QStringLiteral("工作号"), QStringLiteral("费用号")});
    // Money in cents, as the fee lists show it.
    def.textRules = fees::feeTextRules();
    grid::ListRequest request;
    request.condition = condition;
    grid::ListLoader loader(def);
    const bool ok = loader.load(u->Grid1, request);
    tickColumn(u->Grid1);
    return ok;
}

void frmInvoiceExpenseSelect::Confirm()
{
    // The ticks are stored before the dialog closes, as the opener reads chosenFees() after the
    // modal run has ended.
    m_chosen = ticked(m_ui->Grid1);
    accept();
}

void frmInvoiceExpenseSelect::CancelPick()
{
    // Clears what an earlier confirmation of the same dialog may have stored, so that a cancelled
    // pick hands back nothing.
    m_chosen.clear();
    reject();
}

void frmInvoiceExpenseSelect::SelectAll() { setAllTicks(m_ui->Grid1, false); }
void frmInvoiceExpenseSelect::UntickActive() { untickActive(m_ui->Grid1); }
void frmInvoiceExpenseSelect::InvertTicks() { setAllTicks(m_ui->Grid1, true); }

// The last menu entry is blank, and choosing it or dismissing the menu gives an empty caption.
// That switches the date condition off, and the empty caption is saved like any other.
void frmInvoiceExpenseSelect::chooseDateType()
{
    const QString chosen = popupDateType({QStringLiteral("操作日期"), QStringLiteral("开船日期"), QStringLiteral("到港日期"), QString()});
    m_ui->CmdDate->setText(chosen);
    if (m_kind != FeePickerKind::Creation) {
        core::SaveInvoiceExpenseSelectDate(chosen);
    } else {
        core::SaveInvoiceExpenseSelect2Date(chosen);
    }
}

// ---------------------------------------------------------------- creation

frmInvoiceExpenseSelect1::frmInvoiceExpenseSelect1(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmInvoiceExpenseSelect1>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmInvoiceExpenseSelect1"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *u = m_ui.get();
    m_party = new basedata::clsActorOperatorNew(this);
    m_party->strType = grid::frmSearchSmall::SettlementUnit;
    m_party->bind(u->txtBalanceUnit, u->txtBalanceUnitID, u->Command6);
    connect(u->txtBalanceUnitID, &QLineEdit::textChanged, this, [u](const QString &t) {
        if (t.isEmpty())
            u->txtBalanceUnitID->setProperty(basedata::kBinderTagProperty, QString());
    });
    const QDate today = core::GetToday();
    u->dtOperateDate1->setDate(QDate(today.year(), today.month(), 1));
    u->dtOperateDate2->setDate(today);
    // The placeholder caption equals none of the date types that cmd_s_Click() tests, so until a
    // type is chosen the search has no date condition.
    u->CmdDate->setText(core::finance().feeSelect1DateCaption.isEmpty() ? QStringLiteral("日期类型") : core::finance().feeSelect1DateCaption);
    if (core::IsConnected())
        fillCurrencies(u->cboExpenseCurrID);
    connect(u->cmd_s, &QPushButton::clicked, this, [this] { cmd_s_Click(); });
    connect(u->Command2, &QPushButton::clicked, this, [this] { MakeInvoice(); });
    connect(u->Command3, &QPushButton::clicked, this, &QDialog::reject);
    connect(u->Command5, &QPushButton::clicked, this, [this] { AddFees(); });
    connect(u->CmdSelectAll, &QPushButton::clicked, this, [u] { setAllTicks(u->Grid1, false); });
    connect(u->CmdCancel, &QPushButton::clicked, this, [u] { untickActive(u->Grid1); });
    connect(u->CmdDSelectAll, &QPushButton::clicked, this, [u] { setAllTicks(u->Grid1, true); });
    connect(u->CmdDate, &QPushButton::clicked, this, [this] { chooseDateType(); });
    connect(u->CmdSet, &QPushButton::clicked, this, [this] {
        listsettings::FrmListSet settings(this);
        settings.mObjectName = kCreationLayout;
        ui::runModal(settings);
        if (!core::picked().code.isEmpty())
            cmd_s_Click();
    });
    grid::SortAndKeepWidths(u->Grid1, kCreationLayout);
    resize(1200, 640);
}

frmInvoiceExpenseSelect1::~frmInvoiceExpenseSelect1() = default;

void frmInvoiceExpenseSelect1::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

// Shared by the search and by AddFees(). Added rows are placed by column name, so both loads need
// the same names.
static const QString kCreationSelect = QStringLiteral(
    "SELECT 选择, 费用号, 工作号, 收支, 费用种类, 单价, 数量, 计费单位, 币种, 金额, 结算单位, 委托号, SO编号, 提单号,"
    " 箱号, 帐单号, 备注");

// Unlike the picker's search, this one matches the bill and boat texts exactly and passes the two
// dates on unwidened. It also lists only fees that are not invoiced yet.
bool frmInvoiceExpenseSelect1::cmd_s_Click()
{
    auto *u = m_ui.get();
    fees::FeeListFilter f;
    f.contains("consigncode", u->TxtConsignCode->text());
    if (!u->TxtHBLNo->text().trimmed().isEmpty())
        f.equals("billno", u->TxtHBLNo->text().trimmed());
    if (!u->TxtCMHC->text().trimmed().isEmpty())
        f.equals("boatinf", u->TxtCMHC->text().trimmed());
    if (!u->txtBalanceUnit->text().trimmed().isEmpty())
        f.equals("balanceunitid", u->txtBalanceUnit->text().trimmed());
    if (!u->cboExpenseCurrID->currentText().trimmed().isEmpty())
        f.equals("expensecurrid", u->cboExpenseCurrID->currentText().trimmed());
    const QString type = u->CmdDate->text().trimmed();
    const QDate from = u->dtOperateDate1->date();
    const QDate to = u->dtOperateDate2->date();
    // Whole days from the first date to the second.
    if (type == u"录入日期")
        f.days("operatedate", from, to);
    else if (type == u"审核日期")
        f.days("validatedate", from, to);
    else if (type == u"开航日期")
        f.days("saildate", from, to);

    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("a picker: its tick column is the clerk's unsaved choice, which a row read again would clear");
    def.objectName = kCreationLayout;
    def.selectList = kCreationSelect;
    // The subquery below does not look at delflag, so a fee whose link is merely marked as removed
    // stays out of this list as well. The picker opened by AddFees() sets no such limit.
    def.from = QStringLiteral(" FROM vw_expense");
    // Fees on no invoice, and never linked to one.
    def.fixed.sql = QStringLiteral(" WHERE btrim(invoicenumber) = ''"
                                   " AND expenseid NOT IN (SELECT expenseid FROM bus_invoiceexpense)");
    def.orderBy = grid::OrderByCaseless({QStringLiteral("工作号"), QStringLiteral("费用号")});
    // Money in cents, as the fee lists show it.
    def.textRules = fees::feeTextRules();
    grid::ListRequest request;
    request.condition = f.filter();
    grid::ListLoader loader(def);
    const bool ok = loader.load(u->Grid1, request);
    tickColumn(u->Grid1);
    return ok;
}

QStringList frmInvoiceExpenseSelect1::tickedFees() const
{
    return ticked(m_ui->Grid1);
}

void frmInvoiceExpenseSelect1::MakeInvoice()
{
    const QStringList fees = tickedFees();
    // The window gets this dialog's parent and not the dialog itself, which closes right
    // afterwards.
    ShowInvoiceForFees(parentWidget(), fees, invoiceList);
    accept();
}

// Runs the picker, then loads the chosen fees by their numbers alone, whatever conditions stand in
// this window's boxes.
void frmInvoiceExpenseSelect1::AddFees()
{
    auto *u = m_ui.get();
    frmInvoiceExpenseSelect picker(FeePickerKind::Creation, this);
    QStringList shown;
    const int id = u->Grid1->columnOfField(kFeeNo);
    // All listed fees are collected, ticked or not, so that the picker cannot offer a row the grid
    // already shows.
    for (int r = 1; id > 0 && r <= u->Grid1->MaxRows(); ++r)
        if (!u->Grid1->GetText(id, r).trimmed().isEmpty())
            shown << u->Grid1->GetText(id, r).trimmed();
    picker.STLExpenseID = shown;
    ui::runModal(picker);
    const QStringList chosen = picker.chosenFees();
    // Covers both a cancelled picker and a confirmation without ticks. From here on there is at
    // least one number, so the IN list below is never empty.
    if (chosen.isEmpty())
        return;
    QStringList marks;
    QVariantList values;
    for (const QString &c : chosen) {
        marks << QStringLiteral("?");
        values << c;
    }
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("a picker: its tick column is the clerk's unsaved choice, which a row read again would clear");
    def.objectName = kCreationLayout;
    def.selectList = kCreationSelect;
    def.from = QStringLiteral(" FROM vw_expense");
    def.fixed = {QStringLiteral(" WHERE expenseid IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'), values};
    def.orderBy = grid::OrderByCaseless({QStringLiteral("工作号"), QStringLiteral("费用号")});
    // Money in cents, as the fee lists show it.
    def.textRules = fees::feeTextRules();
    def.activateFirstRow = false;
    // An empty list takes its columns from the rows; else the fees go below
    // the rows listed, each field into the column of its name.
    spread::SpreadGrid *g = u->Grid1;
    // Read before the load, since the load itself creates the columns of an empty grid.
    const bool empty = g->MaxCols() == 0;
    def.intoGridColumns = def.appendRows = !empty;
    // Only a grid that has just got its columns needs the tick column set up. When rows are
    // appended, the column already has its check boxes.
    if (grid::ListLoader(def).load(g, {}) && empty)
        tickColumn(g);
}

void frmInvoiceExpenseSelect1::chooseDateType()
{
    const QString chosen = popupDateType({QStringLiteral("录入日期"), QStringLiteral("审核日期"), QStringLiteral("开航日期")});
    // A dismissed menu brings the placeholder back, and the placeholder is what gets saved. The
    // previous date type is not kept.
    m_ui->CmdDate->setText(chosen.isEmpty() ? QStringLiteral("日期类型") : chosen);
    core::SaveInvoiceExpenseSelect1Date(m_ui->CmdDate->text());
}

} // namespace vt::invoices
