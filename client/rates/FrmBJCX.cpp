/*
 * Collects what a sea quotation is to cover, in four small grids, an item and two dates, and turns
 * it into a rate filter for the quotation sheet. For a remake the caller sets IsNew and XBJBH
 * before Data_Load, which refills the grids from the stored quotation. Picked and loaded codes
 * both enter through AddEntry, which keeps a code from being listed twice. Generate reads the
 * grids back with criteria, has the filter built and hands filter, item code and number to a modal
 * FrmBJDXS.
 */
#include "client/rates/FrmBJCX.h"

#include "client/core/PopupMenu.h"
#include "client/core/DatePicker.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/TextUtils.h"
#include "client/grid/frmSearchSmall.h"
#include "client/rates/FrmBJDXS.h"
#include "client/rates/RateWindowParts.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::rates {

namespace {

// A null nameCaption marks the grid edited in place: it gets one combo box column instead of two
// read-only ones. Its null duplicate text is never read, because AddEntry skips the duplicate
// check there.
struct GridSpec {
    const char *title, *codeCaption, *nameCaption, *duplicate;
    int kind; // look-up kind; -1 none
};
// Entry n describes grid n + 1. criteria fills its lists in this same order, so entries cannot be
// moved here alone.
const GridSpec kGrids[4] = {
    {"承运人", "承运人编码", "承运人名称", "客户已经存在列表中，不需重复添加！", 13},
    {"卸货港", "港口编码", "港口名称", "港口已经存在列表中，不需重复添加！", grid::frmSearchSmall::Port},
    {"箱型", "箱型名称", nullptr, nullptr, -1},
    {"航线名称", "航线代码", "航线名称", "航线已经存在列表中，不需重复添加！", grid::frmSearchSmall::Lane},
};

} // namespace

FrmBJCX::FrmBJCX(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBJCX"));
    setWindowTitle(QStringLiteral("制作报价单"));
    auto *layout = new QVBoxLayout(this);
    auto *grids = new QGridLayout;
    layout->addLayout(grids, 1);
    QStringList typeNames;
    // Without a connection, or when the query fails, the window still opens and the container type
    // combo box has no items.
    if (core::IsConnected()) {
        auto rs = core::Db().query(QStringLiteral("SELECT cname FROM inf_container ORDER BY cid"));
        if (rs)
            for (int r = 0; r < rs->recordCount(); ++r)
                typeNames << rs->at(r, 0).toString();
    }
    for (int n = 0; n < 4; ++n) {
        const GridSpec &s = kGrids[n];
        auto *box = new QGroupBox(QString::fromUtf8(s.title), this);
        auto *v = new QVBoxLayout(box);
        auto *g = new spread::SpreadGrid(box);
        g->setObjectName(QStringLiteral("Sp%1").arg(n + 1));
        v->addWidget(g);
        const int cols = s.nameCaption ? 2 : 1;
        g->setMaxCols(cols);
        g->setMaxRows(0);
        g->SetText(0, 0, QStringLiteral("序号"));
        g->SetText(1, 0, QString::fromUtf8(s.codeCaption));
        g->setColWidth(1, s.nameCaption ? 10 : 30);
        if (s.nameCaption) {
            g->SetText(2, 0, QString::fromUtf8(s.nameCaption));
            g->setColWidth(2, 30);
            g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        } else {
            g->setColCellType(1, spread::CellType::ComboBox);
            g->setColComboItems(1, typeNames);
        }
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        // n is captured by value, so each grid keeps its own number after the loop; the handlers
        // count grids from 1.
        connect(g, &QWidget::customContextMenuRequested, this, [this, n](const QPoint &p) { showPopup(n + 1, p); });
        m_grids[n] = g;
        // Two grids to a row: n = 2 goes to row 1, column 0, under the first grid.
        grids->addWidget(box, n / 2, n % 2);
    }

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("项目名称"), this));
    CboXM = new QComboBox(this);
    CboXM->setObjectName(QStringLiteral("CboXM"));
    CboXM->addItems({kSeaFreightName, kAirFreightName});
    // activated fires for a choice made by the user, not for setCurrentText, so the code loaded by
    // Data_Load is not overwritten.
    connect(CboXM, &QComboBox::activated, this, [this](int) { m_itemCode = SeaItemCode(CboXM->currentText()); });
    row->addWidget(CboXM);
    row->addSpacing(20);
    row->addWidget(new QLabel(QStringLiteral("有效期"), this));
    AddDateRangePickers(this, row, QStringLiteral("-"), DTP1, DTP2);
    row->addStretch();
    auto *make = new QPushButton(QStringLiteral("生成(&S)"), this);
    make->setObjectName(QStringLiteral("Cmd1"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("Cmd2"));
    row->addWidget(make);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(make, &QPushButton::clicked, this, [this] { Generate(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 560);
}

spread::SpreadGrid *FrmBJCX::grid(int n) const { return n >= 1 && n <= 4 ? m_grids[n - 1] : nullptr; }

// Does nothing for a new quotation or a blank number. When the criteria cannot be read, it returns
// before any grid or box has changed.
void FrmBJCX::Data_Load()
{
    if (IsNew || XBJBH.trimmed().isEmpty())
        return;
    SeaQuoteCriteria c;
    db::DbError error;
    if (!LoadSeaQuoteCriteria(XBJBH, c, error)) {
        ui::showMessage(error.message, ui::Icon::Warning, ui::kDefaultTitle);
        return;
    }
    // The item's code follows its name, so a remake prices the same item.
    CboXM->setCurrentText(c.itemName);
    m_itemCode = c.itemCode.isEmpty() ? m_itemCode : c.itemCode;
    // Maps code to name from the quotation's own lines. A code stored with several names keeps the
    // last one read, and a failed query gives an empty map, so the codes are then listed without
    // names.
    const auto names = [this](const QString &sql) {
        QHash<QString, QString> m;
        auto rs = core::Db().query(sql, {XBJBH.trimmed()});
        if (rs)
            for (int r = 0; r < rs->recordCount(); ++r)
                m.insert(rs->at(r, 0).toString().trimmed(), rs->at(r, 1).toString());
        return m;
    };
    const auto carriers = names(QStringLiteral("SELECT DISTINCT cgsdm, cgsmc FROM seae_bjmx WHERE bjbh = ?"));
    const auto ports = names(QStringLiteral("SELECT DISTINCT xhgdm, xhgmc FROM seae_bjmx WHERE bjbh = ?"));
    const auto lanes = names(QStringLiteral("SELECT DISTINCT hxdm, hxmc FROM seae_bjmx WHERE bjbh = ?"));
    // Emptied first, because rows left from an earlier load would make AddEntry warn of
    // duplicates.
    for (spread::SpreadGrid *g : m_grids)
        g->setMaxRows(0);
    for (const QString &code : c.carriers)
        AddEntry(1, code, carriers.value(code));
    for (const QString &code : c.ports)
        AddEntry(2, code, ports.value(code));
    for (const QString &t : c.types)
        AddEntry(3, t);
    for (const QString &code : c.lanes)
        AddEntry(4, code, lanes.value(code));
    DTP1->setValue(c.validOn1);
    DTP2->setValue(c.validOn2);
}

// Container types (n = 3) may be blank or repeated, since their rows are added empty and filled in
// afterwards. The other grids refuse a blank code silently and a listed one with the grid's own
// warning.
bool FrmBJCX::AddEntry(int n, const QString &code, const QString &name)
{
    spread::SpreadGrid *g = grid(n);
    if (!g)
        return false;
    if (n != 3) {
        if (code.trimmed().isEmpty())
            return false;
        for (int r = 1; r <= g->MaxRows(); ++r) {
            if (core::SameKey(g->GetText(1, r), code)) {
                ui::showMessage(QString::fromUtf8(kGrids[n - 1].duplicate), ui::Icon::Warning, ui::kDefaultTitle);
                return false;
            }
        }
    }
    // Row 0 holds the captions, so the new last row is MaxRows + 1: with three entries listed, the
    // fourth goes into row 4.
    const int row = g->MaxRows() + 1;
    g->setMaxRows(row);
    g->SetText(1, row, code.trimmed());
    if (n != 3)
        g->SetText(2, row, name);
    return true;
}

bool FrmBJCX::RemoveEntry(int n, int row)
{
    // The range check also turns away row 0, the captions, and any call on an empty grid.
    spread::SpreadGrid *g = grid(n);
    if (!g || row < 1 || row > g->MaxRows())
        return false;
    g->deleteRows(row);
    return true;
}

void FrmBJCX::pick(int n)
{
    // Types have no look-up window; this return also keeps their kind of -1 from reaching
    // frmSearchSmall.
    if (n == 3) {
        AddEntry(3, QString());
        return;
    }
    // The shared pick is cleared before and after the look-up, so neither an older choice nor this
    // one is left for another window. The result itself is taken from dlg.
    core::editPicked().code.clear();
    core::editPicked().text.clear();
    grid::frmSearchSmall dlg(kGrids[n - 1].kind, this);
    if (!dlg.loadFailed())
        ui::runModal(dlg);
    const auto p = dlg.picked();
    core::editPicked().code.clear();
    core::editPicked().text.clear();
    if (!p.code.isEmpty())
        AddEntry(n, p.code, p.text);
}

void FrmBJCX::showPopup(int n, const QPoint &pos)
{
    QMenu menu(this);
    QAction *add = menu.addAction(QStringLiteral("&1、增加记录   Ins"));
    menu.addSeparator();
    QAction *remove = menu.addAction(QStringLiteral("&2、删除记录   Del"));
    // The position comes in viewport coordinates, so the viewport maps it. Deleting acts on the
    // active row, which need not be the row under the pointer.
    QAction *chosen = core::cPopupMenu::Run(menu, grid(n)->viewport()->mapToGlobal(pos));
    if (chosen == add)
        pick(n);
    else if (chosen == remove)
        RemoveEntry(n, grid(n)->ActiveRow());
}

SeaQuoteCriteria FrmBJCX::criteria() const
{
    SeaQuoteCriteria c;
    QStringList *lists[] = {&c.carriers, &c.ports, &c.types, &c.lanes};
    for (int n = 0; n < 4; ++n)
        for (int r = 1; r <= m_grids[n]->MaxRows(); ++r)
            *lists[n] << m_grids[n]->GetText(1, r);
    // An empty picker becomes a null date, which stands for "not set".
    c.validOn1 = DTP1->value().value_or(QDate());
    c.validOn2 = DTP2->value().value_or(QDate());
    c.itemName = CboXM->currentText();
    c.itemCode = m_itemCode;
    return c;
}

bool FrmBJCX::Generate()
{
    const SeaQuoteCriteria c = criteria();
    RateCondition filter;
    QString why;
    // The filter is built before the sheet exists, so a refusal leaves this window open with its
    // entries intact.
    if (!BuildSeaQuoteFilter(c, filter, why)) {
        ui::showMessage(why, ui::Icon::Warning, QString());
        return false;
    }
    FrmBJDXS sheet(this);
    sheet.IsNew = true;
    sheet.FYXM = c.itemCode;
    sheet.SeachString = filter;
    sheet.XBJBH = IsNew ? QString() : XBJBH.trimmed();
    // A remake saves over its own number.
    sheet.IsNew = sheet.XBJBH.isEmpty();
    sheet.afterSave = afterSave;
    sheet.Open();
    ui::runModal(sheet);
    // Closes this window however the sheet was left, saved or not; true means that the sheet was
    // opened.
    accept();
    return true;
}

} // namespace vt::rates
