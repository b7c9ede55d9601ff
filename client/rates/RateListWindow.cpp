/*
 * A dialog frame that list windows derive from: it owns the grid, the tool bar and the row of
 * command buttons. A derived window adds its own buttons and options first, then calls
 * finishCommands, which appends the shared commands and gives each tool an action that clicks its
 * twin button. The layout name ties saved column widths to the layout dialog, and
 * reloadAfterLayout hands control back to the derived window.
 */
#include "client/rates/RateListWindow.h"

#include "client/core/CommandKeys.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/grid/GridExport.h"
#include "client/grid/GridLayout.h"
#include "client/listsettings/FrmListSet.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "ui_RateListWindow.h"

#include <QAction>
#include <QPushButton>

namespace vt::rates {

RateListWindow::RateListWindow(const QString &name, const QString &title, const QString &layoutName,
                               QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::RateListWindow>()), m_layout(layoutName)
{
    ui->setupUi(this);
    setObjectName(name);
    setWindowTitle(title);
    Text1 = ui->Text1;
    lblCount = ui->lblCount;
    m_grid = ui->g1;
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(m_grid, &spread::SpreadGrid::ColWidthChange, this,
            [this](int col) { grid::SaveColumnWidth(m_grid, col, m_layout); });
}

// Defaulted here because the unique_ptr needs the complete Ui type, which the header only declares
// forward.
RateListWindow::~RateListWindow() = default;

QPushButton *RateListWindow::addCommand(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // Otherwise Enter in an edit field of the dialog could press this button.
    b->setAutoDefault(false);
    ui->layoutButtons->addWidget(b);
    return b;
}

void RateListWindow::addOption(QWidget *option) { ui->layoutExtra->addWidget(option); }

void RateListWindow::finishCommands(const std::vector<Tool> &tools, bool canExport)
{
    m_excel = addCommand("cmdExcel", QStringLiteral("导出(&E)"));
    m_excel->setEnabled(canExport);
    QPushButton *option = addCommand("cmdOption", QStringLiteral("设置(&O)"));
    QPushButton *exit = addCommand("cmdExit", QStringLiteral("退出(&X)"));
    std::vector<Tool> all = tools;
    all.push_back({"Excel", "导出", m_excel});
    all.push_back({"Option", "设置", option});
    all.push_back({"Exit", "退出", exit});
    for (const Tool &t : all) {
        QAction *a = ui->tlb->addAction(QString::fromUtf8(t.caption));
        a->setObjectName(QString::fromLatin1(t.key));
        a->setIconText(core::CaptionWithTwinLetter(QString::fromUtf8(t.caption), t.twin->text()));
        // Copied once: a window that switches a twin later must switch the action from button() as
        // well.
        a->setEnabled(t.twin->isEnabled());
        connect(a, &QAction::triggered, t.twin, &QPushButton::click);
    }
    connect(m_excel, &QPushButton::clicked, this, &RateListWindow::ExportList);
    connect(option, &QPushButton::clicked, this, &RateListWindow::OpenLayout);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

QAction *RateListWindow::button(const QString &key) const
{
    for (QAction *a : ui->tlb->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

void RateListWindow::ExportList()
{
    // Null until finishCommands has run; the enabled state carries canExport, so direct calls obey
    // it too.
    if (m_excel && m_excel->isEnabled())
        grid::ExportSpreadToExcel(m_grid);
}

void RateListWindow::OpenLayout()
{
    // The picked code is shared, so a leftover from an earlier pick would look like a layout
    // change and reload the list.
    core::editPicked().code.clear();
    listsettings::FrmListSet w(this);
    w.mObjectName = m_layout;
    ui::runModal(w);
    if (!core::picked().code.isEmpty())
        reloadAfterLayout();
}

} // namespace vt::rates
