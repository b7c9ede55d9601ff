/*
 * Checks three conversions from text to text: an amount into Chinese financial capitals, an amount
 * into English words, and Chinese text into the first letters of its pinyin. Amounts are passed as
 * strings, so signs, separators, surplus zeros and digits beyond the fen can be tested exactly as
 * written. The _data slots supply the rows, and their partners make one call and one comparison
 * for each. Bad input is answered with a marker in the result, and the two amount conversions use
 * different ones.
 */
#include "tests/support/TestMain.h"
#include "client/core/AmountWords.h"

#include <QtTest>

using namespace vt::core;

class TstAmountWords : public QObject {
    Q_OBJECT

private slots:
    void chineseCapital_data();
    void chineseCapital();
    void chineseCapitalUsesGivenUnits();
    void englishWords_data();
    void englishWords();
    void pinyinInitials_data();
    void pinyinInitials();
};

void TstAmountWords::chineseCapital_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected");

    // The rules of financial capitals: one 零 for a run of zeros between two
    // digits (a whole group of zeros included); zeros that only end a group
    // before a digit of the next group may go without 零; no 圆 before jiao
    // or fen alone; 负 in front of the amount itself.
    const char *const table[][3] = {
        {"yuan jiao fen", "1234.56", "壹仟贰佰叁拾肆圆伍角陆分"},
        {"zero", "0", "零圆整"},
        {"zero with decimals", "0.00", "零圆整"},
        {"negative zero", "-0.00", "零圆整"},
        {"fen only", "0.05", "伍分"},
        {"below one yuan", "0.5", "伍角"},
        {"jiao and fen only", "0.56", "伍角陆分"},
        {"negative below one yuan", "-0.5", "负伍角"},
        {"negative fen only", "-0.05", "负伍分"},
        {"negative jiao and fen", "-0.56", "负伍角陆分"},
        {"ten", "10", "壹拾圆整"},
        {"zero jiao", "12.05", "壹拾贰圆零伍分"},
        {"jiao only", "12.5", "壹拾贰圆伍角"},
        {"zero jiao after zeros", "100.01", "壹佰圆零壹分"},
        {"zeros inside a group", "1001", "壹仟零壹圆整"},
        {"zero before a digit in a group", "1050", "壹仟零伍拾圆整"},
        {"zero inside group", "10005", "壹万零伍圆整"},
        {"zeros across groups", "10010", "壹万零壹拾圆整"},
        {"zero ending the first group", "105000", "壹拾万伍仟圆整"},
        {"round hundred thousand", "100000", "壹拾万圆整"},
        {"zeros ending a group", "10001000", "壹仟万壹仟圆整"},
        {"zeros to the units", "1000001", "壹佰万零壹圆整"},
        {"zero group before a group", "100001000", "壹亿零壹仟圆整"},
        {"zero group then leading zeros", "100010000", "壹亿零壹万圆整"},
        {"zero group then units", "100000001", "壹亿零壹圆整"},
        {"two zero groups", "1000000000.01", "壹拾亿圆零壹分"},
        {"zero group then thousands", "1000005000", "壹拾亿零伍仟圆整"},
        {"zeros at the end of every group", "110000000", "壹亿壹仟万圆整"},
        {"round hundred million", "100000000", "壹亿圆整"},
        {"leading and trailing zeros", "0012.50", "壹拾贰圆伍角"},
        {"negative whole", "-1001", "负壹仟零壹圆整"},
        {"negative with fen", "-100.01", "负壹佰圆零壹分"},
        {"plus sign", "+10", "壹拾圆整"},
        {"thousands separators", "1,234.56", "壹仟贰佰叁拾肆圆伍角陆分"},
        {"separators, whole", "-12,000,000", "负壹仟贰佰万圆整"},
        {"full-width minus", "－1010", "负壹仟零壹拾圆整"},
        {"zeros behind the fen", "7.000", "柒圆整"},
        {"separator misplaced", "1,23", ""},
        {"unit behind", "12元", ""},
        {"letters", "abc", ""},
        {"empty", "", ""},
        {"sign alone", "-", ""},
        {"point alone", ".", ""},
        {"two points", "1.2.3", ""},
        {"third decimal", "1.001", "??"},
        {"third decimal behind fen", "1.051", "??"},
        {"ten to the twelfth", "1000000000000", "壹万亿圆整"},
        {"ten thousand yi and more", "1234500000000", "壹万贰仟叁佰肆拾伍亿圆整"},
        {"wan yi, zero yi group, wan", "1000000010000", "壹万亿零壹万圆整"},
        {"wan yi, zero in the yi group", "1034500000000", "壹万零叁佰肆拾伍亿圆整"},
        {"sixteen digits", "9999999999999999", "玖仟玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆整"},
        {"seventeen digits", "10000000000000000", "??"},
    };
    // The table holds UTF-8 bytes, so amounts and results are decoded explicitly; newRow() takes
    // the name as a plain C string.
    for (const auto &row : table)
        QTest::newRow(row[0]) << QString::fromUtf8(row[1]) << QString::fromUtf8(row[2]);
}

void TstAmountWords::chineseCapital()
{
    QFETCH(QString, amount);
    QFETCH(QString, expected);
    QCOMPARE(AmountToChineseCapital(amount), expected);
}

void TstAmountWords::chineseCapitalUsesGivenUnits()
{
    // Unit lists are separated by commas, and their first entry is empty because the ones place
    // and the lowest group have no unit.
    QString digitUnits = QStringLiteral(",拾,佰,仟");
    QString groupUnits = QStringLiteral(",万,亿");
    // 20000 splits into 2 and 0000, so only 贰万 is written. The jiao follow, which is why there is
    // no 整 at the end.
    QCOMPARE(AmountToChineseCapital(QStringLiteral("20000.3"), digitUnits, groupUnits,
                                    QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")),
             QStringLiteral("贰万元叁角"));
    // This amount has 13 digits and needs a fourth group, but the list names three. The call
    // without unit lists writes the same amount as 壹万亿圆整.
    QCOMPARE(AmountToChineseCapital(QStringLiteral("1000000000000"), digitUnits, groupUnits,
                                    QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")),
             QStringLiteral("??"));
    // The lists are kept in variables so that this can show the call leaves them unchanged.
    QCOMPARE(digitUnits, QStringLiteral(",拾,佰,仟"));
    QCOMPARE(groupUnits, QStringLiteral(",万,亿"));
}

// AND stands only before the cents. An amount without cents ends in a blank, which the expected
// strings must keep.
void TstAmountWords::englishWords_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected");

    QTest::newRow("with cents") << "1234.56" << "ONE THOUSAND TWO HUNDRED THIRTY FOUR AND FIFTY SIX CENTS";
    QTest::newRow("no AND after hundred") << "101" << "ONE HUNDRED ONE ";
    QTest::newRow("ten") << "110" << "ONE HUNDRED TEN ";
    QTest::newRow("teen thousand") << "15000" << "FIFTEEN THOUSAND ";
    QTest::newRow("empty groups") << "1000000" << "ONE MILLION ";
    QTest::newRow("group of hundreds only") << "2100000" << "TWO MILLION ONE HUNDRED THOUSAND ";
    QTest::newRow("group of ten only") << "1010000" << "ONE MILLION TEN THOUSAND ";
    QTest::newRow("zero and cents") << "0.5" << "ZERO AND FIFTY CENTS";
    // Digits beyond the cents are cut off, not rounded: 0.019 gives one cent and 3.009 none. The
    // capitals refuse such amounts instead.
    QTest::newRow("whole cents only") << "0.019" << "ZERO AND ONE CENTS";
    QTest::newRow("below a cent") << "3.009" << "THREE ";
    QTest::newRow("largest") << "999999999999999.99"
                             << "NINE HUNDRED NINETY NINE TRILLION NINE HUNDRED NINETY NINE BILLION "
                                "NINE HUNDRED NINETY NINE MILLION NINE HUNDRED NINETY NINE THOUSAND "
                                "NINE HUNDRED NINETY NINE AND NINETY NINE CENTS";
    // Five groups of three digits, up to TRILLION, are the most that can be written, so 10^15 with
    // its 16 digits is refused. The same marker answers text that isn't a number.
    QTest::newRow("10^15") << "1000000000000000" << "#Error#";
    QTest::newRow("negative, as the capitals write 负") << "-0.01" << "MINUS ZERO AND ONE CENTS";
    QTest::newRow("a negative total") << "-1,234.50" << "MINUS ONE THOUSAND TWO HUNDRED THIRTY FOUR AND FIFTY CENTS";
    // MINUS is dropped when the amount is zero, while a single cent is enough to keep it.
    QTest::newRow("minus zero") << "-0.00" << "ZERO ";
    QTest::newRow("full-width minus") << "－101" << "MINUS ONE HUNDRED ONE ";
    QTest::newRow("no number") << "12a" << "#Error#";
}

void TstAmountWords::englishWords()
{
    QFETCH(QString, amount);
    QFETCH(QString, expected);
    QCOMPARE(AmountToEnglishWords(amount), expected);
}

// Characters without an initial add nothing, so the result can be shorter than the text: 中国ABC外运
// gives four letters for seven characters. 澳 and 芭 have adjoining codes but different letters, so
// a range limit that is off by one shows up.
void TstAmountWords::pinyinInitials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << "" << "";
    QTest::newRow("Chinese and Latin") << "中国ABC外运" << "ZGWY";
    // 啊 B0A1, 澳 B0C4, 芭 B0C5, 怖 B2C0, 座 D7F9: the ends of the table.
    QTest::newRow("range ends") << "啊澳芭怖座" << "AABBZ";
    // 亍 second level, 堃 outside GB2312, full-width letter, digits.
    QTest::newRow("no initial") << "亍堃Ａ12" << "";
}

void TstAmountWords::pinyinInitials()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(GetPinyinInitials(text), expected);
}

// Only plain functions are called and no widget is made, so these checks need no GUI application
// object.
VT_TEST_GUILESS_MAIN(TstAmountWords)
#include "tst_amountwords.moc"
