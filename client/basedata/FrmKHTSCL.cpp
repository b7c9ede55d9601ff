/*
 * Shows, edits, saves and deletes one complaint, and steps through those of the list it was opened
 * from. The opener sets SDFrm, SCode, IsNew and ADORST before start(). The number box TxtTSCode
 * drives loading: a changed text calls LoadComplaint, unless m_loading is set or the complaint is
 * new. m_mapper carries values between the boxes and m_complaint, IsNew decides between creating
 * and updating, and m_loaded tells whether a stored row is behind the boxes. Closing goes through
 * closeEvent, which offers to save changes.
 */
#include "client/basedata/FrmKHTSCL.h"
#include "client/core/OnePress.h"
#include "client/core/Numbers.h"
#include "ui_FrmKHTSCL.h"

#include "client/basedata/CustomerCommon.h"
#include "client/basedata/CustomerRecords.h"
#include "client/basedata/FrmBZ.h"
#include "client/basedata/FrmKHLL.h"
#include "client/core/DatePicker.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Numbering.h"
#include "client/core/Rights.h"
#include "client/core/TextUtils.h"
#include "client/grid/frmSearchSmall.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>

namespace vt::basedata {


FrmKHTSCL::FrmKHTSCL(QWidget *parent) : QDialog(parent), m_ui(new Ui::FrmKHTSCL)
{
    m_ui->setupUi(this);
    QPalette yellow = m_ui->TxtKHMC->palette();
    yellow.setColor(QPalette::Base, QColor(255, 255, 0));
    m_ui->TxtKHMC->setPalette(yellow);
    using core::MapKind;
    const std::pair<QWidget *, const char *> boxes[] = {
        {m_ui->TxtKHBM, "KHBM"},       {m_ui->TxtKHMC, "KHMC"},           {m_ui->TxtTSLXRXX, "TSLXRXX"},
        {m_ui->TxtTSNR, "TSNR"},       {m_ui->TxtJSTSRXX, "JSTSRXX"},     {m_ui->TxtTSCLLXRXX, "TSCLLXRXX"},
        {m_ui->TxtTSCLYJ, "TSCLYJ"}};
    // The mapper is given the address of m_complaint, so a fresh record has to be assigned into
    // that member, as resetRecord does, and not put in another object.
    for (const auto &[control, column] : boxes)
        m_mapper.addMapping(control, &m_complaint, QLatin1String(column), MapKind::Text);
    m_mapper.addMapping(m_ui->ComboTSCLJG, &m_complaint, QStringLiteral("TSCLJG"), MapKind::Combo);
    const std::pair<QDateEdit *, const char *> pickers[] = {{m_ui->DTPTSSJ, "TSSJ"},
                                                            {m_ui->DTPJSTSSJ, "JSTSSJ"},
                                                            {m_ui->DTPYJCLSJ, "YJCLSJ"},
                                                            {m_ui->DTPTSSJCLSJ, "TSSJCLSJ"}};
    for (const auto &[edit, column] : pickers) {
        auto *ctl = new core::clsDTCtl(this);
        ctl->setDt1(edit, true);
        m_mapper.addMapping(edit, &m_complaint, QLatin1String(column), MapKind::Date);
    }
    resetRecord();
    for (QLineEdit *e : {m_ui->TxtTSLXRXX, m_ui->TxtJSTSRXX, m_ui->TxtTSCLLXRXX})
        core::KeyFilter::install(e, 0, 200, -1, 1);
    for (QLineEdit *e : {m_ui->TxtTSNR, m_ui->TxtTSCLYJ})
        core::KeyFilter::install(e, 0, 0, -1, 0);

    const std::pair<QPushButton *, const char *> keys[] = {
        {m_ui->YNew, "Alt+A"}, {m_ui->CmdSave, "Alt+O"}, {m_ui->tDrop, "Alt+D"},
        {m_ui->CmdPre, "Alt+R"}, {m_ui->CmdNext, "Alt+N"}, {m_ui->tQuit, "Alt+X"}};
    for (const auto &[button, key] : keys) {
        button->setShortcut(QKeySequence(QLatin1String(key)));
        // A QDialog makes its push buttons auto-default, so without this Enter in a text box could
        // click one of these, the delete button included.
        button->setAutoDefault(false);
    }
    connect(m_ui->YNew, &QPushButton::clicked, this, &FrmKHTSCL::NewComplaint);
    connect(m_ui->CmdSave, &QPushButton::clicked, this, &FrmKHTSCL::SaveComplaint);
    connect(m_ui->tDrop, &QPushButton::clicked, this, &FrmKHTSCL::DeleteComplaint);
    connect(m_ui->CmdPre, &QPushButton::clicked, this, &FrmKHTSCL::MoveToPreviousComplaint);
    connect(m_ui->CmdNext, &QPushButton::clicked, this, &FrmKHTSCL::MoveToNextComplaint);
    connect(m_ui->tQuit, &QPushButton::clicked, this, &FrmKHTSCL::close);
    connect(m_ui->Cmd1, &QPushButton::clicked, this, &FrmKHTSCL::pickCustomer);
    connect(m_ui->Cmd2, &QPushButton::clicked, this, [this] {
        QString t = m_ui->TxtTSNR->text();
        if (FrmBZ::edit(t, this))
            m_ui->TxtTSNR->setText(t);
    });
    connect(m_ui->Cmd3, &QPushButton::clicked, this, [this] {
        QString t = m_ui->TxtTSCLYJ->text();
        if (FrmBZ::edit(t, this))
            m_ui->TxtTSCLYJ->setText(t);
    });
    // Putting a number in the box is what loads it, for start() and moveInList alike. Code that
    // only wants to display a number sets m_loading first.
    connect(m_ui->TxtTSCode, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_loading && !IsNew && !text.isEmpty())
            LoadComplaint(text);
    });
}

FrmKHTSCL::~FrmKHTSCL() { delete m_ui; }

void FrmKHTSCL::resetRecord()
{
    // A fresh complaint loses the listeners: the refusals are shown again.
    m_complaint = Complaint();
    m_mapper.showErrorsOf(m_complaint);
}

// The result choices are filled before a complaint is loaded, so its result can be found among
// them. If that query fails, the blank choice alone remains and the window still opens.
void FrmKHTSCL::start()
{
    m_ui->ComboTSCLJG->clear();
    m_ui->ComboTSCLJG->addItem(QString());
    if (auto rs = core::Db().query(QStringLiteral("SELECT codevalue FROM inf_standardcodedetail WHERE yx = 1 "
                                                  "AND codetype = 'TSCLJG' ORDER BY appendvalue"))) {
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            m_ui->ComboTSCLJG->addItem(rs->text(QStringLiteral("codevalue")));
    }
    // ClearComplaint has to come first: it ends with m_loading false, so setting SCode afterwards
    // fires textChanged and loads the complaint. An empty SCode changes nothing in the cleared box
    // and loads nothing.
    ClearComplaint();
    if (!IsNew)
        m_ui->TxtTSCode->setText(SCode);
}

// Empties the number, the record and the boxes under m_loading. With m_loaded false the window
// counts as having nothing to save, unless IsNew is set.
void FrmKHTSCL::ClearComplaint()
{
    m_loading = true;
    m_ui->TxtTSCode->clear();
    resetRecord();
    m_mapper.fillControls();
    m_loaded = false;
    m_loading = false;
}

// Prepares an empty complaint. It has no number yet; SaveComplaint draws one.
void FrmKHTSCL::NewComplaint()
{
    if (!core::CheckCmdRight(kComplaintModule, QStringLiteral("N")))
        return;
    ClearComplaint();
    IsNew = true;
}

// Reads a complaint into the record and the boxes. False covers two cases: a failed query, which
// is reported here, and an unknown number, which is not.
bool FrmKHTSCL::LoadComplaint(const QString &number)
{
    auto rs = core::Db().query(QStringLiteral("SELECT * FROM d_khtscl WHERE tscode = ?"), {number});
    if (!rs) {
        showCustomerError(core::Db().lastError().message);
        return false;
    }
    if (rs->recordCount() == 0)
        return false;
    rs->moveFirst();
    m_complaint.Db2Obj(*rs);
    // A result no longer in the list is still shown.
    const QString result = m_complaint.value(Complaint::TSCLJGCol);
    if (!result.isEmpty() && m_ui->ComboTSCLJG->findText(result) < 0)
        m_ui->ComboTSCLJG->addItem(result);
    m_mapper.fillControls();
    m_loaded = true;
    return true;
}

// Reads the shown number again. It calls LoadComplaint directly, because setting the box to the
// text it already holds would fire no textChanged.
bool FrmKHTSCL::readStored()
{
    m_loading = true;
    const bool shown = LoadComplaint(m_ui->TxtTSCode->text());
    m_loading = false;
    return shown;
}

// Tests the same right that SaveComplaint demands, "N" for a new complaint and "M" for a stored
// one, so the closing question knows whether saving is possible.
bool FrmKHTSCL::maySave() const
{
    return core::HasCmdRight(kComplaintModule, IsNew ? QStringLiteral("N") : QStringLiteral("M"));
}

// A new complaint counts as unsaved even with empty boxes. Otherwise a row must be loaded and a
// mapped box changed.
bool FrmKHTSCL::hasUnsavedChanges()
{
    if (IsNew)
        return true;
    return m_loaded && m_mapper.isDirty();
}

bool FrmKHTSCL::SaveComplaint()
{
    if (!core::CheckCmdRight(kComplaintModule, IsNew ? QStringLiteral("N") : QStringLiteral("M")))
        return false;
    // A new complaint skips this check, as there is no stored row on screen that might need
    // reading back.
    if (!IsNew && !m_stored.readyToWrite(QString()))
        return false;
    if (m_ui->TxtKHBM->text().isEmpty()) {
        showCustomerNote(QStringLiteral("请选择相应的客户名称!"));
        return false;
    }
    db::Connection &c = core::Db();
    QString number = m_ui->TxtTSCode->text();
    const bool wasNew = IsNew;
    // A new complaint is written whole; a loaded one in the columns edited.
    if (wasNew)
        resetRecord();
    // Moves the boxes into m_complaint. It comes before the numbering, so that a refused value
    // does not ask for a number.
    if (!m_mapper.writeBack())
        return false; // the refusal is shown at its box
    if (wasNew) {
        number = core::GetAutoID(QStringLiteral("TSCode"));
        if (number.isEmpty())
            return false; // the numbering has shown why
    }
    QString error;
    {
        // The block ends the transaction before the error is shown, so it is not held open while a
        // message waits for the user. Each step runs only while error is empty, and the first
        // failure is the one reported.
        db::Transaction tx(c);
        if (!tx.started())
            error = c.lastError().message;
        if (error.isEmpty() && (wasNew || m_loaded)) {
            const bool written = wasNew ? m_complaint.Create(number, core::login().userId.toUpper())
                                        : m_complaint.SaveEdits();
            if (!written)
                error = m_complaint.lastError().message;
        }
        if (error.isEmpty() && !tx.commit())
            error = c.lastError().message;
    }
    if (!error.isEmpty()) {
        showCustomerError(error);
        return false;
    }
    // From here on the complaint is a stored one: the next save updates it and needs the right
    // "M".
    m_loaded = true;
    IsNew = false;
    // IsNew is already false, so without m_loading the new number in the box would trigger a load
    // in the middle of the save.
    m_loading = true;
    m_ui->TxtTSCode->setText(number);
    m_loading = false;
    // Refreshes the list behind the window; without an opener there is none.
    if (SDFrm)
        SDFrm->CboKHLX_Click();
    m_stored.afterSave(QStringLiteral("该条客户投诉信息保存成功，请继续……"), QStringLiteral("客户投诉 %1 ").arg(number),
                       ui::Icon::Information, QString());
    return true;
}

void FrmKHTSCL::DeleteComplaint()
{
    if (!core::CheckCmdRight(kComplaintModule, QStringLiteral("D")) || !m_stored.readyToWrite(QString()))
        return;
    const QString number = m_ui->TxtTSCode->text();
    // Never stored (or not found when opened): nothing to delete.
    if (IsNew || !m_loaded) {
        showCustomerError(QStringLiteral("该条客户投诉信息已不存在！"));
        return;
    }
    // The complaint as loaded or last saved: one another desk changed or
    // deleted since is named, not deleted, before the question.
    core::ShownRow shown = core::ShownRecordRow(m_complaint, QStringLiteral("客户投诉“%1”").arg(number.trimmed()));
    // Deleted elsewhere since: the delete's own check says so.
    shown.stateFields = {QStringLiteral("删除")};
    shown.goneText = QStringLiteral("该条客户投诉信息已不存在！");
    // Matches the shown fields to the mapped boxes, in addition to what the record itself
    // supplies.
    m_mapper.nameShownFields(shown, &m_complaint);
    core::PressResult done = core::PressOnShownRow(
        QStringLiteral("删除"), shown, core::RecordWork<Complaint>([&number](Complaint &row) {
            return row.SetVoided(number);
        }),
        [] { return askCustomer(QStringLiteral("确实要删除该条客户投诉信息吗？")); });
    // The window then holds the complaint as deleted, so its next save is not
    // taken for a save into a complaint another desk deleted.
    if (!core::EndPress(m_stored, done, QStringLiteral("客户投诉 %1 的删除").arg(number.trimmed()),
                        QStringLiteral("该条客户投诉信息删除成功，请继续……"), QString())
        && !done.quiet())
        showCustomerError(done.message);
}

// Steps through the snapshot taken when the window opened, so the order is the list's order at
// that time. A new complaint has no place in it and does not move.
void FrmKHTSCL::moveInList(bool forward)
{
    if (IsNew || !ADORST)
        return;
    db::Recordset &rs = *ADORST;
    if (!stepCustomerList(rs, forward))
        return;
    const QString number = rs.text(QStringLiteral("流水号"));
    // Setting a line edit to its present text sends no textChanged, so the same number is loaded
    // directly; a different one loads through the signal.
    if (m_ui->TxtTSCode->text() == number && !number.isEmpty())
        LoadComplaint(number);
    else
        m_ui->TxtTSCode->setText(number);
}

void FrmKHTSCL::MoveToPreviousComplaint() { moveInList(false); }
void FrmKHTSCL::MoveToNextComplaint() { moveInList(true); }

// The pick comes back through state shared with the search window. It is cleared first, so that a
// cancel or a failed load leaves the code empty and an earlier pick is not taken for this one.
void FrmKHTSCL::pickCustomer()
{
    core::editPicked().code.clear();
    core::editPicked().text.clear();
    grid::frmSearchSmall dlg(grid::frmSearchSmall::Customer, this);
    if (!dlg.loadFailed())
        ui::runModal(dlg);
    if (core::picked().code.isEmpty())
        return;
    m_ui->TxtKHBM->setText(core::picked().code);
    m_ui->TxtKHMC->setText(core::picked().text);
}

// Esc arrives here. Passing it to close() makes it go through the check for unsaved changes in
// closeEvent.
void FrmKHTSCL::reject() { close(); }

void FrmKHTSCL::closeEvent(QCloseEvent *event)
{
    // A save that failed keeps the window and what was typed.
    if (hasUnsavedChanges() && !mayCloseAfterSaving([this] { return SaveComplaint(); }, maySave())) {
        event->ignore();
        return;
    }
    SCode.clear();
    IsNew = false;
    ADORST.reset();
    event->accept();
    // Calls done() directly to end the modal run, since reject() would start another close. The
    // result is Accepted however the window was left, so it does not tell whether anything was
    // saved.
    QDialog::done(QDialog::Accepted);
}

} // namespace vt::basedata
