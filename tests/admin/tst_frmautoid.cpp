/*
 * Drives the numbering-rule list and its rule dialog against a test database and checks the
 * messages shown, the rows stored and the numbers drawn afterwards. The types TTYPE, TEMPTY and
 * THIDDEN are set up once and shared. Qt Test runs the slots in the order they are declared, so a
 * rule left behind by one test is there for the next. Tests that need an exact counter rebuild the
 * type TDESK through deskRule, and those that lose the server add their own rows after creating a
 * LostServer. A recorder collects messages and a modal hook takes the place of opened dialogs.
 */
#include "tests/support/TestMain.h"
#include "client/admin/frmAutoID.h"
#include "client/admin/frmAutoIDPreview.h"
#include "ui_frmAutoIDPreview.h"
#include "client/core/Numbering.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/admin/AdminTestSupport.h"
#include "tests/support/LostServer.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QtTest>

using namespace vt;

namespace {
const QString kNoRight = QStringLiteral("当前用户未设置操作权限");
const QString kNoOtherInUse = QStringLiteral("此类型的编码规则当前没有可使用的规则，“设为当前使用规则”选项必须选中！");

int ruleCount(const QString &type)
{
    return test::value(QStringLiteral("SELECT count(*) FROM inf_autoiddetail WHERE idtype = ?"), {type}).toInt();
}

QString ruleId(const QString &type, const QString &rule)
{
    // A rule that does not exist gives an empty string, which the tests use to show that a save
    // stored nothing.
    return test::value(QStringLiteral("SELECT idid FROM inf_autoiddetail WHERE idtype = ? AND idrule = ?"),
                       {type, rule})
        .toString();
}

// The type TDESK afresh: its rule D<X> in use at counter, and a spare rule
// out of use; the key of D<X>.
QString deskRule(int counter, const QString &rule = QStringLiteral("D<X>"))
{
    // The type row may remain from an earlier call, so a conflict is ignored. Its rules are
    // deleted and inserted again, which resets the counter.
    test::exec(QStringLiteral("INSERT INTO inf_autoid (idtype, iddesc, maxnum, sysflag) VALUES "
                              "('TDESK', '两台编号', 12, 0) ON CONFLICT DO NOTHING"));
    test::exec(QStringLiteral("DELETE FROM inf_autoiddetail WHERE idtype = 'TDESK'"));
    // Nullity 0 means in use and 1 out of use. With four digits and a counter of 5, the next
    // number of D<X> is D0006.
    test::exec(QStringLiteral("INSERT INTO inf_autoiddetail (idtype, idrule, idpreview, idcounter, maxvalue, idmode, "
                              "idmodekey, nullity) VALUES ('TDESK', ?, '', ?, 4, '0', '', 0), "
                              "('TDESK', 'SPARE<X>', '', 0, 4, '0', '', 1)"),
               {rule, counter});
    return ruleId(QStringLiteral("TDESK"), rule);
}

// Selects the list row of a rule; false when it is not listed.
bool selectRule(admin::frmAutoID &w, const QString &idid)
{
    // Looked up by field name, so the tests do not depend on where the layout puts the key column.
    const int col = w.DataGrid1->columnOfField(QStringLiteral("IDID"));
    // Rows count from 1, because row 0 holds the captions.
    for (int r = 1; r <= w.DataGrid1->MaxRows(); ++r) {
        if (w.DataGrid1->GetText(col, r) == idid) {
            w.DataGrid1->setActiveCell(1, r);
            return true;
        }
    }
    return false;
}
} // namespace

class TstFrmAutoID : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The tests compare row counts and counters, which rows left from another run would
        // change.
        QVERIFY(test::connectFreshDatabase());
        // RULEADM has role 1 and NORULE has none, which is the difference commandsNeedTheRight
        // tests.
        QVERIFY(test::exec(QStringLiteral(
            "INSERT INTO inf_user (userid, cname, rydm, rolecode, nullity) VALUES "
            "('RULEADM', '规则管理', 'RA', '1;', 1), ('NORULE', '无权', '', '', 1)")));
        // A type of the tests' own: two rules, the first in use.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_autoid (idtype, iddesc, maxnum, sysflag) VALUES "
                                          "('TTYPE', '测试编号', 12, 0), ('TEMPTY', '空类型', 10, 0), "
                                          "('THIDDEN', '隐藏类型', 10, 1)")));
        // T<X> starts at counter 5 with four digits, which editRuleAndItsChecks later expects to
        // see as the preview T0006.
        QVERIFY(test::exec(QStringLiteral(
            "INSERT INTO inf_autoiddetail (idtype, idrule, idpreview, idcounter, maxvalue, idmode, idmodekey, nullity) "
            "VALUES ('TTYPE', 'T<X>', '', 5, 4, '0', '', 0), ('TTYPE', 'OLD<X>', '', 0, 4, '0', '', 1), "
            "('THIDDEN', 'H<X>', '', 0, 4, '0', '', 0)")));
        test::signIn(QStringLiteral("RULEADM"));
    }

    // The signed-in user is global and some tests change it, so it is set again before each one.
    void init() { test::signIn(QStringLiteral("RULEADM")); }
    // A hook captures locals of its test by reference and must not be called after that test has
    // ended.
    void cleanup() { ui::setModalHook({}); }

    void treeAndList()
    {
        // Created before the window, so that messages shown while the window is being built are
        // recorded too.
        test::MessageRecorder rec;
        admin::frmAutoID w;
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(QLatin1Char('\n'))));
        QTreeWidgetItem *root = w.findNode(QStringLiteral("AutoIDFather"));
        QVERIFY(root);
        QCOMPARE(root->text(0), QStringLiteral("系统自动编码"));
        QVERIFY(root->isExpanded());
        QVERIFY(!w.findNode(QStringLiteral("THIDDEN"))); // SysFlag 1 is not edited here
        // The database brings rules of its own, so the expected total is queried. Rules of types
        // with sysflag 1 are left out, as the list leaves them out.
        const int all = test::value(QStringLiteral("SELECT count(*) FROM inf_autoiddetail a JOIN inf_autoid b "
                                                   "ON a.idtype = b.idtype WHERE b.sysflag = 0")).toInt();
        QCOMPARE(w.DataGrid1->MaxRows(), all);
        QCOMPARE(w.stb->currentMessage(), QStringLiteral("记录总数：%1").arg(all));

        w.NodeClick(w.findNode(QStringLiteral("TTYPE")));
        // The caption joins the type's description with its greatest length in brackets.
        QCOMPARE(w.lblDesc->text(), QStringLiteral("编码规则：测试编号[12]"));
        QCOMPARE(w.DataGrid1->MaxRows(), 2);
        QCOMPARE(w.stb->currentMessage(), QStringLiteral("记录总数：2"));
        // Captions from the default layout; the state as text.
        const int state = w.DataGrid1->columnOfField(QStringLiteral("Nullity"));
        QCOMPARE(w.DataGrid1->GetText(state, 0), QStringLiteral("状态"));
        QCOMPARE(w.DataGrid1->GetText(state, 1), QStringLiteral("有效"));
        QCOMPARE(w.DataGrid1->GetText(state, 2), QStringLiteral("无效"));
        // A header click sorts ascending, the next one descending.
        const int rule = w.DataGrid1->columnOfField(QStringLiteral("IDRule"));
        // The signal is emitted directly in place of a mouse click on the caption. Ascending order
        // puts OLD<X> before T<X>, and the second click turns it round.
        emit w.DataGrid1->HeaderClick(rule);
        QCOMPARE(w.DataGrid1->GetText(rule, 1), QStringLiteral("OLD<X>"));
        emit w.DataGrid1->HeaderClick(rule);
        QCOMPARE(w.DataGrid1->GetText(rule, 1), QStringLiteral("T<X>"));

        w.NodeClick(w.findNode(QStringLiteral("TEMPTY")));
        QCOMPARE(w.DataGrid1->MaxRows(), 0);
        QCOMPARE(w.stb->currentMessage(), QStringLiteral("记录总数：0"));
        // Going back to the root has to restore the full list and the plain caption after a type
        // without rules.
        w.NodeClick(root);
        QCOMPARE(w.lblDesc->text(), QStringLiteral("编码规则"));
        QCOMPARE(w.DataGrid1->MaxRows(), all);
        QVERIFY(rec.isEmpty());
    }

    void commandsNeedTheRight()
    {
        test::signIn(QStringLiteral("NORULE"));
        test::MessageRecorder rec;
        admin::frmAutoID w;
        int opened = 0;
        // Counts the dialogs that get as far as opening, which must be none without the right.
        ui::setModalHook([&](QDialog &) { ++opened; return 0; });
        w.NodeClick(w.findNode(QStringLiteral("TTYPE")));
        // Row 2 is the rule out of use. Selecting the one in use could have deletion refused for
        // that reason instead of the missing right.
        w.DataGrid1->setActiveCell(1, 2);
        for (QPushButton *b : {w.CmdNew, w.CmdOk, w.CmdDel})
            b->click();
        w.ButtonClick(QStringLiteral("CmdDel"));
        // Three button clicks and one direct ButtonClick call make four refusals, so the right is
        // checked on both ways in.
        QCOMPARE(rec.texts(), QStringList(4, kNoRight));
        QCOMPARE(rec.last().title, ui::programTitle()); // no title of its own
        QCOMPARE(opened, 0);
        QCOMPARE(ruleCount(QStringLiteral("TTYPE")), 2);
    }

    void newOnRootAndDeleteGuards()
    {
        test::MessageRecorder rec;
        admin::frmAutoID w;
        w.NodeClick(w.findNode(QStringLiteral("AutoIDFather")));
        w.CmdNew->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请选择具体类型后再行增加！")});
        QCOMPARE(rec.last().title, QStringLiteral("系统提示"));

        // Added out of use, so deletion gets as far as its question. The type then has three rules
        // until the question is agreed to.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_autoiddetail (idtype, idrule, nullity) "
                                          "VALUES ('TTYPE', 'DEL<X>', 1)")));
        w.NodeClick(w.findNode(QStringLiteral("TTYPE")));
        QVERIFY(selectRule(w, ruleId(QStringLiteral("TTYPE"), QStringLiteral("T<X>"))));
        rec.clear();
        w.CmdDel->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("此规则为当前使用的规则，不能删除！")});

        QVERIFY(selectRule(w, ruleId(QStringLiteral("TTYPE"), QStringLiteral("DEL<X>"))));
        rec.clear();
        // Answering no has to leave all three rules. The second click below runs without a queued
        // answer, and the recorder's default lets the deletion go through.
        rec.queueAnswer(ui::Answer::No);
        w.CmdDel->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("删除编码规则：测试编号[12]（DEL<X>）？")});
        QCOMPARE(rec.last().icon, ui::Icon::Question);
        QCOMPARE(ruleCount(QStringLiteral("TTYPE")), 3);
        rec.clear();
        w.CmdDel->click();
        QCOMPARE(ruleCount(QStringLiteral("TTYPE")), 2);
        QCOMPARE(w.DataGrid1->MaxRows(), 2);
        // The successful deletion shows no message of its own.
        QCOMPARE(rec.count(), 1); // the question only
    }

    void newRuleByMonthDrawsWithServerMonth()
    {
        test::MessageRecorder rec;
        admin::frmAutoID w;
        w.NodeClick(w.findNode(QStringLiteral("TTYPE")));
        QString loaded;
        // Runs while the click on CmdNew below is still in progress and plays the clerk's part.
        // The captured text is therefore filled by the time the click returns.
        ui::setModalHook([&](QDialog &d) {
            auto &dlg = static_cast<admin::frmAutoIDPreview &>(d);
            auto *f = dlg.form();
            loaded = f->txtIDDesc->text() + QLatin1Char('|') + f->txtMaxNum->text();
            // The reserved words go in at the cursor. From "M" with the cursor behind it, the text
            // becomes M<MM> and then M<MM><X>.
            f->txtIDRule->setText(QStringLiteral("M"));
            f->txtIDRule->setCursorPosition(1);
            dlg.InsertReservedWord(QStringLiteral("Month"));
            dlg.InsertReservedWord(QStringLiteral("SerialNumber"));
            f->txtMaxValue->setText(QStringLiteral("3"));
            // Index 2 is stored as idmode 2, with the current month as the key of the counting
            // period.
            f->cboSerialNumber->setCurrentIndex(2);
            f->chkNullity->setValue(0); // another rule is in use
            f->cmdOK->click();
            // The hook's value is what the opener receives as the dialog's result, so the outcome
            // of cmdOK is handed on.
            return dlg.result();
        });
        w.CmdNew->click();
        QCOMPARE(loaded, QStringLiteral("测试编号|12"));
        QVERIFY(rec.isEmpty());
        const QString id = ruleId(QStringLiteral("TTYPE"), QStringLiteral("M<MM><X>"));
        QVERIFY(!id.isEmpty());
        // The month is read from the server's clock, as the test machine may be in another month
        // or time zone.
        const QString month = test::value(QStringLiteral("SELECT to_char(localtimestamp, 'MM')")).toString();
        // In July the row reads 2|07|3|1|M07001: counted by month, key 07, three digits, out of
        // use and the preview.
        QCOMPARE(test::value(QStringLiteral("SELECT idmode || '|' || idmodekey || '|' || maxvalue || '|' || nullity "
                                            "|| '|' || idpreview FROM inf_autoiddetail WHERE idid = ?"),
                             {id.toInt()})
                     .toString(),
                 QStringLiteral("2|") + month + QStringLiteral("|3|1|M") + month + QStringLiteral("001"));
        QCOMPARE(w.DataGrid1->MaxRows(), 3);

        // In use alone, the rule draws its next number with the server's
        // month: the number its preview showed.
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_autoiddetail SET nullity = CASE WHEN idid = ? THEN 0 ELSE 1 END "
                                          "WHERE idtype = 'TTYPE'"),
                           {id.toInt()}));
        // Drawing gives 001 as well, so showing the preview did not use up a number.
        QCOMPARE(core::GetAutoID(QStringLiteral("TTYPE")), QStringLiteral("M") + month + QStringLiteral("001"));
        QVERIFY(rec.isEmpty());
    }

    void editRuleAndItsChecks()
    {
        // The test before left its monthly rule as the one in use. This makes T<X> the only one
        // again, as the first check below needs.
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_autoiddetail SET nullity = CASE WHEN idrule = 'T<X>' THEN 0 "
                                          "ELSE 1 END WHERE idtype = 'TTYPE'")));
        const QString id = ruleId(QStringLiteral("TTYPE"), QStringLiteral("T<X>"));
        test::MessageRecorder rec;
        admin::frmAutoIDPreview dlg;
        // With a key the dialog edits that rule. Other tests set only mIDType, which makes it a
        // new rule of that type.
        dlg.mIDID = id;
        QVERIFY(dlg.FormLoad());
        auto *f = dlg.form();
        QCOMPARE(dlg.mIDType, QStringLiteral("TTYPE"));
        QCOMPARE(f->lblIDID->text(), id);
        QCOMPARE(f->txtIDCounter->text(), QStringLiteral("5"));
        // The box has the opposite sense of the column: 1 here is stored as nullity 0.
        QCOMPARE(f->chkNullity->value(), 1);
        // The preview is the number after the counter: 5 plus 1, filled up to four digits.
        QCOMPARE(f->txtIDPreview->text(), QStringLiteral("T0006"));

        // The only rule in use cannot be taken out of use.
        f->chkNullity->setValue(0);
        QVERIFY(!dlg.SaveRule());
        QCOMPARE(rec.texts(), QStringList{kNoOtherInUse});
        QCOMPARE(rec.last().icon, ui::Icon::Critical);
        // Read back from the table, to show that the refused save left the rule in use.
        QCOMPARE(test::value(QStringLiteral("SELECT nullity FROM inf_autoiddetail WHERE idid = ?"), {id.toInt()})
                     .toInt(),
                 0);
        // Changing the counting method alone leaves the preview.
        f->chkNullity->setValue(1);
        f->cboSerialNumber->setCurrentIndex(1);
        QCOMPARE(f->txtIDPreview->text(), QStringLiteral("T0006"));
        // The leading zero is dropped as soon as the text is set, before a save.
        f->txtIDCounter->setText(QStringLiteral("042"));
        QCOMPARE(f->txtIDCounter->text(), QStringLiteral("42"));
        rec.clear();
        QVERIFY(dlg.SaveRule());
        QVERIFY(rec.isEmpty());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const QString year = test::value(QStringLiteral("SELECT to_char(localtimestamp, 'YYYY')")).toString();
        // In 2031 the row would read 42|1|2031|T0043: counter 42, counted by year, the year as key
        // and the preview for 43.
        QCOMPARE(test::value(QStringLiteral("SELECT idcounter || '|' || idmode || '|' || idmodekey || '|' || idpreview "
                                            "FROM inf_autoiddetail WHERE idid = ?"),
                             {id.toInt()})
                     .toString(),
                 QStringLiteral("42|1|%1|T0043").arg(year));
    }

    void boxChecks_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        // A text that is no number puts the counter back to 0 but the digits back to 4, and shows
        // a message in both cases.
        QTest::newRow("counter not numeric") << "txtIDCounter" << "abc" << "0" << "序号必须是数字！";
        QTest::newRow("counter rounded") << "txtIDCounter" << "7.6" << "8" << "";
        QTest::newRow("digits not numeric") << "txtMaxValue" << "x" << "4" << "序号位数必须是数字！";
        // Out of range gives 0 without a message on either side. 300 is not cut down to 255.
        QTest::newRow("digits over 255") << "txtMaxValue" << "300" << "0" << "";
        QTest::newRow("digits below 0") << "txtMaxValue" << "-1" << "0" << "";
        QTest::newRow("digits leading zero") << "txtMaxValue" << "06" << "6" << "";
    }
    void boxChecks()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        test::MessageRecorder rec;
        admin::frmAutoIDPreview dlg;
        dlg.mIDType = QStringLiteral("TTYPE");
        QVERIFY(dlg.FormLoad());
        // Found by object name, so the names in the data rows have to match those in the form.
        auto *edit = dlg.findChild<QLineEdit *>(box);
        QVERIFY(edit);
        // Setting the text is enough to run the check: no focus change and no save is needed
        // before the next line sees the corrected value.
        edit->setText(typed);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void upDownSteps()
    {
        admin::frmAutoIDPreview dlg;
        dlg.mIDType = QStringLiteral("TTYPE");
        QVERIFY(dlg.FormLoad());
        auto *f = dlg.form();
        f->txtMaxValue->setText(QStringLiteral("1"));
        f->UpDown1Down->click();
        // From 1 the second press must stop at 0. The step up then gives 1, which shows that no
        // value below zero was kept.
        f->UpDown1Down->click();
        QCOMPARE(f->txtMaxValue->text(), QStringLiteral("0"));
        f->UpDown1Up->click();
        QCOMPARE(f->txtMaxValue->text(), QStringLiteral("1"));
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("maxNum");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("message");
        // Ten letters leave two of the twelve places, too few for the serial number that follows.
        QTest::newRow("preview longer than the type allows")
            << "12" << "ABCDEFGHIJ<X>" << "所定义的规则编码位数大于规则所允许的最大位数！";
        // 51 Chinese characters are 102 GBK bytes.
        QTest::newRow("rule text over 100 bytes") << "300" << QString(51, QChar(0x7F16)) + "<X>"
                                                  << "规则字串过长（最大100位）！";
        // Half a surrogate pair would be stored as another character.
        QTest::newRow("half of a character") << "30" << QStringLiteral("AB") + QChar(0xD83D) + "<X>"
                                             << "错误数据,规则字串含有无法保存的字符（不完整的字符编码），请删除后重新输入！";
    }
    void saveRefusals()
    {
        QFETCH(QString, maxNum);
        QFETCH(QString, rule);
        QFETCH(QString, message);
        test::MessageRecorder rec;
        admin::frmAutoIDPreview dlg;
        dlg.mIDType = QStringLiteral("TTYPE");
        QVERIFY(dlg.FormLoad());
        // The greatest length is typed into the box for each row. At 300 and 30 it is wide enough
        // for the last two rule texts, so another check has to refuse them.
        dlg.form()->txtMaxNum->setText(maxNum);
        dlg.form()->txtIDRule->setText(rule);
        const int before = ruleCount(QStringLiteral("TTYPE"));
        QVERIFY(!dlg.SaveRule());
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(rec.last().title, QStringLiteral("系统提示"));
        QCOMPARE(ruleCount(QStringLiteral("TTYPE")), before);
        // The result stays 0, so the dialog was not accepted and the clerk can correct the text.
        QCOMPARE(dlg.result(), 0);
    }

    void failingSaveIsShownAndWindowStays()
    {
        // The constraint makes the server refuse this one text. The dialog's own checks pass it,
        // and the failure comes from the write itself.
        QVERIFY(test::exec(QStringLiteral("ALTER TABLE inf_autoiddetail ADD CONSTRAINT tst_refused "
                                          "CHECK (idrule <> 'REFUSED<X>')")));
        test::MessageRecorder rec;
        admin::frmAutoIDPreview dlg;
        dlg.mIDType = QStringLiteral("TTYPE");
        QVERIFY(dlg.FormLoad());
        dlg.form()->txtIDRule->setText(QStringLiteral("REFUSED<X>"));
        QVERIFY(!dlg.SaveRule());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("不符合规则")), qPrintable(rec.lastText()));
        QCOMPARE(dlg.result(), 0);
        QVERIFY(ruleId(QStringLiteral("TTYPE"), QStringLiteral("REFUSED<X>")).isEmpty());
        // Mended, the same window saves.
        dlg.form()->txtIDRule->setText(QStringLiteral("FINE<X>"));
        rec.clear();
        QVERIFY(dlg.SaveRule());
        QVERIFY(!ruleId(QStringLiteral("TTYPE"), QStringLiteral("FINE<X>")).isEmpty());
        // Dropped at the end, because the tests after this one use the same table.
        QVERIFY(test::exec(QStringLiteral("ALTER TABLE inf_autoiddetail DROP CONSTRAINT tst_refused")));
    }

    // The rule dialog open on one desk while numbers are drawn on another:
    // a save writes only the boxes its clerk changed, against the row as it
    // loaded it; the counter only when typed.
    void staleDialogAndTheCounter_data()
    {
        QTest::addColumn<QString>("box");      // the box this desk changes ("" none)
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("elsewhere"); // what the other desk does: draw, rule, delete
        QTest::addColumn<QString>("refusal");   // "" saved
        QTest::addColumn<QString>("stored");    // idrule|idcounter|maxvalue|nullity after, "" row gone
        // Three numbers drawn move the counter from 0 to 3. Saving must leave 3 and not write back
        // the 0 the dialog loaded.
        QTest::newRow("untouched, numbers drawn") << "" << "" << "draw" << "" << "D<X>|3|4|0";
        QTest::newRow("digits, numbers drawn") << "txtMaxValue" << "6" << "draw" << "" << "D<X>|3|6|0";
        // The clerk typed 10 over a loaded 0, but the row now stands at 3. Both desks changed the
        // counter, so the save is refused and 3 stays.
        QTest::newRow("counter typed, numbers drawn") << "txtIDCounter" << "10" << "draw"
                                                      << "以下内容已被其他用户修改：当前序号" << "D<X>|3|4|0";
        QTest::newRow("rule text, rule changed elsewhere") << "txtIDRule" << "A<X>" << "rule"
                                                           << "以下内容已被其他用户修改：规则字串" << "B<X>|0|4|0";
        // The desks changed different boxes, so both changes are kept: the rule text B<X> from the
        // other desk and the five digits from this one.
        QTest::newRow("digits, rule changed elsewhere") << "txtMaxValue" << "5" << "rule" << "" << "B<X>|0|5|0";
        QTest::newRow("rule deleted elsewhere") << "txtMaxValue" << "5" << "delete" << "此规则已不存在" << "";
    }
    void staleDialogAndTheCounter()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, elsewhere);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        const QString id = deskRule(0);
        QVERIFY(!id.isEmpty());
        test::MessageRecorder rec;
        admin::frmAutoIDPreview dlg;
        dlg.mIDID = id;
        // Has to come before the other desk's change below, because the values loaded here are
        // what the save compares the row with.
        QVERIFY(dlg.FormLoad());
        // Numbers are drawn through GetAutoID and not by setting the counter, which also checks
        // that they come out as D0001 to D0003.
        if (elsewhere == u"draw") {
            for (int i = 1; i <= 3; ++i)
                QCOMPARE(core::GetAutoID(QStringLiteral("TDESK")), QStringLiteral("D000%1").arg(i));
        } else if (elsewhere == u"rule") {
            QVERIFY(test::exec(QStringLiteral("UPDATE inf_autoiddetail SET idrule = 'B<X>' WHERE idid = ?"), {id.toInt()}));
        } else {
            QVERIFY(test::exec(QStringLiteral("DELETE FROM inf_autoiddetail WHERE idid = ?"), {id.toInt()}));
        }
        // findChild gives null for an unknown name, so the row that changes nothing skips the
        // lookup.
        if (!box.isEmpty())
            dlg.findChild<QLineEdit *>(box)->setText(typed);
        QCOMPARE(dlg.SaveRule(), refusal.isEmpty());
        if (refusal.isEmpty()) {
            QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        } else {
            QCOMPARE(rec.count(), 1);
            QVERIFY2(rec.lastText().startsWith(refusal), qPrintable(rec.lastText()));
            QCOMPARE(dlg.result(), 0);
        }
        // For the deleted rule the query finds no row and the value converts to an empty text,
        // which matches the empty expectation.
        QCOMPARE(test::value(QStringLiteral("SELECT idrule || '|' || idcounter || '|' || maxvalue || '|' || nullity "
                                            "FROM inf_autoiddetail WHERE idid = ?"),
                             {id.toInt()})
                     .toString(),
                 stored);
        // The rows that draw expect the fourth number. It comes as D000004 where the digits were
        // changed to 6 and as D0004 otherwise.
        if (elsewhere == u"draw") // no number is given twice
            QCOMPARE(core::GetAutoID(QStringLiteral("TDESK")),
                     box == u"txtMaxValue" ? QStringLiteral("D000004") : QStringLiteral("D0004"));
    }

    // A counter typed below the number the rule last gave asks first,
    // naming the numbers that would be given again.
    void loweredCounterAsks_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question"); // "" none
        QTest::addColumn<QString>("next");
        // The rule has given 5, so typing 2 would repeat 3, 4 and 5. After a no the counter stays
        // at 5 and the next number is D0006.
        QTest::newRow("three again, no") << "D<X>" << "2" << false << "D0003 至 D0005（共 3 个）" << "D0006";
        QTest::newRow("three again, yes") << "D<X>" << "2" << true << "D0003 至 D0005（共 3 个）" << "D0003";
        // Two repeated numbers are listed one by one, while three are shown as a range with their
        // count.
        QTest::newRow("two again, yes") << "D<X>" << "3" << true << "D0004、D0005" << "D0004";
        QTest::newRow("one again, yes") << "D<X>" << "4" << true << "D0005" << "D0005";
        // Above the last number nothing would be repeated, so the save asks nothing and the next
        // number is D0010.
        QTest::newRow("raised") << "D<X>" << "9" << true << "" << "D0010";
        // Each business puts its own code in: the code's place is named.
        QTest::newRow("per business, no") << "<TypeCode>D<X>" << "3" << false << "〈业务代码〉D0004、〈业务代码〉D0005"
                                          << "D0006";
    }
    void loweredCounterAsks()
    {
        QFETCH(QString, rule);
        QFETCH(QString, typed);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(QString, next);
        const QString id = deskRule(5, rule);
        QVERIFY(!id.isEmpty());
        test::MessageRecorder rec;
        admin::frmAutoIDPreview dlg;
        dlg.mIDID = id;
        QVERIFY(dlg.FormLoad());
        dlg.form()->txtIDCounter->setText(typed);
        // Queued for the raised counter too, where no question comes up to use it.
        rec.queueAnswer(yes ? ui::Answer::Yes : ui::Answer::No);
        dlg.form()->cmdOK->click();
        if (question.isEmpty()) {
            QVERIFY(rec.isEmpty());
        } else {
            QCOMPARE(rec.count(), 1);
            QCOMPARE(rec.last().icon, ui::Icon::Question);
            QVERIFY2(rec.lastText().contains(question), qPrintable(rec.lastText()));
            // The question also has to name how far the rule has counted, which is the 5 set up by
            // deskRule.
            QVERIFY2(rec.lastText().contains(QStringLiteral("当前序号已发到 5")), qPrintable(rec.lastText()));
            QVERIFY2(!rec.lastText().contains(QStringLiteral("TC")), qPrintable(rec.lastText()));
        }
        // A no leaves the result at Rejected, which is 0 like that of a dialog not yet closed.
        QCOMPARE(dlg.result(), int(yes ? QDialog::Accepted : QDialog::Rejected));
        // Drawing a real number checks what was stored and not only what the dialog showed.
        QCOMPARE(core::GetAutoID(QStringLiteral("TDESK")), next);
    }

    // A lowered counter the save would refuse anyway (the rule changed or
    // deleted on another desk) is refused before its question is asked.
    void loweredCounterRefusedBeforeItsQuestion_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("refusal");
        // The row carries the whole statement, whose single parameter is the rule's key.
        QTest::newRow("rule changed") << "UPDATE inf_autoiddetail SET idrule = 'B<X>' WHERE idid = ?"
                                      << "以下内容已被其他用户修改：规则字串";
        QTest::newRow("rule deleted") << "DELETE FROM inf_autoiddetail WHERE idid = ?" << "此规则已不存在";
    }
    void loweredCounterRefusedBeforeItsQuestion()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, refusal);
        const QString id = deskRule(5, QStringLiteral("D<X>"));
        QVERIFY(!id.isEmpty());
        test::MessageRecorder rec;
        admin::frmAutoIDPreview dlg;
        dlg.mIDID = id;
        QVERIFY(dlg.FormLoad());
        QVERIFY(test::exec(elsewhere, {id.toInt()}));
        // The rule text is changed as well, so it clashes with the B<X> from the other desk.
        // Without that the save would have only the counter to write.
        dlg.form()->txtIDRule->setText(QStringLiteral("A<X>"));
        dlg.form()->txtIDCounter->setText(QStringLiteral("2"));
        // A question asked by mistake would be agreed to rather than block the test, and would
        // then show up in the message count below.
        rec.answerYesToAll();
        QVERIFY(!dlg.SaveRule());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().startsWith(refusal), qPrintable(rec.texts().join(u'|')));
        // A lone OK button confirms that the one message was the refusal and not a question.
        QVERIFY(rec.last().buttons == ui::Buttons::Ok);
    }

    // One press of 保存 ends in one box, also when the server has gone away
    // after the dialog was opened.
    void serverAwayOneBox_data()
    {
        QTest::addColumn<bool>("newRule");
        QTest::addColumn<bool>("untick");
        QTest::newRow("edit") << false << false;
        QTest::newRow("edit, taken out of use") << false << true;
        QTest::newRow("new rule") << true << false;
    }
    void serverAwayOneBox()
    {
        QFETCH(bool, newRule);
        QFETCH(bool, untick);
        // Declared before the dialog and so destroyed after it. The rows needed are inserted here,
        // through the connection in use from now on.
        test::LostServer lost;
        QVERIFY(lost.ok());
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO inf_autoid (idtype, iddesc, maxnum, sysflag) VALUES "
                                                  "('TAWAY', '断线编号', 12, 0)")));
        // Both rules are in use. Taking the edited one out of use leaves the other, so the save is
        // not refused for having none and gets as far as the lost server.
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO inf_autoiddetail (idtype, idrule, idpreview, idcounter, "
                                                  "maxvalue, idmode, idmodekey, nullity) VALUES "
                                                  "('TAWAY', 'W<X>', '', 0, 4, '0', '', 0), "
                                                  "('TAWAY', 'V<X>', '', 0, 4, '0', '', 0)")));
        test::MessageRecorder rec;
        admin::frmAutoIDPreview dlg;
        // Covers both ways to fill the dialog: by type for a new rule, by key for an existing one.
        if (newRule)
            dlg.mIDType = QStringLiteral("TAWAY");
        else
            dlg.mIDID = core::Db().scalar(QStringLiteral("SELECT min(idid) FROM inf_autoiddetail WHERE idtype = 'TAWAY'")).toString();
        QVERIFY(dlg.FormLoad());
        // Changes the rule text before the server goes, so the edit has something to write.
        dlg.form()->txtIDRule->setText(QStringLiteral("Z<X>"));
        if (untick)
            dlg.form()->chkNullity->setValue(0);
        // Dropped only after the form has loaded, because a failing load is another case.
        QVERIFY(lost.drop());
        dlg.form()->cmdOK->click();
        // Further steps of the save could fail on the same lost connection, and only one message
        // may reach the user.
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("数据库")), qPrintable(rec.lastText()));
        QCOMPARE(dlg.result(), 0);
    }

    // 保存 and 新增 of the rule list with the server gone: the dialog that
    // could not load is not opened (its modal loop would end the press and
    // let the list's reload say it again): one box.
    void listCommandsWithTheServerGone_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("保存") << "CmdOk";
        QTest::newRow("新增") << "CmdNew";
    }
    void listCommandsWithTheServerGone()
    {
        QFETCH(QString, command);
        test::LostServer lost;
        QVERIFY(lost.ok());
        // The user is inserted again because the rows from initTestCase are not in this database.
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO inf_user (userid, cname, rydm, rolecode, nullity) VALUES "
                                                  "('RULEADM', '规则管理', 'RA', '1;', 1)")));
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO inf_autoid (idtype, iddesc, maxnum, sysflag) VALUES "
                                                  "('TAWAY', '断线编号', 12, 0)")));
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO inf_autoiddetail (idtype, idrule, idpreview, idcounter, "
                                                  "maxvalue, idmode, idmodekey, nullity) VALUES "
                                                  "('TAWAY', 'W<X>', '', 0, 4, '0', '', 0)")));
        // Signing in resets the cached rights, so they are read anew for the user just inserted.
        test::signIn(QStringLiteral("RULEADM"));
        test::MessageRecorder rec;
        admin::frmAutoID w;
        w.NodeClick(w.findNode(QStringLiteral("TAWAY")));
        w.DataGrid1->setActiveCell(1, 1);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        // The rights are read while the server is there.
        QVERIFY(core::HasCmdRight(QStringLiteral("00090005"), QStringLiteral("N0")));
        // The hook would be called if a dialog opened after all, and the count would then no
        // longer be 0.
        int opened = 0;
        ui::setModalHook([&](QDialog &) { ++opened; return 0; });
        QVERIFY(lost.drop());
        w.ButtonClick(command);
        QCOMPARE(opened, 0);
        // A second message here would come from the list reloading after the failed command.
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("数据库")), qPrintable(rec.lastText()));
    }

    void withoutArguments()
    {
        test::MessageRecorder rec;
        admin::frmAutoIDPreview dlg;
        // With neither a key nor a type set there is nothing to load, so the form refuses and
        // disables its save button.
        QVERIFY(!dlg.FormLoad());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("参数传递错误，请退出此窗口！")});
        QVERIFY(!dlg.form()->cmdOK->isEnabled());
    }

    void systemMenuOpensTheWindows_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("window");
        QTest::newRow("numbering rules") << 90005 << "frmAutoID";
        QTest::newRow("job lock") << 90020 << "FrmModifySet";
        QTest::newRow("mail") << 90025 << "frmMailTo";
    }
    void systemMenuOpensTheWindows()
    {
        QFETCH(int, id);
        QFETCH(QString, window);
        // Takes the place of the user set by init, and does so before the main window is built.
        test::signIn(QStringLiteral("ADMIN"));
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain w;
        QString opened;
        // Takes the object name of the dialog and returns at once, so the trigger below does not
        // wait in a modal loop.
        ui::setModalHook([&](QDialog &d) {
            opened = d.objectName();
            return 0;
        });
        // An id missing from the menu fails here, before the next line would use a null action.
        QVERIFY(w.menuAction(id));
        w.menuAction(id)->trigger();
        QCOMPARE(opened, window);
        // A menu entry without a window would show this message, so the test also checks that it
        // did not appear.
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
    }
};

VT_TEST_MAIN(TstFrmAutoID)
#include "tst_frmautoid.moc"
