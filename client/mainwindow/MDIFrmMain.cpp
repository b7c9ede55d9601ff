// The main window: its construction and the frame (status bar, tree, list panel).
#include "client/mainwindow/MDIFrmMain.h"
#include "client/mainwindow/MDIFrmMainPrivate.h"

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
#include "client/mainwindow/SystemOpeners.h"
#include "client/mainwindow/ListSettingsOpeners.h"
#include "client/mainwindow/LedgerOpeners.h"
#include "client/mainwindow/ReportOpeners.h"
#include "client/mainwindow/CargoOpeners.h"

#include "client/core/PopupMenu.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/grid/GridExport.h"
#include "client/grid/GridLayout.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QScopeGuard>

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::mainwindow {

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

QString MDIFrmMain::readForUser()
{
    m_heldMessages.clear();
    const ui::MessageSink previous = ui::setMessageSink([this](const ui::Message &m) {
        m_heldMessages << m;
        return ui::Answer::Ok;
    });
    const auto restore = qScopeGuard([&] { ui::setMessageSink(previous); });
    ShowCaptionAndStatus();
    BuildMenuBar();
    LoadStateFilter();
    FillNavigationTree();
    // What the user may reach is unknown: the window is not shown. The
    // messages were held, not shown: the press has said nothing yet.
    if (!m_heldMessages.isEmpty()) {
        ui::newPress();
        return m_heldMessages.first().text;
    }
    // Laid out and drawn once off screen, so that styles, fonts and glyphs
    // are ready before the window first shows.
    (void)grab();
    return {};
}

void MDIFrmMain::openForUser()
{
    for (const ui::Message &m : std::exchange(m_heldMessages, {}))
        ui::showMessage(m);
    // The name is the checked user's, known only now.
    ShowCaptionAndStatus();
    OpenFirstList();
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
        if (m_grid->loadedRows() > 0) {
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

void MDIFrmMain::showGridMenu(const QPoint &pos)
{
    core::cPopupMenu::Run(*m_gridMenu, m_grid->viewport()->mapToGlobal(pos));
}

} // namespace vt::mainwindow
