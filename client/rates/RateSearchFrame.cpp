/*
 * Collects the search fields of the rate lists and turns them into SQL conditions with bound
 * values. The owner calls prepare to bind the look-ups, fill the lists and set the days;
 * findRequested then tells it to read fields(), whose result goes to BuildRateListCondition. That
 * function needs no widget, so conditions can also be built from fields filled elsewhere.
 */
#include "client/rates/RateSearchFrame.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/DatePicker.h"
#include "client/core/LoginSession.h"
#include "client/grid/frmSearchSmall.h"
#include "platform/db/LikePattern.h"
#include "platform/ui/Messages.h"
#include "ui_RateSearchFrame.h"

namespace vt::rates {

namespace {

// Refills a list from the first column of the query. The blank first entry stays even without a
// connection or after a failed query, so the box can still be left unset.
void searchFill(QComboBox *box, const QString &sql)
{
    box->clear();
    box->addItem(QString());
    if (!core::IsConnected())
        return;
    auto rs = core::Db().query(sql);
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        return;
    }
    for (int r = 0; r < rs->recordCount(); ++r)
        box->addItem(rs->at(r, 0).toString().trimmed());
    box->setCurrentIndex(0);
}

} // namespace

// Adds the region and fee kind between the shared begin and end steps; a refusal by the begin step
// leaves its reason in why. Region "A" with kind "运费" adds a contains-match on hq and an equality
// on lxmc, while a blank kind or "(全部)" adds no fee kind condition.
bool BuildRateListCondition(const RateListFields &f, RateCondition &c, QString &why)
{
    if (!BeginRateCondition(f, c, why))
        return false;
    if (!f.region.isEmpty())
        AddRateFilter(c, QStringLiteral(" and hq LIKE ? ESCAPE '\\'"), {db::likeContains(f.region)});
    if (!f.feeKind.trimmed().isEmpty() && f.feeKind != kAllFeeKinds)
        AddRateFilter(c, QStringLiteral(" and lxmc = ?"), {f.feeKind});
    EndRateCondition(f, c);
    return true;
}

RateSearchFrame::RateSearchFrame(QWidget *parent) : QGroupBox(parent), ui(std::make_unique<Ui::RateSearchFrame>())
{
    ui->setupUi(this);
    ui->CboFYLX->addItems({kAllFeeKinds, QStringLiteral("运费"), QStringLiteral("头程运费")});
    ui->CboFYLX->setCurrentIndex(0);
    m_from = new core::clsDTCtl(this);
    m_from->setDt1(ui->dtpSXRQ, true);
    m_to = new core::clsDTCtl(this);
    m_to->setDt1(ui->dtp1, true);
    connect(ui->CmdFind, &QPushButton::clicked, this, &RateSearchFrame::findRequested);
}

RateSearchFrame::~RateSearchFrame() = default;

void RateSearchFrame::prepare(int carrierKind)
{
    // Binders are made on the first call only, since a repeat would attach a second set to the
    // same fields; a later carrierKind therefore has no effect. The lists and days below are reset
    // on every call.
    if (!m_prepared) {
        m_prepared = true;
        const auto bindLookup = [this](int kind, QLineEdit *code, QLineEdit *name, QAbstractButton *browse) {
            auto *b = new basedata::clsActorOperatorNew(this);
            b->strType = kind;
            b->bind(code, name, browse);
        };
        bindLookup(carrierKind, ui->txtBalanceUnitID, ui->txtBalanceUnitName, ui->cmdCarrier);
        bindLookup(grid::frmSearchSmall::Customer, ui->txtDLGSID, ui->txtDLGS, ui->cmdDLGS);
        bindLookup(grid::frmSearchSmall::Port, ui->txtZYGID, ui->TXTZYG, ui->cmdZYG);
        bindLookup(grid::frmSearchSmall::Port, ui->txtXHGID, ui->txtXHG, ui->cmdXHG);
    }
    searchFill(ui->cboHX, QStringLiteral("SELECT lineid FROM inf_lane WHERE flag = 0 ORDER BY lineid"));
    searchFill(ui->cboXSYXM,
               QStringLiteral("SELECT cname FROM inf_user WHERE nullity = 1 AND issales = 1 ORDER BY cname"));
    // The regions named on the rates, as a help; any text may be typed.
    searchFill(ui->CboHQ, QStringLiteral("SELECT DISTINCT hq FROM e_dj WHERE yx = 1 AND hq <> '' ORDER BY hq"));
    const QDate today = QDate::currentDate();
    // Called on 17 May, this gives 1 May and 17 May; on the first of a month both days are equal.
    m_from->setValue(QDate(today.year(), today.month(), 1));
    m_to->setValue(today);
}

RateListFields RateSearchFrame::fields() const
{
    RateListFields f;
    // Carrier, ports and agent are read from their code boxes, not from the names shown beside
    // them.
    f.carrierCode = ui->txtBalanceUnitID->text();
    f.region = ui->CboHQ->currentText();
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
    f.feeKind = ui->CboFYLX->currentText();
    // An empty picker becomes a null QDate, which marks the day as unset.
    f.validOn1 = m_from->value().value_or(QDate());
    f.validOn2 = m_to->value().value_or(QDate());
    return f;
}

} // namespace vt::rates
