#pragma once
// Where this workstation's template root lies: the default folder beside
// the program, the shared folder the database names, or a chosen folder.
// The choice takes effect at the next start.
#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vt::designer {

// A folder dialog; empty text when cancelled.
QString BrowseForFolder(const QString &title, QWidget *parent = nullptr);

class frmDYWJLJSZ : public QDialog {
    Q_OBJECT
public:
    explicit frmDYWJLJSZ(QWidget *parent = nullptr);

public slots:
    void cmdOK_Click();
    void Command5_Click();

private:
    void optionClicked();
    void load();

    QGroupBox *Frame1;
    QRadioButton *opt1, *opt2, *opt3;
    QLineEdit *Text1, *Text2, *Text3;
    QPushButton *Command5, *cmdOK, *cmdCancel;
};

} // namespace vt::designer
