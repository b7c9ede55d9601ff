// Pictures of the chart of accounts and of a voucher with ten lines over the
// demo database, for a person to look at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/ledgershots
#include "client/core/LoginSession.h"
#include "client/ledger/FrmFZXMSZLB.h"
#include "client/ledger/FrmKJQ.h"
#include "client/ledger/FrmKMHZB.h"
#include "client/ledger/FrmYDJZ.h"
#include "client/ledger/frmKM.h"
#include "client/ledger/frmHZ.h"
#include "client/ledger/frmKMLB.h"
#include "client/ledger/frmPZ.h"
#include "client/ledger/frmPZLB.h"
#include "ui_frmHZ.h"
#include "ui_frmPZLB.h"
#include "client/ledger/LedgerReports.h"
#include "platform/office/XlsxWriter.h"
#include "platform/ui/Messages.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/DemoShots.h"

#include <QMessageBox>
#include <memory>
#include <QApplication>
#include <xlsxwriter.h>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QTabBar>
#include <QTreeWidget>

using namespace vt;

// The pictures are taken in one process, one window after another, and some steps write to the
// demo database: the audit, the stored template path, and the report items that are stored and
// then saved with their figures. Later pictures therefore show what earlier steps left behind, so
// moving a block can change them. An exit code of 1 means that the demo database was not opened.
int main(int argc, char **argv)
{
    // Qt needs the application object before the first widget is built, so it comes ahead of the
    // database check and the windows.
    QApplication app(argc, argv);
    if (!test::openDemoForShots())
        return 1;

    ledger::frmKMLB chart;
    chart.resize(1100, 620);
    chart.tvw()->expandAll();
    test::saveWindowShot(chart, QStringLiteral("frmkmlb.png"));

    ledger::F_KM account;
    bool found = false;
    account.Load(QStringLiteral("1120001001"), found);
    ledger::frmKM dialog;
    dialog.setAccount(account);
    test::saveWindowShot(dialog, QStringLiteral("frmkm.png"));

    // The demo voucher with ten lines.
    const QString number = core::Db()
                               .scalar(QStringLiteral("SELECT pzbh FROM f_pz p WHERE (SELECT count(*) FROM f_pzmx m "
                                                      "WHERE m.pzbh = p.pzbh) = 10 ORDER BY pzbh LIMIT 1"))
                               .toString();
    ledger::frmPZ voucher;
    // Data_Load takes no argument, so the voucher number has to be in mPZBH before the call. The
    // query sorts by pzbh and takes the first match, so the same data gives the same voucher on a
    // second run.
    voucher.mPZBH = number;
    voucher.Data_Load();
    voucher.resize(1180, 660);
    test::saveWindowShot(voucher, QStringLiteral("frmpz.png"));

    // The voucher audited, with the message the audit gives over it.
    {
        ledger::frmPZ audited;
        audited.mPZBH = number;
        audited.Data_Load();
        audited.resize(1180, 660);
        audited.show();
        // Declared after the window that becomes its parent, so the box is destroyed first. In the
        // other order the parent would delete its child and the pointer would delete it again.
        std::unique_ptr<QMessageBox> box;
        // Stands in for the message windows during the audit. Questions are answered Yes so that
        // the audit goes on. A message with just an Ok button becomes a real box, which is what
        // the picture needs.
        const auto before = ui::setMessageSink([&](const ui::Message &m) {
            if (m.buttons != ui::Buttons::Ok)
                return ui::Answer::Yes;
            box = std::make_unique<QMessageBox>(QMessageBox::Information, m.title, m.text, QMessageBox::Ok, &audited);
            // Shown without a modal loop, so the sink returns at once and Audit can finish while
            // the box stays on the screen.
            box->setWindowModality(Qt::NonModal);
            box->show();
            return ui::Answer::Ok;
        });
        audited.Audit();
        // The lambda refers to box and audited, so the earlier sink has to be back before this
        // block ends.
        ui::setMessageSink(before);
        if (box)
            box->move(audited.geometry().center() - box->rect().center());
        // The message box is a top-level window of its own, so the picture is taken of the screen
        // and not of the voucher window.
        test::saveScreenShot(QStringLiteral("frmpz-audited.png"));
    }

    // A new voucher with the account look-up open.
    ledger::frmPZ fresh;
    fresh.resize(1180, 660);
    fresh.show();
    fresh.editCell(ledger::frmPZ::ColZY, 1, QStringLiteral("支付运费"));
    fresh.editCell(ledger::frmPZ::ColKMDM, 1, QStringLiteral("220"));
    test::saveWindowShot(fresh, QStringLiteral("frmpz-lookup.png"));

    // The voucher list at 1280x720, both tabs, and its account pick list.
    ledger::frmPZLB list;
    list.resize(1280, 720);
    test::saveWindowShot(list, QStringLiteral("frmpzlb.png"));
    list.form()->TabStrip1->setCurrentIndex(1);
    test::saveWindowShot(list, QStringLiteral("frmpzlb-lines.png"));
    // Back to the first tab before the account field is typed into, since the tab was switched for
    // the picture before.
    list.form()->TabStrip1->setCurrentIndex(0);
    list.show();
    list.form()->TxtPZKM->setText(QStringLiteral("102"));
    test::saveWindowShot(list, QStringLiteral("frmpzlb-pick.png"));

    ledger::FrmKJQ periods;
    test::saveWindowShot(periods, QStringLiteral("frmkjq.png"));
    ledger::FrmYDJZ carry;
    test::saveWindowShot(carry, QStringLiteral("frmydjz.png"));

    // The account summary over the demo vouchers of this year, with its
    // subtotals, and the lines of the first account.
    ledger::frmHZ summary;
    summary.resize(1280, 720);
    // The range follows the clock: a run in 2031 covers 2031-01-01 to 2031-12-31.
    summary.form()->dtpQS->setDate(QDate(QDate::currentDate().year(), 1, 1));
    summary.form()->dtpJZ->setDate(QDate(QDate::currentDate().year(), 12, 31));
    summary.Summarize(nullptr);
    test::saveWindowShot(summary, QStringLiteral("frmhz.png"));
    // The hook gets the dialog that OpenLines brings up, takes the picture and returns Rejected as
    // the dialog's result, so nobody has to close it. It has to be set before OpenLines.
    ui::setModalHook([](QDialog &d) {
        d.resize(1100, 600);
        test::saveWindowShot(d, QStringLiteral("frmpzmx.png"));
        return int(QDialog::Rejected);
    });
    summary.OpenLines(1);
    ui::setModalHook({});

    // By first-level account: a rolled-up row opens the lines of all its
    // sub-accounts.
    summary.form()->chkKMJB->setChecked(true);
    summary.Summarize(nullptr);
    test::saveWindowShot(summary, QStringLiteral("frmhz-firstlevel.png"));
    // Row 1 stands if no row shows 102. Rows and columns of the grid count from 1.
    int firstLevelRow = 1;
    for (int r = 1; r <= summary.GRID1()->MaxRows(); ++r)
        if (summary.GRID1()->GetText(1, r) == QLatin1String("102"))
            firstLevelRow = r;
    ui::setModalHook([](QDialog &d) {
        d.resize(1280, 720);
        test::saveWindowShot(d, QStringLiteral("frmpzmx-firstlevel.png"));
        return int(QDialog::Rejected);
    });
    summary.OpenLines(firstLevelRow);
    ui::setModalHook({});

    // A new voucher after the months before this one were closed: it opens
    // on the open month.
    {
        ledger::frmPZ afterClose;
        afterClose.resize(1280, 720);
        afterClose.show();
        afterClose.editCell(ledger::frmPZ::ColZY, 1, QStringLiteral("本月第一笔"));
        test::saveWindowShot(afterClose, QStringLiteral("frmpz-after-close.png"));
    }

    ledger::FrmKMHZB table;
    table.resize(1280, 720);
    test::saveWindowShot(table, QStringLiteral("frmkmhzb.png"));
    table.TabStrip1()->setCurrentIndex(1);
    test::saveWindowShot(table, QStringLiteral("frmkmhzb-summary.png"));

    // The report settings over a small template of two sheets.
    const QString book = QDir(qEnvironmentVariable("VT_SHOTS_DIR", QStringLiteral("."))).filePath(QStringLiteral("报表模板.xlsx"));
    {
        // The writer counts rows and columns from 0, so (3, 1) is B4 and (5, 1) is B6. The cells
        // boxed here, B4 and B5, are the ones that the report items below name as their positions.
        office::XlsxWriter w(book, false);
        const int s1 = w.addSheet(QStringLiteral("资产负债表"));
        const int s2 = w.addSheet(QStringLiteral("利润表"));
        office::CellFormat title;
        title.bold = true;
        title.fontSize = 16;
        title.align = office::Align::Center;
        office::CellFormat boxed;
        boxed.setBorder(office::Border::Thin);
        boxed.background = 0xFFF2CC;
        w.merge(s1, 0, 0, 0, 2, QStringLiteral("资产负债表"), w.format(title));
        w.writeText(s1, 2, 0, QStringLiteral("项目"));
        w.writeText(s1, 2, 1, QStringLiteral("期末数"));
        w.writeText(s1, 2, 2, QStringLiteral("年初数"));
        w.writeText(s1, 3, 0, QStringLiteral("货币资金"));
        w.writeBlank(s1, 3, 1, w.format(boxed));
        w.writeText(s1, 4, 0, QStringLiteral("应收帐款"));
        w.writeBlank(s1, 4, 1, w.format(boxed));
        w.writeText(s1, 5, 0, QStringLiteral("合计"));
        worksheet_write_formula(w.sheetHandle(s1), 5, 1, "=B4+B5", w.formatHandle(w.format(boxed)));
        w.setColumnWidth(s1, 0, 16);
        w.setColumnWidth(s1, 1, 16);
        w.setColumnWidth(s1, 2, 16);
        w.writeText(s2, 0, 0, QStringLiteral("利润表（另一张表，保持不变）"));
        w.close();
    }
    ledger::F_BBPath path;
    // The template is closed and its path stored before the reports window is built, because that
    // window reads the path and the sheets when it is constructed.
    path.Store(book);
    std::vector<ledger::F_BBXMWZ> items(4);
    // The fields of a row are name, account code, cell, method and the selected flag. The last row
    // has the flag 0, so the picture also shows an item that is not ticked.
    const char *rows[][5] = {{"当前会计期", "", "A2", "", "1"},
                             {"货币资金", "102", "B4", "期末数", "1"},
                             {"应收帐款", "112", "B5", "期末数", "1"},
                             {"年初货币资金", "102", "C4", "年初数", "0"}};
    for (int i = 0; i < 4; ++i) {
        items[size_t(i)].setXMMC(QString::fromUtf8(rows[i][0]));
        items[size_t(i)].setKMDM(QString::fromUtf8(rows[i][1]));
        items[size_t(i)].setEXCELWZ(QString::fromUtf8(rows[i][2]));
        items[size_t(i)].setQUSFS(QString::fromUtf8(rows[i][3]));
        items[size_t(i)].setXZ(QString::fromUtf8(rows[i][4]));
        items[size_t(i)].setXH(QString::number(i + 1));
    }
    ledger::F_BBXMWZ saver;
    saver.SaveType(QStringLiteral("资产负债表"), items);
    ledger::FrmFZXMSZLB reports;
    reports.resize(1280, 720);
    // From here to the end of the run, questions and notices alike are answered Yes without a
    // window.
    ui::setMessageSink([](const ui::Message &) { return ui::Answer::Yes; });
    reports.FetchFigures();
    // The export takes the stored figures, not those in the grid, so the fetched ones are saved
    // first.
    reports.Save();
    test::saveWindowShot(reports, QStringLiteral("frmfzxmszlb.png"));
    // The stored figures into a copy of the template, for a spreadsheet to open.
    reports.RsExporToExcel(QDir(qEnvironmentVariable("VT_SHOTS_DIR", QStringLiteral("."))).filePath(QStringLiteral("报表导出.xlsx")));
    reports.show();
    reports.typeAccountCode(2, QStringLiteral("11"));
    test::saveWindowShot(reports, QStringLiteral("frmfzxmszlb-pick.png"));
    ledger::FrmZJYSZ pathWindow;
    test::saveWindowShot(pathWindow, QStringLiteral("frmzjysz.png"));
    return 0;
}
