#include "client/grid/PrintHandoff.h"

#include "client/core/ErrorReport.h"
#include "client/core/LoginSession.h"
#include "platform/localstore/TemplatePathFile.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace vt::grid {

namespace {

PrintHandoff &handoff()
{
    static PrintHandoff h;
    return h;
}

QString printHandoffDefaultRoot()
{
    return QDir(ProgramFolder()).filePath(QStringLiteral("Print"));
}

// The start under way: its request (category and keys), the cursor it
// set and the timer that ends it at the latest.
struct DesignerStart {
    bool active = false;
    QString request;
    QPointer<QTimer> bound;
    QMetaObject::Connection focusLost;
};

DesignerStart &designerStart()
{
    static DesignerStart s;
    return s;
}

void beginDesignerStart(const QString &request)
{
    EndPrintDesignerStart();
    DesignerStart &s = designerStart();
    s.active = true;
    s.request = request;
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        // The designer's window taking the focus ends the wait.
        s.focusLost = QObject::connect(app, &QGuiApplication::applicationStateChanged, app,
                                       [](Qt::ApplicationState state) {
                                           if (state != Qt::ApplicationActive)
                                               EndPrintDesignerStart();
                                       });
    }
    if (QCoreApplication::instance()) {
        auto *timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [] { EndPrintDesignerStart(); });
        timer->start(kPrintStartBoundMs);
        s.bound = timer;
    }
}

} // namespace

bool PrintDesignerStarting() { return designerStart().active; }

void EndPrintDesignerStart()
{
    DesignerStart &s = designerStart();
    if (!s.active)
        return;
    s.active = false;
    s.request.clear();
    QObject::disconnect(s.focusLost);
    if (s.bound)
        s.bound->deleteLater();
    s.bound = nullptr;
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}

const PrintHandoff &printHandoff() { return handoff(); }
PrintHandoff &editPrintHandoff() { return handoff(); }

ProgramFolderHook setProgramFolderHook(ProgramFolderHook hook)
{
    return std::exchange(handoff().programFolder, std::move(hook));
}

QString ProgramFolder()
{
    const auto &hook = printHandoff().programFolder;
    return hook ? hook() : QCoreApplication::applicationDirPath();
}

QString DesignerRequestLine(const QString &category, const QString &keys)
{
    const core::LoginSession &s = core::login();
    const QStringList fields{s.userId,
                             s.password,
                             category,
                             keys,
                             s.accountSetName,
                             s.localServer ? QStringLiteral("True") : QStringLiteral("False")};
    return fields.join(QLatin1Char('\t'));
}

bool RunPrintDesigner(const QString &category, const QString &keys)
{
    // A second press while the designer is still coming up would open a
    // second chooser for the same print.
    const QString started = category + QLatin1Char('\t') + keys;
    if (designerStart().active && designerStart().request == started)
        return true;
    const QString program = QDir(ProgramFolder()).filePath(kPrintDesignerProgram);
    // Said in the clerk's words before anything is started; the system's
    // own text would only name a failed exec.
    const QFileInfo programFile(program);
    if (!programFile.isFile() || !programFile.isExecutable()) {
        ui::showMessage(QStringLiteral("未找到打印程序 %1，无法打印或预览。\n请先构建打印程序（运行 scripts/run.sh 会一并构建），"
                                       "或请系统管理员将其安装到程序目录：\n%2")
                            .arg(kPrintDesignerProgram, QDir::toNativeSeparators(ProgramFolder())),
                        ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    // The designer runs on its own: started detached, no process object is
    // left behind when the client ends first, and it is not killed with it.
    // The request (with the password) reaches its standard input from an
    // anonymous in-memory file, never the argument list or the disk. It is
    // closed on exec, so no other program started meanwhile (from any thread)
    // keeps a handle on the password.
    const int fd = memfd_create("vantorra-print-request", MFD_CLOEXEC);
    if (fd < 0) {
        ui::showMessage(QString::fromLocal8Bit(std::strerror(errno)), ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    const QByteArray request = (DesignerRequestLine(category, keys) + QLatin1Char('\n')).toUtf8();
    for (qsizetype done = 0; done < request.size();) {
        const ssize_t n = ::write(fd, request.constData() + done, size_t(request.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ui::showMessage(QString::fromLocal8Bit(std::strerror(errno)), ui::Icon::Critical, ui::kDefaultTitle);
            return false;
        }
        done += n;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("-")});
    // The file is opened afresh through its /proc name, from its start; the
    // designer gets it as its standard input only.
    process.setStandardInputFile(QStringLiteral("/proc/self/fd/%1").arg(fd));
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        const QString reason = process.errorString();
        ui::showMessage(reason, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    beginDesignerStart(started);
    return true;
}

PrintGate CheckStoredBeforePrint(const ShownDocument &doc)
{
    const QString key = doc.key.trimmed();
    if (key.isEmpty()) {
        ui::showMessage(doc.shownVoided ? QStringLiteral("该%1已经作废，不能打印！").arg(doc.word)
                                        : QStringLiteral("该%1还没保存,请先保存").arg(doc.word),
                        ui::Icon::Warning, QStringLiteral("提示"));
        return PrintGate::Refused;
    }
    // The key compared in the column's own type, so its index serves it.
    auto rs = core::Db().query(QStringLiteral("SELECT coalesce(%1::text, '0') AS mark FROM %2 WHERE %3 = ?")
                                   .arg(doc.voidColumn, doc.table, doc.keyColumn),
                               {key});
    if (!rs) {
        core::ShowError(core::Db().lastError(), ui::Icon::Warning);
        return PrintGate::Refused;
    }
    const bool gone = rs->eof();
    const bool voided = gone || rs->text(QStringLiteral("mark")).trimmed() != QLatin1String("0");
    if (!voided)
        return PrintGate::Print;
    if (!doc.shownVoided) {
        // A row that is gone was deleted, or voided where voiding deletes it.
        ui::showMessage(gone ? QStringLiteral("该%1已被其他用户作废或删除，本次未打印！").arg(doc.word)
                             : QStringLiteral("该%1已被其他用户作废，本次未打印！").arg(doc.word),
                        ui::Icon::Warning, QStringLiteral("提示"));
        return PrintGate::VoidedElsewhere;
    }
    if (gone) {
        ui::showMessage(QStringLiteral("该%1已经作废，不能打印！").arg(doc.word), ui::Icon::Warning, QStringLiteral("提示"));
        return PrintGate::Refused;
    }
    return PrintGate::Print;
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
    handoff().templateRoot = rs->recordCount() > 0 ? rs->text(QStringLiteral("cflj")) : QString();
    return true;
}

bool GetPrintFolder(QString *error)
{
    std::optional<localstore::TemplatePathRow> row;
    const QString &file = core::login().templatePathFile;
    const QString path = file.isEmpty() ? localstore::TemplatePathFile::defaultPath() : file;
    if (!localstore::TemplatePathFile(path).readFirst(&row, error))
        return false;
    if (!row) {
        handoff().templateRoot = printHandoffDefaultRoot();
        return true;
    }
    if (row->kind == 0)
        return GetSharedPrintFolder(error);
    if (row->kind == 1) {
        handoff().templateRoot = row->path.value_or(QString());
        return true;
    }
    handoff().templateRoot = printHandoffDefaultRoot();
    return true;
}

} // namespace vt::grid
