#pragma once
// The account sets of this workstation: the rows of the account-set file in
// an editable grid, saved as a whole, with the default flag, a connection
// test and the backup window of a row. Passwords are never shown.
#include <QDialog>

class QPushButton;
class QGroupBox;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::admin {

class FrmZTSZ : public QDialog {
    Q_OBJECT
public:
    // Columns of the grid.
    enum Column { ColName = 1, ColLogin, ColDatabase, ColServer, ColPassword, ColDefault, ColVoucher, ColSortKey };

    // Opens the account-set file of the run (or the one given).
    explicit FrmZTSZ(QWidget *parent = nullptr, const QString &filePath = QString());

    spread::SpreadGrid *Sp1() const { return m_grid; }
    const QString &filePath() const { return m_path; }

    // Fills the grid from the file; false (after the message) when it cannot be read.
    bool LoadGrid();
    // The pop-up menu of the active row, as the right mouse button opens it.
    void showRowMenu();
    void testConnection(int row);
    void setDefaultRow(int row);
    // The backup window for a row, shown modally.
    void openBackup(int row);

public slots:
    void Command1_Click(); // new
    void Cmd1_Click();     // delete
    void Cmd2_Click();     // save
    void Cmd3_Click();     // cancel

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void defaultChanged(int col, int row);

    QString m_path;
    QGroupBox *m_frame;
    spread::SpreadGrid *m_grid;
    QPushButton *Command1;
    QPushButton *Cmd1;
    QPushButton *Cmd2;
    QPushButton *Cmd3;
    bool m_settingDefault = false;
};

} // namespace vt::admin
