/*
 * Builds a window in which jobs from a filtered list are grouped under consolidations in a tree,
 * with the containers of one consolidation in a grid below. Dragging a job between list and tree
 * stores the change first and then updates the widgets from it. Two fields carry the state:
 * m_current is the consolidation being worked on, m_gridConsolidation the one whose containers the
 * grid holds, and they may differ until followCurrent or LoadContainerGrid runs. Typed container
 * rows have to be asked about through keepContainerEdits before m_current moves on. While
 * m_writing is true, commit notices are ignored, because the writing method refreshes the view
 * itself.
 */
#include "client/cargo/FrmPB.h"

#include "client/basedata/ActorBinders.h"
#include "client/cargo/FrmBoxNoCheck.h"
#include "client/cargo/FrmConTainerNEW.h"
#include "client/core/PopupMenu.h"
#include "client/core/DeskWrites.h"
#include "client/core/ErrorReport.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/OnePress.h"
#include "client/core/Rights.h"
#include "client/core/UnsavedWork.h"
#include "client/core/TextUtils.h"
#include "client/grid/PrintHandoff.h"
#include "controls/ZvCommand.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "ui_FrmPB.h"

#include <QApplication>
#include <QDrag>
#include <QInputDialog>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSet>
#include <QStyle>

namespace vt::cargo {

// Holds one shared set of links, built on the first call and handed out by reference, so whatever
// is assigned through it is what CreateMasterBill and ShowFees later call.
CargoLinks &cargoLinks()
{
    static CargoLinks links;
    return links;
}

namespace {
const QString kPbTitle = QStringLiteral("提示信息");
// Marks a drag as coming from this window. Its data is only the word "list" or "tree", the side
// the drag began on; the drop handlers take the job from the current row or node, not from the
// dragged data.
const QString kJobMime = QStringLiteral("application/x-vt-consolidation-job");
// DefaultRole: on a consolidation node, its default member as loaded or
// last set here ("" none), what setting another is checked against.
enum NodeRole { KindRole = Qt::UserRole + 1, DefaultRole };
// Starts at 1 because a node without KindRole data reads as 0 through toInt(), and so passes for
// neither kind.
enum NodeKind { ConsolidationKind = 1, MemberKind = 2 };

// Container grid columns.
enum { ColKey = 1, ColNumber, ColCheck, ColSeal, ColType, ColPieces, ColGross, ColNet, ColVolume, ContainerCols = ColVolume };

// Gives a figure in normalized form for display. Text that does not parse as a number comes back
// trimmed but otherwise unchanged, so the clerk still sees what is stored.
QString shown(const QString &figure)
{
    const auto d = Decimal::parse(figure.trimmed());
    return d ? d->normalized().toString() : figure.trimmed();
}

} // namespace

// Order matters here: buildForm sets the widget pointers that the binders, the dates and both
// loads use, and the commit listener is registered last, when there is a list and a tree to
// refresh.
FrmPB::FrmPB(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPB"));
    buildForm();
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *zyg = new basedata::clsActorOperatorNew(this);
    zyg->strType = 0;
    zyg->bind(txtZYGDM, txtZYGMC, Cmd18);
    auto *xhg = new basedata::clsActorOperatorNew(this);
    xhg->strType = 0;
    xhg->bind(txtXHGDM, txtXHGMC, Cmd20);
    dtKHRQ1->setDate(QDate::currentDate());
    dtKHRQ2->setDate(QDate::currentDate());

    LoadCandidateJobs();
    LoadTree();
    // Choosing a node in code does not emit itemClicked, so the job details, totals and container
    // grid stay empty until the clerk clicks a node.
    if (ConTreeView->topLevelItemCount() > 0)
        ConTreeView->setCurrentItem(ConTreeView->topLevelItem(0));
    m_deskListener = core::ListenToDeskCommits(core::CurrentDesk(), [this](const std::vector<db::WrittenRow> &rows) {
        // A refresh in the middle of this window's own write could delete tree items the writing
        // method still points to; dropMemberOnList, for one, uses its item again after
        // RemoveMember returns.
        if (m_writing)
            return;
        // Only rows written to the table behind Bus_PB change who belongs to which consolidation;
        // commits that touch other tables leave the tree alone.
        if (std::any_of(rows.begin(), rows.end(), [](const db::WrittenRow &w) {
                return w.table.compare(Bus_PB::Table().name, Qt::CaseInsensitive) == 0;
            }))
            showStoredMembers();
    });
}

// The listener's lambda holds this, so it must be gone before the window is.
FrmPB::~FrmPB() { core::StopListeningToDeskCommits(m_deskListener); }

// Reads the candidate list and the consolidations again and merges the result into the existing
// tree, where LoadTree would rebuild it. If either read fails it returns false before a single
// node is touched. Numbers are matched trimmed and without regard to case.
bool FrmPB::showStoredMembers()
{
    if (!LoadCandidateJobs())
        return false;
    QString error;
    const auto nodes = LoadConsolidations(&error);
    if (!nodes) {
        ui::showMessage(error, ui::Icon::Warning, kPbTitle);
        return false;
    }
    // The tree is brought to the stored consolidations in place: the nodes
    // that stay keep their place and the clerk's choice.
    QSet<QString> stored;
    for (const ConsolidationNode &n : *nodes) {
        stored.insert(n.number.trimmed().toCaseFolded());
        QTreeWidgetItem *node = consolidationNode(n.number);
        if (!node) {
            node = new QTreeWidgetItem(ConTreeView, {n.number});
            node->setData(0, KindRole, ConsolidationKind);
            node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        }
        // Starts as the full stored set and ends as the members still to be added. With A, B and C
        // stored and A and D shown, the loop below deletes D and strikes out A, leaving B and C to
        // be appended. A second node for the same member is deleted too, since remove() succeeds
        // only once per entry.
        QSet<QString> members;
        for (const QString &m : n.members)
            members.insert(m.trimmed().toCaseFolded());
        // Runs from the end because taking a child out shifts the indexes of those after it.
        for (int i = node->childCount() - 1; i >= 0; --i)
            if (!members.remove(node->child(i)->text(0).trimmed().toCaseFolded()))
                delete node->takeChild(i);
        for (const QString &m : n.members) {
            if (!members.contains(m.trimmed().toCaseFolded()))
                continue;
            auto *member = new QTreeWidgetItem(node, {m});
            member->setData(0, KindRole, MemberKind);
            member->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
        }
        // Comes after the additions so that a newly added member can be marked as well; it also
        // clears the mark from a member that is no longer the default.
        showDefaultMember(node, n.defaultMember);
        node->setExpanded(true);
    }
    for (int i = ConTreeView->topLevelItemCount() - 1; i >= 0; --i)
        if (!stored.contains(ConTreeView->topLevelItem(i)->text(0).trimmed().toCaseFolded()))
            delete ConTreeView->takeTopLevelItem(i);
    // Members may have come or gone, so the totals are read again. With no consolidation chosen
    // there is nothing to add up.
    if (!m_current.isEmpty())
        ShowMemberTotals();
    return true;
}

// Extends showStoredMembers to the container side. Once the rows are gone, containerGridChanged
// finds nothing to report, so the clerk is not asked to save containers of a consolidation that no
// longer exists.
bool FrmPB::readStoredTree()
{
    if (!showStoredMembers())
        return false;
    // A consolidation no longer stored shows no containers.
    if (!m_gridConsolidation.isEmpty() && !consolidationNode(m_gridConsolidation)) {
        fpSpread2->setMaxRows(0);
        for (QLineEdit *e : {TxtJXXXL, TxtZJS, TxtZMZ, TxtZJZ, TxtZTJ})
            e->clear();
    }
    return true;
}

void FrmPB::buildForm()
{
    // Only the pointers are copied out of this local object. The widgets themselves are children
    // of the dialog, so they outlive it and are destroyed with the window.
    Ui::FrmPB form;
    form.setupUi(this);
    txtZYGDM = form.txtZYGDM;
    txtZYGMC = form.txtZYGMC;
    Cmd18 = form.Cmd18;
    txtXHGDM = form.txtXHGDM;
    txtXHGMC = form.txtXHGMC;
    Cmd20 = form.Cmd20;
    TXTHB_S = form.TXTHB_S;
    chkDate3 = form.chkDate3;
    dtKHRQ1 = form.dtKHRQ1;
    dtKHRQ2 = form.dtKHRQ2;
    zvCmdOK = form.zvCmdOK;
    ConsolidationView = form.ConsolidationView;
    ConTreeView = form.ConTreeView;
    CmdAdd = form.CmdAdd;
    CmdDel = form.CmdDel;
    TXTYWBH = form.TXTYWBH;
    TXTWTSJ = form.TXTWTSJ;
    TXTWTDW = form.TXTWTDW;
    TXTMT = form.TXTMT;
    TXTZYG = form.TXTZYG;
    TXTDPJS = form.TXTDPJS;
    TXTDPMZ = form.TXTDPMZ;
    TXTDPTJ = form.TXTDPTJ;
    TXTJS = form.TXTJS;
    TXTMZ = form.TXTMZ;
    TXTTJ = form.TXTTJ;
    fpSpread2 = form.fpSpread2;
    TxtJXXXL = form.TxtJXXXL;
    TxtZJS = form.TxtZJS;
    TxtZMZ = form.TxtZMZ;
    TxtZJZ = form.TxtZJZ;
    TxtZTJ = form.TxtZTJ;
    zvCmdCreateMbl = form.zvCmdCreateMbl;
    zvCharge = form.zvCharge;
    CmdSave = form.CmdSave;
    CmdCLose = form.CmdCLose;
    form.splitMain->setSizes({600, 230, 330});

    // Jobs are dragged between the list and the tree (see eventFilter).
    ConsolidationView->viewport()->setAcceptDrops(true);
    // Item views receive mouse and drag events on their viewport, not on the view itself, so the
    // filter must sit there; eventFilter compares the watched object with these same viewports.
    ConsolidationView->viewport()->installEventFilter(this);
    ConTreeView->viewport()->setAcceptDrops(true);
    ConTreeView->viewport()->installEventFilter(this);

    // The containers grid.
    fpSpread2->setMaxCols(ContainerCols);
    fpSpread2->setMaxRows(0);
    // Headings and widths are matched to the column enum by position, c - 1, so ColKey = 1 reads
    // entry 0 and ColVolume = 9 reads entry 8. A new column needs an entry at the same place in
    // the enum and in both arrays.
    const char *heads[] = {"集装箱序号", "箱号", "校验", "封号", "箱型", "总件数", "总毛重", "总净重", "总体积"};
    const double widths[] = {10, 16, 6, 16, 12, 10, 10, 10, 10};
    for (int c = ColKey; c <= ContainerCols; ++c) {
        fpSpread2->SetText(c, 0, QString::fromUtf8(heads[c - 1]));
        fpSpread2->setColWidth(c, widths[c - 1]);
    }
    fpSpread2->SetText(0, 0, QStringLiteral("序号"));
    // Hidden but essential: this column carries the container's key, by which saving, deleting and
    // opening the load plan find the stored row. An empty key means the row has not been stored
    // yet.
    fpSpread2->setColHidden(ColKey, true);
    fpSpread2->setColCellType(ColCheck, spread::CellType::Button);
    fpSpread2->setColButtonText(ColCheck, QStringLiteral("校验"));
    QString error;
    fpSpread2->setColCellType(ColType, spread::CellType::ComboBox);
    fpSpread2->setColComboItems(ColType, ContainerTypeNames(&error));
    for (int c = ColPieces; c <= ColVolume; ++c)
        fpSpread2->setColAlignment(c, spread::HAlign::Right);

    connect(zvCmdOK, &controls::zvCommand::Click, this, [this] { LoadCandidateJobs(); });
    connect(ConsolidationView, &QAbstractItemView::clicked, this, [this] { candidateClicked(); });
    connect(ConTreeView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { nodeClicked(item); });
    connect(ConTreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The menu works on the current node, not on the position clicked, and setDefaultMember
        // reads that same current node again. On a consolidation node no menu appears.
        QTreeWidgetItem *item = ConTreeView->currentItem();
        if (!item || item->data(0, KindRole).toInt() != MemberKind)
            return;
        QMenu menu(this);
        QAction *set = menu.addAction(QStringLiteral("设置默认总单"));
        if (core::cPopupMenu::Run(menu, ConTreeView->viewport()->mapToGlobal(pos)) == set)
            setDefaultMember();
    });
    connect(CmdAdd, &QPushButton::clicked, this, [this] { NewConsolidation(); });
    connect(CmdDel, &QPushButton::clicked, this, [this] { DeleteConsolidation(); });
    connect(zvCmdCreateMbl, &controls::zvCommand::Click, this, [this] { CreateMasterBill(); });
    connect(zvCharge, &controls::zvCommand::Click, this, [this] { ShowFees(); });
    connect(CmdSave, &controls::zvCommand::Click, this, [this] { SaveContainerGrid(); });
    connect(CmdCLose, &controls::zvCommand::Click, this, [this] { close(); });
    connect(fpSpread2, &spread::SpreadGrid::ButtonClicked, this, [this](int col, int row) {
        // Row 0 is the heading row, so only rows from 1 up stand for containers.
        if (col == ColCheck && row >= 1)
            CheckContainerNumberAt(row);
    });
    connect(fpSpread2, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        QAction *add = menu.addAction(QStringLiteral("&1、增加记录   Ins"));
        menu.addSeparator();
        QAction *del = menu.addAction(QStringLiteral("&2、删除记录   Del"));
        menu.addSeparator();
        QAction *view = menu.addAction(QStringLiteral("&3、预览装箱单   View"));
        QAction *chosen = core::cPopupMenu::Run(menu, fpSpread2->viewport()->mapToGlobal(pos));
        if (chosen == add)
            AppendContainerRow();
        else if (chosen == del)
            DeleteContainerRow();
        else if (chosen == view)
            PreviewLoadPlan();
    });
}

// Checks one right of the consolidation module. The letters used here are N for moving jobs,
// creating consolidations and saving containers, M for the default member and D for deletions.
// Callers just stop on false and show no message of their own.
bool FrmPB::writeAllowed(const QString &letter)
{
    return core::CheckCmdRight(kConsolidationModule, letter);
}

// ------------------------------------------------------------------ loading

bool FrmPB::LoadCandidateJobs()
{
    // The filter is read from the controls at every call, so a refresh after a commit uses
    // whatever is typed at that moment, even if zvCmdOK has not been pressed.
    CandidateFilter f;
    f.loadingPort = txtZYGDM->text();
    f.dischargePort = txtXHGDM->text();
    f.vessel = TXTHB_S->text();
    f.byDate = chkDate3->isChecked();
    f.from = dtKHRQ1->date();
    f.to = dtKHRQ2->date();
    grid::ListLoader loader(CandidateList());
    grid::ListRequest request;
    request.condition = CandidateCondition(f);
    return loader.load(ConsolidationView, request);
}

// Builds the tree from nothing, which loses selection and expansion, so it suits the first load;
// later refreshes go through showStoredMembers. The tree is cleared before the read, so a failed
// read leaves it empty.
void FrmPB::LoadTree()
{
    ConTreeView->clear();
    QString error;
    const auto nodes = LoadConsolidations(&error);
    if (!nodes) {
        ui::showMessage(error, ui::Icon::Warning, kPbTitle);
        return;
    }
    const QIcon consolidationIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon memberIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const ConsolidationNode &n : *nodes) {
        auto *node = new QTreeWidgetItem(ConTreeView, {n.number});
        node->setData(0, KindRole, ConsolidationKind);
        node->setIcon(0, consolidationIcon);
        for (const QString &m : n.members) {
            auto *member = new QTreeWidgetItem(node, {m});
            member->setData(0, KindRole, MemberKind);
            member->setIcon(0, memberIcon);
        }
        showDefaultMember(node, n.defaultMember);
        node->setExpanded(true);
        m_current = n.number;
    }
}

// The default member in bold, so that the clerk sees which one it is.
void FrmPB::showDefaultMember(QTreeWidgetItem *node, const QString &job)
{
    node->setData(0, DefaultRole, job.trimmed());
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *member = node->child(i);
        // Without the test for an empty job, a member with blank text would count as the default.
        // An empty job therefore clears the mark from all members.
        const bool isDefault = !job.trimmed().isEmpty() && member->text(0).trimmed().compare(job.trimmed(), Qt::CaseInsensitive) == 0;
        QFont font = member->font(0);
        font.setBold(isDefault);
        member->setFont(0, font);
        member->setToolTip(0, isDefault ? QStringLiteral("默认总单") : QString());
    }
}

// Returns null when no node carries the number. Callers use that as the test for whether a
// consolidation is still shown.
QTreeWidgetItem *FrmPB::consolidationNode(const QString &number) const
{
    for (int i = 0; i < ConTreeView->topLevelItemCount(); ++i)
        if (ConTreeView->topLevelItem(i)->text(0).compare(number.trimmed(), Qt::CaseInsensitive) == 0)
            return ConTreeView->topLevelItem(i);
    return nullptr;
}

// Maps a member to its parent's number and a consolidation to its own, so dropping a job on a
// member means dropping it on that member's consolidation. A null item gives an empty string.
QString FrmPB::consolidationOf(QTreeWidgetItem *item) const
{
    if (!item)
        return {};
    return item->data(0, KindRole).toInt() == MemberKind && item->parent() ? item->parent()->text(0) : item->text(0);
}

// LoadJobDetails can fail without an error text, which means that no such job exists: the fields
// are cleared and nothing is said. Clicking a consolidation node and addConsolidation, which
// passes an empty job, both count on this.
void FrmPB::ShowJobDetails(const QString &job)
{
    JobDetails d;
    QString error;
    if (!LoadJobDetails(job, d, &error)) {
        // No job's figures stay beside a node that is no job.
        for (QLineEdit *e : {TXTYWBH, TXTWTSJ, TXTWTDW, TXTMT, TXTZYG, TXTDPJS, TXTDPMZ, TXTDPTJ})
            e->clear();
        if (!error.isEmpty())
            ui::showMessage(error, ui::Icon::Warning, kPbTitle);
        return;
    }
    TXTYWBH->setText(d.job);
    TXTWTSJ->setText(d.date);
    TXTWTDW->setText(d.client);
    TXTMT->setText(d.marks);
    TXTZYG->setText(d.loadingPort);
    TXTDPJS->setText(d.pieces);
    TXTDPMZ->setText(d.weight);
    TXTDPTJ->setText(d.volume);
}

// Adds up the members of m_current. Jobs whose figures are not numbers are left out of the sums
// and named in a warning, so the totals shown are then partial. On a failed read the fields are
// blanked, so that no other consolidation's totals stay on screen.
void FrmPB::ShowMemberTotals()
{
    QString error;
    const auto t = LoadMemberTotals(m_current, &error);
    if (!t) {
        for (QLineEdit *e : {TXTJS, TXTMZ, TXTTJ})
            e->clear();
        ui::showMessage(error, ui::Icon::Warning, kPbTitle);
        return;
    }
    TXTJS->setText(t->pieces.normalized().toString());
    TXTMZ->setText(t->weight.normalized().toString());
    TXTTJ->setText(t->volume.normalized().toString());
    if (!t->notNumeric.isEmpty())
        ui::showMessage(QStringLiteral("以下工作号的件数、毛重或体积不是数字，未计入合计：%1")
                            .arg(t->notNumeric.join(QStringLiteral("、"))),
                        ui::Icon::Warning, kPbTitle);
}

void FrmPB::candidateClicked()
{
    const QString job = selectedCandidate();
    if (!job.isEmpty())
        ShowJobDetails(job);
}

void FrmPB::nodeClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // By now the click has already moved the tree's current node, so when the clerk chooses to
    // stay, the node of the grid's consolidation has to be made current again.
    if (consolidationOf(item).trimmed().compare(m_gridConsolidation, Qt::CaseInsensitive) != 0
        && !keepContainerEdits()) {
        // The clerk stays on the consolidation whose rows he typed.
        if (QTreeWidgetItem *shown = consolidationNode(m_gridConsolidation))
            ConTreeView->setCurrentItem(shown);
        return;
    }
    // Must be set before the calls below, as ShowMemberTotals and LoadContainerGrid take the
    // consolidation from m_current and not from an argument.
    m_current = consolidationOf(item);
    ShowJobDetails(item->text(0));
    ShowMemberTotals();
    LoadContainerGrid();
}

// Rows count from 1 and column 1 holds the job number. An empty list or an active row outside it
// gives an empty string, which callers take as nothing chosen.
QString FrmPB::selectedCandidate() const
{
    const int row = ConsolidationView->ActiveRow();
    if (ConsolidationView->MaxRows() < 1 || row < 1 || row > ConsolidationView->MaxRows())
        return {};
    return ConsolidationView->GetText(1, row).trimmed();
}

// ------------------------------------------------------------ drag and drop

bool FrmPB::eventFilter(QObject *watched, QEvent *event)
{
    // A press is remembered, a long enough move turns it into a drag, and the drop is carried out
    // only across the two views: list to tree adds a member, tree to list removes one. Events of
    // other objects go straight to QDialog.
    const bool onList = watched == ConsolidationView->viewport();
    const bool onTree = watched == ConTreeView->viewport();
    if (!onList && !onTree)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        m_pressPos = me->position().toPoint();
        // Null for the other mouse buttons, so a right-button press for the context menu cannot
        // turn into a drag.
        m_pressSource = me->button() == Qt::LeftButton ? static_cast<QWidget *>(watched) : nullptr;
        m_dropNode = nullptr;
        // The press is passed on, not swallowed, because the view must still make the row or node
        // under the pointer current; startDrag reads that choice afterwards.
        break;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        // The distance is horizontal plus vertical: pressed at (10, 10) and moved to (14, 17) it
        // is 4 + 7 = 11, enough to start when Qt's drag distance is 10. Shorter moves remain
        // ordinary clicks.
        if (m_pressSource == watched && (me->buttons() & Qt::LeftButton)
            && (me->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            QWidget *source = m_pressSource;
            // Cleared before the drag starts, because QDrag::exec runs its own event loop and a
            // further move must not begin a second drag.
            m_pressSource = nullptr;
            startDrag(source);
            return true;
        }
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so the one cast serves both event types.
        auto *de = static_cast<QDragMoveEvent *>(event);
        if (!de->mimeData()->hasFormat(kJobMime))
            return false;
        const QByteArray from = de->mimeData()->data(kJobMime);
        if (onTree && from == "list") {
            // The node under the pointer becomes current, so the clerk sees where the job would
            // go. Over empty space itemAt gives null and no node stays current.
            m_dropNode = ConTreeView->itemAt(de->position().toPoint());
            ConTreeView->setCurrentItem(m_dropNode);
            de->acceptProposedAction();
        } else if (onList && from == "tree") {
            de->acceptProposedAction();
        } else {
            de->ignore();
        }
        // Returning true keeps the view's own drag handling from replacing the decision just made.
        return true;
    }
    case QEvent::Drop: {
        auto *de = static_cast<QDropEvent *>(event);
        const QByteArray from = de->mimeData()->data(kJobMime);
        de->acceptProposedAction();
        if (onTree && from == "list")
            dropCandidateOn(ConTreeView->itemAt(de->position().toPoint()));
        else if (onList && from == "tree")
            dropMemberOnList();
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmPB::startDrag(QWidget *source)
{
    auto *mime = new QMimeData;
    QString text;
    if (source == ConsolidationView->viewport()) {
        text = selectedCandidate();
        mime->setData(kJobMime, "list");
    } else {
        QTreeWidgetItem *item = ConTreeView->currentItem();
        text = item ? item->text(0) : QString();
        mime->setData(kJobMime, "tree");
    }
    // Nothing is selected, so there is nothing to drag. The mime data must be deleted by hand
    // here, since ownership passes to the QDrag only with setMimeData below.
    if (text.isEmpty()) {
        delete mime;
        return;
    }
    mime->setText(text);
    auto *drag = new QDrag(source);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

// Adds the selected candidate to the consolidation under the drop point. The checks run before the
// write: a node was hit, unsaved container rows are settled, a job is selected, the number is not
// blank and the right is held. It returns true only once the member is stored.
bool FrmPB::dropCandidateOn(QTreeWidgetItem *node)
{
    const QScopedValueRollback<bool> own(m_writing, true);
    if (!node)
        return false;
    // The grid follows the consolidation the job goes to: its unsaved rows
    // are asked about before anything moves.
    if (consolidationOf(node).trimmed().compare(m_gridConsolidation, Qt::CaseInsensitive) != 0
        && !keepContainerEdits())
        return false;
    m_current = consolidationOf(node);
    const QString job = selectedCandidate();
    if (job.isEmpty())
        return false;
    if (m_current.trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("请选择或生成一拼箱号！"), ui::Icon::Information, kPbTitle);
        return false;
    }
    if (!writeAllowed(QStringLiteral("N")))
        return false;
    const ConsolidationResult r = AddMember(m_current, job);
    if (!r.ok) {
        ui::showMessage(r.error, ui::Icon::Warning, kPbTitle);
        return false;
    }
    // Shown once stored, with what other desks stored meanwhile.
    showStoredMembers();
    // Reloads the grid only if the job went to another consolidation, so container rows being
    // typed for the same one are kept.
    followCurrent();
    return true;
}

// Takes the current tree node, which must be a member, out of its consolidation. The tree changes
// only after RemoveMember has succeeded; on failure both node and list stay as they were.
bool FrmPB::dropMemberOnList()
{
    const QScopedValueRollback<bool> own(m_writing, true);
    QTreeWidgetItem *item = ConTreeView->currentItem();
    if (!item || item->data(0, KindRole).toInt() != MemberKind)
        return false;
    if (consolidationOf(item).trimmed().compare(m_gridConsolidation, Qt::CaseInsensitive) != 0
        && !keepContainerEdits())
        return false;
    m_current = consolidationOf(item);
    const QString job = item->text(0).trimmed();
    if (!writeAllowed(QStringLiteral("N")))
        return false;
    const ConsolidationResult r = RemoveMember(m_current, job);
    if (!r.ok) {
        ui::showMessage(r.error, ui::Icon::Warning, kPbTitle);
        return false;
    }
    // The parent is fetched before the item is deleted, since it is needed afterwards to clear the
    // default mark.
    QTreeWidgetItem *node = item->parent();
    delete item;
    // A removed default member leaves the consolidation without one.
    if (node && node->data(0, DefaultRole).toString().compare(job, Qt::CaseInsensitive) == 0)
        showDefaultMember(node, QString());
    insertCandidateAtTop(job);
    ShowMemberTotals();
    followCurrent();
    return true;
}

void FrmPB::insertCandidateAtTop(const QString &job)
{
    // The job's row comes back at the top, whatever the filters say.
    grid::ListDefinition def = CandidateList();
    // The job is picked by its number alone: the empty request passed to load() brings no
    // CandidateCondition, so a port, vessel or date filter cannot hide the row just released.
    def.fixed.sql = QStringLiteral(" WHERE a.ywlsh = ?");
    def.fixed.values = {job};
    def.intoGridColumns = true;
    def.insertAtRow = 1;
    grid::ListLoader(def).load(ConsolidationView, {});
}

// ------------------------------------------------------------- consolidations

bool FrmPB::addConsolidation(const QString &number)
{
    const QScopedValueRollback<bool> own(m_writing, true);
    const QString n = number.trimmed();
    if (n.isEmpty())
        return false;
    if (!writeAllowed(QStringLiteral("N")))
        return false;
    // Asked before anything is created, because followCurrent at the end loads the grid for the
    // new number and would discard rows typed under the previous one.
    if (!keepContainerEdits())
        return false;
    m_current = n;
    const ConsolidationResult r = CreateConsolidation(n);
    if (!r.ok) {
        ui::showMessage(r.error, ui::Icon::Warning, kPbTitle);
        return false;
    }
    // The node is added directly, without reading the tree again, and made current, so the clerk
    // can drop jobs on it at once.
    auto *node = new QTreeWidgetItem(ConTreeView, {n});
    node->setData(0, KindRole, ConsolidationKind);
    node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    node->setExpanded(true);
    ConTreeView->setCurrentItem(node);
    // The new consolidation's own (empty) figures, not the last one's.
    ShowJobDetails(QString());
    ShowMemberTotals();
    followCurrent();
    return true;
}

void FrmPB::NewConsolidation()
{
    QInputDialog input(this);
    input.setObjectName(QStringLiteral("InputConsolidation"));
    input.setWindowTitle(QStringLiteral("输入总运单号"));
    input.setLabelText(QStringLiteral("输入总运单号"));
    input.setTextValue(QStringLiteral("1"));
    if (ui::runModal(input) != QDialog::Accepted)
        return;
    // The text is trimmed there, and blank input ends without a message or a write.
    addConsolidation(input.textValue());
}

void FrmPB::setDefaultMember()
{
    const QScopedValueRollback<bool> own(m_writing, true);
    QTreeWidgetItem *item = ConTreeView->currentItem();
    if (!item || item->data(0, KindRole).toInt() != MemberKind) {
        // No member to set: the press shows the default as stored.
        showStoredMembers();
        return;
    }
    if (!writeAllowed(QStringLiteral("M")) || !m_treeStored.readyToWrite(kPbTitle))
        return;
    QTreeWidgetItem *node = item->parent();
    const QString number = consolidationOf(item), member = item->text(0);
    // The default last shown on the node goes along as the expected old value, so the write can
    // tell whether somebody else has set another one since.
    const ConsolidationResult r =
        SetDefaultMember(number, member, node ? node->data(0, DefaultRole).toString() : QString());
    if (!r.ok) {
        // Whether it stands is not known: said alone; stored, the node
        // shows it once the server tells.
        const auto adopt = [this, number, member] {
            // Looks the node up by number when it runs instead of keeping a pointer, because by
            // then the tree may have been refreshed and the old item deleted.
            if (QTreeWidgetItem *n = consolidationNode(number))
                showDefaultMember(n, member);
        };
        // A true result means the doubtful outcome has already been reported there; only a plain
        // failure shows the error text.
        if (!m_treeStored.outcomeUnknown(QStringLiteral("拼箱“%1”的默认总单").arg(number.trimmed()), adopt, kPbTitle))
            ui::showMessage(r.error, ui::Icon::Warning, kPbTitle);
        return;
    }
    // Shown as stored, with what other desks stored meanwhile.
    m_treeStored.afterSave(QStringLiteral("设置成功"), QStringLiteral("拼箱“%1”的默认总单").arg(number.trimmed()),
                           ui::Icon::Information, kPbTitle);
}

void FrmPB::DeleteConsolidation()
{
    // What the last write left unread is read first: the tree may change.
    if (!m_treeStored.readyToWrite(kPbTitle))
        return;
    QTreeWidgetItem *item = ConTreeView->currentItem();
    if (!item)
        return;
    // The right and the node are checked before the question.
    if (item->data(0, KindRole).toInt() == MemberKind) {
        ui::showMessage(QStringLiteral("请选择要删除拼箱业务的工作号"), ui::Icon::Information, kPbTitle);
        return;
    }
    if (!writeAllowed(QStringLiteral("D")))
        return;
    QStringList members;
    for (int i = 0; i < item->childCount(); ++i)
        members << item->child(i)->text(0);
    // The question is handed over as a callable and not asked here; DelCon passes it on to
    // PressOnShownRow, which works with the consolidation as it was shown.
    DelCon(item->text(0), members, [] {
        return ui::showMessage(QStringLiteral("确实要删除此拼箱业务吗？"), ui::Icon::Warning, ui::programTitle(),
                               ui::Buttons::YesNo)
               == ui::Answer::Yes;
    });
}

bool FrmPB::DelCon(const QString &number, const QStringList &shownMembers, const std::function<bool()> &ask)
{
    const QScopedValueRollback<bool> own(m_writing, true);
    // The consolidation as shown: its members (compared by the delete), and
    // where the grid shows its containers, those and their load-plan lines.
    core::ShownRow shown;
    shown.name = QStringLiteral("拼箱“%1”").arg(number.trimmed());
    shown.table = QStringLiteral("bus_pb");
    shown.keyColumns = {QStringLiteral("mawbno")};
    shown.keyValues = {number.trimmed()};
    shown.goneText = QStringLiteral("拼箱“%1”已被其他用户删除，没有删除任何资料。").arg(number.trimmed());
    // The container version is compared only when the grid shows this very consolidation and its
    // rows were read. With the grid on A1 and B2 being deleted, m_containersVersion belongs to A1
    // and would say nothing about B2, so only the members are compared.
    if (m_gridConsolidation.compare(number.trimmed(), Qt::CaseInsensitive) == 0 && m_containers)
        shown.fields.push_back({QStringLiteral("集装箱及装箱明细"), ContainersVersionSql(QStringLiteral("r.mawbno")),
                                m_containersVersion, true});
    core::PressResult done = core::PressOnShownRow(QStringLiteral("删除"), shown, [&](QString &why) {
        // The cargo:: is needed: inside the class the plain name finds the member
        // DeleteConsolidation(), which takes no arguments and hides the free function.
        const ConsolidationResult r = cargo::DeleteConsolidation(number, shownMembers);
        why = r.error;
        return r.ok;
    }, ask);
    // Done: the tree and the grid read again no longer show it.
    if (core::EndPress(m_treeStored, done, QStringLiteral("拼箱“%1”的删除").arg(number.trimmed()), QStringLiteral("删除成功"),
                       kPbTitle))
        return true;
    if (!done.quiet())
        ui::showMessage(QStringLiteral("删除出错\n") + done.message, ui::Icon::Warning, kPbTitle);
    return false;
}

// Needs a default member, and tells two failures apart: an error text means the lookup failed,
// while an empty job without error means no default has been set yet. The link receives the
// consolidation's number, not the job.
void FrmPB::CreateMasterBill()
{
    const QScopedValueRollback<bool> own(m_writing, true);
    QTreeWidgetItem *item = ConTreeView->currentItem();
    if (!item)
        return;
    m_current = consolidationOf(item);
    QString error;
    const QString job = DefaultMemberJob(m_current, &error);
    if (!error.isEmpty()) {
        ui::showMessage(error, ui::Icon::Warning, kPbTitle);
        return;
    }
    if (job.isEmpty()) {
        ui::showMessage(QStringLiteral("请设置生成总单的默认工作号"), ui::Icon::Information, kPbTitle);
        return;
    }
    cargoLinks().masterBill(this, m_current);
}

void FrmPB::ShowFees()
{
    QTreeWidgetItem *item = ConTreeView->currentItem();
    if (!item)
        return;
    // On a consolidation node the fees are opened with an empty job; only a member node names one.
    const QString job = item->data(0, KindRole).toInt() == MemberKind ? item->text(0) : QString();
    cargoLinks().fees(this, job, 0, QStringLiteral("00010020"));
}

// ------------------------------------------------------------------ containers

void FrmPB::followCurrent()
{
    // Does nothing when the grid already shows m_current, because a reload would throw away rows
    // typed but not yet saved.
    if (m_gridConsolidation.compare(m_current.trimmed(), Qt::CaseInsensitive) != 0)
        LoadContainerGrid();
}

void FrmPB::LoadContainerGrid()
{
    // Followed once loaded: what the grid shows is then the stored rows.
    const auto followed = qScopeGuard([this] {
        // The guard runs on every way out, including the early return after a failed read, when
        // m_containers is empty and there are no stored rows to follow.
        if (m_containers)
            m_containersStored.follow(fpSpread2, {{QStringLiteral("c_hyczxjzxmx")}, {QStringLiteral("c_hycclphwmx")}});
    });
    fpSpread2->setMaxRows(0);
    QString error;
    // The grid's rows belong to this consolidation until the next load.
    m_gridConsolidation = m_current.trimmed();
    // Left empty when the read fails. The grid then has no rows, gridRows has no loaded values to
    // attach, and DelCon leaves out the container comparison.
    m_containers = LoadContainers(m_current, &error);
    if (!m_containers) {
        ui::showMessage(error, ui::Icon::Warning, ui::programTitle());
        return;
    }
    fpSpread2->setMaxRows(m_containers->recordCount());
    // The versions read with the rows, for the deletes.
    m_containersVersion.clear();
    m_planVersions.clear();
    // The set version normally arrives as a column of the rows, so with no rows it is asked for
    // separately. A later delete can then still notice a container that was added to a
    // consolidation shown as empty.
    if (m_containers->recordCount() == 0) {
        const QVariant none = core::Db().scalar(QStringLiteral("SELECT ") + ContainersVersionSql(QStringLiteral("?")), {m_gridConsolidation});
        m_containersVersion = none.toString();
    }
    // Collects what the deletes compare: one version for the whole set, used by DelCon, and one
    // per container for its load plan, used by DeleteContainerRow. The keys are case-folded here
    // and must be looked up the same way.
    for (m_containers->moveFirst(); !m_containers->eof(); m_containers->moveNext()) {
        m_containersVersion = m_containers->text(QStringLiteral("set_version"));
        m_planVersions.insert(m_containers->text(QStringLiteral("jzxxh")).trimmed().toCaseFolded(),
                              m_containers->text(QStringLiteral("plan_version")));
    }
    int row = 0;
    for (m_containers->moveFirst(); !m_containers->eof(); m_containers->moveNext()) {
        ++row;
        const auto t = [&](const char *c) { return m_containers->text(QString::fromLatin1(c)).trimmed(); };
        fpSpread2->SetText(0, row, QString::number(row));
        fpSpread2->SetText(ColKey, row, t("jzxxh"));
        fpSpread2->SetText(ColNumber, row, t("jzxh"));
        fpSpread2->SetText(ColSeal, row, t("fh"));
        fpSpread2->SetText(ColType, row, t("xxdm"));
        fpSpread2->SetText(ColPieces, row, shown(t("zjs")));
        fpSpread2->SetText(ColGross, row, shown(t("zmz")));
        fpSpread2->SetText(ColNet, row, shown(t("zjz")));
        fpSpread2->SetText(ColVolume, row, shown(t("ztj")));
    }
    TxtJXXXL->setText(ContainerSummary(m_current, &error));
    const auto totals = LoadContainerTotals(m_current, &error);
    // Blanked first, so that a failed totals read leaves empty fields and not those of the
    // consolidation shown before. The rows already filled in stay visible, and the error is shown
    // at the end.
    for (QLineEdit *e : {TxtZJS, TxtZMZ, TxtZJZ, TxtZTJ})
        e->clear();
    if (totals) {
        TxtZJS->setText(totals->pieces);
        TxtZMZ->setText(totals->gross);
        TxtZJZ->setText(totals->net);
        TxtZTJ->setText(totals->volume);
    }
    if (!error.isEmpty())
        ui::showMessage(error, ui::Icon::Warning, ui::programTitle());
}

// Turns each grid row into a ContainerRow, in grid order and without skipping blank ones, since
// SaveContainerGrid writes results back by position. The loaded values keep the figures as read,
// while the cells show them through shown(), so comparing the two as plain text may find
// differences nobody typed.
std::vector<ContainerRow> FrmPB::gridRows() const
{
    // Each stored row goes with its values as loaded, so that the save sees
    // what another desk changed since.
    QHash<QString, std::shared_ptr<const ContainerRow>> asLoaded;
    if (m_containers) {
        for (int i = 0; i < m_containers->recordCount(); ++i) {
            const auto t = [&](const char *c) { return m_containers->at(i, QString::fromLatin1(c)).toString().trimmed(); };
            asLoaded.insert(t("jzxxh"), std::make_shared<const ContainerRow>(ContainerRow{
                                            t("jzxxh"), t("jzxh"), t("fh"), t("xxdm"), t("zjs"), t("zmz"), t("zjz"), t("ztj")}));
        }
    }
    std::vector<ContainerRow> rows;
    // A row whose key is not among the loaded records, such as one just appended, gets a null
    // pointer for its loaded values.
    for (int r = 1; r <= fpSpread2->MaxRows(); ++r)
        rows.push_back({fpSpread2->GetText(ColKey, r), fpSpread2->GetText(ColNumber, r), fpSpread2->GetText(ColSeal, r),
                        fpSpread2->GetText(ColType, r), fpSpread2->GetText(ColPieces, r),
                        fpSpread2->GetText(ColGross, r), fpSpread2->GetText(ColNet, r),
                        fpSpread2->GetText(ColVolume, r), asLoaded.value(fpSpread2->GetText(ColKey, r).trimmed())});
    return rows;
}

// A row without a key counts as changed once a cell holds text, so an appended but empty row
// raises no question. Removed rows need no check, because DeleteContainerRow deletes stored ones
// at once.
bool FrmPB::containerGridChanged() const
{
    for (const ContainerRow &r : gridRows()) {
        const QString cells[] = {r.number, r.seal, r.type, r.pieces, r.gross, r.net, r.volume};
        if (r.key.trimmed().isEmpty()) {
            for (const QString &c : cells)
                if (!c.trimmed().isEmpty())
                    return true;
            continue;
        }
        if (!ContainerRowUntouched(r))
            return true;
    }
    return false;
}

// True means the caller may go on: nothing was changed, or the question was settled. On false the
// caller must leave m_current and the grid as they are.
bool FrmPB::keepContainerEdits()
{
    if (m_gridConsolidation.isEmpty() || !containerGridChanged())
        return true;
    return core::AskSaveOnLeave(QStringLiteral("拼箱号“%1”的集装箱资料已修改，是否保存？").arg(m_gridConsolidation),
                                [this] { return SaveContainerGrid(true); },
                                core::HasCmdRight(kConsolidationModule, QStringLiteral("N")), kPbTitle);
}

// QDialog sends Escape, the title bar's close button and close() through reject(), so this one
// override covers every such way of leaving the window.
void FrmPB::reject()
{
    if (keepContainerEdits())
        QDialog::reject();
}

bool FrmPB::SaveContainerGrid(bool quiet)
{
    // Saved under the consolidation whose containers the grid shows.
    if (m_gridConsolidation.isEmpty()) {
        ui::showMessage(QStringLiteral("请选择或生成一拼箱号！"), ui::Icon::Information, kPbTitle);
        return false;
    }
    if (!writeAllowed(QStringLiteral("N")) || !m_containersStored.readyToWrite(kPbTitle))
        return false;
    std::vector<ContainerRow> rows = gridRows();
    const ConsolidationResult r = SaveContainerRows(m_gridConsolidation, rows);
    if (!r.ok) {
        ui::showMessage(r.error, ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    // Row i + 1 of the grid belongs to entry i, which holds as long as SaveContainerRows keeps the
    // number and order of the rows. New rows receive their keys here.
    for (int i = 0; i < int(rows.size()); ++i) {
        fpSpread2->SetText(ColKey, i + 1, rows[size_t(i)].key);
        fpSpread2->SetText(ColNumber, i + 1, rows[size_t(i)].number);
        fpSpread2->SetText(ColSeal, i + 1, rows[size_t(i)].seal);
        fpSpread2->SetText(ColType, i + 1, rows[size_t(i)].type);
    }
    // Quiet saves, made on leaving or before a load plan opens, drop the success message, but a
    // note from the save is shown in either case.
    if (!quiet)
        ui::showMessage(r.note.isEmpty() ? QStringLiteral("保存成功") : QStringLiteral("保存成功\n") + r.note,
                        ui::Icon::Information, kPbTitle);
    else if (!r.note.isEmpty())
        ui::showMessage(r.note, ui::Icon::Information, kPbTitle);
    // Loads by m_current, not by m_gridConsolidation. That is why keepContainerEdits has to run
    // while m_current still names the consolidation on screen; otherwise the save would end by
    // loading another one's containers.
    LoadContainerGrid();
    return true;
}

// Adds a row to the grid only; without a key it does not exist in the database until
// SaveContainerGrid runs. The cursor goes to the number, the first visible column.
void FrmPB::AppendContainerRow()
{
    const int row = fpSpread2->MaxRows() + 1;
    fpSpread2->setMaxRows(row);
    fpSpread2->SetText(0, row, QString::number(row));
    fpSpread2->setActiveCell(ColNumber, row);
}

// Handles three cases: a row without a key was never stored and is just removed; a key among the
// loaded records is compared as loaded; any other key is read from the database first. The grid
// row goes only after the stored one has gone.
void FrmPB::DeleteContainerRow()
{
    const int row = fpSpread2->ActiveRow();
    if (row < 1 || row > fpSpread2->MaxRows())
        return;
    if (!writeAllowed(QStringLiteral("D")))
        return;
    // The container as the grid loaded it, every column.
    C_HYCZXJZXMX loaded;
    const QString key = fpSpread2->GetText(ColKey, row).trimmed();
    // Uses the record as loaded, not the cells, so that typing in the row does not look like a
    // change made by another desk.
    if (m_containers && !key.isEmpty())
        for (m_containers->moveFirst(); !m_containers->eof(); m_containers->moveNext())
            if (m_containers->text(QStringLiteral("jzxxh")).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                loaded.Db2Obj(*m_containers);
                break;
            }
    // A row saved since the grid was read: as stored now.
    if (!key.isEmpty() && loaded.JZXXH().trimmed().isEmpty() && !loaded.load(key) && loaded.lastError().isError()) {
        core::ShowRecordError(loaded, ui::Icon::Warning, QStringLiteral("系统提示："));
        return;
    }
    // The container as loaded with its load-plan lines: a line another desk
    // added or changed since is named, and nothing deleted.
    core::ShownRow shown = core::ShownRecordRow(loaded, QStringLiteral("集装箱“%1”").arg(loaded.JZXH().trimmed()));
    if (const auto plan = m_planVersions.constFind(key.toCaseFolded()); plan != m_planVersions.cend())
        shown.fields.push_back(core::LinesField(shown.table, *plan));
    shown.goneText = QStringLiteral("集装箱“%1”已被其他用户删除。").arg(loaded.JZXH().trimmed());
    // An unsaved row counts as done without touching the database.
    const core::PressResult done = key.isEmpty() ? core::PressResult{core::PressResult::Done}
                                                 : core::PressOnShownRow(QStringLiteral("删除"), shown, [&loaded](QString &why) {
                                                       const ConsolidationResult r = DeleteContainer(loaded);
                                                       why = r.error;
                                                       return r.ok;
                                                   });
    if (!done.done()) {
        ui::showMessage(done.message, ui::Icon::Warning, QStringLiteral("系统提示："));
        return;
    }
    fpSpread2->deleteRows(row);
}

void FrmPB::PreviewLoadPlan()
{
    if (const auto plan = loadPlanOf(fpSpread2->ActiveRow())) {
        ui::runModal(*plan);
        // The plan window can save or delete, so the grid is read again once it closes, whatever
        // was done there.
        LoadContainerGrid();
    }
}

// Prepares the load plan window for a grid row, or returns null when the row is out of range or
// has no key. The save beforehand gives a newly typed row its key; without the right to save, such
// a row stays without one and opens nothing.
std::unique_ptr<FrmConTainerNEW> FrmPB::loadPlanOf(int row)
{
    if (row < 1 || row > fpSpread2->MaxRows())
        return nullptr;
    // The grid's edits are saved first by a user who may; for one who may
    // not, looking at the plan is no write to refuse.
    const bool mayWrite = core::HasCmdRight(kConsolidationModule, QStringLiteral("N"));
    const QString whyNot = mayWrite ? QString() : core::RefusalText();
    if (mayWrite)
        SaveContainerGrid(true);
    // The save has reloaded the grid, which may now have fewer rows: asked for row 5 with 4 left,
    // this reads row 4.
    const QString key = fpSpread2->GetText(ColKey, qMin(row, fpSpread2->MaxRows()));
    if (key.trimmed().isEmpty())
        return nullptr;
    auto plan = std::make_unique<FrmConTainerNEW>(this);
    // A user who may not save load plans sees the plan greyed; pressed
    // anyway, the plan says why.
    plan->STO = mayWrite;
    plan->ReadOnlyReason = whyNot;
    plan->XJobCode = m_gridConsolidation;
    plan->SCode = key;
    plan->IsNew = false;
    plan->XReader = m_containers;
    return plan;
}

void FrmPB::CheckContainerNumberAt(int row)
{
    // The dialog works on this copy, which goes back into the cell only when it returns true. The
    // new number is then an ordinary unsaved edit.
    QString number = fpSpread2->GetText(ColNumber, row);
    if (CheckContainerNumberDialog(this, number))
        fpSpread2->SetText(ColNumber, row, number);
}

void OpenConsolidationWindow(QWidget *parent)
{
    auto *w = new FrmPB(parent);
    // The window is shown without blocking and nobody keeps the pointer, so it has to delete
    // itself on closing; its destructor then ends the commit listener.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

} // namespace vt::cargo
