/*
 * Builds a dialog for writing a mail with attachments and hands the result to the desktop's mail
 * program. The constructor lays out the boxes and connects the two buttons. A file picked in
 * AddAttachment goes through AttachFile, which checks it and records it twice: as text in lblFile
 * for the user and as an absolute path in m_attachments for the mail. SendMail gathers the boxes
 * and that list into one message and reports how the hand-over went.
 */
#include "client/admin/frmMailTo.h"

#include "client/core/FormLook.h"
#include "client/core/MailHandOff.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::admin {

frmMailTo::frmMailTo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMailTo"));
    setWindowTitle(QStringLiteral("发送邮件"));
    resize(560, 420);
    txtSendTo = new QLineEdit(this);
    txtSendTo->setObjectName(QStringLiteral("txtSendTo"));
    txtSubject = new QLineEdit(QStringLiteral("报价单"), this);
    txtSubject->setObjectName(QStringLiteral("txtSubject"));
    txtMessage = new QPlainTextEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    // Paths are shown literally; with automatic format detection a file name holding markup
    // characters could be drawn as rich text.
    lblFile->setTextFormat(Qt::PlainText);
    lblFile->setWordWrap(true);
    lblFile->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblFile->setMinimumHeight(48);
    Command1 = new QPushButton(QStringLiteral("添加附件"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Buttons in a QDialog are auto-default, so Enter in a line edit would otherwise press one of
    // them and open the file chooser or send an unfinished mail.
    Command1->setAutoDefault(false);
    cmdSend = new QPushButton(QStringLiteral("发送(&S)"), this);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdSend->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("收件夹:"), txtSendTo);
    form->addRow(QStringLiteral("主  题:"), txtSubject);
    form->addRow(QStringLiteral("内  容:"), txtMessage);
    form->addRow(QStringLiteral("附  件:"), lblFile);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(cmdSend);
    auto *v = new QVBoxLayout(this);
    v->addLayout(form, 1);
    v->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &frmMailTo::AddAttachment);
    connect(cmdSend, &QPushButton::clicked, this, [this] { SendMail(); });
}

void frmMailTo::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

void frmMailTo::AddAttachment()
{
    QFileDialog dlg1(this, QStringLiteral("选择附件"), QCoreApplication::applicationDirPath());
    dlg1.setObjectName(QStringLiteral("dlg1"));
    dlg1.setFileMode(QFileDialog::ExistingFile);
    dlg1.setOption(QFileDialog::DontUseNativeDialog, true);
    if (ui::runModal(dlg1) != QDialog::Accepted)
        return;
    // value(0) gives an empty string when the list is empty, so no index check is needed.
    const QString name = dlg1.selectedFiles().value(0);
    if (name.isEmpty())
        return;
    AttachFile(name);
}

void frmMailTo::AttachFile(const QString &path)
{
    if (path.trimmed().isEmpty())
        return;
    // isFile is false for a folder as well as for a missing path, so both end in the same message
    // and nothing is attached.
    if (!QFileInfo(path).isFile()) {
        ui::showMessage(QStringLiteral("文件不存在：%1 文件附加失败！").arg(path), ui::Icon::Critical,
                        QStringLiteral("提示"));
        return;
    }
    const QString earlier = lblFile->text();
    // The newest path goes on top of the label while m_attachments grows at its end: after a.pdf
    // and then b.pdf the label shows b, a and the mail carries a, b.
    lblFile->setText(earlier.isEmpty() ? path : path + QLatin1Char('\n') + earlier);
    m_attachments << QFileInfo(path).absoluteFilePath();
}

bool frmMailTo::SendMail()
{
    core::MailMessage m;
    m.recipients = txtSendTo->text();
    m.subject = txtSubject->text();
    m.body = txtMessage->toPlainText();
    m.attachments = m_attachments;
    QString error;
    // After a failure the boxes and attachments stay as they are, so the user can try again.
    if (!core::HandMailToDesktop(m, &error)) {
        ui::showMessage(error + QStringLiteral(" 邮件发送失败！"), ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }
    // The mail program has the mail now; the user sends it from there.
    ui::showMessage(QStringLiteral("邮件已交给邮件程序，请在邮件程序中确认发送。"), ui::Icon::Information,
                    QStringLiteral("发送邮件"));
    return true;
}

} // namespace vt::admin
