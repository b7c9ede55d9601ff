#pragma once
// "修改密码": the logged-in user changes his own password. The old password
// is checked against the stored hash; the new one is stored as its hash.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vt::admin {

class FrmModiPassWord : public QDialog {
    Q_OBJECT
public:
    explicit FrmModiPassWord(QWidget *parent = nullptr);

    // "&1、确认": true when the password was changed.
    bool ChangePassword();

    QLineEdit *Text1, *Text2, *Text3, *Text4;
    QPushButton *CmdOK, *CmdCancel;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace vt::admin
