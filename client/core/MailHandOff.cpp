#include "client/core/MailHandOff.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace vt::core {

QString MailProgramPath()
{
    if (QFileInfo(MailProgram).isAbsolute())
        return QFileInfo(MailProgram).isExecutable() ? MailProgram : QString();
    return QStandardPaths::findExecutable(MailProgram);
}

QStringList MailProgramArguments(const MailMessage &message)
{
    QStringList args{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        args << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty())
        args << QStringLiteral("--body") << message.body;
    for (const QString &file : message.attachments)
        args << QStringLiteral("--attach") << QFileInfo(file).absoluteFilePath();
    const QStringList to =
        message.recipients.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts);
    for (const QString &address : to)
        if (!address.trimmed().isEmpty())
            args << address.trimmed();
    return args;
}

bool HandMailToDesktop(const MailMessage &message, QString *error)
{
    for (const QString &file : message.attachments) {
        if (!QFileInfo(file).isFile()) {
            if (error)
                *error = QStringLiteral("附件不存在：%1").arg(file);
            return false;
        }
    }
    const QString program = MailProgramPath();
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("没有找到邮件程序（%1），请先安装 xdg-utils 并设置默认的邮件程序。").arg(MailProgram);
        return false;
    }
    // The composer may stay open; the process object then outlives this call.
    auto *process = new QProcess;
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->setProgram(program);
    process->setArguments(MailProgramArguments(message));
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start();
    if (!process->waitForStarted(10000)) {
        if (error)
            *error = QStringLiteral("邮件程序无法启动：%1").arg(process->errorString());
        process->deleteLater();
        return false;
    }
    if (!process->waitForFinished(20000))
        return true; // still composing: handed over
    const int code = process->exitCode();
    const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
    if (process->exitStatus() != QProcess::NormalExit || code != 0) {
        if (error) {
            *error = code == 3 ? QStringLiteral("没有找到可用的邮件程序，请先设置默认的邮件程序。")
                               : QStringLiteral("邮件程序返回错误（%1）").arg(code);
            if (!output.isEmpty())
                *error += QLatin1Char('\n') + output;
        }
        return false;
    }
    return true;
}

} // namespace vt::core
