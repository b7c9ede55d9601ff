/*
 * Table-driven checks of how amounts are spelled in English and how the total line of a document
 * is built around them. Qt Test runs a slot once for each row that its _data partner adds, and the
 * slot fetches the row's columns by name. The spelling checks separate input that quietly gives
 * words or an empty string from amounts over one billion, which also raise a warning. The total
 * line checks then cover the layout of each style, a count that cannot be used, and a count too
 * large to spell.
 */
#include "tests/support/TestMain.h"
#include "client/jobs/mdlYW.h"
#include "tests/support/MessageRecorder.h"

#include <QtTest>

using namespace vt;
using namespace vt::jobs;

class TstSpellNumber : public QObject {
    Q_OBJECT

private slots:
    void words_data()
    {
        // The names and types given here must agree with the QFETCH calls in words(). The
        // comparison is exact, so the leading blank and the doubled blanks in the expected words
        // are part of the result.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("words");
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("one") << "1" << " ONE";
        QTest::newRow("cents") << "12.5" << " TWELVE AND FIFTY CENTS";
        QTest::newRow("cents only") << "0.05" << " AND FIVE CENTS";
        // Half a cent rounds up to 0.01, and CENTS stays plural even for one.
        QTest::newRow("half a cent up") << "0.005" << " AND ONE CENTS";
        // A zero in the tens place puts AND before the unit; 123 in the next row has tens and goes
        // without it.
        QTest::newRow("hundred and") << "105" << " ONE HUNDRED  AND  FIVE";
        QTest::newRow("hundred") << "123" << " ONE HUNDRED  TWENTY - THREE";
        QTest::newRow("thousand") << "1000" << " ONE THOUSAND";
        QTest::newRow("thousands") << "1234" << " ONE THOUSAND TWO HUNDRED  THIRTY - FOUR";
        QTest::newRow("thousands comma") << "1,234" << " ONE THOUSAND TWO HUNDRED  THIRTY - FOUR";
        // A comma separates groups only when three digits follow, so reading stops at this one and
        // leaves 1.
        QTest::newRow("comma not a group") << "1,23" << " ONE";
        QTest::newRow("million") << "1,000,000" << " ONE MILLION";
        QTest::newRow("million and") << "1000005" << " ONE MILLION AND FIVE";
        // AND fills the gap left by missing hundreds after MILLION, as in 1000005 above, but not
        // after THOUSAND.
        QTest::newRow("thousand without and") << "5005" << " FIVE THOUSAND FIVE";
        QTest::newRow("largest") << "999,999,999.99"
                                 << " NINE HUNDRED   NINETY - NINE MILLION NINE HUNDRED   NINETY - NINE THOUSAND NINE "
                                    "HUNDRED   NINETY - NINE AND  NINETY - NINE CENTS";
        QTest::newRow("one billion") << "1000000000" << " ONE BILLION";
        // Rounding to cents gives exactly 1000000000.00, which is still within the limit and
        // raises no warning.
        QTest::newRow("rounds to one billion") << "999999999.996" << " ONE BILLION";
        QTest::newRow("blanks anywhere") << " 1 2\t5\n" << " ONE HUNDRED  TWENTY - FIVE";
        QTest::newRow("stops at a letter") << "12abc" << " TWELVE";
        QTest::newRow("exponent") << "1E3" << " ONE THOUSAND";
        QTest::newRow("no number") << "abc" << "";
        QTest::newRow("negative") << "-5" << "";
    }
    void words()
    {
        QFETCH(QString, number);
        QFETCH(QString, words);
        // The recorder has to exist before the call to catch its messages; even "abc" and "-5"
        // must raise none.
        test::MessageRecorder rec;
        QCOMPARE(SpellNumberInEnglish(number), words);
        QVERIFY(rec.isEmpty());
    }

    void beyondOneBillionWarns_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("one more") << "1,000,000,001";
        // The limit itself can be spelled, so one cent above it is the smallest amount that warns.
        QTest::newRow("a cent more") << "1000000000.01";
        QTest::newRow("exponent") << "2E9";
    }
    void beyondOneBillionWarns()
    {
        QFETCH(QString, number);
        test::MessageRecorder rec;
        QCOMPARE(SpellNumberInEnglish(number), QString());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("数字大于10亿，超过处理范围！")});
        QCOMPARE(rec.last().icon, ui::Icon::Warning);
        QCOMPARE(rec.last().title, ui::programTitle());
    }

    void totalLine_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("inner");
        QTest::addColumn<QString>("line"); // "<none>": left as it was
        const int job = int(TotalLineStyle::JobWindow), bill = int(TotalLineStyle::Bill),
                  sea = int(TotalLineStyle::SeaBill);
        QTest::newRow("job window") << "125" << "CTNS" << job << "" << "ONE HUNDRED  TWENTY - FIVE(125)  CTNS ONLY.";
        QTest::newRow("bill without unit") << "25" << "" << bill << "" << "TWENTY - FIVE(25)  ONLY.";
        // The inner count is trimmed to (3), whereas the main count keeps its blanks, as " 1,200 "
        // shows below.
        QTest::newRow("sea bill inner count") << "25" << "CARTONS" << sea << " 3 "
                                              << "SAY TWENTY - FIVE(25) CARTONS(3) ONLY.";
        QTest::newRow("sea bill no inner count") << "2" << "PLTS" << sea << "" << "SAY TWO(2) PLTS ONLY.";
        QTest::newRow("count as typed") << " 1,200 " << "BAGS" << bill << ""
                                        << "ONE THOUSAND TWO HUNDRED( 1,200 ) BAGS ONLY.";
        // SpellNumberInEnglish would read 12 from this text, but a total line needs the whole
        // count to be a number.
        QTest::newRow("not a number") << "12abc" << "CTNS" << job << "" << "<none>";
        QTest::newRow("empty") << "" << "CTNS" << job << "" << "<none>";
    }
    void totalLine()
    {
        QFETCH(QString, count);
        QFETCH(QString, unit);
        QFETCH(int, style);
        QFETCH(QString, inner);
        QFETCH(QString, line);
        const auto built = BuildTotalLine(count, unit, TotalLineStyle(style), inner);
        QCOMPARE(built.value_or(QStringLiteral("<none>")), line);
    }

    void totalLineBeyondRangeStartsWithTheCount()
    {
        test::MessageRecorder rec;
        // The words are empty for this count, so the line opens with the bracketed figure, and the
        // single warning comes from the spelling.
        QCOMPARE(BuildTotalLine(QStringLiteral("2000000000"), QStringLiteral("CTNS"), TotalLineStyle::Bill),
                 std::optional<QString>(QStringLiteral("(2000000000) CTNS ONLY.")));
        QCOMPARE(rec.count(), 1);
    }
};

VT_TEST_MAIN(TstSpellNumber)
#include "tst_spellnumber.moc"
