/*
 * Drives date pickers with real key and mouse events and checks that the displayed text and the
 * value held by clsDTCtl stay in step. The controller is attached to a QDateEdit with setDt1 and
 * adds an empty state that the plain widget lacks; the tests empty it, fill it again by calendar
 * or typing, and pass it through a database column as NULL or a date. Other tests cover typing
 * into a picker without a controller, creating the calendar on demand, and sharing standard icons
 * per style.
 */
#include "tests/support/TestMain.h"
#include "client/core/DatePicker.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "tests/support/TestDatabase.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QStyleFactory>
#include <QtTest>

using namespace vt;

class TstDatePicker : public QObject {
    Q_OBJECT
private slots:
    void keysEmptyThePicker_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("delete") << int(Qt::Key_Delete);
        QTest::newRow("backspace") << int(Qt::Key_Backspace);
    }
    void keysEmptyThePicker()
    {
        QFETCH(int, key);
        QDateEdit edit;
        edit.setDate(QDate(2024, 5, 6));
        core::clsDTCtl ctl;
        ctl.setDt1(&edit);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QCOMPARE(ctl.text(), QStringLiteral("2024-05-06"));
        QCOMPARE(edit.text(), QStringLiteral("2024-05-06"));
        QTest::keyClick(&edit, Qt::Key(key));
        // The empty state has to show everywhere at once: in the controller's flag, its text and
        // its value, and in the widget's own display.
        QVERIFY(ctl.isEmpty());
        QVERIFY(edit.text().trimmed().isEmpty());
        QVERIFY(ctl.text().isEmpty());
        QVERIFY(!ctl.value().has_value());
        // A date chosen in the calendar shows again.
        edit.calendarWidget()->setSelectedDate(QDate(2024, 7, 8));
        // Selecting a date from code does not emit clicked, so the signal a user's click would
        // send is emitted by hand, and the date is then set as the popup would.
        emit edit.calendarWidget()->clicked(QDate(2024, 7, 8));
        edit.setDate(edit.calendarWidget()->selectedDate());
        QCOMPARE(edit.text(), QStringLiteral("2024-07-08"));
        QCOMPARE(ctl.text(), QStringLiteral("2024-07-08"));
    }

    // A date is typed without first choosing a part of it: into a blank
    // picker, after a click on a part, or after Tab; separators may be typed.
    void typedDates_data()
    {
        QTest::addColumn<bool>("blank");
        QTest::addColumn<QString>("clickOn"); // text left of the click; empty: Tab into the picker
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected");
        // Without separators the digits are split by position: 2026, 03, 04.
        QTest::newRow("blank, digits only") << true << QString() << QStringLiteral("20260304") << QDate(2026, 3, 4);
        QTest::newRow("blank, clicked, dashes") << true << QStringLiteral("2") << QStringLiteral("2026-03-04")
                                                << QDate(2026, 3, 4);
        // A typed dash ends the current part, so one digit is enough for month and day.
        QTest::newRow("short parts") << false << QString() << QStringLiteral("2026-3-4") << QDate(2026, 3, 4);
        QTest::newRow("slashes") << false << QString() << QStringLiteral("2026/3/4") << QDate(2026, 3, 4);
        // The click lands within the day of 2024-05-06, so 17 replaces the day and leaves year and
        // month alone.
        QTest::newRow("day clicked") << false << QStringLiteral("2024-05-0") << QStringLiteral("17")
                                     << QDate(2024, 5, 17);
        QTest::newRow("year clicked") << false << QStringLiteral("2") << QStringLiteral("2025") << QDate(2025, 5, 6);
        QTest::newRow("month clicked") << false << QStringLiteral("2024-0") << QStringLiteral("11")
                                       << QDate(2024, 11, 6);
    }
    void typedDates()
    {
        QFETCH(bool, blank);
        QFETCH(QString, clickOn);
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *before = new QLineEdit;
        auto *edit = new QDateEdit;
        layout->addWidget(before);
        layout->addWidget(edit);
        edit->setDate(QDate(2024, 5, 6));
        core::clsDTCtl ctl;
        // The date set above stays in the widget, but with blank true the picker must start out
        // empty all the same.
        ctl.setDt1(edit, blank);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The text belongs to the line edit inside the picker, so click positions are measured in
        // that widget's coordinates.
        QLineEdit *box = edit->findChild<QLineEdit *>();
        QVERIFY(box);
        before->setFocus();
        if (clickOn.isEmpty()) {
            QTest::keyClick(before, Qt::Key_Tab);
        } else {
            // The width of the text left of the target plus three pixels falls inside the next
            // character. For "2024-0" that is the second digit of the month.
            const int x = box->fontMetrics().horizontalAdvance(clickOn) + 3;
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(x, box->height() / 2));
        }
        QVERIFY(edit->hasFocus());
        QTest::keyClicks(edit, keys);
        // Moving the focus away ends the entry, so the result is read as it stands once the user
        // has left the picker.
        before->setFocus();
        QCOMPARE(ctl.value(), std::optional<QDate>(expected));
        // Short input is shown padded: 2026-3-4 appears as 2026-03-04.
        QCOMPARE(edit->text(), expected.toString(Qt::ISODate));
    }

    // A plain picker (no blank state) takes typed dates as well.
    void plainPickerTyped()
    {
        QDateEdit edit;
        // Set explicitly since no controller is attached here; the click position below is worked
        // out from a text in this format.
        edit.setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit.setDate(QDate(2024, 5, 6));
        core::MakeDateTypable(&edit);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QLineEdit *box = edit.findChild<QLineEdit *>();
        const int x = box->fontMetrics().horizontalAdvance(QStringLiteral("2024-05-0")) + 3;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(x, box->height() / 2));
        // One digit replaces the whole day: 06 becomes 09. The date is read without leaving the
        // picker.
        QTest::keyClicks(&edit, QStringLiteral("9"));
        QCOMPARE(edit.date(), QDate(2024, 5, 9));
    }

    // The calendar is built only when the picker opens it, and an empty
    // picker opens it on today's month.
    void calendarBuiltOnOpening()
    {
        QDateEdit edit;
        core::clsDTCtl ctl;
        ctl.setDt1(&edit, true);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        // Searches the children because calendarWidget() would itself create the calendar and
        // spoil the check.
        QVERIFY(edit.findChildren<QCalendarWidget *>().isEmpty());
        // A click on the drop-down arrow at the right end opens the calendar.
        QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(edit.width() - 4, edit.height() / 2));
        QCalendarWidget *cal = edit.calendarWidget();
        QVERIFY(cal);
        QTRY_VERIFY(cal->isVisible());
        const QDate today = QDate::currentDate();
        QCOMPARE(cal->yearShown(), today.year());
        QCOMPARE(cal->monthShown(), today.month());
        // Opening the calendar on today's month must not choose a date.
        QVERIFY(ctl.isEmpty());
    }

    // A tool bar built again takes the icon decoded the first time; a
    // widget of another style gets that style's icon.
    void standardIconDecodedOnce()
    {
        QWidget a, b;
        const QIcon first = core::StandardIcon(&a, QStyle::SP_DialogSaveButton);
        QVERIFY(!first.isNull());
        // Equal cache keys mean that both icons share the same data, so the second request decoded
        // nothing.
        QCOMPARE(core::StandardIcon(&b, QStyle::SP_DialogSaveButton).cacheKey(), first.cacheKey());
        QVERIFY(core::StandardIcon(&b, QStyle::SP_DialogOpenButton).cacheKey() != first.cacheKey());
        // Kept in a unique_ptr because setStyle does not take ownership of the style.
        std::unique_ptr<QStyle> other(QStyleFactory::create(QStringLiteral("Windows")));
        QVERIFY(other);
        b.setStyle(other.get());
        const QIcon otherIcon = core::StandardIcon(&b, QStyle::SP_DialogSaveButton);
        QVERIFY(otherIcon.cacheKey() != first.cacheKey());
        QCOMPARE(core::StandardIcon(&b, QStyle::SP_DialogSaveButton).cacheKey(), otherIcon.cacheKey());
        // The style is destroyed before the widgets, as it was declared after them, so b must let
        // go of it first.
        b.setStyle(nullptr);
    }

    void emptyWritesNull()
    {
        // Connects here and not in a common setup, since the other tests in this class run no
        // queries.
        QVERIFY(test::connectFreshDatabase());
        auto &db = core::Db();
        // A temporary table exists only in the session that created it, so all statements below
        // must go through this same connection.
        QVERIFY(db.execute(QStringLiteral("CREATE TEMP TABLE picked (id int, d date)")));
        QDateEdit edit;
        core::clsDTCtl ctl;
        ctl.setDt1(&edit, true);
        QVERIFY(ctl.isEmpty());
        QVERIFY(db.execute(QStringLiteral("INSERT INTO picked VALUES (1, ?)"), {ctl.sqlValue()}));
        ctl.setValue(QDate(2025, 1, 2));
        QVERIFY(db.execute(QStringLiteral("INSERT INTO picked VALUES (2, ?)"), {ctl.sqlValue()}));
        // Counting with IS NULL tells a stored NULL from a missing row, which would give 0.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM picked WHERE id = 1 AND d IS NULL")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT d FROM picked WHERE id = 2")).toDate(), QDate(2025, 1, 2));
        // Read back: NULL empties the picker, a date fills it.
        ctl.setSqlValue(db.scalar(QStringLiteral("SELECT d FROM picked WHERE id = 1")));
        QVERIFY(ctl.isEmpty());
        QVERIFY(ctl.text().isEmpty());
        ctl.setSqlValue(db.scalar(QStringLiteral("SELECT d FROM picked WHERE id = 2")));
        QCOMPARE(ctl.text(), QStringLiteral("2025-01-02"));
    }
};

VT_TEST_MAIN(TstDatePicker)
#include "tst_datepicker.moc"
