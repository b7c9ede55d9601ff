#pragma once
// "用户设置": creates or changes one login user. A stored password is never
// shown; a new password is typed twice and kept only as its salted hash.
#include "client/core/SavedReadBack.h"
#include "client/core/UserAccountRecord.h"

#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class FrmUserSet;
}

namespace vt::admin {

class FrmUserSet : public QDialog {
    Q_OBJECT
public:
    // isNew true with an empty userId for a new user; otherwise the login
    // name of the user to change.
    FrmUserSet(bool isNew, const QString &userId, QWidget *parent = nullptr);
    ~FrmUserSet() override;

    bool IsNew = false;
    QString SUserID;

    // Checks and writes the user; true when written. Shows its own
    // messages; the window closes only after a successful save.
    bool SaveUser();

    Ui::FrmUserSet *form() const { return ui.get(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FillUserChoices();
    void FillRoleList();
    void ClearUserFields();
    // False when the stored user could not be read and shown.
    bool LoadUser();
    QString selectedRoles() const;

    std::unique_ptr<Ui::FrmUserSet> ui;
    QString m_topDepartment;
    // The user's row as the window loaded it: the save writes what was
    // changed against it.
    core::Inf_UserAccount m_loaded;
    bool m_hasLoaded = false;
    // After a save, the stored user read back and shown.
    core::SavedReadBack m_stored{[this] { return LoadUser(); }};
};

} // namespace vt::admin
