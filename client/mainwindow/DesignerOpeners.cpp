// The print program's entry in the main window: the menu command starts it
// without a request, and it opens its own template chooser.
#include "client/grid/PrintHandoff.h"
#include "client/mainwindow/DesignerOpeners.h"
#include "client/mainwindow/MDIFrmMain.h"

namespace vt::mainwindow {

void registerDesignerOpeners()
{
    MDIFrmMain::setMenuHandler(50020, [](MDIFrmMain &) { grid::RunPrintDesigner(QString(), QString()); });
}

} // namespace vt::mainwindow
