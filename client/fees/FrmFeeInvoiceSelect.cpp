/*
 * Lets the clerk tick which audited receivable fees of one job go onto invoices and stores the
 * changed ticks together. The opener sets strYWLSH and Frm and then calls start(), which lists the
 * fees and keeps a snapshot of each in m_listed. The selection buttons change grid cells only;
 * nothing reaches the database until Confirm compares the cells with the snapshots and writes the
 * differences in one transaction. The outcome goes back to the opener through answer(), as 1 or 0
 * in its inlResultInvoice.
 */
#include "client/fees/FrmFeeInvoiceSelect.h"

#include "ui_FrmFeeInvoiceSelect.h"

#include "client/core/DbRoutines.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/FeeListSupport.h"
#include "client/fees/FeeRecords.h"
#include "client/fees/frmFee.h"
#include "client/fees/frmFeeYw.h"
#include "client/grid/GridLayout.h"
#include "client/grid/ListLoader.h"
#include "client/listsettings/FrmListSet.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <algorithm>

namespace vt::fees {

namespace {
// Passed to the width keeping, the list definition and the settings window, so that all three
// refer to one layout.
const QString kInvSelLayout = QStringLiteral("FrmFeeInvoiceSelect_Grid1");
// This caption finds the tick cell in the grid and also the listed value in a snapshot, so it must
// stay equal to the caption in kInvSelColumns.
const QString kInvSelFlag = QStringLiteral("是否进入发票");
// Confirm needs both columns whatever the user's layout shows: the number to find the snapshot,
// the flag to compare.
const NeededColumn kInvSelColumns[] = {{"expenseid", "费用单号"}, {"binvoice", "是否进入发票"}};
} // namespace

FrmFeeInvoiceSelect::FrmFeeInvoiceSelect(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmFeeInvoiceSelect>())
{
    m_ui->setupUi(this);
    auto *u = m_ui.get();
    u->GRID1->setSelectionBehavior(QAbstractItemView::SelectRows);
    u->GRID1->setSelectionMode(QAbstractItemView::SingleSelection);
    u->GRID1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid::SortAndKeepWidths(u->GRID1, kInvSelLayout);
    connect(u->CmdSelectAll, &QPushButton::clicked, this, &FrmFeeInvoiceSelect::SelectAll);
    connect(u->CmdCancel, &QPushButton::clicked, this, &FrmFeeInvoiceSelect::CancelSelected);
    connect(u->CmdDSelectAll, &QPushButton::clicked, this, &FrmFeeInvoiceSelect::InvertSelection);
    connect(u->Command2, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(u->Command3, &QPushButton::clicked, this, &FrmFeeInvoiceSelect::CancelDialog);
    connect(u->CmdSet, &QPushButton::clicked, this, [this] {
        listsettings::FrmListSet settings(this);
        settings.mObjectName = kInvSelLayout;
        ui::runModal(settings);
        // Reading the list again rebuilds the rows, so ticks not yet confirmed are lost here.
        if (!core::picked().code.isEmpty())
            Cmd_S_Click();
    });
}

FrmFeeInvoiceSelect::~FrmFeeInvoiceSelect() = default;

spread::SpreadGrid *FrmFeeInvoiceSelect::GRID1() const { return m_ui->GRID1; }

// Needs strYWLSH set beforehand: it is shown in the label and selects the fees. A failed read
// leaves the grid empty.
void FrmFeeInvoiceSelect::start()
{
    core::InitFormLook(this);
    m_ui->lblYWLSH->setText(strYWLSH);
    Cmd_S_Click();
}

bool FrmFeeInvoiceSelect::Cmd_S_Click()
{
    spread::SpreadGrid *g = m_ui->GRID1;
    // Rows and snapshots are dropped together before the read, so after a failure Confirm finds no
    // row to write and no old snapshot to match.
    g->setMaxRows(0);
    m_listed.clear();
    // A blank job number is not a failure: the list is just empty.
    if (strYWLSH.trimmed().isEmpty())
        return true;
    // The receivable list's own scope, audited fees only, no other fees.
    const FeeListStatement st = JobFeeListStatement(strYWLSH.trimmed(), 0);
    QStringList added;
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("a picker: its tick column is the clerk's unsaved choice, which a row read again would clear");
    def.objectName = kInvSelLayout;
    // Adds the needed columns that the layout lacks and reports them in added.
    def.selectList = selectWithNeeded(g, kInvSelLayout, kInvSelColumns, &added);
    def.from = st.from;
    // A null bspecial counts as an other fee, so such a row is left out.
    def.fixed = {st.where + QStringLiteral(" AND bauditing = 1 AND coalesce(bspecial, 1) = 0"), st.values};
    def.orderBy = grid::OrderByCaseless({QStringLiteral("expenseid")});
    def.textRules = feeTextRules();
    grid::ListLoader loader(def);
    if (!loader.load(g, {})) {
        g->setMaxRows(0);
        return false;
    }
    // Only an added fee number is hidden. An added flag column stays visible, because the clerk
    // has to see the ticks.
    hideColumns(g, added.filter(QStringLiteral("费用单号")));
    for (int r = 1; r <= g->MaxRows(); ++r) {
        const QString feeNo = core::GetSpreadCellByField(g, r, QStringLiteral("费用单号")).trimmed();
        // The key is case-folded here and again in Confirm; both must fold alike or the lookup
        // misses. Rows without a number get no snapshot and are therefore never written.
        if (!feeNo.isEmpty())
            m_listed.insert(feeNo.toCaseFolded(), ShownFeeRow(g, r));
    }
    return true;
}

// Changes the cells only; the flags are stored when Confirm runs.
void FrmFeeInvoiceSelect::SelectAll()
{
    spread::SpreadGrid *g = m_ui->GRID1;
    for (int r = 1; r <= g->MaxRows(); ++r)
        core::SetSpreadCellByField(g, r, kInvSelFlag, QStringLiteral("1"));
}

// Unticks the active row only, unlike the other two buttons, which go through the whole list. The
// range check covers an empty list.
void FrmFeeInvoiceSelect::CancelSelected()
{
    spread::SpreadGrid *g = m_ui->GRID1;
    const int r = g->ActiveRow();
    if (r >= 1 && r <= g->MaxRows())
        core::SetSpreadCellByField(g, r, kInvSelFlag, QStringLiteral("0"));
}

void FrmFeeInvoiceSelect::InvertSelection()
{
    spread::SpreadGrid *g = m_ui->GRID1;
    for (int r = 1; r <= g->MaxRows(); ++r) {
        const bool off = core::GetSpreadCellByField(g, r, kInvSelFlag).trimmed() == QLatin1String("0");
        core::SetSpreadCellByField(g, r, kInvSelFlag, off ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

// Goes through the rows in their present order and writes each changed flag. A return inside the
// loop leaves the transaction uncommitted, so flags already written in this run do not stand.
bool FrmFeeInvoiceSelect::Confirm()
{
    spread::SpreadGrid *g = m_ui->GRID1;
    // Whoever may change the job's receivables may choose their invoices.
    if (!core::CheckCmdRight(kFeeModule, QStringLiteral("C"), strYWLSH) || !m_stored.readyToWrite(QStringLiteral("提示")))
        return false;
    const QString saved = QStringLiteral("工作号 %1 的发票费用选择").arg(strYWLSH.trimmed());
    {
        // The enclosing block ends the transaction before the list is read again further down.
        db::Transaction tx(core::Db());
        if (!tx.started()) {
            ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, QStringLiteral("提示"));
            return false;
        }
        for (int r = 1; r <= g->MaxRows(); ++r) {
            const QString feeNo = core::GetSpreadCellByField(g, r, QStringLiteral("费用单号")).trimmed();
            // Looked up by fee number, not row position, since the user may have sorted the grid
            // after it was listed.
            const auto listed = m_listed.constFind(feeNo.toCaseFolded());
            if (feeNo.isEmpty() || listed == m_listed.cend())
                continue;
            // An empty flag is not ticked.
            const int flag = core::GetSpreadCellByField(g, r, kInvSelFlag).trimmed() == QLatin1String("1") ? 1 : 0;
            // A flag the clerk left as listed is not written: another
            // desk's flag on that fee stands.
            const auto shown = std::find_if(listed->fields.cbegin(), listed->fields.cend(),
                                            [](const core::ShownField &f) { return f.caption == kInvSelFlag; });
            // Stays empty when the snapshot has no flag field; an empty optional equals neither 0
            // nor 1, so the fee is then written. Listed "1" with the cell still "1" is skipped;
            // listed "1" with the cell now "0" is written as 0.
            const std::optional<int> shownFlag =
                shown == listed->fields.cend()
                    ? std::nullopt
                    : std::optional<int>(shown->shown.trimmed() == QLatin1String("1") ? 1 : 0);
            if (shownFlag == flag)
                continue;
            // The fee as listed: changed or gone since, nothing of the run is written.
            const core::PressResult checked = core::CheckShownRow(QStringLiteral("确认"), *listed);
            if (!checked.done()) {
                ui::showMessage(checked.message, ui::Icon::Warning, QStringLiteral("提示"));
                return false;
            }
            bus_expense fee;
            // The key comes from the snapshot just checked, not from the text of the grid cell.
            if (!fee.SetInvoiceFlag(listed->keyValues.value(0), flag)) {
                // Every flag of the run goes back; the window stays open.
                ui::showMessage(QStringLiteral("费用 ") + feeNo + QStringLiteral("：") + fee.lastError().message,
                                ui::Icon::Warning, QStringLiteral("提示"));
                return false;
            }
        }
        // When outcomeUnknown returns false, the failure is an ordinary one and the database's own
        // message is shown. Otherwise answer(1) is left to the callback.
        if (!tx.commit()) {
            // Whether it stands is not known: said alone, and the list is
            // read again once the server tells.
            if (!m_stored.outcomeUnknown(saved, [this] { answer(1); }, QStringLiteral("提示")))
                ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, QStringLiteral("提示"));
            return false;
        }
    }
    // The list as stored now: a next confirm acts on it. Not read again,
    // the window stays open to show it.
    answer(1);
    // The window closes only if this succeeds. The flags are already committed, so the result
    // below is true either way.
    if (m_stored.afterSave(QStringLiteral("保存成功!"), saved, ui::Icon::Information, QStringLiteral("提示")))
        accept();
    return true;
}

void FrmFeeInvoiceSelect::CancelDialog()
{
    // Set before reject(), so the answer is in place when the dialog finishes.
    answer(0);
    reject();
}

void FrmFeeInvoiceSelect::answer(int value)
{
    // Frm turns null when the fee window is destroyed; the answer is then dropped.
    if (Frm)
        Frm->inlResultInvoice = value;
}

} // namespace vt::fees
