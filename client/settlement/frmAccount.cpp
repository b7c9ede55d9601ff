#include "client/settlement/frmAccount.h"
#include "client/fees/FeeRecords.h"

#include "ui_frmAccSelect1.h"
#include "ui_frmAccount.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/TextEditors.h"
#include "client/core/DatePicker.h"
#include "client/core/DbRoutines.h"
#include "client/core/FinanceParameters.h"
#include "client/core/GridLines.h"
#include "client/core/FormInputRoutines.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbers.h"
#include "client/core/LookupPick.h"
#include "client/core/Numbering.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/frmFeeYw.h"
#include "client/grid/GridLayout.h"
#include "client/grid/ListLoader.h"
#include "client/grid/PrintHandoff.h"
#include "client/grid/frmSearchSmall.h"
#include "client/listsettings/FrmListSet.h"
#include "client/settlement/AccountPickers.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/SettlementLookups.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace vt::settlement {

namespace {

// The colour of a line the save could not write.
const QColor kRefusedLine(0xFF, 0xC0, 0xC0);

} // namespace

QString SummaryOfAmounts(const QList<std::pair<QString, QString>> &rows)
{
    QStringList order;
    QHash<QString, Decimal> sums;
    for (const auto &[cur, amount] : rows) {
        if (!sums.contains(cur)) {
            order << cur;
            sums.insert(cur, Decimal());
        }
        if (const auto v = Decimal::parse(amount))
            sums[cur] += *v;
    }
    QString text;
    for (const QString &cur : order)
        text += cur + QLatin1Char(':') + FormatMoney(sums.value(cur)) + QStringLiteral("  ");
    return text;
}

frmAccount::frmAccount(QWidget *parent) : BillWindowBase(parent), m_ui(std::make_unique<Ui::frmAccount>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmAccount"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *u = m_ui.get();
    // The job's dates may be empty.
    for (QDateEdit *d : {u->dtYWBoatDate, u->dtYWArriveDate})
        (new core::clsDTCtl(this))->setDt1(d);

    m_party = new basedata::clsActorOperatorNew(this);
    m_party->strType = grid::frmSearchSmall::SettlementUnit;
    m_party->bind(u->txtBalanceCoNo, u->txtBalanceCo, u->Command6);
    setupBill(BillControlsOf(u, u->txtBalanceCoNo), kAccountGridLayout,
              {[this] { Save(); }, [this] { Print(); }, [this] { AddFees(); }, [this] { RemoveFee(); }, [this] {
                   ConvertToBillCurrency();
                   ComputeNet();
               }});
    connect(m_party, &basedata::clsActorOperatorNew::getDataComplete, this, [this] { partyChanged(); });
    connect(m_party, &basedata::clsActorOperatorNew::btnClick, this, [this] { partyChanged(); });
    connect(u->CmdSet, &QPushButton::clicked, this, &frmAccount::LayoutSettings);
    connect(u->Command4, &QPushButton::clicked, this, [this] { EditText(2); });
    connect(u->Grid1, &spread::SpreadGrid::HeaderClick, this, [u](int col) { core::SortSpreadByColumn(u->Grid1, col); });
    mapControls();
    resize(1240, 680);
}

frmAccount::~frmAccount() = default;

spread::SpreadGrid *frmAccount::Grid1() const { return m_ui->Grid1; }

void frmAccount::mapControls()
{
    using K = core::MapKind;
    auto *u = m_ui.get();
    Bus_Account *a = &m_account;
    mapHeader(a, &m_saved, {
        {u->txtAccountID, "AccountID", K::Code},          {u->TxtConsignCode, "ConsignCode", K::Code},
        {u->cboAccountType, "AccountType", K::Combo},     {u->txtBalanceCoNo, "BalanceCoNo", K::Code},
        {u->txtBalanceCo, "BalanceCo", K::Text},          {u->txtBalanceCo1, "BalanceCo1", K::Combo},
        {u->dtForeBalanceDate, "ForeBalanceDate", K::Date}, {u->txtOperatorID, "OperatorID", K::Text},
        {u->dtOperatorDate, "OperatorDate", K::Date},     {u->cboConnector, "Connector", K::Combo},
        {u->txtConnPhone, "ConnPhone", K::Text},          {u->txtConnFax, "ConnFax", K::Text},
        {u->txtAccountRemark, "AccountRemark", K::Text},  {u->txtYWConsignCode, "YWConsignCode", K::Text},
        {u->txtYWBoatLine, "YWBoatLine", K::Text},        {u->dtYWBoatDate, "YWBoatDate", K::Date},
        {u->txtYWBoatCo, "YWBoatCo", K::Text},            {u->txtYWContainerNum, "YWContainerNum", K::Text},
        {u->dtYWArriveDate, "YWArriveDate", K::Date},     {u->txtYWLoadPort, "YWLoadPort", K::Text},
        {u->txtYWDistPort, "YWDistPort", K::Text},        {u->txtYWCargoDesc, "YWCargoDesc", K::Text},
        {u->cboAccountCurr, "AccountCurr", K::Combo},     {u->txtAuditingFlag, "AuditingFlag", K::Code},
        {u->txtDelFlag, "DelFlag", K::Code},              {u->txtAmortizeFlag, "AmortizeFlag", K::Code},
        {u->txtAbroGateFlag, "AbroGateFlag", K::Code},    {u->txtYWTDH, "YWTdh", K::Text},
        {u->txtYWWTBH, "YWWtbh", K::Text},                {u->lblSum, "HZSM", K::Text},
    });
}

// ---------------------------------------------------------------- loading

void frmAccount::cmnInitBasic()
{
    auto *u = m_ui.get();
    m_loading = true;
    grid::SetupSpreadColumns(kAccountGridLayout, u->Grid1, 0, true, true);
    FillAccountTypeCbo(u->cboAccountType);
    FillCurrencyCbo(u->cboAccountCurr);
    // A bill without fees has no currency yet.
    u->cboAccountCurr->insertItem(0, QString());
    u->cboAccountCurr->setCurrentIndex(0);
    const QString today = core::GetToday().toString(QStringLiteral("yyyy-MM-dd"));
    // The job's dates come from the job; a job without them leaves them empty.
    SetBillDate(u->dtYWBoatDate, QString());
    SetBillDate(u->dtYWArriveDate, QString());
    m_loading = false;
    const auto &ctx = fees::feeAccount().context;
    if (fees::feeAccount().mode != 1) {
        CmdLoad_Bus_Account(ctx.AccountID);
        CmdLoad_Bus_AccountDetail(ctx.AccountID);
        STLExpenseID.clear();
    } else {
        m_account = Bus_Account();
        m_hasSaved = false;
        objToForm();
        u->Label13->setText(QStringLiteral("正常"));
        SetBillDate(u->dtForeBalanceDate, today);
        SetBillDate(u->dtOperatorDate, today);
        u->txtOperatorID->setText(core::login().userName);
        u->txtOperatorID->setProperty(basedata::kBinderTagProperty, core::login().userId);
        m_loading = true;
        u->txtBalanceCoNo->setText(ctx.BalanceUnitID);
        SetBillTag(u->txtBalanceCo, ctx.BalanceUnitID);
        u->txtBalanceCo->setText(ctx.BalanceUnitName);
        m_loading = false;
        FillAccountTitleCbo(u->txtBalanceCo1, ctx.BalanceUnitID);
        u->TxtConsignCode->setText(ctx.ConsignCode);
        cmnGetExpenseInfo(ctx.ConsignCode, ctx.BalanceUnitID);
        cmnGetContact(ctx.BalanceUnitID);
        if (u->Grid1->MaxRows() > 0)
            fillJobBlock(MakeFeeList(GridFees()));
        u->Label13->clear();
        ComputeSummary();
    }
    u->cmdSave->setEnabled(core::HasCmdRight(kAccountModule, QStringLiteral("N")));
    u->CmdAddDtl->setEnabled(u->cmdSave->isEnabled());
    u->CmdRemoveDtl->setEnabled(u->cmdSave->isEnabled());
    u->CmdPrint->setEnabled(core::HasCmdRight(kAccountModule, QStringLiteral("P")));
    recordUnchangedState();
    u->txtAccountID->setReadOnly(true);
}

bool frmAccount::CmdLoad_Bus_Account(const QString &accountId)
{
    Bus_Account reader;
    Bus_Account::Collection found;
    BillFilter filter;
    filter.accountId = accountId.trimmed();
    if (filter.accountId.isEmpty())
        return false;
    // The version before the row: a write landing between them shows as a
    // change at the next save.
    db::DbError error;
    if (!ReadHeaderVersion(HeaderKind::Bill, filter.accountId, m_headerVersion, error)) {
        ui::showMessage(error.message, ui::Icon::None, ui::programTitle());
        return false;
    }
    if (!reader.GetBus_Account(found, filter)) {
        if (!reader.lastError().message.isEmpty())
            ui::showMessage(reader.lastError().message, ui::Icon::None, ui::programTitle());
        return false;
    }
    if (!takeHeader(found, m_account, m_saved, QStringLiteral("帐单 %1 不存在").arg(filter.accountId)))
        return false;
    objToForm();
    return true;
}

bool frmAccount::loadFees(const QString &condition, const QVariantList &values, bool append)
{
    QString from = QStringLiteral(" FROM vw_accountfee a");
    if (condition.contains(QLatin1String("g.")))
        from += QStringLiteral(" JOIN bus_accountdetail g ON g.expenseid = a.expenseid");
    return loadFeeRows(from, grid::OrderByCaseless({QStringLiteral("a.expenseid")}), condition, values, append);
}

bool frmAccount::CmdLoad_Bus_AccountDetail(const QString &accountId)
{
    // A live bill shows its live lines; a void one the lines it had (all
    // of them were flagged deleted by the void). The lines as loaded are
    // what the next save is made against; the rows are those lines' fees.
    const bool live = m_account.DelFlag() != QLatin1String("1");
    Bus_AccountDetail reader;
    Bus_AccountDetail::Collection found;
    m_loadedLines.clear();
    m_stamps.clear();
    // The stamps before the lines: a write landing between them shows as a
    // change at the next save, never the other way round.
    if (db::DbError error; live && !m_stamps.load(HeaderKind::Bill, accountId.trimmed(), error)) {
        ui::showMessage(error.message, ui::Icon::None, ui::programTitle());
        return false;
    }
    if (!reader.GetBus_AccountDetail(found, accountId.trimmed(), QString(), live ? QStringLiteral("0") : QString())) {
        ui::showMessage(reader.lastError().message, ui::Icon::None, ui::programTitle());
        return false;
    }
    QStringList fees;
    for (const Bus_AccountDetail &l : found) {
        fees << l.ExpenseID();
        if (live)
            m_loadedLines.push_back(l);
    }
    QVariantList values;
    QString condition = feeCondition(fees, values);
    if (condition.isEmpty())
        condition = QStringLiteral(" AND false");
    const bool ok = loadFees(condition, values, false);
    // The rows show their amounts in the bill's currency, each stored line
    // as it was stored (a rate edited since changes nothing); the stored
    // total, type and summary stay as they are.
    if (ok) {
        ConvertToBillCurrency();
        QHash<QString, Decimal> stored;
        for (const Bus_AccountDetail &l : found)
            if (const auto a = l.SettledAmountValue())
                stored.insert(l.ExpenseID().trimmed().toCaseFolded(), *a);
        ShowStoredLineAmounts(m_ui->Grid1, stored, GetCurrID(m_ui->cboAccountCurr->currentText()));
    }
    return ok;
}

void frmAccount::cmnGetExpenseInfo(const QString &job, const QString &party)
{
    QString condition = QStringLiteral(" AND a.consigncode = ? AND a.balanceunitid = ? AND coalesce(a.accountid, '') = ''"
                                       " AND a.bdelflag = 0");
    if (core::finance().requireConfirmedFee == 1)
        condition += QStringLiteral(" AND a.validateflag = 1");
    if (!loadFees(condition, {job, party}, false))
        return;
    if (m_ui->Grid1->MaxRows() > 0)
        m_ui->cboAccountCurr->setCurrentText(cell(QStringLiteral("结算币种"), 1).trimmed());
    // The first fill converts too, so that the net amount is in the bill
    // currency from the start.
    ConvertToBillCurrency();
    ComputeNet();
}

void frmAccount::cmnGetExpenseInfo1()
{
    QVariantList values;
    const QString condition = feeCondition(ParseFeeList(STLExpenseID), values);
    if (condition.isEmpty() || !loadFees(condition, values, true))
        return;
    ConvertToBillCurrency();
    ComputeNet();
}

void frmAccount::cmnGetContact(const QString &party)
{
    showContacts(QStringLiteral("SELECT 联系人, 电话 FROM vw_contact WHERE actorid = ? "
                                "GROUP BY 联系人, 电话 ORDER BY lower(联系人::text)"), party,
                 BillTag(m_ui->txtBalanceCo), true);
}

void frmAccount::cmnGetContactLink(const QString &party, const QString &name)
{
    auto *u = m_ui.get();
    auto rs = core::Db().query(QStringLiteral("SELECT 联系人, tel, mobilephonenumber FROM vw_actorcontact WHERE actorid = ? "
                                              "AND 联系人 = ? GROUP BY 联系人, tel, mobilephonenumber ORDER BY lower(tel::text)"),
                               {party, name});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, ui::programTitle());
        return;
    }
    if (rs->eof())
        return;
    rs->moveFirst();
    u->cboConnector->setCurrentText(rs->text(QStringLiteral("联系人")));
    u->txtConnPhone->setText(rs->text(QStringLiteral("tel")));
    u->txtConnFax->setText(rs->text(QStringLiteral("mobilephonenumber")));
}

int frmAccount::cmnChkCKOrJK(const QString &feeList)
{
    QVariantList values;
    const QString condition = feeCondition(ParseFeeList(feeList), values);
    if (condition.isEmpty())
        return 0;
    auto rs = core::Db().query(QStringLiteral("SELECT count(*) AS count1, sum(bck) AS sum1 FROM bus_expense a WHERE 1 = 1")
                                   + condition,
                               values);
    if (!rs || rs->eof())
        return 3;
    rs->moveFirst();
    const QVariant sum = rs->value(QStringLiteral("sum1"));
    if (sum.isNull())
        return 3;
    const qint64 count = rs->value(QStringLiteral("count1")).toLongLong();
    const qint64 s = sum.toLongLong();
    if (s == count)
        return 1;
    if (s >= 2 * count)
        return 2;
    return 3;
}

void frmAccount::fillJobBlock(const QString &feeList)
{
    auto *u = m_ui.get();
    AccountJobBlock b;
    b.boatCo = u->txtYWBoatCo->text();
    b.containerNum = u->txtYWContainerNum->text();
    b.consignCode = u->txtYWConsignCode->text();
    b.balanceCoTag = BillTag(u->txtBalanceCo);
    b.balanceCo = u->txtBalanceCo->text();
    b.balanceCoNo = u->txtBalanceCoNo->text();
    b.boatLine = u->txtYWBoatLine->text();
    b.boatDate = core::RecordMapper::controlValue(u->dtYWBoatDate, core::MapKind::Date);
    b.loadPortId = BillTag(u->txtYWLoadPort);
    b.loadPort = u->txtYWLoadPort->text();
    b.distPortId = BillTag(u->txtYWDistPort);
    b.distPort = u->txtYWDistPort->text();
    b.arriveDate = core::RecordMapper::controlValue(u->dtYWArriveDate, core::MapKind::Date);
    b.tdh = u->txtYWTDH->text();
    b.wtbh = u->txtYWWTBH->text();
    b.cargoDesc = u->txtYWCargoDesc->text();
    if (cmnChkCKOrJK(feeList) == 2)
        FillAccountJobInfo(b, feeList);
    else
        FillAccountJobInfo2(b, feeList);
    u->txtYWBoatCo->setText(b.boatCo);
    u->txtYWContainerNum->setText(b.containerNum);
    u->txtYWConsignCode->setText(b.consignCode);
    const bool partyMoved = b.balanceCoTag != BillTag(u->txtBalanceCo);
    m_loading = true;
    SetBillTag(u->txtBalanceCo, b.balanceCoTag);
    u->txtBalanceCo->setText(b.balanceCo);
    u->txtBalanceCoNo->setText(b.balanceCoNo);
    m_loading = false;
    if (partyMoved)
        partyChanged();
    u->txtYWBoatLine->setText(b.boatLine);
    SetBillDate(u->dtYWBoatDate, b.boatDate);
    SetBillTag(u->txtYWLoadPort, b.loadPortId);
    u->txtYWLoadPort->setText(b.loadPort);
    SetBillTag(u->txtYWDistPort, b.distPortId);
    u->txtYWDistPort->setText(b.distPort);
    SetBillDate(u->dtYWArriveDate, b.arriveDate);
    u->txtYWTDH->setText(b.tdh);
    u->txtYWWTBH->setText(b.wtbh);
    u->txtYWCargoDesc->setText(b.cargoDesc);
}

void frmAccount::objToForm()
{
    auto *u = m_ui.get();
    m_loading = true;
    fillPartyLists(m_account.BalanceCoNo(),
                   QStringLiteral("SELECT 联系人 FROM vw_contact WHERE actorid = ? GROUP BY 联系人 ORDER BY lower(联系人::text)"),
                   QStringLiteral("联系人"));
    m_mapper.fillControls();
    SetBillTag(u->txtYWLoadPort, m_account.YWLoadPortID());
    SetBillTag(u->txtYWDistPort, m_account.YWDistPortID());
    u->Label13->setText(m_account.DelFlag() == QLatin1String("1") ? kBillVoid : QStringLiteral("正常"));
    m_loading = false;
}

bool frmAccount::formToObj()
{
    auto *u = m_ui.get();
    if (!writeHeader(m_account))
        return false;
    const QString party = BillTag(u->txtBalanceCo).trimmed();
    bool ok = m_account.setBalanceCoNo(party.isEmpty() ? u->txtBalanceCoNo->text().trimmed() : party);
    ok = ok && m_account.setYWLoadPortID(BillTag(u->txtYWLoadPort));
    ok = ok && m_account.setYWDistPortID(BillTag(u->txtYWDistPort));
    ok = ok && m_account.setAccountCurr(GetCurrID(u->cboAccountCurr->currentText()));
    ok = ok && m_account.setDelFlag(QStringLiteral("0"));
    return ok && !m_account.bDirty;
}

// ---------------------------------------------------------------- totals

void frmAccount::ComputeNet() { showNetAmount(); }

void frmAccount::ComputeSummary() { m_ui->lblSum->setText(summaryText()); }

QString frmAccount::summaryText(const QList<int> &leftOut) const
{
    QList<std::pair<QString, QString>> rows;
    for (int r = 1; r <= m_ui->Grid1->MaxRows(); ++r)
        if (!leftOut.contains(r))
            rows.append({cell(QStringLiteral("币种"), r).trimmed(), cell(QStringLiteral("金额"), r).trimmed()});
    return SummaryOfAmounts(rows);
}

void frmAccount::ConvertToBillCurrency()
{
    const QString bill = GetCurrID(m_ui->cboAccountCurr->currentText()).trimmed();
    if (!bill.isEmpty())
        ConvertGridToCurrency(m_ui->Grid1, bill, m_ui->dtOperatorDate->date(), true);
}

// ---------------------------------------------------------------- commands

void frmAccount::AddFees()
{
    auto *u = m_ui.get();
    // The picker lists the fees of the bill's party: none before it is chosen.
    const QString party = BillTag(u->txtBalanceCo).isEmpty() ? u->txtBalanceCoNo->text().trimmed() : BillTag(u->txtBalanceCo);
    if (party.trimmed().isEmpty()) {
        BillWarn(QStringLiteral("请先选择结算单位，再加入费用。"));
        return;
    }
    STLExpenseID.clear();
    frmAccSelect1 picker(this);
    picker.Frm = this;
    picker.STLExpenseID = MakeFeeList(GridFees());
    picker.setParty(party, u->txtBalanceCo->text());
    picker.ui()->TxtConsignCode->setText(u->txtYWConsignCode->text());
    picker.Cmd_S_Click();
    ui::runModal(picker);
    const QString picked = STLExpenseID;
    if (!picked.isEmpty()) {
        fillJobBlock(picked);
        cmnGetExpenseInfo1();
    }
    STLExpenseID.clear();
    ComputeSummary();
}

void frmAccount::RemoveFee()
{
    removeActiveFee();
    ComputeNet();
    ComputeSummary();
}

// ---------------------------------------------------------------- save

QStringList frmAccount::LineChanges::fees() const
{
    QStringList out;
    for (const auto *set : {&added, &removed})
        for (const Bus_AccountDetail &l : *set)
            out << l.ExpenseID();
    return out;
}

bool frmAccount::gatherLines(const QString &bill, LineChanges &changes, QString &failure) const
{
    // A fee the window loaded keeps its line as loaded (the window edits no
    // column of a line); any other fee is a new line of the bill.
    LoadedFeeMatch loaded = LoadedFeeMatch::ofDocument(m_loadedLines, bill);
    std::vector<bool> kept(m_loadedLines.size(), false);
    spread::SpreadGrid *g = m_ui->Grid1;
    // The fee column found once, not once a row.
    const int feeCol = g->MaxRows() == 0 ? 0 : g->columnOfField(QStringLiteral("费用号"));
    for (int r = 1; r <= g->MaxRows(); ++r) {
        const QString fee = feeCol == 0 ? QString() : g->GetText(feeCol, r).trimmed();
        if (fee.isEmpty()) {
            failure = QStringLiteral("第 %1 行没有费用号，不能保存。请移出该行后再保存。").arg(r);
            return false;
        }
        if (const int at = loaded.find(fee); at >= 0) {
            kept[size_t(at)] = true;
            continue;
        }
        Bus_AccountDetail line;
        line.bDirty = false;
        // The line keeps the amount it adds to the total, as shown.
        if (!(line.setAccountID(bill) && line.setExpenseID(fee) && line.setBDelFlag(QStringLiteral("0"))
              && line.setSettledAmount(SettledAmountOfRow(g, r)))
            || line.bDirty) {
            failure = fee + QStringLiteral("：") + line.lastError().message;
            return false;
        }
        changes.added.push_back(line);
    }
    for (size_t i = 0; i < m_loadedLines.size(); ++i) {
        if (kept[i])
            ++changes.kept;
        else if (loaded.isLoaded(int(i)))
            changes.removed.push_back(m_loadedLines[i]);
    }
    return true;
}

bool frmAccount::lockForSave(const QString &bill, const QStringList &movedFees, QString &failure) const
{
    // Jobs, then the fees by number, then the bill: the one order of every
    // writer of several fees. Only the fees that come or go are written;
    // the others keep their lines untouched and need no lock (the bill's
    // lock orders this save with every other save of it).
    fees::bus_expense order;
    if (!order.LockInOrder(movedFees, fees::bus_expense::JobRows::Shared)) {
        failure = order.lastError().message;
        return false;
    }
    // The bill's lock and whether it is still there, in one round trip.
    db::DbError error;
    HeaderCheck check;
    if (!CheckHeaderForSave(HeaderKind::Bill, bill, false, check, error)) {
        failure = error.message;
        return false;
    }
    // A bill deleted on another desk is not saved back from this window.
    failure = HeaderCheckRefusal(HeaderKind::Bill, bill, check, m_hasSaved, false);
    return failure.isEmpty();
}

AccountSaveResult frmAccount::saveUnchanged(const QString &bill)
{
    // What moved elsewhere since the load is read back as every save's is.
    bool header = false, lines = false;
    if (const QString failure = checkUnchangedSave(
            HeaderKind::Bill, bill, [&] { header = true; }, [&] { lines = true; });
        !failure.isEmpty()) {
        BillWarn(failure + QStringLiteral("\n保存失败"));
        return AccountSaveResult::Failed;
    }
    m_bill.state->setText(QStringLiteral("正常"));
    const QString done = QStringLiteral("帐单信息保存成功,请继续...");
    if (header || lines) {
        showStored(bill, lines, done, QStringLiteral("帐单 %1").arg(bill));
        return AccountSaveResult::Saved;
    }
    recordUnchangedState();
    ui::showMessage(done, ui::Icon::Information, kBillTip);
    return AccountSaveResult::Saved;
}

bool frmAccount::dropFeesOnOtherBills(const QString &bill, LineChanges &changes, QStringList &refused,
                                      QString &failure) const
{
    // A new line whose fee stands on another live bill leaves this bill; the
    // rest is saved, and the clerk is told which fees left.
    std::vector<Bus_AccountDetail> kept;
    for (Bus_AccountDetail &line : changes.added) {
        QString other;
        if (!line.LiveBillOfFee(line.ExpenseID(), bill, other)) {
            failure = line.lastError().message;
            return false;
        }
        if (other.isEmpty())
            kept.push_back(line);
        else
            refused << QStringLiteral("%1: 费用 %1 已在帐单 %2 中,不能再进入本帐单").arg(line.ExpenseID(), other);
    }
    if (!changes.added.empty() && kept.empty() && changes.kept == 0)
        failure = QStringLiteral("帐单中的费用都未能进入帐单,帐单未保存:\n") + refused.join(u'\n');
    changes.added = std::move(kept);
    return failure.isEmpty();
}

bool frmAccount::writeLines(const QString &bill, const LineChanges &changes, QString &failure)
{
    // The lines that stay are loaded copies the save does not write: the
    // line-save rule runs over the lines that come and go alone.
    db::DbError error;
    const std::function<QString(const Bus_AccountDetail &)> name = [](const Bus_AccountDetail &l) {
        return QStringLiteral("费用 ") + l.ExpenseID();
    };
    if (!core::SaveGridLines(changes.added, changes.removed, name, error)) {
        QStringList fees;
        for (const Bus_AccountDetail &l : changes.added)
            fees << l.ExpenseID();
        failure = lineRefusal(error, fees, QStringLiteral("帐单"));
        return false;
    }
    // The bill number moves on the fees of the lines that came or went,
    // and on no other fee: one statement each way.
    QStringList added, removed;
    for (const Bus_AccountDetail &l : changes.added)
        added << l.ExpenseID();
    for (const Bus_AccountDetail &l : changes.removed)
        removed << l.ExpenseID();
    fees::bus_expense fee;
    if (!fee.MarkBill(bill, added, true) || !fee.MarkBill(bill, removed, false)) {
        failure = fee.lastError().message;
        return false;
    }
    // A failed log does not stop the line.
    for (const QString &f : added) {
        db::DbError logError;
        if (!fees::LogFeeChange(f, QString(), fees::ChangeWord::Bill, &logError))
            m_warnings << logError.message;
    }
    return true;
}

bool frmAccount::insertNewBill(QString &failure)
{
    // A new bill is stored before the lines that name it; its figures are
    // set again from the stored lines after them.
    if (m_hasSaved)
        return true;
    if (!m_account.setHZSM(summaryText()) || !m_account.ObjToDb(m_account)) {
        failure = m_account.lastError().message;
        return false;
    }
    return true;
}

bool frmAccount::writeBillHeader(const QString &bill, HeaderCheck &stamps, QString &failure)
{
    // The copy this save is made against: as loaded, or as this save
    // inserted it.
    const Bus_Account before = m_hasSaved ? m_saved : m_account;
    // One pass over the stored live lines gives the summary (the fees'
    // amounts, the grid's 币种 and 金额, per currency in order of first
    // appearance) and their stamps, with the header's stored figures.
    // Amount and type are the database's, from the stored lines at the
    // commit: this save leaves them as stored, and another desk's change to
    // them or to the summary is no change of this desk's to refuse.
    auto rs = core::Db().query(
        QStringLiteral("SELECT s.bz, s.je, s.n, s.x, h.accountamount, h.accounttype, h.hzsm"
                       " FROM bus_account h LEFT JOIN LATERAL (SELECT l.currency AS bz, sum(l.amount) AS je,"
                       " min(l.expenseid) AS first, count(*) AS n, bit_xor(l.stamp) AS x"
                       " FROM bill_lines_seen(h.accountid) l GROUP BY l.currency) s ON true"
                       " WHERE h.accountid = ? ORDER BY s.first"),
        {bill});
    if (!rs) {
        failure = core::Db().lastError().message;
        return false;
    }
    if (rs->eof()) {
        failure = QStringLiteral("帐单 %1 已被其他用户删除，本次保存未写入。").arg(bill);
        return false;
    }
    QList<std::pair<QString, QString>> amounts;
    stamps = HeaderCheck();
    stamps.found = stamps.stamped = true;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        if (rs->isNull(QStringLiteral("n")))
            continue;
        amounts.append({rs->text(QStringLiteral("bz")).trimmed(), rs->text(QStringLiteral("je")).trimmed()});
        stamps.lines += rs->value(QStringLiteral("n")).toLongLong();
        stamps.stamp ^= rs->value(QStringLiteral("x")).toLongLong();
    }
    rs->moveFirst();
    Bus_Account loaded = before;
    loaded.dr = core::Record::ModeDefaults;
    loaded.setValue(Bus_Account::AccountAmountCol, rs->text(QStringLiteral("accountamount")));
    loaded.setValue(Bus_Account::AccountTypeCol, rs->text(QStringLiteral("accounttype")));
    loaded.setValue(Bus_Account::HZSMCol, rs->text(QStringLiteral("hzsm")));
    if (!(m_account.setValue(Bus_Account::AccountAmountCol, loaded.AccountAmount())
          && m_account.setValue(Bus_Account::AccountTypeCol, loaded.AccountType())
          && m_account.setHZSM(SummaryOfAmounts(amounts)))) {
        failure = m_account.lastError().message;
        return false;
    }
    if (!m_account.ObjToDb(m_account, &loaded))
        failure = m_mapper.refusalText(m_account);
    return failure.isEmpty();
}

AccountSaveResult frmAccount::Save()
{
    auto *u = m_ui.get();
    if (u->Label13->text() == kBillVoid) {
        BillWarn(QStringLiteral("已经作废，将生成一张新的帐单！"), QStringLiteral("  提示"));
        u->txtAccountID->clear();
        u->Label13->clear();
        // The new bill has no stored copy: it is inserted whole, every line new.
        m_hasSaved = false;
        m_loadedLines.clear();
    }
    if (!m_readBack.readyToWrite(kBillTip))
        return AccountSaveResult::Failed;
    const QString kind = numberingKind();
    if (kind.isEmpty())
        return AccountSaveResult::Failed;
    if (!core::CheckCmdRight(kAccountModule, QStringLiteral("N"), u->TxtConsignCode->text().trimmed()))
        return AccountSaveResult::Failed;

    // Every line must be in the bill currency: a fee whose currency has no
    // rate is never added at its own amount.
    if (const QString m = UnconvertedRowMessage(u->Grid1, GetCurrID(u->cboAccountCurr->currentText()), u->dtOperatorDate->date()); !m.isEmpty()) {
        BillWarn(m + QStringLiteral("\n保存失败"));
        return AccountSaveResult::Failed;
    }
    // Gather: a row without its fee is named, nothing begun. A bill already
    // numbered is gathered once, against its own number.
    const QString known = u->txtAccountID->text().trimmed();
    LineChanges changes;
    QString failure;
    if (!gatherLines(known.isEmpty() ? QStringLiteral("?") : known, changes, failure)) {
        BillWarn(failure + QStringLiteral("\n保存失败"));
        return AccountSaveResult::Failed;
    }
    if (refuseEmptyNew(QStringLiteral("帐单")))
        return AccountSaveResult::Failed;
    if (!ensureNumber(QStringLiteral("Account"), kind))
        return AccountSaveResult::Failed;
    const QString bill = u->txtAccountID->text().trimmed();

    // The controls go into the bill before the transaction: a refused value
    // is shown and marked with nothing begun.
    if (!formToObj()) {
        BillWarn(QStringLiteral("保存失败"));
        return AccountSaveResult::Failed;
    }
    QStringList refused;
    m_warnings.clear();
    if (bill != known) {
        changes = LineChanges();
        gatherLines(bill, changes, failure);
    }
    const QStringList moved = changes.fees();
    const bool anyAdded = !changes.added.empty();
    QStringList removed;
    for (const Bus_AccountDetail &l : changes.removed)
        removed << l.ExpenseID();
    // The header's own fields: its amount, type and summary are figures of
    // its lines, which follow them.
    std::vector<int> changedFields = core::ChangedLineColumns(m_account, m_saved);
    std::erase_if(changedFields, [](int c) {
        return c == Bus_Account::AccountAmountCol || c == Bus_Account::AccountTypeCol || c == Bus_Account::HZSMCol;
    });
    const bool headerChanged = !m_hasSaved || !changedFields.empty();
    const bool writes = headerChanged || !moved.isEmpty();
    if (!writes)
        return saveUnchanged(bill);
    bool shown = false;
    {
        std::optional<db::Transaction> tx(std::in_place, core::Db());
        if (!tx->started())
            failure = core::Db().lastError().message;
        // The header first when it is new: its lines name it.
        HeaderCheck stamps;
        bool ok = failure.isEmpty() && lockForSave(bill, moved, failure)
            && dropFeesOnOtherBills(bill, changes, refused, failure) && insertNewBill(failure)
            && writeLines(bill, changes, failure) && writeBillHeader(bill, stamps, failure)
            && linesStillShown(HeaderKind::Bill, bill, headerChanged, anyAdded, removed, stamps, shown, failure);
        if (ok && !tx->commit())
            failure = core::Db().lastError().message;
        // Leaving the block rolls back whatever was not committed, before
        // any message waits for the user.
    }
    spread::SpreadGrid *g = u->Grid1;
    if (!failure.isEmpty() && outcomeUnknown(bill, QStringLiteral("帐单 %1").arg(bill)))
        return AccountSaveResult::Failed;
    if (!failure.isEmpty()) {
        // Nothing was stored: the rows stay as the clerk left them, a
        // refused fee marked.
        for (int r = 1; r <= g->MaxRows(); ++r)
            if (failure.contains(cell(QStringLiteral("费用号"), r).trimmed()) && !cell(QStringLiteral("费用号"), r).trimmed().isEmpty())
                g->setBlockBackColor(1, r, g->MaxCols(), r, kRefusedLine);
        BillWarn(failure + QStringLiteral("\n保存失败"));
        return AccountSaveResult::Failed;
    }
    // Tell: the window shows the bill as stored, with its lines.
    if (shown) {
        // The lines this save took off leave the copies it is made against.
        QSet<QString> gone;
        for (const QString &fee : removed) {
            gone.insert(fee.trimmed().toCaseFolded());
            m_stamps.forget(fee);
        }
        std::erase_if(m_loadedLines,
                      [&](const Bus_AccountDetail &l) { return gone.contains(l.ExpenseID().trimmed().toCaseFolded()); });
    }
    u->Label13->setText(QStringLiteral("正常"));
    const QString saved = QStringLiteral("帐单 %1").arg(bill);
    if (!refused.isEmpty()) {
        showStored(bill, !shown,
                   QStringLiteral("帐单 %1 已保存,以下费用未能进入帐单,已从帐单中移除:\n").arg(bill) + refused.join(u'\n'),
                   saved, ui::Icon::Warning);
        return AccountSaveResult::SavedWithRefusedLines;
    }
    if (!m_warnings.isEmpty()) {
        showStored(bill, !shown, QStringLiteral("帐单 %1 已保存,以下记录未能写入:\n").arg(bill) + m_warnings.join(u'\n'),
                   saved, ui::Icon::Warning);
        return AccountSaveResult::Saved;
    }
    showStored(bill, !shown, QStringLiteral("帐单信息保存成功,请继续..."), saved);
    return AccountSaveResult::Saved;
}

void frmAccount::Print()
{
    auto *u = m_ui.get();
    if (u->txtAccountID->text().trimmed().isEmpty()) {
        BillWarn(QStringLiteral("该帐单还没保存,请先保存"));
        return;
    }
    // The print's right before the save's question; a refused save has
    // said why: nothing is printed after it.
    if (!core::CheckCmdRight(kAccountModule, QStringLiteral("P")))
        return;
    if (!offerToSave([this] { return Save() != AccountSaveResult::Failed; },
                     core::HasCmdRight(kAccountModule, QStringLiteral("N"), u->TxtConsignCode->text().trimmed())))
        return;
    const QString bill = u->txtAccountID->text().trimmed();
    switch (grid::CheckStoredBeforePrint({QStringLiteral("帐单"), QStringLiteral("bus_account"), QStringLiteral("accountid"),
                                          QStringLiteral("delflag"), bill, u->Label13->text() == kBillVoid})) {
    case grid::PrintGate::Print:
        grid::RunPrintDesigner(kAccountPrintCategory, bill + QLatin1Char(',') + u->txtYWConsignCode->text().trimmed());
        return;
    case grid::PrintGate::VoidedElsewhere: u->Label13->setText(kBillVoid); return;
    case grid::PrintGate::Refused: return;
    }
}

void frmAccount::LayoutSettings()
{
    if (m_ui->txtAccountID->text().trimmed().isEmpty() || HasUnsavedChanges()) {
        BillWarn(QStringLiteral("在设置前需保存,请保存"));
        return;
    }
    listsettings::FrmListSet settings(this);
    settings.mObjectName = kAccountGridLayout;
    ui::runModal(settings);
    if (core::picked().code.isEmpty())
        return;
    grid::SetupSpreadColumns(kAccountGridLayout, m_ui->Grid1, 0, true, true);
    CmdLoad_Bus_AccountDetail(m_ui->txtAccountID->text().trimmed());
}

void frmAccount::EditText(int which)
{
    if (which == 0)
        editTitle();
    else
        editLine(which == 1 ? m_ui->txtAccountRemark : m_ui->txtYWCargoDesc);
}

void ShowAccountWindow(QWidget *parent)
{
    if (fees::feeAccount().mode != 1 && fees::feeAccount().context.AccountID.trimmed().isEmpty())
        return;
    frmAccount w(parent);
    w.cmnInitBasic();
    ui::runModal(w);
}

} // namespace vt::settlement
