#pragma once
// Mail goes out through the desktop's mail program: the message is handed
// to its composer (xdg-email, started with an argument list, never a
// shell), where the user sends it. Nothing is sent silently.
#include <QString>
#include <QStringList>

namespace vt::core {

struct MailMessage {
    QString recipients; // addresses separated by ";" or ","
    QString subject;
    QString body;
    QStringList attachments; // full paths
};

// The mail program: a name looked up on PATH or a full path; tests point
// it elsewhere.
inline QString MailProgram = QStringLiteral("xdg-email");

// The mail program's path; "" when the desktop has none.
QString MailProgramPath();

// The arguments the mail program is started with for the message.
QStringList MailProgramArguments(const MailMessage &message);

// Hands the message to the mail program. False with a short Chinese reason
// in error when there is no mail program or it refused the message; the
// program's own output, when it wrote any, goes to detail.
bool HandMailToDesktop(const MailMessage &message, QString *error, QString *detail = nullptr);

// The reason given when no mail program is set up on the desktop.
inline const QString kNoMailProgram = QStringLiteral("没有设置邮件程序，无法发送邮件。");

} // namespace vt::core
