/*
 * Ties three system menu ids to their dialogs. Each handler builds its dialog on the stack with
 * the main window as parent and runs it modally, so every opening starts with a new object.
 */
#include "client/mainwindow/AdminDataOpeners.h"

#include "client/admin/FrmExp.h"
#include "client/admin/FrmUnitInf.h"
#include "client/admin/FrmZTSZ.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/ui/Messages.h"

namespace vt::mainwindow {

void registerAdminDataOpeners()
{
    MDIFrmMain::setMenuHandler(50040, [](MDIFrmMain &main) {
        admin::FrmZTSZ w(&main);
        ui::runModal(w);
    });
    MDIFrmMain::setMenuHandler(50015, [](MDIFrmMain &main) {
        admin::FrmUnitInf w(&main);
        ui::runModal(w);
    });
    MDIFrmMain::setMenuHandler(50025, [](MDIFrmMain &main) {
        admin::FrmExp w(&main);
        ui::runModal(w);
    });
}

} // namespace vt::mainwindow
