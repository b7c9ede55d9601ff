#pragma once
// "月度结转与恢复": carries the open month's balances forward, which makes
// the next month the open one, or steps back by one month; lists the
// closing log. Both move the one current period that the period window
// moves: a carry-forward closes the open month, a step back reopens the
// latest closed one.
#include "client/core/SavedReadBack.h"
#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::ledger {

class FrmYDJZ : public QDialog {
    Q_OBJECT
public:
    explicit FrmYDJZ(QWidget *parent = nullptr);

    // Reads the open month; false on failure (shown).
    bool ReadState();
    // The closing log's live entries.
    bool ShowLog();
    // The commands; false when declined, refused or failed.
    bool CarryForward();
    bool StepBack();
    // Removes the log entry of the active row (the pop-up's 删除记录).
    bool RemoveLogEntry();

    // The open month and the one after it (yyyyMM).
    QString openMonth() const { return m_open; }

    QLineEdit *Txt1() const { return m_txt1; }
    QLineEdit *Txt2() const { return m_txt2; }
    QPushButton *Cmd1() const { return m_carry; }
    QPushButton *Cmd2() const { return m_back; }
    spread::SpreadGrid *Sp1() const { return m_grid; }
    QProgressBar *PRG() const { return m_progress; }

private:
    void showPopup();

    QLineEdit *m_txt1;
    QLineEdit *m_txt2;
    QPushButton *m_carry;
    QPushButton *m_back;
    spread::SpreadGrid *m_grid;
    QProgressBar *m_progress;
    QString m_open;
    // 删除记录 ends reading the log back where it stood.
    core::SavedReadBack m_readBack{[this] { return readBack(); }};
    bool readBack();
};

} // namespace vt::ledger
