// Two desks on one row, through the record classes the windows save with:
// desk A loads, desk B changes (or deletes) and saves, desk A saves its
// change of the same field. Desk A's save must be refused, write nothing
// and name the field. Then the stale states of a fee: a change of its money
// is refused once another desk has audited, billed, invoiced or written it
// off since it was loaded, by the save and by the database itself.
#include "tests/support/OtherDesk.h"
#include "tests/support/TestMain.h"
#include "client/cargo/ConsolidationRecords.h"
#include "client/core/LoginSession.h"
#include "client/fees/FeeRecords.h"
#include "client/invoices/InvoiceRecords.h"
#include "client/jobs/BillRecords.h"
#include "client/jobs/JobRecords.h"
#include "client/ledger/LedgerRecords.h"
#include "client/rates/AirRateRecords.h"
#include "client/rates/QuotationRecords.h"
#include "client/rates/SeaRateRecords.h"
#include "client/settlement/BillRecords.h"
#include "client/settlement/IncomeRecords.h"
#include "client/settlement/StatementRecords.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>
#include <functional>
#include <utility>

using namespace vt;

namespace {

// What one run of the two desks gave. Code and message are desk A's last error. deskBSaved is kept
// apart because a refusal of desk A proves nothing unless desk B's change was really stored first.
struct Outcome {
    bool deskBSaved = false;
    bool deskASaved = false;
    QString code, message;
};

// Desk A and desk B load the same row; B changes it and saves, then A.
template <class R>
Outcome twoDesks(const std::function<R()> &load, const std::function<bool(R &, const QString &)> &change,
                 const std::function<bool(R &, const R &)> &save)
{
    Outcome o;
    // Both copies are loaded before either is changed, so desk A's copy is out of date as soon as
    // desk B has saved. Loading A after B's save would leave nothing stale to refuse.
    R a = load();
    R b = load();
    // The setters change a and b in place, so the loaded state is copied beforehand. Record
    // classes whose save takes an old copy get these; for the others the save function ignores the
    // second argument.
    const R aLoaded = a, bLoaded = b;
    // The save runs only if the setter accepted the text. Just desk B's save goes through
    // test::atSecondDesk; both loads and desk A's save run outside it.
    o.deskBSaved = change(b, QStringLiteral("乙的修改")) && test::atSecondDesk([&] { return save(b, bLoaded); });
    if (!o.deskBSaved)
        qWarning() << "desk B:" << b.lastError().message;
    const bool changed = change(a, QStringLiteral("甲的修改"));
    o.deskASaved = changed && save(a, aLoaded);
    // The error is read from a after its save, so a save method has to leave its refusal on the
    // record that desk A edited, even when another object does the writing.
    o.code = a.lastError().code;
    o.message = a.lastError().message;
    return o;
}

// Turns a column number into the change function twoDesks expects. The result of setValue is
// passed on, so a refused value stops the save instead of letting an unchanged record through.
template <class R>
std::function<bool(R &, const QString &)> setColumn(int column)
{
    return [column](R &r, const QString &v) { return r.setValue(column, v); };
}

// Hands back the first record by value, so it outlives the collection, which is local to the load
// function. On a failed or empty load it warns and returns a blank record instead of indexing an
// empty collection.
template <class R>
R first(core::RecordCollection<R> &coll, bool ok)
{
    if (!ok || coll.isEmpty()) {
        qWarning() << "nothing loaded";
        return R();
    }
    return coll[0];
}

// Reads one value as text straight from the database, past the record classes, so that a check
// does not depend on the class under test.
QString stored(const QString &sql) { return core::Db().scalar(sql).toString(); }

// One record class in the stale-save table. The caption must occur in desk A's message, and
// storedSql must read the same field that run changes. The load and save calls differ from class
// to class; std::function hides the record type so that all cases fit one vector.
struct DeskCase {
    const char *name;
    const char *caption;  // named by desk A's refusal
    const char *storedSql; // the field as stored afterwards: desk B's value
    std::function<Outcome()> run;
};

const std::vector<DeskCase> &deskCases()
{
    // Built on the first call and kept for the whole run. The data function passes positions in
    // this vector and the test function looks them up again, so both must see the same order; the
    // references handed out stay valid.
    static const std::vector<DeskCase> cases = {
        {"job", "费用状态名称", "SELECT fyztmc FROM a_gzzb WHERE ywlsh = 'J1'", [] {
             using jobs::A_GZZB;
             // ObjToDb gets no old copy here, so the refusal has to come from what the record
             // itself carries since it was loaded. The job, the receipt and the line classes below
             // are saved this way too.
             return twoDesks<A_GZZB>(
                 [] { A_GZZB r; A_GZZB::Collection c; const bool ok = r.GetA_GZZB(c, QStringLiteral("J1")); return first(c, ok); },
                 setColumn<A_GZZB>(A_GZZB::FYZTMCCol), [](A_GZZB &r, const A_GZZB &) { return r.ObjToDb(r); });
         }},
        {"bill of lading", "提单货物描述", "SELECT td_tdhwms FROM a_tdfyxx WHERE awbno = 'HB1'", [] {
             using jobs::A_TDFYXX;
             return twoDesks<A_TDFYXX>(
                 [] {
                     A_TDFYXX r;
                     A_TDFYXX::Collection c;
                     // The house bill is loaded by its number together with its job. Its save
                     // differs from the job's: the copy made at loading is handed over as the
                     // state to compare with.
                     const bool ok = r.GetA_TDFYXX1(c, QStringLiteral("HB1"), QStringLiteral("J1"));
                     return first(c, ok);
                 },
                 setColumn<A_TDFYXX>(A_TDFYXX::TD_TDHWMSCol),
                 [](A_TDFYXX &r, const A_TDFYXX &old) { return r.ObjToDb1(r, &old); });
         }},
        {"fee", "备注", "SELECT expenseremark FROM bus_expense WHERE expenseid = 'F1'", [] {
             using fees::bus_expense;
             return twoDesks<bus_expense>(
                 [] {
                     bus_expense r;
                     bus_expense::Collection c;
                     fees::FeeFilter f;
                     f.feeNumber = QStringLiteral("F1");
                     const bool ok = r.Getbus_expense(c, f);
                     return first(c, ok);
                 },
                 setColumn<bus_expense>(bus_expense::ExpenseRemarkCol),
                 [](bus_expense &r, const bus_expense &old) { return r.ObjToDb(r, &old); });
         }},
        {"invoice", "发票抬头", "SELECT invoicetitle FROM bus_invoice WHERE invoiceid = 'INV1'", [] {
             using invoices::bus_Invoice;
             return twoDesks<bus_Invoice>(
                 [] {
                     bus_Invoice r;
                     bool found = false;
                     // The fixture inserts invoices without an aid, so the one the database gave
                     // is looked up by invoice number before the record can be loaded.
                     r.Load(stored(QStringLiteral("SELECT aid FROM bus_invoice WHERE invoiceid = 'INV1'")), found);
                     return r;
                 },
                 setColumn<bus_Invoice>(bus_Invoice::InvoiceTitleCol),
                 [](bus_Invoice &r, const bus_Invoice &old) {
                     // ObjToDb takes the aid as a separate argument, so it is copied from the
                     // record into a variable first.
                     QString aid = r.AID();
                     return r.ObjToDb(r, aid, &old);
                 });
         }},
        {"debit note", "发票抬头", "SELECT invoicetitle FROM bus_invoice WHERE invoiceid = 'DN1'", [] {
             using invoices::bus_Invoice;
             // Same class, table and column as the invoice case, but the row is a USD document of
             // type DEBIT; the stale check must hold for both types.
             return twoDesks<bus_Invoice>(
                 [] {
                     bus_Invoice r;
                     bool found = false;
                     r.Load(stored(QStringLiteral("SELECT aid FROM bus_invoice WHERE invoiceid = 'DN1'")), found);
                     return r;
                 },
                 setColumn<bus_Invoice>(bus_Invoice::InvoiceTitleCol),
                 [](bus_Invoice &r, const bus_Invoice &old) {
                     QString aid = r.AID();
                     return r.ObjToDb(r, aid, &old);
                 });
         }},
        {"settlement bill", "备注", "SELECT accountremark FROM bus_account WHERE accountid = 'ZD1'", [] {
             using settlement::Bus_Account;
             return twoDesks<Bus_Account>(
                 [] {
                     Bus_Account r;
                     Bus_Account::Collection c;
                     settlement::BillFilter f;
                     f.accountId = QStringLiteral("ZD1");
                     const bool ok = r.GetBus_Account(c, f);
                     return first(c, ok);
                 },
                 setColumn<Bus_Account>(Bus_Account::AccountRemarkCol),
                 [](Bus_Account &r, const Bus_Account &old) { return r.ObjToDb(r, &old); });
         }},
        {"statement", "备注", "SELECT accountremark FROM bus_statementaccount WHERE accountid = 'DZ1'", [] {
             using settlement::bus_StatementAccount;
             return twoDesks<bus_StatementAccount>(
                 [] {
                     bus_StatementAccount r;
                     bus_StatementAccount::Collection c;
                     settlement::StatementFilter f;
                     f.accountId = QStringLiteral("DZ1");
                     const bool ok = r.Getbus_StatementAccount(c, f);
                     return first(c, ok);
                 },
                 setColumn<bus_StatementAccount>(bus_StatementAccount::AccountRemarkCol),
                 [](bus_StatementAccount &r, const bus_StatementAccount &old) { return r.ObjToDb(r, &old); });
         }},
        {"receipt", "摘要", "SELECT remark FROM bus_income WHERE checkno = 'R1'", [] {
             using settlement::Bus_Income;
             return twoDesks<Bus_Income>(
                 [] {
                     Bus_Income r;
                     Bus_Income::Collection c;
                     settlement::IncomeFilter f;
                     // The receipt is filtered by aid, which the database assigned, so its check
                     // number R1 is translated first.
                     f.aid = stored(QStringLiteral("SELECT aid FROM bus_income WHERE checkno = 'R1'"));
                     const bool ok = r.GetBus_Income(c, f);
                     return first(c, ok);
                 },
                 setColumn<Bus_Income>(Bus_Income::RemarkCol), [](Bus_Income &r, const Bus_Income &) { return r.ObjToDb(r); });
         }},
        {"air rate", "备注", "SELECT bzh FROM e_dj WHERE bh = 'AR1'", [] {
             using rates::clsE_DJ;
             // FindRecord fills the record itself and ModifySave takes no arguments. The two rate
             // classes and the quotation header share this pattern, so the comparison with the
             // loaded state lies within the object.
             return twoDesks<clsE_DJ>(
                 [] { clsE_DJ r; r.FindRecord(QStringLiteral("AR1")); return r; }, setColumn<clsE_DJ>(clsE_DJ::BZHCol),
                 [](clsE_DJ &r, const clsE_DJ &) { return r.ModifySave(); });
         }},
        {"sea rate", "备注", "SELECT bzh FROM seae_dj WHERE bh = 'SR1'", [] {
             using rates::seaclsE_DJ;
             return twoDesks<seaclsE_DJ>(
                 [] { seaclsE_DJ r; r.FindRecord(QStringLiteral("SR1")); return r; },
                 setColumn<seaclsE_DJ>(seaclsE_DJ::BZHCol), [](seaclsE_DJ &r, const seaclsE_DJ &) { return r.ModifySave(); });
         }},
        {"quotation header", "备注", "SELECT bz FROM e_bjd WHERE bjbh = 'BJ1'", [] {
             using rates::clsE_BJD;
             return twoDesks<clsE_BJD>(
                 [] { clsE_BJD r; r.FindRecord(QStringLiteral("BJ1")); return r; }, setColumn<clsE_BJD>(clsE_BJD::BZCol),
                 [](clsE_BJD &r, const clsE_BJD &) { return r.ModifySave(); });
         }},
        {"bill line", "备注1", "SELECT remark1 FROM bus_accountdetail WHERE accountid = 'ZD1' AND expenseid = 'FL1'", [] {
             using settlement::Bus_AccountDetail;
             return twoDesks<Bus_AccountDetail>(
                 [] {
                     Bus_AccountDetail r;
                     Bus_AccountDetail::Collection c;
                     const bool ok = r.GetBus_AccountDetail(c, QStringLiteral("ZD1"), QStringLiteral("FL1"), QString());
                     return first(c, ok);
                 },
                 setColumn<Bus_AccountDetail>(Bus_AccountDetail::Remark1Col),
                 [](Bus_AccountDetail &r, const Bus_AccountDetail &) { return r.ObjToDb(r); });
         }},
        {"statement line", "备注4", "SELECT remark4 FROM bus_statementaccountdetail WHERE accountid = 'DZ1' AND expenseid = 'FL1'", [] {
             using settlement::bus_StatementAccountDetail;
             return twoDesks<bus_StatementAccountDetail>(
                 [] {
                     bus_StatementAccountDetail r;
                     bus_StatementAccountDetail::Collection c;
                     const bool ok = r.Getbus_StatementAccountDetail(c, QStringLiteral("DZ1"), QStringLiteral("FL1"));
                     return first(c, ok);
                 },
                 setColumn<bus_StatementAccountDetail>(bus_StatementAccountDetail::Remark4Col),
                 [](bus_StatementAccountDetail &r, const bus_StatementAccountDetail &) { return r.ObjToDb(r); });
         }},
        {"write-off line", "操作人", "SELECT operator FROM bus_apportion WHERE expenseid = 'FL1'", [] {
             using settlement::Bus_Apportion;
             return twoDesks<Bus_Apportion>(
                 [] {
                     Bus_Apportion r;
                     Bus_Apportion::Collection c;
                     const bool ok = r.GetBus_Apportion(c, QString(), QStringLiteral("FL1"), QString(), QString());
                     return first(c, ok);
                 },
                 setColumn<Bus_Apportion>(Bus_Apportion::OperatorCol),
                 [](Bus_Apportion &r, const Bus_Apportion &) { return r.ObjToDb(r); });
         }},
        {"voucher", "凭证摘要", "SELECT pzzy FROM f_pz WHERE pzbh = 'PZ1'", [] {
             using ledger::F_PZ;
             return twoDesks<F_PZ>(
                 [] { F_PZ r; bool found = false; r.Load(QStringLiteral("PZ1"), found); return r; },
                 setColumn<F_PZ>(F_PZ::PZZYCol), [](F_PZ &r, const F_PZ &old) {
                     // The write is done by a copy of the loaded voucher while the edited one is
                     // passed in as the new state. twoDesks then reads the error from r, not from
                     // writer, so the refusal must show on the record handed in.
                     F_PZ writer = old;
                     const bool ok = writer.ObjToDb(r, &old);
                     return ok;
                 });
         }},
        {"chart account", "科目名称", "SELECT kmmc FROM f_km WHERE kmdm = '9901'", [] {
             using ledger::F_KM;
             return twoDesks<F_KM>(
                 [] { F_KM r; bool found = false; r.Load(QStringLiteral("9901"), found); return r; },
                 setColumn<F_KM>(F_KM::KMMCCol), [](F_KM &r, const F_KM &) { return r.Save(QStringLiteral("9901")); });
         }},
    };
    return cases;
}

} // namespace

// All tests share one database, filled once, and Qt Test runs them in the order declared. Rows
// changed by one test stay changed for the next, and some tests need rows an earlier one made: the
// fee FS4 with its write-off comes from feeMoneyFrozenByStateSetMeanwhile and is used by
// writtenOffFeeIsNotDeleted. Keep that in mind when moving a test or running one alone.
class TstTwoDesks : public QObject {
    Q_OBJECT

    static bool exec(const QString &sql) { return test::feeExec(sql); }

    // A receivable fee of job J1, saved through its record class.
    static bool saveFee(const QString &id)
    {
        // The sum is left to the helper's default. Later tests compare the stored amount with
        // 100.00, so a change of that default breaks them.
        fees::bus_expense f = test::newFee(id, QStringLiteral("J1"));
        return f.ObjToDb(f);
    }

private slots:
    void initTestCase()
    {
        // The order matters: the connection comes first, then the common fee fixture, then fee F1,
        // which is saved on job J1.
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        QVERIFY(saveFee(QStringLiteral("F1")));
        QVERIFY(exec(QStringLiteral("INSERT INTO a_tdfyxx (ywlsh, awbno, td_tdhwms, delflag) VALUES ('J1', 'HB1', '原货物', 0)")));
        // INV1 and DN1 get no aid here; tests that need it read it back by invoice number.
        QVERIFY(exec(QStringLiteral("INSERT INTO bus_invoice (invoiceid, invoicetitle, opertype, invoicecurrtype) VALUES "
                                    "('INV1', '原抬头', 'INVOICE', 'CNY'), ('DN1', '原抬头', 'DEBIT', 'USD')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO bus_account (accountid, accountremark, accountcurr) VALUES ('ZD1', '原备注', 'CNY')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO bus_statementaccount (accountid, accountremark, accountcurr) VALUES ('DZ1', '原备注', 'CNY')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO bus_income (checkno, currid, incomeamount, remark) VALUES ('R1', 'USD', 100, '原摘要')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO e_dj (bh, bzh, yx, sxrq, sxrq1) VALUES ('AR1', '原备注', 1, '2026-01-01', '2099-12-31')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO seae_dj (bh, bzh, sxrq) VALUES ('SR1', '原备注', '2026-01-01')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO e_bjd (bjbh, bz) VALUES ('BJ1', '原备注')")));
        // The vouchers below are booked in period 202612. The period may be there already, and ON
        // CONFLICT DO NOTHING lets the setup go on in that case.
        QVERIFY(exec(QStringLiteral("INSERT INTO f_kjq (kjq, kjqmc, jz) VALUES ('202612', '2026年12月', 0) ON CONFLICT DO NOTHING")));
        QVERIFY(exec(QStringLiteral("INSERT INTO f_pz (pzbh, kjq, cjsj, pzzy) VALUES ('PZ1', '202612', localtimestamp(0), '原摘要')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO f_km (kmdm, kmmc) VALUES ('9901', '原名称')")));
        // Audited fees on bill ZD1 and statement DZ1, written off against R1.
        for (const QString &fee : {QStringLiteral("FL1"), QStringLiteral("FL2")}) {
            // Both fees get the same bill line, statement line and write-off. The stale-save cases
            // edit the lines of FL1; the tests for new and vanished lines use those of FL2, so the
            // two groups do not disturb each other.
            QVERIFY(saveFee(fee));
            // The audit mark is set by SQL after the fee has been saved and before the write-off
            // is inserted, so the fee is already audited when money is booked against it.
            QVERIFY(exec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = '%1'").arg(fee)));
            settlement::Bus_AccountDetail line;
            QVERIFY(line.setAccountID(QStringLiteral("ZD1")) && line.setExpenseID(fee) && line.setBDelFlag(QStringLiteral("0")));
            QVERIFY2(line.ObjToDb(line), qPrintable(line.lastError().message));
            QVERIFY(exec(QStringLiteral("INSERT INTO bus_statementaccountdetail (accountid, expenseid) VALUES ('DZ1', '%1')").arg(fee)));
            // The SELECT takes the aid of receipt R1, which ties the write-off to it. Each fee is
            // written off for 10 USD at rate 1, so together they use 20 of the receipt's 100.
            QVERIFY(exec(QStringLiteral("INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, expenseappcurr, "
                                        "incomeappamount, incomeappcurr, exchangerate, operator) SELECT '%1', aid, 10, 'USD', 10, "
                                        "'USD', 1, '原操作人' FROM bus_income WHERE checkno = 'R1'").arg(fee)));
        }
        QVERIFY(exec(QStringLiteral("INSERT INTO bus_invoiceexpense (aid, expenseid, invoiceid, remark1) "
                                    "SELECT aid, 'FL2', invoiceid, '原备注' FROM bus_invoice WHERE invoiceid = 'INV1'")));
        // R2 and PZ2 are spare rows: a later test voids the one and audits the other, which must
        // not happen to R1 and PZ1, used by the stale-save cases.
        QVERIFY(exec(QStringLiteral("INSERT INTO bus_income (checkno, currid, incomeamount, remark) VALUES ('R2', 'USD', 100, '原摘要')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO f_pz (pzbh, kjq, cjsj, pzzy) VALUES ('PZ2', '202612', localtimestamp(0), '原摘要')")));
    }

    void staleSaveIsRefused_data()
    {
        // The column holds a position in deskCases() and not the case itself, since a DeskCase
        // carries a function and is no registered Qt type. The case's name becomes the row's tag.
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(deskCases().size()); ++i)
            QTest::newRow(deskCases()[size_t(i)].name) << i;
    }
    void staleSaveIsRefused()
    {
        QFETCH(int, index);
        const DeskCase &c = deskCases()[size_t(index)];
        const Outcome o = c.run();
        // Checked first: if desk B had not saved, desk A's copy would not be stale and the checks
        // below would test nothing.
        QVERIFY(o.deskBSaved);
        QVERIFY(!o.deskASaved);
        QCOMPARE(o.code, core::kChangedElsewhere);
        // The captions hold Chinese text and are decoded as UTF-8; the SQL strings of the table
        // are plain ASCII, so Latin-1 is enough for them.
        QVERIFY2(o.message.contains(QString::fromUtf8(c.caption)), qPrintable(o.message));
        // Desk B's text must still be stored. A save that reported a refusal but had written first
        // would be caught here.
        QCOMPARE(stored(QString::fromLatin1(c.storedSql)), QStringLiteral("乙的修改"));
    }

    // One window saves the object it loaded twice, each time against the
    // copy it loaded: its own first save is the loaded copy of the second,
    // not a change made elsewhere. Another desk's change after it still
    // refuses.
    void ownSaveIsTheNewLoadedCopy_data()
    {
        // The kind picks the branch that loads the record: 0 is the house bill, 1 the fee, and the
        // remaining value the settlement bill. The SQL of a row must match the record its kind
        // loads.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("storedSql");
        QTest::newRow("bill of lading") << 0 << "UPDATE a_tdfyxx SET td_tdhwms = '丙' WHERE awbno = 'HB1'"
                                        << "SELECT td_tdhwms FROM a_tdfyxx WHERE awbno = 'HB1'";
        QTest::newRow("fee") << 1 << "UPDATE bus_expense SET expenseremark = '丙' WHERE expenseid = 'F1'"
                             << "SELECT expenseremark FROM bus_expense WHERE expenseid = 'F1'";
        QTest::newRow("settlement bill") << 2 << "UPDATE bus_account SET accountremark = '丙' WHERE accountid = 'ZD1'"
                                         << "SELECT accountremark FROM bus_account WHERE accountid = 'ZD1'";
    }
    void ownSaveIsTheNewLoadedCopy()
    {
        QFETCH(int, kind);
        QFETCH(QString, otherDesk);
        QFETCH(QString, storedSql);
        // Saves text into the case's field against the copy loaded at first.
        std::function<bool(const QString &)> saveAgainstLoaded;
        std::function<db::DbError()> error;
        // Declared outside the branches because the two functions capture these objects by
        // reference and run after the branch has ended. Moving a declaration into its branch would
        // leave them with dangling references.
        jobs::A_TDFYXX bill, billOld;
        fees::bus_expense fee, feeOld;
        settlement::Bus_Account account, accountOld;
        if (kind == 0) {
            jobs::A_TDFYXX::Collection c;
            QVERIFY(bill.GetA_TDFYXX1(c, QStringLiteral("HB1"), QStringLiteral("J1")) && c.count() == 1);
            // The record and its old copy start out equal. The old copy is not touched again, so
            // every later save is compared against the state of the first load.
            bill = billOld = c[0];
            saveAgainstLoaded = [&](const QString &v) { return bill.setTD_TDHWMS(v) && bill.ObjToDb1(bill, &billOld); };
            error = [&] { return bill.lastError(); };
        } else if (kind == 1) {
            fees::bus_expense::Collection c;
            fees::FeeFilter f;
            f.feeNumber = QStringLiteral("F1");
            QVERIFY(fee.Getbus_expense(c, f) && c.count() == 1);
            fee = feeOld = c[0];
            saveAgainstLoaded = [&](const QString &v) { return fee.setExpenseRemark(v) && fee.ObjToDb(fee, &feeOld); };
            error = [&] { return fee.lastError(); };
        } else {
            settlement::Bus_Account::Collection c;
            settlement::BillFilter f;
            f.accountId = QStringLiteral("ZD1");
            QVERIFY(account.GetBus_Account(c, f) && c.count() == 1);
            account = accountOld = c[0];
            saveAgainstLoaded = [&](const QString &v) {
                return account.setAccountRemark(v) && account.ObjToDb(account, &accountOld);
            };
            error = [&] { return account.lastError(); };
        }
        QVERIFY2(saveAgainstLoaded(QStringLiteral("一")), qPrintable(error().message));
        // The old copy still holds the value from before the first save, while the database holds
        // 一. This save goes through only if the record's own last save counts as its loaded state.
        QVERIFY2(saveAgainstLoaded(QStringLiteral("二")), qPrintable(error().message));
        QCOMPARE(stored(storedSql), QStringLiteral("二"));
        QVERIFY(exec(otherDesk));
        // The stored text is now 丙, which this object neither loaded nor saved, so accepting its
        // own earlier saves must not switch the check off.
        QVERIFY(!saveAgainstLoaded(QStringLiteral("三")));
        QCOMPARE(error().code, core::kChangedElsewhere);
        QCOMPARE(stored(storedSql), QStringLiteral("丙"));
    }

    // Desk B deletes the row; desk A's save must not bring it back.
    void saveOfDeletedRowIsRefused_data()
    {
        // deleteSql does double duty: it is run as desk B's deletion, and the table name in it
        // picks the branch below. A new row with another table would fall into the job branch.
        QTest::addColumn<QString>("deleteSql");
        QTest::addColumn<QString>("countSql");
        QTest::newRow("invoice voided") << "DELETE FROM bus_invoice WHERE invoiceid = 'INV2'"
                                        << "SELECT count(*) FROM bus_invoice WHERE invoiceid = 'INV2'";
        QTest::newRow("chart account") << "DELETE FROM f_km WHERE kmdm = '9902'"
                                       << "SELECT count(*) FROM f_km WHERE kmdm = '9902'";
        QTest::newRow("job") << "DELETE FROM a_gzzb WHERE ywlsh = 'J9'" << "SELECT count(*) FROM a_gzzb WHERE ywlsh = 'J9'";
    }
    void saveOfDeletedRowIsRefused()
    {
        QFETCH(QString, deleteSql);
        QFETCH(QString, countSql);
        // All three rows are put in for each case, whichever is deleted. ON CONFLICT DO NOTHING
        // keeps a key still stored from an earlier case from failing the setup.
        QVERIFY(exec(QStringLiteral("INSERT INTO bus_invoice (invoiceid, invoicetitle, invoicecurrtype) VALUES ('INV2', '抬头', 'CNY') ON CONFLICT DO NOTHING")));
        QVERIFY(exec(QStringLiteral("INSERT INTO f_km (kmdm, kmmc) VALUES ('9902', '名称') ON CONFLICT DO NOTHING")));
        QVERIFY(exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, sc) VALUES ('J9', 'J9', 0) ON CONFLICT DO NOTHING")));
        // Starts as true so that the test fails unless a branch really stores the result of a
        // refused save.
        bool saved = true;
        QString code;
        if (deleteSql.contains(QLatin1String("bus_invoice"))) {
            invoices::bus_Invoice r;
            bool found = false;
            QVERIFY(r.Load(stored(QStringLiteral("SELECT aid FROM bus_invoice WHERE invoiceid = 'INV2'")), found) && found);
            const invoices::bus_Invoice old = r;
            // The deletion falls between load and save. The record is then changed, so the save
            // has something to write and cannot pass by finding nothing to do.
            QVERIFY(exec(deleteSql));
            QVERIFY(r.setInvoiceTitle(QStringLiteral("新抬头")));
            QString aid = r.AID();
            saved = r.ObjToDb(r, aid, &old);
            code = r.lastError().code;
        } else if (deleteSql.contains(QLatin1String("f_km"))) {
            ledger::F_KM r;
            bool found = false;
            QVERIFY(r.Load(QStringLiteral("9902"), found) && found);
            QVERIFY(exec(deleteSql));
            QVERIFY(r.setKMMC(QStringLiteral("新名称")));
            // The row with this code is gone by now. The save must not fall back to inserting it,
            // which is what the count at the end checks.
            saved = r.Save(QStringLiteral("9902"));
            code = r.lastError().code;
        } else {
            jobs::A_GZZB r;
            jobs::A_GZZB::Collection c;
            QVERIFY(r.GetA_GZZB(c, QStringLiteral("J9")) && c.count() == 1);
            // The collection's element is the loaded record and is the one to edit and save; r
            // only ran the query.
            jobs::A_GZZB a = c[0];
            QVERIFY(exec(deleteSql));
            QVERIFY(a.setFYZTMC(QStringLiteral("新状态")));
            saved = a.ObjToDb(a);
            code = a.lastError().code;
        }
        QVERIFY(!saved);
        // A vanished row has its own code, distinct from the one for a changed field, so a caller
        // can tell the two apart. The count of 0 then shows that no row was written back.
        QCOMPARE(code, core::kDeletedElsewhere);
        QCOMPARE(core::Db().scalar(countSql).toInt(), 0);
    }

    // The consolidation's container grid: each row goes with its values as
    // the desk loaded them.
    void containerGridStaleOrDeleted()
    {
        // The consolidation the containers belong to.
        QVERIFY(exec(QStringLiteral("INSERT INTO bus_pb (mawbno, opercode, operinfo, mbl) SELECT 'PB1', '', 'P', 0 "
                                    "WHERE NOT EXISTS (SELECT 1 FROM bus_pb WHERE mawbno = 'PB1')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO c_hyczxjzxmx (jzxxh, jobcode, jzxh, fh, zjs, zmz, zjz, ztj) VALUES "
                                    "('CLK1', 'PB1', 'TGHU1234567', 'S1', 1, 1, 1, 1), "
                                    "('CLK2', 'PB1', 'TGHU7654321', 'S2', 1, 1, 1, 1)")));
        // Builds grid rows from the stored containers, all values as trimmed text. A failed load
        // gives an empty list, which the size check after the first two loads turns into a test
        // failure.
        const auto loadRows = [] {
            QString error;
            std::vector<cargo::ContainerRow> rows;
            auto rs = cargo::LoadContainers(QStringLiteral("PB1"), &error);
            if (!rs)
                return rows;
            for (int i = 0; i < rs->recordCount(); ++i) {
                const auto t = [&](const char *c) { return rs->at(i, QString::fromLatin1(c)).toString().trimmed(); };
                // The values are given by position, so this list must follow the field order of
                // ContainerRow; a swapped pair would compile without complaint because all are
                // strings.
                cargo::ContainerRow r{t("jzxxh"), t("jzxh"), t("fh"), t("xxdm"), t("zjs"), t("zmz"), t("zjz"), t("ztj")};
                // The copy is taken before any edit and before the row's own pointer is set, so it
                // holds the values as loaded and does not itself point to a further copy. The
                // pointer to const keeps later edits off it.
                r.loaded = std::make_shared<const cargo::ContainerRow>(r);
                rows.push_back(r);
            }
            return rows;
        };
        // Both desks load before either saves. Row 0 is expected to be CLK1, the row whose seal is
        // read back below.
        std::vector<cargo::ContainerRow> a = loadRows(), b = loadRows();
        QCOMPARE(int(a.size()), 2);
        b[0].seal = QStringLiteral("乙封");
        QVERIFY(test::atSecondDesk([&] { return cargo::SaveContainerRows(QStringLiteral("PB1"), b).ok; }));
        a[0].seal = QStringLiteral("甲封");
        const auto refused = cargo::SaveContainerRows(QStringLiteral("PB1"), a);
        QVERIFY(!refused.ok);
        // The refusal must name the seal's caption, as the record classes do for their fields,
        // though here it arrives in a result object and not through lastError.
        QVERIFY2(refused.error.contains(QStringLiteral("封号")), qPrintable(refused.error));
        QCOMPARE(stored(QStringLiteral("SELECT fh FROM c_hyczxjzxmx WHERE jzxxh = 'CLK1'")), QStringLiteral("乙封"));
        // Deleted on desk B: desk A's grid does not bring it back under a new key.
        std::vector<cargo::ContainerRow> c = loadRows();
        cargo::C_HYCZXJZXMX clk2;
        QVERIFY(clk2.load(QStringLiteral("CLK2")));
        // This goes past desk A's rows: c was loaded before it and still lists CLK2 as its second
        // row.
        QVERIFY(cargo::DeleteContainer(clk2).ok);
        // c was loaded after desk B's seal had been stored, so its first row is up to date. The
        // edited second row, whose record is deleted, is what must cause the refusal.
        c[1].seal = QStringLiteral("甲封");
        QVERIFY(!cargo::SaveContainerRows(QStringLiteral("PB1"), c).ok);
        // CLK1 alone is left. If the edited row had been inserted again under another key, the
        // count would be 2.
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT count(*) FROM c_hyczxjzxmx WHERE jobcode = 'PB1'")).toInt(), 1);
    }

    // A new record never writes over a stored one with its key.
    void newRecordNeverOverwrites()
    {
        // The bill is never loaded, only given a key and a remark, so its save is meant as an
        // insert. The key ZD1 is taken, and the refusal must name it.
        settlement::Bus_Account bill;
        QVERIFY(bill.setAccountID(QStringLiteral("ZD1")));
        QVERIFY(bill.setAccountRemark(QStringLiteral("覆盖")));
        QVERIFY(!bill.ObjToDb(bill));
        QCOMPARE(bill.lastError().code, core::kKeyExists);
        QVERIFY2(bill.lastError().message.contains(QStringLiteral("ZD1")), qPrintable(bill.lastError().message));
        // Earlier tests have changed this remark, so its exact text is not assumed; it just must
        // not be the text tried here.
        QVERIFY(stored(QStringLiteral("SELECT accountremark FROM bus_account WHERE accountid = 'ZD1'")) != QStringLiteral("覆盖"));

        // Same key as the stored fee but a sum of 5. The amount read back must still be 100.00;
        // the cast to two decimals makes the text comparison independent of how the column is
        // scaled.
        fees::bus_expense fee = test::newFee(QStringLiteral("F1"), QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("5"));
        QVERIFY(!fee.ObjToDb(fee));
        QCOMPARE(fee.lastError().code, core::kKeyExists);
        QCOMPARE(stored(QStringLiteral("SELECT expensesum::numeric(10,2)::text FROM bus_expense WHERE expenseid = 'F1'")),
                 QStringLiteral("100.00"));
    }

    // The line classes, the receipt and the house bill alike: a new object
    // with a stored live row's key is refused, the row left as it was.
    void newLineNeverOverwrites_data()
    {
        // The kind picks the branch, and storedSql reads the very field that branch tries to
        // overwrite. If the two drift apart, the comparison at the end no longer shows an
        // overwrite.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("storedSql");
        QTest::newRow("bill line") << "bill line" << "SELECT remark1 FROM bus_accountdetail WHERE accountid = 'ZD1' AND expenseid = 'FL2'";
        QTest::newRow("statement line") << "statement line"
                                        << "SELECT remark4 FROM bus_statementaccountdetail WHERE accountid = 'DZ1' AND expenseid = 'FL2'";
        QTest::newRow("invoice link") << "invoice link" << "SELECT remark1 FROM bus_invoiceexpense WHERE expenseid = 'FL2'";
        QTest::newRow("receipt") << "receipt" << "SELECT remark FROM bus_income WHERE checkno = 'R2'";
        QTest::newRow("write-off line") << "write-off line" << "SELECT operator FROM bus_apportion WHERE expenseid = 'FL2'";
        QTest::newRow("house bill") << "house bill" << "SELECT td_tdhwms FROM a_tdfyxx WHERE awbno = 'HB1'";
    }
    void newLineNeverOverwrites()
    {
        QFETCH(QString, kind);
        QFETCH(QString, storedSql);
        // The present text is read instead of being written into the test, since earlier tests
        // have already changed some of these rows, such as the remark of HB1.
        const QString before = stored(storedSql);
        const QString over = QStringLiteral("覆盖");
        db::DbError error;
        bool saved = true;
        if (kind == u"bill line") {
            settlement::Bus_AccountDetail r;
            // Bill and fee number together match the stored line of FL2. The delete mark is set to
            // 0 so that the new line is a live one, like the line it collides with.
            QVERIFY(r.setAccountID(QStringLiteral("ZD1")) && r.setExpenseID(QStringLiteral("FL2")) && r.setBDelFlag(QStringLiteral("0"))
                    && r.setRemark1(over));
            saved = r.ObjToDb(r);
            error = r.lastError();
        } else if (kind == u"statement line") {
            settlement::bus_StatementAccountDetail r;
            // This class is filled by column name in one call, where the other branches chain
            // setters. The key is again the pair of statement and fee number.
            QVERIFY(r.setValues({{QStringLiteral("AccountID"), QStringLiteral("DZ1")}, {QStringLiteral("ExpenseID"), QStringLiteral("FL2")},
                                 {QStringLiteral("Remark4"), over}}));
            saved = r.ObjToDb(r);
            error = r.lastError();
        } else if (kind == u"invoice link") {
            invoices::bus_InvoiceExpense r;
            QVERIFY(r.setAID(stored(QStringLiteral("SELECT aid FROM bus_invoice WHERE invoiceid = 'INV1'"))) && r.setExpenseID(QStringLiteral("FL2"))
                    && r.setInvoiceID(QStringLiteral("INV1")) && r.setRemark1(over));
            saved = r.ObjToDb(r);
            error = r.lastError();
        } else if (kind == u"receipt") {
            settlement::Bus_Income r;
            // The collision comes through the aid of R2: the check number is not set on the new
            // object. Currency, company and amount are filled in as well, so that the key is what
            // the save has to object to.
            QVERIFY(r.setAID(stored(QStringLiteral("SELECT aid FROM bus_income WHERE checkno = 'R2'"))) && r.setCurrID(QStringLiteral("USD")) && r.setBalanceCoID(QStringLiteral("C1"))
                    && r.setIncomeAmount(QStringLiteral("100")) && r.setRemark(over));
            saved = r.ObjToDb(r);
            error = r.lastError();
        } else if (kind == u"write-off line") {
            settlement::Bus_Apportion r;
            // The aid is that of the stored write-off of FL2, while the new object points to
            // receipt R1 as the stored one does. Only the operator is meant to differ.
            QVERIFY(r.setAID(stored(QStringLiteral("SELECT aid FROM bus_apportion WHERE expenseid = 'FL2'"))) && r.setExpenseID(QStringLiteral("FL2"))
                    && r.setBus_AID(stored(QStringLiteral("SELECT aid FROM bus_income WHERE checkno = 'R1'"))) && r.setOperator(over));
            saved = r.ObjToDb(r);
            error = r.lastError();
        } else {
            jobs::A_TDFYXX r;
            QVERIFY(r.setYWLSH(QStringLiteral("J1")) && r.setAWBNO(QStringLiteral("HB1")) && r.setTD_TDHWMS(over));
            // The null pointer says there is no loaded copy, so the save cannot be taken for a
            // change of HB1 and must be treated as a new house bill.
            saved = r.ObjToDb1(r, nullptr);
            error = r.lastError();
        }
        QVERIFY(!saved);
        // The code must be the one for a taken key. A refusal for some other reason, such as a
        // required field left out, would fail here.
        QCOMPARE(error.code, core::kKeyExists);
        QCOMPARE(stored(storedSql), before);
    }

    // Another desk removed the line, cancelled the write-off, voided the
    // receipt or audited the voucher: the loaded copy is not written back.
    void loadedLineGoneOrFrozenElsewhere_data()
    {
        // storedSql joins the state mark and the text into one value, so a single comparison
        // covers both. For the receipt it reads 1原摘要 after desk B's step, and it must still read
        // so after desk A's attempt.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("storedSql");
        QTest::newRow("bill line removed") << "bill line" << "UPDATE bus_accountdetail SET bdelflag = 1 WHERE expenseid = 'FL2'"
                                           << "SELECT bdelflag || remark1 FROM bus_accountdetail WHERE expenseid = 'FL2'";
        QTest::newRow("write-off cancelled") << "write-off line" << "UPDATE bus_apportion SET delflag = 1 WHERE expenseid = 'FL2'"
                                             << "SELECT delflag || operator FROM bus_apportion WHERE expenseid = 'FL2'";
        QTest::newRow("receipt voided") << "receipt" << "UPDATE bus_income SET delflag = 1 WHERE checkno = 'R2'"
                                        << "SELECT delflag || remark FROM bus_income WHERE checkno = 'R2'";
        QTest::newRow("voucher audited") << "voucher" << "UPDATE f_pz SET sh = 1 WHERE pzbh = 'PZ2'"
                                         << "SELECT sh || pzzy FROM f_pz WHERE pzbh = 'PZ2'";
    }
    void loadedLineGoneOrFrozenElsewhere()
    {
        QFETCH(QString, kind);
        QFETCH(QString, otherDesk);
        QFETCH(QString, storedSql);
        const QString mine = QStringLiteral("甲的修改");
        std::function<bool()> save;
        std::function<db::DbError()> error;
        // The save and error functions capture these by reference and run after the branches, so
        // they live at function level.
        settlement::Bus_AccountDetail line;
        settlement::Bus_Apportion writeOff;
        settlement::Bus_Income receipt;
        ledger::F_PZ voucher, voucherOld;
        if (kind == u"bill line") {
            settlement::Bus_AccountDetail::Collection c;
            QVERIFY(line.GetBus_AccountDetail(c, QStringLiteral("ZD1"), QStringLiteral("FL2"), QString()) && c.count() == 1);
            // The loaded element replaces the object that ran the query, so the later save comes
            // from a record that knows it was loaded, not from a new one as in the test before.
            line = c[0];
            save = [&] { return line.setRemark1(mine) && line.ObjToDb(line); };
            error = [&] { return line.lastError(); };
        } else if (kind == u"write-off line") {
            settlement::Bus_Apportion::Collection c;
            QVERIFY(writeOff.GetBus_Apportion(c, QString(), QStringLiteral("FL2"), QString(), QString()) && c.count() == 1);
            writeOff = c[0];
            save = [&] { return writeOff.setOperator(mine) && writeOff.ObjToDb(writeOff); };
            error = [&] { return writeOff.lastError(); };
        } else if (kind == u"receipt") {
            settlement::Bus_Income::Collection c;
            settlement::IncomeFilter f;
            f.aid = stored(QStringLiteral("SELECT aid FROM bus_income WHERE checkno = 'R2'"));
            QVERIFY(receipt.GetBus_Income(c, f) && c.count() == 1);
            receipt = c[0];
            save = [&] { return receipt.setRemark(mine) && receipt.ObjToDb(receipt); };
            error = [&] { return receipt.lastError(); };
        } else {
            bool found = false;
            QVERIFY(voucher.Load(QStringLiteral("PZ2"), found) && found);
            voucherOld = voucher;
            save = [&] {
                // A fresh copy of the loaded voucher does the writing, yet the error is read from
                // voucher, the record passed in, so the refusal has to be visible there.
                ledger::F_PZ writer = voucherOld;
                return voucher.setPZZY(mine) && writer.ObjToDb(voucher, &voucherOld);
            };
            error = [&] { return voucher.lastError(); };
        }
        const QString before = stored(storedSql);
        QVERIFY(exec(otherDesk));
        const QString after = stored(storedSql);
        // An UPDATE that matches no row also succeeds, so this makes sure that desk B's statement
        // really changed the row before the refusal is tested.
        QVERIFY(after != before);
        QVERIFY(!save());
        // An audited voucher is still there, so its refusal is recognised by the wording about the
        // audit. The other three rows count as gone once their delete mark is set, and give the
        // code for a deleted row.
        if (kind == u"voucher")
            QVERIFY2(error().message.contains(QStringLiteral("已经审核")), qPrintable(error().message));
        else
            QCOMPARE(error().code, core::kDeletedElsewhere);
        QCOMPARE(stored(storedSql), after);
    }

    // The fee's money, loaded on desk A, frozen by another desk's audit,
    // bill, invoice or write-off since: A's save is refused and so is a
    // bare update by the database.
    void feeMoneyFrozenByStateSetMeanwhile_data()
    {
        QTest::addColumn<QString>("fee");
        // The statements run in the order listed, one after the other: a bill, invoice or receipt
        // is stored before the line that refers to it.
        QTest::addColumn<QStringList>("meanwhile");
        QTest::addColumn<QString>("why");
        QTest::newRow("audited") << "FS1" << QStringList{"UPDATE bus_expense SET bauditing = 1 WHERE expenseid = 'FS1'"}
                                 << "审核";
        QTest::newRow("billed") << "FS2"
                                << QStringList{"INSERT INTO bus_account (accountid, accountcurr) VALUES ('ZDS2', 'CNY')",
                                               "INSERT INTO bus_accountdetail (accountid, expenseid) VALUES ('ZDS2', 'FS2')"}
                                << "帐单";
        // The aid 9003 is given outright so that the link in the next statement can name its
        // invoice without looking it up.
        QTest::newRow("invoiced") << "FS3"
                                  << QStringList{"INSERT INTO bus_invoice (aid, invoiceid, invoicecurrtype) VALUES (9003, 'INVS3', 'CNY')",
                                                 "INSERT INTO bus_invoiceexpense (aid, expenseid) VALUES (9003, 'FS3')"}
                                  << "发票";
        // The fee is audited first and then written off for 40 of its 100. Both states apply to
        // it, and the message must name the write-off. Fee FS4 and receipt 9004 stay behind for
        // writtenOffFeeIsNotDeleted.
        QTest::newRow("written off") << "FS4"
                                     << QStringList{"UPDATE bus_expense SET bauditing = 1 WHERE expenseid = 'FS4'",
                                                    "INSERT INTO bus_income (aid, currid, incomeamount) VALUES (9004, 'USD', 100)",
                                                    "INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, "
                                                    "expenseappcurr, incomeappamount, incomeappcurr, exchangerate, delflag) "
                                                    "VALUES ('FS4', 9004, 40, 'USD', 40, 'USD', 1, 0)"}
                                     << "核销";
    }
    void feeMoneyFrozenByStateSetMeanwhile()
    {
        QFETCH(QString, fee);
        QFETCH(QStringList, meanwhile);
        QFETCH(QString, why);
        // Each case has a fee of its own, saved without the state in question, so one frozen fee
        // does not affect the next case.
        QVERIFY(saveFee(fee));
        fees::bus_expense a;
        {
            fees::bus_expense::Collection c;
            fees::FeeFilter f;
            f.feeNumber = fee;
            QVERIFY(a.Getbus_expense(c, f) && c.count() == 1);
            a = c[0];
        }
        // Desk A's copy dates from before the freezing statements. The record therefore still
        // looks free to edit, and the save has to consult the stored state to refuse.
        const fees::bus_expense loaded = a;
        for (const QString &sql : meanwhile)
            QVERIFY(exec(sql));
        // 999 differs from the loaded 100, so the save does carry a change of money; an unchanged
        // sum would not test the freeze.
        QVERIFY(a.setExpenseSum(QStringLiteral("999")));
        QVERIFY(!a.ObjToDb(a, &loaded));
        QVERIFY2(a.lastError().message.contains(why), qPrintable(a.lastError().message));
        QCOMPARE(stored(QStringLiteral("SELECT expensesum::numeric(10,2)::text FROM bus_expense WHERE expenseid = '%1'").arg(fee)),
                 QStringLiteral("100.00"));
        // The database's own line: no path writes the money either.
        QVERIFY(!core::Db().execute(QStringLiteral("UPDATE bus_expense SET expensesum = 999 WHERE expenseid = ?"), {fee}));
        QVERIFY2(core::Db().lastError().message.contains(why), qPrintable(core::Db().lastError().message));
    }

    // Desk A has the bill loaded while desk B removes one of its lines: the
    // stored total follows the lines B left, A's remark still saves, and A's
    // own total over B's is refused naming it; a bare write of a wrong total
    // is put right by the database.
    void billLineRemovedOnAnotherDesk_data()
    {
        // The three writes against the same changed bill. The bare write is expected to succeed as
        // a statement, yet the stored total ends the same as in the other two cases.
        QTest::addColumn<QString>("deskA"); // what desk A writes
        QTest::addColumn<bool>("saved");
        QTest::newRow("remark") << "remark" << true;
        QTest::newRow("own total") << "total" << false;
        QTest::newRow("bare total") << "bare" << true;
    }
    void billLineRemovedOnAnotherDesk()
    {
        QFETCH(QString, deskA);
        QFETCH(bool, saved);
        // The function runs once per data row and the bills stay in the database, so the counter
        // gives each run its own numbers: ZDL1 with the fees ZDL1-1 and ZDL1-2, then ZDL2 and so
        // on.
        static int n = 0;
        const QString bill = QStringLiteral("ZDL%1").arg(++n);
        const QString kept = bill + QStringLiteral("-1"), removed = bill + QStringLiteral("-2");
        for (const auto &[fee, sum] : {std::pair{kept, QStringLiteral("100.00")}, std::pair{removed, QStringLiteral("50.00")}}) {
            fees::bus_expense f = test::newFee(fee, QStringLiteral("J1"), QStringLiteral("USD"), sum);
            QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        }
        // The bill is inserted without an amount. The total checked below comes from its lines:
        // 100.00 + 50.00 = 150.00.
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO bus_account (accountid, accountcurr) VALUES (?, 'USD')"), {bill}));
        for (const QString &fee : {kept, removed}) {
            settlement::Bus_AccountDetail line;
            QVERIFY(line.setAccountID(bill) && line.setExpenseID(fee) && line.setBDelFlag(QStringLiteral("0")));
            QVERIFY2(line.ObjToDb(line), qPrintable(line.lastError().message));
        }
        const QString totalSql = QStringLiteral("SELECT accountamount::numeric(19,2)::text FROM bus_account WHERE accountid = '%1'").arg(bill);
        QCOMPARE(stored(totalSql), QStringLiteral("150.00"));

        settlement::Bus_Account a;
        {
            settlement::Bus_Account::Collection c;
            settlement::BillFilter f;
            f.accountId = bill;
            QVERIFY(a.GetBus_Account(c, f) && c.count() == 1);
            a = c[0];
        }
        // Desk A's copy is taken while the total is still 150; desk B's removal then brings the
        // stored one down to 100.
        const settlement::Bus_Account aLoaded = a;
        settlement::Bus_AccountDetail deskB;
        QVERIFY2(deskB.DeleteByID(bill, removed), qPrintable(deskB.lastError().message));
        QCOMPARE(stored(totalSql), QStringLiteral("100.00"));

        bool ok = false;
        if (deskA == u"bare") {
            // Writes back the total from before the removal. The statement goes through, but the
            // value read at the end is 100.00, the sum of the line that is left.
            ok = core::Db().execute(QStringLiteral("UPDATE bus_account SET accountamount = 150 WHERE accountid = ?"), {bill});
        } else {
            QVERIFY(a.setAccountRemark(QStringLiteral("甲的备注")));
            // Without this step desk A's amount is still the 150 it loaded, so it is no change of
            // A's and only the remark is written. With 160 the amount differs from the loaded 150
            // while the stored one is 100: both desks changed it, and the save is refused.
            if (deskA == u"total")
                QVERIFY(a.setAccountAmount(QStringLiteral("160")));
            ok = a.ObjToDb(a, &aLoaded);
        }
        QCOMPARE(ok, saved);
        if (!saved) {
            QCOMPARE(a.lastError().code, core::kChangedElsewhere);
            QVERIFY2(a.lastError().message.contains(QStringLiteral("帐单金额")), qPrintable(a.lastError().message));
        }
        // Whatever desk A tried, refused or not, the stored total must equal the one remaining
        // line of 100.00.
        QCOMPARE(stored(totalSql), QStringLiteral("100.00"));
    }

    // A fee with a live write-off is not deleted, by the record nor by the
    // database; a job that does not exist takes no fee.
    void writtenOffFeeIsNotDeleted()
    {
        fees::bus_expense f;
        // FS4 carries the write-off of 40 stored by the last case of
        // feeMoneyFrozenByStateSetMeanwhile. Without that row there would be nothing to prevent
        // the deletion.
        QVERIFY(!f.DeleteWithWriteOffs(QStringLiteral("FS4")));
        QVERIFY2(f.lastError().message.contains(QStringLiteral("核销")), qPrintable(f.lastError().message));
        QCOMPARE(stored(QStringLiteral("SELECT bdelflag FROM bus_expense WHERE expenseid = 'FS4'")), QStringLiteral("0"));
        // The refused deletion must leave the receipt's used amount at 40 too, which shows that
        // the write-off was not taken back halfway.
        QCOMPARE(stored(QStringLiteral("SELECT apportionamount::numeric(10,2)::text FROM bus_income WHERE aid = 9004")),
                 QStringLiteral("40.00"));
        // The same deletion as a bare UPDATE of the delete mark, to show that the database holds
        // the rule by itself.
        QVERIFY(!core::Db().execute(QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = 'FS4'")));
    }

    // A line written on a fee another desk deleted meanwhile (the fee's
    // lock is only taken when the statement's sums are written) stops the
    // statement; on a live fee the same line is kept.
    void lineOnDeletedFeeIsRefused()
    {
        QVERIFY(saveFee(QStringLiteral("FS9")));
        QVERIFY(exec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = 'FS9'")));
        QVERIFY(exec(QStringLiteral("INSERT INTO bus_income (aid, currid, incomeamount) VALUES (9009, 'USD', 100)")));
        // The statement is kept in a variable because it is run twice, unchanged. The fee's delete
        // mark is the one thing that differs between the refused and the accepted run.
        const QString line = QStringLiteral("INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, expenseappcurr,"
                                            " incomeappamount, incomeappcurr, exchangerate, delflag)"
                                            " VALUES ('FS9', 9009, 10, 'USD', 10, 'USD', 1, 0)");
        // The fee has no write-off at this point, so it can be marked as deleted; with one, the
        // database would refuse, as the test above shows.
        QVERIFY(exec(QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = 'FS9'")));
        QVERIFY(!core::Db().execute(line));
        QVERIFY2(core::Db().lastError().message.contains(QStringLiteral("已被删除")), qPrintable(core::Db().lastError().message));
        // The refusal must leave no line behind, otherwise the second run below would add to it.
        QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM bus_apportion WHERE expenseid = 'FS9'")), QStringLiteral("0"));
        QVERIFY(exec(QStringLiteral("UPDATE bus_expense SET bdelflag = 0 WHERE expenseid = 'FS9'")));
        QVERIFY(exec(line));
        // Once the fee is live again the same line is stored, and the fee's written-off amount
        // follows it: 10.00.
        QCOMPARE(stored(QStringLiteral("SELECT apportionamount::numeric(10,2)::text FROM bus_expense WHERE expenseid = 'FS9'")),
                 QStringLiteral("10.00"));
    }

    // The cases write rows whose parent does not exist or is no longer valid, by plain SQL, so the
    // rules tested are those of the database and not of the record classes.
    void keysHoldInTheDatabase_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("fee of no job") << "INSERT INTO bus_expense (expenseid, consigncode) VALUES ('FX1', 'NOJOB')";
        QTest::newRow("bill line of no fee") << "INSERT INTO bus_accountdetail (accountid, expenseid) VALUES ('ZD1', 'NOFEE')";
        QTest::newRow("invoice link of no invoice") << "INSERT INTO bus_invoiceexpense (aid, expenseid) VALUES (-5, 'F1')";
        QTest::newRow("member of no job") << "INSERT INTO bus_pb (mawbno, opercode) VALUES ('PB9', 'NOJOB')";
        // The row is inserted only if rate AR2 exists with yx = 0. If the setup had gone wrong,
        // nothing would be inserted, the commit would succeed and the test would fail, so the case
        // cannot pass by accident.
        QTest::newRow("deleted rate on a quotation")
            << "INSERT INTO e_bjmx (bjbh, bh) SELECT 'BJ1', 'AR2' FROM (SELECT 1) x"
               " WHERE EXISTS (SELECT 1 FROM e_dj WHERE bh = 'AR2' AND yx = 0)";
    }
    void keysHoldInTheDatabase()
    {
        QFETCH(QString, sql);
        // Needed by the quotation case alone but run before each one; ON CONFLICT DO NOTHING makes
        // the repeats harmless.
        QVERIFY(exec(QStringLiteral("INSERT INTO e_dj (bh, yx, sxrq, sxrq1) VALUES ('AR2', 0, '2026-01-01', '2099-12-31') ON CONFLICT DO NOTHING")));
        // In a transaction of its own: the deferred keys are checked at the commit.
        db::Transaction tx(core::Db());
        QVERIFY(tx.started());
        const bool ran = core::Db().execute(sql);
        // Either step may refuse: a key checked at once fails the statement, a deferred one lets
        // it run and fails the commit. The commit is not tried when the statement has already
        // failed. The test fails only if both succeed.
        QVERIFY(!(ran && tx.commit()));
    }
};

VT_TEST_MAIN(TstTwoDesks)
#include "tst_twodesks.moc"
