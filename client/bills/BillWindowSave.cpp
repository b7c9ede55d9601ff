// The bill windows: the checks and the save of a bill and what it copies into its job.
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
#include "client/core/GridLines.h"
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

// ---------------------------------------------------------------- saving

bool BillWindow::CheckBillKey()
{
    if (ui->cboType->currentText().isEmpty()) {
        ui::showMessage(QStringLiteral("请选择所要产生的编号类型!"), ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }
    if (numberText().isEmpty()) {
        ui::showMessage(QStringLiteral("请录入相应的提单编号!"), ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }
    return true;
}

void BillWindow::FormToObj(jobs::BillRecord &record)
{
    // A stored bill starts from the copy the window loaded and takes the
    // boxes the clerk changed: what a box merely shows (a proposed date,
    // the job's values) is not written. A new bill takes every box. A saved
    // bill is a live one; each refused value is marked (the first one's
    // message shown).
    const jobs::BillRecord &loaded = &record == &objTDMBLFYXX ? static_cast<const jobs::BillRecord &>(objTDMBLFYXXOld)
                                                              : objTDFYXXOld;
    const bool stored = jobs::BillRecord::IsStoredBill(loaded);
    if (stored) {
        record.dr = core::Record::ModeDefaults;
        for (int c = 0; c < int(record.table().columns.size()); ++c)
            record.setValue(c, loaded.value(c));
        record.dr = core::Record::ModeNormal;
    }
    record.setValue(jobs::BillRecord::YWLSHCol, jobBoxText().trimmed());
    record.setValue(jobs::BillRecord::DelFlagCol, QStringLiteral("0"));
    if (stored)
        m_mapper.writeChanges(&record, core::RecordMapper::Refusals::MarkEach);
    else
        m_mapper.writeBack(&record, core::RecordMapper::Refusals::MarkEach);
}

void BillWindow::noteSavedBill(const QString &aid)
{
    // The copy the next save compares with is the stored row read by its
    // AID, which no rename changes; a bill just inserted (no AID read back)
    // by the number it was inserted under.
    m_nextTDFYXXOld.emplace();
    jobs::A_TDFYXX reader;
    bool found = false;
    if (jobs::BillRecord::IsStoredAID(aid) && reader.ReadByAID(aid, *m_nextTDFYXXOld, found) && found)
        return;
    jobs::A_TDFYXX::Collection coll;
    if (reader.GetA_TDFYXX1(coll, objTDFYXX.AWBNO(), jobBoxText()) && !coll.isEmpty())
        *m_nextTDFYXXOld = coll[0];
    else
        objTDFYXX.Construct(*m_nextTDFYXXOld);
}

bool BillWindow::writeThrough(core::Record &writer, bool ok)
{
    if (!ok)
        core::ShowRecordError(writer, ui::Icon::None, QString());
    return ok;
}

void BillWindow::noteJobNumbers()
{
    db::DbError error;
    m_jobNumbersLoaded = isManifest() ? std::nullopt : jobs::ReadJobNumbers(XJobCode, false, error);
    // The job's header as this window found it: what its copy into the job
    // is written against.
    m_jobLoaded.reset();
    m_jobReadFailed = false;
    if (m_flavour != BillFlavour::GuideSea || XJobCode.trimmed().isEmpty())
        return;
    jobs::A_WTJH2 reader;
    jobs::A_WTJH2::Collection coll;
    if (!reader.GetA_WTJH2(coll, XJobCode.trimmed()))
        m_jobReadFailed = true;
    else if (!coll.isEmpty())
        m_jobLoaded = coll[0];
}

bool BillWindow::copyNumberIntoJob(bool master, const QString &number, const QString &previousNumber)
{
    // A bill whose number this window did not change writes no number into
    // its job: the job keeps what another desk gave it since.
    if (!previousNumber.trimmed().isEmpty() && core::SameKey(number, previousNumber))
        return true;
    const QString job = XJobCode;
    if (job.trimmed().isEmpty())
        return true;
    db::DbError error;
    const auto stored = jobs::ReadJobNumbers(job, true, error);
    if (!stored) {
        ui::showMessage(error.message, ui::Icon::None, QString());
        return false;
    }
    if (!stored->found)
        return true;
    if (!m_jobNumbersLoaded) {
        // The job's numbers could not be read with the bill: nothing to
        // write them against.
        ui::showMessage(QStringLiteral("打开提单时未能读取工作号的主分单号，提单号未写入工作号，本次未保存。\n请重新打开提单窗口后再修改提单号。"),
                        ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    const jobs::JobNumbers &loaded = *m_jobNumbersLoaded;
    const core::Record::ColumnValues ofJob{{QStringLiteral("YWLSH"), job}};
    if (master) {
        if (core::SameKey(stored->master, number))
            return true;
        // Written only over the number this window found in the job.
        if (!core::SameKey(stored->master, loaded.master)) {
            ui::showMessage(jobs::NumberChangedElsewhereText(true, stored->master), ui::Icon::Warning,
                            QStringLiteral("提示"));
            return false;
        }
        jobs::A_WTJH2 header;
        jobs::A_QTXX other;
        db::DbError linkError;
        if (!writeThrough(header, header.UpdateWhere({{QStringLiteral("MAWB"), number},
                                                      {QStringLiteral("MAWBBH"), number}},
                                                     ofJob))
            || !writeThrough(other, other.UpdateWhere({{QStringLiteral("MAWB"), number}}, ofJob)))
            return false;
        if (jobs::SaveNumberLinks(job, stored->master, number, {}, linkError))
            return true;
        ui::showMessage(linkError.message, ui::Icon::None, QString());
        return false;
    }
    // A house bill changes only its own line of the job's house numbers and
    // its own link row: the line of the number it was loaded under, else a
    // new line. A line another desk renamed since is not put back.
    const bool renamed = !previousNumber.trimmed().isEmpty();
    if (renamed && jobs::IndexOfNumber(stored->houses, previousNumber) < 0
        && jobs::IndexOfNumber(stored->houses, number) < 0
        && jobs::IndexOfNumber(loaded.houses, previousNumber) >= 0) {
        ui::showMessage(jobs::NumberChangedElsewhereText(false, stored->houses.join(QStringLiteral("、"))),
                        ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    auto replaceLine = [&](core::Record &writer, const QString &column) {
        auto rs = core::Db().query(QStringLiteral("SELECT %1 FROM %2 WHERE YWLSH = ?").arg(column, writer.table().name),
                                   {job});
        if (!rs) {
            ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
            return false;
        }
        if (rs->recordCount() == 0)
            return true;
        rs->moveFirst();
        QStringList lines = billparts::numberLines(rs->text(column));
        if (jobs::IndexOfNumber(lines, number) >= 0)
            return true;
        const int old = renamed ? jobs::IndexOfNumber(lines, previousNumber) : -1;
        if (old >= 0)
            lines[old] = number;
        else
            lines << number;
        return writeThrough(writer, writer.UpdateWhere({{column, lines.join(billparts::kCrLf)}}, ofJob));
    };
    jobs::A_WTJH2 header;
    jobs::A_QTXX other;
    if (!replaceLine(header, QStringLiteral("HAWB")) || !replaceLine(header, QStringLiteral("HAWBBH"))
        || !replaceLine(other, QStringLiteral("HAWB")))
        return false;
    db::DbError linkError;
    if (jobs::SaveNumberLinks(job, stored->master, stored->master, {{renamed ? previousNumber.trimmed() : QString(), number}},
                              linkError))
        return true;
    ui::showMessage(linkError.message, ui::Icon::None, QString());
    return false;
}

bool BillWindow::MayCopyIntoJob()
{
    if (ui->cboType->currentText() == billparts::kMasterType)
        return true;
    const QVariant houses = core::Db().scalar(
        QStringLiteral("SELECT count(*) FROM A_TDFYXX WHERE YWLSH = ? AND DelFlag = 0 AND coalesce(TYPE1, 1) <> 0"),
        {XJobCode});
    return houses.toInt() == 1;
}

bool BillWindow::SaveBill()
{
    objTDFYXX.bDirty = false;
    objTDFYXX.dr = core::Record::ModeNormal;
    FormToObj(objTDFYXX);
    if (objTDFYXX.bDirty)
        return false;
    const bool master = ui->cboType->currentText() == billparts::kMasterType;
    // The job's rows before the bill's, the order the job window's save
    // takes them in.
    db::DbError lockError;
    if (!XJobCode.trimmed().isEmpty() && !jobs::ReadJobNumbers(XJobCode, true, lockError)) {
        ui::showMessage(lockError.message, ui::Icon::None, QString());
        return false;
    }
    // The number the bill was loaded under: a renamed house bill takes its
    // place in the job.
    const QString previous = m_loadedNumber;
    bool written = false;
    if (master) {
        auto rs = core::Db().query(QStringLiteral("SELECT AID FROM A_TDFYXX WHERE TYPE1 = 0 AND YWLSH = ?"),
                                   {jobBoxText()});
        if (!rs) {
            ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
            return false;
        }
        if (rs->recordCount() == 1) {
            rs->moveFirst();
            const QString aid = rs->text(QStringLiteral("AID"));
            ui->TxtAID->setText(aid);
            jobs::A_TDFYXX writer;
            written = writer.UpdateWithObject_MasterBill(objTDFYXX, aid, &objTDFYXXOld);
            if (!written && !writer.lastError().message.isEmpty()) {
                core::ShowRecordError(writer);
                return false;
            }
            if (written)
                noteSavedBill(aid);
        }
    }
    if (!written) {
        if (!objTDFYXX.ObjToDb1(objTDFYXX, &objTDFYXXOld)) {
            core::ShowRecordError(objTDFYXX);
            return false;
        }
        noteSavedBill(objTDFYXX.AID());
        written = true;
    }
    if (!copyNumberIntoJob(master, objTDFYXX.AWBNO(), previous))
        return false;
    return written;
}

bool BillWindow::SaveMasterBill()
{
    objTDMBLFYXX.bDirty = false;
    objTDMBLFYXX.dr = core::Record::ModeNormal;
    // Against the row another desk stored meanwhile: that row and the boxes
    // the clerk changed, each checked against what the box showed before.
    std::optional<jobs::A_TDMBLFYXX> seen;
    if (m_masterAgainst) {
        seen = *m_masterAgainst;
        objTDMBLFYXX.dr = core::Record::ModeDefaults;
        for (int c = 0; c < int(objTDMBLFYXX.table().columns.size()); ++c)
            objTDMBLFYXX.setValue(c, m_masterAgainst->value(c));
        seen->dr = core::Record::ModeDefaults;
        for (const auto &[column, value] : m_mapper.valuesSeenBeforeChanges(&objTDMBLFYXX))
            seen->setValue(column, value);
        seen->dr = core::Record::ModeNormal;
        objTDMBLFYXX.dr = core::Record::ModeNormal;
        m_mapper.writeChanges(&objTDMBLFYXX, core::RecordMapper::Refusals::MarkEach);
    } else {
        FormToObj(objTDMBLFYXX);
    }
    if (objTDMBLFYXX.bDirty)
        return false;
    if (!objTDMBLFYXX.ObjToDb(objTDMBLFYXX, seen ? &*seen : &objTDMBLFYXXOld)) {
        // The consolidation had no master bill when this window opened and
        // another desk has since saved one: asked about once rolled back.
        if (objTDMBLFYXX.lastError().code == core::kKeyExists && !m_newMaster && !seen
            && !jobs::BillRecord::IsStoredBill(objTDMBLFYXXOld)) {
            m_masterStoredMeanwhile = true;
            return false;
        }
        core::ShowRecordError(objTDMBLFYXX, ui::Icon::None, QString());
        return false;
    }
    jobs::A_TDMBLFYXX::Collection coll;
    jobs::A_TDMBLFYXX reader;
    m_nextTDMBLFYXXOld.emplace();
    if (reader.GetA_TDMBLFYXX(coll, objTDMBLFYXX.YWLSH()) && !coll.isEmpty()) {
        *m_nextTDMBLFYXXOld = coll[0];
        ui->TxtAID->setText(coll[0].AID());
    } else {
        objTDMBLFYXX.Construct(*m_nextTDMBLFYXXOld);
    }
    return true;
}

namespace {

// The sea bill's boxes its job header takes: a group is copied when the
// clerk changed one of its boxes; a figure (clears) copies an emptied box,
// the other groups only when their first box holds something.
struct JobCopyGroup {
    bool clears;
    std::vector<std::pair<const char *, const char *>> columns; // job column, bill column
};
const JobCopyGroup kJobCopyGroups[] = {
    {true, {{"HB", "TD_HB"}}},
    {true, {{"KHRQ", "TD_KHRQ"}}},
    {true, {{"JS", "TD_JS"}}},
    {true, {{"JSDW", "JSDW"}}},
    {true, {{"MZ", "TD_MZ"}}},
    {true, {{"TJ", "TD_TJ"}}},
    {true, {{"JFZL", "TD_JFZL"}}},
    {false, {{"ZYGDM", "TD_ZYGDM"}, {"ZYGMC", "TD_ZYGMC"}, {"ZYGMCBM", "TD_ZYGMC"}}},
    {false, {{"ZZGDM", "TD_ZZGDM"}, {"ZZGMC", "TD_ZZGMC"}}},
    {false, {{"XHGDM", "TD_XHGDM"}, {"XHGMC", "TD_XHGMC"}, {"XHGMCPM", "TD_XHGAlIAS"}}},
    {false, {{"TYDHWMS", "TD_TDHWMS"}}},
    {false, {{"BJMM", "TD_BJMM"}}},
    {false, {{"TD_TOTAL", "TD_TOTAL"}}},
};

bool isJobFigure(const QString &billColumn)
{
    return billColumn == u"TD_JS" || billColumn == u"TD_MZ" || billColumn == u"TD_TJ" || billColumn == u"TD_JFZL";
}

} // namespace

bool BillWindow::CopyBillIntoJob()
{
    const jobs::A_TDFYXX &bill = objTDFYXX;
    // Gather: the groups whose boxes the clerk changed since the bill was
    // loaded or last saved.
    core::Record::ColumnValues values;
    QHash<QString, QString> boxOf; // job column -> bill column
    for (const JobCopyGroup &g : kJobCopyGroups) {
        bool changed = false;
        for (const auto &[jobColumn, billColumn] : g.columns)
            if (const QWidget *box = m_mapper.controlOf(&objTDFYXX, QString::fromLatin1(billColumn)))
                changed = changed || m_mapper.isDirty(box);
        const QString head = bill.value(QString::fromLatin1(g.columns.front().second)).trimmed();
        if (!changed || (!g.clears && head.isEmpty()))
            continue;
        for (const auto &[jobColumn, billColumn] : g.columns) {
            const QString column = QString::fromLatin1(billColumn);
            const QString v = bill.value(column);
            values.emplace_back(QString::fromLatin1(jobColumn), isJobFigure(column) ? billparts::jobFigure(v) : v);
            boxOf.insert(QString::fromLatin1(jobColumn), column);
        }
    }
    if (values.empty())
        return true;
    // Check: the job's header as read with the bill.
    if (m_jobReadFailed) {
        ui::showMessage(QStringLiteral("打开提单时未能读取工作号的委托信息，提单内容未写入工作号，本次未保存。\n请重新打开提单窗口后再保存。"),
                        ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    if (!m_jobLoaded)
        return true; // a job without a header row has nothing to take them
    // Write against it: a column another desk changed since is not
    // overwritten, and the refusal names the bill window's box.
    jobs::A_WTJH2 write = *m_jobLoaded;
    if (!write.setValues(values)) {
        core::ShowRecordError(write, ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    if (write.ObjToDb(write, &*m_jobLoaded))
        return true;
    if (write.lastError().code != core::kChangedElsewhere) {
        core::ShowRecordError(write, ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    const QStringList names = m_mapper.changedFieldNames(write, [&](const QString &column) -> const QWidget * {
        return boxOf.contains(column) ? m_mapper.controlOf(&objTDFYXX, boxOf.value(column)) : nullptr;
    });
    ui::showMessage(QStringLiteral("工作号中以下内容已被其他用户修改：") + names.join(QStringLiteral("、"))
                        + QStringLiteral("\n本次保存未写入（提单和工作号都未改变），请重新载入后再修改。"),
                    ui::Icon::Warning, QStringLiteral("提示"));
    return false;
}

void BillWindow::SaveCommand()
{
    if (!CheckBillKey())
        return;
    if (billparts::lookOf(m_flavour).innerPieces) {
        const QString why = core::NumberInputError(QStringLiteral("小件数"), ui->txtTD_XJS->text().trimmed(), 0,
                                                   billparts::kInnerPiecesDigits, false);
        if (!why.isEmpty()) {
            ui::showMessage(why, ui::Icon::Warning, QStringLiteral("提示"));
            ui->txtTD_XJS->setFocus();
            return;
        }
    }
    if (!MayWriteBill() || !m_stored.readyToWrite(QStringLiteral("提示信息")))
        return;
    // The bill and what it copies into its job are saved whole or not at
    // all; the window's saved copies change only after the commit, so a
    // failed save leaves every edit to be written by the next one.
    db::Connection &c = core::Db();
    m_nextTDFYXXOld.reset();
    m_nextTDMBLFYXXOld.reset();
    if (!c.begin()) {
        ui::showMessage(c.lastError().message, ui::Icon::Warning, QString());
        return;
    }
    bool ok;
    if (isManifest())
        ok = SaveMasterBill();
    else
        ok = SaveBill() && (m_flavour != BillFlavour::GuideSea || !MayCopyIntoJob() || CopyBillIntoJob());
    if (!ok) {
        c.rollback();
        if (std::exchange(m_masterStoredMeanwhile, false))
            offerStoredMaster();
        return;
    }
    if (!c.commit()) {
        ui::showMessage(c.lastError().message, ui::Icon::Warning, QString());
        return;
    }
    m_newMaster = false;
    // The window goes on with the stored row, read back after the commit
    // and shown in its boxes: the next save's copy, another desk's values
    // beside this save included, not the values this save wrote.
    m_stored.afterSave(QStringLiteral("保存成功!"), QStringLiteral("提单 %1").arg(numberText()), ui::Icon::Information,
                       QStringLiteral("提示信息"));
}

bool BillWindow::readStored()
{
    if (isManifest()) {
        if (!CmdLoad_A_TDMBLFYXX(XJobCode.trimmed()))
            return false;
        setControlText(ui->txtYWLSH, XJobCode);
        takeSnapshot();
        return true;
    }
    // By the AID the save read (no rename changes it), else by the number
    // shown in the job shown.
    const QString aid = m_nextTDFYXXOld ? m_nextTDFYXXOld->AID() : objTDFYXXOld.AID();
    jobs::A_TDFYXX reader, stored;
    bool found = false;
    if (jobs::BillRecord::IsStoredAID(aid)) {
        if (!reader.ReadByAID(aid, stored, found)) {
            core::ShowRecordError(reader, ui::Icon::None, QString());
            return false;
        }
    } else {
        jobs::A_TDFYXX::Collection coll;
        if (!reader.GetA_TDFYXX1(coll, numberText(), jobBoxText())) {
            core::ShowRecordError(reader, ui::Icon::None, QString());
            return false;
        }
        found = !coll.isEmpty();
        if (found)
            stored = coll[0];
    }
    if (!found)
        return false;
    ObjToForm(stored);
    objTDFYXXOld = stored;
    m_nextTDFYXXOld.reset();
    m_loadedNumber = stored.AWBNO();
    noteJobNumbers();
    LoadBillNumbers();
    ui->cboHAWB->setEditText(stored.AWBNO().trimmed());
    takeSnapshot();
    return true;
}

void BillWindow::offerStoredMaster()
{
    jobs::A_TDMBLFYXX::Collection coll;
    jobs::A_TDMBLFYXX reader;
    if (!reader.GetA_TDMBLFYXX(coll, XJobCode.trimmed())) {
        core::ShowRecordError(reader, ui::Icon::None, QString());
        return;
    }
    if (coll.isEmpty())
        return;
    const ui::Answer answer = ui::showMessage(
        QStringLiteral("并单号 %1 的主提单已由其他用户保存（主提单号 %2），本次保存未写入。\n"
                       "是：把本窗口修改的内容写入已保存的主提单（其他用户也修改过的内容不覆盖）；\n"
                       "否：重新载入已保存的主提单，放弃本窗口的修改；\n取消：暂不保存。")
            .arg(XJobCode.trimmed(), coll[0].AWBNO().trimmed()),
        ui::Icon::Question, QStringLiteral("提示"), ui::Buttons::YesNoCancel);
    if (answer == ui::Answer::Yes) {
        m_masterAgainst = coll[0];
        SaveCommand();
        m_masterAgainst.reset();
    } else if (answer == ui::Answer::No) {
        CmdLoad_A_TDMBLFYXX(XJobCode.trimmed());
        setControlText(ui->txtYWLSH, XJobCode);
        takeSnapshot();
    }
}

QString BillWindow::rightsJob() const
{
    if (isManifest())
        return defaultMemberJob().trimmed();
    // The job of the bill the window loaded, as stored: the row the clerk
    // saw, not what has been typed over its job box since.
    if (!objTDFYXXOld.AID().trimmed().isEmpty() && !objTDFYXXOld.YWLSH().trimmed().isEmpty())
        return objTDFYXXOld.YWLSH().trimmed();
    return jobBoxText().trimmed();
}

QString BillWindow::billRightsModule(const QString &job) const
{
    // Each business's bills answer to its own module: a right over air
    // bills is none over sea bills.
    const QString module = job.isEmpty() ? QString() : core::JobBillModule(job);
    if (!module.isEmpty())
        return module;
    return m_flavour == BillFlavour::Guide ? billparts::kAirBillRightsModule : billparts::kSeaBillRightsModule;
}

bool BillWindow::MayWriteBill()
{
    // The bill right of the job's business, for the bill's job: a finished,
    // cancelled or locked job keeps its bills as they are.
    const QString job = rightsJob();
    if (!core::CheckCmdRight(billRightsModule(job), QStringLiteral("N"), job))
        return false;
    // A bill saved under another job typed in the box is that job's too.
    const QString typed = jobBoxText().trimmed();
    if (isManifest() || typed.isEmpty() || core::SameKey(typed, job))
        return true;
    return core::CheckCmdRight(billRightsModule(typed), QStringLiteral("N"), typed);
}

bool BillWindow::ClearBill()
{
    if (!MayWriteBill())
        return false;
    if (ui::showMessage(QStringLiteral("确实要清空该提单信息吗？"), ui::Icon::Warning, QString(), ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return false;
    db::Connection &c = core::Db();
    int deleted = 0;
    jobs::A_MAWB2HAWB links;
    QString message;
    bool ok = c.begin();
    if (!ok)
        message = c.lastError().message;
    // The bill this window loaded goes only while it is stored as loaded
    // (its number must be free again): a bill another desk changed is named
    // and kept, one already removed is said. A number typed over it, not
    // loaded here, has no copy to compare with.
    const bool loadedShown = !objTDFYXXOld.AID().trimmed().isEmpty()
                          && core::SameKey(objTDFYXXOld.AWBNO(), numberText())
                          && core::SameKey(objTDFYXXOld.YWLSH(), jobBoxText());
    jobs::A_TDFYXX bills;
    db::DbError error;
    if (ok
        && !(loadedShown ? core::RemoveLoadedRow(objTDFYXXOld, deleted, error)
                         : bills.DeleteWhere({{QStringLiteral("YWLSH"), jobBoxText()}, {QStringLiteral("AWBNO"), numberText()}},
                                             &deleted))) {
        ok = false;
        message = loadedShown ? error.message : bills.lastError().message;
    }
    if (ok && deleted > 0
        && !links.DeleteWhere({{QStringLiteral("YWLSH"), jobBoxText()}, {QStringLiteral("HAWB"), numberText()}})) {
        ok = false;
        message = links.lastError().message;
    }
    if (ok && !c.commit()) {
        ok = false;
        message = c.lastError().message;
    }
    if (!ok) {
        if (c.inTransaction())
            c.rollback();
        ui::showMessage(message, ui::Icon::Warning, QString());
        return false;
    }
    if (deleted == 0) {
        ui::showMessage(loadedShown ? QStringLiteral("该提单已被其他用户删除，没有删除任何提单信息。")
                                    : QStringLiteral("没有找到该提单，没有删除任何提单信息。"),
                        ui::Icon::Warning, QString());
        return false;
    }
    ui::showMessage(QStringLiteral("该提单信息删除成功！请继续……"), ui::Icon::Information, QString());
    return true;
}

void BillWindow::ReloadShownBill()
{
    const QString number = numberText();
    if (number.isEmpty())
        return;
    if (isManifest()) {
        CmdLoad_A_TDFYXX(number, QString());
        setControlText(ui->txtYWLSH, XJobCode);
    } else {
        CmdLoad_A_TDFYXX(number, m_flavour == BillFlavour::GuideSea ? jobBoxText().trimmed() : jobBoxText());
    }
}

} // namespace vt::bills
