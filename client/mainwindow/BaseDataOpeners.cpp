/*
 * Wires five base-data editors to the main window, one handler answering both the menu id and the
 * tree key of an editor. The table in registerBaseDataOpeners() drives this, and
 * openBaseDataEditor() makes the handler for each window class.
 */
#include "client/mainwindow/BaseDataOpeners.h"

#include "client/basedata/FrmPort.h"
#include "client/basedata/frmCountry.h"
#include "client/basedata/frmExchangeRate.h"
#include "client/basedata/frmLane.h"
#include "client/basedata/frmStandardCode.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/ui/Messages.h"

namespace vt::mainwindow {

namespace {

// The list panel is hidden first, then the editor is shown modally.
template <class W>
MDIFrmMain::Handler openBaseDataEditor()
{
    return [](MDIFrmMain &main) {
        // The main window may have no list panel, hence the check. The handler does not show the
        // panel again after the editor closes.
        if (main.listPanel())
            main.listPanel()->hide();
        W window(&main);
        ui::runModal(window);
    };
}

} // namespace

void registerBaseDataOpeners()
{
    // The flag outlives the call, so a second call returns without registering anything again.
    static bool done = false;
    if (done)
        return;
    done = true;
    const struct {
        int id;
        const char *treeKey;
        MDIFrmMain::Handler open;
    } editors[] = {
        {40010, "A0101", openBaseDataEditor<basedata::frmStandardCode>()},
        {40025, "A0102", openBaseDataEditor<basedata::frmCountry>()},
        {40030, "A0103", openBaseDataEditor<basedata::FrmPort>()},
        {40035, "A0104", openBaseDataEditor<basedata::frmLane>()},
        {40045, "A0201", openBaseDataEditor<basedata::frmExchangeRate>()},
    };
    for (const auto &e : editors) {
        MDIFrmMain::setMenuHandler(e.id, e.open);
        MDIFrmMain::setTreeHandler(QString::fromLatin1(e.treeKey), e.open);
    }
}

} // namespace vt::mainwindow
