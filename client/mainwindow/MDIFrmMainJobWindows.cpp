// The main window: the open job windows (open, bring to front, delete a job, close them all).
#include "client/mainwindow/MDIFrmMainPrivate.h"

#include "client/core/UnsavedWork.h"
#include "client/jobs/FrmConsign.h"
#include "client/jobs/mdlConsign.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QPointer>

namespace vt::mainwindow {

void MDIFrmMain::openJobWindow(const QString &jobNumber)
{
    XJobCode = jobNumber;
    if (mainJobWindowHandler())
        mainJobWindowHandler()(*this);
    else
        mainNotYet();
}

void MDIFrmMain::deleteJob()
{
    // The job last pressed on is read back first where it could not be.
    if (!m_jobListBack.readyToWrite(QStringLiteral("提示信息")))
        return;
    const QString job = activeJobNumber();
    if (job.isEmpty()) {
        ui::showMessage(QStringLiteral("请选择工作号码!"), ui::Icon::Warning, QStringLiteral("提示"));
        return;
    }
    // Unsaved work in the job's own window is never deleted from under it:
    // the clerk saves or closes that window first.
    for (jobs::FrmConsign *w : jobWindows())
        if (!w->IsNew && w->jobNumber() == job && w->hasUnsavedChanges()) {
            showJobWindow(job);
            ui::showMessage(QStringLiteral("工作号 %1 正在业务窗口中修改，尚未保存。\n请先保存或关闭该窗口，再删除此业务。").arg(job),
                            ui::Icon::Warning, QStringLiteral("提示"));
            return;
        }
    // The job as the list shows it: every shown column read again, as the
    // list reads it, once the job is locked.
    const int shownRow = m_grid->ActiveRow();
    core::ShownRow shown;
    shown.name = QStringLiteral("业务 %1").arg(job);
    shown.table = QStringLiteral("a_gzzb");
    shown.keyColumns = {QStringLiteral("ywlsh")};
    shown.keyValues = {job};
    shown.goneColumn = QStringLiteral("sc");
    shown.goneValue = QStringLiteral("1");
    for (int c = 1; c <= m_grid->MaxCols(); ++c) {
        const QString caption = m_grid->DataField(c);
        if (!caption.isEmpty() && !m_grid->ColHidden(c))
            shown.fields.push_back({caption, QString(), m_grid->GetText(c, shownRow)});
    }
    shown.readShown = [this, job, &shown](QStringList &now, QString &reason) {
        spread::SpreadGrid *read = readJobRows(job, false);
        if (!read) {
            reason = core::Db().lastError().message;
            return false;
        }
        for (const core::ShownField &f : shown.fields) {
            const int col = read->columnOfField(f.caption);
            now << (read->MaxRows() >= 1 && col > 0 ? read->GetText(col, 1) : QString());
        }
        return true;
    };
    // Done: the job's window (nothing unsaved in it) closes, as a save
    // there could only be refused; the job's row is read again and leaves
    // the list.
    m_pressedJob = job;
    jobs::DeleteJob(job, m_tag, m_jobListBack, &shown, [this, job] {
        for (jobs::FrmConsign *w : jobWindows())
            if (!w->IsNew && w->jobNumber() == job)
                w->closeAnswered();
    });
}

namespace {
void bringToFront(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}
} // namespace

QList<jobs::FrmConsign *> MDIFrmMain::jobWindows() const
{
    QList<jobs::FrmConsign *> open;
    // A closed window is hidden until its deferred delete.
    for (jobs::FrmConsign *w : findChildren<jobs::FrmConsign *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            open << w;
    return open;
}

bool MDIFrmMain::showJobWindow(const QString &jobNo, const jobs::FrmConsign *except) const
{
    if (jobNo.isEmpty())
        return false;
    for (jobs::FrmConsign *w : jobWindows())
        if (w != except && !w->IsNew && w->jobNumber() == jobNo) {
            bringToFront(w);
            return true;
        }
    return false;
}

bool MDIFrmMain::closeJobWindows()
{
    QList<QPointer<jobs::FrmConsign>> open;
    for (jobs::FrmConsign *w : jobWindows())
        open << w;
    // Every question first, in every open window with unsaved edits (job,
    // bill and fee windows; one opened from another before it): a cancel
    // (or a failed save) in any window leaves all of them open with their
    // edits.
    QList<QPointer<QWidget>> answered;
    if (!core::ConfirmLeaveWindows(nullptr, &answered))
        return false;
    core::CloseAnsweredWindows(answered);
    for (const QPointer<jobs::FrmConsign> &w : open)
        if (w)
            w->closeAnswered();
    return true;
}

} // namespace vt::mainwindow
