#pragma once
// Backup and restore of an account-set database, and a new database made
// from a backup file (the template the setup ships by default).
#include "client/admin/DatabaseTools.h"
#include "platform/db/Connection.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class FrmBack;
}

namespace vt::admin {

class FrmBack : public QDialog {
    Q_OBJECT
public:
    explicit FrmBack(QWidget *parent = nullptr);
    ~FrmBack() override;

    // The account-set window hands over the row the user double-clicked.
    void setConnectionValues(const QString &server, const QString &database, const QString &login,
                             const QString &password);
    // The four boxes as connection values.
    db::ConnectionParams boxValues() const;

    // Backs up the database of the boxes' server to the file. Empty on
    // success, otherwise the reason; shows nothing itself.
    QString fBackupDatabase_a(const QString &sBackUpFileName, const QString &sDataBaseName);
    // Restores the file into the database (replacing it when sReplaceExist,
    // else creating it and refusing an existing name). Shows its own error
    // (warning, no title) and returns false on failure.
    bool fRestoreDatabase_a(const QString &sBackUpFileName, const QString &sDataBaseName, bool sReplaceExist);

    bool isBusy() const { return m_busy; }

public slots:
    void cmdTest_Click();
    void cmdOK_Click();
    void Command1_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void optionChanged();
    void runBackup(const QString &path);
    void runRestore(const QString &path);
    void runCreate(const QString &path);
    // The login of a restore or a new database: the boxes' one when it may
    // do it, else the owner login the user types for this action only
    // (nullopt when cancelled). It is kept nowhere beyond the action.
    std::optional<db::ConnectionParams> loginForAction(bool create);
    // Brings a restored or new database to this program's structure with the
    // action's login; empty when it already was, else what was done or why not.
    QString structureNote(const QString &database);
    // What a restore brought back and kept (its zone, its structure), said
    // after the structure is brought up to date.
    QString restoredNote(const QString &database);
    db::ConnectionParams actionParams() const { return m_actionLogin ? *m_actionLogin : boxValues(); }
    // Runs one tool operation under a progress dialog that can cancel it.
    QString withProgress(const QString &caption, const std::function<QString(PgToolRunner &)> &operation);
    QString m_lastDetail; // the client program's output of the last failed run
    QString m_upgradeNote; // what the last successful run said of the backup's structure
    QString m_notAdmitted; // why the row's login may not open the database last created
    PgToolRunner::Restored m_restored; // what the last restore brought back
    QString m_admittedLogin; // the working login the database last created admits

    std::unique_ptr<Ui::FrmBack> ui;
    db::Connection m_connection; // the window's own, for the test
    bool m_busy = false;
    std::optional<db::ConnectionParams> m_actionLogin; // only while one action runs
};

} // namespace vt::admin
