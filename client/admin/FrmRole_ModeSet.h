#pragma once
// "权限角色设置": one role's names, information areas and granted commands.
// A move between the two trees writes the grants at once; saving rebuilds
// the role's rights strings, all in one transaction.
#include "client/core/SavedReadBack.h"

#include <QDialog>
#include <memory>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class FrmRole_ModeSet;
}

namespace vt::admin {

class Inf_Role;

class FrmRole_ModeSet : public QDialog {
    Q_OBJECT
public:
    FrmRole_ModeSet(bool isNew, int roleCodeId, QWidget *parent = nullptr);
    ~FrmRole_ModeSet() override;

    bool IsNew = false;
    int SRoleCodeID = 0;

    void LoadAvailableRights();
    void LoadGrantedRights();
    void FillAreaList();
    // False when the stored role could not be read and shown.
    bool LoadRole();
    // "=>>" on the selected node of the available tree, "<<=" on the
    // selected node of the granted tree.
    void Grant();
    void Revoke();
    // "&1、确认"; true when the role was saved.
    bool SaveRole();

    // The node of a tree with the given key, nullptr when none.
    static QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &key);
    static QString nodeKey(const QTreeWidgetItem *item);

    Ui::FrmRole_ModeSet *form() const { return ui.get(); }

signals:
    // After each successful save, for the role list of the opener.
    void saved();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildTree(QTreeWidget *tree, bool granted);
    bool SaveRoleRights(const QString &areas);

    std::unique_ptr<Ui::FrmRole_ModeSet> ui;
    // The role and its information areas as loaded: a save writes what was
    // changed against them.
    std::unique_ptr<Inf_Role> m_loadedRole;
    std::optional<QString> m_loadedAreas;
    // After a save, the stored role read back and shown.
    core::SavedReadBack m_stored{[this] { return LoadRole(); }};
};

} // namespace vt::admin
