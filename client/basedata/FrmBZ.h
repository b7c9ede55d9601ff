#pragma once
// The remark window "备注": edits one longer text for a box or grid cell.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace vt::basedata {

class FrmBZ : public QDialog {
    Q_OBJECT
public:
    explicit FrmBZ(QWidget *parent = nullptr);
    QString sText;     // in and out
    QString Tag;       // "1" confirmed, "2" cancelled
    QPlainTextEdit *TxtMustBZ = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdCancel = nullptr;

    // Opens the window modally on text; true (text replaced) when confirmed.
    static bool edit(QString &text, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace vt::basedata
