/*
 * Tests the logo drawing, the scaling of controls, the hand-over of a mail and the mnemonics of
 * the Designer forms. The mail cases run a shell script named xdg-email from a temporary directory
 * that is the whole PATH, and read back the arguments the script wrote to args.txt. The script and
 * that file are removed after each test, so a test that wants a mail program installs its own. The
 * mnemonic test opens no window: it reads the .ui files below VT_SOURCE_DIR as XML and compares
 * the letters in pairs.
 */
#include "tests/support/TestMain.h"
#include "client/admin/frmMailTo.h"
#include "client/core/FormUtilities.h"
#include "client/core/MailHandOff.h"
#include "tests/support/MessageRecorder.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QDirIterator>
#include <QXmlStreamReader>
#include <QtTest>

using namespace vt;

namespace {

// The mnemonics of one Designer form: each widget's text or title with an
// "&" letter, with the pages (of tab widgets, stacks, tool boxes) it lies on.
struct FormMnemonic {
    // Stored in upper case, so &s and &S count as the same key.
    QChar letter;
    // Outermost page first, which the prefix comparison in shownTogether relies on. Empty for a
    // widget that lies on no page.
    QStringList pages;
    QString widget, text;
};

// Walks the XML with a stack of open elements and records a letter where a string lies in a text
// or title property directly under a widget. On malformed XML it sets the error and still returns
// what it found so far, so the caller has to check the error before using the list.
QList<FormMnemonic> formMnemonics(const QString &path, QString &error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return {};
    }
    struct Open {
        QString tag, cls, name, property;
        QStringList pages;
    };
    QList<Open> stack;
    QList<FormMnemonic> out;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            Open e{xml.name().toString(), xml.attributes().value(QLatin1String("class")).toString(),
                   xml.attributes().value(QLatin1String("name")).toString(), QString(), {}};
            // The pages of the nearest enclosing widget, and this widget as a
            // page when its parent widget shows one page at a time.
            const Open *parentWidget = nullptr;
            // Layout and item elements can lie between a widget and its parent widget, so the
            // search goes outwards from the innermost open element. The pointer found is into the
            // stack and is used before the push below can move the elements.
            for (qsizetype i = stack.size() - 1; i >= 0 && !parentWidget; --i)
                if (stack[i].tag == u"widget")
                    parentWidget = &stack[i];
            if (parentWidget)
                e.pages = parentWidget->pages;
            // A widget directly inside one of these containers is a page of it. With nested
            // containers the path grows: a page inner2 inside page tab1 gets tab1, inner2.
            if (e.tag == u"widget" && !stack.isEmpty() && stack.last().tag == u"widget"
                && QStringList{QStringLiteral("QTabWidget"), QStringLiteral("QStackedWidget"), QStringLiteral("QToolBox")}
                       .contains(stack.last().cls))
                e.pages << e.name;
            // The name is kept only for properties that sit directly under a widget. The text of a
            // list item or an action has another parent, leaves this empty and is not counted.
            if (e.tag == u"property" && !stack.isEmpty() && stack.last().tag == u"widget")
                e.property = e.name;
            if (e.tag == u"string" && !stack.isEmpty() && stack.last().tag == u"property"
                && (stack.last().property == u"text" || stack.last().property == u"title")) {
                // The open property was marked only because a widget lies directly below it on the
                // stack, so the second element from the top exists and is that widget.
                const Open &owner = stack[stack.size() - 2];
                const QString text = xml.readElementText();
                QString plain = text;
                // A double ampersand shows as a plain "&" and marks no letter. "A&&B(&C)" becomes
                // "AB(&C)" and yields C.
                plain.replace(QStringLiteral("&&"), QString());
                const qsizetype at = plain.indexOf(u'&');
                // An ampersand at the very end has no letter after it and is ignored.
                if (at >= 0 && at + 1 < plain.size() && owner.cls != u"QTabWidget")
                    out.push_back({plain.at(at + 1).toUpper(), owner.pages, owner.name, text});
                // readElementText has already consumed the closing tag. Pushing the string element
                // here would leave the stack one too deep for the rest of the form.
                continue;
            }
            stack.push_back(e);
        } else if (xml.isEndElement() && !stack.isEmpty()) {
            stack.pop_back();
        }
    }
    if (xml.hasError())
        error = xml.errorString();
    return out;
}

// Whether two widgets can be on screen together: one's pages begin the other's.
bool shownTogether(const QStringList &a, const QStringList &b)
{
    // Pages tab1 and tab1, inner2 can show together, tab1 and tab2 cannot. A widget on no page has
    // the empty path, which begins any other, so it can meet every widget of the form.
    const QStringList &shorter = a.size() <= b.size() ? a : b;
    const QStringList &longer = a.size() <= b.size() ? b : a;
    return longer.mid(0, shorter.size()) == shorter;
}

} // namespace

class TstFormUtilities : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The PATH found at the start, put back by cleanupTestCase.
    QByteArray m_path;

    // A stand-in mail program that writes its arguments, one a line, and
    // ends with the exit code it is told.
    bool installMailProgram(int exitCode)
    {
        QFile f(m_dir.filePath(QStringLiteral("bin/xdg-email")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        // The shell repeats the printf format for each argument, so each one ends with its own
        // line break. The %s is no place marker for arg(), which fills only %1 and %2.
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nexit %2\n")
                    .arg(m_dir.filePath(QStringLiteral("args.txt")))
                    .arg(exitCode)
                    .toUtf8());
        // Closed before it is run, because Linux refuses to execute a file that is open for
        // writing.
        f.close();
        // A newly written file is not executable, and without this the script could not be
        // started.
        return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList passedArguments()
    {
        QFile f(m_dir.filePath(QStringLiteral("args.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Skipping empty parts drops the piece after the last line break, and would drop an empty
        // argument as well. An argument with a line break would come back as two.
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("bin")));
        m_path = qgetenv("PATH");
        // Only the stand-in can be found.
        qputenv("PATH", QFile::encodeName(m_dir.filePath(QStringLiteral("bin"))));
    }
    void cleanupTestCase() { qputenv("PATH", m_path); }
    void cleanup()
    {
        // The hooks set by the tests capture local variables by reference, so none may outlive its
        // test.
        ui::setModalHook({});
        // The "no mail program" row depends on this: a script left from an earlier row would be
        // found and run.
        QFile::remove(m_dir.filePath(QStringLiteral("bin/xdg-email")));
        QFile::remove(m_dir.filePath(QStringLiteral("args.txt")));
    }

    void logoBands_data()
    {
        QTest::addColumn<int>("height");
        // The expected height in pixels of one colour step.
        QTest::addColumn<int>("band");
        QTest::newRow("lower than 255") << 100 << 1;
        QTest::newRow("600 high") << 600 << 2;
    }
    void logoBands()
    {
        QFETCH(int, height);
        QFETCH(int, band);
        QLabel box;
        box.resize(80, height);
        core::cLogo logo;
        logo.setEndColor(QColor(0, 0, 255));
        logo.setStartColor(QColor(255, 0, 0));
        logo.setDrawingObject(&box);
        logo.setCaption(QStringLiteral("Vantorra"));
        QVERIFY(box.pixmap().isNull()); // setting the box or the caption draws nothing
        logo.setStartColor(QColor(255, 0, 0)); // nor does the same colour again
        QVERIFY(box.pixmap().isNull());
        logo.Draw();
        // Rows are counted from the bottom edge, where the start colour lies. The end colour is at
        // the top.
        const QImage img = box.pixmap().toImage();
        QCOMPARE(img.height(), height);
        const int x = img.width() - 1; // away from the caption
        QCOMPARE(img.pixelColor(x, height - 1), QColor(255, 0, 0));
        // Each band one colour, the next band another.
        for (int r = 1; r < band; ++r)
            QCOMPARE(img.pixelColor(x, height - 1 - r), img.pixelColor(x, height - 1));
        // With a band of 2 the lowest two rows share a colour and the third from the bottom is the
        // first to differ.
        QVERIFY(img.pixelColor(x, height - 1 - band) != img.pixelColor(x, height - 1));
        // Near the top the colour is nearly the end colour.
        QVERIFY(img.pixelColor(x, 0).blue() > 240);
        QVERIFY(img.pixelColor(x, 0).red() < 15);
        // The caption is drawn in the lower left corner.
        bool inked = false;
        // The background has one colour across a row, so a pixel in the left 20 columns that
        // differs from the right edge of the same row belongs to the caption.
        for (int y = height / 2; y < height && !inked; ++y)
            for (int cx = 0; cx < 20 && !inked; ++cx)
                inked = img.pixelColor(cx, y) != img.pixelColor(x, y);
        QVERIFY(inked);
        // A new colour with a box set redraws at once.
        logo.setStartColor(QColor(0, 255, 0));
        QCOMPARE(box.pixmap().toImage().pixelColor(x, height - 1), QColor(0, 255, 0));
    }

    void resizeScalesControls()
    {
        QWidget form;
        form.resize(1024, 689);
        auto *label = new QLabel(QStringLiteral("标签"), &form);
        label->setGeometry(10, 10, 100, 20);
        auto *check = new QCheckBox(QStringLiteral("选项"), &form);
        check->setGeometry(10, 40, 100, 20);
        auto *button = new QPushButton(QStringLiteral("确定"), &form);
        button->setGeometry(100, 100, 80, 25);
        auto *edit = new QLineEdit(&form);
        edit->setGeometry(200, 100, 100, 20);
        auto *memo = new QPlainTextEdit(&form);
        memo->setGeometry(300, 200, 100, 50);
        core::clsCtlResize resize;
        resize.setFrm(&form);
        QSignalSpy perControl(&resize, &core::clsCtlResize::ControlResized);
        QSignalSpy done(&resize, &core::clsCtlResize::ResizeDone);

        // Exactly twice the size in both directions, so the expected values below are the old ones
        // doubled, apart from the sizes that are held or capped.
        form.resize(2048, 1378);
        resize.Resize();
        QCOMPARE(done.count(), 1);
        // One signal for each control placed on the form. The inner widgets of the text box, such
        // as its viewport, are not counted.
        QCOMPARE(perControl.count(), 5);
        QCOMPARE(label->geometry(), QRect(20, 20, 100, 20));  // moved, same size
        QCOMPARE(check->geometry(), QRect(20, 80, 100, 20));
        // At 15 twips to the pixel, 420 twips are 28 pixels. The height of 25 would double to 50
        // and is cut to 28.
        QCOMPARE(button->geometry(), QRect(200, 200, 160, 28)); // at most 420 twips high
        // Here 315 twips are 21 pixels, so the doubled height of 40 is cut to 21 while the width
        // still doubles.
        QCOMPARE(edit->geometry(), QRect(400, 200, 200, 21));   // at most 315 twips high
        QCOMPARE(memo->geometry(), QRect(600, 400, 200, 100));
        QCOMPARE(resize.INLFrmWidth, 2048.0);
        QCOMPARE(resize.INLFrmHeight, 1378.0);

        // Minimised (no inner size): nothing moves.
        form.resize(0, 0);
        resize.Resize();
        // The count is still the one from the first call, so the second one ended without
        // reporting a resize.
        QCOMPARE(done.count(), 1);
        QCOMPARE(memo->geometry(), QRect(600, 400, 200, 100));
    }

    void mailIsHandedToTheMailProgram()
    {
        QVERIFY(installMailProgram(0));
        QFile attachment(m_dir.filePath(QStringLiteral("报价单.pdf")));
        QVERIFY(attachment.open(QIODevice::WriteOnly));
        attachment.write("%PDF-1.4\n");
        attachment.close();

        test::MessageRecorder rec;
        admin::frmMailTo w;
        QCOMPARE(w.txtSubject->text(), QStringLiteral("报价单"));
        // Cancelling the file dialog attaches nothing.
        QString dialogName;
        // The hook stands in for the dialog's modal loop: it gets the dialog and its return value
        // becomes the result, so nothing waits for a user.
        ui::setModalHook([&](QDialog &d) {
            dialogName = d.objectName();
            return int(QDialog::Rejected);
        });
        w.Command1->click();
        QCOMPARE(dialogName, QStringLiteral("dlg1"));
        QVERIFY(w.attachments().isEmpty());
        QString title;
        ui::setModalHook([&](QDialog &d) {
            // The cast is unchecked and relies on Command1 opening a QFileDialog, whose object
            // name was compared above.
            auto &dlg = static_cast<QFileDialog &>(d);
            title = dlg.windowTitle();
            dlg.selectFile(attachment.fileName());
            return int(QDialog::Accepted);
        });
        w.Command1->click();
        QCOMPARE(title, QStringLiteral("选择附件"));
        QCOMPARE(w.attachments(), QStringList{QFileInfo(attachment).absoluteFilePath()});
        QCOMPARE(w.lblFile->text(), attachment.fileName());

        w.txtSendTo->setText(QStringLiteral("ops@example.com; sales@example.com"));
        w.txtMessage->setPlainText(QStringLiteral("您好，附件为报价单。"));
        QVERIFY(w.SendMail());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("邮件已交给邮件程序，请在邮件程序中确认发送。")});
        QCOMPARE(rec.last().title, QStringLiteral("发送邮件"));
        // The order counts as well as the content. The two recipients typed in one box arrive as
        // separate arguments at the end, without the semicolon.
        QCOMPARE(passedArguments(),
                 (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("报价单"),
                              QStringLiteral("--body"), QStringLiteral("您好，附件为报价单。"),
                              QStringLiteral("--attach"), QFileInfo(attachment).absoluteFilePath(),
                              QStringLiteral("ops@example.com"), QStringLiteral("sales@example.com")}));
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<int>("exitCode"); // -1: no mail program at all
        QTest::addColumn<QString>("reason");
        QTest::newRow("no mail program") << -1 << "没有设置邮件程序";
        // Exit code 3 is reported like a missing program, while another code such as 4 is named in
        // the message.
        QTest::newRow("no mailer configured") << 3 << "没有设置邮件程序";
        QTest::newRow("mail program failed") << 4 << "邮件程序返回错误（4）";
    }
    void failuresAreReported()
    {
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        // For -1 nothing is installed, and the PATH then leads to a directory with no mail program
        // in it.
        if (exitCode >= 0)
            QVERIFY(installMailProgram(exitCode));
        test::MessageRecorder rec;
        admin::frmMailTo w;
        w.txtSendTo->setText(QStringLiteral("ops@example.com"));
        QVERIFY(!w.SendMail());
        QCOMPARE(rec.count(), 1);
        // The start of the message depends on the row and its ending is the same for all three, so
        // the two are checked apart.
        QVERIFY2(rec.lastText().startsWith(reason), qPrintable(rec.lastText()));
        QVERIFY(rec.lastText().endsWith(QStringLiteral(" 邮件发送失败！")));
        QCOMPARE(rec.last().icon, ui::Icon::Critical);
        QCOMPARE(rec.last().title, QStringLiteral("提示"));
    }

    // Alt+letter reaches one command: no two widgets shown together in a form
    // share a mnemonic letter.
    void formMnemonicsAreUnique_data()
    {
        QTest::addColumn<QString>("path");
        const QString root = qEnvironmentVariable("VT_SOURCE_DIR");
        int forms = 0;
        for (const char *dir : {"client", "controls", "designer", "serverset", "settingslibs", "apps", "platform"}) {
            QDirIterator it(root + u'/' + QString::fromLatin1(dir), {QStringLiteral("*.ui")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // The row is named after the form's path below the root, so a failure tells which
                // form to open.
                QTest::newRow(qPrintable(QDir(root).relativeFilePath(path))) << path;
                ++forms;
            }
        }
        // Without this check a wrong or unset VT_SOURCE_DIR would produce no rows and the test
        // would check nothing.
        QVERIFY2(forms > 50, "the forms of the tree were not found");
    }
    void formMnemonicsAreUnique()
    {
        QFETCH(QString, path);
        QString error;
        const QList<FormMnemonic> found = formMnemonics(path, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList clashes;
        // The inner loop stops before i, so each pair is compared once and no widget is compared
        // with itself. The clashes are collected first, and one failure lists them all.
        for (qsizetype i = 0; i < found.size(); ++i)
            for (qsizetype j = 0; j < i; ++j)
                if (found[i].letter == found[j].letter && shownTogether(found[i].pages, found[j].pages))
                    clashes << found[j].widget + u' ' + found[j].text + QStringLiteral(" / ") + found[i].widget + u' '
                                   + found[i].text;
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("; "))));
    }
};

VT_TEST_MAIN(TstFormUtilities)
#include "tst_formutilities.moc"
