/*
 * Drives the lookup dialog frmSearchSmall with keystrokes and clicks against a test database, then
 * checks its list, its name boxes and the process-wide pick behind core::picked(). initTestCase()
 * fills the tables once, and init() sets the user and a stale pick before each test. Searches come
 * in two ways: typing waits for a pause in the keys, while the result of setSearchText() is
 * checked right after the call. Rows added by one test stay for the later ones, so the order of
 * the slots matters. Messages are caught by a MessageRecorder.
 */
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Rights.h"
#include "client/grid/frmSearchSmall.h"
#include "tests/support/DbCheck.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace vt;
using vt::grid::frmSearchSmall;

namespace {

using test::exec;

using test::count;

// Types into a box; text outside ASCII arrives as an input method would
// commit it.
void type(QLineEdit *box, const QString &text)
{
    // Nothing is cleared first: the text goes in at the cursor or replaces what is selected.
    // prefilledTextIsReplacedAndEmptyResultClears() depends on this, as "zz" must replace a
    // selected "sha" and not give "shazz".
    box->setFocus();
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(box, ch.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QCoreApplication::sendEvent(box, &commit);
        }
    }
}

// Types into the lookup's search box and waits for the pause's search.
void typeAndPause(frmSearchSmall &d, const QString &text)
{
    type(d.txtSearchCond, text);
    // Keeps the event loop running until the dialog has no search waiting. On a timeout the macro
    // returns from this helper only: the test is marked failed, but its caller goes on with the
    // next line.
    QTRY_VERIFY(!d.searchPending());
}

// Changes the user in place, without a real login. The rights cache is dropped in the same step,
// so that rights looked up for the previous user do not answer for the new one.
void loginAs(const QString &user)
{
    core::editLogin().userId = user;
    core::ResetRightsCache();
}

} // namespace

// Qt Test runs the test slots in the order they are declared, with init() before each data row
// too. Tests that count rows therefore have to stand before those that add matching ones:
// emptySearchTextListsAll() expects three ports, and quickAddPort() later adds a fourth.
class TstLookupDialog : public QObject {
    Q_OBJECT

private slots:
    // A QVERIFY that fails here returns at once, and Qt Test then skips the test functions, so
    // none runs on half-filled tables.
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // On 00020005 role 31 holds N0 and Z0 and role 32 only N0, which is the difference
        // quickAddCustomer() looks for in the sh column. Role 32 also has no row for 00040025;
        // quickAddCountryNeedsRight() expects a user of that role to be refused.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES "
            "(31, '00020005', ';N0;Z0', 1), (31, '00040025', ';N0', 1), (32, '00020005', ';N0', 1), "
            "(31, '00040030', ';N0', 1), (31, '00040035', ';N0', 1), (32, '00040030', ';N0', 1), (32, '00040035', ';N0', 1)")));
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO inf_user (userid, cname, rolecode, depid, nullity) VALUES "
            "('L_ALL', '全权', '31;', '01', 1), ('L_NEW', '新增', '32;', '01', 1), ('L_NONE', '无权', '', '01', 1)")));
        // Only the test's own ports, lanes and countries.
        QVERIFY(exec(QStringLiteral("DELETE FROM inf_port")));
        QVERIFY(exec(QStringLiteral("DELETE FROM inf_lane")));
        QVERIFY(exec(QStringLiteral("DELETE FROM inf_country")));
        // XX is flagged deleted and is the only country with "land" in its name, so a search for
        // that text has to come back empty.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO inf_country (couid, cname, ename, delflag) VALUES ('1', '中国', 'CHINA', 0), "
            "('US', '美国', 'UNITED STATES', 0), ('XX', '旧国', 'OLDLAND', 1)")));
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO inf_port (portid, cname, ename, couid) VALUES ('SHA', '上海', 'SHANGHAI', '1'), "
            "('NGB', '宁波', 'NINGBO', '1'), ('LAX', '洛杉矶', 'LOS ANGELES', 'US')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_lane (lineid, cname, ename) VALUES ('MED', '地中海', 'MEDITERRANEAN')")));
        // f_km, info_expensetype and d_khzb are not emptied first, though tests compare whole
        // results from them. The fresh database must therefore bring no matching rows of its own,
        // such as a second live fee type for feeTypesListedAtLoad().
        QVERIFY(exec(QStringLiteral("INSERT INTO f_km (kmdm, kmmc, zjm) VALUES ('1001', '现金', 'XJ'), ('1002', '银行存款', 'YHCK')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO info_expensetype (expensetypecode, cname, ename, bdelflag) VALUES "
                                    "('OF', '海运费', 'OCEAN FREIGHT', 0), ('XX', '旧费用', 'OLD', 1)")));
        // One customer per rule: C100 is plain, C200 has chkcywtkh set and is only warned about,
        // C300 has chkwtkh set and is refused, C400 has sh 0 and C500 sc 1 and both stay out of
        // the list, and C600 carries a percent sign in its name. A new customer with CO in its
        // name changes the list that searchByTyping() expects.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO d_khzb (khbm, zwqc, ywqc, zwjc, ywjc, sh, sc, chkwtkh, chkcywtkh) VALUES "
            "('C100', '甲公司', 'ALPHA CO', '甲', 'ALPHA', 1, 0, 0, 0), "
            "('C200', '乙公司', 'BETA CO', '乙', 'BETA', 1, 0, 0, 1), "
            "('C300', '丙公司', 'GAMMA CO', '丙', 'GAMMA', 1, 0, 1, 0), "
            "('C400', '丁公司', 'DELTA CO', '丁', 'DELTA', 0, 0, 0, 0), "
            "('C500', '戊公司', 'EPSILON CO', '戊', 'EPSILON', 1, 1, 0, 0), "
            "('C600', '百分%公司', 'PERCENT CO', '百', 'PCT', 1, 0, 0, 0)")));
        // A client: seen only by a user it is granted to.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc, chkwtdw, chkshr, chkhkgs, chkhwdl, chkqt) VALUES "
            "('C700', '己公司', 'ZETA CO', 1, 0, 1, 1, 1, 1, 1)")));
        // This grant is why L_ALL finds C700 under "CO" while L_NEW finds nothing under "ZETA".
        QVERIFY(exec(QStringLiteral("INSERT INTO d_sqkh (khbm, yhdm) VALUES ('C700', 'L_ALL')")));
    }

    // The pick starts out filled with leftovers. Were it empty, the checks that the dialog clears
    // it on load would pass even if the dialog did nothing.
    void init()
    {
        loginAs(QStringLiteral("L_ALL"));
        core::editPicked().code = QStringLiteral("old");
        core::editPicked().text = QStringLiteral("old");
        core::editPicked().record = {true, QStringLiteral("old"), {}, {}, {}, {}};
    }

    // Kind 5 has no row here because it lists its records at load, and loadClearsAndSetsCaption()
    // expects an empty list. Kind 42 shows the fallback for a value without a caption of its own:
    // the customer caption, with optCJName as the chosen name form.
    void loadClearsAndSetsCaption_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("form");
        QTest::newRow("port") << 0 << "港口查询" << "optEName";
        QTest::newRow("customer") << 1 << "客户资料查询" << "optCName";
        QTest::newRow("lane") << 2 << "航线查询" << "optEName";
        QTest::newRow("subject") << 4 << "科目代码查询" << "optCName";
        QTest::newRow("consignee") << 6 << "收货人" << "optEName";
        QTest::newRow("settlement unit") << 11 << "结算单位" << "optCName";
        QTest::newRow("other value") << 42 << "客户资料查询" << "optCJName";
    }
    void loadClearsAndSetsCaption()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QString, form);
        frmSearchSmall d(kind);
        QCOMPARE(d.windowTitle(), caption);
        // findChild() goes by object name, so each option button must carry its member's name as
        // objectName for the form column to find it.
        QVERIFY(d.findChild<QRadioButton *>(form)->isChecked());
        QVERIFY(core::picked().code.isEmpty());
        QVERIFY(core::picked().text.isEmpty());
        QVERIFY(!core::picked().record.IsPicked);
        QCOMPARE(d.rowCount(), 0);
    }

    void searchByTyping_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("port by English name") << 0 << "ning" << QStringList{"NGB"};
        // SHA and LAX contain an A, and NGB does not, neither in its code nor in NINGBO. Rows are
        // expected in code order, LAX before SHA, although SHA was inserted first.
        QTest::newRow("port of unknown country is not listed") << 0 << "a" << QStringList{"LAX", "SHA"};
        QTest::newRow("lane") << 2 << "地中" << QStringList{"MED"};
        QTest::newRow("country leaves deleted out") << 3 << "land" << QStringList{};
        QTest::newRow("country") << 3 << "state" << QStringList{"US"};
        QTest::newRow("subject") << 4 << "100" << QStringList{"1001", "1002"};
        QTest::newRow("customer by code") << 1 << "c1" << QStringList{"C100"};
        QTest::newRow("customer leaves unaudited and deleted out") << 1 << "CO" << QStringList{"C100", "C200", "C300", "C600", "C700"};
        // As a wildcard in a LIKE pattern the percent sign would match every customer. Finding
        // C600 alone shows that it is looked for as a character.
        QTest::newRow("customer: percent sign is text") << 1 << "%" << QStringList{"C600"};
        QTest::newRow("customer: apostrophe") << 1 << "O'B" << QStringList{};
    }
    void searchByTyping()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        test::MessageRecorder rec;
        frmSearchSmall d(kind);
        d.show();
        typeAndPause(d, text);
        QStringList got;
        const auto *model = d.DataGrid1->model();
        for (int r = 0; r < model->rowCount(); ++r)
            got << model->index(r, 0).data().toString();
        QCOMPARE(got, codes);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.lastText()));
        if (!codes.isEmpty()) {
            // A search makes its first row current, and a current row fills the boxes and the pick
            // at once, before OK is pressed.
            QCOMPARE(d.TxtBM->text(), codes.first());
            QCOMPARE(core::picked().code, codes.first());
        }
    }

    void typingSearchesOncePerPause()
    {
        test::MessageRecorder rec;
        frmSearchSmall d(0);
        // Every kind is titled in Chinese, the customer kinds without a name
        // of their own too.
        QCOMPARE(d.windowTitle(), QStringLiteral("港口查询"));
        QCOMPARE(frmSearchSmall(frmSearchSmall::CustomerWithWarehouse).windowTitle(), QStringLiteral("客户资料查询"));
        d.show();
        type(d.txtSearchCond, QStringLiteral("sha"));
        // Nothing is asked of the server per keystroke.
        QVERIFY(d.searchPending());
        QCOMPARE(d.rowCount(), 0);
        QTRY_VERIFY(!d.searchPending());
        QCOMPARE(d.rowCount(), 1);
        QVERIFY(rec.isEmpty());
    }

    void hostileSearchTextSaysOneChineseMessage_data()
    {
        QTest::addColumn<int>("kind");
        for (const int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16})
            QTest::newRow(qPrintable(QStringLiteral("kind %1").arg(kind))) << kind;
    }
    void hostileSearchTextSaysOneChineseMessage()
    {
        QFETCH(int, kind);
        test::MessageRecorder rec;
        frmSearchSmall d(kind);
        d.show();
        // Not always 0: kind 5 lists its one live fee type at load, and the failed search has to
        // leave that row standing.
        const int before = d.rowCount();
        type(d.txtSearchCond, QStringLiteral("ab"));
        // Both parts go in before the pause ends, so they make one search and thus one message. It
        // is the null character that the message is about, as its wording says.
        d.txtSearchCond->insert(QString(QChar(u'\0')) + QStringLiteral("' or 1=1"));
        QTRY_VERIFY(!d.searchPending());
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.lastText(), QStringLiteral("输入的内容含有数据库不能保存的字符（如空字符），请修改后再保存。"));
        QCOMPARE(d.rowCount(), before);
        // The next search works as before.
        d.setSearchText(QStringLiteral("zz"));
        QCOMPARE(rec.count(), 1);
    }

    void customerGrantedToUserOnly()
    {
        loginAs(QStringLiteral("L_NEW"));
        frmSearchSmall d(1);
        // ZETA is in the name of C700, and its sh and sc would let it through, so only the missing
        // grant keeps the list empty.
        d.setSearchText(QStringLiteral("ZETA"));
        QCOMPARE(d.rowCount(), 0);
    }

    void feeTypesListedAtLoad()
    {
        frmSearchSmall d(5);
        // Only OF: XX is flagged deleted and is left out at load. Listing at load also picks
        // nothing, unlike a search, whose first row is picked at once.
        QCOMPARE(d.rowCount(), 1);
        QVERIFY(core::picked().code.isEmpty());
        d.setSearchText(QStringLiteral("old"));
        QCOMPARE(d.rowCount(), 1); // the search has no live-flag condition
        QCOMPARE(d.txtCName->text(), QStringLiteral("旧费用"));
    }

    void emptySearchTextListsAll()
    {
        frmSearchSmall d(0);
        d.show();
        QTest::mouseClick(d.cmdSearch, Qt::LeftButton);
        QCOMPARE(d.rowCount(), 3 - 0); // SHA, NGB and LAX have countries
        typeAndPause(d, QStringLiteral("sha"));
        QCOMPARE(d.rowCount(), 1);
        d.txtSearchCond->clear(); // emptying runs no search
        QCOMPARE(d.rowCount(), 1);
    }

    void pickWithEnter_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("shortName");
        // The search text is the Chinese name, but a port hands back its English one by default; a
        // customer is the other way round. A port has no short name, so that field stays empty.
        QTest::newRow("port returns the English name") << 0 << "上海" << "SHA" << "SHANGHAI" << "";
        QTest::newRow("customer returns the Chinese name") << 1 << "alpha" << "C100" << "甲公司" << "甲";
        QTest::newRow("client") << 9 << "alpha" << "C100" << "甲公司" << "甲";
    }
    void pickWithEnter()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(QString, picked);
        QFETCH(QString, shortName);
        test::MessageRecorder rec;
        frmSearchSmall d(kind);
        d.show();
        type(d.txtSearchCond, text);
        // Return comes without waiting for the pause, so the one key has to run the typed search,
        // take its first row and accept the dialog.
        QTest::keyClick(d.txtSearchCond, Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(core::picked().code, code);
        QCOMPARE(core::picked().text, picked);
        QVERIFY(core::picked().record.IsPicked);
        QCOMPARE(core::picked().record.Code, code);
        QCOMPARE(core::picked().record.CJName, shortName);
        QVERIFY(rec.isEmpty());
    }

    void nameFormFollowsOption()
    {
        frmSearchSmall d(1);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.setSearchText(QStringLiteral("C100"));
        // A radio button reacts only to clicks on its indicator and label, and the default click
        // point, the centre of the widget, can lie beside them in a wide button. Six pixels in
        // from the left aims at the indicator.
        QTest::mouseClick(d.optEJName, Qt::LeftButton, {}, QPoint(6, d.optEJName->height() / 2));
        d.setCurrentRow(0);
        QTest::mouseClick(d.cmdReturn, Qt::LeftButton);
        QCOMPARE(core::picked().text, QStringLiteral("ALPHA"));
    }

    void doubleClickPicks()
    {
        frmSearchSmall d(2);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.setSearchText(QStringLiteral("MED"));
        // visualRect() gives viewport coordinates, so the clicks go to viewport() and not to the
        // table itself, where the header would shift them.
        const QRect cell = d.DataGrid1->visualRect(d.DataGrid1->model()->index(0, 1));
        // A real double click: a click, then the second press as a double click.
        QTest::mouseClick(d.DataGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(d.DataGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(core::picked().code, QStringLiteral("MED"));
    }

    void cancelAndCloseBoxPickNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("取消") << false;
        QTest::newRow("close box") << true;
    }
    void cancelAndCloseBoxPickNothing()
    {
        QFETCH(bool, closeBox);
        frmSearchSmall d(1);
        d.show();
        typeAndPause(d, QStringLiteral("C100"));
        QCOMPARE(core::picked().code, QStringLiteral("C100")); // the current row counts until the window closes
        // Cancel and the close box have to lead to the same cleared pick. The current row has
        // already filled it by now, and a caller that reads the pick must not find C100 after
        // either.
        if (closeBox)
            d.close();
        else
            QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QVERIFY(core::picked().code.isEmpty());
        QVERIFY(core::picked().text.isEmpty());
        QVERIFY(!core::picked().record.IsPicked);
    }

    void okOnEmptyResultStays()
    {
        frmSearchSmall d(1);
        d.show();
        typeAndPause(d, QStringLiteral("nothing like it"));
        QCOMPARE(d.rowCount(), 0);
        QTest::mouseClick(d.cmdReturn, Qt::LeftButton);
        QVERIFY(d.isVisible());
        QVERIFY(!core::picked().record.IsPicked);
    }

    void problemCustomers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("message");
        QTest::newRow("problem customer refused") << 1 << "C300" << false << "该客户为问题客户，不能发生业务往来！";
        QTest::newRow("minor problem warned") << 1 << "C200" << true << "该客户为次要问题客户，提请注意";
        // Every kind that picks a business party refuses a problem customer.
        for (const int kind : {6, 7, 8, 9, 10, 11, 16}) {
            // Both rows repeat for the other party kinds, so a kind that skips the check shows up
            // under its own number.
            QTest::newRow(qPrintable(QStringLiteral("problem customer refused, kind %1").arg(kind)))
                << kind << "C300" << false << "该客户为问题客户，不能发生业务往来！";
            QTest::newRow(qPrintable(QStringLiteral("minor problem warned, kind %1").arg(kind)))
                << kind << "C200" << true << "该客户为次要问题客户，提请注意";
        }
        QTest::newRow("plain customer, client kind") << 9 << "C100" << true << "";
    }
    void problemCustomers()
    {
        QFETCH(int, kind);
        QFETCH(QString, code);
        QFETCH(bool, picked);
        QFETCH(QString, message);
        test::MessageRecorder rec;
        frmSearchSmall d(kind);
        d.show();
        type(d.txtSearchCond, code);
        // OK is pressed without waiting for the pause, so the click itself has to bring the typed
        // search to its end first.
        QTest::mouseClick(d.cmdReturn, Qt::LeftButton);
        // The window closes in both cases. A refusal shows in the pick, which ends empty for C300,
        // while C200 stays picked after its warning.
        QVERIFY(!d.isVisible());
        QCOMPARE(rec.lastText(), message);
        if (!message.isEmpty()) {
            QCOMPARE(rec.last().icon, ui::Icon::Warning);
        }
        QCOMPARE(core::picked().code, picked ? code : QString());
        QCOMPARE(core::picked().record.IsPicked, picked);
    }

    void headerClickSorts()
    {
        frmSearchSmall d(1);
        d.show();
        d.setSearchText(QStringLiteral("CO"));
        const auto first = [&d] { return d.DataGrid1->model()->index(0, 0).data().toString(); };
        auto *header = d.DataGrid1->horizontalHeader();
        const auto click = [header] {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        };
        click();
        // C100 would be on top without sorting as well; the second click, which brings up C700, is
        // what tells a sorted list from an untouched one.
        QCOMPARE(first(), QStringLiteral("C100"));
        click();
        QCOMPARE(first(), QStringLiteral("C700"));
        click();
        QCOMPARE(first(), QStringLiteral("C100"));
    }

    void quickAddCustomer_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("audited"); // -1: refused
        QTest::newRow("may add and audit") << "L_ALL" << 1;
        QTest::newRow("may add only") << "L_NEW" << 0;
        QTest::newRow("no right") << "L_NONE" << -1;
    }
    void quickAddCustomer()
    {
        QFETCH(QString, user);
        QFETCH(int, audited);
        loginAs(user);
        // Each user gets its own code, such as n_l_all, so the added rows do not collide. The
        // lower case also shows that the pick keeps the text as typed while the table gets
        // N_L_ALL.
        const QString code = QStringLiteral("n_") + user.toLower();
        test::MessageRecorder rec;
        frmSearchSmall d(1);
        d.show();
        QTest::mouseClick(d.CmdNew, Qt::LeftButton);
        if (audited < 0) {
            QCOMPARE(rec.lastText(), core::kNoRightText);
            QVERIFY(!d.inAddMode());
            QVERIFY(d.TxtBM->isReadOnly());
            return;
        }
        QVERIFY(d.inAddMode());
        type(d.TxtBM, code);
        type(d.txtCName, QStringLiteral("新客户"));
        type(d.txtEName, QStringLiteral("O'Neil Trading"));
        type(d.txtCJName, QStringLiteral("新"));
        type(d.txtEJName, QStringLiteral("oneil"));
        QTest::mouseClick(d.cmdReturn, Qt::LeftButton);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.lastText()));
        QVERIFY(!d.isVisible());
        QCOMPARE(core::picked().code, code);
        QCOMPARE(core::picked().text, QStringLiteral("新客户"));
        QVERIFY(core::picked().record.IsPicked);
        QCOMPARE(core::picked().record.EName, QStringLiteral("O'Neil Trading"));
        // The lower-case code finds a row that reads back in upper case, so khbm compares without
        // regard to case here. The casts to text give the stored spelling for the checks below.
        const auto rs = core::Db().query(QStringLiteral("SELECT khbm::text, ywqc::text, ywjc::text, sh, sc, chkwtdw FROM d_khzb WHERE khbm = ?"), {code});
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->value(0).toString(), code.toUpper());
        QCOMPARE(rs->value(1).toString(), QStringLiteral("O'NEIL TRADING"));
        QCOMPARE(rs->value(2).toString(), QStringLiteral("ONEIL"));
        // sh becomes 1 for L_ALL, whose role holds Z0, and 0 for L_NEW, whose new customer is
        // stored unaudited.
        QCOMPARE(rs->value(3).toInt(), audited);
        QCOMPARE(rs->value(4).toInt(), 0);
        QCOMPARE(rs->value(5).toInt(), 1);
    }

    void quickAddPort()
    {
        frmSearchSmall d(0);
        d.show();
        QTest::mouseClick(d.CmdNew, Qt::LeftButton);
        QVERIFY(d.txtCJName->isReadOnly());
        type(d.TxtBM, QStringLiteral("hkg"));
        type(d.txtCName, QStringLiteral("香港"));
        type(d.txtEName, QStringLiteral("Hong Kong"));
        QTest::mouseClick(d.cmdReturn, Qt::LeftButton);
        QCOMPARE(core::picked().code, QStringLiteral("hkg"));
        QCOMPARE(core::picked().text, QStringLiteral("Hong Kong"));
        // couid '1' was never typed: it is filled in when the port is inserted, so the new port
        // belongs to a country that exists.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_port WHERE portid::text = 'HKG' AND ename::text = 'HONG KONG' AND couid = '1'")), 1);
    }

    void quickAddCountryNeedsRight()
    {
        loginAs(QStringLiteral("L_NEW"));
        test::MessageRecorder rec;
        frmSearchSmall d(3);
        // The right is checked on the way through startAdd() itself, so the refusal also meets
        // callers that do not come through the button.
        d.startAdd();
        QVERIFY(!d.inAddMode());
        QCOMPARE(rec.lastText(), core::kNoRightText);
    }

    void duplicateCodeStaysInAddMode()
    {
        test::MessageRecorder rec;
        frmSearchSmall d(2);
        d.show();
        d.startAdd();
        // The lane MED exists already and "med" collides with it. The failed insert neither closes
        // the window nor ends add mode, and it must not leave a pick for the caller.
        type(d.TxtBM, QStringLiteral("med"));
        type(d.txtCName, QStringLiteral("重复"));
        QTest::mouseClick(d.cmdReturn, Qt::LeftButton);
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().icon, ui::Icon::Critical);
        QCOMPARE(rec.last().title, ui::kDefaultTitle);
        QVERIFY(d.isVisible());
        QVERIFY(d.inAddMode());
        QVERIFY(!core::picked().record.IsPicked);
    }

    // In these cases OK in add mode closes the dialog with the typed code and name as the pick,
    // but no record is written: kinds 4 and 10, and kind 1 with a blank code. The blank code comes
    // back as the two spaces typed, not trimmed.
    void addWithoutStatementInsertsNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::newRow("subject") << 4 << "9999";
        QTest::newRow("其它") << 10 << "Q1";
        QTest::newRow("blank code") << 1 << "  ";
    }
    void addWithoutStatementInsertsNothing()
    {
        QFETCH(int, kind);
        QFETCH(QString, code);
        const int before = count(QStringLiteral("SELECT (SELECT count(*) FROM f_km) + (SELECT count(*) FROM d_khzb)"));
        frmSearchSmall d(kind);
        d.show();
        d.startAdd();
        type(d.TxtBM, code);
        type(d.txtCName, QStringLiteral("名称"));
        QTest::mouseClick(d.cmdReturn, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(core::picked().code, code);
        QCOMPARE(core::picked().text, QStringLiteral("名称"));
        QCOMPARE(count(QStringLiteral("SELECT (SELECT count(*) FROM f_km) + (SELECT count(*) FROM d_khzb)")), before);
    }

    void prefilledTextIsReplacedAndEmptyResultClears()
    {
        frmSearchSmall d(0);
        d.show();
        d.setSearchText(QStringLiteral("sha"));
        QCOMPARE(d.rowCount(), 1);
        QCOMPARE(d.TxtBM->text(), QStringLiteral("SHA"));
        QCOMPARE(d.txtSearchCond->selectedText(), QStringLiteral("sha"));
        // Typing replaces the caller's text; a search that finds nothing
        // shows no record of the earlier one.
        typeAndPause(d, QStringLiteral("zz"));
        QCOMPARE(d.txtSearchCond->text(), QStringLiteral("zz"));
        QCOMPARE(d.rowCount(), 0);
        QVERIFY(d.TxtBM->text().isEmpty());
        QVERIFY(d.txtCName->text().isEmpty());
        QVERIFY(core::picked().code.isEmpty());
        // Room for more than five rows; the columns show their captions.
        const int rowHeight = d.DataGrid1->verticalHeader()->defaultSectionSize();
        QVERIFY(d.DataGrid1->height() >= rowHeight * 10);
        // Two rows, LAX and SHA, fill the columns, so the widths are checked with data in them.
        // The check allows one pixel less than the caption asks for.
        d.setSearchText(QStringLiteral("a"));
        for (int c = 0; c < d.DataGrid1->model()->columnCount(); ++c)
            QVERIFY(d.DataGrid1->columnWidth(c) >= d.DataGrid1->horizontalHeader()->sectionSizeHint(c) - 1);
    }
};

VT_TEST_MAIN(TstLookupDialog)
#include "tst_lookupdialog.moc"
