#include "client/mainwindow/AdminUserOpeners.h"

#include "client/admin/FrmCreateDep.h"
#include "client/admin/FrmModiPassWord.h"
#include "client/admin/FrmYHJSLB.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/ui/Messages.h"

namespace vt::mainwindow {

void registerAdminUserOpeners()
{
    MDIFrmMain::setMenuHandler(50010, [](MDIFrmMain &main) {
        // 退出系统 there leaves the program as the main window's own does.
        if (admin::OpenUsersAndRoles(&main))
            main.askExit();
    });
    MDIFrmMain::setMenuHandler(50035, [](MDIFrmMain &main) {
        admin::FrmCreateDep window(&main);
        ui::runModal(window);
    });
    // The password menu item and the password button share the id.
    MDIFrmMain::setMenuHandler(109, [](MDIFrmMain &main) {
        admin::FrmModiPassWord window(&main);
        ui::runModal(window);
    });
}

} // namespace vt::mainwindow
