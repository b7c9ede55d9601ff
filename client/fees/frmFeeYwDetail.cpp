#include "client/fees/frmFeeYwDetail.h"

#include "ui_frmFeeYwDetail.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/CustomerLookups.h"
#include "client/core/ComboFillers.h"
#include "client/core/DbRoutines.h"
#include "client/core/FinanceParameters.h"
#include "client/core/LookupRoutines.h"
#include "client/core/FormLook.h"
#include "client/core/DropDownGuard.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbering.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/FeeGridWindow.h"
#include "client/core/MoneyGroups.h"
#include "client/fees/FeeRates.h"
#include "client/fees/frmFeeYw.h"
#include "client/grid/ListLoader.h"
#include "client/grid/frmSearchSmall.h"
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QMouseEvent>
#include <QCompleter>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QSet>

#include <algorithm>

namespace vt::fees {

using core::MapKind;

namespace {

const QString kDetailTitle = QStringLiteral("提示");

QString detailMoney(const Decimal &d) { return d.toString(2, RoundingMode::HalfAwayFromZero); }
// A number as the user typed it, group separators left out.
std::optional<Decimal> typedNumber(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return std::nullopt;
    return Decimal::parse(t);
}
QString plainNumber(const QString &stored)
{
    const auto d = Decimal::parse(stored.trimmed());
    return d ? d->normalized().toString() : stored.trimmed();
}
bool isEnter(QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<QKeyEvent *>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

} // namespace

frmFeeYwDetail::frmFeeYwDetail(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::frmFeeYwDetail>())
{
    m_ui->setupUi(this);
    auto *u = m_ui.get();
    objExpense.dr = core::Record::ModeDefaults;
    m_state.hold(objExpense, m_old, m_flagsLoaded, m_flagsStored, m_flagsShown, m_beforeSave);

    m_typeList = new spread::SpreadGrid(this);
    m_typeList->setObjectName(QStringLiteral("Grid1"));
    m_typeList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_typeList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_typeList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_typeList->setFocusPolicy(Qt::NoFocus);
    m_typeList->hide();
    m_typeList->viewport()->installEventFilter(this);
    connect(m_typeList, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        const QRect covered(m_typeList->mapToGlobal(QPoint(0, 0)), m_typeList->size());
        TakeFeeType(i.row() + 1);
        core::SwallowRestOfDoubleClick(covered, m_listClickAt);
    });

    // The record columns the boxes show; the rest is done by hand below.
    bus_expense *f = &objExpense;
    m_mapper.addMapping(u->txtExpenseID, f, QStringLiteral("ExpenseID"), MapKind::Code);
    m_mapper.addMapping(u->TxtConsignCode, f, QStringLiteral("ConsignCode"), MapKind::Code);
    m_mapper.addMapping(u->txtConsignID, f, QStringLiteral("ConsignID"), MapKind::Code);
    m_mapper.addMapping(u->txtBalanceUnit, f, QStringLiteral("BalanceUnitID"), MapKind::Code);
    m_mapper.addMapping(u->txtBalanceUnitID, f, QStringLiteral("BalanceUnitName"), MapKind::Text);
    m_mapper.addMapping(u->cboBalanceType, f, QStringLiteral("BalanceType"), MapKind::Combo);
    m_mapper.addMapping(u->txtPayUnit, f, QStringLiteral("PayUnitID"), MapKind::Code);
    m_mapper.addMapping(u->txtPayUnitID, f, QStringLiteral("PayUnitName"), MapKind::Text);
    m_mapper.addMapping(u->txtExpenseTypeKey, f, QStringLiteral("ExpenseTypeID"), MapKind::Code);
    m_mapper.addMapping(u->txtExpenseTypeName, f, QStringLiteral("ExpenseTypeName"), MapKind::Text);
    m_mapper.addMapping(u->txtCredit, f, QStringLiteral("Credit"), MapKind::Text);
    m_mapper.addMapping(u->cboExpenseCurrID, f, QStringLiteral("ExpenseCurrID"), MapKind::Combo);
    m_mapper.addMapping(u->cboMeasureUnitID, f, QStringLiteral("MeasureUnitID"), MapKind::Combo);
    m_mapper.addMapping(u->cboAmount, f, QStringLiteral("Amount"), MapKind::Number);
    m_mapper.addMapping(u->cboUnitPrice, f, QStringLiteral("UnitPrice"), MapKind::Number);
    m_mapper.addMapping(u->txtExpenseSum, f, QStringLiteral("ExpenseSum"), MapKind::Decimal, 2);
    m_mapper.addMapping(u->txtCommision, f, QStringLiteral("Commision"), MapKind::Decimal, 2);
    m_mapper.addMapping(u->txtOccurDate, f, QStringLiteral("OccurDate"), MapKind::Date);
    m_mapper.addMapping(u->txtOperateDate, f, QStringLiteral("OperateDate"), MapKind::Date);
    m_mapper.addMapping(u->txtInvoiceNumber, f, QStringLiteral("InvoiceNumber"), MapKind::Text);
    m_mapper.addMapping(u->txtInvoiceRemark, f, QStringLiteral("InvoiceRemark"), MapKind::Text);
    m_mapper.addMapping(u->txtExpenseRemark, f, QStringLiteral("ExpenseRemark"), MapKind::Text);
    m_mapper.addMapping(u->txtbAuditing, f, QStringLiteral("bAuditing"), MapKind::Code);
    m_mapper.addMapping(u->txtbDelFlag, f, QStringLiteral("bDelFlag"), MapKind::Code);
    m_mapper.addMapping(u->txtAccountID, f, QStringLiteral("AccountID"), MapKind::Code);
    m_mapper.addMapping(u->txtApportionAmount, f, QStringLiteral("ApportionAmount"), MapKind::Text);
    m_mapper.addMapping(u->dtValidateDate, f, QStringLiteral("Validatedate"), MapKind::Date);
    m_mapper.addMapping(u->chkValidateFlag, f, QStringLiteral("ValidateFlag"), MapKind::Check);
    m_mapper.addMapping(u->chkbSpecial, f, QStringLiteral("bSpecial"), MapKind::Check);

    // Keyboard entry: Enter moves on, the code boxes look up first.
    const QList<QWidget *> inputs = {u->txtBalanceUnit,   u->txtPayUnit,         u->txtExpenseTypeID,
                                     u->txtExpenseTypeName, u->cboExpenseCurrID, u->cboBalanceType,
                                     u->cboMeasureUnitID, u->cboAmount,          u->cboUnitPrice,
                                     u->txtExpenseSum,    u->txtCommisionProportion, u->txtCommision,
                                     u->txtOccurDate,     u->txtOperateDate,     u->txtInvoiceRemark};
    for (QWidget *w : inputs)
        w->installEventFilter(this);
    for (QWidget *w : {u->txtExpenseTypeID, u->txtExpenseTypeName})
        w->installEventFilter(this);
    for (QLineEdit *e : {u->txtExpenseTypeID, u->txtExpenseTypeName})
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            m_typeEdited = true;
            m_typeByName = e == m_ui->txtExpenseTypeName;
        });

    connect(u->cboBalanceType, &QComboBox::currentIndexChanged, this, [this] { ApplyBalanceType(); });
    // The combo box takes a typed currency as the focus leaves it; when the
    // focus goes to save, the save takes it and asks about its rate.
    connect(u->cboExpenseCurrID, &QComboBox::activated, this, [this] {
        if (!focusGoesToSave())
            ApplyCurrency();
    });
    // A typed currency is completed from the list, whatever its case.
    if (auto *c = u->cboExpenseCurrID->completer()) {
        c->setCaseSensitivity(Qt::CaseInsensitive);
        c->setCompletionMode(QCompleter::InlineCompletion);
    }
    connect(u->txtPayUnitID, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.isEmpty())
            m_ui->txtPayUnit->clear();
    });
    // The amount follows quantity, price and unit; the commission the amount.
    for (QComboBox *c : {u->cboAmount, u->cboUnitPrice, u->cboMeasureUnitID})
        connect(c, &QComboBox::editTextChanged, this, [this] {
            if (!m_filling)
                CalcMinimumSum();
        });
    connect(u->cboUnitPrice, &QComboBox::activated, this, [this](int index) {
        // A price chosen from the list brings the quantity at its position.
        if (index >= 0 && index < m_ui->cboAmount->count())
            m_ui->cboAmount->setCurrentIndex(index);
        CalcMinimumSum();
    });
    connect(u->CmdAutoCale, &QPushButton::clicked, this, &frmFeeYwDetail::CalcMinimumSum);
    for (QLineEdit *e : {u->txtExpenseSum, u->txtCommisionProportion})
        connect(e, &QLineEdit::textEdited, this, &frmFeeYwDetail::CalcCommission);
    connect(u->txtCommision, &QLineEdit::textEdited, this, [this] {
        const auto sum = typedNumber(m_ui->txtExpenseSum->text());
        const auto commission = typedNumber(m_ui->txtCommision->text());
        if (sum && commission)
            m_ui->Text2->setText(detailMoney(*sum - *commission));
    });

    connect(u->CmdNew, &QPushButton::clicked, this, [this] {
        // Refused at the press, with the job, before a fee number is drawn.
        if (!core::CheckCmdRight(kFeeModule, bGetOrSet == 0 ? QStringLiteral("N") : QStringLiteral("Z"), strYWLSH))
            return;
        NewFee();
        // The dialog's own "new" starts from the job's consignor.
    });
    connect(u->CmdSaveValidate, &QPushButton::clicked, this, [this] { SaveFee(true); });
    connect(u->cmdSave, &QPushButton::clicked, this, [this] { SaveFee(false); });
    connect(u->CmdAudSimpleI, &QPushButton::clicked, this, &frmFeeYwDetail::AuditFee);
    connect(u->CmdCancelAudI, &QPushButton::clicked, this, &frmFeeYwDetail::CancelAuditFee);
    connect(u->CmdPrev, &QPushButton::clicked, this, [this] { StepFee(-1); });
    connect(u->CmdNext, &QPushButton::clicked, this, [this] { StepFee(1); });
    connect(u->CmdExit, &QPushButton::clicked, this, &QDialog::close);
    u->cmdSave->hide();
    u->Command1->setEnabled(false);
    u->Command8->setEnabled(false);
    m_mapper.showErrorsOf(objExpense);
    m_mapper.keepLoadedCopy(&objExpense, &m_old);
    resize(1000, 330);
}

frmFeeYwDetail::~frmFeeYwDetail() = default;

FeeListHost *frmFeeYwDetail::host() const { return dynamic_cast<FeeListHost *>(frm1.data()); }

void frmFeeYwDetail::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    setCaption();
    QDialog::showEvent(event);
}

bool frmFeeYwDetail::hasUnsavedChanges() const { return isVisible() && m_mapper.isDirty(); }

bool frmFeeYwDetail::confirmLeave()
{
    return !hasUnsavedChanges()
        || core::AskSaveOnLeave(kFeeLeaveQuestion, [this] { return SaveFee(true) && !m_mapper.isDirty(); },
                                checkSaveRight(false));
}

void frmFeeYwDetail::closeAnswered()
{
    m_leaveAnswered = true;
    reject();
    m_leaveAnswered = false;
}

void frmFeeYwDetail::reject()
{
    if (!m_leaveAnswered && !confirmLeave())
        return;
    QDialog::reject();
}

void frmFeeYwDetail::warn(const QString &text) { ui::showMessage(text, ui::Icon::Warning, kDetailTitle); }

void frmFeeYwDetail::setCaption()
{
    setWindowTitle(QStringLiteral("费用") + QStringLiteral("工作号[") + strYWLSH + QLatin1Char(']')
                   + (bGetOrSet == 1 ? QStringLiteral("应付") : QStringLiteral("应收")));
}

void frmFeeYwDetail::FeeDialogSetup()
{
    auto *u = m_ui.get();
    m_filling = true;
    u->cboExpenseCurrID->clear();
    u->cboMeasureUnitID->clear();
    u->cboBalanceType->clear();
    u->cboBalanceType->addItems({QStringLiteral("PREPAID"), QStringLiteral("COLLECT")});
    if (core::IsConnected()) {
        if (auto rs = core::Db().query(QStringLiteral("SELECT curid FROM inf_currencykind ORDER BY lower(curid::text)")))
            for (int r = 0; r < rs->recordCount(); ++r)
                u->cboExpenseCurrID->addItem(rs->at(r, 0).toString().trimmed());
        else
            ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
        if (auto rs = core::Db().query(QStringLiteral("SELECT codevalue FROM inf_standardcodedetail"
                                                      " WHERE codetype = 'FeeUnit' AND yx = 1"
                                                      " ORDER BY lower(appendvalue::text), codeid")))
            for (int r = 0; r < rs->recordCount(); ++r)
                u->cboMeasureUnitID->addItem(rs->at(r, 0).toString().trimmed());
    }
    m_filling = false;
    objOperator1 = new basedata::clsActorOperatorNew(this);
    const auto partyKind = finance ? grid::frmSearchSmall::SettlementUnit : grid::frmSearchSmall::Customer;
    objOperator1->strType = partyKind;
    objOperator1->strSelectType = QStringLiteral("1");
    objOperator1->bind(u->txtBalanceUnit, u->txtBalanceUnitID, u->Command6);
    connect(objOperator1, &basedata::clsActorOperatorNew::getDataComplete, this, [u] { u->txtCredit->clear(); });
    objOperator2 = new basedata::clsActorOperatorNew(this);
    objOperator2->strType = partyKind;
    objOperator2->strSelectType = QStringLiteral("1");
    objOperator2->bind(u->txtPayUnit, u->txtPayUnitID, u->Command4);
    // Our Enter first: the code is looked up, then the focus moves on.
    for (QWidget *w : {static_cast<QWidget *>(u->txtBalanceUnit), static_cast<QWidget *>(u->txtPayUnit)}) {
        w->removeEventFilter(this);
        w->installEventFilter(this);
    }
}

void frmFeeYwDetail::start()
{
    auto *u = m_ui.get();
    // A finished, cancelled or rule-locked job's fees are looked at here,
    // not written: the commands that write are greyed (each press still
    // asks the job).
    m_jobOpen = strYWLSH.trimmed().isEmpty() || core::JobAllowsCommands(strYWLSH);
    FeeDialogSetup();
    AllowJobClient();
    if (EditStatus == 2) {
        FillJobConsignor();
        ShowFee();
    } else {
        NewFee();
        // A new fee from the job fee window starts without a party; in
        // finance it is the job's consignor.
        if (finance && bGetOrSet == 0) {
            FillJobConsignor();
        } else {
            u->txtBalanceUnit->clear();
            u->txtBalanceUnitID->clear();
        }
    }
    if (finance) {
        u->chkbSpecial->setText(QStringLiteral("是否其它费用"));
        u->CmdAutoCale->hide();
        const bool payable = bGetOrSet == 1;
        u->txtInvoiceNumber->setReadOnly(!payable);
        if (payable)
            u->txtInvoiceNumber->setPalette(palette());
    }
    FillFeeTypeList();
    u->chkbSpecial->setVisible(core::HasCmdRight(kFeeModule, QStringLiteral("I0")));
    const bool special = u->chkbSpecial->isChecked();
    u->CmdAudSimpleI->setEnabled(m_jobOpen && core::HasCmdRight(
        kFeeModule, special ? QStringLiteral("C0") : (bGetOrSet == 1 ? QStringLiteral("B0") : QStringLiteral("A0"))));
    u->CmdCancelAudI->setEnabled(m_jobOpen && core::HasCmdRight(
        kFeeModule, special ? QStringLiteral("F0") : kCancelAuditRight[bGetOrSet == 1 ? 1 : 0]));
    u->CmdNew->setEnabled(m_jobOpen);
    u->chkValidateFlag->setEnabled(false);
    setCaption();
    u->txtBalanceUnit->setFocus();
}

void frmFeeYwDetail::AllowJobClient()
{
    // The job's own client is a party of its fees for whoever works the job,
    // granted to the user or not: the party boxes and their lookup take it.
    const std::optional<QString> client =
        core::TryLookupValue(QStringLiteral("A_WTJH2"), QStringLiteral("YWLSH"), QStringLiteral("WTDWDM"), strYWLSH);
    if (!client) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
        return;
    }
    for (basedata::clsActorOperatorNew *binder : {objOperator1, objOperator2})
        if (binder)
            binder->alsoAllowed = client->isEmpty() ? QStringList{} : QStringList{*client};
}

void frmFeeYwDetail::FillJobConsignor()
{
    auto *u = m_ui.get();
    const auto rs = core::Db().query(QStringLiteral("SELECT wtdwdm, wtdwmc, '' AS xsbh FROM a_wtjh2 WHERE ywlsh = ?"),
                                     {strYWLSH});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
        return;
    }
    if (rs->eof())
        return;
    u->txtBalanceUnit->setText(rs->text(QStringLiteral("wtdwdm")).trimmed());
    u->txtBalanceUnitID->setText(rs->text(QStringLiteral("wtdwmc")));
    m_salesNo = rs->text(QStringLiteral("xsbh"));
    u->txtCredit->clear();
}

void frmFeeYwDetail::ApplyJobCargoQuantity()
{
    const auto rs = core::Db().query(QStringLiteral("SELECT a.lcl, b.ywlx, a.tj, a.jfzl FROM a_wtjh2 a"
                                                    " LEFT JOIN a_gzzb b ON a.ywlsh = b.gzh WHERE a.ywlsh = ?"),
                                     {strYWLSH});
    if (!rs || rs->eof())
        return;
    const QString type = rs->text(QStringLiteral("ywlx")).trimmed();
    const QVariant weight = rs->value(QStringLiteral("jfzl"));
    const QVariant volume = rs->value(QStringLiteral("tj"));
    const QString lcl = rs->text(QStringLiteral("lcl")).trimmed().toLower();
    const bool isLcl = lcl == QLatin1String("1") || lcl == QLatin1String("true") || lcl == QLatin1String("t");
    QString quantity;
    if (type == u"空运出口" && !weight.isNull())
        quantity = weight.toString();
    else if (type == u"海运出口" && isLcl && !volume.isNull())
        quantity = volume.toString();
    if (quantity.trimmed().isEmpty())
        return;
    // The job keeps its quantities as text: a number only.
    if (const auto d = typedNumber(quantity))
        m_ui->cboAmount->setEditText(d->normalized().toString());
}

void frmFeeYwDetail::FillFeeTypeList()
{
    spread::SpreadGrid *g = m_typeList;
    g->setMaxRows(0);
    g->setMaxCols(4);
    const QString headers[] = {QStringLiteral("代码"), QStringLiteral("中文名"), QStringLiteral("英文名"),
                               QStringLiteral("xxx")};
    for (int c = 1; c <= 4; ++c) {
        g->SetText(c, 0, headers[c - 1]);
        g->setColWidth(c, c == 2 || c == 3 ? 16 : 8);
    }
    g->setColHidden(4, true);
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("info_expensetype");
    def.rowsOfKey = {{headers[3], QStringLiteral("expensetypeid")}};
    def.columns = {{QStringLiteral("btrim(expensetypecode)"), headers[0]},
                   {QStringLiteral("btrim(cname)"), headers[1]},
                   {QStringLiteral("btrim(ename)"), headers[2]},
                   {QStringLiteral("expensetypeid"), headers[3]}};
    def.from = QStringLiteral(" FROM info_expensetype");
    def.fixed.sql = QStringLiteral(" WHERE bdelflag = 0");
    def.orderBy = grid::OrderByCaseless({QStringLiteral("expensetypecode")});
    def.intoGridColumns = true;
    def.fieldColumns = {1, 2, 3, 4};
    def.activateFirstRow = false;
    grid::ListLoader(def).load(g, {});
}

void frmFeeYwDetail::ShowTypeList(bool on)
{
    if (!on) {
        m_typeList->hide();
        return;
    }
    auto *u = m_ui.get();
    const QPoint at = u->txtExpenseTypeID->mapTo(this, QPoint(0, u->txtExpenseTypeID->height()));
    m_typeList->setGeometry(at.x(), at.y(), std::max(420, u->txtExpenseTypeID->width() * 3), 180);
    m_typeList->raise();
    m_typeList->show();
}

void frmFeeYwDetail::SearchFeeTypeDropDown(QLineEdit *box, int column)
{
    const QString typed = box->selectedText().isEmpty() ? box->text() : box->text().left(box->selectionStart());
    if (typed.isEmpty())
        return;
    for (int r = 1; r <= m_typeList->MaxRows(); ++r) {
        const QString cell = m_typeList->GetText(column, r);
        if (cell.startsWith(typed, Qt::CaseInsensitive)) {
            m_typeList->setActiveCell(column, r);
            box->setText(cell);
            box->setSelection(int(typed.size()), int(cell.size() - typed.size()));
            return;
        }
    }
}

void frmFeeYwDetail::TakeFeeType(int row)
{
    if (row < 1 || row > m_typeList->MaxRows())
        return;
    auto *u = m_ui.get();
    u->txtExpenseTypeID->setText(m_typeList->GetText(1, row));
    u->txtExpenseTypeName->setText(m_typeList->GetText(2, row));
    u->txtExpenseTypeKey->setText(m_typeList->GetText(4, row));
    m_typeEdited = false;
    ShowTypeList(false);
    ApplyFeeTypeCurrency();
    u->cboExpenseCurrID->setFocus();
}

bool frmFeeYwDetail::SettleFeeType(bool byName, bool withCurrency)
{
    auto *u = m_ui.get();
    // Nothing typed since the type was taken or shown: a stored fee whose
    // type left the list keeps it.
    if (!m_typeEdited)
        return true;
    QLineEdit *box = byName ? u->txtExpenseTypeName : u->txtExpenseTypeID;
    const QString typed = box->text().trimmed();
    if (typed.isEmpty()) {
        // No type: nothing beside it either.
        if (!byName) {
            u->txtExpenseTypeName->clear();
            u->txtExpenseTypeKey->clear();
        }
        m_typeEdited = false;
        return true;
    }
    const int column = byName ? 2 : 1;
    int found = 0;
    for (int r = 1; r <= m_typeList->MaxRows() && found == 0; ++r)
        if (m_typeList->GetText(column, r).trimmed().compare(typed, Qt::CaseInsensitive) == 0)
            found = r;
    if (found == 0) {
        // The old name and currency must not stay beside an unknown code;
        // the message box taking the focus is no second leave.
        u->txtExpenseTypeKey->clear();
        (byName ? u->txtExpenseTypeID : u->txtExpenseTypeName)->clear();
        m_typeEdited = false;
        warn(QStringLiteral("费用种类“%1”不存在，请重新输入或从列表中选择！").arg(typed));
        return false;
    }
    m_typeEdited = false;
    // Taken already (Enter, a click in the list): the currency chosen since stays.
    if (m_typeList->GetText(4, found).trimmed() == u->txtExpenseTypeKey->text().trimmed())
        return true;
    u->txtExpenseTypeID->setText(m_typeList->GetText(1, found));
    u->txtExpenseTypeName->setText(m_typeList->GetText(2, found));
    u->txtExpenseTypeKey->setText(m_typeList->GetText(4, found));
    m_typeList->setActiveCell(column, found);
    if (withCurrency)
        ApplyFeeTypeCurrency();
    return true;
}

void frmFeeYwDetail::TakeTypedUnit()
{
    // A unit of the list is taken as the list writes it ("cbm" is "CBM"),
    // so the minimum charge rule sees it; another unit stays as typed.
    QComboBox *c = m_ui->cboMeasureUnitID;
    const QString typed = c->currentText().trimmed();
    const int i = typed.isEmpty() ? -1 : c->findText(typed, Qt::MatchFixedString);
    if (i >= 0 && c->currentText() != c->itemText(i)) {
        c->setCurrentIndex(i);
        c->setEditText(c->itemText(i));
    }
    CalcMinimumSum();
}

bool frmFeeYwDetail::focusGoesToSave() const
{
    // Read while a box loses the focus: the widget taking it is already set.
    const QWidget *next = QApplication::focusWidget();
    return next && (next == m_ui->CmdSaveValidate || next == m_ui->cmdSave);
}

bool frmFeeYwDetail::eventFilter(QObject *watched, QEvent *event)
{
    auto *u = m_ui.get();
    const bool typeBox = watched == u->txtExpenseTypeID || watched == u->txtExpenseTypeName;
    if (watched == m_typeList->viewport()) {
        // A click that takes a row closes the list: the rest of a double
        // click is not passed to the box the list covered.
        if (event->type() == QEvent::MouseButtonRelease)
            m_listClickAt = static_cast<QMouseEvent *>(event)->timestamp();
        return QDialog::eventFilter(watched, event);
    }
    if (typeBox) {
        const auto reason = [event] { return static_cast<QFocusEvent *>(event)->reason(); };
        if (event->type() == QEvent::MouseButtonPress
            || (event->type() == QEvent::FocusIn && reason() != Qt::TabFocusReason
                && reason() != Qt::BacktabFocusReason)) {
            // Tabbing through opens nothing; a click or typing does.
            ShowTypeList(true);
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the box closes its list. Tab, a click elsewhere or
            // another window take the typed code as Enter does; a press on
            // save leaves it to the save, which asks what it would set.
            ShowTypeList(false);
            if (reason() != Qt::PopupFocusReason && !m_filling && static_cast<QWidget *>(watched)->isVisible()
                && !focusGoesToSave())
                SettleFeeType(watched == u->txtExpenseTypeName);
        } else if (isEnter(event)) {
            // Enter in the code box searches its code; in the name box the
            // row the name search found is taken.
            if (watched == u->txtExpenseTypeID)
                SearchFeeTypeDropDown(u->txtExpenseTypeID, 1);
            const int row = m_typeList->ActiveRow();
            if (row > 0 && !(watched == u->txtExpenseTypeID && u->txtExpenseTypeID->text().trimmed().isEmpty()
                             && u->txtExpenseTypeName->text().trimmed().isEmpty()))
                TakeFeeType(row);
            else
                u->cboExpenseCurrID->setFocus();
            return true;
        } else if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            if (k == Qt::Key_Down || k == Qt::Key_Up) {
                const int row = std::clamp(m_typeList->ActiveRow() + (k == Qt::Key_Down ? 1 : -1), 1,
                                           std::max(1, m_typeList->MaxRows()));
                m_typeList->setActiveCell(1, row);
                return true;
            }
            if (!m_typeList->isVisible())
                ShowTypeList(true);
        } else if (event->type() == QEvent::KeyRelease) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            const bool search = !static_cast<QKeyEvent *>(event)->text().isEmpty() && k != Qt::Key_Backspace
                && k != Qt::Key_Delete && k != Qt::Key_Return && k != Qt::Key_Enter;
            if (search)
                SearchFeeTypeDropDown(static_cast<QLineEdit *>(watched), watched == u->txtExpenseTypeID ? 1 : 2);
        }
        return QDialog::eventFilter(watched, event);
    }
    if (isEnter(event)) {
        if (watched == u->txtBalanceUnit && objOperator1 && !u->txtBalanceUnit->text().trimmed().isEmpty())
            objOperator1->resolve();
        else if (watched == u->txtPayUnit && objOperator2 && !u->txtPayUnit->text().trimmed().isEmpty())
            objOperator2->resolve();
        else if (watched == u->cboExpenseCurrID && !TakeTypedCurrency())
            return true;
        focusNextChild();
        return true;
    }
    if (watched == u->cboExpenseCurrID && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason && !m_filling && !focusGoesToSave())
        TakeTypedCurrency();
    if (watched == u->cboMeasureUnitID && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason && !m_filling && !focusGoesToSave())
        TakeTypedUnit();
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- amounts

void frmFeeYwDetail::CalcExpenseSum()
{
    const auto quantity = typedNumber(m_ui->cboAmount->currentText());
    const auto price = typedNumber(m_ui->cboUnitPrice->currentText());
    if (quantity && price)
        m_ui->txtExpenseSum->setText(detailMoney(*quantity * *price));
    CalcCommission();
}

void frmFeeYwDetail::CalcMinimumSum()
{
    static const QStringList minimumUnits = {QStringLiteral("CBM"), QStringLiteral("20'GP"), QStringLiteral("40'GP")};
    const QString unit = m_ui->cboMeasureUnitID->currentText().trimmed();
    const auto quantity = typedNumber(m_ui->cboAmount->currentText());
    const auto price = typedNumber(m_ui->cboUnitPrice->currentText());
    if (minimumUnits.contains(unit, Qt::CaseInsensitive) && quantity && price) {
        // Below one unit the charge is for one.
        const Decimal counted = *quantity < Decimal(qint64(1)) ? Decimal(qint64(1)) : *quantity;
        m_ui->txtExpenseSum->setText(detailMoney(counted * *price));
        CalcCommission();
        return;
    }
    CalcExpenseSum();
}

void frmFeeYwDetail::CalcCommission()
{
    auto *u = m_ui.get();
    const auto sum = typedNumber(u->txtExpenseSum->text());
    if (!sum)
        return;
    if (const auto pct = typedNumber(u->txtCommisionProportion->text())) {
        const auto commission = (*sum * *pct).divide(Decimal(qint64(100)), 6);
        if (commission)
            u->txtCommision->setText(detailMoney(*commission));
    }
    if (const auto commission = typedNumber(u->txtCommision->text()))
        u->Text2->setText(detailMoney(*sum - *commission));
}

QString frmFeeYwDetail::GetRateToBaseCurrency(const QString &currency, bool tell)
{
    if (currency.trimmed().isEmpty())
        return QStringLiteral("0");
    db::DbError error;
    const auto rate = DayRateToCny(currency, core::GetToday(), error);
    if (error.isError()) {
        ui::showMessage(error.message, ui::Icon::None, QString());
        return QStringLiteral("0");
    }
    if (!rate) {
        if (tell)
            warn(NoRateToCnyText(currency));
        return QStringLiteral("0");
    }
    return rate->normalized().toString();
}

void frmFeeYwDetail::ApplyCurrency()
{
    m_ui->txtRate->setText(GetRateToBaseCurrency(m_ui->cboExpenseCurrID->currentText()));
    m_currency = m_ui->cboExpenseCurrID->currentText();
}

bool frmFeeYwDetail::TakeTypedCurrency()
{
    QComboBox *c = m_ui->cboExpenseCurrID;
    const QString typed = c->currentText().trimmed();
    const int i = c->findText(typed, Qt::MatchFixedString);
    if (i >= 0) {
        if (c->currentIndex() != i || c->currentText() != c->itemText(i) || m_currency != c->itemText(i)) {
            c->setCurrentIndex(i);
            c->setEditText(c->itemText(i));
            ApplyCurrency();
        }
        return true;
    }
    // An empty box stays empty: the save says a currency is needed.
    if (typed.isEmpty())
        return true;
    // Not a currency of the list: the one before stays.
    warn(QStringLiteral("币种“%1”不存在，请从列表中选择！").arg(typed));
    const int before = c->findText(m_currency, Qt::MatchFixedString);
    c->setCurrentIndex(before);
    c->setEditText(before >= 0 ? c->itemText(before) : QString());
    return false;
}

QString frmFeeYwDetail::feeTypeCurrency(const QString &type) const
{
    if (type.isEmpty() || !core::IsConnected())
        return {};
    const auto rs = core::Db().query(QStringLiteral("SELECT defcurrid FROM info_expensetype WHERE expensetypeid = ?"),
                                     {type});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
        return {};
    }
    if (rs->eof())
        return {};
    const QString currency = rs->text(QStringLiteral("defcurrid")).trimmed();
    const int i = currency.isEmpty() ? -1 : m_ui->cboExpenseCurrID->findText(currency, Qt::MatchFixedString);
    return i < 0 ? QString() : m_ui->cboExpenseCurrID->itemText(i);
}

void frmFeeYwDetail::ApplyFeeTypeCurrency(bool asked)
{
    // A stored fee keeps its currency unless the clerk changes it.
    if (EditStatus == 2 && !asked)
        return;
    const QString currency = feeTypeCurrency(m_ui->txtExpenseTypeKey->text().trimmed());
    const int i = currency.isEmpty() ? -1 : m_ui->cboExpenseCurrID->findText(currency, Qt::MatchFixedString);
    if (i < 0)
        return;
    m_ui->cboExpenseCurrID->setCurrentIndex(i);
    m_ui->cboExpenseCurrID->setEditText(m_ui->cboExpenseCurrID->itemText(i));
    ApplyCurrency();
}

void frmFeeYwDetail::ApplyBalanceType()
{
    auto *u = m_ui.get();
    const bool collect = u->cboBalanceType->currentText() == QLatin1String("COLLECT");
    QPalette p = u->txtPayUnitID->palette();
    p.setColor(QPalette::Base, collect ? QColor(Qt::white) : QColor(0xE0, 0xE0, 0xE0));
    u->txtPayUnitID->setPalette(p);
    u->Command4->setEnabled(collect);
    u->txtPayUnit->setEnabled(collect);
}

// ---------------------------------------------------------------- showing

void frmFeeYwDetail::FeeToFormExtras()
{
    auto *u = m_ui.get();
    m_filling = true;
    const auto pct = objExpense.CommisionProportionValue();
    u->txtCommisionProportion->setText(pct ? (*pct * Decimal(qint64(100))).normalized().toString() : QStringLiteral("0"));
    u->txtOperator->setText(objExpense.Operator());
    u->txtRate->setText(plainNumber(objExpense.Rate()));
    m_currency = u->cboExpenseCurrID->currentText();
    m_mapper.fillColumns(&objExpense, {QStringLiteral("Amount"), QStringLiteral("UnitPrice")});
    Info_ExpenseType types;
    u->txtExpenseTypeID->setText(objExpense.ExpenseTypeID().isEmpty() ? QString()
                                                                      : types.cmnGetExpenseTypeCode(objExpense.ExpenseTypeID()));
    u->txtValidator->setText(core::GetUserNameByID(objExpense.Validator()));
    u->lblSh->setText(objExpense.bAuditing() == QLatin1String("1") ? QStringLiteral("审核") : QStringLiteral("未审核"));
    m_filling = false;
    const auto sum = typedNumber(u->txtExpenseSum->text());
    const auto commission = typedNumber(u->txtCommision->text());
    u->Text2->setText(sum ? detailMoney(*sum - commission.value_or(Decimal())) : QString());
}

void frmFeeYwDetail::ShowFee() { showFee(true); }

void frmFeeYwDetail::showFee(bool withFlags)
{
    m_typeEdited = false;
    m_filling = true;
    m_mapper.fillControls();
    m_filling = false;
    FeeToFormExtras();
    m_mapper.markClean();
    m_old = objExpense;
    if (withFlags)
        showStatisticsFlags();
    m_ui->txtValidator->setText(core::login().userName);
    bus_expense probe;
    FeeUse use;
    bus_expense copy = objExpense;
    const bool editable = probe.ChkWhetherCanCancelAud(copy, use) && probe.ChkWhetherCanEdit(copy);
    setSaveEnabled(editable);
    m_ui->txtCredit->clear();
    ApplyBalanceType();
    if (EditStatus == 2)
        showDayRateOfRatelessFee();
}

void frmFeeYwDetail::showDayRateOfRatelessFee()
{
    // A fee an older release stored without its rate (0) takes the rate of
    // its day, as the upgrade gave such fees: shown in its box, stored by
    // the next save. Without a rate that day the box keeps 0 and the save
    // says so.
    const auto stored = typedNumber(objExpense.Rate());
    if (stored && !stored->isZero())
        return;
    const QDate day = QDate::fromString(objExpense.OccurDate().left(10), Qt::ISODate);
    db::DbError error;
    const auto rate = DayRateToCny(objExpense.ExpenseCurrID(), day.isValid() ? day : core::GetToday(), error);
    if (rate)
        m_ui->txtRate->setText(rate->normalized().toString());
}

void frmFeeYwDetail::showStatisticsFlags()
{
    // A fee without a flags row shows the form's default: both ticked.
    auto *u = m_ui.get();
    bool profit = true, receivable = true;
    m_flagsStored = false;
    m_flagsLoaded = bus_expensectl();
    if (auto rs = core::Db().query(QStringLiteral("SELECT expenseid, blrtj, bystj FROM bus_expensectl WHERE expenseid = ?"),
                                   {objExpense.ExpenseID().trimmed()});
        rs && rs->recordCount() > 0) {
        rs->moveFirst();
        m_flagsLoaded.Db2Obj(*rs);
        m_flagsStored = true;
        profit = rs->at(0, 1).toInt() == 1;
        receivable = rs->at(0, 2).toInt() == 1;
    }
    u->chkBLRTJ->setChecked(profit);
    u->ChkBYSTJ->setChecked(receivable);
    m_flagsShown = statisticsFlags();
}

QString frmFeeYwDetail::statisticsFlags() const
{
    return QString::number(int(m_ui->chkBLRTJ->isChecked())) + QString::number(int(m_ui->ChkBYSTJ->isChecked()));
}

void frmFeeYwDetail::setSaveEnabled(bool on)
{
    on = on && m_jobOpen;
    m_ui->CmdSaveValidate->setEnabled(on);
    m_ui->cmdSave->setEnabled(on);
}

void frmFeeYwDetail::NewFee()
{
    auto *u = m_ui.get();
    // The payable shown before, when its party is settled: the next payable's proposal.
    std::pair<QString, QString> payee;
    if (bGetOrSet == 1 && !u->txtBalanceUnitID->text().trimmed().isEmpty()
        && !(objOperator1 && objOperator1->typedPending()))
        payee = {u->txtBalanceUnit->text().trimmed(), u->txtBalanceUnitID->text()};
    EditStatus = 1;
    m_typeEdited = false;
    m_filling = true;
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (!qobject_cast<QComboBox *>(e->parent()) && !qobject_cast<QAbstractSpinBox *>(e->parent()))
            e->clear();
    for (QComboBox *c : {u->cboAmount, u->cboUnitPrice, u->cboMeasureUnitID})
        c->setEditText(QString());
    m_filling = false;
    m_state.startNew();
    objExpense.dr = core::Record::ModeDefaults;
    objExpense.setExpenseID(core::GetAutoID(QStringLiteral("Expense")));
    objExpense.setbInOrOut(QString::number(bGetOrSet));
    objExpense.setConsignCode(strYWLSH);
    const QString today = core::GetToday().toString(QStringLiteral("yyyy-MM-dd"));
    objExpense.setOccurDate(today);
    objExpense.setOperateDate(today);
    objExpense.setValidatedate(today);
    objExpense.setbSpecial(QStringLiteral("0"));
    m_filling = true;
    m_mapper.fillControls();
    m_filling = false;
    FeeToFormExtras();
    u->txtOperator->setText(core::login().userId);
    u->txtValidator->setText(core::login().userName);
    // A receivable is the client's; a payable is a carrier's or an agent's:
    // it keeps the party of the payable before it, or starts empty.
    if (bGetOrSet == 1) {
        u->txtBalanceUnit->setText(payee.first);
        u->txtBalanceUnitID->setText(payee.second);
    } else {
        FillJobConsignor();
    }
    setSaveEnabled(true);
    u->cboBalanceType->setCurrentIndex(u->cboBalanceType->findText(QStringLiteral("PREPAID")));
    ApplyBalanceType();
    u->cboExpenseCurrID->setCurrentIndex(u->cboExpenseCurrID->findText(QStringLiteral("CNY")));
    ApplyCurrency();
    m_filling = true;
    for (QComboBox *c : {u->cboAmount, u->cboUnitPrice})
        c->setEditText(QStringLiteral("0"));
    for (QLineEdit *e : {u->txtCommisionProportion, u->txtExpenseSum, u->txtCommision})
        e->setText(QStringLiteral("0"));
    m_filling = false;
    u->chkValidateFlag->setChecked(true);
    // A new fee counts in the statistics unless the clerk says otherwise.
    u->chkBLRTJ->setChecked(true);
    u->ChkBYSTJ->setChecked(true);
    u->lblSh->setText(QStringLiteral("未审核"));
    // The finance dialog has no price lists: its quantity starts at zero.
    if (!finance)
        ApplyJobCargoQuantity();
}

// ---------------------------------------------------------------- saving

bool frmFeeYwDetail::ValidateFeeInput()
{
    auto *u = m_ui.get();
    if (u->txtExpenseID->text().trimmed().isEmpty()) {
        warn(QStringLiteral("费用单号不能为空！"));
        return false;
    }
    // A code typed and not yet looked up is looked up now (or refused).
    for (auto [binder, box] : {std::pair{objOperator1, u->txtBalanceUnit}, std::pair{objOperator2, u->txtPayUnit}})
        if (binder && !binder->settleTyped()) {
            box->setFocus();
            return false;
        }
    if (u->txtBalanceUnitID->text().trimmed().isEmpty() && u->txtBalanceUnit->text().trimmed().isEmpty()) {
        warn(QStringLiteral("结算单位不能为空！"));
        u->txtBalanceUnit->setFocus();
        return false;
    }
    // A type typed and not taken is taken now (or refused); its currency is
    // the save's question, not set unseen.
    if (!SettleFeeType(m_typeByName, false)) {
        u->txtExpenseTypeID->setFocus();
        return false;
    }
    if (u->txtExpenseTypeKey->text().trimmed().isEmpty()
        && !(u->txtExpenseTypeID->text().trimmed() + u->txtExpenseTypeName->text().trimmed()).isEmpty()) {
        const QString shown = u->txtExpenseTypeID->text().trimmed().isEmpty() ? u->txtExpenseTypeName->text().trimmed()
                                                                               : u->txtExpenseTypeID->text().trimmed();
        warn(QStringLiteral("费用种类“%1”不存在，请重新输入或从列表中选择！").arg(shown));
        u->txtExpenseTypeID->setFocus();
        return false;
    }
    if (!TakeTypedCurrency()) {
        u->cboExpenseCurrID->setFocus();
        return false;
    }
    {
        // A unit typed in another case is stored as the list writes it.
        QComboBox *c = u->cboMeasureUnitID;
        const QString typed = c->currentText().trimmed();
        const int i = typed.isEmpty() ? -1 : c->findText(typed, Qt::MatchFixedString);
        if (i >= 0 && c->currentText() != c->itemText(i))
            TakeTypedUnit();
    }
    if (u->cboExpenseCurrID->currentText().trimmed().isEmpty()) {
        warn(QStringLiteral("币种不能为空！"));
        u->cboExpenseCurrID->setFocus();
        return false;
    }
    // A fee without its rate to the base currency would drop out of every
    // sum built on it.
    if (const auto rate = typedNumber(u->txtRate->text()); !rate || rate->sign() <= 0) {
        warn(NoRateToCnyText(u->cboExpenseCurrID->currentText()));
        u->txtRate->setFocus();
        return false;
    }
    if (finance && EditStatus == 1) {
        const auto rs = core::Db().query(QStringLiteral("SELECT expenseid FROM bus_expense WHERE expenseid = ?"),
                                         {u->txtExpenseID->text().trimmed()});
        if (!rs) {
            warn(core::Db().lastError().message);
            return false;
        }
        if (!rs->eof()) {
            warn(QStringLiteral("数据库已经存在相同的费用编号，请与数据库管理员联系！"));
            return false;
        }
    }
    u->txtOperator->setText(core::login().userId);
    const QString code = u->txtBalanceUnit->text().trimmed();
    if (finance && !code.isEmpty()) {
        // The code must name a known customer, whatever the name box shows.
        const QString name = objOperator1 ? objOperator1->cmnGetActorName(code) : QString();
        if (name.isEmpty()) {
            warn(QStringLiteral("客户编码输入错误！"));
            u->txtBalanceUnit->setFocus();
            return false;
        }
        if (u->txtBalanceUnitID->text().trimmed().isEmpty())
            u->txtBalanceUnitID->setText(name);
    }
    if (code.isEmpty()) {
        const QString found = basedata::GetActorIDByName(u->txtBalanceUnitID->text().trimmed());
        if (found.isEmpty()) {
            warn(QStringLiteral("您输入的结算单位不存在！"));
            u->txtBalanceUnit->setFocus();
            return false;
        }
        u->txtBalanceUnit->setText(found);
    } else if (u->txtBalanceUnitID->text().trimmed().isEmpty()) {
        // A code typed without Enter: its name, or a refusal.
        const QString name = objOperator1 ? objOperator1->cmnGetActorName(code) : QString();
        if (name.isEmpty()) {
            warn(QStringLiteral("您输入的结算单位不存在！"));
            u->txtBalanceUnit->setFocus();
            return false;
        }
        u->txtBalanceUnitID->setText(name);
    }
    for (QComboBox *c : {u->cboAmount, u->cboUnitPrice})
        if (c->currentText().trimmed().isEmpty())
            c->setEditText(QStringLiteral("0"));
    for (QLineEdit *e : {u->txtCommisionProportion, u->txtExpenseSum, u->txtCommision})
        if (e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
    return true;
}

bool frmFeeYwDetail::FormToFeeExtras()
{
    auto *u = m_ui.get();
    const QString pctText = u->txtCommisionProportion->text().trimmed();
    const auto pct = typedNumber(pctText);
    bool ok = true;
    if (pct) {
        const auto share = pct->divide(Decimal(qint64(100)), 8);
        ok = share && objExpense.setCommisionProportion(share->toString());
    } else {
        ok = objExpense.setCommisionProportion(pctText);
    }
    if (!ok) {
        u->txtCommisionProportion->setFocus();
        return false;
    }
    ok = objExpense.setbInOrOut(QString::number(bGetOrSet))
        && objExpense.setbCK(bCK ? QStringLiteral("1") : QStringLiteral("2"));
    if (ok && !objExpense.setRate(u->txtRate->text().trimmed())) {
        u->txtRate->setFocus();
        ok = false;
    }
    return ok && stampConfirmation() && objExpense.setSaveStamps({{QStringLiteral("Operator"), core::login().userId}},
                                                                   EditStatus == 2 ? &m_old : nullptr);
}

bool frmFeeYwDetail::stampConfirmation()
{
    // A confirmation made by this save is the signed-in user's, on its day
    // (today where the clerk gave none); one made before keeps its own.
    const bool confirmedBefore = EditStatus == 2 && m_old.ValidateFlag().trimmed() == QLatin1String("1");
    if (!m_ui->chkValidateFlag->isChecked() || confirmedBefore)
        return true;
    if (objExpense.Validatedate().trimmed().isEmpty()) {
        m_ui->dtValidateDate->setDate(core::GetToday());
        if (!objExpense.setValidatedate(core::GetToday().toString(QStringLiteral("yyyy-MM-dd"))))
            return false;
    }
    return objExpense.setValidator(core::login().userId);
}

bool frmFeeYwDetail::SaveFee(bool confirm)
{
    if (!m_stored.readyToWrite(kDetailTitle))
        return false;
    ShownMoney shown = shownMoney();
    const QString typeBefore = m_ui->txtExpenseTypeKey->text().trimmed();
    if (!ValidateFeeInput())
        return false;
    // The right, and a stored fee as shown, before the questions of the
    // currency and the settled money: a fee another desk changed since is
    // refused before anything is asked (and checked again under the save's
    // lock).
    if (!checkSaveRight() || !feeStillAsShown(confirm) || !offerTypeCurrency(typeBefore, shown)
        || !confirmSettledMoney(shown))
        return false;
    bus_expense saved;
    if (!fillFeeFromForm(confirm, saved))
        return false;
    SaveWarnings warnings;
    if (!writeFeeWithRates(saved, warnings))
        return false;
    tellFeeSaved(saved, warnings);
    return true;
}

bool frmFeeYwDetail::feeStillAsShown(bool confirm)
{
    if (EditStatus != 2)
        return true;
    QString why;
    {
        db::Transaction look(core::Db());
        if (!look.started())
            why = core::Db().lastError().message;
        else if (fenceShownFee(confirmsFee(confirm), why))
            return true;
    }
    warn(QStringLiteral("保存失败！\n") + why);
    return false;
}

frmFeeYwDetail::ShownMoney frmFeeYwDetail::shownMoney() const
{
    auto *u = m_ui.get();
    return {u->cboExpenseCurrID->currentText().trimmed(), u->txtRate->text().trimmed(), u->txtExpenseSum->text().trimmed()};
}

bool frmFeeYwDetail::offerTypeCurrency(const QString &typeBefore, ShownMoney &shown)
{
    // A stored fee keeps its currency; a new one whose type the save took
    // is asked before the type's currency replaces the one shown.
    auto *u = m_ui.get();
    const QString type = u->txtExpenseTypeKey->text().trimmed();
    if (EditStatus == 2 || type.isEmpty() || type.compare(typeBefore, Qt::CaseInsensitive) == 0)
        return true;
    const QString currency = feeTypeCurrency(type);
    const QString onScreen = u->cboExpenseCurrID->currentText().trimmed();
    if (currency.isEmpty() || currency.compare(onScreen, Qt::CaseInsensitive) == 0)
        return true;
    const QString rate = GetRateToBaseCurrency(currency, false);
    const ui::Answer a = ui::showMessage(
        QStringLiteral("费用种类“%1”的默认币种为 %2（汇率 %3），界面上的币种为 %4。\n"
                       "是：改为 %2 后保存；否：按 %4 保存；取消：不保存。")
            .arg(u->txtExpenseTypeName->text().trimmed(), currency, rate, onScreen),
        ui::Icon::Question, kDetailTitle, ui::Buttons::YesNoCancel);
    if (a == ui::Answer::Cancel)
        return false;
    if (a == ui::Answer::Yes) {
        ApplyFeeTypeCurrency(true);
        // Asked and answered: not asked again.
        const ShownMoney now = shownMoney();
        shown.currency = now.currency;
        shown.rate = now.rate;
    }
    return true;
}

bool frmFeeYwDetail::confirmSettledMoney(const ShownMoney &shown)
{
    // A typed currency or unit taken by the save sets the rate or the amount
    // by rule: what the screen did not show is asked before it is stored.
    const ShownMoney now = shownMoney();
    QStringList changes;
    const auto differs = [](const QString &a, const QString &b, bool number) {
        if (number) {
            // An empty box is saved as 0.
            const auto x = a.isEmpty() ? std::optional<Decimal>(Decimal()) : typedNumber(a);
            const auto y = b.isEmpty() ? std::optional<Decimal>(Decimal()) : typedNumber(b);
            if (x && y)
                return !(*x == *y);
        }
        return a.compare(b, Qt::CaseInsensitive) != 0;
    };
    if (differs(shown.currency, now.currency, false))
        changes << QStringLiteral("币种 %1 → %2").arg(shown.currency, now.currency);
    if (differs(shown.rate, now.rate, true))
        changes << QStringLiteral("汇率 %1 → %2").arg(shown.rate, now.rate);
    if (differs(shown.sum, now.sum, true))
        changes << QStringLiteral("金额 %1 → %2").arg(shown.sum, now.sum);
    if (changes.isEmpty())
        return true;
    return ui::showMessage(QStringLiteral("保存时以下内容按规则改变：\n") + changes.join(QLatin1Char('\n'))
                               + QStringLiteral("\n是否按此保存？"),
                           ui::Icon::Question, kDetailTitle, ui::Buttons::YesNo)
        == ui::Answer::Yes;
}

bool frmFeeYwDetail::checkSaveRight(bool show) const
{
    const QString letter = EditStatus == 1 ? (bGetOrSet == 0 ? QStringLiteral("N") : QStringLiteral("Z"))
                                           : (bGetOrSet == 0 ? QStringLiteral("C") : QStringLiteral("D"));
    if (!(show ? core::CheckCmdRight(kFeeModule, letter, strYWLSH) : core::HasCmdRight(kFeeModule, letter, strYWLSH)))
        return false;
    // A stored fee is saved only within the edit scope of its list: a
    // colleague's fee reached by stepping is refused as 修改 refuses it.
    if (EditStatus != 2)
        return true;
    const bool other = m_old.bSpecial().trimmed() != QLatin1String("0");
    const bool allowed =
        other ? core::HasCmdRight(kFeeModule, QStringLiteral("J0"), strYWLSH)
              : FeeGridWindow::ownerInScope(core::CmdRightScope(kFeeModule, QLatin1Char(bGetOrSet == 1 ? 'D' : 'C'), strYWLSH),
                                            m_old.Operator());
    if (!allowed && show)
        core::ShowRefusal();
    return allowed;
}

bool frmFeeYwDetail::fillFeeFromForm(bool confirm, bus_expense &saved)
{
    if (confirm)
        m_ui->chkValidateFlag->setChecked(true);
    // The fee is filled checked; a refused value has been shown at its box
    // and nothing is written.
    const bus_expense before = objExpense;
    objExpense.bDirty = false;
    objExpense.dr = core::Record::ModeNormal;
    if (!m_mapper.writeBack() || !FormToFeeExtras() || objExpense.bDirty) {
        objExpense = before;
        return false;
    }
    m_beforeSave = before;
    saved = objExpense;
    return true;
}

bool frmFeeYwDetail::writeFeeWithRates(bus_expense &saved, SaveWarnings &warnings)
{
    auto *u = m_ui.get();
    // A stored fee saved as loaded writes nothing: its rates stay those
    // taken when it last changed, its flags those it shows.
    const bool stored = EditStatus == 2;
    const bool feeChanged = !stored || !saved.WritesNothing(&m_old);
    const bool flagsChanged = !stored || statisticsFlags() != m_flagsShown;
    std::optional<bus_expensectl> flagsSaved;
    bool ok = false;
    {
        db::Transaction tx(core::Db());
        QString fenced;
        const bool confirming = saved.ValidateFlag().trimmed() == QLatin1String("1")
                                && m_old.ValidateFlag().trimmed() != QLatin1String("1");
        if (tx.started() && stored && !fenceShownFee(confirming, fenced)) {
            // Every edit stays in the boxes, the fee and its confirm box as
            // they were before.
            objExpense = m_beforeSave;
            m_ui->chkValidateFlag->setChecked(m_beforeSave.ValidateFlag().trimmed() == QLatin1String("1"));
            warn(QStringLiteral("保存失败！\n") + fenced);
            return false;
        }
        if (tx.started()) {
            ok = saved.ObjToDb(saved, stored ? &m_old : nullptr);
            if (ok && feeChanged) {
                db::DbError e;
                if (!AutoExchgRate(saved.ExpenseID(), core::GetToday(), &e))
                    warnings.rate = e.message;
            }
            if (ok && flagsChanged) {
                // The statistics flags, under a savepoint of their own.
                db::Transaction flags(core::Db());
                // Only the flag the clerk changed, against the row shown:
                // another desk's flag stands, its change to this one is named.
                bus_expensectl ctl = m_flagsStored ? m_flagsLoaded : bus_expensectl();
                ctl.dr = core::Record::ModeDefaults;
                ctl.setexpenseid(saved.ExpenseID());
                const QString shownFlags = m_flagsShown, nowFlags = statisticsFlags();
                if (!m_flagsStored || nowFlags[0] != shownFlags[0])
                    ctl.setblrtj(u->chkBLRTJ->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
                if (!m_flagsStored || nowFlags[1] != shownFlags[1])
                    ctl.setbystj(u->ChkBYSTJ->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
                if (!flags.started() || !ctl.ObjToDb(ctl, m_flagsStored ? &m_flagsLoaded : nullptr) || !flags.commit())
                    warnings.flags = ctl.lastError().isError() ? ctl.lastError().message : core::Db().lastError().message;
                else
                    flagsSaved = ctl;
            }
            ok = ok && tx.commit();
        }
    }
    if (ok) {
        if (flagsSaved) {
            m_flagsLoaded = *flagsSaved;
            m_flagsStored = true;
        }
        return true;
    }
    // Every edit stays in the boxes and the fee as it was before.
    objExpense = m_beforeSave;
    // Whether the commit stands is not known: said alone; stored after all,
    // the fee is read back by its number.
    const QString fee = saved.ExpenseID().trimmed();
    if (m_stored.outcomeUnknown(QStringLiteral("费用 %1").arg(fee),
                                [this, fee] {
                                    m_savedFee = fee;
                                    m_savedFlags = true;
                                },
                                kDetailTitle))
        return false;
    const QString reason =
        saved.lastError().isError() ? m_mapper.refusalText(saved, &objExpense) : core::Db().lastError().message;
    warn(QStringLiteral("保存失败！") + (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason));
    return false;
}

void frmFeeYwDetail::tellFeeSaved(const bus_expense &saved, const SaveWarnings &warnings)
{
    if (!saved.lastWarning().isEmpty())
        ui::showMessage(saved.lastWarning(), ui::Icon::Warning, kDetailTitle);
    if (!warnings.rate.isEmpty())
        ui::showMessage(warnings.rate, ui::Icon::None, QString());
    if (!warnings.flags.isEmpty())
        ui::showMessage(warnings.flags, ui::Icon::Critical, kDetailTitle);
    // The fee as stored, read back by its number (another desk's columns
    // in it included), is what the dialog shows and its next save stands
    // on.
    objExpense = saved;
    EditStatus = 2;
    m_savedFee = saved.ExpenseID().trimmed();
    m_savedFlags = warnings.flags.isEmpty();
    m_stored.afterSave(QStringLiteral("保存成功！"), QStringLiteral("费用 %1").arg(m_savedFee), ui::Icon::Information,
                       kDetailTitle);
    if (FeeListHost *h = host(); h && !m_stored.pending())
        h->cmnInitExpense();
}

bool frmFeeYwDetail::readStored()
{
    bus_expense reader;
    bus_expense::Collection found;
    FeeFilter filter;
    filter.feeNumber = m_savedFee;
    if (m_savedFee.isEmpty() || !reader.Getbus_expense(found, filter)) {
        if (reader.lastError().isError())
            warn(reader.lastError().message);
        return false;
    }
    if (found.count() != 1)
        return false;
    objExpense = found[0];
    EditStatus = 2;
    showFee(m_savedFlags);
    return true;
}

// ---------------------------------------------------------------- audit

bool frmFeeYwDetail::confirmsFee(bool confirm) const
{
    return (confirm || m_ui->chkValidateFlag->isChecked()) && m_old.ValidateFlag().trimmed() != QLatin1String("1");
}

bool frmFeeYwDetail::fenceShownFee(bool confirming, QString &why)
{
    // A confirm given by this save confirms the fee as shown: every field;
    // any other save of a stored fee needs it still in the audit state the
    // dialog showed (a fee audited elsewhere since takes no edit from here).
    core::ShownRow row = shownFee();
    // What the confirm attests: the fee's money, its party, direction and
    // type, and its state. Another desk's remark, invoice note or day beside
    // it is no conflict; a column this save writes is checked by the save.
    QSet<QString> attested{QStringLiteral("bauditing")};
    if (confirming) {
        const core::TableDef &def = bus_expense::Table();
        for (const int c : core::MoneyGroupOf(def))
            attested << def.columns[size_t(c)].name.toLower();
        for (const char *c : {"validateflag", "balanceunitid", "binorout", "expensetypeid"})
            attested << QString::fromLatin1(c);
    }
    std::erase_if(row.fields, [&attested](const core::ShownField &f) {
        return !attested.contains(f.expression.section(u'.', -1).trimmed().toLower());
    });
    if (row.fields.empty())
        return true;
    const core::PressResult r = core::CheckShownRow(confirming ? QStringLiteral("保存并业务确认") : QStringLiteral("保存"), row);
    why = r.message;
    return r.done();
}

core::ShownRow frmFeeYwDetail::shownFee() const
{
    // The fee as the dialog loaded or last saved it.
    return ShownFeeRecord(m_old, QStringLiteral("费用 %1").arg(m_old.ExpenseID().trimmed()));
}

void frmFeeYwDetail::AuditFee()
{
    if (!m_stored.readyToWrite(kDetailTitle))
        return;
    auto *u = m_ui.get();
    if (u->txtbAuditing->text().trimmed() == QLatin1String("1")) {
        warn(QStringLiteral("已经审核,不能再审核!"));
        return;
    }
    const QString feeNo = u->txtExpenseID->text().trimmed();
    const bool special = u->chkbSpecial->isChecked();
    if (!core::CheckCmdRight(kFeeModule,
                             special ? QStringLiteral("C0") : (bGetOrSet == 1 ? QStringLiteral("B0") : QStringLiteral("A0")),
                             strYWLSH))
        return;
    // An unconfirmed fee's question comes once the right and the fee as
    // shown hold.
    std::function<bool()> ask;
    if (!u->chkValidateFlag->isChecked())
        ask = [] { return core::ConfirmUnconfirmedFeeAudit(); };
    core::PressResult done = core::PressOnShownRow(QStringLiteral("审核"), AuditedFeeRow(shownFee(), feeNo), auditWork(feeNo, 1), ask);
    endCommand(done, feeNo, QStringLiteral("审核"), QStringLiteral("审核完成"));
}

void frmFeeYwDetail::endCommand(core::PressResult &done, const QString &feeNo, const QString &command, const QString &doneText)
{
    // The fee as stored after the command, read back by its number with its
    // flags, another desk's columns beside the command's own included: what
    // the dialog shows and its next save stands on.
    m_savedFee = feeNo;
    m_savedFlags = true;
    if (!core::EndPress(m_stored, done, QStringLiteral("费用 %1 的%2").arg(feeNo, command), doneText, kDetailTitle)) {
        if (!done.quiet())
            warn(done.message);
        return;
    }
    // The list it was opened from, once the dialog could read the fee.
    if (FeeListHost *h = host(); h && !m_stored.pending())
        h->cmnInitExpense();
}

void frmFeeYwDetail::CancelAuditFee()
{
    if (!m_stored.readyToWrite(kDetailTitle))
        return;
    auto *u = m_ui.get();
    if (u->txtbAuditing->text().trimmed() != QLatin1String("1")) {
        warn(QStringLiteral("尚未审核,不能取消审核!"));
        return;
    }
    const QString feeNo = u->txtExpenseID->text().trimmed();
    const bool special = u->chkbSpecial->isChecked();
    if (!core::CheckCmdRight(kFeeModule,
                             special ? QStringLiteral("F0") : kCancelAuditRight[bGetOrSet == 1 ? 1 : 0],
                             strYWLSH))
        return;
    bus_expense fee;
    fee.dr = core::Record::ModeDefaults;
    fee.setExpenseID(feeNo);
    FeeUse use;
    if (!fee.ChkWhetherCanCancelAud(fee, use)) {
        if (fee.lastError().isError())
            warn(fee.lastError().message);
        else if (use.invoiceLinks > 0)
            warn(QStringLiteral("该费用已经进入发票,不能取消审核!"));
        else
            warn(QStringLiteral("该费用已经进入核销,不能取消审核!"));
        return;
    }
    core::PressResult done = core::PressOnShownRow(QStringLiteral("取消审核"), AuditedFeeRow(shownFee(), feeNo), auditWork(feeNo, 0));
    // The remark now carries the cancel note.
    endCommand(done, feeNo, QStringLiteral("取消审核"), QStringLiteral("取消审核完成！"));
}

// ---------------------------------------------------------------- stepping

void frmFeeYwDetail::StepFee(int step)
{
    if (bGetOrSet != 0 && bGetOrSet != 1) {
        ui::showMessage(QStringLiteral("错误设置类型"), ui::Icon::None, QString());
        return;
    }
    FeeListHost *h = host();
    if (!h)
        return;
    auto *u = m_ui.get();
    spread::SpreadGrid *g = bGetOrSet == 1 ? h->Grid2() : h->Grid1();
    u->CmdPrev->setEnabled(true);
    u->CmdNext->setEnabled(true);
    // From the row of the fee shown, as the grid lists it: a reload after
    // a save can have moved it, and the active row is then another fee's.
    int current = std::max(g->ActiveRow(), 0);
    const QString shown = u->txtExpenseID->text().trimmed();
    for (int r = 1; !shown.isEmpty() && r <= g->MaxRows(); ++r)
        if (core::GetSpreadCellByField(g, r, QStringLiteral("费用单号")).trimmed() == shown) {
            current = r;
            break;
        }
    const int target = current + step;
    QString feeNo;
    if (target > g->MaxRows()) {
        u->CmdNext->setEnabled(false);
        return;
    }
    if (target <= 0) {
        u->CmdPrev->setEnabled(false);
        return;
    }
    feeNo = core::GetSpreadCellByField(g, target, QStringLiteral("费用单号")).trimmed();
    g->setActiveCell(std::max(g->ActiveCol(), 1), target);
    if (feeNo.isEmpty())
        return;
    bus_expense::Collection found;
    bus_expense loader;
    FeeFilter filter;
    filter.feeNumber = feeNo;
    if (!loader.Getbus_expense(found, filter)) {
        ui::showMessage(loader.lastError().message, ui::Icon::None, QString());
        return;
    }
    if (found.isEmpty())
        return;
    objExpense = found[0];
    EditStatus = 2;
    ShowFee();
}

} // namespace vt::fees
