// Pictures of the write-off windows over the demo database for a person to
// look at; not a test CTest runs. Writes one write-off run into the database
// it is given (use a copy):
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/writeoffshots
#include "tests/support/DemoShots.h"
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/SettlementLookups.h"
#include "client/settlement/WriteOffSearch.h"
#include "client/settlement/WriteOffWindows.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "ui_frmAmortizeHistory3.h"

using namespace vt;

namespace {

// Carries out a real write-off in the demo database and saves a picture of each window involved.
// main takes a few open receivable fees of one party, changes some amounts in the workbench so
// that the rows differ in colour, and runs the first two through the receipt dialog. The receipt
// number from that run, the fee ids and the party then feed the list, history and search windows.
// The workbench block must therefore stay ahead of the others.
QString cellOf(spread::SpreadGrid *g, int row, const QString &field) { return g->GetText(g->columnOfField(field), row); }
void setCellOf(spread::SpreadGrid *g, int row, const QString &field, const QString &text)
{
    // Puts in the text and nothing more; main calls calculateRow and colourRow afterwards for the
    // rest and the colour.
    g->SetText(g->columnOfField(field), row, text);
}

void searchFeeHistory(settlement::frmAmortizeHistory1 &h, const QString &fee)
{
    // The history window searches by job, so the fee's job number is looked up first.
    h.TxtConsignCode->setText(
        core::Db().scalar(QStringLiteral("SELECT consigncode FROM bus_expense WHERE expenseid = ?"), {fee}).toString());
    // The end date stays as the window set it, and the start becomes 1 January of the same year:
    // an end of 2026-03-10 gives 2026-01-01. The load comes last because it works from these
    // boxes.
    h.dtStart->setDate(QDate(h.dtEnd->date().year(), 1, 1));
    h.CmdLoad_Bus_Expense();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without the database there is nothing to draw, so the program ends with 1 before any window
    // is made.
    if (!test::openDemoForShots())
        return 1;
    // Rate warnings and confirmations are answered, not shown.
    ui::setMessageSink([](const ui::Message &m) {
        // Set before the first window opens, since a question shown for real would stop the run
        // until someone answered it. Yes/No questions get Yes, everything else Ok, and the text
        // goes to standard output.
        std::printf("message: %s\n", qPrintable(m.text));
        return m.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
    });
    // The open receivable fees of the party with the most of them.
    auto rs = core::Db().query(QStringLiteral(
        "SELECT expenseid, balanceunitid FROM bus_expense WHERE bauditing = 1 AND bdelflag = 0 AND binorout = 0 "
        "AND expensesum > apportionamount AND balanceunitid = (SELECT balanceunitid FROM bus_expense "
        "WHERE bauditing = 1 AND bdelflag = 0 AND binorout = 0 AND expensesum > apportionamount "
        "AND balanceunitid IN (SELECT actorid FROM vw_actor1) GROUP BY balanceunitid ORDER BY count(*) DESC LIMIT 1) ORDER BY expenseid LIMIT 5"));
    // The query gives at most five fees, all of one party, so each pass below may set party again
    // without changing it. With no open fees both stay empty.
    QStringList ids;
    QString party;
    for (rs->moveFirst(); rs && !rs->eof(); rs->moveNext()) {
        ids << rs->text(QStringLiteral("expenseid"));
        party = rs->text(QStringLiteral("balanceunitid"));
    }
    // Declared outside the block because the dialog handler fills it and the receipt history needs
    // it after the workbench is gone.
    QString receipt;
    {
        settlement::frmExpenseAmortize w;
        w.resize(1280, 700);
        w.setFilterKind(1);
        w.txtBalanceCoID->setText(party);
        w.txtBalanceCo->setText(core::Db().scalar(QStringLiteral("SELECT cname FROM vw_actor1 WHERE actorid = ?"),
                                                  {party}).toString());
        w.loadFees(settlement::MakeFeeList(ids));
        // One row in each colour: as proposed, short, over, nothing paid.
        const int n = w.Grid1->MaxRows();
        // Row 1 keeps its proposed amount. With 712.34 proposed, row 2 would get 707.34, row 3
        // 717.34, and row 4 gets 0 whatever was proposed. A row whose amount cannot be read is
        // skipped.
        for (int r = 1; r <= n; ++r) {
            const auto actual = Decimal::parse(cellOf(w.Grid1, r, QStringLiteral("实际金额")));
            if (!actual)
                continue;
            if (r == 2)
                setCellOf(w.Grid1, r, QStringLiteral("实际金额"), settlement::FormatMoney(*actual - Decimal(5)));
            else if (r == 3)
                setCellOf(w.Grid1, r, QStringLiteral("实际金额"), settlement::FormatMoney(*actual + Decimal(5)));
            else if (r == 4)
                setCellOf(w.Grid1, r, QStringLiteral("实际金额"), QStringLiteral("0"));
            // Calculated first, so that the colour fits the amount just put in.
            w.calculateRow(r);
            w.colourRow(r);
        }
        // Taken before the rows are cut down to two, so every colour is still in the picture.
        test::saveWindowShot(w, QStringLiteral("writeoff-workbench.png"));
        // The run of the green and yellow rows, through the receipt dialog.
        while (w.Grid1->MaxRows() > 2)
            w.Grid1->deleteRows(w.Grid1->MaxRows());
        // A receipt offered is not taken: the picture is of a new one.
        w.showReceiptPicker = [](settlement::frmIncome &) {};
        // The order matters: the boxes are filled before the picture, the picture is taken before
        // Confirm(), and the number is read after it. It is copied out because the dialog belongs
        // to the run.
        w.showReceiptDialog = [&](settlement::frmExpenseAmortizeIncome &d) {
            d.txtIncomeMan->setText(QStringLiteral("张会计"));
            d.txtRemark->setPlainText(QStringLiteral("演示核销"));
            test::saveWindowShot(d, QStringLiteral("writeoff-receipt-dialog.png"));
            d.Confirm();
            receipt = d.strIncomeNo;
        };
        // Both handlers have to be in place by now, as the run calls them instead of showing the
        // windows to a user.
        w.Run();
    }
    {
        settlement::frmIncome list(settlement::frmIncome::List);
        list.Search();
        test::saveWindowShot(list, QStringLiteral("writeoff-receipts.png"));
    }
    {
        // The same window class as the receipt list, opened in its picker mode.
        settlement::frmIncome picker(settlement::frmIncome::Picker);
        picker.Search();
        test::saveWindowShot(picker, QStringLiteral("writeoff-receipt-picker.png"));
    }
    {
        // Shows the receipt just written; its number was set by the dialog handler during the run.
        settlement::frmAmortizeHistory2 h(receipt);
        h.Load();
        test::saveWindowShot(h, QStringLiteral("writeoff-receipt-history.png"));
    }
    // front() must not be called on an empty list, so both fee pictures are left out when no fee
    // was found.
    if (!ids.isEmpty()) {
        settlement::frmAmortizeHistory1 h;
        h.showFee(ids.front());
        test::saveWindowShot(h, QStringLiteral("writeoff-fee-history.png"));
        // The search: the fees of that fee's job, both sides, this year.
        searchFeeHistory(h, ids.front());
        test::saveWindowShot(h, QStringLiteral("writeoff-fee-history-search.png"));
    }
    {
        settlement::frmExpenseAmortizeSearch s;
        s.type1 = 1;
        s.strInput = core::Db().scalar(QStringLiteral("SELECT cname FROM vw_actor1 WHERE actorid = ?"), {party}).toString();
        s.txtBalanceUnit->setText(party);
        // Comes last, after the fields and the party box have been filled.
        s.start();
        test::saveWindowShot(s, QStringLiteral("writeoff-fee-search.png"));
    }
    {
        settlement::frmExpenseAmortizeCo co;
        co.Refresh();
        test::saveWindowShot(co, QStringLiteral("writeoff-debtors.png"));
    }
    {
        // The search window needs a grid to fill, but no search is run here, so this one stays
        // empty.
        spread::SpreadGrid target;
        settlement::FrmincomeSearch s(&target);
        test::saveWindowShot(s, QStringLiteral("writeoff-search.png"));
    }
    {
        settlement::frmAmortizeHistory3 h;
        h.Search();
        test::saveWindowShot(h, QStringLiteral("writeoff-records.png"));
        spread::SpreadGrid *g = h.ui()->Grid1;
        // With no rows MaxRows() is 0, and row 0 is the heading row, so headings would be taken
        // for a job number.
        if (g->MaxRows() > 0) {
            settlement::frmConsignApportion job;
            // The last listed row supplies the job and the export/import mark, which the summary
            // needs before Load().
            job.strYWLSH = cellOf(g, g->MaxRows(), QStringLiteral("工作号"));
            job.bCK = cellOf(g, g->MaxRows(), QStringLiteral("出口进口"));
            job.Load();
            test::saveWindowShot(job, QStringLiteral("writeoff-job-summary.png"));
        }
    }
    return 0;
}
