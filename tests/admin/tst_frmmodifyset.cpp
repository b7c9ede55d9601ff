/*
 * Drives the lock-rule window through its form and then checks what a stored rule does to jobs.
 * The window tests save, read the row back from inf_modifyset with storedRule, and open a second
 * window to prove that the rule is loaded again. The last test skips the window: it writes the
 * rows itself and asks core::IsJobLockedByRule and core::HasCmdRight. Database and signed-in user
 * are shared by the tests, so rules are emptied between them while users and jobs stay.
 */
#include "tests/support/TestMain.h"
#include "client/admin/FrmModifySet.h"
#include "ui_FrmModifySet.h"
#include "client/core/JobLock.h"
#include "tests/admin/AdminTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QButtonGroup>
#include <QtTest>

using namespace vt;

namespace {
// The rule as stype|skey|bz. A null remark becomes empty text, as NULL would turn the whole SQL
// concatenation into NULL; a state rule without a remark therefore ends in a bar. With no row the
// result is an empty string.
QString storedRule(int busId)
{
    return test::value(QStringLiteral("SELECT stype || '|' || skey || '|' || coalesce(bz, '') FROM inf_modifyset "
                                      "WHERE busid = ?"),
                       {busId})
        .toString();
}

// Looks the id up by flow and name, so that the tests don't depend on how the states were
// numbered.
int stateId(const QString &flow, const QString &name)
{
    return test::value(QStringLiteral("SELECT bfsid FROM inf_busiflowstate WHERE busid = ? AND cname = ?"),
                       {flow, name})
        .toInt();
}
} // namespace

class TstFrmModifySet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::exec(QStringLiteral(
            "INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES "
            "('LOCKADM', '锁定管理', '1;', 1), ('LOCKOP', '操作员', '7;', 1)")));
        // Role 7 gets both job modules, so that a refusal for LOCKOP can come only from the lock
        // and not from a missing right.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_role (codeid, cname, yx) VALUES (7, '操作', 1)")));
        QVERIFY(test::grantModule(7, QStringLiteral("00010020")));
        QVERIFY(test::grantModule(7, QStringLiteral("00210020")));
        test::signIn(QStringLiteral("LOCKADM"));
    }

    // Qt Test calls this before each data row too, so the plain inserts of business 0 and 1 below
    // find no earlier row.
    void init() { QVERIFY(test::exec(QStringLiteral("DELETE FROM inf_modifyset"))); }

    void withoutRowNothingChosen()
    {
        test::MessageRecorder rec;
        admin::FrmModifySet w;
        auto *f = w.form();
        QCOMPARE(f->Combo3->count(), 2);
        QCOMPARE(f->Combo3->currentText(), QStringLiteral("空运出口"));
        QCOMPARE(f->Combo1->count(), 1000);
        QCOMPARE(f->Combo1->itemText(999), QStringLiteral("1000"));
        QCOMPARE(w.chosenRule(), -1);
        QVERIFY(f->TxtBZ->text().isEmpty());
        QVERIFY(rec.isEmpty());
    }

    void hoursRuleRoundTrip()
    {
        test::MessageRecorder rec;
        {
            admin::FrmModifySet w;
            auto *f = w.form();
            f->Option2->setChecked(true);
            // The window is never shown, so isVisible() would be false in any case; isHidden()
            // tells whether the control itself was hidden.
            QVERIFY(!f->Combo1->isHidden());
            f->Combo1->setCurrentIndex(f->Combo1->findText(QStringLiteral("24")));
            // The apostrophe must come back unchanged; pasted unescaped into the SQL text it would
            // end the literal.
            f->TxtBZ->setText(QStringLiteral("o'clock"));
            QVERIFY(w.SaveLockSetting());
            QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确认要保存该设置吗？"), QStringLiteral("设置已经保存！")}));
            QCOMPARE(rec.messages().first().icon, ui::Icon::Warning);
            QCOMPARE(rec.last().icon, ui::Icon::Warning);
        }
        QCOMPARE(storedRule(0), QStringLiteral("1|24|o'clock"));
        // The first window is gone by now, so what this one shows can come only from the database.
        admin::FrmModifySet again;
        QCOMPARE(again.chosenRule(), 1);
        QCOMPARE(again.form()->Combo1->currentText(), QStringLiteral("24"));
        QCOMPARE(again.form()->TxtBZ->text(), QStringLiteral("o'clock"));
        // The other business has its own row.
        again.form()->Combo3->setCurrentIndex(1);
        QCOMPARE(again.chosenRule(), -1);
    }

    void stateRuleRoundTrip()
    {
        test::MessageRecorder rec;
        const int shipped = stateId(QStringLiteral("00080005"), QStringLiteral("已出运"));
        {
            admin::FrmModifySet w;
            auto *f = w.form();
            // The business comes first: switching it loads that business's rule and would replace
            // an option chosen before.
            f->Combo3->setCurrentIndex(1);
            f->Option3->setChecked(true);
            QVERIFY(f->Combo2->count() > 0);
            f->Combo2->setCurrentIndex(f->Combo2->findText(QStringLiteral("已出运")));
            QVERIFY(w.SaveLockSetting());
        }
        QCOMPARE(storedRule(1), QStringLiteral("2|%1|").arg(shipped));
        admin::FrmModifySet again;
        again.form()->Combo3->setCurrentIndex(1);
        QCOMPARE(again.chosenRule(), 2);
        QCOMPARE(again.form()->Combo2->currentText(), QStringLiteral("已出运"));
        QCOMPARE(again.form()->Combo2->currentData().toInt(), shipped);
    }

    void refusedSavesKeepTheOldRow_data()
    {
        QTest::addColumn<int>("option"); // -1 none
        QTest::addColumn<QString>("message");
        QTest::newRow("no option") << -1 << "请选择控制类型！";
        QTest::newRow("state without a state") << 2 << "请选择工作号状态！";
    }
    void refusedSavesKeepTheOldRow()
    {
        QFETCH(int, option);
        QFETCH(QString, message);
        // A refused save must leave this row exactly as it is, remark included.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_modifyset (busid, stype, skey, bz) VALUES (0, 3, 0, '旧')")));
        test::MessageRecorder rec;
        admin::FrmModifySet w;
        QCOMPARE(w.chosenRule(), 3);
        // A button of an exclusive group can't be unchecked while it is the checked one, so
        // exclusivity is lifted for that one call and then restored.
        if (option < 0) {
            QButtonGroup *group = w.form()->Option4->group();
            QVERIFY(group);
            group->setExclusive(false);
            w.form()->Option4->setChecked(false);
            group->setExclusive(true);
            QCOMPARE(w.chosenRule(), -1);
        } else {
            w.form()->Option3->setChecked(true);
            w.form()->Combo2->setCurrentIndex(-1);
        }
        rec.clear();
        QVERIFY(!w.SaveLockSetting());
        // The question comes before the check of the input, so a refused save still shows two
        // messages.
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确认要保存该设置吗？"), message}));
        QCOMPARE(storedRule(0), QStringLiteral("3|0|旧"));
    }

    void noAnswerSavesNothing()
    {
        test::MessageRecorder rec;
        admin::FrmModifySet w;
        w.form()->Option1->setChecked(true);
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!w.SaveLockSetting());
        // One message, the question itself: after No neither a success nor a refusal follows.
        QCOMPARE(rec.count(), 1);
        QVERIFY(storedRule(0).isEmpty());
    }

    // The rule applied: a locked job refuses every right, except to a user
    // who may change locked jobs.
    void lockedJobsAreReadOnly_data()
    {
        QTest::addColumn<QString>("rule");   // stype|skey (skey "state:" + name for rule 2)
        QTest::addColumn<QString>("job");
        QTest::addColumn<bool>("locked");
        QTest::newRow("never") << "0|0" << "AEOLD" << false;
        // AEOLD was entered 48 hours ago, which is past the limit of 24; AENEW has an age of about
        // zero.
        QTest::newRow("24 hours, entered 2 days ago") << "1|24" << "AEOLD" << true;
        QTest::newRow("24 hours, entered just now") << "1|24" << "AENEW" << false;
        // AEOLD stands at 已订舱. A rule naming that state or the earlier 新建 locks it, one naming the
        // later 已出运 does not.
        QTest::newRow("state reached") << "2|state:已订舱" << "AEOLD" << true;
        QTest::newRow("state passed") << "2|state:新建" << "AEOLD" << true;
        QTest::newRow("state not reached") << "2|state:已出运" << "AEOLD" << false;
        QTest::newRow("by hand") << "3|0" << "AEOLD" << false;
        QTest::newRow("sea job has no rule") << "1|24" << "MEOLD" << false;
    }
    void lockedJobsAreReadOnly()
    {
        QFETCH(QString, rule);
        QFETCH(QString, job);
        QFETCH(bool, locked);
        // Runs again for each data row; the conflict clause keeps the jobs of the first run.
        QVERIFY(test::exec(QStringLiteral(
            "INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, lrsj, sc) VALUES "
            "('AEOLD', 'AEOLD', '空运出口', '已订舱', localtimestamp - interval '2 days', 0), "
            "('AENEW', 'AENEW', '空运出口', '新建', localtimestamp, 0), "
            "('MEOLD', 'MEOLD', '海运出口', '已订舱', localtimestamp - interval '2 days', 0) "
            "ON CONFLICT (ywlsh) DO NOTHING")));
        const QStringList parts = rule.split(QLatin1Char('|'));
        // "state:新建" loses its six leading characters and is looked up as 新建; "24" is simply
        // converted to 24.
        int key = parts[1].startsWith(QStringLiteral("state:"))
                      ? stateId(QStringLiteral("00010020"), parts[1].mid(6))
                      : parts[1].toInt();
        // Both businesses get the same rule, so the sea job stays open because of its kind and not
        // because a row is absent.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_modifyset (busid, stype, skey) VALUES (0, ?, ?), (1, ?, ?)"),
                           {parts[0].toInt(), key, parts[0].toInt(), key}));
        test::MessageRecorder rec;
        // Asked while LOCKADM is signed in: the rule looks at the job alone, and the user's
        // exemption counts only in HasCmdRight.
        QCOMPARE(core::IsJobLockedByRule(job), locked);
        const QString module = job.startsWith(QStringLiteral("ME")) ? QStringLiteral("00210020")
                                                                      : QStringLiteral("00010020");
        test::signIn(QStringLiteral("LOCKOP"));
        QCOMPARE(core::HasCmdRight(module, QStringLiteral("M"), job), !locked);
        QVERIFY(core::HasCmdRight(module, QStringLiteral("M"))); // without the job the right stands
        // The right to change locked jobs opens them again.
        test::signIn(QStringLiteral("LOCKADM"));
        QVERIFY(core::HasCmdRight(module, QStringLiteral("M"), job));
        QVERIFY(rec.isEmpty());
    }
};

VT_TEST_MAIN(TstFrmModifySet)
#include "tst_frmmodifyset.moc"
