/*
 * Shows the sea rate list and runs its commands. Searches and refreshes both build a list
 * definition and pass it to run(), which adds the user's columns, loads the grid and remembers
 * definition and request, so that the same list can be read again after a delete or a layout
 * change. New and modify share openEntry(), which opens the entry window with the listed rate
 * numbers to step through. The rights are asked when the window opens, to enable the buttons, and
 * the writing commands ask again when they run.
 */
#include "client/rates/frmseaPrice.h"

#include "client/core/LoginSession.h"
#include "client/core/OnePress.h"
#include "client/grid/ShownListRow.h"
#include "client/core/Rights.h"
#include "client/grid/GridLayout.h"
#include "client/grid/GridSelectList.h"
#include "client/rates/RateWindowParts.h"
#include "client/rates/frmPrice.h"
#include "client/rates/frmseaDJCX.h"
#include "client/rates/frmseaYJSR.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QLabel>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace vt::rates {

namespace {

const QString kSeaPriceLayout = QStringLiteral("frmseaPrice");

} // namespace

frmseaPrice::frmseaPrice(QWidget *parent)
    : RateListWindow(QStringLiteral("frmseaPrice"), QStringLiteral("价格管理"), kSeaPriceLayout, parent)
{
    Check1 = new QCheckBox(QStringLiteral("只检索有效运价"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    addOption(Check1);
    m_new = addCommand("cmdNew", QStringLiteral("新增(&N)"));
    m_modify = addCommand("cmdModify", QStringLiteral("修改(&M)"));
    m_del = addCommand("cmdDel", QStringLiteral("删除(&D)"));
    m_search = addCommand("cmdSearch", QStringLiteral("查询(&S)"));

    // Asked once, as the window opens; refused when the rights cannot be read.
    const bool canWrite = core::HasCmdRight(kSeaRateModule, QStringLiteral("N"));
    m_new->setEnabled(canWrite);
    m_modify->setEnabled(canWrite);
    m_del->setEnabled(canWrite);
    m_search->setEnabled(core::HasCmdRight(kSeaRateModule, QStringLiteral("F")));
    finishCommands({{"New", "新增", m_new}, {"Modify", "修改", m_modify}, {"Del", "删除", m_del},
                    {"Search", "查询", m_search}},
                   core::HasCmdRight(kSeaRateModule, QStringLiteral("E")));

    connect(m_new, &QPushButton::clicked, this, &frmseaPrice::NewRate);
    connect(m_modify, &QPushButton::clicked, this, &frmseaPrice::ModifyRate);
    connect(m_del, &QPushButton::clicked, this, [this] { DeleteRate(); });
    connect(m_search, &QPushButton::clicked, this, [this] { cmdSearch(); });
    connect(Text1, &QLineEdit::editingFinished, this, &frmseaPrice::leaveRowLimit);

    // Lets eventFilter() see the Return key before the grid does.
    g1()->installEventFilter(this);
    g1()->SetText(0, 0, QStringLiteral("序号"));
    g1()->setMaxRows(0);
    // A double click follows the state of the modify button, so it opens nothing for a user
    // without the write right.
    connect(g1(), &QAbstractItemView::doubleClicked, this, [this] {
        if (m_modify->isEnabled())
            ModifyRate();
    });
    resize(1180, 640);
}

// On false the message has been shown and *limit is left alone, so callers just return. 0 is a
// valid limit and gives an empty list, see run().
bool frmseaPrice::rowLimit(int *limit) const
{
    const auto l = ParseRowLimit(Text1->text());
    if (!l || *l < 0) {
        ui::showMessage(QStringLiteral("显示最大记录应该是不小于0的整数！"), ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    *limit = *l;
    return true;
}

// Tidies the box when it is left: text that parses is written back as a plain number, anything
// else becomes 500. The sign is not tested here; rowLimit() turns a negative number down when a
// list is asked for.
void frmseaPrice::leaveRowLimit()
{
    const auto limit = ParseRowLimit(Text1->text());
    if (limit) {
        Text1->setText(QString::number(*limit));
        return;
    }
    // Kept before the box is overwritten, because the message quotes it.
    const QString typed = Text1->text();
    Text1->setText(QStringLiteral("500"));
    ui::showMessage(QStringLiteral("“%1”不是有效的记录数，已改为500。").arg(typed), ui::Icon::Critical,
                    ui::kDefaultTitle);
}

// Works on a copy of the definition. The one remembered for a reload stays free of the columns and
// of the added condition, so a repeated run picks up the current layout and does not append the
// condition twice.
bool frmseaPrice::run(const grid::ListDefinition &def, const grid::ListRequest &request)
{
    grid::ListDefinition shown = def;
    // A limit of 0 asks for no rows, yet the columns should still appear. The added text needs a
    // fixed condition that already starts with WHERE.
    if (shown.rowLimit == 0)
        shown.fixed.sql += QStringLiteral(" AND false");
    QStringList skipped;
    // The grid keeps its columns until the rows come, so a reload into the
    // same columns leaves the header as it is rather than building it anew.
    grid::ApplySpreadTextTip(g1());
    shown.columns = grid::BuildGridSelectColumns(nullptr, shown.objectName, &skipped);
    if (shown.columns.empty()) {
        g1()->setMaxCols(0);
        ui::showMessage(QStringLiteral("请设置配置文件！"), ui::Icon::Warning, QString());
        return false;
    }
    grid::ListLoader loader(shown);
    // Stored before loading, so a list that failed to load can be read again later. A missing
    // column layout returns above and leaves the earlier list remembered. When readBack() passes
    // m_lastDef itself, the assignment changes nothing.
    m_lastDef = def;
    m_lastRequest = request;
    lblCount->setText(QStringLiteral("0"));
    const bool ok = loader.load(g1(), request);
    // Nothing read: no columns either, as before a first search.
    if (!ok && g1()->MaxRows() == 0)
        g1()->setMaxCols(0);
    lblCount->setText(QString::number(g1()->MaxRows()));
    return ok;
}

bool frmseaPrice::Search(const grid::ListFilter &condition)
{
    int limit = 0;
    if (!rowLimit(&limit))
        return false;
    grid::ListRequest request;
    request.condition = condition;
    return run(SeaRateListDefinition(limit, Check1->isChecked(), false), request);
}

// The button is tested here too, because the method is public and can be called without a click.
bool frmseaPrice::cmdSearch()
{
    if (!m_search->isEnabled())
        return false;
    frmseaDJCX q(this);
    if (ui::runModal(q) != QDialog::Accepted)
        return false;
    return Search({q.condition().text, q.condition().params});
}

// Runs without the query dialog's condition, so after a save the list is no longer narrowed by the
// last search, and this wider list becomes the one that later reloads repeat.
bool frmseaPrice::DataSqlstring()
{
    int limit = 0;
    if (!rowLimit(&limit))
        return false;
    return run(SeaRateListDefinition(limit, Check1->isChecked(), true), {});
}

QString frmseaPrice::rateNumber(int row) const
{
    return ListRowKey(g1(), row, QStringLiteral("BH"), QStringLiteral("底价编号"));
}

// Opens the entry window on a new rate or on the current row. The window gets the numbers of all
// listed rows in grid order, with readerPos counted from 0: grid row 3 becomes position 2.
void frmseaPrice::openEntry(bool isNew)
{
    if (!core::CheckCmdRight(kSeaRateModule, QStringLiteral("N")))
        return;
    frmseaYJSR w(this);
    for (int r = 1; r <= g1()->MaxRows(); ++r)
        w.XReader << rateNumber(r);
    if (isNew) {
        w.mIsNew = true;
    } else {
        const int row = g1()->ActiveRow();
        const QString bh = rateNumber(row);
        if (bh.isEmpty())
            return;
        w.mIsNew = false;
        w.mBH = bh;
        w.readerPos = row - 1;
    }
    // Runs while the entry window is still open. The list behind it is refreshed, but the numbers
    // the window steps through remain those collected above.
    w.afterSave = [this] { DataSqlstring(); };
    w.Data_Load();
    ui::runModal(w);
}

void frmseaPrice::NewRate() { openEntry(true); }

void frmseaPrice::ModifyRate()
{
    if (g1()->MaxRows() < 1 || g1()->ActiveRow() < 1)
        return;
    openEntry(false);
}

// Rows are matched by the rate number, or by column 1 if the layout does not show that column.
// With no list loaded yet there is nothing to read, which counts as success.
bool frmseaPrice::readBack()
{
    return core::ReloadKeepingRow(g1(), std::max(g1()->columnOfField(QStringLiteral("底价编号")), 1),
                                  [this] { return !m_lastDef || run(*m_lastDef, m_lastRequest); });
}

// Deletes the current rate by its flag, after checking the state of the last read-back, the row,
// the right and the number, in that order. False covers a declined question as well as a failure.
bool frmseaPrice::DeleteRate()
{
    if (!m_readBack.readyToWrite(ui::kDefaultTitle))
        return false;
    const int row = g1()->ActiveRow();
    if (g1()->MaxRows() < 1 || row < 1)
        return false;
    if (!core::CheckCmdRight(kSeaRateModule, QStringLiteral("N")))
        return false;
    const QString bh = rateNumber(row);
    if (bh.isEmpty())
        return false;
    // The rate as the list shows it: one another desk changed since is
    // named and kept, one deleted since is said.
    core::ShownRow shown = grid::ShownListRow(g1(), row, m_lastDef ? *m_lastDef : SeaRateListDefinition(0, false, false),
                                              QStringLiteral("运价 %1").arg(bh), QStringLiteral("seae_dj"),
                                              {QStringLiteral("bh")}, {bh});
    // The record stays in the table after a delete, so the flag value, not a missing row, tells
    // that the rate is gone.
    shown.goneColumn = QStringLiteral("sc");
    shown.goneValue = QStringLiteral("1");
    // The work holds bh by reference and must therefore run before this method returns. The
    // question is handed over as a function, so PressOnShownRow() decides when to ask it.
    core::PressResult done = core::PressOnShownRow(
        QStringLiteral("删除"), shown, core::RecordWork<seaclsE_DJ>([&bh](seaclsE_DJ &rate) {
            rate.setBH(bh);
            return rate.SoftDelete(core::login().userName);
        }),
        [] { return ui::askYesNo(QStringLiteral("删除当前运价数据？"), ui::kDefaultTitle, ui::Icon::Question); });
    // A quiet result ends the command without a message box.
    if (!core::EndPress(m_readBack, done, QStringLiteral("运价 %1的删除").arg(bh))) {
        if (!done.quiet())
            ui::showMessage(done.message, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    return true;
}

// Before the first search there is no list to repeat, and the new layout is picked up by the next
// run().
void frmseaPrice::reloadAfterLayout()
{
    if (m_lastDef)
        run(*m_lastDef, m_lastRequest);
}

// Return and the keypad's Enter open the current rate. The key is consumed, so the dialog does not
// also take it as a press of its default button.
bool frmseaPrice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == g1() && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && m_modify->isEnabled()) {
            ModifyRate();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vt::rates
