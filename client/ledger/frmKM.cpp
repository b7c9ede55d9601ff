/*
 * Edits one ledger account: m_mapper carries the values between the record m_km and the fields,
 * and Save checks them against the database before it writes. m_openedCode is the code the account
 * is stored under, and mIsNew tells whether it is stored at all. setAccount and NewAccount set
 * both, and a successful Save turns a new account into an opened one. CX_SJKM leaves the parent's
 * code in a property of txtSJKM, from which Save decides whether a longer code may be stored.
 */
#include "client/ledger/frmKM.h"

#include "client/core/BusyCursor.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "platform/ui/Messages.h"
#include "ui_frmKM.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace vt::ledger {

namespace {

void kmInfo(const QString &text) { ui::showMessage(text, ui::Icon::Information, ui::kDefaultTitle); }

} // namespace

frmKM::frmKM(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::frmKM>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmKM"));
    // The category text lies over the list's text area: an account keeps
    // its own category until another entry is chosen.
    ui->txtKMLB->setParent(ui->cboKMLB);
    ui->txtKMLB->show();
    // The text box is in no layout of its own, so it has to be placed again whenever the list box
    // is resized or shown.
    ui->cboKMLB->installEventFilter(this);

    // This only sets the buttons; Save asks for the right again, since it can be called without
    // them.
    const bool may = core::HasCmdRight(QStringLiteral("00110005"), QStringLiteral("N"));
    ui->cmdBC->setEnabled(may);
    ui->cmdXZ->setEnabled(may);

    if (core::IsConnected()) {
        auto rs = core::Db().query(QStringLiteral("SELECT lbmc FROM f_kmlb ORDER BY lbdm"));
        if (!rs)
            ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        else
            for (rs->moveFirst(); !rs->eof(); rs->moveNext())
                ui->cboKMLB->addItem(rs->text(QStringLiteral("lbmc")));
    }
    // Connected after the list is filled: the first entry added becomes current at once, and that
    // signal is not wanted yet. Setting index 0 again below then changes nothing and sends no
    // signal, so the text is copied by hand.
    connect(ui->cboKMLB, &QComboBox::currentTextChanged, this, [this](const QString &t) { ui->txtKMLB->setText(t); });
    if (ui->cboKMLB->count() > 0) {
        ui->cboKMLB->setCurrentIndex(0);
        ui->txtKMLB->setText(ui->cboKMLB->currentText());
    }

    // The mappings hold on to m_km itself, so another account is shown by assigning to m_km and
    // calling fillControls. The category is mapped from the text box and not from the list, which
    // lets a category missing from the list survive a save.
    m_mapper.addMapping(ui->txtKMDM, &m_km, QStringLiteral("KMDM"), core::MapKind::Code);
    m_mapper.addMapping(ui->txtZJM, &m_km, QStringLiteral("ZJM"), core::MapKind::Code);
    m_mapper.addMapping(ui->txtKMMC, &m_km, QStringLiteral("KMMC"), core::MapKind::Code);
    m_mapper.addMapping(ui->txtKMLB, &m_km, QStringLiteral("KMLB"), core::MapKind::Text);
    m_mapper.addMapping(ui->txtBZ, &m_km, QStringLiteral("BZ"), core::MapKind::Text);
    m_mapper.addMapping(ui->TxtCSZ, &m_km, QStringLiteral("CSZ"), core::MapKind::Decimal, 2);
    m_mapper.showErrorsOf(m_km);

    connect(ui->txtKMDM, &QLineEdit::returnPressed, ui->txtZJM, qOverload<>(&QWidget::setFocus));
    connect(ui->txtZJM, &QLineEdit::returnPressed, ui->txtKMMC, qOverload<>(&QWidget::setFocus));
    connect(ui->txtKMMC, &QLineEdit::returnPressed, ui->cboKMLB, qOverload<>(&QWidget::setFocus));
    connect(ui->txtKMLB, &QLineEdit::returnPressed, ui->cmdBC, qOverload<>(&QWidget::setFocus));
    connect(ui->txtKMDM, &QLineEdit::editingFinished, this, &frmKM::CX_SJKM);
    connect(ui->cmdBC, &QPushButton::clicked, this, [this] { Save(); });
    connect(ui->cmdXZ, &QPushButton::clicked, this, &frmKM::NewAccount);
    connect(ui->cmdTC, &QPushButton::clicked, this, &QDialog::reject);
}

frmKM::~frmKM() = default;

bool frmKM::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->cboKMLB && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeCategoryBox();
    return QDialog::eventFilter(watched, event);
}

// Asks the style for the edit field's rectangle within the list box, so the text leaves the arrow
// free to be clicked. raise() keeps it above the list box's other children.
void frmKM::placeCategoryBox()
{
    QStyleOptionComboBox opt;
    opt.initFrom(ui->cboKMLB);
    const QRect r = ui->cboKMLB->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField,
                                                          ui->cboKMLB);
    ui->txtKMLB->setGeometry(r);
    ui->txtKMLB->raise();
}

// The fields are filled before CX_SJKM runs, because that reads the code from txtKMDM and not from
// the record.
void frmKM::setAccount(const F_KM &account)
{
    m_km = account;
    m_openedCode = account.KMDM().trimmed();
    mIsNew = false;
    m_mapper.fillControls();
    CX_SJKM();
}

// Clears the old parent first, so a code without a parent, a parent not found and a failed query
// all leave the "code" property empty. Three characters are a first-level code and need no lookup.
void frmKM::CX_SJKM()
{
    ui->txtSJKM->clear();
    ui->txtSJKM->setProperty("code", QString());
    const QString code = ui->txtKMDM->text().trimmed();
    if (code.size() == 3)
        return;
    const QString parent = F_KM::ParentCode(code);
    if (parent.isEmpty())
        return;
    F_KM p;
    bool found = false;
    if (!p.Load(parent, found)) {
        ui::showMessage(p.lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        return;
    }
    if (found) {
        ui->txtSJKM->setText(p.KMDM() + QStringLiteral(" - ") + p.KMMC());
        ui->txtSJKM->setProperty("code", p.KMDM());
    }
}

// Every check comes before writeBack, so a refused save leaves m_km as it was and the typed text
// in the fields.
bool frmKM::Save()
{
    core::BusyCursor busy;
    if (!core::HasCmdRight(QStringLiteral("00110005"), QStringLiteral("N"))) {
        core::ShowNoRight();
        return false;
    }
    // A new account's save whose outcome the server could not tell is held
    // too: the next press asks first, never stores it again.
    if (!m_stored.readyToWrite())
        return false;
    // The account recoded by this desk's save in another window: the record
    // followed it to its code.
    if (!mIsNew && m_km.isLoadedRow())
        m_openedCode = m_km.KMDM().trimmed();
    // An empty opening value counts as 0, so the comparison with the stored value and the write
    // both get a number.
    if (ui->TxtCSZ->text().trimmed().isEmpty())
        ui->TxtCSZ->setText(QStringLiteral("0"));
    for (QLineEdit *e : {ui->txtKMDM, ui->txtZJM, ui->txtKMMC})
        e->setText(e->text().trimmed());
    const QString code = ui->txtKMDM->text();
    if (code.size() == 7 || code.size() == 10) {
        // Looked up again here because the text was just trimmed by setText, which does not send
        // editingFinished. A failed query also leaves the property empty and so stops the save.
        CX_SJKM();
        if (ui->txtSJKM->property("code").toString().isEmpty()) {
            kmInfo(QStringLiteral("上级科目不存在，不能增加下级科目！"));
            ui->txtKMDM->setFocus();
            return false;
        }
    } else if (code.size() != 3) {
        kmInfo(QStringLiteral("科目代码位数不对，只能为三位，七位，十位！"));
        ui->txtKMDM->setFocus();
        return false;
    }

    // A difference in case alone is no new code: opened as "10a" and typed as "10A", the account
    // skips the checks for use and for duplicates.
    const bool codeChanged = mIsNew || code.compare(m_openedCode, Qt::CaseInsensitive) != 0;
    if (!mIsNew && codeChanged) {
        F_KM probe;
        // No value means the query failed, which must not pass for "unused". The old code is asked
        // about, since amounts are booked under that one.
        const auto used = probe.IsUsed(m_openedCode);
        if (!used) {
            ui::showMessage(probe.lastError().message + QStringLiteral("\n保存失败！"), ui::Icon::Critical);
            return false;
        }
        if (*used) {
            ui::showMessage(QStringLiteral("该科目已经发生金额，不能修改科目代码！"), ui::Icon::Warning);
            ui->txtKMDM->setFocus();
            return false;
        }
        const auto carried = probe.CarriedBalance(m_openedCode, false);
        if (!carried) {
            ui::showMessage(probe.lastError().message + QStringLiteral("\n保存失败！"), ui::Icon::Critical);
            return false;
        }
        // A text that is not empty names what stands in the way and becomes the first half of the
        // message.
        if (!carried->isEmpty()) {
            ui::showMessage(*carried + QStringLiteral("，不能修改科目代码！"), ui::Icon::Warning);
            ui->txtKMDM->setFocus();
            return false;
        }
    }
    // Looked up only for a new or changed code; an unchanged one would find the account itself and
    // be refused as a duplicate.
    if (codeChanged) {
        F_KM other;
        bool found = false;
        if (!other.Load(code, found)) {
            ui::showMessage(other.lastError().message + QStringLiteral("\n保存失败！"), ui::Icon::Critical);
            return false;
        }
        if (found) {
            kmInfo(QStringLiteral("科目代码“%1”已经存在，不能重复增加！").arg(code));
            ui->txtKMDM->setFocus();
            return false;
        }
    }

    // An opening value that a closed period took stays as it was taken.
    if (!mIsNew) {
        // Grouping commas are removed before parsing, so "1,234.50" is read as 1234.50. A value
        // that cannot be parsed on either side counts as changed and goes through the
        // closed-period check.
        const auto typed = Decimal::parse(ui->TxtCSZ->text().trimmed().remove(QLatin1Char(',')));
        const auto stored = m_km.CSZValue();
        if (!typed || !stored || *typed != *stored) {
            F_KM probe;
            const auto closed = probe.OpeningClosed(m_openedCode);
            if (!closed) {
                ui::showMessage(probe.lastError().message + QStringLiteral("\n保存失败！"), ui::Icon::Critical);
                return false;
            }
            if (*closed) {
                ui::showMessage(QStringLiteral("该科目的起始会计期已经结帐，不能修改初始值！"), ui::Icon::Warning);
                ui->TxtCSZ->setFocus();
                return false;
            }
        }
    }

    // This copy is handed to the record's Save and also puts m_km back when the write fails.
    const F_KM before = m_km;
    if (!m_mapper.writeBack())
        return false;
    if (!m_km.Save(mIsNew ? QString() : m_openedCode, &before)) {
        // The error and the new code are read before m_km is restored, which would replace both.
        const QString why = m_km.lastError().message;
        const QString written = m_km.KMDM().trimmed();
        m_km = before;
        // Stored or not, the server cannot yet say: once it does, a stored
        // account is the one the window shows and saves.
        if (m_stored.outcomeUnknown(QStringLiteral("科目 %1 ").arg(written), [this, written] {
                // Runs later, when m_km has already been put back, so the code comes from the
                // captured copy.
                m_openedCode = written;
                mIsNew = false;
                if (afterSave)
                    afterSave();
            }))
            return false;
        ui::showMessage(why + QStringLiteral("\n保存失败！"), ui::Icon::Critical);
        return false;
    }
    // Must be set before afterWrite, because readStored loads the account by this code.
    m_openedCode = m_km.KMDM().trimmed();
    mIsNew = false;
    const bool shown = m_stored.afterWrite(QStringLiteral("科目 %1 ").arg(m_openedCode));
    ui->cmdXZ->setFocus();
    if (afterSave)
        afterSave();
    if (shown)
        kmInfo(QStringLiteral("保存成功！"));
    // True even when the stored account could not be shown again: the write itself succeeded, and
    // only the success message is left out.
    return true;
}

bool frmKM::readStored()
{
    // A new account not yet stored: nothing to read.
    if (m_openedCode.isEmpty())
        return true;
    F_KM stored;
    bool found = false;
    if (!stored.Load(m_openedCode, found)) {
        ui::showMessage(stored.lastError().message, ui::Icon::Critical);
        return false;
    }
    if (!found) {
        ui::showMessage(QStringLiteral("科目“%1”已被其他用户删除。").arg(m_openedCode), ui::Icon::Warning);
        return false;
    }
    setAccount(stored);
    return true;
}

// The category is taken from the field before the record is replaced, so several accounts of one
// category can be entered in a row. The emptied m_openedCode tells readStored that nothing is
// stored yet.
void frmKM::NewAccount()
{
    const QString category = ui->txtKMLB->text();
    m_km = F_KM();
    m_km.dr = core::Record::ModeDefaults;
    m_km.setKMLB(category);
    m_km.setCSZ(QStringLiteral("0"));
    m_km.dr = core::Record::ModeNormal;
    m_mapper.fillControls();
    m_openedCode.clear();
    mIsNew = true;
    ui->txtKMDM->setFocus();
}

} // namespace vt::ledger
