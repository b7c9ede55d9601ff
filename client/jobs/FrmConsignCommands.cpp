// The job window: stepping through the list and the commands of its bars.
#include "client/jobs/FrmConsignPrivate.h"
#include "client/jobs/BillRecords.h"
#include "client/jobs/JobSideRecords.h"
#include "ui_FrmConsign.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/FrmBZ.h"
#include "client/core/CommandKeys.h"
#include "client/core/DatePicker.h"
#include "client/core/ErrorReport.h"
#include "client/core/FormInputRoutines.h"
#include "client/core/FormLook.h"
#include "client/basedata/CustomerLookups.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "client/core/Numbering.h"
#include "client/core/Numbers.h"
#include "client/core/OnePress.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/core/TextUtils.h"
#include "client/core/frmGetYWGZH.h"
#include "client/core/inf_User.h"
#include "client/jobs/mdlYW.h"
#include "client/jobs/mdlConsign.h"
#include "client/grid/GridExport.h"
#include "client/grid/JobProgress.h"
#include "client/grid/PrintHandoff.h"
#include "client/core/PopupMenu.h"
#include "platform/db/Connection.h"
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QCloseEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <utility>

namespace vt::jobs {

// --- navigation --------------------------------------------------------

void FrmConsign::moveToListRow(int row)
{
    mlngListRow = row;
    XJobCode = core::GetSpreadCellByField(grd, mlngListRow, QStringLiteral("工作号"));
    ui->txtYWLSH->setText(XJobCode);
    LoadJob(XJobCode);
    LoadChangeBillInfo();
    IsNew = false;
    ui->sxbGetYWLSH->setEnabled(false);
    applySaveRight();
    grd->setActiveCell(1, mlngListRow);
    markShownStored();
}

namespace {
constexpr int kLeftList = -1;  // the list no longer holds the job
constexpr int kOtherList = -2; // the main window shows another list
} // namespace

int FrmConsign::listRowNow()
{
    if (!grd)
        return 0;
    if (SDFM.listTag && SDFM.listTag() != SDFM.Tag)
        return kOtherList;
    if (m_listJob.isEmpty()) {
        // A new job opened without a row: its place, kept within the list.
        mlngListRow = std::clamp(mlngListRow, 0, grd->MaxRows());
        return mlngListRow;
    }
    const int row = core::FindSpreadRowByField(grd, QStringLiteral("工作号"), m_listJob, mlngListRow);
    if (row <= 0)
        return kLeftList;
    mlngListRow = row;
    return row;
}

int FrmConsign::stepRow(int step) { return stepRow(step, listRowNow()); }

int FrmConsign::stepRow(int step, int row)
{
    if (row < 0)
        return row;
    // Standing beside the job's row (the job shown was deleted): the first
    // step that way is onto it.
    if (row > 0 && m_listGap == -step)
        return row;
    // A job listed on several rows is passed over whole.
    for (int r = row + step; grd && r >= 1 && r <= grd->MaxRows(); r += step)
        if (m_listJob.isEmpty() || core::GetSpreadCellByField(grd, r, QStringLiteral("工作号")) != m_listJob)
            return r;
    return 0;
}

int FrmConsign::stepTarget(int step)
{
    const int row = stepRow(step);
    if (row == kOtherList) {
        ui::showMessage(QStringLiteral("主窗口已换成其他列表，不能按原列表翻到上一条或下一条，请在列表中重新打开业务。"),
                        ui::Icon::Warning, QStringLiteral("提示"));
        return -1;
    }
    if (row == kLeftList) {
        ui::showMessage(QStringLiteral("工作号 %1 已不在主窗口的列表中（列表已刷新或该业务已删除），"
                                       "不能翻到上一条或下一条，请在列表中重新选择。")
                            .arg(m_listJob),
                        ui::Icon::Warning, QStringLiteral("提示"));
        return -1;
    }
    return row;
}

void FrmConsign::stepInList(int step)
{
    int target = grd ? stepTarget(step) : 0;
    // A job open in another window is shown there; this one keeps its job.
    if (target > 0 && SDFM.showOpenJob
        && SDFM.showOpenJob(core::GetSpreadCellByField(grd, target, QStringLiteral("工作号"))))
        return;
    if (target > 0 && confirmLeave()) {
        // A save the question ran reloads the list: the step is taken again.
        target = stepTarget(step);
        if (target > 0
            && !(SDFM.showOpenJob && SDFM.showOpenJob(core::GetSpreadCellByField(grd, target, QStringLiteral("工作号")))))
            moveToListRow(target);
    }
    UpdatePrevNextButtons();
}

void FrmConsign::ShowPreviousJob() { stepInList(-1); }

void FrmConsign::ShowNextJob() { stepInList(1); }

void FrmConsign::scheduleListCheck()
{
    // A reload changes the model several times: one check after it.
    if (std::exchange(m_listCheckPending, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_listCheckPending = false;
        UpdatePrevNextButtons();
    });
}

// --- commands ----------------------------------------------------------

bool FrmConsign::runPrint(const QString &category, const QString &keys)
{
    if (jobWindowLinks().print)
        return jobWindowLinks().print(category, keys);
    return grid::RunPrintDesigner(category, keys);
}

bool FrmConsign::hasUnsavedChanges() const { return m_mapper.isDirty(); }

bool FrmConsign::confirmLeave()
{
    // Named by its number: the main window's close asks each changed job in turn.
    const QString job = jobNumber().trimmed();
    return !hasUnsavedChanges()
        || core::AskSaveOnLeave(job.isEmpty() ? QStringLiteral("当前工作号的资料已修改，是否保存？")
                                              : QStringLiteral("工作号“%1”的资料已修改，是否保存？").arg(job),
                                [this] { return SaveJob(); }, maySaveJob());
}

void FrmConsign::runBarCommand(int id)
{
    const QString key = consign::barCommandKey(id);
    if (!key.isEmpty())
        runToolCommand(key);
}

void FrmConsign::runToolCommand(const QString &key)
{
    const QString job = jobNumber();
    const bool shown = !job.isEmpty() && !IsNew;
    if (key == u"CmdNew") {
        // A new job is refused at the press, before anything is typed.
        if (!core::CheckCmdRight(jobModule(), QStringLiteral("N")) || !confirmLeave())
            return;
        ResetForNewJob();
        markShownStored();
    } else if (key == u"CmdOk") {
        if (SaveJob() || !m_unsaved.isEmpty())
            m_mapper.markClean();
    } else if (key == u"AgainSave") {
        SaveJobCopy();
        if (!IsNew)
            m_mapper.markClean();
    } else if (key == u"CmdDel") {
        if (shown)
            DeleteCurrentJob();
    } else if (key == u"CmdRefre") {
        if (m_flavour != JobFlavour::Consign || !confirmLeave())
            return;
        LoadJob(job.trimmed());
        LoadChangeBillInfo();
        applySaveRight();
        markShownStored();
    } else if (key == u"CmdQuery") {
        OpenJobByNumber();
    } else if (key == u"CmdPrint") {
        if (!IsNew)
            PrintJobSheet();
    } else if (key == u"Cmdcopy") {
        runPrint(QStringLiteral("1060"), job);
    } else if (key == u"CmdFile") {
        if (shown)
            OpenDocuments();
    } else if (key == u"CmdState") {
        if (shown)
            ShowJobStatus(job);
    } else if (key == u"CmdFY") {
        if (shown)
            OpenFees();
    } else if (key == u"CMDTD") {
        if (!IsNew)
            OpenBills();
    } else if (key == u"ZXCZ") {
        if (!IsNew) {
            jobWindowLinks().containers(this, job);
        }
    } else if (key == u"CmdCK") {
        PrintShipCard();
    } else if (key == u"CmdSM") {
        if (shown && !jobGoneElsewhere()) {
            jobWindowLinks().notes(this, job);
        }
    } else if (key == u"CmdFJ") {
        if (shown && !jobGoneElsewhere()) {
            jobWindowLinks().attachments(this, job);
        }
    } else if (key == u"CmdDCXX") {
        if (shown && !jobGoneElsewhere()) {
            jobWindowLinks().voyageLegs(this, job, ui->CboYWLX->currentText(), SDFM.Tag);
        }
    } else if (key == u"CmdPre") {
        ShowPreviousJob();
    } else if (key == u"CmdNext") {
        ShowNextJob();
    } else if (key == u"CmdExit") {
        close();
    }
}

void FrmConsign::closeEvent(QCloseEvent *event)
{
    // The dialog's close runs reject(), which asks about unsaved changes.
    QDialog::closeEvent(event);
}

void FrmConsign::reject()
{
    // The windows opened from this job (its bills, its fees) close with it:
    // each asks its own question first, then the job.
    QList<QPointer<QWidget>> opened;
    if (!m_leaveAnswered && (!core::ConfirmLeaveWindows(this, &opened) || !confirmLeave()))
        return;
    core::CloseAnsweredWindows(opened);
    QDialog::reject();
}

void FrmConsign::closeAnswered()
{
    m_leaveAnswered = true;
    close();
    m_leaveAnswered = false;
}

void FrmConsign::OpenJobByNumber()
{
    QInputDialog input(this);
    input.setObjectName(QStringLiteral("InputJobNumber"));
    input.setWindowTitle(QStringLiteral("输入工作号"));
    input.setLabelText(QStringLiteral("输入工作号"));
    input.setTextValue(QString());
    if (ui::runModal(input) != QDialog::Accepted)
        return;
    const QString number = input.textValue();
    if (number.isEmpty())
        return;
    // Only a job the opening list can show: not deleted, of the list's
    // business type, and never an air-export job in the other window (its
    // controls would write over the job's own columns). Another is as not found.
    QString sql = QStringLiteral("SELECT w.ywlsh FROM a_wtjh2 w JOIN a_gzzb g ON g.ywlsh = w.ywlsh "
                                 "WHERE w.ywlsh = ? AND g.sc = 0");
    QVariantList params{number};
    const consign::BusinessType *listType = consign::businessType(SDFM.Tag);
    if (m_flavour == JobFlavour::AirExport) {
        sql += QStringLiteral(" AND g.ywlx = ?");
        params << QStringLiteral("空运出口");
    } else {
        sql += QStringLiteral(" AND g.ywlx <> ?");
        params << QStringLiteral("空运出口");
        if (listType) {
            sql += QStringLiteral(" AND g.ywlx = ?");
            params << QString::fromUtf8(listType->type);
        }
    }
    const QVariant found = core::Db().scalar(sql, params);
    if (core::Db().lastError().isError()) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    if (!found.isValid())
        return;
    // A job open in another window is shown there.
    if (number != jobNumber() && SDFM.showOpenJob && SDFM.showOpenJob(number))
        return;
    if (!confirmLeave())
        return;
    LoadJob(number);
    LoadChangeBillInfo();
    applySaveRight();
    markShownStored();
}

void FrmConsign::DeleteCurrentJob()
{
    if (!m_stored.readyToWrite(QStringLiteral("提示信息")))
        return;
    const QString job = jobNumber();
    // The job as this window loaded it: changed elsewhere since is named.
    const core::ShownRow shown = core::ShownRecordRow(objGZZB, QStringLiteral("业务 %1").arg(job));
    const bool deleted = DeleteJob(job, jobModule(), m_stored, objGZZB.YWLSH().trimmed().isEmpty() ? nullptr : &shown, [this] {
        // The window stands where the row was: beside the next job, else
        // the previous one, so that either step goes on from there.
        if (grd && listRowNow() > 0) {
            if (const int next = stepRow(1); next > 0) {
                m_listJob = core::GetSpreadCellByField(grd, next, QStringLiteral("工作号"));
                m_listGap = -1;
            } else if (const int previous = stepRow(-1); previous > 0) {
                m_listJob = core::GetSpreadCellByField(grd, previous, QStringLiteral("工作号"));
                m_listGap = 1;
            } else {
                m_listJob.clear();
                mlngListRow = 0;
            }
        }
        // The deleted job is not left on screen: a save would write it
        // again. Nothing of it is left to read back.
        m_savedJob.clear();
        ResetForNewJob();
        m_mapper.markClean();
    });
    if (!deleted)
        return;
    if (SDFM.mfnGridReload)
        SDFM.mfnGridReload();
    // The deleted job's row leaves the list the window steps through.
    if (SDFM.refreshJobRow)
        SDFM.refreshJobRow(job);
    markShownStored();
}

void FrmConsign::ShowJobStatus(const QString &jobNo)
{
    if (jobNo.isEmpty())
        return;
    if (!jobWindowLinks().jobState) {
        core::ShowNotInThisVersion();
        return;
    }
    jobWindowLinks().jobState(this, jobNo, SDFM.Tag);
    // The list shows the state the window may have changed.
    if (SDFM.refreshJobRow)
        SDFM.refreshJobRow(jobNo);
    selectJobInList();
}

void FrmConsign::selectJobInList()
{
    m_listJob = jobNumber();
    m_listGap = 0;
    if (!grd)
        return;
    // The list may have been reloaded in another order: the saved job's own
    // row is chosen, not the row the window was opened from.
    const int row = core::FindSpreadRowByField(grd, QStringLiteral("工作号"), jobNumber(), mlngListRow);
    if (row > 0)
        mlngListRow = row;
    if (mlngListRow >= 1 && mlngListRow <= grd->MaxRows())
        grd->setActiveCell(1, mlngListRow);
}

void FrmConsign::PrintJobSheet()
{
    const QString tag = SDFM.Tag.toUpper();
    QString category;
    if (tag == u"00210020" || tag == u"00280005")
        category = QStringLiteral("2002");
    else if (tag == u"00010020" || tag == u"00080005")
        category = m_flavour == JobFlavour::Consign ? QStringLiteral("1505") : QStringLiteral("1030");
    if (!category.isEmpty())
        runPrint(category, jobNumber());
}

void FrmConsign::PrintShipCard()
{
    // The ship card's values travel as keys of the request, not through the
    // category's shared parameter row.
    const QStringList keys = {jobNumber(), ui->txtDCCKH->text().trimmed(), ui->txtHB->text().trimmed(),
                              m_pickers.value(QStringLiteral("dtKHRQ"))->text()};
    runPrint(QStringLiteral("2003"), keys.join(u','));
}

void FrmConsign::OpenFees()
{
    const QString type = ui->CboYWLX->currentText();
    if (type.isEmpty()) {
        ui::showMessage(QStringLiteral("系统提示：请选择业务类型！"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    static const QHash<QString, std::pair<int, QString>> codes = {
        {QStringLiteral("空运出口"), {0, QStringLiteral("00010020")}},
        {QStringLiteral("空运进口"), {1, QStringLiteral("00080005")}},
        {QStringLiteral("海运出口"), {0, QStringLiteral("00210020")}},
        {QStringLiteral("海运进口"), {1, QStringLiteral("00280005")}}};
    const auto it = codes.constFind(type);
    if (it == codes.cend())
        return;
    if (!jobWindowLinks().fees) {
        core::ShowNotInThisVersion();
        return;
    }
    jobWindowLinks().fees(this, jobNumber(), it->first, it->second);
}

void FrmConsign::OpenDocuments()
{
    const QString type = ui->CboYWLX->currentText();
    if (type.isEmpty()) {
        ui::showMessage(QStringLiteral("系统提示：请选择业务类型！"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    if (!jobWindowLinks().documents) {
        core::ShowNotInThisVersion();
        return;
    }
    if (jobGoneElsewhere())
        return;
    jobWindowLinks().documents(this, jobNumber(), type);
}

void FrmConsign::OpenBills()
{
    // The sea/air-import flavour has bill windows for sea export and air
    // import only; the other types have none to open.
    const QString type = ui->CboYWLX->currentText();
    bool sea = false;
    if (m_flavour == JobFlavour::Consign) {
        if (type == u"海运出口") {
            sea = true;
        } else if (type != u"空运进口") {
            ui::showMessage(QStringLiteral("该业务类型没有提单窗口。"), ui::Icon::Information, ui::kDefaultTitle);
            return;
        }
    }
    if (!jobWindowLinks().bills) {
        core::ShowNotInThisVersion();
        return;
    }
    jobWindowLinks().bills(this, jobNumber(), sea);
}

void FrmConsign::refillFlowGrid()
{
    // The steps as stored: no typing in the job's window.
    const core::StoredRefill refill(std::vector<const QWidget *>{ui->Grid1});
    grid::FillAirJobProgress(ui->Grid1, jobNumber());
}

bool FrmConsign::readFlowSteps()
{
    const core::StoredRefill refill(std::vector<const QWidget *>{ui->Grid1});
    return core::ReloadKeepingRow(ui->Grid1, 1, [this] { return grid::FillAirJobProgress(ui->Grid1, jobNumber()); });
}

void FrmConsign::editFlowStep(int row)
{
    if (row < 1 || row > ui->Grid1->MaxRows())
        return;
    if (!jobWindowLinks().taskStep) {
        core::ShowNotInThisVersion();
        return;
    }
    if (!mayWrite(QStringLiteral("N")))
        return;
    if (jobWindowLinks().taskStep(this, jobNumber(), consign::kJobFlowCode, ui->Grid1->GetText(1, row)))
        refillFlowGrid();
}

void FrmConsign::flowMenuCommand(int entry)
{
    if (jobNumber().isEmpty())
        return;
    if (entry == 1) {
        if (!jobWindowLinks().taskStep) {
            core::ShowNotInThisVersion();
            return;
        }
        if (!mayWrite(QStringLiteral("N")))
            return;
        if (jobWindowLinks().taskStep(this, jobNumber(), consign::kJobFlowCode, QString()))
            refillFlowGrid();
    } else if (entry == 3) {
        // Steps its last 删除 could not read back are read before a row is taken.
        if (!m_flowStored.readyToWrite(QStringLiteral("系统提示")))
            return;
        const int row = ui->Grid1->ActiveRow();
        if (row < 1 || row > ui->Grid1->MaxRows())
            return;
        if (!mayWrite(QStringLiteral("N")))
            return;
        grid::VoidOwnJobProgressRow(m_flowStored, ui->Grid1, row, jobNumber(), QStringLiteral("系统提示"));
    } else if (entry == 5) {
        grid::ExportSpreadToExcel(ui->Grid1, QString(), QString());
    }
}

} // namespace vt::jobs
