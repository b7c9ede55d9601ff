/*
 * Gathers search conditions for rates in a dialog and hands them to the caller as a RateCondition.
 * The constructor binds code and name boxes to lookups and fills the choice boxes from the
 * database. confirm passes what fields() reads to BuildRateCondition and closes only if that
 * succeeds, while reject empties the stored condition, so the caller reads condition() once the
 * dialog has closed.
 */
#include "client/rates/frmDJCX.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/DatePicker.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/grid/frmSearchSmall.h"
#include "platform/ui/Messages.h"
#include "ui_frmDJCX.h"

namespace vt::rates {

namespace {

// Takes the first column of the result, after an empty entry that lets the user leave the field
// unset. Without a connection or after a failed query the box stays with no entries at all.
void djcxFill(QComboBox *box, const QString &sql)
{
    box->clear();
    if (!core::IsConnected())
        return;
    auto rs = core::Db().query(sql);
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        return;
    }
    box->addItem(QString());
    for (int r = 0; r < rs->recordCount(); ++r)
        box->addItem(rs->at(r, 0).toString().trimmed());
    box->setCurrentIndex(0);
}

} // namespace

frmDJCX::frmDJCX(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::frmDJCX>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmDJCX"));
    // The binder gets the dialog as its parent and is deleted with it, so no pointer is kept.
    // fields() later reads the code boxes of these pairs, not the names.
    const auto bindLookup = [this](int kind, QLineEdit *code, QLineEdit *name, QAbstractButton *browse) {
        auto *b = new basedata::clsActorOperatorNew(this);
        b->strType = kind;
        b->bind(code, name, browse);
    };
    bindLookup(grid::frmSearchSmall::Customer, ui->txtBalanceUnitID, ui->txtBalanceUnitName, ui->cmdCarrier);
    bindLookup(grid::frmSearchSmall::Customer, ui->txtDLGSID, ui->txtDLGS, ui->cmdDLGS);
    bindLookup(grid::frmSearchSmall::Port, ui->txtZYGID, ui->TXTZYG, ui->cmdZYG);
    bindLookup(grid::frmSearchSmall::Port, ui->txtXHGID, ui->txtXHG, ui->cmdXHG);
    bindLookup(grid::frmSearchSmall::Port, ui->txtZZGCODE, ui->txtZZG, ui->cmdZZG);
    bindLookup(grid::frmSearchSmall::Port, ui->txtZZG2CODE, ui->txtZZG2, ui->cmdZZG2);

    djcxFill(ui->cboHX, QStringLiteral("SELECT lineid FROM inf_lane WHERE flag = 0 ORDER BY lineid"));
    djcxFill(ui->cboXSYXM, QStringLiteral("SELECT cname FROM inf_user WHERE nullity = 1 AND issales = 1 ORDER BY cname"));
    djcxFill(ui->cboHWLX, QStringLiteral("SELECT codevalue FROM inf_standardcodedetail WHERE codetype = 'HWSX' "
                                         "ORDER BY codevalue"));
    djcxFill(ui->cboGQ, QStringLiteral("SELECT codevalue FROM inf_standardcodedetail WHERE codetype = 'PortPace' "
                                       "ORDER BY codevalue"));
    ui->cboTY->addItems(kRebateKinds);
    // -1 means no kind chosen. fields() passes the index on, not the text, so the order of
    // kRebateKinds carries meaning.
    ui->cboTY->setCurrentIndex(-1);

    // Both dates start empty: no validity condition unless both are chosen.
    m_from = new core::clsDTCtl(this);
    m_from->setDt1(ui->dtpSXRQ, true);
    m_to = new core::clsDTCtl(this);
    m_to->setDt1(ui->dtp1, true);

    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { confirm(); });
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmDJCX::reject);
    core::editPicked().code.clear();
}

// Defined here because the unique_ptr needs the complete Ui::frmDJCX to delete it, and the header
// only declares that type.
frmDJCX::~frmDJCX() = default;

RateQueryFields frmDJCX::fields() const
{
    RateQueryFields f;
    f.carrierCode = ui->txtBalanceUnitID->text();
    f.feeKind = ui->txtFYMC->text();
    f.salesman = ui->cboXSYXM->currentText();
    f.loadingPort = ui->txtZYGID->text();
    f.dischargePort = ui->txtXHGID->text();
    f.lane = ui->cboHX->currentText();
    f.agent = ui->txtDLGSID->text();
    f.number = ui->txtBH->text();
    f.numberFrom = ui->txtBH1->text();
    f.numberTo = ui->txtBH2->text();
    f.agreement = ui->txtXYH->text();
    f.agreementFrom = ui->txtXYH1->text();
    f.agreementTo = ui->txtXYH2->text();
    f.transit1 = ui->txtZZGCODE->text();
    f.transit2 = ui->txtZZG2CODE->text();
    f.rebateKind = ui->cboTY->currentIndex();
    f.deliveryPlace = ui->cboGQ->currentText();
    f.cargoProperty = ui->cboHWLX->currentText();
    // An unset date becomes a null QDate, which is how BuildRateCondition sees that it was not
    // chosen.
    f.validOn1 = m_from->value().value_or(QDate());
    f.validOn2 = m_to->value().value_or(QDate());
    return f;
}

bool frmDJCX::confirm()
{
    RateCondition c;
    QString why;
    if (!BuildRateCondition(fields(), c, why)) {
        ui::showMessage(why, ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    // Stored only after a successful build, so a refused attempt leaves the earlier condition
    // untouched.
    m_condition = c;
    accept();
    return true;
}

// Escape and the window's close button also end in reject, so they leave an empty condition just
// as the cancel button does.
void frmDJCX::reject()
{
    m_condition = {};
    QDialog::reject();
}

} // namespace vt::rates
