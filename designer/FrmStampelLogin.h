#pragma once
// The print program's login window: user ID and password, then the
// template chooser.
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vt::designer {

class FrmStampelLogin : public QWidget {
    Q_OBJECT
public:
    explicit FrmStampelLogin(QWidget *parent = nullptr);

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    QLabel *Image1;
    QLineEdit *Txtuser;
    QLineEdit *TxtPWD;
    QLabel *Label3;
    QComboBox *CboZT;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
};

} // namespace vt::designer
