/*
 * Checks how check boxes, radio buttons, command buttons and address links answer pointer, key and
 * property input: which signals they send, what their values are at that moment, and which look
 * results. Each test builds its own controls, and most are never shown, because the events are
 * sent to them directly; tests that need a real window show one and wait for it. Looks are read as
 * numbers, rectangles or colours instead of pixels. Within a test the steps build on each other,
 * since a look depends on the events before it. The function that opens addresses is shared by all
 * links, so the test that replaces it also puts it back.
 */
#include "tests/support/TestMain.h"
#include "controls/ZvAddress.h"
#include "controls/ZvCheckBox.h"
#include "controls/ZvCommand.h"

#include <QGroupBox>
#include <QSignalSpy>
#include <QtTest>

using namespace vt::controls;

namespace {

// A widget that is not shown gets no leave event from the window system, so tests send one after
// moveOver() to end the hover.
void sendLeave(QWidget *w)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w, &leave);
}

// A pointer move straight to the widget, shown or not.
void moveOver(QWidget *w, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}

// A filled picture of known size, so its expected position can be worked out by hand.
QPixmap square(int side)
{
    QPixmap pm(side, side);
    pm.fill(Qt::darkGreen);
    return pm;
}

} // namespace

class TestXpButtons : public QObject {
    Q_OBJECT

private slots:
    // One row per starting value; picture is the index expected after the click. Value 5 is
    // outside the range: it is kept through the click and drawn as index 0, like an unticked box.
    void checkBoxClickBeforeChange_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("picture");
        QTest::newRow("ticks") << 0 << 1 << 4;
        QTest::newRow("clears") << 1 << 0 << 0;
        QTest::newRow("mixed clears") << 2 << 0 << 0;
        QTest::newRow("no such value") << 5 << 5 << 0;
    }

    void checkBoxClickBeforeChange()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, picture);
        zvCheckBox box;
        box.setCaption(QStringLiteral("是否启用"));
        box.resize(100, 20);
        QSignalSpy clicks(&box, &zvCheckBox::Click);
        box.setValue(before);
        QCOMPARE(clicks.count(), 0); // by code: no Click
        QList<int> seen;
        // The lambda runs inside the emit, so it records the value as it stands at that moment. It
        // is connected after setValue(), so only the mouse click can reach it.
        connect(&box, &zvCheckBox::Click, &box, [&] { seen << box.value(); });
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(30, 10));
        // Comparing whole lists also proves that the click sent exactly one Click.
        QCOMPARE(seen, QList<int>{before});
        QCOMPARE(box.value(), after);
        QCOMPARE(box.pictureIndex(), picture);
    }

    // A ticked box uses indexes 4 to 7: resting, hot, pressed, disabled. The test walks one box
    // through all four.
    void checkBoxLooks()
    {
        zvCheckBox box;
        box.resize(100, 20);
        box.setValue(zvCheckBox::Checked);
        QSignalSpy outs(&box, &zvCheckBox::MouseOut);
        moveOver(&box, QPoint(5, 5));
        QCOMPARE(box.pictureIndex(), 5);                  // hot
        QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(box.pictureIndex(), 6);                  // pressed
        // Released outside: no Click, pressed until the pointer is found outside.
        QSignalSpy clicks(&box, &zvCheckBox::Click);
        // x = 150 lies beyond the box's width of 100.
        QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(150, 5));
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(box.pictureIndex(), 6);
        sendLeave(&box);
        // The spy has run since before the first move, so this also shows that the release outside
        // sent no MouseOut of its own.
        QCOMPARE(outs.count(), 1);
        QCOMPARE(box.pictureIndex(), 4);
        box.setEnabled(false);
        QCOMPARE(box.pictureIndex(), 7);
        box.setEnabled(true);
        QCOMPARE(box.pictureIndex(), 4);
    }

    // The two buttons have different parents and share only the top window, yet selecting one must
    // clear the other.
    void radioButtonsClearEachOtherAcrossFrames()
    {
        QWidget w;
        auto *f1 = new QGroupBox(&w);
        auto *f2 = new QGroupBox(&w);
        f2->move(0, 60);
        auto *a = new zvRadioButton(f1);
        auto *b = new zvRadioButton(f2);
        a->resize(80, 20);
        b->resize(80, 20);
        a->setValue(true);
        QSignalSpy aClicks(a, &zvRadioButton::Click);
        QCOMPARE(aClicks.count(), 0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        QList<bool> seen;
        // Records a, then b, at the moment of Click. The first click must give true, false: the
        // old choice still stands, and the values swap only after the signal.
        connect(b, &zvRadioButton::Click, b, [&] { seen << a->value() << b->value(); });
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, 10));
        QCOMPARE(seen, (QList<bool>{true, false})); // values from before the click
        QVERIFY(!a->value());
        QVERIFY(b->value());
        QCOMPARE(b->pictureIndex(), 4);
        QCOMPARE(a->pictureIndex(), 0);

        // Again on the selected one: True seen in Click, values end as before.
        seen.clear();
        // Created after the first click, so it counts only what the second one does. The signal is
        // expected once from a, though a is false both in Click and at the end.
        QSignalSpy aChanges(a, &zvRadioButton::valueChanged);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, 10));
        QCOMPARE(seen, (QList<bool>{false, true}));
        QVERIFY(!a->value());
        QVERIFY(b->value());
        QCOMPARE(aChanges.count(), 1);
    }

    // Return and Space must arrive as key signals without acting as a click, unlike on a usual Qt
    // push button.
    void commandKeysDoNotClick()
    {
        zvCommand cmd;
        cmd.setCaption(QStringLiteral("确定(&O)"));
        cmd.resize(80, 25);
        QSignalSpy clicks(&cmd, &zvCommand::Click);
        QSignalSpy downs(&cmd, &zvCommand::KeyDown);
        QSignalSpy presses(&cmd, &zvCommand::KeyPress);
        QSignalSpy ups(&cmd, &zvCommand::KeyUp);
        QTest::keyClick(&cmd, Qt::Key_Return);
        QTest::keyClick(&cmd, Qt::Key_Space);
        QCOMPARE(clicks.count(), 0);
        // keyClick() is a press and a release, so two keys give two of each signal.
        QCOMPARE(downs.count(), 2);
        QCOMPARE(presses.count(), 2);
        QCOMPARE(ups.count(), 2);
        QTest::mouseClick(&cmd, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
    }

    void commandAccessKeyClicks()
    {
        QWidget w;
        auto *cmd = new zvCommand(&w);
        cmd->setCaption(QStringLiteral("确定(&O)"));
        QSignalSpy clicks(cmd, &zvCommand::Click);
        w.show();
        // Shortcuts work only in the active window, so being exposed is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The key goes to the window, not to the button; the &O in the caption is what ties Alt+O
        // to it.
        QTest::keyClick(&w, Qt::Key_O, Qt::AltModifier);
        QCOMPARE(clicks.count(), 1);
    }

    // Follows one button through its cells. The spy named order counts MouseDown.
    void commandLooks()
    {
        zvCommand cmd;
        cmd.resize(80, 25);
        QSignalSpy order(&cmd, &zvCommand::MouseDown);
        QCOMPARE(cmd.currentCell(), int(zvCommand::CellNormal));
        moveOver(&cmd, QPoint(10, 10));
        QCOMPARE(cmd.currentCell(), int(zvCommand::CellHot));
        // The right button presses the face just as the left one does.
        QTest::mousePress(&cmd, Qt::RightButton, {}, QPoint(10, 10));
        QCOMPARE(cmd.currentCell(), int(zvCommand::CellPressed));
        QCOMPARE(order.count(), 1);
        QTest::mouseRelease(&cmd, Qt::RightButton, {}, QPoint(10, 10));
        QCOMPARE(cmd.currentCell(), int(zvCommand::CellNormal));
        QSignalSpy outs(&cmd, &zvCommand::MouseOut);
        // The release put the face back to normal with the pointer still inside, so a new move
        // makes it hot again before the leave is sent.
        moveOver(&cmd, QPoint(10, 10));
        sendLeave(&cmd);
        QCOMPARE(outs.count(), 1);
        QCOMPARE(cmd.currentCell(), int(zvCommand::CellNormal));

        // Dragged out and back in with the left button held.
        QSignalSpy clicks(&cmd, &zvCommand::Click);
        QTest::mousePress(&cmd, Qt::LeftButton, {}, QPoint(10, 10));
        // x = 200 is outside the 80 wide button. Dragging out sends MouseOut and drops the pressed
        // look, even though the left button is still held; coming back restores it.
        moveOver(&cmd, QPoint(200, 10), Qt::LeftButton);
        QCOMPARE(outs.count(), 2);
        QCOMPARE(cmd.currentCell(), int(zvCommand::CellNormal));
        moveOver(&cmd, QPoint(10, 10), Qt::LeftButton);
        QCOMPARE(cmd.currentCell(), int(zvCommand::CellPressed));
        moveOver(&cmd, QPoint(200, 10), Qt::LeftButton);
        QTest::mouseRelease(&cmd, Qt::LeftButton, {}, QPoint(200, 10));
        QCOMPARE(clicks.count(), 0);

        cmd.setEnabled(false);
        // Set while disabled, the state does not show yet; it is kept and appears once the button
        // is enabled.
        cmd.setState(zvCommand::Default_);
        QCOMPARE(cmd.currentCell(), int(zvCommand::CellDisabled));
        cmd.setEnabled(true);
        QCOMPARE(cmd.currentCell(), int(zvCommand::CellDefault));
        cmd.setState(7); // no such state: the resting look stays
        QCOMPARE(cmd.currentCell(), int(zvCommand::CellDefault));
    }

    void commandPictureLayout_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("dx"); // sign of picture centre minus caption centre
        QTest::addColumn<int>("dy");
        // y grows downwards, so a picture above its caption has a negative dy.
        QTest::newRow("top") << int(zvCommand::zvTop) << 0 << -1;
        QTest::newRow("left") << int(zvCommand::zvLeft) << -1 << 0;
        QTest::newRow("right") << int(zvCommand::zvRight) << 1 << 0;
        QTest::newRow("bottom") << int(zvCommand::zvButtom) << 0 << 1;
    }

    void commandPictureLayout()
    {
        QFETCH(int, layout);
        QFETCH(int, dx);
        QFETCH(int, dy);
        zvCommand cmd;
        cmd.resize(120, 60);
        cmd.setCaption(QStringLiteral("保存"));
        cmd.setPicture(square(16));
        cmd.setPictureLayout(layout);
        const QPoint d = cmd.pictureRect().center() - cmd.captionRect().center();
        // Differences of up to 2 pixels count as centred, which absorbs rounding of odd sizes: 2
        // gives 0, 3 gives 1.
        auto sign = [](int v) { return v > 2 ? 1 : (v < -2 ? -1 : 0); };
        QSignalSpy moves(&cmd, &zvCommand::MouseMove);
        moveOver(&cmd, cmd.captionRect().center());
        // The pointer is at the caption's centre, but the signal's arguments 2 and 3 are expected
        // to hold the caption's top left corner.
        QCOMPARE(moves.at(0).at(2).toDouble(), double(cmd.captionRect().left()));
        QCOMPARE(moves.at(0).at(3).toDouble(), double(cmd.captionRect().top()));
        QCOMPARE(sign(d.x()), dx);
        QCOMPARE(sign(d.y()), dy);
        // The block sits in the middle of the face.
        const QRect block = cmd.pictureRect().united(cmd.captionRect());
        // 60 and 30 are half of the 120 by 60 face.
        QVERIFY(qAbs(block.center().x() - 60) <= 2);
        QVERIFY(qAbs(block.center().y() - 30) <= 2);
        // Out of range: both stay where they are.
        const QRect pic = cmd.pictureRect(), cap = cmd.captionRect();
        cmd.setPictureLayout(9);
        // The resize gives the rectangles a reason to move: centring in 200 by 80 would put the
        // block round (100, 40) instead of (60, 30).
        cmd.resize(200, 80);
        QCOMPARE(cmd.pictureRect(), pic);
        QCOMPARE(cmd.captionRect(), cap);
    }

    void commandPictureOrCaptionAlone()
    {
        zvCommand cmd;
        cmd.resize(80, 40);
        cmd.setPicture(square(16));
        cmd.setCaption(QString());
        QVERIFY(cmd.pictureVisible());
        QVERIFY(!cmd.captionVisible());
        // The picture alone is centred: (80 - 16) / 2 = 32 and (40 - 16) / 2 = 12.
        QCOMPARE(cmd.pictureRect().topLeft(), QPoint(32, 12));
        cmd.setPicture(QPixmap());
        QVERIFY(!cmd.pictureVisible());
        QVERIFY(!cmd.captionVisible());
    }

    void addressOpensOnlyAddresses_data()
    {
        QTest::addColumn<bool>("isUrl");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("opened");
        QTest::newRow("web") << true << "http://example.com/a b" << "http://example.com/a b";
        QTest::newRow("bare host") << true << "www.example.com" << "http://www.example.com";
        QTest::newRow("folder with spaces") << true << "/srv/共享 文件" << "file:///srv/共享 文件";
        QTest::newRow("not a link") << false << "http://example.com" << "";
        QTest::newRow("command") << true << "javascript:alert(1)" << "";
        QTest::newRow("other scheme") << true << "smb://server/share" << "";
        QTest::newRow("empty") << true << "" << "";
    }

    void addressOpensOnlyAddresses()
    {
        QFETCH(bool, isUrl);
        QFETCH(QString, caption);
        QFETCH(QString, opened);
        QStringList calls;
        // Records the address and reports success, so nothing is really opened. It refers to the
        // local calls, so it must not stay installed after this test returns.
        const auto previous = zvAddress::setUrlOpener([&](const QUrl &u) {
            calls << u.toString();
            return true;
        });
        zvAddress link;
        // The empty row sets a blank first, so that emptying it is a real change of caption.
        link.setCaption(caption.isEmpty() ? QStringLiteral(" ") : caption);
        if (caption.isEmpty())
            link.setCaption(QString());
        // An empty caption may leave the link with hardly any size; at least 20 by 10 keeps the
        // click at (2, 2) inside.
        link.resize(qMax(link.width(), 20), qMax(link.height(), 10));
        link.setIsUrl(isUrl);
        QSignalSpy clicks(&link, &zvAddress::Click);
        QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(2, 2));
        // Restored before the comparisons, because a failing QCOMPARE returns from the test at
        // once.
        zvAddress::setUrlOpener(previous);
        // Click is sent in every row, also when the address is refused.
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(calls, opened.isEmpty() ? QStringList() : QStringList{opened});
        // Visited only when there was nothing to open or it was opened.
        const bool visited = !isUrl || !opened.isEmpty();
        // For the javascript row isUrl is true and opened is empty, so the link stays blue. For
        // "not a link" isUrl is false, so it turns to the visited colour.
        QCOMPARE(link.captionColor(), visited ? QColor(0xC0, 0, 0xC0) : QColor(0, 0, 255));
    }

    // An empty address means refused. The script is given the execute bit; the .desktop file is
    // refused without being given one. An ordinary document and a folder are both accepted.
    void addressRefusesPrograms()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("run.sh"));
        const QString entry = dir.filePath(QStringLiteral("app.desktop"));
        const QString doc = dir.filePath(QStringLiteral("单证.txt"));
        // The files are created empty, so the answers cannot come from their contents.
        for (const QString &f : {program, entry, doc}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QVERIFY(zvAddress::addressOf(program).isEmpty());
        QVERIFY(zvAddress::addressOf(entry).isEmpty());
        QCOMPARE(zvAddress::addressOf(doc), QUrl::fromLocalFile(doc));
        QCOMPARE(zvAddress::addressOf(dir.path()), QUrl::fromLocalFile(dir.path()));
    }

    void addressHoverAndColours()
    {
        zvAddress link;
        link.setCaption(QStringLiteral("/srv/文件"));
        QCOMPARE(link.size(), link.sizeHint());
        QFont big = link.font();
        // The link keeps the underline for hovering, so one asked for through the font is dropped.
        big.setUnderline(true);
        big.setPointSize(big.pointSize() * 2);
        const QSize before = link.size();
        link.setFont(big);
        QVERIFY(!link.font().underline());
        QCOMPARE(link.size(), before); // not until the caption changes
        moveOver(&link, QPoint(3, 3));
        QVERIFY(link.isUnderlined());
        sendLeave(&link);
        QVERIFY(!link.isUnderlined());

        // Not being an address, the click opens nothing but still marks the link as visited.
        link.setIsUrl(false);
        link.setForeColor(Qt::black);
        QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(link.captionColor(), QColor(0xC0, 0, 0xC0));
        QCOMPARE(link.foreColor(), QColor(0, 0, 255)); // kept colour reset, not drawn
        link.setEnabled(false);
        QCOMPARE(link.captionColor(), QColor(161, 161, 146));
        link.setEnabled(true);
        // The visited colour does not come back after disabling and enabling; the link is plain
        // blue again.
        QCOMPARE(link.captionColor(), QColor(0, 0, 255));
    }
};

VT_TEST_MAIN(TestXpButtons)
#include "tst_xpbuttons.moc"
