/*
 * Ties two fee lists, direction 0 in Grid1 and direction 1 in Grid2, to sorting, loading, row
 * rights and the dialogs opened from them. setupFeeGrids routes the clicks to GridClick, which
 * sorts on a header and otherwise passes the row to the subclass's ApplyRowRights; selectFirstRows
 * makes the same call for row 1, so that the buttons fit the current row. Cells are read by
 * caption through rowValue, so a caption a command needs must be in the list even when its column
 * is hidden. Rows and columns count from 1, and row 0 stands for the header.
 */
#include "client/fees/FeeGridWindow.h"

#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/core/TextUtils.h"
#include "client/fees/FeeListSupport.h"
#include "client/fees/FeeRecords.h"
#include "client/fees/frmFeeYw.h"
#include "client/fees/frmFeeYwDetail.h"
#include "client/fees/frmFeeYwTj.h"
#include "client/grid/GridLayout.h"
#include "client/listsettings/FrmListSet.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QPushButton>

namespace vt::fees {

namespace {
} // namespace

FeeGridWindow::FeeGridWindow(QWidget *parent) : QDialog(parent) {}

FeeGridWindow::~FeeGridWindow() = default;

void FeeGridWindow::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

FeeSeen FeeGridWindow::seenOnRow(spread::SpreadGrid *g, int row) const
{
    FeeSeen seen;
    seen.amount = rowValue(g, row, QStringLiteral("金额"));
    seen.currency = rowValue(g, row, QStringLiteral("币种"));
    seen.partyName = rowValue(g, row, QStringLiteral("结算单位"));
    seen.audited = rowValue(g, row, QStringLiteral("财务审核"));
    seen.typeId = rowValue(g, row, QStringLiteral("费用种类ID"));
    seen.quantity = rowValue(g, row, QStringLiteral("数量"));
    seen.price = rowValue(g, row, QStringLiteral("单价"));
    seen.rate = rowValue(g, row, QStringLiteral("汇率"));
    return seen;
}

core::ShownRow FeeGridWindow::shownFeeRow(spread::SpreadGrid *g, int row) const
{
    return ShownFeeRow(g, row);
}

QString FeeGridWindow::rowValue(spread::SpreadGrid *g, int row, const QString &field) const
{
    // Row 0 (the header, or no current row) and rows past the end read as an empty text instead of
    // reaching the grid.
    if (row < 1 || row > g->MaxRows())
        return {};
    // A fee's number as stored: a blank it ends in is part of it.
    if (field == u"费用单号")
        return core::ListedKey(g, row, field);
    return core::GetSpreadCellByField(g, row, field).trimmed();
}

bool FeeGridWindow::isOtherFee(int direction, int row) const
{
    return rowValue(gridOf(direction), row, QStringLiteral("是否其它费用")) == QLatin1String("1");
}

// row is filled even when no row is current, so a caller tells "none" by the empty number that
// comes back.
QString FeeGridWindow::currentFeeNo(int direction, int *row) const
{
    spread::SpreadGrid *g = gridOf(direction);
    const int r = g->ActiveRow();
    if (row)
        *row = r;
    return r > 0 ? rowValue(g, r, QStringLiteral("费用单号")) : QString();
}

void FeeGridWindow::setupFeeGrids(const QString (&layouts)[2])
{
    for (int d = 0; d < 2; ++d) {
        spread::SpreadGrid *g = gridOf(d);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        connect(g, &spread::SpreadGrid::HeaderClick, this, [this, d](int col) { GridClick(d, col, 0); });
        // A model index counts from 0 and the grid from 1: a click on index row 0, column 2
        // arrives as GridClick(d, 3, 1). Without the + 1 the first row would be taken for the
        // header and sort the list.
        connect(g, &QAbstractItemView::clicked, this,
                [this, d](const QModelIndex &i) { GridClick(d, i.column() + 1, i.row() + 1); });
        // Copied, because the handler below runs long after the caller's array may be gone.
        const QString layout = layouts[d];
        connect(g, &spread::SpreadGrid::ColWidthChange, this,
                [g, layout](int col) { grid::SaveColumnWidth(g, col, layout); });
    }
}

void FeeGridWindow::GridClick(int direction, int col, int row)
{
    spread::SpreadGrid *g = gridOf(direction);
    if (row == 0) {
        core::SortSpreadByColumn(g, col);
        return;
    }
    if (direction == 0)
        core::HighlightSpreadRow(g, row, col);
    ApplyRowRights(direction, row);
}

bool FeeGridWindow::loadList(spread::SpreadGrid *g, const grid::ListDefinition &def, const QStringList &hidden)
{
    grid::ListDefinition withRules = def;
    withRules.textRules = feeTextRules();
    grid::ListLoader loader(std::move(withRules));
    if (!loader.load(g, {})) {
        // Rows left from an earlier load would look like the result of this one.
        g->setMaxRows(0);
        return false;
    }
    hideColumns(g, hidden);
    return true;
}

grid::ListDefinition FeeGridWindow::jobFeeList(const QString &job, int direction, const QString &layout,
                                               const QString &selectList, const QString &orderBy)
{
    const FeeListStatement st = JobFeeListStatement(job, direction);
    grid::ListDefinition def;
    def.objectName = layout;
    def.selectList = selectList;
    def.from = st.from;
    def.fixed = {st.where, st.values};
    def.orderBy = orderBy;
    def.rowsOf = QStringLiteral("bus_expense");
    def.rowsOfKey = {{QStringLiteral("费用单号"), QStringLiteral("expenseid")}};
    return def;
}

void FeeGridWindow::MarkOtherFeeRows(spread::SpreadGrid *g)
{
    const int c = g->columnOfField(QStringLiteral("是否其它费用"));
    if (c < 1)
        return;
    const QColor normal = palette().color(QPalette::ButtonText);
    // Normal rows are coloured as well, so that red left on a row by earlier contents does not
    // stay there.
    for (int r = 1; r <= g->MaxRows(); ++r)
        g->setBlockForeColor(1, r, g->MaxCols(), r,
                             g->GetText(c, r).trimmed() == QLatin1String("1") ? QColor(255, 0, 0) : normal);
}

void FeeGridWindow::selectFirstRows(const QList<QPushButton *> (&rowButtons)[2])
{
    for (int d = 0; d < 2; ++d) {
        spread::SpreadGrid *g = gridOf(d);
        if (g->MaxRows() > 0) {
            // Making a cell current does not emit clicked, so GridClick does not run and the
            // rights are applied directly.
            g->setActiveCell(1, 1);
            ApplyRowRights(d, 1);
        } else {
            for (QPushButton *b : rowButtons[d])
                b->setEnabled(false);
        }
    }
}

bool FeeGridWindow::ownerInScope(core::RightScope scope, const QString &owner)
{
    switch (scope) {
    case core::RightScope::All:
        return true;
    case core::RightScope::Department:
        // The user's own fees are tested first, so this scope covers at least what Own covers,
        // whatever the department lookup answers.
        return core::SameKey(owner, core::login().userId) || core::IsInUserDepartment(owner);
    case core::RightScope::Own:
        return core::SameKey(owner, core::login().userId);
    case core::RightScope::None:
        return false;
    }
    return false;
}

// feeNo must be filled, since Getbus_expense leaves out an empty filter. When the read fails or
// finds nothing, a message is shown and fee stays as it was.
bool FeeGridWindow::findFee(const QString &feeNo, bus_expense &fee, const QString &title)
{
    bus_expense::Collection found;
    bus_expense loader;
    FeeFilter filter;
    filter.feeNumber = feeNo;
    if (!loader.Getbus_expense(found, filter) || found.isEmpty()) {
        ui::showMessage(loader.lastError().isError() ? loader.lastError().message : QStringLiteral("数据错误!"),
                        ui::Icon::Warning, title);
        return false;
    }
    fee = found[0];
    return true;
}

void FeeGridWindow::openFeeDialog(const QString &job, int direction, bool exportJob, bool finance,
                                  const bus_expense *stored)
{
    frmFeeYwDetail dialog(this);
    dialog.finance = finance;
    dialog.frm1 = this;
    dialog.strYWLSH = job;
    dialog.EditStatus = stored ? 2 : 1;
    dialog.bGetOrSet = direction;
    dialog.bCK = exportJob;
    if (stored)
        dialog.objExpense = *stored;
    dialog.start();
    ui::runModal(dialog);
}

bool FeeGridWindow::runListSettings(const QString &objectName)
{
    listsettings::FrmListSet settings(this);
    settings.mObjectName = objectName;
    ui::runModal(settings);
    // The answer is taken from core::picked(), not from runModal: a code there means that a layout
    // was saved.
    return !core::picked().code.isEmpty();
}

// The caller's connections are made before start(), so nothing start() signals is missed. The
// window deletes itself when closed, and m_profit, a QPointer, then turns null, so profitWindow()
// gives null and not a dangling pointer. Opening a second window makes m_profit follow that one.
void FeeGridWindow::openProfitWindow(const std::function<void(frmFeeYwTj *)> &wire)
{
    auto *w = new frmFeeYwTj(this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    wire(w);
    w->start();
    m_profit = w;
    w->show();
}

frmFeeYwTj *FeeGridWindow::profitWindow() const { return m_profit; }

} // namespace vt::fees
