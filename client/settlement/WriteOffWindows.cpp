/*
 * Lets a clerk settle fees against receipts and payments, and look up or cancel what was settled.
 * The workbench takes a fee list from the fee search, shows one grid row per fee, works out rests
 * and colours, and checks the rows before it opens the receipt dialog. That dialog can fill itself
 * from a stored receipt through the receipt list in picker mode, and writes through a callback the
 * workbench gives it. The history windows read the stored lines and cancel them. Grid cells are
 * the state these steps share, and they are found mostly by their Chinese headings, so a changed
 * heading must be changed wherever it is read.
 */
#include "client/settlement/WriteOffWindows.h"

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

namespace {

const QString kWoTip = QStringLiteral("提示");
const QString kWoAmountRule = QStringLiteral("您所输入的实际输支金额必须是数量,且必须大于摊销金额!");
// The names under which the list and the picker hand their columns to the layout window and to the
// loader. Both places must get the same name, or a layout is edited that the list does not load.
const QString kWoReceiptListLayout = QStringLiteral("frmIncome_Grid1");
const QString kWoReceiptPickerLayout = QStringLiteral("frmExpenseAmortizeIncomeSelect");

void woWarn(const QString &text, ui::Icon icon = ui::Icon::Warning) { ui::showMessage(text, icon, kWoTip); }

// Cancelling write-off lines reopens fees: asked first.
bool woAskCancel(int lines)
{
    // An explicit Yes is needed to go on; any other answer counts as a refusal and the callers
    // leave the lines alone.
    return ui::showMessage(QStringLiteral("确定要取消所选的 %1 条核销记录吗？取消后相关费用将重新变为未核销。").arg(lines),
                           ui::Icon::Question, kWoTip, ui::Buttons::YesNo)
        == ui::Answer::Yes;
}

// The 17th of a month becomes the 1st of the same month; with today as the other end it gives the
// date boxes their first range.
QDate woFirstOfMonth(const QDate &d) { return QDate(d.year(), d.month(), 1); }

QDateEdit *woDateBox(QWidget *parent, const QDate &d)
{
    auto *e = new QDateEdit(d, parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

QPushButton *woButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    // Widgets made in code get a name here, as setupUi does for those of a designed form, so that
    // they can be found by it.
    b->setObjectName(QLatin1String(name));
    return b;
}

// The window's command buttons, to the right.
QHBoxLayout *woButtonRow(std::initializer_list<QWidget *> widgets)
{
    // The row has no parent yet: it belongs to the caller until addLayout puts it into the
    // window's outer layout, which then owns it.
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QWidget *w : widgets)
        row->addWidget(w);
    return row;
}

// Adds up one column by reading the shown text back. Cells that do not parse, blank ones included,
// are passed over, and a column that the layout does not show leaves the sum as it started.
Decimal woSumColumn(spread::SpreadGrid *g, const QString &field)
{
    Decimal sum;
    const int col = g->columnOfField(field);
    if (col <= 0)
        return sum;
    // Grid rows and columns count from 1 here, so MaxRows itself is the last row and belongs to
    // the loop.
    for (int r = 1; r <= g->MaxRows(); ++r)
        if (const auto d = Decimal::parse(g->GetText(col, r).trimmed()))
            sum += *d;
    return sum;
}

// " AND expr ILIKE ?" with % and _ of the text taken literally.
void woAddContains(grid::ListFilter &f, const QString &expr, const QString &text)
{
    // A blank box puts no condition on the list. The text is trimmed before it is tested, so a box
    // with spaces alone counts as blank.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    QString escaped = t;
    // The backslash has to be doubled first; done last, it would double the ones just put before %
    // and _. The text 5%_a becomes 5\%\_a and so finds exactly those four characters.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    // The expression goes into the statement as it is, so it must come from the code; what the
    // user typed goes in as a bound value.
    f.sql += QStringLiteral(" AND %1 ILIKE ?").arg(expr);
    f.values << QStringLiteral("%") + escaped + QStringLiteral("%");
}

// Adds an exact match, or nothing when the value is blank. A caller that looked up a code and
// found none must therefore refuse by itself, because a blank code here widens the list instead of
// emptying it.
void woAddEquals(grid::ListFilter &f, const QString &expr, const QString &value)
{
    if (value.trimmed().isEmpty())
        return;
    f.sql += QStringLiteral(" AND %1 = ?").arg(expr);
    f.values << value.trimmed();
}

// Locks the columns that exist at the time of the call, so it has to run after the list is loaded,
// and before single columns are opened again.
void woLockAll(spread::SpreadGrid *g)
{
    for (int c = 1; c <= g->MaxCols(); ++c)
        g->setColLocked(c, true);
}

// The receipt or payment of that number (none when it is missing); a failed
// read is shown and returns false.
bool woReadIncome(const QString &aid, Bus_Income::Collection &coll)
{
    Bus_Income loader;
    IncomeFilter f;
    f.aid = aid;
    if (loader.GetBus_Income(coll, f))
        return true;
    // The reason is shown here, so callers that get false just return without a message of their
    // own.
    core::ShowRecordError(loader);
    return false;
}

} // namespace

// Turns a row's state into its background, for the workbench rows and for the legend beside them,
// so that both show the same shades. The caller passes the window colour because it depends on the
// palette in use.
QColor WriteOffColourValue(WriteOffColour colour, const QColor &window)
{
    switch (colour) {
    case WriteOffColour::Red:
        return QColor(255, 0, 0);
    case WriteOffColour::Green:
        return QColor(128, 255, 128);
    case WriteOffColour::Yellow:
        return QColor(255, 255, 128);
    case WriteOffColour::Window:
    // Unchanged has no colour of its own and would come out as the window colour; colourRow
    // returns before asking, so that such a row keeps the colour it has.
    case WriteOffColour::Unchanged:
        break;
    }
    return window;
}

// ================================================================ receipt dialog

frmExpenseAmortizeIncome::frmExpenseAmortizeIncome(Mode mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    // The designed form comes first: everything below works on the widgets it creates. One form
    // serves both modes, and the mode decides the object name, the title and whether a stored
    // receipt may be searched.
    setupUi(this);
    setObjectName(mode == RunDialog ? QStringLiteral("frmExpenseAmortizeIncome") : QStringLiteral("frmIncomeDetail"));
    setWindowTitle(mode == RunDialog ? QStringLiteral("实际收支") : QStringLiteral("收付款明细"));
    dtOccurDate->setDate(core::GetToday());

    // The helper ties a code box, a name box and a browse button together. It is a child of the
    // dialog and is deleted with it.
    m_party = new basedata::clsActorOperatorNew(this);
    m_party->strType = grid::frmSearchSmall::SettlementUnit;
    m_party->bind(txtBalanceCoNo, txtBalanceCoName, command1);
    m_subject = new basedata::clsActorOperatorNew(this);
    m_subject->strType = grid::frmSearchSmall::Subject;
    m_subject->bind(txtAccountItem, txtAccountItemName, Command2);

    cboIncomeType->addItems({QStringLiteral("收入"), QStringLiteral("支出")});
    // The choices come from the database, so without a connection the window still opens, with
    // these two combos unfilled.
    if (core::IsConnected()) {
        // Codes, as every other window and the rates use them.
        FillCurrencyCbo(cboCurrID);
        // An empty first entry keeps the fill from choosing a currency for the clerk; in a run
        // presetRun then selects the run's own.
        cboCurrID->insertItem(0, QString());
        cboCurrID->setCurrentIndex(0);
        FillBalanceMannerCbo(cboBalanceManner);
    }
    txtIncomeAmount->setReadOnly(true);
    // The spent amount is not typed: it is the total of a run, or what the stored receipt already
    // carries.
    txtApportionAmount->setReadOnly(true);

    // The mapper is given the address of m_income, so a loaded receipt is copied into that member
    // and then shown with fillControls. The party's name and the balance manner are not mapped;
    // load, pickReceipt and formToRecord carry those by hand, and a new unmapped box needs the
    // same care.
    m_mapper = new core::RecordMapper(this);
    using core::MapKind;
    m_mapper->addMapping(txtAID, &m_income, QStringLiteral("AID"), MapKind::Code);
    m_mapper->addMapping(cboIncomeType, &m_income, QStringLiteral("IncomeType"), MapKind::Combo);
    m_mapper->addMapping(txtBalanceCoNo, &m_income, QStringLiteral("BalanceCoID"), MapKind::Code);
    m_mapper->addMapping(txtVoucherNo, &m_income, QStringLiteral("VoucherNo"), MapKind::Text);
    m_mapper->addMapping(txtBankNo, &m_income, QStringLiteral("BankNo"), MapKind::Combo);
    m_mapper->addMapping(dtOccurDate, &m_income, QStringLiteral("OccurDate"), MapKind::Date);
    m_mapper->addMapping(cboCurrID, &m_income, QStringLiteral("CurrID"), MapKind::Combo);
    m_mapper->addMapping(txtIncomeAmount, &m_income, QStringLiteral("IncomeAmount"), MapKind::Decimal);
    m_mapper->addMapping(txtApportionAmount, &m_income, QStringLiteral("ApportionAmount"), MapKind::Decimal);
    m_mapper->addMapping(txtFinancer, &m_income, QStringLiteral("Financer"), MapKind::Text);
    m_mapper->addMapping(txtIncomeMan, &m_income, QStringLiteral("IncomeMan"), MapKind::Text);
    m_mapper->addMapping(txtRemark, &m_income, QStringLiteral("Remark"), MapKind::Text);
    m_mapper->addMapping(txtAccountItem, &m_income, QStringLiteral("AccountItem"), MapKind::Code);
    m_mapper->addMapping(txtAccountItemName, &m_income, QStringLiteral("AccountItemName"), MapKind::Text);
    m_mapper->addMapping(txtCheckNo, &m_income, QStringLiteral("CheckNo"), MapKind::Text);
    m_mapper->addMapping(txtRemark1, &m_income, QStringLiteral("Remark1"), MapKind::Text);
    m_mapper->showErrorsOf(m_income);

    // A new receipt: the amount is typed.
    txtIncomeAmount->setReadOnly(false);
    connect(dtOccurDate, &QDateEdit::dateChanged, this, &frmExpenseAmortizeIncome::ProposeVoucher);
    // QComboBox::activated is sent for a choice by the user and not for setCurrentText, so
    // presetRun, which sets the currency from code, has to ask for the voucher number itself.
    connect(cboBalanceManner, &QComboBox::activated, this, &frmExpenseAmortizeIncome::ProposeVoucher);
    connect(cboCurrID, &QComboBox::activated, this, &frmExpenseAmortizeIncome::ProposeVoucher);
    connect(CmdSearch, &QPushButton::clicked, this, &frmExpenseAmortizeIncome::SearchReceipt);
    connect(CmdOK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Choosing a stored receipt makes sense for a run, which may be paid from it; the editor works
    // on the one receipt it was opened for.
    CmdSearch->setEnabled(mode == RunDialog);
    resize(640, 470);
}

frmExpenseAmortizeIncome::~frmExpenseAmortizeIncome() = default;

// Prepares a run before the dialog is shown. Received and spent both start at the total, so the
// check in Confirm passes as it stands: a run of 1250.00 shows 1250.00 twice, and a clerk who
// raises the received amount to 1300.00 leaves 50.00 unspent.
void frmExpenseAmortizeIncome::presetRun(bool receivables, const QString &partyCode, const QString &partyName,
                                         const QString &currency, const Decimal &total)
{
    cboIncomeType->setCurrentText(receivables ? QStringLiteral("收入") : QStringLiteral("支出"));
    txtBalanceCoName->setText(partyName);
    // The code behind the shown name is also kept on the name box, under the property that the
    // binder and the workbench read.
    txtBalanceCoName->setProperty(basedata::kBinderTagProperty, partyCode);
    txtBalanceCoNo->setText(partyCode);
    cboCurrID->setCurrentText(currency);
    // The exact total is kept beside the text, since pickReceipt compares receipts with the number
    // and not with its formatted form.
    m_total = total;
    txtIncomeAmount->setText(FormatMoney(total));
    txtApportionAmount->setText(FormatMoney(total));
    txtApportionAmount->setReadOnly(true);
    ProposeVoucher();
}

// Builds the voucher number from the date as yy.MM.dd, the balance manner and the currency, joined
// without separators. Each change of one of them builds it anew and replaces what the box held, a
// number typed by hand included.
void frmExpenseAmortizeIncome::ProposeVoucher()
{
    txtVoucherNo->setText(dtOccurDate->date().toString(QStringLiteral("yy.MM.dd")) + cboBalanceManner->currentText()
                          + cboCurrID->currentText());
}

// Shows a stored receipt in the editor: it is read, copied into m_income, sent to the mapped boxes
// and completed with the party's name and the manner. On false the reason has been shown and
// m_income is untouched.
bool frmExpenseAmortizeIncome::load(const QString &aid)
{
    Bus_Income::Collection coll;
    if (!woReadIncome(aid, coll))
        return false;
    if (coll.count() == 0) {
        woWarn(QStringLiteral("该收付记录不存在：") + aid);
        return false;
    }
    m_income = coll[0];
    m_mapper->fillControls();
    txtBalanceCoName->setText(basedata::GetActorCNameByID(m_income.BalanceCoID()));
    // The record holds the manner's code and the combo shows its text, so the code is translated
    // here; formToRecord goes the other way.
    cboBalanceManner->setCurrentText(GetStdCodeValue(m_income.BalanceManner()));
    txtIncomeAmount->setReadOnly(true);
    // A receipt without a readable spent amount counts as not spent at all.
    m_total = m_income.ApportionAmountValue().value_or(Decimal(0));
    // Set after everything has worked: a filled strID is what makes Confirm treat the form as a
    // stored receipt and check it as one.
    strID = aid;
    return true;
}

// Opens the receipt list as a picker on the run's party, type and currency. If a caller has set
// showPicker, that function is used in place of the modal loop.
void frmExpenseAmortizeIncome::SearchReceipt()
{
    frmIncome picker(frmIncome::Picker, this);
    // The run's party and currency: the receipts that may pay it.
    picker.presetFilter(txtBalanceCoNo->text().trimmed(), cboIncomeType->currentText(), cboCurrID->currentText());
    if (showPicker)
        showPicker(picker);
    else
        ui::runModal(picker);
    // An empty number means the picker was closed without a choice; the typed receipt then stays
    // as it is.
    if (!picker.picked().isEmpty())
        pickReceipt(picker.picked());
}

// Puts a stored receipt in place of the one being typed while the run's total stays. Another party
// only draws a warning, whereas a refusal by currency or amount stops the choice before anything
// in the form changes.
bool frmExpenseAmortizeIncome::pickReceipt(const QString &aid)
{
    Bus_Income::Collection coll;
    if (!woReadIncome(aid, coll))
        return false;
    if (coll.count() == 0)
        return false;
    // An earlier refused receipt may have switched the button off, so each new choice starts with
    // it on again.
    CmdOK->setEnabled(true);
    const Bus_Income &r = coll[0];
    const QString name = basedata::GetActorCNameByID(r.BalanceCoID());
    if (name != txtBalanceCoName->text())
        woWarn(QStringLiteral("请注意,结算单位不相同！"), ui::Icon::Critical);
    // Another currency would mix amounts on the receipt: refused.
    if (const QString m = ReceiptRefusal(r, cboCurrID->currentText(), m_total); !m.isEmpty()) {
        woWarn(m, ui::Icon::Critical);
        // The run cannot be confirmed after a refused choice until a suitable receipt is picked.
        CmdOK->setEnabled(false);
        return false;
    }
    // fillControls writes the receipt's own spent amount into this box. For a receipt with 300.00
    // already spent and a run of 200.00 it would show 300.00, so the run's 200.00 is kept here and
    // put back afterwards.
    const QString keepTotal = txtApportionAmount->text();
    m_income = r;
    m_mapper->fillControls();
    txtBalanceCoName->setText(name);
    cboBalanceManner->setCurrentText(GetStdCodeValue(r.BalanceManner()));
    txtApportionAmount->setText(keepTotal);
    // The amount of a recorded receipt is a fact by now; just a new one may have it typed.
    txtIncomeAmount->setReadOnly(true);
    return true;
}

// Moves the boxes into m_income before a run or a save. On false a box was not accepted and
// m_income may hold part of the input, so the callers must not write it.
bool frmExpenseAmortizeIncome::formToRecord()
{
    if (!m_mapper->writeBack(true))
        return false;
    // The mapper does not know this combo, so a manner that the record will not take is marked as
    // an error by hand, to show up like the mapped ones.
    if (!m_income.setBalanceManner(GetBalanceMannerID(cboBalanceManner->currentText()))) {
        m_mapper->markError(&m_income, QStringLiteral("BalanceManner"));
        return false;
    }
    return true;
}

// Serves both modes. A run is checked, passed to the callback and closes the dialog once it has
// succeeded, so a failure leaves the input there to correct. The editor saves the receipt and
// stays open for further changes.
bool frmExpenseAmortizeIncome::Confirm()
{
    if (m_mode == RunDialog) {
        QString refusal;
        if (txtBalanceCoNo->text().trimmed().isEmpty())
            refusal = QStringLiteral("结算单位不能为空!");
        else if (cboIncomeType->currentText().trimmed().isEmpty())
            refusal = QStringLiteral("收支类型不能为空!");
        else if (cboCurrID->currentText().trimmed().isEmpty())
            refusal = QStringLiteral("币种不能为空!");
        if (!refusal.isEmpty())
            woWarn(refusal);
        // Both amounts must parse and the received one must cover the spent one. With 500.00 to
        // spend, 500.00 passes and 499.99 is refused.
        const auto amount = Decimal::parse(txtIncomeAmount->text().trimmed());
        const auto spent = Decimal::parse(txtApportionAmount->text().trimmed());
        if (!refusal.isEmpty() || !amount || !spent || *amount < *spent) {
            ui::showMessage(kWoAmountRule, ui::Icon::None, ui::programTitle());
            return false;
        }
        if (!formToRecord())
            return false;
        // The callback does the writing, so a dialog opened for a run without one has nothing to
        // call and stays open.
        if (!run)
            return false;
        // The callback gets m_income by reference and answers with the receipt's number or the
        // reason for the failure.
        const WriteOffRunResult result = run(m_income);
        if (!result.ok) {
            woWarn(result.error, ui::Icon::Critical);
            return false;
        }
        // The workbench says "核销完成！" for the run: one act, one message.
        txtAID->setText(result.receipt);
        // The workbench tells success by this number and not by the dialog's result, so it must be
        // filled before the dialog closes and stay empty on each failure.
        strIncomeNo = result.receipt;
        accept();
        return true;
    }
    // The editor: a new receipt and a change to a stored one both need the
    // receipt right; a stored one must still be live, and one with write-off
    // lines keeps its party, type and currency.
    if (!core::CheckCmdRight(kReceiptModule, QStringLiteral("N")))
        return false;
    if (!formToRecord())
        return false;
    // An empty strID means a new receipt: there is nothing stored to compare it with.
    if (!strID.trimmed().isEmpty()) {
        if (const QString m = StoredReceiptRefusal(strID.trimmed(), m_income); !m.isEmpty()) {
            woWarn(m);
            return false;
        }
    }
    if (!m_income.ObjToDb(m_income)) {
        core::ShowRecordError(m_income);
        return false;
    }
    // The number is copied out first because load replaces m_income as a whole.
    const QString saved = m_income.AID();
    woWarn(QStringLiteral("保存成功!"), ui::Icon::Information);
    // The receipt as stored, so that the next 确认 updates this receipt
    // against what was saved instead of making another.
    if (!load(saved)) {
        // The save stands even when reading it back has failed, so the number still goes into the
        // box and into strID, and the next 确认 is checked as a change to a stored receipt.
        txtAID->setText(saved);
        strID = saved;
    }
    strIncomeNo = saved;
    m_mapper->markClean();
    return true;
}

// ================================================================ receipts list / picker

frmIncome::frmIncome(Mode mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    // The same form is the full list and the picker. The mode settles the buttons, the layout
    // name, the double click, the sorting by heading and which receipts Search may return.
    setupUi(this);
    setObjectName(mode == List ? QStringLiteral("frmIncome") : QStringLiteral("frmExpenseAmortizeIncomeSelect"));
    setWindowTitle(mode == List ? QStringLiteral("实收实付") : QStringLiteral("收付凭证号录入"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    const QDate today = core::GetToday();
    dtOccurDateStart->setDate(woFirstOfMonth(today));
    dtOccurDateEnd->setDate(today);
    if (mode == Picker)
        lblAmount->setText(QStringLiteral("金额"));
    GRID1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The picker chooses and looks; the list creates, voids and exports.
    if (mode == Picker) {
        CmdNew->hide();
        CmdDel->hide();
        Command1->hide();
    } else {
        CmdOK->hide();
    }

    m_party = new basedata::clsActorOperatorNew(this);
    m_party->strType = grid::frmSearchSmall::SettlementUnit;
    m_party->bind(txtBalanceCoID, txtBalanceCo, Command2);
    // Rights are looked up when there is a connection. A disabled button is the first barrier, not
    // the last: a double click in the list reaches ViewReceipt without its button, so the actions
    // that need N or D ask for the right again.
    if (core::IsConnected()) {
        FillCurrencyCbo(cboCurrID);
        cboCurrID->insertItem(0, QString());
        cboCurrID->setCurrentIndex(0);
        CmdEdit->setEnabled(core::HasCmdRight(kReceiptModule, QStringLiteral("N")));
        CmdHXLS->setEnabled(core::HasCmdRight(kReceiptModule, QStringLiteral("H")));
        CmdFind->setEnabled(core::HasCmdRight(kReceiptModule, QStringLiteral("F")));
        CmdDel->setEnabled(core::HasCmdRight(kReceiptModule, QStringLiteral("D")));
        Command1->setEnabled(core::HasCmdRight(kReceiptModule, QStringLiteral("E")));
        // Creating receipts is a write: it needs N as well.
        CmdNew->setEnabled(core::HasCmdRight(kReceiptModule, QStringLiteral("N")));
    }
    connect(CmdFind, &QPushButton::clicked, this, [this] { Search(); });
    connect(CmdOK, &QPushButton::clicked, this, &frmIncome::Pick);
    connect(CmdNew, &QPushButton::clicked, this, &frmIncome::NewReceipt);
    connect(CmdEdit, &QPushButton::clicked, this, &frmIncome::ViewReceipt);
    connect(CmdDel, &QPushButton::clicked, this, [this] { VoidReceipt(); });
    connect(CmdHXLS, &QPushButton::clicked, this, &frmIncome::ShowHistory);
    connect(Command1, &QPushButton::clicked, this, [this] { grid::ExportSpreadToExcel(GRID1); });
    connect(CmdExit, &QPushButton::clicked, this, &QDialog::reject);
    // The shared core::picked() is read after the layout window has closed; a code in it makes the
    // list load again with the new columns.
    connect(CmdSet, &QPushButton::clicked, this, [this] {
        listsettings::FrmListSet settings(this);
        settings.mObjectName = layoutName();
        ui::runModal(settings);
        if (!core::picked().code.isEmpty())
            Search();
    });
    connect(GRID1, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_mode == Picker)
            Pick();
        else
            ViewReceipt();
    });
    // Sorting by heading is offered in the picker; the list keeps the order of the receipt numbers
    // in which it was read.
    connect(GRID1, &spread::SpreadGrid::HeaderClick, this, [this](int col) {
        if (m_mode == Picker)
            core::SortSpreadByColumn(GRID1, col);
    });
    resize(1180, 640);
}

// Fills the filter with what a run needs and searches at once, so the picker opens with its
// candidates listed.
void frmIncome::presetFilter(const QString &party, const QString &type, const QString &currency)
{
    txtBalanceCoID->setText(party);
    if (!party.isEmpty())
        txtBalanceCo->setText(basedata::GetActorCNameByID(party));
    cboIncomeType->setCurrentText(type);
    cboCurrID->setCurrentText(currency);
    // No date limit for a run: a receipt from an earlier month with money left must show up too.
    Check1->setChecked(false);
    Search();
}

QString frmIncome::layoutName() const { return m_mode == List ? kWoReceiptListLayout : kWoReceiptPickerLayout; }

// Collects the filled boxes into one condition on the receipt table a. Each piece starts with AND
// and its values are appended in the order of its question marks; text and values must be extended
// together, or later values slide to the wrong place.
grid::ListFilter frmIncome::searchCondition() const
{
    grid::ListFilter f;
    woAddContains(f, QStringLiteral("a.voucherno"), txtAID->text());
    // The range needs both ends; one alone is ignored. Voucher numbers compare as text, character
    // by character.
    if (!txtVoucherNo1->text().trimmed().isEmpty() && !txtVoucherNo2->text().trimmed().isEmpty()) {
        f.sql += QStringLiteral(" AND a.voucherno >= ? AND a.voucherno <= ?");
        f.values << txtVoucherNo1->text().trimmed() << txtVoucherNo2->text().trimmed();
    }
    woAddEquals(f, QStringLiteral("a.balancecoid"), txtBalanceCoID->text());
    woAddContains(f, QStringLiteral("a.bankno"), txtBankNo->text());
    woAddEquals(f, QStringLiteral("a.incometype"), cboIncomeType->currentText());
    woAddEquals(f, QStringLiteral("a.currid"), GetCurrID(cboCurrID->currentText().trimmed()));
    const auto from = Decimal::parse(txtIncomeAmountStart->text().trimmed());
    const auto to = Decimal::parse(txtIncomeAmountend->text().trimmed());
    // The upper limit stands first in the text and therefore first in the values. Swapping one of
    // the two pairs without the other would turn the range round.
    if (from && to) {
        f.sql += QStringLiteral(" AND a.incomeamount <= ?::numeric AND a.incomeamount >= ?::numeric");
        f.values << to->toString() << from->toString();
    }
    if (Check1->isChecked()) {
        // The stored time is cut to its date, so a receipt entered late on the last day is still
        // inside the range.
        f.sql += QStringLiteral(" AND a.occurdate::date <= ?::date AND a.occurdate::date >= ?::date");
        f.values << dtOccurDateEnd->date().toString(Qt::ISODate) << dtOccurDateStart->date().toString(Qt::ISODate);
    }
    // Voided and live receipts are not listed together: the box switches from one kind to the
    // other.
    f.sql += chkDelFlag->isChecked() ? QStringLiteral(" AND a.delflag = 1") : QStringLiteral(" AND a.delflag = 0");
    return f;
}

// Reads the receipts into the grid. The headings given here are also the keys by which the other
// methods find their cells, 收付编号 and 是否废除 above all.
bool frmIncome::Search()
{
    grid::ListDefinition def;
    def.objectName = layoutName();
    def.columns = {
        {QStringLiteral("a.aid"), QStringLiteral("收付编号")},
        {QStringLiteral("a.delflag"), QStringLiteral("是否废除")},
        {QStringLiteral("a.voucherno"), QStringLiteral("凭证号")},
        {QStringLiteral("b.cname"), QStringLiteral("结算单位")},
        {QStringLiteral("a.incometype"), QStringLiteral("收支类型")},
        {QStringLiteral("CASE WHEN a.incomeamount > a.apportionamount THEN '未销清' ELSE '已销清' END"),
         QStringLiteral("核销")},
        {QStringLiteral("c.codevalue"), QStringLiteral("方式")},
        {QStringLiteral("a.occurdate::date"), QStringLiteral("收付日期")},
        {QStringLiteral("a.financer"), QStringLiteral("财务")},
        {QStringLiteral("a.currid"), QStringLiteral("币种")},
        {QStringLiteral("a.incomeamount"), QStringLiteral("金额")},
        {QStringLiteral("a.remark"), QStringLiteral("附加说明")},
        {QStringLiteral("a.bankno"), QStringLiteral("银行帐号")},
        {QStringLiteral("a.apportionamount"), QStringLiteral("摊销金额")},
        {QStringLiteral("a.incomeman"), QStringLiteral("收付人")},
        {QStringLiteral("a.accountitemname"), QStringLiteral("会计科目")},
        {QStringLiteral("a.checkno"), QStringLiteral("支票号码")},
        {QStringLiteral("a.remark1"), QStringLiteral("工作号摘要")},
    };
    // Left joins keep a receipt in the list when its party or its manner has no match. The code is
    // cast because the receipt stores the manner as text.
    def.from = QStringLiteral(" FROM bus_income a LEFT JOIN vw_actor1 b ON a.balancecoid = b.actorid"
                              " LEFT JOIN inf_standardcodedetail c ON a.balancemanner = c.codeid::text");
    // The picker is held to receipts with money left: 1000.00 with 1000.00 spent drops out, with
    // 999.00 spent it stays. The list uses 1 = 1 because the search conditions all start with AND
    // and need a WHERE before them.
    def.fixed.sql = m_mode == Picker ? QStringLiteral(" WHERE a.incomeamount > a.apportionamount")
                                     : QStringLiteral(" WHERE 1 = 1");
    def.orderBy = QStringLiteral(" ORDER BY a.aid");
    grid::ListRequest request;
    request.condition = searchCondition();
    grid::ListLoader loader(def);
    const bool ok = loader.load(GRID1, request);
    woLockAll(GRID1);
    // computeTotals reads the cells after this and parses their text, so the money format has to
    // remain one that Decimal::parse accepts.
    FormatMoneyColumns(GRID1, {QStringLiteral("金额"), QStringLiteral("摊销金额")});
    computeTotals();
    // A failed load does not return early, so the locks and totals are brought in line with
    // whatever the grid holds by then.
    return ok;
}

void frmIncome::computeTotals()
{
    txtExpenseSum->setText(FormatMoney(woSumColumn(GRID1, QStringLiteral("金额"))));
    txtApportionSum->setText(FormatMoney(woSumColumn(GRID1, QStringLiteral("摊销金额"))));
}

void frmIncome::NewReceipt()
{
    if (!core::CheckCmdRight(kReceiptModule, QStringLiteral("N")))
        return;
    frmExpenseAmortizeIncome editor(frmExpenseAmortizeIncome::Editor, this);
    // The list is not read again when the editor closes; a new receipt appears with the next
    // search.
    ui::runModal(editor);
}

// Opens the chosen receipt in the editor, from the button or from a double click in the list.
// Without a current row, or with a row that has no number, nothing happens.
void frmIncome::ViewReceipt()
{
    const int row = GRID1->ActiveRow();
    if (row <= 0)
        return;
    const QString aid = core::GetSpreadCellByField(GRID1, row, QStringLiteral("收付编号")).trimmed();
    if (aid.isEmpty())
        return;
    // Opening a receipt is 查看收付, whatever way the list was reached.
    if (!core::CheckCmdRight(kReceiptModule, QStringLiteral("N")))
        return;
    // On the heap because the list opens it without waiting: the window must outlive this method
    // and deletes itself when it is closed.
    auto *editor = new frmExpenseAmortizeIncome(frmExpenseAmortizeIncome::Editor, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    if (!editor->load(aid)) {
        // The window was not shown, so no close event will come to delete it. The reason has
        // already been given by load.
        delete editor;
        return;
    }
    // From the picker, itself a step inside a run, the receipt is looked at modally; from the list
    // several receipts may stay open side by side.
    if (m_mode == Picker)
        ui::runModal(*editor);
    else
        editor->show();
}

// Voids the current receipt together with its write-off lines in one transaction. The grid's own
// mark is tested first, then the number, the right and the clerk's consent, so nothing is written
// until all four have passed.
bool frmIncome::VoidReceipt()
{
    const int row = GRID1->ActiveRow();
    if (row <= 0)
        return false;
    const QString aid = core::GetSpreadCellByField(GRID1, row, QStringLiteral("收付编号")).trimmed();
    // This mark is as old as the last search. A receipt voided elsewhere since then passes here
    // and is caught by DeleteByID, which reports it as refused.
    if (core::GetSpreadCellByField(GRID1, row, QStringLiteral("是否废除")).trimmed() == u"1") {
        woWarn(QStringLiteral("已经作废！不能再次作废除！"));
        return false;
    }
    if (aid.isEmpty())
        return false;
    if (!core::CheckCmdRight(kReceiptModule, QStringLiteral("D")))
        return false;
    if (ui::showMessage(QStringLiteral("是否作废?该作废将导致以前的费用核销删除！"), ui::Icon::Warning, kWoTip,
                        ui::Buttons::OkCancel)
        != ui::Answer::Ok)
        return false;
    db::Connection &db = core::Db();
    Bus_Income income;
    Bus_Apportion lines;
    bool ok = false;
    {
        // The inner block ends the transaction object before a message box opens, so the database
        // does not wait on the clerk's answer.
        db::Transaction tx(db);
        // If the transaction did not start, the && keeps the receipt from being voided outside
        // one.
        ok = tx.started() && income.DeleteByID(aid);
        // The void trigger cancelled the lines already; cancelling them
        // again by the receipt recomputes every sum they touched.
        if (ok && !lines.DeleteByID(QString(), QString(), aid))
            ok = false;
        if (ok)
            ok = tx.commit();
    }
    if (!ok) {
        // One message: what this desk found (voided on another desk), or
        // what failed.
        if (income.lastError().code == QLatin1String("refused")) {
            woWarn(income.lastError().message);
            // The row is marked as voided although this desk did not do it, so that the grid
            // agrees with the database and a second try stops at the first test.
            core::SetSpreadCellByField(GRID1, row, QStringLiteral("是否废除"), QStringLiteral("1"));
            return false;
        }
        // The first message that is filled wins: the receipt's, then the lines', then the
        // connection's. The last one covers a failed start or commit, where neither record has
        // anything to say.
        const QString reason = !income.lastError().message.isEmpty() ? income.lastError().message
            : !lines.lastError().message.isEmpty()                  ? lines.lastError().message
                                                                      : db.lastError().message;
        woWarn(QStringLiteral("作废失败!") + (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason),
               ui::Icon::Critical);
        return false;
    }
    // The one cell is changed instead of searching again, so the clerk keeps the place in the
    // list.
    core::SetSpreadCellByField(GRID1, row, QStringLiteral("是否废除"), QStringLiteral("1"));
    woWarn(QStringLiteral("作废完成!"), ui::Icon::Information);
    return true;
}

void frmIncome::ShowHistory()
{
    const int row = GRID1->ActiveRow();
    if (row <= 0)
        return;
    // An empty number needs no test here, because the history window shows an empty list for it.
    const QString aid = core::GetSpreadCellByField(GRID1, row, QStringLiteral("收付编号")).trimmed();
    ShowReceiptWriteOffHistory(this, aid, m_mode == Picker);
}

// Closes the picker with the number of the current row. Whether the receipt suits the run is not
// judged here; pickReceipt does that and can still refuse it.
void frmIncome::Pick()
{
    const int row = GRID1->ActiveRow();
    if (row <= 0)
        return;
    m_picked = core::GetSpreadCellByField(GRID1, row, QStringLiteral("收付编号")).trimmed();
    accept();
}

// ================================================================ workbench

namespace {

// One column of the workbench grid. The field name serves as heading and as the key for woCell and
// woSetCell, and is written as UTF-8, which is why those two convert it with fromUtf8.
struct WoWorkbenchColumn {
    const char *field;
    bool shown;
    bool editable;
    double width;
};
// The order here is the order on screen. Hidden columns still carry data, 费用号 for one, by which
// the run knows the fee. The editable ones at the end are what the clerk may type into.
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

QString woCell(spread::SpreadGrid *g, int row, const char *field)
{
    return core::GetSpreadCellByField(g, row, QString::fromUtf8(field));
}
void woSetCell(spread::SpreadGrid *g, int row, const char *field, const QString &text)
{
    core::SetSpreadCellByField(g, row, QString::fromUtf8(field), text);
}

} // namespace

// The window where a run is put together. The constructor sets up the grid and the first filter
// before it connects the direction and edit signals, so the setup itself does not set off their
// handlers.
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
        // clicked comes from the user alone, so the setChecked inside setFilterKind does not call
        // the handler again.
        connect(filterOption(i), &QRadioButton::clicked, this, [this, i] { setFilterKind(i); });
    }
    // The colour legend in the colours the rows take.
    const std::pair<QLineEdit *, WriteOffColour> swatches[] = {{txtColourNone, WriteOffColour::Window},
                                                               {txtColourFull, WriteOffColour::Green},
                                                               {txtColourPart, WriteOffColour::Yellow},
                                                               {txtColourOver, WriteOffColour::Red}};
    for (const auto &[swatch, colour] : swatches) {
        QPalette p = swatch->palette();
        // The legend takes its shades from the same function as the rows, so a changed colour
        // changes in both places.
        p.setColor(QPalette::Base, WriteOffColourValue(colour, palette().color(QPalette::Base)));
        swatch->setPalette(p);
    }

    m_party = new basedata::clsActorOperatorNew(this);
    m_party->strType = grid::frmSearchSmall::SettlementUnit;
    m_party->bind(txtBalanceCoID, txtBalanceCo, cmdSearch);
    setupGrid();
    if (core::IsConnected()) {
        FillCurrencyCbo(cboCurrID);
        // The right F opens the work on the rows. Writing needs N as well, and Run asks for that
        // itself.
        const bool may = core::HasCmdRight(kWriteOffModule, QStringLiteral("F"));
        cmdAdd->setEnabled(may);
        CmdDel->setEnabled(may);
        CmdOverHX->setEnabled(may);
    }
    // This has to follow the fill: in a combo that is not editable, setCurrentText can only select
    // an entry that is already there.
    cboCurrID->setCurrentText(QStringLiteral("CNY"));
    setFilterKind(1);

    // The two directions exclude each other, so watching one button catches both changes. The rows
    // are dropped because they were searched for the other direction, and a run takes its type, 收入
    // or 支出, from the button.
    connect(Option1, &QRadioButton::toggled, this, [this] {
        filterOption(5)->setText(receivables() ? QStringLiteral("拖欠单位") : QStringLiteral("滞付单位"));
        Grid1->setMaxRows(0);
    });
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
        // The chooser reports back through this pointer by calling setDebtor; without it a choice
        // there does nothing. The direction is 0 for receivables and 1 for payables, as in the fee
        // search.
        chooser.Frm = this;
        chooser.bInOrOut = receivables() ? 0 : 1;
        ui::runModal(chooser);
    });
    connect(Grid1, &spread::SpreadGrid::Change, this, [this](int, int row) {
        // Cells written by the code may send Change as well. While the flag is up they are left
        // alone, or a row would be worked out half filled, or again from inside its own
        // calculation.
        if (m_calculating)
            return;
        calculateRow(row);
        colourRow(row);
    });
    connect(Grid1, &spread::SpreadGrid::HeaderClick, this, [this](int col) { core::SortSpreadByColumn(Grid1, col); });
    resize(1240, 660);
}

// Builds the columns from the table above and empties the grid. Filling and reading go by field
// name, so this has to be done before any fee is loaded.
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
        // The grid's own calls count columns from 1, while columnWidth and setColumnWidth are Qt's
        // and count from 0, hence c - 1. A column narrower than its heading plus 16 pixels is
        // widened to that.
        if (col.shown && Grid1->columnWidth(c - 1) < need)
            Grid1->setColumnWidth(c - 1, need);
        ++c;
    }
    Grid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    Grid1->setTextTips(true);
}

QRadioButton *frmExpenseAmortize::filterOption(int kind) const
{
    QRadioButton *const options[] = {Option3_0, Option3_1, Option3_2, Option3_3, Option3_4, Option3_5};
    // The place in the array is the filter's number, the same that setFilterKind and the fee
    // search switch on. A number outside 0 to 5 gives null, and the callers here use the result
    // untested, so they must stay in that range.
    return kind >= 0 && kind < 6 ? options[kind] : nullptr;
}

int frmExpenseAmortize::filterKind() const
{
    for (int i = 0; i < 6; ++i)
        if (filterOption(i)->isChecked())
            return i;
    // With no button checked the answer is 0, the kind that names no filter box.
    return 0;
}

// Makes one filter the current one: all filter boxes are switched off, then those of the chosen
// kind on. Text in the others is kept, which does no harm because AddFees and filterParty read the
// boxes of the current kind alone.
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
    // Kind 0 searches without a filter from this window, so its boxes all stay off.
    default:
        break;
    }
}

bool frmExpenseAmortize::receivables() const { return Option1->isChecked(); }

// Called by the debtor chooser. This filter has no code box, so the code travels as a property of
// the name box, where filterParty and Run pick it up.
void frmExpenseAmortize::setDebtor(const QString &name, const QString &code)
{
    txtTQ->setText(name);
    txtTQ->setProperty(basedata::kBinderTagProperty, code);
}

// Gives the code of the party the filter names, or an empty one for the filters by job, account,
// invoice or nothing. The fee search then ticks no fee by itself.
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

// Checks the filter, hands it to the fee search and loads what was ticked there. The search window
// is filled completely before start, because start may search before the window is even shown.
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
    // The text that was typed for the current filter; start puts it into the matching box of the
    // search.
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
    // Despite its name, txtBalanceUnit takes the party's code; the name goes into
    // txtBalanceUnitID.
    if (kind == 1)
        search.txtBalanceUnit->setText(txtBalanceCoID->text().trimmed());
    else if (kind == 5)
        search.txtBalanceUnit->setText(txtTQ->property(basedata::kBinderTagProperty).toString().trimmed());
    // Only the filter's party's fees in the paid currency start ticked.
    search.tickParty = filterParty();
    // Must be set before start: Search compares each fee's currency with it when it places the
    // first ticks.
    search.tickCurrency = GetCurrID(cboCurrID->currentText().trimmed());
    search.start();
    ui::runModal(search);
    // A confirmed choice replaces the rows now in the grid; it does not add to them. After a
    // cancel the list is empty and the rows stay.
    if (!search.PickedFeeList.isEmpty())
        loadFees(search.PickedFeeList);
    for (int r = 1; r <= Grid1->MaxRows(); ++r)
        colourRow(r);
}

// Replaces the grid with the fees of the list, one row each, and proposes a rate and an amount for
// every row. False means an empty list or a failed read, and in both cases the old rows are still
// there.
bool frmExpenseAmortize::loadFees(const QString &feeList)
{
    const QStringList ids = ParseFeeList(feeList);
    if (ids.isEmpty())
        return false;
    QStringList marks;
    QVariantList params;
    for (const QString &id : ids) {
        // One question mark for each fee, so three fees give IN (?,?,?) and the numbers themselves
        // are bound.
        marks << QStringLiteral("?");
        params << id;
    }
    // A fee without write-offs counts as 0 settled: 1000.00 with 300.00 settled opens with 700.00
    // as 上次余额, and with nothing settled with the full 1000.00.
    auto rs = core::Db().query(
        QStringLiteral("SELECT a.expenseid, a.consigncode, a.balanceunitname, d.mbl, d.hbl, d.船名, d.航次, "
                       "a.invoicenumber, a.accountid, d.外运编号, c.cname, a.expensecurrid, a.expensesum, "
                       "coalesce(a.apportionamount, 0) AS apportionamount, "
                       "a.expensesum - coalesce(a.apportionamount, 0) AS prev "
                       "FROM bus_expense a LEFT JOIN info_expensetype c ON c.expensetypeid = a.expensetypeid "
                       "LEFT JOIN vw_ywapportion d ON d.ywlsh = a.consigncode "
                       "WHERE a.expenseid IN (%1) ORDER BY a.consigncode, a.expenseid")
            .arg(marks.join(u',')),
        params);
    if (!rs) {
        woWarn(core::Db().lastError().message, ui::Icon::None);
        return false;
    }
    // Raised while the cells are filled, so the Change handler does not work on half a row. Both
    // failing returns lie above this line, so the flag cannot stay up.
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
        // Only a starting value: the real rest appears with the first edit or calculation, and Run
        // works it out once more.
        woSetCell(Grid1, r, "本次余额", QStringLiteral("0"));
        for (const char *f : {"实际金额", "财务费用", "汇差损益", "汇兑损益"})
            woSetCell(Grid1, r, f, QStringLiteral("0"));
    }
    // A second pass, because the rate needs the row's currency and the proposal needs 上次余额, which
    // the first pass has just written.
    for (int row = 1; row <= Grid1->MaxRows(); ++row)
        initRate(row);
    m_calculating = false;
    return true;
}

// Sets the rate from the fee's currency to the paid one and proposes the amount for the open
// balance. Without a paid currency the row stays as it is.
void frmExpenseAmortize::initRate(int row)
{
    const QString paid = cboCurrID->currentText().trimmed();
    if (paid.isEmpty())
        return;
    const Decimal rate = GetExchangeRateChecked(woCell(Grid1, row, "币种").trimmed(), paid);
    // The old state is restored at the end instead of being set to false: loadFees calls this with
    // the flag already up and needs it to stay up for the rows that follow.
    const bool was = m_calculating;
    m_calculating = true;
    woSetCell(Grid1, row, "汇率", rate.normalized().toString());
    const QString actual = ProposedActual(woCell(Grid1, row, "上次余额"), rate);
    // No proposal means the amount in the cell is left alone, not cleared.
    if (!actual.isEmpty())
        woSetCell(Grid1, row, "实际金额", actual);
    m_calculating = was;
}

// Reads the six cells that the calculations work from. They are matched by position and are all
// text, so two entries in the wrong order would compile and give wrong sums without a sign.
static WriteOffRowInput woRowInput(spread::SpreadGrid *g, int row)
{
    return {woCell(g, row, "上次余额"), woCell(g, row, "汇率"),     woCell(g, row, "实际金额"),
            woCell(g, row, "财务费用"), woCell(g, row, "汇差损益"), woCell(g, row, "汇兑损益")};
}

// Writes the rest of one row after working it out from the row's cells. The row number may come
// from a grid signal, so one outside the grid is ignored.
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

// Works the row out afresh from its cells and paints it across all columns. It does not read 本次余额,
// so it gives the right colour whether or not calculateRow ran before.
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

// Brings every rest up to date but paints nothing; the colours follow from edits, loading and the
// other two calculations.
void frmExpenseAmortize::CalculateAll()
{
    for (int r = 1; r <= Grid1->MaxRows(); ++r)
        calculateRow(r);
}

// Works out the paid amount of each row from its other cells, then the rests and colours. All
// amounts are written first with the Change handler held off, so that each row is calculated once,
// in the second loop.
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

// Another paid currency means another rate and another proposal for each row, which replaces an
// amount typed before. The rest in 本次余额 is not touched here; it follows with the next calculation,
// in Run at the latest.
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
    // Goes through every line edit below the window, so a box added later is cleared too unless it
    // is read-only.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (!e->isReadOnly())
            e->clear();
    Grid1->setMaxRows(0);
}

// Copies the grid into plain values, top row first. Run relies on that order when it pairs the
// first entry with the name in row 1.
std::vector<WriteOffLineInput> frmExpenseAmortize::rows() const
{
    std::vector<WriteOffLineInput> out;
    for (int r = 1; r <= Grid1->MaxRows(); ++r)
        out.push_back({woCell(Grid1, r, "费用号").trimmed(), woCell(Grid1, r, "币种").trimmed(), woRowInput(Grid1, r)});
    return out;
}

// Checks the rows, settles which party pays, asks about fees of other parties and then lets the
// receipt dialog do the writing. Every return before the dialog leaves the database and the rows
// as they were; true means that a receipt number came back.
bool frmExpenseAmortize::Run()
{
    if (Grid1->MaxRows() == 0) {
        woWarn(QStringLiteral("请输入相关费用"));
        return false;
    }
    // The rest as the run will write it, whatever the user last edited.
    CalculateAll();
    // A copy from here on: what was checked is what is written, whatever the grid shows by the
    // time the dialog is confirmed.
    const auto lines = rows();
    Decimal total;
    // The check also gives back the total, which becomes the amount proposed for the receipt and
    // the least that a stored receipt must have left.
    if (const QString m = CheckWriteOffRows(lines, &total); !m.isEmpty()) {
        woWarn(m);
        return false;
    }
    if (!core::CheckCmdRight(kWriteOffModule, QStringLiteral("N")))
        return false;
    // The party of the first fee pays unless the filter names one. It must be known even then,
    // because the test below comes before the filter is looked at.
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
    // word: the fees of other parties are named and the clerk decides.
    QString readError;
    const QString others = OtherPartyFees(lines, code, &readError);
    // A failed read must not pass for an empty answer, which would mean that all the fees belong
    // to this party and skip the question.
    if (!readError.isEmpty()) {
        woWarn(readError, ui::Icon::Critical);
        return false;
    }
    if (!others.isEmpty()) {
        ui::Message question;
        question.text = QStringLiteral("收支的结算单位为：%1 %2\n以下费用属于其他结算单位：\n%3\n"
                                       "确定用该结算单位的收支核销这些费用吗？")
                            .arg(code, name.trimmed(), others);
        question.icon = ui::Icon::Question;
        question.title = kWoTip;
        question.buttons = ui::Buttons::YesNo;
        // Enter alone answers No, so going on takes a deliberate Yes.
        question.defaultNo = true;
        if (ui::showMessage(question) != ui::Answer::Yes)
            return false;
    }
    const QString currency = GetCurrID(cboCurrID->currentText().trimmed());
    frmExpenseAmortizeIncome dialog(frmExpenseAmortizeIncome::RunDialog, this);
    dialog.presetRun(receivables(), code, name, currency, total);
    const QString user = core::login().userId;
    const QString today = core::GetToday().toString(Qt::ISODate);
    // Captured by value, so the callback stands on its own. User and day are those of the moment
    // the run began, even if the dialog is confirmed much later.
    dialog.run = [lines, currency, user, today](Bus_Income &receipt) {
        return RunWriteOff(receipt, lines, currency, user, today);
    };
    // A payment already recorded is used before a new one is typed.
    const int open = OpenReceiptCount(code, receivables() ? QStringLiteral("收入") : QStringLiteral("支出"), currency, total);
    if (open > 0
        && ui::showMessage(QStringLiteral("该结算单位有 %1 笔尚有余额的%2收支记录，是否从中选择？\n选“否”将新建收支记录。")
                               .arg(open)
                               .arg(currency),
                           ui::Icon::Question, kWoTip, ui::Buttons::YesNo)
               == ui::Answer::Yes) {
        // The picker hook is passed on, and the choice is made before the dialog opens, so that it
        // appears with the chosen receipt already in its boxes.
        dialog.showPicker = showReceiptPicker;
        dialog.SearchReceipt();
    }
    if (showReceiptDialog)
        showReceiptDialog(dialog);
    else
        ui::runModal(dialog);
    // Without a number nothing was written; the rows stay so that the clerk can try again.
    if (dialog.strIncomeNo.isEmpty())
        return false;
    woWarn(QStringLiteral("核销完成！"), ui::Icon::Information);
    // The settled fees leave the grid, so the same rows cannot be run a second time.
    Grid1->setMaxRows(0);
    return true;
}

// ================================================================ fee search

frmExpenseAmortizeSearch::frmExpenseAmortizeSearch(QWidget *parent) : QDialog(parent)
{
    // Finds open fees and returns those that were ticked in PickedFeeList. Loading the choices
    // needs a connection; the filter itself comes from the workbench through start.
    setupUi(this);
    setObjectName(QStringLiteral("frmExpenseAmortizeSearch"));
    setWindowTitle(QStringLiteral("费用核销"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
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
    auto *party = new basedata::clsActorOperatorNew(this);
    party->strType = grid::frmSearchSmall::SettlementUnit;
    // The first box is the code and the second the name, the other way round than the widget names
    // suggest; the rest of this class follows that.
    party->bind(txtBalanceUnit, txtBalanceUnitID, browse);
    auto *type = new basedata::clsActorOperatorNew(this);
    type->strType = grid::frmSearchSmall::FeeType;
    type->bind(txtExpenseTypeID, txtExpenseTypeName, typeBrowse);
    // The search goes by the type's code alone. Clearing the name must clear the code as well, or
    // a type no longer visible would go on narrowing the list.
    connect(txtExpenseTypeName, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.trimmed().isEmpty())
            txtExpenseTypeID->clear();
    });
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
    connect(invert, &QPushButton::clicked, this, [this, tick] {
        for (int r = 1; r <= Grid1->MaxRows(); ++r) {
            // A cell that holds 0 becomes 1 and anything else becomes 0; Search writes one of the
            // two into each row for that reason.
            const bool was = core::GetSpreadCellByField(Grid1, r, tick).trimmed() == u"0";
            core::SetSpreadCellByField(Grid1, r, tick, was ? QStringLiteral("1") : QStringLiteral("0"));
        }
    });
    connect(untick, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(ok, &QPushButton::clicked, this, &frmExpenseAmortizeSearch::Confirm);
    connect(cancel, &QPushButton::clicked, this, [this] {
        // The workbench looks at the list and not at the dialog's result, so a cancel has to leave
        // it empty.
        PickedFeeList.clear();
        reject();
    });
    resize(1100, 600);
}

// Puts the workbench's filter into the boxes and searches at once if there is something to search
// by. Filters 1 and 5 both name a party and share one path; 2, 3 and 4 fill a single box.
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
        // The other way round as well: a code without a name gets its name, so the locked boxes
        // show whom the list is for.
        if (name.trimmed().isEmpty() && !code.isEmpty())
            name = basedata::GetActorCNameByID(code);
        txtBalanceUnitID->setText(name);
        txtBalanceUnitID->setProperty(basedata::kBinderTagProperty, code);
        txtBalanceUnit->setText(code);
        // The workbench's filter names the party: its fees only, the box
        // is not another party's way in.
        txtBalanceUnit->setReadOnly(true);
        txtBalanceUnitID->setReadOnly(true);
        Command6->setEnabled(false);
        // A name that matched no code goes to Search too, which refuses it with a message; only
        // when both are empty does the window open without a list.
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
    // With nothing to search by, the window opens empty and waits for the clerk's own conditions.
    if (!strInput.trimmed().isEmpty())
        Search();
}

// Turns the boxes into conditions on the fee a and its job d. False means that nothing may be
// listed, and said tells whether the user has already been given the reason, so that Search does
// not add a wrong one.
bool frmExpenseAmortizeSearch::searchCondition(grid::ListFilter &f, bool *said) const
{
    *said = false;
    f.sql = QStringLiteral(" AND a.binorout = ?::integer");
    f.values << bInOrOut;
    woAddContains(f, QStringLiteral("a.consigncode"), TxtConsignCode->text());
    // Both ends are needed and both are included. The comparison is by text, not by number: J10
    // lies between J1 and J2.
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
        // Two kinds of nothing: no value at all means the lookup failed and was reported, an empty
        // value means there is no such party. Search has to name the party in the second case
        // alone.
        const std::optional<QString> found = basedata::SearchActorIDByName(txtBalanceUnitID->text().trimmed());
        *said = !found;
        code = found.value_or(QString());
        if (code.isEmpty())
            return false;
    }
    // An empty code gets this far only when both party boxes are blank, and then the search is
    // meant to cover all parties.
    woAddEquals(f, QStringLiteral("a.balanceunitid"), code);
    woAddContains(f, QStringLiteral("a.accountid"), txtAccountID->text());
    between(QStringLiteral("a.accountid"), txtAccountID1->text(), txtAccountID2->text());
    woAddContains(f, QStringLiteral("a.invoicenumber"), txtInvoiceNumber->text());
    woAddEquals(f, QStringLiteral("a.expensetypeid"), txtExpenseTypeID->text());
    woAddEquals(f, QStringLiteral("a.expensecurrid"), GetCurrID(cboExpenseCurrID->currentText().trimmed()));
    woAddContains(f, QStringLiteral("a.expenseid"), txtExpenseID->text());
    // Fees keep the login of who entered them.
    if (!cboOperator->currentText().trimmed().isEmpty()) {
        // A lookup that gives no user refuses the search; going on would drop the condition and
        // list the fees of everybody.
        const std::optional<QString> user = core::SearchUserID(cboOperator->currentText().trimmed());
        if (!user) {
            *said = true;
            return false;
        }
        woAddEquals(f, QStringLiteral("a.operator"), *user);
    }
    // Each amount limit works alone here, unlike the code ranges above, which need both ends.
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
        // The limits are midnights. From the 10th to the 12th, the search runs from the 9th 00:00
        // to the 13th 00:00, so a fee with a time of day on the 12th is still found.
        f.sql += QStringLiteral(" AND a.operatedate >= ?::date AND a.operatedate <= ?::date");
        f.values << dtOperateDate1->date().addDays(-1).toString(Qt::ISODate)
                 << dtOperateDate2->date().addDays(1).toString(Qt::ISODate);
    }
    // These two conditions are on the joined job table d, so the statement built in Search must
    // keep that join and its alias.
    woAddContains(f, QStringLiteral("d.mawb"), TxtHBLNo->text());
    woAddContains(f, QStringLiteral("d.hb"), TxtCMHC->text());
    return true;
}

// Lists the open fees and ticks those that belong to the workbench's party and currency. A new
// search sets the ticks afresh, so marks made by hand before it are lost.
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
    def.objectName = QStringLiteral("frmExpenseAmortizeSearch_Grid1");
    // The first column is a constant 0 from the query, not something stored: it gives every row a
    // cell to tick. The other methods find their cells by these headings.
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
    def.from = QStringLiteral(" FROM bus_expense a LEFT JOIN info_expensetype c ON c.expensetypeid = a.expensetypeid"
                              " LEFT JOIN a_wtjh2 d ON d.ywlsh = a.consigncode");
    // What is left after commission and earlier write-offs must be above zero: 1000 with 50
    // commission and 950 settled gives 0 and is left out. abs lets negative fees in, so -200 with
    // nothing settled counts as 200.
    def.fixed.sql = QStringLiteral(" WHERE abs(a.expensesum) - coalesce(a.commision, 0) - coalesce(a.apportionamount, 0) > 0"
                                   " AND a.bdelflag = 0 AND a.bauditing = 1");
    def.orderBy = QStringLiteral(" ORDER BY a.consigncode, a.expenseid");
    grid::ListRequest request;
    request.condition = f;
    grid::ListLoader loader(def);
    const bool ok = loader.load(Grid1, request);
    woLockAll(Grid1);
    FormatMoneyColumns(Grid1, {QStringLiteral("剩余金额"), QStringLiteral("原金额")});
    const int tickCol = Grid1->columnOfField(QStringLiteral("选择"));
    // The column is missing when the layout leaves it out. Opening it has to come after woLockAll,
    // which would lock it again.
    if (tickCol > 0) {
        Grid1->setColCellType(tickCol, spread::CellType::CheckBox);
        Grid1->setColLocked(tickCol, false);
        Grid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    }
    // Hidden from the clerk but needed in the grid: the ticks below compare it with the party's
    // code.
    if (const int codeCol = Grid1->columnOfField(QStringLiteral("单位代码")); codeCol > 0)
        Grid1->setColHidden(codeCol, true);
    // Ticked: the workbench's party's fees in the paid currency; nothing
    // when the workbench names no party.
    const QString party = tickParty.trimmed();
    const auto is = [this](int row, const QString &field, const QString &value) {
        return core::GetSpreadCellByField(Grid1, row, field).trimmed().compare(value.trimmed(), Qt::CaseInsensitive) == 0;
    };
    for (int r = 1; r <= Grid1->MaxRows(); ++r) {
        // Party and currency must both match, ignoring case and outer spaces. Without a party no
        // row is ticked, so fees of mixed parties do not slip into a run unnoticed.
        const bool mine = !party.isEmpty() && is(r, QStringLiteral("单位代码"), party)
            && is(r, QStringLiteral("币种"), tickCurrency);
        core::SetSpreadCellByField(Grid1, r, QStringLiteral("选择"), mine ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return ok;
}

void frmExpenseAmortizeSearch::tickAll(bool on)
{
    for (int r = 1; r <= Grid1->MaxRows(); ++r)
        core::SetSpreadCellByField(Grid1, r, QStringLiteral("选择"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

// Collects the fee numbers of the ticked rows in the form that ParseFeeList reads back in the
// workbench. Nothing ticked closes the window all the same.
void frmExpenseAmortizeSearch::Confirm()
{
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
    // This window has no designed form, so its widgets are made here; each has the window or the
    // frame as parent and is deleted with it.
    setObjectName(QStringLiteral("frmExpenseAmortizeCo"));
    setWindowTitle(QStringLiteral("尚未结清费用单位列表"));
    GRID1 = new spread::SpreadGrid(this);
    auto *frame = new QGroupBox(this);
    auto *h = new QHBoxLayout(frame);
    auto *refresh = woButton(frame, "Cmd_S", QStringLiteral("刷新"));
    Check1 = new QCheckBox(QStringLiteral("检索条件"), frame);
    cboDateKind = new QComboBox(frame);
    // The first entry is empty and means no kind of date; Refresh then ignores the two dates even
    // when the box is ticked.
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
    // No list is read in the constructor, since the caller sets the direction afterwards and
    // Refresh depends on it.
    connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(ok, &QPushButton::clicked, this, &frmExpenseAmortizeCo::Choose);
    connect(GRID1, &QAbstractItemView::doubleClicked, this, &frmExpenseAmortizeCo::Choose);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 520);
}

// Lists each party with open fees in one direction, the number of its jobs and the sum still open
// in CNY.
bool frmExpenseAmortizeCo::Refresh()
{
    grid::ListFilter f;
    f.sql = QStringLiteral(" AND e.binorout = ?::integer");
    f.values << bInOrOut;
    if (Check1->isChecked()) {
        // The column name goes into the statement itself, so it is chosen from two fixed texts and
        // not taken from the combo.
        const QString column = cboDateKind->currentText() == u"审核日期" ? QStringLiteral("e.validatedate")
            : cboDateKind->currentText() == u"发生日期"                    ? QStringLiteral("e.operatedate")
                                                                           : QString();
        if (!column.isEmpty()) {
            // Up to but not including the day after the end date, which takes in the whole last
            // day whatever the time.
            f.sql += QStringLiteral(" AND %1 >= ?::date AND %1 < ?::date + 1").arg(column);
            f.values << dtOperateDate1->date().toString(Qt::ISODate) << dtOperateDate2->date().toString(Qt::ISODate);
        }
    }
    grid::ListDefinition def;
    // Each fee is converted before the sum is taken: 100 with 40 settled at a rate of 7.1 adds 60
    // x 7.1 = 426, and a CNY fee adds its open amount as it is.
    def.columns = {
        {QStringLiteral("CASE WHEN coalesce(v.cname, '') = '' THEN v.ename ELSE v.cname END"), QStringLiteral("结算单位")},
        {QStringLiteral("count(DISTINCT e.consigncode)"), QStringLiteral("票数")},
        // One rate per fee, valid today including its last day; CNY is itself.
        {QStringLiteral("sum((e.expensesum - coalesce(e.apportionamount, 0)) * CASE WHEN e.expensecurrid = 'CNY' "
                        "THEN 1 ELSE (SELECT r.rate FROM vw_exchgrate r WHERE r.ycur = e.expensecurrid "
                        "AND r.scur = 'CNY' AND current_date BETWEEN r.inuredate::date AND r.lapsedate::date "
                        "ORDER BY r.inuredate DESC LIMIT 1) END)"),
         QStringLiteral("拖欠金额")},
        {QStringLiteral("'CNY'"), QStringLiteral("折算币种")},
        {QStringLiteral("e.balanceunitid"), QStringLiteral("单位代码")},
    };
    def.from = QStringLiteral(" FROM bus_expense e LEFT JOIN vw_actor1 v ON e.balanceunitid = v.actorid");
    def.fixed.sql = QStringLiteral(" WHERE e.bdelflag = 0 AND e.expensesum > coalesce(e.apportionamount, 0)"
                                   " AND e.bspecial = 0 AND e.bauditing = 1");
    // The grouping travels with the order because it has to follow the conditions, which the
    // loader puts after the fixed part. ORDER BY 1 means the first column above, 结算单位, so moving
    // that column changes the order.
    def.orderBy = QStringLiteral(" GROUP BY v.cname, v.ename, e.balanceunitid ORDER BY 1");
    grid::ListRequest request;
    request.condition = f;
    grid::ListLoader loader(def);
    const bool ok = loader.load(GRID1, request);
    woLockAll(GRID1);
    const int amount = GRID1->columnOfField(QStringLiteral("拖欠金额"));
    // A cell that does not parse keeps its text, and without the column the loop does not start.
    for (int r = 1; amount > 0 && r <= GRID1->MaxRows(); ++r)
        if (const auto d = Decimal::parse(GRID1->GetText(amount, r).trimmed()))
            GRID1->SetText(amount, r, FormatMoney(*d));
    GRID1->setColWidth(1, 38);
    return ok;
}

// Gives the chosen party to the workbench and closes. The fees themselves are not fetched here;
// the clerk starts that there.
void frmExpenseAmortizeCo::Choose()
{
    const int row = GRID1->ActiveRow();
    if (row <= 0 || !Frm)
        return;
    Frm->setDebtor(core::GetSpreadCellByField(GRID1, row, QStringLiteral("结算单位")),
                   core::GetSpreadCellByField(GRID1, row, QStringLiteral("单位代码")));
    accept();
}

// ================================================================ histories

namespace {

// The write-off lines grid: each column's heading and what it shows of
// bus_apportion a (the mark column shows nothing stored).
struct WoLineColumn {
    const char *heading;
    const char *expression;
};
// Positions matter here, not only headings: the constructor below hides columns 9, 10, 11, 13 and
// 14, and CancelMarked reads 1, 2 and 14 by number. A new entry belongs at the end, or those
// numbers must move with it.
constexpr WoLineColumn kWoLines[] = {
    {"选择", nullptr},
    {"费用号", "a.expenseid"},
    {"实际收编号", "a.bus_aid"},
    {"费用核销金额", "a.expenseappamount"},
    {"费用核销币种", "a.expenseappcurr"},
    {"收支核销金额", "a.incomeappamount"},
    {"收支核销币种", "a.incomeappcurr"},
    {"汇率", "a.exchangerate"},
    {"财务费用", "a.financeexpense"},
    {"汇兑损益", "a.exchggain"},
    {"录入人", "a.operator"},
    {"核销日期", "a.apportiondate::date"},
    {"删除标志", "a.delflag"},
    {"内部编码", "a.aid"},
};

} // namespace

frmAmortizeHistory1::frmAmortizeHistory1(QWidget *parent) : QDialog(parent)
{
    // Two grids work together: the upper one lists fees, the lower one the write-off lines of the
    // fee whose row is entered.
    setupUi(this);
    setObjectName(QStringLiteral("frmAmortizeHistory1"));
    setWindowTitle(QStringLiteral("费用核销历史记录"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    const QDate today = core::GetToday();
    dtStart->setDate(woFirstOfMonth(today));
    dtEnd->setDate(today);
    QPushButton *find = Command1;
    QPushButton *cancel = Command6;
    QPushButton *exit = Command5;

    m_party = new basedata::clsActorOperatorNew(this);
    m_party->strType = grid::frmSearchSmall::SettlementUnit;
    m_party->bind(txtBalanceCoID, txtBalanceCo, Command2);
    if (core::IsConnected()) {
        for (QComboBox *box : {cboExpenseTypeID, cboExpenseCurrID, cboMeasureUnitID}) {
            if (box == cboExpenseTypeID)
                FillExpenseTypeCbo(box);
            else if (box == cboExpenseCurrID)
                FillCurrencyCbo(box);
            else
                FillFeeUnitCbo(box);
            box->insertItem(0, QString());
            box->setCurrentIndex(0);
        }
    }
    // This limits typing; CmdLoad_Bus_Expense still parses the amounts, since text can be
    // incomplete as a number.
    for (QLineEdit *amount : {txtmnStart, txtmnEnd})
        core::LimitNumberInput(amount);

    SetExpenseGridHead(Grid1);
    woLockAll(Grid1);
    Grid2->setMaxCols(int(std::size(kWoLines)));
    for (int c = 1; c <= Grid2->MaxCols(); ++c) {
        const QString f = QString::fromUtf8(kWoLines[c - 1].heading);
        // The heading is also the data field, by which the loader finds the column that a value
        // belongs in. The table counts from 0 and the grid from 1, hence c - 1.
        Grid2->setDataField(c, f);
        Grid2->setHeaderText(c, 0, f);
        // Just the mark can be changed; the stored values are for reading.
        Grid2->setColLocked(c, c != 1);
        Grid2->setColWidth(c, c == 1 ? 5 : c >= 4 && c <= 7 ? 13 : 11);
    }
    // The mark column is shown: a marked line is what 取消核销 cancels.
    Grid2->setColCellType(1, spread::CellType::CheckBox);
    // Column 14 is hidden but holds the number of the line, without which nothing could be
    // cancelled.
    for (int c : {9, 10, 11, 13, 14})
        Grid2->setColHidden(c, true);
    Grid2->setEditTriggers(QAbstractItemView::AllEditTriggers);
    Grid2->setMaxRows(0);

    connect(find, &QPushButton::clicked, this, [this] { CmdLoad_Bus_Expense(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CancelMarked(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid1, &spread::SpreadGrid::LeaveCell, this, [this](int, int, int, int newRow) {
        if (newRow > 0) {
            // The fee number is read from the third column by position, so the column order that
            // ExpenseGridList gives must keep it there.
            const QString fee = Grid1->GetText(3, newRow).trimmed();
            if (!fee.isEmpty())
                CmdLoad_Bus_Apportion(fee);
        }
    });
    resize(1200, 640);
}

// Opens the window on one fee. The lines have to be loaded by hand, because the list is read
// without entering its first row, which would otherwise show them.
void frmAmortizeHistory1::showFee(const QString &feeId)
{
    // The one fee, deleted or not.
    if (feeId.trimmed().isEmpty() || !loadFees({QStringLiteral(" AND a.expenseid = ?"), {feeId.trimmed()}})
        || Grid1->MaxRows() == 0)
        return;
    CmdLoad_Bus_Apportion(feeId);
}

// Searches the fees by the filled boxes. An unknown type, an unknown party or a bad amount empties
// the list and stops: leaving the condition out would show fees that were not asked for.
bool frmAmortizeHistory1::CmdLoad_Bus_Expense()
{
    grid::ListFilter f{QStringLiteral(" AND a.bdelflag = 0"), {}};
    // Adds a condition and its value together, or neither when the value is blank, which keeps the
    // question marks and the values in step.
    const auto add = [&f](const QString &value, const char *condition) {
        if (value.isEmpty())
            return;
        f.sql += QLatin1String(condition);
        f.values << value;
    };
    add(TxtConsignCode->text().trimmed(), " AND a.consigncode = ?");
    add(txtExpenseID->text().trimmed(), " AND a.expenseid = ?");
    // Whole days: the end day's fees are in the range, whatever their time.
    add(dtStart->date().toString(Qt::ISODate), " AND a.occurdate >= ?::date");
    add(dtEnd->date().toString(Qt::ISODate), " AND a.occurdate < ?::date + 1");
    // The first box means direction 0 and the second 1. The first wins when both are ticked, and
    // with neither both directions are listed.
    add(Check1->isChecked() ? QStringLiteral("0") : Check2->isChecked() ? QStringLiteral("1") : QString(),
        " AND a.binorout = ?::smallint");
    // The fee type by the chosen name; the unit box is shown, not searched.
    if (const QString type = cboExpenseTypeID->currentText().trimmed(); !type.isEmpty()) {
        const QString id = GetExpenseTypeID(type);
        if (id.isEmpty()) {
            woWarn(QStringLiteral("费用种类不存在：") + type);
            Grid1->setMaxRows(0);
            return false;
        }
        add(id, " AND a.expensetypeid = ?");
    }
    add(GetCurrID(cboExpenseCurrID->currentText().trimmed()), " AND a.expensecurrid = ?");
    woAddContains(f, QStringLiteral("a.invoicenumber"), txtInvoiceNumber->text());
    // The party by the code its box holds; a name alone is looked up.
    QString party = txtBalanceCoID->text().trimmed();
    if (party.isEmpty() && !txtBalanceCo->text().trimmed().isEmpty()) {
        party = basedata::GetActorIDByName(txtBalanceCo->text().trimmed());
        if (party.isEmpty()) {
            woWarn(QStringLiteral("结算单位不存在：") + txtBalanceCo->text().trimmed());
            Grid1->setMaxRows(0);
            return false;
        }
    }
    add(party, " AND a.balanceunitid = ?");
    // Amounts are checked before they reach the search.
    for (const auto &[box, condition] : {std::pair{txtmnStart, " AND a.expensesum >= ?::numeric"},
                                         std::pair{txtmnEnd, " AND a.expensesum <= ?::numeric"}}) {
        const QString text = box->text().trimmed();
        if (text.isEmpty())
            continue;
        // The parsed number is bound and not the typed text, so the cast to numeric in the
        // statement gets a form it can read.
        const auto value = Decimal::parse(text);
        if (!value) {
            woWarn(QStringLiteral("金额范围必须是数字！"));
            box->setFocus();
            Grid1->setMaxRows(0);
            return false;
        }
        add(value->toString(), condition);
    }
    return loadFees(f);
}

bool frmAmortizeHistory1::loadFees(const grid::ListFilter &condition)
{
    grid::ListDefinition def = ExpenseGridList();
    // Moving onto a fee shows its lines; the list alone does not.
    def.activateFirstRow = false;
    grid::ListRequest request;
    request.condition = condition;
    return grid::ListLoader(def).load(Grid1, request);
}

// Shows the live lines of one fee in the lower grid. Cancelled ones are left out, so after a
// cancel the same call makes them disappear.
bool frmAmortizeHistory1::CmdLoad_Bus_Apportion(const QString &feeId)
{
    if (feeId.trimmed().isEmpty())
        return false;
    // Into the grid's own columns: the mark column stays empty on every row.
    grid::ListDefinition def;
    // The mark has no expression and is not asked for in the query; its cells start empty after
    // each load.
    for (const WoLineColumn &c : kWoLines)
        if (c.expression)
            def.columns.push_back({QString::fromUtf8(c.expression), QString::fromUtf8(c.heading)});
    def.from = QStringLiteral(" FROM bus_apportion a");
    def.fixed.sql = QStringLiteral(" WHERE a.delflag = 0 AND a.expenseid = ?");
    def.fixed.values << feeId.trimmed();
    def.orderBy = QStringLiteral(" ORDER BY a.aid");
    // The grid keeps the columns made in the constructor, and with them the check box, the hidden
    // ones and the fixed numbers that CancelMarked uses.
    def.intoGridColumns = true;
    def.activateFirstRow = false;
    const bool ok = grid::ListLoader(def).load(Grid2, grid::ListRequest{});
    FormatMoneyColumns(Grid2, {QStringLiteral("费用核销金额"), QStringLiteral("收支核销金额"), QStringLiteral("汇率"),
                            QStringLiteral("财务费用"), QStringLiteral("汇兑损益")});
    return ok;
}

// Cancels the marked lines, all or none. The result is the number cancelled, 0 when nothing was
// marked or the clerk said no, and -1 when the right is missing or the database failed.
int frmAmortizeHistory1::CancelMarked()
{
    // Each pair is the line's number and its fee, read out before any message opens or the grid is
    // loaded again.
    QList<std::pair<QString, QString>> marked;
    for (int r = 1; r <= Grid2->MaxRows(); ++r)
        if (Grid2->GetText(1, r).trimmed() == u"1" && !Grid2->GetText(14, r).trimmed().isEmpty())
            marked.append({Grid2->GetText(14, r).trimmed(), Grid2->GetText(2, r).trimmed()});
    if (marked.isEmpty()) {
        woWarn(QStringLiteral("请先选择要取消核销的记录"));
        return 0;
    }
    if (!core::CheckCmdRight(kWriteOffModule, QStringLiteral("N")))
        return -1;
    if (!woAskCancel(int(marked.size())))
        return 0;
    db::Connection &db = core::Db();
    Bus_Apportion line;
    bool ok = false;
    {
        db::Transaction tx(db);
        ok = tx.started();
        // After the first failure the rest is skipped, so the record still holds the error of the
        // line that failed, and without a commit nothing stays cancelled.
        for (const auto &[aid, fee] : marked)
            if (ok)
                ok = line.DeleteByID(aid, fee, QString());
        if (ok)
            ok = tx.commit();
    }
    if (!ok) {
        // The line's own message comes first; the connection's is for a transaction that did not
        // start or could not be committed.
        woWarn(line.lastError().message.isEmpty() ? db.lastError().message : line.lastError().message,
             ui::Icon::Critical);
        // The lines as they are now: another desk may have cancelled one.
        CmdLoad_Bus_Apportion(marked.front().second);
        return -1;
    }
    woWarn(QStringLiteral("取消核销完成！"), ui::Icon::Information);
    // The lower grid holds the lines of a single fee, so the fee of the first mark stands for all
    // of them.
    const QString fee = marked.front().second;
    CmdLoad_Bus_Apportion(fee);
    return int(marked.size());
}

// The lines paid from one receipt. The constructor just keeps the number;
// ShowReceiptWriteOffHistory calls Load before it shows the window.
frmAmortizeHistory2::frmAmortizeHistory2(const QString &receipt, QWidget *parent) : QDialog(parent), m_receipt(receipt)
{
    setObjectName(QStringLiteral("frmAmortizeHistory2"));
    setWindowTitle(QStringLiteral("核销历史"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    Grid1 = new spread::SpreadGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *cancel = woButton(this, "Command6", QStringLiteral("取消核销(&C)"));
    auto *exit = woButton(this, "Command5", QStringLiteral("退出(&X)"));
    auto *buttons = woButtonRow({cancel, exit});
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(Grid1, 1);
    outer->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { CancelCurrent(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(1200, 520);
}

// Lists the live lines of the receipt. A line needs its fee and its receipt to appear, while one
// whose operator is not among the users is still listed, without a name.
bool frmAmortizeHistory2::Load()
{
    grid::ListDefinition def;
    def.columns = {
        {QStringLiteral("a.bus_aid"), QStringLiteral("收付编号")},
        {QStringLiteral("b.consigncode"), QStringLiteral("工作号")},
        {QStringLiteral("d.voucherno"), QStringLiteral("凭证号")},
        {QStringLiteral("a.apportiondate::date"), QStringLiteral("核销日期")},
        {QStringLiteral("c.cname"), QStringLiteral("核销人")},
        {QStringLiteral("d.incometype"), QStringLiteral("收付")},
        {QStringLiteral("d.currid"), QStringLiteral("币种")},
        {QStringLiteral("d.incomeamount"), QStringLiteral("收付金额")},
        {QStringLiteral("a.exchangerate"), QStringLiteral("汇率")},
        {QStringLiteral("a.incomeappamount"), QStringLiteral("本次核销")},
        {QStringLiteral("a.expenseappcurr"), QStringLiteral("费用币种")},
        {QStringLiteral("a.expenseappamount"), QStringLiteral("费用金额")},
        {QStringLiteral("a.financeexpense"), QStringLiteral("财务费用")},
        {QStringLiteral("a.exchgoffsetgain"), QStringLiteral("汇差损益")},
        {QStringLiteral("a.exchggain"), QStringLiteral("汇兑损益")},
        {QStringLiteral("a.expenseid"), QStringLiteral("费用号")},
        // The line itself: what 取消核销 cancels.
        {QStringLiteral("a.aid"), QStringLiteral("核销编号")},
    };
    def.from = QStringLiteral(" FROM bus_apportion a INNER JOIN bus_expense b ON a.expenseid = b.expenseid"
                              " LEFT JOIN inf_user c ON c.userid = a.operator"
                              " INNER JOIN bus_income d ON d.aid = a.bus_aid");
    def.fixed.sql = QStringLiteral(" WHERE a.delflag = 0 AND a.bus_aid = ?::integer");
    def.fixed.values << (m_receipt.trimmed().isEmpty() ? QStringLiteral("0") : m_receipt.trimmed());
    def.orderBy = QStringLiteral(" ORDER BY a.aid");
    bool whole = false;
    m_receipt.trimmed().toInt(&whole);
    // The statement casts the number to an integer, which would fail for an empty or odd text.
    // Such a receipt simply has no lines, so the list is emptied and that counts as success.
    if (!whole) {
        Grid1->setMaxRows(0);
        return true;
    }
    grid::ListLoader loader(def);
    const bool ok = loader.load(Grid1, grid::ListRequest{});
    woLockAll(Grid1);
    FormatMoneyColumns(Grid1, {QStringLiteral("收付金额"), QStringLiteral("汇率"), QStringLiteral("本次核销"),
                            QStringLiteral("费用金额"), QStringLiteral("财务费用"), QStringLiteral("汇差损益"),
                            QStringLiteral("汇兑损益")});
    // Both stay in the grid although hidden: CancelCurrent needs the two numbers to cancel a line.
    Grid1->setColHidden(Grid1->columnOfField(QStringLiteral("费用号")), true);
    Grid1->setColHidden(Grid1->columnOfField(QStringLiteral("核销编号")), true);
    return ok;
}

// Cancels the line of the current row. The number of the line and of its fee must both be there
// before the right and the clerk's consent are asked for.
bool frmAmortizeHistory2::CancelCurrent()
{
    const int row = Grid1->ActiveRow();
    if (row <= 0)
        return false;
    const QString aid = core::GetSpreadCellByField(Grid1, row, QStringLiteral("核销编号")).trimmed();
    const QString fee = core::GetSpreadCellByField(Grid1, row, QStringLiteral("费用号")).trimmed();
    if (aid.isEmpty() || fee.isEmpty())
        return false;
    if (!core::CheckCmdRight(kWriteOffModule, QStringLiteral("N")))
        return false;
    if (!woAskCancel(1))
        return false;
    Bus_Apportion line;
    if (!line.DeleteByID(aid, fee, QString())) {
        core::ShowRecordError(line);
        Load(); // the receipt's lines as they are now
        return false;
    }
    woWarn(QStringLiteral("取消核销完成！"), ui::Icon::Information);
    // The cancelled line is taken out of the grid directly; the list is read again just after a
    // failure.
    Grid1->deleteRows(row);
    return true;
}

// ================================================================ openers

void ShowWriteOffWorkbench(QWidget *parent)
{
    // One workbench at a time. The window deletes itself on closing and QPointer then turns null
    // by itself, so the next call builds a new one; an open window is brought to the front with
    // its rows kept.
    static QPointer<frmExpenseAmortize> window;
    if (!window) {
        window = new frmExpenseAmortize(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void ShowReceiptList(QWidget *parent)
{
    // The same pattern as for the workbench: one list window, made on demand and forgotten when it
    // closes. The picker is not opened here, so it cannot take over this window.
    static QPointer<frmIncome> window;
    if (!window) {
        window = new frmIncome(frmIncome::List, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void ShowFeeWriteOffHistory(QWidget *parent, const QString &feeId)
{
    // A fee that cannot be found stops here, before a window opens that would have nothing to
    // show.
    if (!GetExpenseByID(feeId)) {
        woWarn(QStringLiteral("数据错误!"));
        return;
    }
    // It can live on the stack because the modal loop does not return before the window is closed.
    // The fee is loaded first, so the window opens filled.
    frmAmortizeHistory1 w(parent);
    w.showFee(feeId);
    ui::runModal(w);
}

void ShowReceiptWriteOffHistory(QWidget *parent, const QString &receipt, bool modal)
{
    // On the heap, since the window may stay open after this returns; closing it deletes it. The
    // pointer must not be used after the modal loop.
    auto *w = new frmAmortizeHistory2(receipt, parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The result is not looked at: the window opens even when the lines could not be read.
    w->Load();
    if (modal)
        ui::runModal(*w);
    else
        w->show();
}

} // namespace vt::settlement
