#pragma once
// The text editor "文字编辑器" (FrmEditText) of the fee, invoice and
// settlement windows, and the general editor "通用文本编辑器"
// (frmCommEditor) that writes back into an edit box.
#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace vt::basedata {

class FrmEditText : public QDialog {
    Q_OBJECT
public:
    explicit FrmEditText(QWidget *parent = nullptr);
    QWidget *CurrentFrm = nullptr; // the opening window
    QString TextState;             // the edited item's name, e.g. "信用"
    QPlainTextEdit *TxtEdit = nullptr;
    QPushButton *CmdOk = nullptr;
    QPushButton *CmdCancel = nullptr;

    // Opens the editor modally on text: the pick's text (core::picked()) is emptied first and, on
    // 确定, holds the trimmed text. The text changes only when that is not
    // empty; true when it changed.
    static bool edit(QString &text, QWidget *opener, const QString &state = QString());

protected:
    void showEvent(QShowEvent *event) override;
};

class frmCommEditor : public QDialog {
    Q_OBJECT
public:
    explicit frmCommEditor(QWidget *parent = nullptr);
    QPointer<QLineEdit> mobjedt; // the box whose text is edited
    QString mstrCaption;         // the edited item's name
    QPlainTextEdit *edt = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace vt::basedata
