#pragma once
// "发送邮件": a mail with attachments, handed to the desktop's mail program,
// where the user sends it.
#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vt::admin {

class frmMailTo : public QDialog {
    Q_OBJECT
public:
    explicit frmMailTo(QWidget *parent = nullptr);

    // "添加附件": asks for a file and attaches it.
    void AddAttachment();
    // Attaches a file by its path, as the file dialog would.
    void AttachFile(const QString &path);
    // "发送(&S)": hands the mail over; true when the mail program took it.
    bool SendMail();

    QStringList attachments() const { return m_attachments; }

    QLineEdit *txtSendTo = nullptr;
    QLineEdit *txtSubject = nullptr;
    QPlainTextEdit *txtMessage = nullptr;
    QLabel *lblFile = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *cmdSend = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList m_attachments;
};

} // namespace vt::admin
