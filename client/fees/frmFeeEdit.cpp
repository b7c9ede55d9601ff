/*
 * Turns the finance fee window into an editable one, where both fee lists of a job, receivables
 * (direction 0) and payables (1), are typed in the grid. Loading fills a grid and keeps a copy of
 * each fee shown in m_loadedFees; those copies later decide which rows are new, which cells
 * changed and whose fee it is. A save runs from presence checks through gathering records and
 * checking rights to one transaction, then a reread of that side. m_edited marks a side with typed
 * work, and leaving the window or changing the job asks about it first.
 */
#include "client/fees/frmFeeEdit.h"

#include "ui_frmFee.h"

#include "client/core/DataErrorView.h"
#include "client/core/DbRoutines.h"
#include "client/core/GridLines.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbering.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/core/TextUtils.h"
#include "client/fees/FeeRates.h"
#include "client/fees/FeeRecords.h"
#include "client/fees/frmFeeYw.h"
#include "client/grid/frmSearchSmall.h"
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QInputDialog>
#include <QSet>

#include <functional>
#include <vector>

#include <algorithm>

namespace vt::fees {

namespace {

const QString kEditInfoTitle = QStringLiteral("提示信息");

// The job header of this window: the job's own columns.
const QString kEditHeaderSql = QStringLiteral(
    "SELECT a_wtjh2.ywlsh AS \"工作号\", a_wtjh2.wtrq AS \"委托日期\", a_gzzb.ywlx AS \"业务类型\","
    " a_wtjh2.wtdwdm AS \"委托单位代码\", a_wtjh2.wtdwmc AS \"委托单位\", a_wtjh2.czy AS \"操作员\""
    " FROM a_wtjh2 INNER JOIN a_gzzb ON a_gzzb.gzh = a_wtjh2.ywlsh WHERE a_gzzb.sc = 0");

// The cells a grid save writes, by caption, and their fee columns.
struct EditSavedCell {
    // The caption is a UTF-8 literal and has to go through fromUtf8; the column name is plain
    // ASCII and is read as Latin-1.
    const char *caption;
    const char *column;
};
// gatherGridFees walks this table for each row, so a cell reaches a loaded fee only through a pair
// listed here. For new rows, fillNewGridFee sets the remaining columns.
const EditSavedCell kEditSavedCells[] = {
    {"结算单位ID", "BalanceUnitID"}, {"结算单位", "BalanceUnitName"}, {"费用种类ID", "ExpenseTypeID"},
    {"费用种类", "ExpenseTypeName"}, {"币种", "ExpenseCurrID"},        {"汇率", "rate"},
    {"单价", "UnitPrice"},           {"数量", "Amount"},                {"金额", "ExpenseSum"},
    {"预付到付", "BalanceType"},     {"发生日期", "OccurDate"},
};

// Whether a cell still shows the stored value: numbers by value, days by
// their date.
bool editSameValue(const QString &typed, const QString &stored)
{
    // Surrounding blanks do not count as a change, and an empty cell equals an empty stored value.
    const QString a = typed.trimmed(), b = stored.trimmed();
    if (a == b)
        return true;
    // Numbers are compared by value, so a cell showing "100" against a stored "100.00" is
    // unchanged and does not make the row count as edited.
    const auto x = Decimal::parse(a), y = Decimal::parse(b);
    if (x && y)
        return *x == *y;
    const auto day = [](QString t) { return t.replace(QLatin1Char('/'), QLatin1Char('-')).left(10); };
    return a.size() >= 10 && b.size() >= 10 && day(a) == day(b) && a.at(4) == b.at(4);
}

QString editCell(spread::SpreadGrid *g, int row, const char *caption)
{
    // The column is found by its caption rather than by position, so the callers do not depend on
    // the order of the grid's columns.
    return core::GetSpreadCellByField(g, row, QString::fromUtf8(caption)).trimmed();
}

// Runs reads in one snapshot of the database, so that what they read
// belongs together. A message the reads show waits until the snapshot has
// ended: no transaction is held while the clerk reads it.
void readInOneSnapshot(const std::function<void()> &reads)
{
    // While the reads run, each message is queued and answered Ok at once. The reads must
    // therefore not ask a question whose answer matters.
    std::vector<ui::Message> held;
    const ui::MessageSink before = ui::setMessageSink([&held](const ui::Message &m) {
        held.push_back(m);
        return ui::Answer::Ok;
    });
    {
        // Taken before the transaction below is opened, because afterwards the connection would
        // report being in one either way. Inside a caller's transaction the isolation level is
        // left as the caller has it.
        const bool outer = !core::Db().inTransaction();
        db::Transaction snapshot(core::Db());
        // The level has to be set before the first read of the transaction; once a query has run
        // it is too late to change it.
        if (snapshot.started() && outer)
            core::Db().execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        reads();
        snapshot.commit();
    }
    // The former sink goes back before the queued messages are shown. Otherwise showMessage would
    // feed them into the very list being walked here.
    ui::setMessageSink(before);
    for (const ui::Message &m : held)
        ui::showMessage(m);
}

} // namespace

frmFeeEdit::frmFeeEdit(QWidget *parent) : frmFee(parent)
{
    auto *u = ui();
    // These controls belong to the form shared with the finance window, and this window makes use
    // of them.
    for (QPushButton *b : {u->CmdDel, u->CmdYfDel, u->CmdysSave, u->CmdyfSave, u->CmdAddNewJobno})
        b->show();
    for (QWidget *w : {static_cast<QWidget *>(u->lblYshjCaption), static_cast<QWidget *>(u->lblyshj),
                       static_cast<QWidget *>(u->lblYfhjCaption), static_cast<QWidget *>(u->lblyfhj)})
        w->show();
    u->lblCurrency->setText(QStringLiteral("币别"));
    // The receivable list has no edit button here; rows are typed.
    u->CmdEditI->hide();
    for (int d = 0; d < 2; ++d) {
        spread::SpreadGrid *g = gridOf(d);
        g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
        // Single cells are selected instead of whole rows, to suit typing; a double click now
        // starts editing, so the base window's handler for it is taken off below.
        g->setSelectionBehavior(QAbstractItemView::SelectItems);
        disconnect(g, &QAbstractItemView::doubleClicked, this, nullptr);
        // Leaving a cell recalculates by column: rate, price or quantity can change the row's
        // amount, while currency or amount change just the profit. Row numbers below 1 are no fee
        // rows and are passed over.
        connect(g, &spread::SpreadGrid::LeaveCell, this, [this, d](int col, int row, int newCol, int newRow) {
            Q_UNUSED(newCol);
            if (row < 1 || newRow < 1)
                return;
            const QString field = gridOf(d)->DataField(col);
            if (field == u"汇率" || field == u"单价" || field == u"数量")
                RecalcRow(d, row);
            else if (field == u"币种" || field == u"金额")
                ShowProfitSummary();
        });
        connect(g, &spread::SpreadGrid::ButtonClicked, this, [this, d](int col, int row) { PickIntoRow(d, col, row); });
        // Sets the side's flag that hasUnsavedChanges and confirmLeave read; a successful save or
        // the loading of another job clears it.
        connect(g, &spread::SpreadGrid::Change, this, [this, d] { m_edited[d] = true; });
        // Mode 0 with a change is the end of an edit that altered the cell. Both calls test the
        // column themselves, one for the two code columns and the other for the currency, so at
        // most one of them acts.
        connect(g, &spread::SpreadGrid::EditMode, this, [this, d](int col, int row, int mode, bool changed) {
            if (mode == 0 && changed) {
                ResolveCode(d, col, row);
                TakeCurrencyRate(d, col, row);
            }
        });
    }
    connect(u->CmdDel, &QPushButton::clicked, this, [this] { DeleteGridRow(0); });
    connect(u->CmdYfDel, &QPushButton::clicked, this, [this] { DeleteGridRow(1); });
    connect(u->CmdysSave, &QPushButton::clicked, this, [this] { SaveGrid(0); });
    connect(u->CmdyfSave, &QPushButton::clicked, this, [this] { SaveGrid(1); });
    connect(u->CmdAddNewJobno, &QPushButton::clicked, this, &frmFeeEdit::AskAnotherJob);
    // Rows are added in the grid, not through the fee dialog.
    for (QPushButton *b : {u->CmdAddI, u->cmdAddO})
        disconnect(b, &QPushButton::clicked, this, nullptr);
    // Connected after the loop above has dropped the inherited handlers, or one press would both
    // open the fee dialog and add a row.
    connect(u->CmdAddI, &QPushButton::clicked, this, [this] { AddGridRow(0); });
    connect(u->cmdAddO, &QPushButton::clicked, this, [this] { AddGridRow(1); });
    // The invoice flags of the job, several at once.
    disconnect(u->CmdInvoice, &QPushButton::clicked, this, nullptr);
    connect(u->CmdInvoice, &QPushButton::clicked, this, &frmFee::SelectInvoiceFees);
    setWindowTitle(QStringLiteral("费用管理"));
}

void frmFeeEdit::startCombined()
{
    // start() reads the job header through STLSql, so it has to be set first. The value list is
    // empty because the statement has no placeholders.
    STLSql = {kEditHeaderSql, {}};
    auto *u = ui();
    start();
    // The profit currency is preset to CNY if the box offers it; otherwise start()'s choice
    // stands. ShowProfitSummary is called at the end, once the currency is settled.
    const int cny = u->cboCurrency->findText(QStringLiteral("CNY"));
    if (cny >= 0)
        u->cboCurrency->setCurrentIndex(cny);
    // AddGridRow presets new rows with the client read here.
    readClient();
    prepareGrid(0);
    prepareGrid(1);
    ShowProfitSummary();
}

void frmFeeEdit::prepareGrid(int direction)
{
    spread::SpreadGrid *g = gridOf(direction);
    // If the currency query fails, the list stays empty and the column still becomes a combo box.
    QStringList currencies;
    if (auto rs = core::Db().query(QStringLiteral("SELECT DISTINCT curid FROM inf_currencykind ORDER BY curid")))
        for (int r = 0; r < rs->recordCount(); ++r)
            currencies << rs->at(r, 0).toString().trimmed();
    // A column number of 0 or less means that the grid does not have the field; each column here
    // is set up only if it exists.
    const int cur = g->columnOfField(QStringLiteral("币种"));
    if (cur > 0) {
        g->setColCellType(cur, spread::CellType::ComboBox);
        g->setColComboItems(cur, currencies);
    }
    const int type = g->columnOfField(QStringLiteral("预付到付"));
    if (type > 0) {
        g->setColCellType(type, spread::CellType::ComboBox);
        g->setColComboItems(type, {QStringLiteral("PREPAID"), QStringLiteral("COLLECT")});
    }
    // The two button columns whose presses PickIntoRow answers: the first picks the settlement
    // unit, the second the fee type.
    for (const char *b : {"选择", "选择1"}) {
        const int c = g->columnOfField(QString::fromUtf8(b));
        if (c > 0) {
            g->setColCellType(c, spread::CellType::Button);
            g->setColButtonText(c, QStringLiteral("※"));
        }
    }
    // The side's save is offered only to who may write the side's fees of this job.
    (direction == 0 ? ui()->CmdysSave : ui()->CmdyfSave)->setEnabled(holdsSideRight(direction));
}

void frmFeeEdit::readClient()
{
    // Cleared before the read, so that a failed query or an unknown job cannot leave the previous
    // job's client to be put into new rows.
    clientCode.clear();
    clientName.clear();
    const auto rs = core::Db().query(QStringLiteral("SELECT wtdwmc, wtdwdm FROM a_wtjh2 WHERE ywlsh = ?"), {strYWLSH});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
        return;
    }
    if (!rs->eof()) {
        clientCode = rs->text(QStringLiteral("wtdwdm")).trimmed();
        clientName = rs->text(QStringLiteral("wtdwmc")).trimmed();
    }
}

bool frmFeeEdit::LoadAnotherJob(const QString &typed)
{
    const QString job = typed.trimmed();
    if (job.isEmpty())
        return false;
    const auto rs = core::Db().query(QStringLiteral("SELECT ywlsh FROM a_wtjh2 WHERE ywlsh = ?"), {job});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
        return false;
    }
    // The job is looked up before confirmLeave, so a mistyped number is refused without first
    // asking about unsaved rows, and the job shown stays loaded.
    if (rs->eof()) {
        ui::showMessage(QStringLiteral("没有此票业务!"), ui::Icon::Information, kEditInfoTitle);
        return false;
    }
    // The rows typed for the job shown are not dropped without a question.
    if (!confirmLeave())
        return false;
    // From here on the old job is given up. The number is taken as the table holds it, and it must
    // be set before the client and the lists are read, since those reads go by strYWLSH.
    strYWLSH = rs->text(QStringLiteral("ywlsh")).trimmed();
    readClient();
    LoadJobAndFees();
    // The save buttons depend on rights for the job, so both sides are set up again after strYWLSH
    // has changed.
    prepareGrid(0);
    prepareGrid(1);
    // If the user chose to leave without saving, the flags still speak of the old job. Left set,
    // they could raise the save question for rows nobody has touched.
    m_edited[0] = m_edited[1] = false;
    return true;
}

void frmFeeEdit::AskAnotherJob()
{
    // Through the one modal routine, as every dialog of the program.
    QInputDialog ask(this);
    ask.setObjectName(QStringLiteral("askJobNumber"));
    ask.setWindowTitle(QStringLiteral("输入工作号"));
    ask.setLabelText(QStringLiteral("输入工作号"));
    ask.setTextEchoMode(QLineEdit::Normal);
    ask.setOkButtonText(QStringLiteral("确定"));
    ask.setCancelButtonText(QStringLiteral("取消"));
    // LoadAnotherJob shows its own messages and ignores an empty number, so its result needs no
    // handling here.
    if (ui::runModal(ask) == QDialog::Accepted)
        LoadAnotherJob(ask.textValue());
}

void frmFeeEdit::AddGridRow(int direction)
{
    if (strYWLSH.isEmpty())
        return;
    // Adding has its own right for each side, N for receivables and Z for payables;
    // checkGridRights asks for the same letters again when the new row is saved.
    if (!core::CheckCmdRight(kFeeModule, direction == 0 ? QStringLiteral("N") : QStringLiteral("Z"), strYWLSH))
        return;
    spread::SpreadGrid *g = gridOf(direction);
    // Grid rows count from 1, so with 4 fees shown the new one becomes row 5.
    const int row = g->MaxRows() + 1;
    g->setMaxRows(row);
    const QString today = core::GetToday().toString(QStringLiteral("yyyy-MM-dd"));
    const auto put = [g, row](const char *caption, const QString &text) {
        core::SetSpreadCellByField(g, row, QString::fromUtf8(caption), text);
    };
    // The number is drawn now, not at the save. No loaded copy has it, and that is how
    // gatherGridFees and checkGridRights recognise the row as new.
    put("费用单号", core::GetAutoID(QStringLiteral("Expense")));
    put("工作号", strYWLSH);
    put("结算单位ID", clientCode);
    put("结算单位", clientName);
    put("选择", QStringLiteral("※"));
    put("选择1", QStringLiteral("※"));
    put("币种", QStringLiteral("CNY"));
    put("汇率", QStringLiteral("1"));
    put("发生日期", today);
    put("录入时间", today);
    put("录入人", core::login().userId);
    put("财务审核", QStringLiteral("0"));
    put("业务确认", QStringLiteral("0"));
    put("是否其它费用", QStringLiteral("0"));
    m_edited[direction] = true;
    // The cursor goes to the fee type code, as the settlement unit is already filled in; if the
    // grid lacks that column, column 1 is used.
    g->setActiveCell(std::max(g->columnOfField(QStringLiteral("费用种类ID")), 1), row);
}

void frmFeeEdit::RecalcRow(int direction, int row)
{
    spread::SpreadGrid *g = gridOf(direction);
    // An empty or unreadable price or quantity parses to nothing, and then the amount is left as
    // it stands instead of being set to 0.
    const auto price = Decimal::parse(editCell(g, row, "单价"));
    const auto quantity = Decimal::parse(editCell(g, row, "数量"));
    // Only payables wait for a rate; a receivable is recalculated without one. The rate itself
    // does not enter the amount, which stays in the fee's own currency.
    const bool rateMissing = direction == 1 && editCell(g, row, "汇率").isEmpty();
    // The amount is rounded to two places with halves going away from zero: 12.345 times 3 is
    // 37.035 and is shown as 37.04, and minus 37.035 as minus 37.04.
    if (price && quantity && !rateMissing)
        core::SetSpreadCellByField(g, row, QStringLiteral("金额"),
                                   (*price * *quantity).toString(2, RoundingMode::HalfAwayFromZero));
    ShowProfitSummary();
}

void frmFeeEdit::PickIntoRow(int direction, int col, int row)
{
    spread::SpreadGrid *g = gridOf(direction);
    const QString field = g->DataField(col);
    const bool party = field == u"选择";
    // Presses in columns other than the two button columns are ignored.
    if (!party && field != u"选择1")
        return;
    grid::frmSearchSmall dialog(party ? grid::frmSearchSmall::Customer : grid::frmSearchSmall::FeeType, this);
    ui::runModal(dialog);
    const auto &pick = dialog.picked();
    // An empty code means that nothing was picked, and the row keeps its code and name. Otherwise
    // both are set together, so that they belong to the same entry.
    if (pick.code.isEmpty())
        return;
    core::SetSpreadCellByField(g, row, party ? QStringLiteral("结算单位ID") : QStringLiteral("费用种类ID"), pick.code);
    core::SetSpreadCellByField(g, row, party ? QStringLiteral("结算单位") : QStringLiteral("费用种类"), pick.text);
}

void frmFeeEdit::TakeCurrencyRate(int direction, int col, int row)
{
    spread::SpreadGrid *g = gridOf(direction);
    if (g->DataField(col) != u"币种")
        return;
    // A currency typed in the row takes the day's rate to the base
    // currency, as the fee dialog gives it; none is said, never stored as 0.
    const QString currency = g->GetText(col, row).trimmed();
    if (currency.isEmpty())
        return;
    db::DbError error;
    const auto rate = DayRateToCny(currency, core::GetToday(), error);
    // A failed read is kept apart from a missing rate: here the old rate stays in the cell, as
    // nothing is known about the new one.
    if (error.isError()) {
        ui::showMessage(error.message, ui::Icon::None, QString());
        return;
    }
    // The former currency's rate must not stay beside the new currency, so the cell is blanked.
    // For a payable that also stops RecalcRow from working out the amount until a rate is entered.
    if (!rate) {
        core::SetSpreadCellByField(g, row, QStringLiteral("汇率"), QString());
        ui::showMessage(NoRateToCnyText(currency), ui::Icon::Warning, QStringLiteral("提示"));
        return;
    }
    // Normalized, so that a rate read as 7.1000 is shown without its trailing zeros.
    core::SetSpreadCellByField(g, row, QStringLiteral("汇率"), rate->normalized().toString());
    RecalcRow(direction, row);
}

void frmFeeEdit::ResolveCode(int direction, int col, int row)
{
    spread::SpreadGrid *g = gridOf(direction);
    const QString field = g->DataField(col);
    const bool party = field == u"结算单位ID";
    if (!party && field != u"费用种类ID")
        return;
    const QString code = g->GetText(col, row).trimmed();
    if (code.isEmpty())
        return;
    const QString nameField = party ? QStringLiteral("结算单位") : QStringLiteral("费用种类");
    // Both statements return the name first and the code second, which lets the lines below treat
    // the two kinds alike by position.
    const auto rs = core::Db().query(
        party ? QStringLiteral("SELECT zwqc, khbm FROM d_khzb WHERE khbm = ? ORDER BY khbm")
              : QStringLiteral("SELECT cname, expensetypeid FROM info_expensetype WHERE expensetypeid = ?"),
        {code});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
        return;
    }
    if (!rs->eof()) {
        core::SetSpreadCellByField(g, row, nameField, rs->at(0, 0).toString().trimmed());
        // The code as the table keeps it: "wt001" is saved as "WT001".
        const QString stored = rs->at(0, 1).toString().trimmed();
        if (!stored.isEmpty() && stored != code)
            g->SetText(col, row, stored);
        return;
    }
    // Not a known code: the look-up searches for the text.
    grid::frmSearchSmall dialog(party ? grid::frmSearchSmall::Client : grid::frmSearchSmall::FeeType, this);
    dialog.strSelectType = QStringLiteral("1");
    // The dialog starts with what was typed, so part of a name can be entered in the code cell and
    // be looked up from there.
    dialog.setSearchText(code);
    ui::runModal(dialog);
    const auto &pick = dialog.picked();
    if (pick.code.isEmpty() || pick.text.isEmpty())
        return;
    g->SetText(col, row, pick.code);
    core::SetSpreadCellByField(g, row, nameField, pick.text);
}

// ---------------------------------------------------------------- loading

void frmFeeEdit::cmnInitExpense()
{
    // The lists and the copies their saves compare with are read from one
    // snapshot: a change another desk commits between the two reads is
    // either in both or in neither.
    readInOneSnapshot([this] {
        // CmdLoad_Bus_Expense has to run before loadFeeCopies on each side, because the copies are
        // limited to the fee numbers then in the grid.
        for (int d = 0; d < 2; ++d) {
            CmdLoad_Bus_Expense(strYWLSH, QString::number(d), gridOf(d));
            loadFeeCopies(d);
        }
    });
    MarkOtherFeeRows(Grid1());
    MarkOtherFeeRows(Grid2());
    ShowProfitSummary();
    m_stored.follow(this, {{QStringLiteral("bus_expense")}});
}

bool frmFeeEdit::loadFeeCopies(int direction)
{
    // The old copies go first, so an empty job or an empty list ends with no copies. That counts
    // as success.
    m_loadedFees[direction].clear();
    spread::SpreadGrid *g = gridOf(direction);
    if (strYWLSH.trimmed().isEmpty() || g->MaxRows() == 0)
        return true;
    bus_expense reader;
    bus_expense::Collection found;
    FeeFilter filter;
    filter.jobNumber = strYWLSH;
    filter.direction = QString::number(direction);
    if (!reader.Getbus_expense(found, filter)) {
        ui::showMessage(reader.lastError().message, ui::Icon::Warning, kEditInfoTitle);
        return false;
    }
    // Only the fees the list shows: a row is saved against what it showed.
    QSet<QString> shown;
    // Fee numbers are folded to one case on both sides of the comparison, so a difference in case
    // alone does not cost a shown fee its copy.
    for (int r = 1; r <= g->MaxRows(); ++r)
        shown.insert(editCell(g, r, "费用单号").toCaseFolded());
    for (int i = 0; i < found.count(); ++i)
        if (shown.contains(found[i].ExpenseID().trimmed().toCaseFolded()))
            m_loadedFees[direction].push_back(found[i]);
    // Needs the copies just filled: it looks up the stored rate of each row in them.
    showDayRatesOfRatelessFees(direction);
    return true;
}

void frmFeeEdit::showDayRatesOfRatelessFees(int direction)
{
    spread::SpreadGrid *g = gridOf(direction);
    for (int r = 1; r <= g->MaxRows(); ++r) {
        const bus_expense *was = loadedFee(direction, editCell(g, r, "费用单号"));
        if (!was)
            continue;
        // A stored rate that is blank, unreadable or 0 counts as none; any other rate is left
        // alone.
        const auto stored = Decimal::parse(was->Rate().trimmed());
        if (stored && !stored->isZero())
            continue;
        // The rate is that of the day the fee occurred, cut from the first ten characters of the
        // stored date. Today stands in if those do not form a valid date.
        const QDate day = QDate::fromString(was->OccurDate().left(10), Qt::ISODate);
        db::DbError error;
        const auto rate = DayRateToCny(was->ExpenseCurrID(), day.isValid() ? day : core::GetToday(), error);
        if (!rate)
            continue; // none that day: the save says so
        // Only the grid gets the rate, not the loaded copy. With a stored rate of 0 and 7.1 now in
        // the cell, the two differ, so the next save treats the row as changed.
        core::SetSpreadCellByField(g, r, QStringLiteral("汇率"), rate->normalized().toString());
        RecalcRow(direction, r);
    }
}

const bus_expense *frmFeeEdit::loadedFee(int direction, const QString &feeNo) const
{
    // The pointer returned leads into m_loadedFees, so it must not be used after the side is
    // reloaded or a copy is erased. Null means that the fee has no copy, which the save takes as a
    // new row.
    for (const bus_expense &f : m_loadedFees[direction])
        if (core::SameKey(f.ExpenseID(), feeNo))
            return &f;
    return nullptr;
}

// ---------------------------------------------------------------- saving

bool frmFeeEdit::holdsSideRight(int direction) const
{
    // One of three rights is enough: adding on this side, changing its fees in some scope, or J0,
    // which covers the fees marked as special. This merely opens the save; checkGridRights then
    // decides row by row.
    return core::HasCmdRight(kFeeModule, direction == 0 ? QStringLiteral("N") : QStringLiteral("Z"), strYWLSH)
        || core::CmdRightScope(kFeeModule, QLatin1Char(direction == 0 ? 'C' : 'D'), strYWLSH) != core::RightScope::None
        || core::HasCmdRight(kFeeModule, QStringLiteral("J0"), strYWLSH);
}

bool frmFeeEdit::maySaveSide(int direction)
{
    // Asked at the press: a user who may neither add nor change this side's
    // fees of the job is refused before anything, never told a save that
    // wrote nothing succeeded.
    if (holdsSideRight(direction))
        return true;
    return core::CheckCmdRight(kFeeModule, direction == 0 ? QStringLiteral("N") : QStringLiteral("Z"), strYWLSH);
}

bool frmFeeEdit::SaveGrid(int direction)
{
    if (!maySaveSide(direction) || !m_stored.readyToWrite(kEditInfoTitle))
        return false;
    if (!checkGridRows(direction))
        return false;
    // Gathering and checking rights happen before the transaction is opened, so a refusal here has
    // written nothing and holds no locks.
    GridFees fees;
    QString failure;
    if (!gatherGridFees(direction, fees, failure) || !checkGridRights(direction, fees, failure)) {
        tellGridSaveFailed(direction, failure);
        return false;
    }
    // Recorded before the write, so that it names this side whether the save succeeds or its
    // outcome stays unknown.
    m_savedSide = direction;
    const QString saved = direction == 0 ? QStringLiteral("应收费用") : QStringLiteral("应付费用");
    if (!writeGridFees(fees, failure)) {
        // Whether the commit stands is not known: said alone, and the list
        // is read back once the server tells.
        if (!m_stored.outcomeUnknown(saved, [this, direction] { m_edited[direction] = false; }, kEditInfoTitle))
            tellGridSaveFailed(direction, failure);
        return false;
    }
    tellGridSaved(direction, saved);
    return true;
}

bool frmFeeEdit::checkGridRows(int direction)
{
    spread::SpreadGrid *g = gridOf(direction);
    // Every row is checked before anything is written.
    for (int r = 1; r <= g->MaxRows(); ++r) {
        // Only presence is tested here, and in this order: settlement unit, fee type, amount. The
        // first gap found ends the check; whether a value is acceptable is decided later by
        // setValue.
        const char *missing = nullptr;
        if (editCell(g, r, "结算单位ID").isEmpty())
            missing = "请输入结算单位名称!";
        else if (editCell(g, r, "费用种类ID").isEmpty())
            missing = "请输入费用名称!";
        else if (editCell(g, r, "金额").isEmpty())
            missing = "请输入费用金额!";
        if (missing) {
            ui::showMessage(QString::fromUtf8(missing), ui::Icon::Information, kEditInfoTitle);
            // The cursor is placed on the row at fault, since the message does not say which one
            // it is.
            g->setActiveCell(1, r);
            return false;
        }
    }
    return true;
}

bool frmFeeEdit::gatherGridFees(int direction, GridFees &fees, QString &failure)
{
    spread::SpreadGrid *g = gridOf(direction);
    for (int r = 1; r <= g->MaxRows(); ++r) {
        const QString feeNo = editCell(g, r, "费用单号");
        // Rows without a fee number are passed over, as they cannot be matched with a stored fee.
        // AddGridRow gives its rows a number.
        if (feeNo.isEmpty())
            continue;
        const bus_expense *was = loadedFee(direction, feeNo);
        // A stored fee starts from its loaded copy, so columns that have no cell in the table
        // above keep their loaded values.
        bus_expense fee = was ? *was : bus_expense();
        fee.dr = core::Record::ModeNormal;
        // Cleared here because fillNewGridFee later reads this flag as the sign that a value was
        // refused.
        fee.bDirty = false;
        // Decided once before the loop, because the name's cell must know about the code's cell: a
        // differing name is taken over only if the type code changed as well.
        const bool typeChanged = !was || !editSameValue(editCell(g, r, "费用种类ID"), was->ExpenseTypeID());
        for (const EditSavedCell &c : kEditSavedCells) {
            const QString column = QString::fromLatin1(c.column);
            const QString text = editCell(g, r, c.caption);
            // A cell that still shows what was loaded keeps the loaded value
            // (the list shows it rounded); the type's name follows a changed
            // type only.
            if (was && (editSameValue(text, was->value(column))
                        || (column == QLatin1String("ExpenseTypeName") && !typeChanged)))
                continue;
            if (!fee.setValue(column, text)) {
                // The reason, naming the cell by the grid's caption.
                failure = QStringLiteral("费用 %1：").arg(feeNo)
                    + core::RefusalAsLabelled(fee.table(), column, QString::fromUtf8(c.caption), fee.lastError().message);
                // The cursor goes to the refused cell, or to column 1 if its caption is not a
                // column of the grid.
                g->setActiveCell(std::max(g->columnOfField(QString::fromUtf8(c.caption)), 1), r);
                return false;
            }
        }
        if (!was && !fillNewGridFee(direction, r, feeNo, fee, failure))
            return false;
        // The two lists do not run in parallel: with three rows, one of them new, lines holds
        // three fees and loaded holds two. Do not pair them by index.
        fees.lines.push_back(fee);
        if (was)
            fees.loaded.push_back(*was);
    }
    return true;
}

bool frmFeeEdit::fillNewGridFee(int direction, int row, const QString &feeNo, bus_expense &fee, QString &failure)
{
    // A typed fee is new and unaudited, entered by whoever saves it.
    fee.dr = core::Record::ModeDefaults;
    // From here on come the columns that gatherGridFees does not take from the grid for any row;
    // the job, the side and the starting states are set by the window.
    fee.setExpenseID(feeNo);
    fee.setConsignCode(strYWLSH);
    fee.setExpenseRemark(editCell(gridOf(direction), row, "备注"));
    fee.setbAuditing(QStringLiteral("0"));
    fee.setBDelFlag(QStringLiteral("0"));
    fee.setbInOrOut(QString::number(direction));
    fee.setInvoiceNumber(QString());
    fee.setCommision(QStringLiteral("0"));
    fee.setApportionAmount(QStringLiteral("0"));
    fee.setbCK(bCK ? QStringLiteral("1") : QStringLiteral("2"));
    fee.setbSpecial(QStringLiteral("0"));
    fee.setValidateFlag(QStringLiteral("0"));
    // The operator and date come from the login and the current day at the save, not from the
    // cells that AddGridRow filled for display.
    fee.setOperator(core::login().userId);
    fee.setOperateDate(core::GetToday().toString(QStringLiteral("yyyy-MM-dd")));
    fee.dr = core::Record::ModeNormal;
    // The setters' results are not looked at one by one. A refused value is picked up here through
    // the flag, and the record's last error gives the reason.
    if (fee.bDirty) {
        failure = QStringLiteral("费用 %1：").arg(feeNo) + fee.lastError().message;
        return false;
    }
    return true;
}

bool frmFeeEdit::mayEditLoadedFee(int direction, const bus_expense &loaded) const
{
    // Fees marked as special are governed by J0 alone, whoever entered them. For the others the
    // scope of the side's edit right, C or D, is matched with the operator.
    const bool other = loaded.bSpecial() == QLatin1String("1");
    if (other)
        return core::HasCmdRight(kFeeModule, QStringLiteral("J0"), strYWLSH);
    // The operator is that of the loaded copy, so nothing typed in the grid can affect whose fee
    // it is taken to be.
    return ownerInScope(core::CmdRightScope(kFeeModule, QLatin1Char(direction == 0 ? 'C' : 'D'), strYWLSH),
                        loaded.Operator());
}

bool frmFeeEdit::checkGridRights(int direction, const GridFees &fees, QString &failure)
{
    const QString addLetter = direction == 0 ? QStringLiteral("N") : QStringLiteral("Z");
    for (const bus_expense &fee : fees.lines) {
        const QString feeNo = fee.ExpenseID().trimmed();
        const bus_expense *was = loadedFee(direction, feeNo);
        if (!was) {
            // A new row needs the add right; neither the edit right nor the check for audited or
            // billed fees applies to it.
            if (!core::HasCmdRight(kFeeModule, addLetter, strYWLSH)) {
                failure = QStringLiteral("费用 %1：").arg(feeNo) + core::RefusalText();
                return false;
            }
            continue;
        }
        // An untouched row needs no right: it is not written.
        if (core::ChangedLineColumns(fee, *was).empty())
            continue;
        if (!mayEditLoadedFee(direction, *was)) {
            failure = QStringLiteral("费用 %1：").arg(feeNo) + core::RefusalText();
            return false;
        }
        // The check takes a record it may alter, so it gets a copy of its own and the loaded fee
        // stays as it was for the comparison in the save.
        bus_expense probe = *was;
        if (!probe.ChkWhetherCanEdit(probe)) {
            // If the check recorded an error, that text is shown; otherwise the fee's state was
            // the reason and the fixed text names it.
            failure = QStringLiteral("费用 %1：").arg(feeNo)
                + (probe.lastError().isError() ? probe.lastError().message
                                               : QStringLiteral("已经审核或已进入帐单、发票、核销，不能修改"));
            return false;
        }
    }
    return true;
}

bool frmFeeEdit::writeGridFees(const GridFees &fees, QString &failure)
{
    // All rows of the side share one transaction: if the fifth row is refused, the four before it
    // are not kept either.
    db::Transaction tx(core::Db());
    if (!tx.started()) {
        failure = core::Db().lastError().message;
        return false;
    }
    // Row by row against the rows as loaded: an untouched row is not
    // written, a changed cell only while the fee still holds what the list
    // showed, a new row inserted with its change log.
    const std::function<QString(const bus_expense &)> name = [](const bus_expense &f) {
        return QStringLiteral("费用 %1").arg(f.ExpenseID().trimmed());
    };
    // Handed to SaveGridLines for the rows to be inserted; the other rows are compared with
    // fees.loaded.
    const std::function<bool(bus_expense &)> insert = [](bus_expense &f) { return f.ObjToDb(f); };
    db::DbError error;
    if (!core::SaveGridLines(fees.lines, fees.loaded, name, error, insert)) {
        failure = error.message;
        return false;
    }
    // A failed commit looks like any other failure to this method; SaveGrid then asks m_stored
    // whether the outcome is unknown before calling it a failed save.
    if (!tx.commit()) {
        failure = core::Db().lastError().message;
        return false;
    }
    return true;
}

void frmFeeEdit::tellGridSaveFailed(int direction, const QString &failure)
{
    // The typed rows stay as they are: nothing of the save was written.
    if (direction == 0)
        ui::showMessage(QStringLiteral("保存失败!\n") + failure, ui::Icon::Information, kEditInfoTitle);
    else
        ui::showMessage(QStringLiteral("失败保存\n") + failure, ui::Icon::Critical, QStringLiteral("提示"));
}

void frmFeeEdit::tellGridSaved(int direction, const QString &saved)
{
    m_edited[direction] = false;
    // The other list's typed rows stay: only this list is read again.
    m_stored.afterSave(QStringLiteral("保存成功!"), saved, ui::Icon::Information, kEditInfoTitle);
}

bool frmFeeEdit::readSide(int direction)
{
    spread::SpreadGrid *g = gridOf(direction);
    bool read = false;
    readInOneSnapshot([this, direction, g, &read] {
        // The copies are read only if the list itself was, and both must succeed for the result to
        // be true.
        read = CmdLoad_Bus_Expense(strYWLSH, QString::number(direction), g) && loadFeeCopies(direction);
    });
    MarkOtherFeeRows(g);
    // Run again after each reread, which also brings the save button in line with the rights held
    // now.
    prepareGrid(direction);
    ShowProfitSummary();
    return read;
}

// Flags set while the window is being filled before it is shown do not count, so a window that is
// not visible closes without a question.
bool frmFeeEdit::hasUnsavedChanges() const { return isVisible() && (m_edited[0] || m_edited[1]); }

bool frmFeeEdit::maySaveEdits()
{
    // The rights of what each edited side would store, unshown; rows the
    // save would refuse for their values are the save's to name.
    for (int d = 0; d < 2; ++d) {
        if (!m_edited[d])
            continue;
        GridFees fees;
        QString failure;
        // Only a refusal for lack of rights makes the answer false. If gathering itself fails, the
        // side is passed over here, and the save will name the cell.
        if (gatherGridFees(d, fees, failure) && !checkGridRights(d, fees, failure))
            return false;
    }
    return true;
}

bool frmFeeEdit::confirmLeave()
{
    // True means the window may go on. Without unsaved changes nothing is asked and no rights are
    // read. Otherwise the edited sides are saved in turn, receivables first; if the payables then
    // fail, the window stays, while the receivables remain saved.
    return !hasUnsavedChanges() || core::AskSaveOnLeave(kFeeLeaveQuestion, [this] {
               for (int d = 0; d < 2; ++d)
                   if (m_edited[d] && !SaveGrid(d))
                       return false;
               return true;
           }, maySaveEdits());
}

void frmFeeEdit::closeAnswered()
{
    // For a caller that has already put the question: the flag keeps reject() from asking a second
    // time, and it is reset so that a later reject() asks again.
    m_leaveAnswered = true;
    reject();
    m_leaveAnswered = false;
}

void frmFeeEdit::reject()
{
    // A false answer from confirmLeave, be it a failed save or a choice to stay, keeps the window
    // open with its typed rows.
    if (!m_leaveAnswered && !confirmLeave())
        return;
    frmFee::reject();
}

void frmFeeEdit::DeleteGridRow(int direction)
{
    if (!m_stored.readyToWrite(kEditInfoTitle))
        return;
    spread::SpreadGrid *g = gridOf(direction);
    const int row = g->ActiveRow();
    if (row < 1 || row > g->MaxRows())
        return;
    const QString feeNo = editCell(g, row, "费用单号");
    // A stored fee's right before the question; a row never saved may go.
    if (!feeNo.isEmpty() && !rowAllowed(direction, 1, row)) {
        core::ShowRefusal();
        return;
    }
    const auto ask = [] {
        return ui::showMessage(QStringLiteral("是否删除费用！"), ui::Icon::Warning, QStringLiteral("提示"), ui::Buttons::OkCancel)
               == ui::Answer::Ok;
    };
    // A stored fee is asked about once it is checked as shown.
    if (feeNo.isEmpty() && !ask())
        return;
    bus_expense::Collection found;
    bus_expense fee;
    FeeFilter filter;
    filter.feeNumber = feeNo;
    if (!feeNo.isEmpty() && !fee.Getbus_expense(found, filter)) {
        ui::showMessage(fee.lastError().message, ui::Icon::Warning, QStringLiteral("提示"));
        return;
    }
    if (found.isEmpty()) {
        // A row never saved only leaves the list; a stored one deleted on
        // another desk since is said, then leaves it too.
        if (!feeNo.isEmpty())
            ui::showMessage(QStringLiteral("费用 %1 已被其他用户删除，本次操作未执行。").arg(feeNo), ui::Icon::Warning,
                            QStringLiteral("提示"));
        g->setActiveCell(std::max(g->ActiveCol(), 1), row);
        core::DeleteActiveSpreadRow(g);
        ShowProfitSummary();
        return;
    }
    if (!rowAllowed(direction, 1, row)) {
        core::ShowRefusal();
        return;
    }
    const QVariant links =
        core::Db().scalar(QStringLiteral("SELECT count(*) FROM bus_invoiceexpense WHERE expenseid = ?"), {feeNo});
    // An invalid value means that the count could not be read. It must not pass for 0, or an
    // invoiced fee could go on to be deleted.
    if (!links.isValid()) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, QStringLiteral("提示"));
        return;
    }
    if (links.toLongLong() > 0) {
        ui::showMessage(QStringLiteral("已经开过发票，不能删除些费用!"), ui::Icon::Information, kEditInfoTitle);
        return;
    }
    // The same guarded delete as the finance window's: audited or billed
    // fees stay, rate rows and write-offs go with the fee; the fee as this
    // list loaded it, or refused.
    bus_expense &stored = found[0];
    const bus_expense *was = loadedFee(direction, feeNo);
    // The comparison is with the fee as this list loaded it; the record just read stands in only
    // when there is no loaded copy.
    const core::ShownRow shown = ShownFeeRecord(was ? *was : stored, QStringLiteral("费用 %1").arg(feeNo));
    // The question is handed over instead of being asked here, so it comes after the fee has been
    // compared with what was shown. The callback does the deleting and fills in the reason when it
    // fails.
    const core::PressResult done =
        core::PressOnShownRow(QStringLiteral("删除"), shown, [&stored, &feeNo](QString &reason) {
            if (stored.ChkWhetherCanDel(stored) && stored.DeleteWithRatesAndWriteOffs(feeNo))
                return true;
            reason = stored.lastError().message;
            return false;
        }, ask);
    // The user said no at the question, so there is nothing to report and the row stays.
    if (done.outcome == core::PressResult::Declined)
        return;
    if (!done.done()) {
        // Whether the delete stands is not known: said alone; the list is
        // read back once the server tells.
        m_savedSide = direction;
        if (!m_stored.outcomeUnknown(QStringLiteral("费用 %1的删除").arg(feeNo), {}, kEditInfoTitle))
            ui::showMessage(done.message, ui::Icon::Warning, QStringLiteral("提示"));
        return;
    }
    // The copy leaves together with the row, so that m_loadedFees matches the list. The pointer
    // taken from loadedFee above is not valid after this.
    auto &copies = m_loadedFees[direction];
    copies.erase(std::remove_if(copies.begin(), copies.end(),
                                [&](const bus_expense &f) {
                                    return f.ExpenseID().trimmed().compare(feeNo, Qt::CaseInsensitive) == 0;
                                }),
                 copies.end());
    // The removal works on the active row, so the row chosen at the start is made active again
    // after the dialogs; the column is at least 1 because 0 is no data column.
    g->setActiveCell(std::max(g->ActiveCol(), 1), row);
    core::DeleteActiveSpreadRow(g);
    ShowProfitSummary();
}

void ShowCombinedFees(QWidget *parent, spread::SpreadGrid *mainList)
{
    // The window is modeless and frees itself when closed, so no pointer to it is kept.
    auto *w = new frmFeeEdit(parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowFlag(Qt::Window);
    // The main list's job when it shows one; else the user types one.
    const int row = mainList ? mainList->ActiveRow() : 0;
    // A missing list, row or column gives 0 and so an empty job number. The window then opens
    // without a job, and AddGridRow does nothing until one is entered.
    const int c = mainList ? mainList->columnOfField(QStringLiteral("工作号")) : 0;
    w->strYWLSH = row > 0 && c > 0 ? mainList->GetText(c, row).trimmed() : QString();
    // The job number must be set before this call, which reads the client and the lists by it; the
    // window is shown once it is filled.
    w->startCombined();
    w->show();
}

} // namespace vt::fees
