/*
 * Sends Alt combinations to four kinds of input box and compares what the boxes contain before and
 * after. A Form builds one window with all of them and a button; the test shows it, types Alt with
 * letters and a digit into each box, then tries the button's key, an optional command and plain
 * typing. It runs once without and once with commands added to the window, and the boxes must
 * behave alike in both.
 */
#include "tests/support/TestMain.h"
#include "client/core/CommandKeys.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

using namespace vt;

// Alt with a letter types nothing into a box in any window of the program,
// whether or not the window has Alt commands of its own; the commands, the
// buttons' keys and plain typing still work.
class TstCommandKeys : public QObject {
    Q_OBJECT

    struct Form {
        // Declared first because the widgets below take its address as their parent. The window
        // owns and deletes them, so the pointers need no cleanup.
        QDialog window;
        QLineEdit *line = new QLineEdit(&window);
        QComboBox *combo = new QComboBox(&window);
        QPlainTextEdit *text = new QPlainTextEdit(&window);
        QSpinBox *spin = new QSpinBox(&window);
        QPushButton *button = new QPushButton(QStringLiteral("保存(&B)"), &window);
        int clicks = 0;
        Form()
        {
            auto *layout = new QVBoxLayout(&window);
            // An editable combo box has an inner line edit; without this, box(1) would return
            // null.
            combo->setEditable(true);
            for (QWidget *w : {static_cast<QWidget *>(line), static_cast<QWidget *>(combo), static_cast<QWidget *>(text),
                               static_cast<QWidget *>(spin), static_cast<QWidget *>(button)})
                layout->addWidget(w);
            QObject::connect(button, &QPushButton::clicked, &window, [this] { ++clicks; });
        }
        // Accepts 0 to 3. For the combo box it gives the inner line edit, where the typing
        // arrives.
        QWidget *box(int i) const
        {
            QWidget *boxes[] = {line, combo->lineEdit(), text, spin};
            return boxes[i];
        }
        QString content() const
        {
            // Joins the four texts so that one comparison covers them all; untouched, the form
            // reads "|||0" because the spin box starts at 0.
            return line->text() + QLatin1Char('|') + combo->currentText() + QLatin1Char('|') + text->toPlainText()
                   + QLatin1Char('|') + spin->text();
        }
    };

private slots:
    void altLettersTypeNothing_data()
    {
        QTest::addColumn<bool>("withCommands");
        QTest::newRow("window without Alt commands") << false;
        QTest::newRow("window with Alt commands") << true;
    }
    void altLettersTypeNothing()
    {
        QFETCH(bool, withCommands);
        Form f;
        QStringList ran;
        if (withCommands)
            core::AddCommandKeys(&f.window, {{Qt::Key_T, [&ran] { ran << QStringLiteral("T"); }}});
        f.window.show();
        f.window.activateWindow();
        // Shortcuts depend on the active window, so keys sent earlier could be lost.
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        for (int i = 0; i < 4; ++i) {
            QWidget *box = f.box(i);
            box->setFocus();
            for (const Qt::Key key : {Qt::Key_X, Qt::Key_Q, Qt::Key_7, Qt::Key_M})
                QTest::keyClick(box, key, Qt::AltModifier);
            QTest::keyClick(box, Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier);
        }
        QCOMPARE(f.content(), QStringLiteral("|||0"));
        // The button's key still presses it, and types nothing either.
        QTest::keyClick(f.line, Qt::Key_B, Qt::AltModifier);
        // Polled, since a button pressed by its shortcut animates first and reports the click a
        // moment later.
        QTRY_COMPARE(f.clicks, 1);
        QTest::keyClick(f.line, Qt::Key_T, Qt::AltModifier);
        QCOMPARE(ran, withCommands ? QStringList{QStringLiteral("T")} : QStringList{});
        QCOMPARE(f.content(), QStringLiteral("|||0"));
        // Plain letters and digits are typed as ever.
        QTest::keyClicks(f.line, QStringLiteral("x7"));
        QTest::keyClicks(f.combo->lineEdit(), QStringLiteral("b"));
        QTest::keyClicks(f.text, QStringLiteral("q"));
        QTest::keyClicks(f.spin, QStringLiteral("5"));
        // The 5 goes in front of the 0 already in the spin box, which gives 50.
        QCOMPARE(f.content(), QStringLiteral("x7|b|q|50"));
    }
};

VT_TEST_MAIN(TstCommandKeys)
#include "tst_commandkeys.moc"
