// The grid-settings library: the reload statement, save and reload of a
// user's layout, the column settings window's rules and the quick-search
// fields of a grid.
#include "tests/support/TestMain.h"
#include "platform/spread/SpreadGrid.h"
#include "settingslibs/ClsGrid.h"
#include "settingslibs/FrmQuickFields.h"
#include "settingslibs/FrmUserSetting.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QDialog>
#include <QListWidget>
#include <QtTest>

using namespace vt;
using namespace vt::settingslibs;

namespace {

// The pair names the grid whose id is G_PORT, as statement() and findGridId() check. Its settings
// give six shown columns.
const QString kForm = QStringLiteral("frmPortList");
const QString kGrid = QStringLiteral("Grid1");

// Builds one condition. Callers join several with kSplit1Default, so gridCond("国家", "JP") +
// kSplit1Default + gridCond("中文名", "东") carries two.
QString gridCond(const QString &name, const QString &value)
{
    return name + kSplit2Default + value;
}

// Gives the whole text expected in a failure box: headline, error number and reason, one per line.
// The number is fixed, so this suits just those failures that report -168.
QString gridFailureBox(const QString &text, const QString &reason)
{
    return text + QStringLiteral("\n错误码:-168\n错误原因:") + reason;
}

} // namespace

// The cases share one connection to a fresh database and run the library's windows without a user.
// A case puts its actions in `drive`, then calls a clsGrid method; when that method opens a
// window, the modal hook runs the actions on it and hands back the window's result. The per-user
// tables are emptied between cases, while the grids added at the start stay for the whole run.
class TstZvGrid : public QObject {
    Q_OBJECT
    db::Connection conn;
    // Must be set before the call that opens the window. When it is empty, the hook leaves the
    // window alone and just returns its result.
    std::function<void(QDialog &)> drive;

    int count(const QString &sql) { return conn.scalar(sql).toInt(); }

    // Reads the field bound to each column rather than the caption, so a changed header text does
    // not alter the list. Columns count from 1.
    QStringList headers(const spread::SpreadGrid &g)
    {
        QStringList out;
        for (int c = 1; c <= g.MaxCols(); ++c)
            out << g.DataField(c);
        return out;
    }

    // Opens the column settings window for U1, lets `how` work in it.
    bool columnWindow(const std::function<void(frmUserSetting &)> &how, const QString &user = QStringLiteral("U1"))
    {
        // `how` is captured by copy because `drive` is a member and outlives this call.
        drive = [how](QDialog &d) {
            auto *w = qobject_cast<frmUserSetting *>(&d);
            // A failing QVERIFY returns from this lambda alone. The test is marked as failed, but
            // the hook and the library method still run to their end.
            QVERIFY(w);
            how(*w);
        };
        // The answer tells how the window ended: the cases expect true after an OK that saved and
        // false after a cancel.
        return clsGrid().fnGridUserSetting(conn, kForm, kGrid, user);
    }

    // Enters a value through the grid's model, and columnWindowRules() counts on the window
    // checking what comes in this way. The cases that write with SetText want to get a value into
    // the cell without that entry.
    static void edit(frmUserSetting &w, int col, int row, const QString &text)
    {
        auto *m = w.Grid()->model();
        // Grid columns and rows count from 1, the model's from 0: column 4, row 2 becomes index(1,
        // 3).
        const QModelIndex i = m->index(row - 1, col - 1);
        // The mark is a check state, not text, so it needs its own role. Anything other than "1"
        // clears it.
        if (col == frmUserSetting::ColShown)
            m->setData(i, text == QLatin1String("1") ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        else
            m->setData(i, text, Qt::EditRole);
    }

private slots:
    // Runs once, before all cases; if a check here fails, QtTest runs none of them. Besides
    // opening the connection it adds three grids that reloadFailures() expects to be refused, each
    // for a different reason.
    void initTestCase()
    {
        const db::ConnectionParams p = test::freshDatabase();
        QVERIFY(!p.server.isEmpty());
        QVERIFY(conn.open(p));
        // G_BAD stores a second SQL statement behind the table name, to show that the stored
        // object is checked as a name and not simply pasted into the statement.
        QVERIFY(conn.execute(QStringLiteral(
            "INSERT INTO tb_grd_gridsetting VALUES ('G_NEG', 'inf_port', 'frmNeg', 'Grid1'), "
            "('G_BAD', 'inf_port; DROP TABLE inf_port', 'frmBad', 'Grid1'), ('G_COL', 'inf_port', 'frmCol', 'Grid1')")));
        // G_NEG has just one detail row, and its negative isortid keeps it from being shown. G_COL
        // pairs a real column with a function call.
        QVERIFY(conn.execute(QStringLiteral("INSERT INTO tb_grd_gridsetting_detail (vgridid, vfieldname, isortid) VALUES "
                                            "('G_NEG', 'PortID', -1), ('G_BAD', 'PortID', 1), "
                                            "('G_COL', 'PortID', 1), ('G_COL', 'now()', 2)")));
        // Takes the place of the modal loop: the actions run on the window, then result() gives
        // what the OK or cancel handler left. A window that nobody closes has result 0, which
        // counts as rejected.
        ui::setModalHook([this](QDialog &d) {
            // Works on a copy, so that a driver may assign `drive` without destroying the function
            // that is still running.
            const auto current = drive;
            if (current)
                current(d);
            return d.result();
        });
    }

    // The hook holds `this`, so it has to go before the test object does.
    void cleanupTestCase() { ui::setModalHook({}); }

    // QtTest calls this before each test function and again before each data row, so no case sees
    // a layout or quick-search fields saved by another.
    void init()
    {
        // The last driver may still hold references to local variables of the case that set it.
        drive = nullptr;
        QVERIFY(conn.execute(QStringLiteral("DELETE FROM tb_grd_usergridsetting")));
        QVERIFY(conn.execute(QStringLiteral("DELETE FROM tb_grd_usersearchsetting")));
    }

    // Each row gives SQL to run first, the conditions, the quick-filter text and the exact lines
    // the statement must have.
    void statement_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("lines");
        // With no layout saved, the six detail columns are selected in their own order, with the
        // names in lower case and quoted.
        const QString first = QStringLiteral("SELECT DISTINCT \"portid\",\"cname\",\"ename\",\"couid\",\"lineid\",\"city\"");
        const QString from = QStringLiteral("FROM inf_port");
        // The condition that is always true lets every later one start with AND, whether or not
        // another stands before it.
        const QString where = QStringLiteral("WHERE 1=1 ");
        QTest::newRow("three lines") << QString() << QString() << QString() << QStringList{first, from, where};
        // The user's isortid decides the order: City has 1 and CName 2, so city comes first
        // although cname precedes it in the detail columns.
        QTest::newRow("user's columns C and A")
            << QStringLiteral("INSERT INTO tb_grd_usergridsetting VALUES ('U1','G_PORT',1,'City',10),('U1','G_PORT',2,'CName',20)")
            << QString() << QString()
            << QStringList{QStringLiteral("SELECT DISTINCT \"city\",\"cname\""), from, where};
        // The settings choose the operator per name: 国家 compares for equality, 中文名 looks for the
        // text in any letter case. The values do not appear in the lines; a ? stands for each.
        QTest::newRow("conditions in order")
            << QString() << gridCond("国家", "JP") + kSplit1Default + gridCond("中文名", "东")
            << QString() << QStringList{first, from, where, QStringLiteral(" AND (\"couid\"=?) "),
                                        QStringLiteral(" AND (CAST(\"cname\" AS text) ILIKE ?) ")};
        // The two saved fields are joined with OR inside one bracket, so the quick filter as a
        // whole is still a single AND condition. Only the last field line lacks the OR.
        QTest::newRow("quick filter on the user's fields")
            << QStringLiteral("INSERT INTO tb_grd_usersearchsetting VALUES ('U1','G_PORT','CName'),('U1','G_PORT','EName')")
            << QString() << QStringLiteral("上")
            << QStringList{first, from, where, QStringLiteral(" AND ("),
                           QStringLiteral("(CAST(\"cname\" AS text) ILIKE ?) OR "),
                           QStringLiteral("(CAST(\"ename\" AS text) ILIKE ?) "), QStringLiteral(")")};
    }

    // Calls gridReloadStatement directly, so a wrong line shows up as text and not just as wrong
    // rows. Only the id and the lines are compared, not the bound values or the field list.
    void statement()
    {
        QFETCH(QString, setup);
        QFETCH(QString, where);
        QFETCH(QString, value);
        QFETCH(QStringList, lines);
        if (!setup.isEmpty())
            QVERIFY(conn.execute(setup));
        QString id;
        QStringList fields;
        SqlText sql;
        LibError e;
        QVERIFY2(gridReloadStatement(conn, kForm, kGrid, QStringLiteral("U1"), kSplit1Default, kSplit2Default, where,
                                     value, &id, &fields, &sql, &e),
                 qPrintable(e.description));
        QCOMPARE(id, QStringLiteral("G_PORT"));
        QCOMPARE(sql.lines, lines);
    }

    // `ids` lists the expected port codes in sorted order, joined with commas; an empty text means
    // no rows.
    void reloadFillsAndFilters_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("ids");
        QTest::newRow("condition") << gridCond("国家", "KR") << QString() << "KRINC,KRPUS";
        // The apostrophe has to arrive as part of the value. No port has this name, and the reload
        // must still succeed with an empty grid and no message.
        QTest::newRow("apostrophe and case") << gridCond("英文名", "o'hare") << QString() << "";
        // init() has removed any saved quick-search fields, so the text is looked for in all shown
        // columns.
        QTest::newRow("quick filter on every shown column") << QString() << QStringLiteral("xingang") << "CNTXG";
        // A port must meet both the condition and the quick filter.
        QTest::newRow("both") << gridCond("国家", "CN") << QStringLiteral("大") << "CNDLC";
    }

    void reloadFillsAndFilters()
    {
        QFETCH(QString, where);
        QFETCH(QString, value);
        QFETCH(QString, ids);
        test::MessageRecorder messages;
        spread::SpreadGrid g;
        QVERIFY(clsGrid().fnGridReload(g, conn, kForm, kGrid, QStringLiteral("U1"), kSplit1Default, kSplit2Default, where,
                                       value));
        QVERIFY(messages.isEmpty());
        QStringList got;
        // Column 1 is PortID here because no user layout is stored to move it.
        for (int r = 1; r <= g.MaxRows(); ++r)
            got << g.GetText(1, r);
        // The statement has no ORDER BY, so the database may return the rows in any order.
        got.sort();
        QCOMPARE(got.join(','), ids);
    }

    // Each row names a form and the reason the box must give. Three of the forms lead to grids
    // added in initTestCase(), or to none at all; frmPortList is sound and fails on its condition.
    void reloadFailures_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no grid") << "frmNone" << QString() << "要求的表格重载没有设置!";
        QTest::newRow("no shown column") << "frmNeg" << QString() << "要求的查询没有设置!";
        QTest::newRow("bad condition") << "frmPortList" << gridCond("无此条件", "x") << "筛选条件赋值在设置中不存在!";
        // The whole stored text is quoted in the reason, because it is refused as one name.
        QTest::newRow("object no plain name") << "frmBad" << QString() << "查询对象“inf_port; DROP TABLE inf_port”设置不正确!";
        // PortID passes; it is the second field, now(), that is no column of the table.
        QTest::newRow("field no column") << "frmCol" << QString() << "字段“now()”不是“inf_port”的列!";
    }

    void reloadFailures()
    {
        QFETCH(QString, form);
        QFETCH(QString, where);
        QFETCH(QString, reason);
        test::MessageRecorder messages;
        spread::SpreadGrid g;
        // The grid gets a size beforehand, so that a reload which cleared it before failing would
        // be noticed.
        g.setMaxCols(2);
        g.setMaxRows(3);
        QVERIFY(!clsGrid().fnGridReload(g, conn, form, kGrid, QStringLiteral("U1"), kSplit1Default, kSplit2Default, where));
        QCOMPARE(messages.lastText(), gridFailureBox(QStringLiteral("表格重载失败!"), reason));
        QCOMPARE(g.MaxRows(), 3); // untouched
        // The table still has rows, so the DROP TABLE stored in G_BAD was not run.
        QVERIFY(count(QStringLiteral("SELECT count(*) FROM inf_port")) > 0);
    }

    void findGridId()
    {
        test::MessageRecorder messages;
        // Starts with a value to show that a failed look-up empties it.
        QString ret = QStringLiteral("x");
        QVERIFY(!clsGrid().fnFindGridID(ret, conn, QStringLiteral("frmNone"), kGrid));
        QCOMPARE(ret, QString());
        QCOMPARE(messages.lastText(), gridFailureBox(QStringLiteral("查找表格编号失败!"), QStringLiteral("表格未定义.")));
        QVERIFY(clsGrid().fnFindGridID(ret, conn, kForm, kGrid));
        QCOMPARE(ret, QStringLiteral("G_PORT"));
        // Unknown grids reach the other methods as that box alone.
        messages.clear();
        spread::SpreadGrid g;
        QVERIFY(!clsGrid().fnSaveGridSetting(g, conn, QStringLiteral("frmNone"), kGrid, QStringLiteral("U1")));
        QVERIFY(!clsGrid().fnGridUserSetting(conn, QStringLiteral("frmNone"), kGrid, QStringLiteral("U1")));
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.texts().filter(QStringLiteral("表格未定义.")).size(), 2);
    }

    // Takes a layout from the table into a grid, changes it there, saves it and loads it into a
    // second grid. Since `again` starts fresh, whatever matches must have come through the
    // database.
    void saveThenReloadGivesTheSameLayout()
    {
        QVERIFY(conn.execute(QStringLiteral(
            "INSERT INTO tb_grd_usergridsetting VALUES ('U1','G_PORT',1,'City',10),('U1','G_PORT',2,'CName',20)")));
        spread::SpreadGrid g;
        QVERIFY(clsGrid().fnGridReload(g, conn, kForm, kGrid, QStringLiteral("U1")));
        QCOMPARE(headers(g), (QStringList{QStringLiteral("City"), QStringLiteral("CName")}));
        // Widths go between table and grid unconverted; only the column settings window shows them
        // in another unit.
        QCOMPARE(g.ColWidth(1), 10.0);
        QCOMPARE(g.ColWidth(2), 20.0);
        g.setColWidth(1, 12.5);
        // The stored layout names the fields, whatever the headers say.
        g.setHeaderText(2, 0, QStringLiteral("中文名"));
        QVERIFY(clsGrid().fnSaveGridSetting(g, conn, kForm, kGrid, QStringLiteral("U1")));
        spread::SpreadGrid again;
        QVERIFY(clsGrid().fnGridReload(again, conn, kForm, kGrid, QStringLiteral("U1")));
        QCOMPARE(headers(again), headers(g));
        QCOMPARE(again.ColWidth(1), 12.5);
        QCOMPARE(again.ColWidth(2), 20.0);
        QCOMPARE(again.MaxRows(), g.MaxRows());
        // A grid with no columns clears the layout: the next reload shows the detail columns.
        spread::SpreadGrid empty;
        empty.setMaxCols(0);
        QVERIFY(clsGrid().fnSaveGridSetting(empty, conn, kForm, kGrid, QStringLiteral("U1")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tb_grd_usergridsetting")), 0);
        QVERIFY(clsGrid().fnGridReload(again, conn, kForm, kGrid, QStringLiteral("U1")));
        // Six is the number of detail columns, so the two-column layout no longer has any effect.
        QCOMPARE(again.MaxCols(), 6);
    }

    // With nothing saved, each detail column is marked, takes its row number as its place and has
    // the default width. Grid columns 1, 4 and 5 hold the mark, the place and the width; column 2
    // tells whether the column is kept.
    void columnWindowWithoutSavedColumns()
    {
        QVERIFY(!columnWindow([](frmUserSetting &w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("表格用户设置"));
            auto *g = w.Grid();
            QCOMPARE(g->MaxRows(), 6);
            QCOMPARE(g->headerText(1, 0), QStringLiteral("是否显示"));
            QCOMPARE(g->headerText(5, 0), QStringLiteral("列宽"));
            for (int r = 1; r <= 6; ++r) {
                QCOMPARE(g->GetText(1, r), QStringLiteral("1"));
                QCOMPARE(g->GetText(4, r), QString::number(r));
                QCOMPARE(g->GetText(5, r), QStringLiteral("103"));
            }
            QCOMPARE(g->GetText(2, 1), QStringLiteral("1")); // PortID is kept
            w.cmdCancel_Click();
        }));
    }

    // Rows keep the order of the detail columns, so City is row 6 and CName row 2, whatever places
    // are saved. Rows that the layout lacks are unmarked and have no place, including PortID in
    // row 1.
    void columnWindowWithSavedColumns()
    {
        // The window shows eight times the stored width: 12.5625 gives 100.5 and 12.4375 gives
        // 99.5, and both round to 100. The second name is in small letters to show that names
        // match in any case.
        QVERIFY(conn.execute(QStringLiteral("INSERT INTO tb_grd_usergridsetting VALUES "
                                            "('U1','G_PORT',1,'City',12.5625),('U1','G_PORT',2,'cname',12.4375)")));
        columnWindow([](frmUserSetting &w) {
            auto *g = w.Grid();
            const QStringList shown = {"0", "1", "0", "0", "0", "1"};
            const QStringList places = {"", "2", "", "", "", "1"};
            const QStringList widths = {"103", "100", "103", "103", "103", "100"}; // 99.5 and 100.5 to even
            for (int r = 1; r <= 6; ++r) {
                QCOMPARE(g->GetText(1, r), shown[r - 1]);
                QCOMPARE(g->GetText(4, r), places[r - 1]);
                QCOMPARE(g->GetText(5, r), widths[r - 1]);
            }
            w.cmdCancel_Click();
        });
    }

    // `typed` is what goes into the cell, `cell` what must be there afterwards, and an empty
    // `message` means that no box may appear. Column 4 is the place, 5 the width and 1 the mark.
    void columnWindowRules_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("message");
        // A refused entry is replaced by the smallest allowed value, not by the former one: row 2
        // starts with place 2 and width 103, but ends with 1 or 8.
        const QString place = QStringLiteral("请输入大于零的整数!");
        const QString width = QStringLiteral("请输入8-1000之间的整数!");
        QTest::newRow("place 0") << 4 << 2 << "0" << "1" << place;
        QTest::newRow("place -3") << 4 << 2 << "-3" << "1" << place;
        QTest::newRow("place letters") << 4 << 2 << "abc" << "1" << place;
        // The check looks at the rounded number, so 0.4 counts as 0 and is refused.
        QTest::newRow("place 0.4 rounds to 0") << 4 << 2 << "0.4" << "1" << place;
        // 99999999999 is above the 32-bit limit of 2147483647 and must lead to the same message as
        // any other bad place.
        QTest::newRow("place beyond a whole number") << 4 << 2 << "99999999999" << "1" << place;
        QTest::newRow("place 3") << 4 << 2 << "3" << "3" << QString();
        // An accepted entry is not rewritten, even when it is no whole number.
        QTest::newRow("place 2.5 stays as typed") << 4 << 2 << "2.5" << "2.5" << QString();
        QTest::newRow("width 5") << 5 << 2 << "5" << "8" << width;
        QTest::newRow("width 1200") << 5 << 2 << "1200" << "8" << width;
        QTest::newRow("width letters") << 5 << 2 << "wide" << "8" << width;
        QTest::newRow("width 8") << 5 << 2 << "8" << "8" << QString();
        QTest::newRow("width 1000") << 5 << 2 << "1000" << "1000" << QString();
        QTest::newRow("unmark a column") << 1 << 2 << "0" << "0" << QString();
        // Row 1 is PortID, whose box a user cannot check or clear. The entry has no effect and
        // raises no message, unlike the change forced in keptColumnCannotBeChanged().
        QTest::newRow("unmark a kept column") << 1 << 1 << "0" << "1" << QString();
    }

    void columnWindowRules()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        QFETCH(QString, message);
        test::MessageRecorder messages;
        columnWindow([&](frmUserSetting &w) {
            edit(w, col, row, typed);
            QCOMPARE(w.Grid()->GetText(col, row), cell);
            w.cmdCancel_Click();
        });
        // Also compared for accepted entries, where the empty text shows that no box came up.
        QCOMPARE(messages.lastText(), message);
        if (!message.isEmpty()) {
            QCOMPARE(messages.last().title, QStringLiteral("操作错误"));
            QCOMPARE(messages.last().icon, ui::Icon::Warning);
        }
    }

    // A kept column is guarded twice: the model does not offer its box for checking, and
    // Grid_Change() restores the mark if it was cleared in some other way.
    void keptColumnCannotBeChanged()
    {
        test::MessageRecorder messages;
        columnWindow([&](frmUserSetting &w) {
            auto *g = w.Grid();
            // Model index (0, 0) is the mark of PortID. Below, (1, 0) is the mark of CName, which
            // can be changed, and (1, 2) a cell of the same row that cannot be edited.
            const QModelIndex kept = g->model()->index(0, 0);
            QVERIFY(!(g->model()->flags(kept) & Qt::ItemIsUserCheckable));
            QVERIFY(g->model()->flags(g->model()->index(1, 0)) & Qt::ItemIsUserCheckable);
            QVERIFY(!(g->model()->flags(g->model()->index(1, 2)) & Qt::ItemIsEditable));
            // Should the box read 0 all the same, it is set back with the message.
            g->SetText(1, 1, QStringLiteral("0"));
            // Called by hand, since the value was put in with SetText and not through the model as
            // in edit().
            w.Grid_Change(1, 1);
            QCOMPARE(g->GetText(1, 1), QStringLiteral("1"));
            w.cmdCancel_Click();
        });
        QCOMPARE(messages.lastText(), QStringLiteral("此信息为保留显示的信息!"));
    }

    // Opens the window three times, and each time it starts from the rows the last one left, so
    // the order of the parts matters.
    void columnWindowSaves()
    {
        // Unmark all that may be unmarked, move and widen the kept one.
        QVERIFY(columnWindow([](frmUserSetting &w) {
            for (int r = 2; r <= 6; ++r)
                edit(w, 1, r, QStringLiteral("0"));
            // PortID stays marked because it is kept, which makes it the one row stored, at place
            // 3.
            edit(w, 4, 1, QStringLiteral("3"));
            // Dividing by eight gives 12.5625, the stored width checked below. The half is not
            // rounded away on saving.
            edit(w, 5, 1, QStringLiteral("100.5"));
            w.cmdOK_Click();
        }));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tb_grd_usergridsetting")), 1);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT isortid || ' ' || acolwidth || ' ' || vfieldname FROM tb_grd_usergridsetting"))
                     .toString(),
                 QStringLiteral("3 12.5625 PortID"));
        // A marked row without a place fails and keeps the stored row.
        test::MessageRecorder messages;
        bool stayedOpen = false;
        QVERIFY(!columnWindow([&](frmUserSetting &w) {
            edit(w, 1, 2, QStringLiteral("1"));
            // Cleared with SetText, because a place refused in edit() would be replaced by 1 and
            // OK would then find a valid one.
            w.Grid()->SetText(4, 2, QString());
            w.cmdOK_Click();
            // Result 0 shows that OK did not accept the window, and the mark shows that the user's
            // entries survive the failed save.
            stayedOpen = w.result() == 0 && w.Grid()->GetText(1, 2) == QLatin1String("1");
            w.cmdCancel_Click();
        }));
        QVERIFY(stayedOpen);
        // Only the start is compared; the wording of the reason is left open.
        QVERIFY(messages.lastText().startsWith(QStringLiteral("设置保存失败!\n错误码:-168\n错误原因:")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tb_grd_usergridsetting")), 1);
        // Two rows with one place are both stored.
        QVERIFY(columnWindow([](frmUserSetting &w) {
            // PortID already has place 3 from the first save, so CName now shares it.
            edit(w, 1, 2, QStringLiteral("1"));
            edit(w, 4, 2, QStringLiteral("3"));
            w.cmdOK_Click();
        }));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tb_grd_usergridsetting WHERE isortid = 3")), 2);
    }

    // Follows the quick-search fields through saving, use in a reload, a saved name that is gone
    // from the list, and falling back to all columns.
    void gridQuickFields()
    {
        // With nothing saved, all six fields are selected. The driver leaves just one, so a single
        // row is stored.
        drive = [](QDialog &d) {
            auto *w = qobject_cast<frmQuickFields *>(&d);
            QVERIFY(w);
            QCOMPARE(w->objectName(), QStringLiteral("frmGridSearchCond"));
            QCOMPARE(w->lst()->count(), 6);
            QCOMPARE(w->lst()->selectedItems().size(), 6);
            w->lst()->clearSelection();
            w->lst()->item(2)->setSelected(true); // EName
            w->cmdOK_Click();
        };
        QVERIFY(clsGrid().fnGridUserSearchSetting(conn, kForm, kGrid, QStringLiteral("U1")));
        spread::SpreadGrid g;
        // 上海 is no English name: nothing matches on EName alone.
        QVERIFY(clsGrid().fnGridReload(g, conn, kForm, kGrid, QStringLiteral("U1"), kSplit1Default, kSplit2Default,
                                       QString(), QStringLiteral("上海")));
        QCOMPARE(g.MaxRows(), 0);
        // A saved field that is no longer listed is not shown and goes at the next 确定.
        QVERIFY(conn.execute(QStringLiteral("INSERT INTO tb_grd_usersearchsetting VALUES ('U1','G_PORT','Gone')")));
        // EName is the one saved field with an entry in the list. OK first removes the user's
        // stored rows, so with nothing selected both EName and Gone disappear.
        drive = [](QDialog &d) {
            auto *w = qobject_cast<frmQuickFields *>(&d);
            QCOMPARE(w->lst()->selectedItems().size(), 1);
            w->lst()->clearSelection();
            w->cmdOK_Click();
        };
        QVERIFY(clsGrid().fnGridUserSearchSetting(conn, kForm, kGrid, QStringLiteral("U1")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tb_grd_usersearchsetting")), 0);
        // With none saved the quick filter looks in every shown column again.
        QVERIFY(clsGrid().fnGridReload(g, conn, kForm, kGrid, QStringLiteral("U1"), kSplit1Default, kSplit2Default,
                                       QString(), QStringLiteral("上海")));
        QCOMPARE(g.MaxRows(), 1);
        drive = [](QDialog &d) { qobject_cast<frmQuickFields *>(&d)->cmdCancel_Click(); };
        QVERIFY(!clsGrid().fnGridUserSearchSetting(conn, kForm, kGrid, QStringLiteral("U1")));
    }
};

VT_TEST_MAIN(TstZvGrid)
#include "tst_zvgrid.moc"
