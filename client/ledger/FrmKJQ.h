#pragma once
// "结帐与反结帐": creates the next accounting year, lists the periods of a
// year with their closed flags, closes a period (its balances computed in
// the same transaction) and reopens the current one.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::ledger {

class FrmKJQ : public QDialog {
    Q_OBJECT
public:
    explicit FrmKJQ(QWidget *parent = nullptr);

    // The year list again; selects the first year, which fills the grid.
    void FillYears();
    // The periods of the selected year.
    bool FillPeriods();
    // The commands on the grid's active row; false when refused or failed.
    bool CreateYear();
    bool ClosePeriod();
    bool ReopenPeriod();
    // Makes the row of a period code active; false when it is not shown.
    bool selectPeriod(const QString &code);

    // The current period's code as the window holds it.
    QString currentPeriod() const { return m_current; }

    QComboBox *CboND() const { return m_years; }
    QLineEdit *TxtDQKJQ() const { return m_currentText; }
    QLabel *Label2() const { return m_currentLabel; }
    spread::SpreadGrid *Sp1() const { return m_grid; }
    QPushButton *Cmd1() const { return m_close; }
    QPushButton *Cmd2() const { return m_reopen; }
    QPushButton *Cmd4() const { return m_create; }
    QProgressBar *PRG() const { return m_progress; }

private:
    void readCurrent();
    void showCurrent(const QString &code, const QString &name, bool closed);
    QString cell(int col) const;

    QComboBox *m_years;
    QLabel *m_currentLabel;
    QLineEdit *m_currentText;
    QPushButton *m_create;
    spread::SpreadGrid *m_grid;
    QPushButton *m_close;
    QPushButton *m_reopen;
    QPushButton *m_cancel;
    QProgressBar *m_progress;
    QString m_current;
};

} // namespace vt::ledger
