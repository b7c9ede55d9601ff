/*
 * Checks the fee records against a PostgreSQL database: saving, changing, auditing, confirming and
 * deleting fees, the log these steps write, their exchange rates and the fee types. A slot usually
 * saves a fee through ObjToDb, moves it on with record methods or plain SQL, and then reads the
 * tables back, so that the stored state is judged and not just the object. For edits, a fee is
 * loaded by filter, its loaded state is copied with Construct, and both go to ObjToDb. The
 * database lasts for the whole run, so the slots use separate fee numbers. A trigger set up at the
 * start notes UPDATE statements on the fee table.
 */
#include "tests/support/TestMain.h"
#include "client/core/FinanceParameters.h"
#include "client/core/LoginSession.h"
#include "client/fees/FeeRecords.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using namespace vt;
using namespace vt::fees;
using test::feeCount;
using test::feeExec;
using test::feeValue;

// Slots run in the order they are declared, and some lean on that: feeTypeIds empties the fee type
// table and refills it, and feeTypeRecord afterwards needs the original types back.
class TstFeeRecords : public QObject {
    Q_OBJECT

    // The fee's log rows as "remark/word" in the order written.
    QStringList logOf(const QString &id)
    {
        QStringList out;
        // Rows written at the same moment share a changedate, so aid decides their order. A NULL
        // remark reads as empty text, which is why an audit shows up as /审核.
        auto rs = core::Db().query(QStringLiteral("SELECT remark, operatetype FROM bus_expensechghistory "
                                                  "WHERE expenseid = ? ORDER BY changedate, aid"),
                                   {id});
        // A failed query gives an empty list.
        for (int r = 0; rs && r < rs->recordCount(); ++r)
            out << rs->at(r, 0).toString() + QLatin1Char('/') + rs->at(r, 1).toString();
        return out;
    }

    // Saves a fee through the same path as the program, so its first log row 新建/新建 is written as
    // well. A failure is recorded for the running test, but it returns from this helper and not
    // from the slot that called it.
    void saveNew(const QString &id, const QString &job = QStringLiteral("J1"),
                 const QString &currency = QStringLiteral("USD"), const QString &sum = QStringLiteral("100.00"))
    {
        bus_expense f = test::newFee(id, job, currency, sum);
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        // This is a shared parameter, so it holds for all slots that follow.
        core::editFinance().allowChangeConfirmedFee = true;
        // Every UPDATE statement that reaches the fee table, by its text (a
        // prepared statement by the text it was prepared with).
        QVERIFY(feeExec(QStringLiteral("CREATE TABLE t_fee_updates (q text)")));
        // For a prepared statement current_query() gives the EXECUTE text. From "EXECUTE p1(1, 2)"
        // the second word is "p1(1," and the part before the bracket is p1, whose original text is
        // then looked up. A plain UPDATE yields a word that names no prepared statement, so
        // coalesce falls back to the query itself. The return value of an AFTER statement trigger
        // is ignored, hence NULL.
        QVERIFY(feeExec(QStringLiteral(
            "CREATE FUNCTION t_fee_note_update() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "INSERT INTO t_fee_updates SELECT coalesce((SELECT statement FROM pg_prepared_statements "
            "WHERE name = split_part(split_part(current_query(), ' ', 2), '(', 1)), current_query()); "
            "RETURN NULL; END $$")));
        // A statement-level trigger fires once per UPDATE even if no row matched, so an UPDATE
        // without effect is noted too.
        QVERIFY(feeExec(QStringLiteral("CREATE TRIGGER t_fee_note_update AFTER UPDATE ON bus_expense "
                                       "FOR EACH STATEMENT EXECUTE FUNCTION t_fee_note_update()")));
    }

    void newFeeRowAndLog()
    {
        bus_expense f = test::newFee(QStringLiteral("N1"), QStringLiteral("J1"));
        QVERIFY(f.ObjToDb(f));
        // Joining with a NULL gives NULL in SQL, so a flag left unset would fail this comparison
        // as well. The cast drops the decimals, so a zero amount reads as 0.
        QCOMPARE(feeValue(QStringLiteral("SELECT validateflag || '/' || bauditing || '/' || bdelflag || '/' || "
                                         "apportionamount::numeric(9,0) FROM bus_expense WHERE expenseid = 'N1'")),
                 QStringLiteral("0/0/0/0"));
        // feeValue returns <null> for SQL NULL, which keeps it apart from an empty text: a new fee
        // has no validator at all.
        QCOMPARE(feeValue(QStringLiteral("SELECT validator FROM bus_expense WHERE expenseid = 'N1'")),
                 QStringLiteral("<null>"));
        QCOMPARE(logOf(QStringLiteral("N1")), QStringList{QStringLiteral("新建/新建")});
        // The new-fee row carries no type name.
        QCOMPARE(feeValue(QStringLiteral("SELECT expensetypename FROM bus_expensechghistory WHERE expenseid = 'N1'")),
                 QStringLiteral("<null>"));
    }

    // First saves a fee exactly as it was loaded, then with one changed amount, to show that the
    // save works from the differences.
    void unchangedResaveRunsNoUpdate()
    {
        saveNew(QStringLiteral("R1"));
        bus_expense::Collection coll;
        bus_expense loader;
        FeeFilter filter;
        filter.feeNumber = QStringLiteral("R1");
        QVERIFY(loader.Getbus_expense(coll, filter));
        QCOMPARE(coll.count(), 1);
        bus_expense fee = coll[0];
        bus_expense copy;
        // The copy holds the values as loaded and goes to ObjToDb as the state before the edit. It
        // is taken before the first change, or the old amount would be lost to the log.
        fee.Construct(copy);
        // Cleared right before the save, so that UPDATEs noted by earlier steps are not counted.
        QVERIFY(feeExec(QStringLiteral("DELETE FROM t_fee_updates")));
        QVERIFY2(fee.ObjToDb(fee, &copy), qPrintable(fee.lastError().message));
        // Saved as loaded: the table is not touched and nothing is logged.
        auto rs = core::Db().query(QStringLiteral("SELECT q FROM t_fee_updates"));
        QVERIFY(rs);
        // Zero rows means that no UPDATE was sent, not merely that none changed a row.
        QCOMPARE(rs->recordCount(), 0);
        QCOMPARE(logOf(QStringLiteral("R1")), QStringList{QStringLiteral("新建/新建")});

        // A changed amount: one UPDATE of that column, old and new values logged.
        fee.dr = core::Record::ModeNormal;
        QVERIFY(fee.setExpenseSum(QStringLiteral("250.50")));
        QVERIFY(fee.ObjToDb(fee, &copy));
        // Leaving out the smallest aid skips the row logged when the fee was created. The change
        // itself logs two rows, first the old amount 100.0000, then the new 250.5000.
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(expensesum::text, ',' ORDER BY aid) FROM "
                                         "bus_expensechghistory WHERE expenseid = 'R1' AND aid > (SELECT min(aid) "
                                         "FROM bus_expensechghistory WHERE expenseid = 'R1')")),
                 QStringLiteral("100.0000,250.5000"));
        // The amount is also kept in a column for its currency, and that column must follow the
        // change.
        QCOMPARE(feeValue(QStringLiteral("SELECT usd FROM bus_expense WHERE expenseid = 'R1'")), QStringLiteral("250.5000"));
    }

    // Gives the currency set on the fee and the column that must then hold the amount. Lower case
    // is accepted, and GBP has no column of its own and goes to others.
    void perCurrencyColumns_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("column");
        QTest::newRow("usd lower case") << "usd" << "usd";
        QTest::newRow("CNY") << "CNY" << "rmb";
        QTest::newRow("HKD") << "HKD" << "hkd";
        QTest::newRow("EUR") << "EUR" << "eur";
        QTest::newRow("JPY") << "JPY" << "jpy";
        QTest::newRow("GBP") << "GBP" << "others";
    }
    // The row CNY, for example, starts as a EUR fee of 77.70 with the amount in eur. After the
    // change rmb must hold 77.7000 and eur must be NULL. The EUR row starts in USD instead, so
    // that its currency really changes too.
    void perCurrencyColumns()
    {
        QFETCH(QString, currency);
        QFETCH(QString, column);
        const QString id = QStringLiteral("PC-") + currency;
        // Saved first in another currency: the old column must be emptied.
        saveNew(id, QStringLiteral("J1"), currency == QLatin1String("EUR") ? QStringLiteral("USD") : QStringLiteral("EUR"),
                QStringLiteral("77.70"));
        bus_expense::Collection coll;
        bus_expense loader;
        FeeFilter filter;
        filter.feeNumber = id;
        QVERIFY(loader.Getbus_expense(coll, filter));
        bus_expense fee = coll[0];
        bus_expense copy;
        fee.Construct(copy);
        fee.dr = core::Record::ModeNormal;
        QVERIFY(fee.setExpenseCurrID(currency));
        QVERIFY(fee.ObjToDb(fee, &copy));
        // All six columns are read, so an amount left behind in the old one fails just like one
        // that did not arrive in the new one.
        for (const char *c : {"rmb", "usd", "hkd", "eur", "jpy", "others"}) {
            // A column name cannot be bound as a parameter, so it is put into the text from the
            // fixed list above; the fee number is bound.
            const QString v = feeValue(QStringLiteral("SELECT %1 FROM bus_expense WHERE expenseid = ?").arg(QLatin1String(c)), {id});
            QCOMPARE(v, column == QLatin1String(c) ? QStringLiteral("77.7000") : QStringLiteral("<null>"));
        }
    }

    // Each row sets up what a fee is tied to and gives the answers of the three checks: edit,
    // delete and cancel the audit. The answers differ on purpose, so one check cannot stand in for
    // another.
    void guardMatrix_data()
    {
        QTest::addColumn<bool>("audited");
        QTest::addColumn<QString>("bill");    // "", "live", "void"
        QTest::addColumn<QString>("invoice"); // "", "live", "void"
        QTest::addColumn<QString>("statement"); // "", "live", "void"
        QTest::addColumn<bool>("writeOff");
        QTest::addColumn<bool>("canEdit");
        // Empty means the fee may be deleted. A %1 in the text is replaced by the fee number,
        // which is not known until the row runs.
        QTest::addColumn<QString>("delRefusal");
        QTest::addColumn<bool>("canCancelAudit");
        QTest::newRow("free") << false << "" << "" << "" << false << true << "" << true;
        // An audit blocks editing and deleting, but taking the audit back remains possible.
        QTest::newRow("audited") << true << "" << "" << "" << false << false << "已经财务审核,不能删除!" << true;
        // A live bill does not stand in the way of cancelling the audit; a live invoice or a
        // write-off does.
        QTest::newRow("live bill") << false << "live" << "" << "" << false << false << "已经进入帐单,不能删除!" << true;
        // With two reasons at once a single message is given, and the bill is named before the
        // audit.
        QTest::newRow("audited and billed: bill first") << true << "live" << "" << "" << false << false
                                                       << "已经进入帐单,不能删除!" << true;
        // A void document no longer holds the fee, so this row expects the same answers as the
        // free one.
        QTest::newRow("void bill") << false << "void" << "" << "" << false << true << "" << true;
        QTest::newRow("live invoice") << false << "" << "live" << "" << false << false << "已经进入发票,不能删除!" << false;
        QTest::newRow("deleted invoice") << false << "" << "void" << "" << false << true << "" << true;
        // Only an audited fee is written off.
        QTest::newRow("write-off") << true << "" << "" << "" << true << false << "已经核销,不能删除!请先取消核销。" << false;
        // A statement names the fee without a number on it: said by the statement's number.
        QTest::newRow("live statement") << false << "" << "" << "live" << false << true
                                        << "已经进入对帐单 S-%1,不能删除!请先从对帐单中移除。" << true;
        QTest::newRow("void statement") << false << "" << "" << "void" << false << true << "" << true;
    }
    // Builds the fee and its documents in the database, loads the fee and asks the three checks,
    // then tries a real delete, which must agree with the check.
    void guardMatrix()
    {
        QFETCH(bool, audited);
        QFETCH(QString, bill);
        QFETCH(QString, invoice);
        QFETCH(QString, statement);
        QFETCH(bool, writeOff);
        QFETCH(bool, canEdit);
        QFETCH(QString, delRefusal);
        QFETCH(bool, canCancelAudit);
        // The rows share one database, so a counter gives each its own fee: G1, G2 and so on.
        static int n = 0;
        const QString id = QStringLiteral("G%1").arg(++n);
        // For the fee G9 the text S-%1 becomes S-G9, the statement number inserted below. The test
        // for %1 avoids Qt's warning about an argument without a place marker.
        if (delRefusal.contains(QStringLiteral("%1")))
            delRefusal = delRefusal.arg(id);
        saveNew(id);
        // Set by plain SQL, so the row depends on the guards alone and not on the audit routine,
        // and no audit row enters the log.
        if (audited)
            QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"), {id}));
        if (!bill.isEmpty()) {
            QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_account (accountid, accountcurr, delflag) VALUES (?, 'CNY', ?)"),
                            {QStringLiteral("B-") + id, bill == QLatin1String("void") ? 1 : 0}));
            // The fee's own accountid stays unset, so the guards have to find the bill through
            // this detail row.
            QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_accountdetail (accountid, expenseid) VALUES (?, ?)"),
                            {QStringLiteral("B-") + id, id}));
        }
        if (!invoice.isEmpty()) {
            // Invoice lines refer to the generated aid and not to the invoice number, so the
            // insert has to hand it back.
            const QVariant aid = core::Db().scalar(QStringLiteral("INSERT INTO bus_invoice (invoiceid, invoicecurrtype, delflag) VALUES (?, 'CNY', ?) "
                                                                  "RETURNING aid"),
                                                   {QStringLiteral("I-") + id, invoice == QLatin1String("void") ? 1 : 0});
            QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_invoiceexpense (aid, expenseid) VALUES (?, ?)"), {aid, id}));
        }
        if (!statement.isEmpty()) {
            QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_statementaccount (accountid, accountcurr, delflag) VALUES (?, 'CNY', ?)"),
                            {QStringLiteral("S-") + id, statement == QLatin1String("void") ? 1 : 0}));
            QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_statementaccountdetail (accountid, expenseid) VALUES (?, ?)"),
                            {QStringLiteral("S-") + id, id}));
        }
        // One statement writes both the receipt and the write-off, as the second insert needs the
        // aid that the first has just generated.
        if (writeOff)
            QVERIFY(feeExec(QStringLiteral("WITH r AS (INSERT INTO bus_income (incomeamount, currid) VALUES (10, 'USD') "
                                           "RETURNING aid) INSERT INTO bus_apportion (expenseid, bus_aid, "
                                           "expenseappamount, incomeappamount) SELECT ?, aid, 10, 10 FROM r"), {id}));

        bus_expense::Collection coll;
        bus_expense loader;
        FeeFilter filter;
        filter.feeNumber = id;
        // Loaded after the documents are in place, so the record shows the fee as it now stands,
        // including an audit set by SQL.
        QVERIFY(loader.Getbus_expense(coll, filter));
        bus_expense fee = coll[0];
        QCOMPARE(fee.ChkWhetherCanEdit(fee), canEdit);
        QCOMPARE(fee.bAuditing(), audited ? QStringLiteral("1") : QStringLiteral("0"));
        const bool canDelete = fee.ChkWhetherCanDel(fee);
        QCOMPARE(canDelete, delRefusal.isEmpty());
        // The message is compared in both cases: an allowed delete must leave the error empty.
        QCOMPARE(fee.lastError().message, delRefusal);
        FeeUse use;
        QCOMPARE(fee.ChkWhetherCanCancelAud(fee, use), canCancelAudit);

        // The delete re-checks with the fee locked and refuses the same way.
        bus_expense deleter;
        // A new record object is used, so the delete knows nothing but the number and cannot rely
        // on checks made earlier on the loaded fee.
        QCOMPARE(deleter.DeleteByID(id), canDelete);
        // The delete is a soft one: the row stays and bdelflag tells the outcome.
        QCOMPARE(feeValue(QStringLiteral("SELECT bdelflag FROM bus_expense WHERE expenseid = ?"), {id}),
                 canDelete ? QStringLiteral("1") : QStringLiteral("0"));
        // A delete that is refused must not log anything, so the creation row is still the last
        // one.
        QCOMPARE(logOf(id).last(), canDelete ? QStringLiteral("/删除") : QStringLiteral("新建/新建"));
    }

    // The three numbers are counts, and it matters just whether each is above zero: two invoices
    // and one write-off name each kind once. The reasons follow a fixed order of bill, invoice and
    // write-off, joined by 、.
    void unauditReason_data()
    {
        QTest::addColumn<int>("bills");
        QTest::addColumn<int>("invoices");
        QTest::addColumn<int>("writeOffs");
        QTest::addColumn<QString>("reason");
        QTest::newRow("none") << 0 << 0 << 0 << "";
        QTest::newRow("invoice and write-off") << 0 << 2 << 1 << "已经进行发票处理、核销处理";
        QTest::newRow("all three") << 1 << 1 << 1 << "已经进行帐单处理、发票处理、核销处理";
        QTest::newRow("write-off only") << 0 << 0 << 3 << "已经进行核销处理";
    }
    void unauditReason()
    {
        QFETCH(int, bills);
        QFETCH(int, invoices);
        QFETCH(int, writeOffs);
        QFETCH(QString, reason);
        QCOMPARE(bus_expense::cmnGetUnAudReason(bills, invoices, writeOffs), reason);
    }

    void auditAndCancel()
    {
        saveNew(QStringLiteral("A1"));
        // The blanks around the remark are there to show that cancelling the audit trims it before
        // adding its note.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET expenseremark = '  到付 ' WHERE expenseid = 'A1'")));
        bus_expense f;
        // The second argument is the new audit state: 1 audits, 0 takes the audit back.
        QVERIFY(f.AuditingByID(QStringLiteral("A1"), 1));
        QCOMPARE(feeValue(QStringLiteral("SELECT bauditing FROM bus_expense WHERE expenseid = 'A1'")), QStringLiteral("1"));
        QVERIFY(f.AuditingByID(QStringLiteral("A1"), 0));
        const QString remark = feeValue(QStringLiteral("SELECT expenseremark FROM bus_expense WHERE expenseid = 'A1'"));
        // The time of the cancel is not known beforehand, so the remark is matched by pattern: the
        // trimmed text, the time stamp right behind it, then the request to confirm again. The
        // anchors rule out leftover blanks at either end.
        QVERIFY2(QRegularExpression(QStringLiteral("^到付\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}:财务取消审核,请重新确认!$"))
                     .match(remark).hasMatch(),
                 qPrintable(remark));
        QCOMPARE(logOf(QStringLiteral("A1")),
                 (QStringList{QStringLiteral("新建/新建"), QStringLiteral("/审核"), QStringLiteral("/取消审核")}));
        // Auditing again leaves the remark as it is.
        QVERIFY(f.AuditingByID(QStringLiteral("A1"), 1));
        QCOMPARE(feeValue(QStringLiteral("SELECT expenseremark FROM bus_expense WHERE expenseid = 'A1'")), remark);

        // An invoice that came in since stops the cancel, with the reason.
        const QVariant aid = core::Db().scalar(QStringLiteral("INSERT INTO bus_invoice (invoiceid, invoicecurrtype) VALUES ('INV-A1', 'CNY') RETURNING aid"));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_invoiceexpense (aid, expenseid) VALUES (?, 'A1')"), {aid}));
        // The same call succeeded above; the invoice line added in between is what stops it now.
        QVERIFY(!f.AuditingByID(QStringLiteral("A1"), 0));
        QCOMPARE(f.lastError().message, QStringLiteral("不能取消审核,已经进行发票处理！"));
        // The refused cancel must leave the fee audited.
        QCOMPARE(feeValue(QStringLiteral("SELECT bauditing FROM bus_expense WHERE expenseid = 'A1'")), QStringLiteral("1"));
    }

    void failedLogKeepsTheChange()
    {
        // Saved before the trigger exists, because creating a fee writes a log row too.
        saveNew(QStringLiteral("L1"));
        // Refuses log rows of this one fee, so logging for other fees goes on as before.
        QVERIFY(feeExec(QStringLiteral(
            "CREATE FUNCTION t_fee_log_fails() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.expenseid = 'L1' THEN RAISE EXCEPTION 'log refused for L1'; END IF; RETURN NEW; END $$")));
        QVERIFY(feeExec(QStringLiteral("CREATE TRIGGER t_fee_log_fails BEFORE INSERT ON bus_expensechghistory "
                                       "FOR EACH ROW EXECUTE FUNCTION t_fee_log_fails()")));
        // Inside the caller's transaction: the audit stays, the transaction goes on.
        QVERIFY(core::Db().begin());
        bus_expense f;
        // The audit reports success although its log row was refused; the cause is kept in
        // lastWarning and not treated as an error.
        QVERIFY(f.AuditingByID(QStringLiteral("L1"), 1));
        QVERIFY(f.lastWarning().contains(QStringLiteral("log refused for L1")));
        // In PostgreSQL a failed statement normally blocks the rest of its transaction. That this
        // UPDATE and the commit work shows that the failed log insert was undone by itself.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET credit = 'after' WHERE expenseid = 'L1'")));
        QVERIFY2(core::Db().commit(), qPrintable(core::Db().lastError().message));
        // Reads 1 for the audit followed by the credit text, so both changes were committed.
        QCOMPARE(feeValue(QStringLiteral("SELECT bauditing || credit FROM bus_expense WHERE expenseid = 'L1'")),
                 QStringLiteral("1after"));
        QVERIFY(feeExec(QStringLiteral("DROP TRIGGER t_fee_log_fails ON bus_expensechghistory")));
    }

    void confirmation()
    {
        saveNew(QStringLiteral("V1"));
        bus_expense f;
        // The last argument is 1 to confirm, as with the audit.
        QVERIFY(f.ValidateByID(QStringLiteral("V1"), QStringLiteral("ADMIN"), QStringLiteral("2026-12-01"), 1));
        QCOMPARE(feeValue(QStringLiteral("SELECT validateflag || validator FROM bus_expense WHERE expenseid = 'V1'")),
                 QStringLiteral("1ADMIN"));
        QCOMPARE(logOf(QStringLiteral("V1")).last(), QStringLiteral("/业务确认"));
        // The confirmation can be taken back until the fee is audited.
        QVERIFY(f.ChkWhetherCanCancelValidate(QStringLiteral("V1")));
        QVERIFY(f.AuditingByID(QStringLiteral("V1"), 1));
        QVERIFY(!f.ChkWhetherCanCancelValidate(QStringLiteral("V1")));
        // An unknown fee number is not refused by this check.
        QVERIFY(f.ChkWhetherCanCancelValidate(QStringLiteral("NO-SUCH-FEE")));
    }

    void ratesKeptExact()
    {
        saveNew(QStringLiteral("X1"), QStringLiteral("J2"), QStringLiteral("JPY"), QStringLiteral("180000.00"));
        saveNew(QStringLiteral("X2"), QStringLiteral("J2"), QStringLiteral("JPY"), QStringLiteral("5.00"));
        db::DbError e;
        // Both fees are in JPY and take the rate of the same day, so that deleting the rows of one
        // can be told apart from the other.
        QVERIFY(AutoExchgRate(QStringLiteral("X1"), QDate(2026, 11, 5), &e));
        QVERIFY(AutoExchgRate(QStringLiteral("X2"), QDate(2026, 11, 5), &e));
        Bus_ExpenseChgRate rates;
        Bus_ExpenseChgRate::Collection coll;
        QVERIFY(rates.GetBus_ExpenseChgRate(coll, QStringLiteral("X1")));
        QCOMPARE(coll.count(), 1);
        QCOMPARE(coll[0].DelFlag(), QStringLiteral("0"));
        // The stored rate is 4.81230000, as the comparison for X2 further down shows, and the pair
        // rate is a hundredth of it: 4.8123 / 100 = 0.048123. It is compared as text with eight
        // decimals, so rounding on the way would show.
        QCOMPARE(coll[0].pairRate()->toString(), QStringLiteral("0.04812300"));
        // The view must arrive at the same figure as the record.
        QCOMPARE(feeValue(QStringLiteral("SELECT rate::numeric(18,8) FROM vw_expensechgrate WHERE expenseid = 'X1'")),
                 QStringLiteral("0.04812300"));
        // The soft delete of one fee's rows touches no other fee.
        QVERIFY(rates.DeleteByID(QStringLiteral("X1")));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechgrate WHERE delflag = 1 AND expenseid = 'X1'")), 1);
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechgrate WHERE delflag = 0 AND expenseid = 'X2'")), 1);
        // Without a key the delete is refused, so an empty fee number does not turn into a delete
        // without limits.
        QVERIFY(!rates.DeleteByID(QString(), QString()));
        // A rate of another day, and a currency changed to one without a rate.
        QVERIFY(AutoExchgRate(QStringLiteral("X2"), QDate(2025, 6, 1), &e));
        // A new day does not overwrite the rate. The row of the first day is marked deleted
        // (4.81230000:1) and a live one follows (4.70000000:0), in the order of erid.
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(rateofexchange::text || ':' || delflag, ',' ORDER BY erid) "
                                         "FROM bus_expensechgrate WHERE expenseid = 'X2'")),
                 QStringLiteral("4.81230000:1,4.70000000:0"));
        // A failing call leaves the caller's transaction usable.
        QVERIFY(core::Db().begin());
        // Renaming the database function makes the call fail for certain. PostgreSQL undoes such a
        // change with the transaction, so the rollback below restores the name.
        QVERIFY(feeExec(QStringLiteral("ALTER FUNCTION autoexchgrate(text, date) RENAME TO autoexchgrate_off")));
        QVERIFY(!AutoExchgRate(QStringLiteral("X2"), QDate(2026, 11, 5), &e));
        QVERIFY(!e.message.isEmpty());
        // A trivial query is enough, since PostgreSQL would refuse even this in an aborted
        // transaction.
        QVERIFY(feeExec(QStringLiteral("SELECT 1")));
        QVERIFY(core::Db().rollback());
    }

    void loadByFilters()
    {
        saveNew(QStringLiteral("F1"), QStringLiteral("J2"), QStringLiteral("CNY"), QStringLiteral("10.00"));
        saveNew(QStringLiteral("F2"), QStringLiteral("J2"), QStringLiteral("CNY"), QStringLiteral("20.00"));
        saveNew(QStringLiteral("F3"), QStringLiteral("J2"), QStringLiteral("CNY"), QStringLiteral("30.00"));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_account (accountid, accountcurr) VALUES ('BILL-F', 'CNY')")));
        // F1 is live on the bill while the line of F2 is deleted. F3 is not on the bill and is
        // deleted as a fee just below.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_accountdetail (accountid, expenseid, bdelflag) VALUES "
                                       "('BILL-F', 'F1', 0), ('BILL-F', 'F2', 1)")));
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = 'F3'")));
        bus_expense loader;
        bus_expense::Collection coll;
        FeeFilter byBill;
        byBill.billNumber = QStringLiteral("BILL-F");
        QVERIFY(loader.Getbus_expense(coll, byBill));
        // A deleted bill line does not count, so F2 is not found.
        QCOMPARE(coll.count(), 1);
        QCOMPARE(coll[0].ExpenseID(), QStringLiteral("F1"));
        FeeFilter ofJob;
        ofJob.jobNumber = QStringLiteral("J2");
        ofJob.currency = QStringLiteral("cny");
        ofJob.auditFlag = QStringLiteral("2");
        QVERIFY(loader.Getbus_expense(coll, ofJob));
        // The deleted F3 is included, because no deletedFlag is set yet. The lower-case currency
        // still matches and keeps out the JPY fees saved for J2 earlier. The collection was used
        // before, so 3 and not 4 shows that loading empties it first.
        QCOMPARE(coll.count(), 3);
        ofJob.deletedFlag = QStringLiteral("0");
        ofJob.amountFrom = QStringLiteral("15");
        QVERIFY(loader.Getbus_expense(coll, ofJob));
        // The deleted flag drops F3 and the lower limit of 15 drops F1 with its 10.00, which
        // leaves F2 with 20.00.
        QCOMPARE(coll.count(), 1);
        ofJob.amountTo = QStringLiteral("abc");
        // An amount that is not a number makes the load fail with a message instead of being
        // ignored.
        QVERIFY(!loader.Getbus_expense(coll, ofJob));
        QCOMPARE(loader.lastError().message, QStringLiteral("金额应该是数据类型！"));
        // A NULL export flag reads as 1.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bck = NULL, bspecial = NULL WHERE expenseid = 'F1'")));
        FeeFilter one;
        one.feeNumber = QStringLiteral("F1");
        QVERIFY(loader.Getbus_expense(coll, one));
        // Both getters return text, so this joins two characters to 11 and does not add them. The
        // special flag reads as 1 for NULL too.
        QCOMPARE(coll[0].bCK() + coll[0].bSpecial(), QStringLiteral("11"));
    }

    void failedSaveKeepsEditsAndSavedCopy()
    {
        saveNew(QStringLiteral("K1"));
        bus_expense loader;
        bus_expense::Collection coll;
        FeeFilter filter;
        filter.feeNumber = QStringLiteral("K1");
        QVERIFY(loader.Getbus_expense(coll, filter));
        bus_expense fee = coll[0];
        // Counted before the save, so that a log row from the failed attempt would be noticed.
        const int logRows = feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechghistory WHERE expenseid = 'K1'"));
        // Stored as given: the server's check refuses it in the middle of the save.
        fee.dr = core::Record::ModeDefaults;
        fee.setExpenseRemark(QStringLiteral("改过"));
        fee.setbAuditing(QStringLiteral("7"));
        // The remark is valid but the audit flag is not; the whole save has to fail, not just the
        // one column.
        QVERIFY(!fee.ObjToDb(fee));
        QVERIFY(!fee.lastError().message.isEmpty());
        QCOMPARE(fee.ExpenseRemark(), QStringLiteral("改过"));
        // The changed mark must survive together with the text, so that a later save still knows
        // there is something to write.
        QVERIFY(fee.isChanged(bus_expense::ExpenseRemarkCol));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechghistory WHERE expenseid = 'K1'")), logRows);
        // The stored remark is still empty. Reading it as empty also tells that it is not NULL,
        // which would come back as <null>.
        QCOMPARE(feeValue(QStringLiteral("SELECT expenseremark FROM bus_expense WHERE expenseid = 'K1'")), QString());
    }

    void saveNeedsTheJob()
    {
        bus_expense f = test::newFee(QStringLiteral("NJ1"), QStringLiteral("NO-JOB"));
        QVERIFY(!f.ObjToDb(f));
        // The message names the job and not the fee, as the job is what the save could not find.
        QCOMPARE(f.lastError().message, QStringLiteral("工作号 NO-JOB 不存在或已被删除，费用不能保存!"));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE expenseid = 'NJ1'")), 0);
        // A refused value keeps the old one and marks the record.
        f.bDirty = false;
        // An empty amount is refused. The flag was cleared just before, so finding it set
        // afterwards shows that this call did it.
        QVERIFY(!f.setExpenseSum(QString()));
        QVERIFY(f.bDirty);
    }

    void feeTypeIds_data()
    {
        QTest::addColumn<QString>("rows"); // ids to add, comma-separated
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("proposed");
        // With no types at all, numbering starts at 01.
        QTest::newRow("first of all") << "" << "" << "01";
        // The first child is the parent's number with 01 behind it.
        QTest::newRow("under a parent without children") << "31" << "31" << "3101";
        QTest::newRow("after 3103") << "31,3101,3102,3103" << "31" << "3104";
        // The highest number at the top is counted up as a number, so 99 is followed by the three
        // digits of 100.
        QTest::newRow("after 99 at the top") << "31,99" << "" << "100";
    }
    // Numbering depends on all types present, so the table is emptied for each row, filled with
    // just the wanted ids and restored at the end.
    void feeTypeIds()
    {
        QFETCH(QString, rows);
        QFETCH(QString, parent);
        QFETCH(QString, proposed);
        QVERIFY(feeExec(QStringLiteral("CREATE TEMP TABLE t_types AS SELECT * FROM info_expensetype")));
        QVERIFY(feeExec(QStringLiteral("DELETE FROM info_expensetype")));
        // Skipping empty parts makes the empty string of the first row mean no types, instead of
        // one type with an empty id.
        for (const QString &id : rows.split(QLatin1Char(','), Qt::SkipEmptyParts))
            QVERIFY(feeExec(QStringLiteral("INSERT INTO info_expensetype (expensetypeid, cname) VALUES (?, ?)"),
                            {id, QStringLiteral("类型") + id}));
        QCOMPARE(Info_ExpenseType().cmnGetExpenseTypeID(parent), proposed);
        // The inserts above give no expensetypecode, so the database fills it in; none may differ
        // from its id.
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM info_expensetype WHERE expensetypecode <> expensetypeid")),
                 QStringLiteral("0"));
        QVERIFY(feeExec(QStringLiteral("DELETE FROM info_expensetype")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO info_expensetype SELECT * FROM t_types")));
        // The temporary table lives as long as the connection, so it has to go before the next row
        // creates it again.
        QVERIFY(feeExec(QStringLiteral("DROP TABLE t_types")));
    }

    void feeTypeRecord()
    {
        Info_ExpenseType t;
        // Two types with the same name, so that looking up the id by name has no single answer.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO info_expensetype (expensetypeid, cname) VALUES ('41', '杂费'), ('42', '杂费')")));
        QString dup;
        // With a duplicate name neither id is picked: the result is empty and the second argument
        // receives the explanation.
        QCOMPARE(t.cmnGetID(QStringLiteral("杂费"), &dup), QString());
        QCOMPARE(dup, QStringLiteral("费用类别资料有错误，存在重复中文名:杂费"));
        QCOMPARE(t.cmnGetCName(QStringLiteral("3201")), QStringLiteral("文件费"));
        // The name must not be empty; the English name may.
        QVERIFY(!t.setCName(QString()));
        QVERIFY(t.bDirty);
        QVERIFY(t.setEName(QString()));
        // Used types and types with live children stay.
        saveNew(QStringLiteral("T1"));
        QString reason;
        // The fee just saved uses type 3101, and that is enough to keep the type.
        QVERIFY(!t.ChkWhetherCanDel(QStringLiteral("3101"), reason));
        QCOMPARE(reason, QStringLiteral("该项费用已经存在录入费用，不能进行该项操作 ！"));
        // 32 is held by its child 3201, a different reason with its own message. 3201 itself has
        // neither fees nor children and may go.
        QVERIFY(!t.ChkWhetherCanDel(QStringLiteral("32"), reason));
        QCOMPARE(reason, QStringLiteral("该项费用存在子级费用，不能进行该项操作！"));
        QVERIFY(t.ChkWhetherCanDel(QStringLiteral("3201"), reason));
        Info_ExpenseType::Collection live;
        // The filter 31 brings the type itself together with those below it, the parent first.
        QVERIFY(t.GetInfo_ExpenseType(live, {}, {}, {}, QStringLiteral("0"), QStringLiteral("31")));
        QCOMPARE(live.count(), 3);
        QCOMPARE(live[0].ExpenseTypeID(), QStringLiteral("31"));
    }
};

VT_TEST_MAIN(TstFeeRecords)
#include "tst_feerecords.moc"
