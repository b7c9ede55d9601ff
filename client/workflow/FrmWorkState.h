#pragma once
// "当前状态设置": the current state of each flow of one job, the job's state
// history, and setting one flow's state.
#include "client/core/SavedReadBack.h"
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::workflow {

class FrmWorkState : public QDialog {
    Q_OBJECT
public:
    explicit FrmWorkState(QWidget *parent = nullptr);

    // Set by the opener before the dialog is shown.
    QString BustID; // the flow code
    QString TaskID; // the job number (A_GZZB.YWLSH)

    // Runs when the dialog is shown: fills everything for TaskID.
    void Activate();
    // False when a part could not be read (said).
    bool LoadStateGrids();
    // The active row of fpSpread1 chooses the flow.
    void StateGridClick();
    // "&1、确认": rights, question, write, reload. True when a state was written.
    bool Confirm();
    bool GetStateCharge();

    QString openingFlow() const { return m_openingFlow; }

    QLineEdit *Text1;
    QLineEdit *Text2;
    QComboBox *Combo1;
    spread::SpreadGrid *fpSpread1;
    spread::SpreadGrid *fpSpread2;
    QPushButton *CmdOK;
    QPushButton *CmdCancel;
    QPushButton *Command1;
    QTabWidget *SSTab1;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QString flowOfRow(const QString &rowName) const;
    void showFlow();
    bool checkStateRight(const QString &state);

    QString m_openingFlow;
    QString m_jobType; // A_GZZB.YWLX, "" when the job has no row
    // The job's state column behind each row of fpSpread1, as last shown.
    QStringList m_stateColumns;
    // 确认 ends reading the states back.
    core::SavedReadBack m_readBack{[this] { return LoadStateGrids(); }};
};

// Opens the status dialog modally for a job, on its job flow.
void OpenWorkState(QWidget *parent, const QString &jobNumber);
// Opens it on a given flow (the bill windows pass "00010055", the fee window "01010110").
void OpenWorkState(QWidget *parent, const QString &jobNumber, const QString &flowCode);

} // namespace vt::workflow
