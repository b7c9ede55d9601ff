#pragma once
// Export and import of whole groups of tables to and from a SQLite file.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::admin {

class FrmExp : public QDialog {
    Q_OBJECT
public:
    explicit FrmExp(QWidget *parent = nullptr);

    spread::SpreadGrid *Sp1() const { return m_grid; }
    // The file name the window starts with: DRDC<today>.db in the folder
    // "导入与导出" of the program's data folder.
    static QString defaultFileName();
    static QString exportFolder();

public slots:
    void Cmd_Click();  // browse
    void Cmd1_Click(); // run
    void Cmd2_Click(); // close

private:
    bool isImport() const;
    QStringList tickedTables() const;
    void finish(bool ok, const QString &caption, const QString &details);

    spread::SpreadGrid *m_grid;
    QRadioButton *Option1;
    QRadioButton *Option2;
    QLineEdit *Text1;
    QPushButton *Cmd;
    QLabel *LabTab;
    QPushButton *Cmd1;
    QPushButton *Cmd2;
    bool m_busy = false;
    bool m_cancel = false;
};

} // namespace vt::admin
