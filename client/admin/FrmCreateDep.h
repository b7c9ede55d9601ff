#pragma once
// "部门设置": the department tree (2 characters of code per level, 4 levels)
// with each department's names and contact data.
#include "client/core/SavedReadBack.h"

#include <QDialog>
#include <memory>

class QTreeWidgetItem;

namespace Ui {
class FrmCreateDep;
}

namespace vt::admin {

class Inf_Depart;

class FrmCreateDep : public QDialog {
    Q_OBJECT
public:
    explicit FrmCreateDep(QWidget *parent = nullptr);
    ~FrmCreateDep() override;

    // False when the stored departments could not be read.
    bool LoadDepartmentTree();
    void NewDepartment();
    bool SaveDepartment();
    void DeleteDepartment();
    // A click on a node: its department fills the fields.
    // False when the node's department could not be read.
    bool NodeClick(QTreeWidgetItem *node);
    // "退出(&X)": in new mode only after a Yes.
    void Exit();

    bool NewMode = false;

    // The node of a department code ("Root" for the root), nullptr when none.
    QTreeWidgetItem *findNode(const QString &key) const;
    Ui::FrmCreateDep *form() const { return ui.get(); }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void clearDetails();
    QString selectedCode() const;
    // The next code under the parent prefix, after every child (withdrawn
    // ones too); empty after a message when there is none or the read failed.
    QString nextChildCode(const QString &prefix);

    // The parent of the department 新建 began, and the code it drew: a save
    // that finds the code taken meanwhile draws the next one.
    QString m_newPrefix, m_drawnCode;

    std::unique_ptr<Ui::FrmCreateDep> ui;
    // The department the fields show, as loaded: a save writes what was
    // changed against it.
    std::unique_ptr<Inf_Depart> m_loaded;
    // After a save, the department it stored read back and shown.
    bool readStored();
    QString m_savedCode;
    core::SavedReadBack m_stored{[this] { return readStored(); }};
};

} // namespace vt::admin
