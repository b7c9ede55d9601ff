// The job fee window, the fee entry dialog and the profit window, driven
// through their controls on a real database.
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/frmFeeYw.h"
#include "client/fees/frmFeeYwDetail.h"
#include "client/fees/frmFeeYwTj.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_frmFeeYw.h"
#include "ui_frmFeeYwDetail.h"
#include "ui_frmFeeYwTj.h"

#include <QDir>
#include <QScopeGuard>
#include <QtTest>
#include <functional>

using namespace vt;
using namespace vt::fees;
using test::feeCount;
using test::feeExec;
using test::feeValue;

namespace {

// Reads one column of a grid, found by its caption, as trimmed texts in row order. Rows count from
// 1. When the caption gives no column number above 0 the loop does not run, so the result is the
// same empty list that a grid without rows gives.
QStringList column(spread::SpreadGrid *g, const QString &caption)
{
    QStringList out;
    const int c = g->columnOfField(caption);
    for (int r = 1; c > 0 && r <= g->MaxRows(); ++r)
        out << g->GetText(c, r).trimmed();
    return out;
}

using vt::test::rowOf;

// Runs what a modal window would show through a callback instead.
class ModalDriver {
public:
    // The hook captures this object and writes to its counters, so the driver must live for as
    // long as modal windows may open. It is installed here and taken out in the destructor.
    // Drivers in nested scopes restore each other correctly because they are destroyed in reverse
    // order. With no callback the windows are merely counted and closed.
    explicit ModalDriver(std::function<void(QDialog &)> drive = {})
    {
        m_previous = ui::setModalHook([this, drive](QDialog &d) {
            // The window is counted before the callback runs, so a callback whose QVERIFY returns
            // early still leaves a true count.
            ++opened;
            names << d.objectName();
            if (drive)
                drive(d);
            // The opener sees the window as cancelled whatever the callback did in it. What a test
            // wants done in a dialog, such as saving or auditing, therefore has to be called
            // inside the callback.
            return int(QDialog::Rejected);
        });
    }
    ~ModalDriver() { ui::setModalHook(m_previous); }
    int opened = 0;
    QStringList names;

private:
    // The hook that was in force before, put back by the destructor so that one test's callback
    // does not run in the next.
    ui::ModalHook m_previous;
};

using vt::test::setUser;

} // namespace

// Drives the fee windows against one database that initTestCase creates and fills once. The test
// slots run in the order they are declared and no slot removes the fees it saved, so later slots
// find the rows of earlier ones. The fees on J1 matter most: rowScopes compares its whole list,
// which holds because the slots that save more fees on J1 come after it. Tests that need an exact
// list use a job of their own, such as JPR or JCT. Messages go to a MessageRecorder and modal
// windows to a hook, so nothing waits for a person.
class TstJobFees : public QObject {
    Q_OBJECT

    void save(const QString &id, const QString &job, const QString &currency, const QString &sum, int inOut,
              const QString &owner = QStringLiteral("ADMIN"), const QString &special = QStringLiteral("0"))
    {
        // Stores a fee directly through bus_expense, without the dialog and its checks. The
        // direction is 0 for a receivable and 1 for a payable. QVERIFY2 returns from this helper
        // alone: after a failure the test is marked failed but the caller's next lines still run.
        bus_expense f = test::newFee(id, job, currency, sum);
        f.setbInOrOut(QString::number(inOut));
        f.setOperator(owner);
        f.setbSpecial(special);
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
    }

    // A job fee window of the job as its opener shows it.
    std::unique_ptr<frmFeeYw> openWindow(const QString &job)
    {
        // The job reaches the window through the shared fee account context and not through an
        // argument, so it has to be set before the window is built and started. It stays set
        // afterwards, and the next openWindow call overwrites it.
        fees::editFeeAccount().context.ConsignCode = job;
        auto w = std::make_unique<frmFeeYw>();
        w->start();
        return w;
    }

    // A new-fee dialog of the job (receivable unless payable).
    std::unique_ptr<frmFeeYwDetail> newDialog(frmFeeYw *opener, const QString &job, int direction = 0)
    {
        // The public fields are the dialog's input and are filled before start(), which prepares
        // the form from them. Changing this order would start the dialog without its job or
        // direction. The opener may be null, as in the tests that look at the dialog alone; with
        // an opener, a save also reloads that window's list.
        auto d = std::make_unique<frmFeeYwDetail>();
        d->frm1 = opener;
        d->strYWLSH = job;
        // 1 marks a new fee, 2 a stored one. A successful save moves the dialog from 1 to 2, which
        // saveNewFeeAndAgain checks.
        d->EditStatus = 1;
        d->bGetOrSet = direction;
        d->start();
        return d;
    }

private slots:
    void initTestCase()
    {
        // The connection comes first because everything below writes through it. If a check in
        // this slot fails, Qt Test skips the test slots, so they do not run on half-filled tables.
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        QVERIFY(test::consignorFixture());
        // A second party beside C001. The tests type its code over a prefilled C001, so that a
        // name left over from the old code shows up as a mismatch.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc) VALUES "
                                       "('C002', '宁波港务代理有限公司', 'NB PORT', 1, 0)")));
        // One job for each way the default quantity is found: air export, sea export, sea import,
        // and a job without cargo figures. JP also carries the confirmation and audit tests, and
        // JD stays without fees so that profitOfEmptyLists finds empty lists.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES "
                                       "('JA', 'JA', '空运出口', '新建', 0), ('JS', 'JS', '海运出口', '新建', 0),"
                                       " ('JP', 'JP', '海运进口', '新建', 0), ('JD', 'JD', '海运出口', '新建', 0)")));
        // The two cargo figures differ within a job so that taking the wrong one is noticed: JA
        // must give 12.5 and not 2, JS must give 3 and not 8. JP has the same volume and LCL mark
        // as JS but is an import, and JD has nulls in both figures.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, jfzl, tj, lcl) VALUES "
                                       "('JA', 12.5, 2, 0), ('JS', 8, 3, 1), ('JP', 7, 3, 1), ('JD', NULL, NULL, 0)")));
        // Currencies with and without a rate to CNY today.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_currencykind (curid) SELECT c FROM (VALUES ('CNY'), ('USD'),"
                                       " ('HKD'), ('GBP'), ('JPY')) AS v (c)"
                                       " WHERE NOT EXISTS (SELECT 1 FROM inf_currencykind k WHERE k.curid = v.c)")));
        // Rates that hold today, whatever the day the test runs.
        QVERIFY(feeExec(QStringLiteral("DELETE FROM inf_exchangerate WHERE ycur = 'USD' AND scur = 'CNY'")));
        // The rate is quoted for 100 units, so 712.34 makes 7.1234 yuan for one dollar, the figure
        // the tests below expect. The range runs 30 days to either side of the current date.
        // Earlier USD rows were deleted above, so no other rate can apply to the pair.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate,"
                                       " lapsedate) VALUES ('USD', 'CNY', 100, 712.34, current_date - 30, current_date + 30)")));
        // Users for the row scopes: two of department 01, one of 02, one without.
        QVERIFY(feeExec(QStringLiteral(
            "INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES "
            "(21, '00070005', ';A3;C3;G3;E3', 1), (22, '00070005', ';A2;C2', 1), (23, '00070005', ';A1;C1', 1),"
            " (24, '00070005', ';N0', 1), (25, '00070005', ';A1;I0;J0', 1)")));
        // Each works in every business: a fee command asks its job's business too.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)"
                                       " SELECT r, m, ';F1', 1 FROM unnest(ARRAY[21, 22, 23, 24, 25, 26]) r,"
                                       " unnest(ARRAY['00010020', '00080005', '00210020', '00280005']) m"
                                       " ON CONFLICT DO NOTHING")));
        // The departments are laid out for the A2 scope. U_DEP, U_OWN and U_MATE share 01, while
        // U_FAR is in 02. U_NODEP and U_LONE both have a null department: two nulls must not count
        // as the same department, so U_NODEP may not see the fee of U_LONE.
        QVERIFY(feeExec(QStringLiteral(
            "INSERT INTO inf_user (userid, cname, rolecode, depid, nullity) VALUES "
            "('U_ALL', '全部', '21;', '02', 1), ('U_DEP', '部门', '22;', '01', 1), ('U_OWN', '本人', '23;', '01', 1),"
            " ('U_NONE', '无', '24;', '01', 1), ('U_NODEP', '无部门', '22;', NULL, 1),"
            " ('U_MATE', '同事', '23;', '01', 1), ('U_FAR', '别部', '23;', '02', 1), ('U_I0', '其它', '25;', '02', 1),"
            " ('U_LONE', '无部门二', '23;', NULL, 1)")));
        // J1 gets one ordinary receivable for each of four owners, so the list a user sees tells
        // exactly which scope was applied.
        save(QStringLiteral("R_OWN"), QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("10.00"), 0,
             QStringLiteral("U_OWN"));
        save(QStringLiteral("R_MATE"), QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("20.00"), 0,
             QStringLiteral("U_MATE"));
        save(QStringLiteral("R_FAR"), QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("30.00"), 0,
             QStringLiteral("U_FAR"));
        save(QStringLiteral("R_LONE"), QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("35.00"), 0,
             QStringLiteral("U_LONE"));
        // The one fee with the special mark. It is outside the ordinary scopes: even a user with
        // A3 does not get it listed, and it takes I0 to see it and J0 to edit it.
        save(QStringLiteral("R_SPEC"), QStringLiteral("J1"), QStringLiteral("CNY"), QStringLiteral("40.00"), 0,
             QStringLiteral("U_FAR"), QStringLiteral("1"));
        // A payable on the same job. It belongs in the second grid, so it would show up in
        // rowScopes if the lists mixed the directions.
        save(QStringLiteral("P_FAR"), QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("5.00"), 1,
             QStringLiteral("U_FAR"));
    }

    // Qt Test calls this before each slot and before each data row. Tests that switch to a user
    // with fewer rights therefore do not have to switch back.
    void init() { setUser(QStringLiteral("ADMIN")); }

    // An empty job is refused with a message before a window is made. The driver is there to count
    // windows: should one open after all, it is closed at once and the count is 1 instead of 0.
    void emptyJobOpensNothing()
    {
        test::MessageRecorder rec;
        ModalDriver modal;
        ShowJobFees(nullptr, QString(), 0, QStringLiteral("00010020"));
        QCOMPARE(rec.lastText(), QStringLiteral("请选择工作号码!"));
        QCOMPARE(rec.last().title, QStringLiteral("提示"));
        QCOMPARE(modal.opened, 0);
    }

    void exportFlag_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("exportJob");
        // True and false are both expected once with direction 0 and once with direction 1, so a
        // flag that simply followed the direction would fail on some row.
        QTest::newRow("air export") << "00010020" << 1 << true;
        QTest::newRow("bill window") << "00010055" << 1 << true;
        QTest::newRow("air import") << "00080005" << 0 << false;
        QTest::newRow("sea export") << "00210020" << 0 << true;
        QTest::newRow("sea import") << "00280005" << 1 << false;
    }
    void exportFlag()
    {
        QFETCH(QString, code);
        QFETCH(int, direction);
        QFETCH(bool, exportJob);
        QCOMPARE(ExportFlagOf(code, direction), exportJob);
        // Starts as the opposite of what is expected, so the comparison after the call can succeed
        // only if the callback read the flag from the window.
        bool shownFlag = !exportJob;
        QString caption;
        ModalDriver modal([&](QDialog &d) {
            auto *w = qobject_cast<frmFeeYw *>(&d);
            QVERIFY(w);
            shownFlag = w->bCK;
            w->show(); // the form's look is put on as it shows
            caption = w->windowTitle();
            QCOMPARE(w->ui()->txtConsignCode->text(), QStringLiteral("J1"));
            // The window has to fit a screen of 1280 by 720. A QVERIFY in the callback leaves the
            // callback alone; the failure is recorded, and ShowJobFees then returns as usual.
            QVERIFY(w->width() <= 1280 && w->height() <= 720);
        });
        ShowJobFees(nullptr, QStringLiteral("J1"), direction, code);
        QCOMPARE(modal.opened, 1);
        QCOMPARE(shownFlag, exportJob);
        QCOMPARE(caption, QStringLiteral("费用工作号[J1]"));
    }

    void rowScopes_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("fees");
        // The expected lists are in alphabetical order because the test sorts what the grid shows.
        // Taking U_DEP as the example: department 01 holds the owners of R_OWN and R_MATE, R_FAR
        // belongs to department 02, R_LONE to nobody's department, and R_SPEC needs I0.
        QTest::newRow("A3 all") << "U_ALL" << QStringList{"R_FAR", "R_LONE", "R_MATE", "R_OWN"};
        QTest::newRow("A2 department") << "U_DEP" << QStringList{"R_MATE", "R_OWN"};
        QTest::newRow("A1 own") << "U_OWN" << QStringList{"R_OWN"};
        QTest::newRow("no scope") << "U_NONE" << QStringList{};
        QTest::newRow("A2 without department") << "U_NODEP" << QStringList{};
        // This user also holds A1 but owns no fee, so the single row comes from I0 alone.
        QTest::newRow("I0 adds other fees") << "U_I0" << QStringList{"R_SPEC"};
    }
    void rowScopes()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, fees);
        setUser(user);
        test::MessageRecorder rec;
        auto w = openWindow(QStringLiteral("J1"));
        QStringList shown = column(w->Grid1(), QStringLiteral("费用单号"));
        // Sorting makes the comparison independent of the order in which the grid lists its rows.
        shown.sort();
        QCOMPARE(shown, fees);
        // An empty scope is no error.
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        if (fees.contains(QStringLiteral("R_SPEC"))) {
            const int r = rowOf(w->Grid1(), QStringLiteral("R_SPEC"));
            // A special fee is told apart from the others by red text, which is checked on its
            // second column.
            QCOMPARE(w->Grid1()->cellForeColor(2, r), QColor(255, 0, 0));
        }
    }

    void rowButtons_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<bool>("edit");
        QTest::newRow("C3 edits any") << "U_ALL" << "R_MATE" << true;
        QTest::newRow("C2 edits a colleague's") << "U_DEP" << "R_MATE" << true;
        QTest::newRow("C1 edits own") << "U_OWN" << "R_OWN" << true;
        QTest::newRow("other fee by J0") << "U_I0" << "R_SPEC" << true;
    }
    void rowButtons()
    {
        QFETCH(QString, user);
        QFETCH(QString, fee);
        QFETCH(bool, edit);
        setUser(user);
        auto w = openWindow(QStringLiteral("J1"));
        const int r = rowOf(w->Grid1(), fee);
        QVERIFY(r > 0);
        // The arguments are direction, column and row. The command buttons depend on the fee
        // clicked, so the click has to come before the enabled states are read.
        w->GridClick(0, 2, r);
        QCOMPARE(w->ui()->CmdEditI->isEnabled(), edit);
        // U_DEP may edit but holds no delete right.
        if (user == u"U_DEP")
            QVERIFY(!w->ui()->CmdDelI->isEnabled());
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("commission");
        QTest::addColumn<QString>("total");
        // The first two rows differ in the unit alone. 0.4 CBM is charged as a whole one, 1 x 100
        // = 100.00, while 0.4 KG stays as it is, 0.4 x 100 = 40.00.
        QTest::newRow("CBM counts one") << "CBM" << "0.4" << "100" << "0" << "100.00" << "0.00" << "100.00";
        QTest::newRow("KG as it is") << "KG" << "0.4" << "100" << "0" << "40.00" << "0.00" << "40.00";
        QTest::newRow("container above one") << "20'GP" << "2" << "50.5" << "0" << "101.00" << "0.00" << "101.00";
        QTest::newRow("commission 5 %") << "KG" << "1" << "200" << "5" << "200.00" << "10.00" << "190.00";
        // 3 x 33.33 = 99.99, and 12.5 % of that is 12.49875, which is shown as 12.50. The total is
        // 99.99 - 12.50 = 87.49.
        QTest::newRow("commission rounds") << "KG" << "3" << "33.33" << "12.5" << "99.99" << "12.50" << "87.49";
    }
    void amounts()
    {
        QFETCH(QString, unit);
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, percent);
        QFETCH(QString, sum);
        QFETCH(QString, commission);
        QFETCH(QString, total);
        test::MessageRecorder rec;
        auto d = newDialog(nullptr, QStringLiteral("J1"));
        auto *u = d->ui();
        u->cboMeasureUnitID->setEditText(unit);
        // The boxes come prefilled and typed keys are added to what is already there, so each box
        // is emptied first. Otherwise a quantity typed after a prefilled 0 would no longer be the
        // text of the data row.
        u->cboAmount->setEditText(QString());
        QTest::keyClicks(u->cboAmount, quantity);
        u->cboUnitPrice->setEditText(QString());
        QTest::keyClicks(u->cboUnitPrice, price);
        u->txtCommisionProportion->clear();
        QTest::keyClicks(u->txtCommisionProportion, percent);
        // The results are read after this click. The keys typed above supply the operands, the
        // button has the amounts worked out from them.
        QTest::mouseClick(u->CmdAutoCale, Qt::LeftButton);
        QCOMPARE(u->txtExpenseSum->text(), sum);
        QCOMPARE(u->txtCommision->text(), commission);
        QCOMPARE(u->Text2->text(), total);
    }

    void quantityFromJob_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("quantity");
        // Air export takes the chargeable figure (12.5 for JA), LCL sea export the volume (3 for
        // JS). The import JP gets 0 although its volume is 3 too, and the null figures of JD also
        // end as 0 and not as an empty box.
        QTest::newRow("air export weight") << "JA" << "12.5";
        QTest::newRow("sea export LCL volume") << "JS" << "3";
        QTest::newRow("sea import") << "JP" << "0";
        QTest::newRow("no cargo") << "JD" << "0";
    }
    void quantityFromJob()
    {
        QFETCH(QString, job);
        QFETCH(QString, quantity);
        test::MessageRecorder rec;
        auto d = newDialog(nullptr, job);
        QCOMPARE(d->ui()->cboAmount->currentText(), quantity);
        // A new fee from the fee window starts without a party.
        QVERIFY(d->ui()->txtBalanceUnit->text().isEmpty());
        QVERIFY(d->ui()->txtBalanceUnitID->text().isEmpty());
        // The fee number is given when the dialog starts, before anything is stored. Tests that
        // expect a refused save rely on it: they read the number first and then look for it in the
        // table.
        QVERIFY(!d->ui()->txtExpenseID->text().isEmpty());
    }

    // A client granted to some users only: the job's own client is a party
    // of its fees for whoever works the job; another such client is refused
    // in words naming it and why.
    void jobClientTakenWithoutGrant_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name"); // empty: refused
        QTest::newRow("the job's client") << "C001" << "上海远航国际贸易有限公司";
        QTest::newRow("another client") << "C009" << "";
    }
    void jobClientTakenWithoutGrant()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        // The insert may meet its own row from the previous data row, since both rows of the table
        // run on the same database, so a conflict is ignored.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc, chkwtdw) VALUES "
                                       "('C009', '别人的客户', 'OTHER', 1, 0, 1) ON CONFLICT (khbm) DO NOTHING")));
        QVERIFY(feeExec(QStringLiteral("UPDATE d_khzb SET chkwtdw = 1 WHERE khbm = 'C001'")));
        // The rights cache has to be emptied after the login changes, or the answers kept for the
        // previous user could still be used.
        core::editLogin().userId = QStringLiteral("U_OWN");
        core::ResetRightsCache();
        // A failed check returns from the slot early. The guard still runs then, so C001 does not
        // stay restricted for the later tests that use it as an ordinary party.
        const auto restore = qScopeGuard([] {
            feeExec(QStringLiteral("UPDATE d_khzb SET chkwtdw = 0 WHERE khbm = 'C001'"));
            core::editLogin().userId = QStringLiteral("ADMIN");
            core::ResetRightsCache();
        });
        test::MessageRecorder rec;
        // The lookup a refused code may open is closed unanswered.
        int lookups = 0;
        // The hook counts into a local variable by reference. The guard below is declared after
        // that variable and so runs before it goes out of scope, which keeps the hook from ever
        // writing to a dead counter.
        const ui::ModalHook before = ui::setModalHook([&lookups](QDialog &) {
            ++lookups;
            return int(QDialog::Rejected);
        });
        const auto unhook = qScopeGuard([&before] { ui::setModalHook(before); });
        auto d = newDialog(nullptr, QStringLiteral("J1"));
        d->show();
        d->activateWindow();
        // Key and focus handling depend on the window being active. Without this wait the focus
        // set below may not take effect and the keys would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        auto *u = d->ui();
        u->txtBalanceUnit->setFocus();
        // Mind the control names: txtBalanceUnit holds the party's code, and txtBalanceUnitID
        // holds its name. A code is typed here, and the name box is checked afterwards.
        QTest::keyClicks(u->txtBalanceUnit, code);
        QTest::keyClick(u->txtBalanceUnit, Qt::Key_Return);
        if (name.isEmpty()) {
            // A refused code leaves the name empty, so the pair cannot pass for a chosen party.
            // The message has to name the code and say that the client is not granted to this
            // user.
            QVERIFY(u->txtBalanceUnitID->text().isEmpty());
            QVERIFY2(rec.texts().join(u'|').contains(QStringLiteral("客户“C009”是未授权给您的委托单位")),
                     qPrintable(rec.texts().join(u'|')));
        } else {
            QCOMPARE(u->txtBalanceUnitID->text(), name);
            QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
            // The job's own client is resolved from the code alone; opening the lookup for it
            // would count as a failure.
            QCOMPARE(lookups, 0);
        }
    }

    void enterMovesOnAndLooksUp()
    {
        test::MessageRecorder rec;
        auto d = newDialog(nullptr, QStringLiteral("J1"));
        d->show();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        auto *u = d->ui();
        u->txtBalanceUnit->setFocus();
        QTest::keyClicks(u->txtBalanceUnit, QStringLiteral("C002"));
        // Enter does two things: it looks up the code and fills in the name, and it passes the
        // focus on to the next box.
        QTest::keyClick(u->txtBalanceUnit, Qt::Key_Return);
        QCOMPARE(u->txtBalanceUnitID->text(), QStringLiteral("宁波港务代理有限公司"));
        QVERIFY(!u->txtBalanceUnit->hasFocus());
        // The fee type by its code's first characters, taken by Enter.
        u->txtExpenseTypeID->setFocus();
        // The list of fee types opens on focus alone, before a key is pressed.
        QVERIFY(d->typeList()->isVisible());
        // 320 is just the beginning of a code. Enter takes the match 3201 from the list and fills
        // three boxes from it: the code shown, the name and the key. Then the list closes and the
        // focus goes to the currency.
        QTest::keyClicks(u->txtExpenseTypeID, QStringLiteral("320"));
        QTest::keyClick(u->txtExpenseTypeID, Qt::Key_Return);
        QCOMPARE(u->txtExpenseTypeID->text(), QStringLiteral("3201"));
        QCOMPARE(u->txtExpenseTypeName->text(), QStringLiteral("文件费"));
        QCOMPARE(u->txtExpenseTypeKey->text(), QStringLiteral("3201"));
        QVERIFY(!d->typeList()->isVisible());
        QVERIFY(u->cboExpenseCurrID->hasFocus());
    }

    void rateOfCurrency_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        QTest::newRow("CNY") << "CNY" << "1" << "";
        QTest::newRow("USD") << "USD" << "7.1234" << "";
        // GBP is in the currency list but has no rate to CNY. The rate becomes 0 and a message
        // names the currency; an old rate must not stay beside the new currency.
        QTest::newRow("no rate today") << "GBP" << "0" << "汇率设置错误，不存在GBP和本位币的换算！";
    }
    void rateOfCurrency()
    {
        QFETCH(QString, currency);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        auto d = newDialog(nullptr, QStringLiteral("J1"));
        // Created after the dialog, so the last text can come only from choosing the currency and
        // not from opening the form.
        test::MessageRecorder rec;
        auto *u = d->ui();
        u->cboExpenseCurrID->setCurrentIndex(u->cboExpenseCurrID->findText(currency));
        // Setting the index from code does not emit activated, which Qt sends for a choice made by
        // the user. The test emits it to reach the dialog's handling of a new currency.
        emit u->cboExpenseCurrID->activated(u->cboExpenseCurrID->currentIndex());
        QCOMPARE(u->txtRate->text(), rate);
        QCOMPARE(rec.lastText(), message);
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("partyName");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("message");
        // Each row leaves one thing wrong. The last two show that the party is checked from either
        // side: a name without a code and a code without a name are both looked up and refused
        // when they are unknown.
        QTest::newRow("no party") << "" << "" << "CNY" << "结算单位不能为空！";
        QTest::newRow("no currency") << "C001" << "上海远航国际贸易有限公司" << "" << "币种不能为空！";
        QTest::newRow("unknown party name") << "" << "不存在的公司" << "CNY" << "您输入的结算单位不存在！";
        QTest::newRow("unknown party code") << "C999" << "" << "CNY" << "您输入的结算单位不存在！";
    }
    void saveRefusals()
    {
        QFETCH(QString, party);
        QFETCH(QString, partyName);
        QFETCH(QString, currency);
        QFETCH(QString, message);
        auto d = newDialog(nullptr, QStringLiteral("J1"));
        auto *u = d->ui();
        u->txtBalanceUnit->setText(party);
        u->txtBalanceUnitID->setText(partyName);
        // For a currency not in the list findText gives -1, and setting that index leaves the
        // combo box without a selection.
        u->cboExpenseCurrID->setCurrentIndex(u->cboExpenseCurrID->findText(currency));
        const QString feeNo = u->txtExpenseID->text();
        test::MessageRecorder rec;
        QVERIFY(!d->SaveFee());
        // The expected text may be any of the recorded messages, so the test does not depend on
        // what else is said around it.
        QVERIFY(rec.texts().contains(message));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE expenseid = ?"), {feeNo}), 0);
    }

    void saveNewFeeAndAgain()
    {
        auto w = openWindow(QStringLiteral("J2"));
        auto d = newDialog(w.get(), QStringLiteral("J2"), 1);
        // For this payable the stored columns must become binorout 1 and bck 2, as the comparison
        // below shows. So false is written as 2 and not as 0.
        d->bCK = false;
        auto *u = d->ui();
        u->txtBalanceUnit->setText(QStringLiteral("C002"));
        u->txtBalanceUnitID->setText(QStringLiteral("宁波港务代理有限公司"));
        u->txtExpenseTypeKey->setText(QStringLiteral("3102"));
        u->txtExpenseTypeName->setText(QStringLiteral("空运费"));
        u->cboExpenseCurrID->setCurrentIndex(u->cboExpenseCurrID->findText(QStringLiteral("USD")));
        // Selecting the currency from code does not announce a user's choice, so the currency is
        // applied by a direct call. The rate 7.1234 expected in the stored row belongs to it.
        d->ApplyCurrency();
        u->cboMeasureUnitID->setEditText(QStringLiteral("KG"));
        u->cboAmount->setEditText(QStringLiteral("12.5"));
        u->cboUnitPrice->setEditText(QStringLiteral("16"));
        u->txtCommisionProportion->setText(QStringLiteral("5"));
        d->CalcMinimumSum();
        const QString feeNo = u->txtExpenseID->text();
        test::MessageRecorder rec;
        QVERIFY(d->SaveFee());
        QCOMPARE(rec.lastText(), QStringLiteral("保存成功！"));
        // The sum is 12.5 x 16 = 200 and the commission 5 % of it, 10. The percentage is typed as
        // 5 but stored as the fraction 0.05. The fee is stored with validateflag 1, so this way of
        // saving also confirms it. ADMIN is the user that init() set.
        QCOMPARE(feeValue(QStringLiteral("SELECT expensesum::text || '|' || commision::text || '|'"
                                         " || commisionproportion::text || '|' || binorout || '|' || bck || '|'"
                                         " || validateflag || '|' || operator || '|' || rate::text"
                                         " FROM bus_expense WHERE expenseid = ?"),
                           {feeNo}),
                 QStringLiteral("200.0000|10.0000|0.05000000|1|2|1|ADMIN|7.12340000"));
        QVERIFY(feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechgrate WHERE expenseid = ? AND delflag = 0"),
                         {feeNo})
                > 0);
        // The opener's list was reloaded with the new fee.
        QVERIFY(rowOf(w->Grid2(), feeNo) > 0);
        // Saved again with the flags changed: still one flags row.
        u->chkBLRTJ->setChecked(false);
        // The price changes with no explicit call to CalcMinimumSum this time. The stored sum must
        // still become 12.5 x 20 = 250, so the save may not write the old 200.
        u->cboUnitPrice->setEditText(QStringLiteral("20"));
        QVERIFY(d->SaveFee());
        // One row with blrtj 0 and bystj 1: the second save replaced the flags of the first, and
        // the flag that was left alone kept its value. A second insert would make the count 2.
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) || '|' || min(blrtj) || '|' || min(bystj)"
                                         " FROM bus_expensectl WHERE expenseid = ?"),
                          {feeNo}),
                 QStringLiteral("1|0|1"));
        QCOMPARE(feeValue(QStringLiteral("SELECT expensesum::text FROM bus_expense WHERE expenseid = ?"), {feeNo}),
                 QStringLiteral("250.0000"));
        // The first save turned the new fee into a stored one. Had the status stayed 1, saving
        // again would be treated as another new fee.
        QCOMPARE(d->EditStatus, 2);
    }

    void failedSaveKeepsEdits()
    {
        // A job for this test alone, because it is deleted below and the shared jobs are needed by
        // other slots.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES"
                                       " ('JGONE', 'JGONE', '海运出口', '新建', 0)")));
        auto d = newDialog(nullptr, QStringLiteral("JGONE"));
        auto *u = d->ui();
        u->txtBalanceUnit->setText(QStringLiteral("C001"));
        u->txtBalanceUnitID->setText(QStringLiteral("上海远航国际贸易有限公司"));
        u->cboUnitPrice->setEditText(QStringLiteral("88"));
        const QString feeNo = u->txtExpenseID->text();
        // The job is deleted at another desk before the save.
        QVERIFY(feeExec(QStringLiteral("DELETE FROM a_gzzb WHERE ywlsh = 'JGONE'")));
        test::MessageRecorder rec;
        QVERIFY(!d->SaveFee());
        // A prefix is compared because the text goes on with the cause of the failure.
        QVERIFY(rec.lastText().startsWith(QStringLiteral("保存失败！")));
        // The form has to stay as typed so that the user can try again or copy the entries. The
        // two counts that follow show that neither the fee nor its flags row was left behind by
        // the failed save.
        QCOMPARE(u->cboUnitPrice->currentText(), QStringLiteral("88"));
        QCOMPARE(u->txtBalanceUnit->text(), QStringLiteral("C001"));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE expenseid = ?"), {feeNo}), 0);
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expensectl WHERE expenseid = ?"), {feeNo}), 0);
    }

    void deleteRefusals_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("asked");
        // Both refusals come without a question: the user is not asked to confirm a deletion that
        // cannot be carried out.
        QTest::newRow("audited") << "audited" << "已经财务审核,不能删除!" << false;
        QTest::newRow("on a bill") << "bill" << "已经进入帐单,不能删除!" << false;
    }
    void deleteRefusals()
    {
        QFETCH(QString, state);
        QFETCH(QString, message);
        QFETCH(bool, asked);
        // The ids become D_audited and D_bill. The bill branch below names D_bill literally in its
        // SQL, so the state text in the table has to stay in step with it.
        const QString feeNo = QStringLiteral("D_") + state;
        save(feeNo, QStringLiteral("J2"), QStringLiteral("CNY"), QStringLiteral("12.00"), 0);
        if (state == u"audited")
            QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"), {feeNo}));
        else
            QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_account (accountid, consigncode, accountcurr) VALUES ('B1', 'J2', 'CNY')"))
                    && feeExec(QStringLiteral("INSERT INTO bus_accountdetail (accountid, expenseid) VALUES ('B1', 'D_bill')")));
        auto w = openWindow(QStringLiteral("J2"));
        const int r = rowOf(w->Grid1(), feeNo);
        QVERIFY(r > 0);
        // DeleteFeeRow acts on the active row of the grid for the given direction, so the row has
        // to be made active first.
        w->Grid1()->setActiveCell(1, r);
        test::MessageRecorder rec;
        w->DeleteFeeRow(0);
        QCOMPARE(rec.lastText(), message);
        // A message with buttons other than a single OK counts as a question. All recorded
        // messages are looked at, since a question would come before the final refusal.
        bool question = false;
        for (const auto &m : rec.messages())
            question = question || m.buttons != ui::Buttons::Ok;
        QCOMPARE(question, asked);
        QCOMPARE(feeValue(QStringLiteral("SELECT bdelflag FROM bus_expense WHERE expenseid = ?"), {feeNo}),
                 QStringLiteral("0"));
        QVERIFY(rowOf(w->Grid1(), feeNo) > 0);
    }

    // A written-off fee is not deleted: the receipt's payment on it stays,
    // and the window says why.
    void deleteRefusedWhileWrittenOff()
    {
        // 60 is owed and 25 of it will be covered, so the fee is partly written off. That is
        // already enough to refuse the deletion.
        save(QStringLiteral("D_WO"), QStringLiteral("J2"), QStringLiteral("CNY"), QStringLiteral("60.00"), 0);
        // Only an audited fee is written off.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = 'D_WO'")));
        // Both rows are written in one statement because the apportionment needs the aid that the
        // database gives the new receipt.
        QVERIFY(feeExec(QStringLiteral("WITH r AS (INSERT INTO bus_income (incomeamount, currid) VALUES (25, 'CNY') "
                                       "RETURNING aid) INSERT INTO bus_apportion (expenseid, bus_aid, "
                                       "expenseappamount, incomeappamount) SELECT 'D_WO', aid, 25, 25 FROM r")));
        auto w = openWindow(QStringLiteral("J2"));
        const int r = rowOf(w->Grid1(), QStringLiteral("D_WO"));
        QVERIFY(r > 0);
        w->Grid1()->setActiveCell(1, r);
        test::MessageRecorder rec;
        w->DeleteFeeRow(0);
        QVERIFY2(rec.lastText().contains(QStringLiteral("核销")), qPrintable(rec.lastText()));
        // The fee keeps its delete mark at 0 and its written-off amount at 25. The apportionment
        // counted next must also still be in force; a deletion that released the payment would
        // change that.
        QCOMPARE(feeValue(QStringLiteral("SELECT bdelflag || '|' || apportionamount::text FROM bus_expense"
                                         " WHERE expenseid = 'D_WO'")),
                 QStringLiteral("0|25.0000"));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_apportion WHERE expenseid = 'D_WO' AND delflag = 0")),
                 1);
        QVERIFY(rowOf(w->Grid1(), QStringLiteral("D_WO")) > 0);
        // The refused attempt leaves no entry of a deletion in the change history.
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechghistory WHERE expenseid = 'D_WO'"
                                         " AND operatetype = '删除'")),
                 0);
        bus_expense fee;
        // The data class is asked directly as well. It refuses with the same reason, so the rule
        // does not depend on the check made by the window.
        QVERIFY(!fee.DeleteWithWriteOffs(QStringLiteral("D_WO")));
        QVERIFY2(fee.lastError().message.contains(QStringLiteral("核销")), qPrintable(fee.lastError().message));
    }

    void confirmAndCancel()
    {
        // K_1 starts unconfirmed and K_AUD is made confirmed and audited. With both in one list,
        // confirming, withdrawing and the refusal to withdraw can be tried in turn.
        save(QStringLiteral("K_1"), QStringLiteral("JP"), QStringLiteral("CNY"), QStringLiteral("70.00"), 0);
        save(QStringLiteral("K_AUD"), QStringLiteral("JP"), QStringLiteral("CNY"), QStringLiteral("71.00"), 0);
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET validateflag = 1, bauditing = 1 WHERE expenseid = 'K_AUD'")));
        auto w = openWindow(QStringLiteral("JP"));
        spread::SpreadGrid *g = w->Grid1();
        test::MessageRecorder rec;
        g->setActiveCell(1, rowOf(g, QStringLiteral("K_1")));
        w->ConfirmOne(0);
        QCOMPARE(rec.lastText(), QStringLiteral("业务确认完成！"));
        QCOMPARE(feeValue(QStringLiteral("SELECT validateflag || '|' || validator FROM bus_expense WHERE expenseid = 'K_1'")),
                 QStringLiteral("1|ADMIN"));
        // The row is looked up again by its number, as a fee need not keep its row when the list
        // is refreshed. The grid has to show the new state without the window being opened anew.
        QCOMPARE(core::GetSpreadCellByField(g, rowOf(g, QStringLiteral("K_1")), QStringLiteral("业务确认")),
                 QStringLiteral("1"));
        // A second click withdraws it.
        w->ConfirmOne(0);
        QCOMPARE(rec.lastText(), QStringLiteral("取消业务确认完成！"));
        QCOMPARE(feeValue(QStringLiteral("SELECT validateflag FROM bus_expense WHERE expenseid = 'K_1'")),
                 QStringLiteral("0"));
        g->setActiveCell(1, rowOf(g, QStringLiteral("K_AUD")));
        w->ConfirmOne(0);
        QCOMPARE(rec.lastText(), QStringLiteral("不能取消业务确认,该单据已经进行了财务审核"));
        QCOMPARE(feeValue(QStringLiteral("SELECT validateflag FROM bus_expense WHERE expenseid = 'K_AUD'")),
                 QStringLiteral("1"));
        // All at once: the question, then every unconfirmed row.
        rec.clear();
        // K_AUD is already confirmed, so K_1 is the one fee the closing message may name.
        w->ConfirmAll(0);
        // It says which fees it confirmed.
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("系统将业务确认应收项目的所有票据，确认吗？"),
                                           QStringLiteral("业务确认完成：费用 K_1")}));
        QCOMPARE(feeValue(QStringLiteral("SELECT validateflag FROM bus_expense WHERE expenseid = 'K_1'")),
                 QStringLiteral("1"));
        // Nothing left to confirm, or an empty list: said, with no question.
        for (int direction : {0, 1}) {
            rec.clear();
            w->ConfirmAll(direction);
            QCOMPARE(rec.texts(), QStringList{direction == 0 ? QStringLiteral("没有未业务确认的应收费用，没有确认任何费用。")
                                                             : QStringLiteral("没有未业务确认的应付费用，没有确认任何费用。")});
        }
        // A fee another desk changed since the list was read: refused,
        // named, before any question, and not confirmed.
        save(QStringLiteral("K_2"), QStringLiteral("JP"), QStringLiteral("CNY"), QStringLiteral("72.00"), 0);
        // The window is opened before the direct update, so it holds the old amount of 72 while
        // the table says 73. In the other order the list would already be current and there would
        // be nothing to refuse.
        auto again = openWindow(QStringLiteral("JP"));
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET unitprice = 73, expensesum = 73 WHERE expenseid = 'K_2'")));
        rec.clear();
        again->ConfirmAll(0);
        QVERIFY2(rec.questions().isEmpty(), qPrintable(rec.questions().join(u'|')));
        QVERIFY2(rec.lastText().contains(QStringLiteral("K_2")) && rec.lastText().contains(QStringLiteral("已被其他用户修改")),
                 qPrintable(rec.texts().join(u'|')));
        QCOMPARE(feeValue(QStringLiteral("SELECT validateflag FROM bus_expense WHERE expenseid = 'K_2'")), QStringLiteral("0"));
    }

    // Confirming a payable is its own right (Q, by scope), not the list's
    // query (F), and needs the window's fee confirmation (B of the job
    // module); the bare letters of unscoped commands (E0, F0) confirm nothing.
    void payableConfirmationRight_data()
    {
        QTest::addColumn<QString>("fees");
        QTest::addColumn<QString>("job");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("confirms");
        // The first text holds the commands of the fee module, the second those of the air export
        // job module. The second and third rows differ just in the latter, so they show that Q3
        // confirms nothing without B0.
        QTest::newRow("query only") << ";B3;F1;F2;F3" << ";B0" << 1 << false;
        QTest::newRow("payable confirmation") << ";B3;Q3" << ";B0" << 1 << true;
        QTest::newRow("payable confirmation without fee confirmation") << ";B3;Q3" << ";J0" << 1 << false;
        QTest::newRow("export and other-fee un-audit letters") << ";A3;B3;E0;F0" << ";B0" << 0 << false;
        QTest::newRow("receivable confirmation") << ";A3;E3" << ";B0" << 0 << true;
    }
    void payableConfirmationRight()
    {
        QFETCH(QString, fees);
        QFETCH(QString, job);
        QFETCH(int, direction);
        QFETCH(bool, confirms);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // Every data row needs its own role, user and fee, because the rows written for earlier
        // ones stay in the database. The number comes from the row's tag and lies between 60 and
        // 1059, clear of the roles 21 to 27 used elsewhere. A new tag must not give the number of
        // an existing one.
        const int role = 60 + int(qHash(tag) % 1000);
        const QString user = QStringLiteral("U_Q%1").arg(role);
        // The third module is the business of the sea export job JS. It is granted in each row, so
        // a refusal cannot come from the user not working in that business.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES"
                                       " (?, '00070005', ?, 1), (?, '00010020', ?, 1), (?, '00210020', ';F1', 1)"),
                        {role, fees, role, job, role}));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, depid, nullity) VALUES (?, 'Q', ?, '01', 1)"),
                        {user, QString::number(role) + u';'}));
        const QString fee = QStringLiteral("QC%1").arg(role);
        // The user owns the fee, so it is listed even where the scope would cover own fees alone,
        // and the check for the row below can hold.
        save(fee, QStringLiteral("JS"), QStringLiteral("CNY"), QStringLiteral("12.00"), direction, user);
        setUser(user);
        auto w = openWindow(QStringLiteral("JS"));
        spread::SpreadGrid *g = direction == 0 ? w->Grid1() : w->Grid2();
        const int r = rowOf(g, fee);
        QVERIFY(r > 0);
        w->GridClick(direction, 2, r);
        // The button tells the answer in advance. The two calls below are made whatever it shows,
        // so the right is checked in the commands themselves as well.
        QCOMPARE((direction == 0 ? w->ui()->CmdAudSimpleI : w->ui()->cmdAudSimpleO)->isEnabled(), confirms);
        test::MessageRecorder rec;
        g->setActiveCell(1, r);
        w->ConfirmOne(direction);
        // ConfirmOne switches the state, ConfirmAll just adds confirmations. After both, a user
        // with the right leaves the fee at 1, and a user without it leaves it at 0.
        w->ConfirmAll(direction);
        QCOMPARE(feeValue(QStringLiteral("SELECT validateflag FROM bus_expense WHERE expenseid = ?"), {fee}),
                 confirms ? QStringLiteral("1") : QStringLiteral("0"));
        if (!confirms) {
            // Refused without a question, each time.
            QCOMPARE(rec.texts(), QStringList({core::kNoRightText, core::kNoRightText}));
        }
    }

    void dialogAudit()
    {
        save(QStringLiteral("A_UNC"), QStringLiteral("JP"), QStringLiteral("CNY"), QStringLiteral("80.00"), 0);
        save(QStringLiteral("A_AUD"), QStringLiteral("JP"), QStringLiteral("CNY"), QStringLiteral("81.00"), 0);
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET validateflag = 1, bauditing = 1 WHERE expenseid = 'A_AUD'")));
        auto w = openWindow(QStringLiteral("JP"));
        // The two fees show the order of the states: A_UNC is not confirmed and cannot be audited
        // yet, A_AUD is audited and can neither be audited again nor saved.
        for (const QString &feeNo : {QStringLiteral("A_UNC"), QStringLiteral("A_AUD")}) {
            w->Grid1()->setActiveCell(1, rowOf(w->Grid1(), feeNo));
            test::MessageRecorder rec;
            bool saveEnabled = true;
            QString shownFee;
            ModalDriver modal([&](QDialog &dlg) {
                auto *d = qobject_cast<frmFeeYwDetail *>(&dlg);
                QVERIFY(d);
                shownFee = d->ui()->txtExpenseID->text();
                saveEnabled = d->ui()->CmdSaveValidate->isEnabled();
                d->AuditFee();
            });
            // The callback runs inside this call, so the variables it fills are ready when the
            // call returns. The fee number read there also shows that the dialog took the active
            // row.
            w->OpenFeeDialog(0);
            QCOMPARE(modal.opened, 1);
            QCOMPARE(shownFee, feeNo);
            if (feeNo == u"A_UNC") {
                QVERIFY(saveEnabled);
                QCOMPARE(rec.lastText(), QStringLiteral("该费用还未经业务确认,不能审核"));
                QCOMPARE(feeValue(QStringLiteral("SELECT bauditing FROM bus_expense WHERE expenseid = 'A_UNC'")),
                         QStringLiteral("0"));
            } else {
                QVERIFY(!saveEnabled);
                QCOMPARE(rec.lastText(), QStringLiteral("已经审核,不能再审核!"));
            }
        }
    }

    void stepping()
    {
        auto w = openWindow(QStringLiteral("J1"));
        spread::SpreadGrid *g = w->Grid1();
        QVERIFY(g->MaxRows() >= 2);
        // Starting on the row before the last makes the first step reach the end and the second
        // one run against it. The second must keep the last fee on show and switch off the next
        // button, not wrap round or empty the form.
        g->setActiveCell(1, g->MaxRows() - 1);
        const QString last = core::GetSpreadCellByField(g, g->MaxRows(), QStringLiteral("费用单号"));
        test::MessageRecorder rec;
        ModalDriver modal([&](QDialog &dlg) {
            auto *d = qobject_cast<frmFeeYwDetail *>(&dlg);
            d->StepFee(1);
            QCOMPARE(d->ui()->txtExpenseID->text(), last);
            d->StepFee(1);
            QVERIFY(!d->ui()->CmdNext->isEnabled());
            QCOMPARE(d->ui()->txtExpenseID->text(), last);
        });
        w->OpenFeeDialog(0);
        QCOMPARE(modal.opened, 1);
    }

    // The steps go from the fee shown, in the grid's order, wherever the
    // grid's active row went meanwhile (a reload after a save).
    void steppingFollowsTheGridFromTheShownFee()
    {
        auto w = openWindow(QStringLiteral("J1"));
        spread::SpreadGrid *g = w->Grid1();
        QVERIFY(g->MaxRows() >= 3);
        const auto feeAt = [g](int r) { return core::GetSpreadCellByField(g, r, QStringLiteral("费用单号")).trimmed(); };
        // The middle one of the first three rows, so that there is a neighbour on both sides to
        // compare with.
        g->setActiveCell(1, 2);
        const QString shown = feeAt(2), before = feeAt(1), after = feeAt(3);
        test::MessageRecorder rec;
        ModalDriver modal([&](QDialog &dlg) {
            auto *d = qobject_cast<frmFeeYwDetail *>(&dlg);
            QCOMPARE(d->ui()->txtExpenseID->text().trimmed(), shown);
            // The active row is sent to the end before the first two steps. A step counted from it
            // would land near the end of the list; the expected fees lie next to the one shown in
            // the dialog.
            g->setActiveCell(1, g->MaxRows());
            d->StepFee(-1);
            QCOMPARE(d->ui()->txtExpenseID->text().trimmed(), before);
            g->setActiveCell(1, g->MaxRows());
            d->StepFee(1);
            QCOMPARE(d->ui()->txtExpenseID->text().trimmed(), shown);
            d->StepFee(1);
            QCOMPARE(d->ui()->txtExpenseID->text().trimmed(), after);
        });
        w->OpenFeeDialog(0);
        QCOMPARE(modal.opened, 1);
    }

    void profitPerCurrency()
    {
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES"
                                       " ('JPR', 'JPR', '海运出口', '新建', 0)")));
        save(QStringLiteral("PR1"), QStringLiteral("JPR"), QStringLiteral("USD"), QStringLiteral("100.00"), 0);
        save(QStringLiteral("PR2"), QStringLiteral("JPR"), QStringLiteral("CNY"), QStringLiteral("250.00"), 0);
        // The commission is taken off the income: 250 - 200 leaves 50, which is the CNY income in
        // the table below.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET commision = 200 WHERE expenseid = 'PR2'")));
        save(QStringLiteral("PP1"), QStringLiteral("JPR"), QStringLiteral("USD"), QStringLiteral("30.00"), 1);
        save(QStringLiteral("PP2"), QStringLiteral("JPR"), QStringLiteral("HKD"), QStringLiteral("20.00"), 1);
        auto w = openWindow(QStringLiteral("JPR"));
        test::MessageRecorder rec;
        w->OpenProfit();
        // The profit window is not modal. It is still open when OpenProfit returns, so the test
        // can read it, calculate again and close it at the end.
        frmFeeYwTj *p = w->profitWindow();
        QVERIFY(p && p->isVisible());
        spread::SpreadGrid *g = p->ui()->Grid1;
        QStringList rows;
        for (int r = 1; r <= g->MaxRows(); ++r)
            rows << QStringList{g->GetText(1, r), g->GetText(2, r), g->GetText(3, r), g->GetText(4, r)}.join(u'/');
        // One row for each currency that occurs on either side, as currency, income, outlay and
        // difference. HKD occurs among the payables alone and still gets its row, with an income
        // of 0.00 and a negative difference.
        QCOMPARE(rows, (QStringList{QStringLiteral("USD/100.00/30.00/70.00"), QStringLiteral("CNY/50.00/0.00/50.00"),
                                    QStringLiteral("HKD/0.00/20.00/-20.00")}));
        // HKD has no rate today: the totals stay empty.
        QCOMPARE(rec.lastText(), QStringLiteral("费用项目()的HKD--CNY未设置正确的折算汇率!"));
        // With one currency that cannot be converted no total is shown, since a sum of the
        // remaining ones would look complete.
        QVERIFY(p->ui()->txtIncome->text().isEmpty());
        // The rate begins and ends on the current date, so it also shows that both ends of the
        // range count. 91.5 for 100 makes 0.915 yuan for one dollar.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate,"
                                       " lapsedate) VALUES ('HKD', 'CNY', 100, 91.5, current_date, current_date)")));
        QVERIFY(p->CalcProfit());
        // The income is 100 x 7.1234 + 50 = 762.34. The outlay is 30 x 7.1234 = 213.70, rounded,
        // plus 20 x 0.915 = 18.30, together 232.00. The difference is 530.34.
        QCOMPARE(p->ui()->txtIncome->text(), QStringLiteral("762.34"));
        QCOMPARE(p->ui()->txtOutcome->text(), QStringLiteral("232.00"));
        QCOMPARE(p->ui()->txtLr->text(), QStringLiteral("530.34"));
        p->close();
    }

    // The profit is the two totals shown, to the cent: each converted
    // figure rounded before it is added (0.498638 + 0.494704 yuan would show
    // 0.50 and 0.49 beside a profit of 0.00).
    void profitIsItsTotalsToTheCent()
    {
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES"
                                       " ('JCT', 'JCT', '海运出口', '新建', 0)")));
        // The amounts are chosen for their rounding. 0.07 dollars make 0.498638 yuan, shown as
        // 0.50, and the payable in JPY comes to 0.494704, shown as 0.49. Subtracted before
        // rounding they would give 0.003934 and a profit of 0.00.
        save(QStringLiteral("CT1"), QStringLiteral("JCT"), QStringLiteral("USD"), QStringLiteral("0.07"), 0);
        save(QStringLiteral("CT2"), QStringLiteral("JCT"), QStringLiteral("JPY"), QStringLiteral("10.28"), 1);
        auto w = openWindow(QStringLiteral("JCT"));
        test::MessageRecorder rec;
        w->OpenProfit();
        frmFeeYwTj *p = w->profitWindow();
        QVERIFY(p);
        p->ui()->cboCurrency->setCurrentIndex(p->ui()->cboCurrency->findText(QStringLiteral("CNY")));
        QVERIFY(p->CalcProfit());
        QCOMPARE(p->ui()->txtIncome->text(), QStringLiteral("0.50"));
        QCOMPARE(p->ui()->txtOutcome->text(), QStringLiteral("0.49"));
        QCOMPARE(p->ui()->txtLr->text(), QStringLiteral("0.01"));
        p->close();
    }

    void profitOfEmptyLists()
    {
        auto w = openWindow(QStringLiteral("JD"));
        test::MessageRecorder rec;
        w->OpenProfit();
        frmFeeYwTj *p = w->profitWindow();
        QCOMPARE(p->ui()->Grid1->MaxRows(), 0);
        // No fees means a real zero, shown as 0.00 without a message. An empty box is kept for
        // totals that could not be worked out.
        QCOMPARE(p->ui()->txtLr->text(), QStringLiteral("0.00"));
        QVERIFY(rec.isEmpty());
        p->close();
    }

    // A retyped party code and its name are one pair however the box is left.
    void partyPairOnLeaving_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("Tab") << "C002" << "tab" << "宁波港务代理有限公司" << "";
        QTest::newRow("Enter") << "C002" << "enter" << "宁波港务代理有限公司" << "";
        QTest::newRow("click") << "C002" << "click" << "宁波港务代理有限公司" << "";
        QTest::newRow("focus loss") << "C002" << "lose" << "宁波港务代理有限公司" << "";
        QTest::newRow("save button") << "C002" << "save" << "宁波港务代理有限公司" << "";
        // For an unknown code the text stays as typed so that it can be corrected, but the old
        // name has to go. An emptied box loses its name too, and that without a complaint.
        QTest::newRow("unknown code, Tab") << "WT999" << "tab" << ""
                                           << "代码“WT999”不存在，请重新输入或从列表中选择！";
        QTest::newRow("emptied, Tab") << "" << "tab" << "" << "";
    }
    void partyPairOnLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        QFETCH(QString, name);
        QFETCH(QString, message);
        test::MessageRecorder rec;
        ModalDriver modal;
        auto d = newDialog(nullptr, QStringLiteral("J1"));
        d->show();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        auto *u = d->ui();
        // The party as prefilled, then overtyped.
        u->txtBalanceUnit->setText(QStringLiteral("C001"));
        u->txtBalanceUnitID->setText(QStringLiteral("上海远航国际贸易有限公司"));
        u->txtBalanceUnit->setFocus();
        u->txtBalanceUnit->selectAll();
        // Deleting is a step of its own because of the row with no typed text: typing nothing over
        // a selection would leave C001 in the box.
        QTest::keyClick(u->txtBalanceUnit, Qt::Key_Delete);
        QTest::keyClicks(u->txtBalanceUnit, typed);
        rec.clear();
        // Leaves the box in the way the row names. The remark box is offered as the place to go
        // to, and the save button is for the row that presses it directly from the party box.
        test::leaveBox(u->txtBalanceUnit, leave, u->txtExpenseRemark, u->CmdSaveValidate);
        QCOMPARE(u->txtBalanceUnitID->text(), name);
        QCOMPARE(u->txtBalanceUnit->text(), typed);
        if (qEnvironmentVariableIsSet("VT_SCREENSHOT_DIR") && leave == u"tab")
            d->grab().save(QDir(qEnvironmentVariable("VT_SCREENSHOT_DIR"))
                               .filePath(QStringLiteral("fee-dialog-party-tab-") + typed + QStringLiteral(".png")));
        // Without an expected message the test just rules out a complaint about an unknown code.
        // Other messages are allowed, since the row that saves may report on its save.
        if (message.isEmpty())
            QVERIFY2(!rec.texts().join(u'|').contains(QStringLiteral("不存在")), qPrintable(rec.texts().join(u'|')));
        else
            QCOMPARE(rec.texts().first(), message);
        // An unknown code is answered with a message here, and no lookup window is opened for it.
        QCOMPARE(modal.opened, 0);
        // Saving straight from the box must first resolve the typed code. Otherwise the fee could
        // be stored with C002 and the name of C001.
        if (leave == u"save") {
            const QString feeNo = u->txtExpenseID->text();
            QCOMPARE(feeValue(QStringLiteral("SELECT balanceunitid || '|' || balanceunitname FROM bus_expense"
                                             " WHERE expenseid = ?"),
                              {feeNo}),
                     QStringLiteral("C002|宁波港务代理有限公司"));
        }
    }

    // The fee type brings its default currency; a typed currency is taken.
    void currencyOfTypeAndTyped_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        QTest::newRow("type 3101 brings USD") << "3101" << "" << "" << "USD" << "7.1234" << "";
        // The typed rows use type 3201, which brings CNY, so that the USD at the end can come only
        // from typing. The first of them is in small letters and has to be taken as USD.
        QTest::newRow("typed usd, Enter") << "3201" << "usd" << "enter" << "USD" << "7.1234" << "";
        QTest::newRow("typed USD, Tab") << "3201" << "USD" << "tab" << "USD" << "7.1234" << "";
        // An unknown currency is not kept in the box. It goes back to the CNY of the fee type,
        // with the rate 1 that belongs to it.
        QTest::newRow("unknown currency") << "3201" << "XYZ" << "enter" << "CNY" << "1"
                                          << "币种“XYZ”不存在，请从列表中选择！";
    }
    void currencyOfTypeAndTyped()
    {
        QFETCH(QString, type);
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QFETCH(QString, currency);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        // The default currencies are set here so that the expectations rest on the test's own
        // values. They stay in the table after it.
        QVERIFY(feeExec(QStringLiteral("UPDATE info_expensetype SET defcurrid = 'USD' WHERE expensetypeid = '3101'")));
        QVERIFY(feeExec(QStringLiteral("UPDATE info_expensetype SET defcurrid = 'CNY' WHERE expensetypeid = '3201'")));
        test::MessageRecorder rec;
        auto d = newDialog(nullptr, QStringLiteral("J1"));
        d->show();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        auto *u = d->ui();
        u->txtExpenseTypeID->setFocus();
        QTest::keyClicks(u->txtExpenseTypeID, type);
        QTest::keyClick(u->txtExpenseTypeID, Qt::Key_Return);
        QCOMPARE(u->txtExpenseTypeKey->text(), type);
        if (!typed.isEmpty()) {
            QVERIFY(u->cboExpenseCurrID->hasFocus());
            // The fee type has already filled the box, so its text is selected for the typed one
            // to replace it.
            u->cboExpenseCurrID->lineEdit()->selectAll();
            QTest::keyClicks(u->cboExpenseCurrID, typed);
            QTest::keyClick(u->cboExpenseCurrID, key == u"tab" ? Qt::Key_Tab : Qt::Key_Return);
        }
        QCOMPARE(u->cboExpenseCurrID->currentText(), currency);
        QCOMPARE(u->txtRate->text(), rate);
        QCOMPARE(rec.lastText(), message);
        // A fee in dollar figures is stored in dollars.
        if (message.isEmpty()) {
            u->txtBalanceUnit->setText(QStringLiteral("C001"));
            u->txtBalanceUnitID->setText(QStringLiteral("上海远航国际贸易有限公司"));
            QVERIFY(d->SaveFee());
            // The rate is brought to four decimals on both sides, in SQL and through Decimal, so
            // that a different number of trailing zeros does not count as a difference.
            QCOMPARE(feeValue(QStringLiteral("SELECT expensecurrid || '|' || rate::numeric(18,4) FROM bus_expense"
                                             " WHERE expenseid = ?"),
                              {u->txtExpenseID->text()}),
                     currency + u'|' + Decimal::parse(rate)->toString(4));
        }
    }

    // A double click edits within the scope of 修改: a colleague's fee is refused.
    // A finished, cancelled or rule-locked job: the job fee window greys
    // every command that writes and keeps 编辑 to look at a fee, whose
    // dialog greys its own writing commands; pressed all the same, each
    // is refused with why, before any question.
    void closedJobGreysWrites_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("refusal"); // empty: an open job, every command offered
        QTest::newRow("finished") << "已结束" << false << "工作号 JA 的状态为“已结束”，不能进行此操作！";
        QTest::newRow("cancelled") << "已取消" << false << "工作号 JA 的状态为“已取消”，不能进行此操作！";
        QTest::newRow("locked by its rule") << "新建" << true << "工作号 JA 已被锁定，不能进行此操作！";
        QTest::newRow("open") << "新建" << false << "";
    }
    void closedJobGreysWrites()
    {
        QFETCH(QString, state);
        QFETCH(bool, locked);
        QFETCH(QString, refusal);
        // Every right of the administrator but the one to change locked jobs.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)"
                                       " SELECT 27, modecode, cmdcode, yx FROM inf_role_mode"
                                       " WHERE rolecodeid = 1 AND modecode <> '00090020' ON CONFLICT DO NOTHING")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, depid, nullity) VALUES"
                                       " ('U_NOLOCK', '不改锁定', '27;', '01', 1) ON CONFLICT DO NOTHING")));
        // The four data rows share the database, so the two fees are saved once, by whichever row
        // runs first.
        if (feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE expenseid IN ('R_JA', 'P_JA')")) == 0) {
            save(QStringLiteral("R_JA"), QStringLiteral("JA"), QStringLiteral("CNY"), QStringLiteral("10.00"), 0);
            save(QStringLiteral("P_JA"), QStringLiteral("JA"), QStringLiteral("CNY"), QStringLiteral("4.00"), 1);
        }
        // The entry time is put back by two hours in all four rows, yet just the row that also
        // adds a rule expects a lock. So the open row shows that the age of the job closes nothing
        // by itself.
        QVERIFY(feeExec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = ?, lrsj = localtimestamp - interval '2 hours'"
                                       " WHERE ywlsh = 'JA'"), {state}));
        if (locked)
            QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_modifyset (busid, stype, skey, bz) VALUES (0, 1, 1, '')"
                                           " ON CONFLICT (busid) DO UPDATE SET stype = 1, skey = 1")));
        // Restores the job and removes the rule even when a check fails in between. Left in place,
        // they would close JA for the following data rows.
        const auto reopen = qScopeGuard([] {
            feeExec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = '新建' WHERE ywlsh = 'JA'"));
            feeExec(QStringLiteral("DELETE FROM inf_modifyset WHERE busid = 0"));
        });
        setUser(QStringLiteral("U_NOLOCK"));
        test::MessageRecorder rec;
        auto w = openWindow(QStringLiteral("JA"));
        auto *u = w->ui();
        // One receivable on the job, so row 1 is R_JA in the click and in the commands further
        // down.
        QCOMPARE(w->Grid1()->MaxRows(), 1);
        const bool open = refusal.isEmpty();
        // The commands that write: they are enabled for an open job and greyed for a closed one.
        // The edit buttons are checked on their own below, as they must work in both cases.
        for (QPushButton *b : {u->CmdAddI, u->cmdAddO, u->CmdDelI, u->cmdDelO, u->CmdAudSimpleI, u->cmdAudSimpleO,
                               u->CmdAudAllI, u->cmdAudAllO, u->CmdInput, u->CmdAdd, u->Cmdok, u->Cmdok1, u->Command3})
            QVERIFY2(b->isEnabled() == open, qPrintable(b->objectName()));
        for (QPushButton *b : {u->CmdEditI, u->cmdEditO, u->CmdEdit})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        // Moving onto a row gives its commands by the job too.
        w->GridClick(0, 2, 1);
        QCOMPARE(u->CmdDelI->isEnabled(), open);
        QVERIFY(u->CmdEditI->isEnabled());
        // The fee dialog 编辑 opens.
        bool dialogChecked = false;
        ModalDriver modal([&](QDialog &d) {
            auto *detail = qobject_cast<frmFeeYwDetail *>(&d);
            QVERIFY(detail);
            for (QPushButton *b : {detail->ui()->CmdSaveValidate, detail->ui()->CmdAudSimpleI, detail->ui()->CmdNew})
                QVERIFY2(b->isEnabled() == open || (open && b == detail->ui()->CmdAudSimpleI), qPrintable(b->objectName()));
            dialogChecked = true;
        });
        w->OpenFeeDialog(0);
        QVERIFY(dialogChecked);
        // An open job would carry out the commands below, so its row ends here.
        if (open)
            return;
        // Pressed all the same: refused with why, nothing asked or written.
        rec.clear();
        // If a question were asked after all, it would be answered with yes and the command would
        // go on. The list of texts and the stored state would then both differ from what is
        // expected.
        rec.answerYesToAll();
        // A picture of the job's fees, each number with its confirmation flag in a fixed order. A
        // fee added or a confirmation changed by one of the four commands makes it differ.
        const QString before = feeValue(QStringLiteral("SELECT string_agg(expenseid || validateflag::text, ',' ORDER BY expenseid)"
                                                       " FROM bus_expense WHERE consigncode = 'JA'"));
        w->AddFee(0);
        w->DeleteFeeRow(0);
        w->ConfirmOne(0);
        w->ConfirmAll(1);
        // One refusal for each of the four commands, all with the same reason and nothing else in
        // between.
        QCOMPARE(rec.texts(), QStringList(4, refusal));
        // The one window is the fee dialog opened above, so AddFee was turned down before it made
        // another.
        QCOMPARE(modal.opened, 1);
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(expenseid || validateflag::text, ',' ORDER BY expenseid)"
                                         " FROM bus_expense WHERE consigncode = 'JA'")),
                 before);
    }

    void doubleClickFollowsEditScope_data()
    {
        QTest::addColumn<QString>("fee");
        QTest::addColumn<int>("opened");
        QTest::newRow("own fee") << "R_SEE" << 1;
        QTest::newRow("colleague's fee") << "R_MATE" << 0;
    }
    void doubleClickFollowsEditScope()
    {
        QFETCH(QString, fee);
        QFETCH(int, opened);
        // Sees every receivable, edits his own.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES"
                                       " (26, '00070005', ';A3;C1', 1) ON CONFLICT DO NOTHING")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, depid, nullity) VALUES"
                                       " ('U_SEE', '看全部', '26;', '01', 1) ON CONFLICT DO NOTHING")));
        if (feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE expenseid = 'R_SEE'")) == 0)
            save(QStringLiteral("R_SEE"), QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("12.00"), 0,
                 QStringLiteral("U_SEE"));
        setUser(QStringLiteral("U_SEE"));
        auto w = openWindow(QStringLiteral("J1"));
        spread::SpreadGrid *g = w->Grid1();
        const int row = rowOf(g, fee);
        QVERIFY(row > 0);
        g->setActiveCell(1, row);
        test::MessageRecorder rec;
        ModalDriver modal;
        // Model indexes count rows from 0 and the grid from 1, hence the row less one. The signal
        // is emitted directly, so the position of the cell on screen does not matter.
        emit g->doubleClicked(g->model()->index(row - 1, 0));
        QCOMPARE(modal.opened, opened);
        QCOMPARE(rec.texts().contains(core::kNoRightText), opened == 0);
        // However the dialog reached the fee (stepping), its save keeps the scope.
        bus_expense stored;
        bus_expense::Collection found;
        FeeFilter filter;
        filter.feeNumber = fee;
        QVERIFY(stored.Getbus_expense(found, filter) && !found.isEmpty());
        // The dialog is built without the window and its check on the double click. The stored fee
        // and status 2 have to be in place before start(), as for any fee opened for editing.
        frmFeeYwDetail d;
        d.strYWLSH = QStringLiteral("J1");
        d.EditStatus = 2;
        d.bGetOrSet = 0;
        d.objExpense = found[0];
        d.start();
        d.ui()->txtExpenseRemark->setText(QStringLiteral("改"));
        rec.clear();
        // The same scope decides here: R_SEE is saved, R_MATE is refused with the message about
        // rights, although the dialog was already showing it.
        QCOMPARE(d.SaveFee(), opened == 1);
        QCOMPARE(rec.texts().contains(core::kNoRightText), opened == 0);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included after it. Without that include the meta-object code of the class would be
// undefined at link time.
VT_TEST_MAIN(TstJobFees)
#include "tst_jobfees.moc"
