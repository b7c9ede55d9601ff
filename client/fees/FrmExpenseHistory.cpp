/*
 * A search window over the log of fee changes in vw_expensehistory. The constructor wires the
 * lookups, fills the combos and sets up the grid's columns. Cmd_S_Click then turns the filled
 * fields into a FeeListFilter and passes it, with a list definition, to the loader that fills
 * Grid1. The fee type comes from PickFeeType, and the kind of date to search by is shared by
 * successive windows.
 */
#include "client/fees/FrmExpenseHistory.h"

#include "ui_FrmExpenseHistory.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/ComboFillers.h"
#include "client/core/FinanceParameters.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/PopupMenu.h"
#include "client/fees/FeeListFilter.h"
#include "client/fees/FeeTypeWindows.h"
#include "client/grid/GridLayout.h"
#include "client/grid/ListLoader.h"
#include "client/grid/frmSearchSmall.h"
#include "client/listsettings/FrmListSet.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QPointer>

namespace vt::fees {

namespace {
// Names this list to the sorting, the column setup, the settings dialog and the loader. They must
// all use the same name, or settings saved for the list would not reach its grid.
const QString kHistoryLayout = QStringLiteral("FrmExpenseHistory_Grid1");
} // namespace

// One string for the whole process, returned by reference so that setDateKind can assign through
// it. It outlives the window and is empty until something is assigned.
QString &FrmExpenseHistory::rememberedDateKind()
{
    static QString kind;
    return kind;
}

FrmExpenseHistory::FrmExpenseHistory(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::FrmExpenseHistory>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *u = m_ui.get();
    m_party = new basedata::clsActorOperatorNew(this);
    m_party->strType = grid::frmSearchSmall::Client;
    m_party->bind(u->txtBalanceUnit, u->txtBalanceUnitID, u->Command6);
    // The id is not typed: it comes from the picker and goes when the name is emptied.
    u->txtExpenseTypeID->setReadOnly(true);

    connect(u->cmd_s, &QPushButton::clicked, this, [this] { Cmd_S_Click(); });
    connect(u->CmdSet, &QPushButton::clicked, this, &FrmExpenseHistory::CmdSet_Click);
    connect(u->CmdExit, &QPushButton::clicked, this, &QDialog::close);
    connect(u->CmdDate, &QPushButton::clicked, this, &FrmExpenseHistory::CmdDate_Click);
    connect(u->Command10, &QPushButton::clicked, this, &FrmExpenseHistory::Command10_Click);
    // Without this, a search would go on filtering by a type whose name the user has already
    // cleared.
    connect(u->txtExpenseTypeName, &QLineEdit::textChanged, this, [u](const QString &t) {
        if (t.isEmpty()) {
            u->txtExpenseTypeID->clear();
            u->txtExpenseTypeName->setProperty(basedata::kBinderTagProperty, QString());
        }
    });
    // The search compares the tag, not the visible text, so the tag must not outlive the text.
    connect(u->txtBalanceUnitID, &QLineEdit::textChanged, this, [u](const QString &t) {
        if (t.isEmpty())
            u->txtBalanceUnitID->setProperty(basedata::kBinderTagProperty, QString());
    });
    grid::SortAndKeepWidths(u->Grid1, kHistoryLayout);

    const QDate today = QDate::currentDate();
    // The period runs from the first of the month to today: on 17 March, 1 to 17 March. It takes
    // effect in a search once a date kind is chosen.
    u->dtOperateDate1->setDate(QDate(today.year(), today.month(), 1));
    u->dtOperateDate2->setDate(today);
    u->CmdDate->setText(rememberedDateKind());
    // Keeps the button wide enough to click while its caption is still empty.
    u->CmdDate->setMinimumWidth(80);
    // Apart from "全部", these captions are compared with operatetype as they stand, so rewording
    // one would stop it from matching.
    u->cboOperatetype->addItems({QStringLiteral("全部"), QStringLiteral("新建"), QStringLiteral("修改"),
                                 QStringLiteral("业务确认"), QStringLiteral("删除"), QStringLiteral("审核"),
                                 QStringLiteral("取消审核"), QStringLiteral("进入发票"), QStringLiteral("进入帐单")});
    u->cboOperatetype->setCurrentIndex(-1);
    fillCombos();
    // Without a connection the window still opens, with blank combos and no column setup.
    if (core::IsConnected())
        grid::SetupSpreadColumns(kHistoryLayout, u->Grid1, 0, true, true);
    resize(1240, 660);
}

// Defaulted here, where the included ui header completes the Ui type that the unique_ptr has to
// delete.
FrmExpenseHistory::~FrmExpenseHistory() = default;

void FrmExpenseHistory::fillCombos()
{
    auto *u = m_ui.get();
    u->cboExpenseCurrID->clear();
    // The blank entry means any currency. It goes in before the connection test, so the combo has
    // it offline too.
    u->cboExpenseCurrID->addItem(QString());
    if (!core::IsConnected())
        return;
    // A failed query shows its message and leaves the blank entry alone in the combo; the
    // operators are still filled.
    if (auto rs = core::Db().query(QStringLiteral("SELECT curid FROM inf_currencykind ORDER BY lower(curid::text)")))
        for (int r = 0; r < rs->recordCount(); ++r)
            u->cboExpenseCurrID->addItem(rs->at(r, 0).toString());
    else
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, ui::kDefaultTitle);
    u->cboExpenseCurrID->setCurrentIndex(0);
    core::FillUserComboByDepartment(u->cboOperator, QString());
    // Inserted after the fill so that it lands at index 0, where the next line selects it.
    u->cboOperator->insertItem(0, QString());
    u->cboOperator->setCurrentIndex(0);
}

void FrmExpenseHistory::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

// The button's caption is the window's own state, read back by dateKind(). The remembered copy is
// for the next window, so both change together.
void FrmExpenseHistory::setDateKind(const QString &caption)
{
    m_ui->CmdDate->setText(caption);
    rememberedDateKind() = caption;
}

QString FrmExpenseHistory::dateKind() const { return m_ui->CmdDate->text(); }

void FrmExpenseHistory::CmdDate_Click()
{
    core::cPopupMenu menu;
    menu.Popup({QStringLiteral("操作日期"), QStringLiteral("开船日期"), QStringLiteral("到港日期"), QString()});
    // The menu's answer is taken as it is, an empty one included, which switches the date
    // condition off. The captions offered above must match those compared in Cmd_S_Click.
    setDateKind(menu.SelMenuString());
    core::SaveExpenseHistoryDate(menu.SelMenuString());
}

void FrmExpenseHistory::Command10_Click()
{
    QString code, name;
    if (!PickFeeType(this, &code, &name))
        return;
    // For the picker's root the code is empty and the name is "全部类型": the user sees a name, and
    // the search puts no condition on the type.
    m_ui->txtExpenseTypeID->setText(code);
    m_ui->txtExpenseTypeName->setText(name);
}

void FrmExpenseHistory::CmdSet_Click()
{
    listsettings::FrmListSet settings(this);
    settings.mObjectName = kHistoryLayout;
    ui::runModal(settings);
    // The shared pick, not the dialog's result, tells whether there is anything to apply. If so,
    // the columns are rebuilt first and the rows loaded into them after.
    if (core::picked().code.isEmpty())
        return;
    grid::SetupSpreadColumns(kHistoryLayout, m_ui->Grid1, 0, true, true);
    Cmd_S_Click();
}

// Adds a condition for each field in use and loads the grid; false when the filter or the load
// fails. The exact matches on unit, fee type, currency and operation are tested for blanks here,
// while the other fields are handed to the filter as typed.
bool FrmExpenseHistory::Cmd_S_Click()
{
    auto *u = m_ui.get();
    FeeListFilter f;
    f.contains("consigncode", u->TxtConsignCode->text());
    f.between("consigncode", u->TxtConsignCode1->text(), u->TxtConsignCode2->text());
    // A name typed without a lookup has no code: it finds nothing.
    if (!u->txtBalanceUnitID->text().trimmed().isEmpty())
        f.equals("balanceunitid", basedata::BinderTag(u->txtBalanceUnitID));
    f.contains("accountid", u->txtAccountID->text());
    f.between("accountid", u->txtAccountID1->text(), u->txtAccountID2->text());
    f.contains("invoicenumber", u->txtInvoiceNumber->text());
    if (!u->txtExpenseTypeID->text().trimmed().isEmpty())
        f.equals("expensetypeid", u->txtExpenseTypeID->text());
    if (!u->cboExpenseCurrID->currentText().trimmed().isEmpty())
        f.equals("expensecurrid", u->cboExpenseCurrID->currentText());
    f.contains("expenseid", u->txtExpenseID->text());
    f.operatorNamed(u->cboOperator->currentText());
    // Leaves before the loader is reached, so the grid keeps the rows it had.
    if (f.failed())
        return false;
    f.amountFrom("expensesum", u->txtExpenseSum1->text());
    f.amountTo("expensesum", u->txtExpenseSum2->text());
    // An empty kind matches none of the three captions, so both dates are ignored and changes of
    // any date are found.
    const QString kind = dateKind();
    const QDate from = u->dtOperateDate1->date(), to = u->dtOperateDate2->date();
    if (kind == u"操作日期")
        f.days("operatedate", from, to);
    else if (kind == u"开船日期")
        f.days("khrq", from, to);
    else if (kind == u"到港日期")
        f.days("dgrq", from, to);
    // No selection gives an empty text, which like "全部" leaves the operation open.
    const QString type = u->cboOperatetype->currentText().trimmed();
    if (!type.isEmpty() && type != u"全部")
        f.equals("operatetype", type);

    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("a log of fees' changes: its rows are added, never changed");
    def.objectName = kHistoryLayout;
    def.from = QStringLiteral(" FROM vw_expensehistory");
    // Excludes nothing by itself; what narrows the list is the request's condition.
    def.fixed.sql = QStringLiteral(" WHERE true");
    // The identity orders the steps of one save.
    def.orderBy = QStringLiteral(" ORDER BY changedate, lower(operatetype::text), lower(expenseid::text), aid");
    grid::ListRequest request;
    request.condition = f.filter();
    grid::ListLoader loader(def);
    return loader.load(u->Grid1, request);
}

void ShowExpenseHistory(QWidget *parent)
{
    // Null again once the closed window is deleted. A new window starts with default fields but
    // keeps the date kind last chosen.
    static QPointer<FrmExpenseHistory> window;
    if (!window) {
        window = new FrmExpenseHistory(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace vt::fees
