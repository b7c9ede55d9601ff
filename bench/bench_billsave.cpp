// Saving a bill (帐单) of 30 and of 2,000 lines in the bill window: again
// with nothing changed, with 10 lines taken off, and with every line
// changed (the bill's date moved into another rate period, so that every
// line's amount in the bill currency changes), against the same rows
// written set-based with the database's own checks and triggers on: the
// bill row locked, one UPDATE of the lines that change, one of their fees,
// the header's total, COMMIT (the deferred checks run there). Before each
// side the bill is put back, outside its clock, to all its fees at the
// first date. Rounds in fresh processes, ours and the reference taking
// turns first (VT_BENCH_ROUNDS, default 3; VT_BENCH_SIZES, e.g. "30,2000").
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "bench/BenchRounds.h"
#include "client/fees/frmFeeYw.h"
#include "client/settlement/frmAccount.h"
#include "client/settlement/BillWindowBase.h"
#include "client/settlement/SettlementLookups.h"
#include "platform/db/ArrayValue.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "ui_frmAccount.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

using vt::settlement::AccountSaveResult;
using vt::settlement::frmAccount;

// Two dates of two rate periods of the demo's EUR → CNY rates.
const QString kFirstDate = QStringLiteral("2026-03-02");
const QString kSecondDate = QStringLiteral("2026-09-01");
const QString kParty = QStringLiteral("C001");
const QString kPartyName = QStringLiteral("上海远航国际贸易有限公司");

QString jobOf(int lines) { return QStringLiteral("BENCHBL%1").arg(lines); }

bool makeJob(int lines)
{
    const QString job = jobOf(lines);
    return vtbench::ensureJob(
        job, lines,
        QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, consignid, balanceunitid, balanceunitname,"
                       " balancetype, expensetypeid, expensetypename, expensecurrid, measureunitid, amount, unitprice,"
                       " expensesum, commisionproportion, commision, rate, occurdate, operatedate, operator, bauditing,"
                       " bck, bspecial, bdelflag, binorout, apportionamount, validateflag)"
                       " SELECT ? || '-' || lpad(g::text, 5, '0'), ?, '', ?, ?, 'PREPAID', '3101', '海运费', 'EUR',"
                       " 'CTNR', 1, 100 + g + 0.37, 100 + g + 0.37, 0, 0, 1, localtimestamp, localtimestamp, 'ADMIN', 1,"
                       " 1, 0, 0, 0, 0, 1 FROM generate_series(1, ?) g ON CONFLICT DO NOTHING"),
        {job, job, kParty, kPartyName, lines})
        && vt::core::Db().execute(QStringLiteral("ANALYZE bus_expense"));
}

QStringList feesOf(const QString &job)
{
    QStringList out;
    auto rs = vt::core::Db().query(QStringLiteral("SELECT expenseid FROM bus_expense WHERE consigncode = ? ORDER BY expenseid"),
                                   {job});
    for (int r = 0; rs && r < rs->recordCount(); ++r)
        out << rs->at(r, 0).toString();
    return out;
}

// The live bill of the job's fees; empty when there is none.
QString billOf(const QString &job)
{
    return vt::core::Db()
        .scalar(QStringLiteral("SELECT min(d.accountid) FROM bus_accountdetail d JOIN bus_account a ON a.accountid = d.accountid"
                               " JOIN bus_expense e ON e.expenseid = d.expenseid"
                               " WHERE e.consigncode = ? AND d.bdelflag = 0 AND a.delflag = 0"),
                {job})
        .toString();
}

int liveLines(const QString &bill)
{
    return vt::core::Db()
        .scalar(QStringLiteral("SELECT count(*) FROM bus_accountdetail WHERE accountid = ? AND bdelflag = 0"), {bill})
        .toInt();
}

QString storedDate(const QString &bill)
{
    return vt::core::Db()
        .scalar(QStringLiteral("SELECT to_char(operatordate, 'YYYY-MM-DD') FROM bus_account WHERE accountid = ?"), {bill})
        .toString();
}

void setBillCurrency(frmAccount &w, const QString &currency)
{
    QComboBox *c = w.ui()->cboAccountCurr;
    for (int i = 0; i < c->count(); ++i)
        if (vt::settlement::GetCurrID(c->itemText(i)).trimmed() == currency) {
            c->setCurrentIndex(i);
            break;
        }
}

void setBillDate(frmAccount &w, const QString &date)
{
    vt::settlement::SetBillDate(w.ui()->dtOperatorDate, date);
    w.ConvertToBillCurrency();
    w.ComputeNet();
    w.ComputeSummary();
}

std::unique_ptr<frmAccount> openBill(const QString &bill)
{
    vt::fees::editFeeAccount().mode = 2;
    vt::fees::editFeeAccount().context.AccountID = bill;
    auto w = std::make_unique<frmAccount>();
    w->cmnInitBasic();
    return w;
}

// The bill of the job made once, through the window: all its fees, in CNY,
// at the first date.
QString ensureBill(const QString &job, int lines)
{
    if (const QString bill = billOf(job); !bill.isEmpty())
        return bill;
    vt::fees::editFeeAccount().mode = 1;
    vt::fees::editFeeAccount().context = {job, kParty, kPartyName, QString()};
    frmAccount w;
    w.cmnInitBasic();
    if (w.Grid1()->MaxRows() != lines) {
        std::fprintf(stderr, "the new bill lists %d of %d fees\n", w.Grid1()->MaxRows(), lines);
        return {};
    }
    setBillCurrency(w, QStringLiteral("CNY"));
    setBillDate(w, kFirstDate);
    if (w.Save() != AccountSaveResult::Saved)
        return {};
    return w.ui()->txtAccountID->text().trimmed();
}

// Outside the clock: the bill holds every fee of the job again, at the
// first date.
bool putBack(const QString &job, const QString &bill, int lines)
{
    if (liveLines(bill) == lines && storedDate(bill) == kFirstDate)
        return true;
    auto w = openBill(bill);
    if (liveLines(bill) != lines) {
        QStringList missing;
        auto rs = vt::core::Db().query(
            QStringLiteral("SELECT '''' || e.expenseid || '''' FROM bus_expense e WHERE e.consigncode = ? AND NOT EXISTS"
                           " (SELECT 1 FROM bus_accountdetail d WHERE d.expenseid = e.expenseid AND d.accountid = ?"
                           " AND d.bdelflag = 0) ORDER BY 1"),
            {job, bill});
        for (int r = 0; rs && r < rs->recordCount(); ++r)
            missing << rs->at(r, 0).toString();
        w->STLExpenseID = missing.join(u',');
        w->cmnGetExpenseInfo1();
        w->STLExpenseID.clear();
    }
    setBillDate(*w, kFirstDate);
    return w->Save() == AccountSaveResult::Saved && liveLines(bill) == lines && storedDate(bill) == kFirstDate;
}

// The reference's bill row held and the save's work done in one
// transaction, the deferred checks at its COMMIT.
double reference(const QString &bill, const std::function<bool()> &writes)
{
    auto &db = vt::core::Db();
    QElapsedTimer t;
    t.start();
    vt::db::Transaction tx(db);
    bool ok = bool(db.query(QStringLiteral("SELECT 1 FROM bus_account WHERE accountid = ? FOR UPDATE"), {bill}));
    ok = ok && writes();
    ok = ok && tx.commit();
    const double ms = vtbench::msSince(t);
    if (!ok)
        std::fprintf(stderr, "the reference failed: %s\n", qPrintable(db.lastError().message));
    return ok ? ms : -1;
}

// The header's total and summary from its live lines, as any save of it
// writes them.
bool writeHeader(const QString &bill, const QString &date)
{
    return vt::core::Db().execute(
        QStringLiteral("UPDATE bus_account SET operatordate = CAST(? AS timestamp), accountamount ="
                       " (SELECT coalesce(sum(settledamount), 0) FROM bus_accountdetail WHERE accountid = ? AND bdelflag = 0)"
                       " WHERE accountid = ?"),
        {date, bill, bill});
}

} // namespace

int main(int argc, char **argv)
{
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 3);
    vtbench::BenchApp app(argc, argv);
    if (!vtbench::openAsAdmin())
        return 1;
    vt::ui::setMessageSink([](const vt::ui::Message &m) {
        if (m.icon == vt::ui::Icon::Warning || m.icon == vt::ui::Icon::Critical)
            std::fprintf(stderr, "shown: %s\n", qPrintable(m.text));
        return m.buttons == vt::ui::Buttons::YesNo ? vt::ui::Answer::Yes : vt::ui::Answer::Ok;
    });
    auto &db = vt::core::Db();
    for (const int lines : vtbench::benchSizes("30,2000")) {
        const QString job = jobOf(lines);
        if (!makeJob(lines))
            return 1;
        const QString bill = ensureBill(job, lines);
        if (bill.isEmpty() || !putBack(job, bill, lines))
            return 2;
        const QStringList fees = feesOf(job);
        const QStringList taken = fees.mid(0, 10);
        // The amounts every line has at the second date (each converted and
        // rounded to cents, as the window shows them), for the reference.
        QStringList secondAmounts;
        {
            auto rs = db.query(QStringLiteral("SELECT round(e.expensesum * r.rateofexchange / r.norm, 2)::text FROM bus_expense e"
                                              " JOIN inf_exchangerate r ON r.ycur = e.expensecurrid AND r.scur = 'CNY'"
                                              " AND CAST(? AS date) BETWEEN r.inuredate AND r.lapsedate"
                                              " WHERE e.consigncode = ? ORDER BY e.expenseid"),
                               {kSecondDate, job});
            for (int r = 0; rs && r < rs->recordCount(); ++r)
                secondAmounts << rs->at(r, 0).toString();
        }
        bool ready = true;
        const auto report = [&](const char *what, const vtbench::Measured &m) {
            const QByteArray name = QByteArray("bill of ") + QByteArray::number(lines) + " lines: " + what;
            vtbench::report(name.constData(), m.ours, m.reference, 2.0);
        };

        // Saved again with nothing changed.
        auto unchanged = vtbench::oursAndReference(
            [&] {
                ready = putBack(job, bill, lines);
                auto w = openBill(bill);
                QElapsedTimer t;
                t.start();
                ready = w->Save() == AccountSaveResult::Saved && ready;
                return vtbench::msSince(t);
            },
            [&] {
                ready = putBack(job, bill, lines);
                return reference(bill, [] { return true; });
            },
            [&] { return ready && liveLines(bill) == lines; });
        if (!unchanged.ok)
            return 5;
        report("saved again unchanged", unchanged);

        // Ten lines taken off.
        auto tenOff = vtbench::oursAndReference(
            [&] {
                ready = putBack(job, bill, lines);
                auto w = openBill(bill);
                for (int i = 0; i < int(taken.size()); ++i) {
                    w->Grid1()->setActiveCell(1, 1);
                    w->RemoveFee();
                }
                QElapsedTimer t;
                t.start();
                ready = w->Save() == AccountSaveResult::Saved && ready;
                return vtbench::msSince(t);
            },
            [&] {
                ready = putBack(job, bill, lines);
                return reference(bill, [&] {
                    const QString list = vt::db::arrayValue(taken);
                    return db.execute(QStringLiteral("UPDATE bus_accountdetail SET bdelflag = 1 WHERE accountid = ?"
                                                     " AND expenseid = ANY (CAST(? AS citext[]))"),
                                      {bill, list})
                        && db.execute(QStringLiteral("UPDATE bus_expense SET accountid = '' WHERE expenseid = ANY (CAST(? AS citext[]))"),
                                      {list})
                        && writeHeader(bill, kFirstDate);
                });
            },
            [&] { return ready && liveLines(bill) == lines - int(taken.size()); });
        if (!tenOff.ok)
            return 5;
        report("10 lines taken off", tenOff);

        // Every line's amount changed.
        auto allChanged = vtbench::oursAndReference(
            [&] {
                ready = putBack(job, bill, lines);
                auto w = openBill(bill);
                setBillDate(*w, kSecondDate);
                QElapsedTimer t;
                t.start();
                ready = w->Save() == AccountSaveResult::Saved && ready;
                return vtbench::msSince(t);
            },
            [&] {
                ready = putBack(job, bill, lines);
                return reference(bill, [&] {
                    return db.execute(QStringLiteral("UPDATE bus_accountdetail d SET settledamount = v.amount"
                                                     " FROM unnest(CAST(? AS text[]), CAST(? AS numeric[])) AS v (fee, amount)"
                                                     " WHERE d.accountid = ? AND d.expenseid = CAST(v.fee AS citext)"),
                                      {vt::db::arrayValue(fees), vt::db::arrayValue(secondAmounts), bill})
                        && writeHeader(bill, kSecondDate);
                });
            },
            [&] {
                return ready && storedDate(bill) == kSecondDate
                    && db.scalar(QStringLiteral("SELECT (SELECT sum(settledamount) FROM bus_accountdetail WHERE accountid = ?"
                                                " AND bdelflag = 0) = (SELECT sum(CAST(x AS numeric)) FROM unnest(CAST(? AS text[])) x)"),
                                 {bill, vt::db::arrayValue(secondAmounts)})
                           .toBool();
            });
        if (!allChanged.ok)
            return 5;
        report("every line changed", allChanged);
        if (!putBack(job, bill, lines))
            return 2;
    }
    return 0;
}
