// Pictures of the chart of accounts and of a voucher with ten lines over the
// demo database, for a person to look at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/ledgershots
#include "client/core/LoginState.h"
#include "client/ledger/FrmKJQ.h"
#include "client/ledger/FrmYDJZ.h"
#include "client/ledger/frmKM.h"
#include "client/ledger/frmKMLB.h"
#include "client/ledger/frmPZ.h"
#include "client/ledger/frmPZLB.h"
#include "ui_frmPZLB.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/DemoShots.h"

#include <QApplication>
#include <QTreeWidget>

using namespace vt;

int main(int argc, char **argv)
{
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
    voucher.mPZBH = number;
    voucher.Data_Load();
    voucher.resize(1180, 660);
    test::saveWindowShot(voucher, QStringLiteral("frmpz.png"));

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
    list.form()->TabStrip1->setCurrentIndex(0);
    list.show();
    list.form()->TxtPZKM->setText(QStringLiteral("102"));
    test::saveWindowShot(list, QStringLiteral("frmpzlb-pick.png"));

    ledger::FrmKJQ periods;
    test::saveWindowShot(periods, QStringLiteral("frmkjq.png"));
    ledger::FrmYDJZ carry;
    test::saveWindowShot(carry, QStringLiteral("frmydjz.png"));
    return 0;
}
