/*
 * Drives the customer window, the customer and complaint lists and the main window's commands
 * against a test database, with messages recorded and modal windows answered by code. initTestCase
 * seeds roles, users and customers once, init logs in FULL before each test row, and small helpers
 * open windows, fill grids and read the tables back, so that checks cover both what the user is
 * told and what is stored. The tests share that database and run in declaration order: TJWL, saved
 * by saveNewCustomerWithRows, is counted again by the later list tests. Two-desk tests open a
 * second window under test::atSecondDesk and let one window act on what the other has changed.
 */
#include "tests/support/OtherDesk.h"
#include "tests/support/TestMain.h"
#include "tests/support/DbCheck.h"
#include "tests/support/WidgetCheck.h"
#include "client/basedata/FrmActor.h"
#include "client/basedata/FrmBZ.h"
#include "client/basedata/FrmKHLL.h"
#include "client/basedata/FrmKHTSCL.h"
#include "client/basedata/frmActorSearch.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Rights.h"
#include "client/grid/frmSearchSmall.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QtTest>

using namespace vt;
using namespace vt::basedata;
using spread::SpreadGrid;

namespace {

using vt::test::exec;

// Returns one scalar as text. A null QVariant turns into an empty string, so statements whose
// columns may be null wrap them in coalesce or join them with concat_ws where the difference
// matters.
QString value(const QString &sql, const QVariantList &params = {})
{
    return core::Db().scalar(sql, params).toString();
}

// Relies on QVariant::toInt, which yields 0 for a value that is no number. The statements passed
// in therefore select count(*), which gives a number even when no row matches.
int count(const QString &sql, const QVariantList &params = {}) { return core::Db().scalar(sql, params).toInt(); }

// Switches the session user by writing the shared login record directly. The rights cache has to
// be dropped after the change, or a later rights question could still be answered for the user
// before. The name is read from inf_user because it ends up in stored data: auditUsesServerTime
// expects 全权用户 in the audited row.
void login(const QString &user)
{
    core::editLogin().userId = user;
    core::editLogin().userName = value(QStringLiteral("SELECT cname FROM inf_user WHERE userid = ?"), {user});
    core::ResetRightsCache();
}

// Finds a control by its object name, the one link between these tests and the windows' layouts.
// Callers use the result without testing it, so the warning is what names a renamed or retyped
// control before the null pointer is used.
template <class T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qWarning() << "no control" << name;
    return c;
}

QLineEdit *box(QWidget *w, const char *name) { return child<QLineEdit>(w, name); }
SpreadGrid *spreadGrid(QWidget *w, const char *name) { return child<SpreadGrid>(w, name); }

using vt::test::gridColumn;

// Appends one row and fills it from firstCol rightwards. Grid rows and columns count from 1, row 0
// being the header, and column 1 of the detail grids holds the row number, hence the default of 2.
// For fpSpread3 the cells {"业务", "王伟", "", "138"} land in columns 2 to 5. An empty QString still
// writes its cell.
void addRow(SpreadGrid *g, const QStringList &cells, int firstCol = 2)
{
    g->setMaxRows(g->MaxRows() + 1);
    for (int i = 0; i < cells.size(); ++i)
        g->SetText(firstCol + i, g->MaxRows(), cells[i]);
}

// An open customer window, as the list opens it.
std::unique_ptr<FrmActor> openCustomer(const QString &code)
{
    auto w = std::make_unique<FrmActor>();
    // The code and the new flag are set before start(), and callers read the controls right after
    // it, so the order matters. An empty code stands for a customer not yet stored.
    w->SKHBM = code;
    w->IsNew = code.isEmpty();
    w->start();
    return w;
}

// Answers the next modal window with a function, then restores the hook.
class ModalAnswer {
public:
    // The hook stays in place for as long as the object lives, so each modal window opened in that
    // span goes to f and is counted. The lambda holds f by value but this by pointer, so the
    // object must stay where it was built. Tests that need the hook for one call put the object in
    // a block of its own.
    explicit ModalAnswer(std::function<int(QDialog &)> f)
    {
        m_prev = ui::setModalHook([this, f](QDialog &d) {
            ++calls;
            return f(d);
        });
    }
    // Puts back whatever hook was active at construction, not a blank one, so nested answers
    // unwind correctly as long as they are destroyed in reverse order, which scoped objects are.
    ~ModalAnswer() { ui::setModalHook(m_prev); }
    // Number of modal windows answered so far. listOpensCustomerAndSteps reads it to prove that a
    // click on the header row opens nothing.
    int calls = 0;

private:
    // The hook found in place at construction, held so the destructor can restore it.
    ui::ModalHook m_prev;
};

} // namespace

// Qt Test calls the private slots by itself. A slot named like another with _data added fills the
// rows that the other then reads with QFETCH, and init runs again before each of those rows. A
// failing QVERIFY or QCOMPARE returns from its function at once, which is why cleanup that must
// happen in any case sits in a scope guard.
class TstCustomers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Comes first because the seeding below needs the connection. If a check in initTestCase
        // fails, Qt Test does not go on to the test functions.
        QVERIFY(test::connectFreshDatabase());
        // FULL holds every customer right, CLERK may search, add and save
        // only, AUDIT may also void and audit but sees granted customers.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role (codeid, cname, yx) VALUES (11, '客户全权', 1), "
                                    "(12, '录入', 1), (13, '审核', 1)")));
        // The letters in cmdcode are what the roles differ by: role 12 lacks B, D and Z in module
        // 00020005, and role 13 lacks just B. voidAuditAndRights expects this difference as
        // enabled or disabled buttons, and the list tests expect it as visible or hidden clients.
        // Module 00020010, the complaints, is the same for the three roles.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES "
                                    "(11, '00020005', ';B0;D0;F3;N0;Z0', 1), (12, '00020005', ';F3;N0', 1), "
                                    "(13, '00020005', ';D0;F3;N0;Z0', 1), (11, '00020010', ';D0;F3;M0;N0', 1), "
                                    "(12, '00020010', ';D0;F3;M0;N0', 1), (13, '00020010', ';D0;F3;M0;N0', 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_qxtemp (cmdcodeid, roleid) SELECT codeid, 11 FROM inf_modecmd "
                                    "WHERE modecode IN ('00020005', '00020010') AND cmdkey = 'F'")));
        // GONE has nullity 0 where the others have 1. The grant grid is expected to leave him out,
        // which saveNewCustomerWithRows and twoDesksKeepEachOthersRows rely on.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, depid, nullity) VALUES "
                                    "('FULL', '全权用户', '11;', '01', 1), ('CLERK', '录入员', '12;', '01', 1), "
                                    "('AUDIT', '审核员', '13;', '02', 1), ('GONE', '离职', '11;', '02', 0)")));
        // The flags are spread so that each filter gives a different answer. K001, K002 and K005
        // are clients (chkwtdw 1), K003 has chkshr, K004 has chkhkgs; K005 is voided (sc 1) from
        // the start and K002 is already audited (sh 1). A further live row left behind here would
        // change the lists expected further down.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc, chkwtdw, chkshr, chkhkgs, skrq, skxyje) VALUES "
            "('K001', '甲贸易', 'JIA TRADING', 0, 0, 1, 0, 0, 0, 0), "
            "('K002', '乙贸易', 'YI TRADING', 1, 0, 1, 0, 0, 0, 0), "
            "('K003', '丙货运', 'BING CARGO', 0, 0, 0, 1, 0, 0, 0), "
            "('K004', '丁航运', 'DING SHIPPING', 0, 0, 0, 0, 1, 0, 0), "
            "('K005', '戊贸易', 'WU TRADING', 0, 1, 1, 0, 0, 0, 0)")));
        // The single grant at the start. It lets AUDIT, who has no right B, see client K002 while
        // client K001 stays hidden from him.
        QVERIFY(exec(QStringLiteral("INSERT INTO d_sqkh (khbm, yhdm) VALUES ('K002', 'AUDIT')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO d_jsdwxx (khbm, xh, zh) VALUES ('K001', 1, 'A1'), ('K001', 2, 'A2'), "
                                    "('K001', 3, 'A3')")));
        // The area goes in before its ports: a port under an area name the customer does not have
        // is refused by the database, as portsKeyedToTheirArea shows.
        QVERIFY(exec(QStringLiteral("INSERT INTO a_hqmc (khbm, hqmc) VALUES ('K004', '美西')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO a_hqgk (hq, khbm, gkdm, gkmc) VALUES ('美西', 'K004', 'USLAX', '洛杉矶'), "
                                    "('美西', 'K004', 'USLGB', '长滩')")));
    }

    // Runs before each test row, so a test that logs in another user does not carry him over into
    // the next one, even when it ended early on a failed check.
    void init() { login(QStringLiteral("FULL")); }

    void codeFromName_data()
    {
        QTest::addColumn<QString>("nameControl");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("code");
        // The expected code is the initial letter of each character's reading: 天, 津, 物, 流 give T,
        // J, W, L. Latin letters between Chinese ones are passed over, so 天津ABC物流 gives TJWL too.
        // A name with no Chinese in it is taken as it stands, spaces and case included, and a code
        // that is already there wins over the name.
        QTest::newRow("chinese name") << "txtZWQC" << "天津物流" << "" << "TJWL";
        QTest::newRow("mixed name") << "txtZWQC" << "天津ABC物流" << "" << "TJWL";
        QTest::newRow("latin name") << "txtZWQC" << "Tianjin Log" << "" << "Tianjin Log";
        QTest::newRow("english name") << "txtYWQC" << "TIANJIN LOGISTICS" << "" << "TIANJIN LOGISTICS";
        QTest::newRow("code kept") << "txtZWQC" << "天津物流" << "MYCODE" << "MYCODE";
    }
    void codeFromName()
    {
        QFETCH(QString, nameControl);
        QFETCH(QString, name);
        QFETCH(QString, before);
        QFETCH(QString, code);
        test::MessageRecorder rec;
        auto w = openCustomer(QString());
        box(w.get(), "TxtKHBM")->setText(before);
        QLineEdit *nameBox = w->findChild<QLineEdit *>(nameControl);
        nameBox->setText(name);
        // The code is expected once Return is pressed in the name box, so the test sends a real
        // key event after setting the text.
        QTest::keyClick(nameBox, Qt::Key_Return);
        QCOMPARE(box(w.get(), "TxtKHBM")->text(), code);
        QVERIFY(rec.isEmpty());
    }

    // Saves a new customer with rows in each kind of detail grid and reads every table back. The
    // stored TJWL is left in place on purpose: listRowsFollowRightsAndFilters and
    // mainWindowOpensTheLists count it.
    void saveNewCustomerWithRows()
    {
        test::MessageRecorder rec;
        auto w = openCustomer(QString());
        // Typed in lower case to show the difference between window and table: SKHBM keeps tjwl as
        // typed, while the stored code reads TJWL.
        box(w.get(), "TxtKHBM")->setText(QStringLiteral("tjwl"));
        box(w.get(), "txtZWQC")->setText(QStringLiteral("天津物流"));
        // Three decimals go in and 12.3450 comes back, since the stored amount carries four.
        box(w.get(), "CboSKXYJE")->setText(QStringLiteral("12.345"));
        child<QCheckBox>(w.get(), "ChkWTDW")->setChecked(true);
        // The apostrophe would end a string literal if the text were pasted into the statement, so
        // its arrival as O'BRIEN & SONS shows that it is passed as data. The lower-case usd checks
        // that the currency is stored in upper case as well.
        addRow(spreadGrid(w.get(), "fpSpread1"), {QStringLiteral("6222 01"), QStringLiteral("O'Brien & Sons"), QStringLiteral("中国银行"),
                                            QStringLiteral("usd"), QString()});
        addRow(spreadGrid(w.get(), "fpSpread1"), {QStringLiteral("6222 02")});
        addRow(spreadGrid(w.get(), "fpSpread2"), {QStringLiteral("no. 1 road")});
        addRow(spreadGrid(w.get(), "fpSpread3"), {QStringLiteral("业务"), QStringLiteral("王伟"), QString(), QStringLiteral("138")});
        SpreadGrid *grants = spreadGrid(w.get(), "Sp7");
        // indexOf counts from 0 and gives -1 for a user who is not listed, so adding 1 yields a
        // grid row, or 0 if there is none. Row 0 is the header, hence the check for more than 0
        // before a cell is written.
        const int clerk = gridColumn(grants, 2).indexOf(QStringLiteral("CLERK")) + 1;
        QVERIFY(clerk > 0);
        QVERIFY(!gridColumn(grants, 2).contains(QStringLiteral("GONE")));
        // Column 1 of the grant grid is the tick and column 2 the user id. A tick of "1" is
        // expected to become a row in d_sqkh.
        grants->SetText(1, clerk, QStringLiteral("1"));
        // Entry 1 of the partner menu adds a row and entry 2 removes the active one. In this grid
        // column 2 is the partner's code, 3 the name, 5 the remark and 6 the relation type as
        // text.
        w->partnerRowMenu(1);
        spreadGrid(w.get(), "grdCoRela")->SetText(2, 1, QStringLiteral("K003"));

        QVERIFY(w->SaveCustomer());
        QCOMPARE(rec.lastText(), QStringLiteral("该客户资料保存成功，请继续操作……"));
        QVERIFY(!w->IsNew);
        QCOMPARE(w->SKHBM, QStringLiteral("tjwl"));
        QCOMPARE(value(QStringLiteral("SELECT khbm::text FROM d_khzb WHERE khbm = 'TJWL'")), QStringLiteral("TJWL"));
        QCOMPARE(value(QStringLiteral("SELECT zwqc::text FROM d_khzb WHERE khbm = 'TJWL'")), QStringLiteral("天津物流"));
        QCOMPARE(value(QStringLiteral("SELECT skxyje::text FROM d_khzb WHERE khbm = 'TJWL'")), QStringLiteral("12.3450"));
        // The coalesce calls are needed because joining text with null gives null, and string_agg
        // skips nulls: the second account, which has a number but no title or currency, would
        // vanish from the result instead of reading 2::.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(xh::text || ':' || coalesce(zhtt::text, '') || ':' || coalesce(bb::text, ''), ',' ORDER BY xh) FROM d_jsdwxx "
                                      "WHERE khbm = 'TJWL'")),
                 QStringLiteral("1:O'BRIEN & SONS:USD,2::"));
        QCOMPARE(value(QStringLiteral("SELECT tddzxx::text FROM d_khtdxx WHERE khbm = 'TJWL' AND xh = 1")), QStringLiteral("NO. 1 ROAD"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM d_dwlxr WHERE khbm = 'TJWL' AND lxrxm = '王伟'")), 1);
        QCOMPARE(value(QStringLiteral("SELECT string_agg(yhdm::text, ',') FROM d_sqkh WHERE khbm = 'TJWL'")), QStringLiteral("CLERK"));
        // The table stores the type as a code id, so the join turns it back into text. The test
        // never chose a type, so 收货人 is what a new partner row gets by itself.
        QCOMPARE(value(QStringLiteral("SELECT c.codevalue::text FROM inf_corelation r JOIN inf_standardcodedetail c "
                                      "ON c.codeid::text = r.coperatortype WHERE r.actorid = 'TJWL' AND r.coperatorid = 'K003'")),
                 QStringLiteral("收货人"));
        QVERIFY(!w->hasUnsavedChanges());
        // Saving again changes nothing and keeps one row each.
        QVERIFY(w->SaveCustomer());
        // Two accounts and one partner were stored by the first save. Higher counts here would
        // mean that rows already stored were inserted anew instead of being matched to themselves.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM d_jsdwxx WHERE khbm = 'TJWL'")), 2);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_corelation WHERE actorid = 'TJWL'")), 1);
    }

    void failedSaveStoresNothing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("says");
        // The clerk reads what to change, never the server's English.
        QTest::newRow("new customer with a code on file") << "K001" << true << "txtZWQC" << "重复"
                                                          << "编码“K001”已被使用，请换一个编码后再保存。";
        // This failure comes from text that is no number, the one above from a key the database
        // already holds. An empty last column means the exact wording is not checked, though a
        // message is still required.
        QTest::newRow("term that is no number") << "K001" << false << "CboSKRQ" << "12x" << "";
    }
    void failedSaveStoresNothing()
    {
        QFETCH(QString, code);
        QFETCH(bool, isNew);
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, says);
        // Snapshot of the accounts as number and text, for K001 1A1,2A2,3A3. It is compared again
        // after the refused save, and the later deletedAccountRenumbered needs these three rows
        // untouched.
        const QString before = value(QStringLiteral("SELECT string_agg(xh::text || zh::text, ',' ORDER BY xh) FROM d_jsdwxx WHERE khbm = ?"), {code});
        test::MessageRecorder rec;
        auto w = openCustomer(isNew ? QString() : code);
        if (isNew)
            box(w.get(), "TxtKHBM")->setText(code);
        w->findChild<QLineEdit *>(control)->setText(text);
        // The extra account is the bait. It is valid by itself, so if the rows were stored apart
        // from the customer it would show up in the comparison with the snapshot.
        addRow(spreadGrid(w.get(), "fpSpread1"), {QStringLiteral("NEW")});
        // Drops messages recorded while the window was opened and filled, so that the count of
        // exactly one below is about the save alone.
        rec.clear();
        QVERIFY(!w->SaveCustomer());
        QCOMPARE(rec.count(), 1);
        QVERIFY(!rec.lastText().contains(QStringLiteral("成功")));
        QVERIFY(!rec.lastText().isEmpty());
        if (!says.isEmpty())
            QVERIFY2(rec.lastText().contains(says), qPrintable(rec.lastText()));
        QVERIFY2(!rec.lastText().contains(QStringLiteral("duplicate key")), qPrintable(rec.lastText()));
        // A refused save must leave the new flag as it was. Otherwise the user's next attempt with
        // another code would be treated as a change to a customer that was never stored.
        QCOMPARE(w->IsNew, isNew);
        QCOMPARE(value(QStringLiteral("SELECT string_agg(xh::text || zh::text, ',' ORDER BY xh) FROM d_jsdwxx WHERE khbm = ?"), {code}), before);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM d_khzb WHERE zwqc = '重复'")), 0);
    }

    // Makes the partner grid fail and checks that an address added in the same window is not
    // stored either, so the partners and the other rows stand or fall together.
    void refusedPartnerStoresNothing()
    {
        test::MessageRecorder rec;
        auto w = openCustomer(QStringLiteral("K002"));
        addRow(spreadGrid(w.get(), "fpSpread2"), {QStringLiteral("ADDRESS")});
        w->partnerRowMenu(1);
        SpreadGrid *p = spreadGrid(w.get(), "grdCoRela");
        p->SetText(2, 1, QStringLiteral("K003"));
        // A remark of 501 characters is long enough for the partner row to be refused. The row is
        // otherwise valid, so the failure can be pinned on this cell.
        p->SetText(5, 1, QString(501, QLatin1Char('x')));
        QVERIFY(!w->SaveCustomer());
        QCOMPARE(rec.lastText(), QStringLiteral("联系信息保存失败！"));
        QCOMPARE(rec.last().title, QStringLiteral("提示"));
        // The refused row is marked in the name column, light red, so the user can find it among
        // several partners.
        QCOMPARE(p->cellBackColor(3, 1), QColor(255, 192, 192));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM d_khtdxx WHERE khbm = 'K002'")), 0);
    }

    // Enters one partner in two grid rows, saves, and loads the relations afresh. The save
    // succeeds and one row comes back, so the repeated partner is stored once.
    void duplicatePartnersStillLoad()
    {
        test::MessageRecorder rec;
        auto w = openCustomer(QStringLiteral("K002"));
        SpreadGrid *p = spreadGrid(w.get(), "grdCoRela");
        for (int i = 0; i < 2; ++i) {
            w->partnerRowMenu(1);
            // Written to the last row, because partnerRowMenu(1) appends. The partner has to be
            // filled in before the next pass, as a second row is not added while one is still
            // without a partner.
            p->SetText(2, p->MaxRows(), QStringLiteral("K004"));
        }
        QCOMPARE(p->MaxRows(), 2);
        QVERIFY(w->SaveCustomer());
        int n = 0;
        // Loads straight into the same grid and reports the number of rows in n. The load also
        // fills in what is not typed, here the partner's name in column 3 and the type in column
        // 6.
        QVERIFY(w->CmdLoad_Inf_CoRelation(QStringLiteral("K002"), n, p));
        QCOMPARE(n, 1);
        QCOMPARE(p->GetText(3, 1), QStringLiteral("丁航运"));
        QCOMPARE(p->GetText(6, 1), QStringLiteral("收货人"));
        // 增行 adds no second row without a partner.
        w->partnerRowMenu(1);
        w->partnerRowMenu(1);
        QCOMPARE(p->MaxRows(), 2);
        // Takes column first, then row. The remove entry works on the active row, so the stored
        // partner in row 1 goes and not the blank row 2. No answer is queued, and the recorder
        // then answers the question with yes.
        p->setActiveCell(3, 1);
        w->partnerRowMenu(2);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM inf_corelation WHERE actorid = 'K002'")), 0);
    }

    // A row menu deletes a stored row at once: it needs the right the
    // customer's save needs and asks first, naming the row.
    void rowMenuDeletesAskAndNeedTheRight_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("answer"); // -1 no question expected
        QTest::addColumn<QString>("question");
        struct G {
            const char *grid, *table, *named;
        };
        // Four grids with three cases each give twelve rows. The third member is how the question
        // must name the row, and it matches the rows inserted by the test: account ZH-1, address
        // number 1, contact 张三, partner K003.
        for (const G &g : {G{"fpSpread1", "d_jsdwxx", "帐号“ZH-1”"}, G{"fpSpread2", "d_khtdxx", "第 1 条提单地址"},
                           G{"fpSpread3", "d_dwlxr", "联系人“张三”"}, G{"grdCoRela", "inf_corelation", "关系单位“K003”"}}) {
            QTest::addRow("%s: no right", g.grid) << g.grid << g.table << "VIEWER" << -1 << "";
            QTest::addRow("%s: asked, no", g.grid) << g.grid << g.table << "FULL" << int(ui::Answer::No)
                                                   << QStringLiteral("确定要删除%1吗？删除后不能恢复。").arg(QString::fromUtf8(g.named));
            QTest::addRow("%s: asked, yes", g.grid) << g.grid << g.table << "FULL" << int(ui::Answer::Yes)
                                                    << QStringLiteral("确定要删除%1吗？删除后不能恢复。").arg(QString::fromUtf8(g.named));
        }
    }
    void rowMenuDeletesAskAndNeedTheRight()
    {
        QFETCH(QString, grid);
        QFETCH(QString, table);
        QFETCH(QString, user);
        QFETCH(int, answer);
        QFETCH(QString, question);
        // Role 14 and user VIEWER have the search right and nothing more. The statements run again
        // for each data row, so they are written to do nothing when the role, its module entry,
        // the user or the customer is already there.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role (codeid, cname, yx) VALUES (14, '只看客户', 1) ON CONFLICT DO NOTHING")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) SELECT 14, '00020005', ';F3', 1 "
                                    "WHERE NOT EXISTS (SELECT 1 FROM inf_role_mode WHERE rolecodeid = 14)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, depid, nullity) VALUES "
                                    "('VIEWER', '只看', '14;', '01', 1) ON CONFLICT DO NOTHING")));
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, sh, sc, chkwtdw) VALUES ('KRM', '行菜单客户', 0, 0, 1) "
                                    "ON CONFLICT DO NOTHING")));
        // Clears the detail rows first, so each case starts from exactly one row per table even if
        // the case before it stopped on a failed check and never reached the cleanup at the end.
        for (const char *t : {"d_jsdwxx", "d_khtdxx", "d_dwlxr"})
            QVERIFY(exec(QStringLiteral("DELETE FROM %1 WHERE khbm = 'KRM'").arg(QLatin1String(t))));
        QVERIFY(exec(QStringLiteral("DELETE FROM inf_corelation WHERE actorid = 'KRM'")));
        QVERIFY(exec(QStringLiteral("INSERT INTO d_jsdwxx (khbm, xh, zh) VALUES ('KRM', 1, 'ZH-1')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khtdxx (khbm, xh, tddzxx) VALUES ('KRM', 1, 'ADDRESS 1')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO d_dwlxr (khbm, xh, lxrlx, lxrxm) VALUES ('KRM', 1, '业务', '张三')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_corelation (actorid, coperatorid, coperatortype) VALUES ('KRM', 'K003', '')")));
        // The user is switched after the seeding and before the window opens, so window and menu
        // both work under the rights being tested.
        login(user);
        auto w = openCustomer(QStringLiteral("KRM"));
        SpreadGrid *g = spreadGrid(w.get(), grid.toLatin1().constData());
        QCOMPARE(g->MaxRows(), 1);
        g->setActiveCell(2, 1);
        test::MessageRecorder rec;
        // Queued just where a question is expected. In the case without the right there must be
        // none, and an answer left in the queue would blur that.
        if (answer >= 0)
            rec.queueAnswer(ui::Answer(answer));
        // The partner grid has a menu of its own in which removing is entry 2; the three detail
        // grids share detailRowMenu, where it is entry 3.
        if (grid == u"grdCoRela")
            w->partnerRowMenu(2);
        else
            w->detailRowMenu(g, 3);
        // Relations are keyed by actorid instead of khbm and carry a delflag, so for that table
        // the count takes in the live rows alone. For the other tables the added condition is
        // empty.
        const QString owner = table == u"inf_corelation" ? QStringLiteral("actorid") : QStringLiteral("khbm");
        const QString live = table == u"inf_corelation" ? QStringLiteral(" AND delflag = 0") : QString();
        const int left = count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 'KRM'%3").arg(table, owner, live));
        if (answer < 0) {
            QCOMPARE(rec.texts(), QStringList{core::kNoRightText});
            QCOMPARE(left, 1);
            QCOMPARE(g->MaxRows(), 1);
        } else {
            QCOMPARE(rec.texts(), QStringList{question});
            QCOMPARE(rec.last().icon, ui::Icon::Question);
            QCOMPARE(left, answer == int(ui::Answer::Yes) ? 0 : 1);
            // The grid must agree with the table: after Yes both hold 0 rows, after No both still
            // hold 1.
            QCOMPARE(g->MaxRows(), left);
        }
        // The window is destroyed before its customer is deleted, so that no open window shows
        // rows that are already gone, and the login goes back to FULL for the rest of the cleanup.
        w.reset();
        login(QStringLiteral("FULL"));
        QVERIFY(exec(QStringLiteral("DELETE FROM inf_corelation WHERE actorid = 'KRM'")));
        for (const char *t : {"d_jsdwxx", "d_khtdxx", "d_dwlxr", "d_khzb"})
            QVERIFY(exec(QStringLiteral("DELETE FROM %1 WHERE khbm = 'KRM'").arg(QLatin1String(t))));
    }

    // Deletes the middle one of K001's three accounts and follows the numbers. Against what the
    // method's name suggests, the remaining rows are expected to keep theirs: 1A1,2A2,3A3 becomes
    // 1A1,3A3 and stays so after a save, and a row added next gets 3 + 1 = 4, not the free 2.
    void deletedAccountRenumbered()
    {
        test::MessageRecorder rec;
        auto w = openCustomer(QStringLiteral("K001"));
        SpreadGrid *g = spreadGrid(w.get(), "fpSpread1");
        QCOMPARE(gridColumn(g, 2), (QStringList{"A1", "A2", "A3"}));
        g->setActiveCell(2, 2);
        // Stored at once: the table is read right after the menu call, before any save of the
        // window.
        w->detailRowMenu(g, 3);
        QCOMPARE(value(QStringLiteral("SELECT string_agg(xh::text || zh::text, ',' ORDER BY xh) FROM d_jsdwxx WHERE khbm = 'K001'")),
                 QStringLiteral("1A1,3A3"));
        QVERIFY(w->SaveCustomer());
        // The rows keep their numbers: a number is never given twice.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(xh::text || zh::text, ',' ORDER BY xh) FROM d_jsdwxx WHERE khbm = 'K001'")),
                 QStringLiteral("1A1,3A3"));
        QCOMPARE(gridColumn(g, 1), (QStringList{"1", "3"}));
        // A new row takes the number after every number stored.
        w->detailRowMenu(g, 1);
        g->SetText(2, g->MaxRows(), QStringLiteral("A4"));
        QVERIFY(w->SaveCustomer());
        QCOMPARE(value(QStringLiteral("SELECT string_agg(xh::text || zh::text, ',' ORDER BY xh) FROM d_jsdwxx WHERE khbm = 'K001'")),
                 QStringLiteral("1A1,3A3,4A4"));
        // Grid row 3 is the account stored under number 4, since the rows are now 1, 3 and 4. The
        // menu goes by the grid row and must find the stored number from it; deleting by position
        // would hit A3.
        g->setActiveCell(2, 3);
        w->detailRowMenu(g, 3);
        // A row added and never saved deletes nothing.
        w->detailRowMenu(g, 1);
        w->detailRowMenu(g, 3);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM d_jsdwxx WHERE khbm = 'K001'")), 2);
    }

    // Two desks on one customer: B adds a bank account, a B/L address and a
    // contact and saves; A, opened earlier, adds its own and saves. Every
    // row stays, each under a number of its own, and A's grids then show
    // both desks' rows. A row both desks changed refuses the later save
    // naming the field; one another desk deleted refuses it with the
    // program's message; nothing of a refused save is written.
    void twoDesksKeepEachOthersRows()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, sh, sc, chkwtdw) VALUES ('K2D', '两台客户', 0, 0, 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO d_jsdwxx (khbm, xh, zh) VALUES ('K2D', 1, 'OLD'), ('K2D', 2, 'GONE')")));
        // A grant of a user no longer live: no window lists it, none removes it.
        QVERIFY(exec(QStringLiteral("INSERT INTO d_sqkh (khbm, yhdm) VALUES ('K2D', 'GONE')")));
        // Ticks a user in the grant grid and tells whether he was listed. The row check keeps a
        // user who is not there from writing into the header row.
        const auto tick = [](FrmActor *w, const QString &user) {
            SpreadGrid *g = spreadGrid(w, "Sp7");
            const int row = int(gridColumn(g, 2).indexOf(user)) + 1;
            if (row > 0)
                g->SetText(1, row, QStringLiteral("1"));
            return row > 0;
        };
        // Gives a table's rows as number:text pairs in number order, such as 1:OLD,2:GONE. Table
        // and column names are put into the statement as text because identifiers cannot be bound
        // as parameters.
        const auto rows = [](const char *table, const char *column) {
            return value(QStringLiteral("SELECT string_agg(xh::text || ':' || %2, ',' ORDER BY xh) FROM %1 WHERE khbm = 'K2D'")
                             .arg(QLatin1String(table), QLatin1String(column)));
        };
        test::MessageRecorder rec;
        auto a = openCustomer(QStringLiteral("K2D"));
        // Opened after a and before anybody saves, so both windows hold the same two accounts.
        // From here on, whichever saves second does so against rows it has not seen.
        auto b = test::atSecondDesk([] { return openCustomer(QStringLiteral("K2D")); });
        addRow(spreadGrid(b.get(), "fpSpread1"), {QStringLiteral("B-ACC")});
        addRow(spreadGrid(b.get(), "fpSpread2"), {QStringLiteral("B ADDRESS")});
        addRow(spreadGrid(b.get(), "fpSpread3"), {QStringLiteral("业务"), QStringLiteral("B联系人")});
        QVERIFY(tick(b.get(), QStringLiteral("CLERK")));
        // The save itself has to run as the second desk too, not just the opening, so that it
        // counts as another desk's work for window a.
        QVERIFY(test::atSecondDesk([&] { return b->SaveCustomer(); }));
        addRow(spreadGrid(a.get(), "fpSpread1"), {QStringLiteral("A-ACC")});
        addRow(spreadGrid(a.get(), "fpSpread2"), {QStringLiteral("A ADDRESS")});
        addRow(spreadGrid(a.get(), "fpSpread3"), {QStringLiteral("财务"), QStringLiteral("A联系人")});
        QVERIFY(tick(a.get(), QStringLiteral("AUDIT")));
        rec.clear();
        QVERIFY(a->SaveCustomer());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该客户资料保存成功，请继续操作……")});
        // Both windows loaded accounts 1 and 2, so each would take 3 if it counted from its own
        // grid. B saved first and has 3, and A's row must move on to 4. The addresses and contacts
        // began empty and show the same with 1 and 2.
        QCOMPARE(rows("d_jsdwxx", "zh"), QStringLiteral("1:OLD,2:GONE,3:B-ACC,4:A-ACC"));
        QCOMPARE(rows("d_khtdxx", "tddzxx"), QStringLiteral("1:B ADDRESS,2:A ADDRESS"));
        QCOMPARE(rows("d_dwlxr", "lxrxm"), QStringLiteral("1:B联系人,2:A联系人"));
        QCOMPARE(gridColumn(spreadGrid(a.get(), "fpSpread1"), 2), (QStringList{"OLD", "GONE", "B-ACC", "A-ACC"}));
        // Each window ticked one user without seeing the other's tick. Grants are thus added to
        // what is stored and not written over it, and the grant for GONE, which the grid does not
        // list, survives both saves.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(yhdm::text, ',' ORDER BY yhdm) FROM d_sqkh WHERE khbm = 'K2D'")),
                 QStringLiteral("AUDIT,CLERK,GONE"));

        // Both desks change the first account: the later save names the field.
        b = test::atSecondDesk([] { return openCustomer(QStringLiteral("K2D")); });
        // B starts from a fresh window and changes account 1, while A still holds the value shown
        // after its own last save. That gap between A's loaded value and the stored one is what
        // the save has to notice.
        spreadGrid(b.get(), "fpSpread1")->SetText(2, 1, QStringLiteral("B-CHANGED"));
        QVERIFY(test::atSecondDesk([&] { return b->SaveCustomer(); }));
        spreadGrid(a.get(), "fpSpread1")->SetText(2, 1, QStringLiteral("A-CHANGED"));
        // A harmless new contact beside the conflicting account. It must not reach d_dwlxr, which
        // shows that a conflict in one grid holds back the rows of the others.
        addRow(spreadGrid(a.get(), "fpSpread3"), {QStringLiteral("其他"), QStringLiteral("不该写入")});
        rec.clear();
        QVERIFY(!a->SaveCustomer());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("账号")) && !rec.lastText().contains(QStringLiteral("成功")),
                 qPrintable(rec.lastText()));
        QCOMPARE(rows("d_jsdwxx", "zh"), QStringLiteral("1:B-CHANGED,2:GONE,3:B-ACC,4:A-ACC"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM d_dwlxr WHERE lxrxm = '不该写入'")), 0);
        // The refused save kept every edit in the window.
        QCOMPARE(spreadGrid(a.get(), "fpSpread1")->GetText(2, 1), QStringLiteral("A-CHANGED"));

        // Both desks rename the first contact: the refusal names the contact
        // as the window loaded it from the table, not by the name typed over it.
        a = openCustomer(QStringLiteral("K2D"));
        // A was reopened just before to drop its refused edits, and B is opened before either desk
        // types, so both start from the same stored name.
        b = test::atSecondDesk([] { return openCustomer(QStringLiteral("K2D")); });
        spreadGrid(b.get(), "fpSpread3")->SetText(3, 1, QStringLiteral("B改名"));
        QVERIFY(test::atSecondDesk([&] { return b->SaveCustomer(); }));
        spreadGrid(a.get(), "fpSpread3")->SetText(3, 1, QStringLiteral("A改名"));
        rec.clear();
        QVERIFY(!a->SaveCustomer());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("联系人“B联系人”")) && !rec.lastText().contains(QStringLiteral("A改名")),
                 qPrintable(rec.lastText()));
        QCOMPARE(rows("d_dwlxr", "lxrxm"), QStringLiteral("1:B改名,2:A联系人"));

        // A row another desk deleted: A's change to it is refused.
        a = openCustomer(QStringLiteral("K2D"));
        QVERIFY(exec(QStringLiteral("DELETE FROM d_jsdwxx WHERE khbm = 'K2D' AND zh = 'GONE'")));
        // Grid row 2 is the account deleted by the statement above. The edit is needed to provoke
        // the refusal, as the save must try to change a row that is no longer there.
        spreadGrid(a.get(), "fpSpread1")->SetText(2, 2, QStringLiteral("GONE-CHANGED"));
        rec.clear();
        QVERIFY(!a->SaveCustomer());
        QVERIFY2(rec.lastText().contains(QStringLiteral("已被其他用户删除")), qPrintable(rec.lastText()));
        QCOMPARE(rows("d_jsdwxx", "zh"), QStringLiteral("1:B-CHANGED,3:B-ACC,4:A-ACC"));
        // The customer's own row goes last, after the rows that refer to it by khbm.
        for (const char *table : {"d_jsdwxx", "d_khtdxx", "d_dwlxr", "d_sqkh", "d_khzb"})
            QVERIFY(exec(QStringLiteral("DELETE FROM %1 WHERE khbm = 'K2D'").arg(QLatin1String(table))));
    }

    // The partner grid on two desks, saved row by row against what each
    // desk loaded (a remark is often empty): B adds, changes and removes
    // partners; A, opened earlier, adds its own and saves: every row of B
    // stands beside A's. A row both desks changed, a row another desk
    // changed and this desk removes, a partner another desk just added and
    // a row another desk deleted refuse the later desk naming the row, and
    // nothing of a refused save is written.
    void twoDesksKeepEachOthersPartners()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, sh, sc, chkwtdw) VALUES ('KP2D', '伙伴客户', 0, 0, 1)")));
        // A subselect, spliced into the insert in place of %1, since relations store the code id
        // as text and the id itself is not fixed here. QString::arg replaces both occurrences of
        // %1.
        const QString type = QStringLiteral("(SELECT codeid::text FROM inf_standardcodedetail "
                                            "WHERE codetype = 'CustRelateType' AND codevalue = '收货人')");
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_corelation (actorid, coperatorid, coperatortype, tyremark) VALUES "
                                    "('KP2D', 'K001', %1, ''), ('KP2D', 'K003', %1, '')").arg(type)));
        // A flagged relation is no row of the grid: no save touches it.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_corelation (actorid, coperatorid, coperatortype, tyremark, delflag) "
                                    "VALUES ('KP2D', 'K005', '', '', 1)")));
        // Gives the relations as partner:remark:delflag, for example K003:B备注:0,K004::0,K005::1.
        // The flagged row is included so that each comparison also proves it untouched. The
        // remarks are seeded as empty strings and not null, because a null would drop its row from
        // string_agg.
        const auto stored = [] {
            return value(QStringLiteral("SELECT string_agg(coperatorid || ':' || tyremark || ':' || delflag, ',' "
                                        "ORDER BY coperatorid, delflag) FROM inf_corelation WHERE actorid = 'KP2D'"));
        };
        // Looks a partner up by code in column 2. Row positions shift as desks add and remove
        // partners, so the edits go through this instead of fixed numbers; 0 means not listed.
        const auto rowOf = [](FrmActor *w, const QString &partner) {
            return int(gridColumn(spreadGrid(w, "grdCoRela"), 2).indexOf(partner)) + 1;
        };
        const auto addPartner = [](FrmActor *w, const QString &partner) {
            SpreadGrid *p = spreadGrid(w, "grdCoRela");
            w->partnerRowMenu(1);
            p->SetText(2, p->MaxRows(), partner);
        };
        // Makes the partner's row active and uses the remove entry. That deletes in the database
        // at once after a question, which the recorder answers with yes when nothing is queued.
        const auto removePartner = [&](FrmActor *w, const QString &partner) {
            spreadGrid(w, "grdCoRela")->setActiveCell(3, rowOf(w, partner));
            w->partnerRowMenu(2);
        };
        test::MessageRecorder rec;
        auto a = openCustomer(QStringLiteral("KP2D"));
        auto b = test::atSecondDesk([] { return openCustomer(QStringLiteral("KP2D")); });
        QCOMPARE(gridColumn(spreadGrid(a.get(), "grdCoRela"), 2), (QStringList{"K001", "K003"}));
        addPartner(b.get(), QStringLiteral("K004"));
        spreadGrid(b.get(), "grdCoRela")->SetText(5, rowOf(b.get(), QStringLiteral("K003")), QStringLiteral("B备注"));
        removePartner(b.get(), QStringLiteral("K001"));
        QVERIFY(test::atSecondDesk([&] { return b->SaveCustomer(); }));
        // What B left behind: K001 removed, the remark on K003 changed, K004 added. Window a still
        // lists K001 and the old K003.
        QCOMPARE(stored(), QStringLiteral("K003:B备注:0,K004::0,K005::1"));
        addPartner(a.get(), QStringLiteral("K002"));
        rec.clear();
        QVERIFY(a->SaveCustomer());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该客户资料保存成功，请继续操作……")});
        // A changed neither K001 nor K003, so its save must not bring the removed partner back nor
        // put the old remark over B's. It adds K002 and nothing else.
        QCOMPARE(stored(), QStringLiteral("K002::0,K003:B备注:0,K004::0,K005::1"));
        // A's grid now shows the rows as stored, B's among them.
        QCOMPARE(gridColumn(spreadGrid(a.get(), "grdCoRela"), 2), (QStringList{"K003", "K004", "K002"}));
        QCOMPARE(gridColumn(spreadGrid(a.get(), "grdCoRela"), 6),
                 (QStringList{"收货人", "收货人", "收货人"}));

        // Both desks change one row: the later save names the row and field.
        b = test::atSecondDesk([] { return openCustomer(QStringLiteral("KP2D")); });
        spreadGrid(b.get(), "grdCoRela")->SetText(5, rowOf(b.get(), QStringLiteral("K003")), QStringLiteral("B再改"));
        QVERIFY(test::atSecondDesk([&] { return b->SaveCustomer(); }));
        spreadGrid(a.get(), "grdCoRela")->SetText(5, rowOf(a.get(), QStringLiteral("K003")), QStringLiteral("A改"));
        // A new partner next to the conflicting remark. It must stay out of the table when the
        // save is refused, yet remain in the grid, where it is found at row 4 after K003, K004 and
        // K002.
        addPartner(a.get(), QStringLiteral("K2"));
        rec.clear();
        QVERIFY(!a->SaveCustomer());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("关系单位“K003”")) && rec.lastText().contains(QStringLiteral("提运单备注"))
                     && !rec.lastText().contains(QStringLiteral("成功")),
                 qPrintable(rec.lastText()));
        QCOMPARE(stored(), QStringLiteral("K002::0,K003:B再改:0,K004::0,K005::1"));
        // The refused save kept every edit in the window.
        QCOMPARE(spreadGrid(a.get(), "grdCoRela")->GetText(5, rowOf(a.get(), QStringLiteral("K003"))), QStringLiteral("A改"));
        QCOMPARE(rowOf(a.get(), QStringLiteral("K2")), 4);

        // A row another desk changed is not removed from a stale window.
        a = openCustomer(QStringLiteral("KP2D"));
        b = test::atSecondDesk([] { return openCustomer(QStringLiteral("KP2D")); });
        // Changes K004 after a has loaded it, so the row a is about to remove is no longer the row
        // its user was looking at.
        spreadGrid(b.get(), "grdCoRela")->SetText(5, rowOf(b.get(), QStringLiteral("K004")), QStringLiteral("B加注"));
        QVERIFY(test::atSecondDesk([&] { return b->SaveCustomer(); }));
        rec.clear();
        removePartner(a.get(), QStringLiteral("K004"));
        // The question first (answered yes), then the refusal.
        QCOMPARE(rec.count(), 2);
        QCOMPARE(rec.texts().first(), QStringLiteral("确定要删除关系单位“K004”吗？删除后不能恢复。"));
        QVERIFY2(rec.lastText().contains(QStringLiteral("关系单位“K004”")) && rec.lastText().contains(QStringLiteral("提运单备注")),
                 qPrintable(rec.lastText()));
        // The row must still stand in the grid after the refusal; taking it out of the grid alone
        // would leave window and table at odds.
        QCOMPARE(rowOf(a.get(), QStringLiteral("K004")), 2);
        QCOMPARE(stored(), QStringLiteral("K002::0,K003:B再改:0,K004:B加注:0,K005::1"));

        // A partner another desk added meanwhile is not stored twice.
        a = openCustomer(QStringLiteral("KP2D"));
        b = test::atSecondDesk([] { return openCustomer(QStringLiteral("KP2D")); });
        addPartner(b.get(), QStringLiteral("K001"));
        QVERIFY(test::atSecondDesk([&] { return b->SaveCustomer(); }));
        // Typed in lower case although B stored K001. The two count as the same partner, and the
        // message quotes the code as this user typed it.
        addPartner(a.get(), QStringLiteral("k001"));
        rec.clear();
        QVERIFY(!a->SaveCustomer());
        QVERIFY2(rec.lastText().contains(QStringLiteral("关系单位“k001”")) && rec.lastText().contains(QStringLiteral("已经存在")),
                 qPrintable(rec.lastText()));
        QCOMPARE(stored(), QStringLiteral("K001::0,K002::0,K003:B再改:0,K004:B加注:0,K005::1"));

        // A row another desk deleted: a change to it is refused.
        a = openCustomer(QStringLiteral("KP2D"));
        // A plain statement plays the other desk here. The edit to the vanished row must be
        // refused and not turned into an insert, so K002 is absent from the result below.
        QVERIFY(exec(QStringLiteral("DELETE FROM inf_corelation WHERE actorid = 'KP2D' AND coperatorid = 'K002'")));
        spreadGrid(a.get(), "grdCoRela")->SetText(5, rowOf(a.get(), QStringLiteral("K002")), QStringLiteral("不该写入"));
        rec.clear();
        QVERIFY(!a->SaveCustomer());
        QVERIFY2(rec.lastText().contains(QStringLiteral("关系单位“K002”")) && rec.lastText().contains(QStringLiteral("已被其他用户删除")),
                 qPrintable(rec.lastText()));
        QCOMPARE(stored(), QStringLiteral("K001::0,K003:B再改:0,K004:B加注:0,K005::1"));
        QVERIFY(exec(QStringLiteral("DELETE FROM inf_corelation WHERE actorid = 'KP2D'")));
        QVERIFY(exec(QStringLiteral("DELETE FROM d_khzb WHERE khbm = 'KP2D'")));
    }

    // A customer voided on another desk: a stale save is refused and writes
    // nothing; a second void says it was done already.
    void voidedElsewhereIsRefused()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, sh, sc, chkwtdw) VALUES ('KVOID', '作废客户', 0, 0, 1)")));
        test::MessageRecorder rec;
        auto a = openCustomer(QStringLiteral("KVOID"));
        auto b = test::atSecondDesk([] { return openCustomer(QStringLiteral("KVOID")); });
        test::atSecondDesk([&] { b->VoidCustomer(); });
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确实要作废该客户资料吗？"),
                                           QStringLiteral("该客户资料已经作废，请继续操作……")}));
        // An edit to the customer's own fields and a new account together, so both the main row
        // and a detail table can show whether the refused save wrote anything.
        box(a.get(), "txtZWQC")->setText(QStringLiteral("改名"));
        addRow(spreadGrid(a.get(), "fpSpread1"), {QStringLiteral("NOT WRITTEN")});
        rec.clear();
        QVERIFY(!a->SaveCustomer());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该客户资料已被其他用户作废，本次保存未写入！")});
        // Joins name and void flag: 作废客户1 means that the old name is still stored and that the
        // customer remains voided.
        QCOMPARE(value(QStringLiteral("SELECT zwqc || sc FROM d_khzb WHERE khbm = 'KVOID'")), QStringLiteral("作废客户1"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM d_jsdwxx WHERE khbm = 'KVOID'")), 0);
        rec.clear();
        a->VoidCustomer();
        // Said before the question: never asked and then refused.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该客户资料已经作废！")});
        // The refused void must not empty the window, as a successful one does; the user's typing
        // is still in the box.
        QCOMPARE(box(a.get(), "txtZWQC")->text(), QStringLiteral("改名"));
        QVERIFY(exec(QStringLiteral("DELETE FROM d_khzb WHERE khbm = 'KVOID'")));
    }

    // One clerk, two windows on a customer: his save in one is his own work
    // to the other, which shows it as stored (its untouched boxes as a
    // window opened now shows them) and whose 审核 or 作废 is then not
    // refused, also while a box there holds typing not saved.
    void commandAfterOwnSaveElsewhere_data()
    {
        QTest::addColumn<bool>("audit");
        QTest::addColumn<bool>("typing");
        QTest::newRow("审核") << true << false;
        QTest::newRow("作废") << false << false;
        QTest::newRow("审核, typing beside") << true << true;
        QTest::newRow("作废, typing beside") << false << true;
    }
    void commandAfterOwnSaveElsewhere()
    {
        QFETCH(bool, audit);
        QFETCH(bool, typing);
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc, chkwtdw, skxyje) "
                                    "VALUES ('KOWN', '自家客户', 'OWN CO', 0, 0, 1, 12.5)")));
        // Runs however the function ends, so a failed comparison does not leave KOWN behind to
        // disturb the list tests.
        const auto wipe = qScopeGuard([] { exec(QStringLiteral("DELETE FROM d_khzb WHERE khbm = 'KOWN'")); });
        test::MessageRecorder rec;
        auto a = openCustomer(QStringLiteral("KOWN"));
        auto b = openCustomer(QStringLiteral("KOWN"));
        // The typed phone number is the case where window a cannot simply be loaded again, since
        // that would lose the typing. The box is a different one from that saved in b, so the two
        // edits do not collide.
        if (typing)
            box(a.get(), "txtDHHM")->setText(QStringLiteral("021-9"));
        box(b.get(), "txtYWQC")->setText(QStringLiteral("OWN CO B"));
        QVERIFY(b->SaveCustomer());
        // Gives waiting events a turn before window a is read, so that an update arriving through
        // the event loop has been handled.
        QCoreApplication::processEvents();
        if (!typing) {
            QCOMPARE(box(a.get(), "txtYWQC")->text(), QStringLiteral("OWN CO B"));
            // The amount must look as a newly opened window shows it, 12.5 without padding zeros.
            // If the box were filled differently from the loaded value, the window would also
            // count as changed, which the next check rules out.
            QCOMPARE(box(a.get(), "CboSKXYJE")->text(), QStringLiteral("12.5"));
            QVERIFY(!a->hasUnsavedChanges());
        }
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        if (audit)
            a->AuditCustomer();
        else
            a->VoidCustomer();
        QCOMPARE(rec.texts(), audit ? (QStringList{QStringLiteral("确实要审核该客户资料，将其转换为有效客户吗？"),
                                                   QStringLiteral("该客户资料已经审核，请继续操作……")})
                                    : (QStringList{QStringLiteral("确实要作废该客户资料吗？"),
                                                   QStringLiteral("该客户资料已经作废，请继续操作……")}));
        // The name saved in b has to survive the command given in a: OWN CO B|1|0 after 审核, OWN CO
        // B|0|1 after 作废. Writing back a's older copy would show OWN CO here.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', ywqc, sh, sc) FROM d_khzb WHERE khbm = 'KOWN'")),
                 audit ? QStringLiteral("OWN CO B|1|0") : QStringLiteral("OWN CO B|0|1"));
    }

    void renamedAreaKeepsPorts()
    {
        test::MessageRecorder rec;
        auto w = openCustomer(QStringLiteral("K004"));
        SpreadGrid *areas = spreadGrid(w.get(), "Sp5");
        QCOMPARE(gridColumn(areas, 2), QStringList{QStringLiteral("美西")});
        QCOMPARE(spreadGrid(w.get(), "Sp6")->MaxRows(), 2);
        w->chooseArea(1);
        QCOMPARE(child<QLabel>(w.get(), "LHQ")->text(), QStringLiteral("当前航区：美西"));
        // Goes through the model, whose indexes count from 0: index(0, 1) is grid row 1, column 2.
        // This is the way an edit in the cell arrives, and the rename is stored at once without
        // saving the window.
        areas->model()->setData(areas->model()->index(0, 1), QStringLiteral("west usa"));
        QCOMPARE(value(QStringLiteral("SELECT string_agg(hqmc::text, ',') FROM a_hqmc WHERE khbm = 'K004'")), QStringLiteral("WEST USA"));
        // Both ports must have moved along to the new name. A port is tied to its area by name, so
        // a rename that touched a_hqmc alone would part them.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM a_hqgk WHERE khbm = 'K004' AND hq = 'WEST USA'")), 2);
        QCOMPARE(w->currentArea(), QStringLiteral("WEST USA"));
        QCOMPARE(spreadGrid(w.get(), "Sp6")->MaxRows(), 2);
        // An emptied name stores nothing; a new area waits for its name.
        w->areaRowMenu(1);
        areas->model()->setData(areas->model()->index(1, 1), QString());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM a_hqmc WHERE khbm = 'K004'")), 1);
        // The header row is no area with ports.
        w->chooseArea(0);
        // The label takes the text of the chosen row's name cell, which for row 0 is the column
        // title 航区名称.
        QCOMPARE(child<QLabel>(w.get(), "LHQ")->text(), QStringLiteral("当前航区：航区名称"));
        QCOMPARE(spreadGrid(w.get(), "Sp6")->MaxRows(), 0);
        // A port picked for the area is stored at once.
        w->chooseArea(1);
        {
            // Plays the lookup window: it leaves its choice in the shared pick record and returns
            // Accepted.
            ModalAnswer pick([](QDialog &) {
                core::editPicked().code = QStringLiteral("USOAK");
                core::editPicked().text = QStringLiteral("奥克兰");
                return int(QDialog::Accepted);
            });
            w->portRowMenu(1);
        }
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM a_hqgk WHERE khbm = 'K004' AND hq = 'WEST USA'")), 3);
        // The pick record is shared by the whole program, so it has to be emptied once used;
        // otherwise the next lookup could find this port as its own result.
        QVERIFY(core::picked().code.isEmpty());
    }

    // Two desks on K004's route areas, each its own window: desk A loaded
    // (and chose 美西) before desk B changed the areas.
    void routeAreasTwoDesks_data()
    {
        QTest::addColumn<QString>("other"); // desk B: "", rename, delete, add
        QTest::addColumn<QString>("mine");  // desk A: port, delete, add
        QTest::addColumn<QString>("message"); // the last desk A is told
        QTest::addColumn<QString>("stored");  // the areas and their ports afterwards
        const QString gone = QStringLiteral("航区“美西”已被其他用户改名或删除，本次操作未执行，请重新载入后再操作。");
        // The last column lists areas separated by | with their ports after a colon. With no
        // action by desk B, A's delete takes area and ports, leaving an empty text. After B's
        // rename, A's commands must be refused because they would act on the old name. In the add
        // case 欧洲 stands once and without ports, beside 美西 with its two.
        QTest::newRow("delete takes the ports") << "" << "delete" << "确定要删除航区“美西”及其港口吗？删除后不能恢复。" << "";
        QTest::newRow("port into an area renamed") << "rename" << "port" << gone << "WEST USA:USLAX,USLGB";
        QTest::newRow("port into an area deleted") << "delete" << "port" << gone << "";
        QTest::newRow("delete of an area renamed") << "rename" << "delete" << gone << "WEST USA:USLAX,USLGB";
        QTest::newRow("one area added twice") << "add" << "add" << "航区“欧洲”已经存在！" << "欧洲:|美西:USLAX,USLGB";
        QTest::newRow("delete of a port deleted") << "port delete" << "port delete"
                                                  << "港口“USLAX”已被其他用户删除，请重新载入后再操作。" << "美西:USLGB";
        QTest::newRow("delete of a port in an area renamed") << "rename" << "port delete" << gone << "WEST USA:USLAX,USLGB";
        QTest::newRow("delete of a port in an area deleted") << "delete" << "port delete" << gone << "";
    }
    void routeAreasTwoDesks()
    {
        QFETCH(QString, other);
        QFETCH(QString, mine);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        // Puts K004 back to one area with two ports. The order matters: ports go before areas on
        // the way out and after them on the way in, since a port needs its area.
        const auto reset = [] {
            return exec(QStringLiteral("DELETE FROM a_hqgk WHERE khbm = 'K004'"))
                   && exec(QStringLiteral("DELETE FROM a_hqmc WHERE khbm = 'K004'"))
                   && exec(QStringLiteral("INSERT INTO a_hqmc (khbm, hqmc) VALUES ('K004', '美西')"))
                   && exec(QStringLiteral("INSERT INTO a_hqgk (hq, khbm, gkdm, gkmc) VALUES "
                                          "('美西', 'K004', 'USLAX', '洛杉矶'), ('美西', 'K004', 'USLGB', '长滩')"));
        };
        QVERIFY(reset());
        const auto restore = qScopeGuard([&] { reset(); });
        // The inner coalesce keeps an area without ports in the list, as 欧洲:, where the null would
        // drop it. The outer one turns the case of no areas into an empty text.
        const auto storedAreas = [] {
            return value(QStringLiteral(
                "SELECT coalesce(string_agg(a.hqmc || ':' || coalesce((SELECT string_agg(g.gkdm::text, ',' ORDER BY g.gkdm) "
                "FROM a_hqgk g WHERE g.khbm = a.khbm AND g.hq = a.hqmc), ''), '|' ORDER BY a.hqmc), '') "
                "FROM a_hqmc a WHERE a.khbm = 'K004'"));
        };
        // Performs one named action in the given window, so the same code plays either desk. An
        // empty name matches no branch and does nothing, which is how the cases without an action
        // by desk B work.
        const auto act = [](FrmActor *w, const QString &what, const QString &name = QStringLiteral("欧洲")) {
            SpreadGrid *areas = spreadGrid(w, "Sp5");
            if (what == u"rename") {
                areas->model()->setData(areas->model()->index(0, 1), QStringLiteral("west usa"));
            } else if (what == u"delete") {
                areas->setActiveCell(2, 1);
                w->areaRowMenu(3);
            } else if (what == u"add") {
                w->areaRowMenu(1);
                // The new area is the last grid row, and the model counts from 0, hence MaxRows -
                // 1. Typing the name is what stores the area; the menu entry alone just adds the
                // blank row.
                areas->model()->setData(areas->model()->index(areas->MaxRows() - 1, 1), name);
            } else if (what == u"port") {
                ModalAnswer pick([](QDialog &) {
                    core::editPicked().code = QStringLiteral("USOAK");
                    core::editPicked().text = QStringLiteral("奥克兰");
                    return int(QDialog::Accepted);
                });
                w->portRowMenu(1);
            } else if (what == u"port delete") {
                // The first port of 美西 as the window lists it.
                if (w->currentArea().isEmpty())
                    w->chooseArea(1);
                spreadGrid(w, "Sp6")->setActiveCell(1, 1);
                w->portRowMenu(3);
            }
        };
        test::MessageRecorder rec;
        auto a = openCustomer(QStringLiteral("K004"));
        // Declared outside the block below so that the window outlives the second-desk guard,
        // which is meant to cover its opening alone.
        decltype(a) b;
        {
            const test::AtSecondDesk atB;
            b = openCustomer(QStringLiteral("K004"));
        }
        a->chooseArea(1);
        QCOMPARE(a->currentArea(), QStringLiteral("美西"));
        {
            const test::AtSecondDesk atB;
            act(b.get(), other);
        }
        // Desk B's action must go through without a word, except that the deletes ask their
        // question first. A refusal here would mean the case never reached the state it is about.
        QVERIFY2(rec.isEmpty() || other.contains(u"delete"), qPrintable(rec.lastText()));
        rec.clear();
        act(a.get(), mine);
        QCOMPARE(rec.lastText(), message);
        QCOMPARE(storedAreas(), stored);
        // No port is left without its area, and the window lists what is stored.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM a_hqgk g WHERE g.khbm = 'K004' AND NOT EXISTS "
                                      "(SELECT 1 FROM a_hqmc a WHERE a.khbm = g.khbm AND a.hqmc = g.hq)")),
                 0);
        // The number of areas is one more than the separators: 欧洲:|美西:USLAX,USLGB has one | and so
        // two rows. An empty text has none.
        QCOMPARE(spreadGrid(a.get(), "Sp5")->MaxRows(), int(stored.isEmpty() ? 0 : stored.count(u'|') + 1));
        if (other.isEmpty()) {
            // An area added again under the name starts without ports.
            act(a.get(), QStringLiteral("add"), QStringLiteral("美西"));
            // Ports left behind by the delete would reappear under the re-added name, as areas and
            // ports are joined by name; the text ends right after the colon instead.
            QCOMPARE(storedAreas(), QStringLiteral("美西:"));
            a->chooseArea(1);
            QCOMPARE(spreadGrid(a.get(), "Sp6")->MaxRows(), 0);
        }
    }

    // The database keeps each port under its area, whoever writes: a port
    // under a name the customer has no area of is refused, an area removed
    // takes its ports.
    void portsKeyedToTheirArea()
    {
        // Deletes just the areas, because their ports go with them, and then restores the seeded
        // state whichever check ended the test.
        const auto restore = qScopeGuard([] {
            exec(QStringLiteral("DELETE FROM a_hqmc WHERE khbm = 'K004'"));
            exec(QStringLiteral("INSERT INTO a_hqmc (khbm, hqmc) VALUES ('K004', '美西')"));
            exec(QStringLiteral("INSERT INTO a_hqgk (hq, khbm, gkdm, gkmc) VALUES "
                                "('美西', 'K004', 'USLAX', '洛杉矶'), ('美西', 'K004', 'USLGB', '长滩')"));
        });
        QVERIFY(exec(QStringLiteral("DELETE FROM a_hqgk WHERE khbm = 'K004'")));
        QVERIFY(exec(QStringLiteral("DELETE FROM a_hqmc WHERE khbm = 'K004'")));
        QVERIFY(exec(QStringLiteral("INSERT INTO a_hqmc (khbm, hqmc) VALUES ('K004', '美西')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO a_hqgk (hq, khbm, gkdm, gkmc) VALUES ('美西', 'K004', 'USLAX', '洛杉矶')")));
        // Expected to fail: the customer exists but has no area of this name, so the statement
        // breaks the tie between the two tables.
        QVERIFY(!exec(QStringLiteral("INSERT INTO a_hqgk (hq, khbm, gkdm, gkmc) VALUES ('无此航区', 'K004', 'USOAK', '奥克兰')")));
        QVERIFY(exec(QStringLiteral("DELETE FROM a_hqmc WHERE khbm = 'K004' AND hqmc = '美西'")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM a_hqgk WHERE khbm = 'K004'")), 0);
    }

    // Areas are stored as soon as they are named, under the customer's code, so a customer not yet
    // saved has nothing to attach them to. Adding a port is refused for want of a chosen area.
    void newCustomerAreaRefused()
    {
        test::MessageRecorder rec;
        auto w = openCustomer(QString());
        w->areaRowMenu(1);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请保存该客户的设置！")});
        w->portRowMenu(1);
        QCOMPARE(rec.lastText(), QStringLiteral("请选择航区！"));
    }

    void voidAuditAndRights_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("audit");
        QTest::addColumn<bool>("voidIt");
        QTest::addColumn<bool>("grant");
        // The columns stand for the buttons CmdSH, CmdDel and Cd1. FULL and AUDIT differ by right
        // B alone, so the grant button and the tick column follow that one.
        QTest::newRow("all rights") << "FULL" << true << true << true;
        QTest::newRow("entry only") << "CLERK" << false << false << false;
        QTest::newRow("no grant right") << "AUDIT" << true << true << false;
    }
    void voidAuditAndRights()
    {
        QFETCH(QString, user);
        QFETCH(bool, audit);
        QFETCH(bool, voidIt);
        QFETCH(bool, grant);
        login(user);
        test::MessageRecorder rec;
        auto w = openCustomer(QStringLiteral("K003"));
        QCOMPARE(child<QPushButton>(w.get(), "CmdSH")->isEnabled(), audit);
        QCOMPARE(child<QPushButton>(w.get(), "CmdDel")->isEnabled(), voidIt);
        QCOMPARE(child<QPushButton>(w.get(), "Cd1")->isEnabled(), grant);
        // A disabled button would not stop a click into the grid, so the tick column itself must
        // be locked for users who may not grant.
        QCOMPARE(spreadGrid(w.get(), "Sp7")->colLocked(1), !grant);
        QVERIFY(child<QPushButton>(w.get(), "CmdOk")->isEnabled());
        QVERIFY(child<QPushButton>(w.get(), "CmdNext")->isEnabled());
        // The grant tab opens only for a client.
        auto *tabs = child<QTabWidget>(w.get(), "SSTab1");
        // Tab 2 is chosen first so that the refused switch to tab 6 has a definite place to stay;
        // from the opening tab, a fall back to the first tab would look the same.
        tabs->setCurrentIndex(2);
        tabs->setCurrentIndex(6);
        QCOMPARE(tabs->currentIndex(), 2);
        // The tick counts as soon as it is set in the window, with no save in between, and K003
        // remains no client in the table, which the list tests rely on.
        child<QCheckBox>(w.get(), "ChkWTDW")->setChecked(true);
        tabs->setCurrentIndex(6);
        QCOMPARE(tabs->currentIndex(), 6);
    }

    void auditUsesServerTime()
    {
        test::MessageRecorder rec;
        auto w = openCustomer(QString());
        w->AuditCustomer();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请保存该客户资料后，再进行审核操作！")});
        w = openCustomer(QStringLiteral("K003"));
        QVERIFY(child<QLabel>(w.get(), "LabelSH")->isHidden());
        rec.clear();
        rec.queueAnswer(ui::Answer::No);
        w->AuditCustomer();
        QCOMPARE(value(QStringLiteral("SELECT sh::text FROM d_khzb WHERE khbm = 'K003'")), QStringLiteral("0"));
        // Read from the database and cut to seconds, the precision the stored time is compared in.
        // Taking the test machine's clock would fail whenever the two clocks differ.
        const QString before = value(QStringLiteral("SELECT to_char(LOCALTIMESTAMP, 'YYYY-MM-DD HH24:MI:SS')"));
        rec.queueAnswer(ui::Answer::Yes);
        w->AuditCustomer();
        // The first question was answered No and wrote nothing, the second Yes; hence two equal
        // questions and one report of success.
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确实要审核该客户资料，将其转换为有效客户吗？"),
                                           QStringLiteral("确实要审核该客户资料，将其转换为有效客户吗？"),
                                           QStringLiteral("该客户资料已经审核，请继续操作……")}));
        QCOMPARE(value(QStringLiteral("SELECT sh::text || shry::text FROM d_khzb WHERE khbm = 'K003'")), QStringLiteral("1全权用户"));
        const QString stored = value(QStringLiteral("SELECT to_char(shrq, 'YYYY-MM-DD HH24:MI:SS') FROM d_khzb WHERE khbm = 'K003'"));
        // Comparing text is enough because year, month, day and time are in descending order with
        // fixed widths, so a later time is also the greater string.
        QVERIFY(stored >= before);
        QCOMPARE(box(w.get(), "TxtSHSJ")->text(), stored);
        QVERIFY(!child<QLabel>(w.get(), "LabelSH")->isHidden());
        // The audit is stored; closing asks nothing.
        QVERIFY(!w->hasUnsavedChanges());
    }

    // 作废 and 审核 ask the user's right when pressed, not only when the
    // window opened: a right taken away since refuses, with no question.
    void voidAndAuditAskTheRightAtThePress_data()
    {
        QTest::addColumn<bool>("audit");
        QTest::addColumn<QString>("stored");
        // Each row brings the statement for its own flag: sc for 作废 and sh for 审核. Both must still
        // read 0 afterwards.
        QTest::newRow("作废") << false << "SELECT sc::text FROM d_khzb WHERE khbm = 'K008'";
        QTest::newRow("审核") << true << "SELECT sh::text FROM d_khzb WHERE khbm = 'K008'";
    }
    void voidAndAuditAskTheRightAtThePress()
    {
        QFETCH(bool, audit);
        QFETCH(QString, stored);
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, sh, sc, chkwtdw, skrq, skxyje)"
                                    " VALUES ('K008', '庚贸易', 0, 0, 1, 0, 0)")));
        const auto drop = qScopeGuard([] { exec(QStringLiteral("DELETE FROM d_khzb WHERE khbm = 'K008'")); });
        auto w = openCustomer(QStringLiteral("K008"));
        QCOMPARE(box(w.get(), "txtZWQC")->text(), QStringLiteral("庚贸易"));
        // Stands for a right taken away while the window is open: it was opened as FULL, with its
        // buttons enabled, and the session now belongs to a user who may do neither.
        login(QStringLiteral("CLERK"));
        test::MessageRecorder rec;
        // Queued so that a question, if one were asked, would be answered yes and the command
        // carried through; the refusal must come without it.
        rec.queueAnswer(ui::Answer::Yes);
        if (audit)
            w->AuditCustomer();
        else
            w->VoidCustomer();
        QCOMPARE(rec.texts(), QStringList{core::kNoRightText});
        QCOMPARE(value(stored), QStringLiteral("0"));
    }

    // Follows K001 from voiding in the window to reactivating in the list. It has to end with the
    // customer live again, because the later lists expect K001 at the top.
    void voidClearsAndListReactivates()
    {
        test::MessageRecorder rec;
        auto w = openCustomer(QString());
        w->VoidCustomer();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请保存该客户资料后，再进行作废操作！")});
        w = openCustomer(QStringLiteral("K001"));
        rec.clear();
        w->VoidCustomer();
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确实要作废该客户资料吗？"), QStringLiteral("该客户资料已经作废，请继续操作……")}));
        QCOMPARE(value(QStringLiteral("SELECT sc::text FROM d_khzb WHERE khbm = 'K001'")), QStringLiteral("1"));
        QVERIFY(box(w.get(), "TxtKHBM")->text().isEmpty());
        QVERIFY(box(w.get(), "txtZWQC")->text().isEmpty());
        // Setting the code box to a stored code normally loads that customer, so this looks K001
        // up again after the void emptied the window.
        box(w.get(), "TxtKHBM")->setText(QStringLiteral("K001"));
        QVERIFY(box(w.get(), "txtZWQC")->text().isEmpty()); // a voided customer no longer loads
        QVERIFY(!w->hasUnsavedChanges());

        // Reactivating needs the void right.
        login(QStringLiteral("CLERK"));
        {
            // A list of its own in a block, so that it is gone before the user changes back; the
            // buttons are expected to follow the user logged in when the list starts.
            FrmKHLL list;
            list.start();
            QVERIFY(!list.CmdQXZF->isEnabled());
            QVERIFY(!list.tDrop->isEnabled());
        }
        login(QStringLiteral("FULL"));
        FrmKHLL list;
        list.start();
        QVERIFY(list.CmdQXZF->isEnabled());
        QVERIFY(!gridColumn(list.Grid1, 1).contains(QStringLiteral("K001")));
        {
            ModalAnswer search([](QDialog &d) {
                // The cast holds because the search window is the one modal window opened while
                // this answer is in place. Index 1 of txtZF asks for voided customers, and
                // clicking CmdOK lets the window build its conditions as it would for a user.
                auto &s = static_cast<frmActorSearch &>(d);
                s.findChild<QComboBox *>(QStringLiteral("txtZF"))->setCurrentIndex(1);
                s.findChild<QPushButton *>(QStringLiteral("CmdOK"))->click();
                return int(QDialog::Accepted);
            });
            list.search();
        }
        // K005 is voided in the seed data and K001 by this test, so both appear and the live
        // customers do not.
        QCOMPARE(gridColumn(list.Grid1, 1), (QStringList{"K001", "K005"}));
        list.Grid1->setActiveCell(1, 1);
        rec.clear();
        list.reactivateRow();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("确实要启用该客户资料吗？")});
        QCOMPARE(value(QStringLiteral("SELECT sc::text FROM d_khzb WHERE khbm = 'K001'")), QStringLiteral("0"));
        // The list reads its rows again under the search still in force, so the reactivated K001
        // drops out and K005 remains.
        QCOMPARE(gridColumn(list.Grid1, 1), QStringList{QStringLiteral("K005")});
    }

    void listRowsFollowRightsAndFilters_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("message");
        // K005 is absent throughout, being voided. AUDIT misses two clients: K001, granted to
        // nobody, and TJWL, granted to CLERK; he sees K002 by his grant and K003 and K004 as no
        // clients. Type 2 picks the customers with chkshr set. A limit such as 10;x is refused
        // with a message and shows no rows.
        QTest::newRow("all customers") << "FULL" << 0 << "1000" << QStringList{"K001", "K002", "K003", "K004", "TJWL"} << "";
        QTest::newRow("row limit") << "FULL" << 0 << "2" << QStringList{"K001", "K002"} << "";
        QTest::newRow("consignees") << "FULL" << 2 << "1000" << QStringList{"K003"} << "";
        QTest::newRow("granted clients and others") << "AUDIT" << 0 << "1000" << QStringList{"K002", "K003", "K004"} << "";
        QTest::newRow("limit is no number") << "FULL" << 0 << "10;x" << QStringList{} << "最大记录数必须是1到100000之间的整数！";
    }
    void listRowsFollowRightsAndFilters()
    {
        QFETCH(QString, user);
        QFETCH(int, type);
        QFETCH(QString, limit);
        QFETCH(QStringList, codes);
        QFETCH(QString, message);
        login(user);
        test::MessageRecorder rec;
        FrmKHLL list;
        // The row limit is typed before start(), since the list is first filled there and would
        // otherwise run with the box's own value.
        list.Text2->setText(limit);
        list.start();
        list.CboKHLX->setCurrentIndex(type);
        // Called directly after the index is set, so the list is filled for the chosen type even
        // in the rows where the index was 0 already.
        list.CboKHLX_Click();
        QCOMPARE(gridColumn(list.Grid1, 1), codes);
        // Text1 shows the number of rows in the grid, so it must read 0 when the limit was
        // refused.
        QCOMPARE(list.Text1->text(), QString::number(codes.size()));
        QCOMPARE(rec.lastText(), message);
    }

    // A user without right B sees every customer that is no client and the
    // clients granted to him; the list reads the grants once for the
    // statement and must keep the per-row rule's answer exactly, as must the
    // lookup list and the one-row check.
    void listWithoutRightBKeepsTheRule()
    {
        // One customer for each branch of the rule: granted, granted to another, granted to both,
        // type null, no client though granted, code in lower case, and a client granted to nobody.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc, chkwtdw, chkshr, chkhkgs, skrq, skxyje) VALUES "
            "('V001', '授权客户', 'GRANTED', 1, 0, 1, 0, 0, 0, 0), "
            "('V002', '他人授权', 'OTHERS', 1, 0, 1, 0, 0, 0, 0), "
            "('V003', '双人授权', 'BOTH', 1, 0, 1, 0, 0, 0, 0), "
            "('V004', '未定类型', 'UNSET', 1, 0, NULL, 0, 0, 0, 0), "
            "('V005', '非委托授权', 'NO CLIENT', 1, 0, 0, 1, 0, 0, 0), "
            "('v006', '小写授权', 'LOWER', 1, 0, 1, 0, 0, 0, 0), "
            "('V007', '无人授权', 'NOBODY', 1, 0, 1, 0, 0, 0, 0)")));
        // The case is mixed on purpose: 'audit' against user AUDIT, and 'V006' against the
        // customer stored as v006. Both grants must still count, whichever way the list gathers
        // them.
        QVERIFY(exec(QStringLiteral("INSERT INTO d_sqkh (khbm, yhdm) VALUES ('V001', 'AUDIT'), ('V002', 'CLERK'), "
                                    "('V003', 'CLERK'), ('V003', 'audit'), ('V005', 'AUDIT'), ('V006', 'AUDIT')")));
        const auto cleanup = qScopeGuard([] {
            exec(QStringLiteral("DELETE FROM d_sqkh WHERE khbm LIKE 'V0%'"));
            exec(QStringLiteral("DELETE FROM d_khzb WHERE khbm LIKE 'V0%'"));
        });
        for (const QString user : {QStringLiteral("AUDIT"), QStringLiteral("CLERK")}) {
            login(user);
            // The rule as one row at a time states it.
            const QString expected = value(
                QStringLiteral("SELECT string_agg(khbm::text, ',' ORDER BY khbm) FROM d_khzb k WHERE sc = 0"
                               " AND (coalesce(chkwtdw, 0) <> 1"
                               "      OR EXISTS (SELECT 1 FROM d_sqkh s WHERE s.khbm = k.khbm AND s.yhdm = ?))"),
                {user});
            // Checks the reference itself, so that the comparisons below cannot agree on a list
            // that is wrong in the same way: the unset type is in, the ungranted client is out.
            QVERIFY(expected.contains(QStringLiteral("V004")));
            QVERIFY(!expected.contains(QStringLiteral("V007")));
            QCOMPARE(value(QStringLiteral("SELECT string_agg(khbm::text, ',' ORDER BY khbm) FROM d_khzb"
                                          " WHERE sc = 0 AND customer_visible(khbm, chkwtdw, ?)"),
                           {user}),
                     expected);
            FrmKHLL list;
            list.Text2->setText(QStringLiteral("1000"));
            list.start();
            list.CboKHLX->setCurrentIndex(0);
            list.CboKHLX_Click();
            QCOMPARE(gridColumn(list.Grid1, 1).join(QLatin1Char(',')), expected);
            // The one-row check must agree with the list for each code shown. It returns an
            // optional, so comparing with an engaged true also rules out the case where no answer
            // was obtained.
            for (const QString &code : gridColumn(list.Grid1, 1))
                QCOMPARE(grid::frmSearchSmall::customerVisible(code), std::optional<bool>(true));
            QCOMPARE(grid::frmSearchSmall::customerVisible(QStringLiteral("V007")), std::optional<bool>(false));
        }
        // Spelled out for AUDIT: V001 and V003 by grant, V004 for its unset type, V005 as no
        // client, v006 in spite of its case. V002 belongs to CLERK and V007 to nobody. The pattern
        // V0% matches v006 as well.
        QVERIFY(value(QStringLiteral("SELECT string_agg(khbm::text, ',' ORDER BY khbm) FROM d_khzb"
                                     " WHERE khbm LIKE 'V0%' AND customer_visible(khbm, chkwtdw, 'AUDIT')"))
                == QStringLiteral("V001,V003,V004,V005,v006"));
    }

    void listSearchBindsText()
    {
        test::MessageRecorder rec;
        FrmKHLL list;
        list.start();
        ModalAnswer search([](QDialog &d) {
            d.findChild<QLineEdit *>(QStringLiteral("txtYWQC"))->setText(QStringLiteral("O'%"));
            d.findChild<QPushButton *>(QStringLiteral("CmdOK"))->click();
            return int(QDialog::Accepted);
        });
        list.search();
        QVERIFY(rec.isEmpty());
        QCOMPARE(list.Grid1->MaxRows(), 0);
        // The typed text O'% becomes the bound value %O'\%%. The outer percent signs make it a
        // search within the name, the typed one is escaped so that it stands for itself, and the
        // apostrophe needs no treatment in a bound value.
        QCOMPARE(list.SQLString.values, QVariantList{QStringLiteral("%O'\\%%")});
    }

    void listOpensCustomerAndSteps()
    {
        test::MessageRecorder rec;
        FrmKHLL list;
        list.start();
        QStringList seen;
        // Runs in place of the customer window's own event loop: it steps back and forth in the
        // open window and notes what is shown after each step.
        ModalAnswer modal([&](QDialog &d) {
            auto &w = static_cast<FrmActor &>(d);
            seen << d.findChild<QLineEdit *>(QStringLiteral("TxtKHBM"))->text();
            w.MoveToPreviousCustomer(); // on the first row: the first row again
            seen << d.findChild<QLineEdit *>(QStringLiteral("TxtKHBM"))->text();
            w.MoveToNextCustomer();
            seen << d.findChild<QLineEdit *>(QStringLiteral("txtZWQC"))->text();
            return int(QDialog::Accepted);
        });
        QCOMPARE(list.Grid1->GetText(2, 0), QStringLiteral("中文全称"));
        list.openRow(0); // the header opens nothing
        QCOMPARE(modal.calls, 0);
        list.openRow(1);
        // K001 on opening, K001 again because there is nothing before the first row, then 乙贸易, the
        // name of K002, after one step forward.
        QCOMPARE(seen, (QStringList{"K001", "K001", "乙贸易"}));
        QVERIFY(rec.isEmpty());
        // Past the ends of an empty result the window says so.
        auto w = openCustomer(QStringLiteral("K002"));
        // A result set with a column but no rows, put in place of the list's. Both steps must
        // report the end they have hit instead of reading a row that is not there.
        w->ADORST = std::make_shared<db::Recordset>(QStringList{QStringLiteral("客户编码")}, std::vector<QVariant>{});
        w->MoveToPreviousCustomer();
        w->MoveToNextCustomer();
        QCOMPARE(rec.texts(), (QStringList{"当前记录已经指向首记录！", "当前记录已经指向尾记录！"}));
    }

    void closeAsksAboutChanges()
    {
        test::MessageRecorder rec;
        auto w = openCustomer(QStringLiteral("K002"));
        // The window must really be shown, as the checks below tell a refused close from an
        // accepted one by isVisible.
        w->show();
        addRow(spreadGrid(w.get(), "fpSpread1"), {QStringLiteral("GRID ONLY")});
        QVERIFY(!w->hasUnsavedChanges()); // grid changes alone ask nothing
        box(w.get(), "txtDHHM")->setText(QStringLiteral("022-1234"));
        // Cancel keeps the window open with its changes, so the second close can ask again; Yes
        // then saves and closes.
        rec.queueAnswer(ui::Answer::Cancel);
        w->close();
        QVERIFY(w->isVisible());
        QCOMPARE(rec.lastText(), QStringLiteral("系统提示：有部分数据修改后未保存，是否保存？"));
        rec.queueAnswer(ui::Answer::Yes);
        w->close();
        QVERIFY(!w->isVisible());
        QCOMPARE(value(QStringLiteral("SELECT dhhm::text FROM d_khzb WHERE khbm = 'K002'")), QStringLiteral("022-1234"));
    }

    void detailGridsFittedAsTheirTabShows()
    {
        // A customer's accounts (the tab shown) and contacts (another tab),
        // each value wider than its column's layout width.
        const QString wide(30, QLatin1Char('W'));
        // A customer of its own, because the column widths are fitted to the content and other
        // accounts or contacts in the grid would affect them.
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, sh, sc, skrq, skxyje) VALUES ('K006', '己贸易', 0, 0, 0, 0)")));
        const auto cleanup = qScopeGuard([] {
            exec(QStringLiteral("DELETE FROM d_jsdwxx WHERE khbm = 'K006'"));
            exec(QStringLiteral("DELETE FROM d_dwlxr WHERE khbm = 'K006'"));
            exec(QStringLiteral("DELETE FROM d_khzb WHERE khbm = 'K006'"));
        });
        QVERIFY(exec(QStringLiteral("INSERT INTO d_jsdwxx (khbm, xh, zh) VALUES ('K006', 1, ?)"), {wide}));
        QVERIFY(exec(QStringLiteral("INSERT INTO d_dwlxr (khbm, xh, lxrxm) VALUES ('K006', 1, ?)"), {wide}));
        auto w = openCustomer(QStringLiteral("K006"));
        SpreadGrid *accounts = spreadGrid(w.get(), "fpSpread1");
        SpreadGrid *contacts = spreadGrid(w.get(), "fpSpread3");
        QCOMPARE(accounts->GetText(2, 1), wide);
        QCOMPARE(contacts->GetText(3, 1), wide);
        // Thirty W's do not fit in a column of 20, so a greater width shows that the column was
        // fitted to its content and not left as laid out.
        QVERIFY2(accounts->ColWidth(2) > 20, qPrintable(QString::number(accounts->ColWidth(2))));
        // The contacts' tab shown: its grid fitted before it paints.
        auto *tabs = child<QTabWidget>(w.get(), "SSTab1");
        // The contacts' grid sits on a tab not shown so far. Its width is checked right after the
        // switch, with no event processing in between, so the fitting has to happen during the
        // switch itself.
        tabs->setCurrentWidget(child<QWidget>(w.get(), "tabContact"));
        QVERIFY2(contacts->ColWidth(3) > 15, qPrintable(QString::number(contacts->ColWidth(3))));
    }

    void remarkEditor()
    {
        test::MessageRecorder rec;
        auto w = openCustomer(QStringLiteral("K002"));
        // The same answer serves both uses of the editor, the remark button and the address row,
        // since each opens a window with the same controls.
        ModalAnswer edit([](QDialog &d) {
            d.findChild<QPlainTextEdit *>(QStringLiteral("TxtMustBZ"))->setPlainText(QStringLiteral("多行\n备注"));
            d.findChild<QPushButton *>(QStringLiteral("CmdOK"))->click();
            return int(QDialog::Accepted);
        });
        child<QPushButton>(w.get(), "Cmd1")->click();
        QCOMPARE(box(w.get(), "txtFJSM")->text(), QStringLiteral("多行\n备注"));
        addRow(spreadGrid(w.get(), "fpSpread2"), {QStringLiteral("OLD")});
        // The argument is the grid row. The text OLD must be replaced as a whole, and the line
        // break kept.
        w->editAddress(1);
        QCOMPARE(spreadGrid(w.get(), "fpSpread2")->GetText(2, 1), QStringLiteral("多行\n备注"));
    }

    void complaints()
    {
        test::MessageRecorder rec;
        // The complaint counter before anything is saved. It is compared after the refused saves,
        // which must not use up a number.
        const QString counter = value(QStringLiteral("SELECT idcounter FROM inf_autoiddetail WHERE idtype = 'TSCode'"));
        FrmKHTSCL w;
        w.IsNew = true;
        w.start();
        QVERIFY(!w.SaveComplaint());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请选择相应的客户名称!")});
        // Closing with Yes to the save question: the refused save keeps the
        // window and the typed text.
        w.show();
        box(&w, "TxtTSNR")->setText(QStringLiteral("未保存的内容"));
        rec.clear();
        // Close asks, the answer is yes, and the save is then refused for want of a customer.
        // Closing anyway would lose the text, so close() must return false.
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(box(&w, "TxtTSNR")->text(), QStringLiteral("未保存的内容"));
        QVERIFY(rec.texts().contains(QStringLiteral("请选择相应的客户名称!")));
        rec.clear();
        QCOMPARE(value(QStringLiteral("SELECT idcounter FROM inf_autoiddetail WHERE idtype = 'TSCode'")), counter);
        {
            ModalAnswer pick([](QDialog &) {
                core::editPicked().code = QStringLiteral("K002");
                core::editPicked().text = QStringLiteral("乙贸易");
                return int(QDialog::Accepted);
            });
            w.pickCustomer();
        }
        QCOMPARE(box(&w, "TxtKHMC")->text(), QStringLiteral("乙贸易"));
        box(&w, "TxtTSNR")->setText(QStringLiteral("提单有误"));
        // The user id is given in lower case, and the record is expected to carry AUDIT, the way
        // the user table spells it.
        login(QStringLiteral("audit"));
        // The database's own time as text. The entry time is compared with it as a string, which
        // works because the ISO form sorts by time.
        const QString before = value(QStringLiteral("SELECT LOCALTIMESTAMP::text"));
        rec.clear();
        QVERIFY(w.SaveComplaint());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该条客户投诉信息保存成功，请继续……")});
        const QString number = box(&w, "TxtTSCode")->text();
        QVERIFY(number.startsWith(QStringLiteral("TS")));
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', lrry, khbm, tsnr, sc) FROM d_khtscl WHERE tscode = ?"), {number}),
                 QStringLiteral("AUDIT|K002|提单有误|0"));
        QVERIFY(value(QStringLiteral("SELECT lrsj::text FROM d_khtscl WHERE tscode = ?"), {number}) >= before);
        box(&w, "TxtTSLXRXX")->setText(QStringLiteral("张三"));
        // The complaint now has its number, so this save must change the same row; the count of 1
        // below would be 2 if it were stored as a new one.
        QVERIFY(w.SaveComplaint());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM d_khtscl")), 1);
        QCOMPARE(value(QStringLiteral("SELECT tslxrxx::text FROM d_khtscl WHERE tscode = ?"), {number}), QStringLiteral("张三"));
        rec.clear();
        w.DeleteComplaint();
        QCOMPARE(rec.texts(), (QStringList{"确实要删除该条客户投诉信息吗？", "该条客户投诉信息删除成功，请继续……"}));
        // Deleting marks the row with sc 1 and keeps it. A later save from the same window must
        // not lift that mark again.
        QVERIFY(w.SaveComplaint());
        QCOMPARE(value(QStringLiteral("SELECT sc::text FROM d_khtscl WHERE tscode = ?"), {number}), QStringLiteral("1"));
        QVERIFY(!w.hasUnsavedChanges());

        // The complaint list opens the complaint by its number.
        QVERIFY(exec(QStringLiteral("UPDATE d_khtscl SET sc = 0")));
        FrmKHLL list;
        // FrmKHLL serves both lists, and the module code set before start() decides that this one
        // shows complaints.
        list.XFrmCode = QStringLiteral("00020010");
        list.start();
        QCOMPARE(gridColumn(list.Grid1, 1), QStringList{number});
        QString shown;
        ModalAnswer modal([&](QDialog &d) {
            auto &c = static_cast<FrmKHTSCL &>(d);
            // The list holds one complaint, so stepping on stays on it and still shows 张三.
            c.MoveToNextComplaint();
            shown = d.findChild<QLineEdit *>(QStringLiteral("TxtTSLXRXX"))->text();
            return int(QDialog::Accepted);
        });
        rec.clear();
        list.openRow(1);
        QCOMPARE(shown, QStringLiteral("张三"));
        QVERIFY(rec.isEmpty());
    }

    // Voiding, deleting or reactivating a row another desk removed meanwhile
    // says so instead of reporting success, and the window keeps its text.
    void commandOnRemovedRowIsReported_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("says");
        QTest::newRow("void in the customer window") << "void" << "该客户资料已不存在！";
        QTest::newRow("void in the list") << "list void" << "该客户资料已不存在！";
        QTest::newRow("reactivate in the list") << "list reactivate" << "该客户资料已不存在！";
        QTest::newRow("delete in the complaint window") << "complaint" << "该条客户投诉信息已不存在！";
    }
    void commandOnRemovedRowIsReported()
    {
        QFETCH(QString, command);
        QFETCH(QString, says);
        // Reactivating needs a customer that is voided to begin with, so the seed's sc and the
        // search in the list both depend on this.
        const bool voided = command == u"list reactivate";
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, sh, sc, chkwtdw) VALUES ('KGONE', '已删客户', 0, ?, 0)"),
                     {voided ? 1 : 0}));
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khtscl (tscode, khbm, tsnr, sc) VALUES ('TSGONE', 'KGONE', '投诉', 0)")));
        const auto removeRows = [] {
            return exec(QStringLiteral("DELETE FROM d_khtscl WHERE tscode = 'TSGONE'"))
                   && exec(QStringLiteral("DELETE FROM d_khzb WHERE khbm = 'KGONE'"));
        };
        test::MessageRecorder rec;
        if (command == u"void") {
            auto w = openCustomer(QStringLiteral("KGONE"));
            QCOMPARE(box(w.get(), "txtZWQC")->text(), QStringLiteral("已删客户"));
            QVERIFY(removeRows());
            // Messages from loading are dropped, so the comparison covers the command alone. The
            // single text expected also shows that the row's absence is reported without asking
            // the question first.
            rec.clear();
            w->VoidCustomer();
            QCOMPARE(rec.texts(), QStringList{says});
            QCOMPARE(box(w.get(), "TxtKHBM")->text(), QStringLiteral("KGONE"));
            QCOMPARE(box(w.get(), "txtZWQC")->text(), QStringLiteral("已删客户"));
        } else if (command == u"complaint") {
            FrmKHTSCL w;
            w.SCode = QStringLiteral("TSGONE");
            w.start();
            QCOMPARE(box(&w, "TxtTSNR")->text(), QStringLiteral("投诉"));
            QVERIFY(removeRows());
            rec.clear();
            w.DeleteComplaint();
            QCOMPARE(rec.texts(), QStringList{says});
            QCOMPARE(box(&w, "TxtTSNR")->text(), QStringLiteral("投诉"));
        } else {
            FrmKHLL list;
            list.start();
            if (voided) {
                // The list shows live customers until told otherwise, so the voided one has to be
                // searched for before its row can be found.
                ModalAnswer search([](QDialog &d) {
                    d.findChild<QComboBox *>(QStringLiteral("txtZF"))->setCurrentIndex(1);
                    d.findChild<QPushButton *>(QStringLiteral("CmdOK"))->click();
                    return int(QDialog::Accepted);
                });
                list.search();
            }
            const int row = int(gridColumn(list.Grid1, 1).indexOf(QStringLiteral("KGONE"))) + 1;
            QVERIFY(row > 0);
            // Removed after the list was filled, so the grid still shows a row that the table no
            // longer has.
            QVERIFY(removeRows());
            list.Grid1->setActiveCell(1, row);
            rec.clear();
            if (voided)
                list.reactivateRow();
            else
                list.voidRow();
            QCOMPARE(rec.texts(), QStringList{says});
            // The row stays in the grid after the refusal, so the user can see which one the
            // message is about.
            QCOMPARE(list.Grid1->GetText(1, row), QStringLiteral("KGONE"));
        }
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM d_khzb WHERE khbm = 'KGONE'")), 0);
    }

    // A complaint another desk already deleted: the second desk's delete
    // says so and writes nothing, not "删除成功" again.
    void complaintDeletedElsewhere()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khtscl (tscode, khbm, tsnr, sc) VALUES ('TSTWICE', 'K002', '投诉', 0)")));
        test::MessageRecorder rec;
        FrmKHTSCL a;
        a.SCode = QStringLiteral("TSTWICE");
        a.start();
        // b is another desk's window.
        FrmKHTSCL b;
        b.SCode = QStringLiteral("TSTWICE");
        // The whole life of b's window runs as the second desk: loading, the question with its
        // default yes, and the delete.
        test::atSecondDesk([&] {
            b.start();
            b.DeleteComplaint();
        });
        QCOMPARE(rec.texts(), (QStringList{"确实要删除该条客户投诉信息吗？", "该条客户投诉信息删除成功，请继续……"}));
        // xmin is the PostgreSQL system column with the transaction that wrote the row version.
        // Any further update would change it, even one that stored equal values, so an equal xmin
        // proves that the second delete wrote nothing.
        const QString version = value(QStringLiteral("SELECT xmin::text FROM d_khtscl WHERE tscode = 'TSTWICE'"));
        rec.clear();
        a.DeleteComplaint();
        // Refused before the question.
        QCOMPARE(rec.texts(), QStringList{"该条客户投诉信息已经删除！"});
        QCOMPARE(value(QStringLiteral("SELECT xmin::text FROM d_khtscl WHERE tscode = 'TSTWICE'")), version);
        QCOMPARE(value(QStringLiteral("SELECT sc::text FROM d_khtscl WHERE tscode = 'TSTWICE'")), QStringLiteral("1"));
        QCOMPARE(box(&a, "TxtTSNR")->text(), QStringLiteral("投诉"));
        QVERIFY(exec(QStringLiteral("DELETE FROM d_khtscl WHERE tscode = 'TSTWICE'")));
    }

    // A save writes the columns edited in the window only; a row another
    // desk removed meanwhile is refused, not stored again, and the window
    // keeps the edit.
    void saveWritesEditedColumns_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<bool>("removed");
        QTest::newRow("complaint on file") << false << false;
        QTest::newRow("complaint removed meanwhile") << false << true;
        QTest::newRow("customer on file") << true << false;
        QTest::newRow("customer removed meanwhile") << true << true;
    }
    void saveWritesEditedColumns()
    {
        QFETCH(bool, customer);
        QFETCH(bool, removed);
        // A complaint and a customer with the same texts are both inserted for each case, so one
        // body can test either window by switching names.
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khtscl (tscode, khbm, tsnr, tsclyj, tssj, sc) "
                                    "VALUES ('TSEDIT', 'K002', '原内容', '原意见', '2026-03-04', 0)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc, skxyje) "
                                    "VALUES ('KEDIT', '原内容', '原意见', 0, 0, 12.5)")));
        // Table name and condition in one text, so it can follow FROM directly; the update further
        // down takes it apart again.
        const QString table = customer ? QStringLiteral("d_khzb WHERE khbm = 'KEDIT'")
                                       : QStringLiteral("d_khtscl WHERE tscode = 'TSEDIT'");
        const QString edited = customer ? QStringLiteral("zwqc") : QStringLiteral("tsnr");
        const QString other = customer ? QStringLiteral("ywqc") : QStringLiteral("tsclyj");
        test::MessageRecorder rec;
        {
            // Held as a QDialog so that one variable fits both windows. The customer flag decides
            // which class it really is, and the casts in the two lambdas below depend on it.
            std::unique_ptr<QDialog> w;
            if (customer) {
                w = openCustomer(QStringLiteral("KEDIT"));
                QCOMPARE(box(w.get(), "CboSKXYJE")->text(), QStringLiteral("12.5"));
            } else {
                auto c = std::make_unique<FrmKHTSCL>();
                c->SCode = QStringLiteral("TSEDIT");
                c->start();
                w = std::move(c);
            }
            const auto unsaved = [&] {
                return customer ? static_cast<FrmActor &>(*w).hasUnsavedChanges()
                                : static_cast<FrmKHTSCL &>(*w).hasUnsavedChanges();
            };
            const auto save = [&] {
                return customer ? static_cast<FrmActor &>(*w).SaveCustomer()
                                : static_cast<FrmKHTSCL &>(*w).SaveComplaint();
            };
            QLineEdit *edit = box(w.get(), customer ? "txtZWQC" : "TxtTSNR");
            QCOMPARE(edit->text(), QStringLiteral("原内容"));
            // A window just loaded must not count as changed, though it shows the amount as 12.5
            // and the table keeps more decimals. A false change here would also be written by the
            // save.
            QVERIFY(!unsaved());
            // Either removes the row or changes the column the window will not touch. For the
            // customer, section() cuts the text into d_khzb and khbm = 'KEDIT', giving UPDATE
            // d_khzb SET ywqc = '别处改' WHERE khbm = 'KEDIT'.
            QVERIFY(exec(removed ? QStringLiteral("DELETE FROM ") + table
                                 : QStringLiteral("UPDATE ") + table.section(u' ', 0, 0) + QStringLiteral(" SET ")
                                       + other + QStringLiteral(" = '别处改' WHERE ")
                                       + table.section(QStringLiteral(" WHERE "), 1)));
            edit->setText(QStringLiteral("新内容"));
            QVERIFY(unsaved());
            rec.clear();
            QCOMPARE(save(), !removed);
            if (removed) {
                QCOMPARE(rec.texts(), QStringList{customer ? QStringLiteral("该客户资料已不存在！")
                                                           : QStringLiteral("该条客户投诉信息已不存在！")});
                QCOMPARE(edit->text(), QStringLiteral("新内容"));
                QVERIFY(unsaved());
                // Still no row: a save that fell back on an insert would have brought the deleted
                // record back.
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ") + table), 0);
            } else {
                // Both changes stand side by side as 新内容|别处改. Had the save written every column,
                // the window's older 原意见 would have replaced the other desk's text.
                QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', %1, %2) FROM ").arg(edited, other) + table),
                         QStringLiteral("新内容|别处改"));
                QVERIFY(!unsaved());
            }
        }
        QVERIFY(exec(QStringLiteral("DELETE FROM d_khtscl WHERE tscode = 'TSEDIT'")));
        QVERIFY(exec(QStringLiteral("DELETE FROM d_khzb WHERE khbm = 'KEDIT'")));
    }

    void mainWindowOpensTheLists()
    {
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain main;
        QStringList opened;
        // Notes for each list opened its module code and its number of rows, then closes it, so
        // commands that open modal lists return at once.
        ModalAnswer modal([&](QDialog &d) {
            auto &l = static_cast<FrmKHLL &>(d);
            opened << l.XFrmCode + QLatin1Char(':') + l.Text1->text();
            return int(QDialog::Accepted);
        });
        main.executeCommand(20005);
        main.executeCommand(20010);
        QVERIFY(main.selectTreeNode(QStringLiteral("C2101")));
        QCOMPARE(opened.size(), 3);
        // The five are K001 to K004 and TJWL, the live customers at this point. The figure holds
        // because the tests above ran first and removed or reactivated what they added or voided.
        // The complaint count is left open.
        QCOMPARE(opened[0], QStringLiteral("00020005:5"));
        QVERIFY(opened[1].startsWith(QStringLiteral("00020010:")));
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
    }
};

// The test class with its Q_OBJECT is defined in this source file and not in a header, so the moc
// output has to be included after it for the slots to be found.
VT_TEST_MAIN(TstCustomers)
#include "tst_customers.moc"
