// The voucher window: line checks before a save, the drawn number, a save
// that is whole or nothing, cleared and deleted lines, audit and void, a
// closed period, totals in capitals and the account look-up.
#include "tests/support/OtherDesk.h"
#include "tests/support/TestMain.h"
#include "client/ledger/VoucherStore.h"
#include "client/ledger/FrmKMHZB.h"
#include "client/ledger/frmPZ.h"
#include "client/ledger/frmPZLB.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "ui_frmPZ.h"
#include "ui_frmPZLB.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

using namespace vt;
using ledger::frmPZ;
using test::ledgerExec;
using test::ledgerScalar;

namespace {

// One grid line as text, so a case can hold what a user might mistype, such as "5x", or a
// separator, as in "1,000.5". An empty string is typed as an empty cell.
struct Line {
    QString account, debit, credit;
};

// The argument is pasted into the SQL as it is, since a table name cannot be bound as a parameter.
// That also lets a caller append a condition, as in "f_pzmx WHERE pzbh = '...'", to count the
// lines of one voucher.
int rows(const QString &table)
{
    return ledgerScalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

// Replaces the grid's content with the given lines by way of editCell and leaveCell, so the
// window's own checks, formatting and totals run as they would for a user. Row numbers start at 1.
// The period is not touched; callers that need a certain one select it first.
void typeLines(frmPZ &w, const QList<Line> &lines)
{
    // A new window already holds one row. Without this the first AddLine would make row 2, while
    // the loop writes its texts to row 1.
    w.Sp()->setMaxRows(0);
    int r = 0;
    for (const Line &l : lines) {
        w.AddLine();
        ++r;
        // The summary carries the row number, 第1行, 第2行 and so on. The failure trigger further down
        // picks out the third line by exactly this text, so the wording must stay the same in both
        // places.
        w.editCell(frmPZ::ColZY, r, QStringLiteral("第%1行").arg(r));
        w.editCell(frmPZ::ColKMDM, r, l.account);
        w.leaveCell(frmPZ::ColKMDM, r);
        w.editCell(frmPZ::ColJFJE, r, l.debit);
        w.leaveCell(frmPZ::ColJFJE, r);
        w.editCell(frmPZ::ColDFJE, r, l.credit);
        w.leaveCell(frmPZ::ColDFJE, r);
    }
}

// Picks the entry by its data, the period code such as 203002, and not by the shown text 2030年第2期.
// A code the box does not hold makes findData give -1, which leaves the box with no current entry.
void selectPeriod(frmPZ &w, const QString &period)
{
    QComboBox *box = w.form()->CboNY;
    box->setCurrentIndex(box->findData(period));
}

// A saved voucher of period 203002: 100 to cash against 60 and 40 of income.
QString savedVoucher(test::MessageRecorder &rec)
{
    frmPZ w;
    selectPeriod(w, QStringLiteral("203002"));
    typeLines(w, {{"101", "100", ""}, {"600", "", "60"}, {"600", "", "40"}});
    // A failed save comes back as an empty number. Callers can test for that before they load the
    // voucher, so a broken setup is not taken for a fault in what they check.
    if (!w.Save())
        return {};
    // Drops the success message of this setup save, so that a caller's checks on the recorder see
    // what its own steps produced.
    rec.clear();
    return w.voucher().PZBH();
}

} // namespace

// Lets the test table carry a QList of Line through QVariant for addColumn and QFETCH. The macro
// specialises a Qt template, so it has to stand at global scope, outside the unnamed namespace
// that holds Line.
Q_DECLARE_METATYPE(Line)

class TstVoucher : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before the other slots and skips them if it fails. The slots then run in
    // the order they are declared and share one ledger, so what one leaves in the database is
    // there for the next.
    void initTestCase() { QVERIFY(test::setUpLedger()); }

    // Relies on 203002 still being the open month. The slot that closes this month comes much
    // later, and after it a new window opens on 203003.
    void opensOnTheCurrentPeriod()
    {
        frmPZ w;
        QCOMPARE(w.form()->CboNY->currentData().toString(), QStringLiteral("203002"));
        QCOMPARE(w.form()->CboNY->currentText(), QStringLiteral("2030年第2期"));
        QCOMPARE(w.form()->txtCJR->text(), QStringLiteral("会计老张"));
        QCOMPARE(w.Sp()->MaxRows(), 1);
        // The month loses its leading zero in the name: 200603 becomes 第3期, not 第03期.
        QCOMPARE(ledger::F_KJQ::NameOf(QStringLiteral("200603")), QStringLiteral("2006年第3期"));
    }

    void refusedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<QString>("message");
        QTest::newRow("debit and credit on one line")
            << "203002" << QList<Line>{{"101", "100", "100"}} << "不能在一行中同时录入借方和贷方资料！";
        // The debit is 100 and the credit 99.99. One cent is enough for a refusal; the balance
        // check allows no tolerance.
        QTest::newRow("imbalance by a cent")
            << "203002" << QList<Line>{{"101", "100", ""}, {"600", "", "99.99"}} << "借贷金额不平衡，不能保存！";
        // An amount of 0 counts as no amount, so both lines are empty for the save. It is refused,
        // and the expected text is the empty string.
        QTest::newRow("all lines empty") << "203002" << QList<Line>{{"101", "", ""}, {"600", "0", ""}} << "";
        // The amounts balance at 5 to 5, so the missing account is the one thing wrong here. The
        // message names the line by its number in the grid, counted from 1.
        QTest::newRow("no account") << "203002" << QList<Line>{{"", "5", ""}, {"600", "", "5"}} << "第1行没有输入科目代码！";
        QTest::newRow("unknown account")
            << "203002" << QList<Line>{{"101", "5", ""}, {"999", "", "5"}} << "第2行的科目代码“999”不存在！";
        QTest::newRow("closed period") << "203001" << QList<Line>{{"101", "5", ""}, {"600", "", "5"}} << "该会计期已经结帐";
        // The debit has 18 digits and the credit is 5, so the voucher is out of balance as well.
        // The range message is the one expected, which means the amounts are judged before the
        // balance.
        QTest::newRow("amount too large")
            << "203002" << QList<Line>{{"101", "123456789012345678", ""}, {"600", "", "5"}}
            << "第1行的借方金额超出科目余额可以保存的范围（整数最多15位）！";
        QTest::newRow("amount the month's balances cannot hold")
            << "203002" << QList<Line>{{"101", "50000000000000000", ""}, {"600", "", "50000000000000000"}}
            << "第2行的贷方金额超出科目余额可以保存的范围（整数最多15位）！";
        // The message quotes 5x as typed, so leaving the cell must keep a text that is no amount
        // instead of clearing it or turning it into zero.
        QTest::newRow("credit not a number")
            << "203002" << QList<Line>{{"101", "5", ""}, {"600", "", "5x"}} << "第2行的贷方金额“5x”不是正确的金额！";
    }
    void refusedBeforeAnythingIsWritten()
    {
        QFETCH(QString, period);
        QFETCH(QList<Line>, lines);
        QFETCH(QString, message);
        const int headers = rows(QStringLiteral("f_pz")), details = rows(QStringLiteral("f_pzmx"));
        // The sum of the draw counters stands for all numbers used so far. A sum over no rows is
        // NULL in SQL, and coalesce makes it 0 so that the comparison at the end also works before
        // the first draw.
        const QString counter = ledgerScalar(QStringLiteral("SELECT coalesce(sum(idcounter), 0) FROM inf_autoidperiod"));
        test::MessageRecorder rec;
        frmPZ w;
        selectPeriod(w, period);
        typeLines(w, lines);
        // Typing and leaving cells may already have shown a message. Clearing here makes sure the
        // text compared below comes from Save.
        rec.clear();
        QVERIFY(!w.Save());
        QCOMPARE(rec.lastText(), message);
        QCOMPARE(rows(QStringLiteral("f_pz")), headers);
        QCOMPARE(rows(QStringLiteral("f_pzmx")), details);
        // A refused save must not use up a number, or the vouchers of the period would have a gap.
        // The checks therefore have to come before the draw.
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT coalesce(sum(idcounter), 0) FROM inf_autoidperiod")), counter);
        QVERIFY(w.voucher().PZBH().isEmpty());
    }

    // The draw fails (the rule switched off, or the server refuses it, as
    // when the link is lost while the number is drawn): one box for the
    // press, nothing written.
    void numberFailureWritesNothing_data()
    {
        QTest::addColumn<QString>("breakIt");
        QTest::addColumn<QString>("mendIt");
        QTest::addColumn<QString>("reason");
        // The reason is a null string for this row. Every text contains the empty string, so the
        // check on the reason passes by itself and the row tests the closing sentence of the
        // message alone.
        QTest::newRow("rule switched off") << "UPDATE inf_autoiddetail SET nullity = 1 WHERE idtype = 'PZH'"
                                           << "UPDATE inf_autoiddetail SET nullity = 0 WHERE idtype = 'PZH'" << QString();
        // The draw counts in its period's row: the server refuses the count.
        QTest::newRow("draw refused by the server")
            << "CREATE FUNCTION t_draw_refused() RETURNS trigger LANGUAGE plpgsql AS "
               "$$BEGIN RAISE EXCEPTION 'refused by test'; END$$; "
               "CREATE TRIGGER t_draw_refused BEFORE INSERT OR UPDATE ON inf_autoidperiod "
               "FOR EACH ROW EXECUTE FUNCTION t_draw_refused()"
            << "DROP TRIGGER t_draw_refused ON inf_autoidperiod; DROP FUNCTION t_draw_refused()" << "refused by test";
    }
    void numberFailureWritesNothing()
    {
        QFETCH(QString, breakIt);
        QFETCH(QString, mendIt);
        QFETCH(QString, reason);
        // The break goes in before the window is opened, and as a script, because the second row
        // sends two statements: the function, then the trigger that uses it.
        QVERIFY(core::Db().executeScript(breakIt));
        const int headers = rows(QStringLiteral("f_pz")), details = rows(QStringLiteral("f_pzmx"));
        test::MessageRecorder rec;
        frmPZ w;
        selectPeriod(w, QStringLiteral("203002"));
        typeLines(w, {{"101", "10", ""}, {"600", "", "10"}});
        QVERIFY(!w.Save());
        // Mended before the comparisons, because a failing QCOMPARE returns from the slot at once
        // and would leave the draw broken for the tests after it. The save at the end needs the
        // mended rule too.
        QVERIFY(core::Db().executeScript(mendIt));
        // One press of save gives one box: the server's reason and the window's own sentence come
        // in the same message, not in two.
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().endsWith(QStringLiteral("凭证号生成失败！")), qPrintable(rec.lastText()));
        QVERIFY2(rec.lastText().contains(reason), qPrintable(rec.lastText()));
        QCOMPARE(rows(QStringLiteral("f_pz")), headers);
        QCOMPARE(rows(QStringLiteral("f_pzmx")), details);
        QCOMPARE(w.Sp()->MaxRows(), 2); // the lines stay for another try
        // The same window saves once the draw works again, so the failed try has left nothing
        // behind in it that would block the next one.
        QVERIFY(w.Save());
    }

    void savesAndEditsWhole()
    {
        test::MessageRecorder rec;
        frmPZ w;
        selectPeriod(w, QStringLiteral("203002"));
        w.form()->TxtPZZY->setPlainText(QStringLiteral("收款"));
        // The debit of 1,000.5 equals 600.5 plus 400. The third line has a summary from typeLines
        // but neither account nor amount. Such a line does not stop the save and is not stored, so
        // three rows are expected in the table and three in the grid.
        typeLines(w, {{"101", "1,000.5", ""}, {"600", "", "600.5"}, {"", "", ""}, {"600", "", "400"}});
        QVERIFY(w.Save());
        QCOMPARE(rec.lastText(), QStringLiteral("保存成功！"));
        const QString number = w.voucher().PZBH();
        QVERIFY(number.startsWith(QStringLiteral("203002")));
        QCOMPARE(w.form()->txtPZBH->text(), number);
        // The values are joined into one text so that a single query shows the whole header. The
        // last part checks that on a first save the change time equals the creation time.
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT jfhj::text || '/' || dfhj::text || '/' || kjq::text || '/' || cjr::text || '/' || (xgsj = cjsj)::text "
                                             "FROM f_pz WHERE pzbh = ?"), {number}),
                 QStringLiteral("1000.50/1000.50/203002/会计老张/true"));
        QCOMPARE(rows(QStringLiteral("f_pzmx WHERE pzbh = '") + number + QLatin1Char('\'')), 3);
        // A credit line carries empty debit texts; every line is live.
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT count(*) FROM f_pzmx WHERE pzbh = ? AND jfkmdm = '' AND jfkmmc = '' "
                                             "AND dfkmdm = '600' AND dfkmmc = '主营业务收入' AND zt = 0"), {number}),
                 QStringLiteral("2"));
        QCOMPARE(w.Sp()->MaxRows(), 3);

        // Clearing a saved line's amount and moving another to a new period
        // keeps the number; the cleared line is gone from the table.
        const QString stamp = ledgerScalar(QStringLiteral("SELECT xmin::text FROM f_pzmx WHERE pzbh = ? AND jfje <> 0"), {number});
        // The credits were 600.50 and 400.00. With row 2 emptied, row 3 has to carry the full
        // 1000.50 to match the debit, otherwise the save would stop at the balance check.
        w.editCell(frmPZ::ColDFJE, 2, QString());
        w.leaveCell(frmPZ::ColDFJE, 2);
        w.editCell(frmPZ::ColDFJE, 3, QStringLiteral("1000.50"));
        w.leaveCell(frmPZ::ColDFJE, 3);
        selectPeriod(w, QStringLiteral("203003"));
        QVERIFY(w.Save());
        // The number still begins with 203002 although the voucher now belongs to 203003. The
        // period of a voucher must therefore be read from kjq and not from the front of its
        // number.
        QCOMPARE(w.voucher().PZBH(), number);
        QCOMPARE(rows(QStringLiteral("f_pzmx WHERE pzbh = '") + number + QLatin1Char('\'')), 2);
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT kjq::text || '/' || dfhj::text FROM f_pz WHERE pzbh = ?"), {number}),
                 QStringLiteral("203003/1000.50"));
        // The unchanged line was not written again.
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT xmin::text FROM f_pzmx WHERE pzbh = ? AND jfje <> 0"), {number}), stamp);
        QVERIFY(ledgerScalar(QStringLiteral("SELECT (xgsj IS NOT NULL)::text FROM f_pz WHERE pzbh = ?"), {number}) == QLatin1String("true"));
    }

    void deletedLineGoesWithTheSave()
    {
        test::MessageRecorder rec;
        const QString number = savedVoucher(rec);
        QVERIFY(!number.isEmpty());
        frmPZ w;
        // This is how a window is given an existing voucher: set mPZBH first, then call Data_Load,
        // which reads the number to fill the header boxes and the grid.
        w.mPZBH = number;
        w.Data_Load();
        QCOMPARE(w.Sp()->MaxRows(), 3);
        // DeleteLine has no argument and works on the row of the active cell, so the cell must be
        // set first. Row 3 is the credit of 40.
        w.Sp()->setActiveCell(frmPZ::ColZY, 3);
        QVERIFY(w.DeleteLine());
        QCOMPARE(rec.lastText(), QStringLiteral("删除记录（第3行）？"));
        // Nothing is deleted before the save, and the totals follow the grid.
        QCOMPARE(rows(QStringLiteral("f_pzmx WHERE pzbh = '") + number + QLatin1Char('\'')), 3);
        QCOMPARE(w.form()->txtDFHJ->text(), QStringLiteral("60.00"));
        // With the 40 gone the voucher stands at 100 against 60. The balance check looks at the
        // lines left in the grid, not at those still stored, and refuses.
        QVERIFY(!w.Save());
        QCOMPARE(rec.lastText(), QStringLiteral("借贷金额不平衡，不能保存！"));
        w.editCell(frmPZ::ColDFJE, 2, QStringLiteral("100"));
        w.leaveCell(frmPZ::ColDFJE, 2);
        QVERIFY(w.Save());
        // This save does both parts of the edit: the removed line leaves the table and the raised
        // credit of 100 is stored, which makes two rows out of three.
        QCOMPARE(rows(QStringLiteral("f_pzmx WHERE pzbh = '") + number + QLatin1Char('\'')), 2);
    }

    // A line marked void (as imported data carries them) is shown but is no
    // money of the voucher: the totals leave it out, as the stored ones do,
    // and the voucher still saves.
    void voidLineOutOfTheTotals()
    {
        test::MessageRecorder rec;
        const QString number = savedVoucher(rec);
        QVERIFY(!number.isEmpty());
        // Written straight into the table with zt = 1, the mark of a void line. Its debit of 55.55
        // has no credit against it: if it were counted, the debit total would be 155.55 against
        // 100.00 and the save would be refused.
        QVERIFY(ledgerExec(QStringLiteral("INSERT INTO f_pzmx (pzbh, zy, jfkmdm, jfkmmc, jfje, zt) "
                                          "VALUES (?, '作废行', '101', '现金', 55.55, 1)"),
                           {number}));
        frmPZ w;
        w.mPZBH = number;
        w.Data_Load();
        QCOMPARE(w.Sp()->MaxRows(), 4);
        QCOMPARE(w.form()->txtJFHJ->text(), QStringLiteral("100.00"));
        QCOMPARE(w.form()->txtDFHJ->text(), QStringLiteral("100.00"));
        // Gives the window a header change to save while the lines stay as loaded, so the save
        // runs its balance check with the void line in the grid.
        w.form()->TxtPZZY->setPlainText(QStringLiteral("改摘要"));
        QVERIFY2(w.Save(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT jfhj::text FROM f_pz WHERE pzbh = ?"), {number}), QStringLiteral("100.00"));
    }

    void injectedFailureLeavesNoPartialVoucher()
    {
        // The third line fails in the database after the header and two lines.
        QVERIFY(ledgerExec(QStringLiteral(
            "CREATE FUNCTION t_fail_line() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.zy = '第3行' THEN RAISE EXCEPTION '注入的故障'; END IF; RETURN NEW; END $$")));
        // The trigger acts on updates as well as inserts. The second half of this test depends on
        // that, since there the line already exists and is changed.
        QVERIFY(ledgerExec(QStringLiteral("CREATE TRIGGER t_fail_line BEFORE INSERT OR UPDATE ON f_pzmx "
                                          "FOR EACH ROW EXECUTE FUNCTION t_fail_line()")));
        const int headers = rows(QStringLiteral("f_pz")), details = rows(QStringLiteral("f_pzmx"));
        test::MessageRecorder rec;
        frmPZ w;
        selectPeriod(w, QStringLiteral("203002"));
        typeLines(w, {{"101", "30", ""}, {"600", "", "10"}, {"600", "", "20"}});
        QVERIFY(!w.Save());
        // The text raised by the trigger reaches the user, followed by the window's own closing
        // line. The exact ending matters because the server's message may come with more text
        // around it.
        QVERIFY(rec.lastText().contains(QStringLiteral("注入的故障")));
        QVERIFY(rec.lastText().endsWith(QStringLiteral("\n保存失败！")));
        QCOMPARE(rec.last().icon, ui::Icon::Critical);
        // The header was written before the line that failed, so an unchanged count shows that
        // header and lines share one transaction and were rolled back together.
        QCOMPARE(rows(QStringLiteral("f_pz")), headers);
        QCOMPARE(rows(QStringLiteral("f_pzmx")), details);
        // A number may have been drawn for the failed save, but the window must not show it: no
        // voucher with that number exists.
        QVERIFY(w.form()->txtPZBH->text().isEmpty());
        QCOMPARE(w.Sp()->MaxRows(), 3);

        // An edit of a saved voucher that fails leaves the stored voucher and
        // the window's copy as they were, and the edit in the window.
        QVERIFY(ledgerExec(QStringLiteral("DROP TRIGGER t_fail_line ON f_pzmx")));
        const QString number = savedVoucher(rec);
        // The trigger is dropped around savedVoucher because that voucher also has a line 第3行 and
        // could not be stored with the trigger in place. It comes back here so that the following
        // edit fails.
        QVERIFY(ledgerExec(QStringLiteral("CREATE TRIGGER t_fail_line BEFORE INSERT OR UPDATE ON f_pzmx "
                                          "FOR EACH ROW EXECUTE FUNCTION t_fail_line()")));
        frmPZ e;
        e.mPZBH = number;
        e.Data_Load();
        e.form()->TxtPZZY->setPlainText(QStringLiteral("改过的摘要"));
        // Debit 200 against credits of 60 and 140 keeps the balance, so the save gets as far as
        // the database. Row 3 is the line the trigger refuses.
        e.editCell(frmPZ::ColJFJE, 1, QStringLiteral("200"));
        e.leaveCell(frmPZ::ColJFJE, 1);
        e.editCell(frmPZ::ColDFJE, 3, QStringLiteral("140"));
        e.leaveCell(frmPZ::ColDFJE, 3);
        QVERIFY(!e.Save());
        QVERIFY(ledgerExec(QStringLiteral("DROP TRIGGER t_fail_line ON f_pzmx")));
        // The total and the summary are read as one text. The bare 100.00 shows that neither the
        // new total nor the new summary was kept.
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT jfhj::text || coalesce(pzzy, '') FROM f_pz WHERE pzbh = ?"), {number}),
                 QStringLiteral("100.00"));
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT sum(jfje)::text FROM f_pzmx WHERE pzbh = ?"), {number}),
                 QStringLiteral("100.00"));
        // The voucher object must go on mirroring what is stored, 100.00, while the grid shows the
        // typed 200.00. Had the object taken the new values before the commit, the next save would
        // compare against a state that was never stored.
        QCOMPARE(e.voucher().JFHJ(), QStringLiteral("100.00"));
        QCOMPARE(e.form()->TxtPZZY->toPlainText(), QStringLiteral("改过的摘要"));
        QCOMPARE(e.Sp()->GetText(frmPZ::ColJFJE, 1), QStringLiteral("200.00"));
        QVERIFY(e.Save());
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT jfhj::text || pzzy FROM f_pz WHERE pzbh = ?"), {number}),
                 QStringLiteral("200.00改过的摘要"));
    }

    void auditAndVoid()
    {
        test::MessageRecorder rec;
        const QString number = savedVoucher(rec);
        frmPZ w;
        w.mPZBH = number;
        w.Data_Load();
        // The time is taken from the database server, whose clock also gives the value it is
        // compared with. The client's clock could differ from it.
        const QString before = ledgerScalar(QStringLiteral("SELECT localtimestamp(0)::text"));
        QVERIFY(w.Audit());
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("系统提示：确实要审核该凭证吗？"), QStringLiteral("凭证审核成功！")}));
        QCOMPARE(rec.last().icon, ui::Icon::Information);
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT sh::text || shr::text || (shsj >= ?::timestamp)::text FROM f_pz WHERE pzbh = ?"), {before, number}),
                 QStringLiteral("1会计老张true"));
        QVERIFY(w.form()->chkSH->isChecked());
        QCOMPARE(w.form()->TxtSHSJ->text(), ledgerScalar(QStringLiteral("SELECT to_char(shsj, 'YYYY-MM-DD HH24:MI:SS') FROM f_pz WHERE pzbh = ?"), {number}));

        // Every lambda has its own type, so std::function is what lets them stand in one list
        // beside the text each must produce.
        struct Refusal {
            std::function<bool()> run;
            QString text;
        };
        // The lambdas hold w by reference and run one after another on the same audited voucher.
        // That works because a refused action leaves the state as it was. The delete entry sets
        // its row first, as DeleteLine needs one.
        const QList<Refusal> refusals{
            {[&] { return w.Save(); }, QStringLiteral("该凭证已经审核，不能进行修改")},
            {[&] { return w.Void(); }, QStringLiteral("该凭证已经审核，不能进行修改")},
            {[&] { return w.Restore(); }, QStringLiteral("该凭证已经审核，不能进行修改")},
            {[&] { return w.Audit(); }, QStringLiteral("该凭证已经审核，不能再次审核")},
            {[&] { w.Sp()->setActiveCell(frmPZ::ColZY, 1); return w.DeleteLine(); }, QStringLiteral("该凭证已经审核，不能进行修改")},
        };
        for (const Refusal &r : refusals) {
            rec.clear();
            QVERIFY(!r.run());
            // The whole list is compared, not just the last text. A delete that asked for
            // confirmation before it was refused would show two entries and fail here.
            QCOMPARE(rec.texts(), QStringList{r.text});
        }
        // The audit has to be taken back before the voucher can be voided, as the refusals above
        // show. The order of these two steps cannot be swapped.
        QVERIFY(w.Unaudit());
        QCOMPARE(rec.lastText(), QStringLiteral("该凭证已经取消审核！"));
        QCOMPARE(rec.last().icon, ui::Icon::Information);
        QVERIFY(w.Void());
        QCOMPARE(rec.lastText(), QStringLiteral("该凭证已经作废！"));
        QCOMPARE(rec.last().icon, ui::Icon::Information);
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT zt::text || zfr::text || sh::text FROM f_pz WHERE pzbh = ?"), {number}), QStringLiteral("1会计老张0"));
        rec.clear();
        QVERIFY(!w.Void());
        QCOMPARE(rec.lastText(), QStringLiteral("该凭证已经作废，不能再次作废"));
        w.Sp()->setActiveCell(frmPZ::ColZY, 1);
        QVERIFY(!w.DeleteLine());
        QCOMPARE(rec.lastText(), QStringLiteral("该凭证已经作废，不能进行修改"));
        QVERIFY(w.Restore());
        QCOMPARE(rec.lastText(), QStringLiteral("该凭证已经取消作废！"));
        // In SQL a NULL joined to a text gives NULL, so coalesce puts a dash for the empty name.
        // The result 0- means that restoring also clears who voided the voucher.
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT zt::text || coalesce(zfr::text, '-') FROM f_pz WHERE pzbh = ?"), {number}), QStringLiteral("0-"));
        // A second window's stale state is refused by the server's check.
        frmPZ other;
        other.mPZBH = number;
        other.Data_Load();
        // Audits through w after the window other has loaded, so other still believes the voucher
        // is unaudited. Its own check lets Void through, and the refusal has to come from
        // comparing with the stored state.
        QVERIFY(test::atSecondDesk([&] { return w.Audit(); }));
        rec.clear();
        QVERIFY(!other.Void());
        QCOMPARE(rec.lastText(), QStringLiteral("该凭证的状态已经被他人改变，请重新打开该凭证！"));
    }

    // A window opened before another desk voided the voucher saves nothing
    // into it and says so: the void stands with the voucher's lines as they
    // were; one the window shows void is refused the same way.
    void voidedElsewhereIsNotSavedInto_data()
    {
        QTest::addColumn<bool>("shownVoid");
        QTest::addColumn<QString>("message");
        QTest::newRow("voided by another desk") << false << "该凭证已被其他用户作废，不能进行修改\n保存失败！";
        QTest::newRow("shown void") << true << "该凭证已经作废，不能进行修改\n保存失败！";
    }
    void voidedElsewhereIsNotSavedInto()
    {
        QFETCH(bool, shownVoid);
        QFETCH(QString, message);
        test::MessageRecorder rec;
        const QString number = savedVoucher(rec);
        frmPZ stale;
        stale.mPZBH = number;
        stale.Data_Load();
        {
            // The object stands for the second desk as long as it lives. The inner block ends it,
            // so the later save through stale runs at the first desk again.
            const test::AtSecondDesk at;
            frmPZ other;
            other.mPZBH = number;
            other.Data_Load();
            QVERIFY(other.Void());
        }
        // Loading again shows the void in the window, and the refusal then uses the window's own
        // wording. Without it the window still shows a live voucher, and the message speaks of
        // another user.
        if (shownVoid)
            stale.Data_Load();
        QCOMPARE(stale.form()->chkZT->isChecked(), shownVoid);
        // Takes all lines as one text, ordered by bh so that two readings can be compared. The
        // order is needed because string_agg otherwise promises none.
        const QString lines = ledgerScalar(QStringLiteral("SELECT string_agg(zy || jfje::text || dfje::text, ',' ORDER BY bh) "
                                                          "FROM f_pzmx WHERE pzbh = ?"), {number});
        stale.form()->TxtPZZY->setPlainText(QStringLiteral("改过的摘要"));
        stale.editCell(frmPZ::ColZY, 1, QStringLiteral("改过的行"));
        stale.leaveCell(frmPZ::ColZY, 1);
        rec.clear();
        QVERIFY(!stale.Save());
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT zt::text || '/' || (coalesce(pzzy, '') = '改过的摘要')::text FROM f_pz "
                                             "WHERE pzbh = ?"), {number}),
                 QStringLiteral("1/false"));
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT string_agg(zy || jfje::text || dfje::text, ',' ORDER BY bh) "
                                             "FROM f_pzmx WHERE pzbh = ?"), {number}),
                 lines);
        // The edits stay in the window.
        QCOMPARE(stale.form()->TxtPZZY->toPlainText(), QStringLiteral("改过的摘要"));
    }

    void closedPeriodKeepsItsVouchers()
    {
        test::MessageRecorder rec;
        const QString number = savedVoucher(rec);
        // The closing mark is set directly in the table and taken off again below. The tests after
        // this one still save into 203002 and need it open.
        QVERIFY(ledgerExec(QStringLiteral("UPDATE f_kjq SET jz = 1 WHERE kjq = '203002'")));
        frmPZ w;
        w.mPZBH = number;
        w.Data_Load();
        w.form()->TxtPZZY->setPlainText(QStringLiteral("结帐后改"));
        QVERIFY(!w.Save());
        QCOMPARE(rec.lastText(), QStringLiteral("该会计期已经结帐"));
        // Moving it to an open period changes the closed one too.
        selectPeriod(w, QStringLiteral("203003"));
        QVERIFY(!w.Save());
        QCOMPARE(rec.lastText(), QStringLiteral("该会计期已经结帐"));
        QVERIFY(!w.Void());
        QCOMPARE(rec.lastText(), QStringLiteral("该会计期已经结帐"));
        // Any other writer is refused by the server.
        QVERIFY(!core::Db().execute(QStringLiteral("UPDATE f_pzmx SET zy = 'x' WHERE pzbh = ?"), {number}));
        QVERIFY(!core::Db().execute(QStringLiteral("DELETE FROM f_pz WHERE pzbh = ?"), {number}));
        QVERIFY(ledgerExec(QStringLiteral("UPDATE f_kjq SET jz = 0 WHERE kjq = '203002'")));
        // The summary is still empty, so neither of the two saves got through, the one in the
        // closed month and the one that tried to move the voucher to 203003.
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT pzzy FROM f_pz WHERE pzbh = ?"), {number}), QString());
    }

    void totalsInCapitals()
    {
        test::MessageRecorder rec;
        frmPZ w;
        typeLines(w, {{"101", "1234.56", ""}, {"600", "", "1000"}, {"600", "", "234.56"}});
        QCOMPARE(w.form()->txtJFHJ->text(), QStringLiteral("1,234.56"));
        QCOMPARE(w.form()->txtJFHJDX->text(), QStringLiteral("壹仟贰佰叁拾肆圆伍角陆分"));
        QCOMPARE(w.form()->txtDFHJDX->text(), QStringLiteral("壹仟贰佰叁拾肆圆伍角陆分"));
        // A zero amount leaves its cell empty.
        w.editCell(frmPZ::ColJFJE, 2, QStringLiteral("0"));
        w.leaveCell(frmPZ::ColJFJE, 2);
        QCOMPARE(w.Sp()->GetText(frmPZ::ColJFJE, 2), QString());
    }

    void apostropheInSummary()
    {
        test::MessageRecorder rec;
        frmPZ w;
        selectPeriod(w, QStringLiteral("203002"));
        // Typed key by key, because the box is expected to turn the plain apostrophe into U+2019
        // as it is entered. The stored text is then checked for the same character.
        QTest::keyClicks(w.form()->TxtPZZY, QStringLiteral("O'Neil's"));
        QCOMPARE(w.form()->TxtPZZY->toPlainText(), QStringLiteral("O\u2019Neil\u2019s"));
        typeLines(w, {{"101", "1", ""}, {"600", "", "1"}});
        QVERIFY(w.Save());
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT pzzy FROM f_pz WHERE pzbh = ?"), {w.voucher().PZBH()}),
                 QStringLiteral("O\u2019Neil\u2019s"));
    }

    void accountLookup()
    {
        test::MessageRecorder rec;
        frmPZ w;
        // The look-up frame can count as visible only when its window is shown, so the checks with
        // isVisible below would fail without this.
        w.show();
        w.editCell(frmPZ::ColKMDM, 1, QStringLiteral("1020"));
        QVERIFY(w.form()->fraGZJS->isVisible());
        QCOMPARE(w.form()->dgGZJS->MaxRows(), 2);
        // The arguments are column, then row. The text 1020 matches two accounts, and row 2 is the
        // one picked, 1020001001.
        w.form()->dgGZJS->setActiveCell(1, 2);
        w.pickLookup();
        QVERIFY(!w.form()->fraGZJS->isVisible());
        QCOMPARE(w.Sp()->GetText(frmPZ::ColKMDM, 1), QStringLiteral("1020001001"));
        QCOMPARE(w.Sp()->GetText(frmPZ::ColKMMC, 1), QStringLiteral("工行基本户"));
        // The mnemonic finds it too; Enter in the grid takes the first row.
        w.editCell(frmPZ::ColKMDM, 1, QStringLiteral("glf"));
        QCOMPARE(w.form()->dgGZJS->MaxRows(), 1);
        w.Sp()->setActiveCell(frmPZ::ColKMDM, 1);
        QTest::keyClick(w.Sp(), Qt::Key_Return);
        QCOMPARE(w.Sp()->GetText(frmPZ::ColKMMC, 1), QStringLiteral("管理费用"));
        // Enter on the last credit cell adds a line with the summary above.
        w.editCell(frmPZ::ColZY, 1, QStringLiteral("报销"));
        w.Sp()->setActiveCell(frmPZ::ColDFJE, 1);
        QTest::keyClick(w.Sp(), Qt::Key_Return);
        QCOMPARE(w.Sp()->MaxRows(), 2);
        QCOMPARE(w.Sp()->GetText(frmPZ::ColZY, 2), QStringLiteral("报销"));
        // Typed into the new last line's credit cell: the total follows each
        // key, and Enter there adds the next line as well.
        const QString creditBefore = w.form()->txtDFHJ->text();
        w.Sp()->setActiveCell(frmPZ::ColDFJE, 2);
        // The grid counts columns and rows from 1, its model from 0. Row 2 is therefore index 1,
        // and the column constant is lowered by one.
        w.Sp()->edit(w.Sp()->model()->index(1, frmPZ::ColDFJE - 1));
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : w.Sp()->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("12.5"));
        QCOMPARE(w.form()->txtDFHJ->text(), QStringLiteral("12.50"));
        QVERIFY(creditBefore != w.form()->txtDFHJ->text());
        QTest::keyClick(editor, Qt::Key_Return);
        // Waits for the new row instead of checking at once, since the line may be added after the
        // key event has returned to the event loop.
        QTRY_COMPARE(w.Sp()->MaxRows(), 3);
        QCOMPARE(w.Sp()->GetText(frmPZ::ColDFJE, 2), QStringLiteral("12.50"));
        QCOMPARE(w.Sp()->GetText(frmPZ::ColZY, 3), QStringLiteral("报销"));
        QCOMPARE(w.form()->txtDFHJ->text(), QStringLiteral("12.50"));
    }

    // Enter in the last line's amount cells, typed into or not: the credit
    // opens the next line, the debit too once it holds an amount; an empty
    // debit goes on to the credit.
    void enterInTheLastAmountCell_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("inEditor");
        QTest::addColumn<bool>("opens");
        QTest::newRow("debit typed") << int(frmPZ::ColJFJE) << "88" << true << true;
        QTest::newRow("debit there") << int(frmPZ::ColJFJE) << "88" << false << true;
        QTest::newRow("debit empty") << int(frmPZ::ColJFJE) << "" << false << false;
        QTest::newRow("credit typed") << int(frmPZ::ColDFJE) << "66" << true << true;
        QTest::newRow("credit there") << int(frmPZ::ColDFJE) << "66" << false << true;
    }
    void enterInTheLastAmountCell()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(bool, inEditor);
        QFETCH(bool, opens);
        test::MessageRecorder rec;
        frmPZ w;
        w.show();
        w.editCell(frmPZ::ColZY, 1, QStringLiteral("报销"));
        w.Sp()->setActiveCell(col, 1);
        if (inEditor) {
            // Opens a real editor, so that typing and Enter go to the line edit. The other branch
            // sets the cell's text and presses Enter on the grid itself. The two keys arrive by
            // different ways and must have the same effect.
            w.Sp()->edit(w.Sp()->model()->index(0, col - 1));
            QLineEdit *editor = nullptr;
            for (QLineEdit *e : w.Sp()->viewport()->findChildren<QLineEdit *>())
                if (e->isVisible())
                    editor = e;
            QVERIFY(editor);
            QTest::keyClicks(editor, typed);
            QTest::keyClick(editor, Qt::Key_Return);
        } else {
            if (!typed.isEmpty())
                w.editCell(col, 1, typed);
            QTest::keyClick(w.Sp(), Qt::Key_Return);
        }
        if (opens) {
            QTRY_COMPARE(w.Sp()->MaxRows(), 2);
            QCOMPARE(w.Sp()->GetText(frmPZ::ColZY, 2), QStringLiteral("报销"));
            QCOMPARE(w.Sp()->GetText(col, 1), typed + QStringLiteral(".00"));
        } else {
            // Lets events that are still waiting run first. Otherwise a row added a moment later
            // would be missed and the check for one row would pass too early.
            QCoreApplication::processEvents();
            QCOMPARE(w.Sp()->MaxRows(), 1);
        }
    }

    // At the keyboard, as a bookkeeper enters a line: the account typed and
    // taken from the look-up with Enter, or typed whole and left with Tab;
    // the amount typed then lands in the debit, and Tab goes on to the
    // credit, past the account's name, which takes no typing. A Tab pressed
    // after the look-up's Enter is the move to the amount the Enter already
    // made: the amount still lands in the debit, and a second Tab goes on to
    // the credit.
    void keyboardEntersALine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("leaveKeys");
        QTest::addColumn<int>("amountCol");
        const int ret = Qt::Key_Return, tab = Qt::Key_Tab;
        QTest::newRow("look-up and Enter") << "glf" << QList<int>{ret} << int(frmPZ::ColJFJE);
        QTest::newRow("look-up, Enter, Tab") << "glf" << QList<int>{ret, tab} << int(frmPZ::ColJFJE);
        QTest::newRow("look-up, Enter, Tab, Tab") << "glf" << QList<int>{ret, tab, tab} << int(frmPZ::ColDFJE);
        QTest::newRow("code and Tab") << "660" << QList<int>{tab} << int(frmPZ::ColJFJE);
        QTest::newRow("code, Tab, Tab") << "660" << QList<int>{tab, tab} << int(frmPZ::ColDFJE);
    }
    void keyboardEntersALine()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, leaveKeys);
        QFETCH(int, amountCol);
        test::MessageRecorder rec;
        // Closed with the credit cell's editor still open, as a window may be.
        frmPZ w;
        w.show();
        w.activateWindow();
        // Keys below go to the widget that has the focus, and QApplication reports one only while
        // a window of the program is active.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        spread::SpreadGrid *sp = w.Sp();
        sp->setFocus();
        sp->setActiveCell(frmPZ::ColKMDM, 1);
        // Asks for the focus widget again at every character. The first key opens an editor in the
        // cell, and the rest must go there and not to the grid.
        const auto type = [](const QString &keys) {
            for (const QChar ch : keys)
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        };
        const auto press = [](int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); };
        type(typed);
        QTRY_VERIFY(w.form()->fraGZJS->isVisible());
        // Events are run after every key so that a move of the focus or of the active cell is done
        // before the next key is sent. Without that, the second Tab could land in the wrong place.
        for (const int key : leaveKeys) {
            press(key);
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(sp->GetText(frmPZ::ColKMMC, 1), QStringLiteral("管理费用"));
        QCOMPARE(sp->GetText(frmPZ::ColKMDM, 1), QStringLiteral("660"));
        QVERIFY(!w.form()->fraGZJS->isVisible());
        // For Enter, Tab the active cell is the debit, and for Enter, Tab, Tab the credit: the
        // first Tab after Enter is absorbed. With the code typed whole, one Tab reaches the debit
        // and two reach the credit.
        QCOMPARE(sp->ActiveCol(), amountCol);
        type(QStringLiteral("100"));
        // Left towards the other amount cell.
        if (amountCol == frmPZ::ColJFJE)
            press(Qt::Key_Tab);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        const int otherCol = amountCol == frmPZ::ColJFJE ? frmPZ::ColDFJE : frmPZ::ColJFJE;
        QCOMPARE(sp->GetText(amountCol, 1), QStringLiteral("100.00"));
        QCOMPARE(sp->GetText(otherCol, 1), QString());
        QCOMPARE((amountCol == frmPZ::ColJFJE ? w.form()->txtJFHJ : w.form()->txtDFHJ)->text(),
                 QStringLiteral("100.00"));
        // From the credit, Shift+Tab leads to the debit and then to the account code, jumping over
        // the name between them. The Tab at the end moves on from the account cell again.
        if (amountCol == frmPZ::ColJFJE) {
            QCOMPARE(sp->ActiveCol(), int(frmPZ::ColDFJE));
            // Shift+Tab goes back past the name too.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCoreApplication::processEvents();
            QCOMPARE(sp->ActiveCol(), int(frmPZ::ColJFJE));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCoreApplication::processEvents();
            QCOMPARE(sp->ActiveCol(), int(frmPZ::ColKMDM));
            press(Qt::Key_Tab);
        }
        // The whole entry must pass without a message box. If one appeared, its text is printed
        // with the failure.
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'\n')));
    }

    // The change, void and audit times show their seconds whole.
    void timeBoxesShowTheirSeconds()
    {
        test::MessageRecorder rec;
        const QString number = savedVoucher(rec);
        frmPZ w;
        w.mPZBH = number;
        w.Data_Load();
        QVERIFY(w.Audit());
        w.resize(1040, 640);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (QLineEdit *box : {w.form()->txtXGSJ, w.form()->TxtSHSJ}) {
            // Nineteen characters is the length of a time such as 2030-02-01 08:30:00, with the
            // seconds. A shorter text would mean that a part of it was cut off.
            QCOMPARE(box->text().size(), 19);
            QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(box->text()) + 12,
                     qPrintable(box->objectName()));
        }
        QVERIFY(w.Unaudit());
    }

    // Closing asks about unsaved edits: Cancel stays, No drops them, Yes
    // saves first; a window without edits closes without a word.
    void unsavedVoucherAsksBeforeClosing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("saved");
        QTest::newRow("cancel") << int(ui::Answer::Cancel) << false << 0;
        QTest::newRow("no") << int(ui::Answer::No) << true << 0;
        QTest::newRow("yes") << int(ui::Answer::Yes) << true << 1;
    }
    void unsavedVoucherAsksBeforeClosing()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(int, saved);
        test::MessageRecorder rec;
        {
            // The single empty row of a new window is no edit, so closing it emits finished once
            // and asks nothing.
            frmPZ untouched;
            QSignalSpy done(&untouched, &QDialog::finished);
            untouched.reject();
            QCOMPARE(done.count(), 1);
            QVERIFY(rec.isEmpty());
        }
        const int before = rows(QStringLiteral("f_pz"));
        frmPZ w;
        typeLines(w, {{"101", "10", ""}, {"600", "", "10"}});
        QVERIFY(w.hasUnsavedEdits());
        QSignalSpy done(&w, &QDialog::finished);
        rec.clear();
        // The answer must be waiting before reject is called, because the question is asked inside
        // that call.
        rec.queueAnswer(ui::Answer(answer));
        w.reject();
        // Looks at the first message, not the last: after Yes the save adds its own message behind
        // the question.
        QCOMPARE(rec.messages().first().text, QStringLiteral("凭证已修改，是否保存？"));
        QCOMPARE(done.count(), closed ? 1 : 0);
        QCOMPARE(rows(QStringLiteral("f_pz")), before + saved);

        // A saved voucher whose line was removed has an edit too.
        if (saved) {
            // Runs for the Yes row alone, because after Cancel or No the window has no stored
            // number to load.
            frmPZ again;
            again.mPZBH = w.voucher().PZBH();
            again.Data_Load();
            QVERIFY(!again.hasUnsavedEdits());
            again.Sp()->setActiveCell(frmPZ::ColZY, 1);
            rec.queueAnswer(ui::Answer::Yes);
            QVERIFY(again.DeleteLine());
            QVERIFY(again.hasUnsavedEdits());
        }
    }

    // After the open month is closed through the period window, a new
    // voucher, the voucher list and the summary table open on the month
    // after it, and the voucher saves there.
    void newVoucherAfterACloseGoesIntoTheOpenMonth()
    {
        test::MessageRecorder rec;
        // The month stays closed for the rest of the run. A test that saves into 203002 must
        // therefore be declared before this one; the amount tests that follow use no voucher.
        QVERIFY(test::closeThroughProgram(QStringLiteral("203002")));
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT f_ledger_open_month()")), QStringLiteral("203003"));
        frmPZ w;
        QCOMPARE(w.form()->CboNY->currentData().toString(), QStringLiteral("203003"));
        typeLines(w, {{"101", "25", ""}, {"600", "", "25"}});
        rec.clear();
        QVERIFY(w.Save());
        QCOMPARE(rec.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT kjq FROM f_pz WHERE pzbh = ?"), {w.voucher().PZBH()}),
                 QStringLiteral("203003"));
        ledger::frmPZLB list;
        QCOMPARE(list.form()->CboNY->currentData().toString(), QStringLiteral("203003"));
        ledger::FrmKMHZB table;
        QCOMPARE(table.findChild<QComboBox *>(QStringLiteral("CboNY"))->currentData().toString(),
                 QStringLiteral("203003"));
    }

    void amountParsing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        // The expected value is the parsed amount written with two decimals. A dash stands for a
        // text that is refused.
        QTest::newRow("plain") << "12" << "12.00";
        QTest::newRow("separators") << " 1,234.56 " << "1234.56";
        QTest::newRow("half cent away from zero") << "0.005" << "0.01";
        // Empty text is a valid amount of zero, not an error, which is what lets a line leave one
        // of its two sides blank.
        QTest::newRow("empty") << "" << "0.00";
        QTest::newRow("letters") << "12a" << "-";
        QTest::newRow("too large") << "99999999999999999999" << "-";
        // This is 10 to the power of 15, the smallest whole number with 16 digits. Together with
        // the next row it pins the limit from both sides: 999,999,999,999,999.99 is accepted and
        // this one is not.
        QTest::newRow("beyond the month's balances") << "1000000000000000" << "-";
        QTest::newRow("largest the balances hold") << "999,999,999,999,999.99" << "999999999999999.99";
    }
    void amountParsing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, value);
        // The result may hold no value, so it is tested before it is read. A refused text is thus
        // kept apart from a parsed zero, which gives 0.00.
        const auto d = ledger::ParseVoucherAmount(typed);
        QCOMPARE(d ? d->toString(2) : QStringLiteral("-"), value);
    }
};

VT_TEST_MAIN(TstVoucher)
#include "tst_voucher.moc"
