/*
 * Shows the accounts as a tree of categories and first-level accounts beside a searchable list,
 * with commands to add, edit, delete and export them. A tree click or a search stores its choice
 * in m_filter and m_filterText, and Data_Load builds the list's query from that pair, so a later
 * reload keeps the choice. Adding and editing open frmKM, whose afterSave reloads the list while
 * that dialog is still open. Edit and delete take only the code from the selected row and ask the
 * database about the account again before going on.
 */
#include "client/ledger/frmKMLB.h"

#include "client/core/CommandKeys.h"
#include "client/core/BusyCursor.h"
#include "client/core/LoginSession.h"
#include "client/core/OnePress.h"
#include "client/core/Rights.h"
#include "client/core/TypingPause.h"
#include "client/grid/GridExport.h"
#include "client/grid/ListLoader.h"
#include "client/grid/ShownListRow.h"
#include "client/ledger/LedgerRecords.h"
#include "client/ledger/frmKM.h"
#include "platform/db/LikePattern.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::ledger {

namespace {

void kmlbError(const QString &text) { ui::showMessage(text, ui::Icon::Critical, ui::kDefaultTitle); }

// These captions are the list's headings and also the names by which columnOfField finds the
// columns. Data_Load spells the code's caption out once more in rowsOfKey, so a change here has to
// be made there too.
const QString kKmlbCode = QStringLiteral("科目代码");
const QString kKmlbName = QStringLiteral("科目名称");

// The account list's columns, each over f_km.
const std::vector<grid::ListColumn> &accountColumns()
{
    // Built once and shared by Data_Load and DeleteAccount, so the row shown and the row compared
    // before a deletion have the same columns.
    static const std::vector<grid::ListColumn> columns = {
        {QStringLiteral("kmdm"), kKmlbCode},          {QStringLiteral("kmmc"), kKmlbName},
        {QStringLiteral("zjm"), QStringLiteral("助记码")}, {QStringLiteral("kmlb"), QStringLiteral("科目类别")},
        {QStringLiteral("csz"), QStringLiteral("初始值")}, {QStringLiteral("bz"), QStringLiteral("备注")},
    };
    return columns;
}

} // namespace

frmKMLB::frmKMLB(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKMLB"));
    setWindowTitle(QStringLiteral("科目资料维护"));
    resize(1000, 600);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The buttons without a command (查询, 保存, 打印, the second 导出, 设置) are left out.
    // Each button's Alt letter, as the voucher list gives its buttons.
    const struct {
        const char *key, *caption, *tip;
        char alt;
    } buttons[] = {{"SX", "刷新", "刷新数据", 'R'}, {"XZ", "新增", "", 'N'},     {"XG", "修改", "", 'M'},
                   {"SC", "删除", "", 'D'},         {"CmdExp", "导出", "", 'E'}, {"TC", "关闭", "关闭窗口", 'X'}};
    for (const auto &b : buttons) {
        QAction *a = m_toolbar->addAction(QString::fromUtf8(b.caption));
        // The key becomes the action's object name, by which button() finds it, and is also what
        // runCommand receives.
        a->setObjectName(QString::fromLatin1(b.key));
        core::AddToolLetter(this, a, b.alt);
        if (*b.tip)
            a->setToolTip(QString::fromUtf8(b.tip));
        const QString key = QString::fromLatin1(b.key);
        connect(a, &QAction::triggered, this, [this, key] { runCommand(key); });
    }

    auto *splitter = new QSplitter(this);
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("科目资料:"), left));
    m_tvw = new QTreeWidget(left);
    m_tvw->setObjectName(QStringLiteral("tvw"));
    m_tvw->setHeaderHidden(true);
    leftLayout->addWidget(m_tvw);

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("快速检索："), right));
    m_search = new QLineEdit(right);
    m_search->setObjectName(QStringLiteral("TxtJS"));
    searchRow->addWidget(m_search, 1);
    rightLayout->addLayout(searchRow);
    m_dg = new spread::SpreadGrid(right);
    m_dg->setObjectName(QStringLiteral("dg"));
    m_dg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dg->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dg->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter catches Return in the list, which opens the account as a double click does.
    m_dg->installEventFilter(this);
    rightLayout->addWidget(m_dg, 1);
    m_count = new QLabel(right);
    m_count->setObjectName(QStringLiteral("lblCount"));
    rightLayout->addWidget(m_count);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 760});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar);
    layout->addWidget(splitter, 1);

    // Disabled buttons do not cover everything: a double click or Return reaches EditAccount
    // directly, so the commands ask for the right again.
    const bool may = core::HasCmdRight(QStringLiteral("00110005"), QStringLiteral("N"));
    for (const char *key : {"XZ", "XG", "SC"})
        button(QString::fromLatin1(key))->setEnabled(may);

    // itemClicked comes from the mouse only, so BuildTree can set the current item without
    // starting a load.
    connect(m_tvw, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { onTreeClick(item); });
    m_typingPause = core::SearchAfterTypingPause(m_search, [this] { searchNow(); });
    m_search->installEventFilter(this);
    connect(m_dg, &QAbstractItemView::doubleClicked, this, [this] { EditAccount(); });

    core::BusyCursor busy;
    BuildTree();
    Data_Load();
}

// Stops the waiting timer first; otherwise a search started with Return would run a second time
// when the pause ends.
void frmKMLB::searchNow()
{
    m_typingPause->stop();
    m_filter = Filter::Search;
    m_filterText = m_search->text();
    Data_Load();
}

// True from typing until the search has run or a tree click has replaced it, as both stop the
// timer.
bool frmKMLB::searchPending() const { return m_typingPause->isActive(); }

// Return is consumed in both places, so it does not go on to the dialog, where it could press a
// default button. In the list it needs an active row; without one the key is handled as usual.
bool frmKMLB::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            searchNow();
            return true;
        }
    }
    if (watched == m_dg && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_dg->ActiveRow() > 0) {
            EditAccount();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Null for an unknown key. The constructor uses the result unchecked for XZ, XG and SC, so those
// keys must stay in its button table.
QAction *frmKMLB::button(const QString &key) const
{
    for (QAction *a : m_toolbar->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// Builds three levels: the root, the categories and the accounts with three-character codes.
// onTreeClick tells the kinds of node apart by this depth alone, so another level would change
// what a click means.
void frmKMLB::BuildTree()
{
    m_tvw->clear();
    auto *root = new QTreeWidgetItem(m_tvw, {QStringLiteral("科目")});
    if (!core::IsConnected())
        return;
    auto categories = core::Db().query(QStringLiteral("SELECT lbmc FROM f_kmlb ORDER BY lower(lbdm::text)"));
    // Longer codes are left out of the tree; a click on their first-level account lists them.
    auto accounts = core::Db().query(QStringLiteral("SELECT kmdm, kmmc, kmlb FROM f_km WHERE length(kmdm) = 3 ORDER BY lower(kmdm::text)"));
    if (!categories || !accounts) {
        kmlbError(core::Db().lastError().message);
        return;
    }
    for (categories->moveFirst(); !categories->eof(); categories->moveNext()) {
        const QString name = categories->text(QStringLiteral("lbmc"));
        auto *cat = new QTreeWidgetItem(root, {name});
        // The accounts are read once and walked from the start for each category. An account whose
        // category matches no name, case aside, gets no node and is found only in the list.
        for (accounts->moveFirst(); !accounts->eof(); accounts->moveNext())
            if (accounts->text(QStringLiteral("kmlb")).compare(name, Qt::CaseInsensitive) == 0)
                new QTreeWidgetItem(cat, {accounts->text(QStringLiteral("kmdm")) + QLatin1Char(' ')
                                          + accounts->text(QStringLiteral("kmmc"))});
    }
    m_tvw->setCurrentItem(root);
    root->setExpanded(true);
}

void frmKMLB::onTreeClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // The node chosen after typing wins over the search still waiting.
    m_typingPause->stop();
    // No parent means the root, a parent without a parent means a category, and anything deeper is
    // an account.
    if (!item->parent()) {
        m_filter = Filter::All;
        m_filterText.clear();
    } else if (!item->parent()->parent()) {
        m_filter = Filter::Category;
        m_filterText = item->text(0);
    } else {
        m_filter = Filter::Account;
        // The node's text is code, blank and name, so "101 现金" gives "101". This holds because
        // BuildTree takes only codes of length 3.
        m_filterText = item->text(0).left(3);
    }
    core::BusyCursor busy;
    Data_Load();
}

bool frmKMLB::Data_Load()
{
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("f_km");
    def.rowsOfKey = {{QStringLiteral("科目代码"), QStringLiteral("kmdm")}};
    def.objectName = QStringLiteral("frmKMLB");
    def.columns = accountColumns();
    // The condition that is always true lets each filter below add its part starting with AND.
    def.from = QStringLiteral(" FROM f_km WHERE 1 = 1");
    def.orderBy = grid::OrderByCaseless({QStringLiteral("kmdm")});
    def.searchColumns = {QStringLiteral("kmdm"), QStringLiteral("kmmc"), QStringLiteral("zjm")};
    def.errorOperation = QString();
    grid::ListRequest request;
    switch (m_filter) {
    case Filter::All:
        break;
    case Filter::Category:
        def.fixed = {QStringLiteral(" AND kmlb = ?"), {m_filterText}};
        break;
    case Filter::Account:
        // likeContains gives a pattern open at both ends, and mid(1) drops the leading wildcard so
        // that the code must start with the text. "101" becomes "101%", which finds 101 and
        // 1010001 but not 2101001.
        def.fixed = {QStringLiteral(" AND kmdm LIKE ?"), {db::likeContains(m_filterText).mid(1)}};
        break;
    case Filter::Search:
        request.searchText = m_filterText;
        break;
    }
    // The old columns go first, so the MaxCols check below sees only what this load set up.
    m_dg->setMaxCols(0);
    grid::ListLoader loader(def);
    const bool ok = loader.load(m_dg, request);
    if (ok && m_dg->MaxCols() >= 2) {
        m_dg->setColWidth(1, 16);
        m_dg->setColWidth(2, 28);
    }
    // A failed load shows a count of 0 and not the number from the load before.
    showCount(ok ? loader.rowsLoaded() : 0);
    return ok;
}

void frmKMLB::showCount(int rows)
{
    m_count->setText(QStringLiteral("【科目内容】共计：%1条记录").arg(rows));
}

// Empty when no data row is active or the column is not there; columns count from 1, and 0 means
// not found. Callers take an empty code as nothing selected.
QString frmKMLB::activeCell(const QString &caption) const
{
    const int row = m_dg->ActiveRow();
    const int col = m_dg->columnOfField(caption);
    if (row < 1 || row > m_dg->MaxRows() || col == 0)
        return {};
    // The code as stored, a blank it ends in included: the account is
    // found by it.
    if (caption == kKmlbCode)
        return core::ListedKey(m_dg, row, caption);
    return m_dg->GetText(col, row).trimmed();
}

void frmKMLB::runCommand(const QString &key)
{
    if (key == QLatin1String("SX")) {
        // Rebuilding the tree leaves m_filter alone, so the list is read again with the same
        // choice.
        core::BusyCursor busy;
        BuildTree();
        Data_Load();
    } else if (key == QLatin1String("XZ")) {
        if (!core::HasCmdRight(QStringLiteral("00110005"), QStringLiteral("N"))) {
            core::ShowNoRight();
            return;
        }
        frmKM dialog(this);
        dialog.mIsNew = true;
        // Runs after each save in the dialog, so accounts entered one after another show up in the
        // list behind it.
        dialog.afterSave = [this] { Data_Load(); };
        ui::runModal(dialog);
    } else if (key == QLatin1String("XG")) {
        EditAccount();
    } else if (key == QLatin1String("SC")) {
        DeleteAccount();
    } else if (key == QLatin1String("CmdExp")) {
        grid::ExportSpreadToExcel(m_dg, QString(), QString());
    } else if (key == QLatin1String("TC")) {
        close();
    }
}

// Loads the account afresh by its code, so the dialog starts from the stored values and not from
// what the list last showed.
void frmKMLB::EditAccount()
{
    const QString code = activeCell(kKmlbCode);
    if (code.isEmpty())
        return;
    if (!core::HasCmdRight(QStringLiteral("00110005"), QStringLiteral("N"))) {
        core::ShowNoRight();
        return;
    }
    F_KM account;
    bool found = false;
    if (!account.Load(code, found)) {
        kmlbError(account.lastError().message);
        return;
    }
    // Load succeeded but found no row: the account was deleted since the list was read, and the
    // reload takes its row away.
    if (!found) {
        ui::showMessage(QStringLiteral("科目“%1”已经不存在！").arg(code), ui::Icon::Warning);
        Data_Load();
        return;
    }
    frmKM dialog(this);
    dialog.setAccount(account);
    dialog.afterSave = [this] { Data_Load(); };
    ui::runModal(dialog);
}

// Keeps the selection by the code column. Before a list is loaded columnOfField can give 0, and
// max turns that into column 1.
bool frmKMLB::readBack()
{
    return core::ReloadKeepingRow(m_dg, std::max(m_dg->columnOfField(kKmlbCode), 1), [this] { return Data_Load(); });
}

// Checks for use and for a carried balance twice: here, to refuse before the user is asked
// anything, and again inside the press just before the deletion.
bool frmKMLB::DeleteAccount()
{
    if (!m_readBack.readyToWrite(ui::programTitle()))
        return false;
    const QString code = activeCell(kKmlbCode);
    if (code.isEmpty())
        return false;
    if (!core::HasCmdRight(QStringLiteral("00110005"), QStringLiteral("N"))) {
        core::ShowNoRight();
        return false;
    }
    F_KM account;
    const auto used = account.IsUsed(code);
    // No value is a failed query and ends the deletion; only a definite "not used" goes on.
    if (!used) {
        kmlbError(account.lastError().message);
        return false;
    }
    if (*used) {
        ui::showMessage(QStringLiteral("该科目已经发生金额，不能删除！"), ui::Icon::Warning, ui::programTitle());
        return false;
    }
    const auto carried = account.CarriedBalance(code, true);
    if (!carried) {
        kmlbError(account.lastError().message);
        return false;
    }
    if (!carried->isEmpty()) {
        ui::showMessage(*carried + QStringLiteral("，不能删除！"), ui::Icon::Warning, ui::programTitle());
        return false;
    }
    const QString name = activeCell(kKmlbName);
    // The account as the list shows it: one another desk changed since is
    // named and kept, one gone is said; amounts booked on it meanwhile
    // refuse.
    grid::ListDefinition def;
    def.columns = accountColumns();
    const core::ShownRow shown = grid::ShownListRow(m_dg, m_dg->ActiveRow(), def, QStringLiteral("科目 %1").arg(code),
                                                    QStringLiteral("f_km"), {QStringLiteral("kmdm")}, {code});
    // Returns false with the reason in why, or true once the row is deleted. A fresh record is
    // used so that its lastError belongs to these queries.
    core::PressResult done = core::PressOnShownRow(QStringLiteral("删除"), shown, [&code](QString &why) {
        F_KM gone;
        const auto usedNow = gone.IsUsed(code);
        // Refuses both when the query fails and when the account is in use; the line below picks
        // the message by whether there is a value. The balance check works the same way.
        if (!usedNow || *usedNow) {
            why = usedNow ? QStringLiteral("该科目已经发生金额，不能删除！") : gone.lastError().message;
            return false;
        }
        const auto carriedNow = gone.CarriedBalance(code, true);
        if (!carriedNow || !carriedNow->isEmpty()) {
            why = carriedNow ? *carriedNow + QStringLiteral("，不能删除！") : gone.lastError().message;
            return false;
        }
        gone.dr = core::Record::ModeDefaults;
        // Only the code is set, as the deletion needs no other field of the account.
        gone.setKMDM(code);
        gone.dr = core::Record::ModeNormal;
        if (gone.Delete())
            return true;
        why = gone.lastError().message;
        return false;
    }, [&code, &name] { return ui::askYesNo(QStringLiteral("删除“%1 - %2”？").arg(code, name)); });
    if (!core::EndPress(m_readBack, done, QStringLiteral("科目 %1的删除").arg(code), {}, ui::programTitle())) {
        // A quiet result ends without a message from here; any other failure shows the text the
        // press brought back, such as the reason set in why.
        if (!done.quiet())
            kmlbError(done.message);
        return false;
    }
    return true;
}

} // namespace vt::ledger
