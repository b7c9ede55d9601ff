/*
 * Shows, adds and edits one row of a_kyywczlc, an operation step of a job, in a modal dialog.
 * MakeTaskGait puts the opener's values in the public fields, and the first show runs LoadForm,
 * which fills the step list; picking a step runs StepClick, which fills the results belonging to
 * it. Confirm then inserts a new row or, through saveEdits, writes the changed boxes of an
 * existing one. The combo boxes hold names, so m_stepCodes and m_resultCodes must stay in the same
 * order as their items. The opener reads the outcome from Tag.
 */
#include "client/workflow/FrmTaskGait.h"

#include "client/jobs/JobSideRecords.h"

#include "client/core/DbRoutines.h"
#include "client/core/DatePicker.h"
#include "client/core/StoredDateTime.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "client/core/Numbering.h"
#include "client/core/Rights.h"
#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::workflow {

namespace {
const QString kGaitTitle = QStringLiteral("系统提示：");

// Trims and upper-cases typed text and turns ASCII apostrophes into ’, so " o'neil " becomes
// "O’NEIL". The name and the note go through it on both the insert and the edit path; codes and
// dates do not.
QString gaitText(const QString &s)
{
    QString t = s.trimmed().toUpper();
    t.replace(QLatin1Char('\''), QStringLiteral("’"));
    return t;
}

// Finds the code by its place in codes, ignoring case and outer spaces, so entry i must belong to
// combo item i. The first match wins. Without a match nothing is selected, as for a stored code
// that the list no longer offers.
void selectByCode(QComboBox *combo, const QStringList &codes, const QString &code)
{
    const QString want = code.trimmed();
    for (int i = 0; i < codes.size(); ++i) {
        if (codes[i].trimmed().compare(want, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(-1);
}
} // namespace

// Builds and wires the widgets but reads no data: the opener has not set the public fields yet, so
// filling waits for the first show.
FrmTaskGait::FrmTaskGait(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTaskGait"));
    resize(460, 360);
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    CboYWMCDM = new QComboBox(this);
    CboYWMCDM->setObjectName(QStringLiteral("CboYWMCDM"));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // Holds the check text of the chosen step for reading; neither save path writes it.
    Text1->setReadOnly(true);
    Text1->setMaximumHeight(80);
    CboCZJGDM = new QComboBox(this);
    CboCZJGDM->setObjectName(QStringLiteral("CboCZJGDM"));
    TxtCZRY = new QLineEdit(this);
    TxtCZRY->setObjectName(QStringLiteral("TxtCZRY"));
    TxtCZRY->setMaxLength(20);
    DTPCZRQ = new QDateTimeEdit(this);
    DTPCZRQ->setObjectName(QStringLiteral("DTPCZRQ"));
    DTPCZRQ->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    DTPCZRQ->setCalendarPopup(true);
    core::ShowEmptyDateBlank(DTPCZRQ);
    TxtQKSM = new QLineEdit(this);
    TxtQKSM->setObjectName(QStringLiteral("TxtQKSM"));
    form->addRow(QStringLiteral("业务名称"), CboYWMCDM);
    form->addRow(QStringLiteral("*当前操作所要检查事项"), Text1);
    form->addRow(QStringLiteral("执行结果"), CboCZJGDM);
    form->addRow(QStringLiteral("录入人员"), TxtCZRY);
    form->addRow(QStringLiteral("录入日期"), DTPCZRQ);
    form->addRow(QStringLiteral("情况说明"), TxtQKSM);
    outer->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    CmdOK = new QPushButton(QStringLiteral("&1、确认"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdCancel = new QPushButton(QStringLiteral("&2、取消"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    outer->addLayout(buttons);

    // activated fires when the user picks an item, not on setCurrentIndex, so LoadForm can clear
    // and preselect the combo freely and must call StepClick itself.
    connect(CboYWMCDM, &QComboBox::activated, this, [this] { StepClick(); });
    connect(CmdOK, &QPushButton::clicked, this, [this] { Confirm(); });
    // Closing with Esc or the title bar skips this and leaves Tag as it was; OpenTaskGait counts
    // anything but "1" as not saved.
    connect(CmdCancel, &QPushButton::clicked, this, [this] {
        Tag = QStringLiteral("2");
        reject();
    });
}

void FrmTaskGait::showEvent(QShowEvent *event)
{
    // Without the flag, a second show would reload and wipe what the user has typed.
    if (!m_loaded)
        LoadForm();
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

// The order matters: the row's business comes first, then the steps of that business, then the
// stored row, whose step decides the result list, and last the copy of the boxes used to detect
// changes. It runs on the first show and again when m_stored reads the step back, so it resets the
// boxes before filling them.
bool FrmTaskGait::LoadForm()
{
    // Set before anything can fail, so a failed load is not repeated by a later show.
    m_loaded = true;
    setWindowTitle(core::LookupValue(QStringLiteral("INF_BUSID"), QStringLiteral("Code"), QStringLiteral("CNAME"), SBustID)
                   + QStringLiteral("流程管理"));
    // Now and the logged-in user are proposals for a new step; for an existing one they are
    // replaced further down, once its row is read.
    DTPCZRQ->setDateTime(core::GetNow());
    Text1->clear();
    TxtQKSM->clear();
    TxtCZRY->setText(core::login().userName);
    CboYWMCDM->clear();
    CboCZJGDM->clear();
    m_stepCodes.clear();
    m_resultCodes.clear();
    // Enabled first so that a reload can lift an earlier block; the checks that follow switch it
    // off again where they apply.
    CmdOK->setEnabled(true);
    if (!IsNew) {
        // Must be read before the step query, because business() returns this value for an edit.
        // When it differs from the opener's business, the step can be looked at but not confirmed.
        m_rowBusiness = core::LookupValue(QStringLiteral("A_KYYWCZLC"), QStringLiteral("Code"), QStringLiteral("YWLX"), SCode);
        CmdOK->setEnabled(m_rowBusiness.compare(SBustID.trimmed(), Qt::CaseInsensitive) == 0);
    }
    // A finished, cancelled or locked job's steps are kept as they are.
    if (!DJCode.trimmed().isEmpty() && !core::JobAllowsCommands(DJCode.trimmed()))
        CmdOK->setEnabled(false);
    // Steps are the entries with three-character codes; the longer codes of their results are left
    // to StepClick.
    auto steps = core::Db().query(QStringLiteral("SELECT trim(cname) AS cname, trim(code) AS code FROM inf_busmanager "
                                                 "WHERE busid = ? AND length(trim(code)) = 3 AND yx = 1 ORDER BY sorder, code"),
                                  {business()});
    if (!steps) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, kGaitTitle);
        return false;
    }
    for (; !steps->eof(); steps->moveNext()) {
        CboYWMCDM->addItem(steps->text(QStringLiteral("cname")));
        m_stepCodes << steps->text(QStringLiteral("code"));
    }
    // Adding to an empty combo selects its first item. Without this line a new step would open
    // with a step chosen but no check text or results loaded for it.
    CboYWMCDM->setCurrentIndex(-1);
    if (IsNew)
        return true;
    auto rs = core::Db().query(QStringLiteral("SELECT * FROM a_kyywczlc WHERE code = ?"), {SCode});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, QString());
        return false;
    }
    // A missing row is not a read failure: the proposals stay in the boxes and m_row is left
    // untouched. On a first load it then has no snapshot, and saveEdits refuses.
    if (rs->eof())
        return true;
    // The row the edit is saved against, as the boxes show it.
    m_row = grid::A_KYYWCZLC();
    m_row.Db2Obj(*rs);
    selectByCode(CboYWMCDM, m_stepCodes, rs->text(QStringLiteral("ywmcdm")));
    // Must come before the result is selected: it fills m_resultCodes, and searching that list
    // while empty would leave the stored result unselected.
    if (CboYWMCDM->currentIndex() >= 0)
        StepClick();
    // A step stored without a date shows none.
    core::SetStoredDateTime(DTPCZRQ, rs->isNull(QStringLiteral("czrq")) ? QVariant() : rs->value(QStringLiteral("czrq")));
    TxtCZRY->setText(rs->text(QStringLiteral("czry")));
    selectByCode(CboCZJGDM, m_resultCodes, rs->text(QStringLiteral("czjgdm")));
    TxtQKSM->setText(rs->text(QStringLiteral("qksm")));
    // Taken after the boxes are filled, so it records what the widgets show rather than the raw
    // row. A stored step that is no longer offered is kept as -1 and counts as unchanged until the
    // user picks one.
    m_shown = shownNow();
    m_stored.follow(this, {{QStringLiteral("a_kyywczlc")}});
    return true;
}

// Used at load and at save, so both sides of the comparison in saveEdits pass through the same
// widgets and the same rounding.
FrmTaskGait::Shown FrmTaskGait::shownNow() const
{
    Shown s;
    s.step = CboYWMCDM->currentIndex();
    s.result = CboCZJGDM->currentIndex();
    s.who = TxtCZRY->text();
    s.note = TxtQKSM->text();
    QDateTime when = DTPCZRQ->dateTime();
    // Rebuilding the time drops the milliseconds, so 10:15:30.480 becomes 10:15:30.000 and dates
    // are compared at the precision the box displays.
    when.setTime(QTime(when.time().hour(), when.time().minute(), when.time().second()));
    s.when = when;
    return s;
}

// Changes a copy of m_row and hands ObjToDb both the copy and the row as loaded. On failure it
// returns false with the text for the user in why. Confirm has checked that both combo indexes are
// valid before this runs.
bool FrmTaskGait::saveEdits(QString &why)
{
    // Without a snapshot no stored row has been loaded, so there is nothing to compare an edit
    // with.
    if (!m_row.hasSnapshot()) {
        why = QStringLiteral("该操作记录已不存在，可能已被其他用户删除，未作任何修改。");
        return false;
    }
    const Shown now = shownNow();
    grid::A_KYYWCZLC step = m_row;
    // A box the clerk left as loaded is not written (a date proposed for a
    // step stored without one included); another desk's value there stands.
    const QString stepCode = m_stepCodes.value(now.step), resultCode = m_resultCodes.value(now.result);
    // The first setter that refuses stops the later ones, and ObjToDb is then skipped as well, so
    // a refused value means that nothing is written.
    bool ok = true;
    if (now.step != m_shown.step)
        ok = ok && step.setYWMCDM(stepCode);
    // A new step forces the result to be written even at an unchanged index: index 1 may be 003002
    // under step 003 but 004002 under step 004.
    if (now.result != m_shown.result || now.step != m_shown.step)
        ok = ok && step.setCZJGDM(resultCode);
    if (now.who != m_shown.who)
        ok = ok && step.setCZRY(gaitText(now.who));
    if (now.note != m_shown.note)
        ok = ok && step.setQKSM(gaitText(now.note));
    if (now.when != m_shown.when)
        ok = ok && step.setCZRQ(core::StoredDateTimeText(DTPCZRQ, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (!ok || !step.ObjToDb(step, &m_row)) {
        const db::DbError &e = step.lastError();
        if (e.code == core::kChangedElsewhere) {
            // Named as the window labels its boxes.
            static const QHash<QString, QString> labels = {
                {QStringLiteral("YWMCDM"), QStringLiteral("业务名称")}, {QStringLiteral("CZJGDM"), QStringLiteral("执行结果")},
                {QStringLiteral("CZRY"), QStringLiteral("录入人员")},   {QStringLiteral("QKSM"), QStringLiteral("情况说明")},
                {QStringLiteral("CZRQ"), QStringLiteral("录入日期")}};
            QStringList named;
            // changedElsewhere gives captions while labels is keyed by column name, so the caption
            // is first traced to its column: the one for CZRY ends up as 录入人员. A caption without a
            // match is shown as it is.
            for (const QString &caption : step.changedElsewhere()) {
                QString label = caption;
                for (const auto &c : grid::A_KYYWCZLC::Columns)
                    if (caption == QString::fromUtf8(c.caption))
                        label = labels.value(QString::fromLatin1(c.name), caption);
                named << label;
            }
            why = QStringLiteral("以下内容已被其他用户修改：%1\n本次保存未写入，请重新打开后再修改。").arg(named.join(QStringLiteral("、")));
        } else if (e.code == core::kDeletedElsewhere && e.message.contains(QStringLiteral("作废"))) {
            // This case is tested ahead of the general kDeletedElsewhere branch, which would
            // otherwise catch it; its message already says 作废 and is passed on unchanged.
            why = e.message;
        } else if (e.code == core::kDeletedElsewhere) {
            // The step gone, or its job.
            const QVariant still = core::Db().scalar(QStringLiteral("SELECT count(*) FROM a_kyywczlc WHERE code = ?"), {SCode});
            // A count above 0 means the step's own row still exists, so the message that came with
            // the error is kept; otherwise the step itself is reported as gone.
            why = still.toInt() > 0 ? e.message : QStringLiteral("该操作记录已不存在，可能已被其他用户删除，未作任何修改。");
        } else {
            why = e.message;
        }
        return false;
    }
    return true;
}

// Rebuilds what depends on the chosen step. The check text and results are emptied first, so after
// an early return no result of an earlier step can be picked, and Confirm refuses for lack of one.
void FrmTaskGait::StepClick()
{
    Text1->clear();
    CboCZJGDM->clear();
    m_resultCodes.clear();
    const int i = CboYWMCDM->currentIndex();
    if (i < 0 || i >= m_stepCodes.size())
        return;
    const QString step = m_stepCodes[i];
    auto bz = core::Db().query(QStringLiteral("SELECT bz FROM inf_busmanager WHERE yx = 1 AND busid = ? AND trim(code) = ?"),
                               {business(), step});
    if (!bz) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, kGaitTitle);
        return;
    }
    if (!bz->eof())
        Text1->setPlainText(bz->text(QStringLiteral("bz")));
    // A result's code is the step's three characters plus three more: step 003 gets 003001 and
    // 003002, but not 004001.
    auto rs = core::Db().query(QStringLiteral("SELECT trim(cname) AS cname, trim(code) AS code FROM inf_busmanager "
                                              "WHERE yx = 1 AND busid = ? AND length(trim(code)) = 6 "
                                              "AND left(trim(code), 3) = ? ORDER BY sorder, code"),
                               {business(), step});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, kGaitTitle);
        return;
    }
    // A step without results cannot be confirmed, so the user is told to set them up.
    if (rs->eof()) {
        ui::showMessage(QStringLiteral("请设置该操作的执行结果！"), ui::Icon::Warning, kGaitTitle);
        return;
    }
    // Unlike the step list, this one is not reset to -1, so the first result stands preselected
    // until the user, or LoadForm with the stored result, chooses another.
    for (; !rs->eof(); rs->moveNext()) {
        CboCZJGDM->addItem(rs->text(QStringLiteral("cname")));
        m_resultCodes << rs->text(QStringLiteral("code"));
    }
}

// Returns true once the step is written, which is not the same as closed: an edit that could not
// be read back returns true with the window still open. After false the window stays open too.
bool FrmTaskGait::Confirm()
{
    // A step stored but not shown is read back before anything more is written.
    if (!m_stored.readyToWrite(kGaitTitle))
        return false;
    const int s = CboYWMCDM->currentIndex();
    const int r = CboCZJGDM->currentIndex();
    // Both a step and a result are required, and the upper bounds protect the indexing of the two
    // code lists below.
    if (s < 0 || r < 0 || s >= m_stepCodes.size() || r >= m_resultCodes.size())
        return false;
    // The step is the job's: refused on a finished, cancelled or locked job.
    if (!DJCode.trimmed().isEmpty() && !core::JobAllowsCommands(DJCode.trimmed())) {
        // LoadForm greys the button on the same test, but the job may have been finished or locked
        // while the window stood open, so it is asked again before writing.
        core::ShowRefusal();
        return false;
    }
    // Kept to the second, as the log shows it; none when blank.
    const QString whenText = core::StoredDateTimeText(DTPCZRQ, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Serves the insert; an edit uses the grid record in saveEdits, which can be compared with the
    // loaded row.
    jobs::A_KYYWCZLC step;
    bool ok;
    if (IsNew) {
        // The new row's key is drawn before anything is written; without one the insert is not
        // tried.
        const QString code = core::GetAutoID(QStringLiteral("CZLCCode"));
        if (code.isEmpty()) {
            Tag = QStringLiteral("2");
            return false;
        }
        // The entering user's ID decides who may void the step later.
        ok = step.setValues({{QStringLiteral("CODE"), code},
                             {QStringLiteral("YWDH"), DJCode},
                             {QStringLiteral("YWLX"), SBustID},
                             {QStringLiteral("YWMCDM"), m_stepCodes[s]},
                             {QStringLiteral("CZJGDM"), m_resultCodes[r]},
                             {QStringLiteral("CZRY"), gaitText(TxtCZRY->text())},
                             {QStringLiteral("QKSM"), gaitText(TxtQKSM->text())},
                             {QStringLiteral("CZRQ"), whenText},
                             {QStringLiteral("YX"), QStringLiteral("1")},
                             {QStringLiteral("CZRYID"), core::login().userId}})
             && step.ObjToDb();
    } else {
        // saveEdits works on its own record, so its reason comes back here and not through
        // step.lastError().
        QString why;
        if (!saveEdits(why)) {
            // Whether the commit stands is not known: said alone, and the
            // step is read back once the server tells.
            if (!m_stored.outcomeUnknown(QStringLiteral("操作记录"), {}, kGaitTitle))
                ui::showMessage(QStringLiteral("保存失败！") + why, ui::Icon::Warning, kGaitTitle);
            return false;
        }
        ok = true;
    }
    // Only a failed insert gets here with ok false; a failed edit has already returned.
    if (!ok) {
        ui::showMessage(QStringLiteral("保存失败！") + step.lastError().message, ui::Icon::Warning, kGaitTitle);
        return false;
    }
    // A new step's boxes are made ready for the next; an edited step's
    // show it as stored, read by its code: the next save is checked against
    // it, another desk's values included. Not read back, the window stays
    // open to show it.
    Tag = QStringLiteral("1");
    if (IsNew) {
        DTPCZRQ->setDateTime(core::GetNow());
        TxtQKSM->clear();
    } else if (!m_stored.afterWrite(QStringLiteral("操作记录"), kGaitTitle)) {
        // The edit is stored although it could not be read back, so the result is still true.
        return true;
    }
    accept();
    return true;
}

// An empty logCode makes the window an insert; otherwise it names the row to edit. The fields must
// be set before the first show, when LoadForm reads them. The caller owns the window.
std::unique_ptr<FrmTaskGait> MakeTaskGait(QWidget *parent, const QString &jobNumber, const QString &businessCode,
                                          const QString &logCode)
{
    auto w = std::make_unique<FrmTaskGait>(parent);
    w->IsNew = logCode.isEmpty();
    w->SCode = logCode;
    w->SBustID = businessCode;
    w->DJCode = jobNumber;
    return w;
}

// The window is destroyed on return, so Tag is read here, after the modal run has ended.
bool OpenTaskGait(QWidget *parent, const QString &jobNumber, const QString &businessCode, const QString &logCode)
{
    const auto w = MakeTaskGait(parent, jobNumber, businessCode, logCode);
    ui::runModal(*w);
    return w->Tag == QStringLiteral("1");
}

} // namespace vt::workflow
