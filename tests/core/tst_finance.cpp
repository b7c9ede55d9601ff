/*
 * Exercises finance settings, the fee-audit question, the enabling of command buttons, the saving
 * of date criteria and the lookup helpers against a fresh test database. initTestCase connects and
 * loads the settings once; the test slots then share that connection and the settings held in
 * memory. Qt Test runs the slots in the order they are declared, and parametersAfterLogin has to
 * stay first because later slots overwrite the captions it expects. A MessageRecorder in a slot
 * collects the boxes the called code would show, so silence can be checked as well as text.
 */
#include "tests/support/TestMain.h"
#include "client/core/FinanceParameters.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

using namespace vt;

class TstFinance : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failed check here makes Qt Test skip the test slots, so they can take the connection
        // and the loaded settings for granted.
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(core::LoadFinanceParameters());
    }

    void parametersAfterLogin()
    {
        // The casts keep both sides of QCOMPARE of one type, since a bare 2 would be an int.
        QCOMPARE(core::finance().feeQuantityMode, qint16(2));
        QVERIFY(core::finance().allowChangeConfirmedFee);
        QCOMPARE(core::finance().unconfirmedFeeAuditMode, qint16(0));
        QCOMPARE(core::finance().requireConfirmedFee, qint16(0));
        QCOMPARE(core::finance().requireAuditedFee, qint16(1));
        // These captions are the fresh database's own. dateCriteriaAreStored writes other ones
        // into the same row.
        QCOMPARE(core::finance().invoiceSearchDateCaption, QStringLiteral("领用日期"));
        QCOMPARE(core::finance().feeSelectDateCaption, QStringLiteral("操作日期"));
        QCOMPARE(core::finance().feeSelect1DateCaption, QStringLiteral("录入日期"));
        QVERIFY(core::finance().feeSelect2DateCaption.isEmpty());
    }

    void auditOfUnconfirmedFee_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("answer"); // -1: no question expected
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("refuse") << 0 << -1 << false << "该费用还未经业务确认,不能审核";
        QTest::newRow("allow") << 1 << -1 << true << "";
        QTest::newRow("ask, yes") << 2 << int(ui::Answer::Yes) << true << "该费用还未经业务确认,是否继续审核?";
        QTest::newRow("ask, no") << 2 << int(ui::Answer::No) << false << "该费用还未经业务确认,是否继续审核?";
        // A mode outside 0 to 2 refuses without a word: 7 gives false and no box, unlike 0, which
        // refuses and says why.
        QTest::newRow("other value") << 7 << -1 << false << "";
    }
    void auditOfUnconfirmedFee()
    {
        QFETCH(int, mode);
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(QString, message);
        test::MessageRecorder rec;
        // An answer is queued just for the rows that expect a question; -1 leaves the recorder
        // without one.
        if (answer >= 0)
            rec.queueAnswer(ui::Answer(answer));
        // Set in memory alone, so that one stored row can serve every mode. The reload after the
        // call brings the stored mode back, and it comes before the message checks because a
        // failing check returns from the test.
        core::editFinance().unconfirmedFeeAuditMode = qint16(mode);
        QCOMPARE(core::ConfirmUnconfirmedFeeAudit(), result);
        core::LoadFinanceParameters();
        if (message.isEmpty()) {
            QVERIFY(rec.isEmpty());
        } else {
            QCOMPARE(rec.count(), 1);
            QCOMPARE(rec.last().text, message);
            QCOMPARE(rec.last().title, QStringLiteral("提示"));
        }
    }

    void commandButtonsStayEnabled_data()
    {
        QTest::addColumn<QString>("keep");
        QTest::addColumn<bool>("addEnabled");
        QTest::addColumn<bool>("otherEnabled");
        QTest::newRow("kept by name") << "CmdSetAcc CmdAdd" << true << false;
        // The match asks whether the button's name occurs anywhere in the keep text, not whether
        // it is a whole entry: CmdAdd occurs in CmdAddress and stays enabled, CmdOther does not
        // and is disabled.
        QTest::newRow("kept as part of a name") << "CmdAddress" << true << false;
        QTest::newRow("empty list") << "" << false << false;
    }
    void commandButtonsStayEnabled()
    {
        QFETCH(QString, keep);
        QFETCH(bool, addEnabled);
        QFETCH(bool, otherEnabled);
        // The widget on the stack is the parent of both buttons and deletes them when the test
        // returns.
        QWidget w;
        auto *a = new QPushButton(&w);
        a->setObjectName(QStringLiteral("CmdAdd"));
        auto *b = new QPushButton(&w);
        b->setObjectName(QStringLiteral("CmdOther"));
        // The fee state allows changes, so the window keeps every button.
        core::DisableCommandButtons(&w, keep, QStringLiteral("JOB1"), 0);
        // Has to be checked before the next call, which works on the same two buttons and may
        // disable them.
        QVERIFY(a->isEnabled() && b->isEnabled());
        // The step it would take otherwise.
        core::DisableCommandButtonsExcept(&w, keep);
        QCOMPARE(a->isEnabled(), addEnabled);
        QCOMPARE(b->isEnabled(), otherEnabled);
    }

    void dateCriteriaAreStored()
    {
        test::MessageRecorder rec;
        QVERIFY(core::SaveInvoiceSearchDate(QStringLiteral("开航日期")));
        // The apostrophe would end an SQL literal if the text were pasted into the statement as it
        // is. It has to come back from the table unchanged.
        QVERIFY(core::SaveInvoiceExpenseSelectDate(QStringLiteral("O'Brien 日期")));
        QVERIFY(core::SaveExpenseHistoryDate(QStringLiteral("录入日期")));
        // Read back from the table, because the captions in memory would look right even if
        // nothing had been stored. One record shows that the saves changed the settings row and
        // added none.
        auto rs = core::Db().query(QStringLiteral("SELECT * FROM sys_account"));
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->text(QStringLiteral("frmInvoiceSearch_Date")), QStringLiteral("开航日期"));
        QCOMPARE(rs->text(QStringLiteral("frmInvoiceExpenseSelect_Date")), QStringLiteral("O'Brien 日期"));
        QCOMPARE(rs->text(QStringLiteral("FrmExpenseHistory_Date")), QStringLiteral("录入日期"));
        QVERIFY(rec.isEmpty());
        // A stored criterion is also the one of the run.
        QCOMPARE(core::finance().invoiceSearchDateCaption, QStringLiteral("开航日期"));
        QCOMPARE(core::finance().feeSelectDateCaption, QStringLiteral("O'Brien 日期"));
        QVERIFY(core::SaveInvoiceExpenseSelect1Date(QStringLiteral("审核日期")));
        QCOMPARE(core::finance().feeSelect1DateCaption, QStringLiteral("审核日期"));

        // A failing save shows the server's text under the program's name.
        QVERIFY(core::Db().execute(QStringLiteral("ALTER TABLE sys_account RENAME COLUMN frminvoiceexpenseselect2_date TO x")));
        // The renamed column makes the server refuse the statement, so a genuine server error
        // reaches the message.
        QVERIFY(!core::SaveInvoiceExpenseSelect2Date(QStringLiteral("a")));
        // The same recorder has been listening since the start, so a count of 1 also shows that
        // the four successful saves said nothing.
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.last().text.contains(QStringLiteral("frminvoiceexpenseselect2_date")));
        QCOMPARE(rec.last().icon, ui::Icon::Information); // a plain message still shows its icon
        QCOMPARE(rec.last().title, ui::programTitle());
        // The window chose it: the run keeps it even when it cannot be stored.
        QCOMPARE(core::finance().feeSelect2DateCaption, QStringLiteral("a"));
        // The column gets its name back before the reload, which would otherwise run against a
        // table without it. The reload then replaces the caption that was never stored.
        QVERIFY(core::Db().execute(QStringLiteral("ALTER TABLE sys_account RENAME COLUMN x TO frminvoiceexpenseselect2_date")));
        core::LoadFinanceParameters();
    }

    // Without the settings row nothing can be stored: the save says so
    // instead of passing for done.
    void dateCriterionWithoutSettingsRowFails()
    {
        QVERIFY(core::Db().execute(QStringLiteral("DELETE FROM sys_account")));
        // The guard puts the row back even when a check below returns early. It is declared before
        // the recorder and therefore runs after the recorder is gone. The new row gives just an
        // id, so its other columns hold the table's defaults.
        const auto restore = qScopeGuard([] {
            core::Db().execute(QStringLiteral("INSERT INTO sys_account (id) VALUES (1)"));
            core::LoadFinanceParameters();
        });
        test::MessageRecorder rec;
        QVERIFY(!core::SaveExpenseHistoryDate(QStringLiteral("录入日期")));
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.last().text.contains(QStringLiteral("Sys_Account")));
        // The save must not help itself by inserting the missing row.
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT count(*) FROM sys_account")).toInt(), 0);
    }

    void lookupValue_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // Table and field names are given in mixed case, and the value in lower case although the
        // user is stored as ADMIN; none of this may matter.
        QTest::newRow("found, any case") << "Inf_User" << "UserID" << "CName" << "admin" << "系统管理员";
        QTest::newRow("no row") << "Inf_User" << "UserID" << "CName" << "nobody" << "";
        // Pasted into the condition, this value would make it true for every row and return
        // somebody's name. An empty result shows it was compared as a plain value.
        QTest::newRow("injection-shaped value") << "Inf_User" << "UserID" << "CName" << "' or '1'='1" << "";
        // A field name cannot be passed as a bound value, so text that is more than a name has to
        // be turned down before it becomes part of a statement.
        QTest::newRow("bad field is refused") << "Inf_User" << "UserID" << "CName from inf_user --" << "admin" << "";
        // A server error gives the same empty text as a missing row, so a caller cannot tell the
        // two apart by the result.
        QTest::newRow("error is silent") << "no_such_table" << "a" << "b" << "x" << "";
    }
    void lookupValue()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, result);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        test::MessageRecorder rec;
        QCOMPARE(core::LookupValue(table, key, result, value), expected);
        QVERIFY(rec.isEmpty());
    }

    void lookupByTwoKeysKeepsBlanks()
    {
        QVERIFY(core::Db().execute(QStringLiteral("UPDATE inf_user SET xzd = ' 上海 ' WHERE userid = 'ADMIN'")));
        // The arguments are the table, the two key fields, the result field, then the two key
        // values in the order of their fields. The blanks around the stored text have to survive
        // here.
        QCOMPARE(core::LookupValueByTwoKeys(QStringLiteral("inf_user"), QStringLiteral("userid"), QStringLiteral("nullity"),
                                            QStringLiteral("xzd"), QStringLiteral("admin"), QStringLiteral("1")),
                 QStringLiteral(" 上海 "));
        // The same stored text through the one-key lookup comes back trimmed, so the two functions
        // are not interchangeable where blanks count.
        QCOMPARE(core::LookupValue(QStringLiteral("inf_user"), QStringLiteral("userid"), QStringLiteral("xzd"),
                                   QStringLiteral("admin")),
                 QStringLiteral("上海"));
    }
};

// The .moc file is included after the class because Q_OBJECT is used in a source file; without it
// the class would lack its meta-object code.
VT_TEST_MAIN(TstFinance)
#include "tst_finance.moc"
