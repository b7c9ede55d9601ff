/*
 * Checks how a print request goes from the client to the separate print designer, and how the
 * folder of its templates is chosen. A recording program, copied under the designer's name, writes
 * down what it receives, and the tests read that record back. The designer is looked for in the
 * program folder, which the tests redirect with setProgramFolderHook(); the call returns the
 * earlier hook, which has to be put back. Login fields, template root and busy pointer are shared
 * by the whole process, so tests set or reset them before use. VT_BIN_DIR and VT_SOURCE_DIR must
 * be set in the environment.
 */
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/grid/PrintHandoff.h"
#include "platform/localstore/TemplatePathFile.h"
#include "tests/support/DbCheck.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace vt;

namespace {

using test::exec;

// What the recorder reports. The defaults are values the checks reject, parent 0 and requestCopies
// -1, so a line missing from the record fails the test and does not pass for a good one.
struct Recording {
    QStringList args;
    QString input;
    qint64 parent = 0;
    int requestCopies = -1;
};

// Runs one hand-off with the recording program in place of the designer,
// in a program folder named folderName, and reads what it received.
bool recordHandoff(const QString &folderName, const QString &category, const QString &keys, Recording *got)
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(folderName);
    if (!QDir().mkpath(folder))
        return false;
    const QString recorder = QDir(qEnvironmentVariable("VT_BIN_DIR")).filePath(QStringLiteral("vt_print_recorder"));
    // RunPrintDesigner() starts a program by this name in the folder the hook gives, so the copy
    // has to carry the designer's name.
    const QString program = QDir(folder).filePath(grid::kPrintDesignerProgram);
    if (!QFile::copy(recorder, program))
        return false;
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString output = tmp.filePath(QStringLiteral("received.txt"));
    // Has to be set before the start: the started program inherits the environment and learns from
    // it where to write.
    qputenv("VT_RECORD_FILE", output.toLocal8Bit());
    const auto previous = grid::setProgramFolderHook([folder] { return folder; });
    const bool started = grid::RunPrintDesigner(category, keys);
    // Put back before the result is looked at, so that no way out of this helper leaves the hook
    // on a temporary folder.
    grid::setProgramFolderHook(previous);
    if (!started)
        return false;
    // The designer runs on its own; its record appears whole when it is done.
    if (!QTest::qWaitFor([&] { return QFile::exists(output); }, 20000))
        return false;
    QFile f(output);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(f.readAll());
    // What was read from standard input stands last in the record and is taken raw to the end,
    // since it contains a line break of its own. Only the part before it is split into lines.
    const int inputAt = text.indexOf(QStringLiteral("stdin="));
    for (const QString &line : text.left(inputAt).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("arg=")))
            got->args << line.mid(4);
        else if (line.startsWith(QStringLiteral("parent=")))
            got->parent = line.mid(7).toLongLong();
        else if (line.startsWith(QStringLiteral("requestcopies=")))
            got->requestCopies = line.mid(14).toInt();
    }
    got->input = text.mid(inputAt + 6);
    return true;
}

} // namespace

class TstPrintHandoff : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // The password holds a space and the account set name is not ASCII, so the checks on the
        // request line cover both. localServer goes out as the word True.
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::editLogin().password = QStringLiteral("s3cret pass");
        core::editLogin().accountSetName = QStringLiteral("总账套");
        core::editLogin().localServer = true;
    }

    void requestLine_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("line");
        QTest::newRow("category and two keys") << "1030" << "HB001,J001" << "ADMIN\ts3cret pass\t1030\tHB001,J001\t总账套\tTrue";
        // Empty values keep their tabs, so the receiver can go by position: three tabs stand in a
        // row here, and the fifth field is still the account set name.
        QTest::newRow("empty category and keys") << "" << "" << "ADMIN\ts3cret pass\t\t\t总账套\tTrue";
    }
    void requestLine()
    {
        QFETCH(QString, category);
        QFETCH(QString, keys);
        QFETCH(QString, line);
        QCOMPARE(grid::DesignerRequestLine(category, keys), line);
        QCOMPARE(line.count(QLatin1Char('\t')), 5);
    }

    void designerReceivesTheSixFields_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("keys");
        QTest::newRow("plain folder") << "bin" << "2002" << "HB001,J001";
        QTest::newRow("folder with a space") << "Program Files/Vantorra bin" << "1030" << "J002";
        QTest::newRow("designer chooses the category") << "bin" << "" << "";
    }
    void designerReceivesTheSixFields()
    {
        QFETCH(QString, folder);
        QFETCH(QString, category);
        QFETCH(QString, keys);
        test::MessageRecorder rec;
        Recording got;
        QVERIFY(recordHandoff(folder, category, keys, &got));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.lastText()));
        // The single dash is all the command line shows. Login and request travel on standard
        // input, as other processes can see a program's arguments.
        QCOMPARE(got.args, QStringList{QStringLiteral("-")});
        // chopped(1) takes off the closing line break, which is checked below. split() keeps empty
        // parts, so the row with no category and keys gives six fields too.
        const QStringList fields = got.input.chopped(1).split(QLatin1Char('\t'));
        QCOMPARE(fields, (QStringList{QStringLiteral("ADMIN"), QStringLiteral("s3cret pass"), category, keys,
                                      QStringLiteral("总账套"), QStringLiteral("True")}));
        QVERIFY(got.input.endsWith(QLatin1Char('\n')));
        for (const QString &a : std::as_const(got.args))
            QVERIFY(!a.contains(core::login().password));
        // Detached: not a child of the client, so nothing of it is left to
        // the client's end and the client's end does not end it.
        QVERIFY(got.parent != 0);
        QVERIFY(got.parent != QCoreApplication::applicationPid());
        // The request file with the password reaches the program as its
        // standard input and nowhere else: the handle is closed on exec.
        QCOMPARE(got.requestCopies, 0);
    }

    void missingDesignerReportsFailure()
    {
        QTemporaryDir tmp;
        test::MessageRecorder rec;
        const auto previous = grid::setProgramFolderHook([&tmp] { return tmp.path(); });
        QVERIFY(!grid::RunPrintDesigner(QStringLiteral("1030"), QStringLiteral("J1")));
        grid::setProgramFolderHook(previous);
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().icon, ui::Icon::Critical);
        QCOMPARE(rec.last().title, QStringLiteral("系统提示"));
        // One message, in Chinese, naming the program: no system text.
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("未找到打印程序 stampel")), qPrintable(rec.lastText()));
        QVERIFY2(!rec.lastText().contains(QLatin1String("execv")), qPrintable(rec.lastText()));
        QVERIFY(rec.lastText().contains(tmp.path()));
    }

    // The designer takes seconds to come up: meanwhile the pointer shows
    // busy and a second press of the same print starts nothing; another
    // print starts, and once the designer has the focus the same print
    // starts again.
    void secondPressWhileStartingStartsNothing()
    {
        QTemporaryDir tmp;
        const QString recorder = QDir(qEnvironmentVariable("VT_BIN_DIR")).filePath(QStringLiteral("vt_print_recorder"));
        const QString program = QDir(tmp.path()).filePath(grid::kPrintDesignerProgram);
        QVERIFY(QFile::copy(recorder, program));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("VT_RECORD_FILE", tmp.filePath(QStringLiteral("received.txt")).toLocal8Bit());
        // Counts how often the program folder is asked for, which need not be the number of
        // programs started. The checks therefore compare the count before and after a call and
        // expect no exact number.
        int starts = 0;
        const QString folder = tmp.path();
        const auto previous = grid::setProgramFolderHook([&starts, folder] {
            ++starts;
            return folder;
        });
        test::MessageRecorder rec;
        // Earlier tests started a designer, and nothing there told the client that it came up, so
        // that start may still count as running, with its busy pointer. This ends it.
        grid::EndPrintDesignerStart();
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(grid::RunPrintDesigner(QStringLiteral("30"), QStringLiteral("A1")));
        const int first = starts;
        QVERIFY(first > 0);
        QVERIFY(grid::PrintDesignerStarting());
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        // The repeat returns true although nothing is started: for the caller the print is under
        // way, and no message is due.
        QVERIFY(grid::RunPrintDesigner(QStringLiteral("30"), QStringLiteral("A1")));
        QCOMPARE(starts, first);
        QVERIFY(grid::RunPrintDesigner(QStringLiteral("30"), QStringLiteral("A2")));
        QVERIFY(starts > first);
        // The designer's window takes the focus.
        const int second = starts;
        // Stands for the focus moving to another program. Qt signals are public, so the test can
        // emit this one without a real window taking over.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        QVERIFY(!grid::PrintDesignerStarting());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(grid::RunPrintDesigner(QStringLiteral("30"), QStringLiteral("A2")));
        QVERIFY(starts > second);
        // The last start has set the busy state again; it is ended here to leave no busy pointer
        // to later tests.
        grid::EndPrintDesignerStart();
        QVERIFY(!QApplication::overrideCursor());
        grid::setProgramFolderHook(previous);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.lastText()));
    }

    // The README's run command builds every program the client starts,
    // and with the print program its templates.
    void runScriptBuildsEveryStartedProgram()
    {
        // The checkout as CTest names it: __FILE__ is relative to the build
        // folder when the compiler cache rewrites paths.
        QFile script(QDir(qEnvironmentVariable("VT_SOURCE_DIR")).filePath(QStringLiteral("scripts/run.sh")));
        QVERIFY(script.open(QIODevice::ReadOnly));
        QStringList targets;
        for (const QString &line : QString::fromUtf8(script.readAll()).split(u'\n')) {
            // The script is only read, not run. A line such as "vt_build a b" adds a and b as
            // targets; mid(1) drops the command word.
            if (line.trimmed().startsWith(QLatin1String("vt_build ")))
                targets += line.trimmed().split(u' ', Qt::SkipEmptyParts).mid(1);
        }
        for (const QString &program : {QStringLiteral("vantorra"), QStringLiteral("vantorra-setup"), grid::kPrintDesignerProgram})
            QVERIFY2(targets.contains(program), qPrintable(targets.join(u' ')));
        // The print program's build brings its templates beside it.
        QVERIFY(QFile::exists(QDir(qEnvironmentVariable("VT_BIN_DIR")).filePath(QStringLiteral("Print/Templet/1030.rpx"))));
    }

    // An absent file, kind 2 and a Null kind all lead to the Print folder beside the program. Kind
    // 1 takes the path from the file and kind 0 the one from b_dywjcflj. Where that path is Null
    // or the table has no row, the root becomes empty and does not fall back to the default.
    void templateRoot_data()
    {
        QTest::addColumn<bool>("fileRow");
        QTest::addColumn<int>("kind"); // -1: Null
        QTest::addColumn<QString>("path"); // "<null>": Null
        QTest::addColumn<QString>("shared"); // "<none>": no row
        QTest::addColumn<QString>("root"); // "<default>": program folder/Print
        QTest::newRow("no file") << false << 0 << "" << "<none>" << "<default>";
        QTest::newRow("other kind") << true << 2 << "/x" << "<none>" << "<default>";
        QTest::newRow("null kind") << true << -1 << "/x" << "<none>" << "<default>";
        QTest::newRow("chosen folder") << true << 1 << "/srv/模板 目录" << "<none>" << "/srv/模板 目录";
        QTest::newRow("chosen folder null") << true << 1 << "<null>" << "<none>" << "";
        QTest::newRow("shared folder") << true << 0 << "" << "/mnt/share/print" << "/mnt/share/print";
        QTest::newRow("shared folder without a row") << true << 0 << "" << "<none>" << "";
    }
    void templateRoot()
    {
        QFETCH(bool, fileRow);
        QFETCH(int, kind);
        QFETCH(QString, path);
        QFETCH(QString, shared);
        QFETCH(QString, root);
        QTemporaryDir tmp;
        core::editLogin().templatePathFile = tmp.filePath(QStringLiteral("DYMBLJ.db"));
        if (fileRow) {
            localstore::TemplatePathRow row;
            // A field left unset is written as Null, which is how -1 and "<null>" reach the file.
            if (kind >= 0)
                row.kind = kind;
            if (path != QLatin1String("<null>"))
                row.path = path;
            QString error;
            QVERIFY2(localstore::TemplatePathFile(core::login().templatePathFile).write(row, &error), qPrintable(error));
        }
        // The table outlasts the data row, so a folder inserted for an earlier row has to go
        // first.
        QVERIFY(exec(QStringLiteral("DELETE FROM b_dywjcflj")));
        if (shared != QLatin1String("<none>"))
            QVERIFY(exec(QStringLiteral("INSERT INTO b_dywjcflj (cflj) VALUES (?)"), {shared}));
        const auto previous = grid::setProgramFolderHook([] { return QStringLiteral("/opt/vantorra/bin"); });
        // A value no row expects: should GetPrintFolder() leave the root alone, the comparison
        // fails, also for the rows that expect an empty root.
        grid::editPrintHandoff().templateRoot = QStringLiteral("stale");
        QString error;
        const bool ok = grid::GetPrintFolder(&error);
        grid::setProgramFolderHook(previous);
        QVERIFY2(ok, qPrintable(error));
        QCOMPARE(grid::printHandoff().templateRoot,
                 root == QLatin1String("<default>") ? QStringLiteral("/opt/vantorra/bin/Print") : root);
    }

    void unreadableFileKeepsRoot()
    {
        QTemporaryDir tmp;
        core::editLogin().templatePathFile = tmp.filePath(QStringLiteral("DYMBLJ.db"));
        // A file that exists but cannot be read as a database is a failure, unlike an absent file,
        // which gives the default folder.
        QFile f(core::login().templatePathFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a database file, just text that fills the header ..........................");
        f.close();
        // On failure the root set earlier has to stay in place, neither emptied nor replaced by
        // the default.
        grid::editPrintHandoff().templateRoot = QStringLiteral("kept");
        QString error;
        QVERIFY(!grid::GetPrintFolder(&error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(grid::printHandoff().templateRoot, QStringLiteral("kept"));
    }
};

VT_TEST_MAIN(TstPrintHandoff)
#include "tst_printhandoff.moc"
