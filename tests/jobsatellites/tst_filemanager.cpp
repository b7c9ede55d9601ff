/*
 * Opens the document window FrmFileManager for a job, fills it in as a clerk would, triggers its
 * commands, and compares the messages and the bus_filemanager row with what is expected. The jobs
 * are created once in initTestCase and shared; cases that finish or delete a job make their own.
 * Some cases count the whole table, so those before them have to leave it empty. Changes from
 * another desk are made on a second connection or by direct SQL between opening the window and
 * pressing a command. The derivation of the document's state from its stages is also tested alone,
 * without a window.
 */
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "platform/db/Connection.h"
#include "client/jobsatellites/FrmFileManager.h"
#include "client/jobsatellites/SatelliteRecords.h"
#include "client/jobsatellites/SatelliteRoutines.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/jobsatellites/SatelliteTestSupport.h"
#include "tests/support/DbCheck.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QtTest>

using namespace vt;
using Stage = jobsatellites::DocumentStage;

// The array stages is indexed in the order of the document's steps: 0 received, 1 sent, 2
// returned, 3 given back. The first two are stored in the columns that begin with js and sc. A
// stage counts as dated once its state box stands on index 1 and the date is stored.
class TstFileManager : public QObject {
    Q_OBJECT

    static QString row(const QString &code)
    {
        // Joins the document's columns with bars so one comparison covers them all. concat_ws
        // leaves nulls out and would shift the rest, so scdate and jsf go through coalesce and
        // appear as "-" when they are empty.
        return test::satValue(QStringLiteral("SELECT concat_ws('|', jobcode, cardtypename, fileno, js, jsstate, "
                                             "to_char(jsdate, 'YYYY-MM-DD HH24:MI:SS'), jsjbr, sc, scstate, "
                                             "coalesce(scdate::text, '-'), coalesce(jsf, '-'), filestate, wtdwmc, "
                                             "to_char(khrq, 'YYYY-MM-DD')) "
                                             "FROM bus_filemanager WHERE code = ?"),
                              {code})
            .toString();
    }

    // The job code has to be in place before LoadForm reads it. Callers set IsNew, SCode or BustID
    // before coming here for the same reason.
    static void openFor(jobsatellites::FrmFileManager &w, const QString &job)
    {
        w.SJobCode = job;
        w.LoadForm();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::satSignIn());
        // AE1 is the running job for most cases. Its date of 2026-11-20 comes back in the window's
        // TxtKHRQ and in the stored khrq.
        QVERIFY(test::satJob(QStringLiteral("AE1"), QStringLiteral("空运出口"), QStringLiteral("新建"), QDate(2026, 11, 20)));
        // A job finished from the start, for frozenJobDisablesWrites.
        QVERIFY(test::satJob(QStringLiteral("AE9"), QStringLiteral("空运出口"), QStringLiteral("已结束")));
        QVERIFY(test::satJob(QStringLiteral("AI1"), QStringLiteral("空运进口")));
        QVERIFY(test::satJob(QStringLiteral("SE1"), QStringLiteral("海运出口")));
        QVERIFY(test::satJob(QStringLiteral("SI1"), QStringLiteral("海运进口")));
    }

    // The rows spell out the rule: no ticked stage gives an empty state, a ticked stage without a
    // date gives that stage's "not yet" text, and when all ticked stages have dates the document
    // is complete. A stage that is off does not hold completion back, as {2, 2, 0, 2} shows.
    void fileState_data()
    {
        QTest::addColumn<QList<int>>("flags"); // per stage: 0 off, 1 on without date, 2 on with date
        QTest::addColumn<QString>("state");
        QTest::newRow("no stage") << QList<int>{0, 0, 0, 0} << "";
        QTest::newRow("received undated") << QList<int>{1, 0, 0, 0} << "未接收";
        QTest::newRow("received, send undated") << QList<int>{2, 1, 0, 0} << "未送出";
        QTest::newRow("all ticked dated") << QList<int>{2, 2, 0, 2} << "已完成";
        QTest::newRow("returned undated after dated") << QList<int>{2, 0, 1, 2} << "未退回";
        QTest::newRow("only give-back undated") << QList<int>{0, 0, 0, 1} << "未退还";
    }
    void fileState()
    {
        QFETCH(QList<int>, flags);
        QFETCH(QString, state);
        Stage st[4];
        // Turns a flag into the pair of ticked and dated: 0 becomes {false, false}, 1 becomes
        // {true, false} and 2 becomes {true, true}.
        for (int i = 0; i < 4; ++i)
            st[i] = Stage{flags[i] > 0, flags[i] == 2};
        QCOMPARE(jobsatellites::DeriveFileState(st), state);
    }

    // Each row stops the save at a different check: no job number, a job number that does not
    // exist, and a valid job with neither a new document begun nor a stored one chosen.
    void saveMessages_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty job") << "" << true << "请录入该文件的工作号";
        QTest::newRow("unknown job") << "XX404" << true << "录入的工作号不存在，请录入有效的工作号！";
        QTest::newRow("no document open") << "AE1" << false << "请先增加或选择一个文件，再保存！";
    }
    void saveMessages()
    {
        QFETCH(QString, job);
        QFETCH(bool, isNew);
        QFETCH(QString, message);
        test::MessageRecorder rec;
        jobsatellites::FrmFileManager w;
        w.IsNew = isNew;
        openFor(w, job);
        // The count is taken before the save and compared after it, so the case does not depend on
        // the table being empty.
        const int before = test::satValue(QStringLiteral("SELECT count(*) FROM bus_filemanager")).toInt();
        QVERIFY(!w.SaveDocument());
        // Comparing the whole list also proves that the save stops at the first failed check and
        // does not report a second one.
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM bus_filemanager")).toInt(), before);
    }

    // The job's header names the vessel and shipping line of a sea job,
    // the flight and airline of an air job.
    void headerCaptions_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("carrier");
        QTest::newRow("sea export") << "SE1" << "船名航次" << "船公司";
        QTest::newRow("sea import") << "SI1" << "船名航次" << "船公司";
        QTest::newRow("air export") << "AE1" << "航班号" << "航空公司";
        QTest::newRow("air import") << "AI1" << "航班号" << "航空公司";
    }
    // Opens the window for one job, then switches the same window to a job of the other transport
    // kind, so captions left over from the first job would be caught.
    void headerCaptions()
    {
        QFETCH(QString, job);
        QFETCH(QString, transport);
        QFETCH(QString, carrier);
        test::MessageRecorder rec;
        jobsatellites::FrmFileManager w;
        openFor(w, job);
        QCOMPARE(w.LblHB->text(), transport);
        QCOMPARE(w.LblKHGSMC->text(), carrier);
        // Another job in the same window takes its own captions.
        w.TxtGZH->setText(job.startsWith(u'S') ? QStringLiteral("AE1") : QStringLiteral("SE1"));
        // A sea job is swapped for AE1 and an air job for SE1. The caption therefore has to change
        // in all four rows, and the inequality below is enough to test it.
        w.JobNumberChanged();
        QVERIFY(w.LblHB->text() != transport);
        // Changing the job number must not bring up a message; if one appears, its text is
        // printed.
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    // Alt+O saves (here: the message that nothing is open) and never types
    // the letter into the file-number box that has the focus.
    void altKeysNeverType()
    {
        test::MessageRecorder rec;
        jobsatellites::FrmFileManager w;
        openFor(w, QStringLiteral("AE1"));
        w.show();
        w.activateWindow();
        // Shortcuts are matched for the active window, so the key press has to wait until the
        // window really is active.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.TxtFileNo->setText(QStringLiteral("INV-2"));
        w.TxtFileNo->setFocus();
        QTest::keyClick(w.TxtFileNo, Qt::Key_O, Qt::AltModifier);
        QCOMPARE(w.TxtFileNo->text(), QStringLiteral("INV-2"));
        // The window was opened with neither IsNew nor a code set, so the save meets the same
        // refusal as the "no document open" row. That message proves the shortcut reached the save
        // command.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请先增加或选择一个文件，再保存！")});
    }

    // Follows one document through its life: created with one stage done and one pending,
    // completed, one stage withdrawn, reopened in a second window and finally deleted.
    void newDocumentWithStages()
    {
        test::MessageRecorder rec;
        jobsatellites::FrmFileManager w;
        w.IsNew = true;
        w.BustID = QStringLiteral("00010020");
        openFor(w, QStringLiteral("AE1"));
        QCOMPARE(w.TxtWTDWMC->text(), QStringLiteral("上海进出口公司"));
        QCOMPARE(w.TXTSSGS->text(), QStringLiteral("上海进出口公司"));
        // The window fills in the job's data by itself for a new document; this is the date AE1
        // was given in initTestCase.
        QCOMPARE(w.TxtKHRQ->text(), QStringLiteral("2026-11-20"));
        w.CboCardTypeName->setCurrentIndex(w.CboCardTypeName->findText(QStringLiteral("发票")));
        w.TxtFileNo->setText(QStringLiteral("INV-1"));
        auto &js = w.stages[0];
        js.check->setChecked(true);
        // Index 1 of the state box is the "done" entry, which lets the date and handler set below
        // be stored with the stage.
        js.state->setCurrentIndex(1);
        js.date->setDateTime(QDateTime(QDate(2026, 11, 21), QTime(15, 0, 0)));
        js.handler->setText(QStringLiteral("张三"));
        auto &sc = w.stages[1];
        sc.check->setChecked(true); // on, state not done: no date, no handler
        sc.party->setText(QStringLiteral("一级代理"));
        QVERIFY(w.SaveDocument());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        // The save turns the new document into a stored one, so the saves that follow change the
        // same row. The count of 1 further down confirms it.
        QVERIFY(!w.IsNew);
        const QString code = w.SCode;
        QVERIFY(code.startsWith(QStringLiteral("WJ")));
        // The received stage is stored with its date and handler. The send stage is ticked but
        // pending, so scdate shows "-" while the party text is kept. One dated and one undated
        // stage is the {2, 1, 0, 0} row of fileState, which gives the not-sent state.
        QCOMPARE(row(code), QStringLiteral("AE1|发票|INV-1|1|已接收|2026-11-21 15:00:00|张三|1|未送出|-|一级代理|未送出|"
                                           "上海进出口公司|2026-11-20"));
        QCOMPARE(w.fpSpread1->MaxRows(), 1);

        // The send stage done: every ticked stage dated.
        rec.clear();
        // Moving the state box to index 1 comes with a date, so both ticked stages are now dated
        // and the document counts as complete.
        sc.state->setCurrentIndex(1);
        sc.date->setDateTime(QDateTime(QDate(2026, 11, 22), QTime(9, 0, 0)));
        QVERIFY(w.SaveDocument());
        QCOMPARE(test::satValue(QStringLiteral("SELECT filestate FROM bus_filemanager WHERE code = ?"), {code}).toString(),
                 QStringLiteral("已完成"));

        // A stage switched off empties its columns.
        sc.check->setChecked(false);
        // The party text typed earlier goes as well, not just the state and date. The document
        // stays complete because the one stage still ticked, received, has its date.
        QVERIFY(w.SaveDocument());
        QCOMPARE(test::satValue(QStringLiteral("SELECT concat_ws('|', sc, coalesce(scstate, '-'), coalesce(scdate::text, '-'), "
                                               "coalesce(jsf, '-'), filestate) FROM bus_filemanager WHERE code = ?"),
                                {code})
                     .toString(),
                 QStringLiteral("0|-|-|-|已完成"));
        // Three saves so far have left one row.
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM bus_filemanager")).toInt(), 1);

        // Reopened from its code, the window shows what was stored.
        jobsatellites::FrmFileManager again;
        // With IsNew false and a code set, the window loads the stored row instead of starting a
        // new document.
        again.IsNew = false;
        again.SCode = code;
        openFor(again, QStringLiteral("AE1"));
        QCOMPARE(again.TxtFileNo->text(), QStringLiteral("INV-1"));
        QCOMPARE(again.CboCardTypeName->currentText(), QStringLiteral("发票"));
        QVERIFY(again.stages[0].check->isChecked());
        QCOMPARE(again.stages[0].state->currentIndex(), 1);
        QCOMPARE(again.stages[0].date->dateTime(), QDateTime(QDate(2026, 11, 21), QTime(15, 0, 0)));
        QVERIFY(!again.stages[1].check->isChecked());

        // Deleting asks first; No keeps the row.
        rec.clear();
        // One No is queued for two calls. The second delete finds the queue empty, and the
        // recorder lets its question pass, so the row is removed.
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!again.DeleteDocument());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("确实要删除该文件类型吗？")});
        QVERIFY(again.DeleteDocument());
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM bus_filemanager")).toInt(), 0);
        // The list in the window has to follow the deletion without being reopened.
        QCOMPARE(again.fpSpread1->MaxRows(), 0);
    }

    // 增加 with a document typed and not saved asks first: Yes saves it,
    // No drops it, Cancel keeps it; with nothing typed it just clears.
    void addAsksBeforeDroppingWhatWasTyped_data()
    {
        // In the "nothing typed" row a Yes is queued although no question is expected; stored is 0
        // there because nothing may be saved. The answer travels as an int and is cast back to
        // ui::Answer in the slot.
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<int>("stored");
        QTest::newRow("nothing typed") << false << int(ui::Answer::Yes) << true << 0;
        QTest::newRow("typed, Yes saves") << true << int(ui::Answer::Yes) << true << 1;
        QTest::newRow("typed, No drops") << true << int(ui::Answer::No) << true << 0;
        QTest::newRow("typed, Cancel keeps") << true << int(ui::Answer::Cancel) << false << 0;
    }
    void addAsksBeforeDroppingWhatWasTyped()
    {
        QFETCH(bool, typed);
        QFETCH(int, answer);
        QFETCH(bool, cleared);
        QFETCH(int, stored);
        // Each data row starts from an empty table, as the "Yes saves" row leaves a document
        // behind.
        QVERIFY(test::satExec(QStringLiteral("DELETE FROM bus_filemanager")));
        test::MessageRecorder rec;
        jobsatellites::FrmFileManager w;
        w.IsNew = true;
        openFor(w, QStringLiteral("AE1"));
        if (typed)
            w.TxtFileNo->setText(QStringLiteral("INV-7"));
        rec.queueAnswer(ui::Answer(answer));
        // The command is triggered as a click would do it, so the question asked on the way is
        // part of what is tested.
        w.CmdNew->trigger();
        QCOMPARE(rec.count() > 0, typed);
        // Only the first message is compared, since saving after a Yes may add messages of its
        // own.
        if (typed)
            QCOMPARE(rec.messages().first().text, QStringLiteral("当前文件的资料已修改，是否保存？"));
        QCOMPARE(w.TxtFileNo->text().isEmpty(), cleared);
        // Holds in each outcome: a cancelled press leaves the new document as it was, and after a
        // Yes the window has moved on from the saved document to another new one.
        QCOMPARE(w.IsNew, true);
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM bus_filemanager WHERE fileno = 'INV-7'")).toInt(), stored);
        // What is shown now counts as untyped: a second 增加 asks nothing.
        if (cleared) {
            rec.clear();
            w.CmdNew->trigger();
            QVERIFY(rec.isEmpty());
        }
    }

    // A save the database rejects must leave the row untouched and the window usable, so the clerk
    // can correct the entry and save again without reopening.
    void failedSaveReportsAndKeepsRow()
    {
        test::MessageRecorder rec;
        jobsatellites::FrmFileManager w;
        w.IsNew = true;
        openFor(w, QStringLiteral("AE1"));
        QVERIFY(w.SaveDocument());
        // The file number was left blank and is stored as null. A CHECK accepts null, so the
        // constraint can be added although this row is already there.
        const QString code = w.SCode;
        // A constraint the save trips over: the whole save is undone.
        QVERIFY(test::satExec(QStringLiteral("ALTER TABLE bus_filemanager ADD CONSTRAINT t_fileno CHECK (fileno <> 'BAD')")));
        rec.clear();
        w.TxtFileNo->setText(QStringLiteral("BAD"));
        // Ticking a stage in the same save gives a second column to watch: js has to stay 0 along
        // with the file number.
        w.stages[0].check->setChecked(true);
        QVERIFY(!w.SaveDocument());
        // One message is expected, and it may not be the one for success.
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.last().text != QStringLiteral("保存成功!"));
        // "-|0" is the row exactly as the first save stored it: no file number and the received
        // stage off.
        QCOMPARE(test::satValue(QStringLiteral("SELECT concat_ws('|', coalesce(fileno, '-'), js) FROM bus_filemanager "
                                               "WHERE code = ?"),
                                {code})
                     .toString(),
                 QStringLiteral("-|0"));
        // Dropping the constraint lets the next save succeed and keeps it from reaching the later
        // cases.
        QVERIFY(test::satExec(QStringLiteral("ALTER TABLE bus_filemanager DROP CONSTRAINT t_fileno")));
        rec.clear();
        w.TxtFileNo->setText(QStringLiteral("GOOD"));
        QVERIFY(w.SaveDocument()); // the window still knows the stored row
        // The stage ticked before the failed save is still set in the window and is now stored. It
        // has no date, hence the not-received state.
        QCOMPARE(test::satValue(QStringLiteral("SELECT concat_ws('|', fileno, js, filestate) FROM bus_filemanager WHERE code = ?"),
                                {code})
                     .toString(),
                 QStringLiteral("GOOD|1|未接收"));
        // Leaves the table empty for the later cases that count all of its rows.
        QVERIFY(test::satExec(QStringLiteral("DELETE FROM bus_filemanager")));
    }

    // 删除 acts on the document as the window shows it: one another desk
    // changed since is named and kept, one it removed is said; unchanged,
    // the document goes.
    void deleteActsOnTheDocumentAsShown_data()
    {
        // The statement in otherDesk runs between the save and the delete and takes the document's
        // code as its one parameter. The column said is a text that must appear, or empty when the
        // usual question is all that may be shown; left is the number of rows expected afterwards.
        QTest::addColumn<bool>("stage"); // a stage ticked before the save: the save works out 文件状态
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("left");
        // The message must name the field with both values, the one the window shows and the one
        // stored now.
        QTest::newRow("number changed") << false << "UPDATE bus_filemanager SET fileno = 'B号' WHERE code = ?"
                                        << "文件编号 A号 → B号" << 1;
        QTest::newRow("number changed, saved with a stage")
            << true << "UPDATE bus_filemanager SET fileno = 'B号' WHERE code = ?" << "文件编号 A号 → B号" << 1;
        QTest::newRow("deleted") << false << "DELETE FROM bus_filemanager WHERE code = ?" << "该文件已被其他用户删除！" << 0;
        // The state the clerk's own save worked out is his, not another desk's.
        QTest::newRow("unchanged, saved with a stage") << true << "SELECT ?::text" << "" << 0;
        // Selecting the parameter changes nothing, yet it accepts the same bound code, so the
        // unchanged rows run through the very same steps as the others.
        QTest::newRow("unchanged") << false << "SELECT ?::text" << "" << 0;
    }
    void deleteActsOnTheDocumentAsShown()
    {
        QFETCH(bool, stage);
        QFETCH(QString, otherDesk);
        QFETCH(QString, said);
        QFETCH(int, left);
        QVERIFY(test::satExec(QStringLiteral("DELETE FROM bus_filemanager")));
        test::MessageRecorder rec;
        jobsatellites::FrmFileManager w;
        w.IsNew = true;
        openFor(w, QStringLiteral("AE1"));
        w.show();
        w.TxtFileNo->setText(QStringLiteral("A号"));
        if (stage)
            w.stages[0].check->setChecked(true);
        QVERIFY(w.SaveDocument());
        // Makes sure the save really worked out a state. Without one, the "saved with a stage"
        // rows would test no more than the plain ones.
        if (stage)
            QVERIFY(!test::satValue(QStringLiteral("SELECT filestate FROM bus_filemanager WHERE code = ?"), {w.SCode})
                         .toString()
                         .isEmpty());
        const QString code = w.SCode;
        // The other desk has a connection of its own, opened with the same parameters as the
        // window's.
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {code}), qPrintable(other.lastError().message));
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        w.CmdDel->trigger();
        // The messages are joined because the expected text is only a part of what may be shown;
        // in the unchanged rows the list is compared exactly.
        const QString all = rec.texts().join(u'|');
        if (!said.isEmpty())
            QVERIFY2(all.contains(said), qPrintable(all));
        else
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("确实要删除该文件类型吗？")});
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM bus_filemanager WHERE code = ?"), {code}).toInt(), left);
    }

    // The document keeps a copy of its job's texts and dates; a save of
    // what was loaded writes nothing, not even the job's later 委托单位 or
    // 开航日期, which come along with the clerk's next change.
    void jobCopiesComeWithAChange()
    {
        // The guard removes the row however the slot ends, even when a failing check returns
        // early. Later cases count the whole table.
        const auto gone = qScopeGuard([] { test::satExec(QStringLiteral("DELETE FROM bus_filemanager WHERE code = 'WJDATES'")); });
        // As the window stored it, the job's 委托单位 and 开航日期 changed since.
        QVERIFY(test::satExec(QStringLiteral("INSERT INTO bus_filemanager (code, jobcode, ssgs, fileno, js, sc, th, back, "
                                             "filestate, wtdwmc, wtbh, hb, hkgsmc, khrq, dgrq) SELECT 'WJDATES', ywlsh, "
                                             "wtdwmc, 'NO-0', 0, 0, 0, 0, '', '旧委托单位', wtbh, hb, hkgsmc, '2026-11-01', "
                                             "yjddrq FROM a_wtjh2 WHERE ywlsh = 'AE1'")));
        // In PostgreSQL xmin is the id of the transaction that wrote the current row version. An
        // UPDATE makes a new version even when the values stay the same, so an unchanged xmin
        // proves that nothing was written.
        const auto version = [] {
            return test::satValue(QStringLiteral("SELECT xmin::text FROM bus_filemanager WHERE code = 'WJDATES'")).toString();
        };
        const auto stored = [] {
            return test::satValue(QStringLiteral("SELECT concat_ws('|', fileno, wtdwmc, to_char(khrq, 'YYYY-MM-DD')) "
                                                 "FROM bus_filemanager WHERE code = 'WJDATES'"))
                .toString();
        };
        // Taken before the window opens, so a write during loading would be noticed as well.
        const QString loaded = version();
        test::MessageRecorder rec;
        jobsatellites::FrmFileManager w;
        w.IsNew = false;
        w.SCode = QStringLiteral("WJDATES");
        openFor(w, QStringLiteral("AE1"));
        // A save with nothing to write still reports success.
        QVERIFY(w.SaveDocument());
        QCOMPARE(version(), loaded);
        QCOMPARE(stored(), QStringLiteral("NO-0|旧委托单位|2026-11-01"));
        w.TxtFileNo->setText(QStringLiteral("NO-1"));
        QVERIFY(w.SaveDocument());
        // One edited field is enough to bring the job's current data along: the old customer name
        // is replaced by the job's present one, and the date moves from 2026-11-01 to 2026-11-20.
        QCOMPARE(stored(), QStringLiteral("NO-1|上海进出口公司|2026-11-20"));
    }

    // Another desk deleted the document after this window read it: the save
    // neither reports success nor makes the row again, and the edits stay.
    void saveOfDocumentRemovedMeanwhileIsRefused()
    {
        test::MessageRecorder rec;
        jobsatellites::FrmFileManager w;
        w.IsNew = true;
        openFor(w, QStringLiteral("AE1"));
        QVERIFY(w.SaveDocument());
        const QString code = w.SCode;
        // The window still holds the code of the row removed here, so its save is a change to a
        // document that no longer exists.
        QVERIFY(test::satExec(QStringLiteral("DELETE FROM bus_filemanager WHERE code = ?"), {code}));
        rec.clear();
        w.TxtFileNo->setText(QStringLiteral("LATE"));
        QVERIFY(!w.SaveDocument());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该文件已被其他用户删除！")});
        // A count of 0 shows the save did not fall back to inserting the document again.
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM bus_filemanager")).toInt(), 0);
        QCOMPARE(w.TxtFileNo->text(), QStringLiteral("LATE"));
        // The window stays on the same document with the typed number in place, so nothing the
        // clerk entered is lost.
        QCOMPARE(w.SCode, code);
    }

    // A new document of a job another desk deleted meanwhile is refused in
    // the window's words, and no document is stored without its job.
    void newDocumentOfAJobDeletedElsewhere()
    {
        // The job is deleted during the case, so it has one of its own instead of sharing AE1.
        QVERIFY(test::satJob(QStringLiteral("AE6"), QStringLiteral("空运出口")));
        test::MessageRecorder rec;
        jobsatellites::FrmFileManager w;
        w.IsNew = true;
        openFor(w, QStringLiteral("AE6"));
        // The window has already loaded AE6 when the second connection deletes the job from both
        // of its tables in one transaction.
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        const QString failed = test::runTransaction(other, {QStringLiteral("DELETE FROM a_gzzb WHERE ywlsh = 'AE6'"),
                                                            QStringLiteral("DELETE FROM a_wtjh2 WHERE ywlsh = 'AE6'")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        w.TxtFileNo->setText(QStringLiteral("LATE"));
        QVERIFY(!w.SaveDocument());
        // The same text as for a job number that never existed, so the save looks the job up again
        // and does not rely on what was loaded.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("录入的工作号不存在，请录入有效的工作号！")});
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM bus_filemanager WHERE jobcode = 'AE6'")).toInt(), 0);
        // Past the window's check, the record refuses the same in its words.
        jobsatellites::Bus_FileManager doc;
        // Calling the record directly goes around the window's check. Its own refusal is what
        // covers a job that vanishes between that check and the insert.
        QVERIFY(!doc.Add(QStringLiteral("WJ-AE6"), QStringLiteral("AE6")));
        QCOMPARE(doc.lastError().message, QStringLiteral("该业务已被其他用户删除"));
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM bus_filemanager WHERE jobcode = 'AE6'")).toInt(), 0);
    }

    // 增加, 保存 and 删除 ask the job when pressed, not only when the window
    // opened: a job finished since refuses each before any question, and
    // the stored document stays as it was.
    void writesAskTheJobAtThePress_data()
    {
        // Each row has a job of its own, because the case sets it to finished and does not set it
        // back.
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("command");
        QTest::newRow("增加") << "AF1" << "CmdNew";
        QTest::newRow("保存") << "AF2" << "CmdOK";
        QTest::newRow("删除") << "AF3" << "CmdDel";
    }
    void writesAskTheJobAtThePress()
    {
        QFETCH(QString, job);
        QFETCH(QString, command);
        QVERIFY(test::satJob(job, QStringLiteral("空运出口")));
        test::MessageRecorder rec;
        jobsatellites::FrmFileManager w;
        w.IsNew = true;
        openFor(w, job);
        w.show();
        w.TxtFileNo->setText(QStringLiteral("A号"));
        QVERIFY(w.SaveDocument());
        const QString code = w.SCode;
        // The command is looked up by its object name. It is enabled at this point because the job
        // is still running, so the refusal below can only come from the check made at the press.
        QVERIFY(w.findChild<QAction *>(command)->isEnabled());
        QVERIFY(test::satExec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = '已结束' WHERE ywlsh = ?"), {job}));
        // An unsaved change is what would normally make 增加 ask and give 保存 something to write, so
        // all three commands have a reason to go on if the job were not checked.
        w.TxtFileNo->setText(QStringLiteral("B号"));
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        w.findChild<QAction *>(command)->trigger();
        // The list holds the refusal alone, with the job's number in it. A confirmation shown
        // first would make the comparison fail, although a Yes is queued for it.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("工作号 %1 的状态为“已结束”，不能进行此操作！").arg(job)});
        // The stored number shows that the row was neither changed nor deleted, whichever command
        // was pressed.
        QCOMPARE(test::satValue(QStringLiteral("SELECT fileno FROM bus_filemanager WHERE code = ?"), {code}).toString(),
                 QStringLiteral("A号"));
        // What was typed stays for a later press.
        QCOMPARE(w.TxtFileNo->text(), QStringLiteral("B号"));
    }

    // For a finished job the writing commands are greyed, while CmdTP stays usable.
    void frozenJobDisablesWrites()
    {
        jobsatellites::FrmFileManager w;
        openFor(w, QStringLiteral("AE9"));
        w.RefreshRights();
        QVERIFY(!w.CmdNew->isEnabled());
        QVERIFY(!w.CmdOK->isEnabled());
        QVERIFY(!w.CmdDel->isEnabled());
        QVERIFY(w.CmdTP->isEnabled());
        // The same calls on a running job serve as the counter-check: CmdOK is enabled there, so
        // the greying comes from the job's state and not from the user's rights.
        jobsatellites::FrmFileManager open;
        openFor(open, QStringLiteral("AE1"));
        open.RefreshRights();
        QVERIFY(open.CmdOK->isEnabled());
    }
};

// The class is declared in a source file, so its moc output has to be included here for the
// Q_OBJECT parts to link.
VT_TEST_MAIN(TstFileManager)
#include "tst_filemanager.moc"
