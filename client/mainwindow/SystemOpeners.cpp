/*
 * Ties three menu numbers of the main window to handlers. Registering opens nothing; a handler,
 * when run, builds its window on the stack as a child of the main window and shows it modally.
 */
#include "client/mainwindow/SystemOpeners.h"

#include "client/admin/FrmModifySet.h"
#include "client/admin/frmAutoID.h"
#include "client/admin/frmMailTo.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/ui/Messages.h"

namespace vt::mainwindow {

void registerSystemOpeners()
{
    MDIFrmMain::setMenuHandler(90005, [](MDIFrmMain &main) {
        admin::frmAutoID w(&main);
        ui::runModal(w);
    });
    MDIFrmMain::setMenuHandler(90020, [](MDIFrmMain &main) {
        admin::FrmModifySet w(&main);
        ui::runModal(w);
    });
    MDIFrmMain::setMenuHandler(90025, [](MDIFrmMain &main) {
        admin::frmMailTo w(&main);
        ui::runModal(w);
    });
}

} // namespace vt::mainwindow
