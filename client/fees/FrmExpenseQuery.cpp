/*
 * Runs the fee query dialog: it turns the boxes into a condition, joins the user's row rights to
 * it and loads the result into a list that belongs to another window. ShowExpenseQuery creates or
 * reuses the dialog and sets target before showing it. Cmd_S_Click then reads the boxes, adds the
 * rights and loads, and closes the dialog only after a successful load. A dialog opened that way
 * deletes itself on close, so the next one starts from the constructor's defaults.
 */
#include "client/fees/FrmExpenseQuery.h"

#include "ui_FrmExpenseQuery.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/ComboFillers.h"
#include "client/core/DbRoutines.h"
#include "client/core/FormLook.h"
#include "client/core/Rights.h"
#include "client/fees/FeeListFilter.h"
#include "client/fees/frmFeeYw.h"
#include "client/grid/ListLoader.h"
#include "client/grid/frmSearchSmall.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QPointer>

namespace vt::fees {

namespace {

// The rows the user may see: receivables and payables by their scope
// letters, other fees with I0 only.
grid::ListFilter expenseQueryRights()
{
    grid::ListFilter f;
    QVariantList values;
    // Both calls share one value list, so they must run in the order their texts appear in the
    // SQL: receivables first, then payables.
    const QString in = FeeRowScope(0, values);
    const QString out = FeeRowScope(1, values);
    // A null bspecial counts as 1, an other fee, so such a row needs I0 too. The outer parentheses
    // keep the OR added below from loosening the conditions in front of this text.
    f.sql = QStringLiteral(" AND ((coalesce(bspecial, 1) = 0 AND ((binorout = 0 AND ") + in
        + QStringLiteral(") OR (binorout = 1 AND ") + out + QStringLiteral(")))");
    if (core::HasCmdRight(kFeeModule, QStringLiteral("I0")))
        f.sql += QStringLiteral(" OR coalesce(bspecial, 1) = 1");
    f.sql += QLatin1Char(')');
    f.values = values;
    return f;
}

} // namespace

FrmExpenseQuery::FrmExpenseQuery(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::FrmExpenseQuery>())
{
    m_ui->setupUi(this);
    auto *u = m_ui.get();
    m_party = new basedata::clsActorOperatorNew(this);
    m_party->strType = grid::frmSearchSmall::SettlementUnit;
    m_party->bind(u->txtBalanceUnitID, u->txtBalanceUnitName, u->Command6);
    m_type = new basedata::clsActorOperatorNew(this);
    m_type->strType = grid::frmSearchSmall::FeeType;
    m_type->bind(u->txtExpenseTypeID, u->txtExpenseTypeName, u->Command10);
    u->CboSZ->addItems({QStringLiteral("(全部)"), QStringLiteral("应收"), QStringLiteral("应付")});
    u->CboSZ->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    // The range runs from the first of the month to today: opened on 17 May, it offers 1 May to 17
    // May.
    u->dtOperateDate1->setDate(QDate(today.year(), today.month(), 1));
    u->dtOperateDate2->setDate(today);
    const auto sync = [u] {
        u->txtExpenseSum1->setEnabled(u->Check2->isChecked());
        u->txtExpenseSum2->setEnabled(u->Check2->isChecked());
        u->dtOperateDate1->setEnabled(u->chkDate->isChecked());
        u->dtOperateDate2->setEnabled(u->chkDate->isChecked());
        const bool byType = !u->Option2->isChecked();
        u->txtExpenseTypeID->setReadOnly(!byType);
        u->txtExpenseTypeName->setReadOnly(!byType);
        u->Command10->setEnabled(byType);
    };
    u->Option1->setChecked(true);
    // Called by hand once, because the signals are connected only below and checking Option1 has
    // not set the boxes' state.
    sync();
    connect(u->Check2, &QCheckBox::toggled, this, sync);
    connect(u->chkDate, &QCheckBox::toggled, this, sync);
    connect(u->Option1, &QRadioButton::toggled, this, sync);
    connect(u->Option2, &QRadioButton::toggled, this, sync);
    // The two lists take typed text.
    u->cboExpenseCurrID->setEditable(true);
    u->cboOperator->setEditable(true);
    connect(u->cmd_s, &QPushButton::clicked, this, [this] { Cmd_S_Click(); });
    connect(u->CmdExit, &QPushButton::clicked, this, &QDialog::close);
}

FrmExpenseQuery::~FrmExpenseQuery() = default;

void FrmExpenseQuery::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

// Gives the text alone, without the bound values, in the order Cmd_S_Click joins it: boxes first,
// then rights.
QString FrmExpenseQuery::conditionSql() const
{
    return FeeConditionsOf(m_ui.get()).filter().sql + expenseQueryRights().sql;
}

bool FrmExpenseQuery::Cmd_S_Click()
{
    // target turns null by itself when the main window's list is destroyed; there is then nothing
    // to fill.
    if (!target)
        return false;
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("bus_expense");
    def.rowsOfKey = {{QStringLiteral("费用单号"), QStringLiteral("expenseid")}};
    def.objectName = kExpenseListLayout;
    def.from = QStringLiteral(" FROM vw_expensesearch");
    // The rights text begins with " AND", so it depends on this WHERE being there.
    def.fixed.sql = QStringLiteral(" WHERE bdelflag = 0");
    grid::ListRequest request;
    const FeeListFilter conditions = FeeConditionsOf(m_ui.get());
    // Stops before the loader runs, so the target list is not touched.
    if (conditions.failed())
        return false;
    request.condition = conditions.filter();
    const grid::ListFilter rights = expenseQueryRights();
    request.condition.sql += rights.sql;
    // Values are appended in the same order as the SQL above, or they would bind to the wrong
    // placeholders.
    request.condition.values += rights.values;
    grid::ListLoader loader(def);
    if (!loader.load(target, request))
        return false;
    // With delete-on-close set, Qt defers the deletion to the event loop, so returning from this
    // method is still valid.
    close();
    return true;
}

void ShowExpenseQuery(QWidget *parent, spread::SpreadGrid *mainList)
{
    // Becomes null when the dialog deletes itself, so a closed window is not reused.
    static QPointer<FrmExpenseQuery> open;
    if (open && open->parent() == parent) {
        open->target = mainList;
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    auto *w = new FrmExpenseQuery(parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowFlag(Qt::Window);
    w->target = mainList;
    open = w;
    w->show();
}

} // namespace vt::fees
