// The voucher list: its first load, each filter, the record count, the
// state changes acting only on vouchers still in the state shown, and the
// account pick list.
#include "tests/support/TestMain.h"
#include "client/ledger/frmPZ.h"
#include "client/ledger/frmPZLB.h"
#include "client/core/LoginSession.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "ui_frmPZLB.h"

#include <QAction>
#include <string_view>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

using namespace vt;
using ledger::frmPZLB;
using test::ledgerExec;
using test::ledgerScalar;

namespace {

// Puts the ledger back to four known vouchers and returns false at the first step that fails.
// Tests that change vouchers call it again, so that each of their data rows starts from the same
// state. PZ01 is open, PZ02 audited, PZ03 void, and PZ04 is open but in the next period; each has
// one debit and one credit line.
bool setUpVouchers()
{
    // The ledger is set up anew before the transaction starts; the same four voucher numbers are
    // inserted on each call.
    if (!test::setUpLedger())
        return false;
    // Vouchers and their lines in one unit: they balance at the commit.
    db::Transaction tx(core::Db());
    // The steps are chained with &&, so a failed statement skips the rest, the commit included.
    // PZ01 is created at 23:30 and changed a week later, which the date filters rely on.
    return tx.started()
        && ledgerExec(QStringLiteral(
            "INSERT INTO f_pz (pzbh, cjr, cjsj, kjq, xgsj, zt, sh, shr, pzzy, jfhj, dfhj) VALUES "
            "('PZ01', '甲', '2030-02-03 23:30', '203002', '2030-02-10 09:00', 0, 0, NULL, '收现金', 100, 100), "
            "('PZ02', '甲', '2030-02-04 08:00', '203002', '2030-02-04 08:00', 0, 0, NULL, '付运费', 30, 30), "
            "('PZ03', '甲', '2030-02-05 10:00', '203002', '2030-02-05 10:00', 1, 0, NULL, '作废的', 5, 5), "
            "('PZ04', '甲', '2030-03-01 09:00', '203003', '2030-03-01 09:00', 0, 0, NULL, '三月', 8, 8)"))
        && ledgerExec(QStringLiteral("UPDATE f_pz SET zfr = '乙', zfsj = '2030-02-05 11:00' WHERE pzbh = 'PZ03'"))
        && ledgerExec(QStringLiteral(
            "INSERT INTO f_pzmx (pzbh, zy, jfkmdm, jfkmmc, jfje, dfkmdm, dfkmmc, dfje) VALUES "
            "('PZ01', '收', '101', '现金', 100, '', '', 0), ('PZ01', '收', '', '', 0, '600', '主营业务收入', 100), "
            "('PZ02', '付', '660', '管理费用', 30, '', '', 0), ('PZ02', '付', '', '', 0, '101', '现金', 30), "
            "('PZ03', '废', '101', '现金', 5, '', '', 0), ('PZ03', '废', '', '', 0, '600', '主营业务收入', 5), "
            "('PZ04', '三', '1020001001', '工行基本户', 8, '', '', 0), ('PZ04', '三', '', '', 0, '600', '主营业务收入', 8)"))
        // Audited once its lines are written: an audited voucher's lines stay.
        && ledgerExec(QStringLiteral("UPDATE f_pz SET sh = 1, shr = '乙' WHERE pzbh = 'PZ02'"))
        && tx.commit();
}

// The first column of a grid, top to bottom, joined with commas, so that one comparison checks
// both the rows and their order. A grid without rows gives an empty string.
QString column1(spread::SpreadGrid *g)
{
    QStringList out;
    for (int r = 1; r <= g->MaxRows(); ++r)
        out << g->GetText(1, r);
    return out.join(QLatin1Char(','));
}

// Returns the row counted from 1, or 0 if the voucher is not listed. Most callers check for 0
// before they make the row active.
int rowOf(spread::SpreadGrid *g, const QString &number)
{
    for (int r = 1; r <= g->MaxRows(); ++r)
        if (g->GetText(1, r) == number)
            return r;
    return 0;
}

} // namespace

class TstVoucherList : public QObject {
    Q_OBJECT
private slots:
    // The load and filter tests below read this data without changing it.
    void initTestCase() { QVERIFY(setUpVouchers()); }

    void firstLoadShowsEveryPeriod()
    {
        // No search is called: constructing the window does the first load, which the checks below
        // rely on.
        frmPZLB w;
        QCOMPARE(w.form()->CboNY->currentText(), QStringLiteral("2030年第2期"));
        QCOMPARE(w.form()->CboNY->itemText(0), QStringLiteral("(全部)"));
        // The period box stands on the second period, yet PZ04 of the third is listed, so the
        // first load does not apply the box. The newest voucher comes first.
        QCOMPARE(column1(w.Sp()), QStringLiteral("PZ04,PZ03,PZ02,PZ01"));
        // Four vouchers with two lines each.
        QCOMPARE(w.sp2()->MaxRows(), 8);
        // The second column shows the account as code and name, whichever side it is on: row 1 is
        // PZ04's debit line, row 2 its credit line.
        QCOMPARE(w.sp2()->GetText(2, 1), QStringLiteral("1020001001:工行基本户"));
        QCOMPARE(w.sp2()->GetText(2, 2), QStringLiteral("600:主营业务收入"));
        QCOMPARE(w.form()->lblCount->text(), QStringLiteral("【凭证】共计：4条凭证记录；【凭证分录】共计：8条凭证分录；"));
        // The column is found by its field name, so the check does not depend on the column order.
        QCOMPARE(w.Sp()->GetText(w.Sp()->columnOfField(QStringLiteral("审核")), rowOf(w.Sp(), QStringLiteral("PZ02"))),
                 QStringLiteral("1"));
        QVERIFY(w.numbers().has_value());
        QCOMPARE(w.numbers()->recordCount(), 4);
        // The creation dates can be set just while their check box is ticked.
        QVERIFY(!w.form()->dtpCJSJ->isEnabled());
        w.form()->Check1->setChecked(true);
        QVERIFY(w.form()->dtpCJSJ->isEnabled() && w.form()->dtpCJSJ1->isEnabled());
    }

    // An empty text leaves that filter off, and an empty period stands for the entry (全部). For
    // audit and voided, 0 takes all vouchers, 1 those in the state and 2 those not in it. The last
    // two columns are the expected vouchers, newest first, and the number of their lines.
    void filters_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("audit");
        QTest::addColumn<int>("voided");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("createdOn");
        QTest::addColumn<QString>("changedOn");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("vouchers");
        QTest::addColumn<int>("lines");
        QTest::newRow("the current period") << "203002" << 0 << 0 << "" << "" << "" << "" << "200" << "PZ03,PZ02,PZ01" << 6;
        QTest::newRow("audited") << "" << 1 << 0 << "" << "" << "" << "" << "200" << "PZ02" << 2;
        QTest::newRow("not audited") << "" << 2 << 0 << "" << "" << "" << "" << "200" << "PZ04,PZ03,PZ01" << 6;
        QTest::newRow("void") << "" << 0 << 1 << "" << "" << "" << "" << "200" << "PZ03" << 2;
        QTest::newRow("not void") << "" << 0 << 2 << "" << "" << "" << "" << "200" << "PZ04,PZ02,PZ01" << 6;
        // Part of a number is enough and case does not matter: z0 finds PZ01 to PZ04.
        QTest::newRow("number part") << "" << 0 << 0 << "z0" << "" << "" << "" << "200" << "PZ04,PZ03,PZ02,PZ01" << 8;
        // The percent sign is looked for as a character. Passed on as a LIKE wildcard it would
        // match all four vouchers.
        QTest::newRow("number with a wildcard") << "" << 0 << 0 << "%" << "" << "" << "" << "200" << "" << 0;
        // From and to are the same day, and PZ01 was created at 23:30 on it. An upper bound at the
        // day's midnight would leave it out.
        QTest::newRow("created on a day, late evening included")
            << "" << 0 << 0 << "" << "2030-02-03" << "" << "" << "200" << "PZ01" << 2;
        QTest::newRow("changed on a day") << "" << 0 << 0 << "" << "" << "2030-02-10" << "" << "200" << "PZ01" << 2;
        // Account 660 is on the debit line of PZ02 alone, but the credit line is shown too, hence
        // two lines and not one.
        QTest::newRow("account: every line of its vouchers")
            << "" << 0 << 0 << "" << "" << "" << "660" << "200" << "PZ02" << 2;
        // The limit counts vouchers, not lines: two vouchers bring four lines.
        QTest::newRow("two newest") << "" << 0 << 0 << "" << "" << "" << "" << "2" << "PZ04,PZ03" << 4;
        // Zero is a valid limit that gives an empty list. It neither means unlimited nor is
        // refused like the texts in badRecordCount.
        QTest::newRow("none") << "" << 0 << 0 << "" << "" << "" << "" << "0" << "" << 0;
    }
    void filters()
    {
        QFETCH(QString, period);
        QFETCH(int, audit);
        QFETCH(int, voided);
        QFETCH(QString, number);
        QFETCH(QString, createdOn);
        QFETCH(QString, changedOn);
        QFETCH(QString, account);
        QFETCH(QString, limit);
        QFETCH(QString, vouchers);
        QFETCH(int, lines);
        test::MessageRecorder rec;
        frmPZLB w;
        auto *f = w.form();
        // Index 0 is (全部). It has to be chosen explicitly, because a new window's box stands on
        // the current period.
        f->CboNY->setCurrentIndex(period.isEmpty() ? 0 : f->CboNY->findData(period));
        f->CboSH->setCurrentIndex(audit);
        f->CboZF->setCurrentIndex(voided);
        f->txtPZBH->setText(number);
        // The box is ticked before the dates are set, since the date fields are disabled without
        // it.
        f->Check1->setChecked(!createdOn.isEmpty());
        if (!createdOn.isEmpty()) {
            f->dtpCJSJ->setDate(QDate::fromString(createdOn, Qt::ISODate));
            f->dtpCJSJ1->setDate(QDate::fromString(createdOn, Qt::ISODate));
        }
        f->Check2->setChecked(!changedOn.isEmpty());
        if (!changedOn.isEmpty()) {
            f->dtpXGSJ->setDate(QDate::fromString(changedOn, Qt::ISODate));
            f->dtpXGSJ1->setDate(QDate::fromString(changedOn, Qt::ISODate));
        }
        f->TxtPZKM->setText(account);
        f->Text1->setText(limit);
        QVERIFY(w.Search());
        QCOMPARE(column1(w.Sp()), vouchers);
        QCOMPARE(w.sp2()->MaxRows(), lines);
        // The expected count comes from the commas: "PZ04,PZ03" has one, so two records. The empty
        // string needs its own case, as it would otherwise count as one.
        QCOMPARE(w.numbers()->recordCount(), vouchers.isEmpty() ? 0 : int(vouchers.count(QLatin1Char(',')) + 1));
        // A search that finds nothing is no error and brings up no message.
        QVERIFY(rec.isEmpty());
        // The refresh repeats the search.
        w.runCommand(QStringLiteral("SX"));
        QCOMPARE(column1(w.Sp()), vouchers);
    }

    // Texts that are no whole number from zero up. The empty one is refused too and does not fall
    // back to a default.
    void badRecordCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("letters") << "abc";
        QTest::newRow("negative") << "-1";
        QTest::newRow("empty") << "";
    }
    void badRecordCount()
    {
        QFETCH(QString, text);
        test::MessageRecorder rec;
        frmPZLB w;
        w.form()->Text1->setText(text);
        QVERIFY(!w.Data_Load());
        QCOMPARE(rec.lastText(), QStringLiteral("请输入合法的记录条数！"));
        // The first load had set the record numbers; the refused one clears them but leaves the
        // four rows of that load in the grid.
        QVERIFY(!w.numbers().has_value());
        QCOMPARE(w.Sp()->MaxRows(), 4);
    }

    // An empty message means that the command goes through. The keys are those of the window's
    // buttons: SH audits, XH takes the audit back, SC voids and XF restores. The box column is the
    // text expected afterwards in the list, in the 审核 column for SH and XH and in 作废 for the other
    // two.
    void stateChanges_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("box");
        // stored: sh, shr, zt, zfr, xgr as text.
        QTest::newRow("audit") << "SH" << "PZ01" << "" << "" << "1|会计老张|0||会计老张" << "1";
        // Refused from the state the list shows. The stored row keeps its auditor, and the last
        // field, set by the successful commands, stays empty.
        QTest::newRow("audit an audited one") << "SH" << "PZ02" << "" << "此凭证已经审核，不需重新审核！" << "1|乙|0||" << "1";
        // Taking the audit back clears the auditor's name but records who did it in the last
        // field.
        QTest::newRow("un-audit") << "XH" << "PZ02" << "" << "" << "0||0||会计老张" << "0";
        QTest::newRow("un-audit one not audited") << "XH" << "PZ01" << "" << "此凭证未审核，不需取消审核！" << "0||0||" << "0";
        // The box expected here is the 作废 column, so it reads 0 although the voucher is audited.
        QTest::newRow("void an audited one") << "SC" << "PZ02" << "" << "该凭证已经审核，不能进行修改" << "1|乙|0||" << "0";
        QTest::newRow("void") << "SC" << "PZ01" << "" << "" << "0||1|会计老张|会计老张" << "1";
        QTest::newRow("void a void one") << "SC" << "PZ03" << "" << "此凭证已经作废，不需重新作废！" << "0||1|乙|" << "1";
        QTest::newRow("restore") << "XF" << "PZ03" << "" << "" << "0||0||会计老张" << "0";
        // The list still shows the voucher as not audited, so its own state check lets the command
        // pass and the refusal has to come from the stored state. The box stays 0: the refused
        // command does not refresh the row.
        QTest::newRow("audited by another desk since")
            << "SH" << "PZ01" << "UPDATE f_pz SET sh = 1, shr = '丙' WHERE pzbh = 'PZ01'"
            << "该凭证的状态已经被他人改变，请重新打开该凭证！" << "1|丙|0||" << "0";
        QTest::newRow("voided by another desk since")
            << "SC" << "PZ01" << "UPDATE f_pz SET zt = 1, zfr = '丙' WHERE pzbh = 'PZ01'"
            << "该凭证的状态已经被他人改变，请重新打开该凭证！" << "0||1|丙|" << "0";
    }
    void stateChanges()
    {
        QFETCH(QString, key);
        QFETCH(QString, number);
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        QFETCH(QString, box);
        // Each data row needs fresh vouchers, since the commands change them for good.
        QVERIFY(setUpVouchers());
        test::MessageRecorder rec;
        frmPZLB w;
        // The window has loaded by now, so the change run below happens behind its back and the
        // row still shows the earlier state.
        const int row = rowOf(w.Sp(), number);
        QVERIFY(row > 0);
        w.Sp()->setActiveCell(1, row);
        if (!meanwhile.isEmpty())
            QVERIFY(ledgerExec(meanwhile));
        // Pressed through the button's action, not by calling the method, so the link from key to
        // command is tested as well.
        w.button(key)->trigger();
        if (message.isEmpty()) {
            // No answer is queued, yet the command is expected to go through, so a question
            // without a queued answer has to count as agreed. Success brings no message of its
            // own.
            QCOMPARE(rec.count(), 1); // the question only
            QVERIFY(rec.last().text.contains(number));
        } else {
            // Just the last message is compared, because the question may have come before the
            // refusal.
            QCOMPARE(rec.lastText(), message);
        }
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT sh || '|' || coalesce(shr, '') || '|' || zt || '|' || coalesce(zfr, '') "
                                             "|| '|' || coalesce(xgr, '') FROM f_pz WHERE pzbh = ?"),
                              {number}),
                 stored);
        const QString column = key == QLatin1String("SH") || key == QLatin1String("XH") ? QStringLiteral("审核")
                                                                                          : QStringLiteral("作废");
        // Read from the row found before the command: the list has to show the new state in place.
        QCOMPARE(w.Sp()->GetText(w.Sp()->columnOfField(column), row), box);
        // PZ03 was set up with a void time, so restoring must clear the time along with the name,
        // which the stored text above does not cover.
        if (key == QLatin1String("XF") && message.isEmpty())
            QCOMPARE(ledgerScalar(QStringLiteral("SELECT (zfsj IS NULL)::text FROM f_pz WHERE pzbh = ?"), {number}),
                     QStringLiteral("true"));
    }

    // 审核, 取消审核, 作废 and 取消作废, from the voucher list and from the
    // voucher window, act on the voucher as shown: desk B (a committed
    // second connection) changes its lines and totals, or who last edited
    // it; desk A presses and is refused naming what changed, the voucher
    // as desk B left it.
    void voucherCommandsActOnWhatIsShown_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("key"); // the list's command key
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("named");
        // Lines and totals change in one statement, so a single execute does both; PostgreSQL
        // completes the update inside WITH although nothing reads its result. The one arg call
        // fills both places of the number. PZ01 goes from 100 to 1000 on both sides and stays
        // balanced.
        const QString tenfold = QStringLiteral(
            "WITH l AS (UPDATE f_pzmx SET jfje = jfje * 10, dfje = dfje * 10 WHERE pzbh = '%1' RETURNING 1)"
            " UPDATE f_pz SET jfhj = jfhj * 10, dfhj = dfhj * 10 WHERE pzbh = '%1'");
        // The same totals, the accounts swapped: a withdrawal made a deposit.
        const QString swapped = QStringLiteral(
            "UPDATE f_pzmx SET jfkmdm = dfkmdm, jfkmmc = dfkmmc, jfje = dfje, dfkmdm = jfkmdm, dfkmmc = jfkmmc, dfje = jfje"
            " WHERE pzbh = 'PZ01'");
        // Each case runs once from the list and once from the voucher window, which must refuse
        // alike.
        for (const char *window : {"list", "window"}) {
            // The right-hand sides of an UPDATE read the old row, so the sides swap without a
            // helper column. PZ01's totals remain 100 and 100, so comparing the header alone would
            // miss this; the refusal has to name the lines.
            QTest::addRow("%s: 审核 after the lines swapped sides", window)
                << window << "SH" << "PZ01" << swapped << "凭证明细";
            // Here the header changes as well, and the message names the debit total.
            QTest::addRow("%s: 审核 after the lines went tenfold", window)
                << window << "SH" << "PZ01" << tenfold.arg(QStringLiteral("PZ01")) << "借方合计";
            // Another desk took the audit back meanwhile: the voucher is not as shown.
            QTest::addRow("%s: 取消审核 after another desk's 取消审核", window)
                << window << "XH" << "PZ02" << QStringLiteral("UPDATE f_pz SET sh = 0 WHERE pzbh = 'PZ02'")
                << "该凭证的状态已经被他人改变";
            QTest::addRow("%s: 作废 after the lines went tenfold", window)
                << window << "SC" << "PZ01" << tenfold.arg(QStringLiteral("PZ01")) << "借方合计";
            // PZ03 is already void, as the command requires; in the same way the 取消审核 case uses
            // the audited PZ02.
            QTest::addRow("%s: 取消作废 after the lines went tenfold", window)
                << window << "XF" << "PZ03" << tenfold.arg(QStringLiteral("PZ03")) << "借方合计";
        }
    }
    void voucherCommandsActOnWhatIsShown()
    {
        QFETCH(QString, window);
        QFETCH(QString, key);
        QFETCH(QString, number);
        QFETCH(QString, meanwhile);
        QFETCH(QString, named);
        QVERIFY(setUpVouchers());
        test::MessageRecorder rec;
        // One of the two is created, according to the data row. Later the test asks whether list
        // is set to choose how to press.
        std::unique_ptr<frmPZLB> list;
        std::unique_ptr<ledger::frmPZ> voucher;
        if (window == u"list") {
            list = std::make_unique<frmPZLB>();
            list->show();
            const int row = rowOf(list->Sp(), number);
            QVERIFY(row > 0);
            list->Sp()->setActiveCell(1, row);
        } else {
            voucher = std::make_unique<ledger::frmPZ>();
            voucher->mPZBH = number;
            voucher->Data_Load();
            voucher->show();
        }
        {
            // Opened after the window has loaded and closed before the command, so desk B is done
            // and holds nothing open when desk A presses.
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY2(other.execute(meanwhile), qPrintable(other.lastError().message));
        }
        // The whole header row as text, taken after desk B's change. Any column a refused command
        // touched would show, the name of the last editor included.
        const QString before = ledgerScalar(QStringLiteral("SELECT row(p.*)::text FROM f_pz p WHERE pzbh = ?"), {number});
        rec.clear();
        if (list) {
            // A triggered action returns nothing, so for the list the outcome is judged by the
            // message and the stored row. The window's methods also have to return false.
            list->button(key)->trigger();
        } else if (key == u"SH") {
            QVERIFY(!voucher->Audit());
        } else if (key == u"XH") {
            QVERIFY(!voucher->Unaudit());
        } else if (key == u"SC") {
            QVERIFY(!voucher->Void());
        } else {
            QVERIFY(!voucher->Restore());
        }
        const QString said = rec.texts().join(u'|');
        // The message must say what changed and that someone else changed it. Two wordings are
        // accepted: one for changed contents, the other for a changed state.
        QVERIFY2(rec.lastText().contains(named)
                     && (rec.lastText().contains(QStringLiteral("已被其他用户修改"))
                         || rec.lastText().contains(QStringLiteral("被他人改变"))),
                 qPrintable(said));
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT row(p.*)::text FROM f_pz p WHERE pzbh = ?"), {number}), before);
    }

    // One clerk, the voucher window and the voucher list on his desk: what
    // he does in the window is his own to the list, whose next command
    // acts on the voucher as stored, never refused as another user's or
    // by the list's own state check on what it showed before.
    void oneClerkTwoWindows_data()
    {
        // Each second command is possible just after the first one. PZ01 has to be audited in the
        // window before the list can take the audit back, which ends at 0/0.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("inWindow"); // SH, XH, SC or a line's new 摘要
        QTest::addColumn<QString>("inList");   // the list's command key
        QTest::addColumn<QString>("stored");   // zt/sh afterwards
        QTest::newRow("审核 in the window, 取消审核 in the list") << "PZ01" << "SH" << "XH" << "0/0";
        QTest::newRow("取消审核 in the window, 审核 in the list") << "PZ02" << "XH" << "SH" << "0/1";
        QTest::newRow("作废 in the window, 取消作废 in the list") << "PZ01" << "SC" << "XF" << "0/0";
        QTest::newRow("取消作废 in the window, 作废 in the list") << "PZ03" << "XF" << "SC" << "1/0";
        QTest::newRow("a line saved in the window, 审核 in the list") << "PZ01" << "收到现金" << "SH" << "0/1";
    }
    void oneClerkTwoWindows()
    {
        QFETCH(QString, number);
        QFETCH(QString, inWindow);
        QFETCH(QString, inList);
        QFETCH(QString, stored);
        QVERIFY(setUpVouchers());
        test::MessageRecorder rec;
        // More answers than one command should need, so that a question in the window does not
        // hold up the test.
        for (int i = 0; i < 4; ++i)
            rec.queueAnswer(ui::Answer::Yes);
        // The list is opened first, so it holds the voucher's state from before the clerk's work
        // in the window.
        frmPZLB list;
        list.show();
        ledger::frmPZ voucher;
        voucher.mPZBH = number;
        QVERIFY(voucher.Data_Load());
        voucher.show();
        if (inWindow == u"SH")
            QVERIFY(voucher.Audit());
        else if (inWindow == u"XH")
            QVERIFY(voucher.Unaudit());
        else if (inWindow == u"SC")
            QVERIFY(voucher.Void());
        else if (inWindow == u"XF")
            QVERIFY(voucher.Restore());
        else {
            // The column held a line's new summary and not a command key, so the first line is
            // edited and saved.
            voucher.editCell(ledger::frmPZ::ColZY, 1, inWindow);
            QVERIFY2(voucher.Save(), qPrintable(rec.texts().join(u'|')));
        }
        // The clerk turns to the list: the event loop runs between.
        QCoreApplication::processEvents();
        // Looked up after the events have run, because a refresh of the list may have moved the
        // rows.
        const int row = rowOf(list.Sp(), number);
        QVERIFY(row > 0);
        list.Sp()->setActiveCell(1, row);
        // Clears what the window said, so that the refusal check below sees the list's messages
        // alone. The answers are queued again after that for the list's own question.
        rec.clear();
        for (int i = 0; i < 4; ++i)
            rec.queueAnswer(ui::Answer::Yes);
        list.button(inList)->trigger();
        const QString said = rec.texts().join(u'|');
        // Parts of the refusal texts, for a change by others as well as for the list's own state
        // check. All messages are searched, not just the last, and the failure output shows them
        // all.
        for (const char *refusal : {"其他用户", "被他人", "不需", "未审核", "未作废", "已经"})
            QVERIFY2(!said.contains(QString::fromUtf8(refusal)), qPrintable(said));
        // The stored state proves that the command took effect; the absence of a refusal alone
        // would not.
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT zt || '/' || sh FROM f_pz WHERE pzbh = ?"), {number}), stored);
    }

    void declinedQuestionChangesNothing()
    {
        QVERIFY(setUpVouchers());
        test::MessageRecorder rec;
        frmPZLB w;
        w.Sp()->setActiveCell(1, rowOf(w.Sp(), QStringLiteral("PZ01")));
        // The one test that declines: Audit must then return false and leave the voucher not
        // audited.
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!w.Audit());
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT sh FROM f_pz WHERE pzbh = 'PZ01'")), QStringLiteral("0"));
    }

    // Relies on PZ04, which none of the tests above changes, so the vouchers need no new setup.
    void accountPickList()
    {
        frmPZLB w;
        // Qt reports a child widget as visible just when its window is shown, so without this the
        // check on the pick list would fail.
        w.show();
        // The typed letters occur in neither of the two codes found, so the pick list does not
        // search by code alone.
        w.form()->TxtPZKM->setText(QStringLiteral("gh"));
        QVERIFY(w.Sp1()->isVisible());
        QCOMPARE(column1(w.Sp1()), QStringLiteral("1020001,1020001001"));
        // The second entry is chosen, to show that Return takes the active row and not the first.
        w.Sp1()->setActiveCell(1, 2);
        QTest::keyClick(w.Sp1(), Qt::Key_Return);
        QCOMPARE(w.form()->TxtPZKM->text(), QStringLiteral("1020001001"));
        QVERIFY(!w.Sp1()->isVisible());
        // PZ04 belongs to the third period while the box starts on the second, so the search would
        // miss it without (全部).
        w.form()->CboNY->setCurrentIndex(0);
        QVERIFY(w.Search());
        QCOMPARE(column1(w.Sp()), QStringLiteral("PZ04"));
        // An emptied box must not open the pick list with every account.
        w.form()->TxtPZKM->clear();
        QVERIFY(!w.Sp1()->isVisible());
    }
};

VT_TEST_MAIN(TstVoucherList)
#include "tst_voucherlist.moc"
