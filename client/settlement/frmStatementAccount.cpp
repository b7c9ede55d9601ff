#include "client/settlement/frmStatementAccount.h"

#include "ui_frmAccSelect1.h"
#include "ui_frmStatementAccount.h"
#include "ui_frmStatementAccountSearch.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/TextEditors.h"
#include "client/core/AmountWords.h"
#include "client/core/ComboFillers.h"
#include "client/core/DbRoutines.h"
#include "client/core/FormInputRoutines.h"
#include "client/core/FormLook.h"
#include "client/core/GridLines.h"
#include "client/fees/FeeRecords.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbers.h"
#include "client/core/Numbering.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/grid/GridLayout.h"
#include "client/grid/ListLoader.h"
#include "client/grid/PrintHandoff.h"
#include "client/grid/frmSearchSmall.h"
#include "client/settlement/AccountPickers.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/SettlementLookups.h"
#include "platform/db/Connection.h"
#include "platform/db/LikePattern.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <QHash>
#include <QMouseEvent>
#include <optional>

namespace vt::settlement {

namespace {

const QString kLive = QStringLiteral("正常");

} // namespace

frmStatementAccount::frmStatementAccount(QWidget *parent)
    : BillWindowBase(parent), m_ui(std::make_unique<Ui::frmStatementAccount>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmStatementAccount"));
    auto *u = m_ui.get();
    // What is owed is added from the lines' yuan figures.
    m_neededFields << QStringLiteral("RMB");

    m_unit = new basedata::clsActorOperatorNew(this);
    m_unit->strType = grid::frmSearchSmall::Customer;
    m_unit->bind(u->txtBalanceCoNO, u->txtBalanceCo, u->Command6);
    connect(m_unit, &basedata::clsActorOperatorNew::getDataComplete, this, [this](const QString &code) {
        if (!m_loading && !code.trimmed().isEmpty())
            cmnGetUnitFees(code.trimmed());
    });
    connect(m_unit, &basedata::clsActorOperatorNew::btnClick, this, [this](const QString &code) {
        if (!m_loading && !code.trimmed().isEmpty())
            cmnGetUnitFees(code.trimmed());
    });
    setupBill(BillControlsOf(u, u->txtBalanceCoNO), kStatementGridLayout,
              {[this] { Save(); }, [this] { Print(); }, [this] { AddFees(); }, [this] { RemoveFee(); }, [this] {
                   ConvertToStatementCurrency();
                   ComputeTotal();
               }});
    // The capitals are those of the stored lines, written by every save:
    // a hand edit would be replaced unseen.
    u->Command3->setEnabled(false);
    u->Command3->setToolTip(QStringLiteral("大写金额由保存的费用自动生成"));
    connect(u->Command3, &QPushButton::clicked, this, [this] { EditText(2); });
    connect(u->cmdSkzh, &QPushButton::clicked, this, [this] { EditText(3); });
    // Leaving a cell: the summary follows the rows.
    connect(u->Grid1, &spread::SpreadGrid::LeaveCell, this, [this] { ComputeSummary(); });
    mapControls();
    setFixedSize(1180, 660);
}

frmStatementAccount::~frmStatementAccount() = default;

spread::SpreadGrid *frmStatementAccount::Grid1() const { return m_ui->Grid1; }

bool frmStatementAccount::askToSave()
{
    return offerToSave([this] { return Save(); }, maySaveShown());
}

void frmStatementAccount::closeEvent(QCloseEvent *event)
{
    // Closing is never cancelled; a changed statement is offered for saving.
    if (!m_closing) {
        m_closing = true;
        askToSave();
    }
    QDialog::closeEvent(event);
}

void frmStatementAccount::reject()
{
    if (!m_closing) {
        m_closing = true;
        askToSave();
    }
    QDialog::reject();
}

void frmStatementAccount::mapControls()
{
    using K = core::MapKind;
    auto *u = m_ui.get();
    bus_StatementAccount *a = &m_account;
    mapHeader(a, &m_saved, {
        {u->txtAccountID, "AccountID", K::Code},            {u->TxtConsignCode, "ConsignCode", K::Code},
        {u->cboAccountType, "AccountType", K::Combo},       {u->txtBalanceCo, "BalanceCo", K::Text},
        {u->txtBalanceCo1, "BalanceCo1", K::Combo},         {u->dtForeBalanceDate, "ForeBalanceDate", K::Date},
        {u->txtOperatorID, "OperatorID", K::Text},          {u->dtOperatorDate, "OperatorDate", K::Date},
        {u->txtConnPhone, "ConnPhone", K::Text},            {u->txtConnFax, "ConnFax", K::Text},
        {u->txtAccountRemark, "AccountRemark", K::Text},    {u->txtYWBoatLine, "YWBoatLine", K::Text},
        {u->txtYWBoatCo, "YWBoatCo", K::Text},              {u->txtYWContainerNum, "YWContainerNum", K::Text},
        {u->txtYWLoadPort, "YWLoadPort", K::Text},          {u->cboAccountCurr, "AccountCurr", K::Combo},
        {u->txtAuditingFlag, "AuditingFlag", K::Code},      {u->txtDelFlag, "DelFlag", K::Code},
        {u->txtAmortizeFlag, "AmortizeFlag", K::Code},      {u->txtAbroGateFlag, "AbroGateFlag", K::Code},
        {u->lblSum, "HZSM", K::Text},
    });
}

// ---------------------------------------------------------------- loading

void frmStatementAccount::cmnInitBasic()
{
    auto *u = m_ui.get();
    m_loading = true;
    grid::SetupSpreadColumns(kStatementGridLayout, u->Grid1, 0, true, true);
    u->txtAccountID->setText(STLAccountID);
    u->Label13->setText(kLive);
    FillAccountTypeCbo(u->cboAccountType);
    FillCurrencyCbo(u->cboAccountCurr);
    u->cboAccountCurr->setCurrentText(QStringLiteral("CNY"));
    m_loading = false;
    const bool canWrite = core::HasCmdRight(kStatementModule, QStringLiteral("C"));
    for (QPushButton *b : {u->cmdSave, u->CmdPrint, u->CmdAddDtl, u->CmdRemoveDtl})
        b->setEnabled(canWrite);
    u->txtAccountID->setReadOnly(true);
    if (FeeAccountMode == 2) {
        if (CmdLoad_bus_StatementAccount(STLAccountID))
            CmdLoad_bus_StatementAccountDetail(STLAccountID);
    } else {
        m_account = bus_StatementAccount();
        m_hasSaved = false;
        objToForm();
        // A new statement is made today by the user at the desk.
        const QString today = core::GetToday().toString(QStringLiteral("yyyy-MM-dd"));
        SetBillDate(u->dtForeBalanceDate, today);
        SetBillDate(u->dtOperatorDate, today);
        u->txtOperatorID->setText(core::login().userName);
        // Paid into the company's own account; none gives an empty box.
        const QVariant account = core::Db().scalar(QStringLiteral("SELECT company_receiving_account()"));
        u->txtYWContainerNum->setText(account.isValid() ? account.toString() : QString());
    }
    recordUnchangedState();
}

bool frmStatementAccount::CmdLoad_bus_StatementAccount(const QString &accountId)
{
    bus_StatementAccount reader;
    bus_StatementAccount::Collection found;
    StatementFilter filter;
    filter.accountId = accountId.trimmed();
    if (filter.accountId.isEmpty())
        return false;
    // The version before the row: a write landing between them shows as a
    // change at the next save.
    if (db::DbError error; !ReadHeaderVersion(HeaderKind::Statement, filter.accountId, m_headerVersion, error)) {
        ui::showMessage(error.message, ui::Icon::Information, kBillTip);
        return false;
    }
    if (!reader.Getbus_StatementAccount(found, filter)) {
        ui::showMessage(reader.lastError().message, ui::Icon::Information, kBillTip);
        return false;
    }
    if (!takeHeader(found, m_account, m_saved, QStringLiteral("对帐单 %1 不存在").arg(filter.accountId)))
        return false;
    objToForm();
    return true;
}

bool frmStatementAccount::loadFees(const QString &condition, const QVariantList &values, bool append)
{
    return loadFeeRows(QStringLiteral(" FROM vw_statementfee a"), grid::OrderByCaseless({QStringLiteral("a.gzh"), QStringLiteral("a.expenseid")}), condition,
                       values, append);
}

bool frmStatementAccount::CmdLoad_bus_StatementAccountDetail(const QString &accountId)
{
    // A live statement shows its live lines (a line removed on another desk
    // is gone); a void one the lines it had, the void flagged them all. The
    // lines shown, as loaded, are what the next save is made against.
    const bool live = m_account.DelFlag() != QLatin1String("1");
    bus_StatementAccountDetail reader;
    bus_StatementAccountDetail::Collection found;
    m_loadedLines.clear();
    m_stamps.clear();
    // The stamps before the lines: a write landing between them shows as a
    // change at the next save, never the other way round.
    if (db::DbError error; live && !m_stamps.load(HeaderKind::Statement, accountId.trimmed(), error)) {
        ui::showMessage(error.message, ui::Icon::Information, kBillTip);
        return false;
    }
    if (!reader.Getbus_StatementAccountDetail(found, accountId.trimmed(), QString())) {
        ui::showMessage(reader.lastError().message, ui::Icon::Information, kBillTip);
        return false;
    }
    QStringList fees;
    for (const bus_StatementAccountDetail &l : found)
        if (!live || l.BDelFlag() != QLatin1String("1"))
            fees << l.ExpenseID();
    QVariantList values;
    QString condition = feeCondition(fees, values);
    if (condition.isEmpty())
        condition = QStringLiteral(" AND false");
    const bool ok = loadFees(QStringLiteral(" AND a.bdelflag = 0") + condition, values, false);
    if (ok && live) {
        const QStringList shown = GridFees();
        for (const bus_StatementAccountDetail &l : found)
            if (l.BDelFlag() != QLatin1String("1") && shown.contains(l.ExpenseID(), Qt::CaseInsensitive))
                m_loadedLines.push_back(l);
    }
    // The rows show their amounts in the statement currency, each stored
    // line as it was stored (a rate edited since changes nothing); the
    // stored amount, type and summary stay as saved.
    if (ok) {
        ConvertToStatementCurrency();
        QHash<QString, Decimal> stored;
        for (const bus_StatementAccountDetail &l : found)
            if (const auto a = l.JSJEValue(); a && (!live || l.BDelFlag() != QLatin1String("1")))
                stored.insert(l.ExpenseID().trimmed().toCaseFolded(), *a);
        ShowStoredLineAmounts(m_ui->Grid1, stored, GetCurrID(m_ui->cboAccountCurr->currentText()));
    }
    showOwedFigure();
    return ok;
}

void frmStatementAccount::cmnGetUnitFees(const QString &unitCode)
{
    if (!loadFees(QStringLiteral(" AND a.balanceunitid = ? AND a.binorout = 0 AND a.bdelflag = 0"
                                 " AND a.expensesum <> a.apportionamount"),
                  {unitCode}, false))
        return;
    ConvertToStatementCurrency();
    ComputeTotal();
    ComputeSummary();
}

void frmStatementAccount::cmnGetExpenseInfo1()
{
    QVariantList values;
    const QString condition = feeCondition(ParseFeeList(STLExpenseID), values);
    if (!condition.isEmpty() && loadFees(condition, values, true)) {
        ConvertToStatementCurrency();
        ComputeTotal();
    }
    STLExpenseID.clear();
    ComputeSummary();
}

void frmStatementAccount::cmnGetContact(const QString &unitCode)
{
    showContacts(QStringLiteral("SELECT lxrxm AS 联系人, lxrdh AS 电话 FROM d_dwlxr WHERE khbm = ? ORDER BY xh"), unitCode,
                 unitCode, false);
}

void frmStatementAccount::cmnGetContactLink(const QString &unitCode, const QString &name)
{
    auto *u = m_ui.get();
    auto rs = core::Db().query(QStringLiteral("SELECT DISTINCT lxrxm AS 联系人, lxrdh AS tel FROM d_dwlxr "
                                              "WHERE khbm = ? AND lxrxm = ? ORDER BY 2"),
                               {unitCode, name});
    if (!rs || rs->eof())
        return;
    rs->moveFirst();
    u->cboConnector->setCurrentText(rs->text(QStringLiteral("联系人")));
    u->txtConnPhone->setText(rs->text(QStringLiteral("tel")));
    const QVariant fax = core::Db().scalar(QStringLiteral("SELECT czhm FROM d_khzb WHERE khbm = ?"), {unitCode});
    u->txtConnFax->setText(fax.isValid() ? fax.toString() : QString());
}

void frmStatementAccount::objToForm()
{
    auto *u = m_ui.get();
    m_loading = true;
    const QString code = m_account.BalanceCoNo();
    // The unit's lists first, so that the stored title and telephone stay.
    fillPartyLists(code, QStringLiteral("SELECT lxrxm FROM d_dwlxr WHERE khbm = ? ORDER BY xh"), QStringLiteral("lxrxm"));
    u->txtBalanceCoNO->setText(code);
    m_mapper.fillControls();
    SetBillTag(u->txtYWLoadPort, m_account.YWLoadPortID());
    u->Label13->setText(m_account.DelFlag() == QLatin1String("1") ? kBillVoid : kLive);
    m_loading = false;
}

bool frmStatementAccount::formToObj()
{
    auto *u = m_ui.get();
    if (!writeHeader(m_account))
        return false;
    const QString unit = BillTag(u->txtBalanceCo).trimmed();
    bool ok = m_account.setBalanceCoNo(unit.isEmpty() ? u->txtBalanceCoNO->text().trimmed() : unit);
    ok = ok && m_account.setYWLoadPortID(BillTag(u->txtYWLoadPort));
    ok = ok && m_account.setConnector(core::GetUserIDByName(u->cboConnector->currentText()));
    ok = ok && m_account.setAccountCurr(GetCurrID(u->cboAccountCurr->currentText()));
    for (int c : {bus_StatementAccount::AuditingFlagCol, bus_StatementAccount::DelFlagCol,
                  bus_StatementAccount::AmortizeFlagCol, bus_StatementAccount::AbroGateFlagCol})
        ok = ok && m_account.setValue(c, QStringLiteral("0"));
    ok = ok && m_account.setHZSM(u->lblSum->text()) && m_account.setYWWtbh(u->lblSum->text());
    return ok && !m_account.bDirty;
}

// ---------------------------------------------------------------- totals

void frmStatementAccount::ConvertToStatementCurrency()
{
    // The fee's own rate stays in "结算汇率": the statement shows it as stored.
    const QString target = GetCurrID(m_ui->cboAccountCurr->currentText()).trimmed();
    if (!target.isEmpty())
        ConvertGridToCurrency(m_ui->Grid1, target, m_ui->dtOperatorDate->date(), false);
}

void frmStatementAccount::ComputeTotal() { showNetAmount(); }

namespace {

// What is still owed, in yuan: every row counts whatever its currency, the
// RMB column being in yuan. A fee without a rate has no figure there: it is
// named, and nothing owed is figured without it.
struct Owed {
    Decimal figure;
    QStringList withoutRate;
};

Owed owedOf(spread::SpreadGrid *g)
{
    Owed owed;
    const int yuanCol = g->MaxRows() == 0 ? 0 : g->columnOfField(QStringLiteral("RMB"));
    for (int r = 1; r <= g->MaxRows(); ++r) {
        const std::optional<Decimal> v = Decimal::parse(core::GetSpreadCellByField(g, r, QStringLiteral("RMB")).trimmed());
        if (!v) {
            const QString fee = core::GetSpreadCellByField(g, r, QStringLiteral("费用号")).trimmed();
            if (yuanCol > 0 && !fee.isEmpty())
                owed.withoutRate << fee;
            continue;
        }
        if (core::GetSpreadCellByField(g, r, QStringLiteral("收支")).trimmed() == u"收入")
            owed.figure += *v;
        else
            owed.figure -= *v;
    }
    return owed;
}

QString withoutRateText(const QStringList &fees)
{
    return QStringLiteral("费用 %1 没有汇率，算不出尚欠金额(人民币)：请设置当日汇率后在费用中填写。").arg(fees.join(u'、'));
}

} // namespace

void frmStatementAccount::showOwedFigure()
{
    // The figure beside the capitals: what is still owed, not the bill's total.
    spread::SpreadGrid *g = m_ui->Grid1;
    const Owed owed = owedOf(g);
    if (g->MaxRows() == 0)
        m_ui->lblOwed->clear();
    else if (!owed.withoutRate.isEmpty())
        m_ui->lblOwed->setText(QStringLiteral("尚欠金额(人民币,扣除已核销): 无，") + withoutRateText(owed.withoutRate));
    else
        m_ui->lblOwed->setText(QStringLiteral("尚欠金额(人民币,扣除已核销): %1").arg(FormatMoney(owed.figure.abs())));
}

void frmStatementAccount::ComputeSummary()
{
    spread::SpreadGrid *g = m_ui->Grid1;
    showOwedFigure();
    const Owed owed = owedOf(g);
    if (g->MaxRows() == 0 || !owed.withoutRate.isEmpty()) {
        m_ui->lblSum->clear();
        return;
    }
    m_ui->lblSum->setText(core::AmountToChineseCapital(owed.figure.abs().toString(2)));
}

// ---------------------------------------------------------------- commands

void frmStatementAccount::AddFees()
{
    if (!core::CheckCmdRight(kStatementModule, QStringLiteral("C")))
        return;
    auto *u = m_ui.get();
    // The picker lists the fees of the statement's unit: none before the
    // unit is chosen.
    const QString unit = BillTag(u->txtBalanceCo).isEmpty() ? u->txtBalanceCoNO->text().trimmed() : BillTag(u->txtBalanceCo);
    if (unit.trimmed().isEmpty()) {
        BillWarn(QStringLiteral("请先选择结算单位，再加入费用。"));
        return;
    }
    STLExpenseID.clear();
    frmAccSelect1 picker(this);
    picker.STLExpenseID = MakeFeeList(GridFees());
    picker.setParty(unit, u->txtBalanceCo->text());
    picker.ui()->TxtConsignCode->clear();
    picker.Cmd_S_Click();
    ui::runModal(picker);
    STLExpenseID = picker.result();
    cmnGetExpenseInfo1();
}

void frmStatementAccount::RemoveFee()
{
    if (!core::CheckCmdRight(kStatementModule, QStringLiteral("C")))
        return;
    removeActiveFee();
    ComputeTotal();
    ComputeSummary();
}

// ---------------------------------------------------------------- save

bool frmStatementAccount::gatherLines(const QString &number, std::vector<bus_StatementAccountDetail> &added,
                                      std::vector<bus_StatementAccountDetail> &removed, QString &failure) const
{
    // A fee the window loaded keeps its line as loaded (the window edits no
    // column of a line: it is neither copied nor written); any other fee is
    // a new line, from its row; a loaded line whose fee left the grid goes.
    LoadedFeeMatch loaded = LoadedFeeMatch::ofDocument(m_loadedLines, number);
    std::vector<bool> kept(m_loadedLines.size(), false);
    spread::SpreadGrid *g = m_ui->Grid1;
    // The fee column found once, not once a row.
    const int feeCol = g->MaxRows() == 0 ? 0 : g->columnOfField(QStringLiteral("费用号"));
    for (int r = 1; r <= g->MaxRows(); ++r) {
        const QString fee = feeCol == 0 ? QString() : g->GetText(feeCol, r).trimmed();
        if (fee.isEmpty()) {
            QString shown = cell(QStringLiteral("工作号"), r).trimmed();
            if (shown.isEmpty())
                shown = cell(QStringLiteral("MAWB"), r).trimmed();
            failure = QStringLiteral("第 %1 行%2没有费用号，不能保存。请移出该行后再保存。")
                          .arg(r)
                          .arg(shown.isEmpty() ? QString() : QStringLiteral("（%1）").arg(shown));
            return false;
        }
        if (const int at = loaded.find(fee); at >= 0) {
            kept[size_t(at)] = true;
            continue;
        }
        bus_StatementAccountDetail line;
        // The line keeps the amount it adds to the total, as shown.
        const bool set = line.setJSJE(SettledAmountOfRow(g, r))
            && line.setValues({{QStringLiteral("AccountID"), number},
                               {QStringLiteral("ExpenseID"), fee},
                               {QStringLiteral("ConsignCode"), cell(QStringLiteral("工作号"), r).trimmed()},
                               {QStringLiteral("SZ"), cell(QStringLiteral("收支"), r).trimmed()},
                               {QStringLiteral("FYZL"), cell(QStringLiteral("费用种类"), r).trimmed()},
                               {QStringLiteral("BZ"), cell(QStringLiteral("币种"), r).trimmed()},
                               {QStringLiteral("JSDW"), cell(QStringLiteral("结算单位"), r).trimmed()},
                               {QStringLiteral("JSBZ"), cell(QStringLiteral("结算币种"), r).trimmed()},
                               {QStringLiteral("DFDW"), cell(QStringLiteral("到付单位"), r).trimmed()},
                               {QStringLiteral("JFDW"), cell(QStringLiteral("计费单位"), r).trimmed()},
                               {QStringLiteral("LRR"), core::login().userId}});
        if (!set) {
            failure = fee + QStringLiteral("：") + line.lastError().message;
            return false;
        }
        added.push_back(line);
    }
    for (size_t i = 0; i < m_loadedLines.size(); ++i)
        if (!kept[i] && loaded.isLoaded(int(i)))
            removed.push_back(m_loadedLines[i]);
    return true;
}

bool frmStatementAccount::mayMoveLines(const std::vector<bus_StatementAccountDetail> &added,
                                       const std::vector<bus_StatementAccountDetail> &removed, bool say) const
{
    QStringList fees;
    for (const auto *lines : {&added, &removed})
        for (const bus_StatementAccountDetail &l : *lines)
            fees << l.ExpenseID();
    fees::bus_expense reader;
    QStringList jobs;
    if (!reader.JobsOf(fees, jobs)) {
        if (say)
            BillWarn(QStringLiteral("保存失败，请检查……\n") + reader.lastError().message);
        return false;
    }
    if (say)
        return core::CheckCmdRightForJobs(kStatementModule, QStringLiteral("C"), jobs);
    if (!core::HasCmdRight(kStatementModule, QStringLiteral("C")))
        return false;
    for (const QString &job : jobs)
        if (!core::HasCmdRight(kStatementModule, QStringLiteral("C"), job))
            return false;
    return true;
}

bool frmStatementAccount::maySaveShown() const
{
    const QString known = m_ui->txtAccountID->text().trimmed();
    std::vector<bus_StatementAccountDetail> added, removed;
    QString failure;
    // A row the save would refuse for itself is the save's to say.
    if (!gatherLines(known.isEmpty() ? QStringLiteral("?") : known, added, removed, failure))
        return core::HasCmdRight(kStatementModule, QStringLiteral("C"));
    return mayMoveLines(added, removed, false);
}

bool frmStatementAccount::lockForSave(const QString &number, const QStringList &movedFees, QString &failure) const
{
    // Jobs, then the fees of the lines that come or go by number, then the
    // statement: the order of every writer of several fees. The lines that
    // stay are not written and their fees need no lock.
    fees::bus_expense order;
    if (!order.LockInOrder(movedFees, fees::bus_expense::JobRows::Shared)) {
        failure = order.lastError().message;
        return false;
    }
    // The statement's lock and whether it is still there, in one round trip.
    db::DbError error;
    HeaderCheck check;
    if (!CheckHeaderForSave(HeaderKind::Statement, number, false, check, error)) {
        failure = error.message;
        return false;
    }
    failure = HeaderCheckRefusal(HeaderKind::Statement, number, check, m_hasSaved, false);
    return failure.isEmpty();
}

bool frmStatementAccount::saveUnchanged(const QString &number)
{
    // What moved elsewhere since the load is read back as every save's is.
    bool header = false, lines = false;
    if (const QString failure = checkUnchangedSave(
            HeaderKind::Statement, number, [&] { header = true; }, [&] { lines = true; });
        !failure.isEmpty()) {
        BillWarn(QStringLiteral("保存失败，请检查……\n") + failure);
        return false;
    }
    if (header || lines) {
        showStored(number, lines, kStatementSavedText, QStringLiteral("对帐单 %1").arg(number));
        return true;
    }
    recordUnchangedState();
    ui::showMessage(kStatementSavedText, ui::Icon::Information, kBillTip);
    return true;
}

bool frmStatementAccount::insertNewStatement(QString &failure)
{
    // A new statement is stored before the lines that name it; its figures
    // follow from the stored lines after them.
    if (m_hasSaved)
        return true;
    if (!m_account.ObjToDb(m_account)) {
        failure = m_account.lastError().message;
        return false;
    }
    return true;
}

bool frmStatementAccount::writeLines(const std::vector<bus_StatementAccountDetail> &added,
                                     const std::vector<bus_StatementAccountDetail> &removed, QString &failure)
{
    // The lines that stay are loaded copies the save does not write: the
    // line-save rule runs over the lines that come and go alone.
    db::DbError error;
    const std::function<QString(const bus_StatementAccountDetail &)> name = [](const bus_StatementAccountDetail &l) {
        return QStringLiteral("费用 ") + l.ExpenseID();
    };
    if (!core::SaveGridLines(added, removed, name, error)) {
        QStringList fees;
        for (const bus_StatementAccountDetail &l : added)
            fees << l.ExpenseID();
        failure = lineRefusal(error, fees, QStringLiteral("对帐单"));
        return false;
    }
    return true;
}

bool frmStatementAccount::writeStatementHeader(const QString &number, HeaderCheck &stamps, QString &failure)
{
    // The copy this save is made against: as loaded, or as this save
    // inserted it.
    const bus_StatementAccount before = m_hasSaved ? m_saved : m_account;
    // The capitals owed are a figure of the lines as now stored: one pass
    // over them gives it and their stamps, with the header's stored
    // figures. Amount and type are the database's, from the stored lines
    // at the commit: this save leaves them as stored, and another desk's
    // change to them or to the capitals is no change of this desk's to
    // refuse.
    auto rs = core::Db().query(
        QStringLiteral("SELECT h.accountamount, h.accounttype, h.hzsm, h.ywwtbh, o.n, o.owed, o.x FROM bus_statementaccount h,"
                       " LATERAL (SELECT count(*) AS n, coalesce(sum(l.owed), 0) AS owed, coalesce(bit_xor(l.stamp), 0) AS x"
                       " FROM statement_lines_seen(h.accountid) l) o"
                       " WHERE h.accountid = ?"),
        {number});
    if (!rs) {
        failure = core::Db().lastError().message;
        return false;
    }
    if (rs->eof()) {
        failure = QStringLiteral("对帐单 %1 已被其他用户删除，本次保存未写入。").arg(number);
        return false;
    }
    rs->moveFirst();
    stamps = HeaderCheck();
    stamps.found = stamps.stamped = true;
    stamps.lines = rs->value(QStringLiteral("n")).toLongLong();
    stamps.stamp = rs->value(QStringLiteral("x")).toLongLong();
    const Decimal owed = Decimal::parse(rs->text(QStringLiteral("owed"))).value_or(Decimal());
    const QString capitals = rs->value(QStringLiteral("n")).toLongLong() == 0
        ? QString()
        : core::AmountToChineseCapital(owed.abs().toString(2));
    bus_StatementAccount loaded = before;
    loaded.dr = core::Record::ModeDefaults;
    loaded.setValue(bus_StatementAccount::AccountAmountCol, rs->text(QStringLiteral("accountamount")));
    loaded.setValue(bus_StatementAccount::AccountTypeCol, rs->text(QStringLiteral("accounttype")));
    loaded.setValue(bus_StatementAccount::HZSMCol, rs->text(QStringLiteral("hzsm")));
    loaded.setValue(bus_StatementAccount::YWWtbhCol, rs->text(QStringLiteral("ywwtbh")));
    if (!(m_account.setValue(bus_StatementAccount::AccountAmountCol, loaded.AccountAmount())
          && m_account.setValue(bus_StatementAccount::AccountTypeCol, loaded.AccountType())
          && m_account.setHZSM(capitals) && m_account.setYWWtbh(capitals))) {
        failure = m_account.lastError().message;
        return false;
    }
    if (!m_account.ObjToDb(m_account, &loaded))
        failure = m_mapper.refusalText(m_account);
    return failure.isEmpty();
}

bool frmStatementAccount::Save()
{
    auto *u = m_ui.get();
    if (u->Label13->text() == kBillVoid) {
        BillWarn(QStringLiteral("已经作废，不能保存！"), QStringLiteral("  提示"));
        return false;
    }
    if (!m_readBack.readyToWrite(kBillTip))
        return false;
    const QString kind = numberingKind();
    if (kind.isEmpty())
        return false;
    if (!core::CheckCmdRight(kStatementModule, QStringLiteral("C")))
        return false;
    // A line still in another currency would be added at its own amount.
    if (const QString m = UnconvertedRowMessage(u->Grid1, GetCurrID(u->cboAccountCurr->currentText()), u->dtOperatorDate->date()); !m.isEmpty()) {
        BillWarn(QStringLiteral("保存失败，请检查……\n") + m);
        return false;
    }
    // The capitals stored are what is owed: not figured without a fee's rate.
    if (const Owed owed = owedOf(u->Grid1); !owed.withoutRate.isEmpty()) {
        BillWarn(QStringLiteral("保存失败，请检查……\n") + withoutRateText(owed.withoutRate));
        return false;
    }
    // Gather: a row without its fee is named, nothing begun. A statement
    // already numbered is gathered once, against its own number.
    const QString known = u->txtAccountID->text().trimmed();
    std::vector<bus_StatementAccountDetail> added, removedLines;
    QString failure;
    if (!gatherLines(known.isEmpty() ? QStringLiteral("?") : known, added, removedLines, failure)) {
        BillWarn(QStringLiteral("保存失败，请检查……\n") + failure);
        return false;
    }
    // The lines that come or go are their jobs' too: each job's business,
    // state and lock decide, before a number is drawn.
    if (!mayMoveLines(added, removedLines, true))
        return false;
    if (refuseEmptyNew(QStringLiteral("对帐单")))
        return false;
    if (!ensureNumber(QStringLiteral("SAccount"), kind))
        return false;
    const QString number = u->txtAccountID->text().trimmed();
    if (!formToObj()) {
        BillWarn(QStringLiteral("保存失败，请检查……"));
        return false;
    }
    if (number != known) {
        added.clear();
        removedLines.clear();
        gatherLines(number, added, removedLines, failure);
    }
    // The fees whose lines come or go: all a save writes of its lines.
    QStringList moved, removed;
    for (const bus_StatementAccountDetail &l : added)
        moved << l.ExpenseID();
    for (const bus_StatementAccountDetail &l : removedLines)
        removed << l.ExpenseID();
    moved << removed;
    const bool anyAdded = !added.empty();
    // The header's own fields: amount, type and the capitals owed are
    // figures of its lines, which follow them.
    std::vector<int> changedFields = core::ChangedLineColumns(m_account, m_saved);
    std::erase_if(changedFields, [](int c) {
        return c == bus_StatementAccount::AccountAmountCol || c == bus_StatementAccount::AccountTypeCol
            || c == bus_StatementAccount::HZSMCol || c == bus_StatementAccount::YWWtbhCol;
    });
    // Nothing of the statement changed: its row is not written.
    const bool headerChanged = !m_hasSaved || !changedFields.empty();
    if (!headerChanged && moved.isEmpty())
        return saveUnchanged(number);
    bool shown = false;
    {
        db::Transaction tx(core::Db());
        if (!tx.started())
            failure = core::Db().lastError().message;
        HeaderCheck stamps;
        bool ok = failure.isEmpty() && lockForSave(number, moved, failure) && insertNewStatement(failure)
            && writeLines(added, removedLines, failure) && writeStatementHeader(number, stamps, failure)
            && linesStillShown(HeaderKind::Statement, number, headerChanged, anyAdded, removed, stamps, shown, failure);
        if (ok && !tx.commit())
            failure = core::Db().lastError().message;
    }
    if (!failure.isEmpty() && outcomeUnknown(number, QStringLiteral("对帐单 %1").arg(number)))
        return false;
    if (!failure.isEmpty()) {
        BillWarn(QStringLiteral("保存失败，请检查……\n") + failure);
        return false;
    }
    // Tell: the window shows the statement as stored, with its lines; the
    // lines only when others than those this save took off changed.
    if (shown) {
        QSet<QString> gone;
        for (const QString &fee : removed) {
            gone.insert(fee.trimmed().toCaseFolded());
            m_stamps.forget(fee);
        }
        std::erase_if(m_loadedLines, [&](const bus_StatementAccountDetail &l) {
            return gone.contains(l.ExpenseID().trimmed().toCaseFolded());
        });
        showOwedFigure();
    }
    showStored(number, !shown, kStatementSavedText, QStringLiteral("对帐单 %1").arg(number));
    return true;
}

void frmStatementAccount::Print()
{
    auto *u = m_ui.get();
    if (u->txtAccountID->text().trimmed().isEmpty()) {
        BillWarn(QStringLiteral("该帐单还没保存,请先保存"));
        return;
    }
    // A refused save has said why: nothing is printed after it.
    if (!askToSave())
        return;
    if (!core::CheckCmdRight(kStatementModule, QStringLiteral("C")))
        return;
    const QString statement = u->txtAccountID->text().trimmed();
    switch (grid::CheckStoredBeforePrint({QStringLiteral("对帐单"), QStringLiteral("bus_statementaccount"),
                                          QStringLiteral("accountid"), QStringLiteral("delflag"), statement,
                                          u->Label13->text() == kBillVoid})) {
    case grid::PrintGate::Print: grid::RunPrintDesigner(kStatementPrintCategory, statement); return;
    case grid::PrintGate::VoidedElsewhere: u->Label13->setText(kBillVoid); return;
    case grid::PrintGate::Refused: return;
    }
}

void frmStatementAccount::EditText(int which)
{
    auto *u = m_ui.get();
    if (which == 0)
        editTitle();
    else
        editLine(which == 1 ? u->txtAccountRemark : which == 2 ? u->lblSum : u->txtYWContainerNum);
}

// ---------------------------------------------------------------- search

frmStatementAccountSearch::frmStatementAccountSearch(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmStatementAccountSearch>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmStatementAccountSearch"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *u = m_ui.get();
    u->Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    u->Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    u->Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_unit = new basedata::clsActorOperatorNew(this);
    m_unit->strType = grid::frmSearchSmall::Customer;
    m_unit->bind(u->txtBalanceUnit, u->txtBalanceUnitID, u->Command6);
    FillAccountTypeCbo(u->cboAccountType);
    core::FillUserComboByDepartment(u->cboOperatorID, QString());
    u->cboOperatorID->insertItem(0, QString());
    u->cboOperatorID->setCurrentIndex(0);
    const QDate today = core::GetToday();
    u->dtStart->setDate(QDate(today.year(), today.month(), 1));
    u->dtEnd->setDate(today);
    const bool canSearch = core::HasCmdRight(kStatementModule, QStringLiteral("F"));
    const bool canWrite = core::HasCmdRight(kStatementModule, QStringLiteral("C"));
    u->cmdSearch->setEnabled(canSearch);
    u->cmdView->setEnabled(canSearch);
    u->cmdCreate->setEnabled(canWrite);
    u->cmdVoid->setEnabled(canWrite);
    u->cmdConfirm->setEnabled(canWrite);
    connect(u->cmdSearch, &QPushButton::clicked, this, [this] { Search(); });
    connect(u->cmdView, &QPushButton::clicked, this, &frmStatementAccountSearch::View);
    connect(u->cmdCreate, &QPushButton::clicked, this, &frmStatementAccountSearch::Create);
    connect(u->cmdVoid, &QPushButton::clicked, this, &frmStatementAccountSearch::Void);
    connect(u->cmdConfirm, &QPushButton::clicked, this, &frmStatementAccountSearch::Confirm);
    connect(u->cmdExit, &QPushButton::clicked, this, &QDialog::close);
    connect(u->Grid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_ui->cmdView->isEnabled())
            View();
    });
    grid::SortAndKeepWidths(u->Grid1, kStatementSearchLayout);
    resize(1000, 620);
}

frmStatementAccountSearch::~frmStatementAccountSearch() = default;

spread::SpreadGrid *frmStatementAccountSearch::Grid1() const { return m_ui->Grid1; }

void frmStatementAccountSearch::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

const std::vector<std::pair<QString, QString>> &frmStatementAccountSearch::statementListFields()
{
    static const std::vector<std::pair<QString, QString>> fields = {
        {QStringLiteral("作废"), QStringLiteral("a.delflag")},        {QStringLiteral("确认"), QStringLiteral("a.qrbz")},
        {QStringLiteral("帐单号"), QStringLiteral("a.accountid")},     {QStringLiteral("帐单类型"), QStringLiteral("a.accounttype")},
        {QStringLiteral("结算单位"), QStringLiteral("a.balanceco")},   {QStringLiteral("抬头"), QStringLiteral("a.balanceco1")},
        {QStringLiteral("开单日期"), QStringLiteral("a.operatordate")}, {QStringLiteral("币种"), QStringLiteral("a.accountcurr")},
        {QStringLiteral("金额"), QStringLiteral("a.accountamount")},   {QStringLiteral("收款帐号"), QStringLiteral("a.ywcontainernum")},
    };
    return fields;
}

core::ShownRow frmStatementAccountSearch::shownStatement() const
{
    spread::SpreadGrid *g = m_ui->Grid1;
    const QString number = ActiveNumber();
    core::ShownRow row = core::ShownGridRow(g, g->ActiveRow(), QStringLiteral("对帐单 %1").arg(number),
                                            QStringLiteral("bus_statementaccount"), {QStringLiteral("accountid")}, {number},
                                            statementListFields(), QStringLiteral("a"));
    row.stateFields = {QStringLiteral("作废"), QStringLiteral("确认")};
    return row;
}

bool frmStatementAccountSearch::Search()
{
    auto *u = m_ui.get();
    if (!core::CheckCmdRight(kStatementModule, QStringLiteral("F")))
        return false;
    QString sql = QStringLiteral(" AND a.delflag = ?");
    QVariantList values{u->chkDel->isChecked() ? 1 : 0};
    const auto add = [&](const QString &condition, const QVariant &value) {
        sql += condition;
        values << value;
    };
    const QString unit = BillTag(u->txtBalanceUnitID).trimmed().isEmpty() ? u->txtBalanceUnit->text().trimmed()
                                                                          : BillTag(u->txtBalanceUnitID).trimmed();
    if (!unit.isEmpty())
        add(QStringLiteral(" AND a.balancecono = ?"), unit);
    if (const QString n = u->txtAccountID->text().trimmed(); !n.isEmpty())
        add(QStringLiteral(" AND a.accountid ILIKE ? ESCAPE '\\'"), db::likeContains(n));
    const QString from = u->txtAccountID1->text().trimmed(), to = u->txtAccountID2->text().trimmed();
    if (!from.isEmpty() && !to.isEmpty()) {
        add(QStringLiteral(" AND a.accountid >= ?"), from);
        add(QStringLiteral(" AND a.accountid <= ?"), to);
    }
    if (u->chkDate->isChecked()) {
        add(QStringLiteral(" AND a.operatordate >= ?::date"), u->dtStart->date().toString(Qt::ISODate));
        add(QStringLiteral(" AND a.operatordate < ?::date + 1"), u->dtEnd->date().toString(Qt::ISODate));
    }
    // The maker is kept as the name the statement shows.
    if (const QString maker = u->cboOperatorID->currentText().trimmed(); !maker.isEmpty())
        add(QStringLiteral(" AND a.operatorid = ?"), maker);
    if (const QString type = u->cboAccountType->currentText().trimmed(); !type.isEmpty())
        add(QStringLiteral(" AND (a.accounttype = ? OR a.accounttype = '')"), type);
    grid::ListDefinition def;
    def.objectName = kStatementSearchLayout;
    def.selectList = core::ShownFieldsSelect(statementListFields());
    def.from = QStringLiteral(" FROM bus_statementaccount a");
    def.linesOf = QStringLiteral("bus_statementaccount");
    def.linesAlias = QStringLiteral("a");
    def.rowsOf = QStringLiteral("bus_statementaccount");
    def.rowsOfKey = {{QStringLiteral("帐单号"), QStringLiteral("a.accountid")}};
    def.fixed.sql = QStringLiteral(" WHERE 1 = 1");
    def.orderBy = grid::OrderByCaseless({QStringLiteral("a.accountid")});
    grid::ListRequest request;
    request.condition = {sql, values};
    grid::ListLoader loader(def);
    return loader.load(u->Grid1, request);
}

QString frmStatementAccountSearch::ActiveNumber() const
{
    spread::SpreadGrid *g = m_ui->Grid1;
    const int row = g->ActiveRow();
    if (row < 1 || row > g->MaxRows())
        return {};
    return core::GetSpreadCellByField(g, row, QStringLiteral("帐单号")).trimmed();
}

void frmStatementAccountSearch::openStatement(int mode, const QString &number)
{
    frmStatementAccount w(this);
    w.FeeAccountMode = mode;
    w.STLAccountID = number;
    w.cmnInitBasic();
    ui::runModal(w);
}

void frmStatementAccountSearch::View()
{
    const QString number = ActiveNumber();
    if (number.isEmpty())
        return;
    openStatement(2, number);
}

void frmStatementAccountSearch::Create()
{
    if (!core::CheckCmdRight(kStatementModule, QStringLiteral("C")))
        return;
    openStatement(1, QString());
}

bool frmStatementAccountSearch::mayActOnJobsOf(const QString &number) const
{
    // A statement's commands act on the fees of every job on it: each job's
    // business, state and lock decide, before any question.
    QStringList jobs;
    bus_StatementAccount lines;
    if (!lines.JobsOfLines(number, jobs)) {
        BillWarn(lines.lastError().message);
        return false;
    }
    return core::CheckCmdRightForJobs(kStatementModule, QStringLiteral("C"), jobs);
}

bool frmStatementAccountSearch::readBack()
{
    spread::SpreadGrid *g = m_ui->Grid1;
    return core::ReloadKeepingRow(g, std::max(g->columnOfField(QStringLiteral("帐单号")), 1), [this] { return Search(); });
}

void frmStatementAccountSearch::Void()
{
    if (!m_readBack.readyToWrite(kBillTip))
        return;
    const QString number = ActiveNumber();
    if (number.isEmpty())
        return;
    if (!mayActOnJobsOf(number))
        return;
    spread::SpreadGrid *list = m_ui->Grid1;
    if (core::GetSpreadCellByField(list, list->ActiveRow(), QStringLiteral("作废")).trimmed() == u"1") {
        BillWarn(QStringLiteral("该对帐单已经作废，不能再作废！"));
        return;
    }
    // The statement as listed, checked before the question.
    bus_StatementAccount statement;
    core::PressResult done = core::PressOnShownRow(
        QStringLiteral("作废对帐单"), shownStatement(),
        [&statement, &number](QString &reason) {
            if (statement.DeleteByID(number))
                return true;
            reason = statement.lastError().message;
            return false;
        },
        [] {
            return ui::showMessage(QStringLiteral("是否作废该对帐单?"), ui::Icon::Warning, kBillTip, ui::Buttons::OkCancel)
                   == ui::Answer::Ok;
        });
    // Done: the list read again shows the statement as stored.
    if (core::EndPress(m_readBack, done, QStringLiteral("对帐单 %1的作废").arg(number), QStringLiteral("该对帐单作废完成！"),
                       kBillTip)
        || done.quiet())
        return;
    // Refused (voided on another desk since the list was loaded, say): the
    // row shows the statement as stored, and the next press is checked
    // against that.
    core::ReadBackShownRow(list, std::max(list->columnOfField(QStringLiteral("帐单号")), 1), shownStatement());
    BillWarn(done.message);
}

void frmStatementAccountSearch::Confirm()
{
    if (!m_readBack.readyToWrite(ui::programTitle()))
        return;
    const QString number = ActiveNumber();
    if (number.isEmpty())
        return;
    if (!mayActOnJobsOf(number))
        return;
    // A void statement, listed where 是否作废 asks for them: refused before the question.
    spread::SpreadGrid *list = m_ui->Grid1;
    if (core::GetSpreadCellByField(list, list->ActiveRow(), QStringLiteral("作废")).trimmed() == u"1") {
        ui::showMessage(QStringLiteral("对帐单 %1 已作废，不能确认").arg(number), ui::Icon::Warning, ui::programTitle());
        return;
    }
    bus_StatementAccount statement;
    core::PressResult done = core::PressOnShownRow(
        QStringLiteral("客户确认"), shownStatement(),
        [&statement, &number](QString &reason) {
            if (statement.ConfirmByID(number))
                return true;
            reason = statement.lastError().message;
            return false;
        },
        [] {
            return ui::showMessage(QStringLiteral("确信该对帐单客户已经确认吗？"), ui::Icon::Warning, ui::programTitle(),
                                   ui::Buttons::YesNo)
                   == ui::Answer::Yes;
        });
    if (core::EndPress(m_readBack, done, QStringLiteral("对帐单 %1的客户确认").arg(number),
                       QStringLiteral("该对帐单客户已经确认！"), ui::programTitle())
        || done.quiet())
        return;
    ui::showMessage(done.message, ui::Icon::Warning, ui::programTitle());
}

void ShowStatementSearch(QWidget *parent)
{
    if (!core::CheckCmdRight(kStatementModule, QStringLiteral("F")))
        return;
    frmStatementAccountSearch w(parent);
    w.Search();
    ui::runModal(w);
}

} // namespace vt::settlement
