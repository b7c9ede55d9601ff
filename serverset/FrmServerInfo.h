#pragma once
// "数据库服务器": shows, saves and tests the database login of the print
// program's server-link file. The stored password is never shown back: an
// empty password box keeps it, and "清除已保存的密码" stores none. A file another window changed since this one
// read it is not written over.
#include "platform/localstore/FileStamp.h"

#include <QString>
#include <QWidget>
#include <optional>

class QGroupBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vt::serverset {

class FrmServerInfo : public QWidget {
    Q_OBJECT
public:
    explicit FrmServerInfo(const QString &linkFile = QString(), QWidget *parent = nullptr);

    void Form_Load();
    void CmdOk_Click();
    void cmdTest_Click();
    void CmdExit_Click();

    const QString &linkFile() const { return m_linkFile; }
    // The desk's account-set file: a print made from the program reads its
    // account set with the login recorded there.
    QString accountSetFile;

private:
    QString userValue() const;
    // The clear choice offered only while a password is stored.
    void showStoredPassword();
    // What a success says beside itself when the print program, started
    // from the program, signs in to the file's database with another login
    // (the one its account set records): empty when none does.
    QString otherLoginNote(const QString &login) const;
    // The typed password, trimmed; empty when the stored one is to be
    // cleared; nullopt when the box is left empty: what the file holds then
    // stays.
    std::optional<QString> passwordValue() const;

    QString m_linkFile;
    bool m_hasStoredPassword = false;
    // The file as this window read or last wrote it.
    localstore::FileStamp m_opened;
    QGroupBox *m_frame = nullptr;
    QLineEdit *m_txtUser = nullptr;
    QLineEdit *m_txtPwd = nullptr;
    QCheckBox *m_chkClearPwd = nullptr;
    QPushButton *m_cmdOk = nullptr;
    QPushButton *m_cmdExit = nullptr;
    QPushButton *m_cmdTest = nullptr;
    QLabel *m_lblTestDesc = nullptr;
};

} // namespace vt::serverset
