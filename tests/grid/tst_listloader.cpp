// Every list the client builds says whether it follows its desk's commits:
// it names the table its rows come from and their key (rowsOf), or says why
// not (notFollowed). Read from the code, so that a list added later is
// covered: a list over rows a desk writes that says neither keeps showing
// the row as it was after the clerk's own save in another window, and his
// next command there compares what he no longer sees.
#include "tests/support/TestMain.h"
#include "tests/support/OtherDesk.h"
#include "client/basedata/FrmKHLL.h"
#include "client/core/DatePicker.h"
#include "client/core/LoginSession.h"
#include "client/core/OnePress.h"
#include "client/grid/ListLoader.h"
#include "client/grid/ShownListRow.h"
#include "platform/db/Connection.h"
#include "client/core/Record.h"
#include "client/core/StoredKey.h"
#include "client/ledger/FrmYDJZ.h"
#include "client/ledger/frmKMLB.h"
#include "client/rates/RateSearchFrame.h"
#include "client/rates/frmPrice.h"
#include "client/rates/frmseaBJLB.h"
#include "client/rates/frmseaPrice.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QMap>
#include <QSet>
#include <QtTest>

#include <optional>

using namespace vt;
using test::feeExec;
using test::feeValue;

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

// The tables the lists built in the sources follow (rowsOf), each with the
// first place that declares it.
QMap<QString, QString> followedTables(const std::vector<SourceFile> &files)
{
    static const QRegularExpression rowsOf(QStringLiteral("\\.rowsOf\\s*=\\s*QStringLiteral\\(\"(\\w+)\"\\)"));
    QMap<QString, QString> out;
    for (const SourceFile &f : files)
        for (auto m = rowsOf.globalMatch(f.text); m.hasNext();) {
            const auto d = m.next();
            const QString table = d.captured(1).toLower();
            if (!out.contains(table))
                out.insert(table, QStringLiteral("%1:%2").arg(f.path).arg(f.text.left(d.capturedStart()).count(u'\n') + 1));
        }
    return out;
}

// A spelling of a stored key that the column's own equality takes as the
// same key, as a clerk or an import types it: a caseless code in capitals,
// a number with a nought before it; a column that minds case has none but
// its own.
QString otherSpelling(const QString &type, const QString &stored)
{
    if (type == u"citext")
        return stored.toUpper();
    if (type == u"integer" || type == u"bigint" || type == u"smallint" || type == u"numeric")
        return u'0' + stored;
    return stored;
}

bool isTextType(const QString &type)
{
    return type == u"citext" || type == u"text" || type == u"character varying" || type == u"character";
}

} // namespace

class TstListLoader : public QObject {
    Q_OBJECT

    static void listed(QWidget *w)
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

private slots:
    void initTestCase() { QVERIFY(test::connectFreshDatabase()); }
    void init() { test::setUser(QStringLiteral("ADMIN")); }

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
        for (const QString &w : wrong)
            qWarning().noquote() << w;
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 lists, the first: %2").arg(wrong.size()).arg(wrong.value(0))));
    }

    // Keys as older releases and imports leave them, in every table a list
    // follows (read from the code): a key stored with a blank after it
    // beside the same key without one, and a code stored in lower case. A
    // write of the desk that names a row as the server's key equality takes
    // it (the code typed in capitals) is read again by the list in the row
    // of that key and no other; a list read again keeps the active row on
    // its key as stored; a command's row read back is shown in its own row.
    void oddKeysFoundAsTheServerDoes()
    {
        const QMap<QString, QString> tables = followedTables(clientSources(sourceDir()));
        QVERIFY2(tables.size() > 15, qPrintable(QString::number(tables.size())));
        // The odd rows go in as an import leaves them: beside the rows they
        // name (a job, a customer) and past the checks of a save.
        db::Connection import;
        QVERIFY(import.open(core::Db().params()));
        QVERIFY(import.execute(QStringLiteral("SET session_replication_role = replica")));
        struct AnyRecord : core::Record {
            explicit AnyRecord(const core::TableDef &def) : Record(def) {}
        };
        int covered = 0, n = 0;
        QStringList wrong;
        for (auto t = tables.cbegin(); t != tables.cend(); ++t) {
            const QString table = t.key();
            // The table's key as the catalog gives it, and a text column
            // to change, long enough for the values written.
            auto pk = import.query(QStringLiteral("SELECT lower(a.attname::text) FROM pg_index i JOIN pg_attribute a"
                                                  " ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey)"
                                                  " WHERE i.indrelid = to_regclass(?) AND i.indisprimary"),
                                   {table});
            QVERIFY(pk);
            if (pk->recordCount() != 1) {
                wrong << t.value() + QStringLiteral(": no key of one column in ") + table;
                continue;
            }
            pk->moveFirst();
            const QString key = pk->value(0).toString();
            const QString keyType = core::StoredColumnType(table, key);
            const QString column = import.scalar(QStringLiteral(
                "SELECT lower(a.attname::text) FROM pg_attribute a WHERE a.attrelid = to_regclass(?) AND a.attnum > 0"
                " AND NOT a.attisdropped AND lower(a.attname::text) <> ? AND format_type(a.atttypid, NULL)"
                " IN ('citext', 'public.citext', 'text', 'character varying') AND (a.atttypmod < 0 OR a.atttypmod - 4 >= 10)"
                " ORDER BY a.attnum LIMIT 1"), {table, key}).toString();
            if (column.isEmpty()) {
                wrong << t.value() + QStringLiteral(": no text column to change in ") + table;
                continue;
            }
            // The table's record class writes the row where it has one of
            // that key; else a class of the key and the column alone.
            const core::TableDef *registered = nullptr;
            for (const core::TableGetter get : core::registeredTables()) {
                const core::TableDef &d = get();
                if (d.name.compare(table, Qt::CaseInsensitive) == 0 && d.keys.size() == 1
                    && d.columns[size_t(d.keys.front())].name.compare(key, Qt::CaseInsensitive) == 0 && d.indexOf(column) >= 0
                    && !d.columns[size_t(d.indexOf(column))].has(core::SaveStamp))
                    registered = &d;
            }
            const QByteArray tableName = table.toUtf8(), keyName = key.toUtf8(), columnName = column.toUtf8();
            std::optional<core::TableDef> ownClass;
            if (!registered)
                ownClass.emplace(tableName.constData(),
                                 std::initializer_list<core::ColumnDef>{
                                     {keyName.constData(), core::ColumnType::VarChar, 100, 0, false, "键", "", core::Key},
                                     {columnName.constData(), core::ColumnType::VarChar, 100, 0, true, "值"}});
            const core::TableDef *def = registered ? registered : &*ownClass;
            ++n;
            // The columns an insert must give, each a value of its type.
            auto required = import.query(QStringLiteral(
                "SELECT a.attname::text, format_type(a.atttypid, NULL) FROM pg_attribute a WHERE a.attrelid = to_regclass(?)"
                " AND a.attnum > 0 AND NOT a.attisdropped AND a.attnotnull AND NOT a.atthasdef AND a.attidentity = ''"
                " AND lower(a.attname::text) NOT IN (?, ?)"), {table, key, column});
            QVERIFY(required);
            const auto insert = [&](const QString &keyValue) -> QString {
                // Each filler its own value: a column may be unique.
                static int serial = 0;
                ++serial;
                QStringList names{column}, marks{QStringLiteral("?")};
                QVariantList values{QStringLiteral("旧值%1").arg(serial)};
                if (!keyValue.isNull()) {
                    names << key;
                    marks << QStringLiteral("?");
                    values << keyValue;
                }
                for (required->moveFirst(); !required->eof(); required->moveNext()) {
                    const QString type = required->value(1).toString();
                    names << required->value(0).toString();
                    marks << QStringLiteral("CAST(? AS %1)").arg(type);
                    if (type.startsWith(u"date") || type.startsWith(u"timestamp"))
                        values << QStringLiteral("2026-12-01");
                    else if (isTextType(type.section(u'.', -1)))
                        values << QStringLiteral("ODD%1").arg(serial * 10 + int(values.size()));
                    else
                        values << QString::number(20000 + serial * 10 + int(values.size()));
                }
                auto rs = import.query(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4::text")
                                           .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), key),
                                       values);
                if (!rs || rs->eof())
                    return QString();
                rs->moveFirst();
                return rs->value(0).toString();
            };
            // A text key: the key with a blank after it, its twin without,
            // and a code in lower case. A number: the key the server gives.
            const bool textKey = isTextType(keyType);
            const bool keyHasDefault = !textKey && import.scalar(QStringLiteral(
                "SELECT CASE WHEN a.atthasdef OR a.attidentity <> '' THEN 1 ELSE 0 END FROM pg_attribute a"
                " WHERE a.attrelid = to_regclass(?) AND lower(a.attname::text) = ?"),
                {table, key}).toInt() == 1;
            const auto newKey = [&](const QString &text) {
                if (textKey)
                    return text;
                return keyHasDefault ? QString() : QString::number(870000 + n * 10 + int(text.size()));
            };
            const QString twin = insert(newKey(QStringLiteral("odd%1a").arg(n)));
            const QString blank = textKey ? insert(QStringLiteral("odd%1a ").arg(n)) : QString();
            const QString lower = insert(newKey(QStringLiteral("odd%1bb").arg(n)));
            if (twin.isEmpty() || lower.isEmpty() || (textKey && blank.isEmpty())) {
                // A key the table's own rule refuses (a period's number) is
                // none an older release or an import could leave.
                if (import.lastError().code == u"23514")
                    continue;
                wrong << t.value() + QStringLiteral(": the odd rows of %1 not inserted: %2").arg(table, import.lastError().message);
                continue;
            }
            grid::ListDefinition list;
            list.columns = {{QStringLiteral("r.") + key, QStringLiteral("键")}, {QStringLiteral("r.") + column, QStringLiteral("值")}};
            list.from = QStringLiteral(" FROM %1 r").arg(table);
            list.fixed = {QStringLiteral(" WHERE r.%1::text IN (?, ?, ?)").arg(key), {twin, blank.isNull() ? twin : blank, lower}};
            list.orderBy = QStringLiteral(" ORDER BY r.%1::text").arg(key);
            list.rowsOf = table;
            list.rowsOfKey = {{QStringLiteral("键"), QStringLiteral("r.") + key}};
            spread::SpreadGrid g;
            QVERIFY(grid::ListLoader(list).load(&g, {}));
            const auto rowOf = [&g](const QString &stored) {
                for (int r = 1; r <= g.MaxRows(); ++r)
                    if (core::ListedKey(&g, r, QStringLiteral("键")) == stored)
                        return r;
                return 0;
            };
            const auto valueOf = [&](const QString &stored) { return g.GetText(2, rowOf(stored)); };
            const QStringList keys = textKey ? QStringList{twin, blank, lower} : QStringList{twin, lower};
            if (g.MaxRows() != keys.size() || rowOf(twin) == 0) {
                wrong << t.value() + QStringLiteral(": the list of %1 shows %2 rows").arg(table).arg(g.MaxRows());
                continue;
            }
            ++covered;
            // This desk writes through the record class, naming each row
            // as typed: the blank-ended key as stored, the code otherwise spelt.
            // (The table's own rules on the odd rows, a closed period or a
            // missing job, are no part of this: the write passes them by.)
            AnyRecord writer(*def);
            const QString typed = otherSpelling(keyType, lower);
            {
                db::Transaction tx(core::Db());
                QVERIFY(tx.started());
                QVERIFY(core::Db().execute(QStringLiteral("SET LOCAL session_replication_role = replica")));
                if (!writer.UpdateWhere({{column, QStringLiteral("新值乙")}}, {{key, typed}})
                    || (textKey && !writer.UpdateWhere({{column, QStringLiteral("新值甲")}}, {{key, blank}}))) {
                    wrong << t.value() + QStringLiteral(": %1 not written: %2").arg(table, writer.lastError().message);
                    continue;
                }
                QVERIFY(tx.commit());
            }
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            const QString where = QStringLiteral("%1 (%2 %3): ").arg(t.value(), table, keyType);
            if (valueOf(lower) != u"新值乙")
                wrong << where + QStringLiteral("the row written as '%1' not read again: %2").arg(typed, valueOf(lower));
            if (textKey && valueOf(blank) != u"新值甲")
                wrong << where + QStringLiteral("the blank-ended key's row not read again: ") + valueOf(blank);
            if (!valueOf(twin).startsWith(u"旧值"))
                wrong << where + QStringLiteral("its twin without the blank took the write: ") + valueOf(twin);
            if (!textKey)
                continue;
            // Read again, the list keeps the blank-ended key's row active.
            g.setActiveCell(2, rowOf(blank));
            QVERIFY(core::ReloadKeepingRow(&g, 1, [&] { return grid::ListLoader(list).load(&g, {}); }));
            if (core::ListedKey(&g, g.ActiveRow(), QStringLiteral("键")) != blank)
                wrong << where + QStringLiteral("reloaded on '%1'").arg(core::ListedKey(&g, g.ActiveRow(), QStringLiteral("键")));
            // Another desk changes the blank-ended row and the lower-case
            // one; a command's read-back shows each in its own row.
            QVERIFY(import.execute(QStringLiteral("UPDATE %1 SET %2 = '他桌' || %3 WHERE %3 IN (?, ?)").arg(table, column, key),
                                   {blank, lower}));
            for (const QString &shownKey : {blank, typed}) {
                const core::ShownRow shown = grid::ShownListRow(&g, rowOf(shownKey == typed ? lower : blank), list,
                                                                QStringLiteral("行"), table, {key}, {shownKey});
                QVERIFY(core::ReadBackShownRow(&g, 1, shown));
            }
            if (valueOf(blank) != QStringLiteral("他桌") + blank || valueOf(lower) != QStringLiteral("他桌") + lower || !valueOf(twin).startsWith(u"旧值"))
                wrong << where + QStringLiteral("read back as %1 / %2 / %3").arg(valueOf(twin), valueOf(blank), valueOf(lower));
        }
        for (const QString &w : wrong)
            qWarning().noquote() << w;
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2").arg(wrong.size()).arg(wrong.value(0))));
        QVERIFY2(covered > 15, qPrintable(QString::number(covered)));
    }

    // A list that keeps what it read (甲) and the clerk's save in his other
    // window since: when his save replaced what the list shows, the column
    // is his own work; when it replaced what another desk had stored (乙),
    // which the list never showed, the list's command names the change.
    void ownWriteOverWhatTheListShowed_data()
    {
        QTest::addColumn<bool>("otherDeskFirst");
        QTest::addColumn<int>("outcome");
        QTest::newRow("his save replaced what the list shows") << false << int(core::PressResult::Done);
        QTest::newRow("his save replaced another desk's value") << true << int(core::PressResult::Changed);
    }
    void ownWriteOverWhatTheListShowed()
    {
        QFETCH(bool, otherDeskFirst);
        QFETCH(int, outcome);
        static int n = 0;
        const QString code = QStringLiteral("97%1").arg(++n, 5, 10, QLatin1Char('0'));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO f_km (kmdm, kmmc, zjm, kmlb, csz) VALUES (?, '甲科目', 'CS', '资产类', 0)"),
                        {code}));
        grid::ListDefinition def;
        def.columns = {{QStringLiteral("kmdm"), QStringLiteral("科目代码")}, {QStringLiteral("kmmc"), QStringLiteral("科目名称")}};
        def.from = QStringLiteral(" FROM f_km");
        def.fixed = {QStringLiteral(" WHERE kmdm = ?"), {code}};
        def.notFollowed = QStringLiteral("a list that keeps the row as it read it");
        spread::SpreadGrid g;
        QVERIFY(grid::ListLoader(def).load(&g, {}));
        QCOMPARE(g.GetText(2, 1).trimmed(), QStringLiteral("甲科目"));
        if (otherDeskFirst) {
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY(other.execute(QStringLiteral("UPDATE f_km SET kmmc = '乙科目' WHERE kmdm = ?"), {code}));
        }
        const QString failed = test::saveAsOwnOtherWindow(QStringLiteral("OWN f_km kmdm kmmc=丙科目"), code);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const core::ShownRow shown = grid::ShownListRow(&g, 1, def, QStringLiteral("科目 %1").arg(code), QStringLiteral("f_km"),
                                                        {QStringLiteral("kmdm")}, {code});
        test::MessageRecorder rec;
        const core::PressResult r = core::PressOnShownRow(QStringLiteral("删除"), shown, [](QString &) { return true; });
        QVERIFY2(r.outcome == outcome, qPrintable(r.message + rec.texts().join(u'|')));
        if (otherDeskFirst)
            QVERIFY2(r.message.contains(QStringLiteral("科目名称 甲科目 → 丙科目")), qPrintable(r.message));
    }

    // One clerk, a list and his editor window of its rows on one desk: his
    // save in the window (through the row's record class, as the window
    // saves) is shown by the list in place, and the list's next command on
    // the row acts on it as stored, never refused as another user's.
    void ownSaveShownInTheList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("own");     // OWN table key-column column=value
        QTest::addColumn<QString>("caption"); // the list's column that shows it
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("state");   // run with {key} afterwards
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("blank");      // the key stored with a blank after it
        QTest::newRow("客户 作废") << "客户" << "OWN d_khzb khbm zwqc=自家改名" << "中文全称" << "自家改名"
                                << "SELECT sc::text FROM d_khzb WHERE khbm = ?" << "1" << false;
        QTest::newRow("投诉 作废") << "投诉" << "OWN d_khtscl tscode tsnr=自家改了" << "投诉内容" << "自家改了"
                                << "SELECT sc::text FROM d_khtscl WHERE tscode = ?" << "1" << false;
        QTest::newRow("海运报价单 审核") << "海运报价单" << "OWN seae_bjd bjbh khmc=自家公司" << "报价对象" << "自家公司"
                                   << "SELECT sh || '/' || khqr || '/' || sc FROM seae_bjd WHERE bjbh = ?" << "1/0/0" << false;
        QTest::newRow("海运报价单 审核, 键尾空格") << "海运报价单" << "OWN seae_bjd bjbh khmc=自家公司" << "报价对象" << "自家公司"
                                   << "SELECT sh || '/' || khqr || '/' || sc FROM seae_bjd WHERE bjbh = ?" << "1/0/0" << true;
        QTest::newRow("海运运价 删除") << "海运运价" << "OWN seae_dj bh xhgmc=安特卫普" << "卸货港" << "安特卫普"
                                  << "SELECT sc::text FROM seae_dj WHERE bh = ?" << "1" << false;
        QTest::newRow("海运运价 删除, 键尾空格") << "海运运价" << "OWN seae_dj bh xhgmc=安特卫普" << "卸货港" << "安特卫普"
                                  << "SELECT sc::text FROM seae_dj WHERE bh = ?" << "1" << true;
        QTest::newRow("空运运价 删除") << "空运运价" << "OWN e_dj bh xhgmc=法兰克福" << "卸货港" << "法兰克福"
                                  << "SELECT yx::text FROM e_dj WHERE bh = ?" << "0" << false;
        QTest::newRow("空运运价 删除, 键尾空格") << "空运运价" << "OWN e_dj bh xhgmc=法兰克福" << "卸货港" << "法兰克福"
                                  << "SELECT yx::text FROM e_dj WHERE bh = ?" << "0" << true;
        QTest::newRow("科目 删除") << "科目" << "OWN f_km kmdm kmmc=自家科目" << "科目名称" << "自家科目"
                                << "SELECT count(*)::text FROM f_km WHERE kmdm = ?" << "0" << false;
        QTest::newRow("科目 删除, 键尾空格") << "科目" << "OWN f_km kmdm kmmc=自家科目" << "科目名称" << "自家科目"
                                << "SELECT count(*)::text FROM f_km WHERE kmdm = ?" << "0" << true;
        QTest::newRow("月度结转 删除记录") << "月度结转" << "OWN f_jzczxx code czbz=自家结转" << "操作信息" << "自家结转"
                                     << "SELECT yx::text FROM f_jzczxx WHERE code = ?" << "0" << false;
        QTest::newRow("月度结转 删除记录, 键尾空格") << "月度结转" << "OWN f_jzczxx code czbz=自家结转" << "操作信息" << "自家结转"
                                     << "SELECT yx::text FROM f_jzczxx WHERE code = ?" << "0" << true;
    }
    void ownSaveShownInTheList()
    {
        QFETCH(QString, list);
        QFETCH(QString, own);
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        QFETCH(QString, state);
        QFETCH(QString, stored);
        QFETCH(bool, blank);
        static int n = 0;
        ++n;
        // As older releases and imports leave keys: a blank after it.
        const QString tail = blank ? QStringLiteral(" ") : QString();
        std::unique_ptr<QWidget> w;
        spread::SpreadGrid *grid = nullptr;
        QString key, keyCaption;
        std::function<void()> press;
        if (list == u"客户" || list == u"投诉") {
            const bool complaints = list == u"投诉";
            const QString code = QStringLiteral("OWK%1").arg(n);
            key = complaints ? code + QStringLiteral("-T") : code;
            QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc, chkwtdw, skrq, skxyje) "
                                           "VALUES (?, '甲贸易', 'JIA', 0, 0, 1, 0, 0)"),
                            {code}));
            if (complaints)
                QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khtscl (tscode, khbm, khmc, tsnr, sc) VALUES (?, ?, '甲贸易', '货物破损', 0)"),
                                {key, code}));
            auto *k = new basedata::FrmKHLL;
            w.reset(k);
            if (complaints)
                k->XFrmCode = QStringLiteral("00020010");
            k->start();
            QVERIFY(k->ListCustomers({complaints ? QStringLiteral(" AND d_khtscl.tscode = ?") : QStringLiteral(" AND d_khzb.khbm = ?"),
                                      {key}}));
            grid = k->Grid1;
            keyCaption = complaints ? QStringLiteral("流水号") : QStringLiteral("客户编码");
            press = [k] { k->tDrop->trigger(); };
        } else if (list == u"海运报价单") {
            key = QStringLiteral("OWQ%1").arg(n) + tail;
            QVERIFY(feeExec(QStringLiteral("INSERT INTO seae_bjd (bjbh, khdm, khmc) VALUES (?, 'KH02', '乙贸易')"), {key}));
            QVERIFY(feeExec(QStringLiteral("INSERT INTO seae_bjmx (bjbh, bh, lxdm, lxmc, cgsdm, cgsmc, xxmc, xhgdm, xhgmc, bj, sc) "
                                           "VALUES (?, 'S1', '0096', '海运费', 'COSCO', 'COSCO船公司', '20’GP', 'NLRTM', '鹿特丹', 120, 0)"),
                            {key}));
            auto *q = new rates::frmseaBJLB;
            w.reset(q);
            QVERIFY(q->Data_Load());
            grid = q->g1();
            keyCaption = QStringLiteral("报价编号");
            press = [q] { QTest::mouseClick(q->findChild<QPushButton *>(QStringLiteral("cmdSH")), Qt::LeftButton); };
        } else if (list == u"海运运价") {
            key = QStringLiteral("OWS%1").arg(n) + tail;
            QVERIFY(feeExec(QStringLiteral("INSERT INTO seae_dj (bh, lxdm, lxmc, hxdm, hxmc, cgsdm, cgsmc, xxdm, xxmc, yj, bz, "
                                           "zygdm, zygmc, xhgdm, xhgmc, ystk, sxrq, sxrq1, yj1, bjxzz) VALUES (?, '0096', "
                                           "'海运费', 'EUR', '欧洲线', 'MSK', 'MSK船公司', '', '20’GP', 100, 'USD', 'CNSHA', "
                                           "'上海', 'NLRTM', '鹿特丹', 'CY-CY', current_date - 1, current_date + 365, 100, 0)"),
                            {key}));
            auto *s = new rates::frmseaPrice;
            w.reset(s);
            QVERIFY(s->DataSqlstring());
            grid = s->g1();
            keyCaption = QStringLiteral("底价编号");
            press = [s] { QTest::mouseClick(s->findChild<QPushButton *>(QStringLiteral("cmdDel")), Qt::LeftButton); };
        } else if (list == u"空运运价") {
            key = QStringLiteral("OWA%1").arg(n) + tail;
            QVERIFY(feeExec(QStringLiteral("INSERT INTO e_dj (bh, lxmc, hxmc, cgsdm, cgsmc, zygdm, zygmc, xhgdm, xhgmc, sxrq, "
                                           "sxrq1, c100, c100bb, c100sqj, cm, cmbb, cmsqj, c0bb) VALUES (?, '运费', 'EUR', "
                                           "'CA001', '国航', 'CNSHA', '上海', 'DEHAM', '汉堡', '2030-01-01', '2030-12-01', 18, "
                                           "'CNY', 20, 300, 'CNY', 320, 'USD')"),
                            {key}));
            auto *p = new rates::frmPrice;
            w.reset(p);
            p->searchFrame()->dateFrom()->setValue(std::nullopt);
            p->searchFrame()->dateTo()->setValue(std::nullopt);
            QVERIFY(p->CmdFind());
            grid = p->g1();
            keyCaption = QStringLiteral("BH");
            press = [p] { QTest::mouseClick(p->findChild<QPushButton *>(QStringLiteral("cmdDelete")), Qt::LeftButton); };
        } else if (list == u"科目") {
            key = QStringLiteral("98%1").arg(n, 5, 10, QLatin1Char('0')) + tail;
            QVERIFY(feeExec(QStringLiteral("INSERT INTO f_km (kmdm, kmmc, zjm, kmlb, csz) VALUES (?, '测试科目', 'CS', '资产类', 0)"),
                            {key}));
            auto *a = new ledger::frmKMLB;
            w.reset(a);
            a->show();
            a->TxtJS()->setText(key);
            QTest::keyClick(a->TxtJS(), Qt::Key_Return);
            grid = a->dg();
            keyCaption = QStringLiteral("科目代码");
            press = [a] { a->runCommand(QStringLiteral("SC")); };
        } else {
            key = QStringLiteral("OWL%1").arg(n) + tail;
            QVERIFY(feeExec(QStringLiteral("INSERT INTO f_jzczxx (code, czry, czbz) VALUES (?, '会计甲', '结转')"), {key}));
            auto *y = new ledger::FrmYDJZ;
            w.reset(y);
            QVERIFY(y->ShowLog());
            grid = y->Sp1();
            keyCaption = QStringLiteral("编号");
            press = [y] { y->RemoveLogEntry(); };
        }
        listed(w.get());
        const auto rowOf = [&]() {
            const int c = grid->columnOfField(keyCaption);
            for (int r = 1; c > 0 && r <= grid->MaxRows(); ++r)
                if (core::ListedKey(grid, r, keyCaption) == key)
                    return r;
            return 0;
        };
        QVERIFY(rowOf() > 0);
        // His other window saves the row.
        const QString failed = test::saveAsOwnOtherWindow(own, key);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // The clerk turns to the list: the event loop runs between.
        QCoreApplication::processEvents();
        const int row = rowOf();
        QVERIFY(row > 0);
        const int c = grid->columnOfField(caption);
        QVERIFY(c > 0);
        QCOMPARE(grid->GetText(c, row).trimmed(), shown);
        grid->setActiveCell(1, row);
        test::MessageRecorder rec;
        for (int i = 0; i < 3; ++i)
            rec.queueAnswer(ui::Answer::Yes);
        press();
        const QString said = rec.texts().join(u'\n');
        QVERIFY2(!said.contains(QStringLiteral("其他用户")) && !said.contains(QStringLiteral("被他人")), qPrintable(said));
        QCOMPARE(feeValue(state, {key}), stored);
    }
};

VT_TEST_MAIN(TstListLoader)
#include "tst_listloader.moc"
