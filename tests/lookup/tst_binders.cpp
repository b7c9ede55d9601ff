/*
 * Tests the binders that tie a code box, a name box and a browse button to database lookups, along
 * with the customer lookups and the name-form setting beside them. Most binder tests build a
 * BinderWindow, type or click in it, then compare the boxes, their tags and the binder's signals
 * with what is expected. A DialogProbe answers the lookup dialog in place of a user, and a
 * MessageRecorder collects the messages. The tests share one database and one sys_selectmode row,
 * so a test that renames a table, changes a grant or switches the user has to put it back.
 */
#include "tests/support/TestMain.h"
#include "client/core/LookupRoutines.h"
#include "client/basedata/ActorBinders.h"
#include "client/basedata/CustomerLookups.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/grid/frmSearchSmall.h"
#include "tests/support/DbCheck.h"
#include "tests/support/LostServer.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <QtTest>

using namespace vt;
using namespace vt::basedata;

namespace {

using test::exec;
using test::LostServer;

// A window with a code box, a name box and a browse button.
struct BinderWindow {
    // Declared first and so destroyed last: the binder goes while the boxes it is bound to still
    // exist, and the window then deletes them as its children.
    QWidget window;
    QLineEdit *code = new QLineEdit(&window);
    QLineEdit *name = new QLineEdit(&window);
    QPushButton *button = new QPushButton(QStringLiteral("..."), &window);
    clsActorOperatorNew binder;

    // kind is the number of a lookup kind, or -1 for a binder that is switched off. sz names the
    // sys_selectmode column that picks the form of the name, and is empty where the test needs
    // none.
    BinderWindow(int kind, const QString &sz)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(code);
        layout->addWidget(name);
        layout->addWidget(button);
        // Binding comes before the kind is set, so strType and SZ matter when the user acts and
        // not at the time of bind().
        binder.bind(code, name, button);
        binder.strType = kind;
        binder.SZ = sz;
        window.show();
    }
    // Sends real key events, because a binder can tell typed text from text set by the program.
    // The box is cleared first, as keyClicks adds to what is there, and Enter then asks for the
    // code to be settled.
    void enter(const QString &text)
    {
        code->setFocus();
        code->clear();
        QTest::keyClicks(code, text);
        QTest::keyClick(code, Qt::Key_Return);
    }
};

// What the lookup dialog was opened with, and how the test answers it.
struct DialogProbe {
    int opened = 0;
    // The start values -99 here and -1 for rows mean that no lookup has opened; 0 would not do,
    // since it is the port kind and also a possible row count.
    int kind = -99;
    QString searchText;
    int rows = -1;
    bool pick = false;
    ui::ModalHook previous;

    DialogProbe()
    {
        // The hook holds this pointer, so a probe must stay where it was built as long as it is
        // installed. The former hook is kept and put back by the destructor, which lets probes
        // nest as long as they end in reverse order.
        previous = ui::setModalHook([this](QDialog &d) {
            auto *lookup = qobject_cast<grid::frmSearchSmall *>(&d);
            // Other dialogs are turned down without being counted, so opened speaks of lookup
            // windows alone.
            if (!lookup)
                return int(QDialog::Rejected);
            ++opened;
            kind = lookup->mDataType;
            // Text and row count are read before the dialog is answered, so they show the state in
            // which the user would have met it.
            searchText = lookup->txtSearchCond->text();
            rows = lookup->rowCount();
            // Even with pick set, an empty lookup is rejected, as there is no row to confirm.
            if (pick && rows > 0)
                lookup->confirm();
            else
                lookup->reject();
            return lookup->result();
        });
    }
    ~DialogProbe() { ui::setModalHook(previous); }
};

} // namespace

// The data rows use bare kind numbers: 0 port, 1 customer, 2 lane, 4 subject, 5 fee type, 6
// consignee, 7 air carrier, 8 overseas agent, 9 client, 11 settlement unit, 16 customer with
// warehouse. A kind decides which table a code is looked up in and, for the customer kinds,
// whether the party may be taken.
class TstBinders : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        core::editLogin().userId = QStringLiteral("B_USER");
        // One customer for each verdict: K1 is in order, K2 has the minor problem flag chkcywtkh,
        // K3 the problem flag chkwtkh, K4 is not audited (sh 0) and K5 is deleted (sc 1). K1 alone
        // has a warehouse address in dzmc. Changing a flag here changes what several tests expect.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO d_khzb (khbm, zwqc, ywqc, zwjc, ywjc, dzmc, sh, sc, chkwtkh, chkcywtkh) VALUES "
            "('K1', '甲公司', 'ALPHA CO', '甲', 'ALPHA', '一号仓库', 1, 0, 0, 0), "
            "('K2', '乙公司', 'BETA CO', '乙', 'BETA', NULL, 1, 0, 0, 1), "
            "('K3', '丙公司', 'GAMMA CO', '丙', 'GAMMA', NULL, 1, 0, 1, 0), "
            "('K4', '丁公司', 'DELTA CO', '丁', 'DELTA', NULL, 0, 0, 0, 0), "
            "('K5', '戊公司', 'EPSILON CO', '戊', 'EPSILON', NULL, 1, 1, 0, 0)")));
        // K3 has an address line as well, so that the missing address signal in refusedCustomers
        // is due to the refusal and not to a lack of data.
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khtdxx (khbm, xh, tddzxx) VALUES ('K1', 1, '甲公司提单地址'), ('K3', 1, '丙地址')")));
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO inf_port (portid, cname, ename, couid) VALUES ('TSHA', '上海', 'SHANGHAI', '1')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_lane (lineid, cname, ename) VALUES ('TMED', '地中海', 'MEDITERRANEAN')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO f_km (kmdm, kmmc) VALUES ('1001', '现金')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO info_expensetype (expensetypecode, cname) VALUES ('OF', '海运费')")));
        // Removes any row the user already has, so that the insert below leaves exactly one. Its
        // zeros stand for the Chinese form of the names.
        QVERIFY(exec(QStringLiteral("DELETE FROM sys_selectmode WHERE userid = ?"), {core::login().userId}));
        QVERIFY(exec(QStringLiteral("INSERT INTO sys_selectmode (userid, wtdw, gk, hx) VALUES (?, 0, 0, 0)"),
                     {core::login().userId}));
    }

    // A server that went away: each action says so once, in our words, and
    // the lookup window does not open over nothing.
    void lostServerGivesOneMessage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("typed"); // a code typed and Enter; else the browse button
        QTest::newRow("port, browse") << int(grid::frmSearchSmall::Port) << false;
        QTest::newRow("customer, browse") << int(grid::frmSearchSmall::Customer) << false;
        QTest::newRow("fee type, browse") << int(grid::frmSearchSmall::FeeType) << false;
        QTest::newRow("port, typed") << int(grid::frmSearchSmall::Port) << true;
        QTest::newRow("customer, typed") << int(grid::frmSearchSmall::Customer) << true;
        QTest::newRow("client, typed") << int(grid::frmSearchSmall::Client) << true;
    }
    void lostServerGivesOneMessage()
    {
        QFETCH(int, kind);
        QFETCH(bool, typed);
        // The user's rights are read at login, while the server is there.
        LostServer lost;
        QVERIFY(lost.ok());
        QVERIFY(lost.drop());
        BinderWindow w(kind, QString());
        DialogProbe probe;
        test::MessageRecorder rec;
        if (typed)
            w.enter(QStringLiteral("K1"));
        else
            w.button->click();
        // No window may open over a failed read, though an unknown code typed with Enter would
        // open one.
        QCOMPARE(probe.opened, 0);
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("无法连接数据库服务器")), qPrintable(rec.lastText()));
        // Words from the driver's or the server's own error text. The comparison ignores case, so
        // a text such as "Connection refused" would fail on the first of them.
        for (const char *raw : {"connection", "socket", "QPSQL", "FATAL", "NULL"})
            QVERIFY2(!rec.lastText().contains(QLatin1String(raw), Qt::CaseInsensitive), qPrintable(rec.lastText()));
        QVERIFY(w.name->text().isEmpty());
    }

    // The lookup window itself with the server gone: opening it (every
    // kind, the customer kinds too) and pressing its search each say so
    // once.
    void lostServerLookupWindowOneMessage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("openFirst"); // opened while the server was there, then searched
        // Goes together with openFirst: the keys are sent to a dialog that exists by then just in
        // that case.
        QTest::addColumn<bool>("enter");     // the search by Enter right after typing, rows shown
        // Six kinds with three ways each make 18 rows. The customer kinds are listed one by one
        // because each has its own rule for which parties it shows.
        for (const int kind : {int(grid::frmSearchSmall::Port), int(grid::frmSearchSmall::Customer),
                               int(grid::frmSearchSmall::Client), int(grid::frmSearchSmall::SettlementUnit),
                               int(grid::frmSearchSmall::CustomerWithWarehouse), int(grid::frmSearchSmall::FeeType)}) {
            QTest::addRow("kind %d, opened", kind) << kind << false << false;
            QTest::addRow("kind %d, searched", kind) << kind << true << false;
            QTest::addRow("kind %d, enter", kind) << kind << true << true;
        }
    }
    void lostServerLookupWindowOneMessage()
    {
        QFETCH(int, kind);
        QFETCH(bool, openFirst);
        QFETCH(bool, enter);
        LostServer lost;
        QVERIFY(lost.ok());
        std::unique_ptr<grid::frmSearchSmall> dlg;
        if (openFirst) {
            // This recorder covers the time while the server is there. Anything it catches fails
            // the test before the connection is dropped, so it cannot be mixed up with the message
            // counted later.
            test::MessageRecorder quiet;
            dlg = std::make_unique<grid::frmSearchSmall>(kind);
            dlg->show();
            if (enter) {
                // K1 must be new to the database in use here, since khbm is unique and this insert
                // has no conflict clause. The port row refers to country 1, which is therefore
                // added where it is lacking.
                QVERIFY(core::Db().execute(QStringLiteral(
                    "INSERT INTO d_khzb (khbm, zwqc, ywqc, zwjc, ywjc, sh, sc, chkwtkh, chkcywtkh, chkwtdw) VALUES "
                    "('K1', '甲公司', 'ALPHA CO', '甲', 'ALPHA', 1, 0, 1, 1, 0);"
                    "INSERT INTO inf_country (couid, cname, ename) SELECT '1', '中国', 'CHINA' "
                    " WHERE NOT EXISTS (SELECT 1 FROM inf_country WHERE couid = '1');"
                    "INSERT INTO inf_port (portid, cname, ename, couid) VALUES ('TSHA', '上海', 'SHANGHAI', '1');"
                    "INSERT INTO info_expensetype (expensetypecode, cname) VALUES ('OF', '海运费')")));
                // Each kind needs a text that finds one of the rows just added: the port by its
                // code, the fee type by part of its name (海运 in 海运费), the customer kinds by K1.
                dlg->setSearchText(kind == int(grid::frmSearchSmall::Port) ? QStringLiteral("TSHA")
                                   : kind == int(grid::frmSearchSmall::FeeType) ? QStringLiteral("海运")
                                                                                : QStringLiteral("K1"));
                // With rows on screen Enter could also mean taking one of them, and this makes
                // sure that such a state is the one being tested.
                QVERIFY(dlg->rowCount() > 0);
            }
            QVERIFY2(quiet.isEmpty(), qPrintable(quiet.texts().join(u'|')));
        }
        QVERIFY(lost.drop());
        test::MessageRecorder rec;
        if (enter) {
            dlg->txtSearchCond->setFocus();
            // One more character makes the text differ from the one searched last, so the Enter
            // that follows has to ask the server again. Typing and Enter together may still give
            // just one message.
            QTest::keyClick(dlg->txtSearchCond, Qt::Key_1);
            QTest::keyClick(dlg->txtSearchCond, Qt::Key_Return);
        } else if (openFirst) {
            dlg->txtSearchCond->setText(QStringLiteral("K"));
            dlg->cmdSearch->click();
        } else {
            // No search is pressed here: building and showing the dialog must be enough to report
            // the lost server.
            dlg = std::make_unique<grid::frmSearchSmall>(kind);
            dlg->show();
        }
        // Lets queued events run before the count, so that a second message arriving late is
        // counted too.
        QCoreApplication::processEvents();
        QVERIFY2(rec.count() == 1, qPrintable(rec.texts().join(u'|')));
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("无法连接数据库服务器")), qPrintable(rec.lastText()));
    }

    // Customer lookups ------------------------------------------------------

    // A read that fails is no answer: the caller hears of the failure, not
    // "no such customer".
    void failedCustomerReadIsNoAnswer()
    {
        // Renaming the view makes the read fail while the connection stays up. The name is put
        // back before the result is checked, because a failed check returns at once and would
        // leave later tests without the view.
        QVERIFY(exec(QStringLiteral("ALTER VIEW vw_actor1 RENAME TO vw_actor1_away")));
        test::MessageRecorder rec;
        const std::optional<bool> known = ActorIDExists(QStringLiteral("K1"));
        QVERIFY(exec(QStringLiteral("ALTER VIEW vw_actor1_away RENAME TO vw_actor1")));
        QVERIFY(!known.has_value());
        QCOMPARE(rec.texts().size(), 1);
        // The same code is found once the view is back, so the failure was not remembered as an
        // answer.
        QCOMPARE(ActorIDExists(QStringLiteral("K1")).value_or(false), true);
    }

    // The entry checks' question of a client, one statement: known, and a
    // problem customer; a failed read is no answer.
    void clientStanding_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("problem");
        QTest::newRow("known") << "K1" << true << false;
        // K2 carries the minor flag, which does not count as a problem here.
        QTest::newRow("minor problem only") << "K2" << true << false;
        QTest::newRow("problem customer") << "K3" << true << true;
        QTest::newRow("any case") << "k3" << true << true;
        QTest::newRow("unknown") << "NOPE" << false << false;
        // An empty code is answered like an unknown one: a value with known false, not an empty
        // optional.
        QTest::newRow("empty") << "" << false << false;
    }
    void clientStanding()
    {
        QFETCH(QString, code);
        QFETCH(bool, known);
        QFETCH(bool, problem);
        test::MessageRecorder rec;
        const std::optional<ClientStanding> s = ClientStandingOf(code);
        // The empty optional is kept for a failed read, so a caller can tell "not a client" from
        // "could not ask".
        QVERIFY(s.has_value());
        QVERIFY(rec.isEmpty());
        QCOMPARE(s->known, known);
        QCOMPARE(s->problem, problem);
    }
    void clientStandingReadFailed()
    {
        QVERIFY(exec(QStringLiteral("ALTER VIEW vw_actor1 RENAME TO vw_actor1_away")));
        test::MessageRecorder rec;
        const std::optional<ClientStanding> s = ClientStandingOf(QStringLiteral("K1"));
        QVERIFY(exec(QStringLiteral("ALTER VIEW vw_actor1_away RENAME TO vw_actor1")));
        QVERIFY(!s.has_value());
        QCOMPARE(rec.texts().size(), 1);
    }

    void customerLookups_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("cname");
        // The two name lookups word their refusal differently, so each has its own message column.
        QTest::addColumn<QString>("cnameMessage");
        QTest::addColumn<QString>("ename");
        QTest::addColumn<QString>("enameMessage");
        QTest::newRow("known") << "K1" << true << "甲公司" << "" << "ALPHA CO" << "";
        QTest::newRow("any case") << "k1" << true << "甲公司" << "" << "ALPHA CO" << "";
        QTest::newRow("unknown") << "NOPE" << false << "" << "不存在该客户！" << "" << "不存在该中文名的客户！";
        QTest::newRow("empty") << "" << false << "" << "不存在该客户！" << "" << "不存在该中文名的客户！";
        // A quote mark in the code must make it an ordinary unknown code and not break the
        // statement.
        QTest::newRow("apostrophe") << "K'1" << false << "" << "不存在该客户！" << "" << "不存在该中文名的客户！";
    }
    void customerLookups()
    {
        QFETCH(QString, code);
        QFETCH(bool, exists);
        QFETCH(QString, cname);
        QFETCH(QString, cnameMessage);
        QFETCH(QString, ename);
        QFETCH(QString, enameMessage);
        test::MessageRecorder rec;
        // value_or(!exists) turns a failed read into a mismatch whichever answer is expected: with
        // exists false an empty optional becomes true and the comparison fails.
        QCOMPARE(ActorIDExists(code).value_or(!exists), exists);
        // Asking whether a code exists is silent even for an unknown one; it is the name lookups
        // below that tell the user.
        QVERIFY(rec.isEmpty());
        QCOMPARE(GetActorCNameByID(code), cname);
        QCOMPARE(rec.lastText(), cnameMessage);
        // The title can be checked just where a message was recorded; for a known code there is
        // none to look at.
        if (!cnameMessage.isEmpty())
            QCOMPARE(rec.last().title, QStringLiteral("提示"));
        // Without this the message of the Chinese lookup would still be the last one if the
        // English lookup said nothing.
        rec.clear();
        QCOMPARE(GetActorENameByID(code), ename);
        QCOMPARE(rec.lastText(), enameMessage);
    }

    void actorIdByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("Chinese") << "乙公司" << "K2";
        // The stored name is BETA CO, so names are matched without regard to case.
        QTest::newRow("English") << "beta co" << "K2";
        // An unknown name gives an empty code and no message, unlike an unknown code in the name
        // lookups.
        QTest::newRow("none") << "无此公司" << "";
    }
    void actorIdByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        test::MessageRecorder rec;
        QCOMPARE(GetActorIDByName(name), code);
        QVERIFY(rec.isEmpty());
    }

    // Name form -----------------------------------------------------------

    void selectMode_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("stored"); // -1: Null
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("message");
        QTest::newRow("stored") << "WTDW" << 1 << 1 << "";
        QTest::newRow("lower case column") << "wtdw" << 3 << 3 << "";
        // The row is there but the value is Null, which reads as 0 without a message.
        QTest::newRow("null counts as 0") << "WTDW" << -1 << 0 << "";
        // An empty column name gives 0 although 1 is stored, and it is not reported as invalid.
        QTest::newRow("no column") << "" << 1 << 0 << "";
        // USERID is a real column of the table, so being a column is not enough; it has to be one
        // that holds a name form.
        QTest::newRow("unknown column refused") << "USERID" << 1 << 0 << "显示方式字段无效：USERID";
        // A column name cannot be a bound parameter in SQL. This text begins with a valid name and
        // must still be refused whole, giving 0 and not the stored 1.
        QTest::newRow("statement text refused") << "wtdw from x; --" << 1 << 0 << "显示方式字段无效：wtdw from x; --";
    }
    void selectMode()
    {
        QFETCH(QString, column);
        QFETCH(int, stored);
        QFETCH(int, mode);
        QFETCH(QString, message);
        // A negative stored value is bound as a Null of type int. The value goes into wtdw for
        // each data row, also for those that ask for another column.
        QVERIFY(exec(QStringLiteral("UPDATE sys_selectmode SET wtdw = ? WHERE userid = ?"),
                     {stored < 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(stored), core::login().userId}));
        test::MessageRecorder rec;
        QCOMPARE(ReadSelectMode(column), mode);
        QCOMPARE(rec.lastText(), message);
    }

    void selectModeWithoutRowOrTable()
    {
        const QString saved = core::login().userId;
        core::editLogin().userId = QStringLiteral("NO_ROW_USER");
        // A user without a row gets 0, the same as a stored 0 or Null.
        QCOMPARE(ReadSelectMode(QStringLiteral("GK")), 0);
        core::editLogin().userId = saved;
        // Without the table the installation's fixed forms apply.
        QVERIFY(exec(QStringLiteral("ALTER TABLE sys_selectmode RENAME TO sys_selectmode_away")));
        // Both values are read while the table is away and compared after it is back, so a wrong
        // one cannot leave the table renamed.
        const int gk = ReadSelectMode(QStringLiteral("GK"));
        const int wtdw = ReadSelectMode(QStringLiteral("WTDW"));
        QVERIFY(exec(QStringLiteral("ALTER TABLE sys_selectmode_away RENAME TO sys_selectmode")));
        // A missing table is not treated like a missing row: GK falls back to 1 and WTDW to 2, not
        // to 0.
        QCOMPARE(gk, 1);
        QCOMPARE(wtdw, 2);
    }

    // clsActorOperatorNew ---------------------------------------------------

    void enterOnKnownCode_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sz");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("customer, Chinese form") << 1 << "WTDW" << 0 << "K1" << "甲公司";
        QTest::newRow("customer, English form") << 1 << "WTDW" << 1 << "K1" << "ALPHA CO";
        // The short Chinese name of K1 is 甲, yet mode 2 puts the full 甲公司 in the box.
        QTest::newRow("customer, short form gives Chinese full") << 1 << "WTDW" << 2 << "K1" << "甲公司";
        QTest::newRow("port, Chinese") << 0 << "GK" << 0 << "TSHA" << "上海";
        QTest::newRow("port, English") << 0 << "GK" << 1 << "TSHA" << "SHANGHAI";
        QTest::newRow("lane, English") << 2 << "HX" << 1 << "TMED" << "MEDITERRANEAN";
        // Subjects and fee types have no form column, so sz is empty and the mode has no bearing
        // on the name.
        QTest::newRow("subject") << 4 << "" << 0 << "1001" << "现金";
        QTest::newRow("fee type") << 5 << "" << 0 << "OF" << "海运费";
        // The same mode gives ALPHA CO for kind 1 above; kind 6 keeps to the Chinese name whatever
        // the mode.
        QTest::newRow("consignee: name column fixed") << 6 << "WTDW" << 1 << "K1" << "甲公司";
    }
    void enterOnKnownCode()
    {
        QFETCH(int, kind);
        QFETCH(QString, sz);
        QFETCH(int, mode);
        QFETCH(QString, code);
        QFETCH(QString, name);
        // Ports and lanes are given 1 at most: mode 2 is stored as wtdw 2, gk 1 and hx 1.
        QVERIFY(exec(QStringLiteral("UPDATE sys_selectmode SET wtdw = ?, gk = ?, hx = ? WHERE userid = ?"),
                     {mode, qMin(mode, 1), qMin(mode, 1), core::login().userId}));
        test::MessageRecorder rec;
        DialogProbe probe;
        BinderWindow w(kind, sz);
        QSignalSpy complete(&w.binder, &clsActorOperatorNew::getDataComplete);
        w.enter(code);
        QCOMPARE(probe.opened, 0);
        QCOMPARE(w.name->text(), name);
        // The tag holds the code that was settled on, in both boxes, and so tells a settled pair
        // from text that merely stands there.
        QCOMPARE(BinderTag(w.code), code);
        QCOMPARE(BinderTag(w.name), code);
        QCOMPARE(complete.count(), 1);
        // The second argument of the signal carries the name in the form chosen, the same as the
        // name box shows.
        QCOMPARE(complete.at(0).at(1).toString(), name);
        QVERIFY(rec.isEmpty());
    }

    // Leaving the code box by Tab, a click or focus loss settles the pair as
    // Enter does, without the lookup dialog: the typed code's name, or a
    // refusal that empties the name.
    void leavingSettlesThePair_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString unknown = QStringLiteral("代码“K9”不存在，请重新输入或从列表中选择！");
        QTest::newRow("customer, Tab") << 1 << "tab" << "K1" << "甲公司" << "";
        QTest::newRow("customer, click") << 1 << "click" << "K1" << "甲公司" << "";
        QTest::newRow("customer, focus loss") << 1 << "lose" << "K1" << "甲公司" << "";
        QTest::newRow("settlement unit, Tab") << 11 << "tab" << "K1" << "甲公司" << "";
        QTest::newRow("port, Tab") << 0 << "tab" << "TSHA" << "上海" << "";
        QTest::newRow("unknown code, Tab") << 1 << "tab" << "K9" << "" << unknown;
        QTest::newRow("unknown code, click") << 11 << "click" << "K9" << "" << unknown;
        // K3 exists, so the user is told why it is refused and not that the code is unknown.
        QTest::newRow("problem customer, Tab") << 1 << "tab" << "K3" << "" << "该客户为问题客户，不能发生业务往来";
    }
    void leavingSettlesThePair()
    {
        QFETCH(int, kind);
        QFETCH(QString, leave);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QVERIFY(exec(QStringLiteral("UPDATE sys_selectmode SET wtdw = 0, gk = 0, hx = 0 WHERE userid = ?"),
                     {core::login().userId}));
        DialogProbe probe;
        test::MessageRecorder rec;
        BinderWindow w(kind, QString());
        // Gives the click a place to go. Being declared after w, it is destroyed first and leaves
        // its parent; the other way round the window would delete an object on the stack.
        QLineEdit other(&w.window);
        w.window.layout()->addWidget(&other);
        w.window.activateWindow();
        // Focus events need an active window, so without this wait the ways of leaving the box
        // could pass unseen.
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        // A pair as a window shows it, then another code typed over it.
        w.code->setText(kind == 0 ? QStringLiteral("TPEK") : QStringLiteral("K2"));
        w.name->setText(kind == 0 ? QStringLiteral("北京") : QStringLiteral("乙公司"));
        QSignalSpy complete(&w.binder, &clsActorOperatorNew::getDataComplete);
        w.code->setFocus();
        // The first key replaces the selected text; otherwise K1 would be typed onto the old code
        // as K2K1.
        w.code->selectAll();
        QTest::keyClicks(w.code, code);
        // Typing alone looks nothing up but marks the code as pending, and that mark is what
        // leaving the box acts on.
        QVERIFY(w.binder.typedPending());
        rec.clear();
        // The three ways end in the same place, a box without focus, and must have the same
        // effect. The last one moves the focus to no other widget.
        if (leave == u"tab")
            QTest::keyClick(w.code, Qt::Key_Tab);
        else if (leave == u"click")
            QTest::mouseClick(&other, Qt::LeftButton);
        else
            w.code->clearFocus();
        QVERIFY(!w.code->hasFocus());
        QCOMPARE(probe.opened, 0);
        QCOMPARE(w.code->text(), code);
        QCOMPARE(w.name->text(), name);
        // An empty expected name marks a refused code. The typed text then stays in its box to be
        // corrected, but there is no tag and no signal.
        QCOMPARE(BinderTag(w.code), name.isEmpty() ? QString() : code);
        QCOMPARE(complete.count(), name.isEmpty() ? 0 : 1);
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // After an accepted code nothing may be pending. After a refusal either state passes here.
        QVERIFY(!w.binder.typedPending() || name.isEmpty());
        // Leaving again without typing looks nothing up again.
        rec.clear();
        w.code->setFocus();
        QTest::keyClick(w.code, Qt::Key_Tab);
        // A refused code is still unsettled, so leaving the box again repeats its message. An
        // accepted one stays silent.
        QCOMPARE(rec.count(), name.isEmpty() ? 1 : 0);
    }

    void addressEvents()
    {
        BinderWindow w(1, QString());
        QSignalSpy td(&w.binder, &clsActorOperatorNew::getTDAdress);
        // Settling K1 for kind 1 also sends its line from d_khtdxx, so a window can fill in the
        // address without a query of its own.
        w.enter(QStringLiteral("K1"));
        QCOMPARE(td.count(), 1);
        QCOMPARE(td.at(0).at(1).toString(), QStringLiteral("甲公司提单地址"));

        // Kind 16 reports the warehouse address from dzmc through another signal, getCCAdress.
        BinderWindow wh(16, QString());
        QSignalSpy ck(&wh.binder, &clsActorOperatorNew::getCCAdress);
        wh.enter(QStringLiteral("K1"));
        QCOMPARE(ck.count(), 1);
        QCOMPARE(ck.at(0).at(1).toString(), QStringLiteral("一号仓库"));
    }

    // A failed lookup is shown as a failure, not taken for an unknown code.
    void lookupFailureIsReported()
    {
        QVERIFY(core::Db().execute(QStringLiteral("ALTER TABLE inf_port RENAME TO inf_port_away")));
        DialogProbe probe;
        test::MessageRecorder rec;
        {
            BinderWindow w(0, QString());
            // The code box is still empty, so the clear() in enter() changes nothing and this name
            // is in place when the lookup fails. It must survive, as a failed read says nothing
            // about the code.
            w.name->setText(QStringLiteral("以前的"));
            w.enter(QStringLiteral("CNSHA"));
            QCOMPARE(w.name->text(), QStringLiteral("以前的"));
        }
        QVERIFY(core::Db().execute(QStringLiteral("ALTER TABLE inf_port_away RENAME TO inf_port")));
        QCOMPARE(probe.opened, 0);
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("inf_port")), qPrintable(rec.lastText()));
        // With the table back, a code that is not there gives a value that is empty. No value at
        // all would mean that the read had failed.
        const auto missing = core::TryLookupValue(QStringLiteral("inf_port"), QStringLiteral("portid"),
                                                  QStringLiteral("cname"), QStringLiteral("NO-SUCH-PORT"));
        QVERIFY(missing && missing->isEmpty());
    }

    void unknownCodeOpensLookupWithText()
    {
        DialogProbe probe;
        BinderWindow w(1, QString());
        w.name->setText(QStringLiteral("以前的"));
        // ALPHA is no code but K1's short English name. The direct lookup by code fails, and the
        // dialog's wider search then finds K1 as its one row.
        w.enter(QStringLiteral("ALPHA"));
        QCOMPARE(probe.opened, 1);
        QCOMPARE(probe.kind, 1);
        QCOMPARE(probe.searchText, QStringLiteral("ALPHA"));
        QCOMPARE(probe.rows, 1);
        // cancelled: the boxes keep what they had
        QCOMPARE(w.code->text(), QStringLiteral("ALPHA"));
        QCOMPARE(w.name->text(), QStringLiteral("以前的"));
        // Without a choice nothing is settled, so the typed text must not be taken for a code.
        QVERIFY(BinderTag(w.code).isEmpty());
    }

    void pickFromLookupFillsBoxes()
    {
        DialogProbe probe;
        probe.pick = true;
        BinderWindow w(1, QString());
        QSignalSpy clicked(&w.binder, &clsActorOperatorNew::btnClick);
        QSignalSpy td(&w.binder, &clsActorOperatorNew::getTDAdress);
        // Set by the program and in lower case; the dialog takes it as its search text and finds
        // K1, which the probe then confirms.
        w.code->setText(QStringLiteral("alpha"));
        QTest::mouseClick(w.button, Qt::LeftButton);
        QCOMPARE(probe.opened, 1);
        QCOMPARE(w.code->text(), QStringLiteral("K1"));
        QCOMPARE(w.name->text(), QStringLiteral("甲公司"));
        QCOMPARE(BinderTag(w.code), QStringLiteral("K1"));
        QCOMPARE(clicked.count(), 1);
        // A pick sends the address signal just as a typed code does, so windows need not care
        // which way the customer came.
        QCOMPARE(td.count(), 1);
    }

    void inactiveBinderOpensNothing()
    {
        DialogProbe probe;
        // K1 is a valid code, so it is the kind -1 alone that keeps both the button and Enter from
        // opening the lookup.
        BinderWindow w(-1, QString());
        QTest::mouseClick(w.button, Qt::LeftButton);
        w.enter(QStringLiteral("K1"));
        QCOMPARE(probe.opened, 0);
    }

    void emptyingCodeEmptiesName()
    {
        BinderWindow w(1, QString());
        w.enter(QStringLiteral("K1"));
        QCOMPARE(w.name->text(), QStringLiteral("甲公司"));
        w.code->selectAll();
        // Deletes by key as a user would. A tag left behind would still name K1 beside two empty
        // boxes.
        QTest::keyClick(w.code, Qt::Key_Delete);
        QVERIFY(w.code->text().isEmpty());
        QVERIFY(w.name->text().isEmpty());
        QVERIFY(BinderTag(w.code).isEmpty());
        QVERIFY(BinderTag(w.name).isEmpty());
    }

    void refusedCustomers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("messages");
        // Every kind that binds a business party: customer, consignee, air
        // carrier, overseas agent, client, settlement unit, with warehouse.
        for (const int kind : {1, 6, 7, 8, 9, 11, 16}) {
            QTest::newRow(qPrintable(QStringLiteral("problem customer, kind %1").arg(kind)))
                << kind << "K3" << QStringList{"该客户为问题客户，不能发生业务往来"};
            QTest::newRow(qPrintable(QStringLiteral("not audited, kind %1").arg(kind)))
                << kind << "K4" << QStringList{"该客户信息未经审核，不能成为有效客户。请审核该客户资料。"};
            QTest::newRow(qPrintable(QStringLiteral("deleted, kind %1").arg(kind)))
                << kind << "K5" << QStringList{"该客户信息已经删除，请增加该客户资料。"};
        }
    }
    void refusedCustomers()
    {
        QFETCH(int, kind);
        QFETCH(QString, code);
        QFETCH(QStringList, messages);
        QVERIFY(exec(QStringLiteral("UPDATE sys_selectmode SET wtdw = 0 WHERE userid = ?"), {core::login().userId}));
        test::MessageRecorder rec;
        DialogProbe probe;
        BinderWindow w(kind, QStringLiteral("WTDW"));
        QSignalSpy complete(&w.binder, &clsActorOperatorNew::getDataComplete);
        QSignalSpy td(&w.binder, &clsActorOperatorNew::getTDAdress);
        QSignalSpy ck(&w.binder, &clsActorOperatorNew::getCCAdress);
        w.enter(code);
        // Exactly one message, the one that fits the reason: the refusal must not be followed by a
        // second text about an unknown code.
        QCOMPARE(rec.texts(), messages);
        QCOMPARE(rec.last().icon, ui::Icon::Warning);
        // A refused customer is not taken, even with an address line.
        QCOMPARE(probe.opened, 1);
        QVERIFY(BinderTag(w.code).isEmpty());
        QVERIFY(w.name->text().isEmpty());
        QCOMPARE(complete.count(), 0);
        QCOMPARE(td.count(), 0);
        QCOMPARE(ck.count(), 0);
    }

    void otherBindersRefuseProblemCustomers_data()
    {
        QTest::addColumn<bool>("combo");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // Runs both binders through the same refusals, so that the rule cannot hold for the
        // two-box binder alone.
        for (const bool combo : {true, false}) {
            const QString form = combo ? QStringLiteral("combo") : QStringLiteral("one box");
            QTest::newRow(qPrintable(form + QStringLiteral(", problem"))) << combo << "K3" << "该客户为问题客户，不能发生业务往来";
            QTest::newRow(qPrintable(form + QStringLiteral(", deleted"))) << combo << "K5" << "该客户信息已经删除，请增加该客户资料。";
        }
    }
    void otherBindersRefuseProblemCustomers()
    {
        QFETCH(bool, combo);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QWidget window;
        auto *button = new QPushButton(&window);
        test::MessageRecorder rec;
        DialogProbe probe;
        if (combo) {
            auto *box = new QComboBox(&window);
            // setEditText has no effect on a combo box that is not editable, so the code could not
            // be entered without this.
            box->setEditable(true);
            clsActorOperatorCbo binder;
            binder.bind(box, button);
            binder.strType = 1;
            window.show();
            QSignalSpy complete(&binder, &clsActorOperatorCbo::getDataComplete);
            box->setEditText(code);
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(complete.count(), 0);
            QVERIFY(BinderTag(box).isEmpty());
        } else {
            auto *box = new QLineEdit(&window);
            clsActorOperator binder;
            // The binder lives in this branch and ends before the window, while the box it is
            // bound to still exists.
            binder.bind(box, button);
            binder.strType = 1;
            window.show();
            QSignalSpy complete(&binder, &clsActorOperator::getDataComplete);
            QTest::keyClicks(box, code);
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(complete.count(), 0);
        }
        QCOMPARE(rec.texts(), QStringList{message});
        // As with the two-box binder, the refusal is followed by the lookup, which the probe turns
        // down.
        QCOMPARE(probe.opened, 1);
    }

    // A client restricted to the users it is granted to: a typed code
    // follows the lookup's rule.
    void restrictedClientFollowsTheLookupsRule_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("customer") << 1;
        QTest::newRow("client") << 9;
        QTest::newRow("consignee") << 6;
    }
    void restrictedClientFollowsTheLookupsRule()
    {
        QFETCH(int, kind);
        // chkwtdw 1 restricts K7 to the users it is granted to. The customer stays in the table
        // after the test, so the second and third data rows meet it again and the insert has to
        // put up with that.
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc, chkwtdw) VALUES "
                                    "('K7', '庚公司', 'ETA CO', 1, 0, 1) ON CONFLICT (khbm) DO NOTHING")));
        QVERIFY(exec(QStringLiteral("DELETE FROM d_sqkh WHERE khbm = 'K7'")));
        // Asks the lookup's own rule first; the typed code below has to come to the same answer.
        QCOMPARE(grid::frmSearchSmall::customerVisible(QStringLiteral("K7")), std::optional<bool>(false));
        {
            test::MessageRecorder rec;
            DialogProbe probe;
            BinderWindow w(kind, QString());
            w.enter(QStringLiteral("K7"));
            QVERIFY2(w.name->text().isEmpty(), qPrintable(w.name->text()));
            QVERIFY(BinderTag(w.code).isEmpty());
            // Whether or not the lookup opens after the refusal, it must not offer the customer
            // that was just refused.
            QVERIFY(probe.opened == 0 || probe.rows == 0);
            // Never silently: the code and the reason are said.
            QVERIFY2(rec.texts().join(u'|').contains(QStringLiteral("客户“K7”是未授权给您的委托单位")),
                     qPrintable(rec.texts().join(u'|')));
        }
        {
            // A box told to take the record's own party (a job's client)
            // takes it, typed or picked, whatever the grants.
            test::MessageRecorder rec;
            DialogProbe probe;
            BinderWindow w(kind, QString());
            // Written in lower case while the customer is K7, so the list of exceptions is
            // compared without regard to case.
            w.binder.alsoAllowed = {QStringLiteral("k7")};
            w.enter(QStringLiteral("K7"));
            QCOMPARE(w.name->text(), QStringLiteral("庚公司"));
            QCOMPARE(probe.opened, 0);
            QVERIFY(rec.isEmpty());
            // The lookup's rule takes the same exception as its second argument, which keeps
            // picked and typed codes alike.
            QCOMPARE(grid::frmSearchSmall::customerVisible(QStringLiteral("K7"), {QStringLiteral("K7")}),
                     std::optional<bool>(true));
        }
        // A row with the customer and the user in d_sqkh is the grant. Nothing else changes
        // between the refusal above and the acceptance below.
        QVERIFY(exec(QStringLiteral("INSERT INTO d_sqkh (khbm, yhdm) VALUES ('K7', ?)"), {core::login().userId}));
        QCOMPARE(grid::frmSearchSmall::customerVisible(QStringLiteral("K7")), std::optional<bool>(true));
        {
            DialogProbe probe;
            BinderWindow w(kind, QString());
            w.enter(QStringLiteral("K7"));
            QCOMPARE(w.name->text(), QStringLiteral("庚公司"));
            QCOMPARE(probe.opened, 0);
        }
        // Takes the grant back, so that K7 is restricted again for whatever runs next.
        QVERIFY(exec(QStringLiteral("DELETE FROM d_sqkh WHERE khbm = 'K7'")));
    }

    void minorProblemCustomerIsTakenWithWarning()
    {
        test::MessageRecorder rec;
        BinderWindow w(1, QString());
        // K2's flag chkcywtkh gives a warning and lets the customer through, whereas chkwtkh on K3
        // refuses it.
        w.enter(QStringLiteral("K2"));
        QCOMPARE(rec.lastText(), QStringLiteral("该客户为次要问题客户，提请注意"));
        QCOMPARE(w.name->text(), QStringLiteral("乙公司"));
    }

    // The combo binder -------------------------------------------------------

    void comboBinder()
    {
        QWidget window;
        auto *combo = new QComboBox(&window);
        combo->setEditable(true);
        combo->addItems({QStringLiteral("全部"), QStringLiteral("单一")});
        auto *button = new QPushButton(&window);
        clsActorOperatorCbo binder;
        binder.bind(combo, button);
        binder.strType = 1;
        window.show();
        QSignalSpy complete(&binder, &clsActorOperatorCbo::getDataComplete);
        combo->setEditText(QStringLiteral("K1"));
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(complete.count(), 1);
        // There is no second box for the name, so it replaces the typed code in the combo, and the
        // code lives on in the tag.
        QCOMPARE(combo->currentText(), QStringLiteral("甲公司"));
        QCOMPARE(BinderTag(combo), QStringLiteral("K1"));

        test::MessageRecorder rec;
        DialogProbe probe;
        // An unknown code is first reported with the typed text in the message, then handed to the
        // lookup as its search text.
        combo->setEditText(QStringLiteral("NOPE"));
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(rec.lastText(), QStringLiteral("已经不存在该客户,其名字为NOPE!请正确维护客户资料!"));
        QCOMPARE(rec.last().title, QStringLiteral("提示"));
        QCOMPARE(probe.opened, 1);
        QCOMPARE(probe.searchText, QStringLiteral("NOPE"));

        combo->setEditText(QStringLiteral("全部"));
        QTest::mouseClick(button, Qt::LeftButton);
        // The same probe is still counting: one opening came from the unknown code and this one
        // from the button.
        QCOMPARE(probe.opened, 2);
        QVERIFY(probe.searchText.isEmpty()); // "全部" searches for nothing
        combo->setEditText(QString());
        QVERIFY(BinderTag(combo).isEmpty());
    }

    // The one-box binder ----------------------------------------------------

    void singleBoxBinder()
    {
        QWidget window;
        auto *box = new QLineEdit(&window);
        auto *button = new QPushButton(&window);
        clsActorOperator binder;
        binder.bind(box, button);
        binder.strType = 1;
        window.show();
        QSignalSpy complete(&binder, &clsActorOperator::getDataComplete);
        QTest::keyClicks(box, QStringLiteral("K1"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(complete.count(), 1);
        QCOMPARE(complete.at(0).at(1).toString(), QStringLiteral("甲公司"));
        // A typed code stays in the box as it is, and the name goes out with the signal alone.
        QCOMPARE(box->text(), QStringLiteral("K1"));

        DialogProbe probe;
        probe.pick = true;
        QTest::mouseClick(button, Qt::LeftButton);
        // After a pick the box shows the name and the tag keeps the code, so code that needs the
        // customer's code must read the tag and not the text.
        QCOMPARE(box->text(), QStringLiteral("甲公司"));
        QCOMPARE(BinderTag(box), QStringLiteral("K1"));
    }
};

VT_TEST_MAIN(TstBinders)
#include "tst_binders.moc"
