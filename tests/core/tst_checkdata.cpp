/*
 * Runs CheckData over a table of column types, lengths and values, comparing the message it
 * returns and the text it leaves behind. CheckData works on its arguments in place: it trims the
 * value, turns bit words into digits and normalises the field name and length, so each row states
 * both the message and the stored value. An empty message means the value is accepted. Smaller
 * tests cover an empty field name, unusable metadata, lengths counted in GBK bytes, and the
 * helpers that recognise numbers and dates.
 */
#include "tests/support/TestMain.h"
#include "client/core/CheckData.h"

#include <QtTest>

using namespace vt::core;

class TstCheckData : public QObject {
    Q_OBJECT

private slots:
    void checkData_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("nullable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored"); // the value as CheckData leaves it

        const QString empty = QStringLiteral("不能为空");
        const QString notNumber = QStringLiteral("应该是数据类型！");
        const QString notDate = QStringLiteral("应该是日期类型！");
        const QString error = QStringLiteral("Error in checkdata");
        const QString notWhole = QStringLiteral("应该是整数！");
        const QString hasNul = QStringLiteral("不能包含空字符！");
        // Three characters, well inside the length limit of 20, so a refusal can come only from
        // the NUL.
        const QString withNul = QStringLiteral("A") + QChar(0) + QStringLiteral("B");
        // U+6C49 is one UTF-16 unit, so the two strings lie exactly at and just past a limit of 20
        // characters.
        const QString han20 = QString(20, QChar(0x6C49));
        const QString han21 = QString(21, QChar(0x6C49));
        // Builds the message shared by most numeric types around one bound. Tinyint, smallmoney
        // and decimal word theirs differently, so their rows spell the text out.
        auto range = [](const char *bound) {
            return QStringLiteral("数据类型超出范围,输入不能超出") + QLatin1String(bound) + QStringLiteral("范围！");
        };

        // empty values
        QTest::newRow("varchar not null, empty") << "varchar" << 20 << 0 << false << "" << "" << "";
        // Numbers, dates and bits refuse an empty value when the column is not nullable, while the
        // varchar row above accepts it under the same condition.
        QTest::newRow("int not null, empty") << "int" << 10 << 0 << false << "" << empty << "";
        QTest::newRow("int nullable, empty") << "int" << 10 << 0 << true << "" << "" << "";
        // Trimming comes before the empty check, so three blanks are refused as empty and the
        // caller's value is left as "".
        QTest::newRow("blanks count as empty") << "datetime" << 8 << 3 << false << "   " << empty << "";
        QTest::newRow("bit not null, empty") << "bit" << 1 << 0 << false << "" << empty << "";
        // The empty check does not depend on knowing the type: sysname refuses an empty value, yet
        // the sysname row near the end takes any text, even past its length.
        QTest::newRow("unknown type, empty") << "sysname" << 128 << 0 << false << "" << empty << "";

        // character lengths: characters are counted
        QTest::newRow("20 Chinese characters") << "varchar" << 20 << 0 << false << han20 << "" << han20;
        QTest::newRow("21 Chinese characters") << "varchar" << 20 << 0 << false << han21
                                               << "最大长度不能超过20" << han21;
        // Five characters come in and three remain after trimming; the length is measured on what
        // remains.
        QTest::newRow("nchar at its length") << "nchar" << 3 << 0 << true << " abc " << "" << "abc";
        QTest::newRow("char over") << "char" << 3 << 0 << true << "abcd" << "最大长度不能超过3" << "abcd";
        // The declared length 16 is not applied to ntext: 100 characters pass.
        QTest::newRow("ntext long") << "ntext" << 16 << 0 << true << QString(100, QLatin1Char('x')) << ""
                                    << QString(100, QLatin1Char('x'));
        // Quotes and semicolons are ordinary text here and are neither refused nor rewritten.
        QTest::newRow("quote and semicolon") << "nvarchar" << 10 << 0 << false << "a';b" << "" << "a';b";

        // dates
        QTest::newRow("datetime lowest") << "datetime" << 8 << 3 << false << "1753/01/01" << "" << "1753/01/01";
        QTest::newRow("datetime before") << "datetime" << 8 << 3 << false << "1752-12-31"
                                         << "输入的日期应该在1753/01/01--9999/12/31之间！" << "1752-12-31";
        QTest::newRow("datetime last day") << "datetime" << 8 << 3 << false << "9999-12-31" << "" << "9999-12-31";
        // The upper bound is the start of 9999-12-31: the bare date passes, while ten o'clock on
        // the same day lies beyond it.
        QTest::newRow("datetime later on last day") << "datetime" << 8 << 3 << false << "9999/12/31 10:00"
                                                    << "输入的日期应该在1753/01/01--9999/12/31之间！"
                                                    << "9999/12/31 10:00";
        QTest::newRow("datetime with time") << "datetime" << 8 << 3 << true << "2026-12-14 08:30:15" << ""
                                            << "2026-12-14 08:30:15";
        QTest::newRow("datetime text") << "datetime" << 8 << 3 << true << "abc" << notDate << "abc";
        // Looks like a date but does not exist in the calendar, so it gets the message for
        // non-dates and not the one for the range.
        QTest::newRow("datetime 30 February") << "datetime" << 8 << 3 << true << "2026-02-30" << notDate
                                              << "2026-02-30";
        QTest::newRow("datetime Chinese form") << "datetime" << 8 << 3 << true << "2026年1月5日" << ""
                                               << "2026年1月5日";
        QTest::newRow("smalldatetime after") << "smalldatetime" << 4 << 0 << true << "2079-06-07"
                                             << "输入的日期应该在1900/01/01--2079/06/06之间！" << "2079-06-07";
        QTest::newRow("smalldatetime first") << "smalldatetime" << 4 << 0 << true << "1900-01-01" << ""
                                             << "1900-01-01";

        // bits
        QTest::newRow("bit TRUE") << "bit" << 1 << 0 << false << "TRUE" << "" << "1";
        // True and false are accepted in any case and replaced by 1 and 0, so the caller can store
        // the result directly.
        QTest::newRow("bit false") << "bit" << 1 << 0 << false << " False " << "" << "0";
        QTest::newRow("bit 2") << "bit" << 1 << 0 << false << "2" << "只能是0或1！" << "2";
        // A number other than 0 or 1 gets its own message, whereas a word that is neither true nor
        // false ends in the general error text.
        QTest::newRow("bit yes") << "bit" << 1 << 0 << false << "yes" << error << "yes";

        // integers
        // Whole-number columns take what the server takes: digits in range.
        QTest::newRow("bigint huge") << "bigint" << 19 << 0 << false << "123456789012345678901234567890"
                                     << range("9223372036854775807") << "123456789012345678901234567890";
        // The exact limits of a signed 64-bit integer must pass. The 30-digit row above cannot fit
        // in such an integer and must still be reported as out of range, not as text.
        QTest::newRow("bigint max") << "bigint" << 19 << 0 << false << "9223372036854775807" << ""
                                    << "9223372036854775807";
        QTest::newRow("bigint min") << "bigint" << 19 << 0 << false << "-9223372036854775808" << ""
                                    << "-9223372036854775808";
        // Anything numeric but not written as plain digits gets the whole-number message; text
        // such as 12a gets the not-a-number message.
        QTest::newRow("bigint fraction") << "bigint" << 19 << 0 << false << "7.5" << notWhole << "7.5";
        QTest::newRow("smallint fraction") << "smallint" << 5 << 0 << false << "1.5" << notWhole << "1.5";
        // 1e2 equals 100 and would be in range, but the notation itself is refused. The same holds
        // for 3.0 in the next row.
        QTest::newRow("smallint exponent") << "smallint" << 5 << 0 << false << "1e2" << notWhole << "1e2";
        QTest::newRow("tinyint point zero") << "tinyint" << 3 << 0 << false << "3.0" << notWhole << "3.0";
        // A leading plus is accepted and kept; the stored text is not reduced to 42.
        QTest::newRow("int signed") << "int" << 10 << 0 << false << "+42" << "" << "+42";
        QTest::newRow("varchar with NUL") << "varchar" << 20 << 0 << false << withNul << hasNul << withNul;
        QTest::newRow("text with NUL") << "text" << 16 << 0 << true << withNul << hasNul << withNul;
        // Half of a surrogate pair: stored, it would read back as another character.
        const QString lone = QStringLiteral("编号") + QChar(0xD83D) + QStringLiteral("9");
        // Both halves are present but in the wrong order, so they do not form a character.
        // Counting halves would miss this; their order has to be checked.
        const QString lowFirst = QString(QChar(0xDE00)) + QChar(0xD83D);
        const QString pair = QStringLiteral("编号") + QString::fromUcs4(U"😀");
        const QString halfChar = QStringLiteral("含有无法保存的字符（不完整的字符编码），请删除后重新输入！");
        QTest::newRow("lone high surrogate") << "varchar" << 20 << 0 << false << lone << halfChar << lone;
        QTest::newRow("low before high") << "nvarchar" << 20 << 0 << true << lowFirst << halfChar << lowFirst;
        // The same kind of units in the right order pass, which shows that characters beyond the
        // basic plane are not refused as such.
        QTest::newRow("whole pair") << "nvarchar" << 20 << 0 << false << pair << "" << pair;
        QTest::newRow("bigint text") << "bigint" << 19 << 0 << false << "12a" << notNumber << "12a";
        QTest::newRow("tinyint 255") << "tinyint" << 3 << 0 << false << "255" << "" << "255";
        QTest::newRow("tinyint 256") << "tinyint" << 3 << 0 << false << "256"
                                     << "数据类型超出范围,输入不能超出0--255的范围！" << "256";
        QTest::newRow("tinyint -1") << "tinyint" << 3 << 0 << false << "-1"
                                    << "数据类型超出范围,输入不能超出0--255的范围！" << "-1";
        QTest::newRow("smallint 32767") << "smallint" << 5 << 0 << false << "32767" << "" << "32767";
        QTest::newRow("smallint 32768") << "smallint" << 5 << 0 << false << "32768" << range("32768") << "32768";
        QTest::newRow("smallint -32768") << "smallint" << 5 << 0 << false << "-32768" << "" << "-32768";
        // The message names 32768 for both signs: -32768 still passes, and -32769 is the first
        // value refused below zero.
        QTest::newRow("smallint -32769") << "smallint" << 5 << 0 << false << "-32769" << range("32768")
                                         << "-32769";
        QTest::newRow("int max") << "int" << 10 << 0 << false << "2147483647" << "" << "2147483647";
        QTest::newRow("int min") << "int" << 10 << 0 << false << "-2147483648" << "" << "-2147483648";
        QTest::newRow("int over") << "int" << 10 << 0 << false << "2147483648" << range("2147483647")
                                  << "2147483648";
        QTest::newRow("int exponent") << "int" << 10 << 0 << false << "1E3" << notWhole << "1E3";
        // A thousands separator makes the text non-numeric; it is not skipped.
        QTest::newRow("int text") << "int" << 10 << 0 << true << "1,000" << notNumber << "1,000";

        // money and exact numbers
        QTest::newRow("money 1E+15") << "money" << 19 << 4 << false << "1E+15" << "" << "1E+15";
        // The bound is 10 to the power of length minus scale, here 19 - 4 = 15, and reaching it is
        // allowed. The excess of 0.0001 would vanish in a double, whose steps at this size are
        // 0.125, so the comparison must be exact.
        QTest::newRow("money just over") << "money" << 19 << 4 << false << "1000000000000000.0001"
                                         << range("1E+15") << "1000000000000000.0001";
        QTest::newRow("money negative bound") << "money" << 19 << 4 << false << "-1000000000000000" << ""
                                              << "-1000000000000000";
        // With length 30 the computed bound would be 10 to the 26th, so the smaller limit of the
        // money type itself decides and appears in the message.
        QTest::newRow("money over type") << "money" << 30 << 4 << false << "9223372036854775809"
                                         << range("9.22337203685478E+18") << "9223372036854775809";
        // Length and scale would allow a million (10 - 4 = 6), so the type's own range is the
        // tighter one.
        QTest::newRow("smallmoney over") << "smallmoney" << 10 << 4 << false << "214748.3648"
                                         << "数据类型超出范围,输入不能超出-214748.3648--214748.3647的范围！"
                                         << "214748.3648";
        // 18 - 8 = 10, so the bound is 10 to the 10th, and the bound itself passes.
        QTest::newRow("numeric(18,8) bound") << "numeric" << 18 << 8 << true << "10000000000" << ""
                                             << "10000000000";
        // Exceeds the bound by one unit in the eighth decimal, again too little for a double to
        // keep at this size.
        QTest::newRow("numeric(18,8) over") << "numeric" << 18 << 8 << true << "10000000000.00000001"
                                            << range("10000000000") << "10000000000.00000001";
        // The decimal message gives the exponent, 5 - 2 = 3, in place of the bound. The sign does
        // not matter: -1000.5 is beyond 1000 in size.
        QTest::newRow("decimal(5,2) over") << "decimal" << 5 << 2 << true << "-1000.5"
                                           << "数据类型超出范围,输入不能超出10的3范围！" << "-1000.5";
        QTest::newRow("decimal(5,2) in") << "decimal" << 5 << 2 << true << " 999.99 " << "" << "999.99";
        QTest::newRow("real over") << "real" << 24 << 0 << true << "1.6E+20" << range("1.57108198082447E+20")
                                   << "1.6E+20";
        // The message shows the bound rounded to 15 digits, but the comparison uses
        // 157108198082446600000 exactly. This row and the next, one higher, hold both sides of it.
        QTest::newRow("real at its bound") << "real" << 24 << 0 << true << "157108198082446600000" << ""
                                           << "157108198082446600000";
        QTest::newRow("real one over") << "real" << 24 << 0 << true << "157108198082446600001"
                                       << range("1.57108198082447E+20") << "157108198082446600001";
        // 16 digits and 62 zeros make a 78-digit number, the exact bound for float. The next row
        // replaces the last zero with 1, so only a comparison of all digits can refuse it.
        QTest::newRow("float at its bound") << "float" << 80 << 0 << true << "7563686881711232" + QString(62, u'0')
                                            << "" << "7563686881711232" + QString(62, u'0');
        QTest::newRow("float one over") << "float" << 80 << 0 << true << "7563686881711232" + QString(61, u'0') + "1"
                                        << range("7.56368688171123E+77")
                                        << "7563686881711232" + QString(61, u'0') + "1";
        // Length 53 gives a bound of 10 to the 53rd, lower than the type's own, so here the length
        // decides; the rows with length 80 reach the type's limit.
        QTest::newRow("float precision") << "float" << 53 << 0 << true << "1E+54" << range("1E+53") << "1E+54";
        QTest::newRow("float over type") << "float" << 80 << 0 << true << "8E+77" << range("7.56368688171123E+77")
                                         << "8E+77";

        // names the check does not know
        QTest::newRow("sysname no check") << "sysname" << 1 << 0 << false << "anything" << "" << "anything";
        // Type names are matched with their case: INT is not int, so abc passes although the
        // column looks numeric.
        QTest::newRow("upper-case type no check") << "INT" << 10 << 0 << false << "abc" << "" << "abc";
    }

    void checkData()
    {
        QFETCH(QString, type);
        QFETCH(int, length);
        QFETCH(int, scale);
        QFETCH(bool, nullable);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        // Blanks and capitals are put in on purpose; the comparisons after the call expect them
        // gone from the caller's own variables.
        QString field = QStringLiteral(" FieldName ");
        QString len = QStringLiteral(" %1 ").arg(length);
        QString sc = QString::number(scale);
        QCOMPARE(CheckData(field, value, type, sc, len, nullable), message);
        // Only meaningful after the call above, which may have changed value.
        QCOMPARE(value, stored);
        QCOMPARE(field, QStringLiteral("fieldname"));
        QCOMPARE(len, QString::number(length));
    }

    void emptyFieldNameChecksNothing()
    {
        // With no field name the call returns before it trims or checks: x is no integer, yet
        // there is no message and the blanks stay.
        QString field, value = QStringLiteral(" x "), len = QStringLiteral("1"), sc = QStringLiteral("0");
        QVERIFY(CheckData(field, value, QStringLiteral("int"), sc, len, false).isEmpty());
        QCOMPARE(value, QStringLiteral(" x "));
    }

    void badMetadataIsAnError()
    {
        // A length that is not a number ends in the general error text, although the value itself
        // would fit.
        QString field = QStringLiteral("f"), value = QStringLiteral("1"), len = QStringLiteral("x"),
                sc = QStringLiteral("0");
        QCOMPARE(CheckData(field, value, QStringLiteral("varchar"), sc, len, false),
                 QStringLiteral("Error in checkdata"));
    }

    void gbkByteLength()
    {
        // A column limited in bytes: a Chinese character takes two.
        QString field = QStringLiteral("f"), len = QStringLiteral("4"), sc = QStringLiteral("0");
        // Two characters at two bytes each fill the limit of 4 exactly.
        QString v = QStringLiteral("汉字");
        QVERIFY(CheckData(field, v, QStringLiteral("varchar"), sc, len, false, LengthUnit::GbkBytes).isEmpty());
        // Three characters but 2 + 2 + 1 = 5 bytes. A limit counted in characters would accept
        // this, so the row shows that the unit is honoured.
        v = QStringLiteral("汉字a");
        QCOMPARE(CheckData(field, v, QStringLiteral("varchar"), sc, len, false, LengthUnit::GbkBytes),
                 QStringLiteral("最大长度不能超过4"));
    }

    void textTests_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<bool>("date");
        QTest::newRow("integer") << "42" << true << false;
        // Surrounding blanks do not stop a text from counting as a number.
        QTest::newRow("signed decimal") << " -0.5 " << true << false;
        QTest::newRow("leading point") << ".5" << true << false;
        QTest::newRow("exponent") << "1.5e-3" << true << false;
        QTest::newRow("lone sign") << "-" << false << false;
        QTest::newRow("iso date") << "2026-12-14" << false << true;
        QTest::newRow("slash date time") << "2026/1/2 3:04:05" << false << true;
        // A time without a day counts as a date text.
        QTest::newRow("time alone") << "10:30" << false << true;
        // Month 13 has the shape of a date but is none, and the dashes keep it from being a
        // number, so both answers are false.
        QTest::newRow("bad month") << "2026-13-01" << false << false;
    }
    void textTests()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(bool, date);
        // Each text goes through both helpers, so a number accepted as a date, or the reverse,
        // shows up too.
        QCOMPARE(IsNumericText(text), numeric);
        QCOMPARE(IsDateText(text), date);
    }
};

VT_TEST_GUILESS_MAIN(TstCheckData)
#include "tst_checkdata.moc"
