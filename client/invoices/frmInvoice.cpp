/*
 * Drives the window that makes, shows, saves, voids and prints an invoice or, with the debit note
 * kind, a foreign note. Load fills the boxes either from a list of fee ids or from a stored
 * document, and the fee grid then decides what the amount block holds: a change of fees runs
 * through RefreshAmountBlock and ConvertCurrency into the totals. m_header and m_cal are the
 * records tied to the controls by m_mapper, while m_headerCopy, m_calCopy, m_links and m_shownFees
 * hold the document as last loaded or saved. SaveInvoice and VoidInvoice compare against those
 * copies, so each path that shows another document must renew or clear them together with m_aid.
 */
#include "client/invoices/frmInvoice.h"

#include "ui_frmInvoice.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/CustomerLookups.h"
#include "client/basedata/TextEditors.h"
#include "client/core/DocumentLines.h"
#include "client/core/CommandKeys.h"
#include "client/core/OnePress.h"
#include "client/core/ComboFillers.h"
#include "client/core/DatePicker.h"
#include "client/core/DbRoutines.h"
#include "client/core/ErrorReport.h"
#include "client/core/FormInputRoutines.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/grid/ListLoader.h"
#include "client/grid/PrintHandoff.h"
#include "client/grid/frmSearchSmall.h"
#include "client/invoices/DebitNoteRoutines.h"
#include "client/invoices/InvoicePickers.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QDateEdit>
#include <QInputDialog>
#include <QToolBar>
#include <utility>

namespace vt::invoices {

using core::Db;
using core::MapKind;

namespace {

const QString kTip = QStringLiteral("提示");

// The one slot that setInvoicePrintHandoff writes and HandInvoicePrint reads. Being local to the
// function, it is built at first use and does not depend on the order in which other files'
// statics are set up. An empty function means the print designer is used.
InvoicePrintHandoff &printHandoff()
{
    static InvoicePrintHandoff h;
    return h;
}

void warn(const QString &text) { ui::showMessage(text, ui::Icon::Warning, kTip); }

// The grid's nine columns: caption and width; the first (the fee id) hidden.
struct FeeColumn {
    const char *caption;
    double width;
};
// The order is relied on by number elsewhere: feeIds reads column 1, addJobsToBox column 2 and
// updateAmountFromGrid column 7, and appendFees fills columns 1 to 9 by position. A column added
// or moved here must be followed in all of them.
constexpr FeeColumn kFeeColumns[] = {{"费用单号", 12}, {"工作号", 14}, {"收支", 4},  {"结算单位", 25}, {"费用种类", 12},
                                     {"币种", 6},      {"费用金额", 12}, {"帐单号", 10}, {"附加说明", 13}};

QString tagOf(const QWidget *w) { return basedata::BinderTag(w); }

// The same fees, in whatever order.
bool sameFees(const QStringList &a, const QStringList &b)
{
    // Folding case and sorting make the comparison blind to order, case, blanks and repeats: "b2,
    // A1, a1" and "A1, B2" both become "a1, b2" and count as the same fees.
    auto folded = [](const QStringList &ids) {
        QStringList out;
        for (const QString &id : CleanFeeIds(ids))
            out << id.toCaseFolded();
        out.sort();
        return out;
    };
    return folded(a) == folded(b);
}
// The tag carries a party's or port's code behind the box that shows its name. Setting it fires no
// text signal, so it has to be set before the text when a textChanged handler reads it.
void setTag(QWidget *w, const QString &v) { w->setProperty(basedata::kBinderTagProperty, v); }

} // namespace

// Gives back the handoff that was in force, so a caller can put it back afterwards by passing the
// returned value in again.
InvoicePrintHandoff setInvoicePrintHandoff(InvoicePrintHandoff handoff)
{
    return std::exchange(printHandoff(), std::move(handoff));
}

bool HandInvoicePrint(const QString &category, const QString &keys)
{
    const InvoicePrintHandoff &h = printHandoff();
    return h ? h(category, keys) : grid::RunPrintDesigner(category, keys);
}

// The order matters: setupUi creates the controls, setUpDebitNote then creates m_noteType, and
// only after that can the mappings choose between the note type list and txtOperType for the
// OperType column. The fee grid is set up last and stays empty until Load.
frmInvoice::frmInvoice(QWidget *parent, DocumentKind kind)
    : QDialog(parent), m_kind(kind), m_ui(std::make_unique<Ui::frmInvoice>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmInvoice"));
    if (isDebitNote())
        setUpDebitNote();
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *u = m_ui.get();
    buildToolBar();
    if (auto *box = qobject_cast<QBoxLayout *>(layout())) {
        box->insertWidget(0, m_toolBar);
        // Index 3 counts the toolbar just inserted at 0, so the stretch goes to what was item 2 of
        // the layout before.
        box->setStretch(3, 1);
    }
    u->txtOperType->setText(QStringLiteral("INVOICE"));
    for (QDateEdit *d : {u->dtInvoiceDate, u->dtSailDate, u->dtArrivateDate, u->dtReceiveDate}) {
        // An empty date shows empty, not as the marker date.
        auto *blankable = new core::clsDTCtl(this);
        blankable->setDt1(d);
        d->setDate(QDate::currentDate());
    }

    // Header: every column from its control; bCancel and DelFlag share the box.
    auto map = [this](QWidget *w, const char *col, MapKind k) { m_mapper.addMapping(w, &m_header, QString::fromLatin1(col), k); };
    map(u->txtInvoiceID, "InvoiceID", MapKind::Code);
    map(u->txtBankNo, "BankNo", MapKind::Combo);
    map(u->txtBankCoNo, "BankCoNo", MapKind::Text);
    // The column names cross the controls here: the party's name box is stored in PayCoNo, and its
    // code box in PayCoID.
    map(u->txtPayCoName, "PayCoNo", MapKind::Text);
    map(u->txtPayCoNo, "PayCoID", MapKind::Code);
    map(u->txtBoatInf, "BoatInf", MapKind::Text);
    map(u->txtSailNo, "SailNo", MapKind::Text);
    map(u->dtSailDate, "SailDate", MapKind::Date);
    map(u->txtStartPort, "StartPortNo", MapKind::Text);
    map(u->txtDiscPort, "DiscPortNo", MapKind::Text);
    map(u->txtDistPort, "DistPortNo", MapKind::Text);
    map(u->txtTransNo, "TransNo", MapKind::Text);
    map(u->dtArrivateDate, "ArrivateDate", MapKind::Date);
    if (m_noteType)
        map(m_noteType, "OperType", MapKind::Combo);
    else
        map(u->txtOperType, "OperType", MapKind::Code);
    map(u->txtCoSign, "CoSign", MapKind::Text);
    map(u->txtGsNo, "GsNo", MapKind::Text);
    map(u->txtAccountPhone, "AccountPhone", MapKind::Text);
    map(u->txtTaxNo, "TaxNo", MapKind::Text);
    map(u->txtInvoiceTitle, "InvoiceTitle", MapKind::Combo);
    map(u->cboInvoiceCurrTypeName, "InvoiceCurrType", MapKind::Combo);
    m_mapper.addMapping(u->txtInvoiceAmount, &m_header, QStringLiteral("InvoiceAmount"), MapKind::Decimal, 2);
    map(u->txtReciveCo, "ReciveCo", MapKind::Text);
    map(u->txtReceiver, "Receiver", MapKind::Text);
    map(u->dtReceiveDate, "ReceiveDate", MapKind::Date);
    map(u->txtOperator, "Operator", MapKind::Combo);
    map(u->txtChecker, "Checker", MapKind::Combo);
    map(u->chkprintStatus, "printStatus", MapKind::Check);
    map(u->chkReceiveStatus, "ReceiveStatus", MapKind::Check);
    map(u->chkbCancel, "bCancel", MapKind::Check);
    map(u->dtInvoiceDate, "InvoiceDate", MapKind::Date);
    map(u->txtInvoiceRemark, "InvoiceRemark", MapKind::Text);
    map(u->chkbCancel, "DelFlag", MapKind::Check);
    // Amount block.
    // The multi-line boxes keep the block's CR LF line ends, so that a box
    // left as loaded is written as it was stored.
    auto mapCal = [this](QWidget *w, const char *col) {
        m_mapper.addMapping(w, &m_cal, QString::fromLatin1(col),
                            qobject_cast<QPlainTextEdit *>(w) ? MapKind::Lines : MapKind::Text);
    };
    // The number box is mapped a second time, now to the amount block, so one write-back puts the
    // same InvoiceID in both records.
    mapCal(u->txtInvoiceID, "InvoiceID");
    mapCal(u->txtCargoDesc, "CargoDesc");
    mapCal(u->txtExpenseTypeName, "ExpenseTypeName");
    mapCal(u->txtPrice, "Price");
    mapCal(u->txtAmount, "Amount");
    mapCal(u->txtExpenseCurr, "ExpenseCurr");
    mapCal(u->txtExpenseSum, "ExpenseSum");
    mapCal(u->txtCalAmount, "CalAmount");
    mapCal(u->txtPrintRemark, "PrintRemark");
    mapCal(u->txtHZJE, "HZJE");
    // A list: shown by picking the stored currency, not as typed text.
    m_mapper.addMapping(u->txtHZCURR, &m_cal, QStringLiteral("HZCURR"), MapKind::Combo);
    mapCal(u->txtHZJE1, "HZJE1");
    mapCal(u->txtHZCURR1, "HZCURR1");
    m_mapper.showErrorsOf(m_header);
    m_mapper.showErrorsOf(m_cal);
    // The mapper gets a function rather than a pointer because the copies come and go: they are
    // unset for a new document, set by a load or save and reset by a void. Asking each time gives
    // the present state, null when nothing is stored.
    m_mapper.keepLoadedCopy(&m_header, [this]() -> core::Record * { return m_headerCopy ? &*m_headerCopy : nullptr; });
    m_mapper.keepLoadedCopy(&m_cal, [this]() -> core::Record * { return m_calCopy ? &*m_calCopy : nullptr; });

    // textChanged also fires when code sets the text. The handler copies the tag as it stands at
    // that moment, so callers set the tag of txtPayCoName first and its text second.
    connect(u->txtPayCoName, &QLineEdit::textChanged, this, [u](const QString &text) {
        // The receiving party follows the settlement party.
        u->txtReciveCo->setText(text);
        setTag(u->txtReciveCo, tagOf(u->txtPayCoName));
        u->txtReciveCoNo->setText(tagOf(u->txtPayCoName));
    });
    connect(u->txtBankNo, &QComboBox::activated, this, [this, u](int) {
        if (isDebitNote())
            return; // the quantity text, no account list
        // An account listed more than once gives the entry with the lowest id, and an account not
        // found empties the box instead of keeping the one of the previous choice.
        auto rs = Db().query(QStringLiteral("SELECT khyh FROM inf_baseinfcwxx WHERE zh = ? ORDER BY id LIMIT 1"),
                             {u->txtBankNo->currentText()});
        if (!rs) {
            ui::showMessage(Db().lastError().message, ui::Icon::Critical, kTip);
            return;
        }
        u->txtBankCoNo->setText(rs->recordCount() ? rs->at(0, 0).toString() : QString());
    });
    if (isDebitNote())
        connect(u->txtPayCoNo, &QLineEdit::textChanged, this, [this] { fillContact(); });
    // toggled fires for changes by code too, so the lock follows a loaded document. The date
    // handler below hangs on clicked, which only the user causes, so loading a ticked document
    // does not fill in a collection day.
    connect(u->chkReceiveStatus, &QCheckBox::toggled, this, [this] { setCollectionLock(); });
    // Ticked by the clerk on an invoice without a collection day: today, shown.
    connect(u->chkReceiveStatus, &QCheckBox::clicked, this, [u](bool on) {
        if (on && u->dtReceiveDate->date() == core::clsDTCtl::emptyMarker())
            u->dtReceiveDate->setDate(core::GetToday());
    });
    // activated fires on the user's choice and not when code sets the currency. A stored
    // document's converted figures are therefore not recalculated merely by showing it; Load
    // converts a new one itself.
    connect(u->txtHZCURR, &QComboBox::activated, this, [this](int) { ConvertCurrency(); });
    connect(u->cmdConvert, &QPushButton::clicked, this, [this] { ConvertCurrency(); });
    connect(u->cmdAutoSum, &QPushButton::clicked, this, [this] { AutoSum(); });
    connect(u->cmdAddFee, &QPushButton::clicked, this, [this] { AddFees(); });
    connect(u->cmdRemoveFee, &QPushButton::clicked, this, [this] { RemoveFee(); });
    connect(u->cmdClearFees, &QPushButton::clicked, this, [this] { ClearFees(); });
    connect(u->cmdRefreshBlock, &QPushButton::clicked, this, [this] { RefreshAmountBlock(); });
    // The text editor on the title, the job numbers and the telephone.
    auto editText = [this](QWidget *box) {
        // Expects either the title list or a QLineEdit, as the three connections below pass: the
        // cast is used without a null check. The text is written back only after the editor was
        // accepted.
        QString text = box == m_ui->txtInvoiceTitle ? m_ui->txtInvoiceTitle->currentText()
                                                    : qobject_cast<QLineEdit *>(box)->text();
        if (!basedata::FrmEditText::edit(text, this))
            return;
        if (box == m_ui->txtInvoiceTitle)
            m_ui->txtInvoiceTitle->setEditText(text);
        else
            qobject_cast<QLineEdit *>(box)->setText(text);
    };
    connect(u->Command3, &QPushButton::clicked, this, [=] { editText(u->txtInvoiceTitle); });
    connect(u->Command2, &QPushButton::clicked, this, [=] { editText(u->txtInvoiceRemark); });
    connect(u->Command5, &QPushButton::clicked, this, [=] { editText(u->txtAccountPhone); });
    connect(u->Tab1, &QTabWidget::currentChanged, this, [] {});

    setupFeeGrid();
    resize(1260, 680);
}

frmInvoice::~frmInvoice() = default;

void frmInvoice::setUpDebitNote()
{
    auto *u = m_ui.get();
    setObjectName(QStringLiteral("FrmYwInvoice"));
    setWindowTitle(QStringLiteral("国外帐单制作"));
    // The note type is a list in the place of the invoice's type box.
    m_noteType = new QComboBox(u->Frame1);
    m_noteType->setObjectName(QStringLiteral("txtOperTypeList"));
    // Must come before the maximum length is set: lineEdit() is null on a combo box that is not
    // editable. The same holds for txtBankNo below.
    m_noteType->setEditable(true);
    m_noteType->addItems({kDebitNote, kCreditNote});
    m_noteType->lineEdit()->setMaxLength(15);
    m_noteType->setCurrentText(kDebitNote);
    if (auto *grid = qobject_cast<QGridLayout *>(u->Frame1->layout())) {
        // Takes over the exact grid cell and span of txtOperType, so the rest of the frame keeps
        // its layout. The position has to be read before removeWidget, after which the index is no
        // longer valid.
        const int at = grid->indexOf(u->txtOperType);
        int row = 0, col = 0, rowSpan = 1, colSpan = 1;
        grid->getItemPosition(at, &row, &col, &rowSpan, &colSpan);
        grid->removeWidget(u->txtOperType);
        grid->addWidget(m_noteType, row, col, rowSpan, colSpan);
    }
    // Hidden and not deleted, because Load's showDocument and CmdNew still set its text whichever
    // kind the window is.
    u->txtOperType->hide();
    u->txtBankNo->setEditable(true);
    u->txtBankNo->lineEdit()->setMaxLength(200);
    u->txtBankCoNo->setMaxLength(30);
    u->lblmemo->hide();
    // The note uses the invoice's controls and columns under other captions. The account box, for
    // one, is labelled QTY and holds the job's quantity text, which is why the account list and
    // its look-up are skipped for notes.
    const std::pair<QLabel *, const char *> captions[] = {
        {u->Label7, "发票类型"}, {u->Label9, "QTY"},     {u->Label10, "联系人"}, {u->Label14, "分单号"},
        {u->Label16, "交货地"},  {u->Label17, "卸货港"}, {u->Label19, "工作号"}, {u->Label23, "备注"},
        {u->Label6, "帐单金额"}};
    for (const auto &[label, text] : captions)
        label->setText(QString::fromUtf8(text));
}

// Runs at each change of the party code on a note. The box is overwritten in every case, so a
// contact typed by hand does not outlive a change of party.
void frmInvoice::fillContact()
{
    db::DbError error;
    const QString name = FirstContactName(m_ui->txtPayCoNo->text(), error);
    if (error.isError())
        ui::showMessage(error.message, ui::Icon::None, QString());
    m_ui->txtBankCoNo->setText(name);
}

void frmInvoice::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

void frmInvoice::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each button's Alt letter, as the job window gives its commands of the
    // same name.
    const struct {
        const char *key, *caption;
        char letter;
    } buttons[] = {{"CmdNew", "新增", 'A'},   {"CmdDel", "作废", 'D'},   {"CmdOk", "保存", 'O'},
                   {"CmdQuery", "查询", 'U'}, {"CmdPre", "上条", 'R'},   {"CmdNext", "下条", 'N'},
                   {"CmdPrint", "打印", 'P'}, {"CmdList", "显示", 'L'}, {"CmdExit", "退出", 'X'}};
    for (const auto &b : buttons) {
        QAction *a = m_toolBar->addAction(QString::fromUtf8(b.caption));
        // The object name is what action() searches for, so it must be set before the connections
        // below ask for the buttons by key.
        a->setObjectName(QString::fromLatin1(b.key));
        core::AddToolLetter(this, a, b.letter);
    }
    connect(action(QStringLiteral("CmdNew")), &QAction::triggered, this, [this] { CmdNew(); });
    connect(action(QStringLiteral("CmdDel")), &QAction::triggered, this, [this] { VoidInvoice(); });
    connect(action(QStringLiteral("CmdOk")), &QAction::triggered, this, [this] { SaveInvoice(); });
    connect(action(QStringLiteral("CmdQuery")), &QAction::triggered, this, [this] { CmdQuery(); });
    connect(action(QStringLiteral("CmdPre")), &QAction::triggered, this, [this] { CmdPre(); });
    connect(action(QStringLiteral("CmdNext")), &QAction::triggered, this, [this] { CmdNext(); });
    connect(action(QStringLiteral("CmdPrint")), &QAction::triggered, this, [this] { CmdPrint(); });
    // Closing a visible QDialog calls reject(), so this button passes through the same question
    // about unsaved changes as Esc and the window's close box.
    connect(action(QStringLiteral("CmdExit")), &QAction::triggered, this, &QDialog::close);
}

// Returns null for a key that no button carries. The callers use the result unchecked, so a key
// renamed in buildToolBar has to be renamed at each call.
QAction *frmInvoice::action(const QString &key) const
{
    return m_toolBar->findChild<QAction *>(key);
}

void frmInvoice::setupFeeGrid()
{
    spread::SpreadGrid *g = m_ui->grdExpense;
    g->setMaxRows(0);
    g->setMaxCols(int(std::size(kFeeColumns)));
    // Grid columns count from 1 and the array from 0; row 0 is the header row. Every column is
    // locked, since the lines are changed by adding and removing fees and not by typing.
    for (int c = 1; c <= int(std::size(kFeeColumns)); ++c) {
        const QString caption = QString::fromUtf8(kFeeColumns[c - 1].caption);
        g->setHeaderText(c, 0, caption);
        g->setDataField(c, caption);
        g->setColWidth(c, kFeeColumns[c - 1].width);
        g->setColLocked(c, true);
    }
    g->setColHidden(1, true);
}

// The fees in grid order, trimmed and without blank rows. Repeats and case are left as they are;
// comparisons run the result through CleanFeeIds first.
QStringList frmInvoice::feeIds() const
{
    QStringList ids;
    spread::SpreadGrid *g = m_ui->grdExpense;
    for (int r = 1; r <= g->MaxRows(); ++r) {
        const QString id = g->GetText(1, r).trimmed();
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

void frmInvoice::appendFees(const QStringList &ids)
{
    // Without this an empty list would build "IN ()", which PostgreSQL refuses as a syntax error.
    if (ids.isEmpty())
        return;
    QVariantList params;
    QStringList marks;
    for (const QString &id : ids) {
        marks << QStringLiteral("?");
        params << id;
    }
    // The fees go below those listed, their amounts in cents.
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("the fees going on the invoice being made, below those it holds: the clerk's unsaved choice");
    for (const char *field : {"费用号", "工作号", "收支", "结算单位", "费用种类", "币种", "金额", "帐单号", "附加说明"}) {
        const QString name = QString::fromUtf8(field);
        // The amount alone is rounded to cents and fetched as text, so the cell holds exact
        // decimal digits, such as "120.50", that updateAmountFromGrid can parse without passing
        // through a binary floating number.
        def.columns.push_back({name == u"金额" ? QStringLiteral("round(金额, 2)::text") : name, name});
    }
    def.from = QStringLiteral(" FROM vw_invoiceexpensesearch");
    def.fixed = {QStringLiteral(" WHERE expenseid IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'), params};
    // The rows come sorted by job and then fee number, so the grid's order, and with it that of
    // feeIds and the block's lines, need not be the order in which the ids were passed.
    def.orderBy = grid::OrderByCaseless({QStringLiteral("工作号"), QStringLiteral("费用号")});
    def.intoGridColumns = true;
    def.fieldColumns = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    def.appendRows = true;
    def.activateFirstRow = false;
    grid::ListLoader(def).load(m_ui->grdExpense, {});
}

void frmInvoice::fillFeesOfAid(const QString &aid)
{
    m_ui->grdExpense->setMaxRows(0);
    // Only the fee ids are read here; appendFees then reads the full rows, so stored and newly
    // picked fees are shown by the same query. The grid was emptied beforehand, so a failed read
    // leaves no lines of another document.
    auto rs = core::OpenRecordset(QStringLiteral("SELECT 费用号 FROM vw_invoiceexpense WHERE aid = vt_key_number(?) ORDER BY lower(工作号::text), lower(费用号::text)"),
                                  {aid});
    if (!rs)
        return;
    QStringList ids;
    for (int r = 0; r < rs->recordCount(); ++r)
        ids << rs->at(r, 0).toString();
    appendFees(ids);
}

// Fills party, voyage, ports, job and currency from the first qualifying fee. cmnChkCKOrJK decides
// the source: 2, all import fees, reads audited fees; other results read the plain fees, or for a
// note at load those with the house bill. A read error is shown and leaves the header as it was.
void frmInvoice::applyHeaderFill(const QStringList &ids, bool atLoad)
{
    db::DbError error;
    const auto kind = cmnChkCKOrJK(ids, error);
    if (!kind) {
        ui::showMessage(error.message, ui::Icon::None, QString());
        return;
    }
    HeaderFill fill;
    // A new note takes the house bill number from its job.
    const HeaderFillKind otherKind = isDebitNote() && atLoad ? HeaderFillKind::WithHouseBill : HeaderFillKind::Fees;
    if (!ReadHeaderFill(*kind == 2 ? HeaderFillKind::AuditedFees : otherKind, ids, fill, error)) {
        ui::showMessage(error.message, ui::Icon::None, QString());
        return;
    }
    if (!fill.found)
        return;
    auto *u = m_ui.get();
    // The tag goes first because setting the name below fires the handler that copies this tag to
    // the receiving party. On a note, the code's text change in the next line also looks up the
    // contact.
    setTag(u->txtPayCoName, fill.partyCode);
    u->txtPayCoNo->setText(fill.partyCode);
    u->txtPayCoName->setText(fill.partyName);
    // The same name does not fire the change: the receiving party follows all the same.
    u->txtReciveCo->setText(fill.partyName);
    setTag(u->txtReciveCo, fill.partyCode);
    u->txtReciveCoNo->setText(fill.partyCode);
    u->txtBoatInf->setText(fill.boatInf);
    u->txtSailNo->setText(fill.sailNo);
    // A job without a sailing or arrival date gives none: the picker stays
    // blank rather than storing and printing today.
    u->dtSailDate->setDate(fill.sailDate.value_or(core::clsDTCtl::emptyMarker()));
    setTag(u->txtStartPort, fill.startPortCode);
    u->txtStartPort->setText(fill.startPort);
    setTag(u->txtDiscPort, fill.discPortCode);
    u->txtDiscPort->setText(fill.discPort);
    setTag(u->txtDistPort, fill.distPortCode);
    u->txtDistPort->setText(fill.distPort);
    // Replaces the whole box with one job. AddFees therefore calls addJobsToBox afterwards to put
    // back the jobs of the other lines in the grid.
    u->txtInvoiceRemark->setText(fill.job);
    u->dtArrivateDate->setDate(fill.arrivalDate.value_or(core::clsDTCtl::emptyMarker()));
    u->cboInvoiceCurrTypeName->setCurrentText(fill.currency);
    // The bill number was asked for only under these same conditions, so in the other cases the
    // box keeps what it holds.
    if (isDebitNote() && atLoad && *kind != 2)
        u->txtTransNo->setText(fill.transNo);
}

// Appends the grid's jobs that the box does not contain yet, each once. With "J1" in the box and
// rows J1, J2, J3, J2, it adds a line break and "J2,J3"; with nothing new the box is not touched,
// so the call can be repeated.
void frmInvoice::addJobsToBox()
{
    auto *u = m_ui.get();
    const QString box = u->txtInvoiceRemark->text();
    QStringList collected;
    for (int r = 1; r <= u->grdExpense->MaxRows(); ++r) {
        const QString job = u->grdExpense->GetText(2, r).trimmed();
        if (job.isEmpty() || box.contains(job) || collected.contains(job))
            continue;
        collected << job;
    }
    if (!collected.isEmpty())
        u->txtInvoiceRemark->setText(box + QStringLiteral("\r\n") + collected.join(u','));
}

void frmInvoice::updateAmountFromGrid(bool warnBad)
{
    Decimal sum;
    spread::SpreadGrid *g = m_ui->grdExpense;
    for (int r = 1; r <= g->MaxRows(); ++r) {
        const QString cell = g->GetText(7, r);
        // A cell that does not parse adds nothing to the sum. It is reported only when saving, one
        // message per such cell, and does not itself stop the save.
        if (auto d = Decimal::parse(QStringView(cell).trimmed())) {
            sum += *d;
        } else if (warnBad) {
            warn(QStringLiteral("费用金额不是数字类型，计算发生错误！"));
        }
    }
    // 发票金额 is the invoice's total in its own currency (the amount
    // block's, in 换算币种): a plain sum of fees in unlike currencies is a
    // figure in no currency. Only without a total currency the fees' sum.
    const QString currency = m_ui->txtHZCURR->currentText().trimmed();
    const QString total = m_ui->txtHZJE1->text().trimmed();
    // With a total currency chosen and a readable total, that total wins. Otherwise the cells are
    // added: 100.50 and 20.25 give "120.75". The cells were loaded in cents, so the two roundings
    // leave their sum unchanged.
    m_ui->txtInvoiceAmount->setText(!currency.isEmpty() && Decimal::parse(total)
                                        ? total
                                        : sum.round(3, RoundingMode::HalfAwayFromZero).toString(2, RoundingMode::HalfAwayFromZero));
}

// Fills the window once its inputs are set: STLExpenseID for a new document, or objInvoice for a
// stored one, and grd for stepping through a list. The lists and defaults come first, then the
// fees' data, then the stored document over them, and finally locks, rights and the clean mark. A
// failed set-up is reported but does not end the load.
void frmInvoice::Load()
{
    auto *u = m_ui.get();
    m_aid.clear();
    u->txtBankNo->clear();
    bool setupOk = core::IsConnected();
    if (setupOk) {
        if (isDebitNote()) {
            // No account list on a note.
        } else if (auto rs = Db().query(QStringLiteral("SELECT zh FROM inf_baseinfcwxx ORDER BY id")))
            for (int r = 0; r < rs->recordCount(); ++r)
                u->txtBankNo->addItem(rs->at(r, 0).toString());
        core::FillUserComboByDepartment(u->txtOperator, QString());
        core::FillUserComboByDepartment(u->txtChecker, QString());
        // Each binder joins a code box, a name box and a search button for settlement parties.
        // They are children of the window and are freed with it.
        m_payBinder = new basedata::clsActorOperatorNew(this);
        m_payBinder->strType = grid::frmSearchSmall::SettlementUnit;
        m_payBinder->bind(u->txtPayCoNo, u->txtPayCoName, u->Command1);
        m_receiveBinder = new basedata::clsActorOperatorNew(this);
        m_receiveBinder->strType = grid::frmSearchSmall::SettlementUnit;
        m_receiveBinder->bind(u->txtReciveCoNo, u->txtReciveCo, u->Command7);
        // Both currency lists come from the same query, limited to entries with yx = 1. Its
        // failure counts as a failed set-up, unlike that of the account list above, which just
        // stays empty.
        auto rs = Db().query(QStringLiteral("SELECT curid FROM inf_currencykind WHERE yx = 1 ORDER BY lower(curid::text)"));
        if (rs) {
            for (int r = 0; r < rs->recordCount(); ++r) {
                u->txtHZCURR->addItem(rs->at(r, 0).toString());
                u->cboInvoiceCurrTypeName->addItem(rs->at(r, 0).toString());
            }
        } else {
            setupOk = false;
        }
    }
    if (!setupOk)
        warn(QStringLiteral("初始化失败！"));
    const QDate today = core::GetToday();
    u->dtInvoiceDate->setDate(today);
    u->dtArrivateDate->setDate(today);
    u->dtSailDate->setDate(today);
    u->txtOperator->setCurrentText(core::login().userName);
    u->txtChecker->setCurrentText(core::login().userName);
    const QStringList ids = STLExpenseID;
    if (isDebitNote()) {
        // The total currency: the first fee's, for new and stored notes alike.
        db::DbError error;
        // Set before the stored document is shown, because showDocument later puts the stored
        // currency over this default.
        const QString first = FirstFeeCurrency(ids, error);
        // A fee currency no longer in the list is still the note's total currency.
        if (!first.isEmpty() && u->txtHZCURR->findText(first, Qt::MatchFixedString) < 0)
            u->txtHZCURR->addItem(first);
        u->txtHZCURR->setCurrentText(first);
        if (u->txtHZCURR->currentText().isEmpty())
            u->txtHZCURR->setCurrentIndex(-1);
    }
    if (!ids.isEmpty() && isDebitNote()) {
        applyHeaderFill(ids, true);
        appendFees(ids);
        STLExpenseID.clear();
        updateAmountFromGrid(false);
    } else if (!ids.isEmpty()) {
        // The fee hint: the first invoice requirement among the fees.
        QVariantList params;
        QStringList marks;
        for (const QString &id : ids) {
            marks << QStringLiteral("?");
            params << id;
        }
        // Takes the first non-empty remark in order of fee id. A failed read gives an invalid
        // value, whose text is empty, and so shows the same hint as fees without a remark.
        const QVariant hint = Db().scalar(QStringLiteral("SELECT invoiceremark FROM bus_expense WHERE bdelflag = 0"
                                                         " AND invoiceremark <> '' AND expenseid IN (")
                                              + marks.join(QStringLiteral(", ")) + QStringLiteral(") ORDER BY lower(expenseid::text) LIMIT 1"),
                                          params);
        const QString h = hint.toString().trimmed();
        u->lblmemo->setText(QStringLiteral("费用提示：") + (h.isEmpty() ? QStringLiteral("无") : h));
        applyHeaderFill(ids);
        appendFees(ids);
        STLExpenseID.clear();
        updateAmountFromGrid(false);
    }
    // Company data.
    if (auto rs = Db().query(QStringLiteral("SELECT cname, qydm, taxcode, cwtel FROM inf_baseinf ORDER BY id LIMIT 1"));
        rs && rs->recordCount()) {
        // Defaults for a new document. They have to be set before showDocument, which replaces
        // them with what a stored header holds; an empty company table leaves the boxes alone.
        u->txtCoSign->setText(rs->at(0, 0).toString());
        u->txtGsNo->setText(rs->at(0, 1).toString());
        u->txtTaxNo->setText(rs->at(0, 2).toString());
        u->txtAccountPhone->setText(rs->at(0, 3).toString());
    }
    // 财务电话 is the company's finance phone; a note shows the job's
    // quantity in the account box instead.
    const QString job = u->txtInvoiceRemark->text().trimmed();
    // The job comes from the remark box, which applyHeaderFill has filled by now for a new note. A
    // stored note's own text replaces the quantity afterwards in showDocument.
    if (isDebitNote()) {
        bool found = false;
        db::DbError error;
        const QString qty = DebitNoteQuantityText(job, found, error);
        if (error.isError())
            ui::showMessage(error.message, ui::Icon::None, QString());
        else if (found)
            u->txtBankNo->setEditText(qty);
    }
    if (!objInvoice) {
        // Mode 1 marks a document not stored yet and 2 a stored one; SaveInvoice looks for a
        // duplicate number only in mode 1.
        m_mode = 1;
        u->txtInvoiceID->clear();
        if (!isDebitNote()) {
            db::DbError error;
            // The currency must be settled before RefreshAmountBlock, which converts the fees into
            // whatever the list shows at that moment.
            u->txtHZCURR->setCurrentText(DefaultInvoiceCurrency(feeIds(), error));
            if (u->txtHZCURR->currentText().isEmpty())
                u->txtHZCURR->setCurrentIndex(-1);
        }
        RefreshAmountBlock();
        u->txtInvoiceID->setReadOnly(false);
        m_links.clear();
        // The starting point for hasUnsavedChanges: the fees a new document was opened with do not
        // count as an edit, those added or removed later do.
        m_shownFees = CleanFeeIds(feeIds());
        m_mapper.markClean();
    } else {
        m_mode = 2;
        // Header, copy and AID must all be set before showDocument, which fills the boxes from
        // m_header and reads block, links and fees by m_aid.
        m_header = *objInvoice;
        m_headerCopy = m_header;
        m_aid = m_header.AID();
        showDocument();
    }
    u->Tab1->setCurrentIndex(0);
    m_listRow = grd ? grd->ActiveRow() : 0;
    setCollectionLock();
    applyRights();
    // A new invoice proposes today as its collection day, shown before the
    // save stores it; a stored one shows the day it holds, so that a save
    // that changes nothing writes nothing.
    if (!objInvoice && !u->chkReceiveStatus->isChecked())
        u->dtReceiveDate->setDate(today);
    u->chkprintStatus->setEnabled(false);
    db::DbError error;
    // Reads the lines without writing to the boxes. m_lines then matches the grid, so
    // amountBlockFollowsFees does not rebuild a stored block at the next save.
    ReadBlockLines(blockRule(), feeIds(), m_lines, error);
    setStepButtons();
    // What the load put in the boxes is no edit of the user's.
    m_mapper.markClean();
}

// Shows the document named by m_aid and m_header, which the caller has set. It loads the block,
// fills the boxes, then reads the links and fee lines, and renews m_calCopy, m_links, m_linesSeen
// and m_shownFees, against which later changes are judged.
void frmInvoice::showDocument()
{
    auto *u = m_ui.get();
    bool found = false;
    bus_InvoiceExpesneCal cal;
    if (!cal.Load(m_aid, found))
        core::ShowRecordError(cal);
    // A document without a block gets an empty record and no copy, so the next save passes null as
    // the block last loaded.
    m_cal = found ? cal : bus_InvoiceExpesneCal();
    if (found)
        m_calCopy = m_cal;
    else
        m_calCopy.reset();
    m_mapper.fillControls();
    // The stored total beside 发票金额, as the save left it.
    showConvertedTotal(u->txtHZJE1->text());
    u->txtAID->setText(m_aid);
    u->txtOperType->setText(m_header.OperType().isEmpty() ? QStringLiteral("INVOICE") : m_header.OperType());
    if (m_noteType)
        m_noteType->setCurrentText(m_header.OperType());
    // Filling the settlement party fires the handler that puts its code on the receiving party.
    // The header record is mapped only to the receiver's name, so its code is looked up by that
    // name and set again here.
    const QString recv = m_header.ReciveCo();
    const QString recvId = recv.isEmpty() ? QString() : basedata::GetActorIDByName(recv);
    setTag(u->txtReciveCo, recvId);
    u->txtReciveCoNo->setText(recvId);
    setTag(u->txtPayCoName, m_header.PayCoID());
    db::DbError linkError;
    if (!LoadDocumentLinks(m_aid, m_links, linkError))
        ui::showMessage(linkError.message, ui::Icon::None, QString());
    // The lines' version before the lines the grid shows.
    readLinesSeen();
    fillFeesOfAid(m_aid);
    m_shownFees = CleanFeeIds(feeIds());
    u->txtInvoiceID->setReadOnly(false);
    // A document marked as printed opens locked.
    if (u->chkprintStatus->isChecked())
        lockForOutput();
    m_mapper.markClean();
}

// findChildren searches at every depth, so the inner line edits of editable lists and date boxes
// are disabled too. The toolbar's buttons are QToolButtons and not QPushButtons, so printing and
// stepping stay available. The flag keeps setCollectionLock from enabling Command7 again.
void frmInvoice::lockForOutput()
{
    m_outputLocked = true;
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->setEnabled(false);
    for (QPlainTextEdit *e : findChildren<QPlainTextEdit *>())
        e->setEnabled(false);
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setEnabled(false);
}

// Greys the buttons by the module's general rights. The rights on single jobs are checked when a
// command runs, since they depend on the fees then listed.
void frmInvoice::applyRights()
{
    const std::pair<const char *, const char *> rights[] = {{"CmdDel", "D"}, {"CmdOk", "N"}, {"CmdPrint", "P"}};
    for (const auto &[key, letter] : rights)
        action(QString::fromLatin1(key))->setEnabled(core::HasCmdRight(kInvoiceModule, QString::fromLatin1(letter)));
}

// The receiver's boxes open only while the document is ticked as collected. Load calls this after
// the document is shown, when both the tick and the output lock are known.
void frmInvoice::setCollectionLock()
{
    auto *u = m_ui.get();
    const bool on = u->chkReceiveStatus->isChecked();
    u->txtReciveCo->setReadOnly(!on);
    u->txtReceiver->setReadOnly(!on);
    u->Command7->setEnabled(on && !m_outputLocked);
    u->dtReceiveDate->setEnabled(on);
}

QString frmInvoice::joinedLines(const QStringList &lines) const { return JoinBlockLines(lines); }

// Rebuilds the block from the grid: it empties the boxes, reads the fee lines into m_lines, writes
// the fee columns and cargo text, then converts. Text typed into these boxes, the print remark
// included, is lost, so it must not run on a stored document whose fees are unchanged.
void frmInvoice::RefreshAmountBlock()
{
    auto *u = m_ui.get();
    for (QPlainTextEdit *e : {u->txtCargoDesc, u->txtExpenseTypeName, u->txtPrice, u->txtAmount, u->txtExpenseCurr,
                              u->txtExpenseSum, u->txtCalAmount, u->txtPrintRemark})
        e->clear();
    const QStringList ids = feeIds();
    if (!ids.isEmpty()) {
        db::DbError error;
        // A note names the fee types in English.
        if (!ReadBlockLines(blockRule(), ids, m_lines, error)) {
            // Stops before the conversion: the fee boxes stay empty, and the totals are not
            // recalculated from lines that could not be read.
            ui::showMessage(error.message, ui::Icon::None, QString());
            return;
        }
        // The fee columns as the save checks them; the conversion follows.
        bus_InvoiceExpesneCal block;
        block.dr = core::Record::ModeDefaults;
        // An empty conversion is passed because just the five fee columns are taken from this
        // temporary block; ConvertCurrency writes the converted amounts, the total and the words.
        FillBlockFigures(block, m_lines, Conversion(), QString());
        u->txtExpenseTypeName->setPlainText(block.ExpenseTypeName());
        u->txtPrice->setPlainText(block.Price());
        u->txtAmount->setPlainText(block.Amount());
        u->txtExpenseCurr->setPlainText(block.ExpenseCurr());
        u->txtExpenseSum->setPlainText(block.ExpenseSum());
        QString cargo;
        // A failed cargo read is reported and leaves that one box empty; the amounts do not depend
        // on it and are still converted.
        if (GetCargoDescription(ids, cargo, error))
            u->txtCargoDesc->setPlainText(cargo);
        else
            ui::showMessage(error.message, ui::Icon::None, QString());
    }
    ConvertCurrency();
}

// Converts m_lines, not the grid, into the chosen currency, so the lines must have been read
// first. Fees without a rate get an empty line and stay out of the total, yet the boxes are filled
// all the same; the result is false then, telling the caller that the total is incomplete.
bool frmInvoice::ConvertCurrency()
{
    auto *u = m_ui.get();
    const QString total = u->txtHZCURR->currentText().trimmed();
    const Conversion c = ConvertBlock(blockRule(), m_lines, total, rateDay());
    // Each missing rate once, however many fees need it.
    QStringList shown;
    for (const QString &m : c.rateMessages)
        if (!shown.contains(m)) {
            shown << m;
            ui::showMessage(m, ui::Icon::None, QString());
        }
    u->txtCalAmount->setPlainText(joinedLines(c.converted));
    u->txtHZCURR1->setText(total);
    u->txtHZJE1->setText(c.totalText);
    showConvertedTotal(c.totalText);
    // The currency column keeps each fee's own currency: it names the amount
    // column beside it; the converted column's currency is the total's.
    u->txtHZJE->setText(c.words);
    return c.rateMessages.isEmpty();
}

// With "USD" and "1234.50" the label reads "USD 1234.50" and the invoice amount becomes "1234.50".
// Without a currency or a readable total the amount is left as updateAmountFromGrid set it.
void frmInvoice::showConvertedTotal(const QString &totalText)
{
    const QString currency = m_ui->txtHZCURR->currentText().trimmed();
    m_ui->txtInvoiceAmountCurr->setText(currency.isEmpty() || totalText.isEmpty() ? QString()
                                                                                 : currency + u' ' + totalText);
    if (!currency.isEmpty() && Decimal::parse(totalText.trimmed()))
        m_ui->txtInvoiceAmount->setText(totalText.trimmed());
}

// Returns true when m_lines already belongs to the grid's fees; otherwise it rebuilds the block
// and returns false. This keeps a save from storing figures of fees that are no longer listed.
bool frmInvoice::amountBlockFollowsFees()
{
    QStringList shown;
    for (const FeeLine &l : m_lines)
        shown << l.feeId.trimmed();
    const QStringList ids = CleanFeeIds(feeIds());
    // Order counts and case does not: the block's lines stand beside each other by position, so
    // the same fees in another order also need a rebuild.
    if (shown.join(u'\n').compare(ids.join(u'\n'), Qt::CaseInsensitive) == 0)
        return true;
    RefreshAmountBlock();
    return false;
}

// Adds up the converted box as it stands, including lines edited by hand: "100.00", an empty line
// and "50.50" give "150.50". The figures still have to pass the check against the fees when they
// are saved.
void frmInvoice::AutoSum()
{
    auto *u = m_ui.get();
    const Decimal sum = SumNumberLines(u->txtCalAmount->toPlainText());
    u->txtHZJE1->setText(FormatTotal(sum));
    showConvertedTotal(FormatTotal(sum));
    // The words say the total by the same rule as the conversion's.
    u->txtHZJE->setText(BlockWords(blockRule(), u->txtHZCURR->currentText(), sum));
}

// Lets the user pick more fees and puts them below those listed. Nothing is written to the
// database before the save; leaving the picker without a choice leaves the window unchanged.
void frmInvoice::AddFees()
{
    auto *u = m_ui.get();
    STLExpenseID.clear();
    const QString party = tagOf(u->txtPayCoName);
    if (!u->txtPayCoName->text().isEmpty())
        u->txtPayCoNo->setText(party);
    frmInvoiceExpenseSelect picker(isDebitNote() ? FeePickerKind::DebitNote : FeePickerKind::Invoice, this);
    // The picker is told which fees are already listed and which party is set, and its search is
    // run once, so it opens with results. The choice is read after the modal run ends.
    picker.STLExpenseID = feeIds();
    picker.setParty(party, u->txtPayCoName->text());
    picker.Cmd_S_Click();
    ui::runModal(picker);
    const QStringList chosen = picker.chosenFees();
    if (chosen.isEmpty())
        return;
    appendFees(chosen);
    // The header follows the fees just chosen, not the first line of the grid, so their party,
    // voyage and ports replace those shown before.
    applyHeaderFill(chosen);
    addJobsToBox();
    // At this point the total is still that of the old fees. RefreshAmountBlock below converts the
    // new list and then sets the invoice amount again, so the two calls belong together.
    updateAmountFromGrid(false);
    RefreshAmountBlock();
}

// The amount block follows the lines: what is saved is what the grid holds.
void frmInvoice::RemoveFee()
{
    core::DeleteActiveSpreadRow(m_ui->grdExpense);
    updateAmountFromGrid(false);
    RefreshAmountBlock();
}

void frmInvoice::ClearFees()
{
    m_ui->grdExpense->setMaxRows(0);
    updateAmountFromGrid(false);
    RefreshAmountBlock();
}

// Checks first, then writes: void mark, fees, number, rates, duplicate number and rights are
// tested before the records are touched. The boxes are then written into the records and
// SaveInvoiceDocument stores everything in one transaction. True means that a document was stored,
// possibly without some of the fees.
bool frmInvoice::SaveInvoice()
{
    auto *u = m_ui.get();
    // After a write whose outcome is unknown, m_readBack has to settle that question before
    // another write may start.
    if (!m_readBack.readyToWrite(kTip))
        return false;
    core::ClearInvalidMarks(this);
    updateAmountFromGrid(true);
    // Validation.
    if (u->chkbCancel->isChecked()) {
        warn(QStringLiteral("已经作废,不能保存!"));
        return false;
    }
    const QStringList ids = feeIds();
    if (ids.isEmpty()) {
        warn(QStringLiteral("相关费用明细不能为空,请加入费用!"));
        return false;
    }
    // Without a number no fee can be linked: refused before anything is written.
    if (u->txtInvoiceID->text().trimmed().isEmpty()) {
        core::MarkInvalidControl(u->txtInvoiceID);
        warn(isDebitNote() ? QStringLiteral("帐单号不能为空！") : QStringLiteral("发票号不能为空！"));
        u->txtInvoiceID->setFocus();
        return false;
    }
    // The amount block is the grid's fees, each converted at a real rate;
    // a stored document's fees as loaded keep the block they were issued with.
    amountBlockFollowsFees();
    if (!m_headerCopy || !sameFees(ids, m_shownFees)) {
        const QString total = u->txtHZCURR->currentText().trimmed();
        // Converted afresh to learn whether a rate is missing. This is asked only for a new
        // document or changed fees, and the first missing rate is enough to refuse.
        const Conversion c = ConvertBlock(blockRule(), m_lines, total, rateDay());
        if (!c.rateMessages.isEmpty()) {
            warn(c.rateMessages.front());
            return false;
        }
    }
    if (m_mode == 1) {
        // An early check for a clear message. Another desk can still take the number before the
        // commit, so the save's own DuplicateNumber outcome is handled below as well.
        const QVariant n = Db().scalar(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid = ? AND delflag = 0"),
                                       {u->txtInvoiceID->text().trimmed()});
        // count(*) yields a row even when nothing matches, so an invalid value means the query
        // failed. It must refuse the save and not be read as zero duplicates.
        if (!n.isValid()) {
            ui::showMessage(Db().lastError().message, ui::Icon::None, QString());
            return false;
        }
        if (n.toLongLong() > 0) {
            warn(QStringLiteral("存在相同的%1号!").arg(documentWord()));
            return false;
        }
    }
    // The right to save on every job of the fees.
    db::DbError error;
    const QStringList jobs = JobsOfFees(ids, error);
    if (error.isError()) {
        ui::showMessage(error.message, ui::Icon::None, QString());
        return false;
    }
    // The general right comes first, then the right on each job among the fees; one job without it
    // refuses the whole document.
    if (!core::CheckCmdRight(kInvoiceModule, QStringLiteral("N")))
        return false;
    for (const QString &job : jobs)
        if (!core::CheckCmdRight(kInvoiceModule, QStringLiteral("N"), job))
            return false;
    // The records from the controls; the saved copies stay as they were.
    bus_Invoice header = m_headerCopy ? *m_headerCopy : bus_Invoice();
    bus_InvoiceExpesneCal cal = m_calCopy ? *m_calCopy : bus_InvoiceExpesneCal();
    // The mapper is bound to the addresses of m_header and m_cal, so the working copies are
    // swapped into those members and the previous records wait in the locals. Each failing path
    // below has to swap them back.
    std::swap(header, m_header);
    std::swap(cal, m_cal);
    m_header.dr = core::Record::ModeNormal;
    m_header.bDirty = false;
    m_cal.dr = core::Record::ModeNormal;
    m_cal.bDirty = false;
    const bool filled = m_mapper.writeBack();
    // The dirty flags were cleared just before the write-back, so one set now marks a value that
    // the record refused. In that case the message is already out and the general one is skipped.
    if (!filled || m_header.bDirty || m_cal.bDirty) {
        // The refused value has been named at its box, once: one box per
        // press. The edits stay in the controls; the records go back as
        // they were.
        const bool told = m_header.bDirty || m_cal.bDirty;
        std::swap(header, m_header);
        std::swap(cal, m_cal);
        if (!told)
            warn(QStringLiteral("保存失败"));
        return false;
    }
    // The copies and m_links tell the save what this window had loaded, so it can recognise
    // another desk's changes. Both pointers are null for a new document.
    const InvoiceSaveResult r = SaveInvoiceDocument(m_header, m_headerCopy ? &*m_headerCopy : nullptr, m_cal,
                                                    m_calCopy ? &*m_calCopy : nullptr, ids, m_aid, blockRule(),
                                                    rateDay(), &m_links);
    // Rows whose link could not be written turn light red, the others plain.
    spread::SpreadGrid *g = u->grdExpense;
    // Runs for every outcome, so the red rows of an earlier attempt turn plain again once their
    // fees are linked.
    for (int row = 1; row <= g->MaxRows(); ++row) {
        const bool failed = r.failedFees.contains(g->GetText(1, row).trimmed(), Qt::CaseInsensitive);
        g->setBlockBackColor(1, row, g->MaxCols(), row, failed ? kFailedRowColor : palette().color(QPalette::Base));
    }
    const QString notLinked = QStringLiteral("以下费用未能加入%1：\n").arg(documentWord()) + r.failedReasons.join(u'\n');
    if (r.outcome != InvoiceSaveResult::Saved) {
        // After this swap the locals hold the records of the failed attempt with their errors,
        // which is why the messages below ask header and cal and not the members. The boxes keep
        // the user's edits.
        std::swap(header, m_header);
        std::swap(cal, m_cal);
        // Copied for the callback, which may run after this function and its result are gone. It
        // sets m_aid once needed, so that a save that did commit is not entered a second time as a
        // new document.
        const QString aid = r.aid;
        if (m_readBack.outcomeUnknown(QStringLiteral("%1 %2").arg(documentWord(), u->txtInvoiceID->text().trimmed()),
                                      [this, aid] {
                                          if (!aid.isEmpty())
                                              m_aid = aid;
                                      },
                                      kTip))
            return false;
        if (r.outcome == InvoiceSaveResult::DuplicateNumber) {
            warn(QStringLiteral("存在相同的%1号!").arg(documentWord()));
        } else if (r.outcome == InvoiceSaveResult::ChangedElsewhere) {
            // The header or block refused: its fields as this window labels them.
            if (header.lastError().code == core::kChangedElsewhere && !header.changedElsewhere().isEmpty())
                warn(m_mapper.refusalText(header, &m_header));
            else if (cal.lastError().code == core::kChangedElsewhere && !cal.changedElsewhere().isEmpty())
                warn(m_mapper.refusalText(cal, &m_cal));
            else
                warn(r.error.message);
        } else if (r.outcome == InvoiceSaveResult::NothingLinked) {
            warn(notLinked + QStringLiteral("\n没有费用可以加入，%1未保存。").arg(documentWord()));
        } else if (r.outcome == InvoiceSaveResult::BlockMismatch) {
            // The mismatch names a column, which the mapper turns back into its box; a column
            // without a control gives null and just the message is shown.
            if (QWidget *box = m_mapper.controlOf(&m_cal, r.blockColumn)) {
                u->Tab1->setCurrentIndex(0);
                core::MarkInvalidControl(box);
            }
            warn(r.error.message);
        } else {
            warn(QStringLiteral("保存失败") + (r.error.message.isEmpty() ? QString() : QStringLiteral("\n") + r.error.message));
        }
        return false;
    }
    m_aid = r.aid;
    u->txtAID->setText(m_aid);
    // The copies move forward only after a commit, so the next save compares with what was just
    // stored. On a failure they still describe the document as loaded.
    m_headerCopy = m_header;
    // The fees as saved are what the grid shows.
    readLinesSeen();
    m_calCopy = m_cal;
    m_mode = 2;
    if (r.partial()) {
        {
            db::DbError linkError;
            // Some links were not written, so the list is read again: the next save must start
            // from the links that really exist.
            LoadDocumentLinks(m_aid, m_links, linkError);
        }
        // The window shows what was stored: the block and the amount of the
        // fees on the document; the red rows are the ones left out.
        readBackHeader();
        m_mapper.fillControls(&m_header);
        m_mapper.fillControls(&m_cal);
        m_mapper.markClean();
        QStringList held = CleanFeeIds(ids);
        // The lines are read for the linked fees alone: of five fees with two failed, three
        // remain, and the message below counts the same three.
        held.removeIf([&](const QString &id) { return r.failedFees.contains(id, Qt::CaseInsensitive); });
        db::DbError readError;
        ReadBlockLines(blockRule(), held, m_lines, readError);
        showConvertedTotal(u->txtHZJE1->text());
        // The red rows stay in the grid and are counted as shown, so a partial save does not by
        // itself make the window ask about unsaved changes on closing.
        m_shownFees = CleanFeeIds(feeIds());
        warn(notLinked
             + QStringLiteral("\n%1已保存，只含其余%2笔费用，合计金额 %3 %4。")
                   .arg(documentWord())
                   .arg(ids.size() - r.failedFees.size())
                   .arg(m_cal.HZCURR1(), m_cal.HZJE1()));
        return true;
    }
    // The window shows the document as stored, read back: another desk's
    // header, block, words and lines that stood beside this save included.
    m_readBack.afterSave(QStringLiteral("保存完成"), QStringLiteral("%1 %2").arg(documentWord(), u->txtInvoiceID->text().trimmed()),
                         ui::Icon::Information, kTip);
    return true;
}

// Shows the current document again from the database. A document that is gone is shown as void and
// counts as success; false means a read failed and what the window shows may not be what is
// stored.
bool frmInvoice::readStored()
{
    if (m_aid.isEmpty())
        return true; // voided: nothing stored to show
    bus_Invoice h;
    bool found = false;
    if (!h.Load(m_aid, found)) {
        core::ShowRecordError(h);
        return false;
    }
    if (!found) {
        showVoided();
        return true;
    }
    db::DbError linkError;
    // showDocument inside LoadInvoice reads the links too but merely reports an error there.
    // Reading them here first lets a failure reach the caller.
    return LoadDocumentLinks(m_aid, m_links, linkError) && LoadInvoice(m_aid);
}

// The tick makes SaveInvoice and VoidInvoice refuse and hasUnsavedChanges answer false, while the
// boxes stay readable. CmdNew clears the ticks and so opens the window for a new document.
void frmInvoice::showVoided()
{
    m_ui->chkbCancel->setChecked(true);
    // The voided header is gone: a later save makes a new one.
    m_aid.clear();
    m_headerCopy.reset();
    m_calCopy.reset();
    m_links.clear();
    m_ui->txtAID->clear();
}

// Checks the rights on the stored document's jobs, asks for confirmation, then deletes by AID,
// provided the document still is as this window loaded it. The outcome is sorted at the end in a
// fixed order: unknown, done, already reported, refused, failed.
void frmInvoice::VoidInvoice()
{
    if (!m_readBack.readyToWrite(kTip)) {
        m_mode = 1;
        return;
    }
    auto *u = m_ui.get();
    if (u->chkbCancel->isChecked()) {
        warn(QStringLiteral("该单据已经作废，不能再作废！"));
        m_mode = 1;
        return;
    }
    // The right first: a user who may not void is not asked to confirm. The
    // void frees the fees of every job on the document: each job's business
    // must be the user's (a finished or locked job's document may still be
    // voided).
    db::DbError jobsError;
    const QStringList jobs = JobsOfDocument(u->txtAID->text(), jobsError);
    if (jobsError.isError()) {
        ui::showMessage(jobsError.message, ui::Icon::None, QString());
        m_mode = 1;
        return;
    }
    if (!core::CheckCmdRightForJobs(kInvoiceModule, QStringLiteral("D"), jobs, core::JobRule::BusinessOnly)) {
        m_mode = 1;
        return;
    }
    const auto ask = [this] {
        return ui::askYesNo(QStringLiteral("您确定要作废当前") + documentWord() + QStringLiteral("?"), kTip, ui::Icon::Question);
    };
    bus_Invoice voider;
    // The refusal names the document for what it is.
    voider.dr = core::Record::ModeDefaults;
    voider.setOperType(isDebitNote() ? m_noteType->currentText() : QStringLiteral("INVOICE"));
    voider.dr = core::Record::ModeNormal;
    const QString aid = u->txtAID->text().trimmed();
    // The invoice as the window loaded it: renumbered or changed elsewhere
    // since is named, not voided.
    bool said = false, declined = false;
    const auto voided = [&]() {
        // With no AID or no loaded copy there is nothing to compare with: the user is asked
        // directly, and without an AID nothing is deleted and the result is false.
        if (aid.isEmpty() || !m_headerCopy) {
            if (!ask()) {
                declined = true;
                return false;
            }
            return !aid.isEmpty() && voider.DeleteByID(aid);
        }
        // Builds the picture of the row as loaded, with the fields named as this window labels
        // them, and adds the version of the fee lines, so a change to the fees alone is noticed
        // too.
        core::ShownRow shown = core::ShownRecordRow(*m_headerCopy, documentWord() + u' ' + aid);
        m_mapper.nameShownFields(shown, &m_header);
        shown.fields.push_back(core::LinesField(shown.table, m_linesSeen));
        // Voiding deletes the document: one gone was voided elsewhere.
        shown.goneText = QStringLiteral("该%1已被其他用户作废，本次未作废任何%1！").arg(documentWord());
        // The question and the deletion are handed over as functions, so the comparison with the
        // stored row and the confirmation are arranged around the deletion in one place. The
        // reason passes the record's own error text on.
        const core::PressResult r = core::PressOnShownRow(QStringLiteral("作废"), shown, [&](QString &reason) {
                if (voider.DeleteByID(aid))
                    return true;
                reason = voider.lastError().message;
                return false;
            }, ask);
        if (r.outcome == core::PressResult::Declined) {
            declined = true;
            return false;
        }
        // Refused is let through because then the deletion itself failed, and voider still holds
        // the error that the branches below sort. Other failures are reported here and marked as
        // said, so the user gets one message.
        if (!r.done() && r.outcome != core::PressResult::Refused) {
            warn(r.message);
            said = true;
            // Gone is voided elsewhere: the window shows it void.
            if (r.outcome == core::PressResult::Gone)
                u->chkbCancel->setChecked(true);
            return false;
        }
        return r.done();
    };
    const bool done = voided();
    if (declined)
        return;
    const QString saved = QStringLiteral("%1 %2的作废").arg(documentWord(), u->txtInvoiceID->text().trimmed());
    // Tested before success and failure alike: while it is unknown whether the void was committed,
    // neither message would be true.
    if (m_readBack.outcomeUnknown(saved, {}, kTip)) {
        // The next press asks the server first; a void that stood shows
        // the document void then.
    } else if (done) {
        // Clears m_aid before the read-back, so readStored finds nothing to load and leaves the
        // voided document on screen.
        showVoided();
        m_readBack.afterSave(QStringLiteral("作废成功！"), saved, ui::Icon::Information, kTip);
    } else if (said) {
        // The changes another desk made are named already.
    } else if (voider.lastError().code == QLatin1String("refused")) {
        // Voided on another desk first: what this desk found, and the window shows it void.
        warn(voider.lastError().message);
        u->chkbCancel->setChecked(true);
    } else {
        warn(QStringLiteral("作废失败！") + (voider.lastError().isError() ? QStringLiteral("\n") + voider.lastError().message : QString()));
    }
    m_mode = 1;
}

// Empties the boxes and forgets the stored document but keeps the fee grid, the texts of the lists
// and, with them, the chosen currencies.
void frmInvoice::CmdNew()
{
    auto *u = m_ui.get();
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        if (qobject_cast<QComboBox *>(e->parent()))
            continue; // the lists keep their text
        e->clear();
    }
    for (QPlainTextEdit *e : findChildren<QPlainTextEdit *>())
        e->clear();
    const QDate today = core::GetToday();
    // Has to follow the clearing loop, because a date box contains a line edit of its own that the
    // loop empties as well.
    for (QDateEdit *d : findChildren<QDateEdit *>())
        d->setDate(today);
    for (QCheckBox *c : findChildren<QCheckBox *>())
        c->setChecked(false);
    // The type box was emptied with the other line edits, yet its text is stored in the header and
    // so must be set again.
    u->txtOperType->setText(QStringLiteral("INVOICE"));
    if (m_noteType)
        m_noteType->setCurrentText(kDebitNote);
    u->txtInvoiceID->setReadOnly(false);
    // A new invoice: nothing of the one shown before is saved over.
    m_aid.clear();
    m_headerCopy.reset();
    m_calCopy.reset();
    m_links.clear();
    // The copies are dropped before the refresh below, because rateDay reads m_headerCopy: the new
    // document is converted at today's rates and not at the old document's day.
    objInvoice.reset();
    m_mode = 1;
    // The fee grid stays: the new invoice's block is built from it.
    if (u->grdExpense->MaxRows() > 0)
        RefreshAmountBlock();
}

// Remembers the stored version of the fee lines for the check in VoidInvoice. Cleared first, so
// that neither a new document nor a failed read keeps the version of another one.
void frmInvoice::readLinesSeen()
{
    m_linesSeen.clear();
    if (m_aid.trimmed().isEmpty())
        return;
    QString error;
    if (!core::ReadDocumentLines(QStringLiteral("bus_invoice"), {m_aid}, m_linesSeen, &error))
        warn(error);
}

// Header and block are replaced independently, and each only when it was read and found; otherwise
// the values just saved stay in place. The caller fills the boxes afterwards.
void frmInvoice::readBackHeader()
{
    bus_Invoice h;
    bus_InvoiceExpesneCal cal;
    bool found = false;
    if (h.Load(m_aid, found) && found) {
        m_header = h;
        m_headerCopy = h;
    }
    if (cal.Load(m_aid, found) && found) {
        m_cal = cal;
        m_calCopy = cal;
    }
}

// Reads the document and shows it here if its kind fits this window. False means it could not be
// read or does not exist; the window then keeps what it shows.
bool frmInvoice::LoadInvoice(const QString &aid)
{
    bus_Invoice h;
    bool found = false;
    if (!h.Load(aid, found)) {
        core::ShowRecordError(h);
        return false;
    }
    if (!found)
        return false;
    if (IsNoteHeader(h) != isDebitNote()) {
        // A note keeps its note words and quantity, an invoice its own:
        // each opens in the window of its kind.
        std::unique_ptr<frmInvoice> other = IsNoteHeader(h) ? std::make_unique<FrmYwInvoice>(this)
                                                            : std::make_unique<frmInvoice>(this);
        // List and document must be given before Load, which reads both. The other window runs
        // modally and this one keeps its own document, so true here does not mean that this window
        // changed.
        other->grd = grd;
        other->objInvoice = h;
        other->Load();
        ui::runModal(*other);
        return true;
    }
    objInvoice = h;
    m_header = h;
    m_headerCopy = h;
    m_aid = h.AID();
    showDocument();
    db::DbError error;
    // Brings m_lines in line with the grid that showDocument has just filled, so the stored block
    // is not taken for one of other fees and rebuilt.
    ReadBlockLines(blockRule(), feeIds(), m_lines, error);
    m_mode = 2;
    return true;
}

// Asks for a job number and opens a document that holds one of its fees. An empty entry or a job
// without a document changes nothing and gives no message.
void frmInvoice::CmdQuery()
{
    QInputDialog box(this);
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(QStringLiteral("输入工作号"));
    box.setLabelText(QStringLiteral("输入工作号"));
    box.setTextValue(QString());
    if (ui::runModal(box) != QDialog::Accepted)
        return;
    const QString job = box.textValue().trimmed();
    if (job.isEmpty())
        return;
    QString aid;
    db::DbError error;
    if (!FindInvoiceByJob(job, aid, error)) {
        ui::showMessage(error.message, ui::Icon::None, QString());
        return;
    }
    if (!aid.isEmpty())
        LoadInvoice(aid);
}

// Moves the list position even when the row has no AID, so the user can step past such a row; the
// document on screen then stays.
void frmInvoice::loadRow(int row)
{
    if (!grd)
        return;
    m_listRow = row;
    const QString aid = core::GetSpreadCellByField(grd, row, QStringLiteral("AID"));
    if (!aid.trimmed().isEmpty())
        LoadInvoice(aid.trimmed());
    grd->setActiveCell(1, row);
}

void frmInvoice::CmdPre()
{
    // Rows count from 1, so row 1 has no predecessor. The buttons are set again in either case, as
    // the list's length may have changed meanwhile.
    if (grd && m_listRow > 1)
        loadRow(m_listRow - 1);
    setStepButtons();
}

void frmInvoice::CmdNext()
{
    if (grd && m_listRow < grd->MaxRows())
        loadRow(m_listRow + 1);
    setStepButtons();
}

// With five rows, row 1 allows only the next button, row 5 only the previous one and rows 2 to 4
// both. Row 0, a list without an active row, is treated like the first, and a single row disables
// both.
void frmInvoice::setStepButtons()
{
    QAction *pre = action(QStringLiteral("CmdPre"));
    QAction *next = action(QStringLiteral("CmdNext"));
    const int rows = grd ? grd->MaxRows() : 0;
    if (rows == 0) {
        pre->setEnabled(false);
        next->setEnabled(false);
    } else if (m_listRow <= 1) {
        pre->setEnabled(false);
        next->setEnabled(rows > 1);
    } else if (m_listRow >= rows) {
        pre->setEnabled(true);
        next->setEnabled(false);
    } else {
        pre->setEnabled(true);
        next->setEnabled(true);
    }
}

// Takes the loaded copy and not the date box, so editing the date of a stored document does not
// change the rates used before it has been saved.
QDate frmInvoice::rateDay() const { return DocumentRateDay(m_headerCopy ? &*m_headerCopy : nullptr); }

// The fee grid is not mapped to a record, so the mapper cannot see a fee added or removed; the
// comparison with m_shownFees covers that.
bool frmInvoice::hasUnsavedChanges() const
{
    if (m_ui->chkbCancel->isChecked())
        return false; // a void document is not saved again
    return m_mapper.isDirty() || !sameFees(feeIds(), m_shownFees);
}

bool frmInvoice::maySaveInvoice() const
{
    // The save's right, on every job of the fees, unshown; a failed read
    // refuses.
    if (!core::HasCmdRight(kInvoiceModule, QStringLiteral("N")))
        return false;
    db::DbError error;
    const QStringList jobs = JobsOfFees(CleanFeeIds(feeIds()), error);
    if (error.isError())
        return false;
    for (const QString &job : jobs)
        if (!core::HasCmdRight(kInvoiceModule, QStringLiteral("N"), job))
            return false;
    return true;
}

// True means the window may close. Without changes nothing is asked; otherwise SaveInvoice is
// offered as the way to save, together with whether this user may save at all.
bool frmInvoice::confirmLeave()
{
    return !hasUnsavedChanges()
        || core::AskSaveOnLeave(QStringLiteral("%1信息已修改，是否保存？").arg(documentWord()), [this] { return SaveInvoice(); },
                                maySaveInvoice());
}

// For a caller that has already settled the question of unsaved changes. The flag lasts for this
// one close, which reaches reject() before returning, so the next close asks again.
void frmInvoice::closeAnswered()
{
    m_leaveAnswered = true;
    close();
    m_leaveAnswered = false;
}

// The common end of Esc, the close box and the exit button. Returning without calling the base
// class leaves the dialog open, and QDialog then ignores the close event.
void frmInvoice::reject()
{
    if (!m_leaveAnswered && !confirmLeave())
        return;
    QDialog::reject();
}

// Asks for the print right, then has the stored row checked, since another desk may have voided it
// after it was loaded here.
bool frmInvoice::CmdPrint()
{
    if (!core::CheckCmdRight(kInvoiceModule, QStringLiteral("P")))
        return false;
    // A voided invoice or note is gone: voided elsewhere, nothing is left to print.
    switch (grid::CheckStoredBeforePrint({documentWord(), QStringLiteral("bus_invoice"), QStringLiteral("aid"),
                                          QStringLiteral("delflag"), m_aid, m_ui->chkbCancel->isChecked()})) {
    // Only the AID is handed on, so edits still unsaved in the boxes do not travel with the
    // request.
    case grid::PrintGate::Print: return HandInvoicePrint(kInvoicePrintCategory, m_aid);
    // Ticking the box brings the window in line with the stored state, and later saves and voids
    // from here are refused.
    case grid::PrintGate::VoidedElsewhere: m_ui->chkbCancel->setChecked(true); return false;
    case grid::PrintGate::Refused: return false;
    }
    return false;
}

} // namespace vt::invoices
