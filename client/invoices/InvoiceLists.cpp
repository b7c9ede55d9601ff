/*
 * Finds invoices in two ways, both ending in a ListLoader that fills a grid. The query dialog
 * turns its entries into SQL conditions and loads the grid it was given, then closes; the job
 * window loads its own grid with the invoices that hold fees of one job. Conditions use positional
 * marks, so each piece of SQL and its values have to be appended together and in the same order.
 * The query dialog is modeless and frees itself on closing, while the job window runs modally and
 * needs strYWLSH set before LoadList.
 */
#include "client/invoices/InvoiceLists.h"

#include "ui_frmInvoiceQuery.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/DbRoutines.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/PopupMenu.h"
#include "client/core/Rights.h"
#include "client/grid/GridLayout.h"
#include "client/grid/ListLoader.h"
#include "client/grid/frmSearchSmall.h"
#include "client/invoices/InvoiceEntry.h"
#include "client/invoices/InvoiceRoutines.h"
#include "client/listsettings/FrmListSet.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::invoices {

namespace {
const QString kConsignLayout = QStringLiteral("frmConsignInvoice_Grid1");
}

// ---------------------------------------------------------------- query

frmInvoiceQuery::frmInvoiceQuery(spread::SpreadGrid *target, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmInvoiceQuery>()), m_target(target)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmInvoiceQuery"));
    auto *u = m_ui.get();
    // The range starts as the month so far: on 17 March it is 1 to 17 March. buildQuery uses it
    // only when the date button names one of the dates it knows.
    const QDate today = core::GetToday();
    u->dtInvoiceDateStart->setDate(QDate(today.year(), today.month(), 1));
    u->dtInvoiceDateEnd->setDate(today);
    // The blank first entry means no condition. buildQuery compares the text 已领用 itself, so a
    // change of wording has to be made in both places.
    u->cboReciveStatus->addItems({QString(), QStringLiteral("已领用"), QStringLiteral("未领用")});
    // Blank means any currency. It is added outside the database read, so the box still has this
    // choice when there is no connection or the read fails.
    u->cboInvoiceCurrTypeName->addItem(QString());
    if (core::IsConnected())
        if (auto rs = core::Db().query(QStringLiteral("SELECT curid FROM inf_currencykind WHERE yx = 1 ORDER BY lower(curid::text)")))
            for (int r = 0; r < rs->recordCount(); ++r)
                u->cboInvoiceCurrTypeName->addItem(rs->at(r, 0).toString());
    // Each binder ties a code box, a name box and a button to the lookup of settlement units. The
    // kind is set before bind(), and the dialog owns both binders as their parent.
    m_pay = new basedata::clsActorOperatorNew(this);
    m_pay->strType = grid::frmSearchSmall::SettlementUnit;
    m_pay->bind(u->txtPayCoID, u->txtPayCoName, u->Command1);
    m_receive = new basedata::clsActorOperatorNew(this);
    m_receive->strType = grid::frmSearchSmall::SettlementUnit;
    m_receive->bind(u->txtReciveCoID, u->txtReciveCoName, u->Command6);
    connect(u->cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(u->cmdExit, &QPushButton::clicked, this, &QDialog::close);
    connect(u->CmdDate, &QPushButton::clicked, this, [this] { chooseDateType(); });
    connect(u->txtInvoiceID1, &QLineEdit::returnPressed, this, [this] { cmdFind_Click(); });
}

// Defined here because the smart pointer can delete the form only where ui_frmInvoiceQuery.h has
// made its type complete.
frmInvoiceQuery::~frmInvoiceQuery() = default;

void frmInvoiceQuery::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

void frmInvoiceQuery::chooseDateType()
{
    core::cPopupMenu menu;
    menu.Popup({QStringLiteral("开票日期"), QStringLiteral("领用日期"), QStringLiteral("操作日期"), QStringLiteral("开船日期"),
                QStringLiteral("到港日期"), QStringLiteral("(选择时间)")});
    const QString chosen = menu.SelMenuString().trimmed();
    // The button's caption is the only place where the chosen date type is kept. An empty choice
    // or the last entry puts back (选择时间), which buildQuery matches to no column, so the date range
    // is ignored.
    m_ui->CmdDate->setText(chosen.isEmpty() ? QStringLiteral("(选择时间)") : chosen);
}

void frmInvoiceQuery::buildQuery(grid::ListDefinition &def, grid::ListRequest &request) const
{
    // Conditions are only appended to the request, so the caller must pass a fresh one; a used one
    // would keep its old filters.
    auto *u = m_ui.get();
    def.objectName = QStringLiteral("frmInvoiceSearch_Grid1");
    def.rowsOf = QStringLiteral("bus_invoice");
    def.rowsOfKey = {{QStringLiteral("aid"), QStringLiteral("bus_invoice.aid")}};
    def.selectList = QStringLiteral(
        "SELECT bus_invoice.InvoiceID AS 发票号, bus_invoice.InvoiceRemark AS 工作号,"
        " bus_invoice.paycoNo AS 付款单位, bus_invoice.InvoiceCurrType AS 发票币种,"
        " round(bus_invoice.InvoiceAmount, 2) AS 实际金额, bus_InvoiceExpesneCal.HZJE1 AS 发票金额,"
        " bus_invoice.SailNo AS 提运单号, bus_invoice.BoatInf AS 船名航次, bus_invoice.SailDate AS 开航日期,"
        " bus_invoice.StartPortNo AS 起运港, bus_invoice.DiscPortNo AS 中转港, bus_invoice.DistPortNo AS 目的港,"
        " bus_invoice.BankNo AS 银行帐号, bus_invoice.BankCoNo AS 开户行, bus_invoice.GsNo AS 工商登记号,"
        " bus_invoice.AccountPhone AS 财务电话, bus_invoice.Operator AS 制单, bus_invoice.DelFlag AS 作废标志,"
        " bus_invoice.AID");
    // One row per invoice (its printed block is keyed by it): the job is
    // looked for among its fees, which are not joined into the list.
    def.from = QStringLiteral(
        " FROM bus_invoice INNER JOIN bus_InvoiceExpesneCal ON bus_InvoiceExpesneCal.aid = bus_invoice.aid");
    // Always true: it supplies the WHERE, so that every condition below can start with AND
    // whichever of them are filled in.
    def.fixed.sql = QStringLiteral(" WHERE 1 = 1");
    def.orderBy = grid::OrderByCaseless({QStringLiteral("bus_invoice.InvoiceID")});
    grid::ListFilter &c = request.condition;
    // Blank text adds no condition. Other text may stand anywhere in the column: 123 finds A1234.
    // Only fixed column names go into the SQL text, while what the user typed is bound as a value.
    auto like = [&c](const char *col, const QString &text) {
        if (text.trimmed().isEmpty())
            return;
        c.sql += QStringLiteral(" AND ") + QLatin1String(col) + QStringLiteral(" LIKE ?");
        c.values << QLatin1Char('%') + text + QLatin1Char('%');
    };
    // Has no test for empty values, unlike the one above: the callers decide whether the condition
    // applies.
    auto eq = [&c](const char *col, const QVariant &v) {
        c.sql += QStringLiteral(" AND ") + QLatin1String(col) + QStringLiteral(" = ?");
        c.values << v;
    };
    like("bus_invoice.InvoiceID", u->txtInvoiceID->text());
    if (!u->txtInvoiceID1->text().trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM bus_InvoiceExpense JOIN Bus_Expense"
                                " ON Bus_Expense.expenseid = bus_InvoiceExpense.expenseid"
                                " WHERE bus_InvoiceExpense.aid = bus_invoice.aid AND Bus_Expense.Consigncode LIKE ?)");
        c.values << QLatin1Char('%') + u->txtInvoiceID1->text() + QLatin1Char('%');
    }
    if (!u->cboInvoiceCurrTypeName->currentText().trimmed().isEmpty())
        eq("bus_invoice.InvoiceCurrType", u->cboInvoiceCurrTypeName->currentText().trimmed());
    // The name is compared, not the code, and it must match the stored payer exactly.
    if (!u->txtPayCoName->text().isEmpty())
        eq("bus_invoice.PayCoNo", u->txtPayCoName->text());
    // Three cases: 已领用 asks for 1, any other non-empty text for 0, and blank sets no condition.
    const QString state = u->cboReciveStatus->currentText();
    if (state == u"已领用")
        eq("bus_invoice.receiveStatus", QStringLiteral("1"));
    else if (!state.isEmpty())
        eq("bus_invoice.receiveStatus", QStringLiteral("0"));
    like("bus_invoice.InvoiceTitle", u->txtInvoiceTitle->text());
    // A collecting party counts only when it was picked.
    if (!basedata::BinderTag(u->txtReciveCoName).isEmpty() && !u->txtReciveCoName->text().isEmpty())
        eq("bus_invoice.reciveCo", u->txtReciveCoName->text());
    // Text that is not a number is passed over without a message, as an empty box is. Both limits
    // are inclusive and work alone: 100 with no upper limit finds 100 and more. The value travels
    // as text and is cast to numeric, which avoids binary rounding.
    if (auto lo = Decimal::parse(QStringView(u->txtInvoiceAmountBegin->text()).trimmed())) {
        c.sql += QStringLiteral(" AND bus_invoice.InvoiceAmount >= ?::numeric");
        c.values << lo->toString();
    }
    if (auto hi = Decimal::parse(QStringView(u->txtInvoiceAmountEnd->text()).trimmed())) {
        c.sql += QStringLiteral(" AND bus_invoice.InvoiceAmount <= ?::numeric");
        c.values << hi->toString();
    }
    // This condition is always there: with the box cleared the list shows only invoices with print
    // status 0, not both kinds.
    eq("bus_invoice.printStatus", u->chkprintStatus->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // Ticking the box adds the deleted invoices to the others; it does not list them alone.
    if (!u->chkbDel->isChecked())
        c.sql += QStringLiteral(" AND bus_invoice.delflag = 0");
    const QString type = u->CmdDate->text().trimmed();
    const char *col = nullptr;
    // Both captions lead to the invoice date; the other three have a column each. Any other
    // caption leaves col null, and no date condition is added.
    if (type == u"开票日期" || type == u"操作日期")
        col = "bus_invoice.InvoiceDate";
    else if (type == u"领用日期")
        col = "bus_invoice.receivedate";
    else if (type == u"开船日期")
        col = "bus_invoice.SailDate";
    else if (type == u"到港日期")
        col = "bus_invoice.ArrivateDate";
    if (col) {
        // The end is moved on by one day and excluded, so times during the last day still count: 1
        // to 17 March becomes from 1 March to before 18 March. The one arg() call fills both
        // places of %1.
        c.sql += QStringLiteral(" AND %1 >= ?::date AND %1 < ?::date").arg(QLatin1String(col));
        c.values << u->dtInvoiceDateStart->date().toString(Qt::ISODate)
                 << u->dtInvoiceDateEnd->date().addDays(1).toString(Qt::ISODate);
    }
}

bool frmInvoiceQuery::cmdFind_Click()
{
    // The right is checked when the search is run, not when the dialog opens, and before any query
    // is built.
    if (!core::HasCmdRight(kInvoiceModule, QStringLiteral("F"))) {
        ui::showMessage(QStringLiteral("该用户未设置任何权限角色！"), ui::Icon::Warning, QStringLiteral("系统提示："));
        return false;
    }
    if (!m_target)
        return false;
    grid::ListDefinition def;
    grid::ListRequest request;
    buildQuery(def, request);
    grid::ListLoader loader(def);
    // When loading fails the dialog stays open with its entries, so the user can change them and
    // search again.
    if (!loader.load(m_target, request))
        return false;
    // The aid stays in the grid as a hidden column, so a row can still be traced to its invoice.
    const int aidCol = m_target->columnOfField(QStringLiteral("aid"));
    if (aidCol > 0)
        m_target->setColHidden(aidCol, true);
    // ShowInvoiceQuery marks the dialog to be deleted on close. Qt defers that deletion to the
    // event loop, so returning from here is still valid, but the dialog should not be used
    // afterwards.
    close();
    return true;
}

// ---------------------------------------------------------------- look-up by job

frmConsignInvoice::frmConsignInvoice(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConsignInvoice"));
    setWindowTitle(QStringLiteral("发票查询"));
    auto *top = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("工作号"), this));
    // The box shows this text only until LoadList writes the job number into it.
    lblYWLSH = new QLineEdit(QStringLiteral("Text1"), this);
    lblYWLSH->setObjectName(QStringLiteral("lblYWLSH"));
    lblYWLSH->setReadOnly(true);
    head->addWidget(lblYWLSH);
    head->addStretch(1);
    CmdSet = new QPushButton(QStringLiteral("设置"), this);
    CmdSet->setObjectName(QStringLiteral("CmdSet"));
    CmdRefresh = new QPushButton(QStringLiteral("刷新"), this);
    CmdRefresh->setObjectName(QStringLiteral("CmdRefresh"));
    head->addWidget(CmdSet);
    head->addWidget(CmdRefresh);
    top->addLayout(head);
    auto *frame = new QGroupBox(QStringLiteral("发票查询"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *fl = new QVBoxLayout(frame);
    Grid1 = new spread::SpreadGrid(frame);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    fl->addWidget(Grid1);
    top->addWidget(frame, 1);
    connect(CmdRefresh, &QPushButton::clicked, this, [this] { LoadList(); });
    // The settings window gets the layout name that the list definition also uses, so both concern
    // the same list. Whether to read the list again is taken from the shared core::picked(), not
    // from the result of the modal run.
    connect(CmdSet, &QPushButton::clicked, this, [this] {
        listsettings::FrmListSet settings(this);
        settings.mObjectName = kConsignLayout;
        ui::runModal(settings);
        if (!core::picked().code.isEmpty())
            LoadList();
    });
    grid::SortAndKeepWidths(Grid1, kConsignLayout);
    resize(1100, 560);
}

void frmConsignInvoice::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

bool frmConsignInvoice::LoadList()
{
    // The job comes from the caller through strYWLSH. Without it the user is told, and the grid
    // and the job box stay as they were.
    if (strYWLSH.trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("没有赋予初值！"), ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    lblYWLSH->setText(strYWLSH);
    return CmdLoad_bus_Invoice(strYWLSH);
}

bool frmConsignInvoice::CmdLoad_bus_Invoice(const QString &job)
{
    // Checked again because this method can be called directly with a job of its own; here a blank
    // one ends without a message.
    if (job.trimmed().isEmpty())
        return false;
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("bus_invoice");
    def.rowsOfKey = {{QStringLiteral("AID"), QStringLiteral("c.aid")}};
    def.objectName = kConsignLayout;
    // DISTINCT is needed because the joins give one row per fee: an invoice with three fees of the
    // job would otherwise appear three times. It works because the selected columns all come from
    // the invoice, so those three rows are equal; adding a fee column here would bring the repeats
    // back.
    def.selectList = QStringLiteral(
        "SELECT DISTINCT c.AID AS AID, c.InvoiceID AS 发票号, c.BankNo AS 银行帐号, c.BankCoNo AS 开户行,"
        " c.PayCoNo AS 付款单位, c.BoatInf AS 船名航次, c.SailNo AS 提运单号, c.SailDate AS 开航日期,"
        " c.StartPortNo AS 起运港, c.DiscPortNo AS 卸货港, c.DistPortNo AS 目的港, c.ArrivateDate AS 到港日期,"
        " c.OperType AS 业务类型, c.CoSign AS 企业签章, c.GsNo AS 工商登记号, c.AccountPhone AS 财务电话,"
        " c.TaxNo AS 税务登记号, c.InvoiceTitle AS 发票抬头, c.InvoiceCurrType AS 发票币种,"
        " round(c.InvoiceAmount, 2) AS 发票金额, c.ReciveCo AS 领用单位, c.Receiver AS 领用人, c.ReceiveDate AS 领用时间,"
        " c.Operator AS 制单, c.Checker AS 复核, c.printStatus AS 输出状态, c.ReceiveStatus AS 领用状态,"
        " c.bCancel AS 作废, c.InvoiceDate AS 开票日期, c.InvoiceRemark AS 发票备注, c.DelFlag AS 删除标志");
    def.from = QStringLiteral(" FROM bus_invoiceexpense a INNER JOIN bus_expense b ON a.expenseid = b.expenseid"
                              " INNER JOIN bus_invoice c ON c.invoiceid = a.invoiceid");
    def.fixed.sql = QStringLiteral(" WHERE 1 = 1");
    // PostgreSQL accepts an ORDER BY with DISTINCT only on selected expressions, so c.AID has to
    // stay in the select list.
    def.orderBy = QStringLiteral(" ORDER BY c.AID");
    grid::ListRequest request;
    // The job must match in full, unlike in the query dialog, where a part of the number is
    // enough. The filter is on the fees, so an invoice without a fee of this job is not listed.
    request.condition.sql = QStringLiteral(" AND b.consigncode = ?");
    request.condition.values << job.trimmed();
    grid::ListLoader loader(def);
    return loader.load(Grid1, request);
}

// ---------------------------------------------------------------- entry points

void ShowInvoiceQuery(QWidget *parent, spread::SpreadGrid *target)
{
    // Created on the heap because show() returns at once; WA_DeleteOnClose frees it after a
    // successful search or when the user closes it.
    auto *w = new frmInvoiceQuery(target, parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

void ShowConsignInvoice(QWidget *parent, const QString &jobIn)
{
    QString job = jobIn.trimmed();
    if (job.isEmpty()) {
        QInputDialog box(parent);
        box.setObjectName(QStringLiteral("InputBox"));
        box.setWindowTitle(QStringLiteral("输入工作号"));
        box.setLabelText(QStringLiteral("输入工作号"));
        // Cancelling the prompt and confirming a blank number both end quietly, with no window
        // opened.
        if (ui::runModal(box) != QDialog::Accepted)
            return;
        job = box.textValue().trimmed();
        if (job.isEmpty())
            return;
    }
    frmConsignInvoice w(parent);
    w.strYWLSH = job;
    // Loaded before the modal run, so the window comes up filled. The result is not tested: after
    // a failed load the window still opens, and its refresh button can try again.
    w.LoadList();
    ui::runModal(w);
}

} // namespace vt::invoices
