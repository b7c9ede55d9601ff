// The bill windows: the commands of the tool bar, closing, and the consolidation's master bill.
#include "client/bills/BillWindowPrivate.h"
#include "client/jobs/JobNumbers.h"
#include "client/bills/FrmManifest.h"
#include "ui_BillForm.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/CommandKeys.h"
#include "client/core/DatePicker.h"
#include "client/core/DbRoutines.h"
#include "client/core/ErrorReport.h"
#include "client/core/FormInputRoutines.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbers.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/core/TextUtils.h"
#include "client/jobs/JobSideRecords.h"
#include "client/jobs/JobRecords.h"
#include "controls/ZvCommand.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace vt::bills {

// ---------------------------------------------------------------- commands

void BillWindow::runPrint(bool extra)
{
    // Bound by reference to the shared links, so an opener registered later is picked up at the
    // next press.
    const auto &hook = extra ? billWindowLinks().extraPrint : billWindowLinks().print;
    if (!hook) {
        core::ShowNotInThisVersion();
        return;
    }
    hook(this, windowName(), SDFM.Tag, numberText(), jobBoxText());
}

// Dispatches on the button's key, compared with exact case (CMDNEW, but CmdOk). A key that matches
// no branch does nothing.
void BillWindow::runToolCommand(const QString &key)
{
    const QString job = jobBoxText();
    const bool hasJob = !job.isEmpty();
    auto openHook = [this, &job](const core::Opener<void(QWidget *, const QString &)> &hook) {
        hook(this, job);
    };
    if (key == u"CMDNEW") {
        // A bill this user may not save is not begun: nothing is typed for
        // a save to refuse.
        if (!MayWriteBill())
            return;
        StartNewBill();
        ui->cboHAWB->setEditText(QString());
        // Taken after the prefill and the emptied number, so that an untouched new bill doesn't
        // count as changed.
        takeSnapshot();
    } else if (key == u"CmdOk") {
        SaveCommand();
    } else if (key == u"CmdDel") {
        if (!hasJob)
            return;
        ClearBill();
        ReloadShownBill();
        // Must follow the reload: the mapper would otherwise compare the reloaded boxes with the
        // values from before the clear and report edits.
        takeSnapshot();
        if (JRLX == 0 && SDFM.mfnGridReload)
            SDFM.mfnGridReload();
    } else if (key == u"CmdPrint") {
        runPrint(false);
    } else if (key == u"CmdFile") {
        if (hasJob)
            openHook(billWindowLinks().documents);
    } else if (key == u"CmdState") {
        if (hasJob)
            openHook(billWindowLinks().billState);
    } else if (key == u"CmdFY") {
        if (hasJob)
            openHook(billWindowLinks().fees);
    } else if (key == u"CmdSM") {
        if (hasJob)
            openHook(billWindowLinks().notes);
    } else if (key == u"CmdPre" || key == u"CmdNext") {
        StepInList(key == u"CmdNext" ? 1 : -1);
    } else if (key == u"CmdExit") {
        reject();
    }
}

// Moves by job, not by row. It needs the list's grid, which is held by a QPointer and so turns
// null once the grid is destroyed.
void BillWindow::StepInList(int step)
{
    if (JRLX == 1 || !grd || isManifest())
        return;
    const QString field = QStringLiteral("工作号");
    const QString job = jobBoxText().trimmed();
    // The job's row as the list holds it now (it may have been reloaded).
    const int row = core::FindSpreadRowByField(grd, field, job, m_listRow);
    if (row <= 0) {
        ui::showMessage(QStringLiteral("工作号 %1 已不在主窗口的列表中（列表已刷新或该业务已删除），"
                                       "不能翻到上一条或下一条，请在列表中重新选择。")
                            .arg(job),
                        ui::Icon::Warning, QStringLiteral("提示"));
        return;
    }
    // The rows of the job shown (one a bill) are passed over whole.
    int target = 0;
    // 0 means "none found", as rows count from 1. With job A in rows 3 and 4 and B in row 5,
    // stepping forward from row 3 skips 4 and stops at 5. Stepping back lands on the last row of
    // the previous job.
    for (int r = row + step; r >= 1 && r <= grd->MaxRows() && !target; r += step)
        if (core::GetSpreadCellByField(grd, r, field).trimmed() != job)
            target = r;
    if (!target) {
        ui::showMessage(step < 0 ? QStringLiteral("当前记录已经指向首记录！") : QStringLiteral("当前记录已经指向尾记录！"),
                        ui::Icon::Warning, QStringLiteral("提示"));
        return;
    }
    // Asked only once a target exists, so reaching either end of the list raises no save question.
    // A refusal leaves the remembered row and the grid's active cell as they were.
    if (!confirmLeave())
        return;
    m_listRow = target;
    grd->setActiveCell(1, target);
    ShowJobBills(core::GetSpreadCellByField(grd, target, field).trimmed());
}

// XJobCode is set first because the steps below work from it. The snapshot comes last, so that
// nothing filled in here counts as the clerk's edit.
void BillWindow::ShowJobBills(const QString &jobNo)
{
    // Nothing of the bill shown before is written with the next one or
    // against it.
    XJobCode = jobNo;
    m_state.startNew();
    ClearFormControls();
    FillFromJob();
    setControlText(ui->txtYWLSH, XJobCode);
    LoadBillNumbers();
    ReloadShownBill();
    // The operation-record page the main window puts in, when there is one.
    if (m_records && m_records->metaObject()->indexOfMethod("Refill()") >= 0)
        QMetaObject::invokeMethod(m_records, "Refill");
    applyWriteRights();
    takeSnapshot();
}

void BillWindow::takeSnapshot() { m_mapper.markClean(); }

// Until m_opened is set, the boxes filled during opening are not reported as changes.
bool BillWindow::IsBillChanged() const { return m_opened && m_mapper.isDirty(); }

bool BillWindow::confirmLeave()
{
    // Not saved: the user stays with the edits.
    const QString job = rightsJob();
    // An unchanged bill leaves without a question. After a save the bill is compared again, so a
    // save that was refused or failed leaves it changed and keeps the window open.
    return !IsBillChanged() || core::AskSaveOnLeave(QStringLiteral("提单信息已修改，是否保存？"), [this] {
               SaveCommand();
               return !IsBillChanged();
           }, core::HasCmdRight(billRightsModule(job), QStringLiteral("N"), job));
}

void BillWindow::closeAnswered()
{
    // Makes reject() skip both of its questions, since they have already been answered.
    m_leaveAnswered = true;
    reject();
    // Still valid after the close: Qt defers the deletion of a WA_DeleteOnClose window to the
    // event loop.
    m_leaveAnswered = false;
}

void BillWindow::reject()
{
    QList<QPointer<QWidget>> opened;
    // Windows opened from this one are asked first, then this bill. They are only collected here
    // and closed below, so a refusal at either question leaves them all open.
    if (!m_leaveAnswered && (!core::ConfirmLeaveWindows(this, &opened) || !confirmLeave()))
        return;
    core::CloseAnsweredWindows(opened);
    QDialog::reject();
}

// ---------------------------------------------------------------- FrmPB

FrmManifest *OpenConsolidationMasterBill(QWidget *parent, const QString &consolidationCode)
{
    const QString code = consolidationCode.trimmed();
    // Several members may carry the flag; the one with the lowest AID wins. With flagged rows of
    // AID 12 and 30, the job of 12 is taken.
    const QVariant member = core::Db().scalar(
        QStringLiteral("SELECT OperCode FROM Bus_PB WHERE Mbl = 1 AND MawbNo = ? ORDER BY AID LIMIT 1"), {code});
    // A missing row and a NULL or empty OperCode all give an empty string here, so one test covers
    // them.
    if (member.toString().isEmpty()) {
        ui::showMessage(QStringLiteral("请设置生成总单的默认工作号"), ui::Icon::Information, QStringLiteral("提示信息"));
        return nullptr;
    }
    auto *w = new FrmManifest(parent);
    // The window deletes itself when closed, so a caller that keeps the returned pointer should
    // hold it in a QPointer.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->JRLX = 1;
    // Holds the consolidation's code here, not a job number. This and the other opener fields must
    // be set before start(), which reads them.
    w->XJobCode = code;
    w->SDFM.Tag = QStringLiteral("FrmPB");
    w->start();
    w->setModal(false);
    w->show();
    return w;
}

} // namespace vt::bills
