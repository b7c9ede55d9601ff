/*
 * Runs the dialog where a job's cargo lines are typed: dimension rows of an air job in Grid2,
 * container counts of a sea job in Grid3. The first show loads the stored lines into the grid and
 * keeps a copy in m_loadedSizes or m_loadedCounts; a hidden column ties a row to its stored line.
 * The row commands change the screen alone. SaveSizes checks the right, turns the rows into
 * records and hands them with the loaded copy to core::SaveGridLines in one transaction, after
 * which m_stored reads the lines back. txtYWLSH and CboYWLX must be set before the first show.
 */
#include "client/jobsatellites/frmSize.h"

#include "client/core/PopupMenu.h"
#include "client/core/ErrorReport.h"
#include "client/core/FormLook.h"
#include "client/core/GridLines.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbers.h"
#include "client/core/Rights.h"
#include "client/jobs/JobRecords.h"
#include "client/jobsatellites/SatelliteRecords.h"
#include "client/jobsatellites/SatelliteRoutines.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vt::jobsatellites {

namespace {
const QString kSizeTitle = QStringLiteral("提示信息");

// The volume column is worked out, so it does not make a row filled.
bool sizeRowEmpty(spread::SpreadGrid *g, int row, int firstCol, int lastCol)
{
    // A cell holding just spaces counts as blank. Column 5 would otherwise keep a row alive after
    // its sides, pieces and weight were cleared.
    for (int c = firstCol; c <= lastCol; ++c)
        if (c != 5 && !g->GetText(c, row).trimmed().isEmpty())
            return false;
    return true;
}
} // namespace

const QColor &frmSize::refusedColor()
{
    static const QColor c = spread::colorFromNumber(12632319);
    return c;
}

// Builds the widgets and wires them, without touching the database: the job number and kind are
// still unset here, so loading waits for showEvent.
frmSize::frmSize(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSize"));
    setWindowTitle(QStringLiteral("货物尺寸"));
    resize(640, 360);
    auto *outer = new QVBoxLayout(this);
    Grid2 = new spread::SpreadGrid(this);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    Grid3 = new spread::SpreadGrid(this);
    Grid3->setObjectName(QStringLiteral("Grid3"));
    outer->addWidget(Grid2);
    outer->addWidget(Grid3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    CmdSave = new QPushButton(QStringLiteral("保存"), this);
    CmdSave->setObjectName(QStringLiteral("CmdSave"));
    CmdUnload = new QPushButton(QStringLiteral("返回"), this);
    CmdUnload->setObjectName(QStringLiteral("CmdUnload"));
    buttons->addWidget(CmdSave);
    buttons->addWidget(CmdUnload);
    outer->addLayout(buttons);

    MenuZXConTainer = new QMenu(this);
    MenuZXConTainer->setObjectName(QStringLiteral("MenuZXConTainer"));
    connect(MenuZXConTainer->addAction(QStringLiteral("增加行(&ins)  ")), &QAction::triggered, this, [this] { AddRow(); });
    connect(MenuZXConTainer->addAction(QStringLiteral("删除行(&Del) ")), &QAction::triggered, this, [this] { DeleteRow(); });
    MenuZXConTainer->addSeparator();
    menuCalc = MenuZXConTainer->addAction(QStringLiteral("计算(&Alt) "));
    connect(menuCalc, &QAction::triggered, this, [this] {
        // The action acts on dimension lines, so it does nothing unless the last row command or
        // right click came from Grid2.
        if (activeGrid == 2)
            CalcLineVolumes();
    });

    // Events may reach the grid or its viewport, so the filter sits on both. With NoContextMenu
    // the right click is left to eventFilter, which opens the shared menu.
    for (auto *g : {Grid2, Grid3}) {
        g->installEventFilter(this);
        g->viewport()->installEventFilter(this);
        g->setContextMenuPolicy(Qt::NoContextMenu);
    }
    // A fraction in a whole-number cell is refused as the cell is left, and
    // the cell keeps the focus.
    connect(Grid2, &spread::SpreadGrid::LeaveCell, this, [this](int col, int row, int, int) {
        // A refused cell ends the handler here, so the user gets one message and not a second one
        // from the volume calculation.
        if (refuseFraction(Grid2, true, col, row))
            return;
        CalcLineVolumes();
    });
    connect(Grid3, &spread::SpreadGrid::LeaveCell, this,
            [this](int col, int row, int, int) { refuseFraction(Grid3, false, col, row); });
    // The result of SaveSizes is not used: the window stays open after a save as well as after a
    // refusal.
    connect(CmdSave, &QPushButton::clicked, this, [this] { SaveSizes(); });
    connect(CmdUnload, &QPushButton::clicked, this, &QDialog::accept);
}

// An exact match after trimming, so CboYWLX must hold the bare two-character kind, as
// MakeSizeWindow cuts it. For another kind both isAir and isSea are false: both grids stay hidden
// and SaveSizes returns false.
bool frmSize::isAir() const { return CboYWLX.trimmed() == QStringLiteral("空运"); }
bool frmSize::isSea() const { return CboYWLX.trimmed() == QStringLiteral("海运"); }

void frmSize::showEvent(QShowEvent *event)
{
    // Loading happens on the first show only; hiding and showing the window again must not replace
    // rows already typed.
    if (!m_loaded)
        LoadForm();
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

namespace {
// The record column of a dimension grid column (2..7).
int sizeColumn(int gridCol)
{
    // The order follows the grid's columns: sides in 2 to 4, volume in 5, pieces in 6, weight in
    // 7. Column 6 gives map[4], JSCol. There is no range check, so callers must stay within 2..7.
    static const int map[] = {jobs::A_CMZ::LONG1Col, jobs::A_CMZ::WIDTHCol, jobs::A_CMZ::HEIGHTCol,
                              jobs::A_CMZ::TJCol,    jobs::A_CMZ::JSCol,    jobs::A_CMZ::JLCol};
    return map[gridCol - 2];
}
// The whole-number cells: a dimension line's sides and pieces, a container
// line's count.
bool wholeNumberCell(bool dimensions, int col)
{
    return dimensions ? (col >= 2 && col <= 4) || col == 6 : col == 2;
}
// Why a whole-number cell's text is refused, in words ("第2行：件数必须是整数…");
// empty when it is blank or a whole number.
QString wholeCellRefusal(const spread::SpreadGrid *grid, int col, int row)
{
    // The column's heading in row 0 is passed along so that the reason can name the cell. Zero
    // decimals are allowed.
    const QString why = core::NumberInputError(grid->GetText(col, 0), grid->GetText(col, row).trimmed(), 0,
                                               Decimal::MaxDigits, false);
    return why.isEmpty() ? QString() : QStringLiteral("第%1行：").arg(row) + why;
}
// A stored dimension figure as its cell shows it.
QString sizeCellText(int gridCol, const QString &v)
{
    // Decimals for grid columns 2 to 7: none for sides and pieces, four for the volume, one for
    // the weight. A stored volume of 0.2 shows as .2000 and a weight of 12 as 12.0. Text that does
    // not parse is shown as it is stored. saveDimensionLines relies on this same format to
    // recognise an untouched cell.
    static const int decimals[] = {0, 0, 0, 4, 0, 1};
    const int n = decimals[gridCol - 2];
    const auto d = Decimal::parse(v);
    return !d ? v : n == 4 ? FormatVolume(*d) : core::FormatFixed(*d, n);
}
} // namespace

// Sets up both grids first and then fills the one for the job's kind, because the setup also
// resets rows and would wipe loaded lines if it came later.
void frmSize::LoadForm()
{
    // Set before the reads, so a failed load is reported once and not tried again at the next
    // show.
    m_loaded = true;
    // Remembered for mayChangeLines, which uses it to tell a job deleted since the opening from
    // one that was never saved.
    m_jobSeen = core::Db().scalar(QStringLiteral("SELECT 1 FROM a_gzzb WHERE ywlsh = ?"), {txtYWLSH.trimmed()}).isValid();
    SetupSizeGrids();
    Grid2->setVisible(isAir());
    Grid3->setVisible(isSea());
    if (isAir())
        CmdLoad_A_CMZ(txtYWLSH, Grid2);
    else if (isSea())
        LoadContainerLines();
    // Lines the job would refuse (no right, a finished, cancelled or locked
    // job) are not offered: the save, the row menu's entries and the cells
    // are greyed. A job not saved yet is said at the press.
    if (m_jobSeen) {
        const QString job = txtYWLSH.trimmed();
        const QString module = core::JobBusinessModule(job);
        // An empty module means that no business could be found for the job, so nothing is greyed
        // on that ground; the check at the press decides then.
        if (!module.isEmpty() && !core::HasCmdRight(module, QStringLiteral("M"), job)) {
            CmdSave->setEnabled(false);
            for (QAction *a : MenuZXConTainer->actions())
                if (!a->isSeparator() && a != menuCalc)
                    a->setEnabled(false);
            for (auto *g : {Grid2, Grid3})
                g->setBlockLocked(1, 1, g->MaxCols(), -1, true);
        }
    }
    // Follows the tables of both kinds, whichever grid is in use. The reload itself is the
    // function given to m_stored in the header, and it picks the loader by isAir.
    m_stored.follow(this, {{QStringLiteral("a_cmz")}, {QStringLiteral("tb_sea_ywlsh_container_info")}});
}

// Gives both grids their columns, headings and starting rows, whatever the job's kind. Row 0 holds
// the headings, which later serve as field names in the refusal messages.
void frmSize::SetupSizeGrids()
{
    Grid2->setMaxCols(7);
    Grid2->setMaxRows(1);
    Grid2->SetText(0, 0, QStringLiteral("序号"));
    const QString heads[] = {QStringLiteral("Code"), QStringLiteral("长"), QStringLiteral("宽"), QStringLiteral("高"),
                             QStringLiteral("体积"), QStringLiteral("件数"), QStringLiteral("重量")};
    for (int c = 1; c <= 7; ++c) {
        Grid2->SetText(c, 0, heads[c - 1]);
        Grid2->setColWidth(c, 7);
        Grid2->setColAlignment(c, spread::HAlign::Right);
    }
    // The hidden first column carries the stored line's number. It is blank on a row added by
    // hand, and that is how the save tells a new line from a stored one.
    Grid2->setColHidden(1, true);
    // Locked because CalcLineVolumes overwrites it from the three sides; a typed volume would not
    // last.
    Grid2->setColLocked(5, true);

    m_containerTypes.clear();
    auto rs = core::Db().query(QStringLiteral("SELECT cname FROM inf_container ORDER BY cid ASC"));
    // If the query fails the list just stays empty, and the window opens without container types
    // to choose from.
    if (rs)
        for (; !rs->eof(); rs->moveNext())
            m_containerTypes << rs->text(QStringLiteral("cname"));
    // Column 3, hidden, holds a stored line's number: its identity at the save.
    Grid3->setMaxCols(3);
    Grid3->setColHidden(3, true);
    Grid3->setMaxRows(3);
    Grid3->SetText(1, 0, QStringLiteral("箱型"));
    Grid3->SetText(2, 0, QStringLiteral("箱量"));
    Grid3->setColCellType(1, spread::CellType::ComboBox);
    Grid3->setColComboItems(1, m_containerTypes);
    Grid3->setColWidth(1, 10);
    Grid3->setColAlignment(2, spread::HAlign::Right);
    Grid3->SetText(1, 1, QStringLiteral("20’GP"));
    Grid3->SetText(1, 2, QStringLiteral("40’GP"));
    Grid3->SetText(1, 3, QStringLiteral("40’HC"));
}

// Replaces the grid's rows and m_loadedSizes together. A blank job number or a failed read returns
// before either is touched, so the rows on screen and the copy they are checked against stay in
// step.
bool frmSize::CmdLoad_A_CMZ(const QString &jobNo, spread::SpreadGrid *grid)
{
    if (jobNo.trimmed().isEmpty())
        return false;
    jobs::A_CMZ reader;
    jobs::A_CMZ::Collection lines;
    if (!reader.GetA_CMZ(lines, jobNo)) {
        ui::showMessage(reader.lastError().message, ui::Icon::None, ui::programTitle());
        return false;
    }
    grid->setMaxRows(0);
    grid->setMaxRows(lines.count());
    // Grid rows count from 1 and the collection from 0. The copies keep the stored figures
    // unrounded, while the cells show them rounded.
    m_loadedSizes.clear();
    for (int i = 0; i < lines.count(); ++i) {
        auto &l = lines[i];
        const int row = i + 1;
        grid->SetText(1, row, l.AID());
        for (int col = 2; col <= 7; ++col)
            grid->SetText(col, row, sizeCellText(col, l.value(sizeColumn(col))));
        m_loadedSizes.push_back(l);
    }
    return true;
}

// Reads the job's container lines into Grid3 and m_loadedCounts. Both are changed after a
// successful read only, so a failure leaves the previous rows with their matching copy.
bool frmSize::LoadContainerLines()
{
    Tb_Sea_Ywlsh_Container_Info reader;
    std::vector<Tb_Sea_Ywlsh_Container_Info> lines;
    if (!reader.LoadJob(txtYWLSH, lines)) {
        ui::showProgramError(QStringLiteral("箱型箱量加载失败!"), reader.lastError().code, reader.lastError().message);
        return false;
    }
    m_loadedCounts = lines;
    Grid3->setMaxRows(0);
    Grid3->setMaxRows(int(lines.size()));
    for (int i = 0; i < int(lines.size()); ++i) {
        const auto &l = lines[size_t(i)];
        Grid3->SetText(1, i + 1, l.value(Tb_Sea_Ywlsh_Container_Info::VCONTAINERTYPECol));
        Grid3->SetText(2, i + 1, l.value(Tb_Sea_Ywlsh_Container_Info::ICONTAINERNUMBERCol));
        Grid3->SetText(3, i + 1, l.value(Tb_Sea_Ywlsh_Container_Info::AIDCol));
    }
    return true;
}

// Works down the rows and stops at the first bad one, so rows above it already show their new
// volume. Sides of 100, 50 and 40 cm give 200000 cubic centimetres, shown as .2000 cubic metres.
// The save calls this too and writes nothing when it returns false.
bool frmSize::CalcLineVolumes()
{
    for (int row = 1; row <= Grid2->MaxRows(); ++row) {
        for (int c = 2; c <= 7; ++c) {
            const QString t = Grid2->GetText(c, row).trimmed();
            // Blank cells pass, and column 5 is left out because it is about to be overwritten.
            // Pieces and weight are checked here although the volume does not use them.
            if (c != 5 && !t.isEmpty() && !Decimal::parse(t)) {
                ui::showMessage(QStringLiteral("第%1行“%2”不是有效的数字：%3")
                                    .arg(row)
                                    .arg(Grid2->GetText(c, 0), t),
                                ui::Icon::Warning, QStringLiteral("提示"));
                return false;
            }
        }
        const auto v = LineVolume(Grid2->GetText(2, row), Grid2->GetText(3, row), Grid2->GetText(4, row));
        if (!v) {
            // Every side is a number here: they are too long to multiply.
            Grid2->SetText(5, row, QString());
            ui::showMessage(QStringLiteral("第%1行：").arg(row) + core::NumberTooLongMessage(), ui::Icon::Warning,
                            QStringLiteral("提示"));
            return false;
        }
        Grid2->SetText(5, row, FormatVolume(*v));
    }
    return true;
}

void frmSize::AddRow()
{
    // Refused at the press, not after the lines are typed.
    if (!mayChangeLines())
        return;
    // With activeGrid at 0, before a key or right click has chosen a grid, nothing is added. The
    // new row has no line number, so it is saved as a new line.
    if (spread::SpreadGrid *g = activeGrid == 2 ? Grid2 : activeGrid == 3 ? Grid3 : nullptr)
        g->setMaxRows(g->MaxRows() + 1);
}

// Takes the row off the screen and leaves the database alone. The loaded copy still holds the
// line, so the save can see that it is gone.
void frmSize::DeleteRow()
{
    spread::SpreadGrid *g = activeGrid == 2 ? Grid2 : activeGrid == 3 ? Grid3 : nullptr;
    if (!g || g->MaxRows() < 1)
        return;
    const int row = g->ActiveRow();
    // The right is asked last: it goes to the database and may show a message, which would be out
    // of place when there is no row to delete.
    if (row < 1 || row > g->MaxRows() || !mayChangeLines())
        return;
    g->deleteRows(row, 1);
}

// Turns key releases and right clicks on either grid into row commands. It records the grid in
// activeGrid before acting, because AddRow, DeleteRow and the menu's calculation read it from
// there.
bool frmSize::eventFilter(QObject *watched, QEvent *event)
{
    spread::SpreadGrid *g = nullptr;
    for (auto *x : {Grid2, Grid3})
        if (watched == x || watched == x->viewport())
            g = x;
    if (!g)
        return QDialog::eventFilter(watched, event);
    const int which = g == Grid2 ? 2 : 3;
    // Insert adds a row, Delete removes the current one and Alt works out the volumes in Grid2.
    // The key event is not consumed and goes on to the grid afterwards.
    if (event->type() == QEvent::KeyRelease) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Insert) {
            activeGrid = which;
            AddRow();
        } else if (k->key() == Qt::Key_Delete) {
            activeGrid = which;
            DeleteRow();
        } else if (k->key() == Qt::Key_Alt && which == 2) {
            activeGrid = 2;
            CalcLineVolumes();
        }
    } else if (event->type() == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        // Both settings must be in place before the menu runs, since its actions depend on them.
        // Returning true then keeps this mouse release from the grid.
        activeGrid = which;
        menuCalc->setEnabled(which == 2);
        core::cPopupMenu::Run(*MenuZXConTainer, static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Called as a cell is left. m_refusing blocks a second round while the message is open and while
// the focus is being put back, as either may make the grid report another left cell.
bool frmSize::refuseFraction(spread::SpreadGrid *grid, bool dimensions, int col, int row)
{
    if (m_refusing || row < 1 || row > grid->MaxRows() || !wholeNumberCell(dimensions, col))
        return false;
    const QString why = wholeCellRefusal(grid, col, row);
    if (why.isEmpty())
        return false;
    m_refusing = true;
    grid->setBlockBackColor(col, row, col, row, refusedColor());
    ui::showMessage(why, ui::Icon::Warning, QStringLiteral("提示"));
    // Put off to the event loop, so that the grid finishes its own move before the focus is taken
    // back. The flag falls after setActiveCell, so a LeaveCell raised by that call is still
    // ignored.
    QTimer::singleShot(0, grid, [this, grid, col, row] {
        grid->setActiveCell(col, row);
        m_refusing = false;
    });
    return true;
}

void frmSize::paintRow(spread::SpreadGrid *grid, int row, const QColor &color)
{
    grid->setBlockBackColor(1, row, grid->MaxCols(), row, color);
}

// Asked at the row commands and again at the save, because the job may be locked, finished or
// deleted while the window is open.
bool frmSize::mayChangeLines() const
{
    // Lines of a job are changed with the right to change the job, and not
    // on a finished, cancelled or locked job; a job not saved yet has no
    // business to ask and is refused.
    const QString job = txtYWLSH.trimmed();
    const QString module = core::JobBusinessModule(job);
    // A job not saved yet is named as such, not as a missing right.
    if (module.isEmpty() && !core::Db().lastError().isError()
        && !core::Db().scalar(QStringLiteral("SELECT 1 FROM a_gzzb WHERE ywlsh = ?"), {job}).isValid()
        && !core::Db().lastError().isError()) {
        ui::showMessage(m_jobSeen ? QStringLiteral("工作号 %1 已被其他用户删除，尺寸和箱型箱量未保存。").arg(job)
                                  : QStringLiteral("工作号 %1 尚未保存，请先保存业务再录入。").arg(job),
                        ui::Icon::Warning, QString());
        return false;
    }
    return core::CheckCmdRight(module, QStringLiteral("M"), job);
}

// Saves the grid of the job's kind after the right and the state of the stored copy have been
// checked. The two save methods show their own refusals, so false needs no further message from
// the caller.
bool frmSize::SaveSizes()
{
    if (!mayChangeLines() || !m_stored.readyToWrite(kSizeTitle))
        return false;
    const QString job = txtYWLSH.trimmed();
    bool ok = false;
    if (isAir())
        ok = saveDimensionLines();
    else if (isSea())
        ok = saveContainerLines();
    else
        return false;
    // Reading the lines back gives new rows their stored numbers and renews the loaded copy.
    // Without it the next save would send those rows as new lines again.
    if (ok)
        m_stored.afterSave(QStringLiteral("保存成功!"),
                           (isAir() ? QStringLiteral("工作号 %1 的尺寸") : QStringLiteral("工作号 %1 的箱型箱量")).arg(job),
                           ui::Icon::Information, kSizeTitle);
    return ok;
}

// Works in three stages: the volumes are brought up to date, the rows become checked records, and
// the records are written in one transaction.
bool frmSize::saveDimensionLines()
{
    // The volume is stored from column 5, which may still belong to older sides if the last edited
    // cell was not left before the save.
    if (!CalcLineVolumes())
        return false;
    const QString job = txtYWLSH.trimmed();
    const QColor plain = palette().color(QPalette::Base);
    // Every row is checked before anything is written, so a refused line
    // leaves the stored lines as they were.
    std::vector<std::pair<int, jobs::A_CMZ>> lines;
    QString firstRefusal;
    for (int row = 1; row <= Grid2->MaxRows(); ++row) {
        // A blank row is not collected. If it held a stored line, that line is then absent from
        // the list, just as if the row had been deleted.
        if (sizeRowEmpty(Grid2, row, 2, 7)) {
            paintRow(Grid2, row, plain);
            continue;
        }
        QString notWhole;
        for (int col = 2; col <= 7 && notWhole.isEmpty(); ++col)
            if (wholeNumberCell(true, col))
                notWhole = wholeCellRefusal(Grid2, col, row);
        if (!notWhole.isEmpty()) {
            paintRow(Grid2, row, refusedColor());
            if (firstRefusal.isEmpty())
                firstRefusal = notWhole;
            // The loop goes on after a refusal, so one press colours the bad rows throughout the
            // grid while the message quotes the first reason.
            continue;
        }
        jobs::A_CMZ line;
        QString why;
        // Keeps the first reason reported for the row, or the field's name when no text comes with
        // it.
        line.DataError = [&why](const QString &field, const QString &err) {
            if (why.isEmpty())
                why = err.isEmpty() ? field : err;
        };
        // Read after the setters as the sign that a value was refused, so it must start out false.
        line.bDirty = false;
        // A stored line keeps its number and, in a cell that still shows
        // what was loaded, the stored figure (the cell shows it rounded).
        const QString aid = Grid2->GetText(1, row).trimmed();
        // Stays null for a row without a number and for a number not among the loaded lines; such
        // a row is saved with its text as typed.
        const jobs::A_CMZ *was = nullptr;
        for (const jobs::A_CMZ &l : m_loadedSizes)
            if (!aid.isEmpty() && l.AID().trimmed() == aid)
                was = &l;
        if (was) {
            line.dr = core::Record::ModeDefaults;
            line.setValue(jobs::A_CMZ::AIDCol, aid);
            line.dr = core::Record::ModeNormal;
        }
        line.setYWLSH(job);
        for (int col = 2; col <= 7; ++col) {
            const QString text = Grid2->GetText(col, row).trimmed();
            const QString stored = was ? was->value(sizeColumn(col)) : QString();
            // A stored weight of 12.34 shows as 12.3. Left alone, the cell still equals its shown
            // form and 12.34 is kept; changed to 12.4, the typed text is taken. Comparing with the
            // raw stored value instead would round untouched figures at each save.
            line.setValue(sizeColumn(col), was && text == sizeCellText(col, stored) ? stored : text);
        }
        if (line.bDirty) {
            paintRow(Grid2, row, refusedColor());
            if (firstRefusal.isEmpty())
                firstRefusal = QStringLiteral("第%1行：%2").arg(row).arg(why);
            continue;
        }
        paintRow(Grid2, row, plain);
        lines.emplace_back(row, std::move(line));
    }
    // No transaction is open yet, so returning here leaves the stored lines untouched.
    if (!firstRefusal.isEmpty()) {
        ui::showMessage(QStringLiteral("红色行的尺寸数据有误，未保存！\n") + firstRefusal, ui::Icon::Warning,
                        kSizeTitle);
        return false;
    }
    db::Transaction tx(core::Db());
    if (!tx.started()) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, kSizeTitle);
        return false;
    }
    // Line by line against the lines as loaded: another desk's line stays.
    std::vector<jobs::A_CMZ> now;
    for (auto &[row, line] : lines)
        now.push_back(line);
    db::DbError error;
    // Names a line for a save error by its sides. They are normalized so that a stored 120.00
    // reads 120.
    const std::function<QString(const jobs::A_CMZ &)> name = [](const jobs::A_CMZ &l) {
        const auto side = [](const QString &v) {
            const auto d = Decimal::parse(v.trimmed());
            return d ? d->normalized().toString() : v.trimmed();
        };
        return QStringLiteral("尺寸 %1×%2×%3").arg(side(l.LONG1()), side(l.WIDTH()), side(l.HEIGHT()));
    };
    if (!core::SaveGridLines(now, m_loadedSizes, name, error)) {
        ui::showMessage(error.message, ui::Icon::Warning, kSizeTitle);
        return false;
    }
    if (!tx.commit()) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, kSizeTitle);
        return false;
    }
    return true;
}

// Stops at the first bad row, unlike the dimension save, and starts the transaction once the rows
// have passed. A final query inside the transaction guards the rule of one row per container type.
bool frmSize::saveContainerLines()
{
    const QString job = txtYWLSH.trimmed();
    const QColor plain = palette().color(QPalette::Base);
    std::vector<Tb_Sea_Ywlsh_Container_Info> rows;
    for (int row = 1; row <= Grid3->MaxRows(); ++row) {
        const QString type = Grid3->GetText(1, row).trimmed();
        // The type decides whether a row counts. A stored line whose type has been cleared is left
        // out, like a deleted one.
        if (type.isEmpty())
            continue;
        const QString countText = Grid3->GetText(2, row).trimmed();
        if (const QString why = wholeCellRefusal(Grid3, 2, row); !why.isEmpty()) {
            paintRow(Grid3, row, refusedColor());
            ui::showMessage(QStringLiteral("箱型箱量保存失败!\n") + why, ui::Icon::Warning, kSizeTitle);
            return false;
        }
        // One row per container type.
        for (const Tb_Sea_Ywlsh_Container_Info &earlier : rows)
            if (earlier.value(Tb_Sea_Ywlsh_Container_Info::VCONTAINERTYPECol).trimmed().compare(type, Qt::CaseInsensitive)
                == 0) {
                paintRow(Grid3, row, refusedColor());
                ui::showMessage(QStringLiteral("箱型箱量保存失败!\n第%1行：箱型“%2”已录入，每种箱型只录一行，请合并箱量。")
                                    .arg(row)
                                    .arg(type),
                                ui::Icon::Warning, kSizeTitle);
                return false;
            }
        // A blank count is stored as zero, and thousands commas are taken out, so 1,200 becomes
        // 1200. Text that still does not parse goes on unchanged for setValues to judge.
        const auto parsed = countText.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(QString(countText).remove(u','));
        const QString count = parsed ? parsed->normalized().toString() : countText;
        // Clears the red of an earlier attempt before the record has its say.
        paintRow(Grid3, row, plain);
        Tb_Sea_Ywlsh_Container_Info line;
        const QString aid = Grid3->GetText(3, row).trimmed();
        // A filled third column marks a stored line, whose number goes into the record; a row
        // without one is new.
        if (!aid.isEmpty()) {
            line.dr = core::Record::ModeDefaults;
            line.setValue(Tb_Sea_Ywlsh_Container_Info::AIDCol, aid);
            line.dr = core::Record::ModeNormal;
        }
        if (!line.setValues({{QStringLiteral("VYWLSH"), job},
                             {QStringLiteral("VCONTAINERTYPE"), type},
                             {QStringLiteral("ICONTAINERNUMBER"), count}})) {
            paintRow(Grid3, row, refusedColor());
            ui::showMessage(QStringLiteral("箱型箱量保存失败!\n第%1行：").arg(row) + line.lastError().message,
                            ui::Icon::Warning, kSizeTitle);
            return false;
        }
        rows.push_back(line);
    }
    // From here on, each return before the commit abandons the write, the one for a duplicate type
    // included.
    auto &db = core::Db();
    db::Transaction tx(db);
    if (!tx.started()) {
        ui::showProgramError(QStringLiteral("箱型箱量保存失败!"), db.lastError().code, db.lastError().message);
        return false;
    }
    // The job's counts are saved one desk after the other, so that the check
    // below sees a type another desk has just added.
    if (!db.query(QStringLiteral("SELECT 1 FROM a_gzzb WHERE ywlsh = ? FOR UPDATE"), {job})) {
        ui::showProgramError(QStringLiteral("箱型箱量保存失败!"), db.lastError().code, db.lastError().message);
        return false;
    }
    // Line by line against the lines as loaded: another desk's line stays.
    db::DbError error;
    const std::function<QString(const Tb_Sea_Ywlsh_Container_Info &)> name = [](const Tb_Sea_Ywlsh_Container_Info &l) {
        return QStringLiteral("箱型“%1”").arg(l.value(Tb_Sea_Ywlsh_Container_Info::VCONTAINERTYPECol).trimmed());
    };
    if (!core::SaveGridLines(rows, m_loadedCounts, name, error)) {
        ui::showMessage(QStringLiteral("箱型箱量保存失败!\n") + error.message, ui::Icon::Warning, kSizeTitle);
        return false;
    }
    // Runs after this window's lines are written, so it counts them together with those of other
    // desks. If another desk has added 40’HC since the load and this one adds it too, the count is
    // 2 and the save is refused without a commit.
    auto twice = db.query(QStringLiteral("SELECT vcontainertype FROM tb_sea_ywlsh_container_info WHERE vywlsh = ? "
                                         "GROUP BY vcontainertype HAVING count(*) > 1 ORDER BY 1"),
                          {job});
    if (!twice) {
        ui::showProgramError(QStringLiteral("箱型箱量保存失败!"), db.lastError().code, db.lastError().message);
        return false;
    }
    if (twice->recordCount() > 0) {
        twice->moveFirst();
        ui::showMessage(QStringLiteral("箱型箱量保存失败!\n箱型“%1”已由其他用户录入，每种箱型只录一行。请重新打开后合并箱量。")
                            .arg(twice->text(QStringLiteral("vcontainertype"))),
                        ui::Icon::Warning, kSizeTitle);
        return false;
    }
    if (!tx.commit()) {
        ui::showProgramError(QStringLiteral("箱型箱量保存失败!"), db.lastError().code, db.lastError().message);
        return false;
    }
    return true;
}

std::unique_ptr<frmSize> MakeSizeWindow(QWidget *parent, const QString &jobNo, const QString &typeText)
{
    auto w = std::make_unique<frmSize>(parent);
    w->txtYWLSH = jobNo;
    // Two characters are kept, so a longer type such as 空运出口 still gives 空运 and matches isAir.
    w->CboYWLX = typeText.trimmed().left(2).toUpper();
    return w;
}

void OpenSizeWindow(QWidget *parent, const QString &jobNo, const QString &typeText)
{
    // The window lives as long as this pointer, so runModal must return before it is destroyed.
    const auto w = MakeSizeWindow(parent, jobNo, typeText);
    ui::runModal(*w);
}

} // namespace vt::jobsatellites
