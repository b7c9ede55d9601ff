/*
 * Draws document numbers against a fresh PostgreSQL database and checks both the numbers and the
 * counter row left behind. A rule text such as C<X> is expanded with a counter kept in
 * inf_autoiddetail; the tests seed or reset that row, draw through core::GetAutoID,
 * core::GetVoucherNo or the server function b_zdbm, and read the row back. The test methods share
 * one database and one login connection, so they keep apart by using their own idtype or by
 * resetting the rows they need. A MessageRecorder stands ready where a draw may put up a message.
 */
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbering.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>
#include <thread>

using namespace vt;

// Qt runs a method once for each row its _data partner adds, all against the same database. The
// connection parameters are kept as a member because the threads of concurrentDrawing open
// connections of their own.
class TstNumbering : public QObject {
    Q_OBJECT

    db::ConnectionParams m_params;

    // Logs the server's message and hands the result back, so that callers wrap it in QVERIFY. A
    // QVERIFY in here would only leave this helper and let the test go on.
    static bool exec(const QString &sql, const QVariantList &params = {})
    {
        const bool ok = core::Db().execute(sql, params);
        if (!ok)
            qWarning() << core::Db().lastError().message;
        return ok;
    }
    // Returns the value as text, which lets counters and counts be compared with plain strings
    // such as 2000.
    static QString serverText(const QString &sql, const QVariantList &params = {})
    {
        return core::Db().scalar(sql, params).toString();
    }
    // A numbering type of its own with one rule in use.
    static bool addRule(const QString &type, const QString &rule, int digits, const QString &mode,
                        const QString &keySql, qint64 counter)
    {
        // A type that exists already is left alone, and the && skips the rule when the type could
        // not be written. keySql is pasted in as SQL, not bound, because callers pass expressions
        // like to_char(localtimestamp, 'MM') for the server to work out; it must come from
        // literals in the tests.
        return exec(QStringLiteral("INSERT INTO inf_autoid (idtype, iddesc, maxnum) VALUES (?, ?, 30) "
                                   "ON CONFLICT DO NOTHING"),
                    {type, type})
            && exec(QStringLiteral("INSERT INTO inf_autoiddetail (idtype, idrule, idcounter, maxvalue, idmode, "
                                   "idmodekey, nullity) VALUES (?, ?, ?, ?, ?, %1, 0)")
                        .arg(keySql),
                    {type, rule, counter, digits, mode});
    }

private slots:
    // Runs before the other tests; when a check in here fails, Qt skips them all.
    void initTestCase()
    {
        m_params = test::freshDatabase();
        QVERIFY(!m_params.server.isEmpty());
        // The login owns the connection. It has to be in place before core::Db() is first used on
        // the next line.
        core::editLogin().connection = std::make_unique<db::Connection>();
        QVERIFY(core::Db().open(m_params));
        // The rest draws as this user: staffCodeAndTypeCode changes the rydm of ADMIN and expects
        // <UserCode> to follow it.
        core::editLogin().userId = QStringLiteral("ADMIN");
    }

    // The rows fit one reading: the counter is padded with zeros to padBase digits, then the last
    // width digits are kept.
    void expandIDRule_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<qint64>("counter");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("padBase");
        QTest::addColumn<QString>("result");
        QTest::newRow("padded") << "<YYYY><MM>-<X>" << qint64(7) << 4 << 20 << "202612-0007";
        // 123456 fits into 20 digits and is then cut to its last four, so the leading 12 is lost
        // without an error.
        QTest::newRow("last digits") << "<YYYY><MM>-<X>" << qint64(123456) << 4 << 20 << "202612-3456";
        QTest::newRow("pad base") << "<YYYY><MM>-<X>" << qint64(7) << 20 << 4 << "202612-0007";
        // Five digits do not fit a pad base of 4. The result is an empty string, not a shortened
        // number that might repeat an earlier one.
        QTest::newRow("counter too long") << "<YYYY><MM>-<X>" << qint64(12345) << 20 << 4 << "";
        // Both <X> take the same counter: 3 is padded to 003 and cut to 03.
        QTest::newRow("words") << "<TypeCode><YY><MM><DD>/<X>/<X>" << qint64(3) << 2 << 3 << "ME261205/03/03";
        // ADMIN has no staff code at this point, so <UserCode> gives nothing and the dash stays in
        // front.
        QTest::newRow("no staff code") << "<UserCode>-<X>" << qint64(1) << 4 << 4 << "-0001";
        // Words are matched by exact case; an unknown one is kept as plain text.
        QTest::newRow("lower-case word stays") << "<x>" << qint64(1) << 4 << 4 << "<x>";
    }
    void expandIDRule()
    {
        QFETCH(QString, rule);
        QFETCH(qint64, counter);
        QFETCH(int, width);
        QFETCH(int, padBase);
        QFETCH(QString, result);
        // Rules with <DD> get the 5th, which shows that the day keeps its leading zero (05). Both
        // dates lie in December 2026, so the other words give the same result.
        const QDate date = rule.contains(QStringLiteral("<DD>")) ? QDate(2026, 12, 5) : QDate(2026, 12, 12);
        QCOMPARE(core::ExpandIDRule(rule, counter, width, padBase, date, QStringLiteral("ME")), result);
    }

    // Eight workstations draw from one rule at the same time.
    void concurrentDrawing()
    {
        // The counter starts at 0 with six digits, so the first number is C000001 and the 2000th
        // is C002000.
        QVERIFY(addRule(QStringLiteral("T_CONC"), QStringLiteral("C<X>"), 6, QStringLiteral("0"),
                        QStringLiteral("''"), 0));
        constexpr int kConnections = 8;
        constexpr int kDraws = 250;
        // Sized before any thread starts, and each thread touches only its own slot, so no lock is
        // needed.
        std::vector<QStringList> drawn(kConnections);
        std::vector<QString> errors(kConnections);
        std::vector<std::thread> threads;
        for (int i = 0; i < kConnections; ++i) {
            // i is copied because the loop goes on changing it. The vectors are taken by reference
            // and outlive the threads through the join below. Errors are stored and not checked
            // here, since a QVERIFY in the lambda would not end the test method.
            threads.emplace_back([this, i, &drawn, &errors] {
                // Each thread has its own connection, so the draws meet in the server and not in a
                // shared client object.
                db::Connection c(QStringLiteral("draw%1").arg(i));
                if (!c.open(m_params)) {
                    errors[size_t(i)] = c.lastError().message;
                    return;
                }
                for (int k = 0; k < kDraws; ++k) {
                    const QVariant v = c.scalar(QStringLiteral("SELECT b_zdbm(?, '', '', '', '', '')"),
                                                {QStringLiteral("T_CONC")});
                    if (c.lastError().isError()) {
                        errors[size_t(i)] = c.lastError().message;
                        return;
                    }
                    drawn[size_t(i)] << v.toString();
                }
            });
        }
        // No check may come before the joins: a failing QVERIFY returns at once, and destroying a
        // thread that is still joinable ends the whole program.
        for (auto &t : threads)
            t.join();
        QSet<QString> all;
        for (int i = 0; i < kConnections; ++i) {
            QVERIFY2(errors[size_t(i)].isEmpty(), qPrintable(errors[size_t(i)]));
            QCOMPARE(drawn[size_t(i)].size(), kDraws);
            // Comparing as text works because the numbers are padded to one length. Within one
            // connection they must rise strictly.
            for (int k = 1; k < kDraws; ++k)
                QVERIFY(drawn[size_t(i)].at(k - 1) < drawn[size_t(i)].at(k));
            for (const QString &n : drawn[size_t(i)])
                all.insert(n);
        }
        // The set drops duplicates, so 2000 entries mean that no number was given out twice. With
        // C000001 and C002000 present and the counter at 2000, none was skipped either.
        QCOMPARE(all.size(), kConnections * kDraws);
        QVERIFY(all.contains(QStringLiteral("C000001")) && all.contains(QStringLiteral("C002000")));
        QCOMPARE(serverText(QStringLiteral("SELECT idcounter FROM inf_autoiddetail WHERE idtype = 'T_CONC'")),
                 QStringLiteral("2000"));
    }

    // keySql is the period stored before the draw, storedKey the SQL for the period expected after
    // it. The counter stands at 57, so P0058 means it went on and P0001 that a new period began.
    void period_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("keySql");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("storedKey");
        // In March, for example, the stored key is 02 and the current one 03; they differ, so
        // counting starts again at 1.
        QTest::newRow("month, last month") << "2" << "to_char(localtimestamp - interval '1 month', 'MM')"
                                           << "P0001" << "to_char(localtimestamp, 'MM')";
        QTest::newRow("month, this month") << "2" << "to_char(localtimestamp, 'MM')" << "P0058"
                                           << "to_char(localtimestamp, 'MM')";
        QTest::newRow("year, last year") << "1" << "to_char(localtimestamp - interval '1 year', 'YYYY')"
                                         << "P0001" << "to_char(localtimestamp, 'YYYY')";
        QTest::newRow("day, yesterday") << "3" << "to_char(localtimestamp - interval '1 day', 'DD')" << "P0001"
                                        << "to_char(localtimestamp, 'DD')";
        // Without a period the stored 07 does not matter and counting goes on from 57 to 58.
        QTest::newRow("no period") << "0" << "'07'" << "P0058" << "''";
    }
    void period()
    {
        QFETCH(QString, mode);
        QFETCH(QString, keySql);
        QFETCH(QString, number);
        QFETCH(QString, storedKey);
        // Twelve characters are enough to tell the five tags apart, and every data row needs a
        // type of its own because the rules added earlier stay in the database.
        const QString type = QStringLiteral("T_P_") + QString::fromLatin1(QTest::currentDataTag()).left(12);
        QVERIFY(addRule(type, QStringLiteral("P<X>"), 4, mode, keySql, 57));
        test::MessageRecorder rec;
        QCOMPARE(core::GetAutoID(type), number);
        QVERIFY(rec.isEmpty());
        // The expected key is worked out by the server in the same query, so the test follows the
        // server's clock and not the client's.
        const auto rs = core::Db().query(
            QStringLiteral("SELECT idmodekey, %1 AS expected FROM inf_autoiddetail WHERE idtype = ?").arg(storedKey),
            {type});
        QVERIFY(rs && !rs->eof());
        QCOMPARE(rs->text(QStringLiteral("idmodekey")), rs->text(QStringLiteral("expected")));
    }

    // Numbers already stored are passed over and the counter stays on the
    // number given out; the job numbers and any other allowed column.
    void usedNumberIsSkipped_data()
    {
        // stored is how many numbers, counted from 41, are already taken before the draw.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("stored");
        QTest::newRow("job number, free") << "A_GZZB" << "GZH" << 0;
        QTest::newRow("job number, one stored") << "A_GZZB" << "GZH" << 1;
        QTest::newRow("job number, two stored") << "A_GZZB" << "GZH" << 2;
        QTest::newRow("other column, one stored") << "num_other" << "code" << 1;
    }
    void usedNumberIsSkipped()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(int, stored);
        // IF NOT EXISTS and ON CONFLICT are needed because this method runs once per data row in
        // the same database.
        QVERIFY(exec(QStringLiteral("CREATE TABLE IF NOT EXISTS num_other (code citext)")));
        // Puts num_other.code on the list of allowed targets; failures() shows that a column not
        // on it is refused.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_autoidtarget (tablename, fieldname) VALUES ('num_other', 'code') "
                                    "ON CONFLICT DO NOTHING")));
        // Removes what an earlier data row left, so that only the numbers stored below count as
        // used.
        QVERIFY(exec(QStringLiteral("DELETE FROM a_gzzb WHERE ywlsh LIKE 'SKIP%'")));
        QVERIFY(exec(QStringLiteral("DELETE FROM num_other")));
        const QString rule = QStringLiteral("<TypeCode><YY><MM><X>");
        // With the counter at 40 the first candidate is 41. The key is set to the current month so
        // that the draw goes on from there and does not begin a new period.
        QVERIFY(exec(QStringLiteral("UPDATE inf_autoiddetail SET idcounter = 40, idmodekey = to_char(localtimestamp, 'MM') "
                                    "WHERE idtype = 'GZHCode'")));
        // The server expands the numbers to store and to expect, so their year and month match the
        // draw whatever the day.
        const QString expand = QStringLiteral("SELECT b_expandidrule(?, ?, 4, localtimestamp, '', 'ME')");
        for (int i = 0; i < stored; ++i) {
            // Stored in lower case on purpose: a number must count as used even when only its case
            // differs.
            const QString used = serverText(expand, {rule, 41 + i}).toLower();
            QVERIFY(table == u"A_GZZB"
                        ? exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh) VALUES (?, ?)"),
                               {QStringLiteral("SKIP%1").arg(i), used})
                        : exec(QStringLiteral("INSERT INTO num_other (code) VALUES (?)"), {used}));
        }
        // With two stored, 41 and 42 are passed over, 43 is given out and the counter must rest on
        // 43.
        const QString expected = serverText(expand, {rule, 41 + stored});
        test::MessageRecorder rec;
        // The type is left empty; the rule text alone leads to the GZHCode row, whose counter is
        // checked next.
        QCOMPARE(core::GetAutoID(QString(), QStringLiteral("ME"), rule, table, field), expected);
        QVERIFY(rec.isEmpty());
        QCOMPARE(serverText(QStringLiteral("SELECT idcounter FROM inf_autoiddetail WHERE idtype = 'GZHCode'")),
                 QString::number(41 + stored));
        // Nothing is stored by the draw itself.
        QCOMPARE(serverText(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh LIKE 'SKIP%'")),
                 QString::number(table == u"A_GZZB" ? stored : 0));
        QVERIFY(exec(QStringLiteral("DELETE FROM a_gzzb WHERE ywlsh LIKE 'SKIP%'")));
    }

    void staffCodeAndTypeCode()
    {
        // The blanks around ZS must not reach the number: the results below begin with a plain ZS.
        QVERIFY(exec(QStringLiteral("UPDATE inf_user SET rydm = ' ZS ' WHERE userid = 'ADMIN'")));
        // As the user editor does after changing a staff code.
        core::ForgetCurrentUserCode();
        QVERIFY(addRule(QStringLiteral("T_USER"), QStringLiteral("<UserCode>-<TypeCode>-<X>"), 3, QStringLiteral("0"),
                        QStringLiteral("''"), 0));
        QCOMPARE(core::GetAutoID(QStringLiteral("T_USER"), QStringLiteral("帐单应收")), QStringLiteral("ZS-帐单应收-001"));
        // The client's own expansion uses the same staff code; 5 padded to two digits gives ZS05.
        QCOMPARE(core::ExpandIDRule(QStringLiteral("<UserCode><X>"), 5, 2, 2, QDate(2026, 1, 1), QString()),
                 QStringLiteral("ZS05"));
        QVERIFY(exec(QStringLiteral("UPDATE inf_user SET rydm = NULL WHERE userid = 'ADMIN'")));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::newRow("unknown type") << "NOSUCH" << "" << "" << "";
        // The added question mark makes a rule text that no stored rule has.
        QTest::newRow("unknown job rule") << "" << "<X>?" << "A_GZZB" << "GZH";
        // A real table and column, but not an allowed target, so the draw is refused.
        QTest::newRow("target not allowed") << "MBLNO" << "" << "inf_user" << "userid";
        // The table name comes from the caller and may hold SQL; it has to be turned down as a
        // name.
        QTest::newRow("target not a name") << "MBLNO" << "" << "a_gzzb; drop table a_gzzb" << "gzh";
    }
    void failures()
    {
        QFETCH(QString, type);
        QFETCH(QString, rule);
        QFETCH(QString, table);
        QFETCH(QString, field);
        // Remembered to show that a refused draw does not use up a number of MBLNO.
        const QString before = serverText(QStringLiteral("SELECT idcounter FROM inf_autoiddetail WHERE idtype = 'MBLNO'"));
        test::MessageRecorder rec;
        QCOMPARE(core::GetAutoID(type, QString(), rule, table, field), QString());
        // One failure gives exactly one message, however many steps the draw has.
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().icon, ui::Icon::Critical);
        QCOMPARE(rec.last().title, QStringLiteral("系统提示"));
        QVERIFY(!rec.last().text.isEmpty());
        QCOMPARE(serverText(QStringLiteral("SELECT idcounter FROM inf_autoiddetail WHERE idtype = 'MBLNO'")), before);
    }

    void voucherNumbers()
    {
        test::MessageRecorder rec;
        const QString business = QStringLiteral("海运出口");
        // The period leads the number, so numbers of different periods differ.
        QCOMPARE(core::GetVoucherNo(QStringLiteral("PZH"), business, QStringLiteral("202612")), QStringLiteral("2026120001"));
        QCOMPARE(core::GetVoucherNo(QStringLiteral("PZH"), business, QStringLiteral("202612")), QStringLiteral("2026120002"));
        // Each period has its own counter: 202611 starts at 0001, and going back to 202612 goes on
        // with 0003.
        QCOMPARE(core::GetVoucherNo(QStringLiteral("PZH"), business, QStringLiteral("202611")), QStringLiteral("2026110001"));
        QCOMPARE(core::GetVoucherNo(QStringLiteral("PZH"), business, QStringLiteral("202612")), QStringLiteral("2026120003"));
        QVERIFY(rec.isEmpty());
        QCOMPARE(core::GetVoucherNo(QStringLiteral("NOSUCH"), business, QStringLiteral("202612")), QString());
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().icon, ui::Icon::Critical);
    }
};

// The .moc include after this is needed because the Q_OBJECT class is declared in a source file
// and not in a header.
VT_TEST_MAIN(TstNumbering)
#include "tst_numbering.moc"
