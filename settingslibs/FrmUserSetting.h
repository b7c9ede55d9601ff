#pragma once
// "表格用户设置": which columns of a settings-driven grid the user sees, in
// which places and how wide. Context from the grid library's shared state.
#include "settingslibs/SettingsSql.h"

#include <QDialog>

namespace vt::controls {
class zvCommand;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::settingslibs {

class frmUserSetting : public QDialog {
    Q_OBJECT
public:
    enum Column { ColShown = 1, ColKept = 2, ColField = 3, ColPlace = 4, ColWidth = 5 };

    explicit frmUserSetting(QWidget *parent = nullptr);

    bool fnListReload();
    bool fnSaveSetting();
    void cmdOK_Click();
    void cmdCancel_Click();
    // The rules a cell's new value must meet once the user has edited it.
    void Grid_Change(int col, int row);

    spread::SpreadGrid *Grid() const { return m_grid; }

private:
    spread::SpreadGrid *m_grid = nullptr;
    controls::zvCommand *m_cmdOK = nullptr;
    controls::zvCommand *m_cmdCancel = nullptr;
};

} // namespace vt::settingslibs
