// Saving a bill (帐单) and a statement (对帐单) of 30 and of 2,000 lines in
// their windows: again with nothing changed, with 10 lines taken off, and
// with every line changed (the document's date moved into another rate
// period, so that every line's amount in its currency changes), against the
// same rows written set-based with the database's own checks and triggers
// on: for a bill, its job's state and lock rule read (as the right check of
// every bill save reads them), the document's row locked and its state
// read, one UPDATE of the lines
// that change (and of their fees' bill marks), the header's total and
// summary from its stored lines, COMMIT (the deferred checks run there).
// Where every line changes with the date, the reference writes the header
// alone: the database converts the lines from the header's new date, so
// lines written before it would be converted twice. Both sides must leave
// every line at the second date's amount.
// An unchanged save is also set against a reference that does what any
// such save must: the row locked with its state read and its lines' stamps
// compared (the bare lock of the row alone is printed beside it).
//
// Each (document, size, case) runs in a fresh process of its own: the
// first save of the process is timed, then the next; ours and the
// reference take turns first. Each side writes on a server session of its
// own, opened fresh in the process, that has read the document (ours by
// opening its window, the reference by reading its header, lines and fees)
// and written nothing: the first write of a document in a session pays the
// server's first use of the triggers and checks it fires (their functions
// compiled, their statements planned), and on one shared session only the
// side that wrote first paid it. Before each side the document is put back
// by bare statements on a third session, outside its clock (the window
// never saved in the process before its first timed save), to all its fees
// at the first date: putting back lines taken off fires those same
// triggers, so on the side's own session it would have made the second
// side's first write a warm one.
// The unchanged 2,000-line statement is almost all server work reading
// memory (the stamps pass). When a session's server process runs on another
// CPU than the bench, that work now and then takes up to twice as long, on
// either side's session alike; with the bench and the server on one CPU
// (taskset) its rounds stay within a few percent.
// Rounds in fresh processes (VT_BENCH_ROUNDS, default 3; VT_BENCH_SIZES,
// e.g. "30,2000"; VT_BENCH_KINDS, e.g. "bill,statement").
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "bench/BenchRounds.h"
#include "client/fees/frmFeeYw.h"
#include "client/settlement/frmAccount.h"
#include "client/settlement/frmStatementAccount.h"
#include "client/settlement/BillWindowBase.h"
#include "client/settlement/SettlementLookups.h"
#include "platform/db/ArrayValue.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "ui_frmAccount.h"
#include "ui_frmStatementAccount.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using vt::settlement::AccountSaveResult;
using vt::settlement::frmAccount;
using vt::settlement::frmStatementAccount;

// Two dates of two rate periods of the demo's EUR → CNY rates.
const QString kFirstDate = QStringLiteral("2026-03-02");
const QString kSecondDate = QStringLiteral("2026-09-01");
const QString kParty = QStringLiteral("C001");
const QString kPartyName = QStringLiteral("上海远航国际贸易有限公司");

enum class Kind { Bill, Statement };
enum Case { Unchanged, TenOff, AllChanged };
const char *const kCaseNames[] = {"saved again unchanged", "10 lines taken off", "every line changed"};

QString jobOf(Kind kind, int lines)
{
    return (kind == Kind::Bill ? QStringLiteral("BENCHBL%1") : QStringLiteral("BENCHSA%1")).arg(lines);
}

// A bill's fees are the demo party's; a statement's a party of their own,
// so that the party's open receivables are the job's fees.
QString partyOf(Kind kind, const QString &job) { return kind == Kind::Bill ? kParty : job; }

bool makeJob(const QString &job, const QString &party, int lines)
{
    return vtbench::ensureJob(
        job, lines,
        QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, consignid, balanceunitid, balanceunitname,"
                       " balancetype, expensetypeid, expensetypename, expensecurrid, measureunitid, amount, unitprice,"
                       " expensesum, commisionproportion, commision, rate, occurdate, operatedate, operator, bauditing,"
                       " bck, bspecial, bdelflag, binorout, apportionamount, validateflag)"
                       " SELECT ? || '-' || lpad(g::text, 5, '0'), ?, '', ?, ?, 'PREPAID', '3101', '海运费', 'EUR',"
                       " 'CTNR', 1, 100 + g + 0.37, 100 + g + 0.37, 0, 0, 1, localtimestamp, localtimestamp, 'ADMIN', 1,"
                       " 1, 0, 0, 0, 0, 1 FROM generate_series(1, ?) g ON CONFLICT DO NOTHING"),
        {job, job, party, party == kParty ? kPartyName : party, lines})
        && vt::core::Db().execute(QStringLiteral("ANALYZE bus_expense"));
}

QStringList feesOf(vt::db::Connection &db, const QString &job)
{
    QStringList out;
    auto rs = db.query(QStringLiteral("SELECT expenseid FROM bus_expense WHERE consigncode = ? ORDER BY expenseid"),
                                   {job});
    for (int r = 0; rs && r < rs->recordCount(); ++r)
        out << rs->at(r, 0).toString();
    return out;
}

// What each kind of document is stored in.
struct Tables {
    QString header, lines, amount;
};
Tables tablesOf(Kind kind)
{
    return kind == Kind::Bill ? Tables{QStringLiteral("bus_account"), QStringLiteral("bus_accountdetail"),
                                       QStringLiteral("settledamount")}
                              : Tables{QStringLiteral("bus_statementaccount"),
                                       QStringLiteral("bus_statementaccountdetail"), QStringLiteral("jsje")};
}

// The live document of the job's fees; empty when there is none.
QString documentOf(vt::db::Connection &db, Kind kind, const QString &job)
{
    const Tables t = tablesOf(kind);
    return db
        .scalar(QStringLiteral("SELECT min(d.accountid) FROM %1 d JOIN %2 a ON a.accountid = d.accountid"
                               " JOIN bus_expense e ON e.expenseid = d.expenseid"
                               " WHERE e.consigncode = ? AND d.bdelflag = 0 AND a.delflag = 0")
                    .arg(t.lines, t.header),
                {job})
        .toString();
}

int liveLines(vt::db::Connection &db, Kind kind, const QString &doc)
{
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE accountid = ? AND bdelflag = 0").arg(tablesOf(kind).lines), {doc})
        .toInt();
}

QString storedDate(vt::db::Connection &db, Kind kind, const QString &doc)
{
    return db
        .scalar(QStringLiteral("SELECT to_char(operatordate, 'YYYY-MM-DD') FROM %1 WHERE accountid = ?").arg(tablesOf(kind).header),
                {doc})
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

// A window of either kind, as the benches drive it.
struct Window {
    std::unique_ptr<frmAccount> bill;
    std::unique_ptr<frmStatementAccount> statement;

    bool save() { return bill ? bill->Save() == AccountSaveResult::Saved : statement->Save(); }
    void removeFirstRow()
    {
        if (bill) {
            bill->Grid1()->setActiveCell(1, 1);
            bill->RemoveFee();
        } else {
            statement->Grid1()->setActiveCell(1, 1);
            statement->RemoveFee();
        }
    }
    void setDate(const QString &date)
    {
        if (bill) {
            vt::settlement::SetBillDate(bill->ui()->dtOperatorDate, date);
            bill->ConvertToBillCurrency();
            bill->ComputeNet();
            bill->ComputeSummary();
        } else {
            vt::settlement::SetBillDate(statement->ui()->dtOperatorDate, date);
            statement->ConvertToStatementCurrency();
            statement->ComputeTotal();
            statement->ComputeSummary();
        }
    }
};

Window openDocument(Kind kind, const QString &doc)
{
    Window w;
    if (kind == Kind::Bill) {
        vt::fees::editFeeAccount().mode = 2;
        vt::fees::editFeeAccount().context.AccountID = doc;
        w.bill = std::make_unique<frmAccount>();
        w.bill->cmnInitBasic();
    } else {
        w.statement = std::make_unique<frmStatementAccount>();
        w.statement->FeeAccountMode = 2;
        w.statement->STLAccountID = doc;
        w.statement->cmnInitBasic();
    }
    return w;
}

// The document of the job made once, through its window: all its fees, in
// CNY, at the first date.
QString ensureDocument(Kind kind, const QString &job, int lines)
{
    if (const QString doc = documentOf(vt::core::Db(), kind, job); !doc.isEmpty())
        return doc;
    Window w;
    if (kind == Kind::Bill) {
        vt::fees::editFeeAccount().mode = 1;
        vt::fees::editFeeAccount().context = {job, kParty, kPartyName, QString()};
        w.bill = std::make_unique<frmAccount>();
        w.bill->cmnInitBasic();
        if (w.bill->Grid1()->MaxRows() != lines) {
            std::fprintf(stderr, "the new bill lists %d of %d fees\n", w.bill->Grid1()->MaxRows(), lines);
            return {};
        }
        setBillCurrency(*w.bill, QStringLiteral("CNY"));
    } else {
        w.statement = std::make_unique<frmStatementAccount>();
        w.statement->FeeAccountMode = 1;
        w.statement->cmnInitBasic();
        const QString party = partyOf(kind, job);
        w.statement->ui()->txtBalanceCoNO->setText(party);
        vt::settlement::SetBillTag(w.statement->ui()->txtBalanceCo, party);
        w.statement->ui()->txtBalanceCo->setText(party);
        w.statement->cmnGetUnitFees(party);
        if (w.statement->Grid1()->MaxRows() != lines) {
            std::fprintf(stderr, "the new statement lists %d of %d fees\n", w.statement->Grid1()->MaxRows(), lines);
            return {};
        }
    }
    w.setDate(kFirstDate);
    if (!w.save())
        return {};
    return (kind == Kind::Bill ? w.bill->ui()->txtAccountID : w.statement->ui()->txtAccountID)->text().trimmed();
}

// The header's total and summary from its live lines, as any save of it
// writes them: the bill's amounts per currency, the statement's amount
// still owed.
QString headerFigures(Kind kind)
{
    if (kind == Kind::Bill)
        return QStringLiteral(
            " accountamount = (SELECT coalesce(sum(settledamount), 0) FROM bus_accountdetail WHERE accountid = $1 AND bdelflag = 0),"
            " hzsm = (SELECT coalesce(string_agg(s.bz || ':' || to_char(s.je, 'FM999999999999990.00'), '  ' ORDER BY s.first), '')"
            " FROM (SELECT e.expensecurrid AS bz, sum(e.expensesum) AS je, min(e.expenseid) AS first"
            " FROM bus_accountdetail g JOIN bus_expense e ON e.expenseid = g.expenseid"
            " WHERE g.accountid = $1 AND g.bdelflag = 0 GROUP BY e.expensecurrid) s)");
    return QStringLiteral(
        " accountamount = (SELECT coalesce(sum(jsje), 0) FROM bus_statementaccountdetail WHERE accountid = $1 AND bdelflag = 0),"
        " hzsm = (SELECT coalesce(sum(CASE WHEN f.sz = '收入' THEN f.rmb ELSE -f.rmb END), 0)::text"
        " FROM bus_statementaccountdetail d JOIN vw_statementfee f ON f.expenseid = d.expenseid"
        " WHERE d.accountid = $1 AND d.bdelflag = 0 AND f.bdelflag = 0)");
}

// Outside the clock, by bare statements: the document holds every fee of
// the job again, at the first date, its figures from its lines.
bool putBack(vt::db::Connection &db, Kind kind, const QString &job, const QString &doc, int lines)
{
    const Tables t = tablesOf(kind);
    vt::db::Transaction tx(db);
    bool ok = db.execute(QStringLiteral("UPDATE %1 SET bdelflag = 0 WHERE accountid = ? AND bdelflag <> 0").arg(t.lines), {doc});
    if (kind == Kind::Bill)
        ok = ok && db.execute(QStringLiteral("UPDATE bus_expense SET accountid = ? WHERE consigncode = ?"
                                             " AND accountid IS DISTINCT FROM ?"),
                              {doc, job, doc});
    ok = ok && db.execute(QStringLiteral("UPDATE %1 SET operatordate = CAST(? AS timestamp) WHERE accountid = ?"
                                         " AND operatordate::date <> CAST(? AS date)").arg(t.header),
                          {kFirstDate, doc, kFirstDate});
    ok = ok && db.execute(QStringLiteral("UPDATE %1 SET").arg(t.header) + QString(headerFigures(kind)).replace(QStringLiteral("$1"), QStringLiteral("CAST(? AS citext)"))
                              + QStringLiteral(" WHERE accountid = ?"),
                          kind == Kind::Bill ? QVariantList{doc, doc, doc} : QVariantList{doc, doc, doc});
    ok = ok && tx.commit();
    if (!ok)
        std::fprintf(stderr, "putting the document back failed: %s\n", qPrintable(db.lastError().message));
    return ok && liveLines(db, kind, doc) == lines && storedDate(db, kind, doc) == kFirstDate;
}

// The document's header, lines and fees read, as a window reads them
// before any save of it: the reference's session knows the document's
// tables as ours does when it saves.
bool readDocument(vt::db::Connection &db, Kind kind, const QString &doc)
{
    const Tables t = tablesOf(kind);
    return db.query(QStringLiteral("SELECT * FROM %1 WHERE accountid = ?").arg(t.header), {doc})
        && db.query(QStringLiteral("SELECT g.*, e.* FROM %1 g JOIN bus_expense e ON e.expenseid = g.expenseid"
                                   " WHERE g.accountid = ? ORDER BY g.expenseid").arg(t.lines),
                    {doc});
}

// A reference's statements in one transaction (its bare lock, or the row
// locked with its state read), the deferred checks at its COMMIT.
double reference(vt::db::Connection &db, Kind kind, const QString &doc, const QString &job, bool bareLock,
                 const std::function<bool()> &writes)
{
    QElapsedTimer t;
    t.start();
    // A bill's save is checked against its job's state and lock rule, as
    // every write of a job's document is: the reference reads them too.
    if (!bareLock && kind == Kind::Bill
        && !db.query(QStringLiteral("SELECT (SELECT gzhztmc FROM a_gzzb WHERE ywlsh = ?), b_joblocked(?)"), {job, job})) {
        std::fprintf(stderr, "the reference failed: %s\n", qPrintable(db.lastError().message));
        return -1;
    }
    vt::db::Transaction tx(db);
    bool ok = bareLock
        ? bool(db.query(QStringLiteral("SELECT 1 FROM %1 WHERE accountid = ? FOR UPDATE").arg(tablesOf(kind).header), {doc}))
        : bool(db.query(QStringLiteral("SELECT delflag, auditingflag, xmin::text FROM %1 WHERE accountid = ? FOR UPDATE")
                            .arg(tablesOf(kind).header),
                        {doc}));
    ok = ok && writes();
    ok = ok && tx.commit();
    const double ms = vtbench::msSince(t);
    if (!ok)
        std::fprintf(stderr, "the reference failed: %s\n", qPrintable(db.lastError().message));
    return ok ? ms : -1;
}

// The stamps of the document's live lines (each line's and its fee's row
// version), compared as any save that trusts what a window shows must.
bool readStamps(vt::db::Connection &db, Kind kind, const QString &doc)
{
    return bool(db.query(
        QStringLiteral("SELECT count(*), coalesce(bit_xor(hashtextextended(g.expenseid::text || '/' || g.xmin::text || '/'"
                       " || e.xmin::text, 0)), 0) FROM %1 g JOIN bus_expense e ON e.expenseid = g.expenseid"
                       " WHERE g.accountid = ? AND g.bdelflag = 0")
            .arg(tablesOf(kind).lines),
        {doc}));
}

// The document's line amounts in its currency, in fee order, to cents.
QStringList lineAmounts(vt::db::Connection &db, Kind kind, const QString &doc)
{
    const Tables t = tablesOf(kind);
    QStringList out;
    auto rs = db.query(QStringLiteral("SELECT round(%1, 2)::text FROM %2 WHERE accountid = ? AND bdelflag = 0 ORDER BY expenseid")
                           .arg(t.amount, t.lines),
                       {doc});
    for (int r = 0; rs && r < rs->recordCount(); ++r)
        out << rs->at(r, 0).toString();
    return out;
}

bool writeHeader(vt::db::Connection &db, Kind kind, const QString &doc, const QString &date)
{
    return db.execute(QStringLiteral("UPDATE %1 SET operatordate = CAST(? AS timestamp),").arg(tablesOf(kind).header)
                                      + QString(headerFigures(kind)).replace(QStringLiteral("$1"), QStringLiteral("CAST(? AS citext)"))
                                      + QStringLiteral(" WHERE accountid = ?"),
                                  {date, doc, doc, doc});
}

// One case of one document in this process: its first save and the next,
// ours and the reference taking turns.
int runCase(Kind kind, int lines, Case which)
{
    // Ours on the program's session, the reference on one of its own, the
    // case's reads and put-backs on a third: no side finds the server's
    // first use of the triggers made by another.
    vt::db::Connection refDb(QStringLiteral("bench_reference")), setup(QStringLiteral("bench_setup"));
    if (!refDb.open(vtbench::benchParams()) || !setup.open(vtbench::benchParams())) {
        std::fprintf(stderr, "cannot open the reference's session\n");
        return 1;
    }
    const QString job = jobOf(kind, lines);
    const QString doc = documentOf(setup, kind, job);
    if (doc.isEmpty()) {
        std::fprintf(stderr, "no document of %s\n", qPrintable(job));
        return 2;
    }
    const QStringList fees = feesOf(setup, job);
    const QStringList taken = fees.mid(0, 10);
    const Tables t = tablesOf(kind);
    // The amounts every line has at the second date (each converted and
    // rounded to cents, as the window shows them), for the reference.
    QStringList secondAmounts;
    {
        auto rs = setup.query(QStringLiteral("SELECT round(e.expensesum * r.rateofexchange / r.norm, 2)::text FROM bus_expense e"
                                          " JOIN inf_exchangerate r ON r.ycur = e.expensecurrid AND r.scur = 'CNY'"
                                          " AND CAST(? AS date) BETWEEN r.inuredate AND r.lapsedate"
                                          " WHERE e.consigncode = ? ORDER BY e.expenseid"),
                           {kSecondDate, job});
        for (int r = 0; rs && r < rs->recordCount(); ++r)
            secondAmounts << rs->at(r, 0).toString();
    }
    bool ready = true;
    const auto ours = [&] {
        ready = putBack(setup, kind, job, doc, lines);
        Window w = openDocument(kind, doc);
        if (which == TenOff)
            for (int i = 0; i < int(taken.size()); ++i)
                w.removeFirstRow();
        if (which == AllChanged)
            w.setDate(kSecondDate);
        QElapsedTimer clock;
        clock.start();
        ready = w.save() && ready;
        return vtbench::msSince(clock);
    };
    const auto ref = [&](bool bareLock) {
        ready = putBack(setup, kind, job, doc, lines) && readDocument(refDb, kind, doc);
        return reference(refDb, kind, doc, job, bareLock, [&] {
            switch (which) {
            case Unchanged:
                return bareLock || readStamps(refDb, kind, doc);
            case TenOff: {
                const QString list = vt::db::arrayValue(taken);
                return refDb.execute(QStringLiteral("UPDATE %1 SET bdelflag = 1 WHERE accountid = ?"
                                                 " AND expenseid = ANY (CAST(? AS citext[]))").arg(t.lines),
                                  {doc, list})
                    && (kind != Kind::Bill
                        || refDb.execute(QStringLiteral("UPDATE bus_expense SET accountid = '' WHERE accountid = ?"
                                                     " AND expenseid = ANY (CAST(? AS citext[]))"),
                                      {doc, list}))
                    && writeHeader(refDb, kind, doc, kFirstDate);
            }
            case AllChanged:
                // The header's new date alone: the database converts every
                // line from the header (written first, the lines would be
                // converted twice).
                return writeHeader(refDb, kind, doc, kSecondDate);
            }
            return false;
        });
    };
    const auto done = [&] {
        const int expected = which == TenOff ? lines - int(taken.size()) : lines;
        return ready && liveLines(setup, kind, doc) == expected
            && storedDate(setup, kind, doc) == (which == AllChanged ? kSecondDate : kFirstDate)
            && (which != AllChanged || lineAmounts(setup, kind, doc) == secondAmounts);
    };
    const QByteArray name = QByteArray(kind == Kind::Bill ? "bill" : "statement") + " of " + QByteArray::number(lines)
        + " lines: " + kCaseNames[which];
    for (const char *when : {", first in the process", ", next"}) {
        double o = -1, r = -1, bare = -1;
        bool ok = true;
        const auto runOurs = [&] {
            o = ours();
            ok = ok && done();
        };
        const auto runRef = [&] {
            r = ref(false);
            ok = ok && done();
            if (which == Unchanged) {
                bare = ref(true);
                ok = ok && done();
            }
        };
        if (vtbench::oursFirst()) {
            runOurs();
            runRef();
        } else {
            runRef();
            runOurs();
        }
        if (!ok || o < 0 || r < 0) {
            std::fprintf(stderr, "%s%s: a side did not leave the document as it should\n", name.constData(), when);
            return 5;
        }
        vtbench::report((name + when).constData(), o, r, 2.0);
        if (which == Unchanged)
            vtbench::report((name + when + " (against the bare lock of its row)").constData(), o, bare);
    }
    if (!putBack(setup, kind, job, doc, lines))
        return 2;
    return 0;
}

QList<Kind> benchKinds()
{
    QList<Kind> kinds;
    for (const QString &k : vtbench::env("VT_BENCH_KINDS", "bill,statement").split(u',', Qt::SkipEmptyParts))
        kinds << (k.trimmed() == u"statement" ? Kind::Statement : Kind::Bill);
    return kinds;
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
    // A process of one case: "b:2000:1".
    if (const QString one = qEnvironmentVariable("VT_BENCH_CASE"); !one.isEmpty()) {
        const QStringList p = one.split(u':');
        return runCase(p.value(0) == u"s" ? Kind::Statement : Kind::Bill, p.value(1).toInt(), Case(p.value(2).toInt()));
    }
    // The round: the documents made (and their first saves run) here, then
    // each case in a process of its own.
    for (const Kind kind : benchKinds())
        for (const int lines : vtbench::benchSizes("30,2000")) {
            const QString job = jobOf(kind, lines);
            if (!makeJob(job, partyOf(kind, job), lines))
                return 1;
            const QString doc = ensureDocument(kind, job, lines);
            if (doc.isEmpty() || !putBack(vt::core::Db(), kind, job, doc, lines))
                return 2;
        }
    // The planner knows the documents as a working database's statistics
    // would.
    if (!vt::core::Db().execute(QStringLiteral("ANALYZE bus_account, bus_accountdetail, bus_statementaccount,"
                                               " bus_statementaccountdetail")))
        return 1;
    for (const Kind kind : benchKinds())
        for (const int lines : vtbench::benchSizes("30,2000"))
            for (const Case which : {Unchanged, TenOff, AllChanged}) {
                QProcess p;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("VT_BENCH_CASE"), QStringLiteral("%1:%2:%3")
                                                                .arg(kind == Kind::Bill ? QStringLiteral("b") : QStringLiteral("s"))
                                                                .arg(lines)
                                                                .arg(int(which)));
                p.setProcessEnvironment(env);
                p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                p.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
                if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
                    std::fprintf(stderr, "case %s failed (exit %d)\n", qPrintable(env.value(QStringLiteral("VT_BENCH_CASE"))),
                                 p.exitCode());
                    return 5;
                }
                const QByteArray out = p.readAllStandardOutput();
                std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
                std::fflush(stdout);
            }
    return 0;
}
