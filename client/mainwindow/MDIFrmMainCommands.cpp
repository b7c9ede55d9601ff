// The main window: the menu bar and tool bar the user's grants build, and the commands they run.
#include "client/mainwindow/MDIFrmMainPrivate.h"

#include "client/mainwindow/ModuleCodes.h"

#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/WebLinks.h"
#include "client/grid/GridExport.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QDate>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

namespace vt::mainwindow {

namespace mc = modules;

namespace {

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

const int kMainDeleteId = 108;

} // namespace

// The granted items of the menu bar (tree false) or the tree (tree true),
// with the groups and roots above them, in code order. Only live roles,
// commands and modules grant.
std::optional<db::Recordset> mainGrantedItems(bool tree)
{
    if (!core::login().connection)
        return std::nullopt;
    const QVariant rc =
        core::Db().scalar(QStringLiteral("SELECT rolecode FROM inf_user WHERE userid = ? AND nullity = 1"),
                          {core::login().userId});
    // Unread is not ungranted: a failed read is no empty menu.
    if (core::Db().lastError().isError())
        return std::nullopt;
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
QString mainGrantError()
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

void MDIFrmMain::updateCommandState()
{
    // Only the job lists delete; on the other lists the row's job number is
    // not the record the list shows.
    if (QAction *del = toolAction(kMainDeleteId))
        del->setEnabled(isJobListCode(m_listObject));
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
    if (id == 109)
        return;
    static const QStringList lists = {mc::SeaExport,   mc::SeaImport,    mc::AirExport,    mc::AirImport,
                                      mc::FeeList,     mc::AccountList,  mc::InvoiceList, mc::AmortizeList,
                                      mc::ExpenseList, mc::BillListLayout};
    // 新增 and 查询 work on the list shown: without one they say so
    // rather than do nothing.
    const bool onList = m_tree->currentItem() && lists.contains(m_listObject);
    if (!onList && (id == 100 || id == 121)) {
        ui::showMessage(QStringLiteral("请先在左边的导航树中选择一个业务列表，再%1。").arg(id == 100 ? QStringLiteral("新增")
                                                                                            : QStringLiteral("查询")),
                        ui::Icon::Information, QStringLiteral("提示"));
        return;
    }
    if (!m_tree->currentItem())
        return;
    if (id == 148 || id == 118) {
        core::OpenWebLink(id == 148 ? core::WebLink::HomePage : core::WebLink::HelpArchive);
        return;
    }
    if (!onList)
        return;
    m_frame->show();
    const bool jobOrFee = isJobListCode(m_listObject) || m_listObject == mc::FeeList;
    switch (id) {
    case 100:
        if (jobOrFee) {
            // A job list's new job is refused at the press, before the
            // window opens for typing or draws a number.
            if (isJobListCode(m_listObject) && !core::CheckCmdRight(m_listObject, QStringLiteral("N")))
                break;
            // The fee list's new job takes its business in the window: a
            // user who may add a job of none is refused here.
            if (!isJobListCode(m_listObject)) {
                bool mayAdd = false;
                for (const char *type : {"空运出口", "空运进口", "海运出口", "海运进口"})
                    mayAdd = mayAdd
                          || core::HasCmdRight(core::BusinessModuleOfType(QString::fromUtf8(type)), QStringLiteral("N"));
                if (!mayAdd) {
                    core::ShowNoRight();
                    break;
                }
            }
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

} // namespace vt::mainwindow
