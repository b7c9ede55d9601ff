#include "client/mainwindow/ListSettingsOpeners.h"

#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/listsettings/FrmListSet.h"
#include "client/listsettings/SearchSettings.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "client/mainwindow/ModuleCodes.h"
#include "platform/ui/Messages.h"

namespace vt::mainwindow {

void registerListSettingsOpeners()
{
    MDIFrmMain::setListSettingsHandler([](MDIFrmMain &main) {
        listsettings::FrmListSet w(&main);
        w.mObjectName = main.ListObjectName();
        core::editPicked().code.clear();
        ui::runModal(w);
        // Saved settings show on the list at once.
        if (core::picked().code == u"True")
            main.reopenList();
    });
    MDIFrmMain::setSearchFieldsHandler([](MDIFrmMain &main) {
        // The bill lists search the fields of the search-field settings,
        // the job lists the columns ticked for fuzzy search.
        if (main.Tag() == modules::SeaExportBills || main.Tag() == modules::AirExportBills) {
            listsettings::frmSearchSet w(&main);
            w.StlProjectName = modules::BillListLayout;
            ui::runModal(w);
            return;
        }
        listsettings::FrmMHJS w(&main);
        w.XObject = main.ListObjectName();
        ui::runModal(w);
    });
}

} // namespace vt::mainwindow
