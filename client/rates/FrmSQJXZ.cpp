/*
 * Finds live air rates and adds the ticked ones to the quotation in strBJBH. The owner sets the
 * public fields and then calls Data_Load, which reads the write right and the ratio and correction
 * for the grade. CmdFind lists the rates with a tick column and a hidden bh column; tickedRates
 * turns the ticks back into bh values, and AddRates passes them on with the two texts now in the
 * boxes. The dialog stays open after adding, so several searches can feed one quotation.
 */
#include "client/rates/FrmSQJXZ.h"

#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/grid/ListLoader.h"
#include "client/grid/frmSearchSmall.h"
#include "client/rates/QuotationRecords.h"
#include "client/rates/RateSearchFrame.h"
#include "client/rates/frmPrice.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "ui_FrmSQJXZ.h"

namespace vt::rates {

namespace {

// Grid positions of the first two columns of kLookupSelect; the select list and these numbers must
// change together.
enum { kTickCol = 1, kBhCol = 2 };

// The tick is computed from yx, and CmdFind keeps only rows with yx = 1, so each row found starts
// out ticked.
const QString kLookupSelect = QStringLiteral(
    "SELECT (yx <> 0) AS \"选择\", bh AS \"BH\", zygmc AS \"装运港\", xhgmc AS \"卸货港\", cgsmc AS \"承运人\", "
    "f_rate_text(c100bb, c100) AS \"100KG\", f_rate_text(c300bb, c300) AS \"300KG\", "
    "f_rate_text(c500bb, c500) AS \"500KG\", f_rate_text(c1000bb, c1000) AS \"1000KG\", "
    "f_rate_text(cmbb, cm) AS \"MKG\", f_rate_text(cnbb, cn) AS \"NKG\", "
    "f_rate_text(c0bb, c0) AS \"45KG\", f_rate_text(c3000bb, c3000) AS \"3000KG\"");

} // namespace

FrmSQJXZ::FrmSQJXZ(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::FrmSQJXZ>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FrmSQJXZ"));
    ui->g1->setMaxRows(0);
    ui->g1->SetText(0, 0, QStringLiteral("序号"));
    ui->g1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->Frame1->prepare(grid::frmSearchSmall::Customer);
    connect(ui->Frame1, &RateSearchFrame::findRequested, this, [this] { CmdFind(); });
    connect(ui->CmdQX, &QPushButton::clicked, this, [this] { selectAll(); });
    connect(ui->CmdFX, &QPushButton::clicked, this, [this] { invertSelection(); });
    connect(ui->CmdOK, &QPushButton::clicked, this, [this] { AddRates(); });
    connect(ui->CmdExit, &QPushButton::clicked, this, &QDialog::reject);
    // Text that does not parse is replaced by 500 before the box appears, so the field already
    // holds a usable limit while the message quotes what was typed. A negative number that parses
    // is left in place here and refused by CmdFind.
    connect(ui->Text1, &QLineEdit::editingFinished, this, [this] {
        const auto limit = ParseRowLimit(ui->Text1->text());
        if (limit) {
            ui->Text1->setText(QString::number(*limit));
            return;
        }
        const QString typed = ui->Text1->text();
        ui->Text1->setText(QStringLiteral("500"));
        ui::showMessage(QStringLiteral("“%1”不是有效的记录数，已改为500。").arg(typed), ui::Icon::Critical,
                        ui::kDefaultTitle);
    });
    ui->TxtBJBL->setText(QStringLiteral("100"));
    ui->TxtXZZ->setText(QStringLiteral("0"));
}

FrmSQJXZ::~FrmSQJXZ() = default;

RateSearchFrame *FrmSQJXZ::searchFrame() const { return ui->Frame1; }
spread::SpreadGrid *FrmSQJXZ::g1() const { return ui->g1; }

void FrmSQJXZ::Data_Load()
{
    // m_canWrite starts false and is set only here, so AddRates refuses until Data_Load has run.
    m_canWrite = core::HasCmdRight(kQuotationModule, QStringLiteral("N"));
    ui->CmdOK->setEnabled(m_canWrite);
    QString ratio, correction;
    db::DbError error;
    if (!ReadQuoteRatio(STRKHDJ, ratio, correction, error))
        ui::showMessage(error.message, ui::Icon::Critical, ui::kDefaultTitle);
    ui->TxtBJBL->setText(ratio);
    ui->TxtXZZ->setText(correction);
}

bool FrmSQJXZ::CmdFind()
{
    RateCondition c;
    QString why;
    if (!BuildRateListCondition(ui->Frame1->fields(), c, why)) {
        ui::showMessage(why, ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    const auto limit = ParseRowLimit(ui->Text1->text());
    // The field is parsed again because a search must not rely on editingFinished having corrected
    // it; this is also where negative limits are stopped.
    if (!limit || *limit < 0) {
        ui::showMessage(QStringLiteral("显示最大记录应该是不小于0的整数！"), ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("a picker: its tick column is the clerk's unsaved choice, which a row read again would clear");
    def.objectName = QStringLiteral("FrmSQJXZ");
    def.selectList = kLookupSelect;
    def.from = QStringLiteral(" FROM e_dj");
    def.fixed.sql = QStringLiteral(" WHERE yx = 1");
    // A limit of 0 is accepted and means no rows: the condition becomes "WHERE yx = 1 AND false",
    // which matches nothing whatever rowLimit does with 0.
    if (*limit == 0)
        def.fixed.sql += QStringLiteral(" AND false");
    def.orderBy = grid::OrderByCaseless({QStringLiteral("bh")});
    def.rowLimit = *limit;
    // Reset before loading, so the count of the previous search does not stand beside the new one
    // while it runs.
    ui->lblCount->setText(QStringLiteral("0"));
    grid::ListLoader loader(def);
    const bool ok = loader.load(ui->g1, {QString(), QString(), {c.text, c.params}});
    spread::SpreadGrid *g = ui->g1;
    g->SetText(0, 0, QStringLiteral("序号"));
    // Column settings need both leading columns to exist, which a grid without a loaded list may
    // not have. Apart from the tick, the columns are locked, because the clerk only chooses rows
    // here.
    if (g->MaxCols() >= kBhCol) {
        g->setColCellType(kTickCol, spread::CellType::CheckBox);
        g->setColHidden(kBhCol, true);
        for (int col = 2; col <= g->MaxCols(); ++col)
            g->setColLocked(col, true);
        g->setColLocked(kTickCol, false);
    }
    ui->lblCount->setText(QString::number(g->MaxRows()));
    return ok;
}

void FrmSQJXZ::selectAll()
{
    for (int r = 1; r <= ui->g1->MaxRows(); ++r)
        ui->g1->SetText(kTickCol, r, QStringLiteral("1"));
}

void FrmSQJXZ::invertSelection()
{
    // Only the exact text "1" counts as ticked, as in tickedRates; any other text, an empty one
    // included, becomes "1".
    for (int r = 1; r <= ui->g1->MaxRows(); ++r)
        ui->g1->SetText(kTickCol, r,
                        ui->g1->GetText(kTickCol, r) == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"));
}

QStringList FrmSQJXZ::tickedRates() const
{
    QStringList out;
    for (int r = 1; r <= ui->g1->MaxRows(); ++r)
        if (ui->g1->GetText(kTickCol, r) == QLatin1String("1"))
            out << ui->g1->GetText(kBhCol, r).trimmed();
    return out;
}

bool FrmSQJXZ::AddRates()
{
    if (!m_canWrite) {
        core::ShowNoRight();
        return false;
    }
    // Taken from the grid at this moment, so rows ticked in an earlier search and no longer listed
    // are not included.
    const QStringList rates = tickedRates();
    if (rates.isEmpty()) {
        ui::showMessage(QStringLiteral("请选择要加入报价单的运价！"), ui::Icon::Warning, ui::programTitle());
        return false;
    }
    const QuoteAddOutcome out = AddRatesToQuotation(strBJBH, rates, ui->TxtBJBL->text(), ui->TxtXZZ->text());
    if (!out.ok) {
        // A refusal brings its own message; when that is empty, the database error is shown behind
        // a fixed prefix.
        ui::showMessage(out.message.isEmpty() ? QStringLiteral("运价未加入报价单：") + out.error.message : out.message,
                        ui::Icon::Warning, ui::programTitle());
        return false;
    }
    // The callback is optional. It runs before the message, so the editor is already refreshed
    // when the clerk reads the result.
    if (FillsPREAD)
        FillsPREAD(strBJBH);
    // The window stays open for more: the clerk is told what went in (and
    // what did not).
    const int added = out.added;
    // Rates that no longer exist do not make the call fail: with three ticked and one gone, the
    // text can report two added, name the third, and use the warning icon instead of the
    // information one.
    QString told = QStringLiteral("已将%1条运价加入报价单“%2”。").arg(added).arg(strBJBH.trimmed());
    if (!out.missing.isEmpty())
        told += QStringLiteral("\n以下运价已经不存在，未加入：%1").arg(out.missing.join(QStringLiteral("、")));
    ui::showMessage(told, out.missing.isEmpty() ? ui::Icon::Information : ui::Icon::Warning, ui::programTitle());
    return true;
}

} // namespace vt::rates
