/*
 * Runs the PostgreSQL access layer against a live server, from bound values and error texts to
 * transactions, lost links and schema updates. One fixture keeps a single open connection to a
 * fresh database, and Qt Test calls its slots in declaration order, so the tests share that
 * session, its prepared statements and the small table made at the start. A slot ending in `_data`
 * supplies the rows for the slot of the same name. Tests that break a link use a second
 * connection, so that the first can see what was really stored. The demo data checks rely on the
 * schema update test having run before them.
 */
#include "tests/support/TestMain.h"
#include "db/SchemaUpdater.h"
#include "platform/db/Connection.h"
#include "platform/db/RowReader.h"
#include "platform/db/ServerErrorText.h"

#include <QSqlQuery>
#include "tests/support/MessageRecorder.h"
#include "tests/support/ReplyCutter.h"
#include "tests/support/TestDatabase.h"

#include <QScopeGuard>
#include <QThread>
#include <QtTest>

using namespace vt;

namespace {
// Ends the session of `victim` from another one, as a server restart does.
void endSession(db::Connection &victim)
{
    // The pid is asked of the victim's own session, because only that session knows which server
    // process serves it. Asking goes through the link, so the victim has to be usable when this is
    // called.
    const QVariant pid = victim.scalar(QStringLiteral("SELECT pg_backend_pid()"));
    QVERIFY(pid.isValid());
    // A separate session does the ending: a session that terminated itself would lose the answer
    // to its own request, and the check on it could not succeed.
    db::Connection admin;
    QVERIFY(admin.open(test::serverParams()));
    // The second argument makes the server wait up to 5000 ms for the process to be gone. Without
    // it the call returns once the signal is sent, and the victim's next statement might still be
    // served by the old session.
    QVERIFY(admin.execute(QStringLiteral("SELECT pg_terminate_backend(?, 5000)"), {pid.toInt()}));
}
} // namespace

// A failed check leaves the test method at once, so the cleaning `DELETE` that stands last in many
// methods is then skipped. Several tests count the whole of table `t`, so one failure can bring
// others after it; look at the first one first.
class TstDb : public QObject {
    Q_OBJECT
    db::Connection c;

private slots:
    // Qt Test calls this once before the other slots and skips them if it fails. The database
    // arrives with the program's schema already applied: later tests write to `inf_exchangerate`
    // and expect the schema version to be the latest without updating it first.
    void initTestCase()
    {
        const auto p = test::freshDatabase();
        QVERIFY(!p.server.isEmpty());
        QVERIFY2(c.open(p), qPrintable(c.lastError().message));
        // `citext` makes the key compare without regard to case, which textComparesWithoutCase
        // relies on. The columns besides `code` may be NULL, so tests can insert a code alone.
        // `numeric(19,4)` leaves 15 digits before the point, just enough for the amount in
        // numbersArriveExact.
        QVERIFY(c.execute(QStringLiteral("CREATE TABLE t (code citext PRIMARY KEY, amount numeric(19,4), rate numeric(18,8), n integer)")));
    }

    void boundValuesAreNeverSql_data()
    {
        // These values would change the statement if they were pasted into it between quotes;
        // bound, they are plain text and come back letter for letter.
        QTest::addColumn<QString>("value");
        QTest::newRow("apostrophe") << QStringLiteral("O'Neil");
        QTest::newRow("injection") << QStringLiteral("' or '1'='1");
        // Pasted into the `INSERT`, this would close the value list and drop the table, and the
        // count that follows would then fail because `t` is gone.
        QTest::newRow("statement") << QStringLiteral("x'); DROP TABLE t; --");
        // A question mark inside a value must not be counted as another placeholder when the `?`
        // marks of the statement are matched with the parameters.
        QTest::newRow("question mark") << QStringLiteral("a?b");
        QTest::newRow("chinese") << QStringLiteral("中国外运");
    }
    // The count shows that exactly one row matches the bound value, and the second read shows that
    // the stored text is unchanged. The `DELETE` leaves the table empty for the next data row.
    void boundValuesAreNeverSql()
    {
        QFETCH(QString, value);
        QVERIFY(c.execute(QStringLiteral("INSERT INTO t (code) VALUES (?)"), {value}));
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM t WHERE code = ?"), {value}).toInt(), 1);
        QCOMPARE(c.scalar(QStringLiteral("SELECT code FROM t WHERE code = ?"), {value}).toString(), value);
        QVERIFY(c.execute(QStringLiteral("DELETE FROM t")));
    }

    void unsendableValuesAreRefusedBeforeSending_data()
    {
        // PostgreSQL text cannot hold U+0000, and a lone surrogate has no valid UTF-8 form. The
        // rows put such a character in the different places it can hide: a first or later value,
        // an element of a list, and the statement itself.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        const QString select = QStringLiteral("SELECT count(*) FROM t WHERE code = ?");
        // Text cut at the NUL would reach the server as `ab`, and the query would quietly answer
        // for another value. The whole value has to be refused instead.
        QTest::newRow("NUL in a bound value") << select << QVariantList{QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("' or '1")};
        QTest::newRow("NUL alone") << select << QVariantList{QString(QChar(u'\0'))};
        QTest::newRow("lone surrogate") << select << QVariantList{QString(QChar(0xD800))};
        // The first value is fine, so a check that looked only at the first parameter would let
        // this one through.
        QTest::newRow("NUL in a second value") << QStringLiteral("SELECT count(*) FROM t WHERE code = ? OR code = ?")
                                               << QVariantList{QStringLiteral("a"), QStringLiteral("b") + QChar(u'\0')};
        // The list goes into `ANY(?)` as one parameter, so its elements have to be checked one by
        // one and not just the parameter as a whole.
        QTest::newRow("NUL in a list value") << QStringLiteral("SELECT count(*) FROM t WHERE code = ANY(?)")
                                             << QVariantList{QStringList{QStringLiteral("a"), QString(QChar(u'\0'))}};
        QTest::newRow("NUL in the statement") << QStringLiteral("SELECT count(*) FROM t WHERE code = 'a") + QChar(u'\0') + QStringLiteral("'")
                                              << QVariantList{};
    }
    // Sends the same bad statement by four routes, query, execute, scalar and the list reader, and
    // expects the same refusal from each. It then does so inside a transaction, and last shows
    // that a good statement still works on that connection.
    void unsendableValuesAreRefusedBeforeSending()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        const QString refusal = QStringLiteral("输入的内容含有数据库不能保存的字符（如空字符），请修改后再保存。");
        // Every way a statement is sent says the same, in Chinese, with
        // nothing of the server's syntax error.
        QVERIFY(!c.query(sql, params));
        // 22021 is also the code the server gives for a NUL, and serverErrorsReadAsChinese expects
        // this same text for it. Code that looks at the error needs no second case for values
        // refused before sending.
        QCOMPARE(c.lastError().code, QStringLiteral("22021"));
        QCOMPARE(c.lastError().message, refusal);
        QVERIFY(!c.execute(sql, params));
        QCOMPARE(c.lastError().message, refusal);
        // An invalid QVariant is how scalar reports failure; a count that found nothing would be a
        // valid 0, so the two must not be mixed up.
        QVERIFY(!c.scalar(sql, params).isValid());
        QCOMPARE(c.lastError().message, refusal);
        // The reader carries its own error, so the text is read from `reader` here and not from
        // the connection.
        db::RowReader reader(c);
        QVERIFY(!reader.exec(sql, params));
        QCOMPARE(reader.error().message, refusal);
        // Inside a transaction the refused statement fails the whole work.
        QVERIFY(c.begin());
        QVERIFY(!c.execute(sql, params));
        // The commit must fail although the server may have seen nothing wrong: one step of the
        // work is missing. It must also keep the first refusal as the error, so that the reason is
        // shown and not just that the commit failed. It ends the transaction too, as the read
        // below works again.
        QVERIFY(!c.commit());
        QCOMPARE(c.lastError().message, refusal);
        // The connection goes on serving.
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM t WHERE code = ?"), {QStringLiteral("中国")}).toInt(), 0);
    }

    void serverErrorsReadAsChinese_data()
    {
        // Each row is a statement that must fail, the SQLSTATE it fails with and the text shown
        // for it. They run against the tables and the rows `P1`/`first` that the test method sets
        // up, so changing those changes what fails here.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("taken code") << "INSERT INTO e_parent (code, name) VALUES ('P1', 'other')" << "23505"
                                    << "编码“P1”已被使用，请换一个编码后再保存。";
        // `P9` is a free code, so only the unique `name` collides. The text then names the value
        // that is taken and does not ask for another code, as it does for a primary key in the row
        // above.
        QTest::newRow("unique key") << "INSERT INTO e_parent (code, name) VALUES ('P9', 'first')" << "23505"
                                    << "“first”已经存在，不能重复，请修改后再保存。";
        QTest::newRow("foreign key on write") << "INSERT INTO e_child (pcode, qty) VALUES ('NOPE', 1)" << "23503"
                                              << "“NOPE”不存在，请改选已有的资料后再保存。";
        // The same code 23503 as the row above, but the other way round: the parent is in use by a
        // child row. The text therefore has to depend on more than the code.
        QTest::newRow("foreign key on delete") << "DELETE FROM e_parent WHERE code = 'P1'" << "23503"
                                               << "该资料已被其他资料引用，不能删除或修改。";
        QTest::newRow("check") << "INSERT INTO e_child (pcode, qty) VALUES ('P1', -1)" << "23514"
                               << "输入的数据不符合规则，请修改后再保存。";
        QTest::newRow("not null") << "INSERT INTO e_child (pcode, qty) VALUES (NULL, 1)" << "23502"
                                  << "必填项目未填写，请补全后再保存。";
        // The name has 15 characters and the column takes 10.
        QTest::newRow("too long") << "INSERT INTO e_parent (code, name) VALUES ('P2', 'longer than ten')" << "22001"
                                  << "输入的内容太长，请缩短后再保存。";
        // `numeric(6,1)` keeps one of its six digits for the fraction, so 99999.9 is the largest
        // value. 100000 overflows the type and is refused with 22003, not by the CHECK on the
        // column.
        QTest::newRow("number too large") << "INSERT INTO e_child (pcode, qty) VALUES ('P1', 100000)" << "22003"
                                          << "输入的数值超出范围，请修改后再保存。";
        // The statement text itself holds no NUL: the server makes one by decoding the bytes 41
        // 00. So this refusal comes from the server, unlike those of
        // unsendableValuesAreRefusedBeforeSending, and must read the same.
        QTest::newRow("NUL byte in text") << "SELECT convert_from('\\x4100'::bytea, 'UTF8')" << "22021"
                                          << "输入的内容含有数据库不能保存的字符（如空字符），请修改后再保存。";
        // 1,100,000,000 characters are more than the 1 GB a single PostgreSQL value can hold, so
        // the server refuses with a program limit error and does not try to build the text.
        QTest::newRow("beyond the server's limit") << "SELECT repeat('x', 1100000000)" << "54000"
                                                   << "输入的内容太长，请缩短后再保存。";
        QTest::newRow("not a number") << "SELECT 'abc'::integer" << "22P02" << "输入的数据格式不正确，请修改后再保存。";
        // `RAISE EXCEPTION` without a code gives P0001. Such a text was written for the reader by
        // the database's own functions, so it is passed on word for word.
        QTest::newRow("own refusal") << "DO $$ BEGIN RAISE EXCEPTION '上期未结帐，本期不能结帐.'; END $$" << "P0001"
                                     << "上期未结帐，本期不能结帐.";
        QTest::newRow("column missing") << "SELECT nosuchcolumn FROM e_parent" << "42703"
                                        << "字段“nosuchcolumn”不存在，请检查列表或查询的设置。";
        // The server fills the two `%` marks, giving `bus_x.idx` in its text. 42501 normally means
        // missing rights, so the case has to be told by the wording as well as by the code, and
        // the place named in it has to survive into the message.
        QTest::newRow("number for an unnamed place")
            << "DO $$ BEGIN RAISE EXCEPTION '编号不能写入 %.%', 'bus_x', 'idx' USING ERRCODE = '42501'; END $$" << "42501"
            << "编号不能写入 bus_x.idx：没有登记该编号的写入位置。本次操作未完成，请在“编码规则”中检查该类编号的设置后再操作。";
        // Shares 23505 with the duplicate key rows at the top but needs quite different advice, as
        // another code typed in would not help here.
        QTest::newRow("number drawn again")
            << "DO $$ BEGIN RAISE EXCEPTION '编号 % 已被使用', 'ZD001' USING ERRCODE = '23505'; END $$" << "23505"
            << "编号 ZD001 已被使用：该类编号的编码规则没有流水号，每次给出同一个编号。本次操作未完成，请在“编码规则”中修改后再操作。";
        // Stands for errors without a text of their own. Only the beginning is given, because the
        // rest is the server's wording, and the test method checks that part by itself.
        QTest::newRow("unexpected") << "SELECT 1 FROM nosuchtable" << "42P01" << "数据库错误\n";
    }
    // Prepares the tables, runs one failing statement and checks its code and text. The set-up
    // runs again for each data row and must not fail on what is already there, hence `IF NOT
    // EXISTS` and `ON CONFLICT DO NOTHING`.
    void serverErrorsReadAsChinese()
    {
        QFETCH(QString, sql);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QVERIFY(c.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS e_parent (code citext PRIMARY KEY, name varchar(10) UNIQUE)")));
        QVERIFY(c.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS e_child (id serial PRIMARY KEY, pcode citext NOT NULL "
                                         "REFERENCES e_parent (code), qty numeric(6,1) CHECK (qty > 0))")));
        QVERIFY(c.execute(QStringLiteral("INSERT INTO e_parent (code, name) VALUES ('P1', 'first') ON CONFLICT DO NOTHING")));
        // One child row pointing at `P1` must exist, or the delete of the parent would succeed and
        // the foreign key case would not fail.
        QVERIFY(c.execute(QStringLiteral("INSERT INTO e_child (pcode, qty) SELECT 'P1', 1 WHERE NOT EXISTS (SELECT 1 FROM e_child)")));
        QVERIFY(!c.execute(sql));
        QCOMPARE(c.lastError().code, code);
        // Known cases say what to change, in Chinese only; anything else
        // says so with the server's text below.
        QVERIFY2(c.lastError().message.startsWith(message), qPrintable(c.lastError().message));
        // A known text must match in full, so that nothing of the server's wording trails behind
        // it. For an unknown error the opposite holds: the message has to end with that wording.
        if (!message.startsWith(QStringLiteral("数据库错误")))
            QCOMPARE(c.lastError().message, message);
        else
            QVERIFY(c.lastError().message.endsWith(c.lastError().serverText));
        QVERIFY(!c.lastError().serverText.isEmpty());
    }

    // The bound values have to take the column's `citext` type. Sent as plain `text`, they would
    // turn the comparison into a case-sensitive one, and `ADMIN` would not find `Admin`.
    void textComparesWithoutCase()
    {
        QVERIFY(c.execute(QStringLiteral("INSERT INTO t (code) VALUES ('Admin')")));
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM t WHERE code = ?"), {QStringLiteral("ADMIN")}).toInt(), 1);
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM t WHERE code LIKE ?"), {QStringLiteral("ad%")}).toInt(), 1);
        // A key that differs only in case is the same key.
        QVERIFY(!c.execute(QStringLiteral("INSERT INTO t (code) VALUES ('ADMIN')")));
        QCOMPARE(c.lastError().code, QStringLiteral("23505"));
        QVERIFY(c.execute(QStringLiteral("DELETE FROM t")));
    }

    // The numbers travel as strings in both directions. The amount has 19 significant digits, more
    // than a double can carry, so one conversion to floating point on the way would already change
    // the last ones.
    void numbersArriveExact()
    {
        QVERIFY(c.execute(QStringLiteral("INSERT INTO t (code, amount, rate) VALUES ('a', ?, ?)"),
                          {QStringLiteral("123456789012345.6789"), QStringLiteral("6.12345678")}));
        // The names are written in a third way on purpose: the server folds them to `amount` and
        // `rate`, and the recordset must then find them as `amount` and as `Rate`.
        auto rs = c.query(QStringLiteral("SELECT Amount, RATE FROM t"));
        QVERIFY(rs);
        QCOMPARE(rs->text(QStringLiteral("amount")), QStringLiteral("123456789012345.6789"));
        QCOMPARE(rs->text(QStringLiteral("Rate")), QStringLiteral("6.12345678"));
        QVERIFY(c.execute(QStringLiteral("DELETE FROM t")));
    }

    // A statement whose deferred check refuses the commit that ends it fails,
    // the first time (prepared in the same round trip) and the next.
    void refusedAtItsOwnCommit_data()
    {
        QTest::addColumn<QVariantList>("params");
        QTest::newRow("bound") << QVariantList{QStringLiteral("NOPE")};
        QTest::newRow("plain") << QVariantList{};
    }
    // The insert itself succeeds and the refusal comes only with the commit that ends it. An
    // execute that reported success on the insert's own result would claim a row that was never
    // stored, so it has to wait for the end of the round trip.
    void refusedAtItsOwnCommit()
    {
        QFETCH(QVariantList, params);
        QVERIFY(c.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS d_parent (code text PRIMARY KEY)")));
        // A deferred foreign key is checked at commit and not by the `INSERT`. Outside a
        // transaction that commit is part of the same statement, which is the case wanted here.
        QVERIFY(c.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS d_child (code text REFERENCES d_parent "
                                         "DEFERRABLE INITIALLY DEFERRED)")));
        const QString sql = params.isEmpty() ? QStringLiteral("INSERT INTO d_child VALUES ('NOPE')")
                                             : QStringLiteral("INSERT INTO d_child VALUES (?)");
        for (int round = 0; round < 2; ++round) {
            QVERIFY(!c.execute(sql, params));
            QCOMPARE(c.lastError().code, QStringLiteral("23503"));
        }
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM d_child")).toInt(), 0);
    }

    // Values of each kind reach the server and come back as they were,
    // through the connection and through the list reader.
    void valuesComeBackAsSent_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("type");
        // The length 5 is given because the data starts with a NUL; taken as a C string it would
        // be empty. The bytes are 00 61 FF 00 7A, so both a cut at NUL and a pass through a text
        // encoding would show.
        QTest::newRow("bytes with NUL and high bits") << QVariant(QByteArray("\0a\xff\x00z", 5)) << "bytea";
        // An empty byte array that is not null: it has to come back as zero bytes and not as NULL.
        QTest::newRow("empty bytes") << QVariant(QByteArray("")) << "bytea";
        QTest::newRow("double") << QVariant(0.1) << "float8";
        QTest::newRow("date") << QVariant(QDate(2026, 2, 28)) << "date";
        QTest::newRow("time stamp") << QVariant(QDateTime(QDate(2026, 12, 16), QTime(18, 5, 7, 250))) << "timestamp";
        QTest::newRow("bool") << QVariant(true) << "boolean";
        // This is 2 to the power 53 plus 1, the first whole number a double cannot hold. Going
        // through a double would bring back 9007199254740992.
        QTest::newRow("big integer") << QVariant(qlonglong(9007199254740993LL)) << "bigint";
    }
    // Sends one value by scalar, by query and by the list reader and compares what comes back with
    // the original. The cast in the statement sets the type of the answer, and this type decides
    // how the answer is turned into a QVariant.
    void valuesComeBackAsSent()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, type);
        const QString sql = QStringLiteral("SELECT ?::%1").arg(type);
        const QVariant back = c.scalar(sql, {value});
        QVERIFY2(back.isValid(), qPrintable(c.lastError().message));
        QCOMPARE(back, value);
        const auto rs = c.query(sql, {value});
        QVERIFY(rs);
        QCOMPARE(rs->at(0, 0), value);
        // The list reader binds them the same way.
        db::RowReader reader(c);
        QVERIFY2(reader.exec(sql, {value}), qPrintable(reader.error().message));
        QVERIFY(reader.next());
        // The reader hands out the field as the server sent it, so its type and null flag are
        // needed to make a value that can be compared with the others.
        QCOMPARE(db::variantFromText(reader.fieldType(0), reader.value(0), reader.isNull(0)), value);
        // As text the server sees the shortest form of a number.
        if (type == QLatin1String("float8"))
            QCOMPARE(c.scalar(QStringLiteral("SELECT ?::text"), {value}).toString(), QStringLiteral("0.1"));
    }

    // Walks a recordset from the first row to the end and then looks at its edges: reading past
    // the last row, asking for a missing field and getting no rows.
    void recordsetWalk()
    {
        for (int i = 1; i <= 3; ++i)
            QVERIFY(c.execute(QStringLiteral("INSERT INTO t (code, n) VALUES (?, ?)"), {QStringLiteral("c%1").arg(i), i}));
        // The quoted alias keeps its capital on the server, and the loop still finds it as `CODE`,
        // so names are matched without case on this side. The values are joined, so row 1 with
        // code `c1` and number 1 gives `c11`.
        auto rs = c.query(QStringLiteral("SELECT code AS \"Code\", n FROM t ORDER BY n"));
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), 3);
        QStringList seen;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            seen << rs->text(QStringLiteral("CODE")) + rs->text(QStringLiteral("N"));
        QCOMPARE(seen, QStringList({QStringLiteral("c11"), QStringLiteral("c22"), QStringLiteral("c33")}));
        QVERIFY(!rs->value(QStringLiteral("code")).isValid()); // past the end
        QVERIFY(!rs->hasField(QStringLiteral("missing")));
        // No rows is a valid recordset that stands at its end from the start. A null pointer would
        // mean that the query failed, which is why both are checked.
        auto empty = c.query(QStringLiteral("SELECT code FROM t WHERE n > 10"));
        QVERIFY(empty && empty->eof() && empty->recordCount() == 0);
        QVERIFY(c.execute(QStringLiteral("DELETE FROM t")));
    }

    // The reader's rows, many or few, in or out of the caller's
    // transaction, a statement that is no SELECT, a reading stopped early and
    // a failure halfway: every row once, in order, and the link idle (or in
    // the caller's transaction) afterwards.
    void rowReaderBatches_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("stopAfter"); // 0: read to the end
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("fails");
        // The test binds 45000 in every row, so a series yields the rows 1 to 45000.
        const QString series = QStringLiteral("SELECT g, 'r' || g FROM generate_series(1, ?) g ORDER BY g");
        QTest::newRow("many batches") << series << 0 << false << 45000 << false;
        QTest::newRow("many batches, caller's transaction") << series << 0 << true << 45000 << false;
        // Here the caller leaves after row 1500 while thousands of rows remain unread; the reader
        // has to get rid of them when it is destroyed.
        QTest::newRow("stopped early") << series << 1500 << false << 1500 << false;
        QTest::newRow("stopped early, caller's transaction") << series << 1500 << true << 1500 << false;
        // `VALUES` is not a `SELECT` but returns rows too. With 45000 bound, its second row starts
        // with 45000 and not with 2, which the order check in the test allows for.
        QTest::newRow("no SELECT") << QStringLiteral("VALUES (1, 'a'), (?, 'b')") << 0 << false << 2 << false;
        QTest::newRow("fails halfway")
            << QStringLiteral("SELECT g, (10 / (3000 - g))::text FROM generate_series(1, ?) g ORDER BY g") << 0 << false
            << -1 << true; // how many rows came before the failure is not promised
        // The division by zero comes at row 30000, far enough into the result for the rows before
        // it to be on their way already. The expected count is -1, which turns the count check
        // off.
        QTest::newRow("fails after rows were sent")
            << QStringLiteral("SELECT g, (10 / (30000 - g))::text FROM generate_series(1, ?) g") << 0 << false << -1 << true;
        QTest::newRow("comment before SELECT") << QStringLiteral("-- list\n (SELECT g, '' FROM generate_series(1, ?) g)")
                                               << 0 << false << 45000 << false;
    }
    // Reads with one reader under the conditions of the data row, then uses the same connection
    // again. The later statements matter as much as the rows: they fail if the reader left a
    // result, a cursor or a transaction behind.
    void rowReaderBatches()
    {
        QFETCH(QString, sql);
        QFETCH(int, stopAfter);
        QFETCH(bool, inTransaction);
        QFETCH(int, rows);
        QFETCH(bool, fails);
        if (inTransaction)
            QVERIFY(c.begin());
        int n = 0;
        bool inOrder = true;
        {
            // The inner block ends the reader's life before the link is used again, so the checks
            // after it also cover what its destructor has to clear away.
            db::RowReader reader(c);
            // A failure may come with the first answer (no row read) or
            // with a later row; either way it is reported.
            const bool sent = reader.exec(sql, {45000});
            QVERIFY2(sent || fails, qPrintable(reader.error().message));
            // Both result shapes in the data rows have two columns; after a refused exec there is
            // no result to describe, so the count must be 0.
            QCOMPARE(reader.fieldCount(), sent ? 2 : 0);
            while (sent && reader.next()) {
                ++n;
                // Row n must hold the number n, so a row lost, repeated or swapped at a batch
                // border makes this false for good. The exception is the second `VALUES` row,
                // which holds the bound 45000.
                inOrder = inOrder && reader.value(0).toByteArray() == QByteArray::number(sql.startsWith(u"VALUES") && n == 2 ? 45000 : n);
                if (n == stopAfter)
                    break;
            }
            // A false from next() can mean the end of the rows or a failure, and only the error
            // tells them apart. It has to be asked after the loop; stopping early is not an error.
            QCOMPARE(reader.error().isError(), fails);
        }
        if (rows >= 0)
            QCOMPARE(n, rows);
        QVERIFY(inOrder);
        // The link takes the next statement; the caller's transaction is still its own.
        QCOMPARE(c.scalar(QStringLiteral("SELECT 7")).toInt(), 7);
        QCOMPARE(c.inTransaction(), inTransaction);
        if (inTransaction) {
            // This row proves that the transaction is still the caller's. Had the reader ended it,
            // the insert would have been committed alone, the rollback would not remove it, and
            // the last count would find `in-tx`.
            QVERIFY(c.execute(QStringLiteral("INSERT INTO t (code) VALUES ('in-tx')")));
            QVERIFY(c.rollback());
        }
        // The view lists the open cursors of this session, so a cursor the reader forgot to close
        // would show up here.
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM pg_cursors")).toInt(), 0);
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM t WHERE code = 'in-tx'")).toInt(), 0);
    }

    // A statement sent on the link while a reading is under way takes the
    // rest of its rows: the reading reports a failure instead of ending as
    // if it had read them all, and the link takes the next statement.
    void rowReaderCutShortIsAFailure()
    {
        int n = 0;
        {
            db::RowReader reader(c);
            QVERIFY2(reader.exec(QStringLiteral("SELECT g FROM generate_series(1, ?) g"), {45000}),
                     qPrintable(reader.error().message));
            QVERIFY(reader.next());
            // This query goes straight to the Qt database handle, so the Connection gets no chance
            // to finish the reading first. That is how the rows are taken from under the reader.
            QSqlQuery other(c.database());
            other.exec(QStringLiteral("SELECT 1"));
            // The row fetched before the interruption counts as the first. How many more arrive is
            // left open; what matters is that there are fewer than 45000 and that the reader says
            // so with an error.
            n = 1;
            while (reader.next())
                ++n;
            QVERIFY(reader.error().isError());
            QVERIFY(!reader.error().message.isEmpty());
        }
        QVERIFY(n < 45000);
        QCOMPARE(c.scalar(QStringLiteral("SELECT 7")).toInt(), 7);
    }

    // Covers both ends of a Transaction object: destroyed without commit it rolls back, and with
    // commit it keeps the rows. The second half shows how one failed step can be undone without
    // giving up the rest.
    void transactionsAndSavepoints()
    {
        {
            db::Transaction tx(c);
            QVERIFY(tx.started());
            QVERIFY(c.execute(QStringLiteral("INSERT INTO t (code) VALUES ('rolled back')")));
        } // no commit: rolled back
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);

        // A failing step under a savepoint leaves the rest of the work.
        db::Transaction tx(c);
        QVERIFY(c.execute(QStringLiteral("INSERT INTO t (code) VALUES ('kept')")));
        // PostgreSQL aborts the whole transaction at the first error. Without this savepoint the
        // duplicate `kept` below would make `also` fail as well, and the commit could store
        // nothing.
        QVERIFY(c.savepoint(QStringLiteral("step")));
        QVERIFY(!c.execute(QStringLiteral("INSERT INTO t (code) VALUES ('kept')")));
        QVERIFY(c.rollbackToSavepoint(QStringLiteral("step")));
        QVERIFY(c.execute(QStringLiteral("INSERT INTO t (code) VALUES ('also')")));
        QVERIFY(tx.commit());
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
        // A savepoint's name stands in the statement as an identifier and cannot be bound as a
        // value, so a text like this one has to be turned down.
        QVERIFY(!c.savepoint(QStringLiteral("bad; drop table t")));
        QVERIFY(c.execute(QStringLiteral("DELETE FROM t")));
    }

    // Savepoints reach the server with the next statement; asked for one
    // after another they are one there. Each case: what each step does and
    // the rows left after the commit.
    void savepointsHeldBack_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("left");
        // a/b: savepoints; +x insert x; !x failing insert; ra/rb rollback
        // to; la/lb release; r read that fails (RowReader)
        QTest::newRow("nested, inner fails") << "a +x b !x rb lb la +y" << "x,y";
        // Both savepoints are asked for before a statement runs, so the failing insert is the
        // first thing after them. Rolling back to `b` must leave `a` usable, and `y`, added after
        // that, stays.
        QTest::newRow("nested, no statement between, inner fails first") << "a b !x rb lb +y la" << "y";
        // Releasing `b` hands `x` over to `a`, and rolling back to `a` then removes it. `k` came
        // before both and `y` after the rollback, so these two remain.
        QTest::newRow("inner released, outer rolled back") << "+k a b +x lb ra la +y" << "k,y";
        QTest::newRow("released, then the next step fails") << "a +x la b !x rb lb +y" << "x,y";
        QTest::newRow("nothing in the step") << "a la b lb +y" << "y";
        // The server may not have been told of `a` when the rollback to it is asked for. That has
        // to succeed all the same and must not touch `k`, which was inserted before it.
        QTest::newRow("rolled back with nothing sent") << "+k a ra la" << "k";
        QTest::newRow("a failing read on the handle") << "+k a r ra la +y" << "k,y";
    }
    // Plays the steps of one data row inside a single transaction and compares the rows left after
    // the commit, sorted by code, with the expected list. Steps other than the deliberate failures
    // must succeed.
    void savepointsHeldBack()
    {
        QFETCH(QString, steps);
        QFETCH(QString, left);
        QVERIFY(c.execute(QStringLiteral("DELETE FROM t")));
        QVERIFY(c.begin());
        for (const QString &step : steps.split(u' ')) {
            // The rest of the step is the savepoint's letter, so `rb` gives `sp_b`. For `+x` and
            // `!x` the name is built but not used.
            const QString name = QStringLiteral("sp_") + step.mid(1);
            const QChar op = step.at(0);
            if (step.size() == 1 && op == u'a')
                QVERIFY(c.savepoint(QStringLiteral("sp_a")));
            else if (step.size() == 1 && op == u'b')
                QVERIFY(c.savepoint(QStringLiteral("sp_b")));
            else if (op == u'+')
                QVERIFY2(c.execute(QStringLiteral("INSERT INTO t (code) VALUES (?)"), {step.mid(1)}),
                         qPrintable(c.lastError().message));
            else if (op == u'!')
                QVERIFY(!c.execute(QStringLiteral("INSERT INTO t (code) VALUES (?), (?)"), {step.mid(1), step.mid(1)}));
            else if (step == u"r") {
                // The plain `r` is tested before the general `r` branch, which would otherwise
                // roll back to a savepoint called `sp_`. The division by zero may show in exec, in
                // next or only in the error, so any of these counts as the expected failure.
                db::RowReader reader(c);
                QVERIFY(!reader.exec(QStringLiteral("SELECT 1 / (g - g) FROM generate_series(1, 2) g")) || !reader.next()
                        || reader.error().isError());
            } else if (op == u'r')
                QVERIFY2(c.rollbackToSavepoint(name), qPrintable(c.lastError().message));
            else if (op == u'l')
                QVERIFY2(c.releaseSavepoint(name), qPrintable(c.lastError().message));
        }
        QVERIFY2(c.commit(), qPrintable(c.lastError().message));
        QStringList rows;
        // If this query fails, the list stays empty and the comparison below fails, as each data
        // row expects at least one code.
        if (auto rs = c.query(QStringLiteral("SELECT code FROM t ORDER BY code")))
            for (; !rs->eof(); rs->moveNext())
                rows << rs->value(0).toString();
        QCOMPARE(rows.join(u','), left);
        QVERIFY(c.execute(QStringLiteral("DELETE FROM t")));
    }

    // A row lock noted in a savepoint counts until that savepoint is rolled
    // back, and never after the transaction.
    void rowLocksFollowSavepoints()
    {
        // Rolling back to `step` forgets `job 2` but keeps the savepoint itself, so `job 3` is
        // noted inside it once more. Releasing the savepoint then passes `job 3` on to the
        // transaction, and the commit clears the notes, as the server lets go of row locks at that
        // point too.
        QVERIFY(c.begin());
        c.noteRowLocked(QStringLiteral("job 1"));
        QVERIFY(c.savepoint(QStringLiteral("step")));
        c.noteRowLocked(QStringLiteral("job 2"));
        QVERIFY(c.holdsRowLock(QStringLiteral("job 1")) && c.holdsRowLock(QStringLiteral("job 2")));
        QVERIFY(c.rollbackToSavepoint(QStringLiteral("step")));
        QVERIFY(c.holdsRowLock(QStringLiteral("job 1")));
        QVERIFY(!c.holdsRowLock(QStringLiteral("job 2")));
        c.noteRowLocked(QStringLiteral("job 3"));
        QVERIFY(c.releaseSavepoint(QStringLiteral("step")));
        QVERIFY(c.holdsRowLock(QStringLiteral("job 3")));
        QVERIFY(c.commit());
        QVERIFY(!c.holdsRowLock(QStringLiteral("job 1")));
        QVERIFY(!c.holdsRowLock(QStringLiteral("job 3")));
    }

    void commitOfAbortedTransactionFails_data()
    {
        QTest::addColumn<bool>("nested");
        QTest::newRow("outer") << false;
        QTest::newRow("nested") << true;
    }
    // The server answers a COMMIT of an aborted transaction with a rollback and reports no error.
    // The connection has to notice this itself, or the caller would believe that the row `lost`
    // was stored.
    void commitOfAbortedTransactionFails()
    {
        QFETCH(bool, nested);
        QVERIFY(c.begin());
        if (nested)
            QVERIFY(c.begin());
        QVERIFY(c.execute(QStringLiteral("INSERT INTO t (code) VALUES (?)"), {QStringLiteral("lost")}));
        QVERIFY(!c.execute(QStringLiteral("UPDATE t SET nosuchcolumn = 1")));
        // Later statements fail for the abort, not for themselves.
        QVERIFY(!c.execute(QStringLiteral("SELECT 1")));
        QVERIFY(!c.commit());
        // The error has to be the one that broke the work, the missing column, and not the general
        // refusal that `SELECT 1` received after it. Otherwise the real reason would be lost by
        // the time the commit fails.
        QCOMPARE(c.lastError().code, QStringLiteral("42703"));
        QVERIFY2(c.lastError().message.contains(QStringLiteral("nosuchcolumn")), qPrintable(c.lastError().message));
        // The failed inner commit undoes only its own part. `outer` being the single row at the
        // end shows both that the outer work was stored and that `lost` was not.
        if (nested) {
            // The outer transaction goes on past the rolled-back inner one.
            QVERIFY(c.inTransaction());
            QVERIFY2(c.execute(QStringLiteral("INSERT INTO t (code) VALUES ('outer')")), qPrintable(c.lastError().message));
            QVERIFY(c.commit());
            QCOMPARE(c.scalar(QStringLiteral("SELECT string_agg(code::text, ',') FROM t")).toString(),
                     QStringLiteral("outer"));
        } else {
            QVERIFY(!c.inTransaction());
            QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
        }
        QVERIFY(c.execute(QStringLiteral("DELETE FROM t")));
    }

    void preparedStatementsAreKept()
    {
        const QString sql = QStringLiteral("SELECT count(*) FROM t WHERE code = ?");
        // The view shows the prepared statements of the session that asks, so it has to be read
        // through `c` itself.
        const auto prepared = [this] {
            return c.scalar(QStringLiteral("SELECT count(*) FROM pg_prepared_statements")).toInt();
        };
        // Runs the counting statement once before the baseline is taken, so that its own preparing
        // is not added to the difference measured below.
        QCOMPARE(c.scalar(sql, {QStringLiteral("a")}).toInt(), 0);
        const int before = prepared();
        for (int i = 0; i < 5; ++i)
            // A statement text no earlier test ran, so that it is prepared here.
            QVERIFY(c.execute(QStringLiteral("INSERT INTO t (n, code) VALUES (?, ?)"), {i, QStringLiteral("k%1").arg(i)}));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(c.scalar(sql, {QStringLiteral("k%1").arg(i)}).toInt(), 1);
        // One more statement on the server for the insert, none per call.
        QCOMPARE(prepared(), before + 1);
        // A statement whose table changed under it is prepared afresh.
        QVERIFY(c.execute(QStringLiteral("ALTER TABLE t ADD COLUMN extra integer")));
        // Run here for the first time with five columns, one of them `extra`. Dropping that column
        // changes what `SELECT *` returns, which the server refuses for a statement already
        // prepared, so the second query works only if it is prepared again. It then has four
        // columns.
        const auto rs = c.query(QStringLiteral("SELECT * FROM t WHERE n = ?"), {1});
        QVERIFY(rs);
        QVERIFY(c.execute(QStringLiteral("ALTER TABLE t DROP COLUMN extra")));
        const auto again = c.query(QStringLiteral("SELECT * FROM t WHERE n = ?"), {1});
        QVERIFY2(again, qPrintable(c.lastError().message));
        QCOMPARE(again->fieldCount(), rs->fieldCount() - 1);
        // The connection keeps a limited number of statements, and the loops and reruns above must
        // not carry it over that limit.
        QVERIFY(c.preparedStatementCount() <= db::Connection::PreparedStatementLimit);
        QVERIFY(c.execute(QStringLiteral("DELETE FROM t")));
    }

    // A kept statement whose table changed under it (a newer program's
    // structure update): outside a transaction it is prepared again and
    // answers with no error left behind; inside one the work fails in the
    // program's words and the statement is prepared again next time. A
    // statement run again on a new link leaves no error either.
    void retriedStatementLeavesNoError_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("table changed") << QStringLiteral("table changed");
        QTest::newRow("table changed, in a transaction") << QStringLiteral("in a transaction");
        QTest::newRow("session ended") << QStringLiteral("session ended");
    }
    // Runs a statement so that it is kept, makes the kept copy useless in one of three ways, and
    // runs it again. Only the transaction case may fail, and after that the statement has to work
    // as in the others.
    void retriedStatementLeavesNoError()
    {
        QFETCH(QString, how);
        // The SQL comment gives each data row a statement text of its own, so that it is prepared
        // by the first query below and not found ready from an earlier row.
        const QString sql = QStringLiteral("SELECT * FROM t WHERE n = ? /* %1 */").arg(how);
        QVERIFY(c.query(sql, {1}));
        if (how == QLatin1String("session ended"))
            endSession(c);
        else
            QVERIFY(c.execute(QStringLiteral("ALTER TABLE t ADD COLUMN extra integer")));
        // Takes the column away again even when a check fails halfway, so that later tests find
        // `t` with its usual columns. `IF EXISTS` serves the session case, where the column was
        // not added.
        const auto dropExtra = qScopeGuard([this] { c.execute(QStringLiteral("ALTER TABLE t DROP COLUMN IF EXISTS extra")); });
        if (how == QLatin1String("in a transaction")) {
            QVERIFY(c.begin());
            // Here the statement cannot simply be run again: the server's refusal has already
            // aborted the transaction and the work before it. So the caller has to be told, and
            // the commit has to fail.
            QVERIFY(!c.query(sql, {1}));
            QCOMPARE(c.lastError().message, QStringLiteral("数据库结构已更新，本次操作未完成，请重试。"));
            QVERIFY(!c.commit());
            QVERIFY(!c.inTransaction());
        }
        const auto rs = c.query(sql, {1});
        QVERIFY2(rs, qPrintable(c.lastError().message));
        // A success is not enough. The refused first attempt must not remain as the last error, or
        // code that looks at the error after a call would report a failure that was already
        // overcome.
        QVERIFY2(!c.lastError().isError(), qPrintable(c.lastError().code + u' ' + c.lastError().message));
        QCOMPARE(c.scalar(QStringLiteral("SELECT ?::int + 1"), {1}).toInt(), 2);
    }

    // A statement refused inside a transaction is prepared afresh next time;
    // the one it replaces is freed on the server once the work has ended,
    // not left behind with every refusal.
    void refusedStatementsAreFreed()
    {
        const auto prepared = [this] {
            return c.scalar(QStringLiteral("SELECT count(*) FROM pg_prepared_statements")).toInt();
        };
        QVERIFY(c.execute(QStringLiteral("INSERT INTO t (code) VALUES (?)"), {QStringLiteral("taken")}));
        const int before = prepared();
        for (int i = 0; i < 5; ++i) {
            QVERIFY(c.begin());
            // The key already exists, so this fails and aborts the transaction. The old statement
            // cannot be freed on the server until the rollback that follows.
            QVERIFY(!c.execute(QStringLiteral("INSERT INTO t (code) VALUES (?)"), {QStringLiteral("taken")}));
            QCOMPARE(c.lastError().code, QStringLiteral("23505"));
            QVERIFY(c.rollback());
            QVERIFY(c.execute(QStringLiteral("INSERT INTO t (code) VALUES (?)"), {QStringLiteral("k%1").arg(i)}));
        }
        QVERIFY(prepared() <= before + 1);
        QVERIFY(c.execute(QStringLiteral("DELETE FROM t")));
    }

    void exchangeRatesHoldBusinessValues_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("stored");
        QTest::newRow("positive") << "7.1" << "2026-01-01" << "2026-12-31" << true;
        QTest::newRow("one day") << "7.1" << "2026-01-01" << "2026-01-01" << true;
        // The empty string stands for a rate not known yet. The test sends it as NULL, which the
        // table accepts, while 0 is refused.
        QTest::newRow("no rate yet") << QString() << "2026-01-01" << "2026-12-31" << true;
        QTest::newRow("zero") << "0" << "2026-01-01" << "2026-12-31" << false;
        QTest::newRow("negative") << "-7.1" << "2026-01-01" << "2026-12-31" << false;
        QTest::newRow("ends before it starts") << "7.1" << "2026-12-31" << "2026-01-01" << false;
    }
    void exchangeRatesHoldBusinessValues()
    {
        QFETCH(QString, rate);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, stored);
        // A null of string type is bound, because an empty string is not a number and would be
        // refused for its format before the table's own rules are looked at.
        const QVariant r = rate.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(rate);
        const bool ok = c.execute(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, "
                                                 "inuredate, lapsedate) VALUES ('USD', 'EUR', 100, ?, ?::date, ?::date)"),
                                  {r, from, to});
        QCOMPARE(ok, stored);
        // 23514 is the code for a broken CHECK, so the refusal comes from a rule of the table and
        // not from a value that could not be read.
        if (!stored)
            QCOMPARE(c.lastError().code, QStringLiteral("23514"));
        // Runs for stored and refused rows alike, and removes only the pair used here, so that
        // other rates in the table stay as they are.
        QVERIFY(c.execute(QStringLiteral("DELETE FROM inf_exchangerate WHERE ycur = 'USD' AND scur = 'EUR'")));
    }

    void failureKeepsServerText()
    {
        QVERIFY(!c.query(QStringLiteral("SELECT nosuchcolumn FROM t")));
        QCOMPARE(c.lastError().code, QStringLiteral("42703"));
        QVERIFY(c.lastError().message.contains(QStringLiteral("nosuchcolumn")));
    }

    // A second update of an up-to-date database must change nothing, which shows in equal version
    // numbers before and after. The demo stream counts its versions apart from the schema's and
    // starts from 0; the rows it adds are what demoFiguresAndRoles reads.
    void schemaUpdateIsIncremental()
    {
        const int latest = schema::latestVersion(schema::Stream::Schema);
        QVERIFY(latest >= 3);
        QCOMPARE(schema::currentVersion(c, schema::Stream::Schema), latest);
        const auto again = schema::update(c);
        QVERIFY2(again.ok, qPrintable(again.error));
        QCOMPARE(again.fromVersion, latest);
        QCOMPARE(again.toVersion, latest);
        // Rows are kept: the seed administrator is still the only one.
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM inf_user")).toInt(), 1);

        const auto demo = schema::update(c, schema::Stream::Demo);
        QVERIFY2(demo.ok, qPrintable(demo.error));
        QCOMPARE(demo.fromVersion, 0);
        QVERIFY(c.scalar(QStringLiteral("SELECT count(*) FROM inf_user")).toInt() > 1);
        // Each demo user holds the role of his work.
        const QString roleOf = QStringLiteral("SELECT string_agg(r.cname::text, ',') FROM inf_user u JOIN inf_role r"
                                              " ON u.rolecode = r.codeid::text || ';' WHERE u.userid = ?");
        QCOMPARE(c.scalar(roleOf, {QStringLiteral("ADMIN")}).toString(), QStringLiteral("系统管理员"));
        QCOMPARE(c.scalar(roleOf, {QStringLiteral("CAOZUO")}).toString(), QStringLiteral("海运操作"));
        QCOMPARE(c.scalar(roleOf, {QStringLiteral("XIAOSHOU")}).toString(), QStringLiteral("业务员"));

        // The demo chart's opening values balance, and so does every month
        // the demo closed; its air rates fly with an airline.
        QCOMPARE(c.scalar(QStringLiteral("SELECT debit || '=' || credit FROM f_km_opening_trial()")).toString(),
                 QStringLiteral("530400.00=530400.00"));
        // Adds up the balances per date, counting the account classes 1, 5 and 6 as plus and the
        // others as minus. A balanced date gives 0, so the query counts the dates that do not
        // balance.
        QCOMPARE(c.scalar(QStringLiteral(
                              "SELECT count(*) FROM (SELECT j.dqrq FROM f_jzmx j JOIN f_km k ON k.kmdm = j.kmdm "
                              "JOIN f_kmlb b ON b.lbmc = k.kmlb GROUP BY j.dqrq "
                              "HAVING sum(CASE WHEN b.lbdm IN ('1', '5', '6') THEN j.qcye ELSE -j.qcye END) <> 0) x"))
                     .toInt(),
                 0);
        // Asked first so that the next check has rows to work on; the aggregate over no rows would
        // give NULL and not a name.
        QVERIFY(c.scalar(QStringLiteral("SELECT count(*) FROM e_dj WHERE bh LIKE 'DJ2501%'")).toInt() > 0);
        // The distinct names are joined into one text, so a second company among these rows would
        // appear in it and break the comparison.
        QCOMPARE(c.scalar(QStringLiteral("SELECT string_agg(DISTINCT z.zwqc, ',') FROM e_dj d JOIN d_khzb z ON z.khbm = d.cgsdm "
                                         "WHERE d.bh LIKE 'DJ2501%'"))
                     .toString(),
                 QStringLiteral("远翔航空货运有限公司"));
    }

    // The demo's figures add up as a newcomer checks them, and its sea
    // operators can do their fee work (the demo rows are applied above).
    void demoFiguresAndRoles_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // Compares the rate of each fee with the one valid on its day, taking the latest start if
        // several fit. `IS DISTINCT FROM` also counts a fee whose day has no rate, which a plain
        // `<>` would pass over because of the NULL.
        QTest::newRow("every fee at its day's rate")
            << "SELECT count(*) FROM bus_expense e WHERE e.rate IS DISTINCT FROM (SELECT round(v.rate, 8) FROM vw_exchgrate v"
               " WHERE v.ycur = e.expensecurrid AND v.scur = 'CNY' AND coalesce(e.occurdate, e.operatedate)::date"
               " BETWEEN v.inuredate AND v.lapsedate ORDER BY v.inuredate DESC LIMIT 1)"
            << "0";
        // Converts 100 USD to CNY, rounds to cents and converts back. The two stored rates have to
        // be exact enough for the rounding to return to 100.00.
        QTest::newRow("100 USD there and back")
            << "SELECT round(round(100 * u.rate, 2) * c.rate, 2)::text FROM vw_exchgrate u, vw_exchgrate c"
               " WHERE u.ycur = 'USD' AND u.scur = 'CNY' AND c.ycur = 'CNY' AND c.scur = 'USD'"
               " AND u.inuredate = c.inuredate"
            << "100.00";
        QTest::newRow("quoted prices in cents")
            << "SELECT count(*) FROM e_bjmx WHERE cm <> round(cm, 2) OR c100 <> round(c100, 2) OR c1000 <> round(c1000, 2)"
            << "0";
        // The outer join keeps jobs whose client code matches no customer, so a code pointing
        // nowhere is counted along with a name that differs.
        QTest::newRow("each job's client is the customer of its name")
            << "SELECT count(*) FROM a_wtjh2 w LEFT JOIN d_khzb k ON k.khbm = w.wtdwdm"
               " WHERE coalesce(w.wtdwdm, '') <> '' AND (k.zwqc IS DISTINCT FROM w.wtdwmc OR k.chkwtdw <> 1)"
            << "0";
        QTest::newRow("the linked quotation is the job's client's")
            << "SELECT count(*) FROM e_bjd q JOIN a_wtjh2 w ON w.bjbh = q.bjbh WHERE q.khdm <> w.wtdwdm"
            << "0";
        QTest::newRow("the debit note's quantity in its units")
            << "SELECT bankno FROM bus_invoice WHERE aid = 9101"
            << "28CTNS/1422KGS/14CBM";
        // The command list is compared as one string with its leading semicolon, so a command
        // added, removed or moved in the demo data makes this row fail. The rows for the other
        // windows work the same way.
        QTest::newRow("sea operator: own fees listed, entered, edited, deleted, confirmed")
            << "SELECT m.cmdcode FROM inf_role_mode m JOIN inf_role r ON r.codeid = m.rolecodeid"
               " WHERE r.cname = '海运操作' AND m.modecode = '00070005'"
            << ";M0;N0;Z0;A1;B1;C1;D1;E1;F1;G1;H1;Q1";
        QTest::newRow("sea operator: the bills of his jobs")
            << "SELECT m.cmdcode FROM inf_role_mode m JOIN inf_role r ON r.codeid = m.rolecodeid"
               " WHERE r.cname = '海运操作' AND m.modecode = '00070010'"
            << ";M0;N0;P0;F1";
        QTest::newRow("sea operator: the fee window's confirmation, state and profit")
            << "SELECT m.cmdcode FROM inf_role_mode m JOIN inf_role r ON r.codeid = m.rolecodeid"
               " WHERE r.cname = '海运操作' AND m.modecode = '00010020'"
            << ";B0;G0;J0";
        QTest::newRow("sea operator: his jobs' papers and attachments")
            << "SELECT m.cmdcode FROM inf_role_mode m JOIN inf_role r ON r.codeid = m.rolecodeid"
               " WHERE r.cname = '海运操作' AND m.modecode = '00060005'"
            << ";N0";
        // The README's sales users: customers and quotations, air and sea.
        for (const char *user : {"XIAOSHOU", "CHENXS"})
            QTest::addRow("%s: customers and quotations", user)
                << QStringLiteral("SELECT string_agg(DISTINCT m.modecode::text, ',' ORDER BY m.modecode::text) FROM inf_user u"
                                  " JOIN inf_role_mode m ON u.rolecode LIKE m.rolecodeid::text || ';%' AND m.yx = 1"
                                  " WHERE u.userid = '%1' AND m.modecode IN ('00020005', '00100015', '00200015')"
                                  " AND m.cmdcode LIKE '%N0%'").arg(QLatin1String(user))
                << "00020005,00100015,00200015";
        QTest::newRow("sea operator: the fee and bill nodes")
            << "SELECT string_agg(DISTINCT d.code::text, ',' ORDER BY d.code::text) FROM inf_qxtemp q"
               " JOIN inf_role r ON r.codeid = q.roleid AND r.cname = '海运操作'"
               " JOIN inf_modecmd a ON a.codeid = q.cmdcodeid JOIN bus_modue d ON d.moducode = a.modecode"
               " WHERE d.code IN ('H0103', 'H0105', 'B0201', 'B0202')"
            << "B0201,B0202,H0103,H0105";
    }
    // A query that fails or finds no row gives an invalid value, and this is checked first.
    // Otherwise it would look like an empty text and the database's own error would not be shown.
    void demoFiguresAndRoles()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        const QVariant v = c.scalar(sql);
        QVERIFY2(v.isValid(), qPrintable(c.lastError().message));
        QCOMPARE(v.toString(), expected);
    }

    void nextActionAfterSessionEndReconnects_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("scalar") << 0;
        QTest::newRow("bound query") << 1;
        QTest::newRow("list reader") << 2;
        QTest::newRow("transaction") << 3;
    }
    // With no transaction open nothing can be lost with the session, so the connection has to link
    // again by itself and run the action. The kinds cover scalar, bound query, list reader and the
    // start of a transaction, each as the first use after the loss.
    void nextActionAfterSessionEndReconnects()
    {
        QFETCH(int, kind);
        endSession(c);
        if (kind == 0) {
            QCOMPARE(c.scalar(QStringLiteral("SELECT 41 + 1")).toInt(), 42);
        } else if (kind == 1) {
            const auto rs = c.query(QStringLiteral("SELECT ? || 'b'"), {QStringLiteral("a")});
            QVERIFY2(rs, qPrintable(c.lastError().message));
            QCOMPARE(rs->at(0, 0).toString(), QStringLiteral("ab"));
        } else if (kind == 2) {
            db::RowReader reader(c);
            QVERIFY2(reader.exec(QStringLiteral("SELECT generate_series(1, ?)"), {3}), qPrintable(reader.error().message));
            int n = 0;
            while (reader.next())
                ++n;
            QCOMPARE(n, 3);
        } else {
            db::Transaction tx(c);
            QVERIFY2(tx.started(), qPrintable(c.lastError().message));
            QVERIFY(c.execute(QStringLiteral("INSERT INTO t (code) VALUES (?)"), {QStringLiteral("relinked")}));
            QVERIFY(tx.commit());
            QVERIFY(c.execute(QStringLiteral("DELETE FROM t")));
        }
        QVERIFY(c.isOpen());
    }

    // The counterpart of the reconnecting test above: here the first insert died with its session.
    // Had `second` or `third` been sent on a new link, they would have been stored without
    // `first`, so both they and the commit must fail.
    void transactionCutByServerIsReportedFailed()
    {
        QVERIFY(c.begin());
        QVERIFY(c.execute(QStringLiteral("INSERT INTO t (code) VALUES (?)"), {QStringLiteral("first")}));
        endSession(c);
        // Never carried on in a new session: the rest of the work fails too.
        QVERIFY(!c.execute(QStringLiteral("INSERT INTO t (code) VALUES (?)"), {QStringLiteral("second")}));
        QVERIFY(!c.lastError().message.isEmpty());
        QVERIFY(!c.execute(QStringLiteral("INSERT INTO t (code) VALUES (?)"), {QStringLiteral("third")}));
        QVERIFY(!c.commit());
        QVERIFY(c.lastError().message.contains(QStringLiteral("未保存")));
        QVERIFY(!c.inTransaction());
        // The next action works on a new link and nothing of the lost work was kept.
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    }

    // The server's answer lost at every point of a piece of work (each
    // statement, a statement's first use, the commit): what the work says
    // is what is stored, and nothing is stored twice. A read is run again;
    // a write, and a function that writes called as a read, never.
    void lostAnswerIsNeverGuessed_data()
    {
        QTest::addColumn<QString>("work");
        for (const char *w : {"transaction", "write alone", "writing function", "read"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    // Cuts answer 1, then answer 2 and so on, one per round, until a round ends without a cut.
    // What the work reports through `via` is then compared with what `c`, which does not go
    // through the cutter, finds in the table.
    void lostAnswerIsNeverGuessed()
    {
        QFETCH(QString, work);
        // Called through `SELECT`, this looks like a read but inserts a row. Running it again
        // after a lost answer could store the row twice.
        QVERIFY(c.execute(QStringLiteral("CREATE OR REPLACE FUNCTION t_add(p_code text) RETURNS integer "
                                         "LANGUAGE sql AS $$ INSERT INTO t (code, n) VALUES (p_code, 1) RETURNING n $$")));
        test::ReplyCutter cutter;
        QVERIFY(cutter.ok());
        db::Connection via;
        QVERIFY2(via.open(cutter.through(c.params())), qPrintable(via.lastError().message));
        // Counts a work's own row and the `-2` row that the transaction adds. Each round has a
        // code of its own, so rows kept from earlier rounds are not counted.
        const auto stored = [this](const QString &code) {
            return c.scalar(QStringLiteral("SELECT count(*) FROM t WHERE code = ? OR code = ?"),
                            {code, code + QStringLiteral("-2")}).toInt();
        };
        int points = 0;
        for (int n = 1; n < 20; ++n) {
            const QString code = QStringLiteral("%1-%2").arg(work).arg(n);
            // A text new on the link: its first use goes with its preparing.
            const QString insert = QStringLiteral("INSERT INTO t (code) VALUES (?) /* %1 */").arg(n);
            cutter.cutAnswer(n);
            bool ok = false;
            // The number of rows the work stores when it succeeds: 2 for the transaction, 1 for a
            // single write and 0 for the read.
            int wanted = 1;
            std::shared_ptr<const db::TxScope> scope;
            if (work == u"transaction") {
                wanted = 2;
                // The chain stops at the first step that fails, so the commit is reached only if
                // the steps before it were reported as done.
                ok = via.begin() && (scope = via.currentScope()) && via.execute(insert, {code})
                     && via.execute(QStringLiteral("INSERT INTO t (code) VALUES (?)"), {code + QStringLiteral("-2")})
                     && via.commit();
                // A step that failed leaves the transaction open on this side. It has to be closed
                // before the next round can begin one of its own.
                if (via.inTransaction())
                    via.rollback();
            } else if (work == u"write alone") {
                ok = via.execute(insert, {code});
            } else if (work == u"writing function") {
                ok = via.scalar(QStringLiteral("SELECT t_add(?) /* %1 */").arg(n), {code}).toInt() == 1;
            } else {
                ok = via.scalar(QStringLiteral("SELECT count(*) + ? FROM t /* %1 */").arg(n), {1}).isValid();
                wanted = 0;
            }
            // Taken while this round's setting still applies. The 0 that follows matches no round,
            // as they count from 1, so the checks below run with no cut ordered.
            const bool cut = cutter.cutDone();
            cutter.cutAnswer(0);
            const int rows = stored(code);
            const QString said = via.lastError().message;
            const QString where = QStringLiteral("cut at answer %1: %2 stored, %3").arg(n).arg(rows).arg(ok ? QStringLiteral("ok") : said);
            // Anything between none and the full number would mean half a transaction stored, and
            // anything above it a write done twice.
            QVERIFY2(rows == 0 || rows == wanted, qPrintable(where));
            if (work == u"read") {
                QVERIFY2(ok, qPrintable(where));
            } else if (rows == wanted) {
                QVERIFY2(ok, qPrintable(where));
            } else {
                // Nothing is stored, so the work has to report failure and its text has to say
                // that it was not saved. The branch above asks the reverse: rows that are stored
                // must be reported as a success even though an answer was lost.
                QVERIFY2(!ok && said.contains(QStringLiteral("未保存")), qPrintable(where));
            }
            // The text must not ask for another try, since the message belongs to work whose
            // outcome may have been in doubt.
            QVERIFY2(!said.contains(QStringLiteral("请重试")), qPrintable(where));
            // The work's records learn the outcome the clerk is told.
            if (scope)
                QVERIFY2(scope->outcome() == (ok ? db::TxScope::Committed : db::TxScope::RolledBack), qPrintable(where));
            // The link serves the next piece of work.
            QCOMPARE(via.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
            // No cut means that the work needed fewer than n answers, so every point has been
            // tried. Such a round is checked like the others but not counted as a point.
            if (!cut)
                break;
            ++points;
        }
        // Every answer of the work was lost once: the commit's is the last.
        QVERIFY2(points >= (work == u"transaction" ? 5 : 1), qPrintable(QString::number(points)));
        QVERIFY(c.execute(QStringLiteral("DELETE FROM t")));
    }

    // A function that writes, called through SELECT for the first time in
    // the process: sent as a write at once, never tried read-only and refused
    // (a rolled-back try on the server); a function that only reads still
    // goes as a read.
    void writingFunctionIsKnownBeforeItsFirstCall_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("wanted");
        QTest::newRow("sql function") << QStringLiteral("SELECT t_w_note(?)") << 1;
        // The function inserts its argument twice and returns the count, hence two rows if it runs
        // once. A second run would leave four.
        QTest::newRow("plpgsql function") << QStringLiteral("SELECT n FROM t_w_count(?) AS n") << 2;
        // Adds no row to the table but moves the sequence on, and the server refuses that in a
        // read-only transaction, so it counts as a write. The bound 1 and 1 cancel each other out.
        QTest::newRow("sequence") << QStringLiteral("SELECT nextval('t_w_seq') + ? - ?") << 0;
        QTest::newRow("function that reads") << QStringLiteral("SELECT t_w_read(?)") << 0;
    }
    // Calls the function from a new session and then reads two things from another: the rows it
    // stored, and the server's count of rolled-back transactions in this database. A read-only
    // attempt that was refused would raise that count.
    void writingFunctionIsKnownBeforeItsFirstCall()
    {
        QFETCH(QString, call);
        QFETCH(int, wanted);
        // A database of its own, whose functions no statement of the process read yet.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
        const auto p = test::freshDatabase(QStringLiteral("_writers_") + tag);
        QVERIFY(!p.server.isEmpty());
        db::Connection owner;
        QVERIFY2(owner.open(p), qPrintable(owner.lastError().message));
        QVERIFY(owner.execute(QStringLiteral(
            "CREATE TABLE t_w (code text); CREATE SEQUENCE t_w_seq; "
            "CREATE FUNCTION t_w_note(p text) RETURNS integer LANGUAGE sql AS $$ INSERT INTO t_w VALUES (p) RETURNING 1 $$; "
            "CREATE FUNCTION t_w_count(p text) RETURNS integer LANGUAGE plpgsql AS $$ BEGIN "
            "INSERT INTO t_w VALUES (p), (p); RETURN (SELECT count(*) FROM t_w); END $$; "
            "CREATE FUNCTION t_w_read(p text) RETURNS integer LANGUAGE sql STABLE AS $$ SELECT count(*)::integer FROM t_w $$")));
        const auto rollbacks = [&owner] {
            return owner.scalar(QStringLiteral("SELECT xact_rollback FROM pg_stat_database WHERE datname = current_database()")).toLongLong();
        };
        const qint64 before = rollbacks();
        // Kept outside the block because it is needed after the desk's session has ended, to see
        // when the server has let it go.
        int pid = 0;
        {
            db::Connection desk;
            QVERIFY2(desk.open(p), qPrintable(desk.lastError().message));
            pid = desk.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
            const QVariant v = call.contains(u"nextval") ? desk.scalar(call, {1, 1}) : desk.scalar(call, {QStringLiteral("x")});
            QVERIFY2(v.isValid(), qPrintable(desk.lastError().message));
        }
        // The desk's session counted its transactions as it ended.
        for (int i = 0; i < 100 && owner.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"), {pid}).toInt() > 0; ++i)
            QThread::msleep(50);
        QCOMPARE(owner.scalar(QStringLiteral("SELECT count(*) FROM t_w")).toInt(), wanted);
        // The loop above waits up to 100 times 50 ms for the session to vanish, because its
        // transactions show in the statistics once it has ended. Read earlier, the count could
        // miss the very rollback this test looks for.
        QCOMPARE(rollbacks(), before);
    }

    // The commit's answer lost and the server gone with it: the clerk is
    // told the outcome is unknown and what to check, never to do it again;
    // the server back, the work is found stored. Once the server says so,
    // the work is saved as after an answered commit: its scope committed,
    // its rows told to the listeners (the desk's own work), once.
    void lostCommitWithServerAwayIsUnknown()
    {
        test::ReplyCutter cutter;
        QVERIFY(cutter.ok());
        db::Connection via;
        QVERIFY(via.open(cutter.through(c.params())));
        QStringList told;
        // The listener is registered for connections in general, so it is told which one committed
        // and keeps only the rows of `via`.
        const int listener = db::Connection::addCommitListener([&](db::Connection &on, const std::vector<db::WrittenRow> &rows) {
            if (&on == &via)
                for (const db::WrittenRow &r : rows)
                    told << r.table + u':' + r.keyValues.join(u',');
        });
        // The listener refers to `told` and `via`, which belong to this method. The guard is
        // declared after them and is therefore destroyed first, so the listener is gone before
        // they are, even if a check fails.
        const auto stopListening = qScopeGuard([listener] { db::Connection::removeCommitListener(listener); });
        QVERIFY(via.begin());
        const std::shared_ptr<const db::TxScope> scope = via.currentScope();
        QVERIFY(via.execute(QStringLiteral("INSERT INTO t (code) VALUES (?)"), {QStringLiteral("unknown")}));
        via.noteWritten({QStringLiteral("t"), {QStringLiteral("code")}, {QStringLiteral("unknown")}, {}, nullptr});
        // Next go the transaction's id, then COMMIT.
        cutter.cutAnswer(2, true);
        // The COMMIT arrives and is carried out, but its answer is lost and the server cannot be
        // asked. Neither success nor failure would be true, so the work is reported with a code
        // for an unknown outcome, and the listeners hear nothing yet.
        QVERIFY(!via.commit());
        QVERIFY(cutter.cutDone());
        QCOMPARE(via.lastError().code, QStringLiteral("08007"));
        QVERIFY2(via.lastError().message.contains(QStringLiteral("是否已保存")), qPrintable(via.lastError().message));
        QVERIFY2(!via.lastError().message.contains(QStringLiteral("请重试")), qPrintable(via.lastError().message));
        QCOMPARE(scope->outcome(), db::TxScope::Unknown);
        QCOMPARE(told, QStringList());
        cutter.startServer();
        // Read through `c`, which does not go through the cutter, so this is the real state: the
        // commit had taken place.
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM t WHERE code = 'unknown'")).toInt(), 1);
        QCOMPARE(via.resolveCommit(), db::TxScope::Committed);
        QCOMPARE(scope->outcome(), db::TxScope::Committed);
        QCOMPARE(told, QStringList({QStringLiteral("t:unknown")}));
        // Asking again gives the same answer but must not announce the rows a second time, as the
        // next check confirms.
        QCOMPARE(via.resolveCommit(), db::TxScope::Committed);
        QCOMPARE(told.size(), 1);
        QVERIFY(c.execute(QStringLiteral("DELETE FROM t")));
    }

    // A transaction that only read: its COMMIT's lost answer hides nothing,
    // so it is done, with the server away or back.
    void lostCommitOfAReadIsDone()
    {
        test::ReplyCutter cutter;
        QVERIFY(cutter.ok());
        db::Connection via;
        QVERIFY(via.open(cutter.through(c.params())));
        QVERIFY(via.begin());
        const std::shared_ptr<const db::TxScope> scope = via.currentScope();
        QVERIFY(via.query(QStringLiteral("SELECT count(*) FROM t")));
        // Next go the transaction's id, then COMMIT.
        cutter.cutAnswer(2, true);
        QVERIFY2(via.commit(), qPrintable(via.lastError().message));
        QVERIFY(cutter.cutDone());
        QVERIFY(!via.lastError().isError());
        QCOMPARE(scope->outcome(), db::TxScope::Committed);
        QVERIFY(!via.unresolvedCommit());
        cutter.startServer();
        QVERIFY(via.query(QStringLiteral("SELECT 1")));
    }

    // The link cut inside a transaction while the server's end stays open
    // (its session idle in the transaction, holding the row): the next
    // statement's new link ends that session, so neither this desk nor
    // another waits on the row.
    void halfOpenLinkHoldsNoRow()
    {
        QVERIFY(c.execute(QStringLiteral("INSERT INTO t (code, n) VALUES (?, 1)"), {QStringLiteral("held")}));
        test::ReplyCutter cutter;
        QVERIFY(cutter.ok());
        db::Connection via;
        QVERIFY(via.open(cutter.through(c.params())));
        const QString update = QStringLiteral("UPDATE t SET n = ? WHERE code = 'held'");
        QVERIFY(via.begin());
        QVERIFY(via.execute(update, {2}));
        // Keeps the old session from noticing that its client has gone. Without this the server
        // might end it by itself, and the test would pass without the connection doing anything.
        cutter.keepServerSide(60000);
        cutter.cutAnswer(1);
        QVERIFY(!via.execute(update, {3}));
        QVERIFY(cutter.cutDone());
        QVERIFY2(via.lastError().message.contains(QStringLiteral("未保存")), qPrintable(via.lastError().message));
        QVERIFY(via.rollback());
        QCOMPARE(via.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                         "AND state LIKE 'idle in transaction%'")).toInt(), 0);
        {
            db::Transaction other(c);
            // Turns a wait for the row into an error after two seconds, so that a lock still held
            // fails the test and does not hang it. `LOCAL` limits the setting to this transaction,
            // so `c` goes on without it.
            QVERIFY(c.execute(QStringLiteral("SET LOCAL lock_timeout = '2s'")));
            QVERIFY2(c.execute(update, {4}), qPrintable(c.lastError().message));
            QVERIFY(other.commit());
        }
        {
            db::Transaction again(via);
            QVERIFY(via.execute(update, {5}));
            QVERIFY(again.commit());
        }
        QCOMPARE(c.scalar(QStringLiteral("SELECT n FROM t WHERE code = 'held'")).toInt(), 5);
        QVERIFY(c.execute(QStringLiteral("DELETE FROM t")));
    }

    // Uses a database of its own, because dropping it ends the sessions in it and makes
    // reconnecting impossible. The drop is sent from another connection, as a session cannot drop
    // the database it is connected to.
    void serverStillAwayGivesClearMessage()
    {
        const auto p = test::freshDatabase(QStringLiteral("_away"));
        QVERIFY(!p.server.isEmpty());
        db::Connection gone;
        QVERIFY(gone.open(p));
        db::Connection admin;
        QVERIFY(admin.open(test::serverParams()));
        QVERIFY(admin.execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(p.database)));
        QVERIFY(!gone.scalar(QStringLiteral("SELECT 1")).isValid());
        QVERIFY2(gone.lastError().message.startsWith(QStringLiteral("无法连接数据库服务器")),
                 qPrintable(gone.lastError().message));
        // The server's own wording belongs in `serverText`, for the details, and not in the
        // message the clerk reads.
        QVERIFY2(!gone.lastError().message.contains(QLatin1String("FATAL")), qPrintable(gone.lastError().message));
        QVERIFY(!gone.lastError().serverText.isEmpty());
        db::RowReader reader(gone);
        QVERIFY(!reader.exec(QStringLiteral("SELECT 1")));
        QVERIFY2(reader.error().message.startsWith(QStringLiteral("无法连接数据库服务器")),
                 qPrintable(reader.error().message));
    }

    // A server that is not running: the clerk reads our text, every time;
    // the driver's own text is kept for the message's details.
    void stoppedServerReadsChinese()
    {
        QTemporaryDir dir;
        db::ConnectionParams p = c.params();
        // An empty temporary directory serves as the socket directory, so no server can be
        // answering there, whatever else runs on the machine.
        p.server = dir.path() + QStringLiteral(":5999");
        db::Connection other;
        QVERIFY(!other.open(p));
        // Run after the failed open and after each later attempt, because every attempt sets the
        // error anew. The list holds pieces of the usual driver and server texts, and none may
        // appear in the message in any case.
        const auto check = [](const db::DbError &e) {
            QVERIFY2(e.message.startsWith(QStringLiteral("无法连接数据库服务器")), qPrintable(e.message));
            for (const char *raw : {"connection", "socket", "failed", "No such file", "server running", "QPSQL",
                                    "NULL", "FATAL"})
                QVERIFY2(!e.message.contains(QLatin1String(raw), Qt::CaseInsensitive), qPrintable(e.message));
            QVERIFY(!e.serverText.isEmpty());
        };
        check(other.lastError());
        QVERIFY(!other.query(QStringLiteral("SELECT 1")));
        check(other.lastError());
        QVERIFY(!other.execute(QStringLiteral("UPDATE t SET n = ?"), {1}));
        check(other.lastError());
        QVERIFY(!other.begin());
        check(other.lastError());
    }

    // A server that asks for a password the desk has not recorded: the
    // clerk is told the password was refused, not that the server is away.
    void credentialRefusalIsNoLostLink()
    {
        const QString hba = c.scalar(QStringLiteral("SHOW hba_file")).toString();
        // Read as bytes so that the file can be put back exactly as it was.
        const QByteArray rules = c.scalar(QStringLiteral("SELECT pg_read_binary_file(?)"), {hba}).toByteArray();
        QVERIFY(!rules.isEmpty());
        // Roles belong to the whole server and not to one database, so the name is derived from
        // this database's name.
        const QString role = c.params().database + QStringLiteral("_pw");
        QVERIFY(c.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'Right1'").arg(role)));
        // Written as the server's own user, through a large object.
        const auto writeRules = [&](const QByteArray &text) {
            // Puts the text into a large object, exports that to the file, deletes the object and
            // asks the server to reload its settings. Each step runs only if the one before it
            // worked, and the result tells whether the rules were really handed over.
            const QVariant o = c.scalar(QStringLiteral("SELECT lo_from_bytea(0, ?)::text"), {text});
            return o.isValid() && c.scalar(QStringLiteral("SELECT lo_export(?::oid, ?)"), {o, hba}).isValid()
                   && c.scalar(QStringLiteral("SELECT lo_unlink(?::oid)"), {o}).isValid()
                   && c.scalar(QStringLiteral("SELECT pg_reload_conf()")).toBool();
        };
        // Set up before the file is changed, so that the old rules return however the test ends.
        // Left in place, the changed file would outlast this test and affect the server's other
        // users.
        const auto restore = qScopeGuard([&] {
            writeRules(rules);
            c.execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        });
        // The server uses the first line that fits, so the new rule has to stand before the old
        // ones. It names only the new role and local socket connections, so `c` and the other
        // tests keep signing in as before.
        QVERIFY(writeRules("local all " + role.toUtf8() + " scram-sha-256\n" + rules));
        db::ConnectionParams p = c.params();
        p.login = role;
        db::Connection desk;
        // The server takes the rules in on its own time.
        for (int i = 0; i < 100 && desk.open(p); ++i) {
            // The open still succeeded, so the old rules are in force: close and try again, for
            // about five seconds at most. The loop ends at the first refusal, and its error is the
            // one examined below.
            desk.close();
            QTest::qWait(50);
        }
        QVERIFY(!desk.isOpen());
        const QString said = desk.lastError().message;
        QVERIFY2(!said.startsWith(QStringLiteral("无法连接数据库服务器")), qPrintable(said));
        QVERIFY2(db::SignInRefusalText(p.login, p.database, said).contains(QStringLiteral("拒绝了登录名")), qPrintable(said));
        p.password = QStringLiteral("Right1");
        // The same server accepts the role once the password is right, which shows that the
        // refusal was about the password alone.
        QVERIFY2(desk.open(p), qPrintable(desk.lastError().message));
    }

    // Only a lost link is made anew. After close the connection has to stay shut and say so,
    // instead of opening again with the parameters it was given before.
    void closedConnectionStaysClosed()
    {
        db::Connection other;
        QVERIFY(other.open(c.params()));
        other.close();
        QVERIFY(!other.scalar(QStringLiteral("SELECT 1")).isValid());
        QCOMPARE(other.lastError().message, QStringLiteral("数据库连接未打开"));
    }

    // The server answers but has no database of this name. The failed open must leave the
    // connection closed, and a query on it must fail too.
    void unreachableServer()
    {
        db::Connection other;
        db::ConnectionParams p = test::serverParams(QStringLiteral("no_such_database"));
        QVERIFY(!other.open(p));
        QVERIFY(!other.lastError().message.isEmpty());
        QVERIFY(!other.isOpen());
        QVERIFY(!other.query(QStringLiteral("SELECT 1")));
    }

    void serverParamsSplitPort_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("host") << "db.local" << "db.local" << 5432;
        QTest::newRow("host:port") << "db.local:6543" << "db.local" << 6543;
        QTest::newRow("socket dir") << "/tmp/pg:5433" << "/tmp/pg" << 5433;
        // The colon here is part of the path, as `b/pg` is not a port number. The whole text has
        // to remain the host, with the default port 5432.
        QTest::newRow("socket dir, no port") << "/tmp/a:b/pg" << "/tmp/a:b/pg" << 5432;
    }
    void serverParamsSplitPort()
    {
        QFETCH(QString, server);
        QFETCH(QString, host);
        QFETCH(int, port);
        // The password contains `;` and `=`, characters that could upset a text made of name and
        // value pairs. The describe text must not show it.
        db::ConnectionParams p{server, QStringLiteral("d"), QStringLiteral("u"), QStringLiteral("secret;x=y")};
        QCOMPARE(p.host(), host);
        QCOMPARE(p.port(), port);
        QVERIFY(!p.describe().contains(QStringLiteral("secret")));
    }
};

// The class with `Q_OBJECT` is declared in this .cpp, so the `.moc` include after this line has to
// stay; without it the class has no meta-object code and its slots cannot be found.
VT_TEST_GUILESS_MAIN(TstDb)
#include "tst_db.moc"
