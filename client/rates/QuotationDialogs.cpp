/*
 * Lets a clerk choose the items of a quotation and shows the cross-tab built from them. FrmBJDXM
 * reads the items into m_loaded and the grid, and its Confirm saves the ticks against that base.
 * FRMBJXM builds the cross-tab for MBJBH, lists it, prints it and exports it. The two meet in Tag
 * and storedChange: after the chooser closes, itemsChosen rebuilds the cross-tab only if the
 * choice was confirmed and a tick really changed. XBJBH and MBJBH have to be set before loading or
 * building.
 */
#include "client/rates/QuotationDialogs.h"

#include "client/core/LoginSession.h"
#include "client/grid/GridExport.h"
#include "client/grid/ListLoader.h"
#include "client/grid/PrintHandoff.h"
#include "client/rates/QuotationWork.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::rates {

namespace {

QPushButton *dialogButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a QDialog, auto-default buttons react to Enter; turning this off keeps Enter in the grid
    // from pressing one of them.
    b->setAutoDefault(false);
    return b;
}

// Shows the outcome's own message if it has one, otherwise the text of the database error.
void dialogOutcome(const WorkOutcome &o, ui::Icon icon)
{
    ui::showMessage(o.message.isEmpty() ? o.error.message : o.message, icon, ui::kDefaultTitle);
}

} // namespace

// ---- FrmBJDXM

FrmBJDXM::FrmBJDXM(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBJDXM"));
    setWindowTitle(QStringLiteral("报价项目"));
    resize(420, 420);
    auto *main = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QStringLiteral("报价项目"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *fl = new QVBoxLayout(frame);
    Sp1 = new spread::SpreadGrid(frame);
    Sp1->setObjectName(QStringLiteral("Sp1"));
    fl->addWidget(Sp1);
    main->addWidget(frame);
    auto *row = new QHBoxLayout;
    row->addStretch();
    Command1 = dialogButton(this, "Command1", QStringLiteral("确认(&O)"));
    Command2 = dialogButton(this, "Command2", QStringLiteral("取消(&C)"));
    row->addWidget(Command1);
    row->addWidget(Command2);
    main->addLayout(row);
    connect(Command1, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Cancel(); });
}

bool FrmBJDXM::Data_Load()
{
    Sp1->setMaxRows(0);
    Sp1->setMaxCols(0);
    m_loaded.clear();
    std::vector<QuotationItem> items;
    db::DbError error;
    // Only success or failure is used from this call; its list is dropped below and the grid is
    // filled from the E_BJXM rows, so that what is shown and the base of the save are the same
    // records.
    if (!LoadQuotationItems(XBJBH, true, false, items, error)) {
        ui::showMessage(error.message, ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    // The grid shows the rows kept as its base, read once.
    core::RecordCollection<E_BJXM> rows;
    E_BJXM reader;
    if (!XBJBH.trimmed().isEmpty() && !reader.GetByQuotation(rows, XBJBH)) {
        ui::showMessage(reader.lastError().message, ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    clsE_BJD head;
    // True only if the quotation was found and its SC is not "1". SaveQuotationItems receives this
    // along with the loaded rows.
    m_shownLive = head.FindRecord(XBJBH.trimmed()) && head.SC().trimmed() != QLatin1String("1");
    // Assigned only after the reads above succeeded; an earlier return leaves m_loaded and the
    // grid empty together.
    m_loaded.assign(rows.begin(), rows.end());
    items.clear();
    for (const E_BJXM &row : m_loaded)
        items.push_back({row.XMDM().trimmed(), row.XMMC().trimmed(), row.SFileld().trimmed().toUpper(),
                         row.XZ().trimmed() == QLatin1String("1")});
    Sp1->setMaxCols(3);
    Sp1->SetText(1, 0, QStringLiteral("选择"));
    Sp1->SetText(2, 0, QStringLiteral("项目代码"));
    Sp1->SetText(3, 0, QStringLiteral("项目名称"));
    Sp1->setMaxRows(int(items.size()));
    for (int r = 1; r <= int(items.size()); ++r) {
        const QuotationItem &it = items[size_t(r - 1)];
        Sp1->SetText(1, r, it.chosen ? QStringLiteral("1") : QStringLiteral("0"));
        Sp1->SetText(2, r, it.code);
        Sp1->SetText(3, r, it.name);
    }
    Sp1->setColCellType(1, spread::CellType::CheckBox);
    Sp1->setColHidden(2, true);
    Sp1->setColLocked(3, true);
    Sp1->setColWidth(1, 6);
    Sp1->setColWidth(3, 24);
    return true;
}

bool FrmBJDXM::Confirm()
{
    // Cleared first, so a refused or failed attempt cannot leave the answer of an earlier one in
    // storedChange.
    m_storedChange = false;
    if (!m_stored.readyToWrite())
        return false;
    QHash<QString, bool> choices;
    // Keyed by the hidden code column, trimmed like the codes in m_loaded; untrimmed keys could
    // miss their item in the comparison below.
    for (int r = 1; r <= Sp1->MaxRows(); ++r)
        choices.insert(Sp1->GetText(2, r).trimmed(), Sp1->GetText(1, r) == QLatin1String("1"));
    bool changes = false;
    // Compares each tick with the stored choice. An item stored as "1" whose tick was removed
    // gives false against true, so changes becomes true. An item missing from the grid falls back
    // to its stored choice and counts as unchanged. This has to happen before Data_Load replaces
    // m_loaded.
    for (const E_BJXM &item : m_loaded)
        changes = changes || choices.value(item.XMDM().trimmed(), item.XZ().trimmed() == QLatin1String("1"))
                                 != (item.XZ().trimmed() == QLatin1String("1"));
    const WorkOutcome o = SaveQuotationItems(XBJBH, choices, m_loaded, m_shownLive);
    if (!o.ok) {
        dialogOutcome(o, ui::Icon::Warning);
        return false;
    }
    // Set only after the save succeeded. Confirming without touching a tick still closes with Tag
    // "1", but storedChange stays false.
    m_storedChange = changes;
    Tag = QStringLiteral("1");
    // The items as stored now, read by the quotation's number: the base of
    // the next 确认.
    Data_Load();
    // The result of reading again is not checked: the choice is already stored, so the dialog
    // closes as accepted even if that read failed.
    accept();
    return true;
}

void FrmBJDXM::Cancel()
{
    Tag = QStringLiteral("2");
    reject();
}

// ---- FRMBJXM

FRMBJXM::FRMBJXM(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRMBJXM"));
    setWindowTitle(QStringLiteral("横向列表"));
    resize(1100, 560);
    auto *main = new QVBoxLayout(this);
    Sp1 = new spread::SpreadGrid(this);
    Sp1->setObjectName(QStringLiteral("Sp1"));
    // Users cannot edit the cross-tab; it only displays the rows that were built.
    Sp1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    main->addWidget(Sp1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    Cmd1 = dialogButton(this, "Cmd1", QStringLiteral("生成横表(&G)"));
    Cmd2 = dialogButton(this, "Cmd2", QStringLiteral("报价项目(&A)"));
    Cmd3 = dialogButton(this, "Cmd3", QStringLiteral("打印(&P)"));
    Cmd4 = dialogButton(this, "Cmd4", QStringLiteral("导出(&E)"));
    Cmd6 = dialogButton(this, "Cmd6", QStringLiteral("取消(&C)"));
    for (QPushButton *b : {Cmd1, Cmd2, Cmd3, Cmd4, Cmd6})
        row->addWidget(b);
    main->addLayout(row);
    connect(Cmd1, &QPushButton::clicked, this, [this] { BuildCrossTab(); });
    connect(Cmd2, &QPushButton::clicked, this, [this] { ChooseItems(); });
    connect(Cmd3, &QPushButton::clicked, this, [this] { Print(); });
    connect(Cmd4, &QPushButton::clicked, this, [this] { ExportList(); });
    connect(Cmd6, &QPushButton::clicked, this, &QDialog::reject);
}

bool FRMBJXM::BuildCrossTab()
{
    // Emptied first, so a refused or failed build does not leave the previous table on screen as
    // if it were current.
    Sp1->setMaxRows(0);
    Sp1->setMaxCols(0);
    // The qualifier is needed because the member function of the same name hides the free one.
    // This step builds the rows; the list loaded below only reads them.
    const WorkOutcome o = rates::BuildCrossTab(MBJBH);
    if (!o.ok) {
        ui::showMessage(o.message.isEmpty() ? o.error.message : o.message, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("a picker: its tick column is the clerk's unsaved choice, which a row read again would clear");
    def.selectList = CrossTabStatement();
    // Bound by position: the user id first, then the quotation number, matching the order of
    // parameters in CrossTabStatement.
    def.fixed.values << core::login().userId << MBJBH.trimmed();
    def.errorTitle = ui::kDefaultTitle;
    grid::ListLoader loader(def);
    if (!loader.load(Sp1, {}))
        return false;
    if (Sp1->MaxCols() >= 3) {
        Sp1->setColHidden(1, true);
        Sp1->setColWidth(2, 15);
        Sp1->setColWidth(3, 20);
        Sp1->setColWidth(4, 20);
        Sp1->setColWidth(5, 36);
    }
    return true;
}

// Returns a chooser only after its data has loaded, so callers can open it without another check
// beyond null. The caller owns it through the pointer even though it has a Qt parent; deleting a
// child first removes it from that parent.
std::unique_ptr<FrmBJDXM> MakeItemChooser(QWidget *parent, const QString &bjbh)
{
    auto chooser = std::make_unique<FrmBJDXM>(parent);
    chooser->XBJBH = bjbh;
    if (!chooser->Data_Load())
        return nullptr;
    return chooser;
}

std::unique_ptr<FrmBJDXM> FRMBJXM::itemChooser() { return MakeItemChooser(this, MBJBH); }

bool FRMBJXM::ChooseItems()
{
    const auto chooser = itemChooser();
    if (!chooser)
        return false;
    ui::runModal(*chooser);
    return itemsChosen(*chooser);
}

bool FRMBJXM::itemsChosen(const FrmBJDXM &chooser)
{
    // Both conditions are needed: Tag tells a confirmation from a cancel, and storedChange skips a
    // rebuild that would give the same items. False therefore means no rebuild or a failed one.
    if (chooser.Tag != QLatin1String("1") || !chooser.storedChange())
        return false;
    return BuildCrossTab();
}

bool FRMBJXM::Print()
{
    switch (grid::CheckStoredBeforePrint(
        {QStringLiteral("报价单"), QStringLiteral("e_bjd"), QStringLiteral("bjbh"), QStringLiteral("sc"), MBJBH, shownVoided})) {
    case grid::PrintGate::Print: return grid::RunPrintDesigner(QStringLiteral("1005"), MBJBH.trimmed());
    // Nothing is printed this time, but the new state is kept, so the next Print passes the
    // quotation as already shown voided.
    case grid::PrintGate::VoidedElsewhere: shownVoided = true; return false;
    case grid::PrintGate::Refused: return false;
    }
    return false;
}

bool FRMBJXM::ExportList() { return grid::ExportSpreadToExcel(Sp1); }

} // namespace vt::rates
