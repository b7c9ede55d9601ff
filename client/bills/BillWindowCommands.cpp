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
    const auto &hook = extra ? billWindowLinks().extraPrint : billWindowLinks().print;
    if (!hook) {
        core::ShowNotInThisVersion();
        return;
    }
    hook(this, windowName(), SDFM.Tag, numberText(), jobBoxText());
}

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
        takeSnapshot();
    } else if (key == u"CmdOk") {
        SaveCommand();
    } else if (key == u"CmdDel") {
        if (!hasJob)
            return;
        ClearBill();
        ReloadShownBill();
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
    } else if (key == u"CmdExit") {
        reject();
    }
    // CmdPre and CmdNext have no action in the bill windows.
}

void BillWindow::takeSnapshot() { m_mapper.markClean(); }

bool BillWindow::IsBillChanged() const { return m_opened && m_mapper.isDirty(); }

bool BillWindow::confirmLeave()
{
    // Not saved: the user stays with the edits.
    const QString job = rightsJob();
    return !IsBillChanged() || core::AskSaveOnLeave(QStringLiteral("提单信息已修改，是否保存？"), [this] {
               SaveCommand();
               return !IsBillChanged();
           }, core::HasCmdRight(billRightsModule(job), QStringLiteral("N"), job));
}

void BillWindow::closeAnswered()
{
    m_leaveAnswered = true;
    reject();
    m_leaveAnswered = false;
}

void BillWindow::reject()
{
    QList<QPointer<QWidget>> opened;
    if (!m_leaveAnswered && (!core::ConfirmLeaveWindows(this, &opened) || !confirmLeave()))
        return;
    core::CloseAnsweredWindows(opened);
    QDialog::reject();
}

// ---------------------------------------------------------------- FrmPB

FrmManifest *OpenConsolidationMasterBill(QWidget *parent, const QString &consolidationCode)
{
    const QString code = consolidationCode.trimmed();
    const QVariant member = core::Db().scalar(
        QStringLiteral("SELECT OperCode FROM Bus_PB WHERE Mbl = 1 AND MawbNo = ? ORDER BY AID LIMIT 1"), {code});
    if (member.toString().isEmpty()) {
        ui::showMessage(QStringLiteral("请设置生成总单的默认工作号"), ui::Icon::Information, QStringLiteral("提示信息"));
        return nullptr;
    }
    auto *w = new FrmManifest(parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->JRLX = 1;
    w->XJobCode = code;
    w->SDFM.Tag = QStringLiteral("FrmPB");
    w->start();
    w->setModal(false);
    w->show();
    return w;
}

} // namespace vt::bills
