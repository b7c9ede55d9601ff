/*
 * Checks the base-data records, their lookups by name and the rules of the tables beneath them
 * against a freshly made database. Qt Test calls a function once for each row of the _data()
 * function that shares its name, and the expected outcome is part of the row. Records are written
 * and read through core::Db(), while a MessageRecorder catches the messages a user would have
 * seen, so that silence can be tested as well as a warning. Tests whose rows would disturb others
 * hold a db::Transaction that they never commit.
 */
#include "tests/support/TestMain.h"
#include "client/basedata/Inf_Actor.h"
#include "client/basedata/Inf_Address.h"
#include "client/basedata/Inf_CoRelation.h"
#include "client/basedata/Inf_CurrencyKind.h"
#include "client/basedata/Inf_StandardCodedetail.h"
#include "client/basedata/PortsAndLanes.h"
#include "client/core/LoginSession.h"
#include "platform/decimal/Decimal.h"
#include "tests/support/DbCheck.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>
#include <memory>
#include <optional>

using namespace vt;
using namespace vt::basedata;

namespace {
// Makes an empty record from the class name given in a test row. The comparison is case sensitive
// and an unknown name falls through to Inf_BoatCoDistPort, so a mistyped "Inf_port" would yield
// the wrong record; validationMessages() notices this by comparing the table name with the kind.
std::unique_ptr<core::Record> newRecord(const QString &kind)
{
    if (kind == QLatin1String("Inf_StandardCodedetail"))
        return std::make_unique<Inf_StandardCodedetail>();
    if (kind == QLatin1String("Inf_CurrencyKind"))
        return std::make_unique<Inf_CurrencyKind>();
    if (kind == QLatin1String("Inf_Port"))
        return std::make_unique<Inf_Port>();
    if (kind == QLatin1String("Inf_Lane"))
        return std::make_unique<Inf_Lane>();
    if (kind == QLatin1String("Inf_Actor"))
        return std::make_unique<Inf_Actor>();
    if (kind == QLatin1String("Inf_Address"))
        return std::make_unique<Inf_Address>();
    if (kind == QLatin1String("Inf_BankAccount"))
        return std::make_unique<Inf_BankAccount>();
    if (kind == QLatin1String("Inf_CoRelation"))
        return std::make_unique<Inf_CoRelation>();
    return std::make_unique<Inf_BoatCoDistPort>();
}

// Also serves to read a single number from one row, as with SELECT delflag, where the result is
// the flag and not a count.
int countRows(const QString &sql, const QVariantList &params = {}) { return test::count(sql, params); }
} // namespace

// The slots run in the order they are declared, and several leave their rows in the database, so
// the order matters. For example, currencyLookups() expects exactly three currencies, and
// caseInsensitiveCodes() adds another one after it. Count again when adding, moving or running
// tests singly.
class TstBaseData : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. Dup is stored as one row with yx 1 and one with yx 0, Gone as
    // one row with delflag 0 and one with delflag 1: the table accepts such pairs, while the
    // lookup by name is expected to complain about them.
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY2(core::Db().execute(QStringLiteral(
                     "INSERT INTO inf_standardcodedetail (codetype, codevalue, yx, delflag) VALUES "
                     "('T1', 'Alpha', 1, 0), ('T2', 'Alpha', 1, 0), ('T1', 'Dup', 1, 0), ('T1', 'Dup', 0, 0), "
                     "('T1', 'Gone', 1, 0), ('T1', 'Gone', 1, 1)")),
                 qPrintable(core::Db().lastError().message));
        // The customers the relations belong to; C8 is voided.
        QVERIFY2(core::Db().execute(QStringLiteral(
                     "INSERT INTO d_khzb (khbm, zwqc, ywqc, zwjc, sh, sc, chkwtdw, chkshr, chkhkgs, skrq, skxyje) VALUES "
                     "('C1', 'C1', 'X', 'X', 1, 0, 1, 0, 0, 0, 0), ('C2', 'C2', 'X', 'X', 1, 0, 1, 0, 0, 0, 0), "
                     "('C8', 'C8', 'X', 'X', 1, 1, 1, 0, 0, 0, 0), ('C9', 'C9', 'X', 'X', 1, 0, 1, 0, 0, 0, 0)")),
                 qPrintable(core::Db().lastError().message));
    }

    // An empty id has two causes here, told apart by the warning: an unknown text is answered
    // silently, a text found twice with a message that names it.
    void standardCodeLookups_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("warning");
        QTest::newRow("one code") << "T1" << "Alpha" << true << "";
        QTest::newRow("same text, other type") << "T2" << "Alpha" << true << "";
        QTest::newRow("case ignored") << "t1" << "ALPHA" << true << "";
        QTest::newRow("no code") << "T1" << "Beta" << false << "";
        // Just one of the two Dup rows has yx 1, yet the lookup counts both and refuses to choose.
        // The same holds for the deleted copy of Gone in the next row.
        QTest::newRow("retired duplicate") << "T1" << "Dup" << false << "标准代码设置有错误，存在重复中文名:Dup";
        QTest::newRow("deleted duplicate") << "T1" << "Gone" << false << "标准代码设置有错误，存在重复中文名:Gone";
    }
    void standardCodeLookups()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(bool, found);
        QFETCH(QString, warning);
        test::MessageRecorder rec;
        const QString id = Inf_StandardCodedetail::cmnGetID(type, value);
        QCOMPARE(!id.isEmpty(), found);
        // The id is turned back into its text as a cross-check. Both sides are lowered because the
        // row may ask for ALPHA while Alpha is what is stored.
        if (found)
            QCOMPARE(Inf_StandardCodedetail::cmnGetCodeValue(id).toLower(), value.toLower());
        if (warning.isEmpty()) {
            QVERIFY(rec.isEmpty());
        } else {
            // One lookup gives one message, however many copies it found.
            QCOMPARE(rec.count(), 1);
            QCOMPARE(rec.lastText(), warning);
            QCOMPARE(rec.last().title, QStringLiteral("提示"));
            QCOMPARE(rec.last().icon, ui::Icon::Warning);
        }
    }

    // T1 Alpha is already stored by initTestCase(). A second copy is refused when type and text
    // agree, ignoring case, and the new row has yx 1; with yx 0, or under another type, it is
    // accepted.
    void standardCodeTable_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("yx");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("live text twice") << "T1" << "Alpha" << 1 << false;
        QTest::newRow("live text twice, other case") << "T1" << "alpha" << 1 << false;
        QTest::newRow("retired copy") << "T1" << "Alpha" << 0 << true;
        QTest::newRow("other type") << "T3" << "Alpha" << 1 << true;
    }
    void standardCodeTable()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(int, yx);
        QFETCH(bool, accepted);
        // A refused statement leaves nothing to undo.
        std::optional<db::Transaction> tx;
        // An accepted row is rolled back when tx goes out of scope, so the stored codes stay as
        // initTestCase() left them for the rows that follow.
        if (accepted)
            tx.emplace(core::Db());
        QCOMPARE(core::Db().execute(QStringLiteral("INSERT INTO inf_standardcodedetail (codetype, codevalue, yx) "
                                                   "VALUES (?, ?, ?)"),
                                    {type, value, yx}),
                 accepted);
    }

    // Follows one code from the setters to the table and back. No id is set, yet one is there
    // after reading, so it is assigned on saving. The flag goes in as "true" and comes back as
    // "1".
    void standardCodeRecord()
    {
        Inf_StandardCodedetail code;
        QVERIFY(code.setCodeType(QStringLiteral("T4")));
        QVERIFY(code.setCodeValue(QStringLiteral("新代码")));
        QVERIFY(code.setSysFlag(QStringLiteral("true")));
        test::MessageRecorder rec;
        QVERIFY(code.ObjToDb());
        Inf_StandardCodedetail::Collection coll;
        QVERIFY(code.GetInf_StandardCodedetail(coll, QStringLiteral("T4")));
        QCOMPARE(coll.count(), 1);
        QVERIFY(!coll[0].CodeID().isEmpty());
        QCOMPARE(coll[0].SysFlag(), QStringLiteral("1"));
        // The collection key is the type followed directly by the text, with no separator.
        QVERIFY(coll.contains(QStringLiteral("T4新代码")));
        QVERIFY(code.DeleteByID(QStringLiteral("T4"), QStringLiteral("新代码")));
        // DeleteByID() keeps the row and marks it, which is why the flag can still be read here.
        QCOMPARE(countRows(QStringLiteral("SELECT delflag FROM inf_standardcodedetail WHERE codetype = 'T4'")), 1);
        QVERIFY(rec.isEmpty());
    }

    // The rate is quoted for norm units, and the view gives it for one: 650 per 100 becomes 6.5,
    // and 712.5 per 100 becomes 7.125. Both end dates belong to the period, so a rate that starts
    // and lapses on 1 March holds that day and is gone on 2 March. A norm of 0, which would mean
    // dividing by zero, is refused by the table.
    void exchangeRate_data()
    {
        QTest::addColumn<QString>("ycur");
        QTest::addColumn<int>("norm");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QDate>("inure");
        QTest::addColumn<QDate>("lapse");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("perUnit"); // "" when no rate is valid
        QTest::newRow("per 100") << "AAA" << 100 << "650" << QDate(2026, 1, 1) << QDate(2026, 12, 31)
                                 << QDate(2026, 6, 1) << true << "6.5";
        QTest::newRow("first day") << "BBB" << 100 << "712.5" << QDate(2026, 1, 1) << QDate(2026, 12, 31)
                                   << QDate(2026, 1, 1) << true << "7.125";
        QTest::newRow("last day") << "BBB" << 100 << "712.5" << QDate(2026, 1, 1) << QDate(2026, 12, 31)
                                  << QDate(2026, 12, 31) << true << "7.125";
        QTest::newRow("one day, that day") << "CCC" << 1 << "0.05" << QDate(2026, 3, 1) << QDate(2026, 3, 1)
                                           << QDate(2026, 3, 1) << true << "0.05";
        QTest::newRow("one day, next day") << "DDD" << 1 << "0.05" << QDate(2026, 3, 1) << QDate(2026, 3, 1)
                                           << QDate(2026, 3, 2) << true << "";
        QTest::newRow("norm 0 refused") << "EEE" << 0 << "650" << QDate(2026, 1, 1) << QDate(2026, 12, 31)
                                        << QDate(2026, 6, 1) << false << "";
    }
    void exchangeRate()
    {
        QFETCH(QString, ycur);
        QFETCH(int, norm);
        QFETCH(QString, rate);
        QFETCH(QDate, inure);
        QFETCH(QDate, lapse);
        QFETCH(QDate, day);
        QFETCH(bool, stored);
        QFETCH(QString, perUnit);
        std::optional<db::Transaction> tx;
        // Two rows store BBB for the same period. Rolling back after each one keeps the later
        // query from meeting the earlier rate, since exactly one record is expected.
        if (stored)
            tx.emplace(core::Db());
        QCOMPARE(core::Db().execute(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, "
                                                   "inuredate, lapsedate) VALUES (?, 'CNY', ?, ?, ?, ?)"),
                                    {ycur, norm, rate, inure, lapse}),
                 stored);
        if (!stored)
            return;
        // The currency is stored as AAA and asked for as aaa, so the view has to match it without
        // regard to case. BETWEEN includes both of its ends.
        const auto rs = core::Db().query(QStringLiteral("SELECT Rate FROM Vw_ExchgRate WHERE ycur = ? AND scur = 'CNY' "
                                                        "AND ? BETWEEN InureDate AND LapseDate"),
                                         {ycur.toLower(), day});
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), perUnit.isEmpty() ? 0 : 1);
        if (!perUnit.isEmpty())
            QCOMPARE(Decimal::fromVariant(rs->value(QStringLiteral("Rate"))), Decimal::parse(perUnit));
    }

    // Exactly one currency must be the base, and at the start it is CNY. Moving the flag passes
    // through a moment with no base at all and is still accepted, so the rule applies to the state
    // at the end and not after each statement. Clear the old flag before setting the new one.
    void baseCurrency_data()
    {
        QTest::addColumn<QString>("statements");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("move the flag") << "UPDATE inf_currencykind SET standardcur = 0;"
                                          "UPDATE inf_currencykind SET standardcur = 1 WHERE curid = 'USD'"
                                       << true;
        QTest::newRow("second base") << "UPDATE inf_currencykind SET standardcur = 1 WHERE curid = 'USD'" << false;
        QTest::newRow("no base") << "UPDATE inf_currencykind SET standardcur = 0" << false;
        QTest::newRow("delete the base") << "DELETE FROM inf_currencykind WHERE curid = 'CNY'" << false;
    }
    void baseCurrency()
    {
        QFETCH(QString, statements);
        QFETCH(bool, accepted);
        db::Transaction tx(core::Db());
        bool ok = true;
        // The statements are split at semicolons, so none may contain one in a text. After the
        // first failure ok stays false and the short circuit skips the rest.
        for (const QString &st : statements.split(QLatin1Char(';')))
            ok = ok && core::Db().execute(st);
        // Makes checks that are deferred until commit run now. This transaction is never
        // committed, so without this line a broken rule such as having no base could go unnoticed.
        ok = ok && core::Db().execute(QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE"));
        QCOMPARE(ok, accepted);
    }

    // Works on the two currencies of the fresh database, CNY and USD, and leaves EUR behind as the
    // third.
    void currencyLookups()
    {
        test::MessageRecorder rec;
        QCOMPARE(Inf_CurrencyKind::cmnGetID(QStringLiteral("美元")), QStringLiteral("USD"));
        QCOMPARE(Inf_CurrencyKind::cmnGetCName(QStringLiteral("cny")), QStringLiteral("人民币"));
        Inf_CurrencyKind cur;
        QVERIFY(cur.setCurID(QStringLiteral("EUR")));
        QVERIFY(cur.setCName(QStringLiteral("美元")));
        QVERIFY(cur.setEName(QStringLiteral("EUR")));
        // EUR is stored under the Chinese name of USD on purpose. The table accepts this; it is
        // the lookup by name that then returns an empty id and warns.
        QVERIFY(cur.Insert(cur));
        QCOMPARE(Inf_CurrencyKind::cmnGetID(QStringLiteral("美元")), QString());
        QCOMPARE(rec.lastText(), QStringLiteral("币种有错误，存在重复中文名:美元"));
        QVERIFY(cur.setCName(QStringLiteral("欧元")));
        // Saving a code that is already stored changes its row instead of adding one, so the count
        // below is 3 and not 4.
        QVERIFY(cur.ObjToDb());
        Inf_CurrencyKind::Collection coll;
        QVERIFY(cur.getInf_CurrencyKind(coll));
        QCOMPARE(coll.count(), 3);
        // The key was stored as EUR, so finding it as eur shows that collection keys ignore case.
        QCOMPARE(coll.item(QStringLiteral("eur"))->CName(), QStringLiteral("欧元"));
        QCOMPARE(coll.item(QStringLiteral("CNY"))->StandardCur(), QStringLiteral("1"));
        QCOMPARE(rec.count(), 1);
    }

    // The length rows go one character over the limit: 6 for 5, 16 for 15, 31 for 30 and 501 for
    // 500. The page order does likewise with 256 for a range that ends at 255. Messages are
    // compared in full, including their punctuation.
    void validationMessages_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("port code of 6") << "Inf_Port" << "PortID" << "CNSHAX" << "港口编号最大长度不能超过5";
        QTest::newRow("actor code of 16") << "Inf_Actor" << "ActorID" << QString(16, QLatin1Char('A'))
                                          << "参与者id最大长度不能超过15";
        QTest::newRow("actor address empty") << "Inf_Actor" << "AddressID" << "" << "地址不能为空";
        QTest::newRow("code flag, no caption") << "Inf_StandardCodedetail" << "SysFlag" << "2" << "系统标志只能是0或1！";
        QTest::newRow("currency flag empty") << "Inf_CurrencyKind" << "StandardCur" << "" << "本位币不能为空";
        QTest::newRow("lane page order") << "Inf_Lane" << "PageOrder" << "256"
                                         << "页排序数据类型超出范围,输入不能超出0--255的范围！";
        QTest::newRow("address e-mail") << "Inf_Address" << "EMail" << QString(31, QLatin1Char('m'))
                                        << "电子邮件最大长度不能超过30";
        QTest::newRow("address id text") << "Inf_Address" << "AddressID" << "A1" << "地址ID应该是数据类型！";
        QTest::newRow("account number") << "Inf_BankAccount" << "AccountID" << QString(16, QLatin1Char('9'))
                                        << "帐号信息最大长度不能超过15";
        QTest::newRow("relation remark") << "Inf_CoRelation" << "TYRemark" << QString(501, QChar(0x5907))
                                         << "提运单备注最大长度不能超过500";
        QTest::newRow("destination port") << "Inf_BoatCoDistPort" << "DistPort" << QString(16, QLatin1Char('P'))
                                          << "目的港最大长度不能超过15";
    }
    void validationMessages()
    {
        QFETCH(QString, kind);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        auto rec = newRecord(kind);
        QCOMPARE(rec->table().name.toLower(), kind.toLower());
        // Stores a valid value while no error handler is attached, so that the last check has
        // something known to compare with after the refusal.
        rec->setValue(column, QStringLiteral("1"));
        QStringList errors;
        rec->DataError = [&errors](const QString &field, const QString &text) { errors << field + QLatin1Char('|') + text; };
        // Cleared because the setup above may have set it. A refused value sets it again although
        // the field keeps its old content, so bDirty does not prove that a value has changed.
        rec->bDirty = false;
        QVERIFY(!rec->setValue(column, value));
        QCOMPARE(errors, QStringList{column + QLatin1Char('|') + message});
        QVERIFY(rec->bDirty);
        QCOMPARE(rec->value(column), QStringLiteral("1"));
    }

    // The codes are stored in lower case and asked for in upper case, and each query must find
    // exactly one row. The inserts are not rolled back: "customer view" has no insert of its own
    // and reads the customer abc stored by the row before it, so it fails when run alone.
    void caseInsensitiveCodes_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("code");
        QTest::newRow("customer") << "INSERT INTO d_khzb (khbm, zwqc) VALUES ('abc', '客户')"
                                  << "SELECT count(*) FROM D_KHZB WHERE KHBM = ?" << "ABC";
        QTest::newRow("customer view") << "" << "SELECT count(*) FROM VW_ACTOR1 WHERE ActorID = ?" << "ABC";
        QTest::newRow("port") << "INSERT INTO inf_port (portid, cname) VALUES ('xxabc', '港')"
                              << "SELECT count(*) FROM INF_Port WHERE PortID = ?" << "XXABC";
        QTest::newRow("currency") << "INSERT INTO inf_currencykind (curid, cname, ename) VALUES ('jpy', '日元', 'JPY')"
                                  << "SELECT count(*) FROM Inf_CurrencyKind WHERE CurID = ?" << "JPY";
        QTest::newRow("code type") << "INSERT INTO inf_standardcodedetail (codetype, codevalue) VALUES ('lowtype', 'x')"
                                   << "SELECT count(*) FROM Inf_StandardCodeDetail WHERE CodeType = ?" << "LOWTYPE";
        QTest::newRow("contact") << "INSERT INTO d_dwlxr (khbm, xh, lxrxm) VALUES ('abc', 1, '王伟')"
                                 << "SELECT count(*) FROM Vw_Contact WHERE actorid = ?" << "ABC";
    }
    void caseInsensitiveCodes()
    {
        QFETCH(QString, insert);
        QFETCH(QString, select);
        QFETCH(QString, code);
        if (!insert.isEmpty())
            QVERIFY2(core::Db().execute(insert), qPrintable(core::Db().lastError().message));
        QCOMPARE(countRows(select, {code}), 1);
    }

    // The test stores three relations, C1 with P1, C1 with P2 and C2 with P1, and left is what
    // remains. C1 alone removes two and leaves 1. C1 with P1 removes one and leaves 2, so the
    // arguments must all match together.
    void relationDelete_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("left");
        QTest::newRow("customer") << QStringList{"C1"} << 1;
        QTest::newRow("customer and partner") << QStringList{"C1", "P1"} << 2;
        // An entirely empty key removes nothing; it is not taken to mean every relation.
        QTest::newRow("all empty") << QStringList{"", "", "", "", ""} << 3;
        QTest::newRow("other customer's partner") << QStringList{"C2", "P1"} << 2;
    }
    void relationDelete()
    {
        QFETCH(QStringList, args);
        QFETCH(int, left);
        // The rollback empties the table again for the next row, which matters because the count
        // below covers the whole table.
        db::Transaction tx(core::Db());
        test::MessageRecorder rec;
        QVERIFY(AddCustomerRelation(QStringLiteral("C1"), QStringLiteral("P1"), QStringLiteral("1"), QString()));
        QVERIFY(AddCustomerRelation(QStringLiteral("C1"), QStringLiteral("P2"), QStringLiteral("1"), QStringLiteral("备注")));
        QVERIFY(AddCustomerRelation(QStringLiteral("C2"), QStringLiteral("P1"), QStringLiteral("2"), QString()));
        // DeleteByID() takes five arguments. An empty one sets no condition as long as another is
        // filled.
        while (args.size() < 5)
            args << QString();
        QVERIFY(Inf_CoRelation().DeleteByID(args[0], args[1], args[2], args[3], args[4]));
        QCOMPARE(countRows(QStringLiteral("SELECT count(*) FROM inf_corelation")), left);
        QVERIFY(rec.isEmpty());
    }

    // Adding the same relation again is not an error: the second call also returns true, gives no
    // message and leaves one row. A remark of 501 characters is refused and nothing is stored.
    void relationAdd_data()
    {
        QTest::addColumn<QString>("remark");
        QTest::addColumn<int>("times");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stored");
        QTest::newRow("once") << "备注" << 1 << true << "" << 1;
        QTest::newRow("twice stored once") << "备注" << 2 << true << "" << 1;
        // The blank at the end of the message is part of the expected text.
        QTest::newRow("remark of 501") << QString(501, QChar(0x5907)) << 1 << false << "数据错误 " << 0;
    }
    void relationAdd()
    {
        QFETCH(QString, remark);
        QFETCH(int, times);
        QFETCH(bool, result);
        QFETCH(QString, message);
        QFETCH(int, stored);
        db::Transaction tx(core::Db());
        test::MessageRecorder rec;
        for (int i = 0; i < times; ++i)
            QCOMPARE(AddCustomerRelation(QStringLiteral("C9"), QStringLiteral("P9"), QStringLiteral("3"), remark), result);
        // With nothing recorded lastText() is empty, so the rows with an empty message also check
        // for silence.
        QCOMPARE(rec.lastText(), message);
        Inf_CoRelation::Collection coll;
        QVERIFY(Inf_CoRelation().GetInf_CoRelation(coll, QStringLiteral("C9"), {}, {}, {}, QStringLiteral("0")));
        QCOMPARE(coll.count(), stored);
    }

    // A relation belongs to its customer: none is stored for a customer
    // voided or deleted since.
    void relationNeedsALiveCustomer_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::newRow("voided") << "C8";
        QTest::newRow("not stored") << "C7";
    }
    void relationNeedsALiveCustomer()
    {
        QFETCH(QString, customer);
        test::MessageRecorder rec;
        // C8 is stored with sc 1 and C7 was never inserted, yet both get the same refusal and the
        // same message. No transaction is needed, as no row may be left behind.
        QVERIFY(!AddCustomerRelation(customer, QStringLiteral("P9"), QStringLiteral("3"), QString()));
        QCOMPARE(rec.lastText(), QStringLiteral("该客户已被其他用户删除，本次保存未写入。"));
        QCOMPARE(countRows(QStringLiteral("SELECT count(*) FROM inf_corelation WHERE actorid = ?"), {customer}), 0);
    }

    // Takes the record classes through saving, reading and deleting in one run without a rollback.
    // Later steps build on earlier ones, and rec must stay empty up to the lane lookup near the
    // end.
    void recordRoundTrips()
    {
        test::MessageRecorder rec;
        Inf_Actor actor;
        QVERIFY(actor.setActorID(QStringLiteral("A1")));
        QVERIFY(actor.setAddressID(QStringLiteral("7")));
        QVERIFY(actor.setCName(QStringLiteral("上海华宇")));
        QVERIFY(actor.setEJC(QStringLiteral("HUAYU")));
        QVERIFY(actor.setDZ(QStringLiteral("世纪大道1号")));
        QVERIFY(actor.setbBootCo(QStringLiteral("1")));
        QVERIFY(actor.ObjToDb());
        Inf_Address addr;
        QVERIFY(addr.setAddressID(QStringLiteral("7")));
        QVERIFY(addr.setDelFlag(QStringLiteral("0")));
        QVERIFY(addr.ObjToDb());
        // Fields that were never set are stored as NULL, not as empty text; a query comparing them
        // with '' would not find this row.
        QCOMPARE(countRows(QStringLiteral("SELECT count(*) FROM inf_address WHERE addressid = 7 AND tdremark IS NULL "
                                          "AND street IS NULL")),
                 1);
        QVERIFY(addr.setTdRemark(QStringLiteral("TO ORDER")));
        QVERIFY(addr.ObjToDb());
        Inf_Address::Collection addresses;
        QVERIFY(addr.GetInf_Address(addresses, QStringLiteral("7")));
        QCOMPARE(addresses[0].TdRemark(), QStringLiteral("TO ORDER"));

        // The id is found by the text given to setEJC(), again without regard to case.
        QCOMPARE(Inf_Actor::cmnGetID(QStringLiteral("huayu")), QStringLiteral("A1"));
        QCOMPARE(Inf_Actor::cmnGetCName(QStringLiteral("a1")), QStringLiteral("上海华宇"));
        QCOMPARE(Inf_Actor::cmnGetAddress(QStringLiteral("A1")), QStringLiteral("世纪大道1号"));
        QVERIFY(Inf_Actor::ChkActorIDExist(QStringLiteral("A1")));
        Inf_Actor::Collection actors;
        Inf_Actor::Filter carriers;
        // The filter fields left alone set no condition, so this asks for all actors with the
        // flag, and A1 is the one stored.
        carriers.bBootCo = QStringLiteral("1");
        QVERIFY(actor.GetInf_Actor(actors, carriers));
        QCOMPARE(actors.count(), 1);
        QVERIFY(actor.DeleteByID(QStringLiteral("A1")));
        QCOMPARE(countRows(QStringLiteral("SELECT delflag FROM inf_actor WHERE actorid = 'A1'")), 1);

        Inf_BankAccount acc;
        // One object is saved twice with a different account number, which gives two rows: the
        // actor code alone does not identify an account. The keys A1001 and A1002 below are the
        // actor code followed by the number.
        for (const char *no : {"001", "002"}) {
            QVERIFY(acc.setActorID(QStringLiteral("A1")));
            QVERIFY(acc.setAccountID(QString::fromLatin1(no)));
            QVERIFY(acc.setCurrID(QStringLiteral("USD")));
            QVERIFY(acc.ObjToDb());
        }
        Inf_BankAccount::Collection accounts;
        QVERIFY(acc.GetInf_BankAccount(accounts, QStringLiteral("A1"), {}, {}, QStringLiteral("USD"), QStringLiteral("0")));
        QVERIFY(accounts.contains(QStringLiteral("A1001")) && accounts.contains(QStringLiteral("A1002")));
        // Unlike actors, ports and standard codes, which are kept and marked with delflag 1,
        // accounts are really removed. The actor code alone takes out both.
        QVERIFY(acc.DeleteByID(QStringLiteral("A1")));
        QCOMPARE(countRows(QStringLiteral("SELECT count(*) FROM inf_bankaccount")), 0);

        Inf_Port port;
        QVERIFY(port.setPortID(QStringLiteral("ZZTST")));
        QVERIFY(port.setCName(QStringLiteral("测试港")));
        QVERIFY(port.setPortType(QStringLiteral("false")));
        QVERIFY(port.ObjToDb());
        QCOMPARE(Inf_Port::cmnGetPortID(QStringLiteral("测试港")), QStringLiteral("ZZTST"));
        QVERIFY(port.DeleteByID(QStringLiteral("ZZTST")));
        QCOMPARE(countRows(QStringLiteral("SELECT delflag FROM inf_port WHERE portid = 'ZZTST'")), 1);

        Inf_Lane lane;
        QVERIFY(lane.setLineID(QStringLiteral("TST")));
        QVERIFY(lane.setCName(QStringLiteral("日本线")));
        QVERIFY(lane.ObjToDb());
        QCOMPARE(Inf_Lane::cmnGetName(QStringLiteral("tst")), QStringLiteral("日本线"));
        // Checked before the next lookup, which is meant to produce a message. The fresh database
        // already has a lane with this Chinese name, so after adding TST the name is no longer
        // unique, while the lookup by code still works.
        QVERIFY(rec.isEmpty());
        QCOMPARE(Inf_Lane::cmnGetID(QStringLiteral("日本线")), QString());
        QCOMPARE(rec.lastText(), QStringLiteral("资料有错误，存在重复中文名:日本线"));

        Inf_BoatCoDistPort dist;
        QVERIFY(dist.setActorID(QStringLiteral("A1")));
        QVERIFY(dist.setDistPort(QStringLiteral("USLAX")));
        QVERIFY(dist.setDelFlag(QStringLiteral("0")));
        QVERIFY(dist.ObjToDb());
        // Reports success but removes nothing, because both parts of the key are empty. With the
        // port alone filled in, the call below removes the row, and uslax matches USLAX.
        QVERIFY(dist.DeleteByID(QString(), QString()));
        QCOMPARE(countRows(QStringLiteral("SELECT count(*) FROM inf_boatcodistport")), 1);
        QVERIFY(dist.DeleteByID(QString(), QStringLiteral("uslax")));
        QCOMPARE(countRows(QStringLiteral("SELECT count(*) FROM inf_boatcodistport")), 0);
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it;
// without that its meta-object would not be defined at link time.
VT_TEST_MAIN(TstBaseData)
#include "tst_basedata.moc"
