#pragma once
// "筛选条件": the user marks the fields that a quick search (of a search or
// of a grid) looks in. The context comes from the library's shared state;
// the answer goes back through its saved flag.
#include "settingslibs/SettingsSql.h"

#include <QDialog>

class QListWidget;
class QSplitter;
namespace vt::controls {
class zvCommand;
}

namespace vt::settingslibs {

class frmQuickFields : public QDialog {
    Q_OBJECT
public:
    explicit frmQuickFields(SettingsKind kind, QWidget *parent = nullptr);

    bool fnListReload();
    bool fnSaveSetting();
    void cmdOK_Click();
    void cmdCancel_Click();

    QListWidget *lst() const { return m_lst; }

private:
    QString id() const;
    QString user() const;
    db::Connection *conn() const;
    void setSaved(bool saved);

    SettingsKind m_kind;
    QSplitter *m_sss = nullptr;
    QListWidget *m_lst = nullptr;
    controls::zvCommand *m_cmdOK = nullptr;
    controls::zvCommand *m_cmdCancel = nullptr;
};

} // namespace vt::settingslibs
