/*
 * Tests the export and import window end to end: groups of tables are written to an SQLite file
 * and read back into a server database, and the outcome is judged by the messages shown and by the
 * table contents. A source database is filled once; tests export from it or from a database of
 * their own, some damage the file in between, and the import runs into whichever database the
 * session is connected to. The window works on the session's connection, so useDatabase has to
 * come before a transfer, while checks mostly open connections of their own. Two rules run through
 * the tests: an import that succeeds reproduces the tables, and one that fails leaves them as they
 * were.
 */
#include "tests/support/TestMain.h"
#include "client/admin/FrmExp.h"
#include "client/admin/TableTransfer.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "platform/ui/Working.h"

#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QProgressDialog>
#include <QtTest>
#include <limits>

using namespace vt;
using admin::FrmExp;

// The helpers above the slots section are not run as tests. The temporary directory is removed
// with the object, and the exported files go with it.
class TstFrmExp : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Set once in initTestCase and used by many tests. Rows added to this database later stay
    // visible to the tests that follow, unless the test takes them out again.
    db::ConnectionParams source;

    static void useDatabase(const db::ConnectionParams &p)
    {
        // Assigning the new connection destroys the one the session held before. A failing QVERIFY
        // below returns from this helper, not from the test that called it; the test is marked as
        // failed and goes on.
        core::editLogin().connection = std::make_unique<db::Connection>();
        QVERIFY(core::login().connection->open(p));
    }

    void asUser(const QString &user)
    {
        // Rights are cached, so after a change of user the cache must be emptied. Otherwise the
        // answers for the user before could be given to the new one.
        core::editLogin().userId = user;
        core::ResetRightsCache();
    }

    // Every row of a table as text, in one order: equal contents compare equal.
    static QString contents(const db::ConnectionParams &p, const QString &table)
    {
        // A connection of its own keeps the check independent of the session, which may point at
        // another database at that moment.
        db::Connection c;
        if (!c.open(p))
            return QStringLiteral("<no connection>");
        // to_regclass gives NULL for an unknown table where a plain SELECT would fail. The marker
        // text also lets tablesTheDatabaseLacksAreNamed tell an absent table from an empty one.
        if (c.scalar(QStringLiteral("SELECT to_regclass(?) IS NULL"), {table.toLower()}).toBool())
            return QStringLiteral("<absent>");
        // string_agg over no rows is NULL, and coalesce turns that into an empty text. Sorting by
        // the row's own text makes the result independent of the order in which rows were stored.
        return c.scalar(QStringLiteral("SELECT coalesce(string_agg(t::text, E'\\n' ORDER BY t::text), '') FROM %1 t").arg(table))
            .toString();
    }

    // A customer with two route areas and their ports.
    static bool addRouteAreas(db::Connection &c)
    {
        // The order is customer, areas, ports, since an area names its customer and a port names
        // its area. The chain stops at the first statement that fails and reports false.
        return c.execute(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc) VALUES ('HQ1', '航区客户')"))
               && c.execute(QStringLiteral("INSERT INTO a_hqmc (khbm, hqmc) VALUES ('HQ1', '欧洲'), ('HQ1', '美洲')"))
               && c.execute(QStringLiteral("INSERT INTO a_hqgk (hq, khbm, gkdm, gkmc) VALUES ('欧洲', 'HQ1', 'DEHAM', 'HAMBURG'), "
                                           "('欧洲', 'HQ1', 'NLRTM', 'ROTTERDAM'), ('美洲', 'HQ1', 'USLAX', 'LOS ANGELES')"));
    }

    // Group numbers follow the rows of the grid, which start at 1, while the list starts at 0: row
    // 4 is entry 3.
    static QStringList groupTables(int row) { return admin::transferGroups().at(row - 1).tables; }

    // Ticks only the given group rows, chooses the direction and runs.
    static void runTransfer(FrmExp &w, bool import, const QString &file, const QList<int> &rows)
    {
        // The window opens with its groups ticked, so the unwanted rows have to be cleared
        // explicitly as well.
        for (int r = 1; r <= w.Sp1()->MaxRows(); ++r)
            w.Sp1()->SetText(1, r, rows.contains(r) ? QStringLiteral("1") : QStringLiteral("0"));
        // Option1 stands for import and Option2 for export. The widgets are found by object name,
        // so renaming one in the window makes findChild return null here.
        w.findChild<QRadioButton *>(import ? QStringLiteral("Option1") : QStringLiteral("Option2"))->setChecked(true);
        w.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(file);
        // The transfer has finished when this call returns, so the caller can read the outcome
        // straight away. Its MessageRecorder has to exist before the call to catch the question
        // and the result.
        w.Cmd1_Click();
    }

    QString exportBaseData(const QString &name)
    {
        // The session is left connected to the source. A caller that imports next has to switch to
        // its target first.
        useDatabase(source);
        const QString file = dir.filePath(name);
        FrmExp w;
        test::MessageRecorder rec;
        runTransfer(w, false, file, {4});
        // Two messages are expected, the question and the outcome. Anything else gives an empty
        // name, which callers test for before they use the file.
        if (rec.count() != 2 || !rec.lastText().startsWith(QStringLiteral("导出操作成功！")))
            return QString();
        return file;
    }

private slots:
    void initTestCase()
    {
        source = test::freshDatabase(QStringLiteral("_source"));
        // An empty server name is taken as a sign that the database could not be made.
        QVERIFY(!source.server.isEmpty());
        db::Connection c;
        QVERIFY(c.open(source));
        // A long remark, a rate with every decimal, a second rate to count from.
        QVERIFY(c.execute(QStringLiteral("INSERT INTO inf_standardcodedetail (codetype, codevalue) VALUES ('REMARK', ?)"),
                          {QString(2000, QChar(0x5907))}));
        // The id is given explicitly so that baseDataTravelsToAFreshDatabase can expect a known
        // successor: 500 is the highest, so the next rate gets 501.
        QVERIFY(c.execute(QStringLiteral("INSERT INTO inf_exchangerate (erid, ycur, scur, norm, rateofexchange, inuredate)"
                                         " VALUES (500, 'USD', 'CNY', 100, 712.34567891, '2026-01-01')")));
        // The remark holds a line break and quotes, two things that a copy built from plain SQL
        // text could easily lose.
        QVERIFY(c.execute(QStringLiteral("INSERT INTO inf_port (portid, cname, ename, remark) VALUES ('ZZTST', '测试港', 'TEST PORT', ?)"),
                          {QStringLiteral("line one\nline 'two'")}));
        // This user has an empty role list and serves the refusal tests.
        QVERIFY(c.execute(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('NORIGHT', '无权限', '', 1)")));
        // Group 1 needs route ports in the file: the test with a port that lacks its area changes
        // one of them.
        QVERIFY(addRouteAreas(c));
        asUser(QStringLiteral("ADMIN"));
    }

    void opensForExportWithEveryGroupTicked()
    {
        useDatabase(source);
        FrmExp w;
        QCOMPARE(w.windowTitle(), QStringLiteral("导入与导出"));
        QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("Option2"))->isChecked());
        QCOMPARE(w.Sp1()->MaxRows(), 5);
        QCOMPARE(w.Sp1()->GetText(2, 4), QStringLiteral("基础资料信息表"));
        for (int r = 1; r <= 5; ++r)
            QCOMPARE(w.Sp1()->GetText(1, r), QStringLiteral("1"));
        // The proposed name is the fixed prefix, today's date and .db; the folder in front of it
        // is not compared.
        QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("Text1"))->text().endsWith(
            QStringLiteral("DRDC") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".db")));
        QVERIFY(QFileInfo::exists(FrmExp::exportFolder()));
    }

    void baseDataTravelsToAFreshDatabase()
    {
        const QString file = exportBaseData(QStringLiteral("group4.db"));
        QVERIFY(!file.isEmpty());
        const db::ConnectionParams target = test::freshDatabase(QStringLiteral("_target"));
        {
            db::Connection c;
            QVERIFY(c.open(target));
            // The target differs from the file in both directions: ports are missing and one
            // country is extra. Equal contents afterwards mean that the import both adds rows and
            // removes those the file does not have.
            QVERIFY(c.execute(QStringLiteral("DELETE FROM inf_port")));
            QVERIFY(c.execute(QStringLiteral("INSERT INTO inf_country (couid, cname) VALUES ('ZZ', '多余的国家')")));
        }
        useDatabase(target);
        FrmExp w;
        test::MessageRecorder rec;
        runTransfer(w, true, file, {4});
        QCOMPARE(rec.texts().first(), QStringLiteral("确实要执行导入操作吗？"));
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("导入操作成功！")), qPrintable(rec.lastText()));
        for (const QString &table : groupTables(4))
            QCOMPARE(contents(target, table), contents(source, table));
        db::Connection c;
        QVERIFY(c.open(target));
        // The comparison above is between two databases. These checks hold the target against
        // fixed values, so the long remark and the eight decimals are also confirmed in
        // themselves.
        QCOMPARE(c.scalar(QStringLiteral("SELECT length(codevalue) FROM inf_standardcodedetail WHERE codetype = 'REMARK'")).toInt(), 2000);
        QCOMPARE(c.scalar(QStringLiteral("SELECT rateofexchange::text FROM inf_exchangerate WHERE erid = 500")).toString(),
                 QStringLiteral("712.34567891"));
        // New rows are numbered after the highest imported ones.
        // (A period of its own: an open one would overlap the imported rates.)
        QCOMPARE(c.scalar(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, inuredate, lapsedate) VALUES "
                                         "('USD', 'CNY', '1800-01-01', '1800-01-02') RETURNING erid")).toInt(),
                 501);
        // The highest id is read from the target after the import, because it depends on the rows
        // that came in. The insert must continue from it, which fails if numbering still stands
        // where it was before the import.
        const int maxCode = c.scalar(QStringLiteral("SELECT max(codeid) FROM inf_standardcodedetail")).toInt();
        QCOMPARE(c.scalar(QStringLiteral("INSERT INTO inf_standardcodedetail (codetype, codevalue) VALUES ('X', 'x') RETURNING codeid")).toInt(),
                 maxCode + 1);
    }

    // One checksum per table of the database, every table.
    static QMap<QString, QString> checksums(const db::ConnectionParams &p)
    {
        QMap<QString, QString> out;
        db::Connection c;
        if (!c.open(p))
            return out;
        // The list comes from the catalogue: ordinary tables (r) and partitioned ones (p) of the
        // two schemas. A table added to either schema later is covered without a change here.
        const auto rs = c.query(QStringLiteral("SELECT c.oid::regclass::text FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                               "WHERE c.relkind IN ('r', 'p') AND n.nspname IN ('public', 'vt_internal')"));
        // If the query fails, rs is null, the loop does not run and the map stays empty. The
        // caller's size check catches that.
        for (int r = 0; rs && r < rs->recordCount(); ++r) {
            // The text form of a regclass is already quoted and given its schema where needed, so
            // it can be put into the FROM clause as it stands. A table name cannot be a bound
            // parameter.
            const QString table = rs->at(r, 0).toString();
            // Names from the server's catalogue.
            out.insert(table, c.scalar(QStringLiteral("SELECT md5(coalesce(string_agg(t::text, E'\\n' ORDER BY t::text), '')) "
                                                      "FROM %1 t").arg(table)).toString());
        }
        return out;
    }

    // A file that fails in any table (a country twice; a route port whose
    // area the file lacks, as an older version left them, after the areas
    // were replaced): no row of any table changes, and the message says so.
    void aFailingImportChangesNoRow_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("damage");
        // failing is the text expected right after the failure heading. The second data row leaves
        // it empty, and then just the heading is compared.
        QTest::addColumn<QString>("failing");
        QTest::newRow("country twice") << 4 << "INSERT INTO INF_COUNTRY SELECT * FROM INF_COUNTRY LIMIT 1" << "INF_COUNTRY: ";
        QTest::newRow("port without its area")
            << 1 << "UPDATE A_HQGK SET hq = 'NO SUCH AREA' WHERE rowid = (SELECT min(rowid) FROM A_HQGK)" << "";
    }
    void aFailingImportChangesNoRow()
    {
        QFETCH(int, group);
        QFETCH(QString, damage);
        QFETCH(QString, failing);
        useDatabase(source);
        // The group number is part of the name, so the two data rows write separate files.
        const QString file = dir.filePath(QStringLiteral("broken%1.db").arg(group));
        {
            FrmExp w;
            test::MessageRecorder rec;
            runTransfer(w, false, file, {group});
            QVERIFY2(rec.lastText().startsWith(QStringLiteral("导出操作成功！")), qPrintable(rec.lastText()));
        }
        {
            // The inner block ends the lives of the query and the database handle before
            // removeDatabase is called. Qt warns about a connection still in use otherwise.
            QSqlDatabase f = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("broken"));
            f.setDatabaseName(file);
            QVERIFY(f.open());
            QSqlQuery q(f);
            // Exactly one changed row proves that the damage was done. Without this check an
            // intact file could be imported and the test would fail for a misleading reason.
            QVERIFY2(q.exec(damage) && q.numRowsAffected() == 1, qPrintable(q.lastError().text()));
            f.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("broken"));
        const db::ConnectionParams target = test::freshDatabase(QStringLiteral("_broken%1").arg(group));
        {
            db::Connection c;
            QVERIFY(c.open(target));
            // Missing ports and an extra country make the target differ from the file, so a table
            // that had been replaced and not rolled back would get another checksum.
            QVERIFY(c.execute(QStringLiteral("DELETE FROM inf_port WHERE portid IN (SELECT portid FROM inf_port LIMIT 3)")));
            QVERIFY(c.execute(QStringLiteral("INSERT INTO inf_country (couid, cname) VALUES ('ZZ', '保留的国家')")));
            // Route ports of its own, which an import that failed must keep.
            QVERIFY(addRouteAreas(c));
            QVERIFY(c.execute(QStringLiteral("INSERT INTO a_hqgk (hq, khbm, gkdm, gkmc) VALUES ('美洲', 'HQ1', 'USNYC', 'NEW YORK')")));
        }
        const QMap<QString, QString> before = checksums(target);
        // An empty or short map would let the comparison loop at the end pass without comparing
        // much. This makes sure that the catalogue was really read.
        QVERIFY(before.size() > 100);
        useDatabase(target);
        FrmExp w;
        test::MessageRecorder rec;
        runTransfer(w, true, file, {group});
        // The success text must be absent from the whole series of messages, not just from the
        // last one.
        QVERIFY(!rec.texts().join(QString()).contains(QStringLiteral("导入操作成功")));
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("导入操作失败！\n") + failing), qPrintable(rec.lastText()));
        QVERIFY2(rec.lastText().endsWith(QStringLiteral("数据库未作任何改动。")), qPrintable(rec.lastText()));
        const QMap<QString, QString> after = checksums(target);
        // The loop follows the map taken before the import. A table that had disappeared gives an
        // empty value, which differs from its checksum and fails with the table's name.
        for (auto it = before.begin(); it != before.end(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    // A job's attachment counter is the job's: a jobs import that brings
    // the job back keeps it, so a number once drawn is not drawn again.
    void aJobsImportKeepsTheAttachmentCounters()
    {
        const db::ConnectionParams target = test::freshDatabase(QStringLiteral("_counters"));
        useDatabase(target);
        const QString job = QStringLiteral("AE26110001");
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '空运出口', '新建', 0)"),
                                   {job, job}));
        // The upsert sets the counter to 7 whether or not a counter row for the job exists
        // already.
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO a_gzhfj_no (ywlsh, lastxh) VALUES (?, 7) "
                                                  "ON CONFLICT (ywlsh) DO UPDATE SET lastxh = 7"), {job}));
        const QString file = dir.filePath(QStringLiteral("jobs.db"));
        {
            FrmExp w;
            test::MessageRecorder rec;
            runTransfer(w, false, file, {3});
            QVERIFY2(rec.lastText().startsWith(QStringLiteral("导出操作成功！")), qPrintable(rec.lastText()));
        }
        // The file goes back into the database it came from, where the job and its counter are
        // both present. The import replaces the job's rows, and the counter has to come through
        // that.
        FrmExp w;
        test::MessageRecorder rec;
        runTransfer(w, true, file, {3});
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("导入操作成功！")), qPrintable(rec.lastText()));
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT lastxh FROM a_gzhfj_no WHERE ywlsh = ?"), {job}).toInt(), 7);
        // Besides the stored value, the database function that hands out the number is asked:
        // after 7 it must give 8, not start again.
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT a_gzhfj_next_xh(?)"), {job}).toInt(), 8);
    }

    // A page inside a table overwritten: the reader stops at it as at the
    // last row. Nothing is imported, every table stays as it was, and the
    // message names the table.
    void aDamagedPageChangesNothing_data()
    {
        QTest::addColumn<bool>("zeros");
        QTest::newRow("page zeroed") << true;
        QTest::newRow("page of random bytes") << false;
    }
    void aDamagedPageChangesNothing()
    {
        QFETCH(bool, zeros);
        const db::ConnectionParams many = test::freshDatabase(QStringLiteral("_pages"));
        {
            db::Connection c;
            QVERIFY(c.open(many));
            // The remarks alone come to over 100,000 bytes, more than SQLite's largest page, so
            // the table spreads over several pages. The four-digit marker is different in each
            // row, which lets one row be found in the raw file.
            QVERIFY(c.execute(QStringLiteral("INSERT INTO inf_port (portid, cname, ename, remark) "
                                             "SELECT 'PG' || lpad(i::text, 4, '0'), '港口' || i, 'PORT ' || i, "
                                             "'MARK-' || lpad(i::text, 4, '0') || repeat('x', 60) FROM generate_series(1, 1500) i")));
        }
        useDatabase(many);
        const QString file = dir.filePath(zeros ? QStringLiteral("zeroed.db") : QStringLiteral("noise.db"));
        {
            FrmExp w;
            test::MessageRecorder rec;
            runTransfer(w, false, file, {4});
            QVERIFY2(rec.lastText().startsWith(QStringLiteral("导出操作成功！")), qPrintable(rec.lastText()));
        }
        {
            // The page that holds a port from the middle of the table.
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            // An SQLite file keeps its page size in bytes 16 and 17, high byte first: 0x10 and
            // 0x00 give 16 * 256 + 0 = 4096. The uchar casts stop a byte above 127 from being read
            // as negative.
            const int pageSize = (uchar(bytes.at(16)) << 8) | uchar(bytes.at(17));
            // 512 is the smallest page size SQLite has. A smaller number here means that the
            // header was not read as expected, and the offsets below would be wrong.
            QVERIFY(pageSize >= 512);
            const qsizetype at = bytes.indexOf("MARK-0750");
            QVERIFY(at > 0);
            // Integer division rounds down to the start of the page: with pages of 4096, position
            // 10000 gives 10000 / 4096 = 2 and so 8192.
            const qsizetype page = at / pageSize * pageSize;
            QByteArray damage(pageSize, '\0');
            if (!zeros) {
                // The fixed seed gives the same bytes on each run, so a failure can be repeated.
                QRandomGenerator gen(97);
                for (char &b : damage)
                    b = char(gen.bounded(256));
            }
            QVERIFY(f.seek(page));
            // One page is overwritten in place. The file keeps its length and its header, so it
            // still opens as a database and the damage shows up while the table is read.
            QCOMPARE(f.write(damage), qint64(pageSize));
            f.close();
        }
        const db::ConnectionParams target = test::freshDatabase(QStringLiteral("_damaged"));
        {
            // Tables before and after the damaged one differ from the file.
            db::Connection c;
            QVERIFY(c.open(target));
            QVERIFY(c.execute(QStringLiteral("INSERT INTO inf_port (portid, cname) VALUES ('KEEP1', '保留的港口')")));
            QVERIFY(c.execute(QStringLiteral("INSERT INTO inf_country (couid, cname) VALUES ('ZZ', '保留的国家')")));
            QVERIFY(c.execute(QStringLiteral("INSERT INTO inf_lane (lineid, cname) VALUES ('ZZL', '保留的航线')")));
        }
        // The texts are kept in the order of groupTables(4), and the loop at the end relies on
        // that when it pairs them by index.
        QStringList before;
        for (const QString &table : groupTables(4))
            before << contents(target, table);
        useDatabase(target);
        FrmExp w;
        test::MessageRecorder rec;
        runTransfer(w, true, file, {4});
        QVERIFY(!rec.texts().join(QString()).contains(QStringLiteral("导入操作成功")));
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("导入操作失败！\nINF_PORT: ")), qPrintable(rec.lastText()));
        QVERIFY2(rec.lastText().contains(QStringLiteral("数据库未作任何改动")), qPrintable(rec.lastText()));
        // A list of imported tables would contradict the statement that nothing was changed, so
        // that phrase must not appear.
        QVERIFY2(!rec.lastText().contains(QStringLiteral("已导入的信息表")), qPrintable(rec.lastText()));
        for (int i = 0; i < groupTables(4).size(); ++i)
            QVERIFY2(contents(target, groupTables(4).at(i)) == before.at(i), qPrintable(groupTables(4).at(i)));
    }

    void textTheDatabaseCannotTakeIsNamed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // The first byte, 0xB2, can only continue a UTF-8 character and not begin one, so the text
        // is invalid from its start.
        QTest::newRow("not UTF-8") << QByteArray("\xB2\xE2\xCA\xD4\xB8\xDB") << "cname 列不是有效的 UTF-8 文本（文件可能已损坏或由其他程序写入）";
        // 0xE6 opens a character of three bytes, of which two are present: the text breaks off
        // inside its last character.
        QTest::newRow("cut in a character") << QByteArray("测试\xE6\xB8") << "cname 列不是有效的 UTF-8 文本（文件可能已损坏或由其他程序写入）";
        // The length is given because the literal contains a NUL, at which the constructor would
        // stop otherwise. Two characters of 3 bytes, the NUL and one more character of 3 bytes
        // make 10.
        QTest::newRow("NUL byte") << QByteArray("测试\0港", 10) << "cname 列含有空字符，数据库不能保存";
    }
    void textTheDatabaseCannotTakeIsNamed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString file = exportBaseData(QStringLiteral("badtext.db"));
        QVERIFY(!file.isEmpty());
        {
            QSqlDatabase f = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("badtext"));
            f.setDatabaseName(file);
            QVERIFY(f.open());
            QSqlQuery q(f);
            // The value is bound as bytes and cast to TEXT inside SQLite, which stores them
            // unchanged. Bound as a QString it would be encoded anew and arrive as valid text.
            QVERIFY(q.prepare(QStringLiteral("UPDATE INF_PORT SET cname = CAST(? AS TEXT) WHERE portid = 'ZZTST'")));
            q.addBindValue(bytes);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            QCOMPARE(q.numRowsAffected(), 1);
            f.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("badtext"));
        const db::ConnectionParams target = test::freshDatabase(QStringLiteral("_badtext"));
        const QString portsBefore = contents(target, QStringLiteral("INF_PORT"));
        useDatabase(target);
        FrmExp w;
        test::MessageRecorder rec;
        runTransfer(w, true, file, {4});
        // The message must name the table and go on to a position in the file, so that the faulty
        // row can be found. The number itself is not compared.
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("导入操作失败！\nINF_PORT: 文件中第 ")), qPrintable(rec.lastText()));
        QVERIFY2(rec.lastText().contains(reason + QStringLiteral("，该表未导入。")), qPrintable(rec.lastText()));
        // U+FFFD is what a decoder puts in place of bytes it cannot read. Its absence shows that
        // the damaged text is not quoted in the message.
        QVERIFY(!rec.lastText().contains(QChar(0xFFFD)));
        QCOMPARE(contents(target, QStringLiteral("INF_PORT")), portsBefore);
    }

    void aFileThatIsNoDatabaseIsNamed()
    {
        const QString file = dir.filePath(QStringLiteral("notadb.db"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Plain x characters, without the header an SQLite file begins with. The file exists
            // and can be read, so this is a different case from a missing one.
            f.write(QByteArray(8192, 'x'));
        }
        useDatabase(test::freshDatabase(QStringLiteral("_notadb")));
        FrmExp w;
        test::MessageRecorder rec;
        runTransfer(w, true, file, {4});
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("导入操作失败！\n")), qPrintable(rec.lastText()));
        QVERIFY2(rec.lastText().contains(QStringLiteral("文件已损坏或不是导出的数据文件")), qPrintable(rec.lastText()));
        // The wording of the database driver must not reach the clerk. The search ignores case
        // because such texts vary in their capitals.
        for (const char *raw : {"file is not a database", "Unable to", "SQLite"})
            QVERIFY2(!rec.lastText().contains(QLatin1String(raw), Qt::CaseInsensitive), qPrintable(rec.lastText()));
    }

    // A file the system cannot create, under a name of 32,767 characters:
    // one short message in Chinese that keeps the name's start and end.
    void anUnwritableFileSaysSoBriefly()
    {
        useDatabase(source);
        const QString file = dir.filePath(QString(32767, u'长') + QStringLiteral(".db"));
        FrmExp w;
        test::MessageRecorder rec;
        runTransfer(w, false, file, {4});
        QCOMPARE(rec.count(), 2); // the question, then the failure
        const QString text = rec.lastText();
        // The failure output is cut to 300 characters, since a message that did carry the whole
        // name would flood the log.
        QVERIFY2(text.startsWith(QStringLiteral("导出操作失败！\n")), qPrintable(text.left(300)));
        QVERIFY2(text.contains(QStringLiteral("无法创建或打开文件")), qPrintable(text.left(300)));
        // The name alone has 32,767 characters, so a text below 1000 can only come from a
        // shortened name.
        QVERIFY2(text.size() < 1000, qPrintable(QString::number(text.size())));
        QVERIFY(text.contains(dir.path().left(20)));
        // The name's end stays beside the reason.
        QVERIFY2(text.contains(QStringLiteral("长: 无法创建或打开文件")), qPrintable(text));
        for (const char *raw : {"unable", "open database", "SQLite"})
            QVERIFY2(!text.contains(QLatin1String(raw), Qt::CaseInsensitive), qPrintable(text));
    }

    // The progress dialog goes through the one routine: its 取消 stops the
    // export and says so.
    void progressDialogCanBeCancelled()
    {
        useDatabase(source);
        const QString file = dir.filePath(QStringLiteral("cancelled.db"));
        FrmExp w;
        test::MessageRecorder rec;
        QStringList shown;
        // The dialog never shows itself past the routine: a run the routine
        // is told of and lets finish shows nothing else.
        struct ShowCounter : QObject {
            int shows = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                // Show events are counted and passed on: returning false lets the dialog handle
                // them as usual, so watching does not change its behaviour.
                shows += e->type() == QEvent::Show;
                return false;
            }
        } counter;
        bool cancel = false;
        // The hook receives the dialog the routine announces. It captures cancel by reference, so
        // changing the variable between the two runs changes what the hook does. The hook that was
        // set before is returned and kept for restoring.
        const ui::WorkingHook before = ui::setWorkingHook([&shown, &counter, &cancel](QDialog &d) {
            shown << d.metaObject()->className();
            d.installEventFilter(&counter);
            if (auto *p = qobject_cast<QProgressDialog *>(&d)) {
                // Its own show after the minimum duration is wanted on a
                // slow run; here only a show past the routine would count.
                p->setMinimumDuration(std::numeric_limits<int>::max());
                // Cancelling inside the hook takes effect before the copying gets under way, so
                // the outcome does not depend on how fast the export runs.
                if (cancel)
                    p->cancel();
            }
        });
        // Put back even when a check fails: the hook holds this test's locals.
        const auto restore = qScopeGuard([&before] { ui::setWorkingHook(before); });
        // The first run is left to finish. It shows that the dialog stays hidden in an undisturbed
        // export, before the same window is used for the cancelled one.
        runTransfer(w, false, dir.filePath(QStringLiteral("finished.db")), {4});
        QCOMPARE(counter.shows, 0);
        rec.clear();
        shown.clear();
        // The recorder and the list are emptied before this, so the checks below see the second
        // run alone.
        cancel = true;
        runTransfer(w, false, file, {4});
        // One entry means that the routine was told of the dialog once, and that it was the
        // progress dialog and no other kind.
        QCOMPARE(shown, QStringList{QStringLiteral("QProgressDialog")});
        QCOMPARE(counter.shows, 0);
        QCOMPARE(rec.count(), 2); // the question, then the outcome
        QVERIFY2(rec.lastText().contains(QStringLiteral("操作已取消")), qPrintable(rec.lastText()));
    }

    // Each row gives the user, the direction, the ticked groups, the expected message and the file
    // name. The rows for control characters use ADMIN and a ticked group, so the name is the one
    // thing that can be refused.
    void refusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("import");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("name");
        const QString refused = QStringLiteral("refused.db");
        QTest::newRow("import without right") << "NORIGHT" << true << QList<int>{4} << "当前用户没有导入权限，请联系高级操作员分配权限。" << refused;
        QTest::newRow("export without right") << "NORIGHT" << false << QList<int>{4} << "当前用户没有导出权限，请联系高级操作员分配权限。" << refused;
        QTest::newRow("nothing ticked") << "ADMIN" << false << QList<int>{} << "请选择要导出的信息表！" << refused;
        // The system would cut the name at the character: refused before
        // the question, nothing written under the cut name.
        const QString controlText = QStringLiteral("文件名称无效（含有控制字符），请重新选择文件。");
        // The NUL is joined on as a QChar, which keeps the part behind it in the string. A system
        // call would stop at it and see just "cut", the name that refusals() looks for afterwards.
        QTest::newRow("export, NUL in the name") << "ADMIN" << false << QList<int>{4} << controlText
                                                 << QStringLiteral("cut") + QChar(0) + QStringLiteral("tail.db");
        QTest::newRow("export, tab in the name") << "ADMIN" << false << QList<int>{4} << controlText
                                                 << QStringLiteral("cut\ttail.db");
        QTest::newRow("import, NUL in the name") << "ADMIN" << true << QList<int>{4} << controlText
                                                 << QStringLiteral("cut") + QChar(0) + QStringLiteral("tail.db");
    }
    void refusals()
    {
        QFETCH(QString, user);
        QFETCH(bool, import);
        QFETCH(QList<int>, rows);
        QFETCH(QString, message);
        QFETCH(QString, name);
        useDatabase(source);
        asUser(user);
        const QString file = dir.filePath(name);
        FrmExp w;
        test::MessageRecorder rec;
        runTransfer(w, import, file, rows);
        // The list must hold this message and nothing more, so the refusal comes before the
        // question whether to go on.
        QCOMPARE(rec.texts(), QStringList{message});
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("cut"))));
        // The user belongs to the whole session, so ADMIN is set again for the tests that follow.
        asUser(QStringLiteral("ADMIN"));
    }

    // The customer tables travel with their row ids (a partner's remark is
    // often empty: the id names the row); new rows are numbered after the
    // imported ones, and a file written before partners had ids still
    // imports, the rows numbered on arrival.
    void customerTablesTravelWithTheirIds()
    {
        {
            db::Connection c;
            QVERIFY(c.open(source));
            QVERIFY(c.execute(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc) VALUES ('XFER', '导出客户')")));
            // The partner GAP is inserted to use up an id and deleted right after, leaving a hole
            // between P1 and P2. An import that renumbered the rows would close the hole, and the
            // comparison of contents would show it.
            QVERIFY(c.execute(QStringLiteral("INSERT INTO inf_corelation (actorid, coperatorid, coperatortype, tyremark) VALUES "
                                             "('XFER', 'P1', '2', ''), ('XFER', 'GAP', '2', ''), ('XFER', 'P2', '2', '注')")));
            QVERIFY(c.execute(QStringLiteral("DELETE FROM inf_corelation WHERE coperatorid = 'GAP'")));
        }
        useDatabase(source);
        const QString file = dir.filePath(QStringLiteral("customers.db"));
        {
            FrmExp w;
            test::MessageRecorder rec;
            runTransfer(w, false, file, {1});
            QVERIFY2(rec.lastText().startsWith(QStringLiteral("导出操作成功！")), qPrintable(rec.lastText()));
        }
        const QString older = dir.filePath(QStringLiteral("customers-without-ids.db"));
        QVERIFY(QFile::copy(file, older));
        {
            QSqlDatabase f = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
            f.setDatabaseName(older);
            QVERIFY(f.open());
            QString name;
            // The name is looked up without regard to case and then used exactly as the file has
            // it, because it is put in quotes below.
            for (const QString &t : f.tables())
                if (t.compare(QLatin1String("INF_CORELATION"), Qt::CaseInsensitive) == 0)
                    name = t;
            QSqlQuery q(f);
            QVERIFY2(q.exec(QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN id").arg(name)), qPrintable(q.lastError().text()));
            f.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("older"));
        for (const QString &name : {file, older}) {
            // Each of the two files gets a fresh database, so ids handed out in the first round
            // cannot affect the second.
            const db::ConnectionParams target =
                test::freshDatabase(name == file ? QStringLiteral("_customers") : QStringLiteral("_customers_old"));
            useDatabase(target);
            FrmExp w;
            test::MessageRecorder rec;
            runTransfer(w, true, name, {1});
            QVERIFY2(rec.lastText().startsWith(QStringLiteral("导入操作成功！")), qPrintable(rec.lastText()));
            db::Connection c;
            QVERIFY(c.open(target));
            if (name == file) {
                for (const QString &table : groupTables(1))
                    QCOMPARE(contents(target, table), contents(source, table));
            } else {
                // Without ids in the file there is nothing to compare them with. Checked instead
                // are the rows and their order by the new ids: P1 with its empty remark gives
                // "P1:", P2 gives "P2:注".
                QCOMPARE(c.scalar(QStringLiteral("SELECT string_agg(coperatorid || ':' || tyremark, ',' ORDER BY id) "
                                                 "FROM inf_corelation")).toString(),
                         QStringLiteral("P1:,P2:注"));
            }
            // Holds for both files: whether the ids were brought along or given on arrival, the
            // next row gets the highest id plus one.
            const qlonglong top = c.scalar(QStringLiteral("SELECT max(id) FROM inf_corelation")).toLongLong();
            QCOMPARE(c.scalar(QStringLiteral("INSERT INTO inf_corelation (actorid, coperatorid) VALUES ('XFER', 'P3') "
                                             "RETURNING id")).toLongLong(),
                     top + 1);
        }
        // The source is shared, so the XFER rows are taken out again, the partners before the
        // customer they belong to.
        db::Connection c;
        QVERIFY(c.open(source));
        QVERIFY(c.execute(QStringLiteral("DELETE FROM inf_corelation WHERE actorid = 'XFER'")));
        QVERIFY(c.execute(QStringLiteral("DELETE FROM d_khzb WHERE khbm = 'XFER'")));
    }

    // The program's configuration from a file of another structure version:
    // an older program's file (no version recorded, or an older one) whose
    // command list lacks the newer rights, whose quotation print has its
    // old query and which lacks the load-plan category, or a newer
    // program's file. The import is refused in words and changes nothing:
    // no right, command or print query is taken back. A file of this
    // version comes in.
    void configurationOnlyFromAFileOfThisVersion_data()
    {
        // stamp is the SQL that changes the version recorded in the file, and said is the phrase
        // the refusal must contain. Both are empty for the file that is left as exported and must
        // be accepted.
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("said");
        QTest::newRow("no version") << "DROP TABLE IF EXISTS vt_transfer_file" << "较早版本";
        QTest::newRow("older version") << "UPDATE vt_transfer_file SET structure_version = structure_version - 1" << "较早版本";
        QTest::newRow("newer version") << "UPDATE vt_transfer_file SET structure_version = structure_version + 1" << "较新版本";
        QTest::newRow("this version") << "" << "";
    }
    void configurationOnlyFromAFileOfThisVersion()
    {
        QFETCH(QString, stamp);
        QFETCH(QString, said);
        // The data row's name makes the file name, with spaces turned into underscores: "older
        // version" gives config_older_version.db.
        const QString file = dir.filePath(QStringLiteral("config_%1.db").arg(QTest::currentDataTag()).replace(u' ', u'_'));
        const QStringList kept = {QStringLiteral("inf_modecmd"), QStringLiteral("b_dyfl"), QStringLiteral("inf_qxtemp"),
                                  QStringLiteral("inf_role_mode"), QStringLiteral("inf_mode")};
        {
            db::Connection c;
            QVERIFY(c.open(source));
            // A role holding the payable confirmation and the audit cancels.
            QVERIFY(c.execute(QStringLiteral("INSERT INTO inf_qxtemp (cmdcodeid, roleid) SELECT m.codeid, r.codeid FROM inf_modecmd m, "
                                             "inf_role r WHERE m.modecode = '00070005' AND m.cmdkey IN ('Q', 'T', 'W') ON CONFLICT DO NOTHING")));
            // The insert above adds nothing when the rows exist already, as on the later data
            // rows. This confirms that the rights are present, so the comparison at the end has
            // something to lose.
            QVERIFY(c.scalar(QStringLiteral("SELECT count(*) FROM inf_qxtemp t JOIN inf_modecmd m ON m.codeid = t.cmdcodeid "
                                            "WHERE m.cmdkey IN ('Q', 'T', 'W')")).toInt() > 0);
            QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM b_dyfl WHERE lxdm = '2020'")).toInt(), 1);
        }
        // The file is exported from the source and imported into it again. That is why one
        // expectation fits every data row: refused or accepted, the kept tables end up as they
        // were.
        useDatabase(source);
        test::MessageRecorder rec;
        {
            FrmExp w;
            runTransfer(w, false, file, {5});
            QVERIFY2(rec.lastText().startsWith(QStringLiteral("导出操作成功！")), qPrintable(rec.lastText()));
        }
        if (!stamp.isEmpty()) {
            QSqlDatabase f = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
            f.setDatabaseName(file);
            QVERIFY(f.open());
            QSqlQuery q(f);
            // These statements take rights, a query and a category out of the file before the
            // version is changed. If such a file were accepted, the loss would show in the kept
            // tables.
            QVERIFY2(q.exec(QStringLiteral("DELETE FROM INF_MODECMD WHERE modecode = '00070005' AND cmdkey IN ('Q', 'T', 'W')")),
                     qPrintable(q.lastError().text()));
            QVERIFY(q.exec(QStringLiteral("UPDATE B_DYFL SET sqlyj = 'select * from e_bjd where bjdh = :CS_0' WHERE lxdm = '1003'")));
            QVERIFY(q.exec(QStringLiteral("DELETE FROM B_DYFL WHERE lxdm = '2020'")));
            QVERIFY2(q.exec(stamp), qPrintable(q.lastError().text()));
            // finish releases the query's hold on the file before the connection is closed.
            q.finish();
            f.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("older"));
        QMap<QString, QString> before;
        // Taken after the seeding and the export, immediately before the import, so a difference
        // can come from the import alone.
        for (const QString &t : kept)
            before.insert(t, contents(source, t));
        rec.clear();
        FrmExp w;
        runTransfer(w, true, file, {5});
        if (said.isEmpty()) {
            QVERIFY2(rec.lastText().startsWith(QStringLiteral("导入操作成功！")), qPrintable(rec.lastText()));
        } else {
            QVERIFY2(rec.lastText().startsWith(QStringLiteral("导入操作失败！")) && rec.lastText().contains(said)
                         && rec.lastText().contains(QStringLiteral("数据库未作任何改动")),
                     qPrintable(rec.lastText()));
        }
        for (const QString &t : kept)
            QVERIFY2(contents(source, t) == before.value(t), qPrintable(t));
    }

    void tablesTheDatabaseLacksAreNamed()
    {
        useDatabase(source);
        FrmExp w;
        test::MessageRecorder rec;
        const QString file = dir.filePath(QStringLiteral("all.db"));
        // All five groups go into one file, so the tables of every group on offer are covered by a
        // single export.
        runTransfer(w, false, file, {1, 2, 3, 4, 5});
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("导出操作成功！")), qPrintable(rec.lastText()));
        QStringList inFile;
        {
            QSqlDatabase f = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("all"));
            f.setDatabaseName(file);
            QVERIFY(f.open());
            inFile = f.tables();
            f.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("all"));
        QStringList lacking;
        for (const auto &g : admin::transferGroups()) {
            for (const QString &t : g.tables) {
                // Case is ignored because the spelling of a table name in the file need not match
                // the one in the group list.
                const bool copied = inFile.contains(t, Qt::CaseInsensitive);
                // Checked both ways: a table the source has must be in the file, and one it lacks
                // must not be there.
                QCOMPARE(copied, contents(source, t) != QLatin1String("<absent>"));
                if (!copied)
                    lacking << t;
            }
        }
        // If a table were lacking, the message would have to name it. The last check then fails
        // the test in that case and prints the names.
        for (const QString &t : lacking)
            QVERIFY2(rec.lastText().contains(t), qPrintable(t));
        // Every table offered is one the database has.
        QVERIFY2(lacking.isEmpty(), qPrintable(lacking.join(QLatin1String(", "))));
    }
};

// The moc output for the class above is included below this line, as Q_OBJECT in a .cpp requires.
VT_TEST_MAIN(TstFrmExp)
#include "tst_frmexp.moc"
