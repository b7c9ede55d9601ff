// Pictures of every control in its states, for a person to look at. Writes
// them to the folder VT_SHOTS_DIR names; not run by CTest.
#include "controls/MonthPopup.h"
#include "controls/ZvAddress.h"
#include "controls/ZvCheckBox.h"
#include "controls/ZvCommand.h"
#include "controls/ZvEdit.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QtTest>

using namespace vt::controls;

namespace {

// Sends the move straight to the widget and returns once it is handled, so the real pointer plays
// no part. pos is in the widget's own coordinates. The event's own button is NoButton because a
// move is caused by no button; held buttons go in buttons.
void moveOver(QWidget *w, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}

QPixmap icon()
{
    QPixmap pm(16, 16);
    // A new pixmap has undefined contents, so it is cleared first; the corners round the disc then
    // let the button face show through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x2E, 0x8B, 0x57));
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 14, 14);
    return pm;
}

} // namespace

// Each slot builds one window, fills it with controls, forces their looks and saves the result.
// Looks that are properties are set while building; looks that follow the pointer are sent as
// events after the window is shown.
class TestControlShots : public QObject {
    Q_OBJECT

    QString m_dir;
    QWidget *m_window = nullptr;
    // Belongs to the local window of the running slot and dies with it, so a slot must set it
    // before it calls place().
    QGridLayout *m_grid = nullptr;
    // The row place() writes to. place() does not advance it; the callers do.
    int m_row = 0;

    // Puts w one column right of col, since grid column 0 holds the labels: row 3, col 2 lands in
    // cell (3, 3). The label is used for col 0 only, so a row gets one label. The layout reparents
    // w to the window, which then deletes it.
    template <class W>
    W *place(const QString &label, W *w, int col)
    {
        if (col == 0)
            m_grid->addWidget(new QLabel(label), m_row, 0);
        m_grid->addWidget(w, m_row, col + 1);
        return w;
    }

    // Renders the widget itself rather than reading the screen, so whatever covers it does not
    // matter. A failed QVERIFY leaves only this function: the test is marked failed, but the
    // calling slot goes on.
    void save(QWidget *w, const QString &name)
    {
        QVERIFY(w->grab().save(m_dir + u'/' + name + QStringLiteral(".png")));
    }

private slots:
    void initTestCase()
    {
        m_dir = qEnvironmentVariable("VT_SHOTS_DIR");
        // A skip in initTestCase skips all the test slots, so without the variable nothing is
        // drawn or written.
        if (m_dir.isEmpty())
            QSKIP("VT_SHOTS_DIR not set");
        QDir().mkpath(m_dir);
        // Only QLocale objects default-constructed afterwards pick this up, so it is set before
        // the first control is built.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    }

    void edits()
    {
        QWidget w;
        w.setWindowTitle(QStringLiteral("zvEdit"));
        m_grid = new QGridLayout(&w);
        // One grid row per style. Some texts do not fit their style as they stand: "12a3" has a
        // letter in a number, and "1234567.891" has three decimals where the loop sets two.
        const QList<std::pair<zvEdit::enumStyle, QString>> rows = {
            {zvEdit::zvString, QStringLiteral("上海 SHANGHAI")},
            {zvEdit::zvNumber, QStringLiteral("12a3")},
            {zvEdit::zvDecimal, QStringLiteral("1234567.891")},
            {zvEdit::zvDateTime, QStringLiteral("2008-3-5")},
            {zvEdit::zvList, QStringLiteral("空运出口")},
            {zvEdit::zvCombo, QStringLiteral("海运进口")},
            {zvEdit::zvText, QStringLiteral("第一行 line one\n第二行 line two")},
        };
        // The member is the loop counter because place() reads it. It ends at 7, so the password
        // box goes in row 7 and the hot one in row 8. The columns show the control plain,
        // disabled, and red with right alignment.
        for (m_row = 0; m_row < rows.size(); ++m_row) {
            for (int col = 0; col < 3; ++col) {
                auto *e = new zvEdit;
                e->setMinimumWidth(150);
                // Every style gets the same two items. The text of the zvList row matches the
                // second one; the text of the zvCombo row matches neither.
                e->AddItem(QStringLiteral("海运出口"), QStringLiteral("00210020"));
                e->AddItem(QStringLiteral("空运出口"), QStringLiteral("00010020"));
                e->setEditStyle(rows[m_row].first);
                e->setDecimalPlaces(2);
                e->setText(rows[m_row].second);
                if (rows[m_row].first == zvEdit::zvText)
                    e->setFixedHeight(48);
                if (col == 1)
                    e->setEnabled(false);
                if (col == 2) {
                    e->setForeColor(Qt::red);
                    e->setTextAlignment(zvEdit::zvRight);
                }
                place(QVariant::fromValue(rows[m_row].first).toString(), e, col);
            }
        }
        auto *secret = new zvEdit;
        secret->setPassWordChar(QStringLiteral("*"));
        secret->setText(QStringLiteral("口令abc"));
        place(QStringLiteral("password"), secret, 0);
        ++m_row;
        auto *hot = new zvEdit;
        hot->setEditStyle(zvEdit::zvCombo);
        hot->setText(QStringLiteral("悬停 hot"));
        place(QStringLiteral("hot button"), hot, 0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Sent directly to the control after the window is up and just before the grab, so the hot
        // look does not depend on where the real pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), hot->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(hot, &enter);
        save(&w, QStringLiteral("zvedit-styles"));

        // Type-ahead proposal.
        auto *ta = qobject_cast<zvEdit *>(m_grid->itemAtPosition(0, 1)->widget());
        // This is the plain zvString box from the first row; it is emptied so the typed letters
        // are its whole text.
        ta->setText(QString());
        ta->AddItem(QStringLiteral("SHA"));
        // Both items start with "SHA", so the typed letters equal the first and are a prefix of
        // the second.
        ta->AddItem(QStringLiteral("SHANGHAI"));
        // A widget holds the keyboard focus only while its window is active, so this comes before
        // setFocus().
        QApplication::setActiveWindow(&w);
        ta->lineEdit()->setFocus();
        QTest::keyClicks(ta->lineEdit(), QStringLiteral("SHA"));
        save(&w, QStringLiteral("zvedit-typeahead"));
    }

    // Two kinds of picture are taken: save() renders a popup alone, while the screen grabs show
    // where the popup lies against its box.
    void calendarAndList()
    {
        QWidget w;
        w.resize(320, 300);
        auto *e = new zvEdit(&w);
        e->setGeometry(20, 20, 160, 18);
        e->setEditStyle(zvEdit::zvDateTime);
        e->setText(QStringLiteral("2008-3-5"));
        auto *l = new zvEdit(&w);
        l->setGeometry(20, 60, 160, 18);
        l->setEditStyle(zvEdit::zvList);
        for (const char *v : {"海运出口", "海运进口", "空运出口", "空运进口", "陆运"})
            l->AddItem(QString::fromUtf8(v));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        e->dropDownClicked();
        QWidget *cal = e->openPopup();
        QVERIFY(cal);
        QVERIFY(QTest::qWaitForWindowExposed(cal));
        save(cal, QStringLiteral("zvedit-calendar"));
        // The box and its calendar together, as the screen shows them.
        QTest::qWait(50);
        // Smallest rectangle round window and popup, widened by 4 pixels on each side: columns 100
        // to 419 become 96 to 423.
        const QRect both = w.frameGeometry().united(cal->geometry()).adjusted(-4, -4, 4, 4);
        QVERIFY(w.screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height())
                    .save(m_dir + QStringLiteral("/zvedit-calendar-placed.png")));
        cal->close();

        // Near the bottom of the screen it opens above the box.
        const QRect area = w.screen()->availableGeometry();
        // The box starts 20 pixels down in the window and is 18 high, so with the window top 50
        // above the bottom edge about 12 pixels at most remain below it.
        w.move(area.left() + 40, area.bottom() - 50);
        QTest::qWait(50);
        e->dropDownClicked();
        // Fetched again because the first calendar was closed; the old pointer is not reused.
        cal = e->openPopup();
        QVERIFY(QTest::qWaitForWindowExposed(cal));
        // bottom() is the last row inside the rectangle, so a strict "less than" means popup and
        // box share no row.
        QVERIFY(cal->geometry().bottom() < e->mapToGlobal(QPoint(0, 0)).y());
        QTest::qWait(50);
        const QRect above = w.frameGeometry().united(cal->geometry()).adjusted(-4, -4, 4, 4);
        QVERIFY(w.screen()->grabWindow(0, above.x(), above.y(), above.width(), above.height())
                    .save(m_dir + QStringLiteral("/zvedit-calendar-above.png")));
        cal->close();
        l->dropDownClicked();
        QWidget *list = l->openPopup();
        QVERIFY(list);
        QVERIFY(QTest::qWaitForWindowExposed(list));
        // The window is still at the bottom of the screen, but this renders the list alone, so its
        // position does not show.
        save(list, QStringLiteral("zvedit-list"));
        list->close();
    }

    void commands()
    {
        QWidget w;
        m_grid = new QGridLayout(&w);
        m_row = 0;
        const QStringList states{QStringLiteral("normal"), QStringLiteral("hot"), QStringLiteral("pressed"),
                                 QStringLiteral("disabled"), QStringLiteral("default")};
        QList<zvCommand *> made;
        // -1 is no layout: it marks the first row, which has a caption and no picture. Rows 1 to 4
        // then show layouts 0 to 3.
        for (int layout = -1; layout <= 3; ++layout, ++m_row) {
            for (int col = 0; col < states.size(); ++col) {
                auto *c = new zvCommand;
                c->setCaption(QStringLiteral("确定(&O)"));
                if (layout >= 0) {
                    c->setPicture(icon());
                    c->setPictureLayout(layout);
                    // Layouts 1 and 2 get a wide, low face of 110 by 28; layouts 0 and 3 get 80 by
                    // 48.
                    c->setFixedSize(layout == 1 || layout == 2 ? 110 : 80, layout == 1 || layout == 2 ? 28 : 48);
                } else {
                    c->setFixedSize(80, 25);
                }
                if (col == 3)
                    c->setEnabled(false);
                if (col == 4)
                    c->setState(zvCommand::Default_);
                place(layout < 0 ? QStringLiteral("caption") : QStringLiteral("layout %1").arg(layout), c, col);
                made << c;
            }
        }
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Buttons were added row by row, so i % 5 is the column: index 7 is row 1, column 2, a
        // pressed one. The 5 must match the length of states.
        for (int i = 0; i < made.size(); ++i) {
            if (i % 5 == 1)
                moveOver(made[i], QPoint(10, 10));
            // There is no release, so the button is still held down when the picture is taken.
            if (i % 5 == 2)
                QTest::mousePress(made[i], Qt::LeftButton, {}, QPoint(10, 10));
        }
        save(&w, QStringLiteral("zvcommand"));
    }

    void checksAndRadios()
    {
        QWidget w;
        m_grid = new QGridLayout(&w);
        m_row = 0;
        const QStringList looks{QStringLiteral("normal"), QStringLiteral("hot"), QStringLiteral("pressed"),
                                QStringLiteral("disabled")};
        QList<XpStateButton *> made;
        // Values 0 to 2 are the three check box values; 3 and 4 are radio buttons, off and on. The
        // shared base pointer lets the rest of the loop treat both kinds alike.
        for (int value = 0; value < 5; ++value, ++m_row) {
            for (int look = 0; look < 4; ++look) {
                XpStateButton *b;
                if (value < 3) {
                    auto *c = new zvCheckBox;
                    c->setValue(value);
                    b = c;
                } else {
                    auto *r = new zvRadioButton;
                    r->setValue(value == 4);
                    b = r;
                }
                b->setCaption(QStringLiteral("是否启用 ") + looks[look]);
                b->setMinimumSize(130, 20);
                if (look == 3)
                    b->setEnabled(false);
                place(value < 3 ? QStringLiteral("check %1").arg(value) : QStringLiteral("radio %1").arg(value == 4),
                      b, look);
                made << b;
            }
        }
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Four looks per row here, so i % 4 is the look: index 6 is value 1, look 2, pressed.
        for (int i = 0; i < made.size(); ++i) {
            if (i % 4 == 1)
                moveOver(made[i], QPoint(5, 8));
            if (i % 4 == 2)
                QTest::mousePress(made[i], Qt::LeftButton, {}, QPoint(5, 8));
        }
        save(&w, QStringLiteral("zvcheck-radio"));
    }

    void addresses()
    {
        QWidget w;
        m_grid = new QGridLayout(&w);
        m_row = 0;
        QList<zvAddress *> made;
        for (int col = 0; col < 4; ++col) {
            auto *a = new zvAddress;
            a->setCaption(QStringLiteral("/srv/共享/单证"));
            // With this off, the click on the third link opens nothing and still counts as a
            // visit.
            a->setIsUrl(false);
            place(QStringLiteral("normal, hot, visited, disabled"), a, col);
            made << a;
        }
        auto *black = new zvAddress;
        black->setForeColor(Qt::black);
        black->setCaption(QStringLiteral("http://example.com/文件"));
        ++m_row;
        place(QStringLiteral("black"), black, 0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Events go to one link each, so the second can stay hot while the third is clicked. The
        // checks below confirm that the hover underlined the second link and not the first.
        moveOver(made[1], QPoint(3, 3));
        QTest::mouseClick(made[2], Qt::LeftButton, {}, QPoint(3, 3));
        made[3]->setEnabled(false);
        QVERIFY(!made[0]->isUnderlined());
        QVERIFY(made[1]->isUnderlined());
        save(&w, QStringLiteral("zvaddress"));
    }
};

QTEST_MAIN(TestControlShots)
#include "tst_controlshots.moc"
