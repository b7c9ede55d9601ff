#pragma once
// The first window of a run: user ID and password, the default account set,
// the user check, then the main window.
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vt::core {

// Makes the main window the login opens; the program sets it at start-up
// (the main window lives in a library above this one). Without a factory
// the login opens a bare frame. The factory runs while the password is
// being checked: it builds only what holds no data, reads nothing and shows
// nothing. `read`, also run during the check, may read what the typed user
// would see (menus, tree) into the hidden window: it writes nothing, keeps
// no rights and shows nothing, and returns why it could not read (empty when
// it read all); the window is thrown away whole when the check fails or the
// read did, the login then saying why in one box. `ready` does the rest
// (the user's name, the first list), run only once the check passed and
// before the login shows the window (a window state set by the factory,
// such as maximised, is kept).
using MainWindowFactory = std::function<QWidget *()>;
using MainWindowReady = std::function<void(QWidget *)>;
using MainWindowRead = std::function<QString(QWidget *)>;
MainWindowFactory setMainWindowFactory(MainWindowFactory factory, MainWindowReady ready = {},
                                       MainWindowRead read = {});

class FrmLogin : public QWidget {
    Q_OBJECT
public:
    explicit FrmLogin(QWidget *parent = nullptr);

    // The settings store of the last user ID: application "QdxLogin",
    // section "XX1", key "XX2".
    static QString lastUserId();
    static void storeLastUserId(const QString &id);

public slots:
    void CmdOK_Click();
    void cmdCancel_Click();

signals:
    // Emitted with the main window once the login succeeded.
    void loggedIn(QWidget *mainWindow);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeOnScreen();
    QLineEdit *txtUser;
    QLineEdit *txtPwd;
    QPushButton *CmdOK;
    QPushButton *cmdCancel;
    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label3;
    QComboBox *CboZT;
};

} // namespace vt::core
