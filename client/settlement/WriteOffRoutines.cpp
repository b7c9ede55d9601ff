#include "client/settlement/WriteOffRoutines.h"

#include "client/core/Conversion.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbers.h"
#include "client/core/TextUtils.h"
#include "client/settlement/SettlementLookups.h"
#include "platform/db/ArrayValue.h"

#include <algorithm>
#include <stdexcept>

namespace vt::settlement {

namespace {

std::optional<Decimal> num(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return Decimal::parse(t);
}

Decimal cents(const Decimal &d) { return d.round(2, RoundingMode::HalfAwayFromZero); }

// A balance or payment converted by the one conversion; one that no money
// column holds ends the row's arithmetic as a number too long.
Decimal convertedOrThrow(const std::optional<Decimal> &figure)
{
    if (!figure)
        throw std::overflow_error("converted figure beyond a money column");
    return *figure;
}

// Below zero for a debit balance, above zero for a credit one: the payment
// went beyond the balance.
bool beyondBalance(const Decimal &prev, const Decimal &rest)
{
    return prev.sign() >= 0 ? rest.sign() < 0 : rest.sign() > 0;
}

} // namespace

QString ProposedActual(const QString &prev, const Decimal &rate)
{
    const auto p = num(prev);
    if (!p)
        return QString();
    const auto v = core::ConvertMoney(*p, rate);
    return v ? FormatMoney(*v) : QString();
}

namespace {

WriteOffRowResult calculateRow(const WriteOffRowInput &in)
{
    WriteOffRowResult r;
    const auto prev = num(in.prev);
    const auto rate = num(in.rate);
    // Money is paid in cents: 0.000000001 is no payment, and a payment the
    // money column cannot hold is none either.
    auto actual = num(in.actual);
    if (actual)
        actual = cents(*actual);
    const auto fin = num(in.fin);
    const auto diff = num(in.diff);
    const auto gain = num(in.gain);

    // A zero rate means the rate table had no row: never a write-off of the
    // whole balance against nothing.
    const bool rateOk = rate && !rate->isZero();
    if (!rateOk)
        r.message = kRateWrong;
    else if (!actual)
        r.message = kActualWrong;
    else if (actual->isZero())
        r.message = kActualZero;
    else if (prev && !prev->isZero() && actual->sign() != prev->sign())
        r.message = kActualWrongSign;

    // A payment the money column cannot hold is converted no further.
    if (rateOk && actual && prev && actual->fitsColumn(19, 4)) {
        // The balance as the workbench proposes it in the paid currency, to
        // that currency's cent: a payment that meets it closes the fee
        // exactly, whatever a cent of either currency is worth (the fee-side
        // amount is the balance, not the payment converted back and rounded).
        const Decimal due = convertedOrThrow(core::ConvertMoney(*prev, *rate));
        const auto closesAt = [&](const Decimal &paid) { return cents(paid) == due; };
        const Decimal used = closesAt(*actual) ? *prev : convertedOrThrow(core::ConvertMoneyBack(*actual, *rate));
        Decimal rest = *prev - used;
        if (rest.abs() < *Decimal::parse(u"0.005"))
            rest = Decimal(0);
        r.computed = true;
        if (beyondBalance(*prev, rest)) {
            r.rest = MoneyText(cents(rest));
            r.feePart = used;
            r.message = kActualTooLarge;
        } else {
            // Charges and differences settle the fee together with the payment.
            Decimal paid = *actual;
            for (const auto &c : {fin, diff, gain})
                if (c)
                    paid += *c;
            Decimal part = convertedOrThrow(core::ConvertMoneyBack(paid, *rate));
            if (prev->sign() >= 0)
                part = std::clamp(part, std::max(used, Decimal(0)), *prev);
            else
                part = std::clamp(part, *prev, std::min(used, Decimal(0)));
            if ((*prev - part).abs() < *Decimal::parse(u"0.005") || closesAt(paid))
                part = *prev;
            // A payment worth less than a cent of the fee would be a line
            // of money against nothing.
            if (part.isZero() && !actual->isZero() && r.message.isEmpty())
                r.message = kActualRoundsToZero;
            r.feePart = part;
            r.rest = MoneyText(*prev - part);
        }
    }

    // A payment the money column cannot hold is no payment: no rest is
    // shown for it (a 28-digit 本次余额 tells the clerk nothing).
    if (actual && !actual->fitsColumn(19, 4)) {
        r.computed = false;
        r.rest.clear();
        r.feePart = Decimal(0);
        if (r.message.isEmpty())
            r.message = kActualTooLarge;
    }

    // The colour: green only for a fee the row closes to the cent; else
    // payment plus charges against the converted balance.
    if (!fin || !diff || !gain) {
        r.colour = WriteOffColour::Unchanged;
    } else if (!rateOk || !prev || !actual) {
        r.colour = WriteOffColour::Window;
    } else {
        const Decimal s = *actual + *fin + *diff + *gain;
        // Measured in the balance's direction: a credit (negative) balance
        // paid in part is short, not over.
        const int direction = prev->sign() < 0 ? -1 : 1;
        const Decimal due = convertedOrThrow(core::ConvertMoney(*prev, *rate));
        const Decimal d = direction < 0 ? -(s - due) : s - due;
        const bool closed = r.computed && r.message.isEmpty() && Decimal::parse(r.rest)->isZero();
        if (closed)
            r.colour = WriteOffColour::Green;
        else if (r.message == kActualTooLarge || d > *Decimal::parse(u"0.005"))
            r.colour = WriteOffColour::Red;
        else if (d.sign() < 0 && s.sign() == direction)
            r.colour = WriteOffColour::Yellow;
        else if (s.isZero())
            r.colour = WriteOffColour::Window;
        else
            r.colour = WriteOffColour::Unchanged;
    }
    return r;
}

} // namespace

WriteOffRowResult CalculateWriteOffRow(const WriteOffRowInput &in)
{
    // Typed amounts too long for the arithmetic refuse the row instead of
    // ending the program.
    try {
        return calculateRow(in);
    } catch (const std::overflow_error &) {
    } catch (const std::invalid_argument &) {
    }
    WriteOffRowResult r;
    r.message = core::NumberTooLongMessage();
    r.colour = WriteOffColour::Red;
    return r;
}

namespace {

QString receiptSideActual(const WriteOffRowInput &in);

} // namespace

QString ReceiptSideActual(const WriteOffRowInput &in)
{
    try {
        return receiptSideActual(in);
    } catch (const std::overflow_error &) {
    } catch (const std::invalid_argument &) {
    }
    return QString();
}

namespace {

QString receiptSideActual(const WriteOffRowInput &in)
{
    const auto prev = num(in.prev);
    const auto rate = num(in.rate);
    if (!prev || !rate || rate->isZero())
        return QString();
    const auto converted = core::ConvertMoney(*prev, *rate);
    if (!converted)
        return QString();
    Decimal due = *converted;
    for (const QString *charge : {&in.fin, &in.diff, &in.gain}) {
        if (charge->trimmed().isEmpty())
            continue;
        const auto c = num(*charge);
        if (!c)
            return QString();
        due -= *c;
    }
    // Charges beyond the balance leave nothing to pay, not a payment the other way.
    if (due.sign() != 0 && due.sign() != prev->sign())
        due = Decimal(0);
    return FormatMoney(cents(due));
}

} // namespace

namespace {

// The run's checks in row order, each row worked out once: its result and
// its payment in cents kept for the run when asked for.
QString checkRows(const std::vector<WriteOffLineInput> &rows, Decimal *total, std::vector<WriteOffRowResult> *results,
                  std::vector<Decimal> *paid)
{
    Decimal sum;
    if (results)
        results->reserve(rows.size());
    if (paid)
        paid->reserve(rows.size());
    for (const auto &line : rows) {
        WriteOffRowResult r = CalculateWriteOffRow(line.row);
        if (!r.message.isEmpty())
            return r.message;
        if (!r.computed)
            return kActualWrong;
        const auto actual = core::ExactOrNone([&] { return cents(*num(line.row.actual)); });
        const auto next = actual ? core::ExactOrNone([&] { return sum + *actual; }) : std::nullopt;
        if (!next)
            return core::NumberTooLongMessage();
        sum = *next;
        if (results)
            results->push_back(std::move(r));
        if (paid)
            paid->push_back(*actual);
    }
    if (sum.isZero())
        return kActualZero;
    if (total)
        *total = cents(sum);
    return QString();
}

} // namespace

QString CheckWriteOffRows(const std::vector<WriteOffLineInput> &rows, Decimal *total)
{
    return checkRows(rows, total, nullptr, nullptr);
}

QString FeePartyCode(const QString &feeId)
{
    if (!core::IsConnected())
        return QString();
    return core::Db().scalar(QStringLiteral("SELECT balanceunitid FROM bus_expense WHERE expenseid = ?"), {feeId})
        .toString()
        .trimmed();
}

QString OtherPartyFees(const std::vector<WriteOffLineInput> &rows, const QString &party, QString *error)
{
    if (rows.empty() || !core::IsConnected())
        return QString();
    QStringList ids;
    for (const auto &row : rows)
        ids << row.feeId.trimmed();
    const auto rs = core::Db().query(
        QStringLiteral("SELECT coalesce(e.balanceunitid, '') AS code, coalesce(k.zwqc, e.balanceunitname, '') AS name,"
                       " string_agg(e.expenseid::text, '、' ORDER BY e.expenseid::text COLLATE \"C\") AS fees"
                       " FROM bus_expense e LEFT JOIN d_khzb k ON k.khbm = e.balanceunitid"
                       " WHERE e.expenseid = ANY (CAST(? AS citext[])) AND e.balanceunitid IS DISTINCT FROM ?::citext"
                       " GROUP BY 1, 2 ORDER BY 1"),
        {vt::db::arrayValue(ids), party.trimmed()});
    if (!rs) {
        if (error)
            *error = core::Db().lastError().message;
        return QString();
    }
    QStringList lines;
    for (int r = 0; r < rs->recordCount(); ++r)
        lines << QStringLiteral("%1 %2：%3").arg(rs->at(r, 0).toString().trimmed(), rs->at(r, 1).toString().trimmed(),
                                                 rs->at(r, 2).toString());
    return lines.join(QLatin1Char('\n'));
}

int OpenReceiptCount(const QString &party, const QString &type, const QString &currency, const Decimal &total)
{
    if (party.trimmed().isEmpty() || !core::IsConnected())
        return 0;
    // What is left must pay the run in its direction: a credit run (below
    // zero) is not paid by a receipt that is used up.
    return core::Db()
        .scalar(QStringLiteral("SELECT count(*) FROM bus_income WHERE balancecoid = ? AND incometype = ? AND currid = ? "
                               "AND delflag = 0 AND CASE WHEN ?::numeric < 0 "
                               "THEN incomeamount - coalesce(apportionamount, 0) <= ?::numeric "
                               "ELSE incomeamount - coalesce(apportionamount, 0) >= ?::numeric END"),
                {party.trimmed(), type.trimmed(), currency.trimmed(), total.toString(), total.toString(),
                 total.toString()})
        .toInt();
}

QString StoredReceiptRefusal(const QString &aid, const Bus_Income &edited)
{
    auto rs = core::Db().query(QStringLiteral("SELECT delflag, balancecoid, incometype, currid, "
                                              "coalesce(apportionamount, 0) <> 0 AS used FROM bus_income "
                                              "WHERE aid = ?::integer"),
                               {aid});
    if (!rs)
        return core::Db().lastError().message;
    rs->moveFirst();
    // Gone or voided since the window read it: another desk's doing.
    if (rs->eof())
        return QStringLiteral("该收付记录已被其他用户删除：") + aid;
    if (rs->text(QStringLiteral("delflag")).trimmed() == u"1")
        return edited.DelFlag().trimmed() == u"1" ? QStringLiteral("该笔收支已经作废，不能修改！")
                                                   : QStringLiteral("该笔收支已被其他用户作废，本次保存未写入！");
    const auto same = [&rs](const QString &field, const QString &now) {
        return core::SameKey(rs->text(field), now);
    };
    if (rs->value(QStringLiteral("used")).toBool()
        && !(same(QStringLiteral("balancecoid"), edited.BalanceCoID()) && same(QStringLiteral("incometype"), edited.IncomeType())
             && same(QStringLiteral("currid"), edited.CurrID())))
        return QStringLiteral("该笔收支已有核销记录，不能修改结算单位、收支类型或币种！");
    return QString();
}

QString ReceiptRefusal(const Bus_Income &receipt, const QString &currency, const Decimal &total)
{
    if (receipt.DelFlag().trimmed() == u"1")
        return QStringLiteral("该笔收支已经作废！");
    if (receipt.CurrID().trimmed().compare(currency.trimmed(), Qt::CaseInsensitive) != 0)
        return QStringLiteral("该笔收支的币种(%1)与核销币种(%2)不同！").arg(receipt.CurrID().trimmed(), currency.trimmed());
    const Decimal amount = receipt.IncomeAmountValue().value_or(Decimal(0));
    const Decimal spent = receipt.ApportionAmountValue().value_or(Decimal(0));
    if (total.sign() < 0 ? amount - spent > total : amount - spent < total)
        return QStringLiteral("该笔收支不足以支付该次核销！");
    return QString();
}

namespace {

// One run: what the workbench hands over and what the steps find.
struct WriteOffRun {
    Bus_Income &receipt;
    const std::vector<WriteOffLineInput> &rows;
    QString currency, operatorId, date;
    Decimal total;
    std::vector<WriteOffRowResult> results;
    std::vector<Decimal> paid;
    std::vector<size_t> order; // the rows by fee number: the order fees are locked and lines written
    WriteOffRunResult out;

    bool fail(const QString &message)
    {
        out.error = message;
        return false;
    }
};

// Each row's arithmetic, as the window showed it.
bool checkRun(WriteOffRun &r)
{
    if (r.rows.empty())
        return r.fail(QStringLiteral("请输入相关费用"));
    if (const QString m = checkRows(r.rows, &r.total, &r.results, &r.paid); !m.isEmpty())
        return r.fail(m);
    if (!core::IsConnected())
        return r.fail(QStringLiteral("数据库连接未打开"));
    // The byte order of the numbers, the one the database locks fees in:
    // the key checks of the lines take their fees in the same order.
    std::vector<QByteArray> bytes(r.rows.size());
    r.order.resize(r.rows.size());
    for (size_t i = 0; i < r.rows.size(); ++i) {
        r.order[i] = i;
        bytes[i] = r.rows[i].feeId.trimmed().toUtf8();
    }
    std::stable_sort(r.order.begin(), r.order.end(), [&bytes](size_t a, size_t b) { return bytes[a] < bytes[b]; });
    return true;
}

// A picked receipt as it is now, locked until the run ends: still live, in
// the run's currency, with enough left; a new one in the run's currency.
bool lockReceipt(WriteOffRun &r)
{
    const QString aid = r.receipt.AID().trimmed();
    if (aid.isEmpty()) {
        if (r.receipt.CurrID().trimmed().compare(r.currency.trimmed(), Qt::CaseInsensitive) != 0)
            return r.fail(QStringLiteral("收支币种必须与核销币种(%1)相同！").arg(r.currency.trimmed()));
        return true;
    }
    db::Connection &db = core::Db();
    auto rs = db.query(QStringLiteral("SELECT delflag, currid, incomeamount, apportionamount FROM bus_income "
                                      "WHERE aid = ?::integer FOR UPDATE"),
                       {aid});
    if (!rs)
        return r.fail(db.lastError().message);
    rs->moveFirst();
    if (rs->eof())
        return r.fail(QStringLiteral("该笔收支已不存在：") + aid);
    Bus_Income now;
    now.dr = core::Record::ModeDefaults;
    now.setDelFlag(rs->text(QStringLiteral("delflag")));
    now.setCurrID(rs->text(QStringLiteral("currid")));
    now.setIncomeAmount(rs->text(QStringLiteral("incomeamount")));
    now.setApportionAmount(rs->text(QStringLiteral("apportionamount")));
    if (const QString m = ReceiptRefusal(now, r.currency, r.total); !m.isEmpty())
        return r.fail(m);
    // The stored spent sum stays; the lines below recompute it.
    r.receipt.dr = core::Record::ModeDefaults;
    r.receipt.setApportionAmount(now.ApportionAmount());
    r.receipt.dr = core::Record::ModeNormal;
    return true;
}

// Why the fees as they are now refuse the run, in the clerk's terms: gone,
// no longer audited, another currency than shown, or less left than a line
// pays. Empty when they take it, and when they cannot be read (the
// database's own reason stands then). The database refuses every such run
// itself, under its own lock of the fees in number order; this is read only
// after it has.
QString feeRefusal(const WriteOffRun &r)
{
    db::Connection &db = core::Db();
    QStringList ids;
    for (size_t i : r.order)
        ids << r.rows[i].feeId.trimmed();
    // Found by the key's own index and comparison: a JSON list compared as
    // plain text read the whole fee table.
    auto fees = db.query(QStringLiteral("SELECT expenseid, bdelflag, bauditing, expensecurrid,"
                                        " expensesum - coalesce(apportionamount, 0) AS rest FROM bus_expense"
                                        " WHERE expenseid = ANY (CAST(? AS citext[]))"),
                         {vt::db::arrayValue(ids)});
    if (!fees)
        return QString();
    QHash<QString, int> found;
    found.reserve(fees->recordCount());
    for (int row = 0; row < fees->recordCount(); ++row)
        found.insert(fees->at(row, 0).toString().toCaseFolded(), row);
    for (size_t i : r.order) {
        const QString fee = r.rows[i].feeId.trimmed();
        const auto it = found.constFind(fee.toCaseFolded());
        if (it == found.cend() || fees->at(*it, 1).toInt() != 0)
            return QStringLiteral("费用%1已被其他用户删除，不能核销！").arg(fee);
        if (fees->at(*it, 2).toInt() != 1)
            return QStringLiteral("费用%1已被其他用户取消审核，不能核销！").arg(fee);
        const QString cur = fees->at(*it, 3).toString().trimmed();
        const QString shown = r.rows[i].feeCurrency.trimmed();
        if (!shown.isEmpty() && cur.compare(shown, Qt::CaseInsensitive) != 0)
            return QStringLiteral("费用%1的币种已被其他用户修改，请重新查询后再核销！").arg(fee);
        // Another desk's write-off since the list was read may leave less
        // than this line pays.
        const auto rest = Decimal::parse(fees->at(*it, 4).toString());
        const WriteOffRowResult &res = r.results[i];
        if (rest && res.computed && !res.feePart.isZero()
            && (res.feePart.sign() != rest->sign() || res.feePart.abs() > rest->abs()))
            return QStringLiteral("费用%1已被其他用户核销，现余额 %2，不足本次核销 %3，请重新查询后再核销！")
                .arg(fee, FormatMoney(cents(*rest)), FormatMoney(res.feePart));
    }
    return QString();
}

bool writeReceipt(WriteOffRun &r)
{
    if (!r.receipt.ObjToDb(r.receipt))
        return r.fail(r.receipt.lastError().message);
    return true;
}

// Every line filled and checked first, then written in as few statements
// as possible; the server's triggers write the sums once per statement.
bool writeLines(WriteOffRun &r)
{
    const QString number = r.receipt.AID();
    std::vector<Bus_Apportion> lines(r.rows.size());
    std::vector<core::Record *> toWrite;
    toWrite.reserve(r.rows.size());
    for (size_t n = 0; n < r.rows.size(); ++n) {
        const size_t i = r.order[n];
        const auto &row = r.rows[i];
        Bus_Apportion &line = lines[n];
        const bool filled = line.setExpenseID(row.feeId) && line.setBus_AID(number)
            && line.setExpenseAppAmount(r.results[i].feePart) && line.setExpenseAppCurr(row.feeCurrency)
            && line.setIncomeAppAmount(r.paid[i].toString()) && line.setIncomeAppCurr(r.currency.trimmed())
            && line.setExchangeRate(row.row.rate.trimmed()) && line.setFinanceExpense(row.row.fin.trimmed())
            && line.setExchgGain(row.row.gain.trimmed()) && line.setExchgoffsetGain(row.row.diff.trimmed())
            && line.setOperator(r.operatorId) && line.setApportionDate(r.date) && line.setDelFlag(QStringLiteral("0"));
        if (!filled)
            return r.fail(QStringLiteral("费用%1核销失败：%2").arg(row.feeId, line.lastError().message));
        toWrite.push_back(&line);
    }
    Bus_Apportion writer;
    if (!writer.InsertAll(toWrite))
        return r.fail(QStringLiteral("核销失败：") + writer.lastError().message);
    return true;
}

} // namespace

WriteOffRunResult RunWriteOff(Bus_Income &receipt, const std::vector<WriteOffLineInput> &rows,
                              const QString &currency, const QString &operatorId, const QString &date)
{
    WriteOffRun run{receipt, rows, currency, operatorId, date, {}, {}, {}, {}, {}};
    if (!checkRun(run))
        return run.out;
    db::Connection &db = core::Db();
    // A rolled-back run leaves the dialog's receipt as it was: no number
    // that the database never kept.
    struct Restore {
        Bus_Income &r;
        QString aid, spent;
        bool armed = true;
        ~Restore()
        {
            if (!armed)
                return;
            r.dr = core::Record::ModeDefaults;
            r.setAID(aid);
            r.setApportionAmount(spent);
            r.dr = core::Record::ModeNormal;
        }
    } restore{receipt, receipt.AID().trimmed(), receipt.ApportionAmount()};
    // The database locks the fees in number order as the lines go in and
    // refuses a line its fee no longer takes; the fees are read for the
    // clerk's reason only after such a refusal, the run rolled back.
    bool written = false;
    {
        db::Transaction tx(db);
        if (!tx.started()) {
            run.fail(db.lastError().message);
            return run.out;
        }
        if (!lockReceipt(run))
            return run.out;
        written = writeReceipt(run) && writeLines(run) && tx.commit();
        if (!written && run.out.error.isEmpty())
            run.fail(db.lastError().message);
    }
    if (!written) {
        if (const QString why = feeRefusal(run); !why.isEmpty())
            run.out.error = why;
        return run.out;
    }
    restore.armed = false;
    run.out.ok = true;
    run.out.receipt = receipt.AID();
    return run.out;
}

} // namespace vt::settlement
