/*
 * Checks the search condition a job search dialog builds from its fields, both as exact text with
 * its bound values and by running it against a small PostgreSQL job set. Some tests read the
 * condition straight from buildCondition on a dialog without a target; others click a button and
 * inspect the target object the dialog was given. The job rows are inserted once before the tests,
 * and the expected job lists depend on exactly those rows.
 */
#include "tests/support/TestMain.h"
#include "client/basedata/ActorBinders.h"
#include "client/basedata/FrmSearch.h"
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "tests/support/DbCheck.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace vt;
using namespace vt::basedata;


namespace {

using test::exec;

// The condition a dialog with no field filled in yields, since its state list starts on valid
// jobs. Comparisons are exact, so the leading and trailing spaces count.
const QString kValid = QStringLiteral(" and A_GZZB.SC='0' ");

// The jobs a list would show with the condition appended to its query.
QStringList jobsMatching(const JobSearchCondition &c, bool *ok)
{
    // The aliases must be the ones the condition text uses. WHERE 1=1 lets a fragment that begins
    // with " and ", or an empty one, be appended as it stands, and the fixed order makes the
    // result comparable with a literal list.
    const auto rs = core::Db().query(
        QStringLiteral("SELECT A_WTJH2.ywlsh::text FROM t_jobs A_WTJH2 JOIN t_state A_GZZB ON A_GZZB.ywlsh = A_WTJH2.ywlsh "
                       "JOIN t_service A_FWXX ON A_FWXX.ywlsh = A_WTJH2.ywlsh JOIN t_other A_QTXX ON A_QTXX.ywlsh = A_WTJH2.ywlsh "
                       "WHERE 1=1") + c.text + QStringLiteral(" ORDER BY 1"),
        c.values);
    *ok = rs.has_value();
    // A failed query also returns an empty list, so callers have to check ok to tell it from a
    // search without matches.
    QStringList jobs;
    if (rs)
        for (int r = 0; r < rs->recordCount(); ++r)
            jobs << rs->at(r, 0).toString();
    return jobs;
}

} // namespace

class TstJobSearch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        core::editLogin().userId = QStringLiteral("S_USER");
        // Stand-ins for the job tables with the columns the conditions name.
        QVERIFY(exec(QStringLiteral(
            "CREATE TABLE t_jobs (ywlsh citext PRIMARY KEY, wtdwdm citext, wtbh citext, ckh citext, fph citext, czy citext, "
            "bjbh citext, hkgsdm citext, cydldm citext, yftk citext, tcgsdm citext, zygdm citext, zzgdm citext, xhgdm citext, "
            "hb citext, fhfs citext, wtrq timestamp, khrq timestamp, yjddrq timestamp, viahkg smallint, air smallint, "
            "sea smallint, truck smallint, freeh smallint, ro smallint)")));
        // The joins are inner joins, so a job needs a row here, in t_service and in t_other to be
        // listed at all.
        QVERIFY(exec(QStringLiteral("CREATE TABLE t_state (ywlsh citext PRIMARY KEY, sc smallint)")));
        QVERIFY(exec(QStringLiteral(
            "CREATE TABLE t_service (ywlsh citext PRIMARY KEY, dlgsdm citext, cdgsdm citext, ckgsdm citext, bggsdm citext, "
            "thdz citext, mddz citext, ckdz citext, bgbm citext, bgsj timestamp)")));
        QVERIFY(exec(QStringLiteral("CREATE TABLE t_other (ywlsh citext PRIMARY KEY, mawb citext, hawb citext, czxx citext)")));
        // J1 and J2 share a day but not a time, which the date range test needs. J2 and J3 share a
        // client but differ in state, which separates the valid-only search from the one over all
        // states.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO t_jobs (ywlsh, wtdwdm, wtbh, ckh, wtrq, air) VALUES "
            "('J1', 'O''NEIL', 'W''01', '', '2026-03-01', 1), ('J2', 'K1', 'W02', 'HK9', '2026-03-01 10:00', 0), "
            "('J3', 'K1', 'W03', 'HK7', '2026-03-02', 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO t_state VALUES ('J1', 0), ('J2', 0), ('J3', 1)")));
        // J1 and J2 differ so that a typed 100% finds J1 alone: taken as a wildcard, the percent
        // sign would match 1000路 as well.
        QVERIFY(exec(QStringLiteral("INSERT INTO t_service (ywlsh, thdz) VALUES ('J1', '100%路'), ('J2', '1000路'), ('J3', NULL)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO t_other (ywlsh) VALUES ('J1'), ('J2'), ('J3')")));
    }

    void untouchedOkGivesValidJobs()
    {
        // Starts with other text so that the comparison after OK proves the dialog replaced it.
        JobSearchCondition target{QStringLiteral("before"), {}};
        test::MessageRecorder rec;
        FrmSearch d(&target);
        d.show();
        // Adding or removing a binder in the dialog means changing this number.
        QCOMPARE(d.binders.size(), 11);
        QCOMPARE(d.cboSC->currentText(), QStringLiteral("有效"));
        QCOMPARE(d.cboYFTK->count(), 2); // the seeded freight terms
        QCOMPARE(d.CboFHFS->count(), 4); // an empty item and the seeded release kinds
        QVERIFY(d.cboYFTK->currentText().isEmpty());
        QTest::mouseClick(d.CmdOK, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(target.text, kValid);
        QVERIFY(target.values.isEmpty());
        QVERIFY(!target.isCancelled());
        QVERIFY(rec.isEmpty());
    }

    void cancelAndCloseBox()
    {
        // Filled with text and a value beforehand, so that both "left alone" and "cleared" can be
        // seen.
        JobSearchCondition target{QStringLiteral(" and x = ?"), {1}};
        {
            // The inner scope destroys this dialog before the second one is opened on the same
            // target.
            FrmSearch d(&target);
            d.show();
            d.txtYWLSH->setText(QStringLiteral("J1"));
            d.close();
            QCOMPARE(target.text, QStringLiteral(" and x = ?")); // close box: unchanged
        }
        FrmSearch d(&target);
        d.show();
        // Unlike the close box, the Cancel button writes to the target: the text becomes "*", the
        // values are emptied and isCancelled reports true.
        QTest::mouseClick(d.CmdCancel, Qt::LeftButton);
        QVERIFY(target.isCancelled());
        QCOMPARE(target.text, QStringLiteral("*"));
        QVERIFY(target.values.isEmpty());
    }

    void halfFilledRangeAddsNothing_data()
    {
        // Each row names the box filled first and then its partner. Some rows begin with the upper
        // end, so neither end may produce a condition by itself.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("工作号 from") << "txtYWLSH1" << "txtYWLSH2";
        QTest::newRow("工作号 to") << "txtYWLSH2" << "txtYWLSH1";
        QTest::newRow("委托编号") << "txtWTBH1" << "txtWTBH2";
        QTest::newRow("INVOICE") << "txtFPH2" << "txtFPH1";
        QTest::newRow("报价编号") << "txtBJBH1" << "txtBJBH2";
    }
    void halfFilledRangeAddsNothing()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        FrmSearch d(nullptr);
        d.findChild<QLineEdit *>(from)->setText(QStringLiteral("J1"));
        QCOMPARE(d.buildCondition().text, kValid);
        d.findChild<QLineEdit *>(to)->setText(QStringLiteral("J2"));
        const JobSearchCondition c = d.buildCondition();
        QVERIFY(c.text.contains(QStringLiteral(">= ? and")));
        QCOMPARE(c.values.size(), 2);
    }

    void conditionsTextAndValues_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bound");
        QTest::newRow("client") << "TxtWTDWDM" << "K1" << " and A_WTJH2.WTDWDM = ?" << "K1";
        QTest::newRow("job number") << "txtYWLSH" << "J1" << " and A_WTJH2.YWLSH LIKE ?" << "%J1%";
        // The typed percent sign gets a backslash and the outer ones stay wildcards, so 100% is
        // bound as %100\%%.
        QTest::newRow("like escapes wildcards") << "txtTHDZ" << "100%" << " and A_FWXX.THDZ LIKE ?" << "%100\\%%";
        QTest::newRow("operator") << "TxtCZY" << "ADMIN" << " and A_WTJH2.CZY = ?" << "ADMIN";
        QTest::newRow("port of discharge") << "txtXHGDM" << "LAX" << " and A_WTJH2.XHGDM = ?" << "LAX";
        QTest::newRow("broker") << "txtBGGSDM" << "B1" << " and A_FWXX.BGGSDM = ?" << "B1";
        QTest::newRow("HAWB") << "txtHAWB" << "H1" << " and A_QTXX.HAWB LIKE ?" << "%H1%";
        QTest::newRow("name box adds nothing") << "TxtWTDWMC" << "甲" << "" << "";
    }
    void conditionsTextAndValues()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, text);
        QFETCH(QString, bound);
        FrmSearch d(nullptr);
        d.findChild<QLineEdit *>(box)->setText(value);
        const JobSearchCondition c = d.buildCondition();
        QCOMPARE(c.text, text + kValid);
        // An empty bound column stands for no values at all, not for one empty string.
        QCOMPARE(c.values, bound.isEmpty() ? QVariantList{} : QVariantList{bound});
    }

    void checksListsAndDates()
    {
        FrmSearch d(nullptr);
        d.cboSC->setCurrentText(QStringLiteral("删除"));
        d.ChkAir->setChecked(true);
        d.ChkRO->setChecked(true);
        d.Check5->setChecked(true);
        d.cboYFTK->setCurrentText(QStringLiteral("FREIGHT PREPAID"));
        d.CboFHFS->setCurrentText(QStringLiteral("电放"));
        d.chkDate2->setChecked(true);
        d.dtWTRQ1->setDate(QDate(2026, 3, 1));
        d.dtWTRQ2->setDate(QDate(2026, 3, 2));
        const JobSearchCondition c = d.buildCondition();
        // The text follows the dialog's own order, not the order of the calls above: Air was
        // ticked early but comes near the end. The placeholders are positional, so the four values
        // must follow the same sequence; tick boxes and the state are written as literals and bind
        // nothing.
        QCOMPARE(c.text, QStringLiteral(" and A_WTJH2.CKH <> '' and A_WTJH2.YFTK = ? and A_WTJH2.FHFS = ?"
                                        " and A_WTJH2.WTRQ >= ? and A_WTJH2.WTRQ <= ? and A_GZZB.SC='1' "
                                        " and A_WTJH2.Air='1' and A_WTJH2.RO='1'"));
        QCOMPARE(c.values, (QVariantList{QStringLiteral("FREIGHT PREPAID"), QStringLiteral("电放"), QDate(2026, 3, 1), QDate(2026, 3, 2)}));
        // Choosing all states drops the state condition too, so with everything else reset the
        // text is empty rather than kValid. The date pickers keep their dates, but without the
        // tick they add nothing.
        d.cboSC->setCurrentText(QStringLiteral("全部"));
        d.ChkAir->setChecked(false);
        d.ChkRO->setChecked(false);
        d.Check5->setChecked(false);
        d.cboYFTK->setCurrentIndex(-1);
        d.CboFHFS->setCurrentIndex(0);
        d.chkDate2->setChecked(false);
        QVERIFY(d.buildCondition().text.isEmpty());
    }

    void datePickersStartToday()
    {
        FrmSearch d(nullptr);
        for (auto *picker : d.findChildren<QDateEdit *>())
            QCOMPARE(picker->date(), core::GetToday());
    }

    void listBindsTheCondition_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("sc");
        QTest::addColumn<QStringList>("jobs");
        QTest::newRow("apostrophe in a code") << "TxtWTDWDM" << "O'NEIL" << "有效" << QStringList{"J1"};
        QTest::newRow("apostrophe in a like term") << "txtWTBH" << "W'0" << "有效" << QStringList{"J1"};
        // The quotes belong to the value, so the whole text is compared as one client code, which
        // no job has.
        QTest::newRow("statement text stays a value") << "TxtWTDWDM" << "x' or '1'='1" << "全部" << QStringList{};
        QTest::newRow("percent is text") << "txtTHDZ" << "100%" << "有效" << QStringList{"J1"};
        QTest::newRow("code, valid only") << "TxtWTDWDM" << "K1" << "有效" << QStringList{"J2"};
        // Lower-case k1 must find jobs stored under K1, and without the state filter J3 joins J2.
        QTest::newRow("code, all") << "TxtWTDWDM" << "k1" << "全部" << QStringList{"J2", "J3"};
    }
    void listBindsTheCondition()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, sc);
        QFETCH(QStringList, jobs);
        JobSearchCondition target;
        FrmSearch d(&target);
        d.show();
        auto *edit = d.findChild<QLineEdit *>(box);
        edit->setFocus();
        // Sends key events instead of setting the text, so the value passes through the widget's
        // input handling as a user's typing would.
        QTest::keyClicks(edit, value);
        d.cboSC->setCurrentText(sc);
        QTest::mouseClick(d.CmdOK, Qt::LeftButton);
        bool ok = false;
        QCOMPARE(jobsMatching(target, &ok), jobs);
        // Needed above all for the row that expects no jobs, where a failed query would pass the
        // list comparison.
        QVERIFY(ok);
    }

    void dateRangeIsInclusiveAtMidnight()
    {
        FrmSearch d(nullptr);
        d.cboSC->setCurrentText(QStringLiteral("全部"));
        d.chkDate2->setChecked(true);
        d.dtWTRQ1->setDate(QDate(2026, 3, 1));
        d.dtWTRQ2->setDate(QDate(2026, 3, 1));
        bool ok = false;
        // The upper bound is the date at midnight. J1 at 00:00 lies on both bounds and is found,
        // while J2 at 10:00 on the same day is already past the end.
        QCOMPARE(jobsMatching(d.buildCondition(), &ok), QStringList{QStringLiteral("J1")});
        QVERIFY(ok);
    }
};

// The test class is declared in a source file, so its generated moc code has to be included below
// it.
VT_TEST_MAIN(TstJobSearch)
#include "tst_jobsearch.moc"
