/*
 * Starts the mail program with a file attached and watches it for a short time, so that early
 * failures can be reported. The call blocks meanwhile, up to 10 seconds for the start and 5 more
 * for an early end.
 */
#include "designer/MailHandoff.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace vt::designer {

namespace {

QString mailExitText(int code)
{
    switch (code) {
    case 1: return QStringLiteral("邮件程序的参数有误");
    case 2: return QStringLiteral("附件文件不存在");
    case 3: return QStringLiteral("没有找到可用的邮件程序");
    case 4: return QStringLiteral("邮件程序未能打开新邮件");
    case 5: return QStringLiteral("没有权限读取附件文件");
    default: return QStringLiteral("邮件程序返回错误（%1）").arg(code);
    }
}

} // namespace

bool StartMailWithAttachment(const QString &file, QString *error)
{
    // An absolute path is taken as it is; a bare name is looked up in PATH.
    const QString program = QFileInfo(MailProgram).isAbsolute() ? MailProgram : QStandardPaths::findExecutable(MailProgram);
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        *error = QStringLiteral("没有找到邮件程序 %1").arg(MailProgram);
        return false;
    }
    if (!QFileInfo::exists(file)) {
        *error = mailExitText(2) + QStringLiteral("：") + QDir::toNativeSeparators(file);
        return false;
    }
    // The mail program may run as long as the composer is open: it lives on
    // its own after a short wait, and is not ended with this program.
    auto *p = new QProcess;
    // Error output is merged in, so readAll below also gets what the program printed there.
    p->setProcessChannelMode(QProcess::MergedChannels);
    // The path is one element of an argument list, with no shell between, so spaces in it need no
    // quoting.
    p->start(program, {QStringLiteral("--utf8"), QStringLiteral("--attach"), QFileInfo(file).absoluteFilePath()});
    if (!p->waitForStarted(10000)) {
        *error = QStringLiteral("无法启动邮件程序 %1：%2").arg(MailProgram, p->errorString());
        delete p;
        return false;
    }
    // Ended within 5 seconds: the exit code decides. Still running afterwards counts as success.
    if (p->waitForFinished(5000)) {
        const bool ok = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        if (!ok) {
            const QString said = QString::fromLocal8Bit(p->readAll()).trimmed();
            *error = p->exitStatus() == QProcess::NormalExit ? mailExitText(p->exitCode()) : QStringLiteral("邮件程序异常退出");
            if (!said.isEmpty())
                *error += QLatin1Char('\n') + said;
        }
        delete p;
        return ok;
    }
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    return true;
}

} // namespace vt::designer
