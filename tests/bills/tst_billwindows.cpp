/*
 * Drives the bill windows against a real PostgreSQL database and checks three things after each
 * action: the messages the clerk would see, what the boxes show, and what the tables hold. A
 * typical slot inserts a job with the helpers, opens a window through its JRLX, XJobCode and
 * start() sequence, types into boxes found by object name, sends a tool command such as CmdOk, and
 * reads the rows back with plain SQL. A MessageRecorder takes the messages and supplies queued
 * answers, so no dialog waits for a person. Slots about simultaneous work open a second window
 * under AtSecondDesk, and the order in which windows are opened and saved is what makes one of
 * them stale. Login, rights cache, window hooks and database are shared by all slots, so a slot
 * that changes the first three puts them back, and rows are kept apart by job numbers of their
 * own.
 */
#include "tests/support/OtherDesk.h"
#include "tests/support/TestMain.h"
#include "client/bills/FrmGuide.h"
#include "client/bills/FrmGuideSea.h"
#include "client/bills/FrmManifest.h"
#include "client/core/DatePicker.h"
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbers.h"
#include "client/core/Rights.h"
#include "client/jobs/FrmConsign.h"
#include "client/mainwindow/BillOpeners.h"
#include "client/billparts/BillOperationPage.h"
#include "client/cargo/ConsolidationRecords.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "controls/ZvCommand.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/DbCheck.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_FrmConsign.h"

#include <QPushButton>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QScopeGuard>
#include <QtTest>
#include <memory>

using namespace vt;
using namespace vt::bills;

namespace {

using vt::test::stored;

// A job with its header, parties and other-information rows; the house
// numbers one per line.
void makeJob(const QString &job, const QString &type, const QString &mawb, const QString &hawb = QString())
{
    // The job number doubles as gzh, and all rows of a job hang together by ywlsh. The later
    // inserts store the master number as both mawb and mawbbh, and the house numbers as both hawb
    // and hawbbh, so a renaming must reach each copy. The count is stored as the text '12 CTNS'
    // and no sailing date is given; slots that need a plain count overwrite js themselves.
    test::exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, sc) VALUES (?, ?, ?, 0)"), {job, job, type});
    test::exec(QStringLiteral(
                   "INSERT INTO a_wtjh2 (ywlsh, wtbh, wtdwmc, hb, mawb, mawbbh, hawb, hawbbh, js, mz, tj, jfzl, "
                   "tydhwms, bjmm, zygdm, zygmc, xhgdm, xhgmc, yftk, wtfhradress, wtshradress) "
                   "VALUES (?, 'WT-' || ?, '上海远航', 'MU581', ?, ?, ?, ?, '12 CTNS', '350.5', '2.4', 360, "
                   "'COTTON BLOUSES', 'N/M', 'CNSHA', '上海', 'DEHAM', '汉堡', 'PREPAID', 'SHIPPER BLOCK', "
                   "'CONSIGNEE BLOCK')"),
               {job, job, mawb, mawb, hawb, hawb});
    // The shipper code KH001 and its name are what a new bill's shipper boxes are expected to take
    // over, for example txtFHRDM in prefillOfNewBill.
    test::exec(QStringLiteral("INSERT INTO a_fyxx2 (ywlsh, fhrdm, fhrmc, shrdm, shrmc) "
                              "VALUES (?, 'KH001', '上海远航', 'KH101', 'HAMBURG IMPORT')"),
               {job});
    // A further copy of both numbers. Renaming checks read this row as well, because a save that
    // updated the header alone would leave it with the old number.
    test::exec(QStringLiteral("INSERT INTO a_qtxx (ywlsh, mawb, hawb) VALUES (?, ?, ?)"), {job, mawb, hawb});
}

// Stores one bill row. Type 0 is the master bill and 1 a house bill, as numberChoiceSetsType shows
// through the type box. A delFlag of 1 gives a row the number list must pass over.
void makeBill(const QString &job, const QString &number, int type, int delFlag = 0)
{
    // The number is bound twice, once as awbno and once inside td_hb, which becomes 'HB-' plus the
    // number: bill H1 carries HB-H1. A slot can therefore tell from the flight box which row was
    // loaded. The parameter list must keep the order of the placeholders.
    test::exec(QStringLiteral("INSERT INTO a_tdfyxx (ywlsh, awbno, type1, td_hb, td_mz, delflag) "
                              "VALUES (?, ?, ?, 'HB-' || ?, 100, ?)"),
               {job, number, type, number, delFlag});
}

void link(const QString &job, const QString &mawb, const QString &hawb)
{
    // One row per master and house pair. The values go in exactly as given, with blanks and letter
    // case, which numberList relies on.
    test::exec(QStringLiteral("INSERT INTO a_mawb2hawb (ywlsh, mawb, hawb) VALUES (?, ?, ?)"), {job, mawb, hawb});
}

// A job window on a stored job, as the list opens it; the client K1.
std::unique_ptr<jobs::FrmConsign> openJob(const QString &job, const QString &tag)
{
    // Many slots share the client K1 in one database, so a second insert must do nothing instead
    // of failing on the existing row.
    test::exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, zwjc, sh, sc, chkwtdw, chkshr, chkhkgs, skrq, skxyje) "
                              "VALUES ('K1', '甲贸易', 'JIA', '甲', 1, 0, 1, 0, 0, 0, 0) ON CONFLICT DO NOTHING"));
    // The client code has to be in the job header before start() is called below, so that the
    // window finds the job already belonging to K1.
    test::exec(QStringLiteral("UPDATE a_wtjh2 SET wtdwdm = 'K1' WHERE ywlsh = ?"), {job});
    // Tag 00010020 selects the air export flavour; another tag, such as 00210020 or 00080005,
    // gives the Consign flavour.
    auto w = std::make_unique<jobs::FrmConsign>(tag == u"00010020" ? jobs::JobFlavour::AirExport : jobs::JobFlavour::Consign);
    // Tag, IsNew and XJobCode are inputs of start() and must be set before it. IsNew = false
    // together with the job number makes the window open the stored job instead of beginning a new
    // one.
    w->SDFM.Tag = tag;
    w->IsNew = false;
    w->XJobCode = job;
    w->start();
    return w;
}

// Opens any of the bill windows on a job, or on a consolidation code for FrmManifest. The fields
// go in before start(), which works from them. JRLX is 1 by default, as when a job window opens
// the bills, and 0 as from the main lists. The window is loaded but not shown, so slots that need
// focus or visibility call show() themselves.
template <class W>
std::unique_ptr<W> openBills(const QString &job, int jrlx = 1)
{
    auto w = std::make_unique<W>();
    w->JRLX = jrlx;
    w->XJobCode = job;
    w->start();
    return w;
}

// The entries are returned in the order of the box, so comparing the result with a list checks
// order and spelling, not just membership.
QStringList items(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Reads a control by its object name, whatever kind of widget it is. The names are strings, so a
// renamed control is noticed when the slot runs, not when it is compiled.
QString text(const BillWindow &w, const char *name) { return BillWindow::controlText(w.control(QString::fromLatin1(name))); }
void setText(BillWindow &w, const char *name, const QString &value)
{
    BillWindow::setControlText(w.control(QString::fromLatin1(name)), value);
}
// A box counts as marked when the Base colour of its palette is exactly (255, 0, 0); another shade
// of red gives false, and so does a name without a control.
bool isRed(const BillWindow &w, const char *name)
{
    const QWidget *c = w.control(QString::fromLatin1(name));
    return c && c->palette().color(QPalette::Base) == QColor(255, 0, 0);
}

} // namespace

// Rows written by one slot stay in the database for the following ones. A new slot therefore needs
// job numbers that no other slot uses, and a slot with several data rows needs one per row, built
// from the data tag, a box name or a static counter.
class TstBillWindows : public QObject {
    Q_OBJECT

    BillWindowLinks m_links;

private slots:
    // Tests that open the main window register every opener: each test
    // starts from the hooks it found.
    void init() { m_links = billWindowLinks(); }
    // Qt Test calls this after each data row, also when a check failed and the slot returned
    // early, so hooks set halfway through do not reach the next one.
    void cleanup() { billWindowLinks() = m_links; }

    // Runs once before the other slots. If the database cannot be reached, the QVERIFY fails here
    // and Qt Test runs none of them.
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // ADMIN is the user for whom the slots expect writing to be allowed. writeRights and
        // writeRightPerBusiness switch to other users and come back to this one.
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::editLogin().userName = QStringLiteral("系统管理员");
        // Rights are cached, so a change of userId takes effect with certainty only after the
        // cache is dropped. The two calls belong together wherever the login changes.
        core::ResetRightsCache();
    }

    void numberList_data()
    {
        QTest::addColumn<QString>("mawb");
        QTest::addColumn<QStringList>("bills");
        QTest::addColumn<QStringList>("links"); // mawb,hawb pairs
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("shown");
        // The job's master number A1 is already a bill number, so it is listed once, in its place
        // among the bills, and is the one shown.
        QTest::newRow("master among the bills") << "A1" << QStringList{"A1", "A2"} << QStringList{}
                                                << QStringList{"A1", "A2"} << "A1";
        // The master M9 has no bill of its own. It is added after the bills and is still the
        // number shown when the window opens.
        QTest::newRow("master of the job new") << "M9" << QStringList{"A1", "A2"} << QStringList{}
                                               << QStringList{"A1", "A2", "M9"} << "M9";
        // Gives the full order of the list: bill numbers, then the master, then the linked houses.
        // M9 occurs in the job and in both links but is listed once.
        QTest::newRow("with links") << "M9" << QStringList{"A1", "A2"} << QStringList{"M9,H1", "M9,H2"}
                                    << QStringList{"A1", "A2", "M9", "H1", "H2"} << "M9";
        // Numbers are compared without regard to case and outer blanks, and the first spelling met
        // is kept. The job's ' a1 ' falls together with the bill A1, 'm9' with M9, and 'H1 ' with
        // ' h1', which leaves A1, M9 and ' h1'. The box itself is expected to show the second
        // link's spelling, m9.
        QTest::newRow("case and blanks") << " a1 " << QStringList{"A1"} << QStringList{"M9, h1", "m9,H1 "}
                                         << QStringList{"A1", "M9", " h1"} << "m9";
        // A job without numbers, whose one bill row is deleted, gives an empty list and a blank
        // box, and opening it raises no message.
        QTest::newRow("nothing") << "" << QStringList{} << QStringList{} << QStringList{} << "";
    }
    void numberList()
    {
        QFETCH(QString, mawb);
        QFETCH(QStringList, bills);
        QFETCH(QStringList, links);
        QFETCH(QStringList, listed);
        QFETCH(QString, shown);
        // The job number takes the first 12 characters of the data tag: 'master among the bills'
        // gives 'LIST-master among'. Tags of new rows must differ within those 12 characters.
        const QString job = QStringLiteral("LIST-") + QString::fromLatin1(QTest::currentDataTag()).left(12);
        makeJob(job, QStringLiteral("空运出口"), mawb);
        // The type is decided by an exact comparison after trimming. In the row 'case and blanks'
        // A1 is not equal to a1, so A1 is stored as a house bill there.
        for (const QString &b : bills)
            makeBill(job, b, b == mawb.trimmed() ? 0 : 1);
        makeBill(job, QStringLiteral("GONE"), 1, 1); // deleted: never listed from the bills
        // Splits 'M9, h1' at the comma into 'M9' and ' h1'; the blank after the comma stays and is
        // part of what the row checks.
        for (const QString &l : links)
            link(job, l.section(u',', 0, 0), l.section(u',', 1));
        // The recorder must exist before the window is opened, since messages raised during
        // loading are to be caught too.
        test::MessageRecorder rec;
        auto w = openBills<FrmGuide>(job);
        auto *c = w->combo(QStringLiteral("cboHAWB"));
        QCOMPARE(items(c), listed);
        QCOMPARE(c->currentText(), shown);
        QVERIFY(rec.isEmpty());
        // Exact comparison again: for 'm9' or a master without a bill there is no stored row to
        // recognise, and the flight box is not checked.
        if (bills.contains(shown)) // an existing bill is shown
            QCOMPARE(text(*w, "txtTD_HB"), QStringLiteral("HB-") + shown);
    }

    void prefillOfNewBill()
    {
        // The expected values below are the constants makeJob writes, so a change there has to be
        // carried over here.
        const QString job = QStringLiteral("PRE-1");
        makeJob(job, QStringLiteral("海运出口"), QStringLiteral("MPRE"));
        test::MessageRecorder rec;
        auto w = openBills<FrmGuideSea>(job);
        // No bill row under the job's master number: a new bill from the job.
        QCOMPARE(w->numberText(), QStringLiteral("MPRE"));
        // The next lines take one box from each part of the job: order number and client from
        // a_wtjh2, shipper code from a_fyxx2, and the address block, port and freight terms from
        // the header again.
        QCOMPARE(text(*w, "TxtWTBH"), QStringLiteral("WT-PRE-1"));
        QCOMPARE(text(*w, "TxtWTDW"), QStringLiteral("上海远航"));
        QCOMPARE(text(*w, "txtFHRDM"), QStringLiteral("KH001"));
        QCOMPARE(text(*w, "txtSHRTD"), QStringLiteral("CONSIGNEE BLOCK"));
        QCOMPARE(text(*w, "txtTD_XHGMC"), QStringLiteral("汉堡"));
        QCOMPARE(text(*w, "txtTD_YFTK"), QStringLiteral("PREPAID"));
        // The job's sailing date is null: the picker stays blank.
        QCOMPARE(w->sailingDate()->value(), std::optional<QDate>());
        // The cargo comes as stored, unit word and all.
        QCOMPARE(text(*w, "txtTD_JS"), QStringLiteral("12 CTNS"));
        QCOMPARE(text(*w, "txtTD_TDHWMS"), QStringLiteral("COTTON BLOUSES"));
        // The job number is filled in although no bill row exists yet; the save needs it to know
        // which job the new bill belongs to.
        QCOMPARE(text(*w, "txtYWLSH"), job);
        // New bill: the number is emptied, the frame stays.
        setText(*w, "txtTD_REMARK2", QStringLiteral("old remark"));
        // CMDNEW empties what belongs to one bill, here the number and the remark, and fills the
        // rest from the job again. The weight shows 350.5, the job's mz, and the order number
        // stays.
        w->runToolCommand(QStringLiteral("CMDNEW"));
        QCOMPARE(w->numberText(), QString());
        QCOMPARE(text(*w, "txtTD_REMARK2"), QString());
        QCOMPARE(text(*w, "TxtWTBH"), QStringLiteral("WT-PRE-1"));
        QCOMPARE(text(*w, "txtTD_MZ"), QStringLiteral("350.5"));
        // A bill begun with CMDNEW is proposed today's date as its issue date, in contrast to a
        // stored bill without one, which blankIssueDateShownEmpty expects to stay blank.
        QCOMPARE(w->dateEdit(QStringLiteral("txtTD_QFRQ"))->date(), core::GetToday());
        QVERIFY(rec.isEmpty());
    }

    // A bill saved with the sailing date nobody entered stores none, and
    // gives its job none: statistics by sailing date do not count it.
    void untouchedSailingDateStoresNothing()
    {
        const QString job = QStringLiteral("SD-1");
        makeJob(job, QStringLiteral("海运出口"), QStringLiteral("MSD1"));
        auto w = openBills<FrmGuideSea>(job);
        QCOMPARE(w->numberText(), QStringLiteral("MSD1"));
        // The blank picker is read as an empty optional. This is the state the save must carry
        // through as NULL and not as some default day.
        QCOMPARE(w->sailingDate()->value(), std::optional<QDate>());
        setText(*w, "txtTD_HB", QStringLiteral("COSCO STAR"));
        // The new bill was filled with '12 CTNS' from the job; a plain count replaces it before
        // the save.
        setText(*w, "txtTD_JS", QStringLiteral("12"));
        test::MessageRecorder rec;
        w->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(stored(QStringLiteral("SELECT td_hb FROM a_tdfyxx WHERE ywlsh = ?"), {job}), QStringLiteral("COSCO STAR"));
        // stored() gives SQL NULL as the text <null>, which keeps a null apart from an empty
        // string.
        QCOMPARE(stored(QStringLiteral("SELECT td_khrq FROM a_tdfyxx WHERE ywlsh = ?"), {job}), QStringLiteral("<null>"));
        QCOMPARE(stored(QStringLiteral("SELECT khrq FROM a_wtjh2 WHERE ywlsh = ?"), {job}), QStringLiteral("<null>"));
        // The vessel did arrive in the job. This shows that the copy from bill to job ran, so the
        // null sailing date above is a result of that copy and not of its absence.
        QCOMPARE(stored(QStringLiteral("SELECT hb FROM a_wtjh2 WHERE ywlsh = ?"), {job}), QStringLiteral("COSCO STAR"));
    }

    // A stored bill without an issue date shows none: a save that changes
    // nothing writes nothing, a save of another box stores no date, and a
    // date the clerk picks is stored. The air bill, the sea bill (its
    // 委托日期) and the consolidation's master bill.
    void blankIssueDateShownEmpty_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::newRow("air bill") << QStringLiteral("FrmGuide");
        QTest::newRow("sea bill") << QStringLiteral("FrmGuideSea");
        QTest::newRow("master bill") << QStringLiteral("FrmManifest");
    }
    void blankIssueDateShownEmpty()
    {
        QFETCH(QString, flavour);
        // The last four letters of the class name keep the jobs apart: QF-uide, QF-eSea and
        // QF-fest.
        const QString job = QStringLiteral("QF-") + flavour.right(4);
        const bool manifest = flavour == u"FrmManifest";
        // The consolidation's master bill lives in its own table and is keyed by the consolidation
        // code; the other two windows use a_tdfyxx and the job number. Table and key are chosen
        // here once, and the queries below are built from them.
        const QString table = manifest ? QStringLiteral("a_tdmblfyxx") : QStringLiteral("a_tdfyxx");
        const QString key = manifest ? QStringLiteral("PBQ-") + flavour.right(4) : job;
        makeJob(job, flavour == u"FrmGuideSea" ? QStringLiteral("海运出口") : QStringLiteral("空运出口"), QStringLiteral("MQF1"));
        makeBill(job, QStringLiteral("MQF1"), 0);
        if (manifest) {
            // The window of a consolidation finds its jobs through bus_pb. The 1 in mbl marks the
            // default member, whose master bill serves when the consolidation has none stored.
            test::exec(QStringLiteral("INSERT INTO bus_pb (mawbno, opercode, mbl) VALUES (?, ?, 1)"), {key, job});
            test::exec(QStringLiteral("INSERT INTO a_tdmblfyxx (ywlsh, awbno, type1, td_hb, delflag) VALUES (?, 'MQF1', 0, 'HB', 0)"),
                       {key});
        }
        // xmin is PostgreSQL's system column with the transaction that wrote the current row
        // version. An UPDATE changes it even when it sets the same values, so an equal xmin proves
        // that the row was not written at all.
        const auto version = [&] { return stored(QStringLiteral("SELECT xmin::text FROM %1 WHERE ywlsh = ?").arg(table), {key}); };
        const auto issued = [&] { return stored(QStringLiteral("SELECT td_qfrq FROM %1 WHERE ywlsh = ?").arg(table), {key}); };
        QCOMPARE(issued(), QStringLiteral("<null>"));
        std::unique_ptr<BillWindow> w;
        if (flavour == u"FrmGuide")
            w = openBills<FrmGuide>(job);
        else if (flavour == u"FrmGuideSea")
            w = openBills<FrmGuideSea>(job);
        else
            w = openBills<FrmManifest>(key);
        QCOMPARE(w->numberText(), QStringLiteral("MQF1"));
        const auto issueShown = [&] { return w->dateEdit(QStringLiteral("txtTD_QFRQ"))->date(); };
        // The date box has to hold some date, so blank is represented by a marker date. Comparing
        // with emptyMarker() checks that the box counts as blank.
        QCOMPARE(issueShown(), core::clsDTCtl::emptyMarker());
        const QString before = version();
        test::MessageRecorder rec;
        w->runToolCommand(QStringLiteral("CmdOk"));
        // The clerk is told the save succeeded even though nothing needed writing; the row version
        // on the next line shows that no UPDATE took place.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(version(), before);
        QCOMPARE(issued(), QStringLiteral("<null>"));
        // Now the row really is written. The issue date must stay null through that UPDATE, which
        // would fail if the marker date were sent along with the changed box.
        setText(*w, "txtTD_BJMM", QStringLiteral("MARKS 1-12"));
        rec.clear();
        w->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(stored(QStringLiteral("SELECT td_bjmm FROM %1 WHERE ywlsh = ?").arg(table), {key}), QStringLiteral("MARKS 1-12"));
        QCOMPARE(issued(), QStringLiteral("<null>"));
        QCOMPARE(issueShown(), core::clsDTCtl::emptyMarker());
        // A date the clerk gives is stored.
        w->dateEdit(QStringLiteral("txtTD_QFRQ"))->setDate(QDate(2026, 11, 30));
        rec.clear();
        w->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(issued(), QStringLiteral("2026-11-30"));
    }

    // Picking the number of a stored bill without a sailing date proposes
    // none: the picker stays blank, an untouched save writes no row, and a
    // job window opened before saves the job's real date unrefused.
    void pickedBillKeepsItsBlankSailingDate()
    {
        const QString job = QStringLiteral("KH-PICK");
        makeJob(job, QStringLiteral("海运出口"), QStringLiteral("MKH1"), QStringLiteral("HKH1"));
        makeBill(job, QStringLiteral("MKH1"), 0);
        makeBill(job, QStringLiteral("HKH1"), 1);
        // Opened before anything happens in the bill window, so it holds the job as it was then.
        // The save at the end succeeds only if the bill window has left the job row alone in
        // between.
        auto jobWindow = openJob(job, QStringLiteral("00210020"));
        auto w = openBills<FrmGuideSea>(job);
        // Joins the row versions of all bills of the job, in the order of aid, with that of the
        // job header. One comparison then shows whether any of these rows was written.
        const auto versions = [&] {
            return stored(QStringLiteral("SELECT string_agg(xmin::text, ',' ORDER BY aid) FROM a_tdfyxx WHERE ywlsh = ?"), {job})
                + u'|' + stored(QStringLiteral("SELECT xmin::text FROM a_wtjh2 WHERE ywlsh = ?"), {job});
        };
        const QString before = versions();
        // The house comes first and the master second, so each step moves to a different number
        // than the one the window shows and both rows are really loaded.
        for (const QString &number : {QStringLiteral("HKH1"), QStringLiteral("MKH1")}) {
            // Typing into the box and ChooseNumber() together make up the pick. The text alone
            // renames the loaded bill at the next save, as masterRenamedWithLinks uses it.
            w->combo(QStringLiteral("cboHAWB"))->setEditText(number);
            w->ChooseNumber();
            QCOMPARE(w->numberText(), number);
            QCOMPARE(w->sailingDate()->value(), std::optional<QDate>());
            test::MessageRecorder rec;
            w->runToolCommand(QStringLiteral("CmdOk"));
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
            // Checked after each of the two saves, so a write caused by either number is noticed
            // at once.
            QCOMPARE(versions(), before);
        }
        QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE ywlsh = ? AND td_khrq IS NOT NULL"), {job}),
                 QStringLiteral("0"));
        jobWindow->form()->dtKHRQ->setDate(QDate(2026, 12, 3));
        test::MessageRecorder rec;
        jobWindow->SaveJob();
        // '其他用户' means 'other user' and occurs in the refusals about changes made elsewhere. None
        // may appear, since no other desk gave the job a sailing date; the stored date read next
        // shows the save went through.
        QVERIFY2(!rec.texts().join(u'|').contains(QStringLiteral("其他用户")), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(stored(QStringLiteral("SELECT khrq::date::text FROM a_wtjh2 WHERE ywlsh = ?"), {job}), QStringLiteral("2026-12-03"));
    }

    void numberChoiceSetsType_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("loaded");
        // The type follows from the number: equal to the job's master gives 主提单, the master bill,
        // and another number gives 副/分提单, a house bill, whether a row is stored under it or not.
        QTest::newRow("master number") << "MCH" << "主提单" << true;
        QTest::newRow("house number") << "HCH" << "副/分提单" << true;
        QTest::newRow("number without a bill") << "HNEW" << "副/分提单" << false;
    }
    void numberChoiceSetsType()
    {
        QFETCH(QString, choice);
        QFETCH(QString, type);
        QFETCH(bool, loaded);
        // Six characters of the tag are enough to tell the rows apart: 'master', 'house ' and
        // 'number'.
        const QString job = QStringLiteral("CH-") + QString::fromLatin1(QTest::currentDataTag()).left(6);
        makeJob(job, QStringLiteral("空运出口"), QStringLiteral("MCH"));
        makeBill(job, QStringLiteral("MCH"), 0);
        makeBill(job, QStringLiteral("HCH"), 1);
        auto w = openBills<FrmGuide>(job);
        auto *c = w->combo(QStringLiteral("cboHAWB"));
        c->setEditText(choice);
        w->ChooseNumber();
        QCOMPARE(w->combo(QStringLiteral("cboType"))->currentText(), type);
        QCOMPARE(c->currentText(), choice);
        // A number without a row starts a new bill from the job.
        QCOMPARE(text(*w, "txtTD_HB"), loaded ? QStringLiteral("HB-") + choice : QStringLiteral("MU581"));
    }

    void openingModes()
    {
        const QString job = QStringLiteral("OPEN-1");
        makeJob(job, QStringLiteral("海运出口"), QStringLiteral("MOPEN"));
        const BillWindowLinks keep = billWindowLinks();
        auto restore = qScopeGuard([&] { billWindowLinks() = keep; });
        // The job window reaches the bill windows through registered links; without this call the
        // two link calls below would not open them.
        mainwindow::registerBillOpeners();
        QString opened;
        // Starts as true and jrlx as -1, values the expected result excludes. If the hook were
        // never called, the comparisons below would fail.
        bool preEnabled = true;
        int jrlx = -1;
        // The hook gets each dialog that is about to run modally and returns its result, so
        // nothing waits for input. What the slot needs is copied out here, while the dialog still
        // exists. The cast holds because the calls below open bill windows only.
        const ui::ModalHook before = ui::setModalHook([&](QDialog &d) {
            opened = d.objectName();
            auto &b = static_cast<BillWindow &>(d);
            preEnabled = b.toolButton(QStringLiteral("CmdPre"))->isEnabled();
            jrlx = b.JRLX;
            return 0;
        });
        test::MessageRecorder rec;
        // The last argument chooses the window: true gives the sea window and false the air
        // window. The job is a sea job in both calls, so the choice is the caller's and not
        // derived from the job's type.
        jobs::jobWindowLinks().bills(nullptr, job, true);
        QCOMPARE(opened, QStringLiteral("FrmGuideSea"));
        QCOMPARE(jrlx, 1);
        // Opened from a job with JRLX 1, the window is tied to that job, and stepping to the
        // previous one is disabled.
        QVERIFY(!preEnabled);
        jobs::jobWindowLinks().bills(nullptr, job, false);
        QCOMPARE(opened, QStringLiteral("FrmGuide"));
        ui::setModalHook(before);
        // From the main lists: the air window with stepping buttons enabled.
        auto w = openBills<FrmGuide>(job, 0);
        // With JRLX 0 the stepping buttons work, since there is a list to step through.
        QVERIFY(w->toolButton(QStringLiteral("CmdPre"))->isEnabled());
        QVERIFY(w->toolButton(QStringLiteral("CmdNext"))->isEnabled());
        QVERIFY(!w->combo(QStringLiteral("cboType"))->isEnabled());
        QVERIFY(w->control(QStringLiteral("txtTD_HC"))->isHidden());
        // This is the text for parts that are not built in. Its absence shows that the calls above
        // reached registered openers.
        QVERIFY(!rec.texts().contains(QStringLiteral("该功能尚未在本版本中提供。")));
    }

    void mainBillListsOpenTheAirWindow_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("type");
        QTest::newRow("air bills") << "00010055" << "空运出口";
        QTest::newRow("sea bills") << "00210055" << "海运出口";
    }
    void mainBillListsOpenTheAirWindow()
    {
        // Both lists are expected to open the air window, even for a sea export job; the sea
        // window is reached from the job window instead.
        QFETCH(QString, tag);
        QFETCH(QString, type);
        const QString job = QStringLiteral("LST-") + tag;
        makeJob(job, type, QStringLiteral("M") + tag);
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain main;
        main.setTag(tag);
        // '(全部)' is the entry for all states. With the filter there, the job is listed whatever
        // state it is in; findText gives -1 when there is no such entry, and then the filter is
        // left alone.
        const int all = main.ComboState()->findText(QStringLiteral("(全部)"));
        if (all >= 0)
            main.ComboState()->setCurrentIndex(all);
        main.setTag(tag);
        QVERIFY(main.CommmfnGridReload());
        // The column is looked up by its field name 工作号, the job number, because its position
        // differs from list to list. Columns count from 1, so 0 or less means not found.
        const int col = main.Grid()->columnOfField(QStringLiteral("工作号"));
        QVERIFY(col > 0);
        // Rows of the grid count from 1, which lets 0 stand for 'not found'. The check after the
        // loop stops the slot before a double click on a row that does not exist.
        int row = 0;
        for (int r = 1; r <= main.Grid()->MaxRows(); ++r)
            if (main.Grid()->GetText(col, r).trimmed() == job)
                row = r;
        QVERIFY(row > 0);
        QString opened, openerTag, jobNo;
        int jrlx = -1;
        bool preEnabled = false;
        // Takes the place of the modal run and copies the window's fields, which are gone once the
        // double click returns.
        const ui::ModalHook before = ui::setModalHook([&](QDialog &d) {
            auto &b = static_cast<BillWindow &>(d);
            opened = d.objectName();
            openerTag = b.SDFM.Tag;
            jobNo = b.XJobCode;
            jrlx = b.JRLX;
            preEnabled = b.toolButton(QStringLiteral("CmdPre"))->isEnabled();
            return 0;
        });
        main.gridDoubleClick(1, row);
        ui::setModalHook(before);
        QCOMPARE(opened, QStringLiteral("FrmGuide"));
        // The list hands its own tag to the bill window, so the window knows which list opened it:
        // 00010055 for air bills and 00210055 for sea bills.
        QCOMPARE(openerTag, tag);
        QCOMPARE(jobNo, job);
        QCOMPARE(jrlx, 0);
        QVERIFY(preEnabled);
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
    }

    void masterRenamedWithLinks()
    {
        const QString job = QStringLiteral("REN-1");
        makeJob(job, QStringLiteral("空运出口"), QStringLiteral("MOLD"), QStringLiteral("H1"));
        makeBill(job, QStringLiteral("MOLD"), 0);
        makeBill(job, QStringLiteral("H1"), 1);
        link(job, QStringLiteral("MOLD"), QStringLiteral("H1"));
        auto w = openBills<FrmGuide>(job);
        w->combo(QStringLiteral("cboHAWB"))->setEditText(QStringLiteral("MOLD"));
        w->ChooseNumber();
        QCOMPARE(w->combo(QStringLiteral("cboType"))->currentText(), QStringLiteral("主提单"));
        // Only the text of the box changes, and ChooseNumber() is not called. The window still
        // holds the loaded bill MOLD, so the save is a renaming to MNEW and not the start of a new
        // bill.
        w->combo(QStringLiteral("cboHAWB"))->setEditText(QStringLiteral("MNEW"));
        test::MessageRecorder rec;
        w->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        const QVariantList key{job};
        // One master row afterwards: the renaming updated the stored row and did not add a second
        // one.
        QCOMPARE(test::count(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE ywlsh = ? AND type1 = 0"), key), 1);
        QCOMPARE(stored(QStringLiteral("SELECT awbno FROM a_tdfyxx WHERE ywlsh = ? AND type1 = 0"), key), QStringLiteral("MNEW"));
        // The following checks go through every place that repeats the number: both header
        // columns, the other-information row and the link to H1. A place left at MOLD would
        // separate the house bill from its master.
        QCOMPARE(stored(QStringLiteral("SELECT mawb || '/' || mawbbh FROM a_wtjh2 WHERE ywlsh = ?"), key),
                 QStringLiteral("MNEW/MNEW"));
        QCOMPARE(stored(QStringLiteral("SELECT mawb FROM a_qtxx WHERE ywlsh = ?"), key), QStringLiteral("MNEW"));
        QCOMPARE(stored(QStringLiteral("SELECT string_agg(mawb || '>' || hawb, ';') FROM a_mawb2hawb WHERE ywlsh = ?"), key),
                 QStringLiteral("MNEW>H1"));
        QCOMPARE(w->numberText(), QStringLiteral("MNEW"));
        // The list is read again after the save, so the old number can no longer be picked.
        QVERIFY(!items(w->combo(QStringLiteral("cboHAWB"))).contains(QStringLiteral("MOLD")));
    }

    // A job window and a bill window open on one job, as on two desks: one
    // renames a bill number and saves; the other, opened before, saves an
    // unrelated change. The number stays as the first desk left it in every
    // row (bill, job header, other information, links).
    void staleWindowsKeepTheOtherDesksNumber_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("seaWindow");
        QTest::addColumn<bool>("master");
        QTest::addColumn<bool>("billFirst"); // the bill window renames; else the job window
        struct Row {
            const char *name, *type, *tag;
            bool seaWindow;
        };
        // Four kinds of window, times master or house, times who renames first, gives sixteen data
        // rows. The tag is composed from the same values, so a failing row names its case.
        for (const Row &r : {Row{"air export", "空运出口", "00010020", false}, Row{"air import", "空运进口", "00080005", false},
                             Row{"sea job, air bill window", "海运出口", "00210020", false},
                             Row{"sea job, sea bill window", "海运出口", "00210020", true}})
            for (bool master : {true, false})
                for (bool billFirst : {true, false})
                    QTest::addRow("%s, %s, %s", r.name, master ? "master" : "house", billFirst ? "bill renames" : "job renames")
                        << QString::fromUtf8(r.type) << QString::fromLatin1(r.tag) << r.seaWindow << master << billFirst;
    }
    void staleWindowsKeepTheOtherDesksNumber()
    {
        QFETCH(QString, type);
        QFETCH(QString, tag);
        QFETCH(bool, seaWindow);
        QFETCH(bool, master);
        QFETCH(bool, billFirst);
        // Being static, the counter goes on across data rows and gives each its own job and
        // numbers. The first row has STL-1, MB1, HB1 and, being a master case, MRENAMED1.
        static int serial = 0;
        const QString n = QString::number(++serial);
        const QString job = QStringLiteral("STL-") + n;
        const QString mawb = QStringLiteral("MB") + n, hawb = QStringLiteral("HB") + n;
        const QString renamed = (master ? QStringLiteral("MRENAMED") : QStringLiteral("HRENAMED")) + n;
        QVERIFY(test::exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, zwjc, sh, sc, chkwtdw, chkshr, chkhkgs, "
                                          "skrq, skxyje) VALUES ('K1', '甲贸易', 'JIA', '甲', 1, 0, 1, 0, 0, 0, 0) "
                                          "ON CONFLICT DO NOTHING")));
        makeJob(job, type, mawb, hawb);
        QVERIFY(test::exec(QStringLiteral("UPDATE a_wtjh2 SET wtdwdm = 'K1' WHERE ywlsh = ?"), {job}));
        makeBill(job, mawb, 0);
        makeBill(job, hawb, 1);
        link(job, mawb, hawb);
        // Repeats the steps of openJob; the client row and the job's client code were already
        // written above. It is a lambda because the two branches open the windows in opposite
        // order.
        const auto openJobWindow = [&] {
            auto w = std::make_unique<jobs::FrmConsign>(tag == u"00010020" ? jobs::JobFlavour::AirExport
                                                                             : jobs::JobFlavour::Consign);
            w->SDFM.Tag = tag;
            w->IsNew = false;
            w->XJobCode = job;
            w->start();
            return w;
        };
        // Picks the number under test right after opening, so that the window holds that bill,
        // master or house, as its loaded row.
        const auto openBillWindow = [&]() -> std::unique_ptr<BillWindow> {
            std::unique_ptr<BillWindow> w;
            if (seaWindow)
                w = openBills<FrmGuideSea>(job);
            else
                w = openBills<FrmGuide>(job);
            w->combo(QStringLiteral("cboHAWB"))->setEditText(master ? mawb : hawb);
            w->ChooseNumber();
            return w;
        };
        test::MessageRecorder rec;
        const QString newNumber = renamed;
        // In each branch both windows are open before the first save. The window saved second
        // therefore still holds the old number, which is the situation to be checked.
        if (billFirst) {
            // The bill window is another desk's.
            auto jobWindow = openJobWindow();
            // Opening and saving both run as the second desk, because the window must count as
            // another user's throughout and not just at the save.
            auto bills = test::atSecondDesk([&] { return openBillWindow(); });
            bills->combo(QStringLiteral("cboHAWB"))->setEditText(newNumber);
            test::atSecondDesk([&] { bills->runToolCommand(QStringLiteral("CmdOk")); });
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
            rec.clear();
            // The sea bill window copied its figures into the job: the
            // unrelated edit is then the order number.
            QLineEdit *edited = seaWindow ? jobWindow->form()->txtWTBH : jobWindow->form()->TxtJS;
            // The edit must touch a field the bill's save has not written. The sea window copies
            // its cargo figures to the job, so a changed count could meet a real conflict there;
            // the air case changes the count to 7.
            edited->setText(seaWindow ? QStringLiteral("WT-NEW") : QStringLiteral("7"));
            QVERIFY2(jobWindow->SaveJob(), qPrintable(rec.texts().join(u'|')));
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
            QCOMPARE(stored(QStringLiteral("SELECT %1 FROM a_wtjh2 WHERE ywlsh = ?").arg(seaWindow ? "wtbh" : "js"), {job}),
                     edited->text());
        } else {
            // The order is reversed: the bill window is opened first and becomes the stale one
            // when the job window saves the new number.
            auto bills = openBillWindow();
            auto jobWindow = openJobWindow();
            if (master)
                jobWindow->form()->txtMAWB->setText(newNumber);
            else
                jobs::FrmConsign::setControlText(jobWindow->form()->txtHAWB, newNumber);
            QVERIFY2(jobWindow->SaveJob(), qPrintable(rec.texts().join(u'|')));
            rec.clear();
            // The weight has nothing to do with the number. The save must write 123 and leave the
            // number as the job window stored it.
            setText(*bills, "txtTD_MZ", QStringLiteral("123"));
            bills->runToolCommand(QStringLiteral("CmdOk"));
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
            // The cast to one decimal gives '123.0' whatever scale the column prints with.
            QCOMPARE(stored(QStringLiteral("SELECT td_mz::numeric(18,1) FROM a_tdfyxx WHERE ywlsh = ? AND type1 = ?"),
                            {job, master ? 0 : 1}),
                     QStringLiteral("123.0"));
        }
        const QVariantList key{job};
        // A master has one row, and its renaming changes that row. A house renamed in the bill
        // window leaves the old row and adds one with the new number: the third data row ends with
        // HB3,HRENAMED3. A house renamed in the job window leaves the bill rows at HB4.
        if (master) {
            QCOMPARE(stored(QStringLiteral("SELECT awbno FROM a_tdfyxx WHERE ywlsh = ? AND type1 = 0"), key), newNumber);
            QCOMPARE(stored(QStringLiteral("SELECT mawb || '/' || mawbbh FROM a_wtjh2 WHERE ywlsh = ?"), key),
                     newNumber + u'/' + newNumber);
            QCOMPARE(stored(QStringLiteral("SELECT mawb FROM a_qtxx WHERE ywlsh = ?"), key), newNumber);
            QCOMPARE(stored(QStringLiteral("SELECT string_agg(mawb || '>' || hawb, ';') FROM a_mawb2hawb WHERE ywlsh = ?"), key),
                     newNumber + u'>' + hawb);
        } else {
            // The job window writes no house bill row; the bill window saves
            // the bill under its new number.
            QCOMPARE(stored(QStringLiteral("SELECT string_agg(awbno, ',' ORDER BY awbno) FROM a_tdfyxx WHERE ywlsh = ? "
                                           "AND type1 = 1"), key),
                     billFirst ? hawb + u',' + newNumber : hawb);
            // Unlike the bill rows, the job header, other information and link hold just the new
            // house number, whichever window did the renaming.
            QCOMPARE(stored(QStringLiteral("SELECT hawb || '/' || hawbbh FROM a_wtjh2 WHERE ywlsh = ?"), key),
                     newNumber + u'/' + newNumber);
            QCOMPARE(stored(QStringLiteral("SELECT hawb FROM a_qtxx WHERE ywlsh = ?"), key), newNumber);
            QCOMPARE(stored(QStringLiteral("SELECT string_agg(mawb || '>' || hawb, ';') FROM a_mawb2hawb WHERE ywlsh = ?"), key),
                     mawb + u'>' + newNumber);
        }
    }

    // The sea bill copies its figures into the job in the job's own form: a
    // whole count stays whole. The job window then saves an unrelated edit
    // without refusing a figure the clerk never typed; what he types is
    // still checked.
    void billFiguresKeepTheJobsForm()
    {
        const QString job = QStringLiteral("FIG-1");
        QVERIFY(test::exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, zwjc, sh, sc, chkwtdw, chkshr, chkhkgs, "
                                          "skrq, skxyje) VALUES ('K1', '甲贸易', 'JIA', '甲', 1, 0, 1, 0, 0, 0, 0) "
                                          "ON CONFLICT DO NOTHING")));
        makeJob(job, QStringLiteral("海运出口"), QStringLiteral("MFIG"));
        QVERIFY(test::exec(QStringLiteral("UPDATE a_wtjh2 SET wtdwdm = 'K1' WHERE ywlsh = ?"), {job}));
        // The bill starts with figures of its own, 19, 1311, 11 and 1311.5, which differ from the
        // job's, so the copy into the job can be recognised.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO a_tdfyxx (ywlsh, awbno, type1, td_js, td_mz, td_tj, td_jfzl) "
                                          "VALUES (?, 'MFIG', 0, 19, 1311, 11, 1311.5)"),
                           {job}));
        auto bills = openBills<FrmGuideSea>(job);
        QCOMPARE(bills->numberText(), QStringLiteral("MFIG"));
        setText(*bills, "txtTD_HB", QStringLiteral("COSCO STAR"));
        // Only what the clerk changes is copied: the figures typed again.
        setText(*bills, "txtTD_JS", QStringLiteral("19.0"));
        // The same value in another spelling. The job keeps these figures as text, so a copy of
        // the typed characters would store '1311.00' where the job's own form is '1311'.
        setText(*bills, "txtTD_MZ", QStringLiteral("1311.00"));
        setText(*bills, "txtTD_TJ", QStringLiteral("12"));
        setText(*bills, "txtTD_JFZL", QStringLiteral("1311.50"));
        test::MessageRecorder rec;
        bills->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        const QVariantList key{job};
        // Typed 19.0, 1311.00 and 12 must arrive as 19, 1311 and 12. The first three are joined as
        // stored, which checks their exact form; jfzl is cast to one decimal, so 1311.50 compares
        // as 1311.5.
        QCOMPARE(stored(QStringLiteral("SELECT js || '/' || mz || '/' || tj || '/' || jfzl::numeric(18,1) FROM a_wtjh2 "
                                       "WHERE ywlsh = ?"), key),
                 QStringLiteral("19/1311/12/1311.5"));

        // A figure stored by an older copy, as the job never shows it typed.
        QVERIFY(test::exec(QStringLiteral("UPDATE a_wtjh2 SET js = '19.0000' WHERE ywlsh = ?"), key));
        jobs::FrmConsign w(jobs::JobFlavour::Consign);
        w.SDFM.Tag = QStringLiteral("00210020");
        w.IsNew = false;
        w.XJobCode = job;
        w.start();
        rec.clear();
        // Only the vessel is edited. The count '19.0000' is in the window too, but the clerk did
        // not type it, so it is neither refused nor rewritten.
        w.form()->txtHB->setText(QStringLiteral("COSCO PRIDE"));
        QVERIFY2(w.SaveJob(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(stored(QStringLiteral("SELECT hb || '/' || js FROM a_wtjh2 WHERE ywlsh = ?"), key),
                 QStringLiteral("COSCO PRIDE/19.0000"));
        rec.clear();
        // Once the clerk has typed into the count it is checked: 19.5 is not whole, and the save
        // ends with a single message saying so.
        w.form()->TxtJS->setText(QStringLiteral("19.5"));
        QVERIFY(!w.SaveJob());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("件数必须是整数")), qPrintable(rec.lastText()));
    }

    // Both desks change the same number: the later save is refused naming
    // the field, and writes nothing; its edits stay in the window.
    void bothDesksRenameTheMasterNumber_data()
    {
        QTest::addColumn<bool>("billFirst");
        QTest::newRow("bill window first") << true;
        QTest::newRow("job window first") << false;
    }
    void bothDesksRenameTheMasterNumber()
    {
        QFETCH(bool, billFirst);
        // Each data row needs its own job, since both leave the master number renamed.
        const QString job = billFirst ? QStringLiteral("BTH-1") : QStringLiteral("BTH-2");
        QVERIFY(test::exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, zwjc, sh, sc, chkwtdw, chkshr, chkhkgs, "
                                          "skrq, skxyje) VALUES ('K1', '甲贸易', 'JIA', '甲', 1, 0, 1, 0, 0, 0, 0) "
                                          "ON CONFLICT DO NOTHING")));
        makeJob(job, QStringLiteral("空运出口"), QStringLiteral("MBOTH"), QStringLiteral("HBOTH"));
        QVERIFY(test::exec(QStringLiteral("UPDATE a_wtjh2 SET wtdwdm = 'K1' WHERE ywlsh = ?"), {job}));
        makeBill(job, QStringLiteral("MBOTH"), 0);
        link(job, QStringLiteral("MBOTH"), QStringLiteral("HBOTH"));
        auto jobWindow = std::make_unique<jobs::FrmConsign>(jobs::JobFlavour::AirExport);
        jobWindow->SDFM.Tag = QStringLiteral("00010020");
        jobWindow->IsNew = false;
        jobWindow->XJobCode = job;
        jobWindow->start();
        // Both windows have loaded MBOTH before either one saves. Each then types its own new
        // number, so the second save starts from a number that no longer exists.
        auto bills = openBills<FrmGuide>(job);
        bills->combo(QStringLiteral("cboHAWB"))->setEditText(QStringLiteral("MBOTH"));
        bills->ChooseNumber();
        bills->combo(QStringLiteral("cboHAWB"))->setEditText(QStringLiteral("MBILL"));
        jobWindow->form()->txtMAWB->setText(QStringLiteral("MJOB"));
        test::MessageRecorder rec;
        const QVariantList key{job};
        // Reads the number from all four tables in one row: header, other information, master
        // bill, link. With one master bill and one link the join gives one line, and four equal
        // parts mean that the first save reached every place and the second none.
        const QString numbers = QStringLiteral(
            "SELECT w.mawb || '/' || q.mawb || '/' || b.awbno || '/' || l.mawb FROM a_wtjh2 w JOIN a_qtxx q USING (ywlsh) "
            "JOIN a_tdfyxx b USING (ywlsh) JOIN a_mawb2hawb l USING (ywlsh) WHERE w.ywlsh = ? AND b.type1 = 0");
        if (billFirst) {
            bills->runToolCommand(QStringLiteral("CmdOk"));
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
            rec.clear();
            QVERIFY(!jobWindow->SaveJob());
            QCOMPARE(rec.count(), 1);
            // The refusal starts with the field, the master number, and gives its present value
            // MBILL, so the clerk sees what it is now without loading the job again.
            QVERIFY2(rec.lastText().startsWith(QStringLiteral("主单号已被其他用户修改（现为 MBILL）")), qPrintable(rec.lastText()));
            QCOMPARE(stored(numbers, key), QStringLiteral("MBILL/MBILL/MBILL/MBILL"));
            // The refused window keeps what was typed, so the clerk can decide about MJOB instead
            // of entering it again.
            QCOMPARE(jobWindow->form()->txtMAWB->text(), QStringLiteral("MJOB"));
        } else {
            QVERIFY2(jobWindow->SaveJob(), qPrintable(rec.texts().join(u'|')));
            rec.clear();
            bills->runToolCommand(QStringLiteral("CmdOk"));
            QVERIFY2(!rec.texts().contains(QStringLiteral("保存成功!")), qPrintable(rec.texts().join(u'|')));
            QCOMPARE(rec.count(), 1);
            QCOMPARE(stored(numbers, key), QStringLiteral("MJOB/MJOB/MJOB/MJOB"));
            QCOMPARE(bills->numberText(), QStringLiteral("MBILL"));
        }
        // Windows share the connection. A refused save that left its transaction open would take
        // the statements of the following slots into it.
        QVERIFY(!core::Db().inTransaction());
    }

    // The bill and its copy into the job are saved whole or not at all; a
    // failed save leaves every edit for the next one.
    void failedSaveKeepsEveryEdit()
    {
        const QString job = QStringLiteral("FSV-1");
        makeJob(job, QStringLiteral("空运出口"), QStringLiteral("MF1"), QStringLiteral("HF1"));
        makeBill(job, QStringLiteral("MF1"), 0);
        makeBill(job, QStringLiteral("HF1"), 1);
        auto w = openBills<FrmGuide>(job);
        w->combo(QStringLiteral("cboHAWB"))->setEditText(QStringLiteral("MF1"));
        w->ChooseNumber();
        // This edit belongs to the bill row and the new number also to the job. When the job half
        // is refused, neither may be stored.
        setText(*w, "txtTD_REMARK2", QStringLiteral("改过的备注"));
        // A new master number: the save writes it into the job too.
        w->combo(QStringLiteral("cboHAWB"))->setEditText(QStringLiteral("MF2"));
        // A trigger that raises an exception makes every UPDATE of a_wtjh2 fail in the database
        // itself, so the save breaks off while it is being written and not at a check made
        // beforehand.
        QVERIFY(test::exec(QStringLiteral("CREATE FUNCTION t_refuse_job() RETURNS trigger LANGUAGE plpgsql AS "
                                          "$$BEGIN RAISE EXCEPTION 'job refused by test'; END$$")));
        QVERIFY(test::exec(QStringLiteral("CREATE TRIGGER t_refuse_job BEFORE UPDATE ON a_wtjh2 FOR EACH ROW "
                                          "EXECUTE FUNCTION t_refuse_job()")));
        test::MessageRecorder rec;
        w->runToolCommand(QStringLiteral("CmdOk"));
        // Dropped before the checks, because a failing check returns at once and would leave the
        // trigger blocking all later slots. The trigger has to go before the function it depends
        // on.
        QVERIFY(test::exec(QStringLiteral("DROP TRIGGER t_refuse_job ON a_wtjh2")));
        QVERIFY(test::exec(QStringLiteral("DROP FUNCTION t_refuse_job()")));
        QVERIFY2(!rec.texts().contains(QStringLiteral("保存成功!")), qPrintable(rec.texts().join(u'|')));
        QVERIFY(rec.texts().join(u'|').contains(QStringLiteral("job refused by test")));
        QVERIFY(!core::Db().inTransaction());
        // Looks for the row under its old number MF1, so the check covers both halves: the number
        // is unchanged and the remark is still null.
        QCOMPARE(stored(QStringLiteral("SELECT coalesce(td_remark2, '<null>') FROM a_tdfyxx WHERE ywlsh = ? AND awbno = 'MF1'"),
                        {job}),
                 QStringLiteral("<null>"));
        rec.clear();
        // Nothing is typed again in between. The second save finds the remark and the new number
        // still counted as unsaved edits and writes both.
        w->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(stored(QStringLiteral("SELECT td_remark2 FROM a_tdfyxx WHERE ywlsh = ? AND awbno = 'MF2'"), {job}),
                 QStringLiteral("改过的备注"));
        QCOMPARE(stored(QStringLiteral("SELECT mawb FROM a_wtjh2 WHERE ywlsh = ?"), {job}), QStringLiteral("MF2"));
    }

    // Saving and clearing a bill need the bill flow's right for the bill's
    // job, and a finished or cancelled job keeps its bills.
    void writeRights_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("allowed");
        // Saving and clearing run through the same four cases. The states are 新建 for a new job,
        // 已结束 for a finished and 已取消 for a cancelled one.
        for (const char *command : {"save", "clear"}) {
            QTest::addRow("%s: with the right", command) << "ADMIN" << command << "新建" << true;
            QTest::addRow("%s: no roles", command) << "BNOBODY" << command << "新建" << false;
            QTest::addRow("%s: finished job", command) << "ADMIN" << command << "已结束" << false;
            QTest::addRow("%s: cancelled job", command) << "ADMIN" << command << "已取消" << false;
        }
    }
    void writeRights()
    {
        QFETCH(QString, user);
        QFETCH(QString, command);
        QFETCH(QString, state);
        QFETCH(bool, allowed);
        static int serial = 0;
        const QString job = QStringLiteral("BRT-%1").arg(++serial);
        // This user has an empty role list and so no right at all. He is inserted for each data
        // row, with a repeated insert doing nothing.
        test::exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, depid, nullity, issales) "
                                  "VALUES ('BNOBODY', '无权限', '', '01', 1, 0) ON CONFLICT DO NOTHING"));
        makeJob(job, QStringLiteral("空运出口"), QStringLiteral("MR1"), QStringLiteral("HR1"));
        makeBill(job, QStringLiteral("MR1"), 0);
        makeBill(job, QStringLiteral("HR1"), 1);
        // The state is kept as text in the job row, and refusals quote that text.
        QVERIFY(test::exec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = ? WHERE ywlsh = ?"), {state, job}));
        core::editLogin().userId = user;
        core::ResetRightsCache();
        // The guard is set up directly after the switch, because a failing check leaves the slot
        // early and the following ones would otherwise run as a user without rights.
        const auto restore = qScopeGuard([] {
            core::editLogin().userId = QStringLiteral("ADMIN");
            core::ResetRightsCache();
        });
        // Opened, filled and edited under the restricted user: the right is asked when a command
        // writes, not when a bill is looked at.
        auto w = openBills<FrmGuide>(job);
        w->combo(QStringLiteral("cboHAWB"))->setEditText(QStringLiteral("HR1"));
        w->ChooseNumber();
        setText(*w, "txtTD_REMARK2", QStringLiteral("权限"));
        test::MessageRecorder rec;
        // Clearing asks for confirmation first. With the Yes at hand, a refusal in the clear rows
        // comes from the rights check and not from an unanswered question.
        rec.queueAnswer(ui::Answer::Yes);
        w->runToolCommand(command == u"save" ? QStringLiteral("CmdOk") : QStringLiteral("CmdDel"));
        // Whether the command took effect is read from the table and not from the message: the
        // remark is stored, or the row is gone.
        const bool done = command == u"save"
            ? stored(QStringLiteral("SELECT coalesce(td_remark2, '') FROM a_tdfyxx WHERE ywlsh = ? AND awbno = 'HR1'"), {job})
                  == QStringLiteral("权限")
            : test::count(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE ywlsh = ? AND awbno = 'HR1'"), {job}) == 0;
        QCOMPARE(done, allowed);
        // The one reason that holds: the job's state, else the right.
        // A user of no business is refused for the job's business first.
        if (!allowed)
            QCOMPARE(rec.texts().value(0),
                     user == u"BNOBODY" ? QStringLiteral("工作号 %1 属于“空运出口”业务，当前用户没有该业务的权限，不能进行此操作！").arg(job)
                     : state == u"新建" ? core::kNoRightText
                                        : QStringLiteral("工作号 %1 的状态为“%2”，不能进行此操作！").arg(job, state));
    }

    // Each business's bills answer to that business's bill module: the right
    // over one business's bills writes none of another's.
    void writeRightPerBusiness_data()
    {
        QTest::addColumn<QString>("business");
        QTest::addColumn<QString>("module"); // the one bill module the role holds N of
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("allowed");
        // Three commands times four pairs of business and right. 'new' is included because
        // beginning a bill is already refused without the right, though it writes nothing by
        // itself.
        for (const char *command : {"save", "clear", "new"}) {
            QTest::addRow("air bill, air right, %s", command) << "空运出口" << "00010055" << command << true;
            QTest::addRow("air bill, sea right, %s", command) << "空运出口" << "00210055" << command << false;
            QTest::addRow("sea bill, sea right, %s", command) << "海运出口" << "00210055" << command << true;
            QTest::addRow("sea bill, air right, %s", command) << "海运出口" << "00010055" << command << false;
        }
    }
    void writeRightPerBusiness()
    {
        QFETCH(QString, business);
        QFETCH(QString, module);
        QFETCH(QString, command);
        QFETCH(bool, allowed);
        static int serial = 0;
        const QString job = QStringLiteral("BPB-%1").arg(++serial);
        // The user has the one role 31, whose rights are written anew for each data row.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, depid, nullity, issales) "
                                          "VALUES ('BONEBIZ', '一种业务', '31;', '01', 1, 0) ON CONFLICT DO NOTHING")));
        // Rights left by the previous data row must go first, or the role would gather both
        // modules and no row would be refused. The insert that follows also gives the role the job
        // module of the same business: left('00210055', 4) || '0020' is 00210020.
        QVERIFY(test::exec(QStringLiteral("DELETE FROM inf_role_mode WHERE rolecodeid = 31")));
        // The bill module's business is the user's one business.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES (31, ?, ';N0', 1),"
                                          " (31, left(?, 4) || '0020', ';F1', 1)"),
                           {module, module}));
        makeJob(job, business, QStringLiteral("MP1"), QStringLiteral("HP1"));
        makeBill(job, QStringLiteral("MP1"), 0);
        makeBill(job, QStringLiteral("HP1"), 1);
        core::editLogin().userId = QStringLiteral("BONEBIZ");
        core::ResetRightsCache();
        const auto restore = qScopeGuard([] {
            core::editLogin().userId = QStringLiteral("ADMIN");
            core::ResetRightsCache();
        });
        // The window type follows the business of the job, so a row with the other module's right
        // fails because of the right and not because of an unsuitable window.
        std::unique_ptr<BillWindow> w;
        if (business == u"空运出口")
            w = openBills<FrmGuide>(job);
        else
            w = openBills<FrmGuideSea>(job);
        w->combo(QStringLiteral("cboHAWB"))->setEditText(QStringLiteral("HP1"));
        w->ChooseNumber();
        setText(*w, "txtTD_REMARK2", QStringLiteral("业务"));
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        // The three command words of the data rows correspond to the tool keys CmdOk, CmdDel and
        // CMDNEW.
        const QString key = command == u"save" ? QStringLiteral("CmdOk") : command == u"clear" ? QStringLiteral("CmdDel")
                                                                                              : QStringLiteral("CMDNEW");
        w->runToolCommand(key);
        // A new bill is begun (its number box emptied for typing) or refused
        // at the press, before anything is typed.
        const bool done = command == u"save"
            ? stored(QStringLiteral("SELECT coalesce(td_remark2, '') FROM a_tdfyxx WHERE ywlsh = ? AND awbno = 'HP1'"), {job})
                  == QStringLiteral("业务")
            : command == u"clear"
            ? test::count(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE ywlsh = ? AND awbno = 'HP1'"), {job}) == 0
            : w->numberText().isEmpty();
        QCOMPARE(done, allowed);
        // The whole list is compared, so the refusal must be the sole message; it names the job
        // and its business.
        if (!allowed)
            QCOMPARE(rec.texts(),
                     QStringList{QStringLiteral("工作号 %1 属于“%2”业务，当前用户没有该业务的权限，不能进行此操作！").arg(job, business)});
    }

    // The right is asked with the job of the bill as loaded: a finished
    // job's bill is not written by typing an open job over its job box.
    void billRightFollowsTheLoadedBill()
    {
        // The finished job owns the bill HB1; the open one exists merely so that its number can be
        // typed.
        const QString done = QStringLiteral("BLB-DONE"), open = QStringLiteral("BLB-OPEN");
        makeJob(done, QStringLiteral("空运出口"), QStringLiteral("MB1"), QStringLiteral("HB1"));
        makeBill(done, QStringLiteral("MB1"), 0);
        makeBill(done, QStringLiteral("HB1"), 1);
        makeJob(open, QStringLiteral("空运出口"), QStringLiteral("MB2"), QStringLiteral("HB2"));
        QVERIFY(test::exec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = '已结束' WHERE ywlsh = ?"), {done}));
        auto w = openBills<FrmGuide>(done);
        w->combo(QStringLiteral("cboHAWB"))->setEditText(QStringLiteral("HB1"));
        w->ChooseNumber();
        // The job box can be typed into, so the window must not take its text as the bill's owner
        // when it asks for the right.
        setText(*w, "txtYWLSH", open);
        setText(*w, "txtTD_REMARK2", QStringLiteral("换号"));
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        w->runToolCommand(QStringLiteral("CmdOk"));
        // The refusal names BLB-DONE, the job the bill was loaded from, although the box now shows
        // BLB-OPEN.
        QCOMPARE(rec.texts().value(0), QStringLiteral("工作号 %1 的状态为“已结束”，不能进行此操作！").arg(done));
        // Counts over all jobs, since a save that followed the box would have put the remark under
        // the other one.
        QCOMPARE(test::count(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE td_remark2 = '换号'")), 0);
    }

    void houseBillsKeepEachOther()
    {
        const QString job = QStringLiteral("HOU-1");
        // Two house numbers in one field, one per line. The line break is part of the stored value
        // and is compared below.
        makeJob(job, QStringLiteral("空运出口"), QStringLiteral("MH"), QStringLiteral("H1\r\nH2"));
        makeBill(job, QStringLiteral("MH"), 0);
        makeBill(job, QStringLiteral("H1"), 1);
        makeBill(job, QStringLiteral("H2"), 1);
        link(job, QStringLiteral("MH"), QStringLiteral("H1"));
        link(job, QStringLiteral("MH"), QStringLiteral("H2"));
        auto w = openBills<FrmGuide>(job);
        w->combo(QStringLiteral("cboHAWB"))->setEditText(QStringLiteral("H2"));
        w->ChooseNumber();
        setText(*w, "txtTD_HB", QStringLiteral("CA999"));
        test::MessageRecorder rec;
        w->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        const QVariantList key{job};
        // Saving H2 under its own number must leave the list of houses alone. Writing the window's
        // single number there would drop H1.
        QCOMPARE(stored(QStringLiteral("SELECT hawb FROM a_wtjh2 WHERE ywlsh = ?"), key), QStringLiteral("H1\r\nH2"));
        QCOMPARE(stored(QStringLiteral("SELECT td_hb FROM a_tdfyxx WHERE ywlsh = ? AND awbno = 'H2'"), key),
                 QStringLiteral("CA999"));
        QCOMPARE(stored(QStringLiteral("SELECT td_hb FROM a_tdfyxx WHERE ywlsh = ? AND awbno = 'H1'"), key),
                 QStringLiteral("HB-H1"));
        // H1 loaded and saved under a new number: only H1's line and link change.
        w->combo(QStringLiteral("cboHAWB"))->setEditText(QStringLiteral("H1"));
        // Loads H1, which makes it the bill that the typed number H1B then renames.
        w->ChooseNumber();
        w->combo(QStringLiteral("cboHAWB"))->setEditText(QStringLiteral("H1B"));
        rec.clear();
        w->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        // The renamed line keeps its place in the list, so 'H1', 'H2' becomes 'H1B', 'H2' in both
        // header columns.
        QCOMPARE(stored(QStringLiteral("SELECT hawb || '|' || hawbbh FROM a_wtjh2 WHERE ywlsh = ?"), key),
                 QStringLiteral("H1B\r\nH2|H1B\r\nH2"));
        QCOMPARE(stored(QStringLiteral("SELECT hawb FROM a_qtxx WHERE ywlsh = ?"), key), QStringLiteral("H1B\r\nH2"));
        QCOMPARE(stored(QStringLiteral("SELECT string_agg(hawb, ',' ORDER BY hawb) FROM a_mawb2hawb WHERE ywlsh = ?"), key),
                 QStringLiteral("H1B,H2"));
    }

    void seaCopyBack()
    {
        // A sea bill saved as the job's master passes its cargo data on to the job header. The
        // bill begins with weight 100 and the job with 350.5.
        const QString job = QStringLiteral("SEA-1");
        makeJob(job, QStringLiteral("海运出口"), QStringLiteral("MSEA"));
        makeBill(job, QStringLiteral("MSEA"), 0);
        auto w = openBills<FrmGuideSea>(job);
        QCOMPARE(w->numberText(), QStringLiteral("MSEA"));
        setText(*w, "txtTD_MZ", QString());
        setText(*w, "txtTD_ZYGDM", QString());
        setText(*w, "txtTD_TDHWMS", QStringLiteral("MEN'S SHIRTS"));
        setText(*w, "txtTD_JS", QStringLiteral("25"));
        test::MessageRecorder rec;
        w->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        const QVariantList key{job};
        // Emptied figures become NULL in the bill and in the job.
        QCOMPARE(stored(QStringLiteral("SELECT td_mz FROM a_tdfyxx WHERE ywlsh = ?"), key), QStringLiteral("<null>"));
        QCOMPARE(stored(QStringLiteral("SELECT mz FROM a_wtjh2 WHERE ywlsh = ?"), key), QStringLiteral("<null>"));
        // The code box was emptied as well, yet the job keeps CNSHA. An emptied weight clears the
        // job's weight, but this blank does not wipe the job's code.
        QCOMPARE(stored(QStringLiteral("SELECT zygdm FROM a_wtjh2 WHERE ywlsh = ?"), key), QStringLiteral("CNSHA"));
        QCOMPARE(stored(QStringLiteral("SELECT tydhwms || '/' || js FROM a_wtjh2 WHERE ywlsh = ?"), key),
                 QStringLiteral("MEN'S SHIRTS/25"));
    }

    // After its own save the window shows the cargo figures as typed, not
    // with the column's four decimals.
    void figuresAfterSave_data()
    {
        // The data tags are the Chinese labels for pieces, volume and gross weight. The job number
        // is built from the box name, which keeps the three rows apart.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::newRow("件数") << "txtTD_JS" << "120";
        QTest::newRow("体积") << "txtTD_TJ" << "18.75";
        QTest::newRow("毛重") << "txtTD_MZ" << "2500.5";
    }
    void figuresAfterSave()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        const QString job = QStringLiteral("FIG-") + box;
        makeJob(job, QStringLiteral("海运出口"), QStringLiteral("M") + job);
        makeBill(job, QStringLiteral("M") + job, 0);
        auto w = openBills<FrmGuideSea>(job);
        // Held in a variable of its own because constData() points into it, and the pointer is
        // used several times below.
        const QByteArray name = box.toLatin1();
        setText(*w, name.constData(), typed);
        test::MessageRecorder rec;
        w->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        // A gross weight typed as 2500.5 must not turn into 2500.5000 when the window takes over
        // the saved row.
        QCOMPARE(text(*w, name.constData()), typed);
        // Opened again, the same.
        auto again = openBills<FrmGuideSea>(job);
        // A newly opened window formats the value from the database, a different path from the one
        // that keeps the typed text, and must give the same result.
        QCOMPARE(text(*again, name.constData()), typed);
    }

    // Two windows on one bill, as on two desks: both change the goods
    // description. The second save is refused naming the field, writes
    // nothing (neither the bill nor its copy into the job) and keeps its
    // edit in the window.
    void twoWindowsOnOneBill()
    {
        const QString job = QStringLiteral("TWO-1");
        makeJob(job, QStringLiteral("海运出口"), QStringLiteral("MTWO"));
        makeBill(job, QStringLiteral("MTWO"), 0);
        auto first = openBills<FrmGuideSea>(job);
        // Declared outside the block, so the second window outlives the scope in which the desk is
        // switched.
        decltype(first) second;
        {
            // The switch lasts as long as this object. Opening and, further down, saving the
            // second window each need a scope of their own, while the first window works as the
            // usual desk in between.
            const test::AtSecondDesk atSecond;
            second = openBills<FrmGuideSea>(job);
        }
        QCOMPARE(first->numberText(), QStringLiteral("MTWO"));
        QCOMPARE(second->numberText(), QStringLiteral("MTWO"));
        setText(*first, "txtTD_TDHWMS", QStringLiteral("FIRST DESK"));
        setText(*second, "txtTD_TDHWMS", QStringLiteral("SECOND DESK"));
        test::MessageRecorder rec;
        first->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        rec.clear();
        {
            const test::AtSecondDesk atSecond;
            second->runToolCommand(QStringLiteral("CmdOk"));
        }
        const QString said = rec.texts().join(u'|');
        QVERIFY2(!rec.texts().contains(QStringLiteral("保存成功!")), qPrintable(said));
        // 货物描述 is the label of the goods description; the refusal has to tell the clerk which box
        // is in conflict.
        QVERIFY2(said.contains(QStringLiteral("货物描述")), qPrintable(said));
        QVERIFY(!core::Db().inTransaction());
        const QVariantList key{job};
        QCOMPARE(stored(QStringLiteral("SELECT td_tdhwms FROM a_tdfyxx WHERE ywlsh = ?"), key), QStringLiteral("FIRST DESK"));
        // The sea bill also copies to the job, so the job must still hold the first desk's text. A
        // refusal of the bill alone would leave the two different.
        QCOMPARE(stored(QStringLiteral("SELECT tydhwms FROM a_wtjh2 WHERE ywlsh = ?"), key), QStringLiteral("FIRST DESK"));
        QCOMPARE(text(*second, "txtTD_TDHWMS"), QStringLiteral("SECOND DESK"));
        // The first window saves again: its own save is no change made elsewhere.
        rec.clear();
        // After saving, the first window must compare with the row it has just written. If it
        // still compared with the values from its opening, its own change would look like someone
        // else's.
        setText(*first, "txtTD_TDHWMS", QStringLiteral("FIRST DESK AGAIN"));
        first->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(stored(QStringLiteral("SELECT td_tdhwms FROM a_tdfyxx WHERE ywlsh = ?"), key),
                 QStringLiteral("FIRST DESK AGAIN"));
    }

    // A sea bill window opened before the job window saved: its save
    // copies into the job only the boxes its clerk changed, each against the
    // job as the bill window found it; the job keeps the other desk's edits.
    void staleBillWindowKeepsTheJobsEdits_data()
    {
        QTest::addColumn<QString>("elsewhere"); // job window, or a write of the job row alone
        QTest::addColumn<QString>("box");       // the bill box this desk changes
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");   // "" saved
        QTest::addColumn<QString>("job");       // hb|js|mz|tydhwms afterwards
        QTest::addColumn<QString>("bill");      // td_hb|td_js|td_mz|td_tdhwms afterwards
        // The other desk's save changed vessel, count and weight in job and bill; this desk
        // changes the goods text only. The result combines both, NEW VESSEL, 66, 666 and B GOODS,
        // with nothing refused.
        QTest::newRow("goods text after the job's save")
            << "job window" << "txtTD_TDHWMS" << "B GOODS" << ""
            << "NEW VESSEL|66|666|B GOODS" << "NEW VESSEL|66.0|666.0|B GOODS";
        // Here both desks changed the same value: the job's save had copied 666 into the bill
        // before this desk typed 777. The conflict lies in the bill, so the message names the
        // weight without mentioning the job.
        QTest::newRow("the figure the job's save copied")
            << "job window" << "txtTD_MZ" << "777" << "以下内容已被其他用户修改：毛重"
            << "NEW VESSEL|66|666|COTTON" << "NEW VESSEL|66.0|666.0|COTTON";
        // The job's weight became 999 while the bill still has 1311. This desk did not touch the
        // weight, so neither figure is carried over to the other; just the goods text goes to
        // both.
        QTest::newRow("goods text after a write of the job alone")
            << "job row" << "txtTD_TDHWMS" << "B GOODS" << ""
            << "COSCO PRIDE|19|999|B GOODS" << "COSCO PRIDE|19.0|1311.0|B GOODS";
        // The bill row itself is unchanged, but its copy would overwrite the job's 999. The
        // message begins with 工作号中, 'in the job', and the bill is not written either: its weight
        // stays 1311.0.
        QTest::newRow("the figure written in the job alone")
            << "job row" << "txtTD_MZ" << "777" << "工作号中以下内容已被其他用户修改：毛重"
            << "COSCO PRIDE|19|999|COTTON" << "COSCO PRIDE|19.0|1311.0|COTTON";
        // Named by the bill window's box, not by the job's column it goes to.
        QTest::newRow("the goods written in the job alone")
            << "job goods" << "txtTD_TDHWMS" << "B GOODS" << "工作号中以下内容已被其他用户修改：提单货物描述"
            << "COSCO PRIDE|19|1311|LINEN" << "COSCO PRIDE|19.0|1311.0|COTTON";
    }
    void staleBillWindowKeepsTheJobsEdits()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, job);
        QFETCH(QString, bill);
        static int serial = 0;
        const QString no = QStringLiteral("SBW-%1").arg(++serial);
        makeJob(no, QStringLiteral("海运出口"), QStringLiteral("MB") + no);
        // Job and bill start out equal, COSCO PRIDE, 19, 1311 and COTTON, so each later difference
        // comes from one of the two desks.
        QVERIFY(test::exec(QStringLiteral("UPDATE a_wtjh2 SET hb = 'COSCO PRIDE', js = '19', mz = '1311', tydhwms = 'COTTON' "
                                          "WHERE ywlsh = ?"), {no}));
        QVERIFY(test::exec(QStringLiteral("INSERT INTO a_tdfyxx (ywlsh, awbno, type1, td_hb, td_js, td_mz, td_tdhwms) "
                                          "VALUES (?, ?, 0, 'COSCO PRIDE', 19, 1311, 'COTTON')"), {no, QStringLiteral("MB") + no}));
        // Opened before the other write, which makes this window the stale one; the values it read
        // here are what its save compares with.
        auto deskB = openBills<FrmGuideSea>(no);
        QCOMPARE(deskB->numberText(), QStringLiteral("MB") + no);
        test::MessageRecorder rec;
        if (elsewhere == u"job window") {
            // Another desk's job window.
            const test::AtSecondDesk atSecond;
            auto deskA = openJob(no, QStringLiteral("00210020"));
            deskA->form()->txtHB->setText(QStringLiteral("NEW VESSEL"));
            deskA->form()->TxtJS->setText(QStringLiteral("66"));
            deskA->form()->TxtMZ->setText(QStringLiteral("666"));
            QVERIFY2(deskA->SaveJob(), qPrintable(rec.texts().join(u'|')));
        } else if (elsewhere == u"job goods") {
            QVERIFY(test::exec(QStringLiteral("UPDATE a_wtjh2 SET tydhwms = 'LINEN' WHERE ywlsh = ?"), {no}));
        } else {
            QVERIFY(test::exec(QStringLiteral("UPDATE a_wtjh2 SET mz = '999' WHERE ywlsh = ?"), {no}));
        }
        // The other desk's own success message must not be counted with those of this save.
        rec.clear();
        setText(*deskB, box.toLatin1().constData(), typed);
        deskB->runToolCommand(QStringLiteral("CmdOk"));
        // Saved or refused, the clerk gets one message; a success text together with a refusal
        // would fail here.
        QCOMPARE(rec.count(), 1);
        if (refusal.isEmpty())
            QCOMPARE(rec.lastText(), QStringLiteral("保存成功!"));
        else
            QVERIFY2(rec.lastText().startsWith(refusal), qPrintable(rec.lastText()));
        QVERIFY(!core::Db().inTransaction());
        // concat_ws leaves out nulls together with their separator, so a value lost in the job
        // would shorten the line and show up in the comparison.
        QCOMPARE(stored(QStringLiteral("SELECT concat_ws('|', hb, js, mz, tydhwms) FROM a_wtjh2 WHERE ywlsh = ?"), {no}), job);
        // The bill's figures are cast to one decimal, which is why the expected text has 19.0 here
        // and 19 for the job, whose figures are read as stored.
        QCOMPARE(stored(QStringLiteral("SELECT concat_ws('|', td_hb, td_js::numeric(18,1), td_mz::numeric(18,1), td_tdhwms) "
                                       "FROM a_tdfyxx WHERE ywlsh = ?"), {no}),
                 bill);
        if (!refusal.isEmpty()) // the refused window keeps its edit
            QCOMPARE(text(*deskB, box.toLatin1().constData()), typed);
    }

    // A new bill takes the job's figures and package unit; saved with the
    // unit untouched, the job keeps its unit; a unit the clerk clears is
    // cleared in the job too.
    void newBillTakesTheJobsUnit_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::newRow("unit untouched") << false;
        QTest::newRow("unit cleared") << true;
    }
    void newBillTakesTheJobsUnit()
    {
        QFETCH(bool, clear);
        const QString no = clear ? QStringLiteral("UNIT-2") : QStringLiteral("UNIT-1");
        makeJob(no, QStringLiteral("海运出口"), QStringLiteral("M") + no);
        // Count and unit are separate columns here; the text '12 CTNS' from makeJob would put the
        // unit into the count.
        QVERIFY(test::exec(QStringLiteral("UPDATE a_wtjh2 SET js = '120', jsdw = 'CTNS' WHERE ywlsh = ?"), {no}));
        auto w = openBills<FrmGuideSea>(no);
        QCOMPARE(w->numberText(), QStringLiteral("M") + no);
        QCOMPARE(text(*w, "txtTD_JS"), QStringLiteral("120"));
        QCOMPARE(text(*w, "txtJSDW"), QStringLiteral("CTNS"));
        // Gives the save an edit that has nothing to do with the unit, so the first data row shows
        // what becomes of a unit nobody touched.
        setText(*w, "txtTD_REMARK2", QStringLiteral("新提单"));
        if (clear)
            setText(*w, "txtJSDW", QString());
        test::MessageRecorder rec;
        w->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        const QString unit = clear ? QString() : QStringLiteral("CTNS");
        // coalesce makes a null and an empty unit equal, since either counts as cleared. Job and
        // bill have to agree in both data rows.
        QCOMPARE(stored(QStringLiteral("SELECT coalesce(jsdw, '') FROM a_wtjh2 WHERE ywlsh = ?"), {no}), unit);
        QCOMPARE(stored(QStringLiteral("SELECT coalesce(jsdw, '') FROM a_tdfyxx WHERE ywlsh = ?"), {no}), unit);
        QCOMPARE(stored(QStringLiteral("SELECT js FROM a_wtjh2 WHERE ywlsh = ?"), {no}), QStringLiteral("120"));
    }

    // Two windows on one bill: one deletes it; the other, changing an
    // unrelated box, does not put it back.
    void deletedBillIsNotPutBack_data()
    {
        QTest::addColumn<bool>("sea");
        QTest::newRow("air bill window") << false;
        QTest::newRow("sea bill window") << true;
    }
    void deletedBillIsNotPutBack()
    {
        QFETCH(bool, sea);
        const QString no = sea ? QStringLiteral("DEL-2") : QStringLiteral("DEL-1");
        const QString house = QStringLiteral("H") + no;
        makeJob(no, sea ? QStringLiteral("海运出口") : QStringLiteral("空运出口"), QStringLiteral("M") + no, house);
        makeBill(no, QStringLiteral("M") + no, 0);
        makeBill(no, house, 1);
        link(no, QStringLiteral("M") + no, house);
        // Both desks open the bill in the same way and pick the house, so they hold the same row
        // before one of them deletes it.
        const auto open = [&]() -> std::unique_ptr<BillWindow> {
            std::unique_ptr<BillWindow> w;
            if (sea)
                w = openBills<FrmGuideSea>(no);
            else
                w = openBills<FrmGuide>(no);
            w->combo(QStringLiteral("cboHAWB"))->setEditText(house);
            w->ChooseNumber();
            return w;
        };
        // This desk loads the bill while it still exists and keeps it open through the deletion.
        auto deskA = open();
        test::MessageRecorder rec;
        {
            const test::AtSecondDesk atB;
            auto deskB = open();
            // Deleting asks for confirmation; the Yes is queued beforehand because the question
            // comes up inside the command.
            rec.queueAnswer(ui::Answer::Yes);
            deskB->runToolCommand(QStringLiteral("CmdDel"));
        }
        QVERIFY2(rec.texts().contains(QStringLiteral("该提单信息删除成功！请继续……")), qPrintable(rec.texts().join(u'|')));
        rec.clear();
        setText(*deskA, "txtTD_TDHWMS", QStringLiteral("A GOODS"));
        deskA->runToolCommand(QStringLiteral("CmdOk"));
        // An UPDATE that finds no row must not become an INSERT. The refusal names the house
        // number and says that nothing was written.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("提单 %1 已被其他用户删除。\n本次保存未写入。").arg(house)});
        QVERIFY(!core::Db().inTransaction());
        QCOMPARE(test::count(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE ywlsh = ? AND awbno = ?"), {no, house}), 0);
        // The link went with the deleted bill and must not come back either, or the number list
        // would offer a number without a row.
        QCOMPARE(test::count(QStringLiteral("SELECT count(*) FROM a_mawb2hawb WHERE ywlsh = ? AND hawb = ?"), {no, house}), 0);
        QCOMPARE(text(*deskA, "txtTD_TDHWMS"), QStringLiteral("A GOODS"));
    }

    // The job window's save is whole: when its copy into the bills meets a
    // bill value another desk changed, nothing of the job is written, and
    // the one message names the box by the job window's label.
    void jobSaveRefusedByItsBillCopyWritesNothing()
    {
        // Two houses matter here: with more than one, a house's figures are not copied to the job,
        // so the other desk's vessel stays in bill HW1 and the job header remains at MU581.
        const QString no = QStringLiteral("WHOLE-1");
        makeJob(no, QStringLiteral("海运出口"), QStringLiteral("MW1"), QStringLiteral("HW1\r\nHW2"));
        makeBill(no, QStringLiteral("MW1"), 0);
        makeBill(no, QStringLiteral("HW1"), 1);
        makeBill(no, QStringLiteral("HW2"), 1);
        // Opened first, so it does not know about the vessel that the bill window stores below.
        auto jobWindow = openJob(no, QStringLiteral("00210020"));
        // The bill is saved at another desk.
        auto bills = test::atSecondDesk([&] { return openBills<FrmGuideSea>(no); });
        bills->combo(QStringLiteral("cboHAWB"))->setEditText(QStringLiteral("HW1"));
        bills->ChooseNumber();
        setText(*bills, "txtTD_HB", QStringLiteral("HOUSE VESSEL"));
        test::MessageRecorder rec;
        test::atSecondDesk([&] { bills->runToolCommand(QStringLiteral("CmdOk")); });
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        rec.clear();
        jobWindow->form()->txtHB->setText(QStringLiteral("JOB VESSEL"));
        // The order number has no part in the conflict. It is edited to show that the refused copy
        // into the bills also holds back the parts of the job that could have been written.
        jobWindow->form()->txtWTBH->setText(QStringLiteral("WT-NEW"));
        // Should the save ask whether to go on, the answer is No; the count below expects the
        // refusal to be the one message.
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!jobWindow->SaveJob());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("提单中以下内容已被其他用户修改：船名航次\n本次保存未写入")),
                 qPrintable(rec.lastText()));
        // 航班 is the word for a flight. The field must be named as this window labels it, 船名航次,
        // vessel and voyage.
        QVERIFY(!rec.lastText().contains(QStringLiteral("航班")));
        QVERIFY(!core::Db().inTransaction());
        QCOMPARE(stored(QStringLiteral("SELECT wtbh || '|' || hb FROM a_wtjh2 WHERE ywlsh = ?"), {no}),
                 QStringLiteral("WT-WHOLE-1|MU581"));
        // Neither HW2 nor MW1 has the job's new vessel, although only HW1 was in conflict: the
        // copy goes to all bills or to none.
        QCOMPARE(stored(QStringLiteral("SELECT string_agg(awbno || '=' || td_hb, ',' ORDER BY awbno) FROM a_tdfyxx WHERE ywlsh = ?"),
                        {no}),
                 QStringLiteral("HW1=HOUSE VESSEL,HW2=HB-HW2,MW1=HB-MW1"));
        // The edits stay for the next save.
        QCOMPARE(jobWindow->form()->txtWTBH->text(), QStringLiteral("WT-NEW"));
    }

    // A job window opened before the master number was renamed in the bill
    // window links a new house number under the number the job holds now.
    void newHouseLinkedUnderTheStoredMaster()
    {
        const QString no = QStringLiteral("LNK-1");
        makeJob(no, QStringLiteral("空运出口"), QStringLiteral("MBAE6"));
        makeBill(no, QStringLiteral("MBAE6"), 0);
        // Keeps MBAE6 as its master number through everything that follows, since it is never
        // loaded again.
        auto jobWindow = openJob(no, QStringLiteral("00010020"));
        // The master is renamed at another desk.
        auto bills = test::atSecondDesk([&] { return openBills<FrmGuide>(no); });
        bills->combo(QStringLiteral("cboHAWB"))->setEditText(QStringLiteral("MBAE6"));
        bills->ChooseNumber();
        bills->combo(QStringLiteral("cboHAWB"))->setEditText(QStringLiteral("MBILL-X"));
        test::MessageRecorder rec;
        test::atSecondDesk([&] { bills->runToolCommand(QStringLiteral("CmdOk")); });
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        rec.clear();
        // Adds the job's first house number. The save has to create a link and needs a master
        // number for it: the window shows MBAE6, while the job now holds MBILL-X.
        jobs::FrmConsign::setControlText(jobWindow->form()->txtHAWB, QStringLiteral("HJOB-NEW"));
        QVERIFY2(jobWindow->SaveJob(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(stored(QStringLiteral("SELECT string_agg(mawb || '>' || hawb, ';') FROM a_mawb2hawb WHERE ywlsh = ?"), {no}),
                 QStringLiteral("MBILL-X>HJOB-NEW"));
        // The stale number in the window was not edited, so the save does not write it back over
        // the renamed one.
        QCOMPARE(stored(QStringLiteral("SELECT mawb FROM a_wtjh2 WHERE ywlsh = ?"), {no}), QStringLiteral("MBILL-X"));
    }

    // 增加 after a saved bill starts a bill of its own: a new house number
    // picked and saved stores that bill whole, leaves the one saved before
    // as it was, and links the new house under the job's master.
    void nextBillAfterASave_data()
    {
        QTest::addColumn<bool>("sea");
        QTest::addColumn<QString>("first"); // the bill saved before 增加
        QTest::newRow("air, after the master") << false << "MNX";
        QTest::newRow("air, after a house") << false << "HNX1";
        QTest::newRow("sea, after the master") << true << "MNX";
        QTest::newRow("sea, after a house") << true << "HNX1";
    }
    void nextBillAfterASave()
    {
        QFETCH(bool, sea);
        QFETCH(QString, first);
        // Built from window and first letter of the bill: NX-AM, NX-AH, NX-SM and NX-SH.
        const QString job = QStringLiteral("NX-%1%2").arg(sea ? u'S' : u'A').arg(first.left(1));
        makeJob(job, sea ? QStringLiteral("海运出口") : QStringLiteral("空运出口"), QStringLiteral("MNX"),
                QStringLiteral("HNX1"));
        makeBill(job, QStringLiteral("MNX"), 0);
        makeBill(job, QStringLiteral("HNX1"), 1);
        link(job, QStringLiteral("MNX"), QStringLiteral("HNX1"));
        // A plain count, since the new bill begun below takes its figures from the job.
        test::exec(QStringLiteral("UPDATE a_wtjh2 SET js = '12' WHERE ywlsh = ?"), {job});
        std::unique_ptr<BillWindow> w;
        if (sea)
            w = openBills<FrmGuideSea>(job);
        else
            w = openBills<FrmGuide>(job);
        auto *number = w->combo(QStringLiteral("cboHAWB"));
        number->setEditText(first);
        w->ChooseNumber();
        setText(*w, "txtTD_REMARK2", QStringLiteral("first saved"));
        test::MessageRecorder rec;
        w->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        const QVariantList key{job};
        // Lists number, type and remark of the bills. The expression awbno = 'HNX2' is false
        // before true, so HNX2 sorts last and the expected text is the earlier list with one entry
        // added. coalesce is needed because joining with a null remark would drop the whole entry.
        const QString bills = QStringLiteral("SELECT string_agg(awbno || ':' || type1 || ':' || coalesce(td_remark2, ''),"
                                             " ',' ORDER BY awbno = 'HNX2', awbno) FROM a_tdfyxx"
                                             " WHERE ywlsh = ? AND delflag = 0");
        const QString before = stored(bills, key);

        rec.clear();
        // From here on the window must no longer hold the bill saved before. If it did, the number
        // typed next would rename that bill.
        w->runToolCommand(QStringLiteral("CMDNEW"));
        number->setEditText(QStringLiteral("HNX2"));
        w->ChooseNumber();
        QCOMPARE(w->combo(QStringLiteral("cboType"))->currentText(), QStringLiteral("副/分提单"));
        setText(*w, "txtTD_REMARK2", QStringLiteral("second"));
        w->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        // The first part is the list taken before CMDNEW, so it also shows that the earlier bill
        // kept its remark 'first saved'.
        QCOMPARE(stored(bills, key), QString(before + QStringLiteral(",HNX2:1:second")));
        // The flight comes from the job. The new row is stored with all its values, not just with
        // the remark typed for it.
        QCOMPARE(stored(QStringLiteral("SELECT td_hb FROM a_tdfyxx WHERE ywlsh = ? AND awbno = 'HNX2'"), key),
                 QStringLiteral("MU581"));
        QCOMPARE(w->numberText(), QStringLiteral("HNX2"));
        // Also after a house was saved first, the new house is linked under the master MNX and not
        // under that house.
        QCOMPARE(stored(QStringLiteral("SELECT string_agg(mawb || '>' || hawb, ';' ORDER BY hawb) FROM a_mawb2hawb"
                                       " WHERE ywlsh = ?"),
                        key),
                 QStringLiteral("MNX>HNX1;MNX>HNX2"));
        QCOMPARE(stored(QStringLiteral("SELECT hawb FROM a_wtjh2 WHERE ywlsh = ?"), key), QStringLiteral("HNX1\r\nHNX2"));
    }

    // A goods text the bills cannot hold is refused before the job is
    // written: one message, job and bills as they were.
    void jobGoodsTextTheBillsCannotHold_data()
    {
        QTest::addColumn<QString>("goods");
        // Two contents a bill column refuses for different reasons, one by its length and one
        // because PostgreSQL text cannot hold a NUL character.
        QTest::newRow("2,501 characters") << QString(2501, QLatin1Char('x'));
        QTest::newRow("a NUL") << (QStringLiteral("AB") + QChar(0) + QStringLiteral("CD"));
    }
    void jobGoodsTextTheBillsCannotHold()
    {
        QFETCH(QString, goods);
        static int serial = 0;
        const QString no = QStringLiteral("GDS-%1").arg(++serial);
        makeJob(no, QStringLiteral("海运出口"), QStringLiteral("M") + no);
        makeBill(no, QStringLiteral("M") + no, 0);
        auto w = openJob(no, QStringLiteral("00210020"));
        w->form()->TxtTYDHWMS->setPlainText(goods);
        // A valid edit beside the refused one; the check on wtbh shows it was held back together
        // with the goods text.
        w->form()->txtWTBH->setText(QStringLiteral("WT-CHANGED"));
        test::MessageRecorder rec;
        QVERIFY(!w->SaveJob());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("货物描述：提单不能保存此内容，本次未保存。")), qPrintable(rec.lastText()));
        // The job still has makeJob's text and order number, so the refusal came before or undid
        // every write to the job.
        QCOMPARE(stored(QStringLiteral("SELECT tydhwms || '|' || wtbh FROM a_wtjh2 WHERE ywlsh = ?"), {no}),
                 QStringLiteral("COTTON BLOUSES|WT-") + no);
        QCOMPARE(stored(QStringLiteral("SELECT coalesce(td_tdhwms, '') FROM a_tdfyxx WHERE ywlsh = ?"), {no}), QString());
    }

    void seaCopyBackOnlyFromMasterOrOnlyHouse_data()
    {
        QTest::addColumn<int>("houses");
        QTest::addColumn<bool>("copied");
        QTest::newRow("only house") << 1 << true;
        QTest::newRow("one of two houses") << 2 << false;
    }
    void seaCopyBackOnlyFromMasterOrOnlyHouse()
    {
        QFETCH(int, houses);
        QFETCH(bool, copied);
        const QString job = QStringLiteral("SEAH-%1").arg(houses);
        // The master number exists in the job without a bill row, so the houses are the job's only
        // bills.
        makeJob(job, QStringLiteral("海运出口"), QStringLiteral("MS%1").arg(houses));
        for (int i = 1; i <= houses; ++i)
            makeBill(job, QStringLiteral("HS%1").arg(i), 1);
        auto w = openBills<FrmGuideSea>(job);
        w->combo(QStringLiteral("cboHAWB"))->setEditText(QStringLiteral("HS1"));
        w->ChooseNumber();
        setText(*w, "txtTD_HB", QStringLiteral("HOUSE VESSEL"));
        test::MessageRecorder rec;
        w->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        // With one house its vessel stands for the whole shipment and goes to the job. With two,
        // HS1 speaks for a part of it, and the job keeps MU581.
        QCOMPARE(stored(QStringLiteral("SELECT hb FROM a_wtjh2 WHERE ywlsh = ?"), {job}),
                 copied ? QStringLiteral("HOUSE VESSEL") : QStringLiteral("MU581"));
    }

    // The sea bill's small pieces have their own column: the carrier's name
    // a new bill carries is neither shown under 小件数 nor overwritten.
    void seaInnerPieces_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("storedPieces");
        // The last column is what the table holds afterwards: the new count, null for an emptied
        // box, or the earlier 7 when the input is refused.
        QTest::newRow("count") << "300" << "保存成功!" << "300";
        QTest::newRow("emptied") << "" << "保存成功!" << "<null>";
        QTest::newRow("not whole") << "2.5" << "小件数必须是整数（不能有小数），请重新输入！" << "7";
        QTest::newRow("negative") << "-3" << "小件数不能是负数，请重新输入！" << "7";
    }
    void seaInnerPieces()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, storedPieces);
        const QString job = QStringLiteral("XJS-") + QString::fromLatin1(QTest::currentDataTag()).left(9);
        makeJob(job, QStringLiteral("海运出口"), QStringLiteral("MXJS"));
        makeBill(job, QStringLiteral("MXJS"), 0);
        // Sets both values the two windows must keep apart, the carrier's name and the small
        // pieces.
        QVERIFY(test::exec(QStringLiteral("UPDATE a_tdfyxx SET td_hkgsmc = '中远海运', td_xjs = 7 WHERE ywlsh = ?"), {job}));
        auto w = openBills<FrmGuideSea>(job);
        QCOMPARE(text(*w, "txtTD_XJS"), QStringLiteral("7"));
        // The window is never shown, so isVisible() would be false for each of its controls.
        // isVisibleTo() tells whether the control would appear together with the window.
        QVERIFY(w->control(QStringLiteral("txtTD_XJS"))->isVisibleTo(w.get()));
        QVERIFY(!w->control(QStringLiteral("txtTD_HKGSMC"))->isVisibleTo(w.get()));
        setText(*w, "txtTD_XJS", typed);
        test::MessageRecorder rec;
        w->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{message});
        const QVariantList key{job};
        // trim_scale removes trailing zeros, so the stored count compares as 300 whatever scale
        // the column has.
        QCOMPARE(stored(QStringLiteral("SELECT trim_scale(td_xjs)::text FROM a_tdfyxx WHERE ywlsh = ?"), key), storedPieces);
        QCOMPARE(stored(QStringLiteral("SELECT td_hkgsmc FROM a_tdfyxx WHERE ywlsh = ?"), key), QStringLiteral("中远海运"));
        // A refused count stays in the box for the next save.
        if (message != u"保存成功!")
            QCOMPARE(text(*w, "txtTD_XJS"), typed);
        // Opened again, the stored count; the air window neither shows nor
        // changes it.
        auto again = openBills<FrmGuideSea>(job);
        QCOMPARE(text(*again, "txtTD_XJS"), storedPieces == u"<null>" ? QString() : storedPieces);
        auto air = openBills<FrmGuide>(job);
        QVERIFY(!air->control(QStringLiteral("txtTD_XJS"))->isVisibleTo(air.get()));
        QVERIFY(air->control(QStringLiteral("txtTD_HKGSMC"))->isVisibleTo(air.get()));
        setText(*air, "txtTD_HB", QStringLiteral("AIR SAVE"));
        rec.clear();
        air->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        // The air window saves the same row without showing the count, so it must leave the column
        // out of its write and not store a blank.
        QCOMPARE(stored(QStringLiteral("SELECT trim_scale(td_xjs)::text FROM a_tdfyxx WHERE ywlsh = ?"), key), storedPieces);
    }

    void refusedValuesWriteNothing()
    {
        const QString job = QStringLiteral("BAD-1");
        makeJob(job, QStringLiteral("海运出口"), QStringLiteral("MBAD"));
        auto w = openBills<FrmGuideSea>(job);
        // Two faults at once: a text of 600 characters where 500 are allowed, and a count that is
        // not a number.
        setText(*w, "txtSHRTD", QString(600, u'C'));
        setText(*w, "txtTD_JS", QStringLiteral("abc"));
        test::MessageRecorder rec;
        w->runToolCommand(QStringLiteral("CmdOk"));
        // One message is shown, for the text box, while the red marking below covers both boxes.
        // The clerk sees each fault without going through a row of messages.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("错误数据,收货人提单最大长度不能超过500")});
        QCOMPARE(rec.last().title, QStringLiteral("提示\""));
        QVERIFY(isRed(*w, "txtSHRTD"));
        QVERIFY(isRed(*w, "txtTD_JS"));
        const QVariantList key{job};
        QCOMPARE(test::count(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE ywlsh = ?"), key), 0);
        // Nothing was written, so nothing reached the job either.
        QCOMPARE(stored(QStringLiteral("SELECT js FROM a_wtjh2 WHERE ywlsh = ?"), key), QStringLiteral("12 CTNS"));
    }

    void saveKeyChecks_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("no number") << "" << "请录入相应的提单编号!";
    }
    void saveKeyChecks()
    {
        QFETCH(QString, number);
        QFETCH(QString, message);
        const QString job = QStringLiteral("KEY-1");
        // A job without master number and bills leaves the number box blank, so the save has no
        // key to write under.
        makeJob(job, QStringLiteral("空运出口"), QString());
        auto w = openBills<FrmGuide>(job);
        w->combo(QStringLiteral("cboHAWB"))->setEditText(number);
        test::MessageRecorder rec;
        w->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(test::count(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE ywlsh = ?"), {job}), 0);
    }

    void clearBill_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("billsLeft");
        QTest::addColumn<int>("reloads");
        const QString q = QStringLiteral("确实要清空该提单信息吗？");
        QTest::newRow("yes") << "HC1" << true << QStringList{q, "该提单信息删除成功！请继续……"} << 1 << 1;
        QTest::newRow("no") << "HC1" << false << QStringList{q} << 2 << 1;
        // Even with a Yes there is nothing to delete: the window says so and both bills stay.
        QTest::newRow("no such bill") << "HC9" << true
                                      << QStringList{q, "没有找到该提单，没有删除任何提单信息。"} << 2 << 1;
    }
    void clearBill()
    {
        QFETCH(QString, number);
        QFETCH(bool, yes);
        QFETCH(QStringList, messages);
        QFETCH(int, billsLeft);
        QFETCH(int, reloads);
        const QString job = QStringLiteral("CLR-") + QString::fromLatin1(QTest::currentDataTag()).left(6);
        makeJob(job, QStringLiteral("空运出口"), QStringLiteral("MC1"));
        makeBill(job, QStringLiteral("MC1"), 0);
        makeBill(job, QStringLiteral("HC1"), 1);
        link(job, QStringLiteral("MC1"), QStringLiteral("HC1"));
        // JRLX 0 as from a main list, since the list behind the window is to be refreshed.
        auto w = openBills<FrmGuide>(job, 0);
        int reloaded = 0;
        // Stands in for the list that opened the window and counts how often it is asked to
        // reload. It is set after the opening, so only what the command causes is counted.
        w->SDFM.mfnGridReload = [&reloaded] { ++reloaded; };
        // The number is typed without ChooseNumber(), so the window still has MC1 loaded. Clearing
        // goes by the number in the box, which is why HC1 disappears or HC9 is reported as not
        // found.
        w->combo(QStringLiteral("cboHAWB"))->setEditText(number);
        setText(*w, "txtTD_REMARK2", QStringLiteral("unsaved"));
        test::MessageRecorder rec;
        rec.queueAnswer(yes ? ui::Answer::Yes : ui::Answer::No);
        w->runToolCommand(QStringLiteral("CmdDel"));
        QCOMPARE(rec.texts(), messages);
        QCOMPARE(rec.messages().first().buttons, ui::Buttons::YesNo);
        QCOMPARE(test::count(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE ywlsh = ?"), {job}), billsLeft);
        // The link belongs to the house bill and goes with it: with one bill left there is no
        // link, otherwise it is still there.
        QCOMPARE(test::count(QStringLiteral("SELECT count(*) FROM a_mawb2hawb WHERE ywlsh = ?"), {job}),
                 billsLeft == 1 ? 0 : 1);
        QCOMPARE(reloaded, reloads);
        // The bill is read again from the database in every case.
        QCOMPARE(text(*w, "txtTD_REMARK2"), QString());
    }

    void commandsNeedingAJob()
    {
        auto w = openBills<FrmGuide>(QString());
        test::MessageRecorder rec;
        // Without a job number these commands have nothing to work on and end without a message,
        // the clearing even before its question.
        for (const char *k : {"CmdFile", "CmdState", "CmdFY", "CmdSM", "CmdDel", "CmdPre", "CmdNext"})
            w->runToolCommand(QString::fromLatin1(k));
        QVERIFY(rec.isEmpty());
        w->runToolCommand(QStringLiteral("CmdPrint"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该功能尚未在本版本中提供。")});
    }

    void altKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("disableFirst");
        QTest::addColumn<int>("messages");
        // Alt+P prints (not in this version: one message); Alt+B opens fees.
        QTest::newRow("alt+p") << int(Qt::Key_P) << int(Qt::AltModifier) << false << 1;
        QTest::newRow("alt+p disabled") << int(Qt::Key_P) << int(Qt::AltModifier) << true << 0;
        // Disabling the fee button does not stop Alt+B, which still gives its message, whereas
        // Alt+P follows the state of the print button.
        QTest::newRow("alt+b disabled") << int(Qt::Key_B) << int(Qt::AltModifier) << true << 1;
        // The modifiers must be exactly Alt. A further Ctrl or Shift makes it a different key, and
        // the command is not run.
        QTest::newRow("ctrl+alt+p") << int(Qt::Key_P) << int(Qt::AltModifier | Qt::ControlModifier) << false << 0;
        QTest::newRow("shift+alt+b") << int(Qt::Key_B) << int(Qt::AltModifier | Qt::ShiftModifier) << false << 0;
    }
    void altKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, disableFirst);
        QFETCH(int, messages);
        const QString job = QStringLiteral("ALT-1");
        // The data rows share this job, so it is created by the first one and left alone by the
        // others; makeJob would insert its rows a second time.
        if (!test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = ?"), {job}))
            makeJob(job, QStringLiteral("空运出口"), QStringLiteral("MALT"));
        auto w = openBills<FrmGuide>(job);
        if (disableFirst) {
            w->toolButton(QStringLiteral("CmdPrint"))->setEnabled(false);
            w->toolButton(QStringLiteral("CmdFY"))->setEnabled(false);
        }
        // A widget gets the focus only in an active window, so the slot has to show the window and
        // wait for it before sending keys.
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The key reaches the window's command, never the box with the focus.
        auto *terms = w->combo(QStringLiteral("txtTD_YFTK"));
        QVERIFY(terms && terms->lineEdit());
        terms->setEditText(QStringLiteral("FREIGHT PREPAID"));
        terms->lineEdit()->setFocus();
        test::MessageRecorder rec;
        // Sent to the line edit that has the focus, as a real key press would be, to show that the
        // window takes the key before the box does.
        QTest::keyClick(terms->lineEdit(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(rec.count(), messages);
        if (modifiers == Qt::AltModifier)
            QCOMPARE(terms->currentText(), QStringLiteral("FREIGHT PREPAID"));
    }

    void keyFilters()
    {
        auto w = openBills<FrmGuide>(QString());
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto *total = w->memo(QStringLiteral("txtTD_TOTAL"));
        total->setFocus();
        // The total box turns the straight apostrophe into a typographic one while typing. The
        // shipper block below has no such rule and keeps it.
        QTest::keyClicks(total, QStringLiteral("A'B"));
        QCOMPARE(total->toPlainText(), QStringLiteral("A’B"));
        auto *shipper = w->memo(QStringLiteral("txtFHRTD"));
        QTest::keyClicks(shipper, QStringLiteral("O'N"));
        QCOMPARE(shipper->toPlainText(), QStringLiteral("O'N"));
        auto *yf = w->edit(QStringLiteral("TxtYF"));
        // A minus sign and a point at the start are not accepted in the freight box, whereas the
        // point in 12.5 is, because a digit stands before it.
        QTest::keyClicks(yf, QStringLiteral("-."));
        QCOMPARE(yf->text(), QString());
        QTest::keyClicks(yf, QStringLiteral("12.5"));
        QCOMPARE(yf->text(), QStringLiteral("12.5"));
        yf->setFocus();
        // Return keeps the focus in the freight box, but in the flight box checked next it moves
        // on to another control.
        QTest::keyClick(yf, Qt::Key_Return);
        QVERIFY(yf->hasFocus());
        auto *hb = w->edit(QStringLiteral("txtTD_HB"));
        hb->setFocus();
        QTest::keyClick(hb, Qt::Key_Return);
        QVERIFY(!hb->hasFocus());
        w->hide();
    }

    void closingAsksAboutUnsavedEdits_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("messages");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("storedHb");
        // The expected message counts follow the course of closing: none without edits, one for
        // the question, and two when Yes also saves and reports it. Cancel is the one answer that
        // leaves the window open.
        QTest::newRow("unchanged") << false << int(ui::Answer::Yes) << 0 << true << "HB-MX";
        QTest::newRow("cancel") << true << int(ui::Answer::Cancel) << 1 << false << "HB-MX";
        QTest::newRow("no") << true << int(ui::Answer::No) << 1 << true << "HB-MX";
        QTest::newRow("yes") << true << int(ui::Answer::Yes) << 2 << true << "EDITED";
    }
    void closingAsksAboutUnsavedEdits()
    {
        QFETCH(bool, edit);
        QFETCH(int, answer);
        QFETCH(int, messages);
        QFETCH(bool, closed);
        QFETCH(QString, storedHb);
        const QString job = QStringLiteral("CLS-") + QString::fromLatin1(QTest::currentDataTag()).left(8);
        makeJob(job, QStringLiteral("空运出口"), QStringLiteral("MX"));
        makeBill(job, QStringLiteral("MX"), 0);
        auto w = openBills<FrmGuide>(job);
        // Needed because closing is checked through isVisible(), which would be false from the
        // start for a window never shown.
        w->show();
        if (edit)
            setText(*w, "txtTD_HB", QStringLiteral("EDITED"));
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer(answer));
        w->runToolCommand(QStringLiteral("CmdExit"));
        QCOMPARE(rec.count(), messages);
        QCOMPARE(w->isVisible(), !closed);
        QCOMPARE(stored(QStringLiteral("SELECT td_hb FROM a_tdfyxx WHERE ywlsh = ?"), {job}), storedHb);
    }

    void manifest()
    {
        makeJob(QStringLiteral("PBM-1"), QStringLiteral("空运出口"), QStringLiteral("MPB"));
        makeBill(QStringLiteral("PBM-1"), QStringLiteral("MPB"), 0);
        makeJob(QStringLiteral("PBM-2"), QStringLiteral("空运出口"), QStringLiteral("MPB")); // same number elsewhere
        makeBill(QStringLiteral("PBM-2"), QStringLiteral("MPB"), 0);
        // Both jobs belong to the consolidation and have a bill numbered MPB. PBM-1 is the default
        // member because its mbl is 1, so its bill is the one to be shown.
        test::exec(QStringLiteral("INSERT INTO bus_pb (mawbno, opercode, mbl) VALUES ('PB1', 'PBM-1', 1), ('PB1', 'PBM-2', 0)"));
        test::MessageRecorder rec;
        // No master-bill row yet: the default member's master bill, the
        // consolidation code kept, order number and client empty.
        auto w = openBills<FrmManifest>(QStringLiteral("PB1"));
        QCOMPARE(w->windowTitle(), QStringLiteral("空运并单"));
        QCOMPARE(w->numberText(), QStringLiteral("MPB"));
        QCOMPARE(text(*w, "txtTD_HB"), QStringLiteral("HB-MPB"));
        QCOMPARE(text(*w, "txtYWLSH"), QStringLiteral("PB1"));
        QCOMPARE(text(*w, "TxtWTBH"), QString());
        QVERIFY(rec.isEmpty());
        setText(*w, "txtTD_HB", QStringLiteral("CONSOL FLIGHT"));
        w->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        // The save goes to the consolidation's table under the code PB1, not to the bill of the
        // member it was filled from.
        QCOMPARE(stored(QStringLiteral("SELECT awbno || '/' || td_hb FROM a_tdmblfyxx WHERE ywlsh = 'PB1'")),
                 QStringLiteral("MPB/CONSOL FLIGHT"));
        QCOMPARE(stored(QStringLiteral("SELECT mawb FROM a_wtjh2 WHERE ywlsh = 'PBM-1'")), QStringLiteral("MPB"));
        // Opened again: the consolidation's own row.
        auto again = openBills<FrmManifest>(QStringLiteral("PB1"));
        QCOMPARE(text(*again, "txtTD_HB"), QStringLiteral("CONSOL FLIGHT"));
        // Without a default member the consolidation window opens nothing.
        rec.clear();
        // No member is marked as default for this code, so there is no job to take a bill from;
        // the function returns false after its message.
        QVERIFY(!OpenConsolidationMasterBill(nullptr, QStringLiteral("PB-NONE")));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请设置生成总单的默认工作号")});
    }

    // A master bill goes only under a consolidation still stored: one
    // another desk deleted since the window opened takes no row.
    void masterBillOfADeletedConsolidation()
    {
        const QString pb = QStringLiteral("PBD1");
        const QString member = pb + QStringLiteral("-1");
        makeJob(member, QStringLiteral("空运出口"), QStringLiteral("MPBD"));
        makeBill(member, QStringLiteral("MPBD"), 0);
        // Two rows under one code: one with an empty job number and the member with mbl 1. The
        // deletion below has to remove the consolidation as a whole.
        test::exec(QStringLiteral("INSERT INTO bus_pb (mawbno, opercode, mbl) VALUES (?, '', 0), (?, ?, 1)"), {pb, pb, member});
        test::MessageRecorder rec;
        auto w = openBills<FrmManifest>(pb);
        QVERIFY(rec.isEmpty());
        // Runs after the window was opened. The window still holds the consolidation's data, and
        // its save has to find out that the code is gone.
        QVERIFY(cargo::DeleteConsolidation(pb, {member}).ok);
        setText(*w, "txtTD_HB", QStringLiteral("CONSOL FLIGHT"));
        w->runToolCommand(QStringLiteral("CmdOk"));
        // Without this refusal a master bill would be stored under a code that no longer has any
        // members.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("并单号“%1”已被其他用户删除，本次保存未写入。").arg(pb)});
        QCOMPARE(test::count(QStringLiteral("SELECT count(*) FROM a_tdmblfyxx WHERE ywlsh = ?"), {pb}), 0);
    }

    // The consolidation's master bill is one row: 增加, a new number and 保存
    // are refused as the air bill window refuses them, naming the
    // consolidation, whether the window had saved before or not; the
    // stored master bill keeps every value.
    void newMasterBillIsNotWrittenOverTheConsolidations_data()
    {
        QTest::addColumn<bool>("savedFirst");
        QTest::newRow("as opened") << false;
        QTest::newRow("after a save") << true;
    }
    void newMasterBillIsNotWrittenOverTheConsolidations()
    {
        QFETCH(bool, savedFirst);
        const QString pb = savedFirst ? QStringLiteral("PBN2") : QStringLiteral("PBN1");
        const QString member = pb + QStringLiteral("-1");
        makeJob(member, QStringLiteral("空运出口"), QStringLiteral("MPBN"));
        makeBill(member, QStringLiteral("MPBN"), 0);
        test::exec(QStringLiteral("INSERT INTO bus_pb (mawbno, opercode, mbl) VALUES (?, ?, 1)"), {pb, member});
        // The stored number differs from the member's MPBN, so the number shown at opening proves
        // that the consolidation's own row was loaded.
        test::exec(QStringLiteral("INSERT INTO a_tdmblfyxx (ywlsh, awbno, fhrmc, td_hb, td_mz, td_js, td_tdhwms, delflag) "
                                  "VALUES (?, 'COSU6112345670', 'SHIPPER CO', 'CONSOL HB', 6000, '42', 'GARMENTS', 0)"),
                   {pb});
        // Gives every row of the code, joined with semicolons, so a second master bill would show
        // up as well as a changed value. The casts to float8 print 6000 and 42 without trailing
        // zeros.
        const auto master = [&] {
            return stored(QStringLiteral("SELECT string_agg(concat_ws('/', awbno, fhrmc, td_hb, td_mz::float8, td_js::float8, td_tdhwms), ';') "
                                         "FROM a_tdmblfyxx WHERE ywlsh = ?"),
                          {pb});
        };
        test::MessageRecorder rec;
        auto w = openBills<FrmManifest>(pb);
        QCOMPARE(w->numberText(), QStringLiteral("COSU6112345670"));
        QString expected = QStringLiteral("COSU6112345670/SHIPPER CO/CONSOL HB/6000/42/GARMENTS");
        if (savedFirst) {
            setText(*w, "txtTD_HB", QStringLiteral("CONSOL HB2"));
            w->runToolCommand(QStringLiteral("CmdOk"));
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
            // The expected line changes with the saved flight box, CONSOL HB to CONSOL HB2, and
            // has to stay like that through the refused save.
            expected.replace(QStringLiteral("CONSOL HB"), QStringLiteral("CONSOL HB2"));
            QCOMPARE(master(), expected);
            rec.clear();
        }
        // The new number and weight are those of a bill being begun, so they must not be taken as
        // a renaming of the stored master bill.
        w->runToolCommand(QStringLiteral("CMDNEW"));
        w->combo(QStringLiteral("cboHAWB"))->setEditText(QStringLiteral("NEWMASTER-1"));
        setText(*w, "txtTD_MZ", QStringLiteral("10"));
        w->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("并单号 %1 中已有主提单号 COSU6112345670 的主提单，新提单不能覆盖它。\n"
                                                         "本次保存未写入。").arg(pb)});
        QCOMPARE(master(), expected);
        QVERIFY(!core::Db().inTransaction());
    }

    // A consolidation without a master bill, open on two desks: the first
    // save stores it; the second desk is asked, not refused for good, and
    // either writes its own changes onto the stored row (another desk's
    // value in the same box is kept and named) or loads it.
    void consolidationsFirstMasterBillFromTwoDesks_data()
    {
        QTest::addColumn<QString>("box");    // desk B's box
        QTest::addColumn<QString>("answer"); // to the question
        QTest::addColumn<QString>("said");   // after the question
        QTest::addColumn<QString>("kept");   // flight and goods stored
        QTest::addColumn<QString>("shownHb"); // desk B's flight box afterwards
        // With Yes, desk B writes its goods text alone; the flight it never touched is taken from
        // the stored row, so its box changes to A-FLIGHT.
        QTest::newRow("another box onto the stored row")
            << "txtTD_TDHWMS" << "yes" << "保存成功!" << "A-FLIGHT/B GOODS" << "A-FLIGHT";
        QTest::newRow("the same box is named") << "txtTD_HB" << "yes" << "已被其他用户修改" << "A-FLIGHT/COTTON BLOUSES"
                                                << "B DESK";
        // With No, desk B gives up its own text and gets the stored row into its window; nothing
        // is written and no further message follows.
        QTest::newRow("load the stored row") << "txtTD_TDHWMS" << "no" << "" << "A-FLIGHT/COTTON BLOUSES" << "A-FLIGHT";
    }
    void consolidationsFirstMasterBillFromTwoDesks()
    {
        QFETCH(QString, box);
        QFETCH(QString, answer);
        QFETCH(QString, said);
        QFETCH(QString, kept);
        QFETCH(QString, shownHb);
        static int n = 0;
        const QString pb = QStringLiteral("PBT%1").arg(++n);
        const QString member = pb + QStringLiteral("-1");
        makeJob(member, QStringLiteral("空运出口"), QStringLiteral("MPBT"));
        makeBill(member, QStringLiteral("MPBT"), 0);
        // Gives the member's bill a goods text, so both windows start from COTTON BLOUSES and an
        // untouched value can be recognised in the result.
        test::exec(QStringLiteral("UPDATE a_tdfyxx SET td_tdhwms = 'COTTON BLOUSES' WHERE ywlsh = ?"), {member});
        test::exec(QStringLiteral("INSERT INTO bus_pb (mawbno, opercode, mbl) VALUES (?, ?, 1)"), {pb, member});
        const auto row = [&] {
            return stored(QStringLiteral("SELECT string_agg(concat_ws('/', td_hb, td_tdhwms), ';') FROM a_tdmblfyxx "
                                               "WHERE ywlsh = ?"),
                                {pb});
        };
        test::MessageRecorder rec;
        // Both windows open while the consolidation has no master row, so each one believes that
        // its save will be the first.
        auto a = openBills<FrmManifest>(pb);
        decltype(a) b;
        {
            const test::AtSecondDesk atB;
            b = openBills<FrmManifest>(pb);
        }
        setText(*a, "txtTD_HB", QStringLiteral("A-FLIGHT"));
        a->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功!")});
        rec.clear();
        // Stays in force to the end of the slot, because everything that follows is done at desk
        // B.
        const test::AtSecondDesk atB;
        setText(*b, box.toLatin1().constData(), box == u"txtTD_HB" ? QStringLiteral("B DESK") : QStringLiteral("B GOODS"));
        rec.queueAnswer(answer == u"yes" ? ui::Answer::Yes : ui::Answer::No);
        b->runToolCommand(QStringLiteral("CmdOk"));
        const QStringList texts = rec.texts();
        QVERIFY2(!texts.isEmpty(), "no question");
        // The question names the consolidation and the number of the stored bill, so the clerk
        // knows what the answer refers to.
        QVERIFY2(texts.first().startsWith(QStringLiteral("并单号 %1 的主提单已由其他用户保存（主提单号 MPBT）").arg(pb)),
                 qPrintable(texts.join(u'|')));
        // The code in this window is a consolidation, so the messages must not speak of a 工作号, a
        // job number.
        QVERIFY2(!texts.join(u'|').contains(QStringLiteral("工作号")), qPrintable(texts.join(u'|')));
        QCOMPARE(texts.size(), said.isEmpty() ? 1 : 2);
        if (!said.isEmpty())
            QVERIFY2(texts.last().contains(said), qPrintable(texts.last()));
        QCOMPARE(row(), kept);
        QCOMPARE(text(*b, "txtTD_HB"), shownHb);
        // Whatever the answer, the second desk must not add a master row of its own.
        QCOMPARE(test::count(QStringLiteral("SELECT count(*) FROM a_tdmblfyxx WHERE ywlsh = ?"), {pb}), 1);
        // The next save of desk B is no longer refused for the stored row.
        rec.clear();
        // Typing the stored value into the disputed box removes the difference, and the save has
        // nothing left to refuse there.
        if (box == u"txtTD_HB")
            setText(*b, "txtTD_HB", QStringLiteral("A-FLIGHT"));
        setText(*b, "txtTD_BJMM", QStringLiteral("B MARKS"));
        if (box == u"txtTD_HB") // still saving onto a row it has not loaded: asked again
            rec.queueAnswer(ui::Answer::Yes);
        b->runToolCommand(QStringLiteral("CmdOk"));
        QCOMPARE(rec.texts().last(), QStringLiteral("保存成功!"));
        QCOMPARE(stored(QStringLiteral("SELECT td_bjmm FROM a_tdmblfyxx WHERE ywlsh = ?"), {pb}), QStringLiteral("B MARKS"));
        QCOMPARE(stored(QStringLiteral("SELECT td_hb FROM a_tdmblfyxx WHERE ywlsh = ?"), {pb}), QStringLiteral("A-FLIGHT"));
    }

    void unbuiltPartsSayNotInVersion()
    {
        const BillWindowLinks keep = billWindowLinks();
        auto restore = qScopeGuard([&] { billWindowLinks() = keep; });
        // Empty hooks stand for a program in which none of these parts is wired.
        billWindowLinks() = BillWindowLinks{};
        auto w = openBills<FrmGuide>(QString());
        test::MessageRecorder rec;
        for (const char *b : {"Cmd_0", "Cmd10", "CmdOther", "CmdTotal1", "Cmmd"})
            w->findChild<QPushButton *>(QString::fromLatin1(b))->click();
        QCOMPARE(rec.count(), 5);
        // removeDuplicates() returns how many entries it took out. Four out of five means that all
        // five buttons gave the same message.
        QCOMPARE(rec.texts().removeDuplicates(), 4);
        // A hook, once set, is called with the window's values.
        QString seen;
        // The hook gets the freight as input and fills charges and total through its reference
        // parameters; returning true tells the window to take them over. It refers to a local
        // variable, so it is removed right after the click.
        billWindowLinks().otherCharges = [&seen](QWidget *, const QString &freight, QString &charges, QString &total) {
            seen = freight;
            charges = QStringLiteral("AWC 50");
            total = QStringLiteral("1050.00");
            return true;
        };
        setText(*w, "TxtYF", QStringLiteral("1000"));
        w->findChild<QPushButton *>(QStringLiteral("CmdOther"))->click();
        billWindowLinks().otherCharges = nullptr;
        QCOMPARE(seen, QStringLiteral("1000"));
        QCOMPARE(text(*w, "TxtOtherCharge"), QStringLiteral("AWC 50"));
        QCOMPARE(text(*w, "TxtTotalOther"), QStringLiteral("1050.00"));
    }

    // The parts of the bills library as the main window wires them.
    void wiredParts()
    {
        const BillWindowLinks keep = billWindowLinks();
        auto restore = qScopeGuard([&] { billWindowLinks() = keep; });
        // From here the windows are built with their real parts, so the window must be opened
        // after this call.
        mainwindow::registerBillOpeners();
        const QString job = QStringLiteral("WIRE-1");
        makeJob(job, QStringLiteral("海运出口"), QStringLiteral("MWIRE"));
        auto w = openBills<FrmGuideSea>(job);
        // The operation records replace the form's empty frame, under its names.
        const auto frames = w->findChildren<QWidget *>(QStringLiteral("FrameCZGL"));
        // One widget of this name means the old frame is gone. Were both there, a lookup by name
        // could find the empty one.
        QCOMPARE(frames.size(), 1);
        QVERIFY(qobject_cast<billparts::BillOperationPage *>(frames.first()));
        QCOMPARE(w->findChildren<QWidget *>(QStringLiteral("fpSpread1")).size(), 1);
        // The records belong to the second tab and stay hidden until it is selected by index 1.
        QVERIFY(!frames.first()->isVisibleTo(w.get()));
        w->findChild<QTabBar *>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);
        QVERIFY(frames.first()->isVisibleTo(w.get()));
        // The total line.
        setText(*w, "txtTD_JS", QStringLiteral("25"));
        // The unit word is typed as text and appears unchanged in the total line.
        setText(*w, "txtJSDW", QStringLiteral("CARTONS"));
        setText(*w, "txtTD_XJS", QStringLiteral("3"));
        test::MessageRecorder rec;
        auto *totalButton = w->findChild<controls::zvCommand *>(QStringLiteral("CmdTotal1"));
        QVERIFY(totalButton);
        // The button is a zvCommand with its own Click signal, so the slot emits that instead of
        // calling click() as for a QPushButton.
        emit totalButton->Click();
        // Put together from three boxes: 25 becomes TWENTY - FIVE(25), followed by the unit
        // CARTONS and the small pieces in brackets, (3).
        QCOMPARE(text(*w, "txtTD_TOTAL"), QStringLiteral("SAY TWENTY - FIVE(25) CARTONS(3) ONLY."));
        // Print of a bill without a number, and a party without a customer.
        w->combo(QStringLiteral("cboHAWB"))->setEditText(QString());
        // A bill without a number is not yet saved, so printing asks the clerk to save first.
        w->runToolCommand(QStringLiteral("CmdPrint"));
        QVERIFY2(rec.texts().contains(QStringLiteral("请保存后打印")), qPrintable(rec.texts().join(u'|')));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after it
// for the slots to be found and linked.
VT_TEST_MAIN(TstBillWindows)
#include "tst_billwindows.moc"
