#include "client/mainwindow/WorkflowOpeners.h"

#include "client/mainwindow/MDIFrmMain.h"
#include "client/workflow/FrmSetTask.h"
#include "client/workflow/FrmTDTask.h"
#include "platform/ui/Messages.h"

namespace vt::mainwindow {

void registerWorkflowOpeners()
{
    MDIFrmMain::setMenuHandler(90010, [](MDIFrmMain &main) {
        workflow::FrmTDTask w(&main);
        ui::runModal(w);
    });
    MDIFrmMain::setMenuHandler(90015, [](MDIFrmMain &main) {
        workflow::FrmSetTask w(&main);
        ui::runModal(w);
    });
}

} // namespace vt::mainwindow
