// A command on a document acts on its lines as the clerk loaded them. For
// every kind of document lines the program declares (read from the code),
// a demo document is listed as its lists list it: pressed alone it is never
// refused; after another desk saved one of its lines, it is refused naming
// the lines and the line, and the command's work does not run.
#include "tests/support/TestMain.h"
#include "client/core/DocumentLines.h"
#include "client/core/LoginSession.h"
#include "client/core/OnePress.h"
#include "client/grid/ListLoader.h"
#include "client/grid/ShownListRow.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/DbCheck.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using namespace vt;

namespace {

struct LinesKind {
    QString document, key, lines, column, documentColumn, lineKey, caption, live;
};

LinesKind linesKindOf(const core::DocumentLinesDef &d)
{
    const core::TableDef &doc = d.document(), &lines = d.lines();
    LinesKind k;
    k.document = doc.name.toLower();
    k.key = doc.columns[size_t(doc.keys.front())].name.toLower();
    k.lines = lines.name.toLower();
    k.column = QString::fromLatin1(d.column);
    k.documentColumn = d.documentColumn ? QString::fromLatin1(d.documentColumn) : k.key;
    k.lineKey = QString::fromLatin1(d.lineKey);
    k.caption = QString::fromUtf8(d.caption);
    if (!lines.softDeleteColumn.isEmpty())
        k.live = QStringLiteral(" AND l.%1::text IS DISTINCT FROM '%2'").arg(lines.softDeleteColumn, lines.softDeleteValue);
    return k;
}

// The document listed as a list of its kind lists it, on grid row 1.
core::ShownRow listedDocument(spread::SpreadGrid &grid, const LinesKind &k, const QString &key)
{
    grid::ListDefinition def;
    def.columns = {{QStringLiteral("r.") + k.key, QStringLiteral("单据号")}};
    def.from = QStringLiteral(" FROM %1 r").arg(k.document);
    def.fixed = {QStringLiteral(" WHERE r.%1::text = ?").arg(k.key), {key}};
    def.linesOf = k.document;
    def.linesAlias = QStringLiteral("r");
    grid::ListLoader loader(def);
    if (!loader.load(&grid, {}) || grid.MaxRows() != 1)
        return {};
    return grid::ShownListRow(&grid, 1, def, QStringLiteral("单据 %1").arg(key), k.document, {k.key}, {key});
}

} // namespace

class TstLinesVersion : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(test::connectFreshDemoDatabase()); }

    void everyKindOfLines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("otherDesk");
        const auto &kinds = core::registeredDocumentLines();
        QVERIFY(kinds.size() >= 8);
        for (int i = 0; i < int(kinds.size()); ++i) {
            const QString name = linesKindOf(kinds[size_t(i)]).lines;
            QTest::addRow("%s alone", qPrintable(name)) << i << false;
            QTest::addRow("%s, a line saved at desk B", qPrintable(name)) << i << true;
        }
    }
    void everyKindOfLines()
    {
        QFETCH(int, kind);
        QFETCH(bool, otherDesk);
        const LinesKind k = linesKindOf(core::registeredDocumentLines()[size_t(kind)]);
        test::MessageRecorder rec;
        // A demo document with a live line of this kind that desk B may save.
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        const QString save = QStringLiteral("UPDATE %1 SET %2 = %2 WHERE %2::text = ? AND %3::text = ?").arg(k.lines, k.column, k.lineKey);
        auto rs = core::Db().query(
            QStringLiteral("SELECT r.%1::text, r.%2::text, l.%3::text FROM %4 r JOIN %5 l ON l.%6 = r.%2 WHERE true%7"
                           " ORDER BY 1, 3 LIMIT 50")
                .arg(k.key, k.documentColumn, k.lineKey, k.document, k.lines, k.column, k.live));
        QVERIFY(rs.has_value());
        QString key, held, line;
        for (rs->moveFirst(); !rs->eof() && key.isEmpty(); rs->moveNext()) {
            // Tried and taken back: a line its document's state freezes is passed over.
            if (!other.begin())
                QFAIL(qPrintable(other.lastError().message));
            const bool ok = other.execute(save, {rs->value(1).toString(), rs->value(2).toString()});
            other.rollback();
            if (ok) {
                key = rs->value(0).toString();
                held = rs->value(1).toString();
                line = rs->value(2).toString();
            }
        }
        QVERIFY2(!key.isEmpty(), qPrintable(k.lines + QStringLiteral(": no demo document with a line to save")));
        spread::SpreadGrid grid;
        const core::ShownRow shown = listedDocument(grid, k, key);
        QVERIFY(std::any_of(shown.fields.cbegin(), shown.fields.cend(),
                            [](const core::ShownField &f) { return f.caption == core::kLinesCaption; }));
        // The list never shows the version.
        QVERIFY(grid.ColHidden(grid.columnOfField(core::kLinesCaption)));
        // Desk B saves the line (its row written anew), committed.
        if (otherDesk)
            QVERIFY2(other.execute(save, {held, line}), qPrintable(other.lastError().message));
        bool worked = false;
        const core::PressResult r = core::PressOnShownRow(QStringLiteral("审核"), shown, [&worked](QString &) {
            worked = true;
            return true;
        });
        if (!otherDesk) {
            QVERIFY2(r.done(), qPrintable(r.message));
            QVERIFY(worked);
            return;
        }
        QCOMPARE(r.outcome, core::PressResult::Changed);
        QVERIFY(!worked);
        QVERIFY2(r.message.contains(k.caption) && r.message.contains(QStringLiteral("已修改")), qPrintable(r.message));
        // Listed again, the row is what the next press compares.
        spread::SpreadGrid again;
        const core::PressResult next = core::PressOnShownRow(QStringLiteral("审核"), listedDocument(again, k, key),
                                                             [](QString &) { return true; });
        QVERIFY2(next.done(), qPrintable(next.message));
    }
};

VT_TEST_MAIN(TstLinesVersion)
#include "tst_linesversion.moc"
