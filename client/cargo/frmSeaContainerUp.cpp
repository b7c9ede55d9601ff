/*
 * Lets a clerk edit the container rows of one job in a modal dialog, with the grid on the left and
 * read-only figures on the right. The job number must be in mstrID before the first show, because
 * that show triggers the load. The load fills the grid and keeps the same rows in m_stored. From
 * then on the grid holds the working state: rows() reads it back for both the running sums and the
 * save. Confirm runs its checks in order, then hands SaveStuffing the grid's rows together with
 * m_stored.
 */
#include "client/cargo/frmSeaContainerUp.h"

#include "client/core/PopupMenu.h"
#include "client/core/Rights.h"
#include "controls/ZvCommand.h"
#include "controls/ZvEdit.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace vt::cargo {

namespace {
// SColId, hidden, holds the stored row's number: its identity at the save.
enum { SColNo = 1, SColSeal, SColStyle, SColKind, SColQty, SColWeight, SColVolume, SColId, StuffCols = SColId };
}

// Builds the widgets and their connections only. Nothing is read here, since mstrID is set after
// construction; the grid gets its columns in LoadForm.
frmSeaContainerUp::frmSeaContainerUp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSeaContainerUp"));
    setWindowTitle(QStringLiteral("装箱操作"));
    resize(860, 520);
    // The index decides the use: 0 is the job number, 1 to 3 the required figures, 4 to 6 the
    // stuffed ones, 7 the summary. All are disabled and locked, as they only show results.
    for (int i = 0; i < 8; ++i) {
        edt[i] = new controls::zvEdit(this);
        edt[i]->setObjectName(QStringLiteral("edt_%1").arg(i));
        edt[i]->setEnabled(false);
        edt[i]->setLocked(true);
        edt[i]->setForeColor(QColor(0xFF, 0, 0));
        if (i > 0 && i < 7)
            edt[i]->setTextAlignment(controls::zvEdit::zvRight);
        edt[i]->setMinimumHeight(24);
    }
    edt[7]->setEditStyle(controls::zvEdit::zvText);

    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    grid = new spread::SpreadGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Routes the grid's events through eventFilter first, which is how Ins and Del become row
    // commands.
    grid->installEventFilter(this);
    left->addWidget(grid);
    outer->addLayout(left, 3);

    auto *right = new QVBoxLayout;
    auto *jobRow = new QHBoxLayout;
    jobRow->addWidget(new QLabel(QStringLiteral("工作号"), this));
    jobRow->addWidget(edt[0]);
    right->addLayout(jobRow);
    // Places three consecutive fields from first in the order quantity, weight, volume: first = 4
    // takes edt[4], edt[5] and edt[6].
    auto frame = [&](const QString &title, int first) {
        auto *box = new QGroupBox(title, this);
        auto *g = new QGridLayout(box);
        const QString labels[] = {QStringLiteral("件数"), QStringLiteral("重量"), QStringLiteral("体积")};
        for (int i = 0; i < 3; ++i) {
            g->addWidget(new QLabel(labels[i], box), i, 0);
            g->addWidget(edt[first + i], i, 1);
        }
        right->addWidget(box);
    };
    frame(QStringLiteral("需装箱"), 1);
    frame(QStringLiteral("已装箱"), 4);
    auto *summary = new QGroupBox(QStringLiteral("箱型箱量"), this);
    auto *sl = new QVBoxLayout(summary);
    edt[7]->setMinimumHeight(90);
    sl->addWidget(edt[7]);
    right->addWidget(summary);
    right->addStretch();
    auto *buttons = new QHBoxLayout;
    cmdOK = new controls::zvCommand(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setCaption(QStringLiteral("确定"));
    cmdOK->setMinimumSize(80, 28);
    cmdExit = new controls::zvCommand(this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setCaption(QStringLiteral("退出"));
    cmdExit->setMinimumSize(80, 28);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    right->addLayout(buttons);
    outer->addLayout(right, 1);

    connect(cmdOK, &controls::zvCommand::Click, this, [this] { Confirm(); });
    connect(cmdExit, &controls::zvCommand::Click, this, [this] { reject(); });
    connect(grid, &spread::SpreadGrid::LeaveCell, this, [this](int, int, int, int) { ComputeStuffingSums(); });
    // A figure typed into a cell is checked as it is committed: the cell
    // goes back to what it held and says why.
    connect(grid, &spread::SpreadGrid::EditMode, this, [this](int col, int row, int mode, bool) {
        // Keeps the text from before the edit, which the Change handler below puts back when it
        // refuses a figure.
        if (mode == 1)
            m_cellBefore = grid->GetText(col, row);
    });
    connect(grid, &spread::SpreadGrid::Change, this, [this](int col, int row) {
        // Turns the column into the figure index StuffingFigureRefusal takes, so SColVolume gives
        // 2. Other columns give -1 and are not checked.
        const int figureIndex = col == SColQty ? 0 : col == SColWeight ? 1 : col == SColVolume ? 2 : -1;
        if (figureIndex >= 0) {
            const QString why = StuffingFigureRefusal(grid->GetText(col, row), figureIndex);
            if (!why.isEmpty()) {
                grid->SetText(col, row, m_cellBefore);
                ui::showMessage(why, ui::Icon::Warning, QStringLiteral("操作错误"));
            }
        }
        ComputeStuffingSums();
    });
    connect(grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        QAction *add = menu.addAction(QStringLiteral("添加行(Ins)"));
        add->setObjectName(QStringLiteral("mnuColAppend"));
        QAction *del = menu.addAction(QStringLiteral("删除行(Del)"));
        del->setObjectName(QStringLiteral("mnuColDel"));
        QAction *chosen = core::cPopupMenu::Run(menu, grid->viewport()->mapToGlobal(pos));
        if (chosen == add)
            AppendRow();
        else if (chosen == del)
            DeleteRow();
    });
}

// The flag is set before the load, so a later show does not reload over rows already typed. A
// failed load is not repeated by another show either.
void frmSeaContainerUp::showEvent(QShowEvent *event)
{
    if (!m_loaded) {
        m_loaded = true;
        LoadForm();
    }
    QDialog::showEvent(event);
}

// A failed read returns before the grid, m_stored and m_readBack are touched; only the job number
// has been filled in by then.
bool frmSeaContainerUp::LoadForm()
{
    edt[0]->setText(mstrID);
    QStringList required;
    std::vector<StuffingRow> stored;
    QString error;
    if (!LoadStuffing(mstrID, required, stored, &error)) {
        ui::showMessage(QStringLiteral("表格加载数据失败!\n") + error, ui::Icon::Warning, ui::programTitle());
        return false;
    }
    for (int i = 0; i < 3; ++i)
        edt[1 + i]->setText(required.value(i));

    grid->setMaxCols(StuffCols);
    grid->setMaxRows(0);
    const char *heads[] = {"箱号", "封号", "箱型", "箱类", "箱量", "重量", "体积", "序号"};
    const double widths[] = {16, 12, 20, 6, 8, 7, 7, 6};
    // Columns count from 1 and the arrays from 0, so SColStyle (3) takes heads[2]. Row 0 is the
    // heading row.
    for (int c = SColNo; c <= StuffCols; ++c) {
        grid->SetText(c, 0, QString::fromUtf8(heads[c - 1]));
        grid->setColWidth(c, widths[c - 1]);
    }
    QString typeError;
    QStringList styles = ContainerTypeNames(&typeError);
    // Added only when the list lacks it, so the choice is offered even if no type names came back,
    // and not twice.
    if (!styles.contains(QStringLiteral("CFS-CFS")))
        styles << QStringLiteral("CFS-CFS");
    grid->setColCellType(SColStyle, spread::CellType::ComboBox);
    grid->setColComboItems(SColStyle, QStringList{QString()} + styles);
    grid->setColCellType(SColKind, spread::CellType::ComboBox);
    grid->setColComboItems(SColKind, {QString(), QStringLiteral("GP"), QStringLiteral("HC"), QStringLiteral("DG")});
    for (int c : {SColQty, SColWeight, SColVolume})
        grid->setColAlignment(c, spread::HAlign::Right);
    // Hidden columns are still filled below and read by rows(), so stored weights, volumes and
    // numbers reach the sums and the save unseen.
    for (int c : {SColKind, SColWeight, SColVolume, SColId})
        grid->setColHidden(c, true);

    grid->setMaxRows(int(stored.size()));
    int r = 0;
    for (const StuffingRow &row : stored) {
        ++r;
        // The order must follow the SCol enum: cells[7], the row's number, lands in column 8,
        // SColId.
        const QString cells[] = {row.number, row.seal, row.style, row.kind, row.quantity, row.weight, row.volume, row.id};
        for (int c = SColNo; c <= StuffCols; ++c)
            grid->SetText(c, r, cells[c - 1]);
    }
    // The rows as read, before any edit. Confirm passes them to SaveStuffing and also uses them to
    // tell whether anything was stored.
    m_stored = stored;
    ComputeStuffingSums();
    m_readBack.follow(this, {{QStringLiteral("tb_sea_zxcz")}});
    return true;
}

// Returns every grid row in order, blank ones included, so element 0 is grid row 1. The values
// must stay in the field order of StuffingRow.
std::vector<StuffingRow> frmSeaContainerUp::rows() const
{
    std::vector<StuffingRow> out;
    for (int r = 1; r <= grid->MaxRows(); ++r)
        out.push_back({grid->GetText(SColNo, r), grid->GetText(SColSeal, r), grid->GetText(SColStyle, r),
                       grid->GetText(SColKind, r), grid->GetText(SColQty, r), grid->GetText(SColWeight, r),
                       grid->GetText(SColVolume, r), grid->GetText(SColId, r).trimmed()});
    return out;
}

void frmSeaContainerUp::ComputeStuffingSums()
{
    // The cargo:: prefix is needed: inside the class the bare name finds this member, which takes
    // no rows.
    const StuffingSums s = cargo::ComputeStuffingSums(rows());
    edt[4]->setText(s.count.normalized().toString());
    edt[5]->setText(s.weight.normalized().toString());
    edt[6]->setText(s.volume.normalized().toString());
    edt[7]->setText(s.summary);
}

// Returns true only after a successful save. It does not itself close the dialog.
bool frmSeaContainerUp::Confirm()
{
    if (!m_readBack.readyToWrite())
        return false;
    const std::vector<StuffingRow> all = rows();
    QString message;
    const int bad = CheckStuffingRows(all, &message);
    if (bad >= 0) {
        ui::showMessage(message, ui::Icon::Warning, QStringLiteral("操作错误"));
        if (grid->isEnabled()) {
            // The check gives a zero-based index and the grid counts from 1, so bad = 0 selects
            // row 1.
            grid->setActiveCell(SColNo, bad + 1);
            grid->setFocus();
        }
        return false;
    }
    // The window opens on a saved job: gone now, another desk deleted it,
    // which is said as such rather than as a missing right.
    const QString module = core::JobBusinessModule(mstrID);
    // An empty module can also come from a failed query, so the error is tested before the job is
    // looked up.
    if (module.isEmpty() && !core::Db().lastError().isError() && !JobStillStored(mstrID)) {
        // JobStillStored may itself have failed, so the error is read again and shown in place of
        // the job-gone text.
        ui::showMessage(core::Db().lastError().isError() ? core::Db().lastError().message : JobGoneText(mstrID),
                        ui::Icon::Warning, QStringLiteral("操作错误"));
        return false;
    }
    if (!core::CheckCmdRight(module, QStringLiteral("M"), mstrID))
        return false;
    // Nothing typed and nothing stored: no empty stuffing is written, and
    // no success is claimed for it.
    if (all.empty() && m_stored.empty()) {
        // An empty grid over stored rows does not come here; it goes on to SaveStuffing, so
        // removing every row can be saved.
        ui::showMessage(QStringLiteral("没有输入装箱信息，未保存。"), ui::Icon::Information, QStringLiteral("操作完成"));
        return false;
    }
    // A TJ that is empty or only spaces gives way to the required volume in edt[3]; otherwise it
    // is passed untrimmed.
    const QString volume = TJ.trimmed().isEmpty() ? edt[3]->text() : TJ;
    const ConsolidationResult r = SaveStuffing(mstrID, all, volume, m_stored);
    if (!r.ok) {
        // A refusal of the clerk's rows, in words: no program error.
        ui::showMessage(QStringLiteral("保存失败!\n") + r.error, ui::Icon::Warning, QStringLiteral("操作错误"));
        return false;
    }
    // The rows as now stored, another desk's too, and the next save's copies.
    m_readBack.afterSave(QStringLiteral("保存成功!"), QStringLiteral("工作号 %1 的装箱信息").arg(mstrID.trimmed()),
                         ui::Icon::Information, QStringLiteral("操作完成"));
    return true;
}

bool frmSeaContainerUp::mayChangeRows()
{
    // Asked at the press, as the save asks it: no row is typed that the
    // save would refuse.
    return core::CheckCmdRight(core::JobBusinessModule(mstrID), QStringLiteral("M"), mstrID);
}

// Adds at the end, whatever row is active: with 3 rows, row 4 is created and made active.
void frmSeaContainerUp::AppendRow()
{
    if (!mayChangeRows())
        return;
    const int r = grid->MaxRows() + 1;
    grid->setMaxRows(r);
    grid->setActiveCell(SColNo, r);
    ComputeStuffingSums();
}

void frmSeaContainerUp::DeleteRow()
{
    const int r = grid->ActiveRow();
    // With 3 rows, an active row of 0 or 4 deletes nothing. This comes before the rights check, so
    // a press without effect asks for no right.
    if (grid->MaxRows() < 1 || r < 1 || r > grid->MaxRows())
        return;
    if (!mayChangeRows())
        return;
    // Only the grid changes here; m_stored keeps the row until a save.
    grid->deleteRows(r);
    ComputeStuffingSums();
}

// Returning true stops the key, so the grid does not act on it as well. Other keys and events pass
// on to QDialog.
bool frmSeaContainerUp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Insert) {
            AppendRow();
            return true;
        }
        if (key == Qt::Key_Delete) {
            DeleteRow();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The caller owns the dialog although it also has a Qt parent, so it must be destroyed before that
// parent, or it would be deleted twice.
std::unique_ptr<frmSeaContainerUp> MakeContainerStuffing(QWidget *parent, const QString &jobNo)
{
    auto w = std::make_unique<frmSeaContainerUp>(parent);
    w->mstrID = jobNo;
    return w;
}

void OpenContainerStuffing(QWidget *parent, const QString &jobNo)
{
    const auto w = MakeContainerStuffing(parent, jobNo);
    ui::runModal(*w);
}

} // namespace vt::cargo
