/*
 * Connects the statistics windows and the day report to the main window's menu ids and tree keys.
 * Each opener is registered under both, so either way in runs the same code. Until this has run, a
 * tree key such as J0101 ends in mainNotYet.
 */
#include "client/mainwindow/ReportOpeners.h"

#include "client/mainwindow/MDIFrmMain.h"
#include "client/reports/FrmDayReport.h"
#include "client/reports/frmStatistics.h"

namespace vt::mainwindow {

void registerReportOpeners()
{
    using reports::StatKind;
    // The openers capture nothing and get the main window when called, so registering needs no
    // window.
    const auto volume = [](MDIFrmMain &main) { reports::ShowStatistics(StatKind::Volume, &main); };
    const auto profit = [](MDIFrmMain &main) { reports::ShowStatistics(StatKind::Profit, &main); };
    const auto finance = [](MDIFrmMain &main) { reports::ShowStatistics(StatKind::Finance, &main); };
    MDIFrmMain::setMenuHandler(140005, volume);
    MDIFrmMain::setMenuHandler(140010, profit);
    MDIFrmMain::setMenuHandler(140015, finance);
    MDIFrmMain::setTreeHandler(QStringLiteral("J0101"), volume);
    MDIFrmMain::setTreeHandler(QStringLiteral("J0102"), profit);
    MDIFrmMain::setTreeHandler(QStringLiteral("J0103"), finance);
    const auto custom = [](MDIFrmMain &main) { reports::ShowDayReport(&main); };
    MDIFrmMain::setMenuHandler(140020, custom);
    MDIFrmMain::setTreeHandler(QStringLiteral("J0104"), custom);
}

} // namespace vt::mainwindow
