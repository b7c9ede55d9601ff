#include "client/rates/frmseaPrice.h"

#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Rights.h"
#include "client/grid/GridExport.h"
#include "client/grid/GridLayout.h"
#include "client/grid/GridSelectList.h"
#include "client/listsettings/FrmListSet.h"
#include "client/rates/RateWindowParts.h"
#include "client/rates/frmPrice.h"
#include "client/rates/frmseaDJCX.h"
#include "client/rates/frmseaYJSR.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace vt::rates {

namespace {

const QString kSeaPriceLayout = QStringLiteral("frmseaPrice");

} // namespace

frmseaPrice::frmseaPrice(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmseaPrice"));
    setWindowTitle(QStringLiteral("价格管理"));
    auto *layout = new QVBoxLayout(this);
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("tlb"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_toolbar);

    auto *options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("显示最大记录"), this));
    Text1 = new QLineEdit(QStringLiteral("500"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaximumWidth(80);
    options->addWidget(Text1);
    Check1 = new QCheckBox(QStringLiteral("只检索有效运价"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    options->addWidget(Check1);
    options->addStretch();
    options->addWidget(new QLabel(QStringLiteral("记录总数："), this));
    lblCount = new QLabel(QStringLiteral("0"), this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    options->addWidget(lblCount);
    layout->addLayout(options);

    m_grid = new spread::SpreadGrid(this);
    m_grid->setObjectName(QStringLiteral("g1"));
    layout->addWidget(m_grid, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_new = button("cmdNew", QStringLiteral("新增(&N)"));
    m_modify = button("cmdModify", QStringLiteral("修改(&M)"));
    m_del = button("cmdDel", QStringLiteral("删除(&D)"));
    m_search = button("cmdSearch", QStringLiteral("查询(&S)"));
    m_excel = button("cmdExcel", QStringLiteral("导出(&E)"));
    QPushButton *option = button("cmdOption", QStringLiteral("设置(&O)"));
    QPushButton *exit = button("cmdExit", QStringLiteral("退出(&X)"));
    layout->addLayout(buttons);

    // Asked once, as the window opens; refused when the rights cannot be read.
    const bool canWrite = core::HasCmdRight(kSeaRateModule, QStringLiteral("N"));
    m_new->setEnabled(canWrite);
    m_modify->setEnabled(canWrite);
    m_del->setEnabled(canWrite);
    m_search->setEnabled(core::HasCmdRight(kSeaRateModule, QStringLiteral("F")));
    m_excel->setEnabled(core::HasCmdRight(kSeaRateModule, QStringLiteral("E")));

    const struct {
        const char *key, *caption;
        QPushButton *twin;
    } tools[] = {{"New", "新增", m_new},       {"Modify", "修改", m_modify}, {"Del", "删除", m_del},
                 {"Search", "查询", m_search}, {"Excel", "导出", m_excel},   {"Option", "设置", option},
                 {"Exit", "退出", exit}};
    for (const auto &t : tools) {
        QAction *a = m_toolbar->addAction(QString::fromUtf8(t.caption));
        a->setObjectName(QString::fromLatin1(t.key));
        a->setEnabled(t.twin->isEnabled());
        connect(a, &QAction::triggered, t.twin, &QPushButton::click);
    }
    connect(m_new, &QPushButton::clicked, this, &frmseaPrice::NewRate);
    connect(m_modify, &QPushButton::clicked, this, &frmseaPrice::ModifyRate);
    connect(m_del, &QPushButton::clicked, this, [this] { DeleteRate(); });
    connect(m_search, &QPushButton::clicked, this, [this] { cmdSearch(); });
    connect(m_excel, &QPushButton::clicked, this, &frmseaPrice::ExportList);
    connect(option, &QPushButton::clicked, this, &frmseaPrice::OpenLayout);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Text1, &QLineEdit::editingFinished, this, &frmseaPrice::leaveRowLimit);

    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->installEventFilter(this);
    m_grid->SetText(0, 0, QStringLiteral("序号"));
    m_grid->setMaxRows(0);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_modify->isEnabled())
            ModifyRate();
    });
    connect(m_grid, &spread::SpreadGrid::ColWidthChange, this,
            [this](int col) { grid::SaveColumnWidth(m_grid, col, kSeaPriceLayout); });
    resize(1180, 640);
}

QAction *frmseaPrice::button(const QString &key) const
{
    for (QAction *a : m_toolbar->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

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

void frmseaPrice::leaveRowLimit()
{
    const auto limit = ParseRowLimit(Text1->text());
    if (limit) {
        Text1->setText(QString::number(*limit));
        return;
    }
    const QString typed = Text1->text();
    Text1->setText(QStringLiteral("500"));
    ui::showMessage(QStringLiteral("“%1”不是有效的记录数，已改为500。").arg(typed), ui::Icon::Critical,
                    ui::kDefaultTitle);
}

bool frmseaPrice::run(const grid::ListDefinition &def, const grid::ListRequest &request)
{
    grid::ListDefinition shown = def;
    if (shown.rowLimit == 0)
        shown.fixed.sql += QStringLiteral(" AND false");
    QStringList skipped;
    shown.columns = grid::BuildGridSelectColumns(m_grid, shown.objectName, &skipped);
    if (shown.columns.empty()) {
        ui::showMessage(QStringLiteral("请设置配置文件！"), ui::Icon::Warning, QString());
        return false;
    }
    grid::ListLoader loader(shown);
    m_lastDef = def;
    m_lastRequest = request;
    lblCount->setText(QStringLiteral("0"));
    const bool ok = loader.load(m_grid, request);
    lblCount->setText(QString::number(m_grid->MaxRows()));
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

bool frmseaPrice::cmdSearch()
{
    if (!m_search->isEnabled())
        return false;
    frmseaDJCX q(this);
    if (ui::runModal(q) != QDialog::Accepted)
        return false;
    return Search({q.condition().text, q.condition().params});
}

bool frmseaPrice::DataSqlstring()
{
    int limit = 0;
    if (!rowLimit(&limit))
        return false;
    return run(SeaRateListDefinition(limit, Check1->isChecked(), true), {});
}

QString frmseaPrice::rateNumber(int row) const
{
    return ListRowKey(m_grid, row, QStringLiteral("BH"), QStringLiteral("底价编号"));
}

void frmseaPrice::openEntry(bool isNew)
{
    if (!core::CheckCmdRight(kSeaRateModule, QStringLiteral("N")))
        return;
    frmseaYJSR w(this);
    for (int r = 1; r <= m_grid->MaxRows(); ++r)
        w.XReader << rateNumber(r);
    if (isNew) {
        w.mIsNew = true;
    } else {
        const int row = m_grid->ActiveRow();
        const QString bh = rateNumber(row);
        if (bh.isEmpty())
            return;
        w.mIsNew = false;
        w.mBH = bh;
        w.readerPos = row - 1;
    }
    w.afterSave = [this] { DataSqlstring(); };
    w.Data_Load();
    ui::runModal(w);
}

void frmseaPrice::NewRate() { openEntry(true); }

void frmseaPrice::ModifyRate()
{
    if (m_grid->MaxRows() < 1 || m_grid->ActiveRow() < 1)
        return;
    openEntry(false);
}

bool frmseaPrice::DeleteRate()
{
    const int row = m_grid->ActiveRow();
    if (m_grid->MaxRows() < 1 || row < 1)
        return false;
    if (!core::CheckCmdRight(kSeaRateModule, QStringLiteral("N")))
        return false;
    const QString bh = rateNumber(row);
    if (bh.isEmpty())
        return false;
    if (!ui::askYesNo(QStringLiteral("删除当前运价数据？"), ui::kDefaultTitle, ui::Icon::Question))
        return false;
    seaclsE_DJ rate;
    rate.setBH(bh);
    if (!rate.SoftDelete(core::login().userName)) {
        ui::showMessage(rate.lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    m_grid->deleteRows(row, 1);
    return true;
}

void frmseaPrice::ExportList()
{
    if (m_excel->isEnabled())
        grid::ExportSpreadToExcel(m_grid);
}

void frmseaPrice::OpenLayout()
{
    core::editPicked().code.clear();
    listsettings::FrmListSet w(this);
    w.mObjectName = kSeaPriceLayout;
    ui::runModal(w);
    if (!core::picked().code.isEmpty() && m_lastDef)
        run(*m_lastDef, m_lastRequest);
}

bool frmseaPrice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && m_modify->isEnabled()) {
            ModifyRate();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vt::rates
