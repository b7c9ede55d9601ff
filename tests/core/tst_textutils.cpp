/*
 * Exercises the text helpers of the core library: quoting for SQL, byte counting, the key filter
 * of line edits and the check of a finished value. The filter is tested at two levels, first by
 * calling FilterKeyPress with a key code, then by installing KeyFilter on a QLineEdit and sending
 * it real key and input method events. The other helpers are called directly with a text or a box.
 * Most tests take their cases from a matching _data function, and each run builds its own widgets,
 * so no state passes between cases.
 */
#include "tests/support/TestMain.h"
#include "client/core/TextUtils.h"

#include "tests/support/MessageRecorder.h"

#include <QtTest>
#include <QtWidgets>

using namespace vt::core;

namespace {

// Types the text key by key; characters without a key of their own arrive
// as a key event carrying the character, as a keyboard layout sends them.
void typeText(QLineEdit *box, const QString &text)
{
    for (const QChar c : text) {
        // keyClick with a char works from ASCII codes, which also turns "\b" into the Backspace
        // key. Other characters have no such mapping and go the second way.
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

} // namespace

class TstTextUtils : public QObject {
    Q_OBJECT

private slots:
    void quoteSql_data();
    void quoteSql();
    void fullWidthApostrophe();
    void textByteLength_data();
    void textByteLength();
    void filterKeyCode_data();
    void filterKeyCode();
    void typedKeys_data();
    void typedKeys();
    void inputMethodCommitIsLimited();
    void enterAsTab_data();
    void enterAsTab();
    void checkTextBoxValue_data();
    void checkTextBoxValue();
};

void TstTextUtils::quoteSql_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::addColumn<QString>("leftInVariable");

    QTest::newRow("empty") << "" << "''" << "";
    QTest::newRow("one apostrophe") << "O'Neil" << "'O''Neil'" << "O''Neil";
    // Each of the two apostrophes is doubled, giving four, and the enclosing pair makes six; the
    // variable keeps the four without the enclosing pair.
    QTest::newRow("adjacent apostrophes") << "''" << "''''''" << "''''";
}

void TstTextUtils::quoteSql()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QFETCH(QString, leftInVariable);
    QCOMPARE(QuoteSql(text), quoted);
    // QuoteSql also changes its argument: the variable is left with doubled apostrophes. A caller
    // that goes on using the variable works with O''Neil, not O'Neil.
    QCOMPARE(text, leftInVariable);
}

void TstTextUtils::fullWidthApostrophe()
{
    QCOMPARE(FullWidthApostrophe(QStringLiteral("'")), QStringLiteral("’"));
    // Two apostrophes come back as they were, so the replacement must not be taken for one that
    // works on each apostrophe of a longer text.
    QCOMPARE(FullWidthApostrophe(QStringLiteral("''")), QStringLiteral("''"));
    QCOMPARE(FullWidthApostrophe(QString()), QString());
}

void TstTextUtils::textByteLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");

    QTest::newRow("empty") << "" << 0;
    QTest::newRow("ASCII") << "ABC 12" << 6;
    QTest::newRow("Chinese") << "中国" << 4;
    // Counted as 2 + 1 + 2 + 2 + 1 = 8; the full-width apostrophe takes two bytes like a Chinese
    // character.
    QTest::newRow("mixed") << "中a国’1" << 8;
    QTest::newRow("GBK extension 8140") << "丂" << 2;
    QTest::newRow("last counted code F4FD") << "酏" << 2;
    // Two characters with a total of 2, against 4 if they counted like the one in the row above.
    QTest::newRow("code F4FE and above") << "酤鳌" << 2;
    QTest::newRow("single-byte euro") << "€" << 1;
    // The emoji is two UTF-16 units in a QString, yet the expected count is 1, so counting per
    // QChar would not do.
    QTest::newRow("not in GBK") << "😀" << 1;
}

void TstTextUtils::textByteLength()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(TextByteLength(text), bytes);
}

void TstTextUtils::filterKeyCode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");

    QTest::newRow("apostrophe becomes full-width") << 0 << "" << int('\'') << 0x2019;
    QTest::newRow("letter in digit mode") << 1 << "" << int('a') << 0;
    QTest::newRow("backspace in digit mode") << 1 << "1" << 8 << 8;
    QTest::newRow("tab in digit mode") << 1 << "1" << 9 << 9;
    QTest::newRow("enter in digit mode") << 1 << "1" << 13 << 13;
    QTest::newRow("apostrophe in number mode") << 4 << "1" << int('\'') << 0;
}

void TstTextUtils::filterKeyCode()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, expected);
    QLineEdit box(text);
    // The key is passed by reference and comes back as the key to use: unchanged, replaced, or 0
    // when it is refused. The box supplies the text the key would go into.
    FilterKeyPress(&box, key, mode, 0, -1, 0);
    QCOMPARE(key, expected);
}

void TstTextUtils::typedKeys_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("caret"); // -1: at the end
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    const QString bytes49(49, QLatin1Char('a'));
    // 49 bytes plus 2 make 51, over the limit of 50; the digit in the next row makes exactly 50
    // and is let in.
    QTest::newRow("limit refuses a Chinese character") << 0 << 50 << -1 << bytes49 << -1 << "中" << bytes49;
    QTest::newRow("limit takes a digit") << 0 << 50 << -1 << bytes49 << -1 << "1" << bytes49 + "1";
    // The limit applies to the replaced character: 2 bytes plus 2 make 4, over 3, although the key
    // typed was a one-byte apostrophe.
    QTest::newRow("full-width apostrophe counts 2") << 0 << 3 << -1 << "ab" << -1 << "'" << "ab";
    QTest::newRow("apostrophe arrives full-width") << 0 << 0 << -1 << "" << -1 << "O'Neil" << "O’Neil";
    QTest::newRow("digits only") << 1 << 0 << -1 << "" << -1 << "a1-b2." << "12";
    QTest::newRow("letters only") << 2 << 0 << -1 << "" << -1 << "a1B中" << "aB";
    QTest::newRow("digits or letters") << 3 << 0 << -1 << "" << -1 << "a-1 " << "a1";
    QTest::newRow("minus alone is no number") << 4 << 0 << -1 << "" << -1 << "-" << "";
    QTest::newRow("leading point refused") << 4 << 0 << -1 << "" << -1 << ".5" << "5";
    // The text as it would stand after the key decides, caret included: a minus typed at position
    // 0 before 5 gives -5, a number, while a minus alone is refused.
    QTest::newRow("sign in front of digits") << 4 << 0 << -1 << "5" << 0 << "-" << "-5";
    QTest::newRow("second point refused") << 4 << 0 << -1 << "" << -1 << "1.2.3" << "1.23";
    QTest::newRow("decimals limited") << 4 << 0 << 2 << "" << -1 << "3.14159" << "3.14";
    // With 0 decimals "5." and "5.0" still pass because their value is whole; the final 1 would
    // make 5.01 and is refused.
    QTest::newRow("whole value passes any decimals") << 4 << 0 << 0 << "" << -1 << "5.01" << "5.0";
    QTest::newRow("backspace passes") << 1 << 0 << -1 << "12" << -1 << "\b" << "1";
}

void TstTextUtils::typedKeys()
{
    QFETCH(int, mode);
    QFETCH(int, limit);
    QFETCH(int, decimals);
    QFETCH(QString, initial);
    QFETCH(int, caret);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    vt::test::MessageRecorder messages;
    QLineEdit box(initial);
    KeyFilter::install(&box, mode, limit, decimals, 0);
    box.setCursorPosition(caret < 0 ? int(initial.size()) : caret);
    typeText(&box, typed);
    QCOMPARE(box.text(), expected);
    // Refused keys are dropped silently: the filter must not raise a message box while the user
    // types.
    QVERIFY(messages.isEmpty());
}

void TstTextUtils::inputMethodCommitIsLimited()
{
    // 47 bytes leave room for 3: the first character takes 2 and the digit 1, which reaches 50, so
    // the last character is cut off. The commit is shortened, not refused as a whole.
    QLineEdit box(QString(47, QLatin1Char('a')));
    KeyFilter::install(&box, 0, 50);
    box.end(false);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中1国"));
    QCoreApplication::sendEvent(&box, &commit);
    QCOMPARE(box.text(), QString(47, QLatin1Char('a')) + QStringLiteral("中1"));
}

void TstTextUtils::enterAsTab_data()
{
    QTest::addColumn<int>("enterAsTab");
    QTest::addColumn<bool>("focusMoves");

    QTest::newRow("enter as tab") << 1 << true;
    QTest::newRow("enter stays") << 0 << false;
}

void TstTextUtils::enterAsTab()
{
    QFETCH(int, enterAsTab);
    QFETCH(bool, focusMoves);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    KeyFilter::install(first, 1, 0, -1, enterAsTab);
    window.show();
    window.activateWindow();
    // Focus can only be tested in an active window, so the test waits for activation before it
    // sets the focus and again until the box has it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());

    QSignalSpy returnPressed(first, &QLineEdit::returnPressed);
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(second->hasFocus(), focusMoves);
    QCOMPARE(first->hasFocus(), !focusMoves);
    // returnPressed is emitted once in both cases, so moving the focus must not swallow the Return
    // key.
    QCOMPARE(returnPressed.count(), 1);
}

void TstTextUtils::checkTextBoxValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("required");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QColor>("background");

    const QColor magenta(0xFF, 0x00, 0xFF);
    const QColor yellow(0xFF, 0xFF, 0x00);
    const QColor white(Qt::white);
    // The background expected for a read-only box is the palette's disabled text colour, read at
    // run time because it depends on the style in use.
    const QColor grey = QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);

    QTest::newRow("whole number") << "-12" << false << false << 0 << 1 << true << "-12" << white;
    QTest::newRow("whole value with point") << "3.0" << false << false << 0 << 1 << true << "3.0" << white;
    QTest::newRow("not whole") << "1.5" << false << false << 0 << 1 << false << "1.5" << magenta;
    // The box is required as well, but magenta for a refused value takes precedence over yellow
    // for a required one.
    QTest::newRow("negative whole refused") << "-3" << true << false << 0 << 2 << false << "-3" << magenta;
    QTest::newRow("minus alone") << "-" << false << false << 0 << 3 << false << "-" << magenta;
    QTest::newRow("point alone") << "." << false << false << 0 << 3 << false << "." << magenta;
    QTest::newRow("trailing point") << "1." << true << false << 0 << 3 << true << "1." << yellow;
    QTest::newRow("leading point") << ".5" << false << true << 0 << 4 << true << ".5" << grey;
    QTest::newRow("negative refused") << "-0.5" << false << false << 0 << 4 << false << "-0.5" << magenta;
    QTest::newRow("date rewritten") << "2024/3/5" << false << false << 0 << 5 << true << "2024-03-05" << white;
    QTest::newRow("Chinese date") << "2024年3月5日" << false << false << 0 << 5 << true << "2024-03-05" << white;
    QTest::newRow("no such day") << "2024-02-30" << false << false << 0 << 5 << false << "2024-02-30" << magenta;
    QTest::newRow("time is no date") << "9:05" << false << false << 0 << 5 << false << "9:05" << magenta;
    // Kind 6 keeps the time alone: the date is dropped and seconds are added, so 14:07 becomes
    // 14:07:00.
    QTest::newRow("time of a date") << "2024-03-05 14:07" << false << false << 0 << 6 << true << "14:07:00" << white;
    QTest::newRow("time alone") << "9:05" << false << false << 0 << 6 << true << "09:05:00" << white;
    QTest::newRow("byte limit") << "中国" << true << false << 3 << 0 << false << "中国" << magenta;
    // An empty required box still counts as valid; the yellow background marks it, and the return
    // value does not report the missing entry.
    QTest::newRow("empty but required") << "" << true << false << 0 << 0 << true << "" << yellow;
    QTest::newRow("read-only") << "abc" << false << true << 0 << 0 << true << "abc" << grey;
}

void TstTextUtils::checkTextBoxValue()
{
    QFETCH(QString, text);
    QFETCH(bool, required);
    QFETCH(bool, readOnly);
    QFETCH(int, limit);
    QFETCH(int, kind);
    QFETCH(bool, valid);
    QFETCH(QString, textAfter);
    QFETCH(QColor, background);

    QLineEdit box(text);
    box.setReadOnly(readOnly);
    QCOMPARE(CheckTextBoxValue(&box, required, limit, kind), valid);
    // The check can rewrite the box as well as judge it, so the text is compared after the call.
    // Refused values must stay as typed.
    QCOMPARE(box.text(), textAfter);
    QCOMPARE(box.palette().color(QPalette::Base), background);
}

VT_TEST_MAIN(TstTextUtils)
#include "tst_textutils.moc"
