/*
 * Drives the size window frmSize against a real database: tests set the job number and type, load
 * the form, fill a grid and save, then compare the stored rows and the recorded messages. Air jobs
 * go through Grid2 into a_cmz, sea jobs through Grid3 into tb_sea_ywlsh_container_info. The jobs
 * AE1, ME1 and ME2 are created once and shared, while both line tables are emptied before each
 * test, so a test sees only the lines it inserts or saves itself. Grid positions are one-based,
 * column first and then row.
 */
#include "tests/support/TestMain.h"
#include "client/core/Rights.h"
#include "client/jobsatellites/SatelliteRoutines.h"
#include "client/jobsatellites/frmSize.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/jobsatellites/SatelliteTestSupport.h"
#include "tests/support/DbCheck.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QtTest>

using namespace vt;

// Qt Test runs the private slots as tests, in the order declared. A slot ending in _data supplies
// the rows for the slot of the same name, and init() runs again before each of those rows. The two
// static helpers above the slots are not tests.
class TstFrmSize : public QObject {
    Q_OBJECT

    static void putLine(jobsatellites::frmSize &w, int row, const QStringList &cells)
    {
        // The grid grows before the text is set and does not shrink here, so a test may fill row 3
        // directly or rewrite row 1 without losing the rows below it.
        if (w.Grid2->MaxRows() < row)
            w.Grid2->setMaxRows(row);
        // The first cell goes to column 2, so the order is length, width, height, volume (column
        // 5), pieces (column 6), then jl (column 7). A test that wants the volume worked out
        // passes an empty fourth cell.
        for (int i = 0; i < cells.size(); ++i)
            w.Grid2->SetText(2 + i, row, cells[i]);
    }

    // Returns a job's stored dimension lines as one string, in aid order, for instance
    // 100x50x40x0.2x2x10.5;120x100x150x1.8x1x80.
    static QString storedLines(const QString &job)
    {
        // The float8 casts drop trailing zeros, so 0.2000 reads as 0.2. concat_ws leaves out
        // NULLs, so a row with only long1 = 7 reads as 7. Without rows string_agg gives NULL,
        // which becomes an empty string; tests compare with QString() to prove that nothing was
        // stored.
        return test::satValue(QStringLiteral("SELECT string_agg(concat_ws('x', long1::float8, width::float8, height::float8, "
                                             "tj::float8, js::float8, jl::float8), ';' ORDER BY aid) FROM a_cmz "
                                             "WHERE ywlsh = ?"),
                              {job})
            .toString();
    }

private slots:
    void initTestCase()
    {
        // The order matters: the sign-in and the jobs need the connected database. If a check
        // fails here, Qt Test skips the test functions.
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::satSignIn());
        QVERIFY(test::satJob(QStringLiteral("AE1"), QStringLiteral("空运出口")));
        QVERIFY(test::satJob(QStringLiteral("ME1"), QStringLiteral("海运出口")));
        QVERIFY(test::satJob(QStringLiteral("ME2"), QStringLiteral("海运出口")));
    }

    void init()
    {
        // Only the lines are cleared. Jobs stay for the whole run, so a job added by one test is
        // still there for the next.
        QVERIFY(test::satExec(QStringLiteral("DELETE FROM a_cmz")));
        QVERIFY(test::satExec(QStringLiteral("DELETE FROM tb_sea_ywlsh_container_info")));
    }

    void volume_data()
    {
        QTest::addColumn<QStringList>("line");
        QTest::addColumn<QString>("volume");
        // The volume is length x width x height / 1,000,000 with four decimals and no leading
        // zero: 100 x 50 x 40 = 200,000 gives .2000.
        QTest::newRow("100x50x40") << QStringList{"100", "50", "40"} << ".2000";
        QTest::newRow("120x100x150") << QStringList{"120", "100", "150"} << "1.8000";
        QTest::newRow("50x40x30") << QStringList{"50", "40", "30"} << ".0600";
        QTest::newRow("100x100x100") << QStringList{"100", "100", "100"} << "1.0000";
        // An empty side counts as 0, so the volume is .0000 and no message appears.
        QTest::newRow("empty height") << QStringList{"100", "50", ""} << ".0000";
        // 33 x 33 x 33 = 35,937, which is 0.035937 and rounds to .0359.
        QTest::newRow("rounded") << QStringList{"33", "33", "33"} << ".0359";
    }
    void volume()
    {
        QFETCH(QStringList, line);
        QFETCH(QString, volume);
        // The recorder is created before the window, so a message raised while the form loads
        // would also be caught by the isEmpty() check at the end.
        test::MessageRecorder rec;
        jobsatellites::frmSize w;
        w.txtYWLSH = QStringLiteral("AE1");
        w.CboYWLX = QStringLiteral("空运");
        w.LoadForm();
        putLine(w, 1, line);
        QVERIFY(w.CalcLineVolumes());
        QCOMPARE(w.Grid2->GetText(5, 1), volume);
        QVERIFY(rec.isEmpty());
    }

    void letterStopsCalculation()
    {
        test::MessageRecorder rec;
        jobsatellites::frmSize w;
        w.CboYWLX = QStringLiteral("空运");
        w.LoadForm();
        // The width 5x is not a number. The calculation goes from the top down and returns false
        // at this row with a single message, leaving the valid row 2 without a volume.
        putLine(w, 1, {"100", "5x", "40"});
        putLine(w, 2, {"100", "100", "100"});
        QVERIFY(!w.CalcLineVolumes());
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().title, QStringLiteral("提示"));
        QVERIFY(w.Grid2->GetText(5, 2).isEmpty()); // rows after it are not recalculated
    }

    void airSaveWritesOnlyDimensions()
    {
        // A line already stored for the job, so that the save has to deal with a loaded row as
        // well as new ones.
        QVERIFY(test::satExec(QStringLiteral("INSERT INTO a_cmz (ywlsh, long1, width, height, tj, js, jl) "
                                             "VALUES ('AE1', 10, 10, 10, 0.001, 1, 1)")));
        test::MessageRecorder rec;
        jobsatellites::frmSize w;
        w.txtYWLSH = QStringLiteral("AE1");
        w.CboYWLX = QStringLiteral("空运");
        w.LoadForm();
        QCOMPARE(w.Grid2->MaxRows(), 1);
        QCOMPARE(w.Grid2->GetText(5, 1), QStringLiteral(".0010"));
        // Overwrites the loaded line. The volume cell is emptied, yet 0.2 is stored, so the save
        // works it out itself. It is the volume of one piece: with 2 pieces it stays 0.2 and does
        // not become 0.4.
        putLine(w, 1, {"100", "50", "40", "", "2", "10.5"});
        putLine(w, 2, {"", "", "", "", "", ""}); // skipped
        putLine(w, 3, {"120", "100", "150", "", "1", "80"});
        QVERIFY(w.SaveSizes());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(rec.last().title, QStringLiteral("提示信息"));
        QCOMPARE(storedLines(QStringLiteral("AE1")), QStringLiteral("100x50x40x0.2x2x10.5;120x100x150x1.8x1x80"));
        // An air job leaves the container table alone.
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM tb_sea_ywlsh_container_info")).toInt(), 0);
        QCOMPARE(w.Grid2->MaxRows(), 2); // reread: the empty row is gone
    }

    // Lines are a change of the job: refused on a finished job and for a
    // job not saved yet.
    void linesNeedAnOpenSavedJob_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("message");
        // AE9 exists with the status 已结束, while AE404 is not created at all. The two cases must
        // give different messages.
        QTest::newRow("finished") << "AE9" << "工作号 AE9 的状态为“已结束”，不能进行此操作！";
        QTest::newRow("not saved") << "AE404" << "工作号 AE404 尚未保存，请先保存业务再录入。";
    }
    void linesNeedAnOpenSavedJob()
    {
        QFETCH(QString, job);
        QFETCH(QString, message);
        // Jobs outlive init(), so AE9 is created only if an earlier data row has not done so
        // already.
        if (!test::satValue(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'AE9'")).toInt())
            QVERIFY(test::satJob(QStringLiteral("AE9"), QStringLiteral("空运出口"), QStringLiteral("已结束")));
        test::MessageRecorder rec;
        jobsatellites::frmSize w;
        w.txtYWLSH = job;
        w.CboYWLX = QStringLiteral("空运");
        w.LoadForm();
        putLine(w, 1, {"100", "50", "40", "", "2", "10"});
        QVERIFY(!w.SaveSizes());
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(storedLines(job), QString());
    }

    // Another desk deleted the job after the window read its lines: the
    // save says the job was deleted (not that it was never saved), for the
    // dimensions and the container counts, and writes no line.
    void linesOfAJobDeletedElsewhere_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("type");
        QTest::newRow("dimensions") << "AE7" << "空运";
        QTest::newRow("containers") << "ME7" << "海运";
    }
    void linesOfAJobDeletedElsewhere()
    {
        QFETCH(QString, job);
        QFETCH(QString, type);
        // The job type is put together from the window's type, so 空运 gives 空运出口 and 海运 gives 海运出口.
        QVERIFY(test::satJob(job, type + QStringLiteral("出口")));
        test::MessageRecorder rec;
        jobsatellites::frmSize w;
        w.txtYWLSH = job;
        w.CboYWLX = type;
        w.LoadForm();
        // A separate connection plays the other desk. It deletes after LoadForm(), so the window
        // still believes that the job exists when it saves.
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        const QString failed = test::runTransaction(other, {QStringLiteral("DELETE FROM a_gzzb WHERE ywlsh = '%1'").arg(job),
                                                            QStringLiteral("DELETE FROM a_wtjh2 WHERE ywlsh = '%1'").arg(job)});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // The window has not been shown, so isVisible() would be false for both grids.
        // isVisibleTo(&w) tells which grid would appear with the window, and that is the one to
        // fill.
        if (w.Grid2->isVisibleTo(&w))
            putLine(w, 1, {"100", "50", "40", "", "2", "10"});
        else
            w.Grid3->SetText(1, 1, QStringLiteral("20GP")), w.Grid3->SetText(2, 1, QStringLiteral("2"));
        QVERIFY(!w.SaveSizes());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("工作号 %1 已被其他用户删除，尺寸和箱型箱量未保存。").arg(job)});
        QCOMPARE(storedLines(job), QString());
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM tb_sea_ywlsh_container_info WHERE vywlsh = ?"), {job})
                     .toInt(),
                 0);
    }

    // A line another desk deleted is said as that line, the job still there.
    void lineDeletedElsewhereIsNamedAsTheLine()
    {
        QVERIFY(test::satExec(QStringLiteral("INSERT INTO a_cmz (ywlsh, long1, width, height, tj, js, jl) "
                                             "VALUES ('AE1', 100, 50, 40, 0.2, 2, 10)")));
        test::MessageRecorder rec;
        jobsatellites::frmSize w;
        w.txtYWLSH = QStringLiteral("AE1");
        w.CboYWLX = QStringLiteral("空运");
        w.LoadForm();
        // Only the line goes, after the window has read it; the job AE1 stays.
        QVERIFY(test::satExec(QStringLiteral("DELETE FROM a_cmz WHERE ywlsh = 'AE1'")));
        // Changes jl from 10 to 12, so the save has a change to write to a row that is gone.
        w.Grid2->SetText(7, 1, QStringLiteral("12"));
        QVERIFY(!w.SaveSizes());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("该尺寸行已被其他用户删除")), qPrintable(rec.lastText()));
        // The message must not mention the job (业务), because that would send the user looking for
        // the wrong missing record.
        QVERIFY2(!rec.lastText().contains(QStringLiteral("业务")), qPrintable(rec.lastText()));
        QCOMPARE(storedLines(QStringLiteral("AE1")), QString());
    }

    void refusedLineKeepsOldLines()
    {
        QVERIFY(test::satExec(QStringLiteral("INSERT INTO a_cmz (ywlsh, long1, width, height, tj, js, jl) "
                                             "VALUES ('AE1', 10, 10, 10, 0.001, 1, 1)")));
        test::MessageRecorder rec;
        jobsatellites::frmSize w;
        w.txtYWLSH = QStringLiteral("AE1");
        w.CboYWLX = QStringLiteral("空运");
        w.LoadForm();
        // This line is valid and differs from the stored one. It must not be written either, as
        // the save takes all lines or none.
        putLine(w, 1, {"100", "50", "40", "", "2", "10"});
        putLine(w, 2, {"100", "50", "40", "", "12345678901234567890", "10"}); // too many digits
        QVERIFY(!w.SaveSizes());
        QVERIFY(!rec.texts().contains(QStringLiteral("保存成功!")));
        // The refused row is marked from column 2, although the number that is too long is in
        // column 6. Row 1 keeps its normal colour, so the user can see which line to correct.
        QCOMPARE(w.Grid2->cellBackColor(2, 2), jobsatellites::frmSize::refusedColor());
        QVERIFY(w.Grid2->cellBackColor(2, 1) != jobsatellites::frmSize::refusedColor());
        QCOMPARE(storedLines(QStringLiteral("AE1")), QStringLiteral("10x10x10x0.001x1x1"));
    }

    void seaJobWithoutContainersOpensEmpty()
    {
        test::MessageRecorder rec;
        jobsatellites::frmSize w;
        w.txtYWLSH = QStringLiteral("ME2");
        w.CboYWLX = QStringLiteral("海运");
        w.LoadForm();
        QCOMPARE(w.Grid3->MaxRows(), 0);
        // isHidden() reads the widget's own flag, so it works although the window is not shown.
        QVERIFY(w.Grid2->isHidden());
    }

    void seaSave()
    {
        // A dimension line on a sea job. Grid2 is hidden for this type, and the save must leave
        // the row as it is.
        QVERIFY(test::satExec(QStringLiteral("INSERT INTO a_cmz (ywlsh, long1) VALUES ('ME1', 7)")));
        QVERIFY(test::satExec(QStringLiteral("INSERT INTO tb_sea_ywlsh_container_info (vywlsh, vcontainertype, icontainernumber) "
                                             "VALUES ('ME1', '40’HC', 1), ('ME1', '20’GP', 3)")));
        test::MessageRecorder rec;
        jobsatellites::frmSize w;
        w.txtYWLSH = QStringLiteral("ME1");
        w.CboYWLX = QStringLiteral("海运");
        w.LoadForm();
        QCOMPARE(w.Grid3->MaxRows(), 2);
        QCOMPARE(w.Grid3->GetText(1, 1), QStringLiteral("40’HC"));
        QCOMPARE(w.Grid3->GetText(2, 2), QStringLiteral("3"));
        w.Grid3->setMaxRows(4);
        w.Grid3->SetText(1, 3, QStringLiteral("45’HC"));
        w.Grid3->SetText(2, 3, QString()); // counted 0
        w.Grid3->SetText(1, 4, QStringLiteral("  ")); // skipped
        // The plain apostrophe would end an SQL string literal, so this shows that the text
        // reaches the database intact. The other types use the typographic mark ’, which has no
        // such meaning in SQL.
        w.Grid3->SetText(1, 1, QStringLiteral("O'PEN"));
        QVERIFY(w.SaveSizes());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        // Joining with || gives NULL if one part is NULL, and string_agg drops NULLs. Seeing
        // 45’HC=0 therefore proves that the empty count was stored as 0 and not as NULL.
        QCOMPARE(test::satValue(QStringLiteral("SELECT string_agg(vcontainertype || '=' || icontainernumber, ';' ORDER BY aid) "
                                               "FROM tb_sea_ywlsh_container_info WHERE vywlsh = 'ME1'"))
                     .toString(),
                 QStringLiteral("O'PEN=1;20’GP=3;45’HC=0"));
        QCOMPARE(storedLines(QStringLiteral("ME1")), QStringLiteral("7")); // the hidden grid is not written
    }

    void seaBadCountKeepsRows()
    {
        QVERIFY(test::satExec(QStringLiteral("INSERT INTO tb_sea_ywlsh_container_info (vywlsh, vcontainertype, icontainernumber) "
                                             "VALUES ('ME1', '20’GP', 3)")));
        test::MessageRecorder rec;
        jobsatellites::frmSize w;
        w.txtYWLSH = QStringLiteral("ME1");
        w.CboYWLX = QStringLiteral("海运");
        w.LoadForm();
        w.Grid3->setMaxRows(2);
        w.Grid3->SetText(1, 2, QStringLiteral("40’GP"));
        // The count 2x is refused, and the untouched 20’GP row must survive with its 3.
        w.Grid3->SetText(2, 2, QStringLiteral("2x"));
        QVERIFY(!w.SaveSizes());
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.last().text.startsWith(QStringLiteral("箱型箱量保存失败!")));
        QCOMPARE(test::satValue(QStringLiteral("SELECT string_agg(vcontainertype || '=' || icontainernumber, ';') "
                                               "FROM tb_sea_ywlsh_container_info WHERE vywlsh = 'ME1'"))
                     .toString(),
                 QStringLiteral("20’GP=3"));
    }

    // Whole-number cells (the sides and pieces of a dimension line, a
    // container count) refuse a fraction as the cell is left, in words, and
    // the save refuses it too, writing nothing.
    void fractionRefusedWhenTheCellIsLeft_data()
    {
        QTest::addColumn<bool>("sea");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("said");
        // Each row gives the grid, the column, the typed text and the message expected both on
        // leaving the cell and on saving.
        QTest::newRow("件数") << false << 6 << "2.5" << "第1行：件数必须是整数（不能有小数），请重新输入！";
        QTest::newRow("长") << false << 2 << "100.7" << "第1行：长必须是整数（不能有小数），请重新输入！";
        QTest::newRow("箱量") << true << 2 << "2.5" << "第1行：箱量必须是整数（不能有小数），请重新输入！";
    }
    void fractionRefusedWhenTheCellIsLeft()
    {
        QFETCH(bool, sea);
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, said);
        test::MessageRecorder rec;
        jobsatellites::frmSize w;
        w.txtYWLSH = sea ? QStringLiteral("ME1") : QStringLiteral("AE1");
        w.CboYWLX = sea ? QStringLiteral("海运") : QStringLiteral("空运");
        w.show();
        spread::SpreadGrid *g = sea ? w.Grid3 : w.Grid2;
        g->setMaxRows(1);
        if (sea)
            g->SetText(1, 1, QStringLiteral("20’GP"));
        else
            putLine(w, 1, {"100", "50", "40", "", "1", "10"});
        g->setActiveCell(col, 1);
        // The value is typed through the cell's editor, because SetText would bypass the path a
        // user takes. The model counts from zero, so column 6 of row 1 is index(0, 5).
        g->edit(g->model()->index(0, col - 1));
        auto *le = qobject_cast<QLineEdit *>(g->indexWidget(g->model()->index(0, col - 1)));
        QVERIFY(le);
        le->selectAll();
        QTest::keyClicks(le, typed);
        QTest::keyClick(le, Qt::Key_Return);
        // Return commits the text as typed. The fraction is still in the cell at this point and is
        // judged only when the active cell moves.
        QTRY_COMPARE(g->GetText(col, 1), typed);
        // Moves to a neighbouring cell: from length (2) to width (3), from pieces (6) to volume
        // (5), from the container count (2) to its type (1). Length goes right because the
        // dimension cells start at column 2.
        g->setActiveCell(col == 2 && !sea ? 3 : col - 1, 1); // the cell is left
        QCOMPARE(rec.texts(), QStringList{said});
        QCOMPARE(g->cellBackColor(col, 1), jobsatellites::frmSize::refusedColor());
        // The return to the cell may come only after events are processed, so the check waits for
        // it.
        QTRY_COMPARE(g->ActiveCol(), col); // back in the refused cell
        // The message from leaving the cell is dropped, so the count of 1 below belongs to the
        // save alone.
        rec.clear();
        QVERIFY(!w.SaveSizes());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(said), qPrintable(rec.lastText()));
        QCOMPARE(test::satValue(sea ? QStringLiteral("SELECT count(*) FROM tb_sea_ywlsh_container_info")
                                    : QStringLiteral("SELECT count(*) FROM a_cmz"))
                     .toInt(),
                 0);
    }

    // One row per container type: typed twice, or added by another desk
    // meanwhile, the save is refused naming the type.
    void oneRowPerContainerType()
    {
        test::MessageRecorder rec;
        jobsatellites::frmSize first;
        first.txtYWLSH = QStringLiteral("ME1");
        first.CboYWLX = QStringLiteral("海运");
        first.LoadForm();
        // Both windows load while the job has no containers, so neither knows about rows the other
        // saves later.
        jobsatellites::frmSize second;
        second.txtYWLSH = QStringLiteral("ME1");
        second.CboYWLX = QStringLiteral("海运");
        second.LoadForm();
        first.Grid3->setMaxRows(2);
        first.Grid3->SetText(1, 1, QStringLiteral("20’GP"));
        first.Grid3->SetText(2, 1, QStringLiteral("1"));
        // Differs from row 1 only in upper and lower case, and still counts as the same type.
        first.Grid3->SetText(1, 2, QStringLiteral("20’gp"));
        first.Grid3->SetText(2, 2, QStringLiteral("2"));
        QVERIFY(!first.SaveSizes());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("每种箱型只录一行")), qPrintable(rec.lastText()));
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM tb_sea_ywlsh_container_info")).toInt(), 0);
        // Drops the duplicate. The same window can then save the remaining row, so a refusal does
        // not block a corrected retry.
        first.Grid3->setMaxRows(1);
        rec.clear();
        QVERIFY(first.SaveSizes());
        // The second desk, open since before, adds the same type.
        second.Grid3->setMaxRows(1);
        second.Grid3->SetText(1, 1, QStringLiteral("20’GP"));
        second.Grid3->SetText(2, 1, QStringLiteral("4"));
        rec.clear();
        QVERIFY(!second.SaveSizes());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("箱型“20’GP”已由其他用户录入")), qPrintable(rec.lastText()));
        // The first desk's count of 1 stands; the second desk's 4 neither replaces it nor adds a
        // second row.
        QCOMPARE(test::satValue(QStringLiteral("SELECT string_agg(vcontainertype || '=' || icontainernumber, ';') "
                                               "FROM tb_sea_ywlsh_container_info WHERE vywlsh = 'ME1'"))
                     .toString(),
                 QStringLiteral("20’GP=1"));
    }

    void rowCommands()
    {
        test::MessageRecorder rec;
        jobsatellites::frmSize w;
        w.txtYWLSH = QStringLiteral("ME1"); // lines belong to a saved job
        w.CboYWLX = QStringLiteral("海运");
        w.LoadForm();
        // AddRow() works on the grid named by activeGrid: 0 means none and 3 means Grid3. The test
        // sets it by hand because no grid has been entered.
        w.activeGrid = 0;
        w.AddRow(); // no active grid: nothing
        QCOMPARE(w.Grid3->MaxRows(), 0);
        w.activeGrid = 3;
        w.AddRow();
        w.AddRow();
        QCOMPARE(w.Grid3->MaxRows(), 2);
        // DeleteRow() needs an active cell to know which row to remove.
        w.Grid3->setActiveCell(1, 1);
        w.DeleteRow();
        QCOMPARE(w.Grid3->MaxRows(), 1);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    // Sides too long to multiply are an input error, typed as a user types.
    void overflowingSidesGiveAMessage()
    {
        test::MessageRecorder rec;
        jobsatellites::frmSize w;
        w.txtYWLSH = QStringLiteral("AE1");
        w.CboYWLX = QStringLiteral("空运");
        w.show();
        w.Grid2->setMaxRows(1);
        for (int col = 2; col <= 4; ++col) {
            w.Grid2->setActiveCell(col, 1);
            w.Grid2->edit(w.Grid2->model()->index(0, col - 1));
            auto *le = qobject_cast<QLineEdit *>(w.Grid2->indexWidget(w.Grid2->model()->index(0, col - 1)));
            QVERIFY(le);
            // Each side is accepted as a number by itself. Only the product, 13 nines cubed or
            // about 10^39, is too large.
            QTest::keyClicks(le, QStringLiteral("9999999999999"));
            QTest::keyClick(le, Qt::Key_Return);
            QTRY_COMPARE(w.Grid2->GetText(col, 1), QStringLiteral("9999999999999"));
        }
        w.Grid2->setActiveCell(6, 1); // leaving the cell works the volume out
        QVERIFY(!rec.isEmpty());
        // The number of messages is left open, but each must be about the range, so an unrelated
        // error cannot pass for the expected one.
        for (const QString &t : rec.texts())
            QVERIFY2(t.contains(QStringLiteral("超出了可以计算的范围")), qPrintable(t));
        // No volume is shown after a failed calculation, and the save that follows is refused as
        // well, so nothing is stored.
        QVERIFY(w.Grid2->GetText(5, 1).isEmpty());
        rec.clear();
        QVERIFY(!w.SaveSizes());
        QVERIFY(!rec.texts().contains(QStringLiteral("保存成功!")));
        QCOMPARE(storedLines(QStringLiteral("AE1")), QString());
    }
};

// Q_OBJECT is used in a .cpp file, so the generated moc code has to be included here, after the
// class is complete.
VT_TEST_MAIN(TstFrmSize)
#include "tst_frmsize.moc"
