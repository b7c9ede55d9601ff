#pragma once
// FrmBoxNoCheck: checks an 11-character container number against its check
// digit and proposes the number with the computed digit. The caller sets
// SCode, runs the dialog modally and takes SCode back when Tag is "1".
#include "client/cargo/ConsolidationRecords.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace vt::cargo {

class FrmBoxNoCheck : public QDialog {
    Q_OBJECT
public:
    explicit FrmBoxNoCheck(QWidget *parent = nullptr);

    QString SCode;
    QString Tag;

    QLineEdit *Text1;
    QLineEdit *Text2;
    QPlainTextEdit *Text3;
    QPushButton *CmdCheck;
    QPushButton *CmdOK;
    QPushButton *CmdExit;
    QTimer *Timer1;

    void Check();
    bool hasResult() const { return m_result != Result::None; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class Result { None, Proposed, Correct };
    void tick();
    Result m_result = Result::None;
    bool m_loaded = false;
};

// Runs the check for `number`; true with the confirmed number in `number`.
bool CheckContainerNumberDialog(QWidget *parent, QString &number);

} // namespace vt::cargo
