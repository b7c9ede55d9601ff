/*
 * Totals the fees of two lists by currency, each amount less its commission, and converts the
 * totals into one chosen currency at today's rates. start() fills the currency box, sets up the
 * grid, has SumFeesByCurrency fill it, and then runs CalcProfit. The grid carries the data between
 * the two steps: CalcProfit reads the written rows, not the fee lists, so the sums must be in
 * place first. Choosing another currency repeats only the conversion.
 */
#include "client/fees/frmFeeYwTj.h"

#include "ui_frmFeeYwTj.h"

#include "client/core/Conversion.h"
#include "client/core/DbRoutines.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/fees/frmFeeYw.h"
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QHeaderView>
#include <map>

namespace vt::fees {

namespace {

// Rounds halves away from zero, so a loss rounds like a profit: 2.345 gives 2.35 and -2.345 gives
// -2.35.
QString profitMoney(const Decimal &d) { return d.toString(2, RoundingMode::HalfAwayFromZero); }

// Amount less commission, each only when it is a number.
Decimal netValue(spread::SpreadGrid *g, int row, int sumCol, int commissionCol)
{
    // An amount of 100 with commission 5 gives 95; a blank amount with commission 5 gives -5, as
    // the commission is still taken off.
    Decimal v;
    if (sumCol > 0)
        if (const auto s = Decimal::parse(g->GetText(sumCol, row).trimmed()))
            v = *s;
    if (commissionCol > 0)
        if (const auto c = Decimal::parse(g->GetText(commissionCol, row).trimmed()))
            v -= *c;
    return v;
}

// Finds the columns by field name, so the lists may order them differently. A column number of 0
// counts as absent.
struct ListColumns {
    spread::SpreadGrid *grid = nullptr;
    int currency = 0, sum = 0, commission = 0;
    explicit ListColumns(spread::SpreadGrid *g) : grid(g)
    {
        if (!g)
            return;
        currency = g->columnOfField(QStringLiteral("币种"));
        sum = g->columnOfField(QStringLiteral("金额"));
        commission = g->columnOfField(QStringLiteral("佣金金额"));
    }
    // Without a grid or a currency column there are no rows to read, which keeps the callers'
    // loops from reaching currencyAt with a null grid.
    int rows() const { return grid && currency > 0 ? grid->MaxRows() : 0; }
    // Trimmed and upper-cased, so "usd " and "USD" fall into one group.
    QString currencyAt(int r) const { return grid->GetText(currency, r).trimmed().toUpper(); }
};

} // namespace

frmFeeYwTj::frmFeeYwTj(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::frmFeeYwTj>())
{
    m_ui->setupUi(this);
    m_ui->Command4->setEnabled(false);
    m_ui->Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // activated fires on the user's choice, not on setCurrentIndex, so start() has to call
    // CalcProfit itself.
    connect(m_ui->cboCurrency, &QComboBox::activated, this, [this] { CalcProfit(); });
    resize(640, 420);
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
frmFeeYwTj::~frmFeeYwTj() = default;

void frmFeeYwTj::InitSpread_Grid(spread::SpreadGrid *g)
{
    g->setMaxRows(0);
    g->setMaxCols(4);
    const QString headers[] = {QStringLiteral("币种"), QStringLiteral("应收"), QStringLiteral("应付"),
                               QStringLiteral("利润")};
    for (int c = 1; c <= 4; ++c) {
        g->SetText(c, 0, headers[c - 1]);
        g->setDataField(c, headers[c - 1]);
        g->setColWidth(c, c == 1 ? 8 : 14);
        if (c > 1)
            g->setColAlignment(c, spread::HAlign::Right);
    }
}

void frmFeeYwTj::start()
{
    auto *u = m_ui.get();
    u->cboCurrency->clear();
    if (core::IsConnected()) {
        if (auto rs = core::Db().query(QStringLiteral("SELECT curid FROM inf_currencykind ORDER BY curid")))
            for (int r = 0; r < rs->recordCount(); ++r)
                u->cboCurrency->addItem(rs->at(r, 0).toString().trimmed());
        else
            ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
    }
    InitSpread_Grid(u->Grid1);
    SumFeesByCurrency();
    const int cny = u->cboCurrency->findText(QStringLiteral("CNY"));
    if (cny >= 0)
        u->cboCurrency->setCurrentIndex(cny);
    else
        u->cboCurrency->setEditText(QStringLiteral("CNY"));
    CalcProfit();
}

void frmFeeYwTj::SumFeesByCurrency()
{
    // Frm takes precedence; the separate lists are read only when it is null. A list that is null
    // too adds no rows.
    spread::SpreadGrid *in = Frm ? Frm->Grid1() : receivables.data();
    spread::SpreadGrid *out = Frm ? Frm->Grid2() : payables.data();
    const ListColumns r(in), p(out);
    // Currencies in the order they first appear, receivables first; an
    // exact match decides whether a currency is listed, so no fee is lost.
    std::vector<QString> order;
    // The map sorts by code, so the order of appearance is kept apart in the vector. A currency's
    // first use creates both sums, so one found only among the payables shows 0.00 receivable.
    std::map<QString, std::pair<Decimal, Decimal>> sums;
    for (int row = 1; row <= r.rows(); ++row) {
        const QString c = r.currencyAt(row);
        if (!sums.count(c))
            order.push_back(c);
        sums[c].first += netValue(in, row, r.sum, r.commission);
    }
    for (int row = 1; row <= p.rows(); ++row) {
        const QString c = p.currencyAt(row);
        if (!sums.count(c))
            order.push_back(c);
        sums[c].second += netValue(out, row, p.sum, p.commission);
    }
    spread::SpreadGrid *g = m_ui->Grid1;
    g->setMaxRows(int(order.size()));
    for (int i = 0; i < int(order.size()); ++i) {
        const auto &[recv, pay] = sums[order[size_t(i)]];
        g->SetText(1, i + 1, order[size_t(i)]);
        g->SetText(2, i + 1, profitMoney(recv));
        g->SetText(3, i + 1, profitMoney(pay));
        g->SetText(4, i + 1, profitMoney(recv - pay));
    }
}

bool frmFeeYwTj::CalcProfit()
{
    auto *u = m_ui.get();
    const QString target = u->cboCurrency->currentText().trimmed();
    // With no currency chosen there is nothing to convert; this counts as success and leaves the
    // boxes as they are.
    if (target.isEmpty())
        return true;
    spread::SpreadGrid *g = u->Grid1;
    // Summed here and shown only after the last row, so a failure part-way leaves the boxes empty
    // instead of showing a partial total.
    Decimal income, outcome;
    // Figures that cannot be computed are not left standing from before.
    for (QLineEdit *e : {u->txtIncome, u->txtOutcome, u->txtLr})
        e->clear();
    for (int row = 1; row <= g->MaxRows(); ++row) {
        const QString c = g->GetText(1, row).trimmed();
        // Fees without a currency keep their row in the grid but have no rate, so they stay out of
        // the converted totals.
        if (c.isEmpty())
            continue;
        db::DbError error;
        const auto rate = core::ConversionFactor(c, target, core::GetToday(), error);
        // A failed look-up and a rate that is not there are told apart, each with its own message.
        if (error.isError()) {
            ui::showMessage(error.message, ui::Icon::None, QString());
            return false;
        }
        if (!rate) {
            ui::showMessage(QStringLiteral("费用项目(") + QStringLiteral(")的") + c + QStringLiteral("--") + target
                                + QStringLiteral("未设置正确的折算汇率!"),
                            ui::Icon::Warning, QStringLiteral("提示"));
            return false;
        }
        // Each currency's figure converted to the cent, then added: the
        // profit shown is the two totals shown, to the cent.
        for (const auto &[col, sum] : {std::pair{2, &income}, std::pair{3, &outcome}}) {
            // Takes the two-decimal text of the grid: 95.00 at a rate of 7.1 adds 674.50.
            const auto a = Decimal::parse(g->GetText(col, row));
            if (!a)
                continue;
            const auto converted = core::ConvertMoney(*a, *rate);
            if (!converted) {
                ui::showMessage(core::FigureTooLargeText(c + (col == 2 ? QStringLiteral("的应收") : QStringLiteral("的应付"))),
                                ui::Icon::Warning, QStringLiteral("提示"));
                return false;
            }
            *sum += *converted;
        }
    }
    u->txtIncome->setText(profitMoney(income));
    u->txtOutcome->setText(profitMoney(outcome));
    u->txtLr->setText(profitMoney(income - outcome));
    return true;
}

} // namespace vt::fees
