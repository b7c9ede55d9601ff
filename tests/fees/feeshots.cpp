// Pictures of the fee windows over the demo database for a person to look
// at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/feeshots
#include "tests/support/DemoShots.h"
#include "client/core/LoginSession.h"
#include "client/fees/FeeTypeWindows.h"
#include "client/fees/FrmExpenseHistory.h"
#include "client/fees/FrmExpenseQuery.h"
#include "client/fees/FrmFeeInvoiceSelect.h"
#include "client/fees/frmExpenseSearch.h"
#include "client/fees/frmFee.h"
#include "client/fees/frmFeeEdit.h"
#include "client/core/Rights.h"
#include "client/fees/frmFeeYw.h"
#include "client/fees/frmFeeYwDetail.h"
#include "client/fees/frmFeeYwTj.h"
#include "client/core/DbRoutines.h"
#include "client/core/SpreadCellRoutines.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_FrmExpenseHistory.h"
#include "ui_frmExpenseSearch.h"
#include "ui_frmFee.h"
#include "ui_frmFeeYw.h"
#include "ui_frmFeeYwDetail.h"

#include <QApplication>
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTreeWidget>

using namespace vt;

// Opens the demo database, then drives the fee windows one after another, each group in its own
// scope, and saves a picture at each state worth seeing. The signed-in user and the fee account
// context are shared by the whole process, so a job number is put into the context before a
// frmFeeYw starts, and the block that changes the user puts him back. The other windows take their
// job from their own fields, which are filled before start(). The exit code is 1 when the demo
// database cannot be opened; after that it is 0.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!test::openDemoForShots())
        return 1;
    {
        fees::frmExpenseTypeSelect w;
        // Expanded so that the child types show in the picture as well as the top level.
        w.tvServiceType->expandAll();
        test::saveWindowShot(w, QStringLiteral("fee-type-picker.png"));
    }
    {
        fees::frmExpenseTypeNEW w;
        test::saveWindowShot(w, QStringLiteral("fee-types.png"));
    }
    {
        fees::FrmExpenseHistory w;
        // Set before the search runs, which reads the filter. On a list-only combo box
        // setCurrentText selects nothing unless an entry has exactly this text.
        w.ui()->cboOperatetype->setCurrentText(QStringLiteral("全部"));
        w.Cmd_S_Click();
        test::saveWindowShot(w, QStringLiteral("fee-history.png"));
    }
    {
        fees::frmExpenseSearch w;
        w.ui()->chkColor->setChecked(true);
        w.cmd_s_Click();
        test::saveWindowShot(w, QStringLiteral("fee-search.png"));
    }
    {
        // The demo job with the most fees.
        const QString job = core::Db()
                                .scalar(QStringLiteral("SELECT consigncode FROM bus_expense WHERE bdelflag = 0"
                                                       " GROUP BY consigncode ORDER BY count(*) DESC, consigncode LIMIT 1"))
                                .toString();
        // frmFeeYw is given no job field here and takes its job from this shared context, so this
        // must come before start(). Jobs with equally many fees are ordered by number, which keeps
        // the choice the same from run to run.
        fees::editFeeAccount().context.ConsignCode = job;
        fees::frmFeeYw w;
        w.start();
        test::saveWindowShot(w, QStringLiteral("job-fees.png"));
        w.ui()->Tab1->setCurrentIndex(1);
        test::saveWindowShot(w, QStringLiteral("job-fees-bills.png"));
        // Back to the fee page before the profit window opens and the grid row is picked.
        w.ui()->Tab1->setCurrentIndex(0);
        w.OpenProfit();
        // The profit window may be null, and then this one picture is skipped.
        if (fees::frmFeeYwTj *p = w.profitWindow())
            test::saveWindowShot(*p, QStringLiteral("job-fees-profit.png"));
        w.Grid1()->setActiveCell(1, 1);
        fees::frmFeeYwDetail d;
        d.frm1 = &w;
        d.strYWLSH = job;
        // EditStatus 2 opens the dialog on an existing fee, 1 on a new one; bGetOrSet 0 is the
        // receivable side, 1 the payable side.
        d.EditStatus = 2;
        d.bGetOrSet = 0;
        fees::bus_expense::Collection found;
        fees::bus_expense loader;
        fees::FeeFilter filter;
        // The dialog's fee is loaded afresh by the number in grid row 1, the row made active
        // above. If nothing is found, objExpense keeps its default value and the dialog still
        // opens.
        filter.feeNumber = core::GetSpreadCellByField(w.Grid1(), 1, QStringLiteral("费用单号"));
        if (loader.Getbus_expense(found, filter) && !found.isEmpty())
            d.objExpense = found[0];
        d.start();
        test::saveWindowShot(d, QStringLiteral("fee-entry.png"));
        fees::frmFeeYwDetail n;
        n.frm1 = &w;
        n.strYWLSH = job;
        n.EditStatus = 1;
        n.start();
        // Shown by hand, because the type list is opened on the dialog before the picture is
        // taken.
        n.show();
        n.ui()->txtExpenseTypeID->setFocus();
        n.ShowTypeList(true);
        test::saveWindowShot(n, QStringLiteral("fee-entry-new.png"));
        {
            // A type code typed and Tab pressed: the list closed, the name and
            // currency shown; the whole 1280×720 screen.
            fees::frmFeeYwDetail t;
            t.frm1 = &w;
            t.strYWLSH = job;
            t.EditStatus = 1;
            t.start();
            t.show();
            // Focus and key handling need an active window, so the code waits for it; the result
            // is dropped because the picture is taken either way.
            t.activateWindow();
            (void)QTest::qWaitForWindowActive(&t);
            QTest::mouseClick(t.ui()->txtExpenseTypeID, Qt::LeftButton);
            const QString code = core::Db()
                                     .scalar(QStringLiteral("SELECT btrim(expensetypecode) FROM info_expensetype"
                                                            " WHERE bdelflag = 0 AND isend = 1 AND defcurrid = 'USD'"
                                                            " ORDER BY expensetypecode LIMIT 1"))
                                     .toString();
            // Falls back to 3101 when the demo has no undeleted end type whose default currency is
            // USD.
            QTest::keyClicks(t.ui()->txtExpenseTypeID, code.isEmpty() ? QStringLiteral("3101") : code);
            QTest::keyClick(t.ui()->txtExpenseTypeID, Qt::Key_Tab);
            test::saveScreenShot(QStringLiteral("fee-entry-code-tab.png"));
        }
        // The bills tab of a job with a bill: its void and confirmation commands.
        fees::editFeeAccount().context.ConsignCode =
            core::Db()
                .scalar(QStringLiteral("SELECT consigncode FROM bus_account WHERE delflag = 0 ORDER BY accountid LIMIT 1"))
                .toString();
        fees::frmFeeYw b;
        b.start();
        b.ui()->Tab1->setCurrentIndex(1);
        // Row 1 is made active only when the job has a bill listed; an empty grid has no such row.
        if (b.grdAccount()->MaxRows() > 0)
            b.grdAccount()->setActiveCell(1, 1);
        test::saveWindowShot(b, QStringLiteral("job-fees-bill-commands.png"));
    }
    {
        // The job fee window of a sales clerk, who may only look: the
        // commands he may not use, the quotation import too, greyed.
        const QString user = core::login().userId;
        // The rights are cached, so a change of user takes effect only together with the cache
        // reset that follows.
        core::editLogin().userId = QStringLiteral("xiaoshou");
        core::ResetRightsCache();
        fees::editFeeAccount().context.ConsignCode = core::Db()
                                                         .scalar(QStringLiteral("SELECT consigncode FROM bus_expense WHERE bdelflag = 0"
                                                                                " GROUP BY consigncode ORDER BY count(*) DESC, consigncode LIMIT 1"))
                                                         .toString();
        fees::frmFeeYw r;
        r.start();
        test::saveWindowShot(r, QStringLiteral("job-fees-read-only.png"));
        // Put back before the finance windows open, which would otherwise be drawn with the sales
        // clerk's rights.
        core::editLogin().userId = user;
        core::ResetRightsCache();
    }
    {
        // The finance fee window over the demo job with the most fees, its
        // header from a fee list of all jobs, the profit in CNY.
        const QString job = core::Db()
                                .scalar(QStringLiteral("SELECT consigncode FROM bus_expense WHERE bdelflag = 0"
                                                       " GROUP BY consigncode ORDER BY count(*) DESC, consigncode LIMIT 1"))
                                .toString();
        // A one-cell grid plays the fee list that the finance window is opened from: its single
        // column is bound to 工作号 and its active row holds the job. It is declared before w, which
        // keeps a pointer to it, and so is destroyed after it.
        spread::SpreadGrid main;
        main.setMaxCols(1);
        main.setMaxRows(1);
        main.setDataField(1, QStringLiteral("工作号"));
        main.SetText(1, 1, job);
        main.setActiveCell(1, 1);
        fees::frmFee w;
        w.strYWLSH = job;
        w.grd = &main;
        // A statement with its parameter list, which is empty here. The column aliases are the
        // captions for the header.
        w.STLSql = {QStringLiteral("SELECT a_gzzb.gzh AS \"工作号\", a_gzzb.ywlx AS \"业务类型\", a_wtjh2.wtdwmc AS \"委托单位\","
                                   " a_gzzb.gzhztmc AS \"状态\", a_gzzb.fyztmc AS \"费用状态\""
                                   " FROM a_gzzb INNER JOIN a_wtjh2 ON a_wtjh2.ywlsh = a_gzzb.gzh WHERE a_gzzb.sc = 0"),
                    {}};
        w.start();
        // The profit is drawn again after the currency changes. If CNY were not listed, findText
        // would give -1 and the box would be left with no selection.
        w.ui()->cboCurrency->setCurrentIndex(w.ui()->cboCurrency->findText(QStringLiteral("CNY")));
        w.ShowProfitSummary();
        test::saveWindowShot(w, QStringLiteral("finance-fees.png"));
        fees::frmFeeEdit e;
        e.strYWLSH = job;
        // The combined window has its own start call; the added row lets the picture show a line
        // ready for entry.
        e.startCombined();
        e.AddGridRow(0);
        test::saveWindowShot(e, QStringLiteral("finance-fees-combined.png"));
        fees::FrmFeeInvoiceSelect sel;
        sel.strYWLSH = job;
        sel.start();
        test::saveWindowShot(sel, QStringLiteral("finance-invoice-select.png"));
        fees::frmFeeYwDetail d;
        // The same dialog opened from the finance side: frm1 is now a frmFee, and the new fee is a
        // payable one.
        d.finance = true;
        d.frm1 = &w;
        d.strYWLSH = job;
        d.EditStatus = 1;
        d.bGetOrSet = 1;
        d.start();
        test::saveWindowShot(d, QStringLiteral("finance-fee-dialog.png"));
        fees::FrmExpenseQuery q;
        test::saveWindowShot(q, QStringLiteral("fee-list-query.png"));
    }
    return 0;
}
