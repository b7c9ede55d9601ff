/*
 * Exercises the helper parts of the bill windows against a fresh test database: print requests,
 * the total line in words, voiding of operation records, the address picker, the consignee lookup
 * and other charges. Data tables feed the test slots, which drive the real windows through their
 * widgets and then check the database, the widgets and the recorded messages. Hooks stand in for
 * modal dialogs, popup menus and, except in one test, the print hand-off. Customers and role are
 * stored once and addresses are restored before each run, while the signed-in user and the rights
 * carry over from slot to slot.
 */
#include "tests/support/TestMain.h"
#include "client/billparts/BillOperationPage.h"
#include "client/billparts/BillParties.h"
#include "client/billparts/BillPrint.h"
#include "client/billparts/FrmOtherCharge.h"
#include "client/billparts/FrmTdModeSelect1.h"
#include "client/core/LoginSession.h"
#include "client/core/PopupMenu.h"
#include "client/core/Rights.h"
#include "client/grid/PrintHandoff.h"
#include "client/jobs/FrmConsign.h"
#include "client/mainwindow/BillPartOpeners.h"
#include "controls/ZvCommand.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/DbCheck.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace vt;

namespace {

using test::exec;

// Reads one value as text so that it can be compared directly with expected strings; callers that
// want a count or a flag turn it back with toInt().
QString bpValue(const QString &sql, const QVariantList &params = {})
{
    return core::Db().scalar(sql, params).toString();
}

// The signed-in user: rights and record owners by ID. The right is the bill
// flow's "N" and the customer module's "N" (bill addresses).
bool bpSignIn(const QString &name, bool withRight)
{
    // The role's rights are wiped first in both cases, so withRight = false leaves role 2 with
    // none, and repeated calls do not pile up rows. BPUSER is tied to this role in initTestCase().
    if (!exec(QStringLiteral("DELETE FROM inf_role_mode WHERE rolecodeid = 2"))
        || (withRight
            && !exec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) "
                                    "VALUES (2, '00010055', 'N', 1), (2, '00020005', 'N', 1)"))))
        return false;
    core::editLogin().userId = QStringLiteral("BPUSER");
    core::editLogin().userName = name;
    // Rights are cached, so without this reset the checks could still answer from the table as it
    // was before the change above.
    core::ResetRightsCache();
    return true;
}

// Shows the picker through the modal routine and lets `act` work it.
struct ModalAct {
    // setModalHook() hands back the hook it replaces, and the destructor reinstalls that one.
    // Because the restore hangs on scope, it also happens when a failing QCOMPARE returns from the
    // test early.
    explicit ModalAct(std::function<int(QDialog &)> act) : previous(ui::setModalHook(std::move(act))) {}
    ~ModalAct() { ui::setModalHook(previous); }
    ui::ModalHook previous;
};

void clickAddressRow(billparts::FrmTdModeSelect1 &w, int row) { w.AddressRowClicked(row); }

} // namespace

// Qt Test runs the slots in the order they are declared and calls init() before each data row.
// That order matters here: the address tests do not sign in themselves but use the user and rights
// left by the slots before them.
class TstBillParts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_role (codeid, cname, yx) VALUES (2, '提单', 1) ON CONFLICT DO NOTHING")));
        // The user's role is 2, the same role whose rights bpSignIn() rewrites, so granting or
        // removing rights there takes effect for BPUSER.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_user (userid, cname, password, runrolecodeid, rolecode, issales, nullity) "
                                    "VALUES ('BPUSER', '制单员', 'x', 2, '2;', 0, 1)")));
        // The four customers differ on purpose. K2 has no English name, which makes the picker
        // fall back to the Chinese one, and K4 is a known customer for whom no test stores an
        // address.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO d_khzb (khbm, zwqc, ywqc, zwjc, ywjc, dzmc, sh, sc, chkwtkh, chkcywtkh) VALUES "
            "('K1', '甲公司', 'ALPHA CO', '甲', 'ALPHA', '', 1, 0, 0, 0), "
            "('K2', '乙公司', '', '乙', '', '', 1, 0, 0, 0), "
            "('K3', '丙公司', 'GAMMA CO', '丙', 'GAMMA', '', 1, 0, 0, 0), "
            "('K4', '丁公司', 'DELTA CO', '丁', 'DELTA', '', 1, 0, 0, 0)")));
        // The conflict clause lets the setup pass when the fresh database already holds these
        // codes, here and in the insert below.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_busid (code, cname, type, sorder, yx) VALUES "
                                    "('00010055', '空运出口提单', 0, 2, 1) ON CONFLICT DO NOTHING")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_busmanager (code, busid, cname, sorder, bz, yx) VALUES "
                                    "('001', '00010055', '制单', 1, '', 1), ('001001', '00010055', '完成', 1, '', 1) "
                                    "ON CONFLICT DO NOTHING")));
    }

    void init()
    {
        // The tests add, change and delete addresses, so the table is rebuilt before each run. K1
        // gets numbers 1 to 3 without a gap, K3 gets 1 and 3 with 2 free, and K2 and K4 get none.
        QVERIFY(exec(QStringLiteral("DELETE FROM d_khtdxx")));
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khtdxx (khbm, xh, tddzxx) VALUES "
                                    "('K1', 1, 'ALPHA ROAD 1'), ('K1', 2, 'ALPHA ROAD 2'), ('K1', 3, 'ALPHA ROAD 3'), "
                                    "('K3', 1, 'GAMMA ONE'), ('K3', 3, 'GAMMA THREE')")));
    }

    // The print key and the extra print button: category and keys per
    // window and opener; "" category: nothing is printed.
    void printRequest_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("keys");
        QTest::newRow("air list") << "FrmGuide" << "00010055" << "" << "B1" << "1050" << "B1";
        // The tag decides here, not the window: a sea tag gives 2001 in the air window as well as
        // in the sea window one row below.
        QTest::newRow("sea list in air window") << "FrmGuide" << "00210055" << "" << "B1" << "2001" << "B1";
        QTest::newRow("sea list") << "FrmGuideSea" << "00210055" << "" << "B1" << "2001" << "B1";
        QTest::newRow("other list") << "FrmGuide" << "00070005" << "" << "B1" << "" << "";
        // With an empty tag the caption decides. These sea captions send two keys, bill first and
        // then job, while the air captions below send the bill alone.
        QTest::newRow("sea export job") << "FrmGuideSea" << "" << "海运出口委托计划" << "B1" << "2001" << "B1,J1";
        QTest::newRow("sea bill opener") << "FrmGuide" << "" << "海运提单" << "B1" << "2001" << "B1,J1";
        QTest::newRow("air import job") << "FrmGuide" << "" << "空运进口委托计划" << "B1" << "1050" << "B1";
        QTest::newRow("air export job") << "FrmGuide" << "" << "空运出口委托计划" << "B1" << "1050" << "B1";
        // The same caption that prints 1050 from the air window prints nothing from the sea
        // window, so window and caption count together. The two bill opener rows below show the
        // opposite pairing: 1050 from the sea window, nothing from the air window.
        QTest::newRow("air import job, sea window") << "FrmGuideSea" << "" << "空运进口委托计划" << "B1" << "" << "";
        QTest::newRow("air bill opener, sea window") << "FrmGuideSea" << "" << "空运提单" << "B1" << "1050" << "B1";
        QTest::newRow("air bill opener, air window") << "FrmGuide" << "" << "空运提单" << "B1" << "" << "";
        QTest::newRow("unknown caption") << "FrmGuide" << "" << "海运进口委托计划" << "B1" << "" << "";
        // A consolidation is keyed by the last argument of PrintBill(), PB01, and not by its bill
        // M1 or the job J1.
        QTest::newRow("consolidation") << "FrmManifest" << "" << "" << "M1" << "1030" << "PB01";
        // The tag alone would give 1050, so it is the empty bill number that stops this print.
        QTest::newRow("unsaved") << "FrmGuide" << "00010055" << "" << "" << "" << "";
    }
    void printRequest()
    {
        QFETCH(QString, window);
        QFETCH(QString, tag);
        QFETCH(QString, caption);
        QFETCH(QString, bill);
        QFETCH(QString, category);
        QFETCH(QString, keys);
        // Only the consolidation gets a box number different from the job number; otherwise a key
        // taken from the wrong argument would go unnoticed.
        const QString box = window == u"FrmManifest" ? QStringLiteral("PB01") : QStringLiteral("J1");
        QStringList handed;
        // The replacement records category and keys and reports success, so no designer is
        // started. If it were called twice, the list would hold four entries and the comparison
        // would fail.
        const auto previous = billparts::setBillPrintHandoff([&handed](const QString &c, const QString &k) {
            handed << c << k;
            return true;
        });
        test::MessageRecorder rec;
        const bool printed = billparts::PrintBill(window, tag, caption, bill, QStringLiteral("J1"), box);
        // The old hand-off goes back before the first check, because a failing QCOMPARE leaves the
        // function at once and would carry the recorder's dangling reference into later tests.
        billparts::setBillPrintHandoff(previous);
        QCOMPARE(printed, !category.isEmpty());
        QCOMPARE(handed, (category.isEmpty() ? QStringList() : QStringList{category, keys}));
        // Only an unsaved bill brings a message. The other requests that print nothing, such as an
        // unknown caption, are dropped silently, which the else branch checks.
        if (bill.isEmpty()) {
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("请保存后打印")});
            QCOMPARE(rec.last().icon, ui::Icon::Warning);
            QCOMPARE(rec.last().title, QStringLiteral("提示"));
        } else {
            QVERIFY(rec.isEmpty());
        }
    }

    void extraPrint_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("keys");
        QTest::newRow("manifest of a bill") << "FrmGuide" << "B1" << "1055" << "J1,B1";
        // An empty bill does not stop the extra print, unlike PrintBill(): the key list keeps its
        // comma and ends in an empty second key, "J1,". The job comes first here, the reverse of
        // the order in PrintBill().
        QTest::newRow("manifest, unsaved") << "FrmManifest" << "" << "1055" << "J1,";
        QTest::newRow("long sea bill") << "FrmGuideSea" << "B1" << "2003" << "J1,B1";
    }
    void extraPrint()
    {
        QFETCH(QString, window);
        QFETCH(QString, bill);
        QFETCH(QString, category);
        QFETCH(QString, keys);
        // Both parameter columns are emptied first, so any text found in them at the end must have
        // been written by the call under test.
        QVERIFY(exec(QStringLiteral("UPDATE b_dyfl SET cs_0 = '', cs_1 = '' WHERE lxdm = '2001'")));
        QStringList handed;
        const auto previous = billparts::setBillPrintHandoff([&handed](const QString &c, const QString &k) {
            handed << c << k;
            return true;
        });
        QVERIFY(billparts::PrintBillExtra(window, bill, QStringLiteral("J1")));
        billparts::setBillPrintHandoff(previous);
        QCOMPARE(handed, (QStringList{category, keys}));
        // The keys carry the values; no shared parameter row is written.
        QCOMPARE(bpValue(QStringLiteral("SELECT cs_0 || cs_1 FROM b_dyfl WHERE lxdm = '2001'")), QString());
    }

    // The real hand-off: the designer gets "-" as its only argument and the
    // request, password included, on its standard input.
    void printReachesTheDesigner()
    {
        core::editLogin().userId = QStringLiteral("BPUSER");
        core::editLogin().password = QStringLiteral("bill pw 77");
        QTemporaryDir tmp;
        const QString program = tmp.filePath(grid::kPrintDesignerProgram);
        // The recorder program is copied under the designer's name into a temporary folder, so the
        // real start code finds and runs it as if it were the designer.
        QVERIFY(QFile::copy(QDir(qEnvironmentVariable("VT_BIN_DIR")).filePath(QStringLiteral("vt_print_recorder")),
                            program));
        // The copy must be executable by its owner or the start would fail; the permissions are
        // set outright, whatever the source file had.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString output = tmp.filePath(QStringLiteral("received.txt"));
        // The started program inherits this environment, which is how it learns where to write
        // what it received. The variable must therefore be set before PrintBill() starts it.
        qputenv("VT_RECORD_FILE", output.toLocal8Bit());
        // Points the search for the designer at the temporary folder. It is put back right after
        // the call, ahead of the checks that may leave the function.
        const auto previous = grid::setProgramFolderHook([&tmp] { return tmp.path(); });
        test::MessageRecorder rec;
        const bool started = billparts::PrintBill(QStringLiteral("FrmGuideSea"), QString(),
                                                  QStringLiteral("海运出口委托计划"), QStringLiteral("SB001"),
                                                  QStringLiteral("SE2612001"), QStringLiteral("SE2612001"));
        grid::setProgramFolderHook(previous);
        QVERIFY2(started, qPrintable(rec.lastText()));
        // The designer is a separate process, so PrintBill() can return before it has written
        // anything; the test waits up to 20 seconds for the file to appear.
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(output); }, 20000));
        QFile f(output);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // Everything before "stdin=" describes how the program was started, arguments included.
        // Splitting there lets the checks below show that the password is missing from this part
        // and present only in the standard input.
        const QString head = text.left(text.indexOf(QStringLiteral("stdin=")));
        QCOMPARE(head.split(u'\n').filter(QStringLiteral("arg=")), QStringList{QStringLiteral("arg=-")});
        QVERIFY(!head.contains(core::login().password));
        // User, password, category and keys are separated by tabs. The sea export caption gives
        // 2001 with bill and job as keys, hence "SB001,SE2612001".
        QVERIFY(text.contains(QStringLiteral("BPUSER\tbill pw 77\t2001\tSB001,SE2612001\t")));
    }

    void totalLine_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("pieces");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("inner");
        QTest::addColumn<QString>("line"); // "<kept>": the line stays as it was
        // The sea line starts with SAY and puts the inner count in brackets after the unit: 25
        // pieces and 3 inner give "(25) CARTONS(3)". An inner count of only blanks, as in the next
        // row, is left out with its brackets.
        QTest::newRow("sea with inner count") << "FrmGuideSea" << "25" << "CARTONS" << "3" << "SAY TWENTY - FIVE(25) CARTONS(3) ONLY.";
        QTest::newRow("sea without inner count") << "FrmGuideSea" << "25" << "CARTONS" << "  " << "SAY TWENTY - FIVE(25) CARTONS ONLY.";
        // The air line has neither SAY nor the inner count, though 3 is passed. The empty unit
        // still keeps the spaces on both its sides, hence the two blanks before ONLY.
        QTest::newRow("air, empty unit") << "FrmGuide" << "25" << "" << "3" << "TWENTY - FIVE(25)  ONLY.";
        QTest::newRow("consolidation") << "FrmManifest" << "125" << "CTNS" << "" << "ONE HUNDRED  TWENTY - FIVE(125) CTNS ONLY.";
        // The number is read with its leading blank ignored, giving SEVEN, but the brackets repeat
        // the typed text unchanged as "( 7)".
        QTest::newRow("pieces as typed") << "FrmGuide" << " 7" << "PLTS" << "" << "SEVEN( 7) PLTS ONLY.";
        QTest::newRow("no number") << "FrmGuide" << "abc" << "CTNS" << "" << "<kept>";
        QTest::newRow("no number, sea") << "FrmGuideSea" << "" << "CTNS" << "3" << "<kept>";
    }
    void totalLine()
    {
        QFETCH(QString, window);
        QFETCH(QString, pieces);
        QFETCH(QString, unit);
        QFETCH(QString, inner);
        QFETCH(QString, line);
        // The old text makes an untouched line visible: when the pieces are no number, the routine
        // must return false and leave this value alone instead of clearing it.
        QString total = QStringLiteral("OLD LINE");
        const bool made = billparts::MakeBillTotalLine(window, pieces, unit, inner, total);
        QCOMPARE(made, line != u"<kept>");
        QCOMPARE(total, made ? line : QStringLiteral("OLD LINE"));
    }

    // The void rule of the operation records: only one's own, by the user ID
    // that entered it (names shown are not unique; IDs compare without case,
    // as logins do), and only with the right; the voided row stays, in red.
    void operationVoid_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("yx");
        QTest::newRow("own record") << "Tom" << "BPUSER" << true << 3 << "" << 0;
        QTest::newRow("own record, ID in other case") << "Tom" << "bpuser" << true << 3 << "" << 0;
        QTest::newRow("another user's") << "Tom" << "ANN" << true << 3 << "只能删除本人录入的操作记录！" << 1;
        // The stored name is Tom in every row and equals the signed-in name, so only the differing
        // ID can cause this refusal.
        QTest::newRow("another user of the same name") << "Tom" << "TOM2" << true << 3 << "只能删除本人录入的操作记录！"
                                                       << 1;
        // The record is the user's own, so the missing right is the only thing left to refuse it.
        QTest::newRow("without the right") << "Tom" << "BPUSER" << false << 3 << "当前用户未设置操作权限" << 1;
        // Entry 0 stands for a menu closed without a choice: no message appears and the record
        // stays valid.
        QTest::newRow("nothing chosen") << "Tom" << "BPUSER" << true << 0 << "" << 1;
    }
    void operationVoid()
    {
        QFETCH(QString, user);
        QFETCH(QString, owner);
        QFETCH(bool, right);
        QFETCH(int, entry);
        QFETCH(QString, message);
        QFETCH(int, yx);
        QVERIFY(exec(QStringLiteral("DELETE FROM a_kyywczlc")));
        // LC01 is the record under test and takes its owner from the data row. LC02 belongs to the
        // same job but to another user, and LC03 to another job, so it must neither be listed nor
        // changed.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO a_kyywczlc (code, ywdh, ywlx, ywmcdm, czjgdm, czry, qksm, czrq, yx, czryid) VALUES "
            "('LC01', 'AE2612001', '00010055', '001', '001001', 'Tom', '已制单', '2026-12-01 09:30:00', 1, ?), "
            "('LC02', 'AE2612001', '00010055', '001', '001001', 'Ann', '', '2026-12-02 10:00:00', 1, 'ANN'), "
            "('LC03', 'AE2612999', '00010055', '001', '001001', 'Tom', '', '2026-12-03 10:00:00', 1, 'BPUSER')"),
            {owner}));
        QVERIFY(bpSignIn(user, right));
        billparts::BillOperationPage page([] { return QStringLiteral("AE2612001"); });
        QCOMPARE(page.title(), QStringLiteral("操作流程管理(请点击右键进行添加、删除)"));
        QCOMPARE(page.fpSpread1->MaxRows(), 0); // not filled on opening
        QVERIFY(page.Refill());
        // Two of the three records carry this job number; LC03 is filtered out.
        QCOMPARE(page.fpSpread1->MaxRows(), 2);
        QCOMPARE(page.fpSpread1->GetText(5, 1), QStringLiteral("Tom"));
        QCOMPARE(page.fpSpread1->GetText(4, 1), QStringLiteral("2026-12-01 09:30:00"));
        // Cells are addressed column first, so this selects row 1, where the checks above have
        // just found LC01. The void works on the active row.
        page.fpSpread1->setActiveCell(2, 1);
        test::MessageRecorder rec;
        // The menu is answered by choosing its entry at the given position.
        const auto runner = core::cPopupMenu::setRunner([entry](QMenu &menu, const QPoint &) -> QAction * {
            return entry > 0 ? menu.actions().value(entry - 1) : nullptr;
        });
        // By now the row, the message recorder and the menu runner are all in place, because the
        // call runs the whole way from menu to database before it returns.
        page.OnOperationRightClick();
        core::cPopupMenu::setRunner(runner);
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(bpValue(QStringLiteral("SELECT yx FROM a_kyywczlc WHERE code = 'LC01'")).toInt(), yx);
        // LC02 and LC03 both start with yx = 1, so a sum of 2 shows that neither was voided along
        // with LC01.
        QCOMPARE(bpValue(QStringLiteral("SELECT sum(yx) FROM a_kyywczlc WHERE code <> 'LC01'")).toInt(), 2);
        QCOMPARE(page.fpSpread1->MaxRows(), 2); // a voided record stays listed
        // Colour and validity must agree both ways: red when yx became 0, and not red when the
        // void was refused or not chosen.
        QCOMPARE(page.fpSpread1->cellForeColor(2, 1) == spread::colorFromNumber(255), yx == 0);
    }

    void operationVoidWithoutActiveRow()
    {
        QVERIFY(bpSignIn(QStringLiteral("Tom"), true));
        billparts::BillOperationPage page([] { return QStringLiteral("AE2612001"); });
        test::MessageRecorder rec;
        // Refill() was never called, so the grid has no rows. The user has the right, so the call
        // must get as far as finding no record and then end without a message.
        page.VoidActiveRecord();
        QVERIFY(rec.isEmpty());
    }

    // Addresses are customer data: without the customer right nothing is
    // written, and the picker says why.
    void addressWritesNeedTheCustomerRight()
    {
        QVERIFY(bpSignIn(QStringLiteral("Tom"), false));
        // The slots after this one add and change addresses without signing in, so the right must
        // come back even if a check below fails and returns early.
        const auto restore = qScopeGuard([] { bpSignIn(QStringLiteral("Tom"), true); });
        test::MessageRecorder rec;
        billparts::FrmTdModeSelect1 w;
        w.SUserID = QStringLiteral("K2");
        w.LoadForm();
        w.TxtTdModeDis->setPlainText(QStringLiteral("no right road"));
        w.CmdAdd->click();
        QCOMPARE(rec.texts(), QStringList{core::kNoRightText});
        // The search uses capitals because addresses are stored that way; looking for the text as
        // typed would find nothing even if the row had been written.
        QCOMPARE(bpValue(QStringLiteral("SELECT count(*) FROM d_khtdxx WHERE tddzxx = 'NO RIGHT ROAD'")).toInt(), 0);
    }

    // Numbering of a new address: the next after the customer's addresses,
    // stored in capitals.
    void addAddress_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<int>("xh");
        QTest::addColumn<int>("rows");
        // K1 holds 1 to 3, so the new address gets 4 and the list grows from three rows to four.
        // K2 below starts at 1.
        QTest::newRow("three addresses") << "K1" << 4 << 4;
        QTest::newRow("no address") << "K2" << 1 << 1;
    }
    void addAddress()
    {
        QFETCH(QString, customer);
        QFETCH(int, xh);
        QFETCH(int, rows);
        test::MessageRecorder rec;
        billparts::FrmTdModeSelect1 w;
        w.SUserID = customer;
        w.LoadForm();
        // The list is checked before the add too, so the later count proves growth by exactly one
        // row.
        QCOMPARE(w.GridTDAdress->MaxRows(), rows - 1);
        w.TxtTdModeDis->setPlainText(QStringLiteral("new road 9"));
        w.CmdAdd->click();
        QVERIFY2(rec.isEmpty(), qPrintable(rec.lastText()));
        QCOMPARE((bpValue(QStringLiteral("SELECT tddzxx FROM d_khtdxx WHERE khbm = ? AND xh = ?"), QVariantList{customer, xh})),
                 QStringLiteral("NEW ROAD 9"));
        QCOMPARE(w.GridTDAdress->MaxRows(), rows);
        // A finished save also ends the adding state, so the window is ready for the next action
        // without being reopened.
        QVERIFY(!w.addMode());
        // Handed back as typed.
        w.CmdBack->Click();
        // Tag "1" means accepted. The text handed back comes from the box and keeps its small
        // letters, while the database holds the capitals.
        QCOMPARE(w.Tag, QStringLiteral("1"));
        QCOMPARE(w.sText, QStringLiteral("new road 9"));
    }

    void pickerMessages_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        // The address "X" is valid in this row, so only the missing customer can be refused. The
        // next row turns this round: the customer exists and the address is only blanks.
        QTest::newRow("no customer") << "" << "X" << "CmdAdd" << "客户代码不能为空！" << int(ui::Icon::Information);
        QTest::newRow("empty address") << "K1" << "  " << "CmdAdd" << "提单地址不能为空!" << int(ui::Icon::Information);
        QTest::newRow("update before choosing") << "K1" << "X" << "CmdUpdate" << "请选择有效的提单地址" << int(ui::Icon::Warning);
    }
    void pickerMessages()
    {
        QFETCH(QString, customer);
        QFETCH(QString, text);
        QFETCH(QString, button);
        QFETCH(QString, message);
        QFETCH(int, icon);
        // A snapshot of the whole table, ordered by id, is compared again after the click. A
        // refused action must not have touched the rows of any customer.
        const QString before = bpValue(QStringLiteral("SELECT string_agg(khbm || xh || tddzxx, '|' ORDER BY id) FROM d_khtdxx"));
        test::MessageRecorder rec;
        billparts::FrmTdModeSelect1 w;
        w.SUserID = customer;
        w.LoadForm();
        w.TxtTdModeDis->setPlainText(text);
        // The button is looked up by its object name, so the names in the data table must match
        // those set in the window.
        w.findChild<QPushButton *>(button)->click();
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(int(rec.last().icon), icon);
        QCOMPARE(bpValue(QStringLiteral("SELECT string_agg(khbm || xh || tddzxx, '|' ORDER BY id) FROM d_khtdxx")), before);
        QCOMPARE(w.TxtTdModeDis->toPlainText(), text);
    }

    // K3 has addresses 1 and 3 (2 removed): a new one is numbered after the
    // highest, not by the count, which is taken.
    void addAfterARemovedAddress()
    {
        test::MessageRecorder rec;
        billparts::FrmTdModeSelect1 w;
        w.SUserID = QStringLiteral("K3");
        w.LoadForm();
        w.TxtTdModeDis->setPlainText(QStringLiteral("gamma two"));
        w.CmdAdd->click();
        QVERIFY2(rec.isEmpty(), qPrintable(rec.lastText()));
        // Compares the full list with the same list lacking number 4 plus the expected new line,
        // so the addresses 1 and 3 must also be untouched. The count would have given 2 + 1 = 3,
        // which is already in use.
        QCOMPARE(bpValue(QStringLiteral("SELECT string_agg(xh || '=' || tddzxx, '|' ORDER BY xh) FROM d_khtdxx WHERE khbm = 'K3'")),
                 bpValue(QStringLiteral("SELECT string_agg(xh || '=' || tddzxx, '|' ORDER BY xh) FROM d_khtdxx WHERE khbm = 'K3' "
                                        "AND xh <> 4")) + QStringLiteral("|4=GAMMA TWO"));
        QVERIFY(test::exec(QStringLiteral("DELETE FROM d_khtdxx WHERE khbm = 'K3' AND xh = 4")));
    }

    // Another desk stored K3's next number (4) and has not committed yet:
    // this desk's add waits for it, then takes the number after it instead
    // of failing or giving 4 twice.
    void addWhileAnotherDeskTakesTheNumber()
    {
        // Stage 0 means the other desk is still preparing, 1 that its row is inserted but not
        // committed, and 2 that it has finished or could not connect.
        std::atomic<int> stage{0};
        QString otherError;
        const db::ConnectionParams params = core::Db().params();
        std::thread other([&] {
            // The other desk needs a connection of its own: two inserts can only wait on each
            // other when they belong to different database sessions.
            db::Connection c(QStringLiteral("other-desk"));
            if (!c.open(params)) {
                otherError = c.lastError().message;
                stage = 2;
                return;
            }
            c.begin();
            if (!c.execute(QStringLiteral("INSERT INTO d_khtdxx (khbm, xh, tddzxx) VALUES ('K3', 4, 'OTHER DESK')")))
                otherError = c.lastError().message;
            stage = 1;
            // The transaction is still open here although stage is already 1, so the main thread's
            // add runs into number 4 while it is taken but not yet committed.
            test::holdUntilWaitedOn(c);
            c.commit();
            c.close();
            stage = 2;
        });
        // The add must not start before the other row is in place, or this desk would simply take
        // 4 itself. A failed connection also ends the loop, since it sets stage to 2.
        while (stage == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        test::MessageRecorder rec;
        billparts::FrmTdModeSelect1 w;
        w.SUserID = QStringLiteral("K3");
        w.LoadForm();
        w.TxtTdModeDis->setPlainText(QStringLiteral("this desk"));
        w.CmdAdd->click();
        // The thread uses local variables by reference, so it must end before they do. No check
        // that could return early stands between its start and this line, because destroying an
        // unjoined std::thread ends the program. After the join otherError can be read without a
        // race.
        other.join();
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.lastText()));
        QCOMPARE(bpValue(QStringLiteral("SELECT string_agg(xh || '=' || tddzxx, '|' ORDER BY xh) FROM d_khtdxx WHERE khbm = 'K3'")),
                 QStringLiteral("1=GAMMA ONE|3=GAMMA THREE|4=OTHER DESK|5=THIS DESK"));
        // K3's two old addresses, the other desk's and this one make four, so the refill after the
        // save also picks up what was stored elsewhere meanwhile.
        QCOMPARE(w.GridTDAdress->MaxRows(), 4);
    }

    // The update overwrites the address the user clicked, also after the
    // grid was refilled by an earlier save.
    void updateChangesTheClickedAddress()
    {
        test::MessageRecorder rec;
        billparts::FrmTdModeSelect1 w;
        w.SUserID = QStringLiteral("K1");
        w.LoadForm();
        clickAddressRow(w, 2);
        QCOMPARE(w.TxtTdModeDis->toPlainText(), QStringLiteral("ALPHA ROAD 2"));
        w.TxtTdModeDis->setPlainText(QStringLiteral("alpha road 2b"));
        w.CmdUpdate->click();
        // The second update follows without a new click: the save refills the grid, yet the choice
        // must still point to address 2 and not to another row or to none.
        w.TxtTdModeDis->setPlainText(QStringLiteral("alpha road 2c"));
        w.CmdUpdate->click();
        QVERIFY2(rec.isEmpty(), qPrintable(rec.lastText()));
        QCOMPARE(bpValue(QStringLiteral("SELECT string_agg(xh || '=' || tddzxx, '|' ORDER BY xh) FROM d_khtdxx WHERE khbm = 'K1'")),
                 QStringLiteral("1=ALPHA ROAD 1|2=ALPHA ROAD 2C|3=ALPHA ROAD 3"));
        QCOMPARE(w.GridTDAdress->GetText(2, 2), QStringLiteral("ALPHA ROAD 2C"));
        // Another customer's list: the earlier choice no longer counts.
        w.TxtCode->setText(QStringLiteral("K3"));
        QCOMPARE(w.GridTDAdress->MaxRows(), 2);
        w.CmdUpdate->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请选择有效的提单地址")});
    }

    // The clicked address was deleted by another desk: the update says so
    // instead of passing for done, and keeps the typed text.
    void updateOfAddressRemovedMeanwhileIsRefused()
    {
        test::MessageRecorder rec;
        billparts::FrmTdModeSelect1 w;
        w.SUserID = QStringLiteral("K1");
        w.LoadForm();
        clickAddressRow(w, 2);
        // The row disappears after the click, so the window still holds it as chosen. Only the
        // update itself can notice that there is nothing left to change.
        QVERIFY(exec(QStringLiteral("DELETE FROM d_khtdxx WHERE khbm = 'K1' AND xh = 2")));
        w.TxtTdModeDis->setPlainText(QStringLiteral("alpha road 2b"));
        w.CmdUpdate->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该提单地址已被其他用户删除\n本次保存未写入。")});
        QCOMPARE(bpValue(QStringLiteral("SELECT count(*) FROM d_khtdxx WHERE tddzxx = 'ALPHA ROAD 2B'")).toInt(), 0);
        // The refused text stays in the box, so the user can still add it as a new address instead
        // of typing it again.
        QCOMPARE(w.TxtTdModeDis->toPlainText(), QStringLiteral("alpha road 2b"));
    }

    void closeAndAccept_data()
    {
        QTest::addColumn<QString>("button"); // "" : the close box
        QTest::addColumn<int>("clickRow");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("accept") << "CmdBack" << 0 << false << "1" << "Picked road" << "ALPHA ROAD 1" << "";
        // Storing needs a clicked row. The database gets "PICKED ROAD" in capitals while the
        // caller still receives "Picked road".
        QTest::newRow("accept and store") << "CmdBack" << 1 << true << "1" << "Picked road" << "PICKED ROAD" << "";
        // No row was clicked, so the store is refused with a message, yet the text is accepted all
        // the same: Tag is "1" and the caller gets what was typed.
        QTest::newRow("store refused") << "CmdBack" << 0 << true << "1" << "Picked road" << "ALPHA ROAD 1" << "请选择有效的提单地址";
        // Closing sets Tag to "2" and empties the text, even though the window was opened with
        // "start" in it.
        QTest::newRow("close") << "CmdCancel" << 1 << false << "2" << "" << "ALPHA ROAD 1" << "";
        // With neither button used, Tag stays empty and sText keeps "start", although a row was
        // clicked and the box was changed. Clicking and typing alone do not touch the result.
        QTest::newRow("close box") << "" << 1 << false << "" << "start" << "ALPHA ROAD 1" << "";
    }
    void closeAndAccept()
    {
        QFETCH(QString, button);
        QFETCH(int, clickRow);
        QFETCH(bool, save);
        QFETCH(QString, tag);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        test::MessageRecorder rec;
        billparts::FrmTdModeSelect1 w;
        w.SUserID = QStringLiteral("K1");
        w.sText = QStringLiteral("start");
        w.LoadForm();
        QCOMPARE(w.TxtUser->text(), QStringLiteral("ALPHA CO"));
        QCOMPARE(w.TxtTdModeDis->toPlainText(), QStringLiteral("start"));
        if (clickRow > 0)
            w.AddressRowClicked(clickRow);
        // This must follow the click on the row, which would otherwise replace the text with the
        // stored address.
        w.TxtTdModeDis->setPlainText(QStringLiteral("Picked road"));
        w.ChkSave->setChecked(save);
        if (button == u"CmdBack")
            w.CmdBack->Click();
        else if (button == u"CmdCancel")
            w.CmdCancel->click();
        QCOMPARE(w.Tag, tag);
        QCOMPARE(w.sText, text);
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(bpValue(QStringLiteral("SELECT string_agg(tddzxx, '|') FROM d_khtdxx WHERE khbm = 'K1' AND xh = 1")), stored);
        // Storing from here overwrites the chosen address and must not add one, so K1 keeps its
        // three rows in every case.
        QCOMPARE(bpValue(QStringLiteral("SELECT count(*) FROM d_khtdxx WHERE khbm = 'K1'")).toInt(), 3);
    }

    void customerNameFallsBackToChinese()
    {
        billparts::FrmTdModeSelect1 w;
        w.SUserID = QStringLiteral("K2");
        w.LoadForm();
        // K2 was stored with an empty English name, so its full Chinese name is shown. K1 in the
        // test above shows ALPHA CO, which has precedence when present.
        QCOMPARE(w.TxtUser->text(), QStringLiteral("乙公司"));
        QCOMPARE(w.GridTDAdress->MaxRows(), 0);
    }

    // The party address buttons, and the job window's hook registered by
    // the main window.
    void partyPicker_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("how"); // row 2 and accept, close, close box
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("message");
        // Without a customer the message comes first and the picker is not opened, so "accept" is
        // never carried out.
        QTest::newRow("no customer") << "" << "accept" << "OLD" << "请选择客户信息！";
        QTest::newRow("accepted") << "K1" << "accept" << "ALPHA ROAD 2" << "";
        QTest::newRow("closed") << "K1" << "close" << "OLD" << "";
        QTest::newRow("close box") << "K1" << "closebox" << "OLD" << "";
    }
    void partyPicker()
    {
        QFETCH(QString, code);
        QFETCH(QString, how);
        QFETCH(QString, block);
        QFETCH(QString, message);
        int shown = 0;
        ModalAct act([&](QDialog &d) {
            ++shown;
            // The cast is unchecked and relies on the picker being the only dialog shown while
            // this hook is installed.
            auto &w = static_cast<billparts::FrmTdModeSelect1 &>(d);
            if (how == u"accept") {
                w.AddressRowClicked(2);
                w.CmdBack->Click();
            } else if (how == u"close") {
                w.CmdCancel->click();
            } else {
                w.reject();
            }
            // The hook's return value takes the place of what the modal run would give, so it must
            // be the result the window set for itself.
            return d.result();
        });
        test::MessageRecorder rec;
        QString text = QStringLiteral("OLD");
        // In this table the block differs from "OLD" only in the accepted row, so the comparison
        // doubles as the expected return value.
        QCOMPARE(billparts::PickPartyAddress(nullptr, code, text), block != u"OLD");
        QCOMPARE(text, block);
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Checked before the second call below, which opens the picker again and raises the
        // counter.
        QCOMPARE(shown, code.isEmpty() ? 0 : 1);

        if (!code.isEmpty()) {
            mainwindow::registerBillPartOpeners();
            QString address = QStringLiteral("OLD");
            // The same choice is made through the link of the job window. The modal hook is still
            // installed, so result and text must match those of the direct call.
            const bool accepted = jobs::jobWindowLinks().billAddress(nullptr, code, address);
            QCOMPARE(accepted, block != u"OLD");
            QCOMPARE(address, block);
        }
    }

    void consigneeChoice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("block");
        // K3 has the addresses 1 and 3, and the lower number is the one filled in.
        QTest::newRow("known name") << "丙公司" << "K3" << "GAMMA ONE";
        QTest::newRow("english name") << "ALPHA CO" << "K1" << "ALPHA ROAD 1";
        // K4 is found but has no address: the code is set and the old block is emptied, so no
        // other party's address stays behind.
        QTest::newRow("no address") << "丁公司" << "K4" << "";
        // A name that matches nobody clears both outputs. They start as "OLD", so leaving them
        // alone would fail.
        QTest::newRow("unknown name") << "无此公司" << "" << "";
    }
    void consigneeChoice()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, block);
        QString gotCode = QStringLiteral("OLD");
        QString gotBlock = QStringLiteral("OLD");
        billparts::ChooseConsignee(name, gotCode, gotBlock);
        QCOMPARE(gotCode, code);
        QCOMPARE(gotBlock, block);
    }

    // Other charges: lines and total only when closed with "确定".
    void otherCharges_data()
    {
        QTest::addColumn<QString>("freight");
        QTest::addColumn<QStringList>("rows"); // name|amount
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("total");
        // 1000 + 50 + 120.5 = 1170.50. The total always has two decimals, while the lines repeat
        // the amounts as typed; lines are joined by CR LF with none after the last.
        QTest::newRow("two charges") << "1000" << QStringList{"AWC|50", "MYC|120.5"} << true << "AWC 50\r\nMYC 120.5" << "1170.50";
        QTest::newRow("nothing") << "" << QStringList{} << true << "" << "0.00";
        // Blank freight and an empty amount both count as zero, so the total is 0 + 10 + 0 =
        // 10.00. The blank between name and amount stays even when one of them is empty.
        QTest::newRow("empty name, empty amount") << " " << QStringList{"|10", "FSC|"} << true << " 10\r\nFSC " << "10.00";
        QTest::newRow("closed without 确定") << "1000" << QStringList{"AWC|50"} << false << "OLD" << "9.99";
    }
    void otherCharges()
    {
        QFETCH(QString, freight);
        QFETCH(QStringList, rows);
        QFETCH(bool, confirm);
        QFETCH(QString, text);
        QFETCH(QString, total);
        int shown = 0;
        ModalAct act([&](QDialog &d) {
            auto &w = static_cast<billparts::FrmOtherCharge &>(d);
            ++shown;
            // The QTest macros return without a value and cannot be used in a hook that returns
            // int. Rejecting the dialog instead makes the comparison after the call fail for the
            // confirmed rows.
            if (w.windowTitle() != u"出口运单其它费用" || w.Grid2->MaxRows() != 0)
                return int(QDialog::Rejected);
            for (const QString &r : rows) {
                w.MenuContainerAdd->trigger();
                // MaxRows() is the row just added by the trigger. section() splits "AWC|50" into
                // name and amount, and a missing part becomes empty text.
                w.Grid2->SetText(1, w.Grid2->MaxRows(), r.section(u'|', 0, 0));
                w.Grid2->SetText(2, w.Grid2->MaxRows(), r.section(u'|', 1, 1));
            }
            if (confirm)
                w.CmdOk->click();
            else
                w.CmdCancel->click();
            return d.result();
        });
        QString gotText = QStringLiteral("OLD");
        QString gotTotal = QStringLiteral("9.99");
        // On cancel the routine returns false, and the checks below must still find the starting
        // values "OLD" and "9.99".
        QCOMPARE(billparts::EditOtherCharges(nullptr, freight, gotText, gotTotal), confirm);
        QCOMPARE(shown, 1);
        QCOMPARE(gotText, text);
        QCOMPARE(gotTotal, total);
    }

    void otherChargesRefusesBadNumbers()
    {
        test::MessageRecorder rec;
        billparts::FrmOtherCharge w;
        w.MenuContainerAdd->trigger();
        w.MenuContainerAdd->trigger();
        w.Grid2->SetText(1, 1, QStringLiteral("AWC"));
        // The last character is the letter O, not a zero, so the amount cannot be read as a
        // number. Confirm() must refuse it with one message.
        w.Grid2->SetText(2, 1, QStringLiteral("5O"));
        QVERIFY(!w.Confirm());
        QCOMPARE(rec.count(), 1);
        // "删除行" removes the current row.
        w.Grid2->setActiveCell(1, 1);
        w.MenuContainerDel->trigger();
        // Of the two rows added, the one made current is gone.
        QCOMPARE(w.Grid2->MaxRows(), 1);
        QString text = QStringLiteral("OLD");
        QString total = QStringLiteral("1.00");
        // A freight with a thousands comma is refused too and not read as 1 or 1000. It brings the
        // second message and leaves the caller's text as it was.
        QVERIFY(!billparts::EditOtherCharges(nullptr, QStringLiteral("1,000"), text, total));
        QCOMPARE(rec.count(), 2);
        QCOMPARE(text, QStringLiteral("OLD"));
    }
};

// The test class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included
// here, after the class, for the slots to be found and linked.
VT_TEST_MAIN(TstBillParts)
#include "tst_billparts.moc"
