// The job window: the checks and the save of the job, its links and the copy into its bills.
#include "client/jobs/FrmConsignPrivate.h"
#include "client/jobs/BillRecords.h"
#include "client/jobs/JobSideRecords.h"
#include "ui_FrmConsign.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/FrmBZ.h"
#include "client/core/DbRoutines.h"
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

// --- saving ------------------------------------------------------------

namespace {

// What the closing message calls each record a save may pass over.
QString recordCaption(const QString &table)
{
    if (table == u"A_FWXX")
        return QStringLiteral("服务信息(A_FWXX)");
    if (table == u"A_QTXX")
        return QStringLiteral("其他信息(A_QTXX)");
    if (table == u"A_WTJH2")
        return QStringLiteral("委托信息(A_WTJH2)");
    if (table == u"A_FYXX2")
        return QStringLiteral("收发货人(A_FYXX2)");
    if (table == u"A_MAWB2HAWB")
        return QStringLiteral("主分单关系(A_MAWB2HAWB)");
    if (table == u"A_TDFYXX")
        return QStringLiteral("提单(A_TDFYXX)");
    if (table == u"A_WTJH2ChangeBill")
        return QStringLiteral("换单信息");
    return QStringLiteral("发票关系(A_REL_INVOICE)");
}

} // namespace

std::vector<FrmConsign::NumberBox> FrmConsign::numberBoxes() const
{
    // Pieces, weights and volumes are never below nothing.
    return {{ui->TxtJS, "件数", 0, consign::kBillQuantityDigits - consign::kQuantityDecimals, false},
            {ui->txtZBTDFS, "正本提单份数", 0, 3, false},
            {ui->txtFBTDFS, "副本提单份数", 0, 3, false},
            {ui->TxtMZ, "毛重", consign::kQuantityDecimals, consign::kBillQuantityDigits, false},
            {ui->TxtTJ, "体积", consign::kQuantityDecimals, consign::kBillQuantityDigits, false},
            {ui->TxtJFZL, "计费重量", consign::kQuantityDecimals, consign::kJobChargeableDigits, false},
            {ui->txtTJWZ, "体积重", consign::kQuantityDecimals, Decimal::MaxDigits, false}};
}

bool FrmConsign::checkNumberBoxes()
{
    // Only what the clerk typed is checked: a figure another save wrote
    // (a bill copied into the job) is stored already and written as it is.
    std::vector<NumberBox> boxes;
    for (const NumberBox &b : numberBoxes())
        if (IsNew || m_mapper.isDirty(b.box))
            boxes.push_back(b);
    for (const NumberBox &b : boxes) {
        const QString error =
            core::NumberInputError(QString::fromUtf8(b.caption), b.box->text(), b.decimals, b.digits, b.negative);
        if (error.isEmpty())
            continue;
        core::MarkInvalidControl(b.box);
        ui::showMessage(error, ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    // The job keeps these as text and copies them into numeric bill
    // columns: thousands separators are read, not stored.
    for (const NumberBox &b : boxes)
        if (b.box->text().contains(u','))
            b.box->setText(b.box->text().trimmed().remove(u','));
    return true;
}

bool FrmConsign::cmnCheckData()
{
    core::ClearInvalidMarks(this);
    if (!checkNumberBoxes())
        return false;
    // A code is looked up without the blanks around it: older and imported
    // jobs store codes that end in one. A code the clerk left as loaded is
    // the job's own and is not refused as unknown.
    const QString client = ui->TxtWTDWDM->text().trimmed();
    const bool typed = IsNew || m_mapper.isDirty(ui->TxtWTDWDM);
    const std::optional<basedata::ClientStanding> standing = basedata::ClientStandingOf(client);
    if (!standing)
        return false; // the failed read has said why
    if (!standing->known && (typed || client.isEmpty())) {
        ui::showMessage(QStringLiteral("委托单位输入不正确"), ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }
    if (standing->problem) {
        ui::showMessage(QStringLiteral("该客户为问题客户，不能发生业务往来！"), ui::Icon::Warning, ui::programTitle());
        return false;
    }
    if (IsNew) {
        const QString job = jobNumber();
        if (job.isEmpty()) {
            ui::showMessage(QStringLiteral("请先生成工作号!"), ui::Icon::Warning, QStringLiteral("操作错误"));
            openJobNumberDialog(false);
            return false;
        }
        const QVariant found = core::Db().scalar(QStringLiteral("SELECT gzh FROM A_GZZB WHERE GZH=?"), {job});
        if (core::Db().lastError().isError()) {
            ui::showMessage(core::Db().lastError().message, ui::Icon::None, ui::programTitle());
            return false;
        }
        if (found.isValid()) {
            ui::showMessage(QStringLiteral("生成的工作号已经存在,请重新生成工作号!"), ui::Icon::Warning,
                            QStringLiteral("操作错误"));
            openJobNumberDialog(false);
            return false;
        }
    }
    if (ui->txtMAWB->text().trimmed().isEmpty()) {
        // A sea job has a master bill of lading, not an air waybill.
        const bool sea = m_flavour == JobFlavour::Consign && ui->CboYWLX->currentText().startsWith(u"海运");
        core::MarkInvalidControl(ui->txtMAWB);
        ui::showMessage(sea ? QStringLiteral("请输入主提单号!") : QStringLiteral("请输入总运单号!"), ui::Icon::Warning,
                        QStringLiteral("提示信息"));
        return false;
    }
    return true;
}

void FrmConsign::openJobNumberDialog(bool withHouseBill)
{
    core::frmGetYWGZH dialog(this);
    const QString prefix = businessPrefix();
    if (!prefix.isEmpty())
        dialog.Tag = prefix;
    dialog.mobjTextBoxReturn = ui->txtYWLSH;
    if (withHouseBill)
        dialog.mobjTextBoxReturnHbl = ui->txtHAWB;
    ui::runModal(dialog);
}

// One step of the save under its own savepoint: a failed step is rolled
// back alone and named in the closing message; the rest is committed. The
// savepoint reaches the server with the step's first statement: a step with
// nothing to write sends none.
bool FrmConsign::saveStep(const QString &name, const std::function<bool()> &step)
{
    db::Connection &db = core::Db();
    const QString sp = QStringLiteral("job_") + name.toLower();
    m_stepError.clear();
    if (!db.savepoint(sp)) {
        m_unsaved << name;
        m_unsavedWhy << db.lastError().message;
        return false;
    }
    if (step()) {
        db.releaseSavepoint(sp);
        return true;
    }
    db.rollbackToSavepoint(sp);
    m_unsaved << name;
    m_unsavedWhy << m_stepError;
    return false;
}

bool FrmConsign::SaveJob()
{
    if (!m_stored.readyToWrite(QStringLiteral("提示信息")))
        return false;
    if (ui->CboYWLX->currentText().isEmpty()) {
        ui::showMessage(QStringLiteral("系统提示：请选择业务类型！"), ui::Icon::Warning, ui::programTitle());
        return false;
    }
    // New jobs need the right to add, others the right to change; whether
    // the job itself may be written (not finished, cancelled or locked by
    // its rule) is checked on its row once the save holds it.
    const QString letter = IsNew ? QStringLiteral("N") : QStringLiteral("M");
    if (!core::CheckCmdRight(jobModule(), letter))
        return false;
    if (!cmnCheckData() || !checkBillCopyValues())
        return false;
    // The change-bill boxes through their columns' checks before anything
    // is written: a refused value is named at its box.
    m_changeBill.bDirty = false;
    if (!m_mapper.writeBack(&m_changeBill))
        return false;
    db::Connection &db = core::Db();
    const QString job = jobNumber();
    const QString type = ui->CboYWLX->currentText();
    // The type as this window loaded it: the type is written only when the
    // clerk chose another, and never over another desk's choice.
    const QString loadedType = objGZZB.value(QStringLiteral("YWLX"));
    const bool typeChanged = !IsNew && loadedType.compare(type, Qt::CaseInsensitive) != 0;
    m_unsaved.clear();
    m_unsavedWhy.clear();
    // By value: the rollback clears the connection's error it came from.
    const auto failed = [&db](QString reason) {
        if (db.inTransaction())
            db.rollback();
        ui::showMessage(reason, ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    };
    if (!db.begin())
        return failed(db.lastError().message);
    // A job another desk deleted since it was opened is not written again;
    // its state and lock rule are checked as the save holds them. The
    // job's rows are written under this one lock.
    core::LockedJobRow lockedJob;
    QString storedType = type;
    if (!IsNew) {
        if (!objGZZB.LockJobForSave(job, &lockedJob, &storedType))
            return failed(objGZZB.lastError().message);
        if (!core::CheckCmdRight(jobModule(), letter, lockedJob)) {
            db.rollback();
            return false;
        }
        if (typeChanged && storedType.compare(loadedType, Qt::CaseInsensitive) != 0)
            return failed(QStringLiteral("以下内容已被其他用户修改：业务类型\n本次保存未写入，请重新载入后再修改。"));
    }
    // A number another desk changed since this window loaded it (a bill
    // renamed in its window) refuses the save; the edits stay.
    if (!IsNew && !CheckNumbersUnchangedElsewhere()) {
        db.rollback();
        return false;
    }
    const JobNumbers loadedNumbers = IsNew ? JobNumbers{} : m_loadedNumbers;
    if (IsNew) {
        // The first live state of each of the job's four flows.
        QStringList states;
        for (const char *flow : {"00010020", "00010055", "01010101", "01010110"}) {
            auto rs = db.query(QStringLiteral("SELECT CName FROM Inf_BusiFlowState WHERE Nullity=1 AND IsFirst=1 "
                                              "AND BusID=? ORDER BY SOrder"),
                               {QString::fromLatin1(flow)});
            if (!rs)
                return failed(db.lastError().message);
            states << (rs->eof() ? QString() : rs->value(0).toString());
        }
        const QString now = core::ServerNowText();
        if (now.isEmpty())
            return failed(db.lastError().message);
        A_GZZB head;
        if (!head.setValues({{QStringLiteral("GZH"), job},
                             {QStringLiteral("YWLX"), type},
                             {QStringLiteral("YWLSH"), job},
                             {QStringLiteral("LRRY"), core::login().userId},
                             {QStringLiteral("LRSJ"), now},
                             {QStringLiteral("GZHZTMC"), states[0]},
                             {QStringLiteral("TDZTMC"), states[1]},
                             {QStringLiteral("JSZTMC"), states[2]},
                             {QStringLiteral("FYZTMC"), states[3]},
                             {QStringLiteral("SC"), QStringLiteral("0")}})
            || !head.Insert())
            return failed(head.lastError().message);
        // Its own new row: no other desk sees it before the commit.
        db.noteRowLocked(core::RowLockKey(QStringLiteral("A_GZZB"), job));
    }
    saveStep(QStringLiteral("A_FWXX"), [this] { return SaveA_FWXX(); });
    const bool otherSaved = saveStep(QStringLiteral("A_QTXX"), [this] { return SaveA_QTXX(); });
    const bool headerSaved = saveStep(QStringLiteral("A_WTJH2"), [this] { return SaveA_WTJH2(); });
    saveStep(QStringLiteral("A_FYXX2"), [this] { return SaveA_FYXX2(); });
    // The links and the master bill follow the numbers only when the job's
    // own rows took them; a master bill that cannot take its new number
    // (another bill holds it) fails the whole save.
    const bool numbersSaved =
        otherSaved && headerSaved
        && saveStep(QStringLiteral("A_MAWB2HAWB"), [this, &loadedNumbers] { return SaveMawbHawbLinks(loadedNumbers); });
    if (QString why; numbersSaved && !RenameMasterBill(loadedNumbers, why))
        return failed(why);
    // The invoice links follow the reference and invoice boxes only when the
    // header took them.
    const bool invoiceLinksSaved =
        headerSaved && saveStep(QStringLiteral("A_REL_INVOICE"), [this] { return SaveInvoiceRefLinks(); });
    // The type is rewritten only when the clerk changed it, so an unchanged
    // save leaves the job row as it was.
    if (typeChanged && storedType.compare(type, Qt::CaseInsensitive) != 0) {
        if (A_GZZB head; !head.UpdateWhere({{QStringLiteral("YWLX"), type}}, {{QStringLiteral("YWLSH"), job}}))
            return failed(head.lastError().message);
    }
    // The copy into the bills is part of the same save: its failure keeps
    // the bills as they were and is named with the other unsaved parts.
    const bool billsCopied = m_flavour != JobFlavour::Consign
                          || saveStep(QStringLiteral("A_TDFYXX"), [this] { return CopyJobToBills(); });
    const bool changeBillSaved = saveStep(QStringLiteral("A_WTJH2ChangeBill"), [this] { return SaveChangeBillInfo(); });
    // A part another desk changed since this window loaded it refuses the
    // whole save: nothing is written, every edit stays, and the one message
    // names the fields by this window's labels; the user may load the
    // stored values again.
    if (const core::Record *part = changedElsewherePart()) {
        const QString refusal = changedElsewhereText(*part);
        db.rollback();
        m_unsaved.clear();
        m_unsavedWhy.clear();
        if (core::OfferReload(refusal)) {
            LoadJob(job);
            LoadChangeBillInfo();
            markShownStored();
        }
        return false;
    }
    if (!db.commit()) {
        // Whether the job stands is not known: said alone; stored, the job
        // is read back whole once the server tells, a new one no longer new.
        if (m_stored.outcomeUnknown(QStringLiteral("工作号 %1").arg(job),
                                    [this, job] {
                                        m_savedJob = job;
                                        IsNew = false;
                                    },
                                    QStringLiteral("提示信息")))
            return false;
        return failed(db.lastError().message);
    }
    if (m_flavour == JobFlavour::Consign && billsCopied) {
        m_billBase = m_pendingBillBase;
        m_loadedBills = m_pendingBills;
    }
    if (changeBillSaved)
        m_changeBillLoaded = m_pendingChangeBill;
    // The type stored now is what the next save compares with (a new job's too).
    if (objGZZB.value(QStringLiteral("YWLX")) != type) {
        objGZZB.dr = core::Record::ModeDefaults;
        objGZZB.setValue(QStringLiteral("YWLX"), type);
        objGZZB.dr = core::Record::ModeNormal;
    }
    if (numbersSaved)
        m_loadedNumbers = shownNumbers();
    if (invoiceLinksSaved)
        m_loadedInvoiceLinks = m_pendingInvoiceLinks;
    // Saved whole, the window shows the job as stored, read back: another
    // desk's values that stood beside this save and the stamps included.
    // A part left unsaved keeps the clerk's edits in the window instead.
    m_savedJob = job;
    const bool shown = !m_unsaved.isEmpty() || m_stored.afterWrite(QStringLiteral("工作号 %1").arg(job),
                                                                   QStringLiteral("提示信息"));

    if (SDFM.ComboState_Change)
        SDFM.ComboState_Change();
    selectJobInList();
    IsNew = false;
    ui->sxbGetYWLSH->setEnabled(false);
    applySaveRight();
    if (!m_unsaved.isEmpty()) {
        // One message: what was not saved and why; the rest was.
        QStringList names, reasons;
        for (int i = 0; i < m_unsaved.size(); ++i) {
            names << recordCaption(m_unsaved[i]);
            const QString why = m_unsavedWhy.value(i).trimmed();
            if (!why.isEmpty())
                reasons << recordCaption(m_unsaved[i]) + QStringLiteral("：") + why;
        }
        QString text = QStringLiteral("以下资料未保存：") + names.join(QStringLiteral("、"))
                     + QStringLiteral("\n其余资料已保存。");
        if (!reasons.isEmpty())
            text += QStringLiteral("\n\n") + reasons.join(u'\n');
        ui::showMessage(text, ui::Icon::Warning, QStringLiteral("提示信息"));
        return false;
    }
    if (shown)
        ui::showMessage(QStringLiteral("保存成功!"), ui::Icon::Information, QStringLiteral("提示信息"));
    return true;
}

const core::Record *FrmConsign::changedElsewherePart() const
{
    const std::pair<const char *, const core::Record *> parts[] = {
        {"A_FWXX", &objFWXX},         {"A_QTXX", &objQTXX},        {"A_WTJH2", &objWTJH2},
        {"A_FYXX2", &objFYXX2},       {"A_TDFYXX", &m_billConflict}, {"A_WTJH2ChangeBill", &m_changeBillConflict}};
    for (const auto &[name, record] : parts)
        if (m_unsaved.contains(QString::fromLatin1(name)) && record->lastError().code == core::kChangedElsewhere)
            return record;
    return nullptr;
}

QString FrmConsign::changedElsewhereText(const core::Record &part) const
{
    // The bill columns the job copies, by the job column whose box shows them.
    static const QHash<QString, QString> billToJob{
        {QStringLiteral("TD_HB"), QStringLiteral("HB")},         {QStringLiteral("TD_KHRQ"), QStringLiteral("KHRQ")},
        {QStringLiteral("TD_ZYGDM"), QStringLiteral("ZYGDM")},   {QStringLiteral("TD_ZYGMC"), QStringLiteral("ZYGMC")},
        {QStringLiteral("TD_ZZGDM"), QStringLiteral("ZZGDM")},   {QStringLiteral("TD_ZZGMC"), QStringLiteral("ZZGMC")},
        {QStringLiteral("TD_XHGDM"), QStringLiteral("XHGDM")},   {QStringLiteral("TD_XHGMC"), QStringLiteral("XHGMC")},
        {QStringLiteral("TD_XHGAlIAS"), QStringLiteral("XHGMC")}, {QStringLiteral("TD_JS"), QStringLiteral("JS")},
        {QStringLiteral("TD_MZ"), QStringLiteral("MZ")},         {QStringLiteral("TD_JFZL"), QStringLiteral("JFZL")},
        {QStringLiteral("TD_TJ"), QStringLiteral("TJ")},         {QStringLiteral("TD_TDHWMS"), QStringLiteral("TYDHWMS")},
        {QStringLiteral("TD_BJMM"), QStringLiteral("BJMM")}};
    const bool bill = &part == &m_billConflict;
    const core::Record *shown = &part == &m_changeBillConflict ? &m_changeBill : &part;
    // The total line follows 件数: a line that is the count's own (not one
    // the clerk wrote himself) is named by the count it was written from.
    const auto countLine = BuildTotalLine(ui->TxtJS->text(), ui->txtJSDW->currentText(), TotalLineStyle::JobWindow);
    const bool lineOfTheCount = countLine && controlText(ui->txtTD_TOTAL).trimmed() == countLine->trimmed();
    const QStringList names = m_mapper.changedFieldNames(part, [&](const QString &column) -> const QWidget * {
        if (lineOfTheCount && column.compare(QStringLiteral("TD_TOTAL"), Qt::CaseInsensitive) == 0)
            return ui->TxtJS;
        return bill ? m_mapper.controlOf(&objWTJH2, billToJob.value(column)) : m_mapper.controlOf(shown, column);
    });
    const QString where = bill ? QStringLiteral("提单中以下内容已被其他用户修改：") : QStringLiteral("以下内容已被其他用户修改：");
    return where + names.join(QStringLiteral("、")) + QStringLiteral("\n本次保存未写入（工作号和提单都未改变），请重新载入后再修改。");
}

void FrmConsign::SaveJobCopy()
{
    // A copy is a new job: refused before the window turns into one, so
    // nothing shown changes.
    if (!core::CheckCmdRight(jobModule(), QStringLiteral("N")))
        return;
    PrepareJobCopy();
    openJobNumberDialog(true);
    ui->dtWTRQ->setDate(core::GetToday());
    SaveJob();
}

namespace {

// Fills one record of the window from the form and writes it: nothing
// when a value was refused. A row the stored job lacks is inserted only
// when the clerk changed a box of it (touched): an untouched save inserts
// nothing.
bool writeJobRecord(core::Record &obj, bool touched, const std::function<void()> &fillFromForm, QString &why)
{
    obj.bDirty = false;
    obj.dr = core::Record::ModeNormal;
    fillFromForm();
    if (obj.bDirty)
        return false;
    if (!touched && !obj.isLoadedRow())
        return true;
    // A row the clerk left as loaded is not written: the save holds the
    // job's row, so it cannot have been deleted with the job meanwhile.
    if (obj.WritesNothing() || obj.ObjToDb(obj))
        return true;
    // A change made elsewhere refuses the whole save, which names it; a
    // lost connection is said once, by the save, which cannot go on
    // without it; any other reason goes into the save's one message.
    const QString &code = obj.lastError().code;
    if (code != core::kChangedElsewhere && !code.startsWith(QLatin1String("08")))
        why = obj.lastError().message;
    return false;
}

} // namespace

bool FrmConsign::SaveA_FWXX()
{
    return writeJobRecord(objFWXX, IsNew || m_mapper.isDirty(&objFWXX), [this] { m_mapper.writeBack(&objFWXX); }, m_stepError);
}

bool FrmConsign::SaveA_QTXX()
{
    return writeJobRecord(objQTXX, IsNew || m_mapper.isDirty(&objQTXX), [this] {
        if (!m_mapper.writeBack(&objQTXX))
            return;
        // The release method's code follows its name only when the clerk
        // chose another one (or the row is new): a stored code stays.
        if (objQTXX.isLoadedRow() && !m_mapper.isDirty(ui->CboFHFS))
            return;
        const QString release = ui->CboFHFS->currentText();
        QString releaseId;
        if (!release.isEmpty())
            releaseId = core::LookupValueByTwoKeys(QStringLiteral("Inf_StandardCodeDetail"),
                                                   QStringLiteral("CodeType"), QStringLiteral("CodeValue"),
                                                   QStringLiteral("CodeID"), QStringLiteral("FHFS"), release)
                            .trimmed();
        objQTXX.setValues({{QStringLiteral("FHFSBM"), releaseId}, {QStringLiteral("FHFSSM"), QString()}});
    }, m_stepError);
}

bool FrmConsign::SaveA_WTJH2()
{
    return writeJobRecord(objWTJH2, IsNew || m_mapper.isDirty(&objWTJH2), [this] {
        // The total line says the count and unit saved with it, also when the
        // save came before the count's box was left; a line the clerk wrote
        // himself stays.
        if (!m_mapper.isDirty(ui->txtTD_TOTAL) && (m_mapper.isDirty(ui->TxtJS) || m_mapper.isDirty(ui->txtJSDW)))
            UpdateTotalLine();
        // The operator is who last changed the header, never a change itself.
        if (m_mapper.writeBack(&objWTJH2))
            objWTJH2.setSaveStamps({{QStringLiteral("CZY"), core::login().userName}});
    }, m_stepError);
}

bool FrmConsign::SaveA_FYXX2()
{
    return writeJobRecord(objFYXX2, IsNew || m_mapper.isDirty(&objFYXX2), [this] {
        // A new party row is the job's listed one (the lists, the job
        // picker and the fee pivot join type 1); a stored one keeps its own.
        if (m_mapper.writeBack(&objFYXX2) && !objFYXX2.isLoadedRow())
            objFYXX2.setValue(QStringLiteral("TYPE"), QStringLiteral("1"));
    }, m_stepError);
}

bool FrmConsign::SaveMawbHawbLinks(const JobNumbers &loaded)
{
    // The links change as the numbers changed here; the others stay.
    const JobNumbers now = shownNumbers();
    db::DbError error;
    if (SaveNumberLinks(jobNumber(), loaded.master, now.master, HouseNumberChanges(loaded.houses, now.houses), error))
        return true;
    m_stepError = error.message;
    return false;
}

bool FrmConsign::SaveInvoiceRefLinks()
{
    // Only what this window changed in the two boxes since it loaded them;
    // without a reference number the links stay as they are. A new job (a
    // copy too) loaded none: the links of the job it was copied from are
    // not its own.
    const InvoiceLinks loaded = IsNew ? InvoiceLinks{} : m_loadedInvoiceLinks;
    m_pendingInvoiceLinks = loaded;
    const QString ref = ui->txtCKH->text().trimmed();
    if (jobNumber().isEmpty() || ref.isEmpty())
        return true;
    db::DbError error;
    if (SaveInvoiceLinks(loaded, ref, HouseNumberLines(controlText(ui->txtFPH)), m_pendingInvoiceLinks, error))
        return true;
    m_stepError = error.message;
    return false;
}

FrmConsign::BillCopyGroups FrmConsign::billCopyGroups() const
{
    // Per-job values go to every bill of the job; the cargo figures only to
    // the master bill, and to a house bill when it is the job's only one. A
    // group is copied only when its first value is not blank.
    const auto text = [](const QWidget *w) { return controlText(w).trimmed(); };
    const auto sailing = m_pickers.value(QStringLiteral("dtKHRQ"))->value();
    BillCopyGroups g;
    g.perJob = {
        {{QStringLiteral("TD_HB"), text(ui->txtHB)}},
        {{QStringLiteral("TD_KHRQ"), sailing ? sailing->toString(QStringLiteral("yyyy-MM-dd")) : QString()}},
        {{QStringLiteral("TD_ZYGDM"), text(ui->txtZYGDM)}, {QStringLiteral("TD_ZYGMC"), text(ui->txtZYGMC)}},
        {{QStringLiteral("TD_ZZGDM"), text(ui->txtZZGDM)}, {QStringLiteral("TD_ZZGMC"), text(ui->txtZZGMC)}},
        {{QStringLiteral("TD_XHGDM"), text(ui->txtXHGDM)},
         {QStringLiteral("TD_XHGMC"), text(ui->txtXHGMC)},
         {QStringLiteral("TD_XHGAlIAS"), text(ui->txtXHGMC)}}};
    g.cargo = {{{QStringLiteral("TD_JS"), text(ui->TxtJS)}},   {{QStringLiteral("TD_MZ"), text(ui->TxtMZ)}},
               {{QStringLiteral("TD_JFZL"), text(ui->TxtJFZL)}}, {{QStringLiteral("TD_TJ"), text(ui->TxtTJ)}},
               {{QStringLiteral("TD_TDHWMS"), text(ui->TxtTYDHWMS)}}, {{QStringLiteral("TD_BJMM"), text(ui->TxtBJMM)}}};
    return g;
}

void FrmConsign::LoadBillCopyBase(const QString &jobNo)
{
    m_billBase = {};
    m_loadedBills.clear();
    if (m_flavour != JobFlavour::Consign)
        return;
    m_billBase = billCopyGroups();
    A_TDFYXX bills;
    A_TDFYXX::Collection coll;
    if (jobNo.isEmpty() || !bills.GetA_TDFYXX1(coll, QString(), jobNo))
        return; // no copies: the next save compares with the rows it reads
    for (int i = 0; i < coll.count(); ++i)
        m_loadedBills.insert(coll[i].AID(), coll[i]);
}

bool FrmConsign::CopyJobToBills()
{
    m_billConflict = A_TDFYXX();
    // Only the groups the window changed since the job was loaded or last
    // saved, so that a value another window wrote into a bill stays.
    const BillCopyGroups now = billCopyGroups();
    const auto changed = [](const std::vector<core::Record::ColumnValues> &mine,
                            const std::vector<core::Record::ColumnValues> &base) {
        core::Record::ColumnValues out;
        for (size_t i = 0; i < mine.size(); ++i) {
            if (mine[i].front().second.isEmpty() || (i < base.size() && mine[i] == base[i]))
                continue;
            out.insert(out.end(), mine[i].begin(), mine[i].end());
        }
        return out;
    };
    const core::Record::ColumnValues jobColumns = changed(now.perJob, m_billBase.perJob);
    const core::Record::ColumnValues cargoColumns = changed(now.cargo, m_billBase.cargo);
    m_pendingBillBase = now;
    m_pendingBills.clear();
    if (jobColumns.empty() && cargoColumns.empty())
        return true;

    db::Connection &db = core::Db();
    const QString job = jobNumber();
    // The job's bills as they are now, held until the commit.
    if (!db.query(QStringLiteral("SELECT AID FROM A_TDFYXX WHERE YWLSH = ? FOR UPDATE"), {job})) {
        m_stepError = db.lastError().message;
        return false;
    }
    A_TDFYXX reader;
    A_TDFYXX::Collection current;
    if (!reader.GetA_TDFYXX1(current, QString(), job)) {
        m_stepError = reader.lastError().message;
        return false;
    }
    const auto isHouse = [](const A_TDFYXX &b) {
        const QString t = b.type1().trimmed();
        return !t.isEmpty() && t != u"0";
    };
    int houses = 0;
    for (int i = 0; i < current.count(); ++i)
        houses += isHouse(current[i]) ? 1 : 0;
    for (int i = 0; i < current.count(); ++i) {
        A_TDFYXX bill = current[i];
        const bool master = bill.type1().trimmed() == u"0";
        core::Record::ColumnValues values = jobColumns;
        if (master || houses == 1)
            values.insert(values.end(), cargoColumns.begin(), cargoColumns.end());
        if (values.empty())
            continue;
        // Written against the bill as this window found it: a column another
        // desk changed since then is not overwritten.
        const auto loaded = m_loadedBills.constFind(bill.AID());
        const A_TDFYXX *old = loaded != m_loadedBills.constEnd() ? &*loaded : nullptr;
        if (!bill.setValues(values) || !bill.ObjToDb1(bill, old)) {
            if (bill.lastError().code == core::kChangedElsewhere)
                m_billConflict = bill;
            else
                m_stepError = QStringLiteral("提单 %1：").arg(bill.AWBNO().trimmed()) + bill.lastError().message;
            return false;
        }
        m_pendingBills.insert(bill.AID(), bill);
    }
    for (int i = 0; i < current.count(); ++i)
        if (!m_pendingBills.contains(current[i].AID()))
            m_pendingBills.insert(current[i].AID(), current[i]);
    return true;
}

bool FrmConsign::checkBillCopyValues()
{
    // The job keeps what its bills cannot (a goods text longer than a
    // bill's column, a control character): refused here, before the job is
    // written, so job and bills never disagree.
    if (m_flavour != JobFlavour::Consign)
        return true;
    const BillCopyGroups now = billCopyGroups();
    A_TDFYXX probe;
    QString refused;
    probe.DataError = [&refused](const QString &, const QString &err) {
        if (refused.isEmpty())
            refused = err;
    };
    // Only the groups the copy would write: those changed since loaded.
    const std::pair<const std::vector<core::Record::ColumnValues> *, const std::vector<core::Record::ColumnValues> *>
        sets[] = {{&now.perJob, &m_billBase.perJob}, {&now.cargo, &m_billBase.cargo}};
    for (const auto &[mine, base] : sets)
        for (size_t i = 0; i < mine->size(); ++i) {
            const core::Record::ColumnValues &g = (*mine)[i];
            if (!IsNew && i < base->size() && g == (*base)[i])
                continue;
            for (const auto &[column, value] : g)
                if (!probe.setValue(column, value)) {
                    // The box that holds it, by the job column it shows.
                    static const QHash<QString, const char *> boxes{
                        {QStringLiteral("TD_TDHWMS"), "TxtTYDHWMS"}, {QStringLiteral("TD_BJMM"), "TxtBJMM"},
                        {QStringLiteral("TD_HB"), "txtHB"},          {QStringLiteral("TD_JS"), "TxtJS"},
                        {QStringLiteral("TD_MZ"), "TxtMZ"},          {QStringLiteral("TD_TJ"), "TxtTJ"},
                        {QStringLiteral("TD_JFZL"), "TxtJFZL"}};
                    QWidget *box = boxes.contains(column) ? findChild<QWidget *>(QString::fromLatin1(boxes.value(column)))
                                                          : nullptr;
                    if (box)
                        core::MarkInvalidControl(box);
                    const QString caption = core::ControlCaption(box, probe.table().columns[size_t(probe.table().indexOf(column))].caption);
                    ui::showMessage(QStringLiteral("%1：提单不能保存此内容，本次未保存。\n%2").arg(caption, refused),
                                    ui::Icon::Warning, QStringLiteral("提示"));
                    return false;
                }
        }
    return true;
}

bool FrmConsign::SaveChangeBillInfo()
{
    m_changeBillConflict = A_WTJH2ChangeBill();
    m_pendingChangeBill = m_changeBillLoaded;
    // Against the row as this window loaded it; a job that had none (a new
    // one) against the values a new header row starts with.
    const QString job = jobNumber().trimmed();
    A_WTJH2ChangeBill loaded;
    if (m_changeBillLoaded && core::SameKey(m_changeBillLoaded->value(A_WTJH2ChangeBill::YWLSHCol), job))
        loaded = *m_changeBillLoaded;
    else if (!loaded.setValue(A_WTJH2ChangeBill::YWLSHCol, job))
        return false;
    // Only a column the clerk changed is written, and only while the row
    // still holds what was loaded; blanks around a value are no change.
    A_WTJH2ChangeBill write = loaded;
    bool taken = true;
    for (int c = A_WTJH2ChangeBill::WT_Move_ISCol; taken && c < A_WTJH2ChangeBill::ColumnCount; ++c) {
        const QString shown = m_changeBill.value(c).trimmed();
        taken = shown == loaded.value(c).trimmed() || write.setValue(c, shown);
    }
    // Nothing changed: nothing read or written.
    if (taken && (write.WritesNothing(&loaded) || write.ObjToDb(write, &loaded))) {
        m_pendingChangeBill = write;
        return true;
    }
    // A job without a header row has no change-bill columns to write.
    if (write.lastError().code == core::kDeletedElsewhere)
        return true;
    if (write.lastError().code == core::kChangedElsewhere) {
        m_changeBillConflict = write;
        return false;
    }
    m_stepError = QStringLiteral("保存换单信息失败,请与管理员联系!\n") + write.lastError().message;
    return false;
}

} // namespace vt::jobs
