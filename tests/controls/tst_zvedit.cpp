/*
 * Checks the zvEdit box from two sides: how it turns raw text into a value its edit style admits,
 * and how it reacts to keys, mouse, focus and its popups. Table-driven checks come in pairs:
 * QtTest runs the slot once for every row that its _data partner adds. Checks of behaviour on
 * screen put a box into a parent window, wait until that is exposed, and then send events to the
 * box, its inner line edit or its popup. Closing a popup is awaited rather than read at once.
 * Message texts are captured with a MessageRecorder and compared whole.
 */
#include "tests/support/TestMain.h"
#include "controls/MonthPopup.h"
#include "controls/ZvEdit.h"
#include "controls/ByteLength.h"
#include "tests/support/MessageRecorder.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

using vt::controls::zvEdit;

namespace {

// Goes with text that can't be repaired and so becomes empty. kReplaced goes with dropped
// characters, and kTooLong with a cut to the byte limit.
const QString kInputError = QStringLiteral("输入错误!");
const QString kReplaced = QStringLiteral("输入错误!将替换成有效的数据!");
const QString kTooLong = QStringLiteral("数据长度过长!将替换成有效的数据!");

// Gives a point in the box's own coordinates, so clicks there must be sent to the zvEdit and not
// to its line edit. A box 140 wide and 18 high gives (132, 9), halfway down.
QPoint buttonCentre(const zvEdit &e) { return {e.width() - 2 - 6, 2 + 7}; }

// The on-screen cell of a day of the month shown by the calendar.
QPoint dayCell(QCalendarWidget *cal, int day, QWidget **viewport)
{
    // The table view is an internal child of QCalendarWidget. Its viewport is handed back too,
    // because visualRect() counts from the viewport and the click has to go there.
    auto *view = cal->findChild<QTableView *>();
    *viewport = view->viewport();
    const auto *model = view->model();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            // Weekday headings aren't numbers, so toInt() gives 0 for them and they match no day.
            // The row test then tells equal numbers apart: a 30 in row 1 belongs to the month
            // before, a 3 in row 5 to the month after.
            const QModelIndex i = model->index(r, c);
            // Days of the neighbouring months sit in the first and last rows.
            if (model->data(i).toInt() == day && !(r <= 1 && day > 20) && !(r >= 5 && day < 15))
                return view->visualRect(i).center();
        }
    // A null point makes QTest::mouseClick use the centre of the widget, so callers must ask for a
    // day that the shown month has.
    return {};
}

} // namespace

// The class has no data members. The slots build their own boxes, so apart from the locale set at
// the start they don't depend on each other's order.
class TestZvEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Keeps the regional settings of the machine out of the results. It has to run before the
        // first box is made, since a QLocale built earlier keeps the old default.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    }

    // In the places and bytes columns -1 means no limit. An empty message column means that the
    // text must pass without any message, even where it is reformatted.
    void normalize_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("places");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("message");
        const int S = zvEdit::zvString, T = zvEdit::zvText, N = zvEdit::zvNumber,
                  D = zvEdit::zvDecimal, Dt = zvEdit::zvDateTime, L = zvEdit::zvList,
                  C = zvEdit::zvCombo;
        QTest::newRow("string first line") << S << -1 << -1 << "ab\r\ncd" << "ab" << "";
        QTest::newRow("string LF line") << S << -1 << -1 << "ab\ncd" << "ab" << "";
        QTest::newRow("text keeps lines") << T << -1 << -1 << "ab\r\ncd" << "ab\r\ncd" << "";
        // Chinese characters count two bytes, so 中文abc has 7. With a limit of 5, 2 + 2 + 1 leaves
        // 中文a.
        QTest::newRow("chinese cut") << S << -1 << 5 << "中文abc" << "中文a" << kTooLong;
        QTest::newRow("no limit") << S << -1 << -1 << "中文abc" << "中文abc" << "";
        // The second character would bring the count to 4, so the cut stops at 2 bytes and leaves
        // one of the 3 unused.
        QTest::newRow("cut not inside a character") << S << -1 << 3 << "中文" << "中" << kTooLong;
        QTest::newRow("tab is two bytes") << S << -1 << 3 << "\tab" << "\ta" << kTooLong;
        QTest::newRow("space is one byte") << S << -1 << 3 << "a b c" << "a b" << kTooLong;
        // A lone LF counts two bytes, so "ab" and LF fill the limit of 4. If it counted one, the c
        // would still fit.
        QTest::newRow("text cut") << T << -1 << 4 << "ab\ncd" << "ab\n" << kTooLong;
        QTest::newRow("number digits") << N << -1 << -1 << "12a3" << "123" << kReplaced;
        // Number style admits digits only. The sign and the point are dropped like letters, which
        // turns -5.5 into 55, hence the message.
        QTest::newRow("number sign and point") << N << -1 << -1 << "-5.5" << "55" << kReplaced;
        QTest::newRow("number clean") << N << -1 << -1 << "0012" << "0012" << "";
        QTest::newRow("number empty") << N << -1 << -1 << "" << "" << "";
        QTest::newRow("number cut") << N << -1 << 2 << "123" << "12" << kTooLong;
        // The number of places is an upper bound: 1234.567 is rounded to two, but 1234 and 1234.5
        // below aren't padded with zeros. Rounding and grouping count as formatting and give no
        // message.
        QTest::newRow("decimal rounds") << D << 2 << -1 << "1234.567" << "1,234.57" << "";
        QTest::newRow("decimal no zeros") << D << 2 << -1 << "1234" << "1,234" << "";
        QTest::newRow("decimal one place") << D << 2 << -1 << "1234.5" << "1,234.5" << "";
        // A half is rounded away from zero here; rounding to the even neighbour would give 1,234.
        QTest::newRow("decimal none") << D << 0 << -1 << "1234.5" << "1,235" << "";
        QTest::newRow("decimal as given") << D << -1 << -1 << "-1234567.125" << "-1,234,567.125" << "";
        // The grouping commas must be readable as input, because the box gets its own formatted
        // text back when it is normalized again.
        QTest::newRow("decimal reads own text") << D << -1 << -1 << "1,234.5" << "1,234.5" << "";
        QTest::newRow("decimal exact") << D << -1 << -1 << "0.1" << "0.1" << "";
        QTest::newRow("decimal exponent") << D << 2 << -1 << "1.5e3" << "1,500" << "";
        QTest::newRow("decimal not a number") << D << 2 << -1 << "abc" << "" << kInputError;
        QTest::newRow("date dashes") << Dt << -1 << -1 << "2008-3-5" << "2008-03-05" << "";
        QTest::newRow("date slashes") << Dt << -1 << -1 << "2008/3/5" << "2008-03-05" << "";
        QTest::newRow("date compact") << Dt << -1 << -1 << "20080305" << "2008-03-05" << "";
        QTest::newRow("date chinese") << Dt << -1 << -1 << "2008年3月5日" << "2008-03-05" << "";
        // 2008 is a leap year, but February still ends on the 29th. The date is refused instead of
        // running over into March.
        QTest::newRow("date no such day") << Dt << -1 << -1 << "2008-2-30" << "" << kInputError;
        QTest::newRow("date not a date") << Dt << -1 << -1 << "abc" << "" << kInputError;
        QTest::newRow("list value") << L << -1 << -1 << "空运出口" << "空运出口" << "";
        // A list admits only the text of one of its items, and normalize() adds just the two for
        // sea and air. The combo rows below show that a combo takes text without a matching item.
        QTest::newRow("list unknown") << L << -1 << -1 << "陆运" << "" << kInputError;
        QTest::newRow("list empty") << L << -1 << -1 << "" << "" << "";
        QTest::newRow("combo free text") << C << -1 << -1 << "陆运出口" << "陆运出口" << "";
        QTest::newRow("combo cut") << C << -1 << 4 << "陆运出口" << "陆运" << kTooLong;
    }

    void normalize()
    {
        QFETCH(int, style);
        QFETCH(int, places);
        QFETCH(int, bytes);
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        zvEdit e;
        e.setEditStyle(zvEdit::enumStyle(style));
        e.setDecimalPlaces(places);
        e.setValueLong(bytes);
        e.AddItem(QStringLiteral("海运出口"), QStringLiteral("00210020"));
        e.AddItem(QStringLiteral("空运出口"), QStringLiteral("00010020"));
        // Without this the text would be corrected in silence and the rows with a message would
        // fail; messagesOnlyWithIsErrMsg() covers that case.
        e.setIsErrMsg(true);
        vt::test::MessageRecorder rec;
        QCOMPARE(e.normalizeText(raw), expected);
        if (message.isEmpty()) {
            QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        } else {
            // Comparing the whole list also proves that there was exactly one message.
            QCOMPARE(rec.texts(), QStringList{message});
            QCOMPARE(rec.last().title, QStringLiteral("操作错误"));
            QCOMPARE(rec.last().icon, vt::ui::Icon::Warning);
        }
        // The corrected text is admitted as it is.
        rec.clear();
        // Normalizing must be stable, or a box would change its text again each time it is left.
        // Rows that end in an input error also show here that decimal, date and list styles accept
        // an empty text without a message.
        QCOMPARE(e.normalizeText(expected), expected);
        QVERIFY(rec.isEmpty());
    }

    // A new box doesn't report errors until told to, yet it still corrects. setText() normalizes
    // at once, unlike typing, which leavingCorrects() shows is corrected only when focus goes.
    void messagesOnlyWithIsErrMsg()
    {
        vt::test::MessageRecorder rec;
        zvEdit e;
        e.setEditStyle(zvEdit::zvNumber);
        e.setText(QStringLiteral("12a3"));
        QCOMPARE(e.text(), QStringLiteral("123"));
        QVERIFY(rec.isEmpty());
    }

    void byteLength()
    {
        // Two characters of two bytes and three of one: 4 + 3 = 7. In the next line a tab counts
        // two and a space one.
        QCOMPARE(vt::controls::byteLength(u"中文abc"), 7);
        QCOMPARE(vt::controls::byteLength(u"\t "), 3);
        // One character outside the basic plane: two bytes, never halved.
        const QString wide = QString::fromUcs4(U"a\U00020BB7b");
        // The middle character is a surrogate pair, two QChars that count two bytes together: 1 +
        // 2 + 1 = 4. A cut at 2 has room for only one byte after the a, so the whole pair goes.
        QCOMPARE(vt::controls::byteLength(wide), 4);
        QCOMPARE(vt::controls::cutToByteLength(wide, 2), QStringLiteral("a"));
    }

    void propertyClamps()
    {
        zvEdit e;
        // Zero isn't a limit of no characters: like negative numbers it is stored as -1, no limit.
        e.setValueLong(0);
        QCOMPARE(e.valueLong(), -1);
        e.setValueLong(-7);
        QCOMPARE(e.valueLong(), -1);
        e.setDecimalPlaces(-3);
        QCOMPARE(e.decimalPlaces(), -1);
        // Leading blanks are skipped and one character is kept, so "  *x" gives the asterisk.
        // Blanks alone give an empty string.
        e.setPassWordChar(QStringLiteral("  *x"));
        QCOMPARE(e.passWordChar(), QStringLiteral("*"));
        e.setPassWordChar(QStringLiteral("   "));
        QCOMPARE(e.passWordChar(), QString());
        QCOMPARE(e.property("Style").toInt(), 0);
    }

    // Single-line styles hold the height at 18 whatever resize() asks for. Text style takes the
    // height it is given but not less than 13, and switching to a single-line style brings 60 back
    // to 18.
    void heightsAndButton()
    {
        zvEdit e;
        e.resize(120, 40);
        QCOMPARE(e.height(), 18);
        e.setEditStyle(zvEdit::zvText);
        e.resize(120, 8);
        QCOMPARE(e.height(), 13);
        e.resize(120, 60);
        QCOMPARE(e.height(), 60);
        e.setEditStyle(zvEdit::zvDateTime);
        QCOMPARE(e.height(), 18);
        // The button takes 13 pixels and the edges 6, leaving 101 of 120 for the text. Disabling
        // the box removes the button and widens the line edit to 116, so the layout must follow
        // the enabled state.
        QCOMPARE(e.lineEdit()->width(), 120 - 6 - 13);
        e.setEnabled(false);
        QCOMPARE(e.lineEdit()->width(), 120 - 4); // no button when disabled
    }

    // A change of style puts the present text through the rules of the new one, so going from text
    // to string keeps only the first line.
    void styleSwitchCarriesText()
    {
        zvEdit e;
        e.setEditStyle(zvEdit::zvText);
        e.setText(QStringLiteral("ab\ncd"));
        QCOMPARE(e.text(), QStringLiteral("ab\ncd"));
        e.setEditStyle(zvEdit::zvString);
        QCOMPARE(e.text(), QStringLiteral("ab"));
    }

    void valueAndItems()
    {
        zvEdit e;
        QSignalSpy changes(&e, &zvEdit::Change);
        e.setText(QStringLiteral("无选项"));
        QCOMPARE(changes.count(), 1); // by code as by typing
        // Without items the value is the text itself. Once there are items it is the key of the
        // one shown, or empty if none matches.
        QCOMPARE(e.value(), QStringLiteral("无选项"));

        e.setEditStyle(zvEdit::zvList);
        e.AddItem(QStringLiteral("海运出口"), QStringLiteral("00210020"));
        e.AddItem(QStringLiteral("空运出口"), QStringLiteral("00010020"));
        e.setText(QStringLiteral("空运出口"));
        QCOMPARE(e.selectedRow(), 1);
        QCOMPARE(e.value(), QStringLiteral("00010020"));
        // Removing the shown item has to clear text and selection together, or the list would go
        // on showing a text it no longer admits.
        e.RemoveItem(zvEdit::zvbyKey, QStringLiteral("00010020"));
        QCOMPARE(e.itemCount(), 1);
        QCOMPARE(e.text(), QString()); // the removed item was shown
        QCOMPARE(e.selectedRow(), -1);

        e.setEditStyle(zvEdit::zvCombo);
        e.setText(QStringLiteral("别的"));
        QCOMPARE(e.value(), QString()); // items but none shows it
        // Clear() leaves the text of a combo, which needs no matching item, but empties that of a
        // list further down, which does.
        e.Clear();
        QCOMPARE(e.text(), QStringLiteral("别的"));
        e.setEditStyle(zvEdit::zvList);
        e.AddItem(QStringLiteral("A"));
        e.setText(QStringLiteral("A"));
        e.Clear();
        QCOMPARE(e.text(), QString());
    }

    // The index is passed as text and counts from one, so "2" removes w, while "0", "4" and "abc"
    // remove nothing. The value v occurs twice, and only the keys left show that the first of them
    // went.
    void removeItem_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("valuesLeft");
        QTest::addColumn<QStringList>("keysLeft");
        QTest::newRow("index text") << int(zvEdit::zvbyIndex) << "abc" << QStringList{"v", "w", "v"} << QStringList{"1", "2", "3"};
        QTest::newRow("index 0") << int(zvEdit::zvbyIndex) << "0" << QStringList{"v", "w", "v"} << QStringList{"1", "2", "3"};
        QTest::newRow("index 4") << int(zvEdit::zvbyIndex) << "4" << QStringList{"v", "w", "v"} << QStringList{"1", "2", "3"};
        QTest::newRow("index 2") << int(zvEdit::zvbyIndex) << "2" << QStringList{"v", "v"} << QStringList{"1", "3"};
        QTest::newRow("first of a value") << int(zvEdit::zvbyValue) << "v" << QStringList{"w", "v"} << QStringList{"2", "3"};
        QTest::newRow("key") << int(zvEdit::zvbyKey) << "3" << QStringList{"v", "w"} << QStringList{"1", "2"};
        QTest::newRow("no key") << int(zvEdit::zvbyKey) << "9" << QStringList{"v", "w", "v"} << QStringList{"1", "2", "3"};
    }

    void removeItem()
    {
        QFETCH(int, type);
        QFETCH(QString, index);
        QFETCH(QStringList, valuesLeft);
        QFETCH(QStringList, keysLeft);
        zvEdit e;
        e.setEditStyle(zvEdit::zvCombo);
        e.AddItem("v", "1");
        e.AddItem("w", "2");
        e.AddItem("v", "3");
        e.RemoveItem(zvEdit::enumRemoveItemType(type), index);
        QStringList values, keys;
        // itemValue() and itemKey() count from zero, unlike the index given to RemoveItem().
        for (int i = 0; i < e.itemCount(); ++i) {
            values << e.itemValue(i);
            keys << e.itemKey(i);
        }
        QCOMPARE(values, valuesLeft);
        QCOMPARE(keys, keysLeft);
    }

    // The completed part is left selected, so that the next key typed replaces it. The selected
    // column therefore holds just what was added to the typed text.
    void typeAhead_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");
        const QStringList sh{"SHA", "SHANGHAI"};
        QTest::newRow("S") << sh << "" << "S" << "SHA" << "HA";
        QTest::newRow("SH") << sh << "" << "SH" << "SHA" << "A";
        // S gives SHA with HA selected, H gives SHA with A selected, and the final A makes the
        // text equal to the first item. Completion then looks for a longer one and finds SHANGHAI.
        QTest::newRow("SHA passes the equal item") << sh << "" << "SHA" << "SHANGHAI" << "NGHAI";
        // The item azz does begin with az, so a match exists. It is the z key that starts no
        // completion.
        QTest::newRow("z does not complete") << QStringList{"abz", "azz"} << "a" << "z" << "az" << "";
        QTest::newRow("case matters") << QStringList{"ABC"} << "" << "ab" << "ab" << "";
        // Completing after a backspace would put back what the user has just deleted.
        QTest::newRow("backspace does not") << sh << "SHAN" << "\b" << "SHA" << "";
    }

    void typeAhead()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, selected);
        QWidget w;
        auto *e = new zvEdit(&w);
        for (const QString &v : items)
            e->AddItem(v);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Sets the inner line edit directly. QLineEdit::setText() leaves the cursor at the end, so
        // the typed keys are added after the start text.
        e->lineEdit()->setText(start);
        e->lineEdit()->setFocus();
        // Keys go in singly, because each may complete the text and the next one has to work on
        // that result.
        for (QChar c : typed) {
            if (c == u'\b')
                QTest::keyClick(e->lineEdit(), Qt::Key_Backspace);
            else
                QTest::keyClicks(e->lineEdit(), QString(c));
        }
        QCOMPARE(e->text(), text);
        QCOMPARE(e->lineEdit()->selectedText(), selected);
    }

    void keyPressMayChangeTheKey()
    {
        QWidget w;
        auto *e = new zvEdit(&w);
        // The handler changes the key through a reference that the box reads after emitting, so it
        // must run inside the emit. Here a becomes A, x is swallowed by setting 0, and b passes
        // unchanged, giving Ab.
        connect(e, &zvEdit::KeyPress, e, [](int &key) {
            if (key == 'a')
                key = 'A';
            else if (key == 'x')
                key = 0;
        }, Qt::DirectConnection);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClicks(e->lineEdit(), QStringLiteral("axb"));
        QCOMPARE(e->text(), QStringLiteral("Ab"));
    }

    void inputMethodCompletes()
    {
        QWidget w;
        auto *e = new zvEdit(&w);
        e->setEditStyle(zvEdit::zvCombo);
        e->AddItem(QStringLiteral("上海"));
        e->AddItem(QStringLiteral("上海港"));
        QList<int> keys;
        connect(e, &zvEdit::KeyPress, e, [&](int &k) { keys << k; }, Qt::DirectConnection);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QInputMethodEvent im(QString(), {});
        // Committed text arrives without key events, yet it must raise KeyPress with the
        // character's UTF-16 code, 0x4E0A for 上, and complete like typed text.
        im.setCommitString(QStringLiteral("上"));
        QCoreApplication::sendEvent(e->lineEdit(), &im);
        QCOMPARE(keys, QList<int>{0x4E0A});
        QCOMPARE(e->text(), QStringLiteral("上海"));
        QCOMPARE(e->lineEdit()->selectedText(), QStringLiteral("海"));
        QTest::keyClick(e->lineEdit(), Qt::Key_Return);
        // Return is reported as 13, the carriage return code, and not as the value of
        // Qt::Key_Return.
        QCOMPARE(keys.last(), 13);
    }

    void escapeClosesPopups()
    {
        QWidget w;
        auto *d = new zvEdit(&w);
        d->setEditStyle(zvEdit::zvDateTime);
        d->setText(QStringLiteral("2008-03-05"));
        auto *l = new zvEdit(&w);
        l->move(0, 40);
        l->setEditStyle(zvEdit::zvCombo);
        l->AddItem(QStringLiteral("A"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (zvEdit *e : {d, l}) {
            e->dropDownClicked();
            QWidget *popup = e->openPopup();
            QVERIFY(popup);
            // Keys sent by QTest go straight to the widget named, so Escape must be sent to the
            // child that has the focus in the popup, if there is one.
            QWidget *target = popup->focusWidget() ? popup->focusWidget() : popup;
            QTest::keyClick(target, Qt::Key_Escape);
            QTRY_VERIFY2(!e->openPopup(), e == d ? "calendar" : "list");
        }
        QCOMPARE(d->text(), QStringLiteral("2008-03-05"));
    }

    // The mouse and focus events reach the inner line edit or text edit, and the outer box has to
    // pass them on as its own signals.
    void boxEvents()
    {
        QWidget w;
        auto *e = new zvEdit(&w);
        auto *m = new zvEdit(&w);
        m->move(0, 40);
        m->setEditStyle(zvEdit::zvText);
        QSignalSpy dbl(e, &zvEdit::DblClick);
        QSignalSpy moves(e, &zvEdit::MouseMove);
        QSignalSpy drops(m, &zvEdit::DropDownClick);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QApplication::setActiveWindow(&w);
        QTest::mouseDClick(e->lineEdit(), Qt::LeftButton);
        QCOMPARE(dbl.count(), 1);
        QMouseEvent move(QEvent::MouseMove, QPointF(7, 3), e->lineEdit()->mapToGlobal(QPointF(7, 3)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(e->lineEdit(), &move);
        QCOMPARE(moves.count(), 1);
        QCOMPARE(moves.at(0).at(2).toDouble(), 7.0); // the part's own position
        // A text box has no popup, but gaining focus raises DropDownClick once, with the style as
        // its argument.
        m->textEdit()->setFocus();
        QCOMPARE(drops.count(), 1);
        QCOMPARE(drops.at(0).at(0).toInt(), int(zvEdit::zvText));
    }

    void leavingCorrects()
    {
        vt::test::MessageRecorder rec;
        QWidget w;
        auto *e = new zvEdit(&w);
        auto *other = new QLineEdit(&w);
        other->move(0, 40);
        e->setEditStyle(zvEdit::zvNumber);
        e->setIsErrMsg(true);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QApplication::setActiveWindow(&w);
        e->lineEdit()->setFocus();
        QTest::keyClicks(e->lineEdit(), QStringLiteral("12a3"));
        // While the box has the focus the wrong character stays. Moving the focus to the other
        // field corrects the text and reports it once.
        QCOMPARE(e->text(), QStringLiteral("12a3"));
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(e->text(), QStringLiteral("123"));
        QCOMPARE(rec.texts(), QStringList{kReplaced});
    }

    void calendarPicksADay()
    {
        QWidget w;
        auto *e = new zvEdit(&w);
        e->resize(140, 18);
        e->setEditStyle(zvEdit::zvDateTime);
        // The text is normalized before the popup opens, and the calendar then starts on that
        // date.
        e->setText(QStringLiteral("2008-3-5"));
        QCOMPARE(e->text(), QStringLiteral("2008-03-05"));
        QSignalSpy drops(e, &zvEdit::DropDownClick);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(e, Qt::LeftButton, {}, buttonCentre(*e));
        auto *popup = qobject_cast<vt::controls::MonthPopup *>(e->openPopup());
        QVERIFY(popup);
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->calendar()->selectedDate(), QDate(2008, 3, 5));
        QVERIFY(popup->geometry().top() > e->mapToGlobal(QPoint(0, e->height())).y());
        QCOMPARE(drops.count(), 0); // follows the calendar
        QWidget *viewport = nullptr;
        const QPoint cell = dayCell(popup->calendar(), 12, &viewport);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell);
        // The text and the signal are read only after the popup has gone, since DropDownClick for
        // a date is raised once the choice is made.
        QTRY_VERIFY(!e->openPopup());
        QCOMPARE(e->text(), QStringLiteral("2008-03-12"));
        QCOMPARE(drops.count(), 1);
        QCOMPARE(drops.at(0).at(0).toInt(), int(zvEdit::zvDateTime));
    }

    // Pressing outside the calendar still fills an empty box with the date the calendar started
    // on, which is today. Escape, in escapeClosesPopups(), leaves an existing date as it was.
    void calendarDismissedGivesStartDate()
    {
        QWidget w;
        auto *e = new zvEdit(&w);
        e->resize(140, 18);
        e->setEditStyle(zvEdit::zvDateTime);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(e, Qt::LeftButton, {}, buttonCentre(*e));
        QWidget *popup = e->openPopup();
        QVERIFY(popup);
        QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(-5, -5)); // outside it
        QTRY_VERIFY(!e->openPopup());
        QCOMPARE(e->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }

    // Locking stops the calendar but not the signal, so a handler still learns of the click.
    void lockedDateOpensNothing()
    {
        QWidget w;
        auto *e = new zvEdit(&w);
        e->setEditStyle(zvEdit::zvDateTime);
        e->setLocked(true);
        QSignalSpy drops(e, &zvEdit::DropDownClick);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(e, Qt::LeftButton, {}, buttonCentre(*e));
        QVERIFY(!e->openPopup());
        QCOMPARE(drops.count(), 1);
    }

    // The popup goes 2 pixels below the box: 100 + 18 + 2 = 120. At 700 it would end at 920, past
    // 768, so it goes above: 700 - 2 - 200 = 498. On the right it is pushed back to 1024 - 270 =
    // 754, and negative positions become 0.
    void dropPosition_data()
    {
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QPoint>("expected");
        // screen 1024 x 768, calendar 270 x 200
        QTest::newRow("below") << QRect(100, 100, 120, 18) << QPoint(100, 120);
        QTest::newRow("above near the bottom") << QRect(100, 700, 120, 18) << QPoint(100, 498);
        QTest::newRow("right edge") << QRect(900, 100, 120, 18) << QPoint(754, 120);
        QTest::newRow("top-left corner") << QRect(-20, -30, 120, 18) << QPoint(0, 0);
    }

    void dropPosition()
    {
        QFETCH(QRect, box);
        QFETCH(QPoint, expected);
        QCOMPARE(vt::controls::dropDownPosition(box, QSize(270, 200), QRect(0, 0, 1024, 768)), expected);
    }

    void listPicksARow()
    {
        QWidget w;
        auto *e = new zvEdit(&w);
        e->resize(140, 18);
        e->setEditStyle(zvEdit::zvList);
        e->AddItem(QStringLiteral("海运出口"), QStringLiteral("00210020"));
        e->AddItem(QStringLiteral("空运出口"), QStringLiteral("00010020"));
        QSignalSpy drops(e, &zvEdit::DropDownClick);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A list opens from a click on its text as well as on the button. Its DropDownClick comes
        // on opening, whereas a date waits until the calendar closes.
        QTest::mouseClick(e->lineEdit(), Qt::LeftButton);
        auto *list = qobject_cast<QListWidget *>(e->openPopup());
        QVERIFY(list);
        QCOMPARE(list->width(), e->width());
        QCOMPARE(drops.count(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QTRY_VERIFY(!e->openPopup());
        QCOMPARE(e->text(), QStringLiteral("空运出口"));
        QCOMPARE(e->value(), QStringLiteral("00010020"));
    }
};

// The moc include after this is needed because the Q_OBJECT class is defined in a .cpp; without it
// the class's meta-object code would be missing at link time.
VT_TEST_MAIN(TestZvEdit)
#include "tst_zvedit.moc"
