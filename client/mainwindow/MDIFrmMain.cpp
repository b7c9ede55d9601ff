#include "client/mainwindow/MDIFrmMain.h"

#include "client/mainwindow/AdminDataOpeners.h"
#include "client/mainwindow/AdminUserOpeners.h"
#include "client/mainwindow/BaseDataOpeners.h"
#include "client/mainwindow/BillOpeners.h"
#include "client/mainwindow/CustomerOpeners.h"
#include "client/mainwindow/DesignerOpeners.h"
#include "client/mainwindow/WorkflowOpeners.h"
#include "client/mainwindow/BillPartOpeners.h"
#include "client/mainwindow/FeeOpeners.h"
#include "client/mainwindow/RateOpeners.h"
#include "client/mainwindow/InvoiceOpeners.h"
#include "client/mainwindow/SettlementOpeners.h"
#include "client/mainwindow/JobSatelliteOpeners.h"
#include "client/mainwindow/JobOpeners.h"
#include "client/mainwindow/ModuleCodes.h"
#include "client/mainwindow/SystemOpeners.h"
#include "client/mainwindow/ListSettingsOpeners.h"
#include "client/mainwindow/LedgerOpeners.h"
#include "client/mainwindow/ReportOpeners.h"
#include "client/mainwindow/CargoOpeners.h"
#include "client/listsettings/ListSettingsData.h"

#include "client/basedata/FrmSearch.h"
#include "client/core/UnsavedWork.h"

#include "client/core/AfterPaint.h"
#include "client/core/BaseSettings.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "client/core/Rights.h"
#include "client/core/FrmLogin.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/core/WebLinks.h"
#include "client/grid/GridExport.h"
#include "client/grid/GridLayout.h"
#include "client/grid/GridSelectList.h"
#include "client/grid/ListLoader.h"
#include "client/jobs/FrmConsign.h"
#include "client/jobs/mdlConsign.h"
#include "platform/db/SqlIdentifier.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <utility>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::mainwindow {

namespace mc = modules;
namespace tk = treekeys;

namespace {

const QString kMainAllStates = QStringLiteral("(全部)");
const QString kMainJobNumberCaption = QStringLiteral("工作号");

// Tool-bar buttons in the bar's order; 109 begins a group.
struct MainToolButton {
    int id;
    const char *caption;
    QStyle::StandardPixmap icon;
};
const MainToolButton kMainToolButtons[] = {
    {100, "新增", QStyle::SP_FileIcon},          {121, "查询", QStyle::SP_FileDialogContentsView},
    {108, "删除", QStyle::SP_TrashIcon},         {206, "导出", QStyle::SP_DialogSaveButton},
    {101, "设置", QStyle::SP_FileDialogDetailedView}, {118, "帮助", QStyle::SP_DialogHelpButton},
    {148, "主页", QStyle::SP_DirHomeIcon},       {109, "密码", QStyle::SP_DialogApplyButton},
};

// The business type of each job list; the fee list shows every type.
QString mainBusinessTypeOf(const QString &code)
{
    static const QHash<QString, QString> types = {
        {mc::AirExport, QStringLiteral("空运出口")}, {mc::AirImport, QStringLiteral("空运进口")},
        {mc::SeaExport, QStringLiteral("海运出口")}, {mc::SeaImport, QStringLiteral("海运进口")},
        {mc::FeeList, QStringLiteral("全部")},
    };
    return types.value(code);
}

// The job tables a list may read, joined only when the list names them.
std::vector<grid::ListJoin> mainJobJoins()
{
    return {
        {QStringLiteral("a_fyxx2"), QStringLiteral(" LEFT JOIN A_FYXX2 ON A_FYXX2.YWLSH = A_WTJH2.YWLSH AND A_FYXX2.TYPE = 1")},
        {QStringLiteral("a_qtxx"), QStringLiteral(" LEFT JOIN A_QTXX ON A_QTXX.YWLSH = A_WTJH2.YWLSH")},
        {QStringLiteral("a_fwxx"), QStringLiteral(" LEFT JOIN A_FWXX ON A_FWXX.YWLSH = A_WTJH2.YWLSH")},
        // The job's stuffing summary (sea jobs).
        {QStringLiteral("tb_sea_containerup_header"),
         QStringLiteral(" LEFT JOIN TB_Sea_ContainerUp_Header ON TB_Sea_ContainerUp_Header.vYWGZH = A_WTJH2.YWLSH")},
    };
}

const QString kMainJobFrom = QStringLiteral(" FROM A_WTJH2 INNER JOIN A_GZZB ON A_GZZB.YWLSH = A_WTJH2.YWLSH");

QHash<int, MDIFrmMain::Handler> &mainMenuHandlers()
{
    static QHash<int, MDIFrmMain::Handler> h;
    return h;
}
QHash<QString, MDIFrmMain::Handler> &mainTreeHandlers()
{
    static QHash<QString, MDIFrmMain::Handler> h;
    return h;
}
MDIFrmMain::Handler &mainJobWindowHandler()
{
    static MDIFrmMain::Handler h;
    return h;
}

MDIFrmMain::Handler &mainListSettingsHandler()
{
    static MDIFrmMain::Handler h;
    return h;
}
MDIFrmMain::Handler &mainSearchFieldsHandler()
{
    static MDIFrmMain::Handler h;
    return h;
}
MDIFrmMain::Handler &mainBillWindowHandler()
{
    static MDIFrmMain::Handler h;
    return h;
}

void mainNotYet() { core::ShowNotInThisVersion(); }

const int kMainDeleteId = 108;

} // namespace

void MDIFrmMain::setMenuHandler(int id, Handler handler) { mainMenuHandlers().insert(id, std::move(handler)); }
void MDIFrmMain::setTreeHandler(const QString &key, Handler handler)
{
    mainTreeHandlers().insert(key, std::move(handler));
}
void MDIFrmMain::setJobWindowHandler(Handler handler) { mainJobWindowHandler() = std::move(handler); }
void MDIFrmMain::setListSettingsHandler(Handler handler) { mainListSettingsHandler() = std::move(handler); }
void MDIFrmMain::setSearchFieldsHandler(Handler handler) { mainSearchFieldsHandler() = std::move(handler); }
void MDIFrmMain::setBillWindowHandler(Handler handler) { mainBillWindowHandler() = std::move(handler); }

namespace {
QHash<QString, MDIFrmMain::Handler> &mainListCommandHandlers()
{
    static QHash<QString, MDIFrmMain::Handler> h;
    return h;
}
QString mainListCommandKey(const QString &listObject, int id) { return listObject + QLatin1Char('#') + QString::number(id); }
} // namespace

void MDIFrmMain::setListCommandHandler(const QString &listObject, int id, Handler handler)
{
    mainListCommandHandlers().insert(mainListCommandKey(listObject, id), std::move(handler));
}

MDIFrmMain::MDIFrmMain(QWidget *parent) : MDIFrmMain(FrameOnly{}, parent)
{
    loadForUser();
}

MDIFrmMain::MDIFrmMain(FrameOnly, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIFrmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    registerAdminDataOpeners();
    registerAdminUserOpeners();
    registerBaseDataOpeners();
    registerCustomerOpeners();
    registerDesignerOpeners();
    registerWorkflowOpeners();
    registerBillPartOpeners();
    registerJobSatelliteOpeners();
    registerBillOpeners();
    registerJobOpeners();
    registerSystemOpeners();
    registerListSettingsOpeners();
    registerLedgerOpeners();
    registerFeeOpeners();
    registerReportOpeners();
    registerRateOpeners();
    registerInvoiceOpeners();
    registerSettlementOpeners();
    registerCargoOpeners();
    buildFrame();
    BuildToolBar();
    SetColorSystemTheme(1);
    resize(1280, 720);
}

void MDIFrmMain::loadForUser()
{
    ShowCaptionAndStatus();
    BuildMenuBar();
    // The filter is filled before the tree opens the first list, so that
    // the list loads once.
    LoadStateFilter();
    BuildNavigationTree();
}

namespace {
bool g_mainFirstListAfterPaint = false;
}

void MDIFrmMain::setFirstListAfterPaint(bool after) { g_mainFirstListAfterPaint = after; }

void MDIFrmMain::loadFirstListAfterPaint(const QString &key)
{
    m_firstListKey = key;
    core::AfterFirstPaint({this, m_grid->viewport()}, [this] {
        const QString pending = std::exchange(m_firstListKey, QString());
        if (!pending.isEmpty())
            selectTreeNode(pending);
    });
}

MDIFrmMain::~MDIFrmMain()
{
    if (m_tray)
        m_tray->hide();
}

void MDIFrmMain::buildFrame()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        bar->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }

    auto *splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("SSSplitter1"));
    m_tree = new QTreeWidget(splitter);
    m_tree->setObjectName(QStringLiteral("tvwMenu"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(180);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { OpenTreeNode(); });

    m_frame = new QWidget(splitter);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    auto *v = new QVBoxLayout(m_frame);
    v->setContentsMargins(4, 4, 4, 4);
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("业务状态"), m_frame));
    m_comboState = new QComboBox(m_frame);
    m_comboState->setObjectName(QStringLiteral("ComboState"));
    m_comboState->setMinimumWidth(140);
    h->addWidget(m_comboState);
    h->addSpacing(16);
    h->addWidget(new QLabel(QStringLiteral("查询条件:"), m_frame));
    m_search = new QLineEdit(m_frame);
    m_search->setObjectName(QStringLiteral("txtSearchCondiction"));
    m_search->setMinimumWidth(220);
    h->addWidget(m_search);
    m_searchAttr = new QPushButton(QStringLiteral("模糊查询项目"), m_frame);
    m_searchAttr->setObjectName(QStringLiteral("sxbSearchAttr"));
    h->addWidget(m_searchAttr);
    h->addStretch(1);
    v->addLayout(h);
    m_grid = new spread::SpreadGrid(m_frame);
    m_grid->setObjectName(QStringLiteral("Grid"));
    // A list is read, not edited: a click selects the whole row and a
    // header click sorts by that column.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_grid, &spread::SpreadGrid::HeaderClick, this, [this](int col) {
        if (m_grid->MaxRows() > 0) {
            core::SortSpreadByColumn(m_grid, col);
            // Rows in another order than the statement's: a save reloads.
            m_stateList = {};
        }
    });
    v->addWidget(m_grid, 1);
    // The row count follows the list whoever fills it (a search window
    // refills the bill list too).
    connect(m_grid->model(), &QAbstractItemModel::modelReset, this, [this] { showListStatus(); });
    connect(m_grid->model(), &QAbstractItemModel::rowsInserted, this, [this] { showListStatus(); });
    connect(m_grid->model(), &QAbstractItemModel::rowsRemoved, this, [this] { showListStatus(); });
    // The list's menu: the export window with its text and formatted forms.
    m_gridMenu = new QMenu(this);
    m_gridMenu->setObjectName(QStringLiteral("mnuGrid"));
    QAction *exportAs = m_gridMenu->addAction(QStringLiteral("导出为文本或格式化Excel(&X)..."));
    exportAs->setObjectName(QStringLiteral("mnuExportAs"));
    connect(exportAs, &QAction::triggered, this, [this] {
        grid::Frmat w(this);
        w.m_spdData = m_grid;
        ui::runModal(w);
    });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &MDIFrmMain::showGridMenu);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 1060});
    setCentralWidget(splitter);

    connect(m_comboState, &QComboBox::currentTextChanged, this, [this] {
        if (!m_loadingFilter)
            ComboState_Change();
    });
    connect(m_search, &QLineEdit::returnPressed, this, &MDIFrmMain::searchEnter);
    // Choosing the fuzzy-search fields is a dialog of the layout settings.
    connect(m_searchAttr, &QPushButton::clicked, this, [this] {
        if (mainSearchFieldsHandler())
            mainSearchFieldsHandler()(*this);
        else
            mainNotYet();
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { gridDoubleClick(i.column() + 1, i.row() + 1); });
    connect(m_grid, &spread::SpreadGrid::ColWidthChange, this,
            [this](int col) { grid::SaveColumnWidth(m_grid, col, m_listObject); });
}

void MDIFrmMain::ShowCaptionAndStatus()
{
    // The company of the company information, as every print heads with;
    // the installation's setting only while none is recorded.
    const QString company = core::LookupValue(QStringLiteral("inf_baseinf"), QStringLiteral("id"), QStringLiteral("cname"),
                                              QStringLiteral("1"));
    setWindowTitle(company.isEmpty() ? core::ClsBaseinf().sCname : company);
    m_panels[0]->setText(QStringLiteral("当前帐套：") + core::login().accountSetName + QStringLiteral(" 当前操作：")
                         + core::LookupValue(QStringLiteral("inf_ModeHead"), QStringLiteral("code"),
                                             QStringLiteral("Cname"), QStringLiteral("HYCZ")));
    m_panels[1]->setText(QStringLiteral("当前用户：") + core::login().userName);
}

QLabel *MDIFrmMain::statusPanel(int index) const
{
    return (index >= 1 && index <= 3) ? m_panels[index - 1] : nullptr;
}

void MDIFrmMain::SetColorSystemTheme(int theme) { m_theme = theme; }

QString MDIFrmMain::GetRole() const
{
    if (!core::IsConnected())
        return {};
    const QVariant v =
        core::Db().scalar(QStringLiteral("SELECT rolecode FROM inf_user WHERE userid = ? AND nullity = 1"),
                          {core::login().userId});
    QStringList parts;
    for (int id : core::SplitRoleCode(v.toString()))
        parts << QLatin1Char('\'') + QString::number(id) + QLatin1Char('\'');
    return parts.join(QLatin1Char(','));
}

// The granted items of the menu bar (tree false) or the tree (tree true),
// with the groups and roots above them, in code order. Only live roles,
// commands and modules grant.
static std::optional<db::Recordset> mainGrantedItems(bool tree)
{
    if (!core::login().connection)
        return std::nullopt;
    const QVariant rc =
        core::Db().scalar(QStringLiteral("SELECT rolecode FROM inf_user WHERE userid = ? AND nullity = 1"),
                          {core::login().userId});
    QStringList ids;
    for (int id : core::SplitRoleCode(rc.toString()))
        ids << QString::number(id);
    if (ids.isEmpty())
        return db::Recordset();
    // A tree node shows its module's name, unless another granted node
    // has the same module: then each shows its own, so no two read alike.
    const QString sql = QStringLiteral(
        "WITH granted AS ("
        " SELECT DISTINCT d.code, d.cname AS own, %1 AS cname, d.memuid, d.moducode"
        "   FROM inf_qxtemp b"
        "   JOIN inf_role r ON r.codeid = b.roleid AND r.yx = 1"
        "   JOIN inf_modecmd a ON a.codeid = b.cmdcodeid AND a.yx = 1"
        "   JOIN inf_mode c ON c.code = a.modecode AND c.yx = 1"
        "   JOIN bus_modue d ON d.moducode = c.code AND d.xm = 1"
        "  WHERE b.roleid = ANY (string_to_array(?, ',')::integer[])"
        "    AND (upper(left(d.code::text, 1)) IN ('C', 'H', 'J')) = ?)"
        " SELECT code, CASE WHEN count(*) OVER (PARTITION BY moducode) > 1 THEN own ELSE cname END AS cname, memuid"
        "   FROM granted"
        " UNION SELECT m.code, m.cname, m.memuid FROM bus_modue m"
        "  WHERE m.code IN (SELECT left(code::text, 3) FROM granted) AND length(m.code) = 3"
        " UNION SELECT m.code, m.cname, m.memuid FROM bus_modue m"
        "  WHERE m.code IN (SELECT left(code::text, 1) FROM granted) AND length(m.code) = 1"
        " ORDER BY 1")
                            .arg(tree ? QStringLiteral("c.cname") : QStringLiteral("d.cname"));
    return core::Db().query(sql, {ids.join(QLatin1Char(',')), tree});
}

// Why the grants could not be read; there may be no connection at all.
static QString mainGrantError()
{
    if (!core::login().connection)
        return QStringLiteral("数据库连接未打开");
    return core::Db().lastError().message;
}

void MDIFrmMain::BuildMenuBar()
{
    menuBar()->clear();
    m_menuActions.clear();
    auto rs = mainGrantedItems(false);
    if (!rs) {
        ui::showMessage(mainGrantError(), ui::Icon::Warning, ui::kDefaultTitle);
    } else {
        QMenu *current = nullptr;
        bool group = false;
        for (int r = 0; r < rs->recordCount(); ++r) {
            const QString code = rs->at(r, 0).toString().trimmed();
            const QString caption = rs->at(r, 1).toString().trimmed();
            if (code.size() == 1) {
                current = menuBar()->addMenu(caption);
                current->setObjectName(QStringLiteral("menu_") + code);
                group = false;
            } else if (code.size() == 3) {
                group = true;
            } else if (current) {
                if (group && !current->isEmpty())
                    current->addSeparator();
                group = false;
                QAction *a = current->addAction(caption);
                const int id = rs->at(r, 2).toString().trimmed().toInt();
                a->setData(id);
                a->setObjectName(QStringLiteral("cmd_") + QString::number(id));
                connect(a, &QAction::triggered, this, [this, id] { executeCommand(id); });
                m_menuActions << a;
            }
        }
    }
    QMenu *userMenu = menuBar()->addMenu(QStringLiteral("用户信息"));
    userMenu->setObjectName(QStringLiteral("menu_user"));
    userMenu->addAction(QStringLiteral("更改用户"), this, &MDIFrmMain::changeUser)
        ->setObjectName(QStringLiteral("user_change"));
    userMenu->addAction(QStringLiteral("修改密码"), this, [this] { executeCommand(109); })
        ->setObjectName(QStringLiteral("user_password"));
    userMenu->addAction(QStringLiteral("登录系统"), this, &MDIFrmMain::changeUser)
        ->setObjectName(QStringLiteral("user_login"));
    userMenu->addAction(QStringLiteral("退出系统"), this, &MDIFrmMain::askExit)
        ->setObjectName(QStringLiteral("user_exit"));
}

void MDIFrmMain::changeUser()
{
    // Job windows with unsaved changes ask first; staying keeps this user.
    if (!closeJobWindows())
        return;
    // Another user signs in through the login window, which opens a new
    // main window; this one closes once the login is showing.
    auto *login = new core::FrmLogin();
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->show();
    close();
}

void MDIFrmMain::askExit()
{
    if (ui::askYesNo(QStringLiteral("是否退出系统？"), ui::kDefaultTitle, ui::Icon::Question))
        exitFromTray();
}

void MDIFrmMain::BuildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Standard"));
    m_toolBar->setObjectName(QStringLiteral("Standard"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setMovable(false);
    for (const MainToolButton &b : kMainToolButtons) {
        if (b.id == 109)
            m_toolBar->addSeparator();
        QAction *a = m_toolBar->addAction(style()->standardIcon(b.icon), QString::fromUtf8(b.caption));
        a->setData(b.id);
        a->setObjectName(QStringLiteral("tool_") + QString::number(b.id));
        const int id = b.id;
        connect(a, &QAction::triggered, this, [this, id] { executeCommand(id); });
        m_toolActions << a;
    }
}

void MDIFrmMain::BuildNavigationTree()
{
    m_tree->clear();
    auto rs = mainGrantedItems(true);
    if (!rs) {
        ui::showMessage(mainGrantError(), ui::Icon::Warning, ui::kDefaultTitle);
        return;
    }
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QHash<QString, QTreeWidgetItem *> byKey;
    QTreeWidgetItem *last = nullptr;
    for (int r = 0; r < rs->recordCount(); ++r) {
        const QString code = rs->at(r, 0).toString().trimmed();
        const QString text = rs->at(r, 1).toString().trimmed();
        QTreeWidgetItem *parent = nullptr;
        const QString lastKey = last ? last->data(0, Qt::UserRole).toString() : QString();
        const QChar first = code.isEmpty() ? QChar() : code.at(0).toUpper();
        if (code.size() == 1 || (code.size() == 3 && first != u'C' && first != u'B'))
            parent = nullptr;
        else if (last && code.size() > lastKey.size())
            parent = last;
        else if (last && code.size() == lastKey.size() - 1)
            parent = last->parent();
        else
            parent = byKey.value(code.left(code.size() - 2));
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, text);
        item->setData(0, Qt::UserRole, code);
        item->setIcon(0, closed);
        byKey.insert(code, item);
        last = item;
    }
    m_tree->expandAll();
    m_tag = m_listObject = mc::SeaExport;
    // The sea-export list comes first; without it the first job list there is.
    for (const QString &key : {tk::SeaExport, tk::AirExport, tk::SeaImport, tk::AirImport, tk::FeeList}) {
        if (g_mainFirstListAfterPaint) {
            for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
                if ((*it)->data(0, Qt::UserRole).toString().compare(key, Qt::CaseInsensitive) == 0) {
                    m_tree->setCurrentItem(*it);
                    loadFirstListAfterPaint(key);
                    return;
                }
        } else if (selectTreeNode(key)) {
            return;
        }
    }
    // Without any list the panel stays, empty and idle.
    m_listObject.clear();
    setListControls(false, false);
    showListStatus();
}

bool MDIFrmMain::selectTreeNode(const QString &key)
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString().compare(key, Qt::CaseInsensitive) == 0) {
            m_tree->setCurrentItem(*it);
            OpenTreeNode();
            return true;
        }
    return false;
}

QStringList MDIFrmMain::treeKeys() const
{
    QStringList keys;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        keys << (*it)->data(0, Qt::UserRole).toString();
    return keys;
}

QStringList MDIFrmMain::menuItemTexts() const
{
    QStringList out;
    for (QAction *top : menuBar()->actions()) {
        if (!top->menu() || top->text() == QStringLiteral("用户信息"))
            continue;
        for (QAction *a : top->menu()->actions())
            if (!a->isSeparator())
                out << top->text() + QLatin1Char('/') + a->text();
    }
    return out;
}

QAction *MDIFrmMain::menuAction(int id) const
{
    for (QAction *a : m_menuActions)
        if (a->data().toInt() == id)
            return a;
    return nullptr;
}

QAction *MDIFrmMain::toolAction(int id) const
{
    for (QAction *a : m_toolActions)
        if (a->data().toInt() == id)
            return a;
    return nullptr;
}

void MDIFrmMain::showGridMenu(const QPoint &pos)
{
    m_gridMenu->popup(m_grid->viewport()->mapToGlobal(pos));
}

bool MDIFrmMain::LoadStateFilter(const QString &flow)
{
    m_stateFlow = flow.isEmpty() ? mc::AirExport : flow;
    m_loadingFilter = true;
    m_comboState->clear();
    m_comboState->addItem(kMainAllStates);
    bool ok = core::IsConnected();
    if (ok) {
        auto rs = core::Db().query(QStringLiteral("SELECT \"状态名称\" FROM view_inf_businessflow"
                                                  " WHERE \"数据有效否\" = '有效' AND \"界面编号\" = ?"
                                                  " ORDER BY \"触发顺序\" ASC"),
                                   {m_stateFlow});
        if (rs) {
            for (int r = 0; r < rs->recordCount(); ++r)
                m_comboState->addItem(rs->at(r, 0).toString());
        } else {
            ok = false;
            ui::showProgramError(QStringLiteral("业务状态下拉列表加载失败!"), core::Db().lastError().code,
                                 core::Db().lastError().message);
        }
    }
    m_comboState->setCurrentIndex(0);
    m_loadingFilter = false;
    return ok;
}

void MDIFrmMain::setListControls(bool state, bool search)
{
    m_comboState->setEnabled(state);
    m_search->setEnabled(search);
    m_searchAttr->setEnabled(search);
}

void MDIFrmMain::OpenTreeNode()
{
    // A node opened before the first paint replaces the first list.
    m_firstListKey.clear();
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    const QString key = item->data(0, Qt::UserRole).toString().toUpper();
    static const QHash<QString, QString> lists = {
        {tk::AirExport, mc::AirExport}, {tk::AirImport, mc::AirImport},
        {tk::SeaExport, mc::SeaExport}, {tk::SeaImport, mc::SeaImport},
        {tk::FeeList, mc::FeeList},
    };
    // A node without a list (a group, a window) leaves the current list in
    // its place, so that the tree never takes the whole window.
    // The state filter holds the states of the flow the list follows.
    const bool billList = key == tk::AirExportBills || key == tk::SeaExportBills;
    if ((lists.contains(key) || billList) && (m_stateFlow == mc::BillFlow) != billList)
        LoadStateFilter(billList ? mc::BillFlow : QString());
    if (lists.contains(key)) {
        m_tag = m_listObject = lists.value(key);
        m_listCaption = item->text(0);
        setListControls(true, true);
        ComboState_Change();
    } else if (billList) {
        m_tag = key == tk::AirExportBills ? mc::AirExportBills : mc::SeaExportBills;
        m_listObject = mc::BillListLayout;
        m_listCaption = item->text(0);
        setListControls(true, true);
        ComboState_Change();
    } else if (key == tk::AccountList) {
        m_tag = m_listObject = mc::AccountList;
        m_listCaption = item->text(0);
        setListControls(false, false);
        grid::SetupSpreadColumns(mc::AccountSelectLayout, m_grid, 0, true, true);
        tidyListColumns();
        showListStatus();
    } else if (key == tk::InvoiceList) {
        m_tag = m_listObject = mc::InvoiceList;
        m_listCaption = item->text(0);
        m_search->setEnabled(false);
        m_searchAttr->setEnabled(false);
        grid::SetupSpreadColumns(m_listObject, m_grid, 0, true, true);
        tidyListColumns();
        mfnGridReload();
        showListStatus();
    } else if (key == tk::ExpenseList || key == tk::AmortizeList) {
        m_listObject = key == tk::ExpenseList ? mc::ExpenseList : mc::AmortizeList;
        m_listCaption = item->text(0);
        if (key == tk::ExpenseList)
            m_comboState->setEnabled(false);
        grid::SetupSpreadColumns(m_listObject, m_grid, 0, true, true);
        tidyListColumns();
        showListStatus();
    } else if (mainTreeHandlers().contains(key)) {
        mainTreeHandlers().value(key)(*this);
    } else if (key.size() == 5 || key == tk::Consolidation) {
        mainNotYet();
    }
    m_frame->show();
    updateCommandState();
}

void MDIFrmMain::reopenList()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    // Only a node that shows a list is opened again, never a window's node.
    static const QStringList listKeys = {tk::AirExport,      tk::AirImport,      tk::SeaExport,   tk::SeaImport,
                                         tk::FeeList,        tk::AirExportBills, tk::SeaExportBills,
                                         tk::AccountList,    tk::InvoiceList,    tk::ExpenseList, tk::AmortizeList};
    if (listKeys.contains(item->data(0, Qt::UserRole).toString().toUpper()))
        OpenTreeNode();
}

bool MDIFrmMain::isJobListCode(const QString &code) const
{
    return code == mc::SeaExport || code == mc::SeaImport || code == mc::AirExport || code == mc::AirImport;
}

void MDIFrmMain::updateCommandState()
{
    // Only the job lists delete; on the other lists the row's job number is
    // not the record the list shows.
    if (QAction *del = toolAction(kMainDeleteId))
        del->setEnabled(isJobListCode(m_listObject));
}

void MDIFrmMain::ComboState_Change()
{
    static const QStringList jobCodes = {mc::FeeList,   mc::AccountList, mc::FeeAudit, mc::SeaExport,
                                         mc::SeaImport, mc::AirExport,   mc::AirImport};
    m_activeFilter.clear();
    m_stateList = {};
    if (m_tag == mc::SeaExportBills || m_tag == mc::AirExportBills) {
        CommmfnGridReload();
        if (!m_search->text().isEmpty())
            m_activeFilter = QStringLiteral("查询条件：") + m_search->text();
    } else if (jobCodes.contains(m_tag)) {
        // A state change shows the state's whole list: the search box is
        // cleared so that it never claims a search the list does not show.
        m_search->clear();
        LoadJobList({}, 0);
        m_stateList = {m_tag, m_comboState->currentText(), m_grid->MaxRows(), m_grid->MaxCols()};
    } else {
        mfnGridReload();
    }
    showListStatus();
}

bool MDIFrmMain::mfnGridReload()
{
    const QString type = mainBusinessTypeOf(m_tag);
    if (!type.isEmpty())
        m_businessType = type;
    else if (m_tag == mc::InvoiceList)
        m_businessType = QStringLiteral("发票");
    return true;
}

void MDIFrmMain::LoadJobList(const ListCondition &condition, int mode)
{
    m_stateList = {};
    grid::ListDefinition used;
    const bool ok = fillJobList(m_grid, condition, mode != 1, &used);
    if (m_businessType == u"全部") {
        // The fee window's statement: the list's own, without its order clause.
        grid::ListDefinition plain = used;
        plain.orderBy.clear();
        grid::ListLoader builder(plain);
        QString sql;
        QVariantList values;
        grid::ListRequest request;
        request.condition = {condition.sql, condition.values};
        if (mode != 1 && m_comboState->currentText() != kMainAllStates)
            request.state = m_comboState->currentText().trimmed();
        if (builder.buildStatement(request, &sql, &values))
            m_feeListSql = {sql, values};
    }
    if (ok)
        tidyListColumns(false);
}

bool MDIFrmMain::fillJobList(spread::SpreadGrid *target, const ListCondition &condition, bool withState,
                             grid::ListDefinition *used)
{
    const QString type = mainBusinessTypeOf(m_tag);
    if (!type.isEmpty())
        m_businessType = type;
    grid::ListDefinition def;
    def.objectName = m_tag;
    grid::ListRequest request;
    request.condition = {condition.sql, condition.values};
    if (m_businessType == u"发票") {
        // Invoices with their amounts and fees; the state filter does not apply.
        def.from = QStringLiteral(
            " FROM bus_invoice INNER JOIN bus_InvoiceExpesneCal ON bus_InvoiceExpesneCal.aid = bus_invoice.aid"
            " LEFT JOIN bus_InvoiceExpense ON bus_InvoiceExpense.aid = bus_invoice.aid"
            " LEFT JOIN Bus_Expense ON Bus_Expense.expenseid = bus_InvoiceExpense.expenseid");
        def.fixed.sql = QStringLiteral(" WHERE 1 = 1");
    } else {
        def.from = kMainJobFrom;
        def.joins = mainJobJoins();
        def.fixed.sql = QStringLiteral(" WHERE A_GZZB.SC = 0");
        def.stateColumn = QStringLiteral("A_GZZB.GZHZTMC");
        if (withState && m_comboState->currentText() != kMainAllStates)
            request.state = m_comboState->currentText().trimmed();
        if (m_businessType != u"全部") {
            // The business type follows the other conditions, as the list's statement always had it.
            request.condition.sql += QStringLiteral(" AND A_GZZB.YWLX = ?");
            request.condition.values << m_businessType;
        }
        def.orderBy = QStringLiteral(" ORDER BY A_GZZB.GZH");
        // The job's cargo figures are kept as typed text.
        def.numberFields = {QStringLiteral("A_WTJH2.JS"), QStringLiteral("A_WTJH2.MZ"), QStringLiteral("A_WTJH2.TJ")};
    }
    grid::ListLoader loader(def);
    const bool ok = loader.load(target, request);
    if (used)
        *used = loader.definition();
    return ok;
}

void MDIFrmMain::refreshJobRow(const QString &jobNo)
{
    static const QStringList jobCodes = {mc::FeeList,   mc::AccountList, mc::FeeAudit, mc::SeaExport,
                                         mc::SeaImport, mc::AirExport,   mc::AirImport};
    const QString job = jobNo.trimmed();
    if (job.isEmpty() || !jobCodes.contains(m_tag) || m_businessType == u"发票")
        return;
    const int row = core::FindSpreadRowByField(m_grid, QStringLiteral("工作号"), job);
    if (row <= 0)
        return;
    spread::SpreadGrid fresh;
    if (!fillJobList(&fresh, {QStringLiteral(" AND A_GZZB.YWLSH = ?"), {job}}, false))
        return;
    if (fresh.MaxRows() < 1) {
        // The job is gone (deleted from its window): its rows leave the list.
        const int col = m_grid->columnOfField(kMainJobNumberCaption);
        for (int r = m_grid->MaxRows(); col > 0 && r >= 1; --r)
            if (m_grid->GetText(col, r).trimmed() == job)
                m_grid->deleteRows(r, 1);
        showListStatus();
        return;
    }
    // A job with several rows (one per fee or invoice) keeps the list as
    // it is: which of its rows changed is not known.
    if (fresh.MaxRows() > 1)
        return;
    for (int c = 1; c <= m_grid->MaxCols(); ++c) {
        const int from = fresh.columnOfField(m_grid->DataField(c));
        if (from > 0)
            m_grid->SetText(c, row, fresh.GetText(from, 1));
    }
    m_grid->setActiveCell(1, row);
}

void MDIFrmMain::refreshAfterJobSave(const QString &jobNo)
{
    // A reload of the same list would change only the saved job's row:
    // nothing else filled the grid since, no search or query narrows it.
    const QString job = jobNo.trimmed();
    const bool sameList = !job.isEmpty() && m_stateList.rows >= 0 && m_stateList.tag == m_tag
                       && m_stateList.state == m_comboState->currentText() && m_stateList.rows == m_grid->MaxRows()
                       && m_stateList.cols == m_grid->MaxCols() && m_search->text().isEmpty()
                       && m_activeFilter.isEmpty();
    const int row = sameList ? core::FindSpreadRowByField(m_grid, QStringLiteral("工作号"), job) : 0;
    spread::SpreadGrid fresh;
    // The row as the reload would read it (state filter and all); a job
    // with several rows, none or one not listed yet gets the whole reload.
    if (row <= 0 || !fillJobList(&fresh, {QStringLiteral(" AND A_GZZB.YWLSH = ?"), {job}}, true)
        || fresh.MaxRows() != 1) {
        // A list narrowed by the search box is searched again: the save
        // keeps the clerk's search.
        if (!m_search->text().trimmed().isEmpty() && isJobListCode(m_tag))
            searchEnter();
        else
            ComboState_Change();
        return;
    }
    for (int c = 1; c <= m_grid->MaxCols(); ++c) {
        const int from = fresh.columnOfField(m_grid->DataField(c));
        if (from > 0)
            m_grid->SetText(c, row, fresh.GetText(from, 1));
    }
    showListStatus();
}

void MDIFrmMain::searchEnter()
{
    const QString text = m_search->text().trimmed();
    if (text.isEmpty()) {
        // An empty search shows the whole list of the state filter again.
        if (!m_listObject.isEmpty())
            ComboState_Change();
        return;
    }
    if (m_tag == mc::SeaExportBills || m_tag == mc::AirExportBills) {
        // The bill lists search inside their own reload.
        ComboState_Change();
        showListStatus();
        return;
    }
    QString error;
    const QStringList fields = grid::ListLoader::layoutSearchColumns(m_listObject, &error);
    if (!error.isEmpty()) {
        ui::showMessage(error, ui::Icon::Warning, ui::programTitle());
        return;
    }
    if (fields.isEmpty()) {
        ui::showMessage(QStringLiteral("请选择模糊匹配项目"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    const grid::ListFilter f = grid::ListLoader::searchFilter(fields, text);
    LoadJobList({f.sql, f.values}, 0);
    m_activeFilter = QStringLiteral("查询条件：") + text;
    showListStatus();
}

void MDIFrmMain::showListStatus()
{
    if (!m_panels[2])
        return; // the status area is not built yet
    QString text;
    if (!m_listObject.isEmpty()) {
        text = m_listCaption.isEmpty() ? QString() : m_listCaption + QStringLiteral("：");
        text += QStringLiteral("共 %1 条").arg(m_grid->MaxRows());
        if (m_comboState->isEnabled() && m_comboState->currentText() != kMainAllStates)
            text += QStringLiteral("  业务状态：") + m_comboState->currentText();
        if (!m_activeFilter.isEmpty())
            text += QStringLiteral("  ") + m_activeFilter;
    }
    m_panels[2]->setText(text);
}

QString MDIFrmMain::listStatusText() const { return m_panels[2]->text(); }

void MDIFrmMain::tidyListColumns(bool fit)
{
    // Key columns identify a row for the program, not for the clerk.
    static const QStringList keyFields = {QStringLiteral("AID")};
    for (int c = 1; c <= m_grid->MaxCols(); ++c)
        if (keyFields.contains(m_grid->DataField(c).trimmed(), Qt::CaseInsensitive))
            m_grid->setColHidden(c, true);
    // Lists set up from their layout without a load are fitted to their captions.
    if (fit)
        grid::FitColumnsToValues(m_grid);
}

bool MDIFrmMain::CommmfnGridReload()
{
    const QString object = mc::BillListLayout;
    std::vector<grid::GridModeRow> rows;
    for (const QString &owner : {core::login().userId, QStringLiteral(""), QStringLiteral("system")}) {
        auto r = grid::ServerGridRows(object, owner);
        if (!r) {
            ui::showProgramError(QStringLiteral("表格加载失败!"), core::Db().lastError().code,
                                 core::Db().lastError().message);
            return false;
        }
        for (const grid::GridModeRow &row : *r)
            if (row.visible == 1 || row.sysFlag == 1)
                rows.push_back(row);
        if (!rows.empty())
            break;
    }
    QStringList items;
    for (const grid::GridModeRow &r : rows) {
        const QString item = grid::GridSelectItem(r.fieldName, r.cName);
        if (!item.isEmpty())
            items << item;
    }
    if (items.isEmpty()) {
        ui::showProgramError(QStringLiteral("表格加载失败!"), QString(), QStringLiteral("请设置配置文件！"));
        return false;
    }
    grid::ListDefinition def;
    def.selectList = QStringLiteral("SELECT ") + items.join(QLatin1Char(','));
    def.from = kMainJobFrom;
    def.joins = mainJobJoins();
    def.fixed.sql = QStringLiteral(" WHERE A_GZZB.SC = 0 AND A_GZZB.YWLX = ?");
    def.fixed.values << (m_tag == mc::AirExportBills ? QStringLiteral("空运出口") : QStringLiteral("海运出口"));
    def.stateColumn = QStringLiteral("A_GZZB.TDZTMC");
    if (!m_search->text().isEmpty()) {
        // The bill lists search the fields chosen in the search-field settings.
        QString error;
        def.searchColumns = listsettings::SearchFieldColumns(object, &error);
        if (!error.isEmpty()) {
            ui::showProgramError(QStringLiteral("表格加载失败!"), core::Db().lastError().code, error);
            return false;
        }
    }
    def.orderBy = QStringLiteral(" ORDER BY A_GZZB.GZH");
    def.errorOperation = QStringLiteral("表格加载失败!");
    grid::ListRequest request;
    if (m_comboState->currentText() != kMainAllStates)
        request.state = m_comboState->currentText();
    request.searchText = m_search->text();
    m_grid->setMaxCols(0);
    grid::ListLoader loader(def);
    const bool ok = loader.load(m_grid, request);
    if (ok)
        tidyListColumns(false);
    return ok;
}

QString MDIFrmMain::activeJobNumber() const
{
    const int row = m_grid->ActiveRow();
    if (row < 1 || row > m_grid->MaxRows())
        return {};
    const int col = m_grid->columnOfField(kMainJobNumberCaption);
    return col == 0 ? QString() : m_grid->GetText(col, row).trimmed();
}

void MDIFrmMain::executeCommand(int id)
{
    RunMenuCommand(id);
    RunToolBarCommand(id);
}

void MDIFrmMain::RunMenuCommand(int id)
{
    // Ids of the menu bar; the tool bar's ids are handled below.
    static const QList<int> menuIds = {40010, 40025, 40030, 40035, 40045, 20005, 100005, 100015, 200005,
                                       200015, 60005, 90005, 90010, 90015, 50010, 50015, 50025, 50035,
                                       50040, 50020, 110005, 110010, 110015, 110020, 110025};
    if (const Handler h = mainMenuHandlers().value(id)) {
        h(*this);
        return;
    }
    // 109 is both the password menu item and the password button.
    if (menuIds.contains(id) || id == 109)
        mainNotYet();
}

void MDIFrmMain::RunToolBarCommand(int id)
{
    if (!m_tree->currentItem() || id == 109)
        return;
    if (id == 148 || id == 118) {
        core::OpenWebLink(id == 148 ? core::WebLink::HomePage : core::WebLink::HelpArchive);
        return;
    }
    static const QStringList lists = {mc::SeaExport,   mc::SeaImport,    mc::AirExport,    mc::AirImport,
                                      mc::FeeList,     mc::AccountList,  mc::InvoiceList, mc::AmortizeList,
                                      mc::ExpenseList, mc::BillListLayout};
    if (!lists.contains(m_listObject))
        return;
    m_frame->show();
    const bool jobOrFee = isJobListCode(m_listObject) || m_listObject == mc::FeeList;
    switch (id) {
    case 100:
        if (jobOrFee) {
            XJobCode.clear();
            openJobWindow(QString());
        } else if (const Handler h = mainListCommandHandlers().value(mainListCommandKey(m_listObject, id))) {
            h(*this);
        } else if (m_listObject == mc::AccountList || m_listObject == mc::InvoiceList) {
            mainNotYet();
        }
        break;
    case 121:
        if (jobOrFee) {
            m_queryUsed = true;
            runJobQuery();
        } else if (const Handler h = mainListCommandHandlers().value(mainListCommandKey(m_listObject, id))) {
            h(*this);
        } else if (m_listObject != mc::BillListLayout) {
            mainNotYet();
        }
        break;
    case kMainDeleteId:
        if (isJobListCode(m_listObject))
            deleteJob();
        break;
    case 206:
        // The export ends with its own message.
        grid::ExportSpreadToExcel(m_grid, QString(), exportFileName());
        break;
    case 101:
        if (mainListSettingsHandler())
            mainListSettingsHandler()(*this);
        else
            mainNotYet();
        break;
    default:
        break;
    }
}

void MDIFrmMain::runJobQuery()
{
    // The query window's result is shown without the state filter; "*" is a cancel.
    basedata::JobSearchCondition result = basedata::JobSearchCondition::cancelled();
    basedata::FrmSearch dialog(&result, this);
    ui::runModal(dialog);
    if (result.isCancelled())
        return;
    stgSearchCondiction = {result.text, result.values};
    LoadJobList(stgSearchCondiction, 1);
    // The query window's result ignores the state filter and the search box.
    m_search->clear();
    m_activeFilter = QStringLiteral("按查询窗口的条件");
    showListStatus();
}

QString MDIFrmMain::exportFileName() const
{
    QString name = m_listCaption.isEmpty() ? QStringLiteral("列表") : m_listCaption;
    // Characters a file name cannot carry.
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    for (QChar &ch : name)
        if (bad.contains(ch))
            ch = u'_';
    return name + QLatin1Char('_') + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

void MDIFrmMain::openJobWindow(const QString &jobNumber)
{
    XJobCode = jobNumber;
    if (mainJobWindowHandler())
        mainJobWindowHandler()(*this);
    else
        mainNotYet();
}

void MDIFrmMain::deleteJob()
{
    const QString job = activeJobNumber();
    if (job.isEmpty()) {
        ui::showMessage(QStringLiteral("请选择工作号码!"), ui::Icon::Warning, QStringLiteral("提示"));
        return;
    }
    // Unsaved work in the job's own window is never deleted from under it:
    // the clerk saves or closes that window first.
    for (jobs::FrmConsign *w : jobWindows())
        if (!w->IsNew && w->jobNumber() == job && w->hasUnsavedChanges()) {
            showJobWindow(job);
            ui::showMessage(QStringLiteral("工作号 %1 正在业务窗口中修改，尚未保存。\n请先保存或关闭该窗口，再删除此业务。").arg(job),
                            ui::Icon::Warning, QStringLiteral("提示"));
            return;
        }
    if (!jobs::DeleteJob(job, m_tag))
        return;
    // The deleted job leaves the list at once, and its window (nothing
    // unsaved in it) closes: a save there could only be refused.
    const int row = m_grid->ActiveRow();
    if (row >= 1 && row <= m_grid->MaxRows())
        m_grid->deleteRows(row, 1);
    for (jobs::FrmConsign *w : jobWindows())
        if (!w->IsNew && w->jobNumber() == job)
            w->closeAnswered();
}

namespace {
void bringToFront(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}
} // namespace

QList<jobs::FrmConsign *> MDIFrmMain::jobWindows() const
{
    QList<jobs::FrmConsign *> open;
    // A closed window is hidden until its deferred delete.
    for (jobs::FrmConsign *w : findChildren<jobs::FrmConsign *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            open << w;
    return open;
}

bool MDIFrmMain::showJobWindow(const QString &jobNo, const jobs::FrmConsign *except) const
{
    if (jobNo.isEmpty())
        return false;
    for (jobs::FrmConsign *w : jobWindows())
        if (w != except && !w->IsNew && w->jobNumber() == jobNo) {
            bringToFront(w);
            return true;
        }
    return false;
}

bool MDIFrmMain::closeJobWindows()
{
    QList<QPointer<jobs::FrmConsign>> open;
    for (jobs::FrmConsign *w : jobWindows())
        open << w;
    // Every question first, in every open window with unsaved edits (job,
    // bill and fee windows; one opened from another before it): a cancel
    // (or a failed save) in any window leaves all of them open with their
    // edits.
    QList<QPointer<QWidget>> answered;
    if (!core::ConfirmLeaveWindows(nullptr, &answered))
        return false;
    core::CloseAnsweredWindows(answered);
    for (const QPointer<jobs::FrmConsign> &w : open)
        if (w)
            w->closeAnswered();
    return true;
}

void MDIFrmMain::closeEvent(QCloseEvent *event)
{
    if (!closeJobWindows()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MDIFrmMain::gridDoubleClick(int col, int row)
{
    Q_UNUSED(col);
    if (row < 1 || m_grid->MaxRows() == 0 || row > m_grid->MaxRows())
        return;
    m_grid->setActiveCell(std::max(col, 1), row);
    if (isJobListCode(m_tag)) {
        const QString job = activeJobNumber();
        if (!job.isEmpty())
            openJobWindow(job);
    } else if (m_tag == mc::AirExportBills || m_tag == mc::SeaExportBills || m_tag == mc::AccountList) {
        const int c = m_grid->columnOfField(m_tag == mc::AccountList ? QStringLiteral("帐单号") : kMainJobNumberCaption);
        if (c == 0 || m_grid->GetText(c, row).trimmed().isEmpty())
            return;
        if (m_tag == mc::AccountList) {
            if (const Handler h = mainListCommandHandlers().value(mainListCommandKey(m_tag, 0)))
                h(*this);
            else
                mainNotYet();
        } else if (mainBillWindowHandler()) {
            const QString previous = XJobCode;
            XJobCode = m_grid->GetText(c, row).trimmed();
            mainBillWindowHandler()(*this);
            XJobCode = previous;
        } else {
            mainNotYet();
        }
    } else if (m_tag == mc::FeeList) {
        OpenJobFees();
    } else if (m_tag == mc::InvoiceList) {
        const int c = m_grid->columnOfField(QStringLiteral("AID"));
        if (c == 0 || m_grid->GetText(c, row).trimmed().isEmpty()) {
            ui::showMessage(QStringLiteral("请选择需要修改的发票"), ui::Icon::Warning, QStringLiteral("提示"));
            return;
        }
        if (const Handler h = mainListCommandHandlers().value(mainListCommandKey(m_tag, 0)))
            h(*this);
        else
            mainNotYet();
    }
}

void MDIFrmMain::OpenJobFees()
{
    const QString job = activeJobNumber();
    if (job.isEmpty()) {
        ui::showMessage(QStringLiteral("请选择工作号码!"), ui::Icon::Warning, QStringLiteral("提示"));
        return;
    }
    const Handler h = mainListCommandHandlers().value(mainListCommandKey(mc::FeeList, 0));
    if (!h) {
        mainNotYet();
        return;
    }
    const QString previous = XJobCode;
    XJobCode = job;
    h(*this);
    XJobCode = previous;
}

void MDIFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The window is built while the login's password check runs; the user's
    // name is the session's only once the check passed.
    m_panels[1]->setText(QStringLiteral("当前用户：") + core::login().userName);
}

void MDIFrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !(windowState() & Qt::WindowMinimized))
        return;
    // Without a notification area the window stays on the task bar, so
    // that it can always be brought back.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(this);
        m_tray->setObjectName(QStringLiteral("TrayIcon"));
        QIcon icon = windowIcon();
        if (icon.isNull())
            icon = style()->standardIcon(QStyle::SP_ComputerIcon);
        m_tray->setIcon(icon);
        m_tray->setToolTip(QStringLiteral("Vantorra"));
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("mnuTray"));
        menu->addAction(QStringLiteral("主控界面"), this, &MDIFrmMain::restoreFromTray);
        menu->addAction(QStringLiteral("退出系统"), this, &MDIFrmMain::exitFromTray);
        m_tray->setContextMenu(menu);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::Trigger && !isVisible())
                restoreFromTray();
        });
    }
    m_tray->show();
    QTimer::singleShot(0, this, &QWidget::hide);
}

void MDIFrmMain::restoreFromTray()
{
    if (m_tray)
        m_tray->hide();
    showMaximized();
    activateWindow();
}

void MDIFrmMain::exitFromTray()
{
    if (m_tray)
        m_tray->hide();
    showNormal();
    close();
}

} // namespace vt::mainwindow
