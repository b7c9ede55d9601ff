// The job window: numbers drawn for the job and the field entry that looks values up.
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

// --- numbers -----------------------------------------------------------

// A drawn number is spent: only a clerk who may save the job draws one.
bool FrmConsign::mayDrawNumber() const { return mayWrite(IsNew ? QStringLiteral("N") : QStringLiteral("M")); }

// Hands the dialog both boxes to return into, the job number's and the house bill's. The save
// opens the same dialog through openJobNumberDialog, which passes the house-bill box only when
// asked to.
void FrmConsign::GetJobNumber()
{
    if (!mayDrawNumber())
        return;
    core::frmGetYWGZH dialog(this);
    const QString prefix = businessPrefix();
    // Without a business prefix the dialog keeps its own default Tag.
    if (!prefix.isEmpty())
        dialog.Tag = prefix;
    dialog.mobjTextBoxReturn = ui->txtYWLSH;
    dialog.mobjTextBoxReturnHbl = ui->txtHAWB;
    ui::runModal(dialog);
}

// Changes only the box. The stored links and the master bill follow at the next save, through
// SaveMawbHawbLinks and RenameMasterBill.
void FrmConsign::GetMasterBillNo()
{
    if (!mayDrawNumber())
        return;
    // A failed draw has said why; the number typed so far stays.
    const QString n = core::GetAutoID(QStringLiteral("MBLNO"));
    if (!n.isEmpty())
        ui->txtMAWB->setText(n);
}

// Draws a house bill number and stores its link to the master bill at once, without waiting for
// the job's save. The box is changed last, after the commit, so it never shows a number whose link
// was refused.
void FrmConsign::AddHouseBillNo()
{
    const QString mawb = ui->txtMAWB->text();
    if (mawb.isEmpty())
        return;
    const QString job = jobNumber();
    // Links are drawn only for a saved job: an unsaved number may never be.
    if (job.isEmpty() || IsNew) {
        ui::showMessage(QStringLiteral("请先保存该工作号后，再创建^"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    if (!mayWrite(QStringLiteral("M")))
        return;
    db::Connection &db = core::Db();
    // Opened before the draw: from here on each way out has to commit or roll back.
    if (!db.begin()) {
        ui::showMessage(db.lastError().message, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    // The option button picks which of the two number series is drawn from.
    const QString h = core::GetAutoID(ui->Option1->isChecked() ? QStringLiteral("HAWBKVG") : QStringLiteral("HAWBPWG"));
    if (h.isEmpty()) {
        db.rollback();
        return;
    }
    A_MAWB2HAWB links;
    const bool linked = links.Link(job, mawb, h);
    if (!linked || !db.commit()) {
        // Copied before the rollback, which clears the connection's error. A refused link has its
        // reason in the link record, a refused commit in the connection.
        const QString reason = linked ? db.lastError().message : links.lastError().message;
        // A failed commit may already have ended the transaction, so this is asked first.
        if (db.inTransaction())
            db.rollback();
        ui::showMessage(reason, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    const QString old = controlText(ui->txtHAWB);
    // The newest number goes on top, one per line: a box holding H1 becomes H2, CRLF, H1 once H2
    // is drawn.
    setControlText(ui->txtHAWB, old.isEmpty() ? h : h + consign::kCrLf + old);
}

void FrmConsign::MakeReferenceNo()
{
    const QString job = jobNumber();
    if (job.isEmpty()) {
        ui::showMessage(QStringLiteral("请先保存该工作号后，再创建参考号"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    // A reference already in the box is kept, and leaving before the draw means that no number is
    // spent on it.
    if (!ui->txtCKH->text().isEmpty() || !mayDrawNumber())
        return;
    const QString n = core::GetAutoID(QStringLiteral("REFNO"));
    if (n.isEmpty())
        return;
    // With number 0007, job GZKV2401 gives DGKV2401-0007: the four letters are replaced and
    // anything before them is dropped. A job without them, such as AE2401, is kept whole and gives
    // DGKV-AE2401-0007. The search is case-sensitive.
    const int at = job.indexOf(QStringLiteral("GZKV"), 0, Qt::CaseSensitive);
    if (at < 0)
        ui->txtCKH->setText(QStringLiteral("DGKV-") + job + QLatin1Char('-') + n);
    else
        ui->txtCKH->setText(QStringLiteral("DGKV") + job.mid(at + 4) + QLatin1Char('-') + n);
}

// Draws an invoice number, links it to the job and its reference, and reads the links back before
// committing. Only then do the loaded links and the box take the number, so a failure at any step
// leaves the window as it was.
void FrmConsign::AddInvoiceNo()
{
    const QString ref = ui->txtCKH->text().trimmed();
    if (ui->txtCKH->text().isEmpty())
        return;
    if (IsNew) {
        ui::showMessage(QStringLiteral("请先保存该工作号后，再创建发票号"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    if (!mayWrite(QStringLiteral("M")))
        return;
    db::Connection &db = core::Db();
    if (!db.begin()) {
        ui::showMessage(db.lastError().message, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    const QString n = core::GetAutoID(QStringLiteral("HKINVOICENO"));
    if (n.isEmpty()) {
        db.rollback();
        return;
    }
    A_REL_INVOICE links;
    db::DbError error;
    const bool linked = links.Link(jobNumber(), ref, n);
    // The new link as stored: it counts as loaded, so that the save keeps
    // it, or unlinks it when the clerk takes the number out of the box.
    const auto now = linked ? ReadInvoiceLinks(ref, {}, error) : std::nullopt;
    // The link, the read-back and the commit run in this order, each only if the one before
    // succeeded; the reason below is taken from the first that failed.
    if (!now || !db.commit()) {
        const QString reason = !linked ? links.lastError().message : !now ? error.message : db.lastError().message;
        if (db.inTransaction())
            db.rollback();
        ui::showMessage(reason, ui::Icon::Critical, QStringLiteral("提示"));
        return;
    }
    // Only rows carrying the number just drawn are added, and none twice. A link that another desk
    // made under the same reference is not taken as loaded here, since SaveInvoiceRefLinks
    // compares the box with this list.
    for (const A_REL_INVOICE &row : now->rows) {
        const bool known = std::any_of(m_loadedInvoiceLinks.rows.begin(), m_loadedInvoiceLinks.rows.end(),
                                       [&row](const A_REL_INVOICE &r) { return r.AID() == row.AID(); });
        if (!known && core::SameKey(row.INVOICENO(), n))
            m_loadedInvoiceLinks.rows.push_back(row);
    }
    // Put in front, as in the box below, so that both list the numbers in the same order.
    m_loadedInvoiceLinks.shown.prepend(n);
    const QString old = controlText(ui->txtFPH);
    setControlText(ui->txtFPH, old.isEmpty() ? n : n + consign::kCrLf + old);
}

// --- field entry -------------------------------------------------------

void FrmConsign::UpdateChargeableWeight()
{
    if (ui->TxtTJ->text().isEmpty()) {
        // Blocks the box's change signals, so filling in the zero does not set off whatever is
        // connected to them.
        const QSignalBlocker block(ui->TxtTJ);
        ui->TxtTJ->setText(QStringLiteral("0"));
    }
    const auto volume = core::ParseTypedNumber(ui->TxtTJ->text());
    const auto gross = core::ParseTypedNumber(ui->TxtMZ->text());
    // A volume or gross weight that cannot be read as a number leaves the chargeable weight as it
    // stands.
    if (!volume || !gross)
        return;
    // 166.67 kg per cubic metre; kept to the column's four decimals.
    const auto volumetric = core::ExactOrNone(
        [&] { return volume->divide(*Decimal::parse(u"0.006"), 4, RoundingMode::HalfAwayFromZero).value(); });
    if (!volumetric) {
        // Cleared so that a weight worked out from an earlier volume does not stay beside the new
        // one.
        ui->TxtJFZL->clear();
        ui::showMessage(QStringLiteral("体积：") + core::NumberTooLongMessage(), ui::Icon::Warning,
                        ui::programTitle());
        return;
    }
    // The greater weight is charged. A volume of 1.2 gives 1.2 / 0.006 = 200: against a gross
    // weight of 180 the box takes 200, against 250 it takes the gross weight exactly as typed.
    if (*volumetric < *gross)
        ui->TxtJFZL->setText(ui->TxtMZ->text());
    else
        ui->TxtJFZL->setText(volumetric->normalized().toString());
}

void FrmConsign::FillVoyageFromWarehouseNo()
{
    // An empty box names no warehouse entry.
    if (ui->txtDCCKH->text().isEmpty())
        return;
    auto rs = core::Db().query(QStringLiteral("Select hb,khrq from A_WTJH2 where DCCKH=?"), {ui->txtDCCKH->text()});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, ui::programTitle());
        return;
    }
    if (rs->eof())
        return;
    // Overwrites the box even when the stored value is empty, unlike the date below.
    ui->txtHB->setText(rs->value(0).toString());
    // An empty sailing date leaves the picker as it is.
    const QDate d = consign::storedDate(rs->value(1).toString());
    if (d.isValid())
        m_pickers.value(QStringLiteral("dtKHRQ"))->setValue(d);
}

// Also called by SaveA_WTJH2 when the count or unit changed but the line was not edited.
// changedElsewhereText rebuilds the line in the same style to tell whether it is the count's own,
// so the style must stay the same in both. When no line can be built, the old text stays.
void FrmConsign::UpdateTotalLine()
{
    const auto line = BuildTotalLine(ui->TxtJS->text(), ui->txtJSDW->currentText(), TotalLineStyle::JobWindow);
    if (line)
        ui->txtTD_TOTAL->setText(*line);
}

void FrmConsign::ConsignorChanged()
{
    const QString code = ui->TxtWTDWDM->text();
    // Only the air export window refills these three boxes from the code; the other flavours leave
    // them alone.
    if (m_flavour == JobFlavour::AirExport) {
        ui->TxtWTDWDH->setText(
            core::LookupValue(QStringLiteral("D_KHZB"), QStringLiteral("KHBM"), QStringLiteral("DHHM"), code));
        ui->TxtWTDWLXR->setText(
            core::LookupValue(QStringLiteral("D_DWLXR"), QStringLiteral("KHBM"), QStringLiteral("LXRXM"), code));
        setControlText(ui->TxtWTDWCZ,
                       core::LookupValue(QStringLiteral("D_KHZB"), QStringLiteral("KHBM"), QStringLiteral("CZHM"), code));
    }
    // Emptied before the code is checked, so a blank code or a failed query leaves no names from
    // the previous consignor.
    ui->CboSHR->clear();
    if (code.isEmpty())
        return;
    auto rs = core::Db().query(QStringLiteral("select a.CoperatorID, b.zwqc from Inf_CoRelation a "
                                              "left join D_KHZB b on a.CoperatorID=b.khbm where a.ActorID=?"),
                               {code});
    if (!rs)
        return;
    // The left join keeps a related party that has no customer row; it appears as a blank entry.
    for (; !rs->eof(); rs->moveNext())
        ui->CboSHR->addItem(rs->value(1).toString());
}

// Finds the code by matching the picked name against the four name columns of the customer table.
// The name is shown first and stays even if the query fails; a name that matches nothing leaves
// the code box unchanged.
void FrmConsign::PartnerPicked(const QString &name)
{
    ui->TxtTydgs->setText(name);
    auto rs = core::Db().query(QStringLiteral("select KHBM from D_KHZB where ZWQC=? OR ZWJC=? OR YWQC=? OR YWJC=?"),
                               {name, name, name, name});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, ui::programTitle());
        return;
    }
    if (!rs->eof())
        ui->Txtshrdm->setText(rs->value(0).toString().trimmed());
}

void FrmConsign::EditAddress(QWidget *addressBox)
{
    QString code;
    // Walks the pairs backwards, from the address box to the code box of its party. A box that is
    // not in the table leaves the code empty and ends in the same message as a blank code.
    for (const auto &[codeBox, box] : consign::kAddressBoxes)
        if (addressBox->objectName() == QLatin1String(box))
            code = controlText(control(QString::fromLatin1(codeBox)));
    if (code.isEmpty()) {
        ui::showMessage(QStringLiteral("请选择客户信息！"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    QString address;
    // The box is rewritten only when the address window reports success.
    if (jobWindowLinks().billAddress(this, code, address))
        setControlText(addressBox, address);
}

bool FrmConsign::jobGoneElsewhere() const
{
    const QString job = jobNumber().trimmed();
    if (IsNew || job.isEmpty())
        return false;
    const QVariant found = core::Db().scalar(QStringLiteral("SELECT 1 FROM a_gzzb WHERE ywlsh = ?"), {job});
    // An invalid result can mean no row or a failed query. Only the first counts as deleted, so a
    // lost connection is not reported as another user's deletion.
    if (found.isValid() || core::Db().lastError().isError())
        return false;
    ui::showMessage(QStringLiteral("工作号 %1 已被其他用户删除。").arg(job), ui::Icon::Warning, ui::programTitle());
    return true;
}

void FrmConsign::OpenDimensions()
{
    if (jobGoneElsewhere())
        return;
    // Passes on the first two characters of the business type, the transport mode: 海运出口 gives 海运.
    jobWindowLinks().dimensions(this, jobNumber(), ui->CboYWLX->currentText().toUpper().left(2));
}

} // namespace vt::jobs
