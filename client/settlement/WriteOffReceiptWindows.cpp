// The receipt windows of the write-off: the receipt dialog of a run (and
// the receipt editor) and the list and picker of receipts.
#include "client/settlement/WriteOffWindows.h"
#include "client/settlement/WriteOffWindowParts.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/CustomerLookups.h"
#include "client/core/OnePress.h"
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

// ================================================================ receipt dialog

frmExpenseAmortizeIncome::frmExpenseAmortizeIncome(Mode mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    setupUi(this);
    // The same class serves as two windows, and the mode fixed here decides which: the dialog of a
    // run hands its receipt to the run callback, the editor stores receipts itself in Confirm.
    setObjectName(mode == RunDialog ? QStringLiteral("frmExpenseAmortizeIncome") : QStringLiteral("frmIncomeDetail"));
    setWindowTitle(mode == RunDialog ? QStringLiteral("实际收支") : QStringLiteral("收付款明细"));
    dtOccurDate->setDate(core::GetToday());

    m_party = new basedata::clsActorOperatorNew(this);
    m_party->strType = grid::frmSearchSmall::SettlementUnit;
    m_party->bind(txtBalanceCoNo, txtBalanceCoName, command1);
    m_subject = new basedata::clsActorOperatorNew(this);
    m_subject->strType = grid::frmSearchSmall::Subject;
    m_subject->bind(txtAccountItem, txtAccountItemName, Command2);

    cboIncomeType->addItems({QStringLiteral("收入"), QStringLiteral("支出")});
    if (core::IsConnected()) {
        // Codes, as every other window and the rates use them.
        FillCurrencyCbo(cboCurrID);
        // The blank first entry keeps a currency from being preselected by accident; in a run
        // Confirm refuses the blank, so the currency is always a deliberate value.
        cboCurrID->insertItem(0, QString());
        cboCurrID->setCurrentIndex(0);
        FillBalanceMannerCbo(cboBalanceManner);
    }
    // Both amounts start locked. The received amount is opened again further down for a new
    // receipt, and load and pickReceipt lock it once a stored receipt is shown; the apportioned
    // amount stays locked throughout.
    txtIncomeAmount->setReadOnly(true);
    txtApportionAmount->setReadOnly(true);

    m_mapper = new core::RecordMapper(this);
    using core::MapKind;
    // The mappings hold the address of m_income, so load and pickReceipt assign into that record
    // and then call fillControls. The balance manner is left out on purpose: the record stores a
    // code while the box shows its name, so showBalanceManner and formToRecord carry it by hand.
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
    // dateChanged also fires when code sets the date, which is why ProposeVoucher has to check
    // m_showing; activated fires only on the clerk's own choice in a box. The date set at the top
    // of the constructor comes before this connection and proposes nothing.
    connect(dtOccurDate, &QDateEdit::dateChanged, this, &frmExpenseAmortizeIncome::ProposeVoucher);
    connect(cboBalanceManner, &QComboBox::activated, this, &frmExpenseAmortizeIncome::ProposeVoucher);
    connect(cboCurrID, &QComboBox::activated, this, &frmExpenseAmortizeIncome::ProposeVoucher);
    connect(CmdSearch, &QPushButton::clicked, this, &frmExpenseAmortizeIncome::SearchReceipt);
    connect(CmdOK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    CmdSearch->setEnabled(mode == RunDialog);
    resize(640, 470);
}

frmExpenseAmortizeIncome::~frmExpenseAmortizeIncome() = default;

// Fills the dialog for one run before it is shown. Both amounts start at the run's total, so an
// untouched form already satisfies Confirm's rule that the receipt covers what is spent.
void frmExpenseAmortizeIncome::presetRun(bool receivables, const QString &partyCode, const QString &partyName,
                                         const QString &currency, const Decimal &total)
{
    cboIncomeType->setCurrentText(receivables ? QStringLiteral("收入") : QStringLiteral("支出"));
    txtBalanceCoName->setText(partyName);
    txtBalanceCoName->setProperty(basedata::kBinderTagProperty, partyCode);
    txtBalanceCoNo->setText(partyCode);
    // The receipt is the run's party's: shown, not typed over (a picked
    // receipt shows its own, and the run asks about the fees it pays).
    txtBalanceCoNo->setReadOnly(true);
    txtBalanceCoName->setReadOnly(true);
    command1->setEnabled(false);
    cboCurrID->setCurrentText(currency);
    // Kept as a number beside the text boxes because pickReceipt passes it to ReceiptRefusal when
    // a stored receipt is chosen for this run.
    m_total = total;
    txtIncomeAmount->setText(FormatMoney(total));
    txtApportionAmount->setText(FormatMoney(total));
    txtApportionAmount->setReadOnly(true);
    // Setting the boxes from code does not emit activated, so the first voucher number has to be
    // asked for here, after the currency is in place.
    ProposeVoucher();
}

// Builds the number from the two-digit year, month and day with dots, then the manner and the
// currency with nothing between them. Each call replaces the whole voucher text, including one
// typed by hand.
void frmExpenseAmortizeIncome::ProposeVoucher()
{
    if (m_showing)
        return;
    txtVoucherNo->setText(dtOccurDate->date().toString(QStringLiteral("yy.MM.dd")) + cboBalanceManner->currentText()
                          + cboCurrID->currentText());
}

// Shows a stored receipt in the editor. The row is read into a local collection first, so a failed
// read or an unknown number leaves m_income and the controls as they were; ViewReceipt discards
// the editor when this returns false.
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
    // Filling the date box can fire dateChanged, and ProposeVoucher would then put a proposed
    // number over the stored one. The flag must be raised before fillControls and lowered right
    // after it, or later changes by the clerk would propose nothing.
    m_showing = true;
    m_mapper->fillControls();
    m_showing = false;
    // The record is mapped to the party's code only, so the name is looked up from it separately.
    txtBalanceCoName->setText(basedata::GetActorCNameByID(m_income.BalanceCoID()));
    showBalanceManner();
    txtIncomeAmount->setReadOnly(true);
    m_total = m_income.ApportionAmountValue().value_or(Decimal(0));
    // A non-empty strID is what tells Confirm that the form stands for a stored receipt and must
    // pass StoredReceiptRefusal before it is saved.
    strID = aid;
    return true;
}

void frmExpenseAmortizeIncome::SearchReceipt()
{
    frmIncome picker(frmIncome::Picker, this);
    // The run's party and currency: the receipts that may pay it.
    picker.presetFilter(txtBalanceCoNo->text().trimmed(), cboIncomeType->currentText(), cboCurrID->currentText());
    // An owner may set showPicker to drive the picker in place of the modal loop. Either way the
    // choice comes back through picked(), which stays empty when the picker closes without one.
    if (showPicker)
        showPicker(picker);
    else
        ui::runModal(picker);
    if (!picker.picked().isEmpty())
        pickReceipt(picker.picked());
}

// Puts a stored receipt into the run's dialog in place of a new one. All checks come before
// m_income is assigned, so a refused receipt never replaces the one on the form.
bool frmExpenseAmortizeIncome::pickReceipt(const QString &aid)
{
    Bus_Income::Collection coll;
    if (!woReadIncome(aid, coll))
        return false;
    if (coll.count() == 0)
        return false;
    // An earlier refused pick may have switched the button off; each receipt that can be read is
    // judged afresh, and only a refusal below disables it again.
    CmdOK->setEnabled(true);
    const Bus_Income &r = coll[0];
    const QString name = basedata::GetActorCNameByID(r.BalanceCoID());
    // Another currency would mix amounts on the receipt: refused.
    if (const QString m = ReceiptRefusal(r, cboCurrID->currentText(), m_total); !m.isEmpty()) {
        woWarn(m, ui::Icon::Critical);
        CmdOK->setEnabled(false);
        return false;
    }
    // fillControls writes the receipt's own apportioned amount into the box that holds the run's
    // total. With a run of 500 and a receipt already apportioned for 300, the box would show 300;
    // the saved text puts 500 back, the figure Confirm compares with.
    const QString keepTotal = txtApportionAmount->text();
    m_income = r;
    m_showing = true;
    m_mapper->fillControls();
    m_showing = false;
    txtBalanceCoName->setText(name);
    showBalanceManner();
    txtApportionAmount->setText(keepTotal);
    txtIncomeAmount->setReadOnly(true);
    return true;
}

void frmExpenseAmortizeIncome::showBalanceManner()
{
    // A receipt stored without a manner shows none, not the list's first.
    const QString name = GetStdCodeValue(m_income.BalanceManner());
    const int at = name.isEmpty() ? -1 : cboBalanceManner->findText(name);
    // A listed name is selected by its index. An unlisted or empty name gives -1, which clears a
    // fixed list; an editable box shows the name as text instead.
    if (at >= 0 || !cboBalanceManner->isEditable())
        cboBalanceManner->setCurrentIndex(at);
    else
        cboBalanceManner->setCurrentText(name);
    // What the box really shows is remembered, not the name looked up: an unlisted name leaves a
    // fixed list blank. formToRecord compares with this text, so a manner the list cannot show
    // still survives a save that did not touch it.
    m_mannerShown = cboBalanceManner->currentText();
}

// Moves the form into m_income and returns false as soon as a value is not accepted, so callers
// must not write the record after a false. The mapped fields go first, the manner last.
bool frmExpenseAmortizeIncome::formToRecord()
{
    if (!m_mapper->writeBack())
        return false;
    // The manner as stored stays unless the clerk chose another.
    if (m_income.isLoadedRow() && cboBalanceManner->currentText() == m_mannerShown)
        return true;
    // Reached for every new receipt, and for a stored one only when the shown manner differs. The
    // name is turned into its code here, and the error is marked by field name because no mapping
    // covers this box.
    if (!m_income.setBalanceManner(GetBalanceMannerID(cboBalanceManner->currentText()))) {
        m_mapper->markError(&m_income, QStringLiteral("BalanceManner"));
        return false;
    }
    return true;
}

// Has two separate paths. In a run it checks the form, lets the run callback do the writing and
// closes on success; in the editor it checks the right, the stored state and the party, saves the
// record and stays open.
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
        // Blank or unreadable text parses to no value and is refused like an amount that is too
        // small. The receipt must cover what is spent: 500 against 500 passes, 800 against 500
        // passes, 499.99 against 500 does not.
        const auto amount = Decimal::parse(txtIncomeAmount->text().trimmed());
        const auto spent = Decimal::parse(txtApportionAmount->text().trimmed());
        if (!refusal.isEmpty() || !amount || !spent || *amount < *spent) {
            ui::showMessage(kWoAmountRule, ui::Icon::None, ui::programTitle());
            return false;
        }
        if (!formToRecord())
            return false;
        // The owner of the dialog must set run before it is shown; without it Confirm stops here
        // and nothing is written.
        if (!run)
            return false;
        const WriteOffRunResult result = run(m_income);
        if (!result.ok) {
            // An empty error: the clerk answered No to the run's question.
            if (!result.error.isEmpty())
                woWarn(result.error, ui::Icon::Critical);
            // The dialog stays open with everything typed, so the clerk can correct it and confirm
            // again.
            return false;
        }
        // The workbench says "核销完成！" for the run: one act, one message.
        txtAID->setText(result.receipt);
        // Set before accept() so that the caller finds the receipt's number as soon as the dialog
        // has closed.
        strIncomeNo = result.receipt;
        accept();
        return true;
    }
    // The editor: a new receipt and a change to a stored one both need the
    // receipt right; a stored one must still be live, and one with write-off
    // lines keeps its party, type and currency.
    if (!core::CheckCmdRight(kReceiptModule, QStringLiteral("N")))
        return false;
    // This gate stands before formToRecord, so a press it stops changes neither the record nor the
    // database.
    if (!m_readBack.readyToWrite(kWoTip))
        return false;
    if (!formToRecord())
        return false;
    // A new receipt has no number yet and skips this check. It runs after formToRecord because the
    // refusal is judged against the values about to be saved.
    if (!strID.trimmed().isEmpty()) {
        if (const QString m = StoredReceiptRefusal(strID.trimmed(), m_income); !m.isEmpty()) {
            woWarn(m);
            return false;
        }
    }
    // A party typed by code is one that exists: a receipt is not stored for
    // a code no party has.
    const QString party = m_income.BalanceCoID().trimmed();
    // An empty party is not looked up. Nor is the unchanged party of a stored receipt, so a change
    // to its remark, say, does not depend on the party's code still being found.
    if (!party.isEmpty()
        && (!m_income.isLoadedRow() || m_income.isChanged(m_income.table().indexOf(QStringLiteral("BalanceCoID"))))) {
        // Two failures are kept apart: no value means the lookup itself did not work, while false
        // means it worked and found no such party. Only the second marks the field.
        const std::optional<bool> known = basedata::ActorIDExists(party);
        if (!known)
            return false; // the lookup said why
        if (!*known) {
            m_mapper->markError(&m_income, QStringLiteral("BalanceCoID"));
            woWarn(QStringLiteral("结算单位代码“%1”不存在，请重新选择结算单位！没有保存。").arg(party));
            return false;
        }
    }
    if (!m_income.ObjToDb(m_income)) {
        // A failed insert may already have drawn a number, and then the receipt is named by it;
        // for a change to a stored receipt nothing is drawn and strID names it.
        const QString drawn = m_income.insertedAid();
        const QString what = drawn.isEmpty() ? QStringLiteral("收付记录 %1").arg(strID.trimmed())
                                             : QStringLiteral("收付记录 %1").arg(drawn);
        // When it is not known whether the save went through, the callback makes the drawn number
        // this window's receipt. A later press then goes through StoredReceiptRefusal for that
        // number. For an update strID simply stays as it is.
        if (m_readBack.outcomeUnknown(what, [this, drawn] {
                if (!drawn.isEmpty())
                    strID = drawn;
                txtAID->setText(strID);
                strIncomeNo = strID;
            }, kWoTip))
            return false;
        core::ShowRecordError(m_income);
        return false;
    }
    // The number is taken from the record after the save, since a new receipt had none before. All
    // three holders of it must agree: the box, strID for the next Confirm, and strIncomeNo for the
    // caller.
    const QString saved = m_income.AID();
    txtAID->setText(saved);
    strID = saved;
    strIncomeNo = saved;
    // The receipt as stored, so that the next 确认 updates this receipt
    // against what was saved instead of making another.
    m_readBack.afterSave(QStringLiteral("保存成功!"), QStringLiteral("收付记录 %1 ").arg(saved), ui::Icon::Information,
                         kWoTip);
    m_mapper->markClean();
    return true;
}

// ================================================================ receipts list / picker

frmIncome::frmIncome(Mode mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    setupUi(this);
    setObjectName(mode == List ? QStringLiteral("frmIncome") : QStringLiteral("frmExpenseAmortizeIncomeSelect"));
    setWindowTitle(mode == List ? QStringLiteral("实收实付") : QStringLiteral("收付凭证号录入"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    const QDate today = core::GetToday();
    // The range runs from the first of the month to today but is only a proposal: searchCondition
    // uses it when Check1 is ticked.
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
    if (core::IsConnected()) {
        FillCurrencyCbo(cboCurrID);
        cboCurrID->insertItem(0, QString());
        cboCurrID->setCurrentIndex(0);
        // Disabling a button is not the only guard. NewReceipt, ViewReceipt and VoidReceipt ask
        // for the right again, because a double click reaches ViewReceipt without its button.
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
    connect(CmdSet, &QPushButton::clicked, this, [this] {
        listsettings::FrmListSet settings(this);
        // Must be the same name Search gives the loader, or the settings would be kept for a
        // layout this grid does not use.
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
    connect(GRID1, &spread::SpreadGrid::HeaderClick, this, [this](int col) {
        if (m_mode == Picker)
            core::SortSpreadByColumn(GRID1, col);
    });
    resize(1180, 640);
}

// Opens the picker on the receipts of one party, type and currency. Every box must be set before
// Search, which reads them; an empty party leaves that filter out and skips the name lookup.
void frmIncome::presetFilter(const QString &party, const QString &type, const QString &currency)
{
    txtBalanceCoID->setText(party);
    if (!party.isEmpty())
        txtBalanceCo->setText(basedata::GetActorCNameByID(party));
    cboIncomeType->setCurrentText(type);
    cboCurrID->setCurrentText(currency);
    // The date range is switched off so that older receipts with money left are offered too.
    Check1->setChecked(false);
    Search();
}

QString frmIncome::layoutName() const { return m_mode == List ? kWoReceiptListLayout : kWoReceiptPickerLayout; }

// Turns the search boxes into conditions that follow the fixed WHERE of Search, so each piece
// begins with AND. The values are bound by position and must be appended in the order of their
// question marks.
grid::ListFilter frmIncome::searchCondition() const
{
    grid::ListFilter f;
    // Despite its name, this box searches the voucher number by fragment; it can be combined with
    // the range below.
    woAddContains(f, QStringLiteral("a.voucherno"), txtAID->text());
    // The range counts only when both ends are filled, and it compares text, not numbers: an upper
    // end of A9 lets A10 in but leaves A9B out.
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
    // One missing or unreadable end drops the whole amount condition. The upper end is bound first
    // because the SQL names it first: 100 to 500 binds 500, then 100.
    if (from && to) {
        f.sql += QStringLiteral(" AND a.incomeamount <= ?::numeric AND a.incomeamount >= ?::numeric");
        f.values << to->toString() << from->toString();
    }
    if (Check1->isChecked()) {
        // Casting the stored time to a date makes both end days count in full.
        f.sql += QStringLiteral(" AND a.occurdate::date <= ?::date AND a.occurdate::date >= ?::date");
        f.values << dtOccurDateEnd->date().toString(Qt::ISODate) << dtOccurDateStart->date().toString(Qt::ISODate);
    }
    f.sql += chkDelFlag->isChecked() ? QStringLiteral(" AND a.delflag = 1") : QStringLiteral(" AND a.delflag = 0");
    return f;
}

bool frmIncome::Search()
{
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("bus_income");
    def.rowsOfKey = {{QStringLiteral("收付编号"), QStringLiteral("a.aid")}};
    def.objectName = layoutName();
    // The captions serve as keys as well as headings: ViewReceipt, VoidReceipt, ShowHistory, Pick
    // and the totals find their cells by them. A caption changed here has to change there too.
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
    // Left joins keep a receipt in the list when its party or manner has no match; its name or
    // manner is then empty.
    def.from = QStringLiteral(" FROM bus_income a LEFT JOIN vw_actor1 b ON a.balancecoid = b.actorid"
                              " LEFT JOIN inf_standardcodedetail c ON a.balancemanner = c.codeid::text");
    def.linesOf = QStringLiteral("bus_income");
    def.linesAlias = QStringLiteral("a");
    // The picker offers only receipts with something left: 500 received and 300 apportioned is
    // listed, 500 and 500 is not. The list needs no limit, and 1 = 1 merely gives the search
    // conditions a WHERE to follow.
    def.fixed.sql = m_mode == Picker ? QStringLiteral(" WHERE a.incomeamount > a.apportionamount")
                                     : QStringLiteral(" WHERE 1 = 1");
    def.orderBy = QStringLiteral(" ORDER BY a.aid");
    grid::ListRequest request;
    request.condition = searchCondition();
    grid::ListLoader loader(def);
    const bool ok = loader.load(GRID1, request);
    woLockAll(GRID1);
    FormatMoneyColumns(GRID1, {QStringLiteral("金额"), QStringLiteral("摊销金额")});
    computeTotals();
    return ok;
}

// Adds up the rows as the grid holds them, so it must run again whenever rows are loaded or
// reread, as Search and readBack do.
void frmIncome::computeTotals()
{
    // Receipts of several currencies: each currency's own total.
    txtExpenseSum->setText(SumPerCurrency(GRID1, QStringLiteral("金额"), QStringLiteral("币种")));
    txtApportionSum->setText(SumPerCurrency(GRID1, QStringLiteral("摊销金额"), QStringLiteral("币种")));
}

void frmIncome::NewReceipt()
{
    if (!core::CheckCmdRight(kReceiptModule, QStringLiteral("N")))
        return;
    frmExpenseAmortizeIncome editor(frmExpenseAmortizeIncome::Editor, this);
    // A save does not close the editor, so this returns only when the clerk closes it.
    ui::runModal(editor);
}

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
    // Created on the heap because from the list it is shown without waiting and outlives this
    // method; closing it deletes it.
    auto *editor = new frmExpenseAmortizeIncome(frmExpenseAmortizeIncome::Editor, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    if (!editor->load(aid)) {
        // The editor was never shown, so no close will come to delete it.
        delete editor;
        return;
    }
    // The picker itself runs modally and keeps the editor on top of it; from the list several
    // receipts can stay open side by side.
    if (m_mode == Picker)
        ui::runModal(*editor);
    else
        editor->show();
}

bool frmIncome::readBack()
{
    // Left in its row, shown void: its search would no longer list it,
    // and a second press on it is told it is void already.
    if (!core::ReadBackShownRow(GRID1, GRID1->columnOfField(QStringLiteral("收付编号")), m_voided))
        return false;
    computeTotals();
    return true;
}

// Voids the receipt of the active row together with its write-off lines. The cheap checks on the
// grid come first, then the right, then the comparison with the database, the question and the
// write.
bool frmIncome::VoidReceipt()
{
    if (!m_readBack.readyToWrite(kWoTip))
        return false;
    const int row = GRID1->ActiveRow();
    if (row <= 0)
        return false;
    const QString aid = core::GetSpreadCellByField(GRID1, row, QStringLiteral("收付编号")).trimmed();
    // Judged by the grid alone, so a row already shown void is turned away without touching the
    // database.
    if (core::GetSpreadCellByField(GRID1, row, QStringLiteral("是否废除")).trimmed() == u"1") {
        woWarn(QStringLiteral("已经作废！不能再次作废除！"));
        return false;
    }
    if (aid.isEmpty())
        return false;
    if (!core::CheckCmdRight(kReceiptModule, QStringLiteral("D")))
        return false;
    // The receipt as the row shows it, checked before the question; its
    // write-offs go with it.
    static const std::vector<std::pair<QString, QString>> fields = {
        {QStringLiteral("是否废除"), QStringLiteral("r.delflag")},
        {QStringLiteral("凭证号"), QStringLiteral("r.voucherno")},
        {QStringLiteral("结算单位"), QStringLiteral("(SELECT b.cname FROM vw_actor1 b WHERE b.actorid = r.balancecoid)")},
        {QStringLiteral("收支类型"), QStringLiteral("r.incometype")},
        {QStringLiteral("核销"), QStringLiteral("CASE WHEN r.incomeamount > r.apportionamount THEN '未销清' ELSE '已销清' END")},
        {QStringLiteral("收付日期"), QStringLiteral("r.occurdate::date")},
        {QStringLiteral("财务"), QStringLiteral("r.financer")},
        {QStringLiteral("币种"), QStringLiteral("r.currid")},
        {QStringLiteral("金额"), QStringLiteral("r.incomeamount")},
        {QStringLiteral("附加说明"), QStringLiteral("r.remark")},
        {QStringLiteral("银行帐号"), QStringLiteral("r.bankno")},
        {QStringLiteral("摊销金额"), QStringLiteral("r.apportionamount")},
        {QStringLiteral("收付人"), QStringLiteral("r.incomeman")},
        {QStringLiteral("会计科目"), QStringLiteral("r.accountitemname")},
        {QStringLiteral("支票号码"), QStringLiteral("r.checkno")},
        {QStringLiteral("工作号摘要"), QStringLiteral("r.remark1")},
    };
    // The captions must match those of Search, while the expressions read the table as r, where
    // Search calls it a.
    core::ShownRow shown = core::ShownGridRow(GRID1, row, QStringLiteral("收付 %1").arg(aid), QStringLiteral("bus_income"),
                                              {QStringLiteral("aid")}, {aid}, fields);
    // A void elsewhere moves these three together.
    shown.stateFields = {QStringLiteral("是否废除"), QStringLiteral("核销"), QStringLiteral("摊销金额")};
    // Both records live outside the press because their errors are read after it: the reason comes
    // from whichever one failed, and the code of the receipt's error decides the message below.
    Bus_Income income;
    Bus_Apportion lines;
    core::PressResult done = core::PressOnShownRow(QStringLiteral("作废收付"), shown, [&](QString &reason) {
        // The void trigger cancelled the lines already; cancelling them
        // again by the receipt recomputes every sum they touched.
        if (income.DeleteByID(aid) && lines.DeleteByID(QString(), QString(), aid))
            return true;
        // The lines are tried only after the receipt was voided, so an error on the receipt is the
        // cause when there is one; otherwise the lines failed.
        reason = !income.lastError().message.isEmpty() ? income.lastError().message : lines.lastError().message;
        return false;
    }, [] {
        return ui::showMessage(QStringLiteral("是否作废?该作废将导致以前的费用核销删除！"), ui::Icon::Warning, kWoTip,
                               ui::Buttons::OkCancel)
               == ui::Answer::Ok;
    });
    // Stored before EndPress, so that readBack finds the row of this press and not an earlier one.
    m_voided = shown;
    if (core::EndPress(m_readBack, done, QStringLiteral("收付 %1的作废").arg(aid), QStringLiteral("作废完成!"), kWoTip))
        return true;
    if (!done.quiet()) {
        // One message: what this desk found (voided or changed on another
        // desk), or what failed.
        if (income.lastError().code == QLatin1String("refused")) {
            woWarn(income.lastError().message);
            // The row is flagged void by hand, so the next press on it stops at the check of the
            // grid above.
            core::SetSpreadCellByField(GRID1, row, QStringLiteral("是否废除"), QStringLiteral("1"));
            return false;
        }
        // Other outcomes carry a message that stands by itself; a refused write gets the failure
        // heading, with the reason on a second line if there is one.
        if (done.outcome != core::PressResult::Refused) {
            woWarn(done.message);
            return false;
        }
        woWarn(QStringLiteral("作废失败!") + (done.message.isEmpty() ? QString() : QStringLiteral("\n") + done.message),
               ui::Icon::Critical);
    }
    return false;
}

void frmIncome::ShowHistory()
{
    const int row = GRID1->ActiveRow();
    if (row <= 0)
        return;
    const QString aid = core::GetSpreadCellByField(GRID1, row, QStringLiteral("收付编号")).trimmed();
    ShowReceiptWriteOffHistory(this, aid, m_mode == Picker);
}

void frmIncome::Pick()
{
    const int row = GRID1->ActiveRow();
    if (row <= 0)
        return;
    // Only the number is handed on, and it is set before accept() because SearchReceipt reads it
    // once the picker has closed. pickReceipt then reads the receipt afresh, whatever this row
    // showed.
    m_picked = core::GetSpreadCellByField(GRID1, row, QStringLiteral("收付编号")).trimmed();
    accept();
}

} // namespace vt::settlement
