// The voucher window as two desks meet it: desk B changes the stored
// voucher through its own connection while desk A shows it, then A saves
// its stale window. B's change stands or A is refused naming the line,
// never both; a line A left as loaded is not written.
#include "tests/support/TestMain.h"
#include "client/ledger/frmPZ.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "ui_frmPZ.h"

#include <QComboBox>

using namespace vt;
using ledger::frmPZ;
using test::ledgerScalar;

namespace {

// The four cells as a clerk types them, as text. A line has one account and fills one amount side,
// the other being an empty string.
struct DeskLine {
    QString summary, account, debit, credit;
};

// Adds one line at the bottom and types into it. The row number is read after AddLine, because the
// new line is taken to be the last row. The account and both amounts are each followed by
// leaveCell, so whatever the window does on leaving a cell happens as it would for a clerk, and
// the account is in place before the amounts.
void typeDeskLine(frmPZ &w, const DeskLine &l)
{
    w.AddLine();
    const int r = w.Sp()->MaxRows();
    w.editCell(frmPZ::ColZY, r, l.summary);
    w.editCell(frmPZ::ColKMDM, r, l.account);
    w.leaveCell(frmPZ::ColKMDM, r);
    w.editCell(frmPZ::ColJFJE, r, l.debit);
    w.leaveCell(frmPZ::ColJFJE, r);
    w.editCell(frmPZ::ColDFJE, r, l.credit);
    w.leaveCell(frmPZ::ColDFJE, r);
}

// A saved voucher of 203002: 第1行 100 to cash against 第2行's income,
// 第3行 50 of expenses against 第4行's cash.
QString fourLineVoucher()
{
    // Takes the messages of this Save. It is gone before the calling test makes its own recorder,
    // so the setup's messages do not count there.
    test::MessageRecorder rec;
    frmPZ w;
    QComboBox *box = w.form()->CboNY;
    // The period is picked by its data code, not by the text shown in the box.
    box->setCurrentIndex(box->findData(QStringLiteral("203002")));
    // Start from no rows, so that the four typed lines become rows 1 to 4, which the tests address
    // by number.
    w.Sp()->setMaxRows(0);
    // Debits are 100 + 50 and credits 100 + 50, so the voucher balances at 150. Line pairs 1 and
    // 2, 3 and 4 each balance alone, which lets a test change or remove one pair and keep the
    // voucher balanced.
    const DeskLine lines[] = {{"第1行", "101", "100", ""}, {"第2行", "600", "", "100"}, {"第3行", "660", "50", ""},
                              {"第4行", "101", "", "50"}};
    for (const DeskLine &l : lines)
        typeDeskLine(w, l);
    // An empty string means the save failed; callers check for it before going on.
    return w.Save() ? w.voucher().PZBH() : QString();
}

// What B's desk does, in one transaction of its own connection; the
// voucher's totals follow its lines as any writer must keep them.
QString deskB(const QString &number, const QString &change)
{
    // A second connection makes B's change come from another database session, while desk A's
    // window works on the application's own.
    db::Connection other;
    // Failure is reported as the error text and success as an empty string, so callers compare the
    // result with QString() and see the database's message when it differs.
    if (!other.open(core::Db().params()))
        return other.lastError().message;
    // Each statement must hold exactly one placeholder, since the loop below binds just the
    // voucher number. The names compared here must match the data tables of the tests: an unknown
    // name runs no statement and still returns an empty string.
    QStringList sql;
    // The totals start at 150. Raising the first pair from 100 to 120 gives 120 + 50 = 170,
    // removing the second pair leaves 100, and adding a pair of 30 gives 180.
    if (change == u"amounts")
        sql = {QStringLiteral("UPDATE f_pzmx SET jfje = 120 WHERE pzbh = ? AND zy = '第1行'"),
               QStringLiteral("UPDATE f_pzmx SET dfje = 120 WHERE pzbh = ? AND zy = '第2行'"),
               QStringLiteral("UPDATE f_pz SET jfhj = 170, dfhj = 170 WHERE pzbh = ?")};
    else if (change == u"summary")
        sql = {QStringLiteral("UPDATE f_pzmx SET zy = 'B改的摘要' WHERE pzbh = ? AND zy = '第2行'")};
    else if (change == u"remove")
        sql = {QStringLiteral("DELETE FROM f_pzmx WHERE pzbh = ? AND zy IN ('第3行', '第4行')"),
               QStringLiteral("UPDATE f_pz SET jfhj = 100, dfhj = 100 WHERE pzbh = ?")};
    else if (change == u"add")
        sql = {QStringLiteral("INSERT INTO f_pzmx (pzbh, zy, khdm, khmc, jfkmdm, jfkmmc, jfje, dfkmdm, dfkmmc, dfje, zt) "
                              "VALUES (?, 'B加的行', '', '', '660', '管理费用', 30, '', '', 0, 0)"),
               QStringLiteral("INSERT INTO f_pzmx (pzbh, zy, khdm, khmc, jfkmdm, jfkmmc, jfje, dfkmdm, dfkmmc, dfje, zt) "
                              "VALUES (?, 'B加的行', '', '', '', '', 0, '101', '现金', 30, 0)"),
               QStringLiteral("UPDATE f_pz SET jfhj = 180, dfhj = 180 WHERE pzbh = ?")};
    else if (change == u"delete voucher")
        sql = {QStringLiteral("DELETE FROM f_pzmx WHERE pzbh = ?"), QStringLiteral("DELETE FROM f_pz WHERE pzbh = ?")};
    else if (change == u"audit")
        sql = {QStringLiteral("UPDATE f_pz SET sh = 1, shr = '乙', shsj = localtimestamp WHERE pzbh = ?")};
    // Lines and totals are changed in one unit, and the commit is reached just when every
    // statement has run.
    db::Transaction tx(other);
    for (const QString &s : sql)
        if (!other.execute(s, {number}))
            return other.lastError().message;
    return tx.commit() ? QString() : other.lastError().message;
}

// The stored voucher as text: header totals and summary, each line.
QString storedVoucher(const QString &number)
{
    // Lines are ordered by bh so that two readings compare as plain text. The coalesce calls keep
    // a missing part from turning the whole result null: a deleted voucher reads as "- | ", which
    // differs from one that was written back. The number is bound twice, for the header and for
    // the lines.
    return ledgerScalar(QStringLiteral(
                            "SELECT coalesce((SELECT jfhj || '/' || dfhj || '/' || coalesce(pzzy, '') FROM f_pz WHERE pzbh = ?), '-') || ' | ' "
                            "|| coalesce(string_agg(zy || ':' || jfkmdm || ':' || jfje || ':' || dfkmdm || ':' || dfje, ' | ' ORDER BY bh), '') "
                            "FROM f_pzmx WHERE pzbh = ?"),
                        {number, number});
}

// The match is exact, so a line renamed to 第2行A no longer counts as 第2行.
int linesWithSummary(const QString &number, const QString &summary)
{
    return ledgerScalar(QStringLiteral("SELECT count(*) FROM f_pzmx WHERE pzbh = ? AND zy = ?"), {number, summary}).toInt();
}

// Rows count from 1, so 0 is free to mean that no row has this summary. The first match wins.
int rowWithSummary(frmPZ &w, const QString &summary)
{
    for (int r = 1; r <= w.Sp()->MaxRows(); ++r)
        if (w.Sp()->GetText(frmPZ::ColZY, r) == summary)
            return r;
    return 0;
}

} // namespace

class TstVoucherDesks : public QObject {
    Q_OBJECT
private slots:
    // The ledger is set up once. The data rows do not disturb each other, because each saves a new
    // voucher through fourLineVoucher and changes that one.
    void initTestCase() { QVERIFY(test::setUpLedger()); }

    // B changes 第1行 and 第2行's amount pair, 第2行's summary, removes
    // 第3行 and 第4行, or adds a pair; A then saves as loaded, with 第2行's
    // summary changed, with 第1行 and 第2行's amounts changed, without
    // 第3行 and 第4行, or with a pair added.
    void twoDesks_data()
    {
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("named"); // empty: A saves
        // The pattern behind the twenty cases: edits to different cells merge, even on one line,
        // as when B changes the amount of 第2行 and A its summary. Two different summaries for one
        // line are refused. When both desks move amounts, by editing, removing or adding lines, A
        // is refused with a line that B changed, except where both removed the same two lines.
        const struct {
            const char *b, *a, *named;
        } cases[] = {
            {"amounts", "none", ""},         {"amounts", "summary", ""},      {"amounts", "amounts", "第1行"},
            {"amounts", "remove", "第1行"},  {"amounts", "add", "第1行"},     {"summary", "none", ""},
            {"summary", "summary", "第2行 600"}, {"summary", "amounts", ""},      {"summary", "remove", ""},
            {"summary", "add", ""},          {"remove", "none", ""},          {"remove", "summary", ""},
            {"remove", "amounts", "第3行"},  {"remove", "remove", ""},        {"remove", "add", "第3行"},
            {"add", "none", ""},             {"add", "summary", ""},          {"add", "amounts", "B加的行"},
            {"add", "remove", "B加的行"},    {"add", "add", "B加的行"},
        };
        for (const auto &c : cases)
            QTest::addRow("B %s, A %s", c.b, c.a) << QString::fromUtf8(c.b) << QString::fromUtf8(c.a)
                                                  << QString::fromUtf8(c.named);
    }
    void twoDesks()
    {
        QFETCH(QString, b);
        QFETCH(QString, a);
        QFETCH(QString, named);
        const QString number = fourLineVoucher();
        QVERIFY(!number.isEmpty());
        test::MessageRecorder rec;
        // Desk A loads before B acts, so its window holds the voucher as first saved. The number
        // has to be set before Data_Load, which reads the voucher by it.
        frmPZ deskA;
        deskA.mPZBH = number;
        deskA.Data_Load();
        QCOMPARE(deskA.Sp()->MaxRows(), 4);

        // The highest line number is taken both before and after B's change: B's added lines raise
        // it, while B's removal of the last two lines lowers it. A's new lines must lie above both
        // values.
        const QString highest = ledgerScalar(QStringLiteral("SELECT max(bh) FROM f_pzmx"));
        QCOMPARE(deskB(number, b), QString());
        const QString afterB = storedVoucher(number);
        const QString highestAfterB = ledgerScalar(QStringLiteral("SELECT max(bh) FROM f_pzmx"));
        // Each line's row version as B left it.
        const QString versions = QStringLiteral("SELECT string_agg(zy || '=' || xmin::text, ',' ORDER BY bh) FROM f_pzmx "
                                                "WHERE pzbh = ? AND zy = ANY (string_to_array(?, ','))");

        // The summaries of the lines A edits or removes, under the names they had at loading.
        // Added lines need no entry, as their name is not among those checked for being unwritten.
        QStringList touched;
        if (a == u"summary") {
            deskA.editCell(frmPZ::ColZY, 2, QStringLiteral("第2行A"));
            touched = {QStringLiteral("第2行")};
        } else if (a == u"amounts") {
            // Both sides of the pair go to 110, so A's voucher still balances, at 110 + 50 = 160.
            // With one side changed, a refusal could come from the balance and not from B's
            // change.
            deskA.editCell(frmPZ::ColJFJE, 1, QStringLiteral("110"));
            deskA.leaveCell(frmPZ::ColJFJE, 1);
            deskA.editCell(frmPZ::ColDFJE, 2, QStringLiteral("110"));
            deskA.leaveCell(frmPZ::ColDFJE, 2);
            touched = {QStringLiteral("第1行"), QStringLiteral("第2行")};
        } else if (a == u"remove") {
            // From the bottom up: removing row 4 first leaves row 3 where it is. DeleteLine works
            // on the active row and asks first, so each round sets the row and queues a yes.
            for (int row : {4, 3}) {
                deskA.Sp()->setActiveCell(frmPZ::ColZY, row);
                rec.queueAnswer(ui::Answer::Yes);
                QVERIFY(deskA.DeleteLine());
            }
            touched = {QStringLiteral("第3行"), QStringLiteral("第4行")};
        } else if (a == u"add") {
            // Expenses of 5 against cash of 5, again a balanced pair.
            typeDeskLine(deskA, {QStringLiteral("A加的行"), QStringLiteral("660"), QStringLiteral("5"), QString()});
            typeDeskLine(deskA, {QStringLiteral("A加的行"), QStringLiteral("101"), QString(), QStringLiteral("5")});
        }
        // Every summary a stored line can have here apart from A's own. Names the voucher does not
        // hold match nothing, so one list serves all cases. The names are joined with commas and
        // split again in the query, so no summary may contain one.
        QStringList untouched{QStringLiteral("第1行"), QStringLiteral("第2行"), QStringLiteral("第3行"),
                              QStringLiteral("第4行"), QStringLiteral("B改的摘要"), QStringLiteral("B加的行")};
        for (const QString &t : touched)
            untouched.removeAll(t);
        if (touched.contains(QStringLiteral("第2行")))
            untouched.removeAll(QStringLiteral("B改的摘要")); // B's name for it
        // Read after B's commit and before A's save. PostgreSQL gives a row a new version on each
        // update, even one that sets equal values, so a needless rewrite shows in xmin although
        // the contents are the same.
        const QString untouchedBefore = ledgerScalar(versions, {number, untouched.join(u',')});
        const int shownRows = deskA.Sp()->MaxRows();

        // Drops the questions DeleteLine asked, so that the count below covers Save alone.
        rec.clear();
        const bool saved = deskA.Save();
        QCOMPARE(saved, named.isEmpty());
        if (!saved) {
            // Refused naming the line; the stored voucher is as B left it,
            // and A's edit stays in the window.
            QCOMPARE(rec.count(), 1);
            // A summary clash must name the line by summary and account, as in "第2行 600"; for the
            // other refusals the summary is enough.
            QVERIFY2(rec.lastText().contains(named), qPrintable(rec.lastText()));
            QVERIFY(rec.lastText().endsWith(QStringLiteral("\n保存失败！")));
            QCOMPARE(storedVoucher(number), afterB);
            QCOMPARE(deskA.Sp()->MaxRows(), shownRows);
            // The leading cell of A's own edit is still there, in the form the window gives a
            // typed 110.
            if (a == u"amounts")
                QCOMPARE(deskA.Sp()->GetText(frmPZ::ColJFJE, 1), QStringLiteral("110.00"));
            return;
        }
        QCOMPARE(rec.lastText(), QStringLiteral("保存成功！"));
        // B's change stands.
        if (b == u"amounts") {
            QCOMPARE(ledgerScalar(QStringLiteral("SELECT jfje::text FROM f_pzmx WHERE pzbh = ? AND zy = '第1行'"), {number}),
                     QStringLiteral("120.00"));
            // LIKE covers both saved cases: A left the line as 第2行, or renamed it to 第2行A while
            // B's amount stays.
            QCOMPARE(ledgerScalar(QStringLiteral("SELECT dfje::text FROM f_pzmx WHERE pzbh = ? AND zy LIKE '第2行%'"), {number}),
                     QStringLiteral("120.00"));
        } else if (b == u"summary") {
            // One line under B's summary and none under the old one: A's window still held the old
            // text and must neither put it back nor add the line a second time.
            QCOMPARE(linesWithSummary(number, QStringLiteral("B改的摘要")), 1);
            QCOMPARE(linesWithSummary(number, QStringLiteral("第2行")), 0);
        } else if (b == u"remove") {
            // A's window still showed both lines when it saved, so a save that wrote all its rows
            // would bring them back.
            QCOMPARE(linesWithSummary(number, QStringLiteral("第3行")) + linesWithSummary(number, QStringLiteral("第4行")), 0);
        } else if (b == u"add") {
            // Two lines, neither dropped because A did not know them nor doubled.
            QCOMPARE(linesWithSummary(number, QStringLiteral("B加的行")), 2);
        }
        // And so does A's.
        if (a == u"summary")
            QCOMPARE(linesWithSummary(number, QStringLiteral("第2行A")), 1);
        else if (a == u"amounts")
            QCOMPARE(ledgerScalar(QStringLiteral("SELECT jfje::text FROM f_pzmx WHERE pzbh = ? AND zy = '第1行'"), {number}),
                     QStringLiteral("110.00"));
        else if (a == u"remove")
            QCOMPARE(linesWithSummary(number, QStringLiteral("第3行")) + linesWithSummary(number, QStringLiteral("第4行")), 0);
        else if (a == u"add") {
            // Reached when B changed just a summary, since A's added pair is refused after the
            // other three changes.
            QCOMPARE(linesWithSummary(number, QStringLiteral("A加的行")), 2);
            // Under numbers never given before, whatever B removed.
            QVERIFY(ledgerScalar(QStringLiteral("SELECT min(bh) > ? FROM f_pzmx WHERE pzbh = ? AND zy = 'A加的行'"),
                                 {std::max(highest.toLongLong(), highestAfterB.toLongLong()), number})
                    == QLatin1String("true"));
        }
        // A line A left as loaded was not written.
        QCOMPARE(ledgerScalar(versions, {number, untouched.join(u',')}), untouchedBefore);
        // The totals are those of the stored lines, and the window shows them.
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT (z.jfhj = s.jf AND z.dfhj = s.df)::text FROM f_pz z, "
                                             "(SELECT sum(jfje) AS jf, sum(dfje) AS df FROM f_pzmx WHERE pzbh = ?) s "
                                             "WHERE z.pzbh = ?"),
                              {number, number}),
                 QStringLiteral("true"));
        // The window loaded four rows, yet must show six after B added a pair and two after B
        // removed one. A successful save therefore has to bring in the lines as stored, not just
        // keep its own.
        QCOMPARE(deskA.Sp()->MaxRows(), ledgerScalar(QStringLiteral("SELECT count(*) FROM f_pzmx WHERE pzbh = ?"), {number}).toInt());
    }

    // A voucher B deleted or audited meanwhile is not saved back.
    void voucherChangedWhole_data()
    {
        // The messages are compared whole, so both the reason and the closing line have to match.
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("message");
        QTest::newRow("deleted") << "delete voucher" << "该凭证已经不存在！\n保存失败！";
        QTest::newRow("audited") << "audit" << "该凭证已经审核，不能进行修改\n保存失败！";
    }
    void voucherChangedWhole()
    {
        QFETCH(QString, b);
        QFETCH(QString, message);
        const QString number = fourLineVoucher();
        QVERIFY(!number.isEmpty());
        test::MessageRecorder rec;
        frmPZ deskA;
        deskA.mPZBH = number;
        deskA.Data_Load();
        // An edit of A's own, so that there is something to save and something that could be lost
        // on the refusal.
        deskA.editCell(frmPZ::ColZY, 1, QStringLiteral("A改的"));
        QCOMPARE(deskB(number, b), QString());
        // After a deletion this is the text of a voucher with no header and no lines, so a save
        // that created it anew would fail the comparison below.
        const QString afterB = storedVoucher(number);
        rec.clear();
        QVERIFY(!deskA.Save());
        QCOMPARE(rec.lastText(), message);
        QCOMPARE(storedVoucher(number), afterB);
        // A's text is still in row 1 of the window after the refusal.
        QCOMPARE(rowWithSummary(deskA, QStringLiteral("A改的")), 1);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source and not
// in a header.
VT_TEST_MAIN(TstVoucherDesks)
#include "tst_voucherdesks.moc"
