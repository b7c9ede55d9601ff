/*
 * Edits one container's load plan: a header bound to m_now through m_mapper, and cargo lines held
 * in the grid. The caller sets SCode, XJobCode, IsNew and STO before the first show, which loads
 * the stored plan or starts a new one. Loading also fills m_stored and m_loadedLines, the
 * baselines that a save or delete passes on so the stored rows can be compared with them. Previous
 * and next walk the consolidation's containers through XReader and load each by its key. m_new
 * decides between insert and update and, with m_linesEdited and the mapper's own state, whether
 * leaving asks to save.
 */
#include "client/cargo/FrmConTainerNEW.h"

#include "ui_FrmConTainerNEW.h"

#include "client/cargo/FrmBoxNoCheck.h"
#include "client/cargo/FrmPB.h"
#include "client/core/PopupMenu.h"
#include "client/core/FormInputRoutines.h"
#include "client/core/FormLook.h"
#include "client/core/Rights.h"
#include "client/core/UnsavedWork.h"
#include "client/grid/PrintHandoff.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QDateTime>
#include <QMenu>
#include <QShortcut>

namespace vt::cargo {

namespace {
const QString kPlanTip = QStringLiteral("系统提示");
const QString kUnsavedQuestion = QStringLiteral("系统提示：有部分数据修改后未保存，是否保存？");
const QString kPlanTitle = QStringLiteral("提示信息");
// Cargo line columns.
enum { ColXH = 1, ColTDH, ColHWMC, ColBJHM, ColJS, ColJSDW, ColMZ, ColMZDW, ColJZ, ColJZDW, ColTJ, ColTJDW, ColHWBM, LineCols = ColHWBM };
} // namespace

FrmConTainerNEW::FrmConTainerNEW(QWidget *parent) : QDialog(parent), ui(new Ui::FrmConTainerNEW)
{
    ui->setupUi(this);
    using core::MapKind;
    using R = C_HYCZXJZXMX;
    // Each row ties a control to a column, with the number of decimals shown. The four totals are
    // stored with 4 decimals but shown with 0, 2, 2 and 3, so a box can hold less than the record
    // does.
    const struct {
        QWidget *control;
        int column;
        MapKind kind;
        int decimals;
    } maps[] = {
        {ui->TxtJZXH, R::JZXHCol, MapKind::Code, 0},      {ui->TXTFH, R::FHCol, MapKind::Code, 0},
        {ui->BOXType, R::XXDMCol, MapKind::Combo, 0},     {ui->ChkPT, R::PTCol, MapKind::Check, 0},
        {ui->CHKYG, R::TKCol, MapKind::Check, 0},         {ui->CHKLC, R::RFCol, MapKind::Check, 0},
        {ui->CHKPB, R::PFCol, MapKind::Check, 0},         {ui->CHKKD, R::OTCol, MapKind::Check, 0},
        {ui->ChkGX, R::HCCol, MapKind::Check, 0},         {ui->CHKKJ, R::FRCol, MapKind::Check, 0},
        {ui->CHKGY, R::HTCol, MapKind::Check, 0},         {ui->TXTXXXLISO, R::XXXLISOCol, MapKind::Text, 0},
        {ui->TXTMCDZDH, R::MCDZDHCol, MapKind::Text, 0},  {ui->TXTJSYQS, R::JSYQSCol, MapKind::Text, 0},
        {ui->TXTMDSXQC, R::MDSXQCCol, MapKind::Text, 0},  {ui->TXTCZXPZ, R::CZXPZCol, MapKind::Text, 0},
        {ui->TXTHXZZL, R::HXZZLCol, MapKind::Text, 0},    {ui->TXTBZ, R::BZCol, MapKind::Text, 0},
        {ui->TXTZXRQM, R::ZXRQMCol, MapKind::Text, 0},    {ui->TxtZJS, R::ZJSCol, MapKind::Decimal, 0},
        {ui->TxtZMZ, R::ZMZCol, MapKind::Decimal, 2},     {ui->TxtZJZ, R::ZJZCol, MapKind::Decimal, 2},
        {ui->TxtZTJ, R::ZTJCol, MapKind::Decimal, 3},
    };
    // The enum value indexes Columns, so both must keep the same order. Every control is bound to
    // the address of m_now, which is why other plans are assigned into that object and
    // SaveLoadPlan() swaps its working copy through it.
    for (const auto &m : maps)
        m_mapper.addMapping(m.control, &m_now, QString::fromLatin1(R::Columns[m.column].name), m.kind, m.decimals);
    m_mapper.keepLoadedCopy(&m_now, &m_stored);

    const QLineEdit *limit50[] = {ui->TxtJZXH, ui->TXTFH, ui->TXTCMHC, ui->TXTZXRQM, ui->TXTLCWD, ui->TXTDJ,
                                  ui->TXTXD, ui->TXTLHGBH, ui->TXTWGYM};
    // The array holds pointers to const, hence the cast; the widgets themselves are not const. The
    // limit matches the 50-character columns behind the number, seal and signature boxes.
    for (const QLineEdit *e : limit50)
        const_cast<QLineEdit *>(e)->setMaxLength(50);
    // 250 is the length of the VarChar columns behind these boxes. TXTBZ maps to a Text column
    // without a length of its own, so its limit exists only here.
    for (QLineEdit *e : {ui->TXTXXXLISO, ui->TXTMCDZDH, ui->TXTMDSXQC, ui->TXTJSYQS, ui->TXTCZXPZ, ui->TXTHXZZL,
                         ui->TXTBZ, ui->TXTJHDD})
        e->setMaxLength(250);
    ui->TxtJZXH->setStyleSheet(QStringLiteral("background:#FFFF00;"));
    // Shown from the member job, never stored here.
    const QString active = QStringLiteral("background:#D6E4F0;");
    for (QLineEdit *e : {ui->TXTCMHC, ui->TXTDJ, ui->TXTWGYM, ui->TXTLHGBH, ui->TXTXD, ui->TXTLCWD, ui->DTPZXRQ,
                         ui->txtZYGMC, ui->txtXHGMC, ui->TXTJHDD})
        e->setStyleSheet(active);
    // The key is drawn by the save, so it is never typed.
    ui->TxtJZXXH->setReadOnly(true);
    ui->DTPZXRQ->setMinimumWidth(130);
    ui->DTPZXRQ->setReadOnly(true);
    ui->TxtJZXH->setMinimumWidth(130);
    ui->TxtJZXXH->setMinimumWidth(110);
    for (QLineEdit *e : ui->FrameHeader->findChildren<QLineEdit *>())
        e->setMinimumWidth(qMax(e->minimumWidth(), 76));
    ui->TXTCMHC->setMinimumWidth(170);
    setUpGrid();

    connect(ui->CmdNew, &QPushButton::clicked, this, [this] { NewPlan(); });
    connect(ui->CmdOk, &QPushButton::clicked, this, [this] { SaveLoadPlan(); });
    connect(ui->CmdDel, &QPushButton::clicked, this, [this] { DeletePlan(); });
    connect(ui->CmdPrint, &QPushButton::clicked, this, [this] { Print(); });
    connect(ui->CmmdPre, &QPushButton::clicked, this, [this] { MovePrevious(); });
    connect(ui->CmmdNext, &QPushButton::clicked, this, [this] { MoveNext(); });
    connect(ui->CmdExit, &QPushButton::clicked, this, [this] { reject(); });
    connect(ui->CmdJZXH, &QPushButton::clicked, this, [this] { CheckContainerNumber(); });
    connect(ui->CmdGoods, &QPushButton::clicked, this, [this] { ImportMemberCargo(); });
    connect(ui->TxtJZXH, &QLineEdit::editingFinished, this, [this] { ui->TxtJZXH->setText(ui->TxtJZXH->text().toUpper()); });
    // Only the four figure columns feed the totals, but a change in any column marks the lines as
    // edited.
    connect(ui->fpSpread1, &spread::SpreadGrid::Change, this, [this](int col, int) {
        m_linesEdited = true;
        if (col == ColJS || col == ColMZ || col == ColJZ || col == ColTJ)
            recomputeTotals();
    });
    connect(ui->fpSpread1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        QAction *add = menu.addAction(QStringLiteral("&1、增加记录   Ins"));
        menu.addSeparator();
        QAction *del = menu.addAction(QStringLiteral("&2、删除记录   Del"));
        QAction *chosen = core::cPopupMenu::Run(menu, ui->fpSpread1->viewport()->mapToGlobal(pos));
        if (chosen == add)
            AppendLine();
        else if (chosen == del)
            DeleteLine();
    });
}

// The Ui object is no QWidget and has no parent, so Qt's child deletion does not reach it.
FrmConTainerNEW::~FrmConTainerNEW() { delete ui; }

void FrmConTainerNEW::setUpGrid()
{
    auto *g = ui->fpSpread1;
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    g->setMaxCols(LineCols);
    g->setMaxRows(0);
    // Headings and widths are indexed by column minus one: both arrays need 13 entries in the
    // order of the column enum.
    const char *heads[] = {"序号", "提单号", "货物名称", "标记号码", "件数", "单位", "毛重",
                           "单位", "净重", "单位", "体积", "单位", "货物编码"};
    const double widths[] = {5, 16, 22, 16, 9, 11, 11, 8, 11, 8, 11, 8, 14};
    g->SetText(0, 0, QStringLiteral("序号"));
    for (int c = ColXH; c <= LineCols; ++c) {
        g->SetText(c, 0, QString::fromUtf8(heads[c - 1]));
        g->setColWidth(c, widths[c - 1]);
    }
    // The hidden column carries the stored line number that identifies a line at the save. The
    // number the user sees is the running one in column 0.
    g->setColHidden(ColXH, true);
    for (int c : {ColJS, ColMZ, ColJZ, ColTJ})
        g->setColAlignment(c, spread::HAlign::Right);
    // The code lists are read once per window, when it is constructed.
    const QStringList packs = StandardCodeValues(QStringLiteral("PackKind"));
    const QStringList units = StandardCodeValues(QStringLiteral("A1002"));
    g->setColCellType(ColJSDW, spread::CellType::ComboBox);
    g->setColComboItems(ColJSDW, packs);
    for (int c : {ColMZDW, ColJZDW, ColTJDW}) {
        g->setColCellType(c, spread::CellType::ComboBox);
        g->setColComboItems(c, units);
    }
}

// The caller's settings are read on the first show because they are assigned after construction.
// Later shows only repeat the form look.
void FrmConTainerNEW::showEvent(QShowEvent *event)
{
    if (!m_loaded) {
        m_loaded = true;
        m_new = IsNew;
        // With STO false every child widget is disabled, the save button included. Print() and
        // done() later read that button's state to tell whether a save can be offered.
        for (QWidget *w : findChildren<QWidget *>())
            w->setEnabled(STO);
        // The container types of the type list (the load plan picks one).
        QString error;
        // The list must be filled before showKey() below: loading a plan adds a stored type that
        // is missing here and then selects it.
        ui->BOXType->clear();
        // The blank entry lets a plan have no container type.
        ui->BOXType->addItem(QString());
        ui->BOXType->addItems(ContainerTypeNames(&error));
        const ConsolidationVoyage v = LoadConsolidationVoyage(XJobCode);
        ui->TXTCMHC->setText(v.vessel);
        ui->txtZYGMC->setText(v.loadingPort);
        ui->txtXHGMC->setText(v.dischargePort);
        ui->TXTJHDD->setText(v.deliveryPlace);
        // No stuffing time is stored for the consolidation's job: the box
        // shows none, rather than the time the window was opened.
        ui->DTPZXRQ->clear();
        // A new plan has no key yet, so there is nothing to load.
        if (!m_new)
            showKey(SCode);
    }
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

// The box shows the key in upper case, while SCode keeps its own case for the reads. A blank key,
// or a plan still new, loads nothing.
void FrmConTainerNEW::showKey(const QString &key)
{
    ui->TxtJZXXH->setText(key.trimmed().toUpper());
    if (!m_new && !key.trimmed().isEmpty()) {
        SCode = key.trimmed();
        LoadLoadPlan();
    }
}

// Reads the header, then the lines, both by SCode. A false load() with an empty error means the
// row was not found, which is no failure here: the lines are still read and the method can return
// true.
bool FrmConTainerNEW::LoadLoadPlan()
{
    C_HYCZXJZXMX row;
    const bool read = row.load(SCode);
    if (read) {
        // A type no longer in the list is added first, otherwise the combo box would have no entry
        // for the stored value when the controls are filled.
        const QString type = row.XXDM().trimmed();
        if (!type.isEmpty() && ui->BOXType->findText(type) < 0)
            ui->BOXType->addItem(type);
        // Both records start equal: m_stored stays as the baseline for the save and the delete,
        // m_now is the one the controls work on.
        m_stored = row;
        m_now = row;
        m_mapper.fillControls();
    } else if (!row.lastError().message.isEmpty()) {
        ui::showMessage(row.lastError().message, ui::Icon::Warning, QStringLiteral("系统提示："));
    }
    // A plan gone meanwhile is shown as gone: only a failed read is not shown.
    if (!LoadCargoLinesIntoGrid() || (!read && !row.lastError().message.isEmpty()))
        return false;
    // Reached only when neither read failed. The two tables are those of the plan's lines and of
    // its header.
    m_readBack.follow(this, {{QStringLiteral("c_hycclphwmx")}, {QStringLiteral("c_hyczxjzxmx")}});
    return true;
}

bool FrmConTainerNEW::LoadCargoLinesIntoGrid()
{
    auto *g = ui->fpSpread1;
    // Grid and baseline are emptied together before the read, so a failure does not leave the
    // previous plan's lines under the new key.
    g->setMaxRows(0);
    m_loadedLines.clear();
    QString error;
    const auto lines = LoadCargoLines(SCode, &error);
    if (!lines) {
        ui::showMessage(error, ui::Icon::Warning, kPlanTip);
        return false;
    }
    // The save compares the grid with this copy to tell new, changed and removed lines apart.
    m_loadedLines = *lines;
    g->setMaxRows(int(lines->size()));
    int r = 0;
    for (const CargoLine &l : *lines) {
        ++r;
        // The hidden number column holds the stored line's number: its identity at the save.
        const QString cells[] = {l.xh, l.bill, l.goods, l.marks, l.pieces, l.pieceUnit, l.gross,
                                 l.grossUnit, l.net, l.netUnit, l.volume, l.volumeUnit, l.code};
        g->SetText(0, r, QString::number(r));
        for (int c = ColXH; c <= LineCols; ++c)
            g->SetText(c, r, cells[c - 1]);
    }
    recomputeTotals();
    // Reset last, so that filling the grid does not count as an edit even if it raises Change.
    m_linesEdited = false;
    return true;
}

// Sums the four figure columns into the boxes beside the grid. A cell that does not parse is left
// out without a message, so 10, x and 5 give 15. These boxes are for display: they are not mapped
// to the record, unlike the header's own totals.
void FrmConTainerNEW::recomputeTotals()
{
    auto *g = ui->fpSpread1;
    const struct {
        int col;
        QLineEdit *box;
    } sums[] = {{ColJS, ui->TxtTolNum}, {ColMZ, ui->TxtTolWeight}, {ColJZ, ui->TxtTolJZ}, {ColTJ, ui->TxtTolVol}};
    for (const auto &s : sums) {
        Decimal total;
        for (int r = 1; r <= g->MaxRows(); ++r)
            if (const auto d = Decimal::parse(g->GetText(s.col, r).trimmed()))
                total += *d;
        s.box->setText(total.normalized().toString());
    }
}

// Replaces the grid's rows with the members' cargo. Nothing is stored until the save, and on an
// error the grid stays as it was. The cargo:: prefix is needed because this method hides the
// function of the same name.
void FrmConTainerNEW::ImportMemberCargo()
{
    QString error;
    const auto lines = cargo::ImportMemberCargo(XJobCode, &error);
    if (!lines) {
        ui::showMessage(error, ui::Icon::Warning, kPlanTip);
        return;
    }
    auto *g = ui->fpSpread1;
    g->setMaxRows(int(lines->size()));
    int r = 0;
    for (const CargoLine &l : *lines) {
        ++r;
        g->SetText(0, r, QString::number(r));
        // A blank number makes each imported row a new line. m_loadedLines is kept, so the save
        // sees the earlier stored lines as removed.
        g->SetText(ColXH, r, QString());
        g->SetText(ColTDH, r, l.bill);
        g->SetText(ColHWMC, r, l.goods);
        g->SetText(ColBJHM, r, l.marks);
        g->SetText(ColJS, r, l.pieces);
        g->SetText(ColMZ, r, l.gross);
        g->SetText(ColJZ, r, l.net);
        g->SetText(ColTJ, r, l.volume);
    }
    recomputeTotals();
    m_linesEdited = true;
}

void FrmConTainerNEW::CheckContainerNumber()
{
    // The dialog gets a copy of the text. The box changes only when the check is confirmed, and a
    // cancel leaves it as typed.
    QString number = ui->TxtJZXH->text();
    if (CheckContainerNumberDialog(this, number))
        ui->TxtJZXH->setText(number);
}

// Changes only the window, nothing stored. Until a save succeeds, m_new stops Print(), MoveNext()
// and MovePrevious() and makes headerChanged() true.
void FrmConTainerNEW::NewPlan()
{
    m_new = true;
    ui->TxtJZXH->clear();
    ui->TXTFH->clear();
    ui->TxtJZXXH->clear();
    for (QLineEdit *e : {ui->TxtTolNum, ui->TxtTolWeight, ui->TxtTolJZ, ui->TxtTolVol})
        e->clear();
}

// The values follow the member order of CargoLine, where the stored number comes last although it
// is the first grid column. All members are strings, so a swapped pair would still compile and
// store values in the wrong columns.
std::vector<CargoLine> FrmConTainerNEW::gridLines() const
{
    std::vector<CargoLine> out;
    auto *g = ui->fpSpread1;
    for (int r = 1; r <= g->MaxRows(); ++r)
        out.push_back({g->GetText(ColTDH, r), g->GetText(ColHWMC, r), g->GetText(ColBJHM, r), g->GetText(ColJS, r),
                       g->GetText(ColJSDW, r), g->GetText(ColMZ, r), g->GetText(ColMZDW, r), g->GetText(ColJZ, r),
                       g->GetText(ColJZDW, r), g->GetText(ColTJ, r), g->GetText(ColTJDW, r), g->GetText(ColHWBM, r),
                       g->GetText(ColXH, r).trimmed()});
    return out;
}

// Checks first, then builds the header in a copy and passes it with the grid lines to
// cargo::SaveLoadPlan(), which writes both in one transaction. Returns true only when stored;
// Print() and done() use this method as their save step.
bool FrmConTainerNEW::SaveLoadPlan()
{
    if (!m_readBack.readyToWrite(kPlanTitle))
        return false;
    if (ui->TxtJZXH->text().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("集装箱箱号不能为空!"), ui::Icon::Information, kPlanTitle);
        return false;
    }
    // Changing a stored plan needs the same right N as adding one.
    if (!core::CheckCmdRight(kConsolidationModule, QStringLiteral("N")))
        return false;
    // This must happen before writeBack(), which takes the number from the control. The handler on
    // the box only changes the case and does not trim.
    ui->TxtJZXH->setText(ui->TxtJZXH->text().trimmed().toUpper());
    // The edits go into a copy: a failed save keeps the saved values.
    C_HYCZXJZXMX edited = m_new ? C_HYCZXJZXMX() : m_stored;
    if (m_new) {
        edited.dr = core::Record::ModeDefaults;
        edited.setValue(C_HYCZXJZXMX::JobCodeCol, XJobCode.trimmed());
        // The loop relies on the eight type flags lying together in the enum, from PTCol to HTCol.
        // They are zeroed before writeBack(), so a box the user ticked still wins.
        for (int c = C_HYCZXJZXMX::PTCol; c <= C_HYCZXJZXMX::HTCol; ++c)
            edited.setValue(c, QStringLiteral("0"));
        edited.dr = core::Record::ModeNormal;
    }
    // The mapper writes only into m_now, so the copy is put there for the write-back and the old
    // value is restored on both paths.
    const C_HYCZXJZXMX keepNow = m_now;
    m_now = edited;
    // Only what was edited: a figure shown rounded must not overwrite the stored one.
    if (!m_mapper.writeBack()) {
        m_now = keepNow;
        return false;
    }
    edited = m_now;
    m_now = keepNow;
    // A null baseline means insert under a newly drawn key, which comes back in edited. Otherwise
    // only the columns that differ from m_stored are written.
    const ConsolidationResult r = cargo::SaveLoadPlan(edited, m_new ? nullptr : &m_stored, gridLines(), m_loadedLines);
    if (!r.ok) {
        ui::showMessage(r.error, ui::Icon::Critical, kPlanTitle);
        return false;
    }
    m_new = false;
    // LoadLoadPlan() reads by SCode, so a new plan's key must be in place before the plan is read
    // again. The baselines are not updated here; they change only when the plan is loaded.
    SCode = edited.JZXXH();
    m_readBack.afterSave(QStringLiteral("保存成功!"), QStringLiteral("装箱单 %1 ").arg(ui->TxtJZXH->text()),
                         ui::Icon::Information, kPlanTitle);
    return true;
}

// Loads the plan again by its key, then the container list, so that previous and next include a
// container just added.
bool FrmConTainerNEW::readStored()
{
    ui->TxtJZXXH->setText(SCode.trimmed().toUpper());
    SCode = SCode.trimmed();
    if (!LoadLoadPlan())
        return false;
    QString error;
    // The result depends on the plan alone. If the list cannot be read, XReader is empty and
    // previous and next do nothing; otherwise the position starts again at the first container.
    XReader = LoadContainers(XJobCode, &error);
    if (XReader)
        XReader->moveFirst();
    return true;
}

// The boxes filled from the member job keep their text, since the consolidation is still the same.
void FrmConTainerNEW::clearForm()
{
    for (QLineEdit *e : {ui->TxtJZXH, ui->TXTFH, ui->TXTXXXLISO, ui->TXTMCDZDH, ui->TXTZXRQM, ui->TxtTolNum,
                         ui->TxtTolWeight, ui->TxtTolJZ, ui->TxtTolVol, ui->TXTMDSXQC, ui->TXTJSYQS, ui->TXTCZXPZ,
                         ui->TXTHXZZL, ui->TXTBZ})
        e->clear();
    for (QCheckBox *c : {ui->ChkPT, ui->CHKYG, ui->CHKLC, ui->CHKPB, ui->CHKKD, ui->ChkGX, ui->CHKKJ, ui->CHKGY})
        c->setChecked(false);
    ui->fpSpread1->setMaxRows(0);
}

// A plan never saved needs no right and no database call: after the confirmation only the window
// is cleared.
void FrmConTainerNEW::DeletePlan()
{
    // The right first: a user who may not delete is not asked to confirm.
    if (!m_new && !core::CheckCmdRight(kConsolidationModule, QStringLiteral("D")))
        return;
    if (ui::showMessage(QStringLiteral("确认要删除该CLP吗？"), ui::Icon::Warning, kPlanTip, ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    if (!m_new) {
        // m_stored is passed as loaded, so a container changed elsewhere since then is refused,
        // not deleted. A refusal leaves the window as it is.
        const ConsolidationResult r = DeleteContainer(m_stored);
        if (!r.ok) {
            ui::showMessage(r.error, ui::Icon::Warning, kPlanTip);
            return;
        }
        ui::showMessage(QStringLiteral("系统删除成功！"), ui::Icon::Information, kPlanTip);
        // What is shown is no longer stored: a save makes it a new plan.
        m_new = true;
        ui->TxtJZXXH->clear();
    }
    clearForm();
    // Both records are emptied after the controls, and markClean() comes last so that the cleared
    // boxes do not count as edits.
    m_stored = C_HYCZXJZXMX();
    m_now = m_stored;
    m_mapper.markClean();
}

void FrmConTainerNEW::Print()
{
    // Printing works from the stored key, so a plan not yet saved has nothing to print.
    if (m_new || SCode.trimmed().isEmpty())
        return;
    // The paper is what is stored: edits not yet saved are offered first.
    if (headerChanged()
        && !core::AskSaveOnLeave(kUnsavedQuestion, [this] { return SaveLoadPlan(); }, ui->CmdOk->isEnabled(), kPlanTip,
                                 ui::Icon::Warning, ui::Buttons::YesNo))
        return;
    // A print function set in cargoLinks() takes precedence; the print designer is the fallback
    // and gets the same two arguments.
    if (cargoLinks().print)
        cargoLinks().print(QStringLiteral("2020"), SCode);
    else
        grid::RunPrintDesigner(QStringLiteral("2020"), SCode);
}

void FrmConTainerNEW::MoveNext()
{
    if (m_new || !XReader)
        return;
    if (XReader->eof()) {
        ui::showMessage(QStringLiteral("当前记录已经指向尾记录！"), ui::Icon::Warning, kPlanTip);
        return;
    }
    // Stepping past the end goes back to the last row, so there is always a key to read. With two
    // containers and the second one current, next loads the second again.
    XReader->moveNext();
    if (XReader->eof())
        XReader->moveLast();
    showKey(XReader->text(QStringLiteral("jzxxh")));
}

void FrmConTainerNEW::MovePrevious()
{
    if (m_new || !XReader)
        return;
    // An empty list is caught here, so moveFirst() below has a row to land on.
    if (XReader->position() < 0 || XReader->recordCount() == 0) {
        ui::showMessage(QStringLiteral("当前记录已经指向首记录！"), ui::Icon::Warning, kPlanTip);
        return;
    }
    // A negative position means before the first row. It is turned back to the first container,
    // which is then loaded again.
    XReader->movePrevious();
    if (XReader->position() < 0)
        XReader->moveFirst();
    showKey(XReader->text(QStringLiteral("jzxxh")));
}

void FrmConTainerNEW::AppendLine()
{
    if (!core::HasCmdRight(kConsolidationModule, QStringLiteral("N")))
        return;
    auto *g = ui->fpSpread1;
    const int r = g->MaxRows() + 1;
    g->setMaxRows(r);
    g->SetText(0, r, QString::number(r));
    // A blank stored number tells the save that this line is new.
    g->SetText(ColXH, r, QString());
    g->SetText(ColJSDW, r, QStringLiteral("CTN(S)"));
    g->SetText(ColMZDW, r, QStringLiteral("KGS"));
    g->SetText(ColJZDW, r, QStringLiteral("KGS"));
    g->SetText(ColTJDW, r, QStringLiteral("CBM"));
    g->setActiveCell(ColTDH, r);
    // The new row counts as an edit before anything is typed, because its preset units would
    // already be saved.
    m_linesEdited = true;
}

// Asks for right N, not D, because this edits the plan and does not delete a container.
void FrmConTainerNEW::DeleteLine()
{
    if (!core::HasCmdRight(kConsolidationModule, QStringLiteral("N")))
        return;
    auto *g = ui->fpSpread1;
    const int r = g->ActiveRow();
    // Covers an empty grid and a click outside the lines.
    if (r < 1 || r > g->MaxRows())
        return;
    // The line leaves the grid; the save removes its stored line.
    g->deleteRows(r);
    // Only the visible numbers close up. After deleting the second of three lines, the third shows
    // 2 but keeps its stored number in the hidden column.
    for (int i = 1; i <= g->MaxRows(); ++i)
        g->SetText(0, i, QString::number(i));
    recomputeTotals();
    m_linesEdited = true;
}

// The caller's own reason comes first, then the missing right, then the general read-only text.
QString FrmConTainerNEW::readOnlyText() const
{
    if (!ReadOnlyReason.isEmpty())
        return ReadOnlyReason;
    if (!core::HasCmdRight(kConsolidationModule, QStringLiteral("N")))
        return core::RefusalText();
    return QStringLiteral("装箱计划以只读方式打开，不能保存！");
}

// A new plan counts as changed even when nothing has been typed.
bool FrmConTainerNEW::headerChanged()
{
    // Line edits count too: closing must not drop them unasked.
    return m_new || m_linesEdited || m_mapper.isDirty();
}

// accept(), reject(), Escape and the title bar's close button all end here in Qt, so one check
// covers every way out.
void FrmConTainerNEW::done(int r)
{
    // A plan opened read-only or without the save's right is not asked
    // about: what was typed cannot be stored. A failed save keeps the window
    // open with the edits.
    if (headerChanged()
        && !core::AskSaveOnLeave(kUnsavedQuestion, [this] { return SaveLoadPlan(); },
                                 ui->CmdOk->isEnabled(), kPlanTip, ui::Icon::Warning))
        return;
    // These are cleared only after the save question, because SaveLoadPlan() still needs the
    // consolidation number and the key.
    SCode.clear();
    XJobCode.clear();
    IsNew = false;
    STO = false;
    ReadOnlyReason.clear();
    QDialog::done(r);
}

} // namespace vt::cargo
