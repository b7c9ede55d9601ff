#pragma once
// Saves the pages of a run in one of six formats under exactly the name
// chosen, and hands the saved file to the desktop's mail program.
#include "platform/report/PageDocument.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vt::designer {

class frmExport : public QDialog {
    Q_OBJECT
public:
    explicit frmExport(QWidget *parent = nullptr);

    // The pages to export; set before the window is shown.
    std::shared_ptr<const report::Document> Pages;
    QString savedFilePath() const { return SavedFilePath; }

    // The entries of the format list and the browse filters, by position.
    static QStringList formatEntries();
    static QString formatFilter(int position);

public slots:
    void cboExportFormat_Click();
    void btnBrowse1_Click();
    void btnOK_Click();
    void CmdSend_Click();

private:
    void setStatus(const QString &text);

    QGroupBox *Frame1;
    QLabel *lblTag0, *lblTag1;
    QComboBox *cboExportFormat;
    QLineEdit *TxtPath;
    QPushButton *btnBrowse1;
    QLabel *Label1;
    QPushButton *CmdSend, *btnOK, *btnCancel;
    QString SavedFilePath;
    QString m_dialogFilter; // kept from one browse to the next
};

} // namespace vt::designer
