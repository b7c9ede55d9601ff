/*
 * Holds the report layout being edited and builds the tool bar, field list, property table and
 * canvas around it. Most edits go through change(), which compares the layout's XML before and
 * after, pushes an undo step if they differ, refreshes the views and warns of controls newly off
 * the page. Mouse drags on the canvas change the layout directly and push one step at release.
 * Selection and current section are kept as names, not pointers, so they can outlive a layout
 * replaced by restore(). Editing starts with setLayout(); before it, change() does nothing.
 */
#include "designer/ReportDesigner.h"
#include "platform/ui/FileProblem.h"

#include "platform/report/LayoutXml.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <algorithm>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>
#include <cmath>
#include <utility>
#include "designer/ReportDesignerParts.h"

namespace vt::designer {

namespace {

// These names are more than captions: uniqueName builds control names from them, and setCreateTool
// finds a tool button by "tool" plus the name.
QString kindName(report::ControlKind k)
{
    switch (k) {
    case report::ControlKind::Label: return QStringLiteral("Label");
    case report::ControlKind::Field: return QStringLiteral("Field");
    case report::ControlKind::Picture: return QStringLiteral("Picture");
    case report::ControlKind::Line: return QStringLiteral("Line");
    case report::ControlKind::Box: return QStringLiteral("Box");
    }
    return QStringLiteral("Control");
}

// The field list hands a column name to the canvas by drag and drop.
class FieldListWidget : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // Carries the first dragged column only, as UTF-8 under the format that the canvas tests for
    // and decodes in dropEvent. An empty drag gives data without that format, which the canvas
    // ignores.
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override
    {
        auto *m = new QMimeData;
        if (!items.isEmpty()) {
            m->setData(kFieldMime, items.first()->text().toUtf8());
            m->setText(items.first()->text());
        }
        return m;
    }
    QStringList mimeTypes() const override { return {kFieldMime}; }
};


} // namespace

// A tool bar command's Alt letter, shown after its caption as the windows'
// buttons show theirs, working wherever the focus is in the designer (the
// page, the property editor, the field list), not only on the tool bar.
void ReportDesigner::giveAltLetter(QAction *a, char letter)
{
    a->setText(a->text() + QStringLiteral("(&%1)").arg(QLatin1Char(letter)));
    // Added to the shortcuts already there, so Save keeps its standard key beside its letter.
    QList<QKeySequence> keys = a->shortcuts();
    // Takes capital letters: 'S' - 'A' is 18, and Qt::Key_A + 18 is Qt::Key_S.
    keys << QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(Qt::Key_A + (letter - 'A'))));
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut context covers the children of the widgets the action was added to, so the
    // action has to be added to the designer as well as to the tool bar.
    addAction(a);
}

ReportDesigner::ReportDesigner(QWidget *parent) : QWidget(parent)
{
    m_undo = new QUndoStack(this);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("designerTools"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_tools = new QActionGroup(this);
    // Adds one checkable tool button. The action group keeps a single one checked; an empty kind
    // stands for plain selecting.
    const auto toolAction = [this](const QString &caption, char letter, std::optional<report::ControlKind> kind,
                                   const QString &name) {
        QAction *a = m_toolBar->addAction(caption);
        giveAltLetter(a, letter);
        a->setObjectName(name);
        a->setCheckable(true);
        m_tools->addAction(a);
        // triggered comes from the user only. setChecked in setCreateTool does not raise it, so
        // the two do not call each other.
        connect(a, &QAction::triggered, this, [this, kind] { m_tool = kind; });
        return a;
    };
    toolAction(QStringLiteral("选择"), 'E', std::nullopt, QStringLiteral("toolPointer"))->setChecked(true);
    toolAction(QStringLiteral("标签"), 'L', report::ControlKind::Label, QStringLiteral("toolLabel"));
    toolAction(QStringLiteral("字段"), 'F', report::ControlKind::Field, QStringLiteral("toolField"));
    toolAction(QStringLiteral("图片"), 'I', report::ControlKind::Picture, QStringLiteral("toolPicture"));
    toolAction(QStringLiteral("直线"), 'N', report::ControlKind::Line, QStringLiteral("toolLine"));
    toolAction(QStringLiteral("方框"), 'B', report::ControlKind::Box, QStringLiteral("toolBox"));
    m_toolBar->addSeparator();
    const auto command = [this](const QString &caption, char letter, const QString &name, const QKeySequence &keys, auto fn) {
        QAction *a = m_toolBar->addAction(caption);
        a->setObjectName(name);
        // Has to come before giveAltLetter, which extends the shortcuts it finds; the other way
        // round, setShortcut would replace the letter.
        if (!keys.isEmpty())
            a->setShortcut(keys);
        giveAltLetter(a, letter);
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    QAction *undo = m_undo->createUndoAction(this, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("actUndo"));
    QAction *redo = m_undo->createRedoAction(this, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("actRedo"));
    // Their captions follow the step they undo: the usual keys instead of a letter.
    for (const auto &[a, keys] : {std::pair{undo, QKeySequence::Undo}, std::pair{redo, QKeySequence::Redo}}) {
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    m_toolBar->addAction(undo);
    m_toolBar->addAction(redo);
    command(QStringLiteral("复制"), 'C', QStringLiteral("actCopy"), {}, [this] { copySelection(); });
    command(QStringLiteral("粘贴"), 'V', QStringLiteral("actPaste"), {}, [this] { paste(); });
    command(QStringLiteral("删除"), 'X', QStringLiteral("actDelete"), {}, [this] { deleteSelection(); });
    m_toolBar->addSeparator();
    command(QStringLiteral("左对齐"), 'J', QStringLiteral("actAlignLeft"), {}, [this] { alignSelection(Align::Left); });
    command(QStringLiteral("右对齐"), 'K', QStringLiteral("actAlignRight"), {}, [this] { alignSelection(Align::Right); });
    command(QStringLiteral("顶对齐"), 'O', QStringLiteral("actAlignTop"), {}, [this] { alignSelection(Align::Top); });
    command(QStringLiteral("底对齐"), 'M', QStringLiteral("actAlignBottom"), {}, [this] { alignSelection(Align::Bottom); });
    command(QStringLiteral("同宽"), 'W', QStringLiteral("actSameWidth"), {}, [this] { alignSelection(Align::SameWidth); });
    command(QStringLiteral("同高"), 'H', QStringLiteral("actSameHeight"), {}, [this] { alignSelection(Align::SameHeight); });
    m_toolBar->addSeparator();
    command(QStringLiteral("加分组"), 'G', QStringLiteral("actAddGroup"), {}, [this] {
        // Groups by the column chosen in the field list, or by the first one. With an empty list
        // the group gets an empty column name.
        const auto field = fieldNames().value(0);
        addGroup(m_fields->currentItem() ? m_fields->currentItem()->text() : field);
    });
    command(QStringLiteral("删分组"), 'Z', QStringLiteral("actRemoveGroup"), {}, [this] { removeInnermostGroup(); });
    command(QStringLiteral("载入图片"), 'T', QStringLiteral("actPicture"), {}, [this] { loadPicture(); });
    command(QStringLiteral("报表属性"), 'R', QStringLiteral("actReport"), {}, [this] {
        m_selection.clear();
        m_currentSection.clear();
        refresh();
    });
    m_toolBar->addSeparator();
    m_dataSourceAction = command(QStringLiteral("数据源"), 'Q', QStringLiteral("actDataSource"), {},
                                 [this] { emit dataSourceRequested(m_layout.source); });
    m_saveAction = command(QStringLiteral("保存"), 'S', QStringLiteral("actSave"), QKeySequence::Save, [this] { emit saveRequested(); });
    command(QStringLiteral("另存为"), 'A', QStringLiteral("actSaveAs"), {}, [this] { emit saveAsRequested(); });
    m_toolBar->addWidget(new QLabel(QStringLiteral(" 缩放:"), this));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cboZoom"));
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Index 2 is the 100% entry. It is set before the connection below because setZoom refreshes
    // the canvas, which does not exist yet.
    m_zoomBox->setCurrentIndex(2);
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this,
            [this](int i) { setZoom(m_zoomBox->itemData(i).toDouble()); });
    m_toolBar->addWidget(m_zoomBox);

    m_canvas = new DesignCanvas(this);
    m_canvas->setObjectName(QStringLiteral("designCanvas"));
    m_scroll = new QScrollArea(this);
    // The scroll area leaves the canvas its own size, which updateSize fixes from page, sections
    // and zoom.
    m_scroll->setWidget(m_canvas);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_fields = new FieldListWidget(this);
    m_fields->setObjectName(QStringLiteral("lstFields"));
    m_fields->setDragEnabled(true);
    m_fields->setDragDropMode(QAbstractItemView::DragOnly);
    m_fields->setDefaultDropAction(Qt::CopyAction);
    // A double click does without dragging: the field goes to the top-left corner of the current
    // section, or of Detail when none is current.
    connect(m_fields, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        const QString section = m_currentSection.isEmpty() ? QStringLiteral("Detail") : m_currentSection;
        addField(item->text(), section, QPointF(0, 0));
    });
    m_props = new QTableWidget(0, 2, this);
    m_props->setObjectName(QStringLiteral("tblProperties"));
    m_props->setHorizontalHeaderLabels({QStringLiteral("属性"), QStringLiteral("值")});
    m_props->verticalHeader()->hide();
    m_props->horizontalHeader()->setStretchLastSection(true);
    m_props->setItemDelegateForColumn(1, newPropertyDelegate(m_props));
    m_props->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                             | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_props->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_props, &QTableWidget::itemChanged, this, &ReportDesigner::propertyEdited);
    connect(m_props, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { editLongProperty(row); });

    auto *side = new QSplitter(Qt::Vertical, this);
    auto *fieldsBox = new QWidget(side);
    auto *fl = new QVBoxLayout(fieldsBox);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(new QLabel(QStringLiteral("字段列表"), fieldsBox));
    fl->addWidget(m_fields);
    auto *propsBox = new QWidget(side);
    auto *pl = new QVBoxLayout(propsBox);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(new QLabel(QStringLiteral("属性"), propsBox));
    pl->addWidget(m_props);
    side->addWidget(fieldsBox);
    side->addWidget(propsBox);
    // The page gets the room; the side panel keeps a fixed width until the
    // user moves the splitter.
    m_split = new QSplitter(this);
    m_split->setObjectName(QStringLiteral("designerSplitter"));
    m_split->addWidget(m_scroll);
    m_split->addWidget(side);
    m_split->setChildrenCollapsible(false);
    m_split->setStretchFactor(0, 1);
    m_split->setStretchFactor(1, 0);
    m_scroll->setMinimumWidth(240);
    side->setMinimumWidth(160);
    // Raised when the handle is dragged, not by the setSizes call in resizeEvent, so the flag
    // stands for the user's own choice.
    connect(m_split, &QSplitter::splitterMoved, this, [this] { m_userSplit = true; });
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_toolBar);
    lay->addWidget(m_split, 1);
    connect(m_undo, &QUndoStack::indexChanged, this, [this] { emit changed(); });
    // Last, since it needs the canvas and the property table.
    refresh();
}

ReportDesigner::~ReportDesigner()
{
    // The undo stack clears itself when it is destroyed and signals the
    // change: it goes first, unheard, while this is still a designer.
    if (m_undo) {
        // Left to the base class, the stack would be deleted as a child after this class's own
        // members are gone.
        m_undo->disconnect(this);
        delete m_undo;
        m_undo = nullptr;
    }
}

// A fifth of the window, held between 200 and 300 px: 1200 gives 240, 800 gives 200 and 2000 gives
// 300.
int ReportDesigner::sidePanelWidth() const
{
    return qBound(200, width() / 5, 300);
}

void ReportDesigner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_userSplit)
        m_split->setSizes({qMax(240, width() - sidePanelWidth()), sidePanelWidth()});
}

// Starts on another report. The undo steps hold complete layouts, so they are dropped: an undo
// would otherwise bring back the previous report. m_shownSource is set in advance, so loading does
// not report a changed data source.
void ReportDesigner::setLayout(const report::Layout &layout)
{
    m_layout = layout;
    m_shownSource = layout.source;
    m_hasLayout = true;
    m_selection.clear();
    m_currentSection.clear();
    m_undo->clear();
    refresh();
}

// Rests on the undo stack's clean mark, so undoing back to the saved state counts as unmodified
// again.
bool ReportDesigner::isModified() const
{
    return !m_undo->isClean();
}

void ReportDesigner::markSaved()
{
    m_undo->setClean();
}

void ReportDesigner::setFieldNames(const QStringList &names)
{
    m_fields->clear();
    m_fields->addItems(names);
}

QStringList ReportDesigner::fieldNames() const
{
    QStringList out;
    for (int i = 0; i < m_fields->count(); ++i)
        out << m_fields->item(i)->text();
    return out;
}

// Without add the control becomes the only selected one. With add it is toggled: put last in the
// list if new, taken out if already there. The order matters to alignSelection, which measures
// against the first. The section becomes current in either case.
void ReportDesigner::selectControl(const QString &section, const QString &control, bool add)
{
    const ControlRef ref{section, control};
    if (!add)
        m_selection.clear();
    if (add && m_selection.contains(ref))
        m_selection.removeAll(ref);
    else
        m_selection.append(ref);
    m_currentSection = section;
    refresh();
}

void ReportDesigner::clearSelection()
{
    m_selection.clear();
    refresh();
}

void ReportDesigner::setCurrentSection(const QString &section)
{
    m_currentSection = section;
    refresh();
}

// Null when the section or the control no longer exists, which callers have to expect. The pointer
// leads into the section's own list and is good only until that list changes.
const report::Control *ReportDesigner::control(const ControlRef &ref) const
{
    const report::Section *s = m_layout.section(ref.first);
    return s ? s->control(ref.second) : nullptr;
}

report::Control *ReportDesigner::mutableControl(const ControlRef &ref)
{
    report::Section *s = m_layout.section(ref.first);
    return s ? s->control(ref.second) : nullptr;
}

// Runs an edit on the layout and records it as one undo step under the given caption. An edit that
// leaves the XML unchanged leaves no step. The edit works on m_layout itself, so callers may use
// mutableControl inside it instead of the argument.
void ReportDesigner::change(const QString &text, const std::function<void(report::Layout &)> &edit)
{
    if (!m_hasLayout)
        return;
    const QByteArray before = report::writeLayout(m_layout);
    // Taken before the edit: the warning is only for controls that were on the page until now.
    const QStringList offBefore = offPageControls();
    edit(m_layout);
    const QByteArray after = report::writeLayout(m_layout);
    if (before != after)
        m_undo->push(new LayoutStep(this, text, before, after));
    refresh();
    if (before != after)
        warnOffPage(offBefore);
}

QStringList ReportDesigner::offPageControls() const
{
    // The controls only: a band's height is the designer's own business.
    QStringList off;
    // An entry naming a control has the form section/control; one without a slash is a section and
    // is left out.
    for (const QString &ref : report::outsidePrintablePage(m_layout))
        if (ref.contains(QLatin1Char('/')))
            off << ref;
    return off;
}

void ReportDesigner::warnOffPage(const QStringList &before)
{
    QStringList named;
    // Entries already off the page before are passed over, so the same control does not bring the
    // message with each edit. Everything after the first slash is the name: "Detail/Label1" is
    // shown as Label1.
    for (const QString &ref : offPageControls())
        if (!before.contains(ref))
            named << QStringLiteral("“%1”").arg(ref.section(QLatin1Char('/'), 1));
    if (named.isEmpty())
        return;
    const report::PageSetup &p = m_layout.page;
    // A page made smaller takes many at once: the first few are named.
    const QString which = named.size() <= 3
        ? QStringLiteral("控件") + named.join(QStringLiteral("、"))
        : named.mid(0, 3).join(QStringLiteral("、")) + QStringLiteral("等 %1 个控件").arg(named.size());
    // With five controls off the page the text has three names and the total of 5, not the 2 left
    // out.
    ui::showMessage(QStringLiteral("%1超出了页面的可打印宽度（%2 毫米），打印时会被截断。")
                        .arg(which)
                        .arg(p.printableWidth(), 0, 'f', 1),
                    ui::Icon::Warning, ui::programTitle());
}

// Replaces the whole layout with the one in the XML; unreadable XML changes nothing. Parsing goes
// into a local layout first, so a failure halfway cannot leave m_layout half filled.
void ReportDesigner::restore(const QByteArray &xml)
{
    report::Layout l;
    QString why;
    if (!report::readLayout(xml, &l, &why))
        return;
    m_layout = std::move(l);
    // Only what still exists stays selected.
    QList<ControlRef> kept;
    for (const ControlRef &r : m_selection)
        if (control(r))
            kept << r;
    m_selection = kept;
    // The current section may have gone with the old layout, as when a group is undone.
    if (!m_layout.section(m_currentSection))
        m_currentSection.clear();
    refresh();
}

// Brings canvas and property table in line with the layout; to be called after a change of layout,
// selection, current section or zoom.
void ReportDesigner::refresh()
{
    // Comparing here catches a new data source whichever way it came, by edit or by restore(). The
    // shown value is set before the signal, so a slot that refreshes again does not raise it
    // twice.
    if (m_layout.source != m_shownSource) {
        m_shownSource = m_layout.source;
        emit sourceChanged(m_shownSource);
    }
    m_canvas->updateSize();
    m_canvas->update();
    fillProperties();
}

// Rounds to the nearest grid line. On a 2 mm grid 7.2 gives round(3.6) * 2, which is 8.
double ReportDesigner::snap(double mm) const
{
    return std::round(mm / gridMm()) * gridMm();
}

void ReportDesigner::setZoom(double zoom)
{
    // Scale and hit tests depend on the zoom, so it is kept within 25% and 400%, whatever the
    // caller passes.
    m_zoom = qBound(0.25, zoom, 4.0);
    refresh();
}

// Arms a tool from code, or goes back to selecting when kind is empty. The buttons are only made
// to match, as checking them does not set m_tool.
void ReportDesigner::setCreateTool(std::optional<report::ControlKind> kind)
{
    m_tool = kind;
    const QString name = kind ? QStringLiteral("tool") + kindName(*kind) : QStringLiteral("toolPointer");
    for (QAction *a : m_tools->actions())
        a->setChecked(a->objectName() == name);
}

// Gives the lowest free number: with Label1 and Label3 in use the answer is Label2. The name of
// the layout's data control is taken too. It searches the live layout, so a loop that adds
// controls one by one gets a new name each time.
QString ReportDesigner::uniqueName(report::ControlKind kind) const
{
    const QString base = kindName(kind);
    for (int i = 1;; ++i) {
        const QString name = base + QString::number(i);
        if (!m_layout.findControl(name) && !(name == m_layout.dataControlName))
            return name;
    }
}

QString ReportDesigner::addControl(report::ControlKind kind, const QString &section, const QRectF &rectMm,
                                   const QString &dataField)
{
    // An unknown section adds nothing and returns an empty name, which dropEvent takes as a
    // refused drop.
    if (!m_layout.section(section))
        return {};
    const QString name = uniqueName(kind);
    change(QStringLiteral("添加%1").arg(name), [&](report::Layout &l) {
        report::Control c;
        c.kind = kind;
        c.name = name;
        c.rect = rectMm;
        c.dataField = dataField;
        // A label without text would show nothing, so it starts with its own name.
        if (kind == report::ControlKind::Label)
            c.text = name;
        l.section(section)->controls.push_back(c);
    });
    // change() has already refreshed with the old selection, hence the second refresh once the new
    // control is selected.
    m_selection = {{section, name}};
    m_currentSection = section;
    refresh();
    return name;
}

QString ReportDesigner::addField(const QString &fieldName, const QString &section, const QPointF &atMm)
{
    // Only the corner is snapped; the size is 30 by 5 mm.
    return addControl(report::ControlKind::Field, section, QRectF(snap(atMm.x()), snap(atMm.y()), 30, 5), fieldName);
}

// Shifts by the distance as given, without snapping, so controls off the grid keep their offset
// and a group its spacing.
void ReportDesigner::moveSelection(double dxMm, double dyMm)
{
    if (m_selection.isEmpty())
        return;
    change(QStringLiteral("移动"), [&](report::Layout &) {
        for (const ControlRef &r : m_selection)
            if (report::Control *c = mutableControl(r))
                c->rect.translate(dxMm, dyMm);
    });
}

void ReportDesigner::resizeSelection(double dwMm, double dhMm)
{
    if (m_selection.isEmpty())
        return;
    change(QStringLiteral("改变大小"), [&](report::Layout &) {
        for (const ControlRef &r : m_selection)
            if (report::Control *c = mutableControl(r)) {
                // The top-left corner stays and the size stops at 1 mm, or at 0 for lines, which
                // are flat in one direction. A box 3 mm wide shrunk by 5 ends at 1.
                c->rect.setWidth(qMax(c->kind == report::ControlKind::Line ? 0.0 : 1.0, c->rect.width() + dwMm));
                c->rect.setHeight(qMax(c->kind == report::ControlKind::Line ? 0.0 : 1.0, c->rect.height() + dhMm));
            }
    });
}

// One undo step for the whole selection. The references are cleared only afterwards; the refresh
// inside change() still meets them, and painting skips those without a control.
void ReportDesigner::deleteSelection()
{
    if (m_selection.isEmpty())
        return;
    const QList<ControlRef> gone = m_selection;
    change(QStringLiteral("删除"), [&](report::Layout &l) {
        for (const ControlRef &r : gone)
            if (report::Section *s = l.section(r.first))
                std::erase_if(s->controls, [&](const report::Control &c) { return c.name == r.second; });
    });
    m_selection.clear();
    refresh();
}

void ReportDesigner::copySelection()
{
    // Copies of the controls, kept in the designer and not on the system clipboard, so later edits
    // or deleting the originals do not affect them. Copying with nothing selected empties it.
    m_clipboard.clear();
    for (const ControlRef &r : m_selection)
        if (const report::Control *c = control(r))
            m_clipboard.emplace_back(r.first, *c);
}

void ReportDesigner::paste()
{
    if (m_clipboard.empty() || !m_hasLayout)
        return;
    QList<ControlRef> pasted;
    change(QStringLiteral("粘贴"), [&](report::Layout &l) {
        for (const auto &[sectionName, original] : m_clipboard) {
            // Into the current section when there is one, else where it came from.
            QString target = m_currentSection.isEmpty() ? sectionName : m_currentSection;
            // The current section may not exist in this layout; the original one is tried then. If
            // that is missing as well, the control is skipped.
            if (!l.section(target))
                target = sectionName;
            report::Section *s = l.section(target);
            if (!s)
                continue;
            report::Control c = original;
            // The copies before it are already in the layout, so uniqueName does not give the same
            // name twice within one paste.
            c.name = uniqueName(c.kind);
            // Set off by 2 mm so the copy does not hide the original: 10, 10 becomes 12, 12. The
            // clipboard keeps the old position, so a second paste into the same section lands on
            // the first.
            c.rect.translate(2, 2);
            s->controls.push_back(c);
            pasted.append({target, c.name});
        }
    });
    m_selection = pasted;
    refresh();
}

// Copies within each control's own section and leaves the clipboard alone. The copies become the
// selection, so the next arrow key moves them and not the originals.
void ReportDesigner::duplicateSelection()
{
    if (m_selection.isEmpty())
        return;
    QList<ControlRef> made;
    const QList<ControlRef> from = m_selection;
    change(QStringLiteral("复制一份"), [&](report::Layout &l) {
        for (const ControlRef &r : from) {
            const report::Control *original = control(r);
            report::Section *s = l.section(r.first);
            if (!original || !s)
                continue;
            // push_back may move the section's list in memory, after which original would point
            // nowhere.
            report::Control c = *original; // before the section grows
            c.name = uniqueName(c.kind);
            c.rect.translate(2, 2);
            s->controls.push_back(c);
            made.append({r.first, c.name});
        }
    });
    m_selection = made;
    refresh();
}

void ReportDesigner::orderSelection(bool front)
{
    if (m_selection.isEmpty())
        return;
    // Works within each section, and the stable partition keeps the order among the selected and
    // among the rest. With A and C selected out of A B C D, to front gives B D A C and to back
    // gives A C B D.
    change(front ? QStringLiteral("置于顶层") : QStringLiteral("置于底层"), [&](report::Layout &l) {
        for (report::Section *s : l.sections()) {
            const auto selected = [&](const report::Control &c) { return m_selection.contains(ControlRef{s->name, c.name}); };
            // Painted in order: the last is on top.
            if (front)
                std::stable_partition(s->controls.begin(), s->controls.end(), [&](const report::Control &c) { return !selected(c); });
            else
                std::stable_partition(s->controls.begin(), s->controls.end(), selected);
        }
    });
}

void ReportDesigner::alignSelection(Align how)
{
    if (m_selection.size() < 2)
        return;
    const report::Control *first = control(m_selection.first());
    if (!first)
        return;
    // The control selected first is the measure and stays as it is; the others adapt to it.
    const QRectF ref = first->rect;
    change(QStringLiteral("对齐"), [&](report::Layout &) {
        for (const ControlRef &r : m_selection.mid(1))
            if (report::Control *c = mutableControl(r)) {
                // Moves keep the size, and the two size cases keep the top-left corner. With the
                // measure from 10 to 40 mm and a control from 5 to 25, Right gives 20 to 40 and
                // SameWidth gives 5 to 35.
                switch (how) {
                case Align::Left: c->rect.moveLeft(ref.left()); break;
                case Align::Right: c->rect.moveRight(ref.right()); break;
                case Align::Top: c->rect.moveTop(ref.top()); break;
                case Align::Bottom: c->rect.moveBottom(ref.bottom()); break;
                case Align::SameWidth: c->rect.setWidth(ref.width()); break;
                case Align::SameHeight: c->rect.setHeight(ref.height()); break;
                }
            }
    });
}

void ReportDesigner::setSectionHeight(const QString &section, double heightMm)
{
    change(QStringLiteral("节高度"), [&](report::Layout &l) {
        if (report::Section *s = l.section(section))
            s->height = qMax(0.0, heightMm);
    });
}

void ReportDesigner::addGroup(const QString &groupBy)
{
    change(QStringLiteral("加分组"), [&](report::Layout &l) {
        // Counting starts after the number of groups and skips names in use: with a single group
        // called GroupHeader2, 2 is taken and the new one becomes 3. Header and footer share the
        // number, so both names have to be free.
        int n = int(l.groups.size()) + 1;
        while (l.section(QStringLiteral("GroupHeader%1").arg(n)) || l.section(QStringLiteral("GroupFooter%1").arg(n)))
            ++n;
        report::Group g;
        g.header = {report::SectionKind::GroupHeader, QStringLiteral("GroupHeader%1").arg(n), 8};
        g.header.groupBy = groupBy;
        g.footer = {report::SectionKind::GroupFooter, QStringLiteral("GroupFooter%1").arg(n), 8};
        l.groups.push_back(g);
    });
}

// Groups are stored from outer to inner, so the last one goes, together with the controls in its
// header and footer. The undo step holds the whole layout and brings them back.
void ReportDesigner::removeInnermostGroup()
{
    change(QStringLiteral("删分组"), [&](report::Layout &l) {
        if (!l.groups.empty())
            l.groups.pop_back();
    });
    restore(report::writeLayout(m_layout)); // drops a selection inside the removed sections
}

void ReportDesigner::setSource(const QString &sql)
{
    // The refresh inside change() notices the new text and emits sourceChanged; nothing more is
    // needed here.
    change(QStringLiteral("数据源"), [&](report::Layout &l) { l.source = sql; });
}

void ReportDesigner::loadPicture()
{
    // Works on exactly one selected picture control and does nothing otherwise.
    if (m_selection.size() != 1)
        return;
    const report::Control *c = control(m_selection.first());
    if (!c || c->kind != report::ControlKind::Picture)
        return;
    QFileDialog dlg(this, QStringLiteral("载入图片"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilter(QStringLiteral("图片 (*.png *.jpg *.jpeg)"));
    if (ui::runModal(dlg) != QDialog::Accepted)
        return;
    QFile f(dlg.selectedFiles().value(0));
    if (!f.open(QIODevice::ReadOnly)) {
        ui::showMessage(QStringLiteral("无法打开图片：%1（%2）").arg(QDir::toNativeSeparators(f.fileName()),
                                                                   ui::fileProblem(f.fileName(), f, ui::FileUse::Read)),
                        ui::Icon::Warning, ui::programTitle());
        return;
    }
    // The file's own bytes go into the layout, so the report does not depend on the file later.
    // Decoding here is only a test, made before the edit so that a bad file leaves the old picture
    // in place.
    const QByteArray bytes = f.readAll();
    if (QImage::fromData(bytes).isNull()) {
        ui::showMessage(QStringLiteral("不是可用的图片文件"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    const ControlRef ref = m_selection.first();
    change(QStringLiteral("载入图片"), [&](report::Layout &) {
        // Looked up again by name rather than through the pointer taken before the dialog ran.
        if (report::Control *pc = mutableControl(ref))
            pc->imageData = bytes;
    });
}


} // namespace vt::designer
