#pragma once
// One step of a job's operation flow: the step, its result, who, when and a
// note. The opener sets the public fields, shows it modally and reads Tag.
#include "client/core/SavedReadBack.h"
#include "client/grid/JobProgressRecord.h"

#include <QDateTime>
#include <QDialog>
#include <QStringList>

#include <memory>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vt::workflow {

class FrmTaskGait : public QDialog {
    Q_OBJECT
public:
    explicit FrmTaskGait(QWidget *parent = nullptr);

    bool IsNew = false;
    QString SCode;   // the log row to edit
    QString SBustID; // the business code of the flow
    QString DJCode = QStringLiteral("0"); // the job number
    // "1" after a save, "2" after cancel or a failed confirm.
    QString Tag;

    // Fills the window from the public fields; runs when it is first shown.
    // False when what it shows could not be read.
    bool LoadForm();
    void StepClick();
    bool Confirm();

    QStringList stepCodes() const { return m_stepCodes; }
    QStringList resultCodes() const { return m_resultCodes; }

    QComboBox *CboYWMCDM;
    QPlainTextEdit *Text1;
    QComboBox *CboCZJGDM;
    QLineEdit *TxtCZRY;
    QDateTimeEdit *DTPCZRQ;
    QLineEdit *TxtQKSM;
    QPushButton *CmdOK;
    QPushButton *CmdCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString business() const { return IsNew ? SBustID : m_rowBusiness; }
    // The boxes as loaded, to tell what the clerk changed.
    struct Shown {
        int step = -1, result = -1;
        QString who, note;
        QDateTime when;
    };
    Shown shownNow() const;
    // An edited step: only the changed boxes, against the row as loaded.
    bool saveEdits(QString &why);

    bool m_loaded = false;
    QString m_rowBusiness;
    QStringList m_stepCodes;
    QStringList m_resultCodes;
    grid::A_KYYWCZLC m_row;
    Shown m_shown;
    // After a save of an edited step, the step read back as stored.
    core::SavedReadBack m_stored{[this] { return LoadForm(); }};
};

// The step window for a new row (code empty) or to edit one, set as its
// opener sets it.
std::unique_ptr<FrmTaskGait> MakeTaskGait(QWidget *parent, const QString &jobNumber, const QString &businessCode,
                                          const QString &logCode = QString());
// Opens it modally; true when it saved.
bool OpenTaskGait(QWidget *parent, const QString &jobNumber, const QString &businessCode,
                  const QString &logCode = QString());

} // namespace vt::workflow
