// Pictures of the three statistics windows and the custom fee report, each
// after a run over the demo database, for a person to look at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/reportshots
#include "client/reports/FrmDayReport.h"
#include "client/reports/frmStatistics.h"
#include "tests/support/DemoShots.h"
#include "ui_FrmDayReport.h"
#include "ui_frmStatistics.h"

#include <QApplication>

using namespace vt;

namespace {

void shoot(reports::StatKind kind, const QString &scheme, const QString &transport, const QString &file)
{
    reports::frmStatistics w(kind);
    auto *f = w.form();
    f->CboDL->setCurrentText(transport);
    w.CboDL_Click();
    f->cboFA->setCurrentText(scheme);
    w.cboFA_Click();
    f->dtYear->setDate(QDate(2026, 1, 1));
    w.Command1_Click();
    test::saveWindowShot(w, file);
}

// The custom fee report over the demo jobs of November 2026; by customer
// when a customer code is given.
void shootCustom(const QString &customer, const QString &file)
{
    reports::FrmDayReport w;
    auto *f = w.form();
    f->dtOperateDate1->setDate(QDate(2026, 11, 1));
    f->dtOperateDate2->setDate(QDate(2026, 11, 30));
    if (!customer.isEmpty()) {
        f->Opt2->setChecked(true);
        f->CmbLX->setCurrentText(QStringLiteral("应收"));
        f->txtDLGSDM->setText(customer);
        w.form()->txtDLGSDM->setFocus();
    }
    w.CmdOk_Click();
    test::saveWindowShot(w, file);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!test::openDemoForShots())
        return 1;
    shoot(reports::StatKind::Volume, QStringLiteral("月度业务量统计表"), QStringLiteral("全部"), QStringLiteral("frmywltjb.png"));
    shoot(reports::StatKind::Profit, QStringLiteral("客户业务量利润统计表"), QStringLiteral("空运"), QStringLiteral("frmlrtjb.png"));
    shoot(reports::StatKind::Finance, QStringLiteral("应收帐款明细表"), QStringLiteral("全部"), QStringLiteral("frmcwtjb1.png"));
    shootCustom(QString(), QStringLiteral("frmdayreport.png"));
    shootCustom(qEnvironmentVariable("VT_SHOTS_CUSTOMER"), QStringLiteral("frmdayreport_customer.png"));
    return 0;
}
