// Consolidation of LCL jobs, the containers and load plans of a
// consolidation, a job's container stuffing and the container-number check,
// on a real database and with the windows shown offscreen.
#include "tests/support/TestMain.h"
#include "tests/support/DbCheck.h"
#include "tests/support/LoadPlanLines.h"
#include "client/cargo/ConsolidationRecords.h"
#include "client/cargo/FrmBoxNoCheck.h"
#include "client/cargo/FrmConTainerNEW.h"
#include "client/cargo/FrmPB.h"
#include "client/cargo/frmSeaContainerUp.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "controls/ZvEdit.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_FrmConTainerNEW.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace vt;
using namespace vt::cargo;

namespace {

using vt::test::exec;
// Checks that stored rows, windows and messages agree when consolidations are built, changed and
// deleted. A test sets up jobs and containers with the helpers and the routines under test, acts
// through a window or a direct call, then reads the tables back with scalar. Database, login,
// modal hook and cargoLinks callbacks outlive a single test: init empties the tables and sets the
// hook, cleanup puts the hook back, and a test that changes the login or a callback restores it
// itself. In bus_pb a consolidation has one row of its own plus one per member, which explains the
// counts expected.
QString scalar(const QString &sql, const QVariantList &params = {})
{
    // A NULL comes back as the text "<null>", so a test can tell a column that is NULL from one
    // that holds an empty text; a plain toString would give an empty text for both.
    const QVariant v = core::Db().scalar(sql, params);
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

// A sea-export job; LCL unless said otherwise.
bool addJob(const QString &job, const QString &js = QStringLiteral("10"), const QString &mz = QStringLiteral("100"),
            const QString &tj = QStringLiteral("2"), int lcl = 1)
{
    // The job number serves as both ywlsh and gzh, and the second insert runs only if the first
    // succeeded. Tests rely on the fixed values here: jfzl 5 comes back as a net weight in the
    // load plan import, and 'EVER V.1' as the vessel and voyage shown there.
    return exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx) VALUES (?, ?, '海运出口')"), {job, job})
        && exec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, lcl, js, mz, tj, jfzl, tdhwms, bjmm, hb, zygmc, xhgmc)"
                               " VALUES (?, ?, ?, ?, ?, 5, 'TOYS', 'N/M', 'EVER V.1', '上海', '汉堡')"),
                {job, lcl, js, mz, tj});
}

// Runs the statement the candidate list itself would run, built from CandidateList and
// CandidateCondition, and returns the first column in the order the list delivers it. Tests can
// therefore check the order as well as the content.
QStringList candidates(const CandidateFilter &f = {})
{
    grid::ListLoader loader(CandidateList());
    grid::ListRequest req;
    req.condition = CandidateCondition(f);
    QString sql;
    QVariantList values;
    // A failure gives a list with one entry, "<error>", and not an empty list. Otherwise a
    // statement that could not be built or run would pass a test that expects no candidates.
    if (!loader.buildStatement(req, &sql, &values))
        return {QStringLiteral("<error>")};
    auto rs = core::Db().query(sql, values);
    if (!rs)
        return {QStringLiteral("<error>")};
    QStringList out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out << rs->value(0).toString();
    return out;
}

// Finds a row by the exact text of one column. Rows and columns count from 1 in this grid, so -1
// cannot be mistaken for a row; with duplicates the first row from the top wins.
int gridRowOf(spread::SpreadGrid *g, int col, const QString &text)
{
    for (int r = 1; r <= g->MaxRows(); ++r)
        if (g->GetText(col, r) == text)
            return r;
    return -1;
}

// Consolidation PB1 with one 20' container of the given volume; the
// container's key, empty when the fixture could not be written.
QString onePlanContainer(const QString &volume = QStringLiteral("1"))
{
    if (!CreateConsolidation(QStringLiteral("PB1")).ok)
        return {};
    // The fields run key, container number, seal, type, pieces, then weights, with the volume
    // last. The key starts empty, which marks a row not stored yet.
    std::vector<ContainerRow> rows = {{"", "CSQU3054383", "S", "20’GP", "1", "1", "1", volume}};
    if (!SaveContainerRows(QStringLiteral("PB1"), rows).ok)
        return {};
    // SaveContainerRows writes the new key back into the vector it was given, so the key can be
    // read from the same row after the save.
    return rows[0].key;
}

// Shows the load plan of a consolidation's container, as its grid opens it.
void showPlan(FrmConTainerNEW &w, const QString &job, const QString &key)
{
    // The consolidation and the container key have to be set before show: the plan is expected to
    // be filled as soon as the window is on screen, and the tests read its fields right after this
    // call.
    w.STO = true;
    w.XJobCode = job;
    w.SCode = key;
    w.show();
}


// The window shown with a consolidation chosen in its tree, as a click does.
void chooseConsolidation(FrmPB &w, const QString &number)
{
    // The node is looked up after show and then handed to nodeClicked directly. Making it the
    // current item alone is not the click: the tests count on nodeClicked to fill the container
    // grid and the totals.
    w.show();
    QTreeWidgetItem *node = w.consolidationNode(number);
    w.ConTreeView->setCurrentItem(node);
    w.nodeClicked(node);
}
} // namespace

// Qt Test runs each private slot as a test, once per row of the slot of the same name ending in
// _data where there is one. init and cleanup run around each of those rows, so no row sees the
// jobs or containers of the one before.
class TstConsolidation : public QObject {
    Q_OBJECT

    ui::ModalHook m_before;

private slots:
    // Runs once before the first test. The rights cache is reset after the login changes, so that
    // no answer kept for an earlier user is applied to ADMIN; tests that switch the user do the
    // same in both directions.
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::editLogin().userName = QStringLiteral("系统管理员");
        core::ResetRightsCache();
    }

    void init()
    {
        // The trigger goes first. deleteConsolidation leaves it on c_hycclphwmx together with a
        // line, and as it raises an exception for each row deleted, the emptying below would fail
        // while it is there.
        QVERIFY(exec(QStringLiteral("DROP TRIGGER IF EXISTS t_fail ON c_hycclphwmx")));
        // A table name cannot be bound as a parameter, so it is put into the statement text from
        // this fixed list. inf_user and inf_autoiddetail are not in the list: what a test changes
        // there stays until it is changed back.
        for (const char *t : {"bus_pb", "c_hyczxjzxmx", "c_hycclphwmx", "tb_sea_zxcz", "tb_sea_containerup_header",
                              "a_tdmblfyxx", "a_wtjh2", "a_gzzb"})
            QVERIFY(exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t))));
        // setModalHook returns the hook it replaces, which is kept for cleanup. The hook answers
        // dialogs with 0, so a modal dialog that comes up in a test does not wait for a user.
        m_before = ui::setModalHook([](QDialog &) { return 0; });
    }
    void cleanup() { ui::setModalHook(m_before); }

    // ---------------------------------------------------------- typed dates
    // A typed sailing date read by the quick reading gives what the checked
    // parse gives, odd ones included; a plain one is that day.
    void typedDateAsTheCheckedParse_data()
    {
        // An expected day of "<null>" means that the text must be refused. A null QString, as for
        // month 00, day 00 and year 0000, means that no result is laid down: there the two
        // readings only have to agree with each other.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("day");
        QTest::newRow("plain") << QStringLiteral("2026-03-07") << QStringLiteral("2026-03-07");
        QTest::newRow("with a time") << QStringLiteral("2026-02-28 23:59") << QStringLiteral("2026-02-28");
        QTest::newRow("trailing text") << QStringLiteral("2026-12-31开船") << QStringLiteral("2026-12-31");
        QTest::newRow("leap day") << QStringLiteral("2024-02-29") << QStringLiteral("2024-02-29");
        QTest::newRow("no such day") << QStringLiteral("2026-02-29") << QStringLiteral("<null>");
        QTest::newRow("thirty-first of April") << QStringLiteral("2026-04-31") << QStringLiteral("<null>");
        QTest::newRow("month 13") << QStringLiteral("2026-13-01") << QStringLiteral("<null>");
        QTest::newRow("month 00") << QStringLiteral("2026-00-10") << QString();
        QTest::newRow("day 00") << QStringLiteral("2026-10-00") << QString();
        QTest::newRow("year 0000") << QStringLiteral("0000-01-01") << QString();
        // The result is compared in the form YYYY-MM-DD, so the typed 2026-1-5 must come out as
        // 2026-01-05. That shows the text was read as a date and not just copied.
        QTest::newRow("single digits") << QStringLiteral("2026-1-5") << QStringLiteral("2026-01-05");
        QTest::newRow("leading blanks") << QStringLiteral("  2026-06-01") << QStringLiteral("2026-06-01");
        QTest::newRow("five-digit year") << QStringLiteral("12026-01-01") << QStringLiteral("<null>");
        QTest::newRow("slashes") << QStringLiteral("2026/06/01") << QStringLiteral("<null>");
        QTest::newRow("wide digits") << QStringLiteral("２０２６-06-01") << QStringLiteral("<null>");
        QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("<null>");
    }
    void typedDateAsTheCheckedParse()
    {
        // Both functions get the same text and both answers have NULL turned into "<null>", so
        // agreeing on a refusal counts as agreement too.
        QFETCH(QString, typed);
        QFETCH(QString, day);
        const QString quick = scalar(QStringLiteral("SELECT coalesce(to_char(vt_text_to_date(?), 'YYYY-MM-DD'), '<null>')"),
                                     {typed});
        QCOMPARE(quick, scalar(QStringLiteral("SELECT coalesce(to_char(vt_text_to_date_checked(?), 'YYYY-MM-DD'), "
                                              "'<null>')"),
                               {typed}));
        // isNull, not isEmpty, tells a row without a laid-down day from one with an expectation;
        // the rows without one are made with QString().
        if (!day.isNull())
            QCOMPARE(quick, day);
    }

    // ---------------------------------------------------------- check digit
    void checkDigit_data()
    {
        // The eleventh character is worked out from the first ten: each has a value, weighted 1,
        // 2, 4 up to 512, and the sum is taken modulo 11. For CSQU305438 the sum is 6185, and 6185
        // = 562 * 11 + 3, so the digit is 3 and CSQU3054383 is correct.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        const QString wrong = QStringLiteral("   所输入的箱号有问题~！！如果确认前十位输入无误时，上面的绿色文本框中可能就是正确的箱号。");
        const QString right = QStringLiteral("   所输入的箱号正确。");
        const QString format = QStringLiteral("   所输入的箱号格式存在问题~！！正确的格式应该是四个大写英文字母与7个数字组成的。");
        // The results are held as int because the column is declared as int; the enumeration then
        // needs no registration with Qt's meta types.
        const int F = int(ContainerCheck::FormatError), P = int(ContainerCheck::Proposed), C = int(ContainerCheck::Correct);
        // A remainder of 10 has no digit of its own and becomes 0. For ABCD123456 the sum is 5334
        // = 484 * 11 + 10, so the typed 7 is answered with the proposal ABCD1234560; the next row
        // feeds that proposal back in and must find it correct.
        QTest::newRow("remainder 10") << "ABCD1234567" << P << "ABCD1234560" << wrong;
        QTest::newRow("proposal correct") << "ABCD1234560" << C << "ABCD1234560" << right;
        QTest::newRow("CSQU") << "CSQU3054383" << C << "CSQU3054383" << right;
        QTest::newRow("MSKU") << "MSKU1234565" << C << "MSKU1234565" << right;
        // Zeros in the serial add nothing, so the letters alone decide: T 31, G 17 * 2, H 18 * 4
        // and U 32 * 8 make 393, and 393 = 35 * 11 + 8. The proposed last digit is 8.
        QTest::newRow("TGHU") << "TGHU0000000" << P << "TGHU0000008" << wrong;
        QTest::newRow("lower case") << "csqu3054383" << C << "CSQU3054383" << right;
        // A letter in the last place is no format error. That character is the one being worked
        // out, so it is replaced like a wrong digit; a letter among the six digits before it is an
        // error, as the last row shows.
        QTest::newRow("letter last") << "CSQU305438X" << P << "CSQU3054383" << wrong;
        QTest::newRow("digit first") << "1SQU3054383" << F << "" << format;
        QTest::newRow("space inside") << "CSQU 054383" << F << "" << format;
        QTest::newRow("letter in serial") << "CSQU30A4383" << F << "" << format;
    }
    // The number is compared for every outcome: typed capitals if correct, the corrected number if
    // proposed, and an empty text after a format error, so no caller can pick up a malformed
    // number.
    void checkDigit()
    {
        QFETCH(QString, typed);
        QFETCH(int, result);
        QFETCH(QString, number);
        QFETCH(QString, message);
        const ContainerCheckResult r = CheckContainerNumber(typed);
        QCOMPARE(int(r.result), result);
        QCOMPARE(r.number, number);
        QCOMPARE(r.message, message);
    }

    // Walks one dialog through a format error and then a correction, because the second check has
    // to work from the state the first one left behind.
    void checkDialog()
    {
        FrmBoxNoCheck dlg;
        dlg.SCode = QStringLiteral("1SQU3054383");
        dlg.show();
        // The number handed over in SCode before show must already count as input, or the check
        // button would be disabled here.
        QVERIFY(dlg.CmdCheck->isEnabled());
        dlg.CmdCheck->click();
        // A format error empties the input box and SCode and disables the check button, so the
        // refused number cannot be handed back to the caller.
        QVERIFY(dlg.Text1->text().isEmpty());
        QVERIFY(!dlg.CmdCheck->isEnabled());
        QVERIFY(dlg.SCode.isEmpty());
        // Confirming after a format error does nothing.
        dlg.CmdOK->click();
        // Tag is how the dialog reports a confirmed number. It must still be empty here and
        // becomes "1" only after a check that produced a number.
        QVERIFY(dlg.Tag.isEmpty());
        QVERIFY(dlg.isVisible());
        dlg.Text1->setText(QStringLiteral("abcd1234567"));
        dlg.CmdCheck->click();
        // The input keeps the last digit 7 as typed, while the box beside it and SCode take the
        // proposal with 0. On confirming, it is therefore the proposal that the caller gets.
        QCOMPARE(dlg.Text2->text(), QStringLiteral("ABCD1234560"));
        QCOMPARE(dlg.SCode, QStringLiteral("ABCD1234560"));
        dlg.CmdOK->click();
        QCOMPARE(dlg.Tag, QStringLiteral("1"));
        dlg.Text1->setText(QStringLiteral("ABCD12345601"));
        // Twelve characters were set and eleven remain: the box cuts to the length of a container
        // number even when the text is set by code.
        QCOMPARE(dlg.Text1->text().size(), 11);
    }

    // --------------------------------------------------------- membership
    void candidatesIgnoreMembersAndNonLcl()
    {
        // ME1 and ME2 are LCL jobs, while ME3 gets lcl 0 and must stay out of the list. The
        // expected order puts ME2 before ME1, although ME1 was inserted first.
        QVERIFY(addJob(QStringLiteral("ME1")));
        QVERIFY(addJob(QStringLiteral("ME2")));
        QVERIFY(addJob(QStringLiteral("ME3"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), 0));
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        // The consolidation's own row (member '') must not empty the list.
        QCOMPARE(candidates(), QStringList({QStringLiteral("ME2"), QStringLiteral("ME1")}));
        QVERIFY(AddMember(QStringLiteral("PB1"), QStringLiteral("ME1")).ok);
        QCOMPARE(candidates(), QStringList({QStringLiteral("ME2")}));
        CandidateFilter f;
        // The quote in the vessel text has to reach the database as part of a value. It then
        // matches no vessel and gives an empty list, where a broken statement would give
        // "<error>"; bus_pb still holds its two rows, the consolidation's own and the member's.
        f.vessel = QStringLiteral("EVER V.1'; DROP TABLE bus_pb; --");
        QCOMPARE(candidates(f), QStringList());
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM bus_pb")), QStringLiteral("2"));
    }

    // Takes a job from the list into the tree and back, and checks after each step that table,
    // list, tree and totals moved together.
    void dragInAndBack()
    {
        QVERIFY(addJob(QStringLiteral("ME1")));
        QVERIFY(addJob(QStringLiteral("ME2")));
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        test::MessageRecorder rec;
        FrmPB w;
        w.show();
        auto *list = w.ConsolidationView;
        QCOMPARE(list->MaxRows(), 2);
        const int row = gridRowOf(list, 1, QStringLiteral("ME1"));
        QVERIFY(row > 0);
        // dropCandidateOn gets only the target node; the job it moves is the one in the list's
        // active row, so the active cell has to be set first.
        list->setActiveCell(1, row);
        QVERIFY(w.dropCandidateOn(w.consolidationNode(QStringLiteral("PB1"))));
        QCOMPARE(scalar(QStringLiteral("SELECT operinfo FROM bus_pb WHERE mawbno = 'PB1' AND opercode = 'ME1'")),
                 QStringLiteral("P"));
        QCOMPARE(list->MaxRows(), 1);
        QCOMPARE(w.consolidationNode(QStringLiteral("PB1"))->childCount(), 1);
        // 10 is the piece count addJob gave ME1. The member totals must be recalculated by the
        // drop itself, since no node was clicked here.
        QCOMPARE(w.TXTJS->text(), QStringLiteral("10"));

        // Back to the list: at the top, the row gone.
        w.ConTreeView->setCurrentItem(w.consolidationNode(QStringLiteral("PB1"))->child(0));
        // The member to remove is the tree's current item. Its row returns as row 1, ahead of ME2,
        // without a reload that would restore the list's own order.
        QVERIFY(w.dropMemberOnList());
        QCOMPARE(list->GetText(1, 1), QStringLiteral("ME1"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM bus_pb WHERE opercode = 'ME1'")), QStringLiteral("0"));
        QCOMPARE(w.consolidationNode(QStringLiteral("PB1"))->childCount(), 0);
        QVERIFY(rec.isEmpty());
    }

    // The tree and the list may change only after the database has accepted the member. Here the
    // write is refused, so the node gets no child and the job stays in the list.
    void failedInsertLeavesTreeAlone()
    {
        QVERIFY(addJob(QStringLiteral("ME1")));
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        test::MessageRecorder rec;
        FrmPB w;
        w.show();
        // Another desk deletes the consolidation meanwhile.
        QVERIFY(exec(QStringLiteral("DELETE FROM bus_pb")));
        w.ConsolidationView->setActiveCell(1, 1);
        // The window still shows PB1, which has no row any more. The drop must find that out when
        // it writes, answer with a message and leave no member row without its consolidation.
        QVERIFY(!w.dropCandidateOn(w.consolidationNode(QStringLiteral("PB1"))));
        QCOMPARE(w.consolidationNode(QStringLiteral("PB1"))->childCount(), 0);
        QCOMPARE(w.ConsolidationView->MaxRows(), 1);
        QVERIFY(rec.lastText().contains(QStringLiteral("不存在")));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM bus_pb")), QStringLiteral("0"));
    }

    void duplicateNumbersRefused()
    {
        QVERIFY(addJob(QStringLiteral("ME1")));
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        QVERIFY(AddMember(QStringLiteral("PB1"), QStringLiteral("ME1")).ok);
        // Upper and lower case make no difference between numbers, so pb1 collides with PB1. ME1,
        // which is in use as a job and a member, is refused as well, and so is a number made of
        // blanks.
        QVERIFY(!CreateConsolidation(QStringLiteral("pb1")).ok);
        QVERIFY(!CreateConsolidation(QStringLiteral("ME1")).ok);
        QVERIFY(!CreateConsolidation(QStringLiteral("  ")).ok);
        QVERIFY(CreateConsolidation(QStringLiteral("PB2")).ok);
        QVERIFY(!AddMember(QStringLiteral("PB2"), QStringLiteral("me1")).ok);
        // Three rows are left: the own rows of PB1 and PB2 and the member ME1. Each refused call
        // has added nothing.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM bus_pb")), QStringLiteral("3"));
    }

    void defaultMemberAndMasterBill()
    {
        QVERIFY(addJob(QStringLiteral("ME1")));
        QVERIFY(addJob(QStringLiteral("ME2")));
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        QVERIFY(AddMember(QStringLiteral("PB1"), QStringLiteral("ME1")).ok);
        QVERIFY(AddMember(QStringLiteral("PB1"), QStringLiteral("ME2")).ok);
        test::MessageRecorder rec;
        QString opened;
        // The callback replaces the opening of the master bill and notes the number it was given.
        // It refers to a local variable, so it must be taken out again before the test ends.
        cargoLinks().masterBill = [&](QWidget *, const QString &number) { opened = number; };
        FrmPB w;
        w.show();
        QTreeWidgetItem *pb = w.consolidationNode(QStringLiteral("PB1"));
        w.ConTreeView->setCurrentItem(pb);
        // With no member marked as default, the master bill is refused with a message and the
        // callback is not reached, hence the empty number below.
        w.CreateMasterBill();
        QCOMPARE(rec.lastText(), QStringLiteral("请设置生成总单的默认工作号"));
        QVERIFY(opened.isEmpty());
        w.ConTreeView->setCurrentItem(pb->child(0));
        w.setDefaultMember();
        w.ConTreeView->setCurrentItem(pb->child(1));
        // Marking the second member must clear the mark on the first. The query joins all members
        // with mbl = 1, so a mark left behind would show up as a second name.
        w.setDefaultMember();
        QCOMPARE(rec.lastText(), QStringLiteral("设置成功"));
        QCOMPARE(scalar(QStringLiteral("SELECT string_agg(opercode, ',') FROM bus_pb WHERE mbl = 1")), QStringLiteral("ME2"));
        w.CreateMasterBill();
        // What is passed on is the number of the consolidation, not that of the default member.
        QCOMPARE(opened, QStringLiteral("PB1"));
        cargoLinks().masterBill = {};
    }

    // ---------------------------------------------------------- containers
    void containerGridSaveAndSummary()
    {
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        std::vector<ContainerRow> rows = {
            {"", "csqu3054383", "sl01", "20’GP", "10", "100.5", "90", "12"},
            {"", "", "lost", "20’GP", "1", "1", "1", "1"},
            {"", "MSKU1234565", "sl02", "40’HQ", "5", "50", "45", "6"},
            {"", "TGHU0000008", "sl03", "20’GP", "", "", "", ""},
        };
        // The row with figures but no number is not dropped in silence.
        const ConsolidationResult refused = SaveContainerRows(QStringLiteral("PB1"), rows);
        // Row 2 holds figures but no number, and the message counts rows from 1. The whole save is
        // refused, so the three good rows are not stored either.
        QVERIFY(!refused.ok);
        QCOMPARE(refused.error, QStringLiteral("第2行没有输入箱号，集装箱没有保存。"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM c_hyczxjzxmx")), QStringLiteral("0"));
        // Emptied, it is skipped.
        rows[1] = {"", "", "", "", "", "", "", ""};
        const ConsolidationResult r = SaveContainerRows(QStringLiteral("PB1"), rows);
        QVERIFY2(r.ok, qPrintable(r.error));
        // A stored row gets its key, while the emptied one is passed over and stays without. The
        // positions in the vector do not shift, so rows[2] is still the MSKU container below.
        QVERIFY(!rows[0].key.isEmpty());
        QVERIFY(rows[1].key.isEmpty());
        QCOMPARE(scalar(QStringLiteral("SELECT fh FROM c_hyczxjzxmx WHERE jzxh = 'CSQU3054383'")), QStringLiteral("SL01"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM c_hyczxjzxmx")), QStringLiteral("3"));
        QString error;
        // The summary counts containers by type and not their pieces: CSQU and TGHU are both 20’GP
        // and make 2X20’GP, MSKU makes 1X40’HQ. The separator is the full-width semicolon.
        QCOMPARE(ContainerSummary(QStringLiteral("PB1"), &error), QStringLiteral("2X20’GP；1X40’HQ"));
        // Saving again updates, never duplicates.
        rows[2].seal = QStringLiteral("new");
        // The rows now carry the keys from the first save, and by those they are recognised as
        // stored. The count therefore stays at 3, and the new seal is stored in capitals like the
        // first ones.
        QVERIFY(SaveContainerRows(QStringLiteral("PB1"), rows).ok);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM c_hyczxjzxmx")), QStringLiteral("3"));
        QCOMPARE(scalar(QStringLiteral("SELECT fh FROM c_hyczxjzxmx WHERE jzxh = 'MSKU1234565'")), QStringLiteral("NEW"));
        // A bad figure writes nothing.
        rows.push_back({"", "ABCD1234560", "", "20’GP", "x", "", "", ""});
        // One row with "x" as its piece count stops the save for all rows; the new container is
        // not added.
        QVERIFY(!SaveContainerRows(QStringLiteral("PB1"), rows).ok);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM c_hyczxjzxmx")), QStringLiteral("3"));
    }

    // Another desk deleted a container while the grid showed it: a save of
    // another container's seal passes over the gone one while it is
    // untouched here, and says so; one changed here is refused, nothing written.
    void goneContainerPassedOverWhenUntouched_data()
    {
        QTest::addColumn<bool>("goneTouched");
        QTest::newRow("untouched") << false;
        QTest::newRow("changed here") << true;
    }
    void goneContainerPassedOverWhenUntouched()
    {
        QFETCH(bool, goneTouched);
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        std::vector<ContainerRow> rows = {{"", "CSQU3054383", "S1", "20’GP", "1", "1", "1", "1"},
                                          {"", "MSKU1234565", "S2", "40’HQ", "1", "1", "1", "1"}};
        QVERIFY(SaveContainerRows(QStringLiteral("PB1"), rows).ok);
        test::MessageRecorder rec;
        FrmPB w;
        chooseConsolidation(w, QStringLiteral("PB1"));
        QCOMPARE(w.fpSpread2->MaxRows(), 2);
        // The delete bypasses the window, so its grid still shows both containers with what it
        // loaded. That is the state the save has to deal with.
        QVERIFY(exec(QStringLiteral("DELETE FROM c_hyczxjzxmx WHERE jzxh = 'CSQU3054383'")));
        // Rows are looked up by container number, since the test does not rely on the order in
        // which the grid lists them.
        const int gone = gridRowOf(w.fpSpread2, 2, QStringLiteral("CSQU3054383"));
        const int kept = gridRowOf(w.fpSpread2, 2, QStringLiteral("MSKU1234565"));
        QVERIFY(gone > 0 && kept > 0);
        w.fpSpread2->SetText(4, kept, QStringLiteral("S3"));
        if (goneTouched)
            w.fpSpread2->SetText(4, gone, QStringLiteral("S9"));
        rec.clear();
        // The save succeeds if the deleted container was left alone, and the seal S3 is stored. If
        // that container was edited too, the save is refused as a whole and MSKU keeps S2. The
        // message names the deleted container in both cases.
        QCOMPARE(w.SaveContainerGrid(), !goneTouched);
        QVERIFY2(rec.lastText().contains(QStringLiteral("“CSQU3054383”已被其他用户删除")), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(scalar(QStringLiteral("SELECT string_agg(jzxh || ':' || fh, ',' ORDER BY jzxh) FROM c_hyczxjzxmx")),
                 goneTouched ? QStringLiteral("MSKU1234565:S2") : QStringLiteral("MSKU1234565:S3"));
    }

    // The grid shows the consolidation a job was just dragged onto, and a
    // container typed there is stored under that one; a container of one
    // consolidation is never saved under another.
    void containerGridFollowsTheChosenConsolidation()
    {
        QVERIFY(addJob(QStringLiteral("ME1")));
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        QVERIFY(CreateConsolidation(QStringLiteral("PB2")).ok);
        std::vector<ContainerRow> first = {{"", "CSQU3054383", "S1", "20’GP", "1", "1", "1", "1"}};
        QVERIFY(SaveContainerRows(QStringLiteral("PB1"), first).ok);
        test::MessageRecorder rec;
        FrmPB w;
        w.show();
        QTreeWidgetItem *pb1 = w.consolidationNode(QStringLiteral("PB1"));
        w.ConTreeView->setCurrentItem(pb1);
        w.nodeClicked(pb1);
        QCOMPARE(w.fpSpread2->MaxRows(), 1);
        w.ConsolidationView->setActiveCell(1, gridRowOf(w.ConsolidationView, 1, QStringLiteral("ME1")));
        QVERIFY(w.dropCandidateOn(w.consolidationNode(QStringLiteral("PB2"))));
        // The drop alone must make PB2 the consolidation shown. If the grid still showed PB1, the
        // row appended next would be stored under PB1.
        QCOMPARE(w.currentConsolidation(), QStringLiteral("PB2"));
        QCOMPARE(w.fpSpread2->MaxRows(), 0);
        w.AppendContainerRow();
        w.fpSpread2->SetText(2, 1, QStringLiteral("MSKU1234565"));
        w.fpSpread2->SetText(5, 1, QStringLiteral("40’HQ"));
        w.SaveContainerGrid();
        QCOMPARE(rec.lastText(), QStringLiteral("保存成功"));
        // Ordered by container number, the list gives each container with its consolidation: the
        // old one still belongs to PB1 and the new one went to PB2.
        QCOMPARE(scalar(QStringLiteral("SELECT string_agg(jobcode || ':' || jzxh, ',' ORDER BY jzxh) FROM c_hyczxjzxmx")),
                 QStringLiteral("PB1:CSQU3054383,PB2:MSKU1234565"));

        std::vector<ContainerRow> moved = first;
        // The row carries the key of PB1's container, and its loaded state equals its present
        // values. It is thus an unedited row, and saving it under PB2 must still be refused,
        // naming the owner.
        moved[0].loaded = std::make_shared<const ContainerRow>(first[0]);
        const ConsolidationResult r = SaveContainerRows(QStringLiteral("PB2"), moved);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("属于拼箱号“PB1”")), qPrintable(r.error));
        QCOMPARE(scalar(QStringLiteral("SELECT jobcode FROM c_hyczxjzxmx WHERE jzxh = 'CSQU3054383'")),
                 QStringLiteral("PB1"));
    }

    // A container row typed but not saved is asked about before the grid
    // shows another consolidation (a click on another, a job dragged onto
    // another, a new one): Cancel stays with the row, No drops it, Yes
    // saves it first.
    void unsavedContainerRowsAsked_data()
    {
        QTest::addColumn<QString>("via");
        QTest::addColumn<int>("answer");
        // Three ways to leave a consolidation times three answers make nine rows. The answer is
        // stored as int, matching the column, and turned back into ui::Answer in the test.
        for (const char *via : {"click", "drag", "new"}) {
            QTest::addRow("%s, cancel", via) << QString::fromLatin1(via) << int(ui::Answer::Cancel);
            QTest::addRow("%s, no", via) << QString::fromLatin1(via) << int(ui::Answer::No);
            QTest::addRow("%s, yes", via) << QString::fromLatin1(via) << int(ui::Answer::Yes);
        }
    }
    void unsavedContainerRowsAsked()
    {
        QFETCH(QString, via);
        QFETCH(int, answer);
        QVERIFY(addJob(QStringLiteral("ME1")));
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        QVERIFY(CreateConsolidation(QStringLiteral("PB2")).ok);
        test::MessageRecorder rec;
        FrmPB w;
        w.show();
        QTreeWidgetItem *pb1 = w.consolidationNode(QStringLiteral("PB1"));
        w.ConTreeView->setCurrentItem(pb1);
        w.nodeClicked(pb1);
        w.AppendContainerRow();
        w.fpSpread2->SetText(2, 1, QStringLiteral("MSKU1234565"));
        w.fpSpread2->SetText(5, 1, QStringLiteral("40’HQ"));
        QVERIFY(w.containerGridChanged());
        // The answer has to be queued before the step that asks, because the question comes up and
        // is answered inside that step.
        rec.queueAnswer(ui::Answer(answer));
        const QString target = via == u"new" ? QStringLiteral("PB3") : QStringLiteral("PB2");
        if (via == u"click") {
            QTreeWidgetItem *pb2 = w.consolidationNode(QStringLiteral("PB2"));
            w.ConTreeView->setCurrentItem(pb2);
            w.nodeClicked(pb2);
        } else if (via == u"drag") {
            w.ConsolidationView->setActiveCell(1, gridRowOf(w.ConsolidationView, 1, QStringLiteral("ME1")));
            // A drop and a new consolidation report whether they went through: false only for
            // Cancel. With No and Yes the step continues after the question. A click has no result
            // to check, so only its effect is looked at below.
            QCOMPARE(w.dropCandidateOn(w.consolidationNode(QStringLiteral("PB2"))), ui::Answer(answer) != ui::Answer::Cancel);
        } else {
            QCOMPARE(w.addConsolidation(target), ui::Answer(answer) != ui::Answer::Cancel);
        }
        // The question has to be the first message. After Yes further messages may follow, so
        // looking at the last one would not do.
        QVERIFY2(!rec.isEmpty() && rec.messages().first().text.contains(QStringLiteral("是否保存")),
                 qPrintable(rec.texts().join(u'|')));
        QCOMPARE(rec.messages().first().buttons, ui::Buttons::YesNoCancel);
        // string_agg over no rows gives NULL; coalesce turns that into "-", which stands for no
        // container stored.
        const QString stored = scalar(QStringLiteral("SELECT coalesce(string_agg(jobcode || ':' || jzxh, ','), '-') FROM c_hyczxjzxmx"));
        if (ui::Answer(answer) == ui::Answer::Cancel) {
            QCOMPARE(w.currentConsolidation(), QStringLiteral("PB1"));
            QCOMPARE(w.fpSpread2->GetText(2, 1), QStringLiteral("MSKU1234565"));
            QCOMPARE(stored, QStringLiteral("-"));
            // Cancel has to stop the step before it writes: neither has ME1 joined a consolidation
            // nor has PB3 been created.
            QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM bus_pb WHERE opercode = 'ME1' OR mawbno = 'PB3'")),
                     QStringLiteral("0"));
            return;
        }
        QCOMPARE(w.currentConsolidation(), target);
        QCOMPARE(w.fpSpread2->MaxRows(), 0);
        // With Yes the container is stored under PB1, where it was typed, although the window has
        // moved on to the target by now. The save must therefore happen before the switch.
        QCOMPARE(stored, ui::Answer(answer) == ui::Answer::Yes ? QStringLiteral("PB1:MSKU1234565") : QStringLiteral("-"));
    }

    // The figures beside the tree follow the consolidation shown: a new,
    // empty one shows none of the last one's.
    void newConsolidationShowsItsOwnTotals()
    {
        QVERIFY(addJob(QStringLiteral("ME1")));
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        QVERIFY(AddMember(QStringLiteral("PB1"), QStringLiteral("ME1")).ok);
        // The container's 29 pieces and volume 19 differ on purpose from the job's 10 and 2, so a
        // total taken from the wrong source would be noticed.
        std::vector<ContainerRow> rows = {{"", "CSQU3054383", "S", "20’GP", "29", "2511", "2000", "19"}};
        QVERIFY(SaveContainerRows(QStringLiteral("PB1"), rows).ok);
        test::MessageRecorder rec;
        FrmPB w;
        w.show();
        QTreeWidgetItem *pb1 = w.consolidationNode(QStringLiteral("PB1"));
        w.ConTreeView->setCurrentItem(pb1);
        w.nodeClicked(pb1);
        QCOMPARE(w.TXTJS->text(), QStringLiteral("10"));
        QVERIFY(!w.TxtZJS->text().isEmpty());
        QVERIFY(w.addConsolidation(QStringLiteral("PB9")));
        QCOMPARE(w.currentConsolidation(), QStringLiteral("PB9"));
        // First the member totals, then the container totals and the container summary. An empty
        // box and a 0 are both accepted as showing nothing.
        for (QLineEdit *e : {w.TXTJS, w.TXTMZ, w.TXTTJ})
            QVERIFY2(e->text().isEmpty() || e->text() == u"0", qPrintable(e->text()));
        for (QLineEdit *e : {w.TxtZJS, w.TxtZMZ, w.TxtZTJ, w.TxtJXXXL})
            QVERIFY2(e->text().isEmpty() || e->text() == u"0", qPrintable(e->text()));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    // A container is never stored under a consolidation another desk
    // deleted after the window showed it.
    void noContainerUnderADeletedConsolidation()
    {
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        test::MessageRecorder rec;
        FrmPB w;
        w.show();
        QTreeWidgetItem *pb1 = w.consolidationNode(QStringLiteral("PB1"));
        w.ConTreeView->setCurrentItem(pb1);
        w.nodeClicked(pb1);
        // The routine is called directly, so the open window learns nothing of the delete and
        // still takes PB1 as chosen.
        QVERIFY(DeleteConsolidation(QStringLiteral("PB1"), {}).ok);
        w.AppendContainerRow();
        w.fpSpread2->SetText(2, 1, QStringLiteral("MSKU1234565"));
        w.fpSpread2->SetText(5, 1, QStringLiteral("40’HQ"));
        QVERIFY(!w.SaveContainerGrid());
        // Comparing the whole list makes sure that this is the only message: no second box and no
        // report of success. The typed row also stays in the grid, so the clerk does not lose it.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("拼箱号“PB1”已被其他用户删除，集装箱未保存。")});
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM c_hyczxjzxmx")), QStringLiteral("0"));
        QCOMPARE(w.fpSpread2->GetText(2, 1), QStringLiteral("MSKU1234565"));
    }

    // A member joins only while it is an LCL sea-export job, as it is when
    // the addition lands, not as the list showed it.
    void memberMustStillBeLcl_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("joins");
        // Each statement is run after the job was a valid candidate and before it is added. A
        // cleared flag (NULL) counts as not LCL, just like 0.
        QTest::newRow("still LCL") << QString() << true;
        QTest::newRow("changed to FCL") << QStringLiteral("UPDATE a_wtjh2 SET lcl = 0 WHERE ywlsh = 'ME1'") << false;
        QTest::newRow("changed to air export") << QStringLiteral("UPDATE a_gzzb SET ywlx = '空运出口' WHERE ywlsh = 'ME1'")
                                               << false;
        QTest::newRow("LCL flag cleared") << QStringLiteral("UPDATE a_wtjh2 SET lcl = NULL WHERE ywlsh = 'ME1'") << false;
    }
    void memberMustStillBeLcl()
    {
        QFETCH(QString, change);
        QFETCH(bool, joins);
        QVERIFY(addJob(QStringLiteral("ME1")));
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        if (!change.isEmpty())
            QVERIFY(exec(change));
        // AddMember is called without a window, so what refuses the job is the routine's own look
        // at the database and not a list that leaves it out.
        const ConsolidationResult r = AddMember(QStringLiteral("PB1"), QStringLiteral("ME1"));
        QCOMPARE(r.ok, joins);
        if (!joins)
            QCOMPARE(r.error, QStringLiteral("工作号“ME1”不是拼箱（LCL）的海运出口业务，不能加入拼箱。"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM bus_pb WHERE opercode = 'ME1'")),
                 joins ? QStringLiteral("1") : QStringLiteral("0"));
    }

    // Volumes and weights of a container and of a load-plan line: not
    // negative and no more decimals than the column keeps, or refused
    // with nothing written (never rounded silently).
    void containerFigures_data()
    {
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("refusal"); // empty: stored as typed
        QTest::newRow("four decimals") << QStringLiteral("1.2345") << QString();
        // 2.50000 has five decimals, but the fifth is a zero and no value is lost in four places,
        // so it is accepted. 1.23456 would have to be rounded and is refused.
        QTest::newRow("trailing zeros") << QStringLiteral("2.50000") << QString();
        QTest::newRow("negative") << QStringLiteral("-1") << QStringLiteral("不能为负数");
        QTest::newRow("fifth decimal") << QStringLiteral("1.23456") << QStringLiteral("最多4位小数");
        QTest::newRow("no number") << QStringLiteral("1,5") << QStringLiteral("不是数字");
    }
    void containerFigures()
    {
        QFETCH(QString, volume);
        QFETCH(QString, refusal);
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        // The same text goes in as gross weight and as volume. The refusal is expected to name the
        // gross weight, the first of the two.
        std::vector<ContainerRow> rows = {{"", "CSQU3054383", "S", "20’GP", "1", volume, "1", volume}};
        const ConsolidationResult r = SaveContainerRows(QStringLiteral("PB1"), rows);
        QCOMPARE(r.ok, refusal.isEmpty());
        if (!refusal.isEmpty()) {
            QVERIFY2(r.error.contains(refusal) && r.error.contains(QStringLiteral("总毛重")), qPrintable(r.error));
            QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM c_hyczxjzxmx")), QStringLiteral("0"));
        } else {
            // The comparison is made as numeric, where 2.5000 and 2.50000 are equal. Comparing
            // texts would fail on the number of zeros alone.
            QCOMPARE(scalar(QStringLiteral("SELECT ztj = ?::numeric FROM c_hyczxjzxmx"), {volume}), QStringLiteral("true"));
        }
        // The second half needs a container that is stored with good figures, as the first one may
        // have been refused; PB2 supplies it, and the tested figure goes into the plan line.
        QVERIFY(CreateConsolidation(QStringLiteral("PB2")).ok);
        std::vector<ContainerRow> plan = {{"", "MSKU1234565", "S", "20’GP", "1", "1", "1", "1"}};
        QVERIFY(SaveContainerRows(QStringLiteral("PB2"), plan).ok);
        const QString key = plan[0].key;
        const ConsolidationResult l = test::AddLoadPlanLines(
            key, {CargoLine{"B1", "TOYS", "", "1", "", volume, "", "1", "", volume, "", ""}});
        QCOMPARE(l.ok, refusal.isEmpty());
        if (!refusal.isEmpty())
            QVERIFY2(l.error.contains(refusal) && l.error.contains(QStringLiteral("毛重")), qPrintable(l.error));

        // The load plan's own totals: a negative one is refused, nothing written.
        C_HYCZXJZXMX loaded;
        QVERIFY(loaded.load(key));
        C_HYCZXJZXMX now = loaded;
        // setValue may refuse a text before anything is saved; only those it accepts go on to
        // SaveLoadPlan. The loaded record is passed along as the state before the edit, so only
        // the volume differs.
        if (now.setValue(C_HYCZXJZXMX::ZTJCol, volume)) {
            const ConsolidationResult h = SaveLoadPlan(now, &loaded, {});
            QCOMPARE(h.ok, !volume.startsWith(QLatin1Char('-')));
            if (!h.ok)
                QCOMPARE(h.error, QStringLiteral("总体积“-1”不能为负数。"));
        }
    }

    void containerGridInWindow()
    {
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        test::MessageRecorder rec;
        FrmPB w;
        chooseConsolidation(w, QStringLiteral("PB1"));
        QCOMPARE(w.currentConsolidation(), QStringLiteral("PB1"));
        w.AppendContainerRow();
        // The number is set in small letters with a wrong last digit. What returns from the check
        // is ABCD1234560, in capitals and with the digit corrected.
        w.fpSpread2->SetText(2, 1, QStringLiteral("abcd1234567"));
        // The check dialog's proposal, confirmed, replaces the number.
        const auto hook = ui::setModalHook([](QDialog &d) {
            auto *check = qobject_cast<FrmBoxNoCheck *>(&d);
            if (!check)
                return 0;
            check->show();
            check->CmdCheck->click();
            check->CmdOK->click();
            return 1;
        });
        w.CheckContainerNumberAt(1);
        // The former hook goes back right after the check, so that dialogs in the rest of the test
        // are again answered with 0.
        ui::setModalHook(hook);
        QCOMPARE(w.fpSpread2->GetText(2, 1), QStringLiteral("ABCD1234560"));
        w.fpSpread2->SetText(4, 1, QStringLiteral("seal-a"));
        w.fpSpread2->SetText(5, 1, QStringLiteral("20’GP"));
        w.AppendContainerRow(); // no number: not stored
        w.SaveContainerGrid();
        QCOMPARE(rec.lastText(), QStringLiteral("保存成功"));
        QCOMPARE(scalar(QStringLiteral("SELECT jzxh || '/' || fh || '/' || jobcode FROM c_hyczxjzxmx")),
                 QStringLiteral("ABCD1234560/SEAL-A/PB1"));
        // Two rows were in the grid and one was stored. After the save the grid shows only the
        // stored one, and the container summary beside it has been renewed.
        QCOMPARE(w.fpSpread2->MaxRows(), 1);
        QCOMPARE(w.TxtJXXXL->text(), QStringLiteral("1X20’GP"));
    }

    // A row that holds a type, a seal or a figure but no number is not
    // dropped in silence: the save is refused naming the row, nothing of it
    // stored; a row that holds nothing at all is skipped.
    void containerRowWithoutNumber_data()
    {
        QTest::addColumn<QString>("seal");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("pieces");
        QTest::addColumn<bool>("refused");
        QTest::newRow("type") << "" << "40’HC" << "" << true;
        QTest::newRow("figure") << "" << "" << "12" << true;
        QTest::newRow("seal") << "S9" << "" << "" << true;
        QTest::newRow("nothing") << "" << "" << "" << false;
    }
    void containerRowWithoutNumber()
    {
        QFETCH(QString, seal);
        QFETCH(QString, type);
        QFETCH(QString, pieces);
        QFETCH(bool, refused);
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        test::MessageRecorder rec;
        FrmPB w;
        chooseConsolidation(w, QStringLiteral("PB1"));
        w.AppendContainerRow();
        w.fpSpread2->SetText(2, 1, QStringLiteral("CSQU3054383"));
        w.fpSpread2->SetText(5, 1, QStringLiteral("20’GP"));
        w.AppendContainerRow();
        // Column 4 is the seal, 5 the type and 6 the pieces. A single filled cell among them is
        // enough to make the row count as typed.
        w.fpSpread2->SetText(4, 2, seal);
        w.fpSpread2->SetText(5, 2, type);
        w.fpSpread2->SetText(6, 2, pieces);
        rec.clear();
        QCOMPARE(w.SaveContainerGrid(), !refused);
        QCOMPARE(rec.texts(), QStringList{refused ? QStringLiteral("第2行没有输入箱号，集装箱没有保存。") : QStringLiteral("保存成功")});
        // The first row is complete in every case, yet it is stored only if the second holds
        // nothing at all: a refusal covers the whole grid.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM c_hyczxjzxmx")), refused ? QStringLiteral("0") : QStringLiteral("1"));
        // The typed row stays for the clerk to finish.
        if (refused)
            QCOMPARE(w.fpSpread2->MaxRows(), 2);
    }

    // The same for a job's stuffing rows, which are kept by their type.
    void stuffingRowWithoutType()
    {
        QVERIFY(addJob(QStringLiteral("ME1"), QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("7.5")));
        const std::vector<StuffingRow> rows = {{"", "", "40’HC", "", "2", "", ""}, {"TGHU1234567", "", "", "", "3", "", ""},
                                               {"", "", "", "", "", "", ""}};
        QString message;
        // The result is an index from 0 while the message counts from 1, so index 1 goes with row
        // 2. The third row holds nothing and is no reason to refuse.
        QCOMPARE(CheckStuffingRows(rows, &message), 1);
        QCOMPARE(message, QStringLiteral("第2行没有输入箱型，装箱资料没有保存。"));
        // SaveStuffing applies the same check itself and gives the same message, so a caller that
        // does not check first still cannot store such a row.
        const ConsolidationResult r = SaveStuffing(QStringLiteral("ME1"), rows, QStringLiteral("7.5"), {});
        QVERIFY(!r.ok);
        QCOMPARE(r.error, message);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM tb_sea_zxcz")), QStringLiteral("0"));
        // Without the faulty row nothing is left to refuse, and -1 says so; the blank row is
        // passed over.
        QCOMPARE(CheckStuffingRows({rows[0], rows[2]}, &message), -1);
    }

    void deleteConsolidation_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::newRow("committed") << false;
        QTest::newRow("failure rolls back") << true;
    }
    void deleteConsolidation()
    {
        QFETCH(bool, fail);
        QVERIFY(addJob(QStringLiteral("ME1")));
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        QVERIFY(AddMember(QStringLiteral("PB1"), QStringLiteral("ME1")).ok);
        std::vector<ContainerRow> rows = {{"", "CSQU3054383", "S", "20’GP", "1", "1", "1", "1"}};
        QVERIFY(SaveContainerRows(QStringLiteral("PB1"), rows).ok);
        QVERIFY(test::AddLoadPlanLines(rows[0].key, {CargoLine{"ME1", "TOYS", "", "1", "", "1", "", "1", "", "1", "", ""}}).ok);
        if (fail) {
            // The trigger makes the delete of the plan line fail inside the database. The function
            // may still exist from an earlier run, hence OR REPLACE; init takes away only the
            // trigger.
            QVERIFY(exec(QStringLiteral("CREATE OR REPLACE FUNCTION t_fail() RETURNS trigger LANGUAGE plpgsql AS"
                                        " $$ BEGIN RAISE EXCEPTION 'injected'; END $$")));
            QVERIFY(exec(QStringLiteral("CREATE TRIGGER t_fail BEFORE DELETE ON c_hycclphwmx FOR EACH ROW EXECUTE FUNCTION t_fail()")));
        }
        test::MessageRecorder rec;
        FrmPB w;
        w.show();
        w.ConTreeView->setCurrentItem(w.consolidationNode(QStringLiteral("PB1")));
        // Deleting asks for confirmation first, and the queued Yes answers it.
        rec.queueAnswer(ui::Answer::Yes);
        w.DeleteConsolidation();
        if (fail) {
            QVERIFY(rec.lastText().startsWith(QStringLiteral("删除出错")));
            QVERIFY(w.consolidationNode(QStringLiteral("PB1")));
            // After a failure everything must be as before: the row of PB1 and its member, the
            // container and its line. One of these gone would mean that the deletes did not run in
            // one transaction.
            QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM bus_pb")), QStringLiteral("2"));
            QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM c_hyczxjzxmx")), QStringLiteral("1"));
            QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM c_hycclphwmx")), QStringLiteral("1"));
        } else {
            QCOMPARE(rec.lastText(), QStringLiteral("删除成功"));
            QVERIFY(!w.consolidationNode(QStringLiteral("PB1")));
            QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM bus_pb")), QStringLiteral("0"));
            // The same number later starts without the old containers.
            QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM c_hyczxjzxmx")), QStringLiteral("0"));
            QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM c_hycclphwmx")), QStringLiteral("0"));
        }
    }

    // 删除 of a consolidation, and of a container row, acts on what the
    // window shows: a container or load-plan line another desk (a second
    // consolidation window, the load plan's save) added since is named and
    // nothing is deleted; unchanged, the delete goes through.
    void deletesActOnWhatIsShown_data()
    {
        QTest::addColumn<bool>("wholeConsolidation");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("left"); // containers|lines|members rows
        // The expected rest is written as containers|lines|members. Deleting the whole
        // consolidation unchanged leaves 0|0|0; deleting only the container leaves 0|0|2, since
        // PB1 and its member stay. An empty expected text means that no message may appear.
        for (const bool whole : {true, false}) {
            const char *what = whole ? "consolidation" : "container";
            const QString named = whole ? QStringLiteral("集装箱及装箱明细") : QStringLiteral("装箱明细");
            QTest::addRow("%s / plan line added", what) << whole << "line" << named << (whole ? "1|2|2" : "1|2|2");
            if (whole)
                QTest::addRow("%s / container added", what) << whole << "container" << named << "2|1|2";
            QTest::addRow("%s / unchanged", what) << whole << "" << (whole ? "删除成功" : "") << (whole ? "0|0|0" : "0|0|2");
        }
    }
    void deletesActOnWhatIsShown()
    {
        QFETCH(bool, wholeConsolidation);
        QFETCH(QString, change);
        QFETCH(QString, said);
        QFETCH(QString, left);
        QVERIFY(addJob(QStringLiteral("ME1")));
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        QVERIFY(AddMember(QStringLiteral("PB1"), QStringLiteral("ME1")).ok);
        std::vector<ContainerRow> rows = {{"", "CSQU3054383", "S", "20’GP", "1", "1", "1", "1"}};
        QVERIFY(SaveContainerRows(QStringLiteral("PB1"), rows).ok);
        QVERIFY(test::AddLoadPlanLines(rows[0].key, {CargoLine{"ME1", "TOYS", "", "1", "", "1", "", "1", "", "1", "", ""}}).ok);
        test::MessageRecorder rec;
        FrmPB w;
        chooseConsolidation(w, QStringLiteral("PB1"));
        QCOMPARE(w.fpSpread2->MaxRows(), 1);
        // The change comes after the window has loaded its state. It goes past that window, either
        // through the load plan routine or through a second consolidation window, so the first one
        // still shows the old state.
        if (change == u"line") {
            QVERIFY(test::AddLoadPlanLines(rows[0].key, {CargoLine{"ME1", "BOOKS", "", "2", "", "2", "", "2", "", "2", "", ""}}).ok);
        } else if (change == u"container") {
            FrmPB b;
            chooseConsolidation(b, QStringLiteral("PB1"));
            b.AppendContainerRow();
            b.fpSpread2->SetText(2, 2, QStringLiteral("MSKU1234565"));
            b.fpSpread2->SetText(5, 2, QStringLiteral("40’HQ"));
            QVERIFY(b.SaveContainerGrid());
        }
        rec.clear();
        if (wholeConsolidation) {
            w.ConTreeView->setCurrentItem(w.consolidationNode(QStringLiteral("PB1")));
            // Only the delete of a whole consolidation asks for confirmation. Deleting a container
            // row is expected to run without any message, so no answer is queued there.
            rec.queueAnswer(ui::Answer::Yes);
            w.DeleteConsolidation();
        } else {
            w.fpSpread2->setActiveCell(1, 1);
            w.DeleteContainerRow();
        }
        const QString all = rec.texts().join(u'|');
        if (said.isEmpty())
            QVERIFY2(all.isEmpty(), qPrintable(all));
        else
            QVERIFY2(all.contains(said), qPrintable(all));
        // Where something was added in between, the message must name what changed and also say
        // that another user did it.
        if (!said.isEmpty() && said != u"删除成功")
            QVERIFY2(all.contains(QStringLiteral("已被其他用户修改")), qPrintable(all));
        // Counts all three tables in one text. In the refused cases the numbers include the row
        // added by the other side, which shows that neither old nor new rows were deleted.
        QCOMPARE(scalar(QStringLiteral("SELECT (SELECT count(*) FROM c_hyczxjzxmx) || '|' || (SELECT count(*) FROM c_hycclphwmx)"
                                       " || '|' || (SELECT count(*) FROM bus_pb)")),
                 left);
    }

    void writesNeedTheRight()
    {
        // The job and the consolidation are written while ADMIN is still logged in, since the user
        // set below may not create them.
        QVERIFY(addJob(QStringLiteral("ME1")));
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        // ON CONFLICT is needed because inf_user is not emptied between tests and
        // loadPlanGreyedNamesItsReason inserts the same user.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('NR', '无权限', '', 1)"
                                    " ON CONFLICT DO NOTHING")));
        core::editLogin().userId = QStringLiteral("NR");
        core::ResetRightsCache();
        test::MessageRecorder rec;
        {
            FrmPB w;
            w.show();
            QVERIFY(!w.addConsolidation(QStringLiteral("PB9")));
            w.ConsolidationView->setActiveCell(1, 1);
            QVERIFY(!w.dropCandidateOn(w.consolidationNode(QStringLiteral("PB1"))));
            frmSeaContainerUp s;
            s.mstrID = QStringLiteral("ME1");
            s.show();
            // Refused at the press, by the menu and by the Insert key: no
            // row is there to type into and lose at 确定.
            rec.clear();
            // The call and the Insert key must both be refused, each with one message, hence the
            // count of 2 further down. The grid stays without rows.
            s.AppendRow();
            // The job's business is asked first: a user of none is refused by it.
            QCOMPARE(rec.texts(),
                     QStringList{QStringLiteral("工作号 ME1 属于“海运出口”业务，当前用户没有该业务的权限，不能进行此操作！")});
            QTest::keyClick(s.grid, Qt::Key_Insert);
            QCOMPARE(rec.count(), 2);
            QCOMPARE(s.grid->MaxRows(), 0);
            QVERIFY(!s.Confirm());
        }
        // The routines check the right themselves, whoever calls them.
        for (const ConsolidationResult &r :
             {CreateConsolidation(QStringLiteral("PB8")), AddMember(QStringLiteral("PB1"), QStringLiteral("ME1")),
              SetDefaultMember(QStringLiteral("PB1"), QStringLiteral("ME1"), QString()),
              RemoveMember(QStringLiteral("PB1"), QStringLiteral("ME1")), DeleteConsolidation(QStringLiteral("PB1"), {})}) {
            QVERIFY(!r.ok);
            QCOMPARE(r.error, core::kNoRightText);
        }
        // The login is shared by all tests and init does not set it again, so ADMIN has to be put
        // back together with a fresh rights cache.
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::ResetRightsCache();
        QVERIFY(rec.texts().contains(core::kNoRightText) || rec.texts().contains(core::kJobClosedOrNoRightText)
                || rec.texts().contains(QStringLiteral("工作号 ME1 属于“海运出口”业务，当前用户没有该业务的权限，不能进行此操作！")));
        // One row is left, PB1's own: no member joined, no PB8 or PB9 was created, and PB1 was not
        // deleted.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM bus_pb")), QStringLiteral("1"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM tb_sea_zxcz")), QStringLiteral("0"));
    }

    // ------------------------------------------------------------ load plan
    void loadPlanLinesRenumbered()
    {
        QVERIFY(addJob(QStringLiteral("ME1")));
        QVERIFY(addJob(QStringLiteral("ME2"), QStringLiteral("4"), QStringLiteral("40"), QStringLiteral("0.5")));
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        // The member is added, and the plan opened, under "pb1" while PB1 is stored. Both
        // spellings must lead to the same consolidation, or the import would bring in one line
        // only.
        QVERIFY(AddMember(QStringLiteral("pb1"), QStringLiteral("ME1")).ok);
        QVERIFY(AddMember(QStringLiteral("PB1"), QStringLiteral("ME2")).ok);
        std::vector<ContainerRow> rows = {{"", "CSQU3054383", "S", "20’GP", "1", "1", "1", "1"}};
        QVERIFY(SaveContainerRows(QStringLiteral("PB1"), rows).ok);
        test::MessageRecorder rec;
        FrmConTainerNEW w;
        showPlan(w, QStringLiteral("pb1"), rows[0].key);
        auto *ui = w.form();
        QCOMPARE(ui->TxtJZXH->text(), QStringLiteral("CSQU3054383"));
        QCOMPARE(ui->TXTCMHC->text(), QStringLiteral("EVER V.1"));
        // No stuffing time is stored: none is shown, not the time of opening.
        QCOMPARE(ui->DTPZXRQ->text(), QString());
        QVERIFY(ui->DTPZXRQ->isReadOnly());
        QVERIFY(ui->BOXType->count() > 1);
        // Import: the member's number as bill, its chargeable weight as net.
        w.ImportMemberCargo();
        // Each of the two members becomes one line. The net weight 5 is the jfzl that addJob
        // stores, and the 14 pieces are 10 from ME1 plus 4 from ME2.
        QCOMPARE(ui->fpSpread1->MaxRows(), 2);
        QCOMPARE(ui->fpSpread1->GetText(2, 1), QStringLiteral("ME1"));
        QCOMPARE(ui->fpSpread1->GetText(9, 1), QStringLiteral("5"));
        QCOMPARE(ui->TxtTolNum->text(), QStringLiteral("14"));
        w.AppendLine();
        QCOMPARE(ui->fpSpread1->GetText(6, 3), QStringLiteral("CTN(S)"));
        // Deletes the line of ME2 between the imported ME1 and the blank third line. The blank
        // line must move up and be stored as number 2, which gives 1:ME1,2: without a gap.
        ui->fpSpread1->setActiveCell(2, 2);
        w.DeleteLine();
        ui->TXTFH->setText(QStringLiteral("seal9"));
        QVERIFY(w.SaveLoadPlan());
        QCOMPARE(rec.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(scalar(QStringLiteral("SELECT string_agg(xh || ':' || coalesce(tdh, ''), ',' ORDER BY xh) FROM c_hycclphwmx")),
                 QStringLiteral("1:ME1,2:"));
        // The load plan's header keeps the case typed (only the grid upper-cases).
        QCOMPARE(scalar(QStringLiteral("SELECT fh FROM c_hyczxjzxmx")), QStringLiteral("seal9"));

        // A bad piece count is refused before the stored lines go.
        ui->fpSpread1->SetText(5, 1, QStringLiteral("abc"));
        // The lines are replaced on saving, so the check has to come before the old ones are
        // removed. The two lines of the last save are still there.
        QVERIFY(!w.SaveLoadPlan());
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM c_hycclphwmx")), QStringLiteral("2"));

        // Empty container number: nothing written.
        ui->TxtJZXH->clear();
        QVERIFY(!w.SaveLoadPlan());
        QCOMPARE(rec.lastText(), QStringLiteral("集装箱箱号不能为空!"));
        QCOMPARE(scalar(QStringLiteral("SELECT jzxh FROM c_hyczxjzxmx")), QStringLiteral("CSQU3054383"));
    }

    void loadPlanNewKeepsShownPlan()
    {
        const QString key = onePlanContainer();
        QVERIFY(!key.isEmpty());
        test::MessageRecorder rec;
        FrmConTainerNEW w;
        showPlan(w, QStringLiteral("PB1"), key);
        auto *ui = w.form();
        // Ticked on the plan shown and not saved. The tick has to pass to the new plan, while the
        // stored container keeps hc 0: starting a new plan writes nothing to the old one.
        ui->ChkGX->setChecked(true);
        w.NewPlan();
        ui->TxtJZXH->setText(QStringLiteral("msku1234565"));
        QVERIFY(w.SaveLoadPlan());
        // Two containers mean that the save inserted a new one and did not overwrite the one shown
        // before.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM c_hyczxjzxmx WHERE jobcode = 'PB1'")), QStringLiteral("2"));
        QCOMPARE(scalar(QStringLiteral("SELECT hc FROM c_hyczxjzxmx WHERE jzxh = 'MSKU1234565'")), QStringLiteral("1"));
        QCOMPARE(scalar(QStringLiteral("SELECT hc FROM c_hyczxjzxmx WHERE jzxh = 'CSQU3054383'")), QStringLiteral("0"));
        // After the save the window is editing a stored plan. If it stayed in new mode, another
        // save would be taken for another new container.
        QVERIFY(!w.isNewMode());
    }

    // A new load plan opened before another desk deleted the consolidation
    // stores no container under it.
    void newLoadPlanUnderADeletedConsolidation()
    {
        const QString key = onePlanContainer();
        QVERIFY(!key.isEmpty());
        test::MessageRecorder rec;
        FrmConTainerNEW w;
        showPlan(w, QStringLiteral("PB1"), key);
        w.NewPlan();
        w.form()->TxtJZXH->setText(QStringLiteral("msku1234565"));
        // The delete succeeds although PB1 still holds a container and the second argument is
        // empty; the container goes with it, as the count of 0 shows.
        QVERIFY(DeleteConsolidation(QStringLiteral("PB1"), {}).ok);
        QVERIFY(!w.SaveLoadPlan());
        QCOMPARE(rec.lastText(), QStringLiteral("拼箱号“PB1”已被其他用户删除，集装箱未保存。"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM c_hyczxjzxmx")), QStringLiteral("0"));
        // The window stays in new mode after the refusal, because the plan on screen was not
        // stored.
        QVERIFY(w.isNewMode());
    }

    void loadPlanSavesOnlyEditedColumns()
    {
        // 17.0005 uses all four decimals, so a volume written back from the rounded display would
        // differ from the stored one.
        const QString key = onePlanContainer(QStringLiteral("17.0005"));
        QVERIFY(!key.isEmpty());
        test::MessageRecorder rec;
        FrmConTainerNEW w;
        showPlan(w, QStringLiteral("PB1"), key);
        w.form()->TXTBZ->setText(QStringLiteral("易碎"));
        QVERIFY(w.SaveLoadPlan());
        // The volume is shown rounded; saving another column keeps it exact.
        QCOMPARE(scalar(QStringLiteral("SELECT ztj || '/' || bz FROM c_hyczxjzxmx")), QStringLiteral("17.0005/易碎"));
    }

    // 打印 with edits not yet saved asks first: Yes stores them before the
    // paper is made; an untouched plan prints without a question.
    void loadPlanPrintAsksToSaveFirst()
    {
        const QString key = onePlanContainer();
        QVERIFY(!key.isEmpty());
        test::MessageRecorder rec;
        FrmConTainerNEW w;
        showPlan(w, QStringLiteral("PB1"), key);
        // Saved once at the start so that the print below begins with nothing pending; the
        // messages of this save are cleared before the silent print is checked.
        QVERIFY(w.SaveLoadPlan());
        QStringList printed;
        cargoLinks().print = [&](const QString &category, const QString &keys) {
            printed << category + u' ' + keys;
            return true;
        };
        // Removes the callback when the test ends, also when a check fails and returns early. It
        // is declared after the list the callback refers to and so runs before that list is
        // destroyed.
        auto unhook = qScopeGuard([] { cargoLinks().print = {}; });
        rec.clear();
        w.Print();
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'\n')));
        // The callback gets the print category 2020 and the key of the container, joined by a
        // blank for the comparison.
        QCOMPARE(printed, QStringList{QStringLiteral("2020 ") + key});
        // A consolidation's paper is chosen under 海运, not 空运.
        QCOMPARE(scalar(QStringLiteral("SELECT p.lxmc FROM b_dyfl p JOIN b_dyfl c ON c.lxdm = '2020' AND c.sc = 0 "
                                       "WHERE p.lxdm = left(c.lxdm, 2) AND p.sc = 0")),
                 QStringLiteral("海运"));
        w.form()->TXTBZ->setText(QStringLiteral("打印前改的"));
        rec.queueAnswer(ui::Answer::Yes);
        w.Print();
        // The question is the first text recorded, since the save that follows Yes may add its
        // own. The stored remark then shows that the edit reached the database, and the second
        // entry that the print went on afterwards.
        QCOMPARE(rec.texts().value(0), QStringLiteral("系统提示：有部分数据修改后未保存，是否保存？"));
        QCOMPARE(scalar(QStringLiteral("SELECT bz FROM c_hyczxjzxmx")), QStringLiteral("打印前改的"));
        QCOMPARE(printed.size(), 2);
    }

    void loadPlanCloseAsksAfterLineEdit()
    {
        const QString key = onePlanContainer();
        QVERIFY(!key.isEmpty());
        test::MessageRecorder rec;
        FrmConTainerNEW w;
        showPlan(w, QStringLiteral("PB1"), key);
        // An untouched plan closes without a question. It is then shown again to test the other
        // case on the same window.
        w.reject();
        QVERIFY(rec.isEmpty());
        w.show();
        // Adding a line is an edit even though no header field was changed. Cancel must leave the
        // window open with that line.
        w.AppendLine();
        rec.queueAnswer(ui::Answer::Cancel);
        w.reject();
        QCOMPARE(rec.lastText(), QStringLiteral("系统提示：有部分数据修改后未保存，是否保存？"));
        QVERIFY(w.isVisible());
    }

    // A user who may not save load plans sees the plan greyed from the
    // consolidation window; asked to save on closing, the plan names the
    // one reason (the missing right), in one box.
    void loadPlanGreyedNamesItsReason()
    {
        const QString key = onePlanContainer();
        QVERIFY(!key.isEmpty());
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('NR', '无权限', '', 1)"
                                    " ON CONFLICT DO NOTHING")));
        FrmPB w;
        chooseConsolidation(w, QStringLiteral("PB1"));
        QCOMPARE(w.fpSpread2->MaxRows(), 1);
        w.fpSpread2->setActiveCell(1, 1);
        // The user changes only after the consolidation window is filled, so what is tested is the
        // load plan opened from it.
        core::editLogin().userId = QStringLiteral("NR");
        core::ResetRightsCache();
        test::MessageRecorder outside;
        QStringList said;
        bool greyed = false, reason = false;
        // The plan is open only while the hook runs, so its state is copied into local variables
        // there. The checks follow after the hook and the login have been restored, so a failed
        // check does not leave them changed for the next test.
        const auto hook = ui::setModalHook([&](QDialog &d) {
            auto *plan = qobject_cast<FrmConTainerNEW *>(&d);
            if (!plan)
                return 0;
            plan->show();
            greyed = !plan->form()->CmdOk->isEnabled();
            reason = plan->ReadOnlyReason == core::kNoRightText;
            plan->form()->TxtJZXH->setText(QStringLiteral("TGHU0000001")); // an edit: closing asks to save
            // A recorder of its own collects what closing the plan says and keeps it apart from
            // the messages of opening it, which the outer recorder holds.
            test::MessageRecorder rec;
            plan->reject();
            said = rec.texts();
            plan->hide();
            return 0;
        });
        w.PreviewLoadPlan();
        ui::setModalHook(hook);
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::ResetRightsCache();
        QVERIFY(greyed);
        QVERIFY(reason);
        // Looking at the plan is no write: nothing refused before it opened.
        QVERIFY2(outside.isEmpty(), qPrintable(outside.texts().join(u'|')));
        // Who may not save is not asked about his edit: the plan closes.
        QVERIFY2(said.isEmpty(), qPrintable(said.join(u'|')));
    }

    void loadPlanWithoutNumberingRule()
    {
        QVERIFY(CreateConsolidation(QStringLiteral("PB1")).ok);
        // With this setting the rule CLPCode cannot supply a number for a new plan. The save must
        // then fail and not store a container without one.
        QVERIFY(exec(QStringLiteral("UPDATE inf_autoiddetail SET nullity = 1 WHERE idtype = 'CLPCode'")));
        test::MessageRecorder rec;
        C_HYCZXJZXMX row;
        row.dr = core::Record::ModeDefaults;
        row.setValue(C_HYCZXJZXMX::JobCodeCol, QStringLiteral("PB1"));
        row.setValue(C_HYCZXJZXMX::JZXHCol, QStringLiteral("CSQU3054383"));
        // nullptr stands for no earlier state: the record is a new one, so it depends on the
        // numbering rule.
        const ConsolidationResult r = SaveLoadPlan(row, nullptr, {});
        // The rule is restored before the result is checked, because init does not touch
        // inf_autoiddetail and a failed check would leave it switched off for later tests.
        QVERIFY(exec(QStringLiteral("UPDATE inf_autoiddetail SET nullity = 0 WHERE idtype = 'CLPCode'")));
        QVERIFY(!r.ok);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM c_hyczxjzxmx")), QStringLiteral("0"));
    }

    // -------------------------------------------------------------- stuffing
    void stuffingSums_data()
    {
        QTest::addColumn<QStringList>("cells"); // style|qty|weight|volume per row
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("weight");
        // 2 and 3 pieces of the same type are added up to 5X40’HC, and 10 plus 5.5 gives the
        // weight 15.5.
        QTest::newRow("one type twice") << QStringList{"40’HC|2|10|1", "40’HC|3|5.5|1"} << "5X40’HC\r\n" << "5" << "15.5";
        // CFS-CFS is listed by its name alone, and its 4 are left out of the count, which is 1
        // from the 20’GP. Its weight does count, giving 1.
        QTest::newRow("cfs bare") << QStringList{"CFS-CFS|4|1|1", "20’GP|1||"} << "CFS-CFS\r\n1X20’GP\r\n" << "1" << "1";
        // A count of 0 gives no entry in the summary, though the row's weight of 1 is added. The
        // row without a type is ignored altogether: none of its nines appears.
        QTest::newRow("zero and blank type") << QStringList{"20’GP|0|1|1", "|9|9|9"} << "" << "0" << "1";
        // The two 40’GP rows are merged at the place of the first, ahead of 20’GP, so types are
        // not sorted by name. The count is 1 + 2 + 1 = 4.
        QTest::newRow("order of first appearance")
            << QStringList{"40’GP|1||", "20’GP|2||", "40’GP|1||"} << "2X40’GP\r\n2X20’GP\r\n" << "4" << "0";
    }
    void stuffingSums()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, summary);
        QFETCH(QString, count);
        QFETCH(QString, weight);
        std::vector<StuffingRow> rows;
        for (const QString &c : cells) {
            const QStringList p = c.split(QLatin1Char('|'));
            // split keeps empty parts, so "20’GP|1||" still has four and p[3] exists. Each cell
            // text therefore needs its three bars.
            rows.push_back({"", "", p[0], "GP", p[1], p[2], p[3]});
        }
        const StuffingSums s = ComputeStuffingSums(rows);
        QCOMPARE(s.summary, summary);
        // normalized drops trailing zeros, so the comparison is about the value and not about the
        // number of decimals the sum carries.
        QCOMPARE(s.count.normalized().toString(), count);
        QCOMPARE(s.weight.normalized().toString(), weight);
    }

    // 确定 with nothing typed and nothing stored writes no empty stuffing
    // and claims no success.
    void emptyStuffingIsNotSaved()
    {
        QVERIFY(addJob(QStringLiteral("ME1"), QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("7.5")));
        test::MessageRecorder rec;
        frmSeaContainerUp w;
        w.mstrID = QStringLiteral("ME1");
        w.show();
        // Drops whatever opening the window may have said, so the comparison below sees only the
        // answer to the confirmation.
        rec.clear();
        QVERIFY(!w.Confirm());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("没有输入装箱信息，未保存。")});
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM tb_sea_containerup_header")), QStringLiteral("0"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM tb_sea_zxcz")), QStringLiteral("0"));
    }

    void stuffingWindowSaves()
    {
        QVERIFY(addJob(QStringLiteral("ME1"), QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("7.5")));
        test::MessageRecorder rec;
        frmSeaContainerUp w;
        w.mstrID = QStringLiteral("ME1");
        w.show();
        // The window takes the volume from the job; it is this 7.5 that turns up as cfs in the
        // stored header.
        QCOMPARE(w.edt[3]->text(), QStringLiteral("7.5"));
        for (int i = 0; i < 3; ++i)
            w.AppendRow();
        const QStringList styles = {QStringLiteral("40’HC"), QStringLiteral("40’HC"), QStringLiteral("CFS-CFS")};
        for (int r = 1; r <= 3; ++r) {
            w.grid->SetText(3, r, styles[r - 1]);
            // The counts are row + 1, that is 2, 3 and 4. The two 40’HC rows add up to 5, and the
            // 4 of CFS-CFS are listed without a number.
            w.grid->SetText(5, r, QString::number(r + 1));
        }
        w.ComputeStuffingSums();
        // The box shows lines; the stored summary keeps CR LF.
        QCOMPARE(w.edt[7]->text().remove(QLatin1Char('\r')), QStringLiteral("5X40’HC\nCFS-CFS\n"));
        QVERIFY(w.Confirm());
        QCOMPARE(rec.lastText(), QStringLiteral("保存成功!"));
        // Read in order: t40 is 5, t20 is NULL and shown as "-", cfs holds the job's volume 7.5
        // and not the row's 4, and the container count is 5 without the CFS row.
        QCOMPARE(scalar(QStringLiteral("SELECT t40 || '/' || coalesce(t20::text, '-') || '/' || cfs || '/' || iquantitycount"
                                       " FROM tb_sea_containerup_header WHERE vywgzh = 'ME1'")),
                 QStringLiteral("5/-/7.5000/5"));
        QCOMPARE(scalar(QStringLiteral("SELECT vcontainertotal FROM tb_sea_containerup_header")),
                 QStringLiteral("5X40’HC\r\nCFS-CFS\r\n"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM tb_sea_zxcz")), QStringLiteral("3"));

        // A negative weight stored in the hidden column blocks the save.
        w.grid->SetText(6, 2, QStringLiteral("-1"));
        QVERIFY(!w.Confirm());
        QCOMPARE(rec.last().text, QStringLiteral("输入的重量不能为负值!"));
        QCOMPARE(rec.last().title, QStringLiteral("操作错误"));
        // The refusal also moves the active cell to the row with the bad weight. The three rows of
        // the earlier save remain stored.
        QCOMPARE(w.grid->ActiveRow(), 2);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM tb_sea_zxcz")), QStringLiteral("3"));
    }

    // A count typed into the cell is a whole number or refused there; what
    // is saved adds up: the header's sums are the rows' sums.
    void stuffingCellsAndTotals()
    {
        QVERIFY(addJob(QStringLiteral("ME1"), QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("7.5")));
        test::MessageRecorder rec;
        frmSeaContainerUp w;
        w.mstrID = QStringLiteral("ME1");
        w.show();
        w.AppendRow();
        w.AppendRow();
        // Types into the count column the way a user does, through the cell's editor, since
        // SetText would go past the check made on entry. Cells count from 1 but model indexes from
        // 0, so column 5 is index 4. QVERIFY in here leaves only the lambda, not the test.
        const auto type = [&w](int row, const QString &text) {
            w.grid->setActiveCell(5, row);
            w.grid->edit(w.grid->model()->index(row - 1, 4));
            auto *le = qobject_cast<QLineEdit *>(w.grid->indexWidget(w.grid->model()->index(row - 1, 4)));
            QVERIFY(le);
            // Selecting everything lets the typed text replace the old value; the keys would
            // otherwise be added to what the cell holds.
            le->selectAll();
            QTest::keyClicks(le, text);
            QTest::keyClick(le, Qt::Key_Return);
            // The editor closes with some delay after Return, so the test waits for it to go
            // before reading the cell or opening the next editor.
            QTRY_VERIFY(!w.grid->indexWidget(w.grid->model()->index(row - 1, 4)));
        };
        for (int r = 1; r <= 2; ++r)
            w.grid->SetText(3, r, QStringLiteral("20’GP"));
        type(1, QStringLiteral("2"));
        QCOMPARE(w.grid->GetText(5, 1), QStringLiteral("2"));
        rec.clear();
        type(1, QStringLiteral("2.5"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("输入的箱量必须是整数!")});
        // A refused entry leaves the former value, here 2. For a cell that was empty, as with 0.5
        // below, it stays empty.
        QCOMPARE(w.grid->GetText(5, 1), QStringLiteral("2"));
        type(2, QStringLiteral("0.5"));
        QCOMPARE(w.grid->GetText(5, 2), QString());
        type(2, QStringLiteral("3"));
        // The summary follows from typing alone: 2 + 3 gives 5X20’GP without a call of
        // ComputeStuffingSums.
        QCOMPARE(w.edt[7]->text().remove(QLatin1Char('\r')), QStringLiteral("5X20’GP\n"));
        // A figure finer than its column is refused before anything is written.
        w.grid->SetText(6, 2, QStringLiteral("1.255"));
        QVERIFY(!w.Confirm());
        QCOMPARE(rec.lastText(), QStringLiteral("输入的重量最多两位小数!"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM tb_sea_zxcz")), QStringLiteral("0"));
        // These figures are set after the last typed entry, yet the header must contain them:
        // 1000.25 + 1.25 = 1001.50 for the weight and 2.1234 for the volume, which only row 2 has.
        w.grid->SetText(6, 1, QStringLiteral("1000.25"));
        w.grid->SetText(6, 2, QStringLiteral("1.25"));
        w.grid->SetText(7, 2, QStringLiteral("2.1234"));
        QVERIFY(w.Confirm());
        QCOMPARE(rec.lastText(), QStringLiteral("保存成功!"));
        // Compares the header with sums taken afresh from the stored rows, so both are checked
        // against each other and, through the printed figures, against the values typed: 5 pieces,
        // 1001.50 and 2.1234.
        QCOMPARE(scalar(QStringLiteral(
                     "SELECT (h.iquantitycount = r.q AND h.t20 = r.q AND h.iweightcount = r.w AND h.icubagecount = r.v)::text"
                     " || ':' || r.q || '/' || r.w || '/' || r.v || ':' || h.vcontainertotal"
                     " FROM tb_sea_containerup_header h, (SELECT sum(igoodsquantity) AS q, sum(igoodsweight) AS w,"
                     " sum(igoodscubage) AS v FROM tb_sea_zxcz WHERE vywgzh = 'ME1') r WHERE h.vywgzh = 'ME1'")),
                 QStringLiteral("true:5/1001.50/2.1234:5X20’GP\r\n"));
    }
};

// Supplies the main function that runs the class. The moc include below is needed because a class
// with Q_OBJECT is declared in a source file, and its meta-object code has to be compiled with it.
VT_TEST_MAIN(TstConsolidation)
#include "tst_consolidation.moc"
