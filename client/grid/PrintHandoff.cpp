#include "client/grid/PrintHandoff.h"

#include "client/core/LoginState.h"
#include "platform/localstore/TemplatePathFile.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace vt::grid {

namespace {

ProgramFolderHook &printHandoffFolderHook()
{
    static ProgramFolderHook hook;
    return hook;
}

QString printHandoffDefaultRoot()
{
    return QDir(ProgramFolder()).filePath(QStringLiteral("Print"));
}

} // namespace

ProgramFolderHook setProgramFolderHook(ProgramFolderHook hook)
{
    return std::exchange(printHandoffFolderHook(), std::move(hook));
}

QString ProgramFolder()
{
    const auto &hook = printHandoffFolderHook();
    return hook ? hook() : QCoreApplication::applicationDirPath();
}

QString DesignerRequestLine(const QString &category, const QString &keys)
{
    const QStringList fields{core::CurrentUserID,
                             core::CurrentPassword,
                             category,
                             keys,
                             core::AccountSetName,
                             core::LocalServerFlag ? QStringLiteral("True") : QStringLiteral("False")};
    return fields.join(QLatin1Char('\t'));
}

bool RunPrintDesigner(const QString &category, const QString &keys)
{
    const QString program = QDir(ProgramFolder()).filePath(kPrintDesignerProgram);
    // The process is not owned by a window: it outlives the caller and is
    // deleted when it ends; it is not killed when the client exits.
    auto *process = new QProcess;
    process->setProgram(program);
    // The password travels on standard input, never in the argument list.
    process->setArguments({QStringLiteral("-")});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start(QIODevice::WriteOnly);
    if (!process->waitForStarted()) {
        const QString reason = process->errorString();
        delete process;
        ui::showMessage(reason, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    process->write((DesignerRequestLine(category, keys) + QLatin1Char('\n')).toUtf8());
    process->closeWriteChannel();
    return true;
}

bool GetSharedPrintFolder(QString *error)
{
    if (!core::IsConnected()) {
        if (error)
            *error = QStringLiteral("没有数据库连接");
        return false;
    }
    auto rs = core::Db().query(QStringLiteral("SELECT cflj FROM b_dywjcflj ORDER BY id LIMIT 1"));
    if (!rs) {
        if (error)
            *error = core::Db().lastError().message;
        return false;
    }
    PrintTemplateRoot = rs->recordCount() > 0 ? rs->text(QStringLiteral("cflj")) : QString();
    return true;
}

bool GetPrintFolder(QString *error)
{
    std::optional<localstore::TemplatePathRow> row;
    const QString path = core::TemplatePathConnectionString.isEmpty() ? localstore::TemplatePathFile::defaultPath()
                                                                      : core::TemplatePathConnectionString;
    if (!localstore::TemplatePathFile(path).readFirst(&row, error))
        return false;
    if (!row) {
        PrintTemplateRoot = printHandoffDefaultRoot();
        return true;
    }
    if (row->kind == 0)
        return GetSharedPrintFolder(error);
    if (row->kind == 1) {
        PrintTemplateRoot = row->path.value_or(QString());
        return true;
    }
    PrintTemplateRoot = printHandoffDefaultRoot();
    return true;
}

} // namespace vt::grid
