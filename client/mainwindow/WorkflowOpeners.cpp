#include "client/mainwindow/WorkflowOpeners.h"

#include "client/mainwindow/MDIFrmMain.h"
#include "client/jobs/FrmConsign.h"
#include "client/workflow/FrmSetTask.h"
#include "client/workflow/FrmTaskGait.h"
#include "client/workflow/FrmTDTask.h"
#include "client/workflow/FrmWorkState.h"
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
    // The job window's status command: the job's flow follows its business type.
    jobs::jobWindowLinks().jobState = [](QWidget *parent, const QString &jobNo, const QString &) {
        workflow::OpenWorkState(parent, jobNo);
    };
    // The operation-flow tab of the job window: add or edit one step.
    jobs::jobWindowLinks().taskStep = [](QWidget *parent, const QString &jobNo, const QString &flow,
                                         const QString &code) {
        return workflow::OpenTaskGait(parent, jobNo, flow, code);
    };
}

} // namespace vt::mainwindow
