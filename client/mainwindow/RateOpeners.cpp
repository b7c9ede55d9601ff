#include "client/mainwindow/RateOpeners.h"

#include "client/core/LoginSession.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "client/rates/frmBJLB.h"
#include "client/rates/frmDJCX.h"
#include "client/rates/frmJGBL.h"
#include "client/rates/frmPrice.h"
#include "client/rates/frmYJSR.h"
#include "client/rates/frmseaBJLB.h"
#include "client/rates/frmseaPrice.h"
#include "platform/ui/Messages.h"

namespace vt::mainwindow {

namespace {

// The live rates matching a condition, newest first, shown one by one in
// the entry window; a new entry when there are none.
void openRates(MDIFrmMain &main, const rates::RateCondition &condition)
{
    rates::frmYJSR w(&main);
    auto rs = core::Db().query(QStringLiteral("SELECT bh FROM e_dj WHERE yx = 1") + condition.text
                                   + QStringLiteral(" ORDER BY xgsj DESC, bh DESC LIMIT 500"),
                               condition.params);
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
    } else {
        rs->moveFirst();
        if (!rs->eof()) {
            w.mIsNew = false;
            w.mBH = rs->text(QStringLiteral("bh")).trimmed();
        }
        w.XReader = std::move(*rs);
    }
    w.Data_Load();
    ui::runModal(w);
}

// The rate list, the starting point of all work on the rates.
void openAirRates(MDIFrmMain &main)
{
    rates::frmPrice w(&main);
    ui::runModal(w);
}

void openRatioSettings(MDIFrmMain &main)
{
    rates::frmJGBL w(&main);
    ui::runModal(w);
}

void openRateQuery(MDIFrmMain &main)
{
    rates::frmDJCX q(&main);
    if (ui::runModal(q) != QDialog::Accepted)
        return;
    openRates(main, q.condition());
}

// The air quotation list, the starting point of all work on quotations.
void openAirQuotations(MDIFrmMain &main)
{
    rates::frmBJLB w(&main);
    ui::runModal(w);
}

// The sea rate list stays open beside other windows.
void openSeaRates(MDIFrmMain &main)
{
    auto *w = new rates::frmseaPrice(&main);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowFlag(Qt::Window);
    w->show();
    w->raise();
}

void openSeaQuotations(MDIFrmMain &main)
{
    rates::frmseaBJLB w(&main);
    w.Data_Load();
    ui::runModal(w);
}

} // namespace

void registerRateOpeners()
{
    MDIFrmMain::setMenuHandler(100005, openAirRates);
    // The same window from its command's tree key, as the other areas register theirs.
    MDIFrmMain::setTreeHandler(QStringLiteral("E0101"), openAirRates);
    MDIFrmMain::setMenuHandler(100020, openRatioSettings);
    MDIFrmMain::setMenuHandler(100025, openRateQuery);
    MDIFrmMain::setMenuHandler(100015, openAirQuotations);
    MDIFrmMain::setTreeHandler(QStringLiteral("E0102"), openAirQuotations);
    MDIFrmMain::setMenuHandler(200005, openSeaRates);
    MDIFrmMain::setTreeHandler(QStringLiteral("E0201"), openSeaRates);
    MDIFrmMain::setMenuHandler(200015, openSeaQuotations);
    MDIFrmMain::setTreeHandler(QStringLiteral("E0202"), openSeaQuotations);
}

} // namespace vt::mainwindow
