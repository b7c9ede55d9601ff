/*
 * Checks how records take values, load, save and report errors, using inf_User and a sample class
 * with a column of each type. A value passes setValue, which trims, checks and calls the
 * listeners; ObjToDb then inserts a new object, or updates only the columns that differ from the
 * loaded copy. The tests share one database and run in the order they are declared. A trigger set
 * up at the start counts the UPDATE statements on inf_user, which is how a save that should send
 * nothing is proved.
 */
#include "tests/support/TestMain.h"
#include "client/core/DataErrorView.h"
#include "client/core/DbRoutines.h"
#include "client/core/ErrorReport.h"
#include "client/core/LoginSession.h"
#include "client/core/inf_User.h"
#include "platform/auth/PasswordHash.h"
#include "tests/support/DbCheck.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QtTest>

using namespace vt;
using core::inf_User;

namespace {
// A record class of twenty columns: its column list is all it needs.
class t_Sample : public core::Record {
public:
    // The static table definition is handed to the base class, which works from it alone.
    t_Sample() : Record(Table()) {}
    static const core::TableDef &Table()
    {
        using namespace core;
        // Built once, on first use, and alive until the program ends. The order matters: the tests
        // address columns by position, so 0 is the key, 2 is CName and 19 is Created, and a column
        // put in between would shift them. After the type come length, scale, whether NULL is
        // allowed, caption, default and options; Qty with 16 and 4 leaves 12 digits before the
        // point.
        static const TableDef def("t_Sample", {
            {"SampleID",  ColumnType::VarChar,       20, 0, false, "样本号", "", Key},
            {"AID",       ColumnType::Int,           10, 0, false, "", "", Identity},
            {"CName",     ColumnType::NVarChar,      50, 0, false, "名称"},
            {"Remark",    ColumnType::Text,          16, 0, true},
            {"Memo",      ColumnType::NText,         16, 0, true},
            {"Code",      ColumnType::Char,          10, 0, true},
            {"NCode",     ColumnType::NChar,         10, 0, true},
            {"Qty",       ColumnType::Numeric,       16, 4, true},
            {"Price",     ColumnType::Money,         19, 4, false, "单价", "0"},
            {"Rate",      ColumnType::Decimal,       18, 8, true},
            {"Weight",    ColumnType::Float,         53, 0, true},
            {"Ratio",     ColumnType::Real,          24, 0, true},
            {"Cnt",       ColumnType::Int,           10, 0, true},
            {"Small",     ColumnType::SmallInt,       5, 0, true},
            {"Tiny",      ColumnType::TinyInt,        3, 0, true},
            {"Big",       ColumnType::BigInt,        19, 0, true},
            {"Flag",      ColumnType::Bit,            1, 0, false, "", "0"},
            {"OccurDate", ColumnType::DateTime,       8, 3, true},
            {"ShortDate", ColumnType::SmallDateTime,  4, 0, true},
            {"Created",   ColumnType::DateTime,       8, 3, true, "", "", DefaultToday},
        });
        return def;
    }
    bool GetT_Sample(core::RecordCollection<t_Sample> &coll, const QString &id)
    {
        // The condition pairs a column's position with a value: column 0, the key, equals id.
        return loadInto(coll, selectWhere({{0, id}}));
    }
    // Every column written over the row of the key, whatever was loaded.
    bool UpdateAll() { return updateObject(*this); }
};

// The same table saying it has no rule on the stored row: a changed loaded
// row is written by its guarded update alone.
class t_Unruled : public t_Sample {
public:
    // The template answers from the class itself: t_Unruled brings no checkStoredRow of its own,
    // so this is true and the save may skip reading the row.
    bool noStoredRowRule() const override { return keepsRecordStoredRowRule<t_Unruled>(); }
};

// A class with a rule on the stored row: never written without reading it.
class t_Ruled : public t_Sample {
public:
    // Gets the row as it is in the database at the time of the save, so a row closed by someone
    // else after loading is still caught. Returning false refuses the save.
    bool checkStoredRow(const core::Record &stored, const core::Record &) override
    {
        return stored.value(QStringLiteral("Remark")) != QStringLiteral("closed");
    }
    // False here, because this class has its own checkStoredRow; that forces the read before the
    // write.
    bool noStoredRowRule() const override { return keepsRecordStoredRowRule<t_Ruled>(); }
};
} // namespace

class TstRecord : public QObject {
    Q_OBJECT

    // Count of UPDATE statements that reached inf_user.
    int updates()
    {
        // Rows of the trigger's table are part of the transaction that made them: a rollback takes
        // them away again, so take the count outside an open transaction.
        return core::Db().scalar(QStringLiteral("SELECT count(*) FROM t_updates")).toInt();
    }
    // Reads past the record layer. The marker for a missing row keeps it apart from a row whose
    // column is empty.
    QString stored(const QString &userId, const QString &column)
    {
        const auto rs = core::Db().query(QStringLiteral("SELECT %1 FROM inf_user WHERE userid = ?").arg(column),
                                         {userId});
        return rs && !rs->eof() ? rs->text(column) : QStringLiteral("<no row>");
    }
    // A saved user with the given ID, loaded back as a window would.
    inf_User savedUser(const QString &id)
    {
        inf_User u;
        u.setUserID(id);
        u.setCName(QStringLiteral("用户") + id);
        u.setDepID(QStringLiteral("D0"));
        u.setNullity(QStringLiteral("1"));
        // A helper that returns a value cannot use QVERIFY, so a failed save is only logged here
        // and shows up later as an empty user.
        if (!u.ObjToDb())
            qWarning("save of %s failed", qPrintable(id));
        // Loading it again, and not returning u, gives the object the copy of stored values that
        // later saves are compared with.
        core::RecordCollection<inf_User> coll;
        inf_User().GetInf_User(coll, id);
        return coll.isEmpty() ? inf_User() : coll[0];
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // A statement trigger fires once per UPDATE, however many rows it touches, even none. So
        // the count is of statements sent and not of rows changed.
        QVERIFY2(core::Db().execute(QStringLiteral(
                     "CREATE TABLE t_updates (n serial);"
                     "CREATE FUNCTION t_count_update() RETURNS trigger LANGUAGE plpgsql AS "
                     "$$BEGIN INSERT INTO t_updates DEFAULT VALUES; RETURN NEW; END$$;"
                     "CREATE TRIGGER t_count BEFORE UPDATE ON inf_user FOR EACH STATEMENT "
                     "EXECUTE FUNCTION t_count_update()")),
                 qPrintable(core::Db().lastError().message));
    }

    void twentyColumnClassRoundTrip()
    {
        // Created without IF NOT EXISTS because this test is the first to need the table.
        // insertAllWritesEveryRow relies on it being here, so keep the order of the two.
        QVERIFY(core::Db().execute(QStringLiteral(
            "CREATE TABLE t_sample (sampleid citext PRIMARY KEY, aid integer GENERATED BY DEFAULT AS IDENTITY, "
            "cname citext NOT NULL, remark text, memo text, code citext, ncode citext, qty numeric(16,4), "
            "price numeric(19,4) NOT NULL, rate numeric(18,8), weight double precision, ratio real, cnt integer, "
            "small smallint, tiny smallint, big bigint, flag smallint NOT NULL, occurdate timestamp, "
            "shortdate timestamp, created date)")));
        // One value per column, in the order of the definition. The empty entries are 1, which the
        // server numbers, and 19, which defaults to today. Several sit at a limit: the smallest
        // 32-bit and 16-bit integers, and 9007199254740993, which is 2^53 + 1 and would be rounded
        // by a double.
        const QStringList values = {
            QStringLiteral("S'1;"), QString(), QStringLiteral("名称'; DROP TABLE t_sample; --"),
            QStringLiteral("it's; fine"), QStringLiteral("备注\n'"), QStringLiteral("C'1"), QStringLiteral("N;1"),
            QStringLiteral("12.5000"), QStringLiteral("1234567890.1234"), QStringLiteral("7.12345678"),
            QStringLiteral("0.5"), QStringLiteral("0.25"), QStringLiteral("-2147483648"), QStringLiteral("-32768"),
            QStringLiteral("255"), QStringLiteral("9007199254740993"), QStringLiteral("1"),
            QStringLiteral("2026-12-14 08:30:15"), QStringLiteral("2079-06-06 00:00:00"), QString()};
        t_Sample s;
        // Defaults are there from construction, before anything is loaded or saved.
        QCOMPARE(s.value(QStringLiteral("Created")), core::GetToday().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(s.value(QStringLiteral("Price")), QStringLiteral("0"));
        for (int i = 0; i < values.size(); ++i)
            if (i != 1 && i != 19)
                QVERIFY2(s.setValue(i, values[i]), qPrintable(s.table().columns[size_t(i)].name));
        test::MessageRecorder rec;
        QVERIFY(s.ObjToDb());
        QVERIFY(rec.isEmpty());
        core::RecordCollection<t_Sample> coll;
        // Asked for with a small s: the key column is citext, so the stored capital S is found.
        QVERIFY(t_Sample().GetT_Sample(coll, QStringLiteral("s'1;")));
        QCOMPARE(coll.count(), 1);
        // A copy, so it keeps the loaded values as its base and can be edited apart from the
        // collection.
        t_Sample back = coll[0];
        // Never set by the client, so a value here can only come from the server's identity.
        QVERIFY(!back.value(QStringLiteral("AID")).isEmpty());
        QCOMPARE(back.value(QStringLiteral("Created")), s.value(QStringLiteral("Created")));
        // Compared as text, so scale counts: 12.5000 must not come back as 12.5.
        for (int i = 0; i < 19; ++i)
            if (i != 1)
                QCOMPARE(back.value(i), values[i]);
        // one changed column, one statement; nothing changed, none
        QVERIFY(back.setValue(QStringLiteral("Price"), QStringLiteral("-0.0001")));
        // An empty string is written as NULL, which the isNull check below confirms.
        QVERIFY(back.setValue(QStringLiteral("Remark"), QString()));
        QVERIFY(back.ObjToDb());
        const auto row = core::Db().query(QStringLiteral("SELECT price, remark, cname FROM t_sample"));
        QCOMPARE(row->text(QStringLiteral("price")), QStringLiteral("-0.0001"));
        QVERIFY(row->isNull(QStringLiteral("remark")));
        // CName was not edited and must have survived the update of the other two columns.
        QCOMPARE(row->text(QStringLiteral("cname")), values[2]);
        // a table without a deleted flag deletes the row
        QVERIFY(back.DeleteByID({back.value(0)}));
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT count(*) FROM t_sample")).toInt(), 0);
    }

    // Many objects in few statements: every value bound and kept exactly
    // (quotes, backslashes and control characters included), empty ones
    // as NULL; a refused row in a transaction leaves nothing.
    void insertAllWritesEveryRow()
    {
        // Sized once and never grown, because ptrs below keeps addresses of its elements.
        std::vector<t_Sample> objs(2500);
        std::vector<core::Record *> ptrs;
        for (int i = 0; i < int(objs.size()); ++i) {
            QVERIFY(objs[size_t(i)].setValue(0, QStringLiteral("M'%1").arg(i)));
            // Quote, backslash, tab, line break and comment dashes in one value, with the row
            // number behind it.
            QVERIFY(objs[size_t(i)].setValue(2, QStringLiteral("名称'; \"\\\t\n--%1").arg(i)));
            QVERIFY(objs[size_t(i)].setValue(QStringLiteral("Price"), QStringLiteral("%1.0001").arg(i)));
            QVERIFY(objs[size_t(i)].setValue(QStringLiteral("OccurDate"), QStringLiteral("2026-01-02 03:04:05.678")));
            QVERIFY(objs[size_t(i)].setValue(QStringLiteral("Flag"), QStringLiteral("1")));
            ptrs.push_back(&objs[size_t(i)]);
        }
        t_Sample writer;
        // The object that calls InsertAll only does the work and holds the error; it is not itself
        // in the list and is not written.
        QVERIFY2(writer.InsertAll(ptrs), qPrintable(writer.lastError().message));
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT count(*) FROM t_sample WHERE sampleid LIKE 'M''%'")).toInt(),
                 2500);
        // Joined into one string to compare a whole row at once. Remark goes in as IS NULL, since
        // joining a NULL would turn the entire result into NULL.
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT cname || '|' || price || '|' || (remark IS NULL) || '|' || occurdate || '|' || flag"
                                                  " FROM t_sample"
                                                  " WHERE sampleid = 'M''2499'"))
                     .toString(),
                 QStringLiteral("名称'; \"\\\t\n--2499|2499.0001|true|2026-01-02 03:04:05.678|1"));
        {
            // Never committed, so leaving the block rolls it back.
            db::Transaction tx(core::Db());
            t_Sample again;
            QVERIFY(again.setValue(0, QStringLiteral("N'1")));
            QVERIFY(again.setValue(2, QStringLiteral("x")));
            // One new key followed by M'0, which is stored already. The second breaks the primary
            // key, and the new row must not remain either.
            std::vector<core::Record *> dup{&again, &objs[0]};
            QVERIFY(!writer.InsertAll(dup));
            QVERIFY(!writer.lastError().message.isEmpty());
        }
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT count(*) FROM t_sample WHERE sampleid = 'N''1'")).toInt(), 0);
        // Empties the table for the later tests that use it.
        QVERIFY(core::Db().execute(QStringLiteral("DELETE FROM t_sample")));
    }

    void newObjectHasDefaults()
    {
        inf_User u;
        // ModeNormal is the mode in which values are trimmed and checked;
        // writesInOtherModesAreNotChecked shows the others.
        QCOMPARE(u.dr, qint16(core::Record::ModeNormal));
        QVERIFY(!u.bDirty);
        QCOMPARE(u.CodeID(), QStringLiteral("0"));
        QCOMPARE(u.RunRoleCodeID(), QStringLiteral("0"));
        QCOMPARE(u.IsSales(), QStringLiteral("0"));
        QCOMPARE(u.Nullity(), QStringLiteral("0"));
        QVERIFY(u.UserID().isEmpty() && u.PassWord().isEmpty());
    }

    // Each row gives a column, a value it takes, one it must refuse, and the exact message. The
    // column's caption goes into the text, even an odd one like that of CodeID.
    void refusedValueKeepsOldOne_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("good");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("error");
        // 51 characters where 50 are allowed, so the limit is met at its edge.
        QTest::newRow("name too long") << "CName" << "张三" << QString(51, QChar(0x5F20)) << "用户名称最大长度不能超过50";
        QTest::newRow("code with caption") << "CodeID" << "5" << "abc" << "0：ALL；1：Operter应该是数据类型！";
        // One more than the largest 32-bit integer, 2147483647.
        QTest::newRow("role id out of range") << "RunRoleCodeID" << "3" << "2147483648"
                                              << "运行角色数据类型超出范围,输入不能超出2147483647范围！";
        QTest::newRow("flag") << "IsSales" << "1" << "2" << "业务员只能是0或1！";
        // The blank is trimmed first, so it counts as empty, which a required column refuses.
        QTest::newRow("required flag empty") << "Nullity" << "1" << " " << "有效不能为空";
    }
    void refusedValueKeepsOldOne()
    {
        QFETCH(QString, column);
        QFETCH(QString, good);
        QFETCH(QString, bad);
        QFETCH(QString, error);
        inf_User u;
        QStringList events;
        // The listeners write to one list, which makes their order part of the check.
        u.DataError = [&](const QString &f, const QString &e) { events << QStringLiteral("error:") + f + QLatin1Char('|') + e; };
        u.F2ObjDataChanging = [&](const QString &t, const QString &f, QString &) { events << QStringLiteral("changing:") + t + QLatin1Char('.') + f; };
        u.F2ObjDataChanged = [&](const QString &, const QString &f, const QString &) { events << QStringLiteral("changed:") + f; };
        QVERIFY(u.setValue(column, good));
        // bDirty does not mean unsaved edits: a good value leaves it false, and only a refused one
        // sets it.
        QVERIFY(!u.bDirty);
        events.clear();
        QVERIFY(!u.setValue(column, bad));
        QCOMPARE(u.value(column), good);
        QVERIFY(u.bDirty);
        // The order is changing, error, changed. The last comes even after a refusal, so a window
        // can put the old value back into its control.
        QCOMPARE(events, QStringList({QStringLiteral("changing:Inf_User.") + column,
                                      QStringLiteral("error:") + column + QLatin1Char('|') + error,
                                      QStringLiteral("changed:") + column}));
    }

    void writesInOtherModesAreNotChecked()
    {
        inf_User u;
        u.setCName(QStringLiteral("  李四  "));
        QCOMPARE(u.CName(), QStringLiteral("李四"));
        // In this mode the blanks around the name are kept, yet a flag given as True is still
        // turned into 1.
        u.dr = core::Record::ModeDefaults;
        u.setCName(QStringLiteral("  李四  "));
        QCOMPARE(u.CName(), QStringLiteral("  李四  "));
        u.setIsSales(QStringLiteral("True"));
        QCOMPARE(u.IsSales(), QStringLiteral("1"));
        // In this mode a read goes through Obj2FGetData, which may replace the value handed out.
        u.dr = core::Record::ModeGetDataEvents;
        u.Obj2FGetData = [](const QString &, const QString &f, QString &v) { if (f == QLatin1String("CName")) v = QStringLiteral("显示"); };
        QCOMPARE(u.CName(), QStringLiteral("显示"));
    }

    void listenerChangesWhatIsStored()
    {
        inf_User u;
        // The value comes by reference and before it is stored, so what the listener leaves in it
        // is what the object and the database get.
        u.F2ObjDataChanging = [](const QString &, const QString &f, QString &v) {
            if (f == QLatin1String("UserID"))
                v = v.toUpper();
        };
        u.setUserID(QStringLiteral("lower1"));
        u.setCName(QStringLiteral("小写"));
        u.setNullity(QStringLiteral("1"));
        QCOMPARE(u.UserID(), QStringLiteral("LOWER1"));
        QVERIFY(u.ObjToDb());
        // The lookup in small letters finds the row because userid is citext; the text returned
        // shows the capitals really stored.
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT userid::text FROM inf_user WHERE userid = 'lower1'")).toString(),
                 QStringLiteral("LOWER1"));
    }

    void textSurvivesRoundTrip_data()
    {
        // The texts hold characters that would end a literal or start a comment if a value were
        // ever pasted into SQL. The one with % and _ also shows that filters do not treat them as
        // wildcards.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophe") << "O'Neil" << "O'Neil's 名字";
        QTest::newRow("semicolon") << "a;b" << "x; DELETE FROM inf_user; --";
        QTest::newRow("both") << "q';--" << "'); DROP TABLE inf_user; --";
        QTest::newRow("backslash") << "c\\d" << "\\' \\\\ %_";
        QTest::newRow("blanks inside") << "sp ace" << "甲 乙";
    }
    void textSurvivesRoundTrip()
    {
        QFETCH(QString, id);
        QFETCH(QString, text);
        // Cut to fit the shorter department column, and trimmed because the object would trim it
        // anyway and the comparison below would then fail.
        const QString dep = text.left(10).trimmed();
        test::MessageRecorder rec;
        inf_User u;
        QVERIFY(u.setUserID(id));
        QVERIFY(u.setCName(text));
        QVERIFY(u.setRoleCode(text));
        QVERIFY(u.setDepID(dep));
        QVERIFY(u.ObjToDb());
        core::RecordCollection<inf_User> coll;
        // ID, name, department and role filter at the same time, so the odd texts are tried as
        // conditions as well as stored values.
        QVERIFY(inf_User().GetInf_User(coll, id, text, {}, dep, {}, text));
        QCOMPARE(coll.count(), 1);
        // Points into coll, so it is good only as long as coll stays unchanged.
        const inf_User *back = coll.item(id);
        QVERIFY(back);
        QCOMPARE(back->UserID(), id);
        QCOMPARE(back->CName(), text);
        QCOMPARE(back->RoleCode(), text);
        QCOMPARE(back->DepID(), dep);
        // The static lookups must find the same user in both directions with the same texts.
        QCOMPARE(inf_User::cmnGetID(text), id);
        QCOMPARE(inf_User::cmnGetName(id), text);
        // and through an update
        inf_User again = *back;
        QVERIFY(again.setCName(text + QStringLiteral("'")));
        QVERIFY(again.ObjToDb());
        // The added apostrophe also goes through the UPDATE path, not only the INSERT above.
        QCOMPARE(stored(id, QStringLiteral("cname")), text + QStringLiteral("'"));
        QVERIFY(rec.isEmpty());
    }

    void updateWithNothingChangedRunsNoStatement()
    {
        inf_User u = savedUser(QStringLiteral("same1"));
        QCOMPARE(u.UserID(), QStringLiteral("same1"));
        // Taken after savedUser, so that only statements of the saves below are counted.
        const int before = updates();
        // a window copies every control back: all values as loaded
        for (int i = 0; i < int(u.table().columns.size()); ++i)
            QVERIFY(u.setValue(i, u.value(i)));
        QVERIFY(u.ObjToDb());
        QCOMPARE(updates(), before);
        // the same against an explicit old object
        const inf_User old = u;
        // Here the comparison is with the object passed in and not with the loaded copy; equal
        // values again send nothing.
        QVERIFY(u.ObjToDb(u, &old));
        QCOMPARE(updates(), before);
    }

    // An update of every column that finds no row under its key saved
    // nothing: it says so (gone), never success.
    void updateOfNoRowFails()
    {
        // Made only when missing, so this test can also be run alone.
        QVERIFY(core::Db().execute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS t_sample (sampleid citext PRIMARY KEY, aid integer GENERATED BY DEFAULT AS IDENTITY, "
            "cname citext NOT NULL, remark text, memo text, code citext, ncode citext, qty numeric(16,4), "
            "price numeric(19,4) NOT NULL, rate numeric(18,8), weight double precision, ratio real, cnt integer, "
            "small smallint, tiny smallint, big bigint, flag smallint NOT NULL, occurdate timestamp, "
            "shortdate timestamp, created date)")));
        t_Sample s;
        QVERIFY(s.setValue(0, QStringLiteral("GONE-1")));
        QVERIFY(s.setValue(2, QStringLiteral("不在")));
        test::MessageRecorder rec;
        // The object was never loaded or saved. UpdateAll sends an UPDATE for GONE-1 that hits no
        // row, and this must not pass for success.
        QVERIFY(!s.UpdateAll());
        QCOMPARE(s.lastError().code, core::kDeletedElsewhere);
        QVERIFY(!s.lastError().message.isEmpty());
        QVERIFY(rec.isEmpty()); // the record layer shows nothing
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM t_sample WHERE sampleid = 'GONE-1'")), 0);
        // The same row once stored: written, no error.
        QVERIFY(s.ObjToDb());
        QVERIFY(s.setValue(2, QStringLiteral("在")));
        QVERIFY(s.UpdateAll());
        // The error kept from the failed update must be gone after a good save.
        QVERIFY(!s.lastError().isError());
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT cname FROM t_sample WHERE sampleid = 'GONE-1'")).toString(),
                 QStringLiteral("在"));
    }

    // A loaded row saved by its guarded update alone (no rule on the stored
    // row) refuses what another desk did exactly as the read under lock
    // does: a written column changed elsewhere is named, a row deleted is
    // gone, another column changed is kept; a class with a rule still reads
    // the row and its rule still refuses.
    void savedWithoutReadingTheRow_data()
    {
        QTest::addColumn<int>("kind"); // 0 Record's read under lock, 1 guarded update alone, 2 with a rule
        QTest::addColumn<QString>("elsewhere"); // what the other desk runs on row $1
        QTest::addColumn<QString>("code");      // the save's error code, "" saved
        QTest::addColumn<QString>("named");     // in the refusal's text
        // Four cases for each of the three kinds, so that the reading and the non-reading way of
        // saving are held to the same results.
        for (int kind : {0, 1, 2}) {
            const QByteArray k = QByteArray::number(kind);
            QTest::newRow(k + " nothing") << kind << "" << "" << "";
            // The save writes CName, which the other desk has changed since loading. It is
            // refused, and the message names the column by its caption.
            QTest::newRow(k + " same column") << kind << "UPDATE t_sample SET cname = '别人' WHERE sampleid = ?"
                                             << core::kChangedElsewhere << "名称";
            // The other desk changed a column this save does not write, so both changes stand.
            QTest::newRow(k + " other column") << kind << "UPDATE t_sample SET code = 'X' WHERE sampleid = ?" << ""
                                              << "";
            QTest::newRow(k + " deleted") << kind << "DELETE FROM t_sample WHERE sampleid = ?"
                                         << core::kDeletedElsewhere << "";
        }
        // Remark is not a column being saved, so only checkStoredRow of t_Ruled can notice the
        // change.
        QTest::newRow("2 rule refuses") << 2 << "UPDATE t_sample SET remark = 'closed' WHERE sampleid = ?"
                                        << "refused" << "";
        // The same change as in the row above, but without a rule nothing objects and the save
        // goes through.
        QTest::newRow("1 no rule") << 1 << "UPDATE t_sample SET remark = 'closed' WHERE sampleid = ?" << "" << "";
    }
    void savedWithoutReadingTheRow()
    {
        QFETCH(int, kind);
        QFETCH(QString, elsewhere);
        QFETCH(QString, code);
        QFETCH(QString, named);
        // A class has to say that it has no rule: the plain t_Sample does not, so it keeps the
        // read under lock.
        QVERIFY(!t_Sample().noStoredRowRule());
        QVERIFY(t_Unruled().noStoredRowRule());
        QVERIFY(!t_Ruled().noStoredRowRule());
        QVERIFY(core::Db().execute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS t_sample (sampleid citext PRIMARY KEY, aid integer GENERATED BY DEFAULT AS IDENTITY, "
            "cname citext NOT NULL, remark text, memo text, code citext, ncode citext, qty numeric(16,4), "
            "price numeric(19,4) NOT NULL, rate numeric(18,8), weight double precision, ratio real, cnt integer, "
            "small smallint, tiny smallint, big bigint, flag smallint NOT NULL, occurdate timestamp, "
            "shortdate timestamp, created date)")));
        // Kind and tag together give each data row a key of its own.
        const QString id = QStringLiteral("NR-%1-%2").arg(kind).arg(QTest::currentDataTag());
        QVERIFY(core::Db().execute(QStringLiteral("DELETE FROM t_sample WHERE sampleid = ?"), {id}));
        // Written with plain SQL, so the object under test starts from a loaded row and not from
        // its own save.
        QVERIFY(core::Db().execute(
            QStringLiteral("INSERT INTO t_sample (sampleid, cname, price, flag) VALUES (?, '原名', 1, 0)"), {id}));
        // Held through the base type; the virtual functions decide which way the save goes.
        std::unique_ptr<t_Sample> s = kind == 0 ? std::make_unique<t_Sample>()
                                    : kind == 1 ? std::unique_ptr<t_Sample>(std::make_unique<t_Unruled>())
                                                : std::unique_ptr<t_Sample>(std::make_unique<t_Ruled>());
        auto rs = core::Db().query(QStringLiteral("SELECT * FROM t_sample WHERE sampleid = ?"), {id});
        QVERIFY(rs && rs->recordCount() == 1);
        // Db2Obj reads the row the record set stands on, so it has to be moved there first.
        rs->moveFirst();
        QVERIFY(s->Db2Obj(*rs));
        // The other desk acts after the load and before the save, the gap the guard is meant for.
        if (!elsewhere.isEmpty())
            QVERIFY(core::Db().execute(elsewhere, {id}));
        QVERIFY(s->setValue(2, QStringLiteral("新名")));
        const bool saved = s->ObjToDb();
        // An empty code means saved, and the return value must agree with it.
        QCOMPARE(s->lastError().code, code);
        QCOMPARE(saved, code.isEmpty());
        if (!named.isEmpty())
            QVERIFY2(s->lastError().message.contains(named), qPrintable(s->lastError().message));
        if (code == core::kDeletedElsewhere)
            QCOMPARE(s->lastError().message, QStringLiteral("该记录已被其他用户删除\n本次保存未写入。"));
        // Reads what is really stored: no row after a delete, the new name after a save, the
        // original name when the rule refused, and the other desk's name when the same column had
        // been changed.
        const QVariant cname = core::Db().scalar(QStringLiteral("SELECT cname FROM t_sample WHERE sampleid = ?"), {id});
        if (code == core::kDeletedElsewhere)
            QVERIFY(!cname.isValid());
        else
            QCOMPARE(cname.toString(), code.isEmpty() ? QStringLiteral("新名") : (code == u"refused" ? QStringLiteral("原名") : QStringLiteral("别人")));
        // The update must not have written the old Code back over the X.
        if (elsewhere.contains(u"code = 'X'"))
            QCOMPARE(core::Db().scalar(QStringLiteral("SELECT code FROM t_sample WHERE sampleid = ?"), {id}).toString(),
                     QStringLiteral("X"));
    }

    void updateWritesOnlyChangedColumns()
    {
        inf_User u = savedUser(QStringLiteral("part1"));
        // another workstation changes the department meanwhile
        QVERIFY(core::Db().execute(QStringLiteral("UPDATE inf_user SET depid = 'OTHER' WHERE userid = 'part1'")));
        const int before = updates();
        QVERIFY(u.setCName(QStringLiteral("新名字")));
        QVERIFY(u.ObjToDb());
        QCOMPARE(updates(), before + 1);
        QCOMPARE(stored(QStringLiteral("part1"), QStringLiteral("cname")), QStringLiteral("新名字"));
        // Had the save written every column, OTHER would have been replaced by D0.
        QCOMPARE(stored(QStringLiteral("part1"), QStringLiteral("depid")), QStringLiteral("OTHER"));
        // what was saved is the new base: saving again runs nothing
        QVERIFY(u.ObjToDb());
        QCOMPARE(updates(), before + 1);
    }

    // A write inside a transaction counts as saved only once the transaction
    // commits: after a rollback the next save writes the edit again.
    void savedCopyFollowsTheTransaction_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("ending"); // 0 rollback, 1 commit, 2 savepoint rolled back, 3 savepoint released
        QTest::addColumn<bool>("writtenAgain");
        QTest::newRow("rolled back") << "txn0" << 0 << true;
        QTest::newRow("committed") << "txn1" << 1 << false;
        QTest::newRow("savepoint rolled back") << "txn2" << 2 << true;
        QTest::newRow("savepoint released, then rolled back") << "txn3" << 3 << true;
        QTest::newRow("nested begin rolled back, outer committed") << "txn4" << 4 << true;
    }
    void savedCopyFollowsTheTransaction()
    {
        QFETCH(QString, id);
        QFETCH(int, ending);
        QFETCH(bool, writtenAgain);
        inf_User u = savedUser(id);
        db::Connection &c = core::Db();
        // From here the save is part of an open transaction, and the object has to learn how that
        // ends.
        QVERIFY(c.begin());
        QVERIFY(u.setCName(QStringLiteral("改名")));
        // Set before the save, so that rolling back to the savepoint takes the write with it.
        if (ending >= 2 && ending <= 3)
            QVERIFY(c.savepoint(QStringLiteral("step")));
        // A second begin inside the first; its rollback below undoes the save while the outer one
        // can still commit.
        if (ending == 4)
            QVERIFY(c.begin());
        QVERIFY(u.ObjToDb());
        // Inside the transaction the edit counts as written, so a second save there would not send
        // it again.
        QVERIFY(!u.isChanged(u.table().indexOf(QStringLiteral("CName"))));
        switch (ending) {
        case 0: QVERIFY(c.rollback()); break;
        case 1: QVERIFY(c.commit()); break;
        // The outer commit succeeds but no longer holds the write, so the edit is open again.
        case 2: QVERIFY(c.rollbackToSavepoint(QStringLiteral("step"))); QVERIFY(c.commit()); break;
        // Releasing a savepoint only joins its work to the transaction; the rollback after it
        // still undoes the write.
        case 3: QVERIFY(c.releaseSavepoint(QStringLiteral("step"))); QVERIFY(c.rollback()); break;
        case 4: QVERIFY(c.rollback()); QVERIFY(c.commit()); break;
        }
        // The object itself must have noticed the ending, without being loaded again.
        QCOMPARE(u.isChanged(u.table().indexOf(QStringLiteral("CName"))), writtenAgain);
        // Counted only now, because a rollback also removes the rows the trigger had added. After
        // a commit the next save sends nothing, after a rollback exactly one statement.
        const int before = updates();
        QVERIFY(u.ObjToDb());
        QCOMPARE(updates(), before + (writtenAgain ? 1 : 0));
        // Whatever the ending, the new name is stored after the second save.
        QCOMPARE(stored(id, QStringLiteral("cname")), QStringLiteral("改名"));
    }

    void loadedValueIsKeptEvenWhenOutsideTheColumnList()
    {
        // Put in with SQL because setDepID would refuse so long a department. This stands for old
        // rows that break the column list.
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO inf_user (userid, cname, depid, runrolecodeid, issales, nullity) "
                                                  "VALUES ('old1', ?, 'DEPARTMENT-LONG', 7, 1, 1)"),
                                   {QString(50, QChar(0x8001))}));
        core::RecordCollection<inf_User> coll;
        QVERIFY(inf_User().GetInf_User(coll, QStringLiteral("old1")));
        inf_User u = coll[0];
        // Loading takes values as they are, with no check and without setting bDirty.
        QVERIFY(!u.bDirty);
        QCOMPARE(u.DepID(), QStringLiteral("DEPARTMENT-LONG"));
        QCOMPARE(u.CName(), QString(50, QChar(0x8001)));
        QCOMPARE(u.CodeID(), QStringLiteral("0"));
        QCOMPARE(u.RunRoleCodeID(), QStringLiteral("7"));
        // written back unchanged, it is accepted and not saved again
        test::MessageRecorder rec;
        // The same value set again is accepted although it is too long. Otherwise a window that
        // copies its controls back could not save such a row at all.
        QVERIFY(u.setDepID(u.DepID()));
        QVERIFY(u.setCName(u.CName()));
        QVERIFY(!u.bDirty);
        // Another column can be changed and saved, and the long department is left as it was.
        QVERIFY(u.setIsSales(QStringLiteral("0")));
        QVERIFY(u.ObjToDb());
        QCOMPARE(stored(QStringLiteral("old1"), QStringLiteral("depid")), QStringLiteral("DEPARTMENT-LONG"));
        QCOMPARE(stored(QStringLiteral("old1"), QStringLiteral("issales")), QStringLiteral("0"));
        // a value the user changes is checked
        QVERIFY(!u.setDepID(QStringLiteral("ANOTHER-LONG")));
        QCOMPARE(u.DepID(), QStringLiteral("DEPARTMENT-LONG"));
        QVERIFY(rec.isEmpty());
    }

    void passwordIsStoredAsHash()
    {
        inf_User u = savedUser(QStringLiteral("pw1"));
        // The setter hashes the clear text, so the object never holds abc123.
        QVERIFY(u.setPassWord(QStringLiteral("abc123")));
        const QString hash = u.PassWord();
        QVERIFY(hash != QStringLiteral("abc123") && !hash.isEmpty());
        // Entered in capitals and still accepted, so the hash does not depend on the case of the
        // letters.
        QVERIFY(auth::verifyPassword(QStringLiteral("ABC123"), hash, false));
        QVERIFY(u.ObjToDb());
        QCOMPARE(stored(QStringLiteral("pw1"), QStringLiteral("password")), hash);
        core::RecordCollection<inf_User> coll;
        QVERIFY(inf_User().GetInf_User(coll, QStringLiteral("pw1")));
        inf_User back = coll[0];
        QCOMPARE(back.PassWord(), hash);
        // the hash written back is not hashed again
        QVERIFY(back.setPassWord(back.PassWord()));
        QCOMPARE(back.PassWord(), hash);
        const int before = updates();
        QVERIFY(back.ObjToDb());
        QCOMPARE(updates(), before);
        // a clear password longer than the column is refused, not hashed
        QVERIFY(!back.setPassWord(QStringLiteral("12345678901")));
        QCOMPARE(back.PassWord(), hash);
    }

    void loadByCondition()
    {
        // s2 is marked deleted (nullity 0), n1 is no salesman and x1 sits in another department.
        QVERIFY(core::Db().execute(QStringLiteral(
            "INSERT INTO inf_user (userid, cname, depid, issales, nullity) VALUES "
            "('s1', '销售一', 'D7', 1, 1), ('s2', '销售二', 'D7', 1, 0), ('n1', '非销售', 'D7', 0, 1), "
            "('x1', '外部', 'D8', 1, 1)")));
        core::RecordCollection<inf_User> coll;
        inf_User u;
        // Only the department filter is given; empty filters do not narrow the result.
        QVERIFY(u.GetInf_User(coll, {}, {}, {}, QStringLiteral("D7")));
        QCOMPARE(coll.count(), 3);
        QVERIFY(coll.contains(QStringLiteral("s2"))); // deleted users too
        // Lookup in the collection ignores case, as the key does in the database.
        QCOMPARE(coll.item(QStringLiteral("S1"))->CName(), QStringLiteral("销售一"));

        // The collection is filled anew and not added to: n1, loaded just before, must be gone.
        // Salesmen come from any department, deleted ones included.
        QVERIFY(u.GetSalesmen(coll));
        QStringList ids;
        for (const inf_User &s : coll)
            ids << s.UserID();
        ids.sort();
        QVERIFY(ids.contains(QStringLiteral("s1")) && ids.contains(QStringLiteral("s2")) && ids.contains(QStringLiteral("x1")));
        QVERIFY(!ids.contains(QStringLiteral("n1")));

        QStringList noData;
        u.NoData = [&](const QString &t) { noData << t; };
        // Finding nothing is not an error: the call returns true, the collection is emptied and
        // NoData is told once, with the table's name.
        QVERIFY(u.GetInf_User(coll, QStringLiteral("nobody")));
        QVERIFY(coll.isEmpty());
        QCOMPARE(noData, QStringList{QStringLiteral("Inf_User")});

        // blank filters select everything
        const auto all = u.GetSql(QStringLiteral("  "));
        QVERIFY(!all.text.contains(QStringLiteral("WHERE")));
        QVERIFY(all.params.isEmpty());
    }

    void lookupsByNameAndID()
    {
        // One of the two users with the same name is marked deleted; the pair still counts as a
        // duplicate.
        QVERIFY(core::Db().execute(QStringLiteral(
            "INSERT INTO inf_user (userid, cname, nullity) VALUES ('dup1', '重名', 1), ('dup2', '重名', 0), "
            "('one1', '唯一', 1)")));
        test::MessageRecorder rec;
        QCOMPARE(inf_User::cmnGetID(QStringLiteral("唯一")), QStringLiteral("one1"));
        QCOMPARE(inf_User::cmnGetName(QStringLiteral("ONE1")), QStringLiteral("唯一"));
        // An unknown name gives an empty ID and no message.
        QCOMPARE(inf_User::cmnGetID(QStringLiteral("没有")), QString());
        QVERIFY(rec.isEmpty());
        // With two matches neither is picked: the result is empty, and the user is warned that the
        // data is wrong.
        QCOMPARE(inf_User::cmnGetID(QStringLiteral("重名")), QString());
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().text, QStringLiteral("资料有错误，存在重复中文名:重名"));
        QCOMPARE(rec.last().title, QStringLiteral("提示"));
        QCOMPARE(rec.last().icon, ui::Icon::Warning);
    }

    void deleteMarksTheUser()
    {
        savedUser(QStringLiteral("del1"));
        test::MessageRecorder rec;
        const int before = updates();
        // Without a key there is nothing to delete; it returns false and sends no statement.
        QVERIFY(!inf_User().DeleteByID(QString()));
        QCOMPARE(updates(), before);
        QVERIFY(inf_User().DeleteByID(QStringLiteral("del1")));
        // inf_user has a flag for deleted rows, so the row stays and only nullity becomes 0.
        // Compare t_sample, which has none and loses the row.
        QCOMPARE(stored(QStringLiteral("del1"), QStringLiteral("nullity")), QStringLiteral("0"));
        QVERIFY(rec.isEmpty());
    }

    void wholeNumbersAndNulAreRefusedBeforeTheServer_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::newRow("fraction for an int") << "RunRoleCodeID" << "1.5";
        // 1e2 equals 100, but the check goes by the form of the text and wants plain digits.
        QTest::newRow("exponent for an int") << "RunRoleCodeID" << "1e2";
        // PostgreSQL text cannot hold a NUL character, so the value is refused in the client
        // before any statement is sent.
        QTest::newRow("NUL in a name") << "CName" << QStringLiteral("坏") + QChar(0);
    }
    void wholeNumbersAndNulAreRefusedBeforeTheServer()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        inf_User u;
        QString error;
        u.DataError = [&](const QString &, const QString &e) { error = e; };
        QVERIFY(!u.setValue(column, value));
        QVERIFY(u.bDirty);
        QVERIFY(!error.isEmpty());
    }

    void failedWriteKeepsTheServersReason()
    {
        // A rule only the server knows, so the object accepts the name and the write itself fails.
        // Existing rows are checked when it is added, so no user may have this name yet.
        QVERIFY(core::Db().execute(QStringLiteral("ALTER TABLE inf_user ADD CONSTRAINT t_refused CHECK (cname <> '坏')")));
        inf_User u;
        u.setUserID(QStringLiteral("bad1"));
        u.setCName(QStringLiteral("坏"));
        test::MessageRecorder rec;
        QVERIFY(!u.ObjToDb());
        // Dropped before the checks below: one of them failing would leave the method and keep the
        // constraint for later tests.
        QVERIFY(core::Db().execute(QStringLiteral("ALTER TABLE inf_user DROP CONSTRAINT t_refused")));
        // The record layer shows nothing; the window shows what it kept.
        QVERIFY(rec.isEmpty());
        // 23514 is PostgreSQL's code for a violated check constraint.
        QCOMPARE(u.lastError().code, QStringLiteral("23514"));
        QVERIFY2(u.lastError().message.contains(QStringLiteral("不符合规则")), qPrintable(u.lastError().message));
        QCOMPARE(stored(QStringLiteral("bad1"), QStringLiteral("cname")), QStringLiteral("<no row>"));
        // Showing is a separate step left to the window; the message box repeats the text kept in
        // lastError.
        core::ShowRecordError(u);
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().text, u.lastError().message);
        QCOMPARE(rec.last().title, QStringLiteral("提示"));
        QCOMPARE(rec.last().icon, ui::Icon::Information);
        // A later success clears it.
        QVERIFY(u.ObjToDb());
        QVERIFY(!u.lastError().isError());
        // A delete with no key tries nothing: false, and nothing to show.
        QVERIFY(!u.DeleteByID(QString()));
        rec.clear();
        // The refused delete left no error behind, so there is nothing to put up.
        core::ShowRecordError(u);
        QVERIFY(rec.isEmpty());
    }

    void decimalColumnsAreTyped()
    {
        t_Sample s;
        // The default 0 reads as a zero number, unlike the empty Qty below.
        QVERIFY(s.decimalValue(s.table().indexOf(QStringLiteral("Price"))) == Decimal());
        const int qty = s.table().indexOf(QStringLiteral("Qty"));
        // Empty is NULL, not 0.
        QVERIFY(!s.decimalValue(qty));
        // The scale given is kept: 12.3400 stays as it is and is not shortened to 12.34.
        QVERIFY(s.setDecimalValue(qty, Decimal::parse(u"12.3400")));
        QCOMPARE(s.value(qty), QStringLiteral("12.3400"));
        QCOMPARE(s.decimalValue(qty)->scale(), 4);
        // nullopt is the way to write NULL; the text value becomes empty.
        QVERIFY(s.setDecimalValue(qty, std::nullopt));
        QVERIFY(s.value(qty).isEmpty());
        QVERIFY(!s.decimalValue(qty));
        // Still checked against the column: numeric(16,4) holds 12 digits.
        QVERIFY(!s.setDecimalValue(qty, Decimal::parse(u"10000000000000")));
    }

    void windowShowsFirstDataError()
    {
        QWidget w;
        // Both edits belong to w and are deleted with it.
        auto *name = new QLineEdit(&w);
        auto *flag = new QLineEdit(&w);
        // Kept to prove at the end that red is a change and not the usual colour.
        const QColor normal = name->palette().color(QPalette::Base);
        inf_User u;
        // Tells the error display which control shows a column; null means that the window has
        // none for it.
        core::ShowDataErrors(u, [&](const QString &column) -> QWidget * {
            return column == QLatin1String("CName") ? name : column == QLatin1String("IsSales") ? flag : nullptr;
        });
        test::MessageRecorder rec;
        // Cleared first, so that the errors below are the first since the window opened.
        u.bDirty = false;
        u.setCName(QString(51, QLatin1Char('x')));
        u.setIsSales(QStringLiteral("9"));
        QVERIFY(u.bDirty);
        // Of the two refused values only the first gives a message, but both fields turn red, so
        // the user sees every field to mend without a row of boxes.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("错误数据,用户名称最大长度不能超过50")});
        QCOMPARE(rec.last().icon, ui::Icon::Warning);
        QCOMPARE(name->palette().color(QPalette::Base), QColor(Qt::red));
        QCOMPARE(flag->palette().color(QPalette::Base), QColor(Qt::red));
        QVERIFY(normal != QColor(Qt::red));
        // a copy does not take the window's listener along
        inf_User copy = u;
        // The copy refuses the value too but has no listener, so the count of messages stays at 1.
        // A copied listener would go on using controls of a window that may be closed.
        copy.setCName(QString(51, QLatin1Char('y')));
        QCOMPARE(rec.count(), 1);
    }
};

VT_TEST_MAIN(TstRecord)
#include "tst_record.moc"
