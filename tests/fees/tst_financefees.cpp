// The finance fee window, its fee dialog, the invoice-fee selection, the
// combined fee window and the fee list query, driven through their
// controls on a real database.
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/FrmExpenseHistory.h"
#include "client/fees/FrmExpenseQuery.h"
#include "client/fees/FrmFeeInvoiceSelect.h"
#include "client/fees/frmFee.h"
#include "client/fees/frmFeeEdit.h"
#include "client/fees/frmFeeYwDetail.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Working.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/WidgetCheck.h"
#include "tests/support/TestDatabase.h"
#include "ui_FrmExpenseQuery.h"
#include "ui_frmFee.h"
#include "ui_frmFeeYwDetail.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QProgressDialog>
#include <QInputDialog>
#include <QRegularExpression>
#include <QtTest>

using namespace vt;
using namespace vt::fees;
using test::feeCount;
using test::feeExec;
using test::feeValue;

namespace {

using vt::test::rowOf;

// Returns the fee numbers a grid shows, trimmed and sorted, so that tests compare contents
// whatever order the rows load in. Rows count from 1. The loop runs only with a positive column
// index, so a grid without the 费用单号 field gives an empty list, which a comparison with expected
// numbers then reports.
QStringList feeNumbers(spread::SpreadGrid *g)
{
    QStringList out;
    const int c = g->columnOfField(QStringLiteral("费用单号"));
    for (int r = 1; c > 0 && r <= g->MaxRows(); ++r)
        out << g->GetText(c, r).trimmed();
    out.sort();
    return out;
}

using vt::test::setUser;

} // namespace

// Each test saves its fees with save(), opens a real window on the job, calls the window's action
// methods directly, and compares both what MessageRecorder caught and what the tables hold. One
// database serves the whole class and nothing is rolled back between tests, so rows pile up: a
// test either inserts a job of its own or finds its fees on the shared jobs J1 and J2 by number.
// New tests need fee and job numbers not used elsewhere in the class.
class TstFinanceFees : public QObject {
    Q_OBJECT

    void save(const QString &id, const QString &job, const QString &sum, int inOut,
              const QString &confirmed = QStringLiteral("1"), const QString &owner = QStringLiteral("ADMIN"),
              const QString &special = QStringLiteral("0"), const QString &currency = QStringLiteral("CNY"))
    {
        // Goes through bus_expense itself and not raw SQL, so a fee is stored the way the data
        // class stores it. The audit flag is not a parameter: tests that need an audited fee set
        // bauditing with an UPDATE afterwards.
        bus_expense f = test::newFee(id, job, currency, sum);
        // 0 is a receivable, listed in Grid1; 1 is a payable, listed in Grid2.
        f.setbInOrOut(QString::number(inOut));
        // The owner matters to the tests on scopes, where a user may see only the fees entered
        // under their own ID.
        f.setOperator(owner);
        f.setbSpecial(special);
        f.setValidateFlag(confirmed);
        // A failure here leaves only this helper: QVERIFY2 marks the test failed and returns, but
        // the calling test runs on with the row missing. The first failure in the log is therefore
        // the one to read.
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
    }

    // The job number has to be set before start(), which loads the window for it. Rows written to
    // the database later are not in the grids, so a test saves its fees first, unless a stale
    // window is what it wants.
    std::unique_ptr<frmFee> openWindow(const QString &job)
    {
        auto w = std::make_unique<frmFee>();
        w->strYWLSH = job;
        w->start();
        return w;
    }

private slots:
    // Qt Test runs this once before all tests and skips them if a check here fails. The order
    // counts: the connection first, then the fixture, then the rows that add to it or change it.
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        // C001 becomes the client of every consignment the fixture made. financeDialog and
        // combinedWindow rely on it when they expect a new fee to start with this settlement unit.
        // Jobs that tests insert later are not covered by the UPDATE and need the client given
        // explicitly.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc) VALUES "
                                       "('C001', '上海远航国际贸易有限公司', 'YUANHANG', 1, 0)")));
        QVERIFY(feeExec(QStringLiteral("UPDATE a_wtjh2 SET wtdwdm = 'C001', wtdwmc = '上海远航国际贸易有限公司'")));
        // Inserts only the currencies not there yet, so the statement works whatever the fixture
        // has already put in.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_currencykind (curid) SELECT c FROM (VALUES ('CNY'), ('USD'),"
                                       " ('HKD'), ('GBP')) AS v (c)"
                                       " WHERE NOT EXISTS (SELECT 1 FROM inf_currencykind k WHERE k.curid = v.c)")));
        // Any existing USD to CNY rate goes first, so that just one is left to find: 712.34 for
        // 100 dollars, which is 7.1234 per dollar. The profit tests depend on that figure. Its
        // validity is set around the current date, 30 days either way, so the tests do not expire.
        QVERIFY(feeExec(QStringLiteral("DELETE FROM inf_exchangerate WHERE ycur = 'USD' AND scur = 'CNY'")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate,"
                                       " lapsedate) VALUES ('USD', 'CNY', 100, 712.34, current_date - 30, current_date + 30)")));
        // Role 31 sees its own fees on both sides, role 32 everybody's and the special ones too,
        // as feeListQuery shows. Neither role may audit, and auditAllWithoutRightSaysSo uses that.
        QVERIFY(feeExec(QStringLiteral(
            "INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES "
            "(31, '00070005', ';A1;B1', 1), (32, '00070005', ';A3;B3;I0', 1)")));
        // Both work in every business: a fee command asks its job's business too.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)"
                                       " SELECT r, m, ';F1', 1 FROM unnest(ARRAY[31, 32]) r,"
                                       " unnest(ARRAY['00010020', '00080005', '00210020', '00280005']) m"
                                       " ON CONFLICT DO NOTHING")));
        // The role column holds a list with a semicolon after each role, so even a single role is
        // written as '31;'.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, depid, nullity) VALUES "
                                       "('U_OWN', '本人', '31;', '01', 1), ('U_ALL', '全部', '32;', '02', 1)")));
    }

    // The signed-in user outlives a test function, and several tests sign in as someone else. This
    // runs before each test and each data row, so all of them start as ADMIN.
    void init() { setUser(QStringLiteral("ADMIN")); }

    // "审核应收" audits the confirmed rows, names each unconfirmed one, and
    // the job's fee state follows what is left unaudited.
    void auditAll_data()
    {
        // One entry per fee to create, holding its confirmation flag: "1" confirmed, "0" not.
        QTest::addColumn<QStringList>("confirmed");
        QTest::addColumn<int>("audited");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("suffix"); // of the fee numbers
        QTest::newRow("all confirmed") << QStringList{"1", "1", "1"} << 3 << QStringLiteral("费用完成") << QString();
        // Two of the three fees are audited, but one stays unaudited, so the job does not reach
        // 费用完成.
        QTest::newRow("one unconfirmed") << QStringList{"1", "0", "1"} << 2 << QStringLiteral("未输入") << QString();
        // Nothing audited, nothing changed: the job's state stays as it was.
        QTest::newRow("every fee unconfirmed") << QStringList{"0"} << 0 << QStringLiteral("x") << QString();
        // With no fee nothing is left unaudited, so the state still moves from 'x' to 费用完成, and
        // the closing message reports 0 fees. This is the case that differs from a run where every
        // fee was refused.
        QTest::newRow("no fee at all") << QStringList{} << 0 << QStringLiteral("费用完成") << QString();
        // The numbers travel as one bound list: quotes, commas and braces
        // in them neither break it nor match another fee.
        QTest::newRow("quoted numbers") << QStringList{"1", "1", "1"} << 3 << QStringLiteral("费用完成")
                                        << QStringLiteral("\"},{\\ x");
    }
    void auditAll()
    {
        QFETCH(QStringList, confirmed);
        QFETCH(int, audited);
        QFETCH(QString, state);
        QFETCH(QString, suffix);
        // The job is named after the first letter of the row's tag: "one unconfirmed" works on
        // JAo. A new data row therefore needs a tag starting with a letter no other row uses, or
        // it shares a job and its counts.
        const QString job = QStringLiteral("JA") + QString::number(QTest::currentDataTag()[0]);
        // The fee state starts as 'x', which no audit writes, so finding 'x' afterwards proves the
        // state was not touched.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc, fyztmc) VALUES (?, ?, '海运出口', '新建', 0, 'x')"),
                        {job, job}));
        for (int i = 0; i < confirmed.size(); ++i)
            save(job + QStringLiteral("-") + QString::number(i) + suffix, job, QStringLiteral("10"), 0, confirmed[i]);
        auto w = openWindow(job);
        // Created after the window has loaded, so that the list holds only what the press itself
        // says.
        test::MessageRecorder rec;
        w->AuditAll(0);
        // Each unconfirmed fee is refused at the press, before the question.
        const int unconfirmed = int(confirmed.count(QStringLiteral("0")));
        QCOMPARE(rec.texts().count(QStringLiteral("该费用还未经业务确认,不能审核")), unconfirmed);
        // A run that audits nothing after its refusal ends with the refusal:
        // no question, no "审核完成，共审核 0 笔费用" box after it.
        if (audited == 0 && unconfirmed > 0) {
            // The whole list is compared, not just its last entry, so a question or a result box
            // after the refusal fails the test.
            QCOMPARE(rec.texts(), QStringList(unconfirmed, QStringLiteral("该费用还未经业务确认,不能审核")));
        } else {
            // Position equals the number of refusals because they fill the places before it: with
            // one unconfirmed fee the refusal is at 0 and the question at 1, with none the
            // question is at 0.
            QCOMPARE(rec.texts().indexOf(QStringLiteral("系统将审核应收项目的所有票据，确认吗？")), unconfirmed);
            QCOMPARE(rec.lastText(), QStringLiteral("审核完成，共审核 %1 笔费用").arg(audited));
        }
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE consigncode = ? AND bauditing = 1"), {job}),
                 audited);
        // Each audited fee leaves one history row and a refused one leaves none, so this count
        // must equal the number of audited fees.
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechghistory WHERE consigncode = ? AND operatetype = '审核'"),
                          {job}),
                 audited);
        QCOMPARE(feeValue(QStringLiteral("SELECT fyztmc FROM a_gzzb WHERE gzh = ?"), {job}), state);
    }

    // "审核应收" checks the job and each fee as the window shows it before its
    // question: a fee another desk changed or deleted since, or a job
    // finished since, is refused, named, with no question when nothing is
    // left to audit; the fees still as shown are asked about once, after.
    void auditAllChecksBeforeTheQuestion_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("otherDesk"); // bound: the first fee, or the job
        QTest::addColumn<bool>("onJob");
        QTest::addColumn<int>("fees");
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("audited");
        // Changes the price and the sum but not the flags, so the fee is still confirmed and
        // unaudited. Only a comparison with what the window loaded can tell that it is no longer
        // the same.
        const QString changed = QStringLiteral("UPDATE bus_expense SET unitprice = 999, expensesum = 999 WHERE expenseid = ?");
        QTest::newRow("changed") << "JQC" << changed << false << 1 << "已被其他用户修改" << 0;
        QTest::newRow("deleted") << "JQD" << "UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = ?" << false << 1
                                 << "已被其他用户删除" << 0;
        QTest::newRow("job finished") << "JQF" << "UPDATE a_gzzb SET gzhztmc = '已结束' WHERE ywlsh = ?" << true << 1
                                      << "已结束" << 0;
        // Only the first fee is changed. The second is still as shown and must be audited, which
        // gives the expected count of 1.
        QTest::newRow("one of two changed") << "JQT" << changed << false << 2 << "已被其他用户修改" << 1;
    }
    void auditAllChecksBeforeTheQuestion()
    {
        QFETCH(QString, job);
        QFETCH(QString, otherDesk);
        QFETCH(bool, onJob);
        QFETCH(int, fees);
        QFETCH(QString, said);
        QFETCH(int, audited);
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc, fyztmc) VALUES (?, ?, '海运出口', '新建', 0, 'x')"),
                        {job, job}));
        for (int i = 0; i < fees; ++i)
            save(job + QStringLiteral("-%1").arg(i), job, QStringLiteral("10"), 0);
        auto w = openWindow(job);
        // Makes sure the window holds the fees before they change underneath it. Without this a
        // window that loaded nothing would look like one that refused correctly.
        QCOMPARE(w->Grid1()->MaxRows(), fees);
        // Runs after the window has loaded, which is what makes its rows stale. The statement has
        // one placeholder: the job number for a job change, otherwise the number of the first fee,
        // such as JQC-0.
        QVERIFY(feeExec(otherDesk, {onJob ? job : job + QStringLiteral("-0")}));
        test::MessageRecorder rec;
        // Used up only if the question comes. In the cases with nothing left to audit it stays in
        // the queue, and the count of questions below shows that nothing was asked.
        rec.queueAnswer(ui::Answer::Yes);
        w->AuditAll(0);
        const QString question = QStringLiteral("系统将审核应收项目的所有票据，确认吗？");
        const QStringList texts = rec.texts();
        // Searching a QStringList with an expression matches whole entries, so the wanted words
        // need .* on both sides. The dot has to match line breaks too, because a message may run
        // over several lines.
        const qsizetype refusal = texts.indexOf(QRegularExpression(QStringLiteral(".*") + said + QStringLiteral(".*"),
                                                                   QRegularExpression::DotMatchesEverythingOption));
        QVERIFY2(refusal >= 0, qPrintable(texts.join(u'|')));
        // A finished job concerns all its fees, so only the refusals about a fee have to carry its
        // number.
        if (!onJob)
            QVERIFY2(texts[refusal].contains(job + QStringLiteral("-0")), qPrintable(texts[refusal]));
        // Asked only with a fee left to audit; the question itself names the
        // fees passed over, so the press shows one question and one result.
        QCOMPARE(rec.questions().size(), audited > 0 ? 1 : 0);
        // In the "one of two changed" case the refusal is not a box of its own: the text that
        // names JQT-0 is the same text that ends with the question.
        if (audited > 0)
            QVERIFY2(texts[refusal].endsWith(question) && rec.questions().constFirst() == texts[refusal],
                     qPrintable(texts[refusal]));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE consigncode = ? AND bauditing = 1"), {job}),
                 audited);
    }

    // Without the audit right "审核应收" and "审核应付" say so, once, and
    // audit nothing: never "审核完成，共审核 0 笔费用", whether the side has
    // fees or none.
    void auditAllWithoutRightSaysSo_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("fees"); // of that side
        QTest::newRow("receivable") << 0 << 1;
        QTest::newRow("payable") << 1 << 1;
        QTest::newRow("receivable, none") << 0 << 0;
        QTest::newRow("payable, none") << 1 << 0;
    }
    void auditAllWithoutRightSaysSo()
    {
        QFETCH(int, direction);
        QFETCH(int, fees);
        // Direction and fee count make the job unique: a receivable side with one fee is JNR01, an
        // empty payable side is JNR10.
        const QString job = QStringLiteral("JNR%1%2").arg(direction).arg(fees);
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc, fyztmc) VALUES (?, ?, '海运出口', '新建', 0, 'x')"),
                        {job, job}));
        for (int i = 0; i < fees; ++i)
            save(job + QStringLiteral("-%1").arg(i), job, QStringLiteral("10"), direction, QStringLiteral("1"));
        // Signed in after the fees are saved and before the window opens, so the window works with
        // this user's rights from the start. The fees belong to ADMIN, but this user sees
        // everybody's.
        setUser(QStringLiteral("U_ALL"));
        auto w = openWindow(job);
        // Shows that the user does see the rows, so the refusal below comes from the missing audit
        // right and not from an empty list.
        QCOMPARE((direction == 0 ? w->Grid1() : w->Grid2())->MaxRows(), fees);
        test::MessageRecorder rec;
        // The same call has to refuse on a side without fees too: the right is asked before the
        // fees are counted.
        w->AuditAll(direction);
        // Refused before the question: one box.
        QCOMPARE(rec.texts(), QStringList{core::kNoRightText});
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE consigncode = ? AND bauditing = 1"), {job}), 0);
    }

    // A NUL pasted into any box of the fee history search, its operator
    // and kind combos included, is refused at most once per press.
    void historySearchSaysNulOnce()
    {
        FrmExpenseHistory w;
        w.show();
        const QList<QLineEdit *> boxes = test::typeableBoxes(w);
        // Guards against an empty check: if the search for boxes found next to nothing, the line
        // below would pass without testing much.
        QVERIFY(boxes.size() > 3);
        // The button is looked up by its object name, so renaming cmd_s in the form breaks this
        // test.
        QVERIFY(test::nulInEachBoxSaidOnce(boxes, w.findChild<QPushButton *>(QStringLiteral("cmd_s"))));
    }

    // "新增一票" asks for the job number through the one modal routine, so
    // that its answer can be given; the typed job becomes the window's.
    void anotherJobIsAskedThroughTheModalRoutine()
    {
        setUser(QStringLiteral("ADMIN"));
        frmFeeEdit w;
        w.strYWLSH = QStringLiteral("J1");
        w.startCombined();
        QStringList asked;
        // The hook answers in place of a user, since a modal dialog would otherwise wait for input
        // that never comes in a test. It records each dialog's name and returns the result code
        // the caller sees.
        const ui::ModalHook before = ui::setModalHook([&asked](QDialog &d) {
            asked << d.objectName();
            // Any dialog other than the job number input is rejected, so an unexpected one cannot
            // be taken for an answer. It still shows up in the list compared below.
            auto *input = qobject_cast<QInputDialog *>(&d);
            if (!input)
                return int(QDialog::Rejected);
            // Set before Accepted is returned, because the window takes the typed text from the
            // dialog once it has closed.
            input->setTextValue(QStringLiteral("J2"));
            return int(QDialog::Accepted);
        });
        test::MessageRecorder rec;
        w.AskAnotherJob();
        // Put back before the checks: a failing QCOMPARE returns at once, and a hook left behind
        // would refer to the destroyed local list.
        ui::setModalHook(before);
        // Comparing the full list shows that one dialog was asked, and that it was the right one.
        QCOMPARE(asked, QStringList{QStringLiteral("askJobNumber")});
        QCOMPARE(w.strYWLSH, QStringLiteral("J2"));
    }

    // A cancel between two groups keeps what was audited and says how much.
    void auditAllCancelled()
    {
        const QString job = QStringLiteral("JC");
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '海运出口', '新建', 0)"),
                        {job, job}));
        // One statement makes fees JC-0001 to JC-0500, confirmed and unaudited. There have to be
        // many: the audit works in groups, and a cancel can only fall between two of them if the
        // fees do not fit into one.
        QVERIFY(feeExec(QStringLiteral(
            "INSERT INTO bus_expense (expenseid, consigncode, balanceunitid, balanceunitname, expensecurrid, expensesum,"
            " binorout, bauditing, bdelflag, validateflag, bspecial, operator)"
            " SELECT 'JC-' || lpad(g::text, 4, '0'), 'JC', 'C001', 'x', 'CNY', 1, 0, 0, 0, 1, 0, 'ADMIN'"
            " FROM generate_series(1, 500) g")));
        auto w = openWindow(job);
        QCOMPARE(w->Grid1()->MaxRows(), 500);
        // The dialog is shown through the working routine; its cancel,
        // pressed after the first group, stops the audit.
        QPointer<QProgressDialog> dialog;
        // Stays null if the dialog shown is not a progress dialog. The cancel then never happens,
        // and the check that fewer than 500 were audited fails.
        const ui::WorkingHook before = ui::setWorkingHook([&dialog](QDialog &d) { dialog = qobject_cast<QProgressDialog *>(&d); });
        // Called as the audit advances, so the first call already cancels. What was done by then
        // stays done.
        w->onAuditProgress = [&dialog](int, int) {
            if (dialog)
                dialog->cancel();
        };
        test::MessageRecorder rec;
        w->AuditAll(0);
        // Restored before the checks, since a failing one leaves the function and the hook refers
        // to a local pointer.
        ui::setWorkingHook(before);
        // The window must let go of its progress dialog after a cancel as well, not only after a
        // full run.
        QVERIFY(!w->auditProgress());
        // The size of a group is left open: any number strictly between 0 and 500 proves that the
        // run stopped part way. The message and the grid are then held against this same number.
        const int done = feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE consigncode = 'JC' AND bauditing = 1"));
        QVERIFY(done > 0 && done < 500);
        QCOMPARE(rec.lastText(), QStringLiteral("审核已取消，已审核 %1 笔费用").arg(done));
        // Counts the rows the grid marks as audited. It has to equal the database count, so after
        // a cancel the window shows neither the fees that were skipped as audited nor the finished
        // ones as open.
        int shown = 0;
        for (int r = 1; r <= w->Grid1()->MaxRows(); ++r)
            shown += core::GetSpreadCellByField(w->Grid1(), r, QStringLiteral("财务审核")).trimmed() == QLatin1String("1");
        QCOMPARE(shown, done);
    }

    void cancelAudit_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<bool>("invoiceDeleted");
        QTest::addColumn<bool>("writeOff");
        QTest::addColumn<QString>("message");
        QTest::newRow("invoice") << true << false << false << QStringLiteral("不能取消审核,已经进行发票处理！");
        QTest::newRow("write-off") << false << false << true << QStringLiteral("不能取消审核,已经进行核销处理！");
        QTest::newRow("both") << true << false << true << QStringLiteral("不能取消审核,已经进行发票处理、核销处理！");
        // The link row to the invoice still exists here, but the invoice itself carries the
        // deleted flag, so it no longer blocks the cancel.
        QTest::newRow("deleted invoice") << true << true << false << QStringLiteral("取消审核完成！");
    }
    void cancelAudit()
    {
        QFETCH(bool, invoice);
        QFETCH(bool, invoiceDeleted);
        QFETCH(bool, writeOff);
        QFETCH(QString, message);
        // The tag goes into the fee number, as in CA-write-off, so the four cases can share job J1
        // without meeting each other's fees.
        const QString id = QStringLiteral("CA-") + QString::fromLatin1(QTest::currentDataTag());
        save(id, QStringLiteral("J1"), QStringLiteral("10"), 0);
        // save() leaves the fee unaudited, and there must be an audit to cancel.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"), {id}));
        if (invoice) {
            // The key of the new invoice comes back from RETURNING and is needed for the row that
            // ties the fee to it. That link row is what makes the fee invoiced.
            const QVariant aid = core::Db().scalar(
                QStringLiteral("INSERT INTO bus_invoice (invoiceid, invoicecurrtype, delflag) VALUES (?, 'CNY', ?) RETURNING aid"),
                {id, invoiceDeleted ? 1 : 0});
            QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_invoiceexpense (aid, expenseid) VALUES (?, ?)"), {aid, id}));
        }
        // Only an audited fee is written off.
        if (writeOff)
            QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"), {id}));
        // A receipt of 10 is created and 5 of it set against the fee of 10. Half a write-off is
        // enough to block the cancel.
        if (writeOff)
            QVERIFY(feeExec(QStringLiteral("WITH r AS (INSERT INTO bus_income (incomeamount, currid) VALUES (10, 'CNY') "
                                       "RETURNING aid) INSERT INTO bus_apportion (expenseid, bus_aid, "
                                       "expenseappamount, incomeappamount) SELECT ?, aid, 5, 5 FROM r"), {id}));
        auto w = openWindow(QStringLiteral("J1"));
        // J1 carries fees of other tests, so the row is found by number. The cancel acts on the
        // active row, which is why it is made active first.
        const int row = rowOf(w->Grid1(), id);
        QVERIFY(row > 0);
        w->Grid1()->setActiveCell(1, row);
        test::MessageRecorder rec;
        w->CancelFeeAudit(0);
        QCOMPARE(rec.lastText(), message);
        // Success and refusal are told apart by the expected message, so a data row needs no extra
        // column for the outcome.
        const bool cancelled = message == u"取消审核完成！";
        QCOMPARE(feeValue(QStringLiteral("SELECT bauditing FROM bus_expense WHERE expenseid = ?"), {id}),
                 cancelled ? QStringLiteral("0") : QStringLiteral("1"));
        // The grid has to say the same as the table: 0 after a cancel, still 1 after a refusal.
        QCOMPARE(core::GetSpreadCellByField(w->Grid1(), row, QStringLiteral("财务审核")).trimmed(),
                 cancelled ? QStringLiteral("0") : QStringLiteral("1"));
    }

    // Cancelling an audit is its own right per side (T0 receivable, W0
    // payable): the list's delete and export letters cancel nothing, and a
    // refusal comes at the press, the button greyed.
    void cancelAuditRight_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("cancels");
        // A3 and B3 show every receivable and payable row.
        QTest::newRow("export letter, payable") << ";A3;B3;A0;B0;D0;E0" << 1 << false;
        QTest::newRow("delete letter, receivable") << ";A3;B3;A0;B0;D0;E0" << 0 << false;
        QTest::newRow("payable cancel") << ";B3;W0" << 1 << true;
        QTest::newRow("receivable cancel") << ";A3;T0" << 0 << true;
        // The right for one side does not carry over: T0 cancels receivables, and the user sees
        // the payable row but may not cancel it.
        QTest::newRow("receivable cancel, payable row") << ";A3;B3;T0" << 1 << false;
    }
    void cancelAuditRight()
    {
        QFETCH(QString, rights);
        QFETCH(int, direction);
        QFETCH(bool, cancels);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // Each case gets a role and a user of its own, derived from its tag. The numbers run from
        // 70 to 969, clear of roles 31 and 32.
        const int role = 70 + int(qHash(tag) % 900);
        const QString user = QStringLiteral("U_CA%1").arg(role);
        // The letters under test apply to the fee module. The two further entries let the role
        // work in the job's business, without which a fee command would be refused for another
        // reason than the one tested.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES (?, '00070005', ?, 1),"
                                       " (?, '00010020', ';F1', 1), (?, '00210020', ';F1', 1)"),
                        {role, rights, role, role}));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, depid, nullity) VALUES (?, 'CA', ?, '01', 1)"),
                        {user, QString::number(role) + u';'}));
        const QString id = QStringLiteral("CR-%1").arg(role);
        save(id, QStringLiteral("J1"), QStringLiteral("10"), direction);
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"), {id}));
        // Comes after the role, the user and the audited fee are in place, so the window opens
        // with the rights just written.
        setUser(user);
        auto w = openWindow(QStringLiteral("J1"));
        spread::SpreadGrid *g = direction == 0 ? w->Grid1() : w->Grid2();
        const int row = rowOf(g, id);
        QVERIFY(row > 0);
        g->setActiveCell(1, row);
        // Sets the buttons for this row and user, so the check that follows does not depend on a
        // selection event having arrived.
        w->ApplyRowRights(direction, row);
        QCOMPARE((direction == 0 ? w->ui()->CmdCancelAudI : w->ui()->cmdCancelAudO)->isEnabled(), cancels);
        test::MessageRecorder rec;
        // Called directly, past the greyed button, to show that the method checks the right itself
        // and does not leave it to the button.
        w->CancelFeeAudit(direction);
        QCOMPARE(feeValue(QStringLiteral("SELECT bauditing FROM bus_expense WHERE expenseid = ?"), {id}),
                 cancels ? QStringLiteral("0") : QStringLiteral("1"));
        if (cancels)
            QCOMPARE(rec.lastText(), QStringLiteral("取消审核完成！"));
        else
            QCOMPARE(rec.texts(), QStringList{core::kNoRightText});
    }

    // The delete takes the rate rows and the fee together; a fee with a live
    // write-off is not deleted at all (the receipt's payment stays) and the
    // message says why.
    void deleteFee_data()
    {
        QTest::addColumn<bool>("writtenOff");
        QTest::newRow("deleted") << false;
        QTest::newRow("written off: refused") << true;
    }
    void deleteFee()
    {
        QFETCH(bool, writtenOff);
        // The flag becomes part of the number: DEL-0 is the fee that is deleted, DEL-1 the one
        // written off.
        const QString id = QStringLiteral("DEL-") + QString::number(writtenOff);
        // Unconfirmed: a confirmed fee stays unless the setting allows it.
        save(id, QStringLiteral("J1"), QStringLiteral("10"), 0, QStringLiteral("0"));
        // The conversion rate kept with the fee. It has its own deleted flag, which has to follow
        // the fee's.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_expensechgrate (expenseid, erid, ycur, scur, norm, rateofexchange)"
                                       " VALUES (?, 1, 'USD', 'CNY', 100, 7.1)"),
                        {id}));
        // Only an audited fee is written off.
        if (writtenOff)
            QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"), {id}));
        if (writtenOff)
            QVERIFY(feeExec(QStringLiteral("WITH r AS (INSERT INTO bus_income (incomeamount, currid) VALUES (10, 'CNY') "
                                           "RETURNING aid) INSERT INTO bus_apportion (expenseid, bus_aid, "
                                           "expenseappamount, incomeappamount) SELECT ?, aid, 5, 5 FROM r"), {id}));
        auto w = openWindow(QStringLiteral("J1"));
        const int row = rowOf(w->Grid1(), id);
        QVERIFY(row > 0);
        w->Grid1()->setActiveCell(1, row);
        test::MessageRecorder rec;
        w->DeleteSelectedFee(0);
        // A written-off fee is refused before the question.
        if (writtenOff)
            QVERIFY2(rec.messages().first().text.contains(QStringLiteral("核销")), qPrintable(rec.messages().first().text));
        else
            QCOMPARE(rec.messages().first().text, QStringLiteral("您确定要删除当前海运费费用吗?"));
        // Deleting only sets a flag, the rows stay in their tables. Fee and rate must agree: both
        // 1 after the delete, both 0 after the refusal, never one without the other.
        const QString expected = writtenOff ? QStringLiteral("0") : QStringLiteral("1");
        QCOMPARE(feeValue(QStringLiteral("SELECT bdelflag FROM bus_expense WHERE expenseid = ?"), {id}), expected);
        QCOMPARE(feeValue(QStringLiteral("SELECT delflag FROM bus_expensechgrate WHERE expenseid = ?"), {id}), expected);
        if (writtenOff)
            QCOMPARE(feeValue(QStringLiteral("SELECT delflag FROM bus_apportion WHERE expenseid = ?"), {id}),
                     QStringLiteral("0"));
        // The row leaves the grid exactly when the fee was deleted.
        QCOMPARE(rowOf(w->Grid1(), id) > 0, writtenOff);
        // One box in either case: the question alone, with no success message after it, or the
        // refusal alone.
        QCOMPARE(rec.count(), 1);
    }

    // The invoice flag switches, is logged, and refuses other fees and the
    // clearing of a fee on a live invoice.
    void invoiceFlag()
    {
        save(QStringLiteral("INV-1"), QStringLiteral("J2"), QStringLiteral("10"), 0);
        save(QStringLiteral("INV-2"), QStringLiteral("J2"), QStringLiteral("10"), 0);
        // No deleted flag is given for this invoice, and the refusal further down shows it counts
        // as live, so the fee tied to it may not lose its flag.
        const QVariant aid = core::Db().scalar(QStringLiteral("INSERT INTO bus_invoice (invoiceid, invoicecurrtype) VALUES ('F-2', 'CNY') RETURNING aid"));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_invoiceexpense (aid, expenseid) VALUES (?, 'INV-2')"), {aid}));
        // The link row does not set the fee's own flag. Without this the toggle would try to set
        // the flag and not to clear it, and the refusal would not be tested.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET binvoice = 1 WHERE expenseid = 'INV-2'")));
        // The last argument makes this one of the "other" fees, which may not go on an invoice.
        save(QStringLiteral("INV-S"), QStringLiteral("J2"), QStringLiteral("10"), 0, QStringLiteral("1"),
             QStringLiteral("ADMIN"), QStringLiteral("1"));
        auto w = openWindow(QStringLiteral("J2"));
        test::MessageRecorder rec;
        spread::SpreadGrid *g = w->Grid1();
        g->setActiveCell(1, rowOf(g, QStringLiteral("INV-1")));
        // Switches whatever the flag is now: the first call takes INV-1 from 0 to 1, the second
        // back to 0.
        w->ToggleInvoiceFlag();
        QCOMPARE(feeValue(QStringLiteral("SELECT binvoice FROM bus_expense WHERE expenseid = 'INV-1'")), QStringLiteral("1"));
        w->ToggleInvoiceFlag();
        QCOMPARE(feeValue(QStringLiteral("SELECT binvoice FROM bus_expense WHERE expenseid = 'INV-1'")), QStringLiteral("0"));
        // Both directions are logged under the same operation name, so setting and clearing
        // together give two rows.
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechghistory WHERE expenseid = 'INV-1'"
                                         " AND operatetype = '进入发票'")),
                 2);
        // A successful switch says nothing. The refusals that follow are then sure to be the first
        // messages recorded.
        QVERIFY(rec.isEmpty());
        g->setActiveCell(1, rowOf(g, QStringLiteral("INV-2")));
        w->ToggleInvoiceFlag();
        QCOMPARE(rec.lastText(), QStringLiteral("该费用已经进入发票,不能取消发票标志!"));
        QCOMPARE(feeValue(QStringLiteral("SELECT binvoice FROM bus_expense WHERE expenseid = 'INV-2'")), QStringLiteral("1"));
        g->setActiveCell(1, rowOf(g, QStringLiteral("INV-S")));
        w->ToggleInvoiceFlag();
        QCOMPARE(rec.lastText(), QStringLiteral("其它费用不能进入发票"));
    }

    // The invoice-fee selection writes every flag or none.
    void invoiceSelection()
    {
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES ('JS1', 'JS1', '海运出口', '新建', 0)")));
        save(QStringLiteral("SEL-1"), QStringLiteral("JS1"), QStringLiteral("10"), 0);
        save(QStringLiteral("SEL-2"), QStringLiteral("JS1"), QStringLiteral("10"), 0);
        save(QStringLiteral("SEL-3"), QStringLiteral("JS1"), QStringLiteral("10"), 0);
        // SEL-3 stays unaudited on purpose, so the list below has something to leave out.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid IN ('SEL-1', 'SEL-2')")));
        // Only lends the dialog a window to report to: it is never started. Declared before the
        // dialog, it is destroyed after it, so the pointer in Frm stays valid for the dialog's
        // whole life.
        frmFee opener;
        opener.strYWLSH = QStringLiteral("JS1");
        FrmFeeInvoiceSelect dialog;
        dialog.strYWLSH = QStringLiteral("JS1");
        dialog.Frm = &opener;
        dialog.start();
        // Audited fees only.
        QCOMPARE(feeNumbers(dialog.GRID1()), (QStringList{QStringLiteral("SEL-1"), QStringLiteral("SEL-2")}));
        dialog.SelectAll();
        test::MessageRecorder rec;
        QVERIFY(dialog.Confirm());
        QCOMPARE(rec.lastText(), QStringLiteral("保存成功!"));
        // The dialog tells its opener through this field that flags were saved.
        QCOMPARE(opener.inlResultInvoice, 1);
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE expenseid LIKE 'SEL-%' AND binvoice = 1")), 2);
        // SEL-2 goes onto a live invoice: clearing both is refused, SEL-1 stays too.
        const QVariant aid = core::Db().scalar(QStringLiteral("INSERT INTO bus_invoice (invoiceid, invoicecurrtype) VALUES ('F-SEL', 'CNY') RETURNING aid"));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_invoiceexpense (aid, expenseid) VALUES (?, 'SEL-2')"), {aid}));
        // Both rows were selected and now neither is, so confirming means clearing both flags.
        dialog.InvertSelection();
        QVERIFY(!dialog.Confirm());
        // Still 2: SEL-1 could have been cleared by itself, but the refusal for SEL-2 keeps the
        // whole set as it was.
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE expenseid LIKE 'SEL-%' AND binvoice = 1")), 2);
    }

    // The finance dialog: a new fee starts from the job's consignor; a taken
    // number and an unknown party code stop the save.
    void financeDialog()
    {
        frmFee opener;
        opener.strYWLSH = QStringLiteral("J1");
        frmFeeYwDetail d(&opener);
        // All these fields are read when start() fills the controls, so they have to be set before
        // it. Set later, they would leave the dialog with the wrong defaults.
        d.finance = true;
        d.frm1 = &opener;
        d.strYWLSH = QStringLiteral("J1");
        d.EditStatus = 1;
        d.bGetOrSet = 0;
        d.start();
        auto *u = d.ui();
        QCOMPARE(u->txtBalanceUnit->text(), QStringLiteral("C001"));
        QCOMPARE(u->cboBalanceType->currentText(), QStringLiteral("PREPAID"));
        QCOMPARE(u->cboExpenseCurrID->currentText(), QStringLiteral("CNY"));
        QCOMPARE(u->cboAmount->currentText(), QStringLiteral("0"));
        QCOMPARE(u->txtExpenseSum->text(), QStringLiteral("0"));
        QVERIFY(u->chkValidateFlag->isChecked());
        QCOMPARE(u->chkbSpecial->text(), QStringLiteral("是否其它费用"));
        test::MessageRecorder rec;
        // Saved after the dialog has opened, so the clash can only be found by asking the database
        // at the moment of saving.
        save(QStringLiteral("DUP-1"), QStringLiteral("J1"), QStringLiteral("1"), 0);
        u->txtExpenseID->setText(QStringLiteral("DUP-1"));
        QVERIFY(!d.SaveFee(true));
        QCOMPARE(rec.lastText(), QStringLiteral("数据库已经存在相同的费用编号，请与数据库管理员联系！"));
        // A free number this time, which leaves the unknown party code as the one thing wrong.
        u->txtExpenseID->setText(QStringLiteral("NEW-DLG"));
        u->txtBalanceUnit->setText(QStringLiteral("NOPE"));
        QVERIFY(!d.SaveFee(true));
        QCOMPARE(rec.lastText(), QStringLiteral("客户编码输入错误！"));
        // A refused save must leave no trace of the fee.
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE expenseid = 'NEW-DLG'")), 0);
    }

    // Stepping shows each job's own header row and fees; the profit is what
    // is receivable less what is payable, and a missing rate names its fee.
    void stepAndProfit()
    {
        // 100 dollars, which count as 712.34 yuan at the rate set in initTestCase.
        save(QStringLiteral("ST-R1"), QStringLiteral("J1"), QStringLiteral("100"), 0, QStringLiteral("1"),
             QStringLiteral("ADMIN"), QStringLiteral("0"), QStringLiteral("USD"));
        save(QStringLiteral("ST-P1"), QStringLiteral("J1"), QStringLiteral("300"), 1);
        // 200 of the 300 payable are already settled. The profit must still take off the full 300,
        // since it is about what the job costs and not about what is still owed.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET apportionamount = 200 WHERE expenseid = 'ST-P1'")));
        // Pounds have no rate to yuan here, so the profit of J2 cannot be worked out. This is the
        // failing case after the step.
        save(QStringLiteral("ST-R2"), QStringLiteral("J2"), QStringLiteral("7"), 0, QStringLiteral("1"),
             QStringLiteral("ADMIN"), QStringLiteral("0"), QStringLiteral("GBP"));
        // Stands in for the list the window was opened from. Stepping moves along its rows and
        // takes the next job number from the column with the field 工作号. It is declared before the
        // window, so it outlives the window's pointer to it.
        spread::SpreadGrid main;
        main.setMaxCols(1);
        main.setMaxRows(2);
        main.setDataField(1, QStringLiteral("工作号"));
        main.SetText(1, 1, QStringLiteral("J1"));
        main.SetText(1, 2, QStringLiteral("J2"));
        main.setActiveCell(1, 1);
        frmFee w;
        w.strYWLSH = QStringLiteral("J1");
        w.grd = &main;
        // Query text and its bound values, here none. It covers every job that is not deleted, yet
        // the header grid shows a single row: the window narrows it to the current job.
        w.STLSql = {QStringLiteral("SELECT gzh AS \"工作号\", ywlx AS \"业务类型\" FROM a_gzzb WHERE sc = 0"), {}};
        w.start();
        QCOMPARE(w.grdConsign()->MaxRows(), 1);
        QCOMPARE(core::GetSpreadCellByField(w.grdConsign(), 1, QStringLiteral("工作号")).trimmed(), QStringLiteral("J1"));
        auto *u = w.ui();
        // The totals are worked out in the chosen currency, so it has to be selected before the
        // summary is asked for.
        u->cboCurrency->setCurrentIndex(u->cboCurrency->findText(QStringLiteral("CNY")));
        QVERIFY(w.ShowProfitSummary());
        QVERIFY(rowOf(w.Grid1(), QStringLiteral("ST-R1")) > 0);
        // Receivables converted at 7.1234 less every payable, paid or not.
        const auto r = Decimal::parse(u->lblyshj->text());
        const auto p = Decimal::parse(u->lblyfhj->text());
        // Both texts must parse before they are dereferenced on the next line. An empty or
        // malformed label ends the test here.
        QVERIFY(r && p);
        QCOMPARE(u->lblLr->text(), (*r - *p).toString(2));
        // One step changes four things together: the job, the header row, the active row of the
        // calling list and the fees.
        w.Step(1);
        QCOMPARE(w.strYWLSH, QStringLiteral("J2"));
        QCOMPARE(core::GetSpreadCellByField(w.grdConsign(), 1, QStringLiteral("工作号")).trimmed(), QStringLiteral("J2"));
        QCOMPARE(main.ActiveRow(), 2);
        QVERIFY(rowOf(w.Grid1(), QStringLiteral("ST-R2")) > 0);
        // J2 is the last row of the list, so there is nothing further to step to.
        QVERIFY(!u->CmdNext->isEnabled());
        // Read before the failing summary. It has to hold a figure, or the later check for an
        // empty label would prove nothing.
        const QString before = u->lblLr->text();
        test::MessageRecorder rec;
        QVERIFY(!w.ShowProfitSummary());
        QCOMPARE(rec.lastText(), QStringLiteral("费用项目(ST-R2)的GBP--CNY未设置正确的折算汇率!"));
        // The previous job's figures do not stay beside this job's fees.
        QVERIFY(!before.isEmpty());
        QCOMPARE(u->lblLr->text(), QString());
        w.Step(-1);
        QCOMPARE(core::GetSpreadCellByField(w.grdConsign(), 1, QStringLiteral("工作号")).trimmed(), QStringLiteral("J1"));
    }

    // 利润合计 is 应收合计 less 应付合计 as shown, to the cent: each fee
    // converted and rounded before it is added (0.498638 and 0.494704 yuan
    // show 0.50 and 0.49; their exact difference would show 0.00).
    void profitIsItsTotalsToTheCent()
    {
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES"
                                       " ('JFC', 'JFC', '海运出口', '新建', 0)")));
        // This consignment is added after initTestCase gave the others a client, so it has none.
        // The profit does not need one.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, khrq) VALUES ('JFC', '2026-11-05')")));
        // 0.07 times 7.1234 is 0.498638, which rounds up to 0.50.
        save(QStringLiteral("FC-R1"), QStringLiteral("JFC"), QStringLiteral("0.07"), 0, QStringLiteral("1"),
             QStringLiteral("ADMIN"), QStringLiteral("0"), QStringLiteral("USD"));
        save(QStringLiteral("FC-P1"), QStringLiteral("JFC"), QStringLiteral("10.28"), 1, QStringLiteral("1"),
             QStringLiteral("ADMIN"), QStringLiteral("0"), QStringLiteral("JPY"));
        spread::SpreadGrid main;
        main.setMaxCols(1);
        main.setMaxRows(1);
        main.setDataField(1, QStringLiteral("工作号"));
        main.SetText(1, 1, QStringLiteral("JFC"));
        main.setActiveCell(1, 1);
        frmFee w;
        w.strYWLSH = QStringLiteral("JFC");
        w.grd = &main;
        w.STLSql = {QStringLiteral("SELECT gzh AS \"工作号\", ywlx AS \"业务类型\" FROM a_gzzb WHERE sc = 0"), {}};
        w.start();
        auto *u = w.ui();
        u->cboCurrency->setCurrentIndex(u->cboCurrency->findText(QStringLiteral("CNY")));
        QVERIFY(w.ShowProfitSummary());
        QCOMPARE(u->lblyshj->text(), QStringLiteral("0.50"));
        QCOMPARE(u->lblyfhj->text(), QStringLiteral("0.49"));
        // 0.50 less 0.49. Subtracting first and rounding last would give 0.003934, shown as 0.00,
        // and would contradict the two totals above it.
        QCOMPARE(u->lblLr->text(), QStringLiteral("0.01"));
    }

    // The fee list query shows a user only the fees the scopes allow.
    void feeListQuery_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("fees");
        // Q-EXTRA belongs to this user as well, but it is a special fee and the role has no right
        // to those, so it is missing from the list.
        QTest::newRow("own only") << QStringLiteral("U_OWN") << QStringList{QStringLiteral("Q-OWN")};
        QTest::newRow("all with other fees")
            << QStringLiteral("U_ALL") << QStringList{QStringLiteral("Q-EXTRA"), QStringLiteral("Q-OTHER"), QStringLiteral("Q-OWN")};
    }
    void feeListQuery()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, fees);
        // Both data rows read the same three fees, so only the first to run saves them. Saving
        // again would use the same numbers twice.
        if (!feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE expenseid = 'Q-OWN'"))) {
            // The one payable among the three. Both scopes get tested this way, since the
            // receivable and the payable side have a letter each.
            save(QStringLiteral("Q-OWN"), QStringLiteral("J2"), QStringLiteral("1"), 1, QStringLiteral("1"), QStringLiteral("U_OWN"));
            save(QStringLiteral("Q-OTHER"), QStringLiteral("J2"), QStringLiteral("1"), 0, QStringLiteral("1"), QStringLiteral("U_ALL"));
            save(QStringLiteral("Q-EXTRA"), QStringLiteral("J2"), QStringLiteral("1"), 0, QStringLiteral("1"),
                 QStringLiteral("U_OWN"), QStringLiteral("1"));
        }
        setUser(user);
        spread::SpreadGrid main;
        FrmExpenseQuery q;
        // The query writes its result into this grid, so it has to be set before the search.
        q.target = &main;
        q.ui()->txtConsignCode->setText(QStringLiteral("J2"));
        // Each of the three fees is 1, above this lower limit, so the amount condition takes part
        // in the query without removing any of them.
        q.ui()->txtExpenseSum1->setText(QStringLiteral("0.5"));
        q.ui()->Check2->setChecked(true);
        QVERIFY(q.Cmd_S_Click());
        QStringList shown = feeNumbers(&main);
        // J2 also has fees saved by other tests. Only those of this test are kept, and they come
        // sorted, so the expected lists have to be in alphabetical order too.
        shown = shown.filter(QStringLiteral("Q-"));
        QCOMPARE(shown, fees);
    }

    // The combined window: the checks run before anything is written; a new
    // row is saved unaudited as the signed-in user's; a fee on an invoice
    // stays.
    void combinedWindow()
    {
        setUser(QStringLiteral("ADMIN"));
        frmFeeEdit w;
        w.strYWLSH = QStringLiteral("J1");
        w.startCombined();
        test::MessageRecorder rec;
        spread::SpreadGrid *g = w.Grid1();
        // J1 already has rows, in a number that depends on the tests run before. The new rows are
        // addressed relative to this count.
        const int before = g->MaxRows();
        w.AddGridRow(0);
        w.AddGridRow(0);
        QCOMPARE(g->MaxRows(), before + 2);
        // A new row gets its fee number when it is added, not when it is saved, so the tests below
        // can look for it in the database by that number.
        const QString first = core::GetSpreadCellByField(g, before + 1, QStringLiteral("费用单号")).trimmed();
        QVERIFY(!first.isEmpty());
        QCOMPARE(core::GetSpreadCellByField(g, before + 1, QStringLiteral("结算单位ID")).trimmed(), QStringLiteral("C001"));
        for (int r : {before + 1, before + 2}) {
            core::SetSpreadCellByField(g, r, QStringLiteral("费用种类ID"), QStringLiteral("3101"));
            core::SetSpreadCellByField(g, r, QStringLiteral("费用种类"), QStringLiteral("海运费"));
            core::SetSpreadCellByField(g, r, QStringLiteral("单价"), QStringLiteral("12.5"));
            core::SetSpreadCellByField(g, r, QStringLiteral("数量"), QStringLiteral("2"));
            // Another user's name is put into the row on purpose. The save has to ignore it and
            // write the signed-in ADMIN.
            core::SetSpreadCellByField(g, r, QStringLiteral("录入人"), QStringLiteral("U_OWN"));
            // Setting cells from code does not work out the amount, so the recalculation is
            // called: 12.5 times 2 gives 25.00.
            w.RecalcRow(0, r);
        }
        QCOMPARE(core::GetSpreadCellByField(g, before + 1, QStringLiteral("金额")).trimmed(), QStringLiteral("25.00"));
        // A typed code brings its name.
        const int typeCol = g->columnOfField(QStringLiteral("费用种类ID"));
        g->SetText(typeCol, before + 1, QStringLiteral("3201"));
        // Imitates the end of an edit. SetText alone changes the cell, and the name of the fee
        // kind is looked up only when the grid reports that editing has ended with a change.
        emit g->EditMode(typeCol, before + 1, 0, true);
        QCOMPARE(core::GetSpreadCellByField(g, before + 1, QStringLiteral("费用种类")).trimmed(), QStringLiteral("文件费"));
        // Breaks only the second row. The first stays complete, so a save that wrote row by row
        // would leave it behind in the database.
        core::SetSpreadCellByField(g, before + 2, QStringLiteral("结算单位ID"), QString());
        QVERIFY(!w.SaveGrid(0));
        QCOMPARE(rec.lastText(), QStringLiteral("请输入结算单位名称!"));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE expenseid = ?"), {first}), 0);
        // The faulty row is not saved yet, so deleting it just takes it out of the grid. The same
        // data then saves without complaint.
        g->setActiveCell(1, before + 2);
        w.DeleteGridRow(0);
        QVERIFY(w.SaveGrid(0));
        QCOMPARE(rec.lastText(), QStringLiteral("保存成功!"));
        // Three facts in one text: unaudited, entered by ADMIN and not by the typed U_OWN, and the
        // amount to two places.
        QCOMPARE(feeValue(QStringLiteral("SELECT bauditing || '/' || operator || '/' || expensesum::numeric(19,2)"
                                         " FROM bus_expense WHERE expenseid = ?"),
                          {first}),
                 QStringLiteral("0/ADMIN/25.00"));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechghistory WHERE expenseid = ? AND operatetype = '新建'"),
                          {first}),
                 1);
        // On an invoice (even a deleted one): the grid delete refuses.
        const QVariant aid = core::Db().scalar(QStringLiteral("INSERT INTO bus_invoice (invoiceid, invoicecurrtype, delflag) VALUES ('F-CW', 'CNY', 1) RETURNING aid"));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_invoiceexpense (aid, expenseid) VALUES (?, ?)"), {aid, first}));
        // The row is looked up again by number, since rows were deleted and saved in between.
        g->setActiveCell(1, rowOf(g, first));
        w.DeleteGridRow(0);
        QCOMPARE(rec.lastText(), QStringLiteral("已经开过发票，不能删除些费用!"));
        QCOMPARE(feeValue(QStringLiteral("SELECT bdelflag FROM bus_expense WHERE expenseid = ?"), {first}), QStringLiteral("0"));
        // An unknown job is refused with a message, and the window can go on to load another one
        // right after.
        QVERIFY(!w.LoadAnotherJob(QStringLiteral("NO-SUCH-JOB")));
        QCOMPARE(rec.lastText(), QStringLiteral("没有此票业务!"));
        QVERIFY(w.LoadAnotherJob(QStringLiteral("J2")));
        QCOMPARE(w.strYWLSH, QStringLiteral("J2"));
    }

    // The sums per settlement unit never add different currencies.
    void unitSumsPerCurrency()
    {
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES ('JSUM', 'JSUM', '海运出口', '新建', 0)")));
        // The client is given here because the job did not exist when initTestCase filled it in
        // for the others.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, khrq, wtdwdm, wtdwmc) VALUES"
                                       " ('JSUM', '2026-11-05', 'C001', '上海远航国际贸易有限公司')")));
        // The three amounts separate right from wrong clearly: 1330.30 yuan stands alone, 2501.00
        // and 10.00 dollars make 2511.00, and everything thrown together would be 3841.30.
        save(QStringLiteral("PC1"), QStringLiteral("JSUM"), QStringLiteral("1330.30"), 0);
        save(QStringLiteral("PC2"), QStringLiteral("JSUM"), QStringLiteral("2501.00"), 0, QStringLiteral("1"),
             QStringLiteral("ADMIN"), QStringLiteral("0"), QStringLiteral("USD"));
        save(QStringLiteral("PC3"), QStringLiteral("JSUM"), QStringLiteral("10.00"), 0, QStringLiteral("1"),
             QStringLiteral("ADMIN"), QStringLiteral("0"), QStringLiteral("USD"));
        test::MessageRecorder rec;
        auto w = openWindow(QStringLiteral("JSUM"));
        // The label is found by its object name, so this name in the form must not change without
        // the test.
        const QString sums = w->findChild<QLabel *>(QStringLiteral("lblSum1"))->text().trimmed();
        QCOMPARE(sums, QStringLiteral("上海远航国际贸易有限公司:CNY 1330.30; USD 2511.00"));
        QVERIFY(!sums.contains(QStringLiteral("3841.30")));
    }

    void windowsFitTheScreen()
    {
        frmFee w;
        w.strYWLSH = QStringLiteral("J1");
        w.start();
        w.show();
        // The frame around a window has its real size only once the window is on the screen, so
        // the measuring has to wait for that.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The limit is a screen of 1280 by 720. frameGeometry includes the title bar and borders,
        // so the whole window has to fit and not just its contents.
        QVERIFY(w.frameGeometry().width() <= 1280 && w.frameGeometry().height() <= 720);
        frmFeeEdit e;
        e.strYWLSH = QStringLiteral("J1");
        e.startCombined();
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        QVERIFY(e.frameGeometry().width() <= 1280 && e.frameGeometry().height() <= 720);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so the moc output is included at the end, after
// the class it refers to. Without it the test slots would not link.
VT_TEST_MAIN(TstFinanceFees)
#include "tst_financefees.moc"
