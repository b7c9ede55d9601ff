// Every list the client builds says whether it follows its desk's commits:
// it names the table its rows come from and their key (rowsOf), or says why
// not (notFollowed). Read from the code, so that a list added later is
// covered: a list over rows a desk writes that says neither keeps showing
// the row as it was after the clerk's own save in another window, and his
// next command there compares what he no longer sees.
#include "tests/support/TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace vt;

namespace {

QString sourceDir() { return qEnvironmentVariable("VT_SOURCE_DIR"); }

struct SourceFile {
    QString path;
    QString text;
};

std::vector<SourceFile> clientSources(const QString &root)
{
    std::vector<SourceFile> files;
    QDirIterator it(root + QStringLiteral("/client"), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            files.push_back({QFileInfo(f).filePath().mid(root.size() + 1), QString::fromUtf8(f.readAll())});
    }
    return files;
}

// The tables of the schema (lower case): a list follows a table, never a view.
QSet<QString> schemaTables(const QString &root)
{
    QSet<QString> out;
    QFile f(root + QStringLiteral("/db/structure.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    static const QRegularExpression table(QStringLiteral("CREATE TABLE (?:public\\.)?\"?(\\w+)\"?"));
    for (auto m = table.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();)
        out.insert(m.next().captured(1).toLower());
    return out;
}

// What is wrong with each list built in the sources, as "file:line name: why".
QStringList listsSayingNeither(const std::vector<SourceFile> &files, const QSet<QString> &tables, int *lists)
{
    // A list variable of a function, or one it fills through a reference.
    static const QRegularExpression declared(
        QStringLiteral("(?:^[ \\t]*(?:grid::)?ListDefinition\\s+(\\w+)\\s*(;|=)|\\(\\s*(?:grid::)?ListDefinition\\s*&\\s*(\\w+))"),
        QRegularExpression::MultilineOption);
    QStringList wrong;
    *lists = 0;
    for (const SourceFile &f : files) {
        for (auto m = declared.globalMatch(f.text); m.hasNext();) {
            const auto d = m.next();
            const QString name = d.captured(1).isEmpty() ? d.captured(3) : d.captured(1);
            const bool copy = d.captured(2) == u"=";
            // The function around it: up to the next brace at a line's start.
            const qsizetype end = f.text.indexOf(QStringLiteral("\n}"), d.capturedEnd());
            const QString body = f.text.mid(d.capturedEnd(), (end < 0 ? f.text.size() : end) - d.capturedEnd());
            const auto has = [&](const QString &pattern) {
                return QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(name) + pattern).match(body).hasMatch();
            };
            // Built here: its rows' statement is given. A copy of a list
            // built elsewhere is checked where that one is built, unless it
            // stops following.
            const bool built = has(QStringLiteral("\\.(?:from|selectList|columns|objectName)\\s*(?:=|\\.push_back)"));
            if (copy ? !has(QStringLiteral("\\.rowsOf\\.clear\\(\\)")) : !built)
                continue;
            // Only a description of a shown row for a command, never loaded.
            if (body.contains(QStringLiteral("ShownListRow(")) && !body.contains(QStringLiteral("ListLoader")))
                continue;
            ++*lists;
            const QString where = QStringLiteral("%1:%2 %3").arg(f.path).arg(f.text.left(d.capturedStart()).count(u'\n') + 1).arg(name);
            static const QRegularExpression rowsOf(QStringLiteral("\\.rowsOf\\s*=\\s*QStringLiteral\\(\"(\\w+)\"\\)"));
            const QRegularExpressionMatch follows =
                QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(name) + rowsOf.pattern()).match(body);
            const bool why = has(QStringLiteral("\\.notFollowed\\s*=\\s*QStringLiteral\\(\"[^\"]{10,}\"\\)"));
            const bool cleared = has(QStringLiteral("\\.rowsOf\\.clear\\(\\)"));
            if (follows.hasMatch() && !cleared) {
                if (!has(QStringLiteral("\\.rowsOfKey\\s*=\\s*\\{\\{")))
                    wrong << where + QStringLiteral(": rowsOf without its key");
                if (!tables.contains(follows.captured(1).toLower()))
                    wrong << where + QStringLiteral(": rowsOf names no table: ") + follows.captured(1);
            } else if (!why) {
                wrong << where + (has(QStringLiteral("\\.linesOf\\s*=")) ? QStringLiteral(": a document list without rowsOf")
                                                                        : QStringLiteral(": neither rowsOf nor notFollowed"));
            }
            // Every document list follows its documents.
            if (has(QStringLiteral("\\.linesOf\\s*=")) && (!follows.hasMatch() || cleared))
                wrong << where + QStringLiteral(": linesOf without rowsOf");
        }
    }
    wrong.removeDuplicates();
    return wrong;
}

} // namespace

class TstListLoader : public QObject {
    Q_OBJECT

private slots:
    // The scan itself finds each kind of fault (a copy of the sources'
    // shapes), so that the check below cannot pass by finding nothing.
    void scanFindsEachFault_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("found"); // empty: nothing wrong
        const QString head = QStringLiteral("bool f()\n{\n    grid::ListDefinition def;\n    def.from = QStringLiteral(\" FROM t\");\n");
        QTest::newRow("says neither") << head + QStringLiteral("    return grid::ListLoader(def).load(g, {});\n}\n")
                                      << "neither rowsOf nor notFollowed";
        QTest::newRow("follows") << head + QStringLiteral("    def.rowsOf = QStringLiteral(\"t\");\n    def.rowsOfKey = {{QStringLiteral(\"号\"), "
                                                          "QStringLiteral(\"k\")}};\n}\n")
                                 << "";
        QTest::newRow("says why") << head + QStringLiteral("    def.notFollowed = QStringLiteral(\"the clerk's typing, saved whole\");\n}\n")
                                  << "";
        QTest::newRow("a reason of no words") << head + QStringLiteral("    def.notFollowed = QStringLiteral(\"x\");\n}\n")
                                              << "neither rowsOf nor notFollowed";
        QTest::newRow("no key") << head + QStringLiteral("    def.rowsOf = QStringLiteral(\"t\");\n}\n") << "rowsOf without its key";
        QTest::newRow("a view") << head + QStringLiteral("    def.rowsOf = QStringLiteral(\"vw_t\");\n    def.rowsOfKey = {{QStringLiteral(\"号\"), "
                                                         "QStringLiteral(\"k\")}};\n}\n")
                                << "rowsOf names no table";
        QTest::newRow("a document list") << head + QStringLiteral("    def.linesOf = QStringLiteral(\"t\");\n    def.notFollowed = "
                                                                  "QStringLiteral(\"the clerk's typing, saved whole\");\n}\n")
                                         << "linesOf without rowsOf";
        QTest::newRow("filled through a reference")
            << QStringLiteral("void f(grid::ListDefinition &d)\n{\n    d.objectName = QStringLiteral(\"x\");\n}\n") << "neither";
        QTest::newRow("a copy that stops following")
            << QStringLiteral("bool f()\n{\n    grid::ListDefinition def = other();\n    def.rowsOf.clear();\n}\n") << "neither";
        QTest::newRow("a shown row's description")
            << QStringLiteral("void f()\n{\n    grid::ListDefinition def;\n    def.columns = cols();\n    ShownListRow(g, 1, def);\n}\n")
            << "";
    }
    void scanFindsEachFault()
    {
        QFETCH(QString, code);
        QFETCH(QString, found);
        int lists = 0;
        const QStringList wrong = listsSayingNeither({{QStringLiteral("client/x.cpp"), code}}, {QStringLiteral("t")}, &lists);
        if (found.isEmpty())
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        else
            QVERIFY2(wrong.size() == 1 && wrong.first().contains(found), qPrintable(wrong.join(u'\n')));
    }

    void everyListFollowsOrSaysWhy()
    {
        const std::vector<SourceFile> files = clientSources(sourceDir());
        const QSet<QString> tables = schemaTables(sourceDir());
        QVERIFY(tables.size() > 100);
        int lists = 0;
        const QStringList wrong = listsSayingNeither(files, tables, &lists);
        QVERIFY2(lists > 60, qPrintable(QString::number(lists)));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }
};

VT_TEST_GUILESS_MAIN(TstListLoader)
#include "tst_listloader.moc"
