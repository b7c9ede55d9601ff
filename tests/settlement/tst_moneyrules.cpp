// Every money figure by one rule, on the demo account set and on one built
// with the shapes the demo lacks (tests/support/shapes_account_set.sql):
// each figure a view, list or layout computes is computed again here from
// the stored rows by hand rules and compared:
//   - a fee converts at its rate, to the cent; figures add the fees' cents;
//   - live fees only;
//   - a document's line holds its conversion; what a fee still owes is its
//     amount less what is written off, in its own currency, converted as its
//     line was, to the cent;
//   - a document's figures are signed in its direction (receivable less
//     payable, as its amount).
// The views that compute money are read from db/structure.sql: one added
// later and not checked here fails, named.
#include "tests/support/TestMain.h"
#include "client/core/DocumentLines.h"
#include "client/core/LoginSession.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/settlement/AccountPickers.h"
#include "client/grid/ListLoader.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/frmAccount.h"
#include "client/settlement/frmStatementAccount.h"
#include "client/fees/frmFeeYw.h"
#include "client/settlement/SettlementLookups.h"
#include "client/settlement/WriteOffSearch.h"
#include "client/settlement/WriteOffWindows.h"
#include "client/reports/FeePivot.h"
#include "client/invoices/InvoiceRecords.h"
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include "db/SchemaUpdater.h"
#include "platform/db/Connection.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutXml.h"
#include "platform/report/PageDocument.h"
#include "platform/report/ReportRunner.h"
#include "platform/report/RowSource.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/settlement/SettlementTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_FrmAccountSearch.h"
#include "ui_frmAccSelect.h"
#include "ui_frmAccount.h"
#include "ui_frmStatementAccount.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <map>
#include <thread>

using namespace vt;
using namespace vt::settlement;
using test::column;
using test::feeExec;
using test::feeValue;

namespace {

QString sourceDir() { return qEnvironmentVariable("VT_SOURCE_DIR"); }

Decimal dec(const QVariant &v) { return Decimal::parse(v.toString().trimmed()).value_or(Decimal()); }
QString cents(const Decimal &d) { return d.toString(2); }

struct Fee {
    QString id, job, party, currency, kind; // kind: 应收 / 应付
    Decimal sum, writtenOff, rate;
    int sign = 1; // receivable +1, payable -1
    bool live = true;
};

struct Bill {
    QString id, currency, type;
    Decimal stored;
    std::vector<std::pair<QString, Decimal>> lines; // fee, stored line amount
};

// A bill's figures by hand.
struct BillFigures {
    Decimal amount, owed, writtenOff;
};

} // namespace

class TstMoneyRules : public QObject {
    Q_OBJECT
    QString m_set;
    db::ConnectionParams m_params;
    std::map<QString, Fee> m_fees;
    std::vector<Bill> m_bills;

    static std::optional<db::Recordset> rows(const QString &sql, const QVariantList &params = {})
    {
        auto rs = core::Db().query(sql, params);
        if (!rs)
            qWarning() << sql << core::Db().lastError().message;
        return rs;
    }

    // A fresh copy of the account set as the process-wide connection (kept
    // while the next test uses the same set).
    bool useSet(const QString &set)
    {
        if (m_set == set)
            return true;
        m_set.clear();
        m_params = set == QLatin1String("demo") ? test::freshDemoDatabase(QStringLiteral("_") + set)
                                                : test::freshDatabase(QStringLiteral("_") + set);
        if (m_params.server.isEmpty())
            return false;
        core::editLogin().connection = std::make_unique<db::Connection>();
        if (!core::Db().open(m_params))
            return false;
        if (set != QLatin1String("demo")) {
            // The shapes set goes in as the one file of a folder of its own.
            QTemporaryDir dir;
            if (!dir.isValid()
                || !QFile::copy(sourceDir() + QStringLiteral("/tests/support/shapes_account_set.sql"),
                                dir.filePath(QStringLiteral("0001_shapes.sql"))))
                return false;
            const auto r = schema::updateFrom(core::Db(), schema::Stream::Demo, dir.path());
            if (!r.ok) {
                qWarning() << r.error;
                return false;
            }
        }
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::editLogin().userName = QStringLiteral("系统管理员");
        core::ResetRightsCache();
        m_set = set;
        return readStoredRows();
    }

    // The stored rows the hand rules start from: fees, bills and their lines.
    bool readStoredRows()
    {
        m_fees.clear();
        m_bills.clear();
        auto f = rows(QStringLiteral("SELECT expenseid, consigncode, balanceunitid, expensecurrid, expensesum, "
                                     "apportionamount, rate, binorout, bdelflag, occurdate::date AS day FROM bus_expense"));
        // The rate table as stored, for a fee stored without its rate.
        auto rates = rows(QStringLiteral("SELECT ycur, scur, norm, rateofexchange, inuredate, lapsedate FROM inf_exchangerate"));
        if (!rates)
            return false;
        // The rate valid on the day into yuan: an empty last day open-ended,
        // the latest start among those valid.
        const auto rateOn = [&](const QString &currency, const QDate &day) -> std::optional<Decimal> {
            if (currency.compare(QStringLiteral("CNY"), Qt::CaseInsensitive) == 0)
                return Decimal(qint64(1));
            std::optional<Decimal> found;
            QDate from;
            for (int i = 0; i < rates->recordCount(); ++i) {
                if (rates->at(i, QStringLiteral("ycur")).toString().compare(currency, Qt::CaseInsensitive) != 0
                    || rates->at(i, QStringLiteral("scur")).toString().compare(QStringLiteral("CNY"), Qt::CaseInsensitive) != 0)
                    continue;
                const QDate start = rates->at(i, QStringLiteral("inuredate")).toDate();
                const QVariant end = rates->at(i, QStringLiteral("lapsedate"));
                if ((start.isValid() && day < start) || (!end.isNull() && day > end.toDate()))
                    continue;
                if (found && start <= from)
                    continue;
                from = start;
                found = (dec(rates->at(i, QStringLiteral("rateofexchange"))).divide(dec(rates->at(i, QStringLiteral("norm"))), 8))
                            .value();
            }
            return found;
        };
        auto b = rows(QStringLiteral("SELECT accountid, accountcurr, accounttype, accountamount FROM bus_account "
                                     "WHERE delflag = 0 ORDER BY accountid"));
        auto l = rows(QStringLiteral("SELECT accountid, expenseid, settledamount FROM bus_accountdetail WHERE bdelflag = 0"));
        if (!f || !b || !l)
            return false;
        for (int r = 0; r < f->recordCount(); ++r) {
            Fee fee;
            fee.id = f->at(r, QStringLiteral("expenseid")).toString();
            fee.job = f->at(r, QStringLiteral("consigncode")).toString();
            fee.party = f->at(r, QStringLiteral("balanceunitid")).toString();
            fee.currency = f->at(r, QStringLiteral("expensecurrid")).toString();
            fee.sum = dec(f->at(r, QStringLiteral("expensesum")));
            fee.writtenOff = dec(f->at(r, QStringLiteral("apportionamount")));
            fee.rate = f->at(r, QStringLiteral("rate")).isNull() ? Decimal(qint64(1)) : dec(f->at(r, QStringLiteral("rate")));
            // Stored without its rate: converted on its day all the same.
            if (fee.rate.isZero())
                fee.rate = rateOn(fee.currency, f->at(r, QStringLiteral("day")).toDate()).value_or(Decimal());
            fee.sign = f->at(r, QStringLiteral("binorout")).toInt() == 0 ? 1 : -1;
            fee.kind = fee.sign > 0 ? QStringLiteral("应收") : QStringLiteral("应付");
            fee.live = f->at(r, QStringLiteral("bdelflag")).toInt() == 0;
            m_fees[fee.id.toUpper()] = fee;
        }
        std::map<QString, size_t> index;
        for (int r = 0; r < b->recordCount(); ++r) {
            Bill bill;
            bill.id = b->at(r, QStringLiteral("accountid")).toString();
            bill.currency = b->at(r, QStringLiteral("accountcurr")).toString();
            bill.type = b->at(r, QStringLiteral("accounttype")).toString();
            bill.stored = dec(b->at(r, QStringLiteral("accountamount")));
            index[bill.id.toUpper()] = m_bills.size();
            m_bills.push_back(bill);
        }
        for (int r = 0; r < l->recordCount(); ++r) {
            const auto it = index.find(l->at(r, QStringLiteral("accountid")).toString().toUpper());
            if (it != index.end())
                m_bills[it->second].lines.emplace_back(l->at(r, QStringLiteral("expenseid")).toString().toUpper(),
                                                       dec(l->at(r, QStringLiteral("settledamount"))));
        }
        return !m_bills.empty();
    }

    // The bill's figures by the hand rules: its amount the net of its lines;
    // what each fee still owes converted as its line was; all signed in the
    // bill's direction, added exactly and rounded to the cent once.
    BillFigures handFigures(const Bill &bill) const
    {
        Decimal net, owedNet;
        for (const auto &[feeId, line] : bill.lines) {
            const Fee &fee = m_fees.at(feeId);
            net += line * Decimal(qint64(fee.sign));
            if (!fee.sum.isZero())
                owedNet += (((fee.sum - fee.writtenOff) * line).divide(fee.sum, 12, RoundingMode::HalfAwayFromZero)).value()
                           * Decimal(qint64(fee.sign));
        }
        const int direction = net.sign() != 0 ? net.sign() : (bill.type == QStringLiteral("我方应付") ? -1 : 1);
        BillFigures f;
        f.amount = net.abs().round(2, RoundingMode::HalfAwayFromZero);
        f.owed = (owedNet * Decimal(qint64(direction))).round(2, RoundingMode::HalfAwayFromZero);
        f.writtenOff = f.amount - f.owed;
        return f;
    }


    // A fee's figure in yuan by hand: at its rate, to the cent.
    static Decimal yuan(const Decimal &d, const Fee &f) { return (d * f.rate).round(2, RoundingMode::HalfAwayFromZero); }

    // The live fees of a job.
    std::vector<const Fee *> jobFees(const QString &job) const
    {
        std::vector<const Fee *> out;
        for (const auto &[id, fee] : m_fees)
            if (fee.live && fee.job.compare(job, Qt::CaseInsensitive) == 0)
                out.push_back(&fee);
        return out;
    }
    QStringList jobs() const
    {
        QStringList out;
        for (const auto &[id, fee] : m_fees)
            if (fee.live && !out.contains(fee.job, Qt::CaseInsensitive))
                out << fee.job;
        return out;
    }

    // The rows a print layout's query gives for these parameters.
    static std::vector<QVariantMap> layoutRows(const QString &file, const report::QueryParameters &p)
    {
        report::Layout l;
        QString why;
        if (!report::loadLayoutFile(file, &l, &why)) {
            qWarning() << file << why;
            return {};
        }
        auto src = report::QueryRowSource::open(core::Db(), l.source, p, &why);
        if (!src) {
            qWarning() << file << why;
            return {};
        }
        std::vector<QVariantMap> out;
        while (src->next()) {
            QVariantMap row;
            for (int i = 0; i < src->fieldNames().size(); ++i)
                row.insert(src->fieldNames()[i], src->value(i));
            out.push_back(row);
        }
        return out;
    }
    static report::QueryParameters firstParameter(const QString &value)
    {
        report::QueryParameters p;
        for (int i = 0; i < 20; ++i)
            p.insert(QStringLiteral("CS_%1").arg(i), QString());
        p[QStringLiteral("CS_0")] = value;
        return p;
    }

    // The print layouts outside the statistics that sum money in their
    // query, by their path under designer/Print.
    static QStringList moneySummingLayouts()
    {
        static const QRegularExpression sums(QStringLiteral(R"(sum\((?:(?!\bsum\().){0,160}?\b(expensesum|apportionamount|settledamount|jsje|)"
                                                            R"(accountamount|incomeamount|incomeappamount|expenseappamount)\b)"),
                                             QRegularExpression::DotMatchesEverythingOption);
        QStringList out;
        const QString root = sourceDir() + QStringLiteral("/designer/Print/");
        for (QDirIterator it(root, {QStringLiteral("*.rpx")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            const QString name = path.mid(root.size());
            if (name.startsWith(QStringLiteral("统计报表/")))
                continue;
            QFile f(path);
            if (f.open(QIODevice::ReadOnly) && sums.match(QString::fromUtf8(f.readAll())).hasMatch())
                out << name;
        }
        out.sort();
        return out;
    }

    // The client's statements that sum money, by their source file under
    // client/: the text of every string literal of the file searched.
    static QStringList moneySummingClientFiles()
    {
        static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
        static const QRegularExpression sums(QStringLiteral(R"(sum\((?:(?!\bsum\().){0,160}?\b(expensesum|apportionamount|settledamount|jsje|)"
                                                            R"(accountamount|incomeamount|incomeappamount|expenseappamount|amount)\b)"),
                                             QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
        QStringList out;
        const QString root = sourceDir() + QStringLiteral("/client/");
        for (QDirIterator it(root, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            QString text;
            for (auto m = literal.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();)
                text += m.next().captured(1);
            if (sums.match(text).hasMatch())
                out << path.mid(root.size());
        }
        out.sort();
        return out;
    }

    // The job sheets among them: their query totals a job's fees per side
    // and currency (a 小计 per line, or one 合计 text).
    static QStringList jobSheetLayouts()
    {
        static const QRegularExpression total(QStringLiteral(R"(\bas (小计|合计)[\s,])"));
        QStringList out;
        for (const QString &name : moneySummingLayouts()) {
            QFile f(sourceDir() + QStringLiteral("/designer/Print/") + name);
            if (f.open(QIODevice::ReadOnly) && total.match(QString::fromUtf8(f.readAll())).hasMatch())
                out << name;
        }
        return out;
    }

    // Every statistics layout, by its path under designer/Print/统计报表.
    static QStringList statisticsLayouts()
    {
        QStringList out;
        const QString root = sourceDir() + QStringLiteral("/designer/Print/统计报表/");
        for (QDirIterator it(root, {QStringLiteral("*.rpx")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            out << it.next().mid(root.size());
        out.sort();
        return out;
    }
    // A statistics run over the period by sailing day: every party and
    // salesman, the department given.
    static report::QueryParameters statisticsRun(const QString &from, const QString &to, const QString &department)
    {
        report::QueryParameters p = firstParameter(from);
        p[QStringLiteral("CS_1")] = to;
        p[QStringLiteral("CS_2")] = QStringLiteral("*");
        p[QStringLiteral("CS_8")] = department;
        p[QStringLiteral("CS_9")] = QStringLiteral("*");
        p[QStringLiteral("CS_10")] = from + QStringLiteral("至") + to;
        p[QStringLiteral("CS_11")] = QStringLiteral("开航日期");
        p[QStringLiteral("CS_19")] = QStringLiteral("全部");
        return p;
    }
    // An older release's fee: Hong Kong dollars on a day before the rates
    // begin, kept without a rate, receivable of SH02 on SJ02 (sailing in
    // October) and on its statement SD01.
    static bool addFeeWithoutRate()
    {
        return feeExec(QStringLiteral("SET LOCAL session_replication_role = replica"))
            && feeExec(QStringLiteral(
                "INSERT INTO bus_expense (expenseid, consigncode, balanceunitid, balanceunitname, expensetypeid,"
                " expensetypename, expensecurrid, expensesum, rate, occurdate, binorout, bauditing) VALUES"
                " ('SF95', 'SJ02', 'SH02', '新名乙公司', 'S33', '文件费', 'HKD', 1000, 0, DATE '2025-06-01', 0, 1)"))
            && feeExec(QStringLiteral("INSERT INTO bus_statementaccountdetail (accountid, expenseid, bdelflag, sz)"
                                      " VALUES ('SD01', 'SF95', 0, '收入')"))
            && feeExec(QStringLiteral("SET LOCAL session_replication_role = origin"));
    }
    static bool namesFeeWithoutRate(const QString &text)
    {
        return text.contains(QStringLiteral("SF95")) && text.contains(QStringLiteral("没有汇率"));
    }

    static QStringList sets() { return {QStringLiteral("demo"), QStringLiteral("shapes")}; }
    static void setRows()
    {
        QTest::addColumn<QString>("set");
        for (const QString &s : sets())
            QTest::newRow(qPrintable(s)) << s;
    }

    // Every live bill's figures in the three bill views against the hand rules.
    QStringList billViewFaults()
    {
        struct View {
            const char *name, *key, *amount, *owed, *writtenOff;
        };
        static const View views[] = {
            {"vw_account1", "帐单号", "金额", "余额", "核销金额"},
            {"vw_account", "帐单号", "金额", nullptr, "已销金额"},
            {"vw_feeyw_account", "accountid", "accountamount", "balance", "apportioned"},
        };
        QStringList faults;
        for (const View &v : views) {
            auto rs = rows(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(v.name)));
            if (!rs)
                return {QStringLiteral("%1 unreadable").arg(QString::fromLatin1(v.name))};
            std::map<QString, int> at;
            for (int r = 0; r < rs->recordCount(); ++r)
                at[rs->at(r, QString::fromUtf8(v.key)).toString().toUpper()] = r;
            for (const Bill &bill : m_bills) {
                const auto it = at.find(bill.id.toUpper());
                if (it == at.end()) {
                    faults << QStringLiteral("%1 lacks %2").arg(QString::fromLatin1(v.name), bill.id);
                    continue;
                }
                const BillFigures hand = handFigures(bill);
                const auto check = [&](const char *column, const Decimal &expected) {
                    if (!column)
                        return;
                    const Decimal shown = dec(rs->at(it->second, QString::fromUtf8(column)));
                    if (shown != expected)
                        faults << QStringLiteral("%1 %2 %3: %4, by hand %5")
                                      .arg(QString::fromLatin1(v.name), bill.id, QString::fromUtf8(column), cents(shown),
                                           cents(expected));
                };
                check(v.amount, hand.amount);
                check(v.owed, hand.owed);
                check(v.writtenOff, hand.writtenOff);
            }
        }
        return faults;
    }

private slots:
    void cleanupTestCase() { core::editLogin().connection.reset(); }

    // The bill lists (search, a job's bills, the job fee window's tab) show
    // each live bill's 金额, 核销金额 and 余额 as the hand rules give them.
    void billListsByHand_data() { setRows(); }
    void billListsByHand()
    {
        QFETCH(QString, set);
        QVERIFY(useSet(set));
        const QStringList faults = billViewFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // A bill an older release stored without a currency holds its lines
    // unrounded (each fee's amount at its stored rate). Its written-off figure
    // and balance are rounded once, as its amount is: nothing written off
    // lists 0.00 and the whole amount owed; a part written off agrees to the
    // cent with the exact figure; the three add up in every bill list.
    void unroundedLinesWrittenOffToTheCent_data()
    {
        QTest::addColumn<QString>("writtenOff"); // of each of the two USD 100 fees
        QTest::addColumn<QString>("shown");      // 金额|核销金额|余额
        QTest::newRow("nothing") << QStringLiteral("0") << QStringLiteral("200.01|0.00|200.01");
        // Exactly 2 × 33.33 × 1.000051 = 66.6634 written off, 133.3468 owed.
        QTest::newRow("a third of each") << QStringLiteral("33.33") << QStringLiteral("200.01|66.66|133.35");
        QTest::newRow("in full") << QStringLiteral("100") << QStringLiteral("200.01|200.01|0.00");
    }
    void unroundedLinesWrittenOffToTheCent()
    {
        QFETCH(QString, writtenOff);
        QFETCH(QString, shown);
        QVERIFY(useSet(QStringLiteral("shapes")));
        db::Transaction tx(core::Db());
        QVERIFY(tx.started());
        QVERIFY(feeExec(QStringLiteral("SET LOCAL session_replication_role = replica")));
        QVERIFY(feeExec(QStringLiteral(
            "INSERT INTO bus_expense (expenseid, consigncode, balanceunitid, balanceunitname, expensecurrid, expensesum,"
            " apportionamount, rate, occurdate, binorout) VALUES"
            " ('SF81', 'SJ02', 'SH02', '新名乙公司', 'USD', 100, ?, 1.000051, DATE '2026-11-03', 0),"
            " ('SF82', 'SJ02', 'SH02', '新名乙公司', 'USD', 100, ?, 1.000051, DATE '2026-11-03', 0)"),
                        {writtenOff, writtenOff}));
        QVERIFY(feeExec(QStringLiteral(
            "INSERT INTO bus_account (accountid, consigncode, accounttype, balanceco, balancecono, operatorid, operatordate,"
            " forebalancedate, accountcurr, accountamount) VALUES ('SZ81', 'SJ02', '我方应收', '新名乙公司', 'SH02',"
            " 'CAOZUO', TIMESTAMP '2026-11-10 09:00', TIMESTAMP '2026-12-31', '', 0)")));
        QVERIFY(feeExec(QStringLiteral(
            "INSERT INTO bus_accountdetail (accountid, expenseid, bdelflag, settledamount)"
            " SELECT 'SZ81', expenseid, 0, expensesum * rate FROM bus_expense WHERE expenseid IN ('SF81', 'SF82')")));
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_account SET accountamount = round(abs(bill_lines_net(accountid)), 2)"
                                       " WHERE accountid = 'SZ81'")));
        QVERIFY(feeExec(QStringLiteral("SET LOCAL session_replication_role = origin")));
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(settledamount::text, '|') FROM bus_accountdetail"
                                         " WHERE accountid = 'SZ81'")),
                 QStringLiteral("100.0051|100.0051"));
        const QString figures = QStringLiteral("SELECT %2::numeric(19,2)::text || '|' || %3::numeric(19,2)::text || '|' ||"
                                               " %4::numeric(19,2)::text FROM %1 WHERE %5 = 'SZ81'");
        QCOMPARE(feeValue(figures.arg(QStringLiteral("vw_account1"), QStringLiteral("金额"), QStringLiteral("核销金额"),
                                      QStringLiteral("余额"), QStringLiteral("帐单号"))),
                 shown);
        QCOMPARE(feeValue(figures.arg(QStringLiteral("vw_feeyw_account"), QStringLiteral("accountamount"),
                                      QStringLiteral("apportioned"), QStringLiteral("balance"), QStringLiteral("accountid"))),
                 shown);
        QCOMPARE(feeValue(QStringLiteral("SELECT 已销金额::numeric(19,2)::text FROM vw_account WHERE 帐单号 = 'SZ81'")),
                 shown.section(u'|', 1, 1));
    }

    // Rates edited, added and deleted after the documents change no stored
    // bill's figures: a bill paid in full still owes 0.00 in every list.
    void rateEditsLeaveStoredBills_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("edit");
        for (const QString &s : sets()) {
            QTest::addRow("%s, every rate up a tenth", qPrintable(s))
                << s << QStringLiteral("UPDATE inf_exchangerate SET rateofexchange = rateofexchange * 1.1");
            QTest::addRow("%s, rates deleted", qPrintable(s)) << s << QStringLiteral("DELETE FROM inf_exchangerate");
        }
    }
    void rateEditsLeaveStoredBills()
    {
        QFETCH(QString, set);
        QFETCH(QString, edit);
        QVERIFY(useSet(set));
        // A bill whose every fee is written off in full owes nothing.
        int paidInFull = 0;
        for (const Bill &bill : m_bills) {
            bool all = !bill.lines.empty();
            for (const auto &l : bill.lines)
                all = all && m_fees.at(l.first).writtenOff == m_fees.at(l.first).sum;
            if (all) {
                ++paidInFull;
                QCOMPARE(cents(handFigures(bill).owed), QStringLiteral("0.00"));
            }
        }
        if (set == QLatin1String("shapes"))
            QVERIFY(paidInFull > 0);
        db::Transaction tx(core::Db());
        QVERIFY(tx.started());
        QVERIFY(feeExec(edit));
        const QStringList faults = billViewFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The bill list window: its rows as the hand rules give them, and its
    // three totals per currency, each the sum of that currency's rows.
    void billListWindowTotals_data() { setRows(); }
    void billListWindowTotals()
    {
        QFETCH(QString, set);
        QVERIFY(useSet(set));
        frmAccSelect list;
        QVERIFY(list.Search());
        spread::SpreadGrid *g = list.ui()->Grid1;
        QVERIFY(g->MaxRows() > 0);
        std::map<QString, Decimal> amount, writtenOff, owed;
        QSet<QString> currencies;
        for (int r = 1; r <= g->MaxRows(); ++r) {
            const QString id = core::GetSpreadCellByField(g, r, QStringLiteral("帐单号")).trimmed().toUpper();
            const auto bill = std::find_if(m_bills.begin(), m_bills.end(), [&](const Bill &b) { return b.id.toUpper() == id; });
            QVERIFY2(bill != m_bills.end(), qPrintable(id));
            const BillFigures hand = handFigures(*bill);
            QCOMPARE(dec(core::GetSpreadCellByField(g, r, QStringLiteral("余额"))), hand.owed);
            const QString c = bill->currency.toUpper();
            currencies.insert(c);
            amount[c] += hand.amount;
            writtenOff[c] += hand.writtenOff;
            owed[c] += hand.owed;
        }
        const auto perCurrency = [](const std::map<QString, Decimal> &sums) {
            QStringList parts;
            for (const auto &[c, s] : sums)
                parts << c + u' ' + FormatMoney(s);
            return parts.join(QStringLiteral("  "));
        };
        QCOMPARE(list.ui()->txtSum->text(), perCurrency(amount));
        QCOMPARE(list.ui()->txtApportion->text(), perCurrency(writtenOff));
        QCOMPARE(list.ui()->txtBalance->text(), perCurrency(owed));
        if (set == QLatin1String("shapes"))
            QVERIFY(currencies.size() >= 3);
    }

    // The bill search and the bill list choose their bills, then sum only
    // those bills' lines per bill before they meet the bills again. Each
    // bill they show has the figures of its lines joined to it and grouped
    // by the bill, in the same order: live or voided bills, one job's (two
    // bills of one job, a line moved between them), credits, part payments,
    // several currencies.
    void billListsSumLinesPerBill_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<QString>("job");
        for (const QString &s : sets()) {
            QTest::addRow("%s, live bills", qPrintable(s)) << s << false << QString();
            QTest::addRow("%s, voided bills", qPrintable(s)) << s << true << QString();
        }
        QTest::newRow("shapes, one job's bills") << QStringLiteral("shapes") << false << QStringLiteral("SJ03");
        QTest::newRow("shapes, another job's bills") << QStringLiteral("shapes") << false << QStringLiteral("SJ04");
    }
    void billListsSumLinesPerBill()
    {
        QFETCH(QString, set);
        QFETCH(bool, voided);
        QFETCH(QString, job);
        QVERIFY(useSet(set));
        db::Transaction tx(core::Db());
        QVERIFY(tx.started());
        // The bill with most lines voided, one of the others' lines with it.
        QVERIFY(feeExec(QStringLiteral("SET LOCAL session_replication_role = replica")));
        QVERIFY(feeExec(QStringLiteral(
            "UPDATE bus_account SET delflag = 1 WHERE accountid = (SELECT a.accountid FROM bus_account a"
            " WHERE a.delflag = 0 ORDER BY (SELECT count(*) FROM bus_accountdetail d WHERE d.accountid = a.accountid"
            " AND d.bdelflag = 0) DESC, a.accountid LIMIT 1)")));
        QVERIFY(feeExec(QStringLiteral("SET LOCAL session_replication_role = origin")));
        // The figures of each bill's lines joined to it and grouped by the bill.
        const QString written = QStringLiteral(
            "(round(CASE WHEN a.accounttype = '我方应付' THEN -1 ELSE 1 END * coalesce(sum("
            "   CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END * coalesce(d.settledamount, 0)), 0), 2)"
            " - round(CASE WHEN a.accounttype = '我方应付' THEN -1 ELSE 1 END * coalesce(sum("
            "   CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END * CASE WHEN coalesce(e.expensesum, 0) = 0 THEN 0"
            "   ELSE (e.expensesum - coalesce(e.apportionamount, 0)) * coalesce(d.settledamount, 0) / e.expensesum END),"
            "   0), 2))");
        auto expected = rows(
            QStringLiteral(
                "SELECT a.accountid, round(a.accountamount, 2) AS amount, round(a.accountamount - %1, 2) AS owed,"
                " CASE WHEN count(e.expenseid) > 0 AND bool_and(abs(coalesce(e.expensesum, 0)) <= abs(e.apportionamount))"
                " THEN 1 ELSE 0 END AS cleared, round(%1, 2) AS writtenoff, count(e.expenseid) AS lines"
                " FROM bus_account a"
                " LEFT JOIN (bus_accountdetail d JOIN bus_expense e ON e.expenseid = d.expenseid)"
                " ON d.accountid = a.accountid AND d.bdelflag = 0"
                " WHERE a.delflag = ? AND (? = '' OR a.consigncode = ?)"
                " GROUP BY a.accountid ORDER BY lower(a.accountid::text)")
                .arg(written),
            {voided ? 1 : 0, job, job});
        QVERIFY(expected);
        QVERIFY(expected->recordCount() > 0);
        int lines = 0, cleared = 0;
        for (int r = 0; r < expected->recordCount(); ++r) {
            lines += expected->at(r, QStringLiteral("lines")).toInt();
            cleared += expected->at(r, QStringLiteral("cleared")).toInt();
        }
        QVERIFY(lines > 0);
        if (set == QLatin1String("shapes") && !voided && job.isEmpty())
            QVERIFY(cleared > 0 && cleared < expected->recordCount());

        spread::SpreadGrid searched;
        FrmAccountSearch search(&searched);
        search.ui()->Check1->setChecked(voided);
        search.ui()->txtConsignCode->setText(job);
        frmAccSelect list;
        list.ui()->Check1->setChecked(voided);
        list.ui()->txtConsignCode->setText(job);
        test::MessageRecorder rec;
        QVERIFY(search.Search());
        QVERIFY(list.Search());
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        for (spread::SpreadGrid *g : {&searched, list.ui()->Grid1}) {
            QCOMPARE(g->MaxRows(), expected->recordCount());
            for (int r = 0; r < expected->recordCount(); ++r) {
                const auto cell = [&](const char *field) {
                    return core::GetSpreadCellByField(g, r + 1, QString::fromUtf8(field)).trimmed();
                };
                const QString bill = expected->at(r, QStringLiteral("accountid")).toString();
                QCOMPARE(cell("帐单号"), bill);
                QCOMPARE(dec(cell("金额")), dec(expected->at(r, QStringLiteral("amount"))));
                QCOMPARE(dec(cell("余额")), dec(expected->at(r, QStringLiteral("owed"))));
                QCOMPARE(dec(cell("核销金额")), dec(expected->at(r, QStringLiteral("writtenoff"))));
                QCOMPARE(cell("核销").toInt(), expected->at(r, QStringLiteral("cleared")).toInt());
                // The lines' version the commands on the row compare: as
                // one bill's lines read it now.
                QString version;
                QVERIFY(core::ReadDocumentLines(QStringLiteral("bus_account"), {bill}, version));
                QCOMPARE(core::GetSpreadCellByField(g, r + 1, core::kLinesCaption), version);
            }
        }
    }

    // The bill lists read each bill's lines once: their sums and their
    // version come from one grouping of the chosen bills' lines.
    void billListsReadTheirLinesOnce_data()
    {
        QTest::addColumn<bool>("voided");
        QTest::addColumn<QString>("job");
        QTest::newRow("live bills") << false << QString();
        QTest::newRow("one job's bills") << false << QStringLiteral("SJ03");
    }
    void billListsReadTheirLinesOnce()
    {
        QFETCH(bool, voided);
        QFETCH(QString, job);
        QVERIFY(useSet(QStringLiteral("shapes")));
        FrmAccountSearch search(nullptr);
        search.ui()->Check1->setChecked(voided);
        search.ui()->txtConsignCode->setText(job);
        grid::ListRequest request;
        request.condition = search.searchCondition();
        grid::ListLoader loader(FrmAccountSearch::billListDefinition(voided));
        QString sql;
        QVariantList values;
        QVERIFY(loader.buildStatement(request, &sql, &values));
        QVERIFY(sql.contains(core::kLinesCaption));
        auto plan = rows(QStringLiteral("EXPLAIN (FORMAT JSON) ") + sql, values);
        QVERIFY(plan && plan->recordCount() == 1);
        const QString text = plan->at(0, 0).toString();
        QCOMPARE(text.count(QStringLiteral("\"Relation Name\": \"bus_accountdetail\"")), 1);
        // Nothing sorts or groups by the bill's key as its case-blind type,
        // which lowers both keys at every comparison: the lines are grouped
        // by the key lowered once.
        QStringList caseBlind;
        const std::function<void(const QJsonObject &)> walk = [&](const QJsonObject &node) {
            for (const char *keys : {"Sort Key", "Group Key"})
                for (const QJsonValue &k : node.value(QLatin1String(keys)).toArray())
                    if (k.toString().contains(QLatin1String("accountid")) && !k.toString().contains(QLatin1String("lower(")))
                        caseBlind << node.value(QLatin1String("Node Type")).toString() + u' ' + k.toString();
            for (const QJsonValue &child : node.value(QLatin1String("Plans")).toArray())
                walk(child.toObject());
        };
        walk(QJsonDocument::fromJson(text.toUtf8()).array().at(0).toObject().value(QLatin1String("Plan")).toObject());
        QVERIFY2(caseBlind.isEmpty(), qPrintable(caseBlind.join(QStringLiteral("; "))));
    }

    // A job's receivables, payables and profit: each live fee in yuan at its
    // rate to the cent, then added.
    void jobProfitByHand_data() { setRows(); }
    void jobProfitByHand()
    {
        QFETCH(QString, set);
        QVERIFY(useSet(set));
        std::map<QString, std::pair<Decimal, Decimal>> jobs;
        for (const auto &[id, fee] : m_fees)
            if (fee.live) {
                const Decimal base = (fee.sum * fee.rate).round(2, RoundingMode::HalfAwayFromZero);
                (fee.sign > 0 ? jobs[fee.job.toUpper()].first : jobs[fee.job.toUpper()].second) += base;
            }
        auto rs = rows(QStringLiteral("SELECT 工作号, 应收金额, 应付金额, 预计利润 FROM vw_ysyf_expense"));
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), int(jobs.size()));
        for (int r = 0; r < rs->recordCount(); ++r) {
            const QString job = rs->at(r, QStringLiteral("工作号")).toString().toUpper();
            const auto &[in, out] = jobs[job];
            QCOMPARE(dec(rs->at(r, QStringLiteral("应收金额"))), in);
            QCOMPARE(dec(rs->at(r, QStringLiteral("应付金额"))), out);
            QCOMPARE(dec(rs->at(r, QStringLiteral("预计利润"))), in - out);
        }
    }

    // The per-fee figures of the fee lists: what is left, what is owed in
    // yuan, the settled figure in yuan, each by hand.
    void feeFiguresByHand_data() { setRows(); }
    void feeFiguresByHand()
    {
        QFETCH(QString, set);
        QVERIFY(useSet(set));
        struct Column {
            const char *view, *column;
            std::function<Decimal(const Fee &)> hand;
        };
        const auto yuan = [](const Decimal &d, const Fee &f) { return (d * f.rate).round(2, RoundingMode::HalfAwayFromZero); };
        const std::vector<Column> columns = {
            {"vw_accountfee", "jsje", [&](const Fee &f) { return yuan(f.sum, f); }},
            {"vw_statementfee", "jsje", [&](const Fee &f) { return yuan(f.sum, f); }},
            {"vw_statementfee", "rmb", [&](const Fee &f) { return yuan(f.sum - f.writtenOff, f); }},
            {"vw_expensesearch", "arrears", [](const Fee &f) { return f.sum - f.writtenOff; }},
        };
        QStringList faults;
        for (const Column &c : columns) {
            auto rs = rows(QStringLiteral("SELECT expenseid, %1 AS v FROM %2").arg(QString::fromLatin1(c.column),
                                                                                   QString::fromLatin1(c.view)));
            QVERIFY(rs);
            for (int r = 0; r < rs->recordCount(); ++r) {
                const Fee &fee = m_fees.at(rs->at(r, QStringLiteral("expenseid")).toString().toUpper());
                const Decimal shown = dec(rs->at(r, QStringLiteral("v")));
                if (shown != c.hand(fee))
                    faults << QStringLiteral("%1.%2 %3: %4, by hand %5")
                                  .arg(QString::fromLatin1(c.view), QString::fromLatin1(c.column), fee.id,
                                       shown.toString(), cents(c.hand(fee)));
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join(u'\n')));
    }

    // Every view of db/structure.sql that sums, converts or subtracts money
    // is one of those checked above; a new one fails here, named.
    void everyMoneyViewIsChecked()
    {
        static const QSet<QString> checked = {
            // bill lists (billListsByHand, rateEditsLeaveStoredBills, billListsSumLinesPerBill)
            QStringLiteral("vw_accountsums"), QStringLiteral("vw_account"), QStringLiteral("vw_account1"),
            QStringLiteral("vw_feeyw_account"), QStringLiteral("vw_accountlines"),
            // fee lists (feeFiguresByHand)
            QStringLiteral("vw_accountfee"), QStringLiteral("vw_statementfee"), QStringLiteral("vw_expensesearch"),
            // job profit (jobProfitByHand)
            QStringLiteral("vw_ysyf_expense"),
            // the fee picker's remaining amounts: a subtraction in the fee's currency, no conversion
            QStringLiteral("vw_accselectfee"),
        };
        QFile file(sourceDir() + QStringLiteral("/db/structure.sql"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        static const QRegularExpression view(QStringLiteral(R"(CREATE (?:MATERIALIZED )?VIEW public\.(\w+) AS(.*?);\n)"),
                                             QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression money(
            QStringLiteral(R"((expensesum|apportionamount|settledamount|jsje|accountamount|commision|incomeamount|)"
                           R"(incomeappamount|expenseappamount|writtenoff|rate)\b)"));
        static const QRegularExpression arithmetic(QStringLiteral(R"(sum\(|round\(|settle_conversion\(| \* | - )"));
        QStringList found, unchecked;
        for (auto it = view.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            bool computes = false;
            for (const QString &line : m.captured(2).split(u'\n'))
                computes = computes || (line.contains(money) && line.contains(arithmetic));
            if (!computes)
                continue;
            found << m.captured(1);
            if (!checked.contains(m.captured(1)))
                unchecked << m.captured(1);
        }
        QVERIFY(found.size() >= checked.size() - 1);
        QVERIFY2(unchecked.isEmpty(), qPrintable(QStringLiteral("money views not checked: ") + unchecked.join(u',')));
    }

    // Every statement of the client that sums money and every print layout
    // outside the statistics whose query sums money is one computed here by
    // hand (the slot named beside it); one added later fails here, named.
    void everyMoneySumIsComputed()
    {
        static const QMap<QString, QString> client = {
            {QStringLiteral("settlement/WriteOffSearch.cpp"), QStringLiteral("jobWriteOffSumsByHand")},
            {QStringLiteral("reports/FeePivot.cpp"), QStringLiteral("dayReportByHand")},
            {QStringLiteral("settlement/WriteOffFeePickers.cpp"), QStringLiteral("arrearsByPartyByHand")},
            {QStringLiteral("settlement/frmAccount.cpp"), QStringLiteral("billSummaryByHand")},
            // Not a figure shown as money: what a cancel would leave of a
            // receipt, said in a refusal's words (the receipt's own sum).
            {QStringLiteral("settlement/IncomeRecords.cpp"), QString()},
            // Weights and volumes of a consolidation, no money.
            {QStringLiteral("cargo/ConsolidationRecords.cpp"), QString()},
        };
        static const QMap<QString, QString> layouts = {
            {QStringLiteral("对帐单/对帐单.rpx"), QStringLiteral("statementPrintByHand")},
        };
        QStringList unchecked;
        for (const QString &f : moneySummingClientFiles())
            if (!client.contains(f))
                unchecked << QStringLiteral("client/") + f;
        // The job sheets sum each side's fees per currency (jobSheetTotalsByHand).
        for (const QString &f : moneySummingLayouts())
            if (!layouts.contains(f) && !jobSheetLayouts().contains(f))
                unchecked << QStringLiteral("designer/Print/") + f;
        QVERIFY2(unchecked.isEmpty(), qPrintable(QStringLiteral("money sums not computed by hand: ") + unchecked.join(u',')));
        QVERIFY(!jobSheetLayouts().isEmpty());
        for (const QString &f : jobSheetLayouts())
            QVERIFY2(moneySummingLayouts().contains(f), qPrintable(f));
    }

    // Each job's fees in yuan for the write-off figures of one job: each
    // live fee at its rate to the cent, then added; what is not written off
    // the rest.
    void jobWriteOffSumsByHand_data() { setRows(); }
    void jobWriteOffSumsByHand()
    {
        QFETCH(QString, set);
        QVERIFY(useSet(set));
        for (const QString &job : jobs()) {
            Decimal in, inDone, out, outDone;
            for (const Fee *f : jobFees(job)) {
                (f->sign > 0 ? in : out) += yuan(f->sum, *f);
                (f->sign > 0 ? inDone : outDone) += yuan(f->writtenOff, *f);
            }
            settlement::JobWriteOffSums sums;
            db::DbError error;
            QVERIFY2(settlement::ReadJobWriteOffSums(job, QString(), &sums, &error), qPrintable(error.message));
            QCOMPARE(cents(sums.income), cents(in));
            QCOMPARE(cents(sums.noIncome), cents(in - inDone));
            QCOMPARE(cents(sums.outcome), cents(out));
            QCOMPARE(cents(sums.noOutcome), cents(out - outDone));
        }
    }

    // The day report's pivot: per job the receivables and payables in yuan,
    // their difference and the whole job's profit, each fee to the cent.
    void dayReportByHand_data() { setRows(); }
    void dayReportByHand()
    {
        QFETCH(QString, set);
        QVERIFY(useSet(set));
        reports::FeeFilter filter;
        QString why;
        const auto pivot = reports::GetImportCustBillRS(filter, reports::FeePivotOptions(), &why);
        QVERIFY2(pivot, qPrintable(why));
        QVERIFY(!pivot->records.empty());
        // The report's columns are its fee types': fees of a named type.
        auto typed = rows(QStringLiteral("SELECT e.expenseid FROM bus_expense e JOIN info_expensetype t"
                                         " ON t.expensetypeid = e.expensetypeid WHERE t.cname IS NOT NULL"));
        QVERIFY(typed);
        QSet<QString> ofType;
        for (int r = 0; r < typed->recordCount(); ++r)
            ofType.insert(typed->at(r, 0).toString().toUpper());
        for (int r = 0; r < int(pivot->records.size()); ++r) {
            Decimal in, out, profit;
            for (const Fee *f : jobFees(pivot->records[size_t(r)].job)) {
                profit += yuan(f->sum, *f) * Decimal(qint64(f->sign));
                if (ofType.contains(f->id.toUpper()))
                    (f->sign > 0 ? in : out) += yuan(f->sum, *f);
            }
            QCOMPARE(cents(pivot->amount(r, reports::kReceivableSum).value_or(Decimal())), cents(in));
            QCOMPARE(cents(pivot->amount(r, reports::kPayableSum).value_or(Decimal())), cents(out));
            QCOMPARE(cents(pivot->amount(r, reports::kJobProfit).value_or(Decimal())), cents(profit));
        }
    }

    // The job sheets (operation sheets, booking forms, the job's bill):
    // each side's fees per currency, each to the cent, then added.
    void jobSheetTotalsByHand_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("layout");
        for (const QString &s : sets())
            for (const QString &l : jobSheetLayouts())
                QTest::addRow("%s, %s", qPrintable(s), qPrintable(l)) << s << l;
    }
    void jobSheetTotalsByHand()
    {
        QFETCH(QString, set);
        QFETCH(QString, layout);
        QVERIFY(useSet(set));
        int checked = 0;
        for (const QString &job : jobs()) {
            std::map<QString, Decimal> hand; // "应收 USD" → total
            for (const Fee *f : jobFees(job))
                hand[f->kind + u' ' + f->currency.toUpper()] += f->sum.round(2, RoundingMode::HalfAwayFromZero);
            const auto rows = layoutRows(sourceDir() + QStringLiteral("/designer/Print/") + layout, firstParameter(job));
            for (const QVariantMap &row : rows) {
                if (row.contains(QStringLiteral("小计"))) {
                    if (row.value(QStringLiteral("费用号")).isNull())
                        continue;
                    const QString group = row.value(QStringLiteral("收支")).toString() + u' '
                                          + row.value(QStringLiteral("币种")).toString().toUpper();
                    QCOMPARE(cents(dec(row.value(QStringLiteral("小计")))), cents(hand[group]));
                    ++checked;
                } else {
                    // "应收 USD 1,234.00；应付 CNY ..." on every row.
                    // Thousands grouped as the print's to_char groups them.
                    const auto grouped = [](const Decimal &d) {
                        QString t = d.toString(2, RoundingMode::HalfAwayFromZero);
                        const qsizetype sign = t.startsWith(u'-') ? 1 : 0;
                        for (qsizetype at = t.indexOf(u'.') - 3; at > sign; at -= 3)
                            t.insert(at, u',');
                        return t;
                    };
                    QStringList parts;
                    for (const auto &[group, total] : hand)
                        parts << group + u' ' + grouped(total);
                    QCOMPARE(row.value(QStringLiteral("合计")).toString(), parts.join(QStringLiteral("；")));
                    ++checked;
                }
            }
        }
        QVERIFY(checked > 0);
    }

    // The statement print: each line's 欠款RMB (欠款rmb as the server names it)
    // what its fee still owes in
    // yuan to the cent, the total their sum signed in the statement's
    // direction.
    void statementPrintByHand_data() { setRows(); }
    void statementPrintByHand()
    {
        QFETCH(QString, set);
        QVERIFY(useSet(set));
        auto statements = rows(QStringLiteral("SELECT accountid FROM bus_statementaccount WHERE delflag = 0 ORDER BY 1"));
        QVERIFY(statements && statements->recordCount() > 0);
        for (int s = 0; s < statements->recordCount(); ++s) {
            const QString id = statements->at(s, 0).toString();
            const auto printed = layoutRows(sourceDir() + QStringLiteral("/designer/Print/对帐单/对帐单.rpx"), firstParameter(id));
            QVERIFY(!printed.empty());
            Decimal net;
            for (const QVariantMap &row : printed) {
                const QString feeId = row.value(QStringLiteral("费用号")).toString().toUpper();
                if (feeId.isEmpty())
                    continue;
                const Fee &fee = m_fees.at(feeId);
                const Decimal owed = yuan(fee.sum - fee.writtenOff, fee);
                QCOMPARE(cents(dec(row.value(QStringLiteral("欠款rmb")))), cents(owed));
                net += owed * Decimal(qint64(fee.sign));
            }
            QCOMPARE(cents(dec(printed.front().value(QStringLiteral("欠款合计")))), cents(net.abs()));
        }
    }

    // The arrears by party: each party's audited live fees not written off
    // in full, what each still owes converted into yuan by today's rate to
    // the cent, then added.
    void arrearsByPartyByHand_data() { setRows(); }
    void arrearsByPartyByHand()
    {
        QFETCH(QString, set);
        QVERIFY(useSet(set));
        frmExpenseAmortizeCo list;
        list.bInOrOut = 0;
        test::MessageRecorder rec;
        QVERIFY(list.Refresh());
        spread::SpreadGrid *g = list.GRID1;
        QVERIFY(g->MaxRows() > 0);
        auto audited = rows(QStringLiteral("SELECT expenseid FROM bus_expense WHERE bauditing = 1 AND bspecial = 0"));
        QVERIFY(audited);
        QSet<QString> isAudited;
        for (int r = 0; r < audited->recordCount(); ++r)
            isAudited.insert(audited->at(r, 0).toString().toUpper());
        std::map<QString, Decimal> hand;
        for (const auto &[id, fee] : m_fees)
            if (fee.live && fee.sign > 0 && isAudited.contains(id) && fee.sum > fee.writtenOff)
                hand[fee.party.toUpper()] += (((fee.sum - fee.writtenOff)
                                               * dec(feeValue(QStringLiteral("SELECT settle_conversion(?, settle_base_currency(), current_date)"),
                                                              {fee.currency})))
                                                  .round(2, RoundingMode::HalfAwayFromZero));
        QCOMPARE(g->MaxRows(), int(hand.size()));
        for (int r = 1; r <= g->MaxRows(); ++r) {
            const QString party = core::GetSpreadCellByField(g, r, QStringLiteral("单位代码")).trimmed().toUpper();
            QCOMPARE(core::GetSpreadCellByField(g, r, QStringLiteral("拖欠金额")).trimmed(), FormatMoney(hand[party]));
        }
    }

    // The bill window's summary per currency: the fees of the bill's live
    // lines, their amounts added per currency.
    void billSummaryByHand_data() { setRows(); }
    void billSummaryByHand()
    {
        QFETCH(QString, set);
        QVERIFY(useSet(set));
        for (const Bill &bill : m_bills) {
            std::map<QString, Decimal> hand;
            for (const auto &[feeId, line] : bill.lines)
                hand[m_fees.at(feeId).currency.toUpper()] += m_fees.at(feeId).sum;
            auto rs = rows(QStringLiteral("SELECT upper(currency::text), sum(amount) FROM bill_lines_seen(CAST(? AS citext)) GROUP BY 1"), {bill.id});
            QVERIFY(rs);
            QCOMPARE(rs->recordCount(), int(hand.size()));
            for (int r = 0; r < rs->recordCount(); ++r)
                QCOMPARE(cents(dec(rs->at(r, 1))), cents(hand[rs->at(r, 0).toString()]));
        }
    }

    // Every view, client statement and print layout that multiplies an
    // amount by a fee's stored rate takes it through the one conversion
    // (settle_fee_rate): a fee stored without its rate is converted, never
    // dropped. One added later that multiplies by the rate itself fails
    // here, named.
    void rateProductsGoThroughTheConversion()
    {
        static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
        static const QRegularExpression through(QStringLiteral(R"(settle_fee_rate\([^()]*(\([^()]*\)[^()]*)*\))"),
                                                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression product(
            QStringLiteral(R"(\*\s*(coalesce\(\s*)?(\w+\.)?rate\b|\b(\w+\.)?rate\s*(,\s*[^)]*\))?\s*\*)"),
            QRegularExpression::CaseInsensitiveOption);
        QStringList found;
        const auto check = [&](const QString &where, const QString &text) {
            QString rest = text;
            rest.remove(through);
            for (const QString &line : rest.split(u'\n'))
                if (line.contains(product))
                    found << where + QStringLiteral(": ") + line.trimmed().left(120);
        };
        QFile structure(sourceDir() + QStringLiteral("/db/structure.sql"));
        QVERIFY(structure.open(QIODevice::ReadOnly));
        static const QRegularExpression view(QStringLiteral(R"(CREATE (?:MATERIALIZED )?VIEW public\.(\w+) AS(.*?);\n)"),
                                             QRegularExpression::DotMatchesEverythingOption);
        int views = 0;
        for (auto it = view.globalMatch(QString::fromUtf8(structure.readAll())); it.hasNext(); ++views) {
            const auto m = it.next();
            check(m.captured(1), m.captured(2));
        }
        QVERIFY(views > 20);
        for (const QString &dir : {QStringLiteral("/client/"), QStringLiteral("/designer/")})
            for (QDirIterator it(sourceDir() + dir, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
                 it.hasNext();) {
                QFile f(it.next());
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
                for (int n = 0; n < lines.size(); ++n) {
                    QString text;
                    for (auto m = literal.globalMatch(lines[n]); m.hasNext();)
                        text += m.next().captured(1);
                    check(QStringLiteral("%1:%2").arg(f.fileName().mid(sourceDir().size() + 1)).arg(n + 1), text);
                }
            }
        for (QDirIterator it(sourceDir() + QStringLiteral("/designer/Print/"), {QStringLiteral("*.rpx")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                check(f.fileName().mid(sourceDir().size() + 1), QString::fromUtf8(f.readAll()));
        }
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("amounts multiplied by the stored rate:\n") + found.join(u'\n')));
    }

    // Where fees' figures in yuan are added (client statements, print and
    // statistics layouts, views), a fee without a rate is said: the sum takes
    // each fee through settle_fee_yuan, which refuses naming the fee, or the
    // place names such fees beside its sum (settle_fee_rate(...) IS NULL). A
    // place added later that adds settle_fee_rate's figures without a word
    // fails here, named.
    void feeYuanSumsSayFeesWithoutRate()
    {
        static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
        static const QRegularExpression summed(QStringLiteral(R"(\bsum\((?:(?!\bsum\().){0,200}?settle_fee_rate\()"),
                                               QRegularExpression::DotMatchesEverythingOption
                                                   | QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression named(
            QStringLiteral(R"(settle_fee_rate\([^()]*(\([^()]*\)[^()]*)*\)\)?\s+IS\s+(NOT\s+)?NULL)"),
            QRegularExpression::CaseInsensitiveOption);
        QStringList found;
        int places = 0;
        const auto check = [&](const QString &where, const QString &text) {
            if (!text.contains(QStringLiteral("settle_fee_"), Qt::CaseInsensitive))
                return;
            ++places;
            if (summed.match(text).hasMatch() && !named.match(text).hasMatch())
                found << where;
        };
        QFile structure(sourceDir() + QStringLiteral("/db/structure.sql"));
        QVERIFY(structure.open(QIODevice::ReadOnly));
        static const QRegularExpression view(QStringLiteral(R"(CREATE (?:MATERIALIZED )?VIEW public\.(\w+) AS(.*?);\n)"),
                                             QRegularExpression::DotMatchesEverythingOption);
        for (auto it = view.globalMatch(QString::fromUtf8(structure.readAll())); it.hasNext();) {
            const auto m = it.next();
            check(m.captured(1), m.captured(2));
        }
        for (QDirIterator it(sourceDir() + QStringLiteral("/client/"), {QStringLiteral("*.cpp")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            QString text;
            for (auto m = literal.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();)
                text += m.next().captured(1);
            check(f.fileName().mid(sourceDir().size() + 1), text);
        }
        for (QDirIterator it(sourceDir() + QStringLiteral("/designer/Print/"), {QStringLiteral("*.rpx")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                check(f.fileName().mid(sourceDir().size() + 1), QString::fromUtf8(f.readAll()));
        }
        QVERIFY(places >= 10);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("fees' yuan figures added without a word for a fee without rate:\n")
                                             + found.join(u'\n')));
    }

    // Every statistics layout that adds fees in yuan refuses, naming it, a
    // fee stored without its rate instead of counting it 0; the others run.
    void statisticsSayAFeeWithoutRate_data()
    {
        QTest::addColumn<QString>("layout");
        for (const QString &l : statisticsLayouts())
            QTest::newRow(qPrintable(l)) << l;
    }
    void statisticsSayAFeeWithoutRate()
    {
        QFETCH(QString, layout);
        QVERIFY(useSet(QStringLiteral("shapes")));
        db::Transaction tx(core::Db());
        QVERIFY(tx.started());
        QVERIFY(addFeeWithoutRate());
        report::Layout l;
        QString why;
        QVERIFY2(report::loadLayoutFile(sourceDir() + QStringLiteral("/designer/Print/统计报表/") + layout, &l, &why),
                 qPrintable(why));
        auto src = report::QueryRowSource::open(
            core::Db(), l.source,
            statisticsRun(QStringLiteral("2026-10-01"), QStringLiteral("2026-12-31"), QStringLiteral("空运进口部")), &why);
        if (!l.source.contains(QStringLiteral("settle_fee_"), Qt::CaseInsensitive)) {
            QVERIFY2(src, qPrintable(why));
            return;
        }
        QVERIFY2(!src, "a fee without its rate counted as nothing");
        QVERIFY2(namesFeeWithoutRate(why), qPrintable(why));
    }

    // The figures added outside the statistics say such a fee too: a job's
    // write-off sums (核销情况统计), a statement's amount owed in yuan and its
    // capitals in the window, at its save and in its print.
    void addedFiguresSayAFeeWithoutRate()
    {
        QVERIFY(useSet(QStringLiteral("shapes")));
        db::Transaction tx(core::Db());
        QVERIFY(tx.started());
        QVERIFY(addFeeWithoutRate());
        frmStatementAccount w;
        QVERIFY(w.CmdLoad_bus_StatementAccount(QStringLiteral("SD01")));
        QVERIFY(w.CmdLoad_bus_StatementAccountDetail(QStringLiteral("SD01")));
        QVERIFY2(namesFeeWithoutRate(w.ui()->lblOwed->text()), qPrintable(w.ui()->lblOwed->text()));
        w.ComputeSummary();
        QCOMPARE(w.ui()->lblSum->text(), QString());
        const QString stored = feeValue(QStringLiteral("SELECT hzsm FROM bus_statementaccount WHERE accountid = 'SD01'"));
        test::MessageRecorder rec;
        QVERIFY(!w.Save());
        QVERIFY2(namesFeeWithoutRate(rec.lastText()), qPrintable(rec.lastText()));
        QCOMPARE(feeValue(QStringLiteral("SELECT hzsm FROM bus_statementaccount WHERE accountid = 'SD01'")), stored);
        report::Layout l;
        QString why;
        QVERIFY2(report::loadLayoutFile(sourceDir() + QStringLiteral("/designer/Print/对帐单/对帐单.rpx"), &l, &why),
                 qPrintable(why));
        QVERIFY(!report::QueryRowSource::open(core::Db(), l.source, firstParameter(QStringLiteral("SD01")), &why));
        QVERIFY2(namesFeeWithoutRate(why), qPrintable(why));

        // Last: its refusal ends the transaction.
        settlement::JobWriteOffSums sums;
        db::DbError error;
        QVERIFY(!settlement::ReadJobWriteOffSums(QStringLiteral("SJ02"), QString(), &sums, &error));
        QVERIFY2(namesFeeWithoutRate(error.message), qPrintable(error.message));
    }

    // Every statistics layout at amounts up to what a fee's columns hold, in
    // several currencies: a job of its own sailing in a month of its own, one
    // receivable of the amount and a payable of CNY 1,000.00. Nothing aborts;
    // each figure in yuan is the fee at its rate to the cent, in the rows and
    // in the printed total.
    void statisticsAtTheColumnsLimits_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("amount");
        QTest::newRow("GBP 2,000,000") << QStringLiteral("GBP") << QStringLiteral("2000000.00");
        QTest::newRow("HKD 20,000,000") << QStringLiteral("HKD") << QStringLiteral("20000000.00");
        QTest::newRow("JPY 1,000,000,000") << QStringLiteral("JPY") << QStringLiteral("1000000000.00");
        QTest::newRow("JPY 1,000,000,000,000") << QStringLiteral("JPY") << QStringLiteral("1000000000000.00");
        QTest::newRow("USD 99,999,999,999,999.99") << QStringLiteral("USD") << QStringLiteral("99999999999999.99");
        QTest::newRow("CNY at the column's limit") << QStringLiteral("CNY") << QStringLiteral("999999999999999.99");
    }
    void statisticsAtTheColumnsLimits()
    {
        QFETCH(QString, currency);
        QFETCH(QString, amount);
        QVERIFY(useSet(QStringLiteral("shapes")));
        db::Transaction tx(core::Db());
        QVERIFY(tx.started());
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_currencykind (curid) VALUES ('GBP') ON CONFLICT DO NOTHING")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate)"
                                       " VALUES ('GBP', 'CNY', 100, 905.4321, DATE '2027-01-01')")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES ('SJ09', 'SJ09', '海运出口', '新建', 0)")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, khrq, yjddrq, wtdwdm, wtdwmc)"
                                       " VALUES ('SJ09', '2027-01-15', '2027-02-01', 'SH01', '上海甲货运公司')")));
        // Each fee with the rate the fee dialog stores: its day's conversion.
        QVERIFY(feeExec(QStringLiteral(
            "INSERT INTO bus_expense (expenseid, consigncode, consignid, balanceunitid, balanceunitname, balancetype,"
            " expensetypeid, expensetypename, expensecurrid, measureunitid, amount, unitprice, expensesum,"
            " commisionproportion, commision, rate, occurdate, operatedate, operator, bauditing, validateflag, bck,"
            " bspecial, binorout, bdelflag) SELECT v.id, 'SJ09', '', 'SH01', '上海甲货运公司', 'PREPAID', 'S31', '海运费',"
            " v.cur, 'SET', 1, v.sum, v.sum, 0, 0, round(settle_conversion(v.cur, 'CNY', DATE '2027-01-15'), 8),"
            " DATE '2027-01-15', DATE '2027-01-15', 'CAOZUO', 1, 1, 1, 0, v.dir, 0"
            " FROM (VALUES ('SB1', CAST(? AS citext), CAST(? AS numeric), 0), ('SB2', 'CNY', 1000, 1)) v (id, cur, sum, dir)"),
                        {currency, amount}));
        const Decimal rate = dec(feeValue(QStringLiteral("SELECT rate FROM bus_expense WHERE expenseid = 'SB1'")));
        QVERIFY(!rate.isZero());
        const Decimal sum = *Decimal::parse(amount);
        const Decimal in = (sum * rate).round(2, RoundingMode::HalfAwayFromZero), out(qint64(1000));
        const auto grouped = [](const Decimal &d) {
            QString t = d.toString(2, RoundingMode::HalfAwayFromZero);
            for (qsizetype at = t.indexOf(u'.') - 3; at > (t.startsWith(u'-') ? 1 : 0); at -= 3)
                t.insert(at, u',');
            return t;
        };
        // Per money column: the figure by hand.
        const std::map<QString, Decimal> hand = {{QStringLiteral("应收"), in},
                                                 {QStringLiteral("应付"), out},
                                                 {QStringLiteral("利润"), in - out}};
        for (const QString &layout : statisticsLayouts()) {
            report::Layout l;
            QString why;
            QVERIFY2(report::loadLayoutFile(sourceDir() + QStringLiteral("/designer/Print/统计报表/") + layout, &l, &why),
                     qPrintable(why));
            auto src = report::QueryRowSource::open(
                core::Db(), l.source,
                statisticsRun(QStringLiteral("2027-01-01"), QStringLiteral("2027-01-31"), QStringLiteral("海运出口部")),
                &why);
            QVERIFY2(src, qPrintable(layout + u' ' + why));
            std::map<QString, Decimal> shown;
            std::map<QString, Decimal> inCurrency; // 金额 per 币种, 合计 lines aside
            while (src->next()) {
                const QStringList names = src->fieldNames();
                const int kind = int(names.indexOf(QStringLiteral("工作号")));
                const bool total = (kind >= 0 && src->value(kind).toString() == QStringLiteral("合计"))
                                   || (names.contains(QStringLiteral("结算单位"))
                                       && src->value(int(names.indexOf(QStringLiteral("结算单位")))).toString()
                                              == QStringLiteral("合计"));
                for (const auto &[column, figure] : hand)
                    if (const int c = int(names.indexOf(column)); c >= 0 && !total)
                        shown[column] += dec(src->value(c));
                if (const int c = int(names.indexOf(QStringLiteral("金额"))); c >= 0 && !total)
                    inCurrency[src->value(int(names.indexOf(QStringLiteral("币种")))).toString().toUpper()] += dec(src->value(c));
            }
            for (const auto &[column, figure] : shown)
                QVERIFY2(figure == hand.at(column),
                         qPrintable(QStringLiteral("%1 %2: %3, by hand %4").arg(layout, column, cents(figure), cents(hand.at(column)))));
            // The party lists in the fees' own currency: the receivable or the payable.
            const std::map<QString, Decimal> own = layout.contains(QStringLiteral("应付"))
                                                       ? std::map<QString, Decimal>{{QStringLiteral("CNY"), out}}
                                                       : std::map<QString, Decimal>{{currency, sum.round(2, RoundingMode::HalfAwayFromZero)}};
            if (!inCurrency.empty())
                QCOMPARE(inCurrency, own);
            // The print: its pages made, the total in yuan printed to the cent.
            auto again = report::QueryRowSource::open(
                core::Db(), l.source,
                statisticsRun(QStringLiteral("2027-01-01"), QStringLiteral("2027-01-31"), QStringLiteral("海运出口部")),
                &why);
            QVERIFY2(again, qPrintable(why));
            const report::RunResult run = report::runReport(l, *again);
            QVERIFY2(run.ok(), qPrintable(layout + u' ' + run.error));
            if (shown.count(QStringLiteral("应收"))) {
                QString text;
                for (int page = 0; page < run.document->pageCount(); ++page)
                    text += run.document->pageText(page);
                QVERIFY2(text.contains(grouped(in)), qPrintable(layout + QStringLiteral(": no ") + grouped(in)));
            }
        }
    }

    // A fee an older release stored without its rate (0) takes its day's
    // rate once, at the upgrade step, and every list reads the stored rate;
    // one whose day has no rate keeps none, is named by the step and has no
    // figure in yuan anywhere (never 0), and its job's sums say so instead
    // of leaving it out. A base-currency fee's rate is 1, whatever an import
    // stored.
    void feesTakeTheirDayRateOnce()
    {
        QVERIFY(useSet(QStringLiteral("shapes")));
        // SF17 went through the step when the set was loaded.
        QCOMPARE(feeValue(QStringLiteral("SELECT trim_scale(rate)::text FROM bus_expense WHERE expenseid = 'SF17'")),
                 QStringLiteral("0.913"));
        QCOMPARE(cents(m_fees.at(QStringLiteral("SF17")).rate * Decimal(qint64(1000))), QStringLiteral("913.00"));
        db::Transaction tx(core::Db());
        QVERIFY(tx.started());
        // As older releases and imports left them: Hong Kong dollars on a
        // day with a rate and on one before the rates begin, and yuan at 1.05.
        QVERIFY(feeExec(QStringLiteral("SET LOCAL session_replication_role = replica")));
        QVERIFY(feeExec(QStringLiteral(
            "INSERT INTO bus_expense (expenseid, consigncode, balanceunitid, balanceunitname, expensecurrid, expensesum,"
            " rate, occurdate, binorout) VALUES"
            " ('SF91', 'SJ02', 'SH02', '旧名乙公司', 'HKD', 1000, 0, DATE '2026-11-03', 0),"
            " ('SF92', 'SJ02', 'SH02', '旧名乙公司', 'HKD', 1000, 0, DATE '2025-06-01', 0),"
            " ('SF93', 'SJ02', 'SH02', '旧名乙公司', 'CNY', 500, 1.05, DATE '2026-11-03', 0)")));
        QVERIFY(feeExec(QStringLiteral("SET LOCAL session_replication_role = origin")));
        const QString yuan = QStringLiteral("SELECT coalesce(jsje::numeric(19,2)::text, 'none') FROM %1 WHERE expenseid = ?");
        for (const QString &view : {QStringLiteral("vw_accountfee"), QStringLiteral("vw_statementfee")}) {
            QCOMPARE(feeValue(yuan.arg(view), {QStringLiteral("SF91")}), QStringLiteral("none"));
            QCOMPARE(feeValue(yuan.arg(view), {QStringLiteral("SF92")}), QStringLiteral("none"));
        }
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(t, '|') FROM settle_fill_fee_rates() t")),
                 QStringLiteral("费用 SF92（工作号 SJ02，HKD 1000，2025-06-01）当日没有HKD的汇率，仍无汇率：请设置汇率后在费用中填写。"));
        for (const QString &view : {QStringLiteral("vw_accountfee"), QStringLiteral("vw_statementfee")}) {
            QCOMPARE(feeValue(yuan.arg(view), {QStringLiteral("SF91")}), QStringLiteral("913.00"));
            QCOMPARE(feeValue(yuan.arg(view), {QStringLiteral("SF92")}), QStringLiteral("none"));
            QCOMPARE(feeValue(yuan.arg(view), {QStringLiteral("SF93")}), QStringLiteral("500.00"));
        }
        QCOMPARE(feeValue(QStringLiteral("SELECT coalesce(应收金额::text, 'none') || '|' || 无汇率费用 FROM vw_ysyf_expense"
                                         " WHERE 工作号 = 'SJ02'")),
                 QStringLiteral("none|SF92 HKD 1000.0000"));
        // A yuan fee written with another rate keeps 1.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET rate = 1.05 WHERE expenseid = 'SF93'")));
        QCOMPARE(feeValue(QStringLiteral("SELECT trim_scale(rate)::text FROM bus_expense WHERE expenseid = 'SF93'")),
                 QStringLiteral("1"));
    }

    // A document header is never stored without its currency: a bill, a
    // statement, an invoice and a debit note without one are refused by the
    // database in words, new or with their currency emptied.
    void documentsNeedTheirCurrency_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("said");
        QTest::newRow("bill") << QStringLiteral("INSERT INTO bus_account (accountid, accountcurr) VALUES ('NC1', '')")
                              << QStringLiteral("UPDATE bus_account SET accountcurr = ' ' WHERE accountid = 'SZ01'")
                              << QStringLiteral("帐单 %1 没有币种，不能保存：请先选择帐单币种！");
        QTest::newRow("statement") << QStringLiteral("INSERT INTO bus_statementaccount (accountid) VALUES ('NC1')")
                                   << QStringLiteral("UPDATE bus_statementaccount SET accountcurr = '' WHERE accountid = 'SD01'")
                                   << QStringLiteral("对帐单 %1 没有币种，不能保存：请先选择对帐单币种！");
        QTest::newRow("invoice") << QStringLiteral("INSERT INTO bus_invoice (invoiceid, opertype) VALUES ('NC1', 'INVOICE')")
                                 << QStringLiteral("UPDATE bus_invoice SET invoicecurrtype = NULL WHERE invoiceid = 'HAS1'")
                                 << QStringLiteral("发票 %1 没有币种，不能保存：请先选择发票币种！");
        QTest::newRow("debit note") << QStringLiteral("INSERT INTO bus_invoice (invoiceid, opertype) VALUES ('NC1', 'DEBIT NOTE')")
                                    << QStringLiteral("UPDATE bus_invoice SET invoicecurrtype = '' WHERE invoiceid = 'HAS2'")
                                    << QStringLiteral("帐单 %1 没有币种，不能保存：请先选择帐单币种！");
    }
    void documentsNeedTheirCurrency()
    {
        QFETCH(QString, insert);
        QFETCH(QString, empty);
        QFETCH(QString, said);
        QVERIFY(useSet(QStringLiteral("shapes")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_invoice (invoiceid, opertype, invoicecurrtype) VALUES"
                                       " ('HAS1', 'INVOICE', 'CNY'), ('HAS2', 'DEBIT NOTE', 'USD') ON CONFLICT DO NOTHING")));
        QVERIFY(!core::Db().execute(insert));
        QVERIFY2(core::Db().lastError().message.contains(said.arg(QStringLiteral("NC1"))), qPrintable(core::Db().lastError().message));
        QVERIFY(!core::Db().execute(empty));
        QVERIFY2(core::Db().lastError().message.contains(QStringLiteral("没有币种，不能保存")), qPrintable(core::Db().lastError().message));
        // Through the record class the client saves with: the same words.
        invoices::bus_Invoice header, writer;
        header.dr = core::Record::ModeNormal;
        QVERIFY(header.setInvoiceID(QStringLiteral("NC2")) && header.setInvoiceRemark(QStringLiteral("SJ01"))
                && header.setOperType(QStringLiteral("INVOICE")));
        QString aid;
        QVERIFY(!writer.ObjToDb(header, aid, nullptr));
        const QString message = header.lastError().isError() ? header.lastError().message : writer.lastError().message;
        QVERIFY2(message.contains(QStringLiteral("发票 NC2 没有币种，不能保存")), qPrintable(message));
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid IN ('NC1', 'NC2')")), QStringLiteral("0"));
    }

    // Figures per party group by the party's code: a renamed party is one
    // row, two parties of one name two; each row's money by hand.
    void statisticsByPartyCode_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("amountColumn");
        QTest::addColumn<int>("direction"); // 0 receivable, 1 payable, 2 profit
        QTest::newRow("profit by party") << QStringLiteral("利润统计表/汇总表/客户业务量利润统计表") << QStringLiteral("应收") << 0;
        QTest::newRow("receivables by party") << QStringLiteral("财务统计表/汇总表/应收帐款明细表") << QStringLiteral("金额") << 0;
        QTest::newRow("payables by party") << QStringLiteral("财务统计表/汇总表/应付帐款明细表") << QStringLiteral("金额") << 1;
    }
    void statisticsByPartyCode()
    {
        QFETCH(QString, layout);
        QFETCH(QString, amountColumn);
        QFETCH(int, direction);
        QVERIFY(useSet(QStringLiteral("shapes")));
        report::Layout l;
        QString why;
        QVERIFY2(report::loadLayoutFile(sourceDir() + QStringLiteral("/designer/Print/统计报表/") + layout + QStringLiteral(".rpx"),
                                        &l, &why),
                 qPrintable(why));
        report::QueryParameters p;
        for (int i = 0; i < 20; ++i)
            p.insert(QStringLiteral("CS_%1").arg(i), QString());
        p[QStringLiteral("CS_0")] = QStringLiteral("2026-10-01");
        p[QStringLiteral("CS_1")] = QStringLiteral("2026-12-31");
        p[QStringLiteral("CS_2")] = QStringLiteral("*");
        p[QStringLiteral("CS_10")] = QStringLiteral("2026年10月至12月");
        p[QStringLiteral("CS_11")] = QStringLiteral("开航日期");
        p[QStringLiteral("CS_19")] = QStringLiteral("全部");
        auto src = report::QueryRowSource::open(core::Db(), l.source, p, &why);
        QVERIFY2(src, qPrintable(why));
        const int name = int(src->fieldNames().indexOf(QStringLiteral("结算单位")));
        const int amount = int(src->fieldNames().indexOf(amountColumn));
        QVERIFY(name >= 0 && amount >= 0);
        // The shown rows by party name (合计 rows aside), summed.
        QMap<QString, int> rowsOf;
        QMap<QString, Decimal> shown;
        while (src->next()) {
            const QString n = src->value(name).toString();
            if (n == QStringLiteral("合计"))
                continue;
            ++rowsOf[n];
            shown[n] += dec(src->value(amount));
        }
        // By hand: the live fees of the jobs sailing in the period, per party
        // code, under the party's own name.
        QMap<QString, QString> names = {{QStringLiteral("SH01"), QStringLiteral("上海甲货运公司")},
                                        {QStringLiteral("SH02"), QStringLiteral("新名乙公司")},
                                        {QStringLiteral("SH03"), QStringLiteral("同名贸易公司")},
                                        {QStringLiteral("SH04"), QStringLiteral("同名贸易公司")}};
        QMap<QString, QSet<QString>> codesOf;
        QMap<QString, Decimal> hand;
        const QSet<QString> sailed = {QStringLiteral("SJ01"), QStringLiteral("SJ02"), QStringLiteral("SJ03"), QStringLiteral("SJ04")};
        for (const auto &[id, fee] : m_fees) {
            if (!fee.live || !sailed.contains(fee.job.toUpper()) || !names.contains(fee.party.toUpper()))
                continue;
            if ((direction == 0 && fee.sign < 0) || (direction == 1 && fee.sign > 0))
                continue;
            const QString n = names[fee.party.toUpper()];
            codesOf[n].insert(fee.party.toUpper());
            hand[n] += amountColumn == QStringLiteral("金额") ? fee.sum.round(2, RoundingMode::HalfAwayFromZero)
                                                               : (fee.sum * fee.rate).round(2, RoundingMode::HalfAwayFromZero);
        }
        for (auto it = codesOf.cbegin(); it != codesOf.cend(); ++it) {
            if (amountColumn == QStringLiteral("金额"))
                continue; // one row per party and currency: counted below
            QCOMPARE(rowsOf.value(it.key()), int(it.value().size()));
        }
        QCOMPARE(rowsOf.value(QStringLiteral("旧名乙公司")), 0);
        QCOMPARE(shown.keys(), hand.keys());
        for (auto it = hand.cbegin(); it != hand.cend(); ++it)
            QCOMPARE(shown.value(it.key()), it.value());
    }

    // The air-import statistics filter by the date kind they name, and the
    // print names it: SJ02 sails in October and arrives in November, SJ03
    // sails in November and arrives in December.
    void statisticsFilterByTheirDateKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("job");
        QTest::newRow("arrival") << QStringLiteral("到港日期") << QStringLiteral("SJ02");
        QTest::newRow("sailing") << QStringLiteral("开航日期") << QStringLiteral("SJ03");
    }
    void statisticsFilterByTheirDateKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, job);
        QVERIFY(useSet(QStringLiteral("shapes")));
        const QStringList layouts = {QStringLiteral("利润统计表/明细表/客户业务量利润统计表"),
                                     QStringLiteral("业务量统计表/明细表/客户业务量统计表")};
        for (const QString &layout : layouts) {
            report::Layout l;
            QString why;
            QVERIFY2(report::loadLayoutFile(sourceDir() + QStringLiteral("/designer/Print/统计报表/") + layout
                                                + QStringLiteral(".rpx"),
                                            &l, &why),
                     qPrintable(why));
            report::QueryParameters p;
            for (int i = 0; i < 20; ++i)
                p.insert(QStringLiteral("CS_%1").arg(i), QString());
            p[QStringLiteral("CS_0")] = QStringLiteral("2026-11-01");
            p[QStringLiteral("CS_1")] = QStringLiteral("2026-11-30");
            p[QStringLiteral("CS_2")] = QStringLiteral("*");
            p[QStringLiteral("CS_10")] = QStringLiteral("2026年11月");
            p[QStringLiteral("CS_11")] = kind;
            p[QStringLiteral("CS_19")] = QStringLiteral("空运进口");
            auto src = report::QueryRowSource::open(core::Db(), l.source, p, &why);
            QVERIFY2(src, qPrintable(why));
            const int jobCol = int(src->fieldNames().indexOf(QStringLiteral("工作号")));
            const int period = int(src->fieldNames().indexOf(QStringLiteral("期间")));
            QVERIFY(jobCol >= 0 && period >= 0);
            QStringList jobs;
            while (src->next()) {
                jobs << src->value(jobCol).toString();
                QVERIFY2(src->value(period).toString().contains(kind), qPrintable(src->value(period).toString()));
            }
            QCOMPARE(jobs, QStringList{job});
        }
    }

    // A document saved while a rate edit commits converts each currency and
    // day once: another desk's uncommitted dollar rate commits while the save
    // of two yuan lines onto a stored dollar bill waits; both lines convert at
    // one rate (the rate it committed), never one line at each.
    void oneConversionPerSave()
    {
        QVERIFY(useSet(QStringLiteral("shapes")));
        m_set.clear(); // the set gets a bill of this test's own
        QVERIFY(feeExec(QStringLiteral(
            "INSERT INTO bus_expense (expenseid, consigncode, consignid, balanceunitid, balanceunitname, balancetype,"
            " expensetypeid, expensetypename, expensecurrid, measureunitid, amount, unitprice, expensesum,"
            " commisionproportion, commision, rate, occurdate, operatedate, operator, bauditing, validateflag, bck,"
            " bspecial, binorout, bdelflag) SELECT id, 'SJ01', '', 'SH01', '上海甲货运公司', 'PREPAID', 'S33', '文件费',"
            " 'CNY', 'SET', 1, 450.10, 450.10, 0, 0, 1, DATE '2026-11-20', DATE '2026-11-20', 'CAOZUO', 1, 1, 1, 0, 0, 0"
            " FROM (VALUES ('RC1'), ('RC2')) v (id)")));
        QVERIFY(feeExec(QStringLiteral(
            "INSERT INTO bus_account (accountid, consigncode, accounttype, balanceco, balancecono, operatorid,"
            " operatordate, accountcurr) VALUES ('RZ1', 'SJ01', '我方应收', '上海甲货运公司', 'SH01', 'CAOZUO',"
            " TIMESTAMP '2026-11-20 10:00', 'USD')")));
        db::Connection rateDesk(QStringLiteral("rate_desk"));
        QVERIFY(rateDesk.open(m_params));
        db::Transaction edit(rateDesk);
        QVERIFY(edit.started());
        QVERIFY(rateDesk.execute(QStringLiteral("UPDATE inf_exchangerate SET rateofexchange = 700 WHERE ycur = 'USD'")));
        // The bill desk saves its lines, one statement each, on a thread of
        // its own (a connection stays in the thread that made it).
        std::atomic<int> pid{0};
        std::atomic<bool> saved{false};
        QString saveError;
        const db::ConnectionParams params = m_params;
        std::thread billDesk([&] {
            db::Connection c(QStringLiteral("bill_desk"));
            if (!c.open(params))
                return;
            pid = c.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
            db::Transaction tx(c);
            saved = tx.started()
                && c.execute(QStringLiteral("INSERT INTO bus_accountdetail (accountid, expenseid) VALUES ('RZ1', 'RC1')"))
                && c.execute(QStringLiteral("INSERT INTO bus_accountdetail (accountid, expenseid) VALUES ('RZ1', 'RC2')"))
                && tx.commit();
            if (!saved)
                saveError = c.lastError().message;
        });
        // The rate commits while the save waits on a lock.
        bool waiting = false;
        for (int i = 0; i < 6000 && !waiting; ++i) {
            QTest::qWait(10);
            waiting = pid != 0
                && feeValue(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ? AND wait_event_type = 'Lock'"),
                            {int(pid)}) == QStringLiteral("1");
        }
        QVERIFY(edit.commit());
        billDesk.join();
        QVERIFY(waiting);
        QVERIFY2(saved, qPrintable(saveError));
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(DISTINCT settledamount::numeric(19,2)::text, ',') "
                                         "FROM bus_accountdetail WHERE accountid = 'RZ1' AND bdelflag = 0")),
                 QStringLiteral("64.30"));
    }

    // A document holds one conversion per currency and day, on two desks:
    // a bill (statement) stored with a yuan line in dollars, another desk's
    // dollar rate edit committed, then this desk's second yuan line is
    // refused naming the rate, the stored line and total as they were; a
    // document made after the edit takes both lines at the one new rate.
    void documentConvertsEachCurrencyOnce_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("amount");
        QTest::newRow("bill") << QStringLiteral("bus_account") << QStringLiteral("bus_accountdetail")
                              << QStringLiteral("settledamount");
        QTest::newRow("statement") << QStringLiteral("bus_statementaccount") << QStringLiteral("bus_statementaccountdetail")
                                   << QStringLiteral("jsje");
    }
    void documentConvertsEachCurrencyOnce()
    {
        QFETCH(QString, header);
        QFETCH(QString, lines);
        QFETCH(QString, amount);
        QVERIFY(useSet(QStringLiteral("shapes")));
        m_set.clear(); // the set gets documents and a rate of this test's own
        QVERIFY(feeExec(QStringLiteral(
            "INSERT INTO bus_expense (expenseid, consigncode, consignid, balanceunitid, balanceunitname, balancetype,"
            " expensetypeid, expensetypename, expensecurrid, measureunitid, amount, unitprice, expensesum,"
            " commisionproportion, commision, rate, occurdate, operatedate, operator, bauditing, validateflag, bck,"
            " bspecial, binorout, bdelflag) SELECT id, 'SJ01', '', 'SH01', '上海甲货运公司', 'PREPAID', 'S33', '文件费',"
            " 'CNY', 'SET', 1, 450.10, 450.10, 0, 0, 1, DATE '2026-11-20', DATE '2026-11-20', 'CAOZUO', 1, 1, 1, 0, 0, 0"
            " FROM (VALUES ('OC1'), ('OC2'), ('OC3'), ('OC4')) v (id)")));
        const QString document = QStringLiteral(
            "INSERT INTO %1 (accountid, consigncode, accounttype, balanceco, balancecono, operatorid, operatordate,"
            " accountcurr) VALUES (?, 'SJ01', '我方应收', '上海甲货运公司', 'SH01', 'CAOZUO', TIMESTAMP '2026-11-20 10:00', 'USD')")
                                     .arg(header);
        const QString line = QStringLiteral("INSERT INTO %1 (accountid, expenseid) VALUES (?, ?)").arg(lines);
        QVERIFY(feeExec(document, {QStringLiteral("OZ1")}));
        QVERIFY(feeExec(line, {QStringLiteral("OZ1"), QStringLiteral("OC1")}));
        const QString stored = QStringLiteral("SELECT string_agg(%1::numeric(19,2)::text, ',' ORDER BY expenseid) FROM %2"
                                              " WHERE accountid = ? AND bdelflag = 0")
                                   .arg(amount, lines);
        QCOMPARE(feeValue(stored, {QStringLiteral("OZ1")}), QStringLiteral("62.08"));
        // The other desk edits the dollar rate of the document's day.
        db::Connection rateDesk(QStringLiteral("rate_desk"));
        QVERIFY(rateDesk.open(m_params));
        QVERIFY(rateDesk.execute(QStringLiteral("UPDATE inf_exchangerate SET rateofexchange = 700 WHERE ycur = 'USD'"
                                                " AND inuredate = DATE '2026-11-16'")));
        QVERIFY(!core::Db().execute(line, {QStringLiteral("OZ1"), QStringLiteral("OC2")}));
        const QString why = core::Db().lastError().message;
        QVERIFY2(why.contains(QStringLiteral("OZ1")) && why.contains(QStringLiteral("CNY换算为USD"))
                     && why.contains(QStringLiteral("0.14285714")),
                 qPrintable(why));
        QCOMPARE(feeValue(stored, {QStringLiteral("OZ1")}), QStringLiteral("62.08"));
        QCOMPARE(feeValue(QStringLiteral("SELECT accountamount::numeric(19,2)::text FROM %1 WHERE accountid = 'OZ1'").arg(header)),
                 QStringLiteral("62.08"));
        // Made after the edit: one conversion, the new rate.
        QVERIFY(feeExec(document, {QStringLiteral("OZ2")}));
        QVERIFY(feeExec(line, {QStringLiteral("OZ2"), QStringLiteral("OC3")}));
        QVERIFY(feeExec(line, {QStringLiteral("OZ2"), QStringLiteral("OC4")}));
        QCOMPARE(feeValue(stored, {QStringLiteral("OZ2")}), QStringLiteral("64.30,64.30"));
    }

    // A new bill is never stored without its currency: with the 币种 box
    // empty the save is refused and nothing is stored.
    void newBillNeedsItsCurrency()
    {
        QVERIFY(useSet(QStringLiteral("shapes")));
        QVERIFY(feeExec(QStringLiteral(
            "INSERT INTO bus_expense (expenseid, consigncode, consignid, balanceunitid, balanceunitname, balancetype,"
            " expensetypeid, expensetypename, expensecurrid, measureunitid, amount, unitprice, expensesum,"
            " commisionproportion, commision, rate, occurdate, operatedate, operator, bauditing, validateflag, bck,"
            " bspecial, binorout, bdelflag) VALUES ('HK1', 'SJ01', '', 'SH01', '上海甲货运公司', 'PREPAID', 'S33', '文件费',"
            " 'HKD', 'SET', 1, 1218.375, 1218.375, 0, 0, 0.913, DATE '2026-11-20', DATE '2026-11-20', 'CAOZUO', 1, 1, 1,"
            " 0, 0, 0) ON CONFLICT DO NOTHING")));
        const int before = feeValue(QStringLiteral("SELECT count(*) FROM bus_account")).toInt();
        fees::editFeeAccount().mode = 1;
        fees::editFeeAccount().context = {QStringLiteral("SJ01"), QStringLiteral("SH01"), QStringLiteral("上海甲货运公司"), QString()};
        frmAccount w;
        w.cmnInitBasic();
        QVERIFY(w.ui()->Grid1->MaxRows() > 0);
        w.ui()->cboAccountCurr->setCurrentIndex(-1);
        w.ui()->cboAccountCurr->setEditText(QString());
        test::MessageRecorder rec;
        QCOMPARE(w.Save(), AccountSaveResult::Failed);
        QVERIFY2(rec.texts().join(u'|').contains(QStringLiteral("请先选择帐单币种！")), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_account")).toInt(), before);
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_account WHERE coalesce(accountcurr, '') = ''")),
                 QStringLiteral("0"));
        m_set.clear();
    }

    // A stored document shows what it stored: reopened after a rate edit,
    // its lines show their stored amounts and add up to its stored total.
    void storedDocumentsShowStoredLines()
    {
        QVERIFY(useSet(QStringLiteral("shapes")));
        // SZ01 and SD01 were made before the dollar rate was edited.
        {
            frmAccount w;
            QVERIFY(w.CmdLoad_Bus_Account(QStringLiteral("SZ01")));
            QVERIFY(w.CmdLoad_Bus_AccountDetail(QStringLiteral("SZ01")));
            spread::SpreadGrid *g = w.ui()->Grid1;
            QCOMPARE(NetSettledAmount(g).abs(), dec(feeValue(QStringLiteral("SELECT accountamount FROM bus_account WHERE accountid = 'SZ01'"))));
            for (int r = 1; r <= g->MaxRows(); ++r)
                QCOMPARE(dec(core::GetSpreadCellByField(g, r, QStringLiteral("结算金额"))),
                         dec(feeValue(QStringLiteral("SELECT settledamount FROM bus_accountdetail WHERE accountid = 'SZ01'"
                                                     " AND expenseid = ? AND bdelflag = 0"),
                                      {core::GetSpreadCellByField(g, r, QStringLiteral("费用号")).trimmed()})));
        }
        {
            frmStatementAccount w;
            QVERIFY(w.CmdLoad_bus_StatementAccount(QStringLiteral("SD01")));
            QVERIFY(w.CmdLoad_bus_StatementAccountDetail(QStringLiteral("SD01")));
            spread::SpreadGrid *g = w.ui()->Grid1;
            QVERIFY(g->MaxRows() > 0);
            QCOMPARE(NetSettledAmount(g).abs(),
                     dec(feeValue(QStringLiteral("SELECT accountamount FROM bus_statementaccount WHERE accountid = 'SD01'"))));
        }
    }
};

VT_TEST_MAIN(TstMoneyRules)
#include "tst_moneyrules.moc"
