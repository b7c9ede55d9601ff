/*
 * Passes a mail message to an external composer and reports whether it was taken over.
 * HandMailToDesktop() checks the attachments, finds the program, asks whether a mail handler is
 * set where that can be told, and only then starts the process with the arguments built from the
 * message. Each failed step returns before the next one begins, so nothing is started for a
 * message that cannot be handed over.
 */
#include "client/core/MailHandOff.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace vt::core {

QString MailProgramPath()
{
    // An absolute path is taken as it stands and must be executable; any other name is searched
    // for on PATH.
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
    // Each path is an argument of its own, so spaces need no quoting. It is made absolute so that
    // it does not depend on the directory the composer works in.
    for (const QString &file : message.attachments)
        args << QStringLiteral("--attach") << QFileInfo(file).absoluteFilePath();
    const QStringList to =
        message.recipients.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts);
    // SkipEmptyParts drops only pieces with no characters. In "a; ;b" the middle piece is a blank,
    // which this test removes, leaving a and b.
    for (const QString &address : to)
        if (!address.trimmed().isEmpty())
            args << address.trimmed();
    return args;
}

namespace {

// Without a desktop of its own, the desktop's mail helper tries one browser
// after another for seconds when no mail program is set: ask first.
bool genericDesktopHasNoMailProgram(const QString &program)
{
    // The question is asked only for xdg-email with no desktop named in the environment. Here and
    // below, false also means "cannot tell", and the hand-off then goes on.
    if (QFileInfo(program).fileName() != QLatin1String("xdg-email") || !qEnvironmentVariable("XDG_CURRENT_DESKTOP").isEmpty())
        return false;
    // The helper's own companion, beside it.
    const QString query = QFileInfo(program).dir().filePath(QStringLiteral("xdg-mime"));
    if (!QFileInfo(query).isExecutable())
        return false;
    QProcess p;
    p.start(query, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
    if (!p.waitForFinished(5000)) {
        // The killed process is waited for so that the QProcess on the stack is not destroyed
        // while its program still runs.
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    // A normal exit with empty output means no handler is registered; a crash proves nothing and
    // gives false.
    return p.exitStatus() == QProcess::NormalExit && p.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool HandMailToDesktop(const MailMessage &message, QString *error, QString *detail)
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
            *error = kNoMailProgram;
        if (detail)
            *detail = QStringLiteral("找不到程序 %1（属于 xdg-utils）。").arg(MailProgram);
        return false;
    }
    if (genericDesktopHasNoMailProgram(program)) {
        if (error)
            *error = kNoMailProgram;
        if (detail)
            *detail = QStringLiteral("桌面没有设置 mailto 的默认程序（xdg-mime query default x-scheme-handler/mailto）。");
        return false;
    }
    // The composer may stay open; the process object then outlives this call.
    auto *process = new QProcess;
    // deleteLater takes effect once control is back in the event loop, so the exit code and output
    // can still be read below after finished was emitted.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->setProgram(program);
    process->setArguments(MailProgramArguments(message));
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start();
    if (!process->waitForStarted(10000)) {
        if (error)
            *error = QStringLiteral("邮件程序无法启动：%1").arg(process->errorString());
        // A process that failed to start emits no finished signal, so the connection above would
        // not free it.
        process->deleteLater();
        return false;
    }
    // The caller is blocked for up to 20 seconds, long enough to catch a program that gives up
    // early. One still running after that counts as success, and its later exit code is not looked
    // at.
    if (!process->waitForFinished(20000))
        return true; // still composing: handed over
    const int code = process->exitCode();
    const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
    if (process->exitStatus() != QProcess::NormalExit || code != 0) {
        // Its output can run to dozens of lines: behind the details, not in the text.
        if (error)
            *error = code == 3 ? kNoMailProgram : QStringLiteral("邮件程序返回错误（%1）。").arg(code);
        if (detail)
            *detail = output;
        return false;
    }
    return true;
}

} // namespace vt::core
