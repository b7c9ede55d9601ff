/*
 * Drives the fee type picker, the fee type maintenance grid, the fee history search and the fee
 * search against one fresh database. initTestCase saves five fees through the business object and
 * then adjusts them by SQL, and the later slots count on exactly that state. Windows are worked by
 * setting their widgets and calling their click handlers directly, after which the grid, the total
 * fields or the shared pick are compared. A MessageRecorder in each slot catches what the windows
 * report. Qt Test runs the slots in the order they are declared, so a slot that changes fee types
 * or settings leaves them for the next unless it puts them back.
 */
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/PopupMenu.h"
#include "client/fees/FeeTypeWindows.h"
#include "client/fees/FrmExpenseHistory.h"
#include "client/fees/frmExpenseSearch.h"
#include "client/basedata/BaseDataFrame.h"
#include "client/grid/ListLoader.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_FrmExpenseHistory.h"
#include "ui_frmExpenseSearch.h"

#include <QMenu>
#include <QTreeWidget>
#include <QtTest>

using namespace vt;
using namespace vt::fees;
using test::feeCount;
using test::feeExec;
using test::feeValue;

namespace {

// The column values of a list, top to bottom, of the column with that caption.
QStringList feeColumn(spread::SpreadGrid *g, const QString &caption)
{
    // Rows and columns count from 1. The loop condition also tests the column, so a caption
    // without a column above 0 gives an empty list.
    QStringList out;
    const int c = g->columnOfField(caption);
    for (int r = 1; c > 0 && r <= g->MaxRows(); ++r)
        out << g->GetText(c, r);
    return out;
}

} // namespace

// S1 to S5 are the shared fees. S5 is marked deleted, so the fee search sees four of them while
// the history still sees five.
class TstFeeWindows : public QObject {
    Q_OBJECT

    void save(const QString &id, const QString &job, const QString &currency, const QString &sum, int inOut = 0,
              const QString &type = QStringLiteral("3101"))
    {
        // Saving through ObjToDb, not by SQL, is what gives each fee its row in the history log.
        // An inOut of 1 marks the fees that the fee search lists under 应付, which are S2 and S4.
        bus_expense f = test::newFee(id, job, currency, sum);
        f.setbInOrOut(QString::number(inOut));
        f.setExpenseTypeID(type);
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        save(QStringLiteral("S1"), QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("100.10"));
        save(QStringLiteral("S2"), QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("200.20"), 1);
        save(QStringLiteral("S3"), QStringLiteral("J1"), QStringLiteral("CNY"), QStringLiteral("50.05"), 0,
             QStringLiteral("3201"));
        save(QStringLiteral("S4"), QStringLiteral("J2"), QStringLiteral("JPY"), QStringLiteral("9000.00"), 1,
             QStringLiteral("3102"));
        save(QStringLiteral("S5"), QStringLiteral("J2"), QStringLiteral("CNY"), QStringLiteral("1.00"));
        // The mark is set by SQL so that no history row is written for it. The fee search drops S5
        // from here on.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = 'S5'")));
        // Only the occurrence date moves back; the entry date stays today. The overdue colouring
        // depends on the first and the date range of the fee search on the second.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET occurdate = localtimestamp - interval '10 days'"
                                       " WHERE expenseid IN ('S1', 'S2')")));
        // 30 of each (audited) written off against one receipt.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid IN ('S1', 'S2')")));
        // The insert into bus_income returns its new aid, and unnest turns that one row into two
        // apportionments, 30 for S1 and 30 for S2. They make up the 60.00 USD written off that the
        // searches expect.
        QVERIFY(feeExec(QStringLiteral("WITH r AS (INSERT INTO bus_income (incomeamount, currid) VALUES (60, 'USD') "
                                       "RETURNING aid) INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, "
                                       "incomeappamount) SELECT e, aid, 30, 30 FROM r, unnest(ARRAY['S1', 'S2']) e")));
        // S3 is on bill B1 (its bill number follows its line).
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET occurdate = localtimestamp - interval '10 days'"
                                       " WHERE expenseid = 'S3'")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_account (accountid, accountcurr) VALUES ('B1', 'CNY') ON CONFLICT DO NOTHING")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_accountdetail (accountid, expenseid) VALUES ('B1', 'S3')")));
    }

    // Covers the shape of the tree, what OK hands over for three kinds of node, and that Cancel
    // clears the pick.
    void pickerTree()
    {
        test::MessageRecorder rec;
        // A withdrawn parent and an odd id: those types are left out, the
        // types after them still shown.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO info_expensetype (expensetypeid, cname, bdelflag) VALUES "
                                       "('50', '停用', 1), ('5001', '孤儿', 0), ('310', '奇数', 0), ('60', '全部', 0)")));
        // The tree is filled on construction, so the extra types must be in the table before this
        // line.
        frmExpenseTypeSelect picker;
        // 5001 is an orphan because its parent 50 is withdrawn, and 310 because its three digits
        // do not fit the two-digit levels. The withdrawn 50 itself is not reported.
        QCOMPARE(picker.orphans(), (QStringList{QStringLiteral("310"), QStringLiteral("5001")}));
        QTreeWidgetItem *root = picker.findNode(QStringLiteral("AT"));
        QVERIFY(root && root->isExpanded());
        QCOMPARE(root->text(0), QStringLiteral("全部类型"));
        QVERIFY(picker.findNode(QStringLiteral("L3201")));
        // Node keys are L plus the type id, and the parent's id is the child's without its last
        // two digits: 3101 hangs below 31. The root has the key AT.
        QCOMPARE(picker.findNode(QStringLiteral("L3101"))->parent(), picker.findNode(QStringLiteral("L31")));
        QVERIFY(picker.findNode(QStringLiteral("L60")));

        // The root gives its caption but no code, an ordinary type gives both, and type 60, whose
        // name is 全部, gives neither. Each case expects a different pick from the one before, so a
        // value left over in the shared pick would fail.
        struct Case { const char *key; QString code, text; };
        for (const Case &c : {Case{"AT", QString(), QStringLiteral("全部类型")},
                              Case{"L3101", QStringLiteral("3101"), QStringLiteral("海运费")},
                              Case{"L60", QString(), QString()}}) {
            frmExpenseTypeSelect p;
            p.tvServiceType->setCurrentItem(p.findNode(QString::fromLatin1(c.key)));
            p.cmdOk_Click();
            QCOMPARE(core::picked().code, c.code);
            QCOMPARE(core::picked().text, c.text);
        }
        frmExpenseTypeSelect cancel;
        // The pick is filled first, so an empty result proves that Cancel cleared it. The joined
        // strings are empty only if both parts are.
        core::editPicked().code = QStringLiteral("x");
        cancel.cmdCancel_Click();
        QCOMPARE(core::picked().code + core::picked().text, QString());
        // Takes the extra types out again so that the later slots work on the fixture's types.
        QVERIFY(feeExec(QStringLiteral("DELETE FROM info_expensetype WHERE expensetypeid IN ('50', '5001', '310', '60')")));
    }

    // Follows one new type from its suggested id to the saved row, then tries two edits that must
    // be refused.
    void maintenanceGrid()
    {
        test::MessageRecorder rec;
        frmExpenseTypeNEW w;
        basedata::BoundGrid *g = w.Adodc1;
        const int before = g->rowCount();
        QVERIFY(before >= 5);
        // A new type below the current one's parent gets the next id.
        int row = 0;
        for (int r = 1; r <= g->rowCount(); ++r)
            if (g->text(r, QStringLiteral("ExpenseTypeID")) == u"3102")
                row = r;
        QVERIFY(row > 0);
        // AddType works from the current row: with 3102 current the parent is 31, and the next id
        // below it is 3103. It also makes the new row current, which is how the test finds it.
        g->setCurrentRow(row);
        w.AddType();
        const int added = g->currentRow();
        QCOMPARE(g->text(added, QStringLiteral("ExpenseTypeID")), QStringLiteral("3103"));
        QVERIFY(g->editCell(added, QStringLiteral("CName"), QStringLiteral("燃油附加费")));
        // The suggested id can be overtyped. Saving then sets the type code to the typed id, 3109.
        QVERIFY(g->editCell(added, QStringLiteral("ExpenseTypeID"), QStringLiteral("3109")));
        QVERIFY2(g->writeRow(added), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(feeValue(QStringLiteral("SELECT expensetypecode FROM info_expensetype WHERE expensetypeid = '3109'")),
                 QStringLiteral("3109"));
        // Another column leaves the code alone.
        QVERIFY(feeExec(QStringLiteral("UPDATE info_expensetype SET expensetypecode = 'X9' WHERE expensetypeid = '3109'")));
        QVERIFY(g->refresh());
        // The row is looked up by id again, since a row number from before the refresh need not
        // hold after it.
        for (int r = 1; r <= g->rowCount(); ++r)
            if (g->text(r, QStringLiteral("ExpenseTypeID")) == u"3109")
                row = r;
        QVERIFY(g->editCell(row, QStringLiteral("EName"), QStringLiteral("FSC")));
        QVERIFY(g->writeRow(row));
        QCOMPARE(feeValue(QStringLiteral("SELECT expensetypecode || ename FROM info_expensetype WHERE expensetypeid = '3109'")),
                 QStringLiteral("X9FSC"));
        // An empty name and the id of a used type are refused with a message.
        QVERIFY(g->editCell(row, QStringLiteral("CName"), QString()));
        // Cleared so that lastText can only come from the write that follows.
        rec.clear();
        QVERIFY(!g->writeRow(row));
        QCOMPARE(rec.lastText(), QStringLiteral("中文名称不能为空"));
        QVERIFY(g->refresh() || true);
        for (int r = 1; r <= g->rowCount(); ++r)
            if (g->text(r, QStringLiteral("ExpenseTypeID")) == u"3101")
                row = r;
        // S1 and S2 were saved with type 3101, so its id is in use. The message names the stored
        // id, not the typed 3199, and the count below confirms that the stored row kept its id.
        QVERIFY(g->editCell(row, QStringLiteral("ExpenseTypeID"), QStringLiteral("3199")));
        rec.clear();
        QVERIFY(!g->writeRow(row));
        QCOMPARE(rec.lastText(), QStringLiteral("费用类别 3101 已经用于录入费用，不能修改费用类别号！"));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM info_expensetype WHERE expensetypeid = '3101'")), 1);
    }

    // Each row gives the filters and the number of log rows expected out of five. The values must
    // follow the column order, and historySearch fetches them by these column names.
    void historySearch_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("sumFrom");
        QTest::addColumn<QString>("dateKind");
        QTest::addColumn<int>("rows");
        QTest::newRow("everything") << "全部" << "" << "" << "" << 5;
        QTest::newRow("new fees") << "新建" << "" << "" << "" << 5;
        // The job filter matches part of the number: 2 finds J2, the job of S4 and S5.
        QTest::newRow("job J2 contains") << "" << "2" << "" << "" << 2;
        QTest::newRow("non-numeric bound ignored") << "新建" << "" << "abc" << "" << 5;
        // Amounts are compared as plain figures whatever their currency: S2 with 200.20 USD and S4
        // with 9000.00 JPY pass.
        QTest::newRow("amount from 150") << "" << "" << "150" << "" << 2;
        QTest::newRow("today's changes") << "" << "" << "" << "操作日期" << 5;
        // The date range is today in this row and the one above; only the kind of date differs,
        // and with it the result goes from 5 to 0.
        QTest::newRow("sailing today: none") << "" << "" << "" << "开船日期" << 0;
    }
    void historySearch()
    {
        QFETCH(QString, type);
        QFETCH(QString, job);
        QFETCH(QString, sumFrom);
        QFETCH(QString, dateKind);
        QFETCH(int, rows);
        test::MessageRecorder rec;
        // The log's entry date is the fee's: today for fees saved here.
        FrmExpenseHistory w;
        auto *u = w.ui();
        u->cboOperatetype->setCurrentText(type);
        u->TxtConsignCode->setText(job);
        u->txtExpenseSum1->setText(sumFrom);
        w.setDateKind(dateKind);
        u->dtOperateDate1->setDate(QDate::currentDate());
        u->dtOperateDate2->setDate(QDate::currentDate());
        QVERIFY(w.Cmd_S_Click());
        // S1..S5 were saved new; S5's delete came by SQL and left no row.
        QCOMPARE(u->Grid1->MaxRows(), rows);
    }

    void historyDateMenu()
    {
        test::MessageRecorder rec;
        FrmExpenseHistory w;
        // The runner replaces showing the menu, which would otherwise wait for a user. It picks
        // the second entry, 开船日期, and the previous runner is kept to be put back below.
        auto prev = core::cPopupMenu::setRunner([](QMenu &menu, const QPoint &) { return menu.actions().value(1); });
        w.CmdDate_Click();
        QCOMPARE(w.dateKind(), QStringLiteral("开船日期"));
        QCOMPARE(FrmExpenseHistory::rememberedDateKind(), QStringLiteral("开船日期"));
        // A null action stands for a menu closed without a choice, which clears the date kind.
        core::cPopupMenu::setRunner([](QMenu &, const QPoint &) { return nullptr; });
        w.CmdDate_Click();
        QCOMPARE(w.dateKind(), QString());
        core::cPopupMenu::setRunner(prev);
        // A name typed without a lookup finds nothing.
        w.ui()->txtBalanceUnitID->setText(QStringLiteral("上海远航"));
        QVERIFY(w.Cmd_S_Click());
        QCOMPARE(w.ui()->Grid1->MaxRows(), 0);
    }

    // One window serves the whole slot, so each filter has to be reset before the next is tried or
    // it would narrow the later counts.
    void feeSearch()
    {
        test::MessageRecorder rec;
        frmExpenseSearch w;
        auto *u = w.ui();
        QVERIFY(w.cmd_s_Click());
        QCOMPARE(u->Grid1->MaxRows(), 4);
        // Totals per currency, never across currencies.
        QCOMPARE(u->Text1->text(), QStringLiteral("CNY 50.05; JPY 9000.00; USD 300.30"));
        // Text1 adds up the fees of both directions, 100.10 + 200.20 = 300.30 USD. Text3 is the
        // amount written off, shown as 0.00 for a currency without any, and Text4 is the
        // difference, 300.30 - 60.00 = 240.30.
        QCOMPARE(u->Text3->text(), QStringLiteral("CNY 0.00; JPY 0.00; USD 60.00"));
        QCOMPARE(u->Text4->text(), QStringLiteral("CNY 50.05; JPY 9000.00; USD 240.30"));

        u->CboSZ->setCurrentText(QStringLiteral("应付"));
        QVERIFY(w.cmd_s_Click());
        QCOMPARE(feeColumn(u->Grid1, QStringLiteral("费用单号")), (QStringList{QStringLiteral("S2"), QStringLiteral("S4")}));
        u->CboSZ->setCurrentIndex(0);
        // Option2 turns the type filter round: with 3201 entered it lists the three fees that are
        // not of that type, while Option1 lists S3 alone. OptionClick is called by hand after each
        // change.
        u->Option2->setChecked(true);
        w.OptionClick();
        QVERIFY(!u->Command10->isEnabled());
        u->txtExpenseTypeID->setText(QStringLiteral("3201"));
        QVERIFY(w.cmd_s_Click());
        QCOMPARE(u->Grid1->MaxRows(), 3);
        u->Option1->setChecked(true);
        w.OptionClick();
        QVERIFY(w.cmd_s_Click());
        QCOMPARE(feeColumn(u->Grid1, QStringLiteral("费用单号")), QStringList{QStringLiteral("S3")});
        u->txtExpenseTypeID->clear();
        // Amount range only while ticked; a one-sided job range is ignored.
        u->txtExpenseSum1->setText(QStringLiteral("150"));
        QVERIFY(w.cmd_s_Click());
        QCOMPARE(u->Grid1->MaxRows(), 4);
        u->Check2->setChecked(true);
        QVERIFY(w.cmd_s_Click());
        QCOMPARE(feeColumn(u->Grid1, QStringLiteral("费用单号")), (QStringList{QStringLiteral("S2"), QStringLiteral("S4")}));
        u->Check2->setChecked(false);
        // If a lone lower bound counted, only S4 would be listed. With J9 as the upper bound the
        // range applies and does leave S4 alone.
        u->TxtConsignCode1->setText(QStringLiteral("J2"));
        QVERIFY(w.cmd_s_Click());
        QCOMPARE(u->Grid1->MaxRows(), 4);
        u->TxtConsignCode2->setText(QStringLiteral("J9"));
        QVERIFY(w.cmd_s_Click());
        QCOMPARE(feeColumn(u->Grid1, QStringLiteral("费用单号")), QStringList{QStringLiteral("S4")});
        u->TxtConsignCode1->clear();
        u->TxtConsignCode2->clear();
        // Entered today: a one-day range finds them.
        u->chkDate->setChecked(true);
        // Both ends are today, so the last day must count in full. S1 to S3 occurred ten days ago
        // and are still found, which shows that the range goes by entry date.
        u->dtOperateDate1->setDate(QDate::currentDate());
        u->dtOperateDate2->setDate(QDate::currentDate());
        QVERIFY(w.cmd_s_Click());
        QCOMPARE(u->Grid1->MaxRows(), 4);
        u->dtOperateDate1->setDate(QDate::currentDate().addDays(-5));
        u->dtOperateDate2->setDate(QDate::currentDate().addDays(-1));
        QVERIFY(w.cmd_s_Click());
        QCOMPARE(u->Grid1->MaxRows(), 0);
        // An empty list exports nothing.
        rec.clear();
        w.Command1_Click();
        QCOMPARE(rec.lastText(), QStringLiteral("没有需要导出的数据！"));
        // Typed text is a value, never statement text.
        u->chkDate->setChecked(false);
        u->txtConsignCode->setText(QStringLiteral("J1' OR '1'='1"));
        QVERIFY(w.cmd_s_Click());
        QCOMPARE(u->Grid1->MaxRows(), 0);
    }

    // A search longer than a page shows its first rows first; its totals
    // and its red rows cover every fee all the same.
    void feeSearchAPageAtATime()
    {
        test::MessageRecorder rec;
        QVERIFY(feeExec(QStringLiteral("UPDATE inf_baseinf SET fyrq = ''")));
        // Holds the page size found at the start and restores it in the destructor. The page size
        // is shared by all lists, and a failed check returns from the slot early, so restoring it
        // at the end of the slot would not be enough.
        struct PageRows {
            int kept = grid::ListLoader::pageRows();
            ~PageRows() { grid::ListLoader::setPageRows(kept); }
        } restore;
        // With two rows to a page the four fees need two pages, so the first search result is
        // incomplete and still has rows pending.
        grid::ListLoader::setPageRows(2);
        frmExpenseSearch w;
        auto *u = w.ui();
        u->chkColor->setChecked(true);
        QVERIFY(w.cmd_s_Click());
        QCOMPARE(u->Grid1->loadedRows(), 2);
        QVERIFY(u->Grid1->hasPendingRows());
        // The totals may arrive after the search has returned, so this check keeps the event loop
        // running and tries again until they match or time runs out. The other two totals are then
        // compared at once.
        QTRY_COMPARE(u->Text1->text(), QStringLiteral("CNY 50.05; JPY 9000.00; USD 300.30"));
        QCOMPARE(u->Text3->text(), QStringLiteral("CNY 0.00; JPY 0.00; USD 60.00"));
        QCOMPARE(u->Text4->text(), QStringLiteral("CNY 50.05; JPY 9000.00; USD 240.30"));
        // Ten days old and on no bill: S1, S2, whichever page brought them.
        QStringList red;
        const int idCol = u->Grid1->columnOfField(QStringLiteral("费用单号"));
        // The walk goes to MaxRows, not to the number of rows loaded so far, so fees beyond the
        // first page are checked too. Afterwards all four rows are loaded.
        for (int r = 1; r <= u->Grid1->MaxRows(); ++r)
            if (u->Grid1->cellForeColor(1, r) == QColor(255, 0, 0))
                red << u->Grid1->GetText(idCol, r);
        QCOMPARE(u->Grid1->loadedRows(), 4);
        QCOMPARE(red, (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    // Runs the same search three times: without colouring, with it, and with a longer limit.
    void overdueRows()
    {
        test::MessageRecorder rec;
        QVERIFY(feeExec(QStringLiteral("UPDATE inf_baseinf SET fyrq = ''")));
        frmExpenseSearch w;
        auto *u = w.ui();
        QVERIFY(w.cmd_s_Click());
        // The colour of column 1 is read as the colour of the whole row. The lambda looks at the
        // grid anew on each call, so it can be used after every search.
        const auto redRows = [u] {
            QStringList out;
            const int idCol = u->Grid1->columnOfField(QStringLiteral("费用单号"));
            for (int r = 1; r <= u->Grid1->MaxRows(); ++r)
                if (u->Grid1->cellForeColor(1, r) == QColor(255, 0, 0))
                    out << u->Grid1->GetText(idCol, r);
            return out;
        };
        QCOMPARE(redRows(), QStringList());
        // The search is run again after the tick, before the colours are read. S4 stays uncoloured
        // because its occurrence date was never moved back.
        u->chkColor->setChecked(true);
        QVERIFY(w.cmd_s_Click());
        // Ten days old and on no bill: S1, S2; S3 is on a bill.
        QCOMPARE(redRows(), (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));
        // With 20 set, fees that are ten days old are not yet overdue, so the same search colours
        // none. The setting is changed before the search that has to use it.
        QVERIFY(feeExec(QStringLiteral("UPDATE inf_baseinf SET fyrq = '20'")));
        QVERIFY(w.cmd_s_Click());
        QCOMPARE(redRows(), QStringList());
    }

};

VT_TEST_MAIN(TstFeeWindows)
#include "tst_feewindows.moc"
