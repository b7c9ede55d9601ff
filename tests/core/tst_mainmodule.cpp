/*
 * Checks the free functions of core that handle null values, text, audit states, combo boxes,
 * number wording and currency conversion, by comparing their results with fixed expectations. Most
 * checks are table driven: a data slot fills rows of input and expected output, and the slot of
 * the same base name fetches them by column name. The slots share no fields, so each builds the
 * widgets it needs itself. Only the currency check uses a database, which it connects before its
 * first query.
 */
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/MainModule.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QtTest>

using namespace vt;
using core::NullValue;

// Qt Test runs every private slot as a test, except that a slot ending in _data runs first and
// supplies rows to its partner, which is then called once per row. The suffix and the column names
// are therefore part of the wiring and must be renamed together.
class TstMainModule : public QObject {
    Q_OBJECT
private slots:
    void nz_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        // Streamed values must have exactly the column's type, so even plain text is wrapped in a
        // QVariant here.
        QTest::newRow("unset") << QVariant() << QVariant(QStringLiteral("d"));
        QTest::newRow("null") << NullValue() << QVariant(QStringLiteral("d"));
        QTest::newRow("null int") << QVariant(QMetaType::fromType<int>()) << QVariant(QStringLiteral("d"));
        QTest::newRow("empty text") << QVariant(QString()) << QVariant(QStringLiteral("d"));
        // Only unset, null and empty text give way to the default; zero and a single blank count
        // as real values and come back unchanged.
        QTest::newRow("zero stays") << QVariant(0) << QVariant(0);
        QTest::newRow("blank stays") << QVariant(QStringLiteral(" ")) << QVariant(QStringLiteral(" "));
        QTest::newRow("text stays") << QVariant(QStringLiteral("x")) << QVariant(QStringLiteral("x"));
    }
    void nz()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        const QVariant got = core::Nz(value, QStringLiteral("d"));
        QCOMPARE(got, expected);
        // QVariant equality can hold across numeric types, for example int 2 and double 2.0, so
        // the type is compared separately to catch a silent conversion.
        QCOMPARE(got.typeId(), expected.typeId());
    }

    void valuesEqual_data()
    {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("null null") << NullValue() << NullValue() << true;
        QTest::newRow("null empty") << NullValue() << QVariant(QString()) << false;
        QTest::newRow("empty null") << QVariant(QString()) << NullValue() << false;
        // Unset is distinct from null: two nulls are equal, but an unset value equals nothing, not
        // even another unset one.
        QTest::newRow("unset unset") << QVariant() << QVariant() << false;
        QTest::newRow("unset null") << QVariant() << NullValue() << false;
        QTest::newRow("same text") << QVariant(QStringLiteral("a")) << QVariant(QStringLiteral("a")) << true;
        QTest::newRow("other text") << QVariant(QStringLiteral("a")) << QVariant(QStringLiteral("b")) << false;
        QTest::newRow("numbers") << QVariant(2) << QVariant(2.0) << true;
    }
    void valuesEqual()
    {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(bool, equal);
        QCOMPARE(core::ValuesEqual(a, b), equal);
        // NullIfEqual must agree with ValuesEqual on each row: a match gives null, anything else
        // returns the first argument. For 2 and 2.0 the result is null.
        const QVariant n = core::NullIfEqual(a, b);
        if (equal)
            QVERIFY(core::IsNullValue(n));
        else
            QCOMPARE(n, a);
    }

    void smallRoutines()
    {
        // The default is trimmed as well, so an empty text with default " b " yields "b".
        QCOMPARE(core::TrimOrDefault(QString(), QStringLiteral(" b ")), QStringLiteral("b"));
        QCOMPARE(core::TrimOrDefault(QStringLiteral(" a "), QStringLiteral("b")), QStringLiteral("a"));
        QCOMPARE(core::AuditStateText(0), QStringLiteral("等待中"));
        QCOMPARE(core::AuditStateText(1), QStringLiteral("进行中"));
        QCOMPARE(core::AuditStateText(2), QStringLiteral("已经通过"));
        QCOMPARE(core::AuditStateText(3), QStringLiteral("未通过"));
        QVERIFY(core::AuditStateText(4).isEmpty());
        // The widget is never shown; existing under this object name is enough to count as loaded,
        // and the name match is case sensitive.
        QWidget w;
        w.setObjectName(QStringLiteral("FrmTest"));
        QVERIFY(core::IsFormLoaded(QStringLiteral("FrmTest")));
        QVERIFY(!core::IsFormLoaded(QStringLiteral("frmtest")));
    }

    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("segments");
        QTest::newRow("trailing after two") << "3;7;" << ";" << QStringList{"3", "7", ""};
        // A lone segment drops the empty piece after its separator, so "3;" gives one entry, while
        // "3;7;" keeps it and gives three. Leading empty pieces are kept too, as the roles row
        // shows.
        QTest::newRow("only trailing") << "3;" << ";" << QStringList{"3"};
        QTest::newRow("empty") << "" << ";" << QStringList{};
        QTest::newRow("blank") << "   " << ";" << QStringList{};
        QTest::newRow("no separator") << " ab " << ";" << QStringList{"ab"};
        QTest::newRow("three") << "a;b;c" << ";" << QStringList{"a", "b", "c"};
        QTest::newRow("roles") << ";01;03;" << ";" << QStringList{"", "01", "03", ""};
        QTest::newRow("long separator") << "a||bb||c" << "||" << QStringList{"a", "bb", "c"};
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QStringList, segments);
        QCOMPARE(core::SplitToCollection(text, separator), segments);
    }

    void englishWords_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("words");
        QTest::newRow("0") << "0" << "";
        QTest::newRow("-5") << "-5" << "";
        QTest::newRow("7") << "7" << " SEVEN";
        QTest::newRow("13") << "13" << " THIRTEEN";
        QTest::newRow("20") << "20" << " TWENTY";
        QTest::newRow("21") << "21" << " TWENTY - ONE";
        // The irregular spacing is part of the expected text, since the comparison is exact.
        // NINETY carries one more leading space than TWENTY, which is why 190 has three spaces
        // after HUNDRED and 120 has two. AND appears in 105, where no tens word follows the
        // hundreds.
        QTest::newRow("99") << "99" << "  NINETY - NINE";
        QTest::newRow("100") << "100" << " ONE HUNDRED";
        QTest::newRow("105") << "105" << " ONE HUNDRED  AND  FIVE";
        QTest::newRow("120") << "120" << " ONE HUNDRED  TWENTY";
        QTest::newRow("190") << "190" << " ONE HUNDRED   NINETY";
        QTest::newRow("999") << "999" << " NINE HUNDRED   NINETY - NINE";
        QTest::newRow("not a number") << "abc" << "";
    }
    void englishWords()
    {
        QFETCH(QString, number);
        QFETCH(QString, words);
        QCOMPARE(core::NumberToEnglishWords(number), words);
    }

    void comboByText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("index");
        QTest::newRow("second") << " usd " << 1;
        QTest::newRow("first") << "CNY" << 0;
        QTest::newRow("absent") << "EUR" << -1;
    }
    void comboByText()
    {
        QFETCH(QString, value);
        QFETCH(int, index);
        QComboBox c;
        c.addItems({QStringLiteral("人民币"), QStringLiteral("美元")});
        c.setCurrentIndex(0);
        // The list runs parallel to the combo items: the position of the matching code becomes the
        // index. " usd " matches "USD" at position 1 despite case and blanks, and an unknown code
        // clears the selection to -1.
        core::SelectComboByText(&c, value, {QStringLiteral("CNY"), QStringLiteral("USD")});
        QCOMPARE(c.currentIndex(), index);
    }

    void comboByItemData()
    {
        QComboBox c;
        c.addItem(QStringLiteral("a"), QStringLiteral("x1"));
        c.addItem(QStringLiteral("b"), QStringLiteral("X2"));
        core::SelectComboByItemData(&c, QStringLiteral("x2"));
        QCOMPARE(c.currentIndex(), 1);
        // Starts from index 1 left by the previous call, so -1 proves that a failed lookup clears
        // the old selection.
        core::SelectComboByItemData(&c, QStringLiteral("zz"));
        QCOMPARE(c.currentIndex(), -1);
    }

    void convertAmount()
    {
        QVERIFY(test::connectFreshDatabase());
        // The rate is quoted per norm units: 712.5 CNY for 100 USD, so 10.00 USD becomes 10.00 *
        // 712.5 / 100 = 71.25 CNY.
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, "
                                                  "inuredate, lapsedate) VALUES ('USD', 'CNY', 100, 712.5, "
                                                  "DATE '2020-01-01', DATE '9999-12-31')")));
        // Created before the conversions so that the final check covers them all: a missing rate
        // must be reported through the empty result alone, without a message.
        test::MessageRecorder rec;
        const Decimal amount = *Decimal::parse(u"10.00");
        // Codes that match after trimming and ignoring case return the amount unchanged; no USD to
        // USD rate is inserted for this.
        QCOMPARE(core::ConvertAmount(QStringLiteral("usd"), amount, QStringLiteral(" USD ")), amount);
        QCOMPARE(core::ConvertAmount(QStringLiteral("USD"), amount, QStringLiteral("CNY")), *Decimal::parse(u"71.25"));
        // A converted amount carries four decimals, here 71.2500.
        QCOMPARE(core::ConvertAmount(QStringLiteral("USD"), amount, QStringLiteral("CNY"))->scale(), 4);
        // No rate at all, and a rate row whose rate is empty: no amount.
        QVERIFY(!core::ConvertAmount(QStringLiteral("EUR"), amount, QStringLiteral("CNY")));
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange) "
                                                  "VALUES ('JPY', 'CNY', 100, NULL)")));
        QVERIFY(!core::ConvertAmount(QStringLiteral("JPY"), amount, QStringLiteral("CNY")));
        QVERIFY(rec.isEmpty());
    }
};

// Because the Q_OBJECT class lives in a .cpp file, the moc output has to be included here, after
// the class definition.
VT_TEST_MAIN(TstMainModule)
#include "tst_mainmodule.moc"
