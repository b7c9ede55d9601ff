/*
 * Tests how list grids get their columns and how lists are read into them, against a fresh
 * database and the user's local layout file. The layout tests prepare server and local rows, open
 * a ListWindow and check captions, widths and sorting. The list tests describe a statement in a
 * ListDefinition, run it through a ListLoader and check rows, colours, widths and paging; others
 * compare sort orders or scan the program's sources. initTestCase has to connect and set the user
 * first. Layout rows and the local file are shared by the tests, so those that depend on them
 * begin with reset.
 */
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/grid/GridExport.h"
#include "client/grid/GridLayout.h"
#include "client/grid/ListLoader.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Working.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QFile>
#include <QHeaderView>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace vt;
using spread::CellType;
using spread::SpreadGrid;

namespace {

// The key of the layout rows for the grid in ListWindow, made of the window's object name frmTest
// and the grid's name Grid1.
const QString kObject = QStringLiteral("frmTest_Grid1");
// Expected only where the server holds no factory rows at all. Factory rows that belong to other
// grids are enough to keep it away.
const QString kWarning = QStringLiteral("用户本地配置文件不全，将使用服务器配置。");

// One layout row of the server's table as literals. The texts are borrowed pointers to UTF-8, so
// whatever they point to has to live until insertServer has run.
struct Row {
    // Factory rows belong to the user system, default rows to an empty user, and rows uploaded by
    // a user to that user's ID.
    const char *user;
    const char *object;
    const char *field;
    const char *caption;
    int order;
    int visible;
    const char *type;
    // A row with 1 here gives a hidden column even if visible is 1, as the ID row in kFactory
    // shows.
    int sysFlag;
    double width;
};

// The factory rows are inserted out of order: ShowOrder decides.
const Row kFactory[] = {
    {"system", "frmTest_Grid1", "KHMC", "客户", 2, 0, "", 0, 20},
    {"system", "frmTest_Grid1", "JOBNO", "业务编号", 1, 1, "", 0, 11},
    {"system", "frmTest_Grid1", "ID", "ID", 4, 1, "", 1, 5},
    {"system", "frmTest_Grid1", "SH", "审核", 3, 1, "Check", 0, 6},
    {"system", "frmOther_Grid1", "CODE", "代码", 1, 1, "", 0, 8},
};
// Used when the server has no factory rows. The type is in capitals here and in mixed case in
// kFactory, and both have to give a check column.
const Row kDefault[] = {
    {"", "frmTest_Grid1", "A", "默认A", 1, 1, "", 0, 10},
    {"", "frmTest_Grid1", "B", "默认B", 2, 1, "CHECK", 0, 10},
};

// A failed QVERIFY returns from this helper only. The test is marked as failed but its caller
// carries on.
void insertServer(const Row &r)
{
    QVERIFY(core::Db().execute(
        "INSERT INTO sys_gridmode (userid, objectname, fieldname, cname, showorder, visible, datatype, sysflag, width) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {QString::fromUtf8(r.user), QString::fromUtf8(r.object), QString::fromUtf8(r.field), QString::fromUtf8(r.caption),
         r.order, r.visible, QString::fromUtf8(r.type), r.sysFlag, r.width}));
}

// A list window of its own, wired as the list windows are: a header click
// sorts, a dragged width is saved.
struct ListWindow : QWidget {
    // A child of the window, which deletes it, so a test must not use the grid after its window is
    // gone.
    SpreadGrid *grid;
    // The window is shown by its constructor. Tests that use the mouse or header positions wait
    // for it to be exposed first.
    explicit ListWindow(const QString &object)
    {
        setObjectName(QStringLiteral("frmTest"));
        grid = new SpreadGrid(this);
        grid->setObjectName(QStringLiteral("Grid1"));
        grid->resize(800, 300);
        // The member named grid does not get in the way here, because a name before :: is looked
        // up among namespaces and types only.
        grid::SetupSpreadColumns(object, grid, 0, true, true);
        grid::SortAndKeepWidths(grid, object);
        show();
    }
};

} // namespace

// The tables' and views' columns: relation -> column -> type (all lower case).
using CatalogueColumns = QHash<QString, QHash<QString, QString>>;

// Reads ordinary tables, views and materialized views of the public schema. Positive attribute
// numbers leave out PostgreSQL's system columns, and format_type without a modifier gives the bare
// type name, which callers can compare with citext.
CatalogueColumns catalogueColumns()
{
    CatalogueColumns out;
    auto rs = core::Db().query(QStringLiteral(
        "SELECT lower(c.relname), lower(a.attname), format_type(a.atttypid, NULL) FROM pg_attribute a"
        " JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace"
        " WHERE n.nspname = 'public' AND a.attnum > 0 AND NOT a.attisdropped AND c.relkind IN ('r', 'v', 'm')"));
    // A failed query gives an empty catalogue and no error here, so a test that relies on the
    // catalogue has to check that it holds something known.
    for (int r = 0; rs && r < rs->recordCount(); ++r)
        out[rs->at(r, 0).toString()].insert(rs->at(r, 1).toString(), rs->at(r, 2).toString());
    return out;
}

// The keys of the "ORDER BY" clauses in a source text that sort by a
// caseless (citext) column as it is, as "line: key". A key's type is that
// of its column in the tables and views the text names; a name that is
// caseless in one of them and of another type in another counts too (its
// type is not plain from the text). Keys that are expressions, output
// positions or names no relation has are left alone.
QStringList caselessSortKeys(const QString &text, const CatalogueColumns &catalogue, int *clauses = nullptr)
{
    // Takes every identifier in the text, from code and SQL alike; the relations among them are
    // picked out below.
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    // Reads from ORDER BY to the quote that ends the C++ literal. An escaped character is passed
    // over as a pair, so a quoted name such as \"expenseid\" does not end the clause early.
    static const QRegularExpression clause(QStringLiteral("ORDER BY ((?:[^\"\\\\\n]|\\\\.)*)\""));
    // A plain key is one name, perhaps with an alias or quotes, followed by the end, a closing
    // parenthesis or a keyword such as DESC. The key lower(expenseid::text) does not match because
    // an opening parenthesis follows the first word, and consigncode = '' does not because of the
    // equals sign.
    static const QRegularExpression plainKey(
        QStringLiteral("^\\s*([\\w.\\\\\"]+)\\s*($|\\)|(ASC|DESC|NULLS|LIMIT|OFFSET|FOR)\\b)"),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
    // Lowered, as the names in the catalogue are, so that A_GZZB in a statement finds a_gzzb.
    QSet<QString> words;
    for (auto it = word.globalMatch(text); it.hasNext();)
        words.insert(it.next().captured().toLower());
    QStringList named;
    // Only relations named somewhere in the text are asked for types. A column name that occurs in
    // an unrelated table therefore does not lead to a report.
    for (auto it = catalogue.cbegin(); it != catalogue.cend(); ++it)
        if (words.contains(it.key()))
            named << it.key();
    QStringList found;
    for (auto it = clause.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (clauses)
            ++*clauses;
        // Counts the line breaks before the match and adds 1, which gives the line number an
        // editor shows.
        const int line = int(text.left(m.capturedStart()).count(u'\n')) + 1;
        // The keys: split at the commas outside parentheses.
        QStringList keys(QString{});
        // Above 0 inside parentheses, so the comma in coalesce(v.grp, -1) does not split the key.
        // The list starts with one empty text, so the first character has a key to go to.
        int depth = 0;
        for (const QChar ch : m.captured(1)) {
            depth += ch == u'(' ? 1 : ch == u')' ? -1 : 0;
            if (ch == u',' && depth == 0)
                keys << QString();
            else
                keys.last() += ch;
        }
        for (const QString &key : std::as_const(keys)) {
            const QRegularExpressionMatch k = plainKey.match(key);
            if (!k.hasMatch())
                continue;
            // Keeps what follows the last dot and drops quotes and backslashes: a.consigncode
            // becomes consigncode, and the escaped \"expenseid\" becomes expenseid.
            QString name = k.captured(1).section(u'.', -1);
            name.remove(u'\\').remove(u'"');
            name = name.toLower();
            // An output position such as 1 passes the pattern above too, but it is no column of
            // any relation, so its set stays empty and it is not reported.
            QSet<QString> types;
            for (const QString &relation : std::as_const(named))
                if (const auto c = catalogue.value(relation).constFind(name); c != catalogue.value(relation).cend())
                    types.insert(*c);
            // The key is reported as written, with its direction and whatever follows it, so that
            // it can be searched for in the source.
            if (types.contains(QStringLiteral("citext")))
                found << QStringLiteral("%1: %2").arg(line).arg(key.trimmed());
        }
    }
    return found;
}

// The tests run in one session with one user, so the server's layout rows and the user's local
// file outlive each test. Tests that count on either start with reset, while those that define
// their own columns do without it.
class TstGridLayout : public QObject {
    Q_OBJECT

    QString localPath() const { return grid::LocalGridLayout(core::login().userId).path(); }

    // factory: 0 none, 1 every factory row, 2 only those of another grid.
    void reset(int factory, bool defaults)
    {
        // Removes the rows of all users, including those a test uploaded or added for a grid of
        // its own.
        QVERIFY(core::Db().execute("DELETE FROM sys_gridmode"));
        // With 2 only the row of frmOther_Grid1 is inserted, which gives a server that has factory
        // rows but none for kObject.
        if (factory)
            for (const Row &r : kFactory)
                if (factory == 1 || QString::fromUtf8(r.object) != kObject)
                    insertServer(r);
        if (defaults)
            for (const Row &r : kDefault)
                insertServer(r);
        // With the file gone, the next window has to make it again from the server. It does not
        // matter if there was no file to remove.
        QFile::remove(localPath());
    }

    // Joins the texts of header row 0 from left to right. A grid without columns gives an empty
    // text, which layoutSources uses to tell that no layout was found.
    static QString captionsOf(SpreadGrid *g)
    {
        QStringList out;
        for (int c = 1; c <= g->MaxCols(); ++c)
            out << g->GetText(c, 0);
        return out.join(u'|');
    }

private slots:
    // Runs once before all tests, and none of them runs if it fails. The user ID is set here
    // because the path of the local file is derived from it.
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        core::editLogin().userId = QStringLiteral("tester");
    }

    // The hidden columns are given as numbers joined by commas. As columns count from 1, a
    // checkCol of 0 means that no column is a check column.
    void layoutSources_data()
    {
        QTest::addColumn<bool>("localRows");
        QTest::addColumn<int>("factory");
        QTest::addColumn<bool>("defaults");
        QTest::addColumn<QString>("captions");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<int>("checkCol");
        QTest::addColumn<bool>("warning");
        // The local rows win although the server holds factory and default rows as well.
        QTest::newRow("local file present") << true << 1 << true << "本地1|本地2" << "L1|L2" << "2" << 0 << false;
        // The captions come in ShowOrder, not in the order of kFactory. Columns 2 and 4 are hidden
        // for different reasons: 客户 is marked not visible, and ID is marked visible but carries
        // the system flag.
        QTest::newRow("only factory rows") << false << 1 << false << "业务编号|客户|审核|ID" << "JOBNO|KHMC|SH|ID"
                                           << "2,4" << 3 << false;
        // Here the user is warned and the default rows are used. The type CHECK of the second one
        // makes column 2 the check column.
        QTest::newRow("only default rows") << false << 0 << true << "默认A|默认B" << "A|B" << "" << 2 << true;
        QTest::newRow("neither") << false << 0 << false << "" << "" << "" << 0 << true;
        // Factory rows of other grids: the grid stays empty, without the warning or the default rows.
        QTest::newRow("factory rows exist, none for this grid") << false << 2 << true << "" << "" << "" << 0 << false;
    }
    void layoutSources()
    {
        QFETCH(bool, localRows);
        QFETCH(int, factory);
        QFETCH(bool, defaults);
        QFETCH(QString, captions);
        QFETCH(QString, fields);
        QFETCH(QString, hidden);
        QFETCH(int, checkCol);
        QFETCH(bool, warning);
        reset(factory, defaults);
        // The file and its rows are made before the window opens, so the window finds them and has
        // no need of the server's rows.
        if (localRows) {
            grid::LocalGridLayout local(core::login().userId);
            QString error;
            QVERIFY2(local.create(&error), qPrintable(error));
            grid::GridModeRow a, b;
            a.objectName = b.objectName = kObject;
            a.fieldName = "L1", a.cName = "本地1", a.showOrder = 1;
            b.fieldName = "L2", b.cName = "本地2", b.showOrder = 2, b.visible = 0;
            // Passed in the wrong order, to show that showOrder decides about the columns and not
            // the order of writing.
            QVERIFY2(local.replaceRows(kObject, {b, a}, &error), qPrintable(error));
        }
        test::MessageRecorder rec;
        ListWindow w(kObject);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        SpreadGrid *g = w.grid;
        QCOMPARE(captionsOf(g), captions);
        QStringList gotFields, gotHidden;
        for (int c = 1; c <= g->MaxCols(); ++c) {
            gotFields << g->DataField(c);
            if (g->ColHidden(c))
                gotHidden << QString::number(c);
            // Compared for every column, so a check column in the wrong place fails as well as a
            // missing one.
            QCOMPARE(g->colCellType(c) == CellType::CheckBox, c == checkCol);
        }
        QCOMPARE(gotFields.join(u'|'), fields);
        QCOMPARE(gotHidden.join(u','), hidden);
        QCOMPARE(rec.texts().contains(kWarning), warning);
        // A grid that got columns starts without rows; one that got no layout is left with a
        // single row.
        QCOMPARE(g->MaxRows(), captions.isEmpty() ? 1 : 0);
        // Four of the five factory rows are for this grid; the fifth belongs to frmOther_Grid1 and
        // is not counted here.
        if (factory == 1 && !localRows) // the file was made and holds the factory rows under the user's ID
            QCOMPARE(grid::LocalGridLayout(core::login().userId).rows(kObject)->size(), size_t(4));
    }

    // Every column of the local rows reads back as written, in the order
    // given, texts left empty (never null) included.
    void localRowsKeepEveryColumn()
    {
        reset(1, false);
        grid::LocalGridLayout local(core::login().userId);
        QString error;
        QVERIFY2(local.create(&error), qPrintable(error));
        grid::GridModeRow a, b;
        a.objectName = b.objectName = kObject;
        // The name mixes double and single quotes, and the caption holds a comma and brackets,
        // which would break a statement or a file format that did not escape them. The numbers
        // differ from the defaults, so a column that was not stored would show.
        a.fieldName = "F\"1'", a.cName = "名称,[引号]", a.horizontal = 2, a.width = 12.75, a.showOrder = 3,
        a.visible = 0, a.dataType = "Money", a.dataFormat = "#,##0.00", a.locked = 1, a.sysFlag = 1,
        a.groupName = "组甲", a.mhjs = 1;
        // The caption is a null text on purpose. It has to come back as an empty text that is not
        // null, as checked below.
        b.fieldName = "F2", b.cName = QString(), b.showOrder = 1;
        QVERIFY2(local.replaceRows(kObject, {a, b}, &error), qPrintable(error));
        // A new object does the reading, so the values do not come from the one that wrote them.
        const auto rows = grid::LocalGridLayout(core::login().userId).rows(kObject);
        QVERIFY(rows);
        QCOMPARE(rows->size(), size_t(2));
        const grid::GridModeRow &x = rows->at(1), &y = rows->at(0); // read in ShowOrder order
        // The user was not set in either row; replaceRows puts in the user the layout was opened
        // for.
        QCOMPARE(x.userId, core::login().userId);
        QCOMPARE(x.fieldName, a.fieldName);
        QCOMPARE(x.cName, a.cName);
        QCOMPARE(x.horizontal, 2);
        QCOMPARE(x.width, 12.75);
        QCOMPARE(x.showOrder, 3);
        QCOMPARE(x.visible, 0);
        QCOMPARE(x.dataType, a.dataType);
        QCOMPARE(x.dataFormat, a.dataFormat);
        QCOMPARE(x.locked, 1);
        QCOMPARE(x.sysFlag, 1);
        QCOMPARE(x.groupName, a.groupName);
        QCOMPARE(x.mhjs, 1);
        QCOMPARE(y.fieldName, QStringLiteral("F2"));
        QVERIFY(!y.cName.isNull() && y.cName.isEmpty());
        // Neither value was set for this row, so 10 and 1 are the defaults of GridModeRow, carried
        // through the file unchanged.
        QCOMPARE(y.width, 10.0);
        QCOMPARE(y.visible, 1);
    }

    // Reloading one grid's missing layout keeps the user's other grids.
    void reloadTouchesOneGrid()
    {
        reset(1, false);
        {
            // Opened and closed at once; its only purpose is to have the local file made from the
            // server's rows.
            ListWindow w(QStringLiteral("frmOther_Grid1")); // makes the file from the factory rows
        }
        grid::LocalGridLayout local(core::login().userId);
        // The width 33 marks the row as the user's own, since the factory width is 8. The result
        // of 1 is the number of rows changed.
        QVERIFY(local.updateWidth(QStringLiteral("frmOther_Grid1"), QStringLiteral("CODE"), 33) == 1);
        QString error;
        // Replacing with an empty list deletes this grid's rows and leaves those of other grids
        // alone.
        QVERIFY(local.replaceRows(kObject, {}, &error)); // this grid's rows are missing
        {
            ListWindow w(kObject);
            QCOMPARE(w.grid->MaxCols(), 4);
        }
        const auto other = local.rows(QStringLiteral("frmOther_Grid1"));
        QVERIFY(other && other->size() == 1);
        // Still 33 and not the factory's 8, so filling in the missing grid did not copy the other
        // one again.
        QCOMPARE(other->front().width, 33.0);
    }

    // A window's grids made ready together in an existing file: each grid
    // without local rows gets its factory rows, a grid the user has laid
    // out keeps its rows, and grids not named get none.
    void readyGridLayouts()
    {
        reset(1, false);
        // A factory row for a grid that the call below does not name; at the end it must not be in
        // the local file.
        insertServer({"system", "frmThird_Grid1", "Z", "其他", 1, 1, "", 0, 8});
        grid::LocalGridLayout local(core::login().userId);
        QString error;
        QVERIFY2(local.create(&error), qPrintable(error));
        grid::GridModeRow mine;
        mine.objectName = QStringLiteral("frmOther_Grid1");
        mine.fieldName = QStringLiteral("CODE"), mine.cName = QStringLiteral("我的"), mine.width = 31;
        QVERIFY2(local.replaceRows(mine.objectName, {mine}, &error), qPrintable(error));
        // The second name is given in capitals, to show that a name in other letters still leaves
        // the user's rows for that grid as they are.
        grid::ReadyGridLayouts({kObject, QStringLiteral("FRMOTHER_GRID1")});
        const auto test = grid::LocalGridLayout(core::login().userId).rows(kObject);
        QVERIFY(test);
        QStringList fields;
        for (const grid::GridModeRow &r : *test) {
            fields << r.fieldName;
            QCOMPARE(r.userId, core::login().userId);
        }
        // These are the four factory rows in ShowOrder, so in the checks below index 1 is KHMC and
        // index 2 is SH.
        QCOMPARE(fields.join(u'|'), QStringLiteral("JOBNO|KHMC|SH|ID"));
        QCOMPARE(test->at(2).dataType, QStringLiteral("Check"));
        QCOMPARE(test->at(1).width, 20.0);
        QCOMPARE(test->at(1).visible, 0);
        QCOMPARE(test->at(3).sysFlag, 1);
        const auto other = grid::LocalGridLayout(core::login().userId).rows(QStringLiteral("frmOther_Grid1"));
        QVERIFY(other && other->size() == 1);
        QCOMPARE(other->front().cName, QStringLiteral("我的"));
        // The factory row has width 8, so 31 shows that the user's row was not replaced.
        QCOMPARE(other->front().width, 31.0);
        QVERIFY(grid::LocalGridLayout(core::login().userId).rows(QStringLiteral("frmThird_Grid1"))->empty());
    }

    // The session's first list makes the file with every grid's factory
    // rows, so that a window opened later finds its own there.
    void firstListCopiesEveryGrid()
    {
        reset(1, false);
        {
            ListWindow first(QStringLiteral("frmOther_Grid1"));
            QCOMPARE(first.grid->MaxCols(), 1);
        }
        // No window with this grid has been opened in the test; its four rows came along when the
        // other grid's window made the file.
        QCOMPARE(grid::LocalGridLayout(core::login().userId).rows(kObject)->size(), size_t(4));
        QCOMPARE(grid::LocalGridLayout(core::login().userId).rows(QStringLiteral("frmOther_Grid1"))->size(), size_t(1));
    }

    // Rows read once are read again only when the file changed: through
    // this program or, going by the file's time, another one.
    void layoutReadAgainWhenChanged()
    {
        reset(1, false);
        grid::LocalGridLayout local(core::login().userId);
        QString error;
        QVERIFY2(local.create(&error), qPrintable(error));
        grid::GridModeRow a;
        a.objectName = kObject;
        a.fieldName = "L1", a.cName = "本地1", a.showOrder = 1;
        QVERIFY2(local.replaceRows(kObject, {a}, &error), qPrintable(error));
        // This first read is what makes the later checks worth something: from here on the rows
        // could be answered from memory, and a change must still be seen.
        QCOMPARE(grid::LocalGridLayout(core::login().userId).rows(kObject)->front().cName, QStringLiteral("本地1"));
        // A change made by the program itself has to be seen by the next read, without waiting for
        // the file's time to move.
        QCOMPARE(local.updateWidth(kObject, QStringLiteral("L1"), 21), 1);
        QCOMPARE(grid::LocalGridLayout(core::login().userId).rows(kObject)->front().width, 21.0);
        {
            // Another program changes the file.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("layout_other"));
            other.setDatabaseName(localPath());
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("UPDATE Sys_GridMode SET CName = '他处改名'")));
            // Ends the statement before the connection is closed. The enclosing block then
            // destroys the query and the connection object, because Qt requires that none is left
            // in use when removeDatabase is called.
            q.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("layout_other"));
        QFile file(localPath());
        // Qt can set the time of a file only while the file is open.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Set five seconds ahead, because the change above may fall into the same tick of the
        // file's clock as the last read and would then go unnoticed.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(grid::LocalGridLayout(core::login().userId).rows(kObject)->front().cName, QStringLiteral("他处改名"));
    }

    // A click on a column's header sorts the rows by it, the next click the other way.
    void headerClickSorts()
    {
        reset(1, false);
        ListWindow w(kObject);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        SpreadGrid *g = w.grid;
        const QStringList jobs{"J2", "J3", "J1"};
        // The layout leaves the grid without rows, so they are made here before they are filled.
        g->setMaxRows(int(jobs.size()));
        for (int r = 1; r <= jobs.size(); ++r)
            g->SetText(1, r, jobs[r - 1]);
        const auto column1 = [g] {
            QStringList out;
            for (int r = 1; r <= g->MaxRows(); ++r)
                out << g->GetText(1, r);
            return out.join(u'|');
        };
        // The direction of the next sort is shared by the whole program. It is reset so that the
        // first click sorts upwards whatever ran before.
        core::SortDescendingNext = false;
        QHeaderView *h = g->horizontalHeader();
        // The middle of the first header section, in the coordinates of the header's viewport,
        // which is the widget that receives the mouse events.
        const QPoint first(h->sectionViewportPosition(0) + h->sectionSize(0) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, first);
        QCOMPARE(column1(), QStringLiteral("J1|J2|J3"));
        QCOMPARE(g->GetText(1, 0), QStringLiteral("↑业务编号"));
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, first);
        QCOMPARE(column1(), QStringLiteral("J3|J2|J1"));
        // The arrow of the first sort has been replaced, not added to, so the caption does not
        // grow with each click.
        QCOMPARE(g->GetText(1, 0), QStringLiteral("↓业务编号"));
    }

    // Widths are counted in average characters of the grid's font. They are stored as whole
    // characters, and a half goes to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14.
    void widthsSurviveRestart_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<double>("chars");
        QTest::addColumn<bool>("drag");
        QTest::addColumn<double>("stored");
        // The column's field is JOBNO and its caption 业务编号, so the width has to be stored by the
        // field.
        QTest::newRow("dragged, field differs from caption") << 1 << 17.0 << true << 17.0;
        QTest::newRow("dragged check column") << 3 << 9.0 << true << 9.0;
        QTest::newRow("half goes down to even") << 1 << 12.5 << false << 12.0;
        QTest::newRow("half goes up to even") << 1 << 13.5 << false << 14.0;
    }
    void widthsSurviveRestart()
    {
        QFETCH(int, col);
        QFETCH(double, chars);
        QFETCH(bool, drag);
        QFETCH(double, stored);
        reset(1, false);
        // The user's uploaded rows on the server follow the dragged widths too.
        for (Row r : kFactory) {
            // Stored in capitals while the session's user is tester. The query for 'tester'
            // further down counts on the column being compared without regard to case.
            r.user = "TESTER";
            insertServer(r);
        }
        {
            ListWindow w(kObject);
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            const int cw = w.grid->fontMetrics().averageCharWidth();
            if (drag) {
                // Resizing the header section in pixels stands for the drag with the mouse; the
                // connections made in ListWindow have to do the saving.
                w.grid->horizontalHeader()->resizeSection(col - 1, int(chars) * cw);
            } else {
                // The int() on the drag path would cut off the half character, so these rows set
                // the width in characters and save it by a direct call.
                w.grid->setColWidth(col, chars);
                grid::SaveColumnWidth(w.grid, col, kObject);
            }
        }
        // The first window has been destroyed by now, so this one has to take its widths from what
        // was saved.
        ListWindow again(kObject);
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.grid->ColWidth(col), stored);
        // The view counts columns from 0 and in pixels, the grid from 1 and in characters. Both
        // are checked, so that the stored width is also the one on screen.
        QCOMPARE(again.grid->columnWidth(col - 1), qRound(stored * again.grid->fontMetrics().averageCharWidth()));
        const QVariant server = core::Db().scalar(
            "SELECT width FROM sys_gridmode WHERE userid = 'tester' AND objectname = ? AND fieldname = ?",
            {kObject, again.grid->DataField(col)});
        QCOMPARE(server.toString().toDouble(), stored);
        const QVariant factory = core::Db().scalar(
            "SELECT width FROM sys_gridmode WHERE userid = 'system' AND objectname = ? AND fieldname = ?",
            {kObject, again.grid->DataField(col)});
        // The factory row is shared by all users and must keep its own width: 11 for JOBNO and 6
        // for SH, neither of which is among the stored values tried.
        QVERIFY(factory.toString().toDouble() != stored);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("file");
        // The name is the user ID in capitals. Other characters become percent signs with the
        // hexadecimal bytes of their UTF-8 form, so 张 turns into %E5%BC%A0.
        QTest::newRow("plain") << "admin" << "ADMIN.ini";
        // Dots and slashes are encoded as well, so no user ID can lead the path out of the layout
        // folder.
        QTest::newRow("climbs out") << "../../etc/x" << "%2E%2E%2F%2E%2E%2FETC%2FX.ini";
        QTest::newRow("chinese") << "张" << "%E5%BC%A0.ini";
        // An empty ID still gets a name, a lone percent sign, and not a bare extension.
        QTest::newRow("empty") << "" << "%.ini";
    }
    void fileNames()
    {
        QFETCH(QString, user);
        QFETCH(QString, file);
        QCOMPARE(grid::LocalGridLayout::fileNameFor(user), file);
        const QString path = grid::LocalGridLayout(user).path();
        // The folder's path ends in a slash and absolutePath does not, hence the one added here.
        QCOMPARE(QFileInfo(path).absolutePath() + u'/', grid::LocalGridLayout::folder());
    }

    void fillByField()
    {
        reset(1, false);
        ListWindow w(kObject);
        // The columns come in another order than the grid's, in lower case and with one the grid
        // does not have. Values must find their column by field name without regard to case, and
        // the extra one is left out.
        auto rs = core::Db().query("SELECT 'J1' AS jobno, 1 AS id, true AS sh, 'extra' AS unused "
                                   "UNION ALL SELECT 'J2', 2, false, 'x'");
        QVERIFY(rs);
        grid::FillSpreadFromRecordset(&*rs, w.grid, 0);
        QCOMPARE(w.grid->MaxRows(), 2);
        QCOMPARE(w.grid->GetText(1, 2), QStringLiteral("J2"));
        QCOMPARE(w.grid->GetText(2, 1), QString()); // KHMC not in the recordset
        // A true from the database arrives in the check column as the text 1.
        QCOMPARE(w.grid->GetText(3, 1), QStringLiteral("1"));
        QCOMPARE(w.grid->GetText(4, 2), QStringLiteral("2")); // hidden system column still filled
    }

    // A list's captions head its columns whole, whether declared by the
    // window or taken from the layout: the server would hand back a name cut
    // to 63 bytes (21 Chinese characters).
    void listCaptionsArriveWhole_data()
    {
        QTest::addColumn<bool>("fromLayout");
        QTest::newRow("declared columns") << false;
        QTest::newRow("layout columns") << true;
    }
    void listCaptionsArriveWhole()
    {
        QFETCH(bool, fromLayout);
        const QString longCaption = QStringLiteral("投诉处理联系人信息及其备注说明与投诉实际处理时间和处理意见");
        // Makes sure the caption is long enough to be cut: its 29 characters take 87 bytes in
        // UTF-8.
        QVERIFY(longCaption.toUtf8().size() > 63);
        // The quotes inside the caption would end a quoted SQL name early if the caption were put
        // into the statement without escaping.
        const QString quoted = QStringLiteral("客户\"简称\"");
        grid::ListDefinition def;
        def.from = QStringLiteral(" FROM (VALUES ('K1', '甲'), ('K2', '乙')) AS v(code, name)");
        def.orderBy = QStringLiteral(" ORDER BY v.code");
        if (fromLayout) {
            // Clears all layout rows, so the two inserted below are the only ones the loader can
            // find for this object name.
            reset(0, false);
            def.objectName = QStringLiteral("frmLong_Grid1");
            const Row rows[] = {
                {"system", "frmLong_Grid1", "v.code", "", 1, 1, "", 0, 10},
                {"system", "frmLong_Grid1", "v.name", "", 2, 1, "", 0, 30},
            };
            // The byte arrays need names, because Row keeps only pointers. A temporary would be
            // gone before insertServer reads the text.
            const QByteArray longUtf8 = longCaption.toUtf8(), quotedUtf8 = quoted.toUtf8();
            Row first = rows[0], second = rows[1];
            first.caption = longUtf8.constData();
            second.caption = quotedUtf8.constData();
            insertServer(first);
            insertServer(second);
        } else {
            def.columns = {{QStringLiteral("v.code"), longCaption}, {QStringLiteral("v.name"), quoted}};
        }
        grid::ListLoader loader(def);
        SpreadGrid g;
        test::MessageRecorder rec;
        QVERIFY(loader.load(&g, {}));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(captionsOf(&g), longCaption + u'|' + quoted);
        // A loaded list names its fields by their captions, so a column is looked up by the whole
        // caption; a cut one would not be found.
        QCOMPARE(g.columnOfField(longCaption), 1);
        QCOMPARE(g.GetText(g.columnOfField(quoted), 2), QStringLiteral("乙"));
    }
    // A field that only colours its row: into a window's own columns it
    // takes none of them, else its column is hidden; rows appended go below
    // those the grid holds, which stay as they were.
    void rowColourFromUnshownField_data()
    {
        QTest::addColumn<bool>("intoGridColumns");
        QTest::addColumn<bool>("append");
        QTest::newRow("window's columns") << true << false;
        QTest::newRow("columns from the rows") << false << false;
        QTest::newRow("appended below") << true << true;
    }
    void rowColourFromUnshownField()
    {
        QFETCH(bool, intoGridColumns);
        QFETCH(bool, append);
        grid::ListDefinition def;
        // The second field is only a condition for the colour. It is true for K2 alone, whose live
        // value is 0.
        def.columns = {{QStringLiteral("v.code"), QStringLiteral("编号")},
                       {QStringLiteral("v.live = 0"), QStringLiteral("作废")},
                       {QStringLiteral("v.name"), QStringLiteral("名称")}};
        def.from = QStringLiteral(" FROM (VALUES ('K1', 1, '甲'), ('K2', 0, '乙'), ('K3', 1, '丙')) AS v(code, live, name)");
        def.orderBy = QStringLiteral(" ORDER BY v.code");
        // An index into the columns above, counted from 0, so 1 is the condition and not the code.
        def.colorField = 1;
        // The condition reaches the rule as text, 1 for true. An invalid QColor means that the row
        // gets no colour.
        def.rowForeColor = [](const QString &voided) { return voided == u"1" ? QColor(Qt::red) : QColor(); };
        SpreadGrid g;
        if (intoGridColumns) {
            g.setMaxCols(2);
            def.intoGridColumns = true;
            // Gives the grid column for each field in turn, where 0 means none: the code goes to
            // column 1, the condition nowhere and the name to column 2.
            def.fieldColumns = {1, 0, 2};
        }
        // The number of rows above the loaded ones. All row numbers below are shifted by it, so K2
        // is in row 2 or, when appended, in row 3.
        const int kept = append ? 1 : 0;
        if (append) {
            def.appendRows = true;
            g.setMaxRows(1);
            g.SetText(1, 1, QStringLiteral("K0"));
            g.SetText(2, 1, QStringLiteral("原有"));
        }
        grid::ListLoader loader(def);
        QVERIFY(loader.load(&g, {}));
        // Counts the rows read by this load, without the one the grid already held.
        QCOMPARE(loader.rowsLoaded(), 3);
        QCOMPARE(g.MaxRows(), kept + 3);
        // When the columns come from the rows, the condition takes column 2, which is hidden, and
        // the name moves on to column 3.
        const int name = intoGridColumns ? 2 : 3;
        QCOMPARE(g.MaxCols(), intoGridColumns ? 2 : 3);
        if (!intoGridColumns)
            QVERIFY(g.ColHidden(2));
        if (append)
            QCOMPARE(g.GetText(2, 1), QStringLiteral("原有"));
        QCOMPARE(g.GetText(1, kept + 2), QStringLiteral("K2"));
        QCOMPARE(g.GetText(name, kept + 2), QStringLiteral("乙"));
        QCOMPARE(g.cellForeColor(1, kept + 2), QColor(Qt::red));
        QCOMPARE(g.cellForeColor(name, kept + 2), QColor(Qt::red));
        // The rows before and after K2 are checked too, so a colour spread over the whole grid
        // would fail.
        QVERIFY(g.cellForeColor(name, kept + 1) != QColor(Qt::red));
        QVERIFY(g.cellForeColor(1, kept + 3) != QColor(Qt::red));
    }

    // Rows put in at a row of the grid: the rows it held move down with
    // their values and colours; past the last row they go below.
    void rowsInsertedAtRow_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("at the top") << 1 << 2 << QStringList{"K1", "K2", "K0a", "K0b"};
        QTest::newRow("between") << 2 << 2 << QStringList{"K0a", "K1", "K2", "K0b"};
        // Row 9 lies far beyond the two rows held; the new rows follow directly and no empty rows
        // come between.
        QTest::newRow("past the last row") << 9 << 2 << QStringList{"K0a", "K0b", "K1", "K2"};
        QTest::newRow("into an empty grid") << 1 << 0 << QStringList{"K1", "K2"};
    }
    void rowsInsertedAtRow()
    {
        QFETCH(int, at);
        QFETCH(int, kept);
        QFETCH(QStringList, codes);
        SpreadGrid g;
        g.setMaxCols(2);
        g.setDataField(1, QStringLiteral("编号"));
        g.setDataField(2, QStringLiteral("名称"));
        g.setMaxRows(kept);
        for (int r = 1; r <= kept; ++r) {
            g.SetText(1, r, r == 1 ? QStringLiteral("K0a") : QStringLiteral("K0b"));
            g.SetText(2, r, QStringLiteral("原有%1").arg(r));
        }
        // Colours both cells of the first row only, so that the checks can tell whether the colour
        // moved with its row or stayed at its old place.
        if (kept > 0)
            g.setBlockForeColor(1, 1, 2, 1, QColor(Qt::blue));
        grid::ListDefinition def;
        def.columns = {{QStringLiteral("v.code"), QStringLiteral("编号")}, {QStringLiteral("v.name"), QStringLiteral("名称")}};
        def.from = QStringLiteral(" FROM (VALUES ('K1', '甲'), ('K2', '乙')) AS v(code, name)");
        def.orderBy = QStringLiteral(" ORDER BY v.code");
        def.intoGridColumns = true;
        // A grid row counted from 1. The first row read is put there and the others follow it.
        def.insertAtRow = at;
        grid::ListLoader loader(def);
        QVERIFY(loader.load(&g, {}));
        QCOMPARE(loader.rowsLoaded(), 2);
        QStringList shown;
        for (int r = 1; r <= g.MaxRows(); ++r)
            shown << g.GetText(1, r);
        QCOMPARE(shown, codes);
        // Positions in the expected list count from 0 and grid rows from 1, hence the 1 added here
        // and below.
        QCOMPARE(g.GetText(2, int(codes.indexOf(QStringLiteral("K2"))) + 1), QStringLiteral("乙"));
        if (kept > 0) {
            const int first = int(codes.indexOf(QStringLiteral("K0a"))) + 1;
            QCOMPARE(g.GetText(2, first), QStringLiteral("原有1"));
            QCOMPARE(g.GetText(2, int(codes.indexOf(QStringLiteral("K0b"))) + 1), QStringLiteral("原有2"));
            QCOMPARE(g.cellForeColor(2, first), QColor(Qt::blue));
            // The new row must not take over the colour of the row it pushed down. When inserted
            // at the top, K1 stands just where the blue row was.
            QVERIFY(g.cellForeColor(2, int(codes.indexOf(QStringLiteral("K1"))) + 1) != QColor(Qt::blue));
        }
    }

    // A list loaded again into a grid that shows it ends as the same list
    // loaded into a new grid: captions, fields, kinds, widths (narrower
    // again after wide values), hidden columns, rows, colours, the first
    // row active and the left edge shown.
    void reloadEndsAsFreshLoad_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("twoColumns");
        // K2 is listed by both loads but is coloured only in the first, and the new names are one
        // character long where the old ones had sixty. A width, text or colour left behind would
        // show.
        QTest::newRow("same columns, shorter values")
            << QStringLiteral(" FROM (VALUES ('K2', 1, '乙'), ('K3', 0, '丙')) AS v(code, voided, name)") << false;
        // The condition matches no row, so only the columns are compared, and the old rows have to
        // be gone.
        QTest::newRow("same columns, no row") << QStringLiteral(" FROM (VALUES ('K2', 1, '乙')) AS v(code, voided, name)"
                                                               " WHERE v.code = 'none'")
                                              << false;
        QTest::newRow("other columns") << QStringLiteral(" FROM (VALUES ('K2', 1, '乙')) AS v(code, voided, name)") << true;
    }
    void reloadEndsAsFreshLoad()
    {
        QFETCH(QString, from);
        QFETCH(bool, twoColumns);
        // Builds the same list for all three loaders, so that any difference between the grids
        // comes from the reload. Leaving out the last column does not disturb colorField, which
        // points to the second.
        auto definition = [](const QString &source, bool two) {
            grid::ListDefinition def;
            def.columns = {{QStringLiteral("v.code"), QStringLiteral("编号")},
                           {QStringLiteral("v.voided"), QStringLiteral("作废")},
                           {QStringLiteral("v.name"), QStringLiteral("名称")}};
            if (two)
                def.columns.pop_back();
            def.from = source;
            def.orderBy = QStringLiteral(" ORDER BY v.code");
            def.colorField = 1;
            def.rowForeColor = [](const QString &voided) { return voided == u"1" ? QColor(Qt::red) : QColor(); };
            return def;
        };
        const QString wide = QString(60, u'宽');
        SpreadGrid g;
        // Narrow enough for the wide names to overflow, so that the grid can be scrolled sideways
        // before the reload.
        g.resize(200, 200);
        g.show();
        {
            grid::ListLoader first(definition(
                QStringLiteral(" FROM (VALUES ('K1', 0, '%1'), ('K2', 1, '%1'), ('K9', 0, '%1')) AS v(code, voided, name)").arg(wide),
                false));
            QVERIFY(first.load(&g, {}));
        }
        g.setColWidth(1, 35); // a width of the last load, not stored as the user's
        // Lets the view work out its layout, since the scroll bar has no proper maximum until
        // then.
        QApplication::processEvents();
        g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
        // Makes sure the grid really is scrolled; otherwise the check for the left edge at the end
        // would prove nothing.
        QVERIFY(g.horizontalScrollBar()->value() > 0);
        grid::ListLoader again(definition(from, twoColumns));
        QVERIFY(again.load(&g, {}));
        // The measure for everything below: a grid of the same size that has seen only the second
        // list.
        SpreadGrid fresh;
        fresh.resize(200, 200);
        fresh.show();
        grid::ListLoader once(definition(from, twoColumns));
        QVERIFY(once.load(&fresh, {}));
        QApplication::processEvents();
        QCOMPARE(g.MaxCols(), fresh.MaxCols());
        QCOMPARE(g.MaxRows(), fresh.MaxRows());
        for (int c = 1; c <= fresh.MaxCols(); ++c) {
            QCOMPARE(g.GetText(c, 0), fresh.GetText(c, 0));
            QCOMPARE(g.DataField(c), fresh.DataField(c));
            QCOMPARE(g.colCellType(c), fresh.colCellType(c));
            // The grid's own record and the state of the view's section are both compared, because
            // they are kept apart and could disagree after a reload.
            QCOMPARE(g.ColHidden(c), fresh.ColHidden(c));
            QCOMPARE(g.isColumnHidden(c - 1), fresh.isColumnHidden(c - 1));
            QCOMPARE(g.ColWidth(c), fresh.ColWidth(c));
            if (!fresh.isColumnHidden(c - 1))
                QCOMPARE(g.columnWidth(c - 1), fresh.columnWidth(c - 1));
            for (int r = 1; r <= fresh.MaxRows(); ++r) {
                QCOMPARE(g.GetText(c, r), fresh.GetText(c, r));
                QCOMPARE(g.cellForeColor(c, r), fresh.cellForeColor(c, r));
            }
        }
        QCOMPARE(g.ActiveRow(), fresh.ActiveRow());
        QCOMPARE(g.ActiveCol(), fresh.ActiveCol());
        QCOMPARE(g.horizontalScrollBar()->value(), 0);
    }

    // A column the list keeps hidden stays hidden through a reload: its
    // section never shows, nor does a reload of the same list resize any.
    void hiddenColumnsStayHidden()
    {
        grid::ListDefinition def;
        def.columns = {{QStringLiteral("v.code"), QStringLiteral("编号")}, {QStringLiteral("v.name"), QStringLiteral("名称")}};
        def.from = QStringLiteral(" FROM (VALUES ('K1', '甲'), ('K2', '乙')) AS v(code, name)");
        // Hidden columns are counted from 1 like the grid's own, unlike colorField, which counts
        // from 0.
        def.hiddenColumns = {1};
        SpreadGrid g;
        g.resize(300, 200);
        g.show();
        QVERIFY(grid::ListLoader(def).load(&g, {}));
        QVERIFY(g.ColHidden(1));
        QVERIFY(g.isColumnHidden(0));
        QVERIFY(!g.isColumnHidden(1));
        // Set up after the first load, so it counts only what the reload does. A header also
        // reports a resize when a hidden section is shown or hidden, so a count of 0 proves that
        // the column did not appear even for a moment.
        QSignalSpy resized(g.horizontalHeader(), &QHeaderView::sectionResized);
        QVERIFY(grid::ListLoader(def).load(&g, {}));
        QVERIFY(g.isColumnHidden(0));
        QCOMPARE(g.GetText(2, 2), QStringLiteral("乙"));
        QCOMPARE(resized.count(), 0);
    }

    // Lists ordered by caseless keys sort them by their lowered text: the
    // order must be the column's own, whatever the letters, digits, marks
    // and scripts of the keys (each key unique without its case, as the
    // lists' keys are).
    void caselessOrderIsTheColumnsOrder_data()
    {
        QTest::addColumn<QStringList>("keys");
        // Zeros and lengths are mixed on purpose: ZD01 against zd1, and nine against ten
        // characters, where a sort by number would give another order than a sort by text.
        QTest::newRow("bill numbers") << QStringList{QStringLiteral("ZDFB000010"), QStringLiteral("zdfb000002"),
                                                     QStringLiteral("ZDFB00009"), QStringLiteral("ZDBX000001"),
                                                     QStringLiteral("zd1"), QStringLiteral("ZD01")};
        QTest::newRow("marks and blanks") << QStringList{QStringLiteral("ZD-01"), QStringLiteral("zd 01"),
                                                         QStringLiteral("Zd_01"), QStringLiteral("zd.01"), QString(),
                                                         QStringLiteral(" a"), QStringLiteral("A b"), QStringLiteral("ab")};
        QTest::newRow("digits first") << QStringList{QStringLiteral("123"), QStringLiteral("0123"), QStringLiteral("-1"),
                                                     QStringLiteral("1a"), QStringLiteral("1B"), QStringLiteral("Z9")};
        // Includes letters whose lower or upper form is special, such as ß and the dotted capital
        // İ, where lowering a text could differ from comparing without case.
        QTest::newRow("other scripts") << QStringList{QStringLiteral("工作号12"), QStringLiteral("工作号2"),
                                                      QStringLiteral("ÄBC"), QStringLiteral("abc"), QStringLiteral("Éd"),
                                                      QStringLiteral("ed"), QStringLiteral("ß"), QStringLiteral("SS"),
                                                      QStringLiteral("Ω1"), QStringLiteral("ω2"), QStringLiteral("İ")};
    }
    void caselessOrderIsTheColumnsOrder()
    {
        QFETCH(QStringList, keys);
        QStringList rows;
        QVariantList values;
        for (const QString &k : keys) {
            // Each key is a bound value cast to citext, which makes k a caseless column without
            // the need for a table.
            rows << QStringLiteral("(?::citext)");
            values << k;
        }
        // The result column has another name than k. If it were called k, ORDER BY k would sort
        // the plain text shown and not the caseless column.
        const QString from = QStringLiteral("SELECT k::text AS shown FROM (VALUES %1) AS t (k)").arg(rows.join(u','));
        const auto read = [&](const QString &order) {
            QStringList out;
            auto rs = core::Db().query(from + order, values);
            for (int r = 0; rs && r < rs->recordCount(); ++r)
                out << rs->at(r, 0).toString();
            return out;
        };
        const QStringList byColumn = read(QStringLiteral(" ORDER BY k"));
        // A failed query gives an empty list. Without this check two failures would compare as
        // equal.
        QCOMPARE(byColumn.size(), keys.size());
        // OrderByCaseless returns the whole clause with its leading blank, so it can be put
        // directly behind the statement.
        QCOMPARE(read(grid::OrderByCaseless({QStringLiteral("k")})), byColumn);
    }

    // The scan below finds a caseless key sorted as it is, under an alias,
    // quoted, descending or after another key, and leaves the lowered key,
    // a key of another type and an output position alone.
    void caselessSortKeysFound_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("found");
        const QString from = QStringLiteral("def.from = QStringLiteral(\" FROM bus_expense a\");\n");
        QTest::newRow("plain") << from + "def.orderBy = QStringLiteral(\" ORDER BY expenseid\");"
                               << QStringList{QStringLiteral("2: expenseid")};
        // The first key, aid, is of another type and is not reported. The second is, together with
        // its direction and the limit behind it.
        QTest::newRow("alias, descending, second") << from + "q(\"SELECT 1 FROM bus_expense ORDER BY a.aid, a.consigncode DESC LIMIT 1\");"
                                                   << QStringList{QStringLiteral("2: a.consigncode DESC LIMIT 1")};
        QTest::newRow("quoted") << from + "def.orderBy = QStringLiteral(\" ORDER BY \\\"expenseid\\\"\");"
                                << QStringList{QStringLiteral("2: \\\"expenseid\\\"")};
        // Four keys that must not be reported: two are expressions, one is a number column and one
        // is a position that matches no column name.
        QTest::newRow("lowered, other type, position, expression")
            << from + "def.orderBy = QStringLiteral(\" ORDER BY lower(expenseid::text), aid, 1, consigncode = '' DESC\");"
            << QStringList{};
        // The column exists, but the text does not name its table, so its type cannot be told and
        // it is left alone.
        QTest::newRow("relation not named") << QStringLiteral("q(\"SELECT 1 FROM x ORDER BY expenseid\");") << QStringList{};
    }
    void caselessSortKeysFound()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, found);
        QCOMPARE(caselessSortKeys(source, catalogueColumns()), found);
    }

    // No statement of a file that declares or loads a list sorts by a
    // caseless column as it is: such a sort lowers both texts on every
    // comparison, which made sorting most of a long list's read; the lowered
    // text (OrderByCaseless) gives the same order. Every source file of the
    // program is read, so a list added later is looked at too.
    void noListSortsCaselessKeysAsTheyAre()
    {
        const QDir root(qEnvironmentVariable("VT_SOURCE_DIR"));
        // The test reads the source tree at run time, so the environment variable has to point to
        // its root.
        QVERIFY2(root.exists(QStringLiteral("client")), "VT_SOURCE_DIR is not set");
        const CatalogueColumns catalogue = catalogueColumns();
        // With an empty catalogue no key would count as caseless and the test would pass without
        // looking at anything; a column known to be caseless rules that out.
        QVERIFY(catalogue.value(QStringLiteral("bus_expense")).value(QStringLiteral("expenseid")) == u"citext");
        // Marks a file as one that deals with lists. Statements in other files are not looked at.
        static const QRegularExpression listFile(QStringLiteral("ListDefinition|ListLoader|loadFeeRows|jobFeeList"));
        QStringList found;
        int files = 0, clauses = 0;
        for (const char *dir : {"client", "designer", "settingslibs"}) {
            QDirIterator it(root.filePath(QString::fromLatin1(dir)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(f.readAll());
                if (!listFile.match(text).hasMatch())
                    continue;
                ++files;
                for (const QString &key : caselessSortKeys(text, catalogue, &clauses))
                    found << root.relativeFilePath(f.fileName()) + u':' + key;
            }
        }
        // A lower bound on what was scanned, so that a moved folder or a pattern that no longer
        // matches makes the test fail and not pass empty.
        QVERIFY2(files > 50 && clauses > 100, qPrintable(QStringLiteral("%1 files, %2 clauses").arg(files).arg(clauses)));
        // Each entry gives the file, the line and the key, so the failure message leads straight
        // to the clause.
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    // The lists that now sort by the lowered key read the same rows in the
    // same order as they did sorted by the caseless column: jobs, fees,
    // statements and invoices numbered in mixed case, with marks, blanks,
    // digits first and other scripts, beside what the database holds. (The
    // keys are shown as text under other names: a result column named as
    // the key would be what "ORDER BY key" sorts.)
    void listsReadTheirOldOrder_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("fee search") << QStringLiteral("SELECT consigncode::text AS k1, expenseid::text AS k2 FROM vw_expensesearch"
                                                      " WHERE bdelflag = 0")
                                    << QStringList{QStringLiteral("consigncode"), QStringLiteral("expenseid")};
        // A filter with sums and flags; the fees inserted below are made to pass it.
        QTest::newRow("write-off fee picker")
            << QStringLiteral("SELECT a.consigncode::text AS k1, a.expenseid::text AS k2 FROM bus_expense a"
                              " LEFT JOIN info_expensetype c ON c.expensetypeid = a.expensetypeid"
                              " LEFT JOIN a_wtjh2 d ON d.ywlsh = a.consigncode"
                              " WHERE abs(a.expensesum) - coalesce(a.commision, 0) - coalesce(a.apportionamount, 0) > 0"
                              " AND a.bdelflag = 0 AND a.bauditing = 1")
            << QStringList{QStringLiteral("a.consigncode"), QStringLiteral("a.expenseid")};
        QTest::newRow("job list") << QStringLiteral("SELECT A_GZZB.GZH::text AS k1 FROM A_GZZB WHERE A_GZZB.SC = 0")
                                  << QStringList{QStringLiteral("A_GZZB.GZH")};
        QTest::newRow("statement search") << QStringLiteral("SELECT a.accountid::text AS k1 FROM bus_statementaccount a")
                                          << QStringList{QStringLiteral("a.accountid")};
        QTest::newRow("invoice search") << QStringLiteral("SELECT bus_invoice.InvoiceID::text AS k1 FROM bus_invoice")
                                        << QStringList{QStringLiteral("bus_invoice.InvoiceID")};
    }
    void listsReadTheirOldOrder()
    {
        QFETCH(QString, statement);
        QFETCH(QStringList, keys);
        // Twelve numbers that mix case, marks, a blank, leading digits and other scripts. No two
        // are equal without their case, so their order is fully settled.
        const QStringList numbers{QStringLiteral("mixA-01"), QStringLiteral("MIXA_02"), QStringLiteral("Mixa.03"),
                                  QStringLiteral("mixa 04"), QStringLiteral("MIXa05"), QStringLiteral("mixA5"),
                                  QStringLiteral("工作号Mix1"), QStringLiteral("ÄMIX"), QStringLiteral("amix"),
                                  QStringLiteral("-MIX"), QStringLiteral("0mix"), QStringLiteral("zMIX")};
        // The rows are inserted within a transaction and read inside it, so they can be taken back
        // together and the other tests do not see them.
        QVERIFY(core::Db().begin());
        for (const QString &n : numbers) {
            QVERIFY(core::Db().execute(
                QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, sc) VALUES (?, ?, '海运出口', 0)"), {n, n}));
            // Two fees for each job, such as mixA-01-f1 and MIXA-01_F2. They share the first sort
            // key, so the second one decides between them. The sum of 10 and the flags 0 and 1 let
            // them through the write-off picker's filter.
            for (const QString &fee : {n + QStringLiteral("-f1"), n.toUpper() + QStringLiteral("_F2")})
                QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, bdelflag,"
                                                          " bauditing, expensesum) VALUES (?, ?, 0, 1, 10)"),
                                           {fee, n}));
            QVERIFY(core::Db().execute(
                QStringLiteral("INSERT INTO bus_statementaccount (accountid, accountcurr, delflag) VALUES (?, 'CNY', 0)"), {n}));
            QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO bus_invoice (invoiceid, invoicecurrtype, delflag) VALUES (?, 'CNY', 0)"),
                                       {n}));
        }
        // Turns every row into one text, so that the lists compare the shown keys and their order
        // at once.
        const auto read = [&](const QString &order) {
            QStringList out;
            auto rs = core::Db().query(statement + order);
            for (int r = 0; rs && r < rs->recordCount(); ++r) {
                QStringList row;
                for (int c = 0; c < rs->fieldCount(); ++c)
                    row << rs->at(r, c).toString();
                out << row.join(u'|');
            }
            return out;
        };
        const QStringList before = read(QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", ")));
        const QStringList after = read(grid::OrderByCaseless(keys));
        // Rolled back before the lists are compared, so a difference between them does not leave
        // the rows in the database.
        QVERIFY(core::Db().rollback());
        // Both lists would be equal if both queries failed. At least the twelve inserted numbers
        // have to be there.
        QVERIFY2(before.size() >= numbers.size(), qPrintable(QString::number(before.size())));
        QCOMPARE(after, before);
    }

    // Every list the loader fills opens its columns wide enough for their
    // values, up to a limit, and never narrower than they were set up.
    void columnsFitTheirValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("preset");
        QTest::addColumn<int>("minPixels");
        QTest::addColumn<int>("maxPixels");
        // The limits are worked out from the font the grid uses on this machine, so the test does
        // not depend on fixed pixel counts.
        const QFontMetrics fm = SpreadGrid().fontMetrics();
        const int cw = std::max(1, fm.averageCharWidth());
        const QString code = QStringLiteral("ME261100-2026-000123");
        // The column must be at least as wide as the text. The upper bound leaves 12 pixels and
        // one character for margins and rounding, so that a column far too wide fails as well.
        QTest::newRow("long code widens") << code << 6.0 << fm.horizontalAdvance(code)
                                          << fm.horizontalAdvance(code) + 12 + cw;
        // The value would fit into much less, but the width of 30 characters set beforehand has to
        // stay as it is.
        QTest::newRow("short value keeps a wide column") << QStringLiteral("A") << 30.0 << 30 * cw << 30 * cw;
        // The text would need far more than 40 average characters, where the widening stops. A few
        // pixels either way are allowed.
        QTest::newRow("long remark stops at the limit") << QString(300, u'V') << 6.0 << 40 * cw - 4 << 40 * cw + 2;
    }
    void columnsFitTheirValues()
    {
        QFETCH(QString, value);
        QFETCH(double, preset);
        QFETCH(int, minPixels);
        QFETCH(int, maxPixels);
        SpreadGrid g;
        g.setMaxCols(1);
        g.SetText(1, 0, QStringLiteral("编号"));
        g.setDataField(1, QStringLiteral("code"));
        g.setColWidth(1, preset);
        // Listens for the signal of a changed column width. Widening by the loader must not send
        // it, or it would look like a width set by the user.
        QSignalSpy userWidths(&g, &SpreadGrid::ColWidthChange);
        grid::ListDefinition def;
        // The value is passed as a bound parameter, and the cast tells the server its type, which
        // it could not work out from a bare placeholder.
        def.selectList = QStringLiteral("SELECT CAST(? AS text) AS code");
        def.fixed.values << value;
        def.intoGridColumns = true;
        grid::ListLoader loader(def);
        QVERIFY(loader.load(&g, {}));
        QCOMPARE(g.GetText(1, 1), value);
        QVERIFY2(g.columnWidth(0) >= minPixels && g.columnWidth(0) <= maxPixels,
                 qPrintable(QStringLiteral("%1 not in %2..%3").arg(g.columnWidth(0)).arg(minPixels).arg(maxPixels)));
        QVERIFY(userWidths.isEmpty());
    }
    // A list longer than a page: the first page only is read with the
    // list; the rest comes as the clerk scrolls to the end, and whatever
    // works on every row (a pass over MaxRows, a sort, the totals row, an
    // export) reads the rest first. Pages follow the order made unique by
    // the row's key: rows of one group never repeat or go missing.
    void longListReadAPageAtATime_data()
    {
        QTest::addColumn<QString>("use");
        QTest::newRow("scrolled to the end") << QStringLiteral("scroll");
        QTest::newRow("every row asked for") << QStringLiteral("rows");
        QTest::newRow("sorted by a column") << QStringLiteral("sort");
        QTest::newRow("totals row") << QStringLiteral("totals");
        QTest::newRow("exported") << QStringLiteral("export");
        QTest::newRow("figures from the server") << QStringLiteral("figures");
        // A row held deleted by the program: the next page starts a row
        // earlier, so that none is skipped.
        QTest::newRow("a row deleted here") << QStringLiteral("deleted");
        // Select-all selects every row of the list, not the rows held; the
        // clerk may cancel the reading, and then nothing more is selected.
        QTest::newRow("all selected") << QStringLiteral("select all");
        QTest::newRow("select-all cancelled") << QStringLiteral("select all cancelled");
    }
    void longListReadAPageAtATime()
    {
        QFETCH(QString, use);
        // Six pages, the last with three rows. The sizes do not divide evenly, so groups are cut
        // by page ends: group 0 has the seven rows 3, 6, 9, 12, 15, 18 and 21, and the first page
        // ends after 12.
        constexpr int kRows = 23, kPage = 4;
        grid::ListDefinition def;
        def.columns = {{QStringLiteral("v.id"), QStringLiteral("编号")},
                       {QStringLiteral("v.grp"), QStringLiteral("组")},
                       {QStringLiteral("v.amount"), QStringLiteral("金额")}};
        // The temporary table lasts as long as the session, so the one left by the data row before
        // has to go first. A real table is needed because one case deletes a row from it.
        QVERIFY(core::Db().execute(QStringLiteral("DROP TABLE IF EXISTS pg_temp.paged_rows")));
        QVERIFY(core::Db().execute(QStringLiteral("CREATE TEMP TABLE paged_rows AS SELECT i AS id, i % 3 AS grp,"
                                                  " i * 1.5 AS amount FROM generate_series(1, %1) AS i")
                                       .arg(kRows)));
        def.from = QStringLiteral(" FROM paged_rows AS v");
        // Orders by group only, which leaves the rows of a group in no fixed order. The row key
        // below completes it, so that a page can go on exactly where the last one ended.
        def.orderBy = QStringLiteral(" ORDER BY v.grp");
        def.rowKey = {QStringLiteral("v.id")};
        def.pageRows = kPage;
        // Each row coloured as it comes, on whichever page.
        def.rowColor = [](const SpreadGrid *grid, int row) {
            return grid->GetText(1, row).toInt() > 20 ? QColor(Qt::red) : QColor();
        };
        QStringList expected; // by group, then by key
        for (int g = 0; g < 3; ++g)
            for (int i = 1; i <= kRows; ++i)
                if (i % 3 == g)
                    expected << QString::number(i);
        SpreadGrid g;
        // Low enough for the first page not to fit, so that there is something to scroll.
        g.resize(300, 90);
        g.show();
        grid::ListLoader loader(def);
        QVERIFY(loader.load(&g, {}));
        QCOMPARE(loader.rowsLoaded(), kPage);
        // loadedRows only tells how many rows are held. Asking MaxRows here would read the rest
        // and spoil the test.
        QCOMPARE(g.loadedRows(), kPage);
        QVERIFY(g.hasPendingRows());
        // The status line's count comes from the server, no row read for it.
        QCOMPARE(g.listRowCount(), kRows);
        QCOMPARE(g.loadedRows(), kPage);
        // Goes by loadedRows for the same reason, so that looking at the rows does not itself
        // bring in more of them.
        const auto ids = [&g] {
            QStringList out;
            for (int r = 1; r <= g.loadedRows(); ++r)
                out << g.GetText(1, r);
            return out;
        };
        QCOMPARE(ids(), expected.mid(0, kPage));
        if (use == u"scroll") {
            // The next page when the clerk reaches the end, not the rest.
            QScrollBar *bar = g.verticalScrollBar();
            bar->setValue(bar->maximum());
            // One move to the end brings more rows but not the whole list.
            QVERIFY(g.loadedRows() > kPage && g.loadedRows() < kRows);
            // Every page moves the maximum further down, so the bar is set again each time. The
            // limit of 20 turns a list that never ends into a failed check and not an endless
            // loop.
            for (int i = 0; i < 20 && g.hasPendingRows(); ++i) {
                bar->setValue(bar->maximum());
                QCoreApplication::processEvents();
            }
            QVERIFY(!g.hasPendingRows());
            QCOMPARE(ids(), expected);
        } else if (use == u"rows") {
            // The question itself reads the remaining pages, so the answer is the whole list and
            // not the four rows held before.
            QCOMPARE(g.MaxRows(), kRows);
            QCOMPARE(ids(), expected);
        } else if (use == u"sort") {
            g.sortRows(1, false);
            QCOMPARE(g.loadedRows(), kRows);
            // Sorted downwards as numbers, 23 comes first. A sort of texts would put 9 on top, and
            // a sort of the first page alone would give 12.
            QCOMPARE(g.GetText(1, 1), QString::number(kRows));
            QCOMPARE(g.GetText(1, kRows), QStringLiteral("1"));
        } else if (use == u"totals") {
            g.setTotalsRow(true);
            // The amounts are 1.5 times the numbers 1 to 23, and so add up to 1.5 * 23 * 24 / 2 =
            // 414. The first page alone would give 45.
            QCOMPARE(g.totalText(3).toDouble(), 1.5 * kRows * (kRows + 1) / 2);
        } else if (use == u"export") {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("list.txt"));
            QString why;
            QVERIFY2(grid::ExportSpreadToText(&g, path, u'\t', &why), qPrintable(why));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
            // The header line and the 23 rows.
            QCOMPARE(lines.size(), kRows + 1);
        } else if (use.startsWith(u"select all")) {
            const bool cancel = use.endsWith(u"cancelled");
            int shown = 0;
            // Counts the dialogs and, in the cancelled case, presses cancel as soon as the dialog
            // is shown. The cast holds because the dialog shown while the pages are read is a
            // progress dialog.
            const auto previous = ui::setWorkingHook([&](QDialog &d) {
                ++shown;
                if (cancel)
                    static_cast<QProgressDialog &>(d).cancel();
            });
            // Puts the earlier hook back however the function is left, since a failed check
            // returns at once and the hook refers to local variables.
            const auto restore = qScopeGuard([&] { ui::setWorkingHook(previous); });
            // The key press is handled by the widget with the focus, so the grid has to have it.
            g.setFocus();
            QTest::keyClick(&g, Qt::Key_A, Qt::ControlModifier);
            const int selected = int(g.selectionModel()->selectedRows().size());
            if (cancel) {
                // Not even the rows already held are selected, so nobody can take a part of the
                // list for the whole.
                QCOMPARE(selected, 0);
                QVERIFY(g.hasPendingRows());
                QCOMPARE(shown, 1);
                // Leaves before the checks at the end, which expect that every row has been read.
                return;
            }
            QCOMPARE(selected, kRows);
            QCOMPARE(shown, 1);
            QCOMPARE(ids(), expected);
        } else if (use == u"deleted") {
            // Row 2 of the first page, which is id 6 in the order by group and key.
            const QString gone = g.GetText(1, 2);
            QVERIFY(core::Db().execute(QStringLiteral("DELETE FROM paged_rows WHERE id = %1").arg(gone.toInt())));
            // The row is gone from the table and the grid. listRowsGone then tells the paging that
            // the server's list has become one row shorter, so the next page starts after three
            // rows and not after four.
            g.deleteRows(2, 1);
            g.listRowsGone(1);
            expected.removeOne(gone);
            QCOMPARE(g.MaxRows(), kRows - 1);
            QCOMPARE(ids(), expected);
            QVERIFY(!g.hasPendingRows());
            // The closing checks count on 23 rows, and here only 22 are left.
            return;
        } else {
            db::Recordset rs;
            // The server works out count and sum over the whole list with the same source and
            // conditions. No further page is read for it, which the unchanged loadedRows shows.
            QVERIFY(loader.readFigures({}, QStringLiteral("count(*), CAST(sum(v.amount) AS text)"), {}, &rs));
            QCOMPARE(rs.at(0, 0).toInt(), kRows);
            QCOMPARE(rs.at(0, 1).toDouble(), 1.5 * kRows * (kRows + 1) / 2);
            QCOMPARE(g.loadedRows(), kPage);
            return;
        }
        // Every row came, each coloured by the rule.
        QVERIFY(!g.hasPendingRows());
        QCOMPARE(g.listRowCount(), kRows);
        // Leaves out the sorted case; in the others, each row is checked both ways, so a colour on
        // a row of 20 or less fails too.
        for (int r = 1; use != u"sort" && r <= g.loadedRows(); ++r)
            QCOMPARE(g.cellForeColor(2, r) == QColor(Qt::red), g.GetText(1, r).toInt() > 20);
    }

    // A page goes on after the last row read in any order the list has:
    // either direction, NULLs first or last, terms that disagree. Read a
    // page at a time, the list is the list read whole.
    void pagesGoOnInAnyOrder_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("neverNull");
        // PostgreSQL puts NULLs last when sorting upwards and first when sorting downwards, unless
        // the clause says otherwise. The next three rows cover the other combinations.
        QTest::newRow("ascending, NULLs last") << " ORDER BY v.grp" << false;
        QTest::newRow("descending, NULLs first") << " ORDER BY v.grp DESC" << false;
        QTest::newRow("ascending, NULLs first") << " ORDER BY v.grp NULLS FIRST" << false;
        QTest::newRow("descending, NULLs last") << " ORDER BY v.grp DESC NULLS LAST" << false;
        QTest::newRow("two terms, two directions") << " ORDER BY v.grp DESC, lower(v.name) ASC" << false;
        // Here coalesce replaces the NULL groups with -1, so the definition may promise that no
        // sort term is NULL.
        QTest::newRow("never NULL: one comparison") << " ORDER BY coalesce(v.grp, -1), lower(v.name)" << true;
    }
    void pagesGoOnInAnyOrder()
    {
        QFETCH(QString, order);
        QFETCH(bool, neverNull);
        grid::ListDefinition def;
        def.columns = {{QStringLiteral("v.id"), QStringLiteral("编号")}};
        // Groups with NULLs among them, names that repeat within a group.
        def.from = QStringLiteral(" FROM (SELECT i AS id, CASE WHEN i % 4 = 0 THEN NULL ELSE i % 3 END AS grp,"
                                  " CASE WHEN i % 2 = 0 THEN 'B' ELSE 'a' END AS name"
                                  " FROM generate_series(1, 17) AS i) AS v");
        def.orderBy = order;
        def.rowKey = {QStringLiteral("v.id")};
        // A promise by whoever defines the list, not something that is worked out from the clause.
        // It must be true only if every term of the order always has a value.
        def.orderNeverNull = neverNull;
        // Loads the list with the given page size and returns all ids. The loop asks for MaxRows,
        // which reads any pages still to come. A failed load gives an empty list.
        const auto ids = [&def](int page) {
            grid::ListDefinition d = def;
            d.pageRows = page;
            SpreadGrid g;
            grid::ListLoader loader(d);
            QStringList out;
            if (!loader.load(&g, {}))
                return out;
            for (int r = 1; r <= g.MaxRows(); ++r)
                out << g.GetText(1, r);
            return out;
        };
        // A page of 100 holds all 17 rows, so this order comes from a single statement and serves
        // as the measure for the paged ones.
        const QStringList whole = ids(100);
        // Rules out that two failed loads are taken for equal lists.
        QCOMPARE(whole.size(), 17);
        // Pages of two and of three rows end at different places, within groups, within equal
        // names and among the four rows whose group is NULL.
        QCOMPARE(ids(2), whole);
        QCOMPARE(ids(3), whole);
    }

    // A list within one page is read whole, as every list was.
    void shortListReadWhole()
    {
        grid::ListDefinition def;
        def.columns = {{QStringLiteral("v.id"), QStringLiteral("编号")}};
        def.from = QStringLiteral(" FROM generate_series(1, 4) AS v(id)");
        def.orderBy = QStringLiteral(" ORDER BY v.id DESC");
        def.rowKey = {QStringLiteral("v.id")};
        // One more than the list has, so the first page already holds everything and nothing may
        // be left pending.
        def.pageRows = 5;
        SpreadGrid g;
        QVERIFY(grid::ListLoader(def).load(&g, {}));
        QVERIFY(!g.hasPendingRows());
        QCOMPARE(g.loadedRows(), 4);
        QCOMPARE(g.GetText(1, 1), QStringLiteral("4"));
    }
};

VT_TEST_MAIN(TstGridLayout)
#include "tst_gridlayout.moc"
