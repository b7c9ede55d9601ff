#include "tests/support/TestMain.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Program.h"

#include "tests/support/MessageRecorder.h"

#include <QtTest>
#include <QtWidgets>

using namespace vt;

namespace {

bool hasChinese(const QString &text)
{
    for (const QChar c : text)
        if (c.script() == QChar::Script_Han)
            return true;
    return false;
}

// The box a message puts up, as its user sees it: read, then closed.
struct SeenBox {
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool windowIcon = false;
    int width = 0;
};

SeenBox showAndRead(const QString &text, ui::Icon icon, const QString &title)
{
    SeenBox seen;
    QTimer::singleShot(0, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        seen.windowIcon = !box->windowIcon().isNull();
        seen.width = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    ui::showMessage(text, icon, title);
    return seen;
}

} // namespace

class TstMessageBox : public QObject {
    Q_OBJECT

private slots:
    // Every program's boxes: a title in Chinese (its own when it has one in
    // Chinese, else the program's), an icon saying what the box is, and the
    // program's icon in the title bar.
    void boxesInTheUsersWords_data()
    {
        QTest::addColumn<int>("program");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<bool>("ownTitle");
        for (const ui::Program p : ui::kPrograms) {
            const QString tag = ui::programTitle(p);
            QTest::newRow(qPrintable(tag + QStringLiteral(": no title"))) << int(p) << QString() << int(ui::Icon::None) << false;
            QTest::newRow(qPrintable(tag + QStringLiteral(": a Latin title"))) << int(p) << QStringLiteral("Error Exporting Document")
                                                                               << int(ui::Icon::Warning) << false;
            QTest::newRow(qPrintable(tag + QStringLiteral(": its own title"))) << int(p) << QStringLiteral("提示")
                                                                               << int(ui::Icon::Information) << true;
        }
    }
    void boxesInTheUsersWords()
    {
        QFETCH(int, program);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(bool, ownTitle);
        ui::setProgram(ui::Program(program));
        QVERIFY(hasChinese(ui::programTitle()));
        QCOMPARE(ui::programTitle(), ui::programTitle(ui::Program(program)));
        const SeenBox seen = showAndRead(QStringLiteral("内容"), ui::Icon(icon), title);
        QCOMPARE(seen.title, ownTitle ? title : ui::programTitle());
        QVERIFY(seen.icon != QMessageBox::NoIcon);
        QVERIFY(seen.windowIcon);
        // What a test's recorder sees is what the box shows.
        test::MessageRecorder rec;
        ui::showMessage(QStringLiteral("内容"), ui::Icon(icon), title);
        QCOMPARE(rec.last().title, seen.title);
        QVERIFY(rec.last().icon != ui::Icon::None);
    }

    // A short message's box is as wide as its title bar: the title, the
    // program's name the window system adds, in bold, and room for the
    // bar's icon and buttons.
    void titleShowsWhole_data()
    {
        QTest::addColumn<int>("program");
        QTest::addColumn<QString>("title");
        for (const ui::Program p : ui::kPrograms) {
            const QString tag = ui::programTitle(p);
            QTest::newRow(qPrintable(tag + QStringLiteral(": program's title"))) << int(p) << QString();
            QTest::newRow(qPrintable(tag + QStringLiteral(": 系统提示"))) << int(p) << ui::kDefaultTitle;
        }
    }
    void titleShowsWhole()
    {
        QFETCH(int, program);
        QFETCH(QString, title);
        ui::setProgram(ui::Program(program));
        const SeenBox seen = showAndRead(QStringLiteral("好。"), ui::Icon::Information, title);
        QFont bold = QApplication::font();
        bold.setBold(true);
        const QString bar = seen.title + QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
        const int needed = QFontMetrics(bold).horizontalAdvance(bar) + 100;
        QVERIFY2(seen.width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(seen.width).arg(needed)));
    }

    // Each program has a title of its own.
    void programsTellApart()
    {
        QSet<QString> titles;
        for (const ui::Program p : ui::kPrograms)
            titles.insert(ui::programTitle(p));
        QCOMPARE(titles.size(), int(std::size(ui::kPrograms)));
    }
};

VT_TEST_MAIN(TstMessageBox)
#include "tst_messagebox.moc"
