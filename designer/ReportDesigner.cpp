#include "designer/ReportDesigner.h"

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

namespace vt::designer {

namespace {

const QString kFieldMime = QStringLiteral("application/x-vt-report-field");
constexpr double kScreenPxPerMm = 96.0 / 25.4;
constexpr double kHandlePx = 6;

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

// The handles of a rectangle: corners and edge middles, clockwise from the
// top-left corner.
QPointF handlePoint(const QRectF &r, int i)
{
    switch (i) {
    case 0: return r.topLeft();
    case 1: return {r.center().x(), r.top()};
    case 2: return r.topRight();
    case 3: return {r.right(), r.center().y()};
    case 4: return r.bottomRight();
    case 5: return {r.center().x(), r.bottom()};
    case 6: return r.bottomLeft();
    default: return {r.left(), r.center().y()};
    }
}

QString alignName(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return QStringLiteral("右");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("中");
    return QStringLiteral("左");
}

Qt::Alignment alignFromName(const QString &s, Qt::Alignment old)
{
    const Qt::Alignment v = old & Qt::AlignVertical_Mask;
    if (s == QStringLiteral("右") || s.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0)
        return Qt::AlignRight | v;
    if (s == QStringLiteral("中") || s.compare(QLatin1String("center"), Qt::CaseInsensitive) == 0)
        return Qt::AlignHCenter | v;
    return Qt::AlignLeft | v;
}

const QStringList kSummaryNames{QStringLiteral("none"), QStringLiteral("sum"), QStringLiteral("count"), QStringLiteral("min"),
                                QStringLiteral("max")};
const QStringList kScopeNames{QStringLiteral("group"), QStringLiteral("page"), QStringLiteral("report")};

// One property row: its caption, how to read it as text or a check, and
// how to write it back.
struct Property {
    QString caption;
    bool isBool = false;
    std::function<QVariant()> get;
    std::function<void(const QVariant &)> set;
    bool readOnly = false;
    // Offered in a drop-down list; an editable list also takes other text.
    QStringList choices;
    bool freeText = false;
    // Several lines (a query): edited in a window of its own.
    bool longText = false;
};

constexpr int kChoicesRole = Qt::UserRole + 1;
constexpr int kFreeTextRole = Qt::UserRole + 2;

// A property with fixed values is edited in a drop-down list, the others
// as text; a choice takes effect as soon as it is picked.
class PropertyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QStringList choices = index.data(kChoicesRole).toStringList();
        if (choices.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("propertyChoice"));
        box->setEditable(index.data(kFreeTextRole).toBool());
        box->addItems(choices);
        auto *self = const_cast<PropertyDelegate *>(this);
        connect(box, &QComboBox::activated, self, [self, box] {
            emit self->commitData(box);
            emit self->closeEditor(box);
        });
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            const QString text = index.data().toString();
            const int i = box->findText(text);
            if (i >= 0)
                box->setCurrentIndex(i);
            else if (box->isEditable())
                box->setEditText(text);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            if (box->currentText() != index.data().toString())
                model->setData(index, box->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

struct PaperSize {
    const char *name;
    double width, height; // mm, portrait
};
constexpr PaperSize kPapers[] = {{"A4", 210, 297}, {"A3", 297, 420}, {"A5", 148, 210}, {"B5", 176, 250},
                                 {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}};
const QString kCustomPaper = QStringLiteral("自定义");

QString paperName(const report::PageSetup &page)
{
    // The sides stand in either order; the orientation turns the paper.
    const double shortSide = qMin(page.width, page.height), longSide = qMax(page.width, page.height);
    for (const PaperSize &p : kPapers)
        if (qAbs(p.width - shortSide) < 0.5 && qAbs(p.height - longSide) < 0.5)
            return QString::fromLatin1(p.name);
    return kCustomPaper;
}

QStringList paperNames()
{
    QStringList out;
    for (const PaperSize &p : kPapers)
        out << QString::fromLatin1(p.name);
    out << kCustomPaper;
    return out;
}

// Shown names of the stored words; the stored word is kept when the name is
// typed in its place.
const QStringList kSummaryCaptions{QStringLiteral("无"), QStringLiteral("合计"), QStringLiteral("计数"), QStringLiteral("最小值"),
                                   QStringLiteral("最大值")};
const QStringList kScopeCaptions{QStringLiteral("分组"), QStringLiteral("页"), QStringLiteral("报表")};
const QStringList kConverterWords{QString(), QStringLiteral("cnCapital"), QStringLiteral("enWords")};
const QStringList kConverterCaptions{QStringLiteral("无"), QStringLiteral("中文大写金额"), QStringLiteral("英文金额")};
const QStringList kSizeModeWords{QStringLiteral("stretch"), QStringLiteral("zoom"), QStringLiteral("clip")};
const QStringList kSizeModeCaptions{QStringLiteral("拉伸"), QStringLiteral("按比例"), QStringLiteral("裁剪")};

int choiceIndex(const QString &typed, const QStringList &captions, const QStringList &words)
{
    const QString t = typed.trimmed();
    int i = int(captions.indexOf(t));
    if (i < 0)
        for (int j = 0; j < words.size(); ++j)
            if (!words[j].isEmpty() && words[j].compare(t, Qt::CaseInsensitive) == 0)
                i = j;
    return i;
}

} // namespace

// One undo step: the whole layout before and after.
class LayoutStep : public QUndoCommand {
public:
    LayoutStep(ReportDesigner *designer, const QString &text, QByteArray before, QByteArray after)
        : QUndoCommand(text), m_d(designer), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void undo() override { m_d->restore(m_before); }
    void redo() override
    {
        if (m_first) {
            m_first = false;
            return;
        }
        m_d->restore(m_after);
    }

private:
    ReportDesigner *m_d;
    QByteArray m_before, m_after;
    bool m_first = true;
};

ReportDesigner::ReportDesigner(QWidget *parent) : QWidget(parent)
{
    m_undo = new QUndoStack(this);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("designerTools"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_tools = new QActionGroup(this);
    const auto toolAction = [this](const QString &caption, std::optional<report::ControlKind> kind, const QString &name) {
        QAction *a = m_toolBar->addAction(caption);
        a->setObjectName(name);
        a->setCheckable(true);
        m_tools->addAction(a);
        connect(a, &QAction::triggered, this, [this, kind] { m_tool = kind; });
        return a;
    };
    toolAction(QStringLiteral("选择"), std::nullopt, QStringLiteral("toolPointer"))->setChecked(true);
    toolAction(QStringLiteral("标签"), report::ControlKind::Label, QStringLiteral("toolLabel"));
    toolAction(QStringLiteral("字段"), report::ControlKind::Field, QStringLiteral("toolField"));
    toolAction(QStringLiteral("图片"), report::ControlKind::Picture, QStringLiteral("toolPicture"));
    toolAction(QStringLiteral("直线"), report::ControlKind::Line, QStringLiteral("toolLine"));
    toolAction(QStringLiteral("方框"), report::ControlKind::Box, QStringLiteral("toolBox"));
    m_toolBar->addSeparator();
    const auto command = [this](const QString &caption, const QString &name, const QKeySequence &keys, auto fn) {
        QAction *a = m_toolBar->addAction(caption);
        a->setObjectName(name);
        if (!keys.isEmpty()) {
            a->setShortcut(keys);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // Wherever the focus is in the designer (the page, the property
            // editor, the field list), not only on the tool bar.
            addAction(a);
        }
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    QAction *undo = m_undo->createUndoAction(this, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("actUndo"));
    QAction *redo = m_undo->createRedoAction(this, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("actRedo"));
    m_toolBar->addAction(undo);
    m_toolBar->addAction(redo);
    command(QStringLiteral("复制"), QStringLiteral("actCopy"), {}, [this] { copySelection(); });
    command(QStringLiteral("粘贴"), QStringLiteral("actPaste"), {}, [this] { paste(); });
    command(QStringLiteral("删除"), QStringLiteral("actDelete"), {}, [this] { deleteSelection(); });
    m_toolBar->addSeparator();
    command(QStringLiteral("左对齐"), QStringLiteral("actAlignLeft"), {}, [this] { alignSelection(Align::Left); });
    command(QStringLiteral("右对齐"), QStringLiteral("actAlignRight"), {}, [this] { alignSelection(Align::Right); });
    command(QStringLiteral("顶对齐"), QStringLiteral("actAlignTop"), {}, [this] { alignSelection(Align::Top); });
    command(QStringLiteral("底对齐"), QStringLiteral("actAlignBottom"), {}, [this] { alignSelection(Align::Bottom); });
    command(QStringLiteral("同宽"), QStringLiteral("actSameWidth"), {}, [this] { alignSelection(Align::SameWidth); });
    command(QStringLiteral("同高"), QStringLiteral("actSameHeight"), {}, [this] { alignSelection(Align::SameHeight); });
    m_toolBar->addSeparator();
    command(QStringLiteral("加分组"), QStringLiteral("actAddGroup"), {}, [this] {
        const auto field = fieldNames().value(0);
        addGroup(m_fields->currentItem() ? m_fields->currentItem()->text() : field);
    });
    command(QStringLiteral("删分组"), QStringLiteral("actRemoveGroup"), {}, [this] { removeInnermostGroup(); });
    command(QStringLiteral("载入图片"), QStringLiteral("actPicture"), {}, [this] { loadPicture(); });
    command(QStringLiteral("报表属性"), QStringLiteral("actReport"), {}, [this] {
        m_selection.clear();
        m_currentSection.clear();
        refresh();
    });
    m_toolBar->addSeparator();
    m_dataSourceAction = command(QStringLiteral("数据源"), QStringLiteral("actDataSource"), {},
                                 [this] { emit dataSourceRequested(m_layout.source); });
    m_saveAction = command(QStringLiteral("保存"), QStringLiteral("actSave"), QKeySequence::Save, [this] { emit saveRequested(); });
    command(QStringLiteral("另存为"), QStringLiteral("actSaveAs"), {}, [this] { emit saveAsRequested(); });
    m_toolBar->addWidget(new QLabel(QStringLiteral(" 缩放:"), this));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cboZoom"));
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    m_zoomBox->setCurrentIndex(2);
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this,
            [this](int i) { setZoom(m_zoomBox->itemData(i).toDouble()); });
    m_toolBar->addWidget(m_zoomBox);

    m_canvas = new DesignCanvas(this);
    m_canvas->setObjectName(QStringLiteral("designCanvas"));
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_canvas);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_fields = new FieldListWidget(this);
    m_fields->setObjectName(QStringLiteral("lstFields"));
    m_fields->setDragEnabled(true);
    m_fields->setDragDropMode(QAbstractItemView::DragOnly);
    m_fields->setDefaultDropAction(Qt::CopyAction);
    connect(m_fields, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        const QString section = m_currentSection.isEmpty() ? QStringLiteral("Detail") : m_currentSection;
        addField(item->text(), section, QPointF(0, 0));
    });
    m_props = new QTableWidget(0, 2, this);
    m_props->setObjectName(QStringLiteral("tblProperties"));
    m_props->setHorizontalHeaderLabels({QStringLiteral("属性"), QStringLiteral("值")});
    m_props->verticalHeader()->hide();
    m_props->horizontalHeader()->setStretchLastSection(true);
    m_props->setItemDelegateForColumn(1, new PropertyDelegate(m_props));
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
    connect(m_split, &QSplitter::splitterMoved, this, [this] { m_userSplit = true; });
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_toolBar);
    lay->addWidget(m_split, 1);
    connect(m_undo, &QUndoStack::indexChanged, this, [this] { emit changed(); });
    refresh();
}

ReportDesigner::~ReportDesigner()
{
    // The undo stack clears itself when it is destroyed and signals the
    // change: it goes first, unheard, while this is still a designer.
    if (m_undo) {
        m_undo->disconnect(this);
        delete m_undo;
        m_undo = nullptr;
    }
}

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

void ReportDesigner::change(const QString &text, const std::function<void(report::Layout &)> &edit)
{
    if (!m_hasLayout)
        return;
    const QByteArray before = report::writeLayout(m_layout);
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
    for (const QString &ref : report::outsidePrintablePage(m_layout))
        if (ref.contains(QLatin1Char('/')))
            off << ref;
    return off;
}

void ReportDesigner::warnOffPage(const QStringList &before)
{
    QStringList named;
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
    ui::showMessage(QStringLiteral("%1超出了页面的可打印宽度（%2 毫米），打印时会被截断。")
                        .arg(which)
                        .arg(p.printableWidth(), 0, 'f', 1),
                    ui::Icon::Warning, ui::programTitle());
}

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
    if (!m_layout.section(m_currentSection))
        m_currentSection.clear();
    refresh();
}

void ReportDesigner::refresh()
{
    if (m_layout.source != m_shownSource) {
        m_shownSource = m_layout.source;
        emit sourceChanged(m_shownSource);
    }
    m_canvas->updateSize();
    m_canvas->update();
    fillProperties();
}

double ReportDesigner::snap(double mm) const
{
    return std::round(mm / gridMm()) * gridMm();
}

void ReportDesigner::setZoom(double zoom)
{
    m_zoom = qBound(0.25, zoom, 4.0);
    refresh();
}

void ReportDesigner::setCreateTool(std::optional<report::ControlKind> kind)
{
    m_tool = kind;
    const QString name = kind ? QStringLiteral("tool") + kindName(*kind) : QStringLiteral("toolPointer");
    for (QAction *a : m_tools->actions())
        a->setChecked(a->objectName() == name);
}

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
    if (!m_layout.section(section))
        return {};
    const QString name = uniqueName(kind);
    change(QStringLiteral("添加%1").arg(name), [&](report::Layout &l) {
        report::Control c;
        c.kind = kind;
        c.name = name;
        c.rect = rectMm;
        c.dataField = dataField;
        if (kind == report::ControlKind::Label)
            c.text = name;
        l.section(section)->controls.push_back(c);
    });
    m_selection = {{section, name}};
    m_currentSection = section;
    refresh();
    return name;
}

QString ReportDesigner::addField(const QString &fieldName, const QString &section, const QPointF &atMm)
{
    return addControl(report::ControlKind::Field, section, QRectF(snap(atMm.x()), snap(atMm.y()), 30, 5), fieldName);
}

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
                c->rect.setWidth(qMax(c->kind == report::ControlKind::Line ? 0.0 : 1.0, c->rect.width() + dwMm));
                c->rect.setHeight(qMax(c->kind == report::ControlKind::Line ? 0.0 : 1.0, c->rect.height() + dhMm));
            }
    });
}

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
            if (!l.section(target))
                target = sectionName;
            report::Section *s = l.section(target);
            if (!s)
                continue;
            report::Control c = original;
            c.name = uniqueName(c.kind);
            c.rect.translate(2, 2);
            s->controls.push_back(c);
            pasted.append({target, c.name});
        }
    });
    m_selection = pasted;
    refresh();
}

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
    const QRectF ref = first->rect;
    change(QStringLiteral("对齐"), [&](report::Layout &) {
        for (const ControlRef &r : m_selection.mid(1))
            if (report::Control *c = mutableControl(r)) {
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
    change(QStringLiteral("数据源"), [&](report::Layout &l) { l.source = sql; });
}

void ReportDesigner::loadPicture()
{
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
        ui::showMessage(f.errorString(), ui::Icon::Warning, ui::programTitle());
        return;
    }
    const QByteArray bytes = f.readAll();
    if (QImage::fromData(bytes).isNull()) {
        ui::showMessage(QStringLiteral("不是可用的图片文件"), ui::Icon::Warning, ui::programTitle());
        return;
    }
    const ControlRef ref = m_selection.first();
    change(QStringLiteral("载入图片"), [&](report::Layout &) {
        if (report::Control *pc = mutableControl(ref))
            pc->imageData = bytes;
    });
}

void ReportDesigner::fillProperties()
{
    m_filling = true;
    m_props->setRowCount(0);
    std::vector<Property> props;
    const auto number = [](double v) { return QString::number(v, 'f', 1); };
    const auto toNumber = [](const QVariant &v, double old) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? d : old;
    };
    if (!m_hasLayout) {
        m_filling = false;
        return;
    }
    if (m_selection.size() == 1 && control(m_selection.first())) {
        const ControlRef ref = m_selection.first();
        const auto c = [this, ref] { return mutableControl(ref); };
        const report::ControlKind kind = control(ref)->kind;
        props.push_back({QStringLiteral("名称"), false, [c] { return c()->name; }, [this, c, ref](const QVariant &v) {
                             const QString name = v.toString().trimmed();
                             if (name.isEmpty() || m_layout.findControl(name))
                                 return; // names stay unique
                             c()->name = name;
                             m_selection = {{ref.first, name}};
                         }});
        props.push_back({QStringLiteral("左"), false, [=] { return number(c()->rect.x()); },
                         [=](const QVariant &v) { c()->rect.moveLeft(toNumber(v, c()->rect.x())); }});
        props.push_back({QStringLiteral("上"), false, [=] { return number(c()->rect.y()); },
                         [=](const QVariant &v) { c()->rect.moveTop(toNumber(v, c()->rect.y())); }});
        props.push_back({QStringLiteral("宽"), false, [=] { return number(c()->rect.width()); },
                         [=](const QVariant &v) { c()->rect.setWidth(qMax(0.0, toNumber(v, c()->rect.width()))); }});
        props.push_back({QStringLiteral("高"), false, [=] { return number(c()->rect.height()); },
                         [=](const QVariant &v) { c()->rect.setHeight(qMax(0.0, toNumber(v, c()->rect.height()))); }});
        props.push_back({QStringLiteral("可见"), true, [=] { return c()->visible; }, [=](const QVariant &v) { c()->visible = v.toBool(); }});
        if (kind == report::ControlKind::Label)
            props.push_back({QStringLiteral("文本"), false, [=] { return c()->text; }, [=](const QVariant &v) { c()->text = v.toString(); }});
        if (kind == report::ControlKind::Field) {
            QStringList fields = fieldNames();
            fields << QStringLiteral("=PageNumber") << QStringLiteral("=PageCount") << QStringLiteral("=PrintDate");
            props.push_back({QStringLiteral("数据字段"), false, [=] { return c()->dataField; },
                             [=](const QVariant &v) { c()->dataField = v.toString().trimmed(); }, false, fields, true});
            props.push_back({QStringLiteral("格式"), false, [=] { return c()->format; }, [=](const QVariant &v) { c()->format = v.toString(); }});
            props.push_back({QStringLiteral("前缀"), false, [=] { return c()->prefix; }, [=](const QVariant &v) { c()->prefix = v.toString(); }});
            props.push_back({QStringLiteral("后缀"), false, [=] { return c()->postfix; }, [=](const QVariant &v) { c()->postfix = v.toString(); }});
            props.push_back({QStringLiteral("汇总"), false, [=] { return kSummaryCaptions.value(int(c()->summary)); },
                             [=](const QVariant &v) {
                                 const int i = choiceIndex(v.toString(), kSummaryCaptions, kSummaryNames);
                                 if (i >= 0)
                                     c()->summary = report::SummaryKind(i);
                             },
                             false, kSummaryCaptions});
            props.push_back({QStringLiteral("汇总范围"), false, [=] { return kScopeCaptions.value(int(c()->scope)); },
                             [=](const QVariant &v) {
                                 const int i = choiceIndex(v.toString(), kScopeCaptions, kScopeNames);
                                 if (i >= 0)
                                     c()->scope = report::SummaryScope(i);
                             },
                             false, kScopeCaptions});
            props.push_back({QStringLiteral("转换"), false,
                             [=] {
                                 const int i = int(kConverterWords.indexOf(c()->converter));
                                 return i >= 0 ? kConverterCaptions[i] : c()->converter;
                             },
                             [=](const QVariant &v) {
                                 const int i = choiceIndex(v.toString(), kConverterCaptions, kConverterWords);
                                 c()->converter = i >= 0 ? kConverterWords[i] : v.toString().trimmed();
                             },
                             false, kConverterCaptions});
        }
        if (kind == report::ControlKind::Label || kind == report::ControlKind::Field) {
            props.push_back({QStringLiteral("字体"), false, [=] { return c()->font.family; },
                             [=](const QVariant &v) { c()->font.family = v.toString().trimmed(); }});
            props.push_back({QStringLiteral("字号"), false, [=] { return number(c()->font.size); },
                             [=](const QVariant &v) { c()->font.size = qBound(1.0, toNumber(v, c()->font.size), 200.0); }});
            props.push_back({QStringLiteral("粗体"), true, [=] { return c()->font.bold; }, [=](const QVariant &v) { c()->font.bold = v.toBool(); }});
            props.push_back({QStringLiteral("斜体"), true, [=] { return c()->font.italic; }, [=](const QVariant &v) { c()->font.italic = v.toBool(); }});
            props.push_back({QStringLiteral("下划线"), true, [=] { return c()->font.underline; },
                             [=](const QVariant &v) { c()->font.underline = v.toBool(); }});
            props.push_back({QStringLiteral("对齐"), false, [=] { return alignName(c()->align); },
                             [=](const QVariant &v) { c()->align = alignFromName(v.toString().trimmed(), c()->align); }, false,
                             {QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")}});
            props.push_back({QStringLiteral("自动换行"), true, [=] { return c()->wordWrap; }, [=](const QVariant &v) { c()->wordWrap = v.toBool(); }});
            props.push_back({QStringLiteral("可增长"), true, [=] { return c()->canGrow; }, [=](const QVariant &v) { c()->canGrow = v.toBool(); }});
            props.push_back({QStringLiteral("边框"), true, [=] { return c()->border; }, [=](const QVariant &v) { c()->border = v.toBool(); }});
        }
        if (kind == report::ControlKind::Line || kind == report::ControlKind::Box)
            props.push_back({QStringLiteral("线宽"), false, [=] { return number(c()->lineWidth); },
                             [=](const QVariant &v) { c()->lineWidth = qBound(0.05, toNumber(v, c()->lineWidth), 5.0); }});
        if (kind == report::ControlKind::Picture)
            props.push_back({QStringLiteral("图片方式"), false,
                             [=] {
                                 const int i = int(kSizeModeWords.indexOf(c()->sizeMode));
                                 return i >= 0 ? kSizeModeCaptions[i] : c()->sizeMode;
                             },
                             [=](const QVariant &v) {
                                 const int i = choiceIndex(v.toString(), kSizeModeCaptions, kSizeModeWords);
                                 if (i >= 0)
                                     c()->sizeMode = kSizeModeWords[i];
                             },
                             false, kSizeModeCaptions});
    } else if (m_selection.size() > 1) {
        // Several controls: what they have in common, written to each.
        const QList<ControlRef> refs = m_selection;
        const auto all = [this, refs] {
            std::vector<report::Control *> out;
            for (const ControlRef &r : refs)
                if (report::Control *c = mutableControl(r))
                    out.push_back(c);
            return out;
        };
        // A value shows only when every selected control has it.
        const auto same = [all](const std::function<QVariant(const report::Control *)> &value) {
            const auto cs = all();
            if (cs.empty())
                return QVariant();
            const QVariant v = value(cs.front());
            for (const report::Control *c : cs)
                if (value(c) != v)
                    return QVariant(QString());
            return v;
        };
        const auto hasText = [](const report::Control *c) {
            return c->kind == report::ControlKind::Label || c->kind == report::ControlKind::Field;
        };
        props.push_back({QStringLiteral("选中控件"), false, [n = refs.size()] { return QStringLiteral("%1 个").arg(n); }, {}, true});
        props.push_back({QStringLiteral("左"), false, [=] { return same([=](const report::Control *c) { return number(c->rect.x()); }); },
                         [=](const QVariant &v) {
                             for (report::Control *c : all())
                                 c->rect.moveLeft(toNumber(v, c->rect.x()));
                         }});
        props.push_back({QStringLiteral("上"), false, [=] { return same([=](const report::Control *c) { return number(c->rect.y()); }); },
                         [=](const QVariant &v) {
                             for (report::Control *c : all())
                                 c->rect.moveTop(toNumber(v, c->rect.y()));
                         }});
        props.push_back({QStringLiteral("宽"), false, [=] { return same([=](const report::Control *c) { return number(c->rect.width()); }); },
                         [=](const QVariant &v) {
                             for (report::Control *c : all())
                                 c->rect.setWidth(qMax(0.0, toNumber(v, c->rect.width())));
                         }});
        props.push_back({QStringLiteral("高"), false, [=] { return same([=](const report::Control *c) { return number(c->rect.height()); }); },
                         [=](const QVariant &v) {
                             for (report::Control *c : all())
                                 c->rect.setHeight(qMax(0.0, toNumber(v, c->rect.height())));
                         }});
        props.push_back({QStringLiteral("可见"), true, [=] { return same([](const report::Control *c) { return c->visible; }); },
                         [=](const QVariant &v) {
                             for (report::Control *c : all())
                                 c->visible = v.toBool();
                         }});
        props.push_back({QStringLiteral("字体"), false, [=] { return same([](const report::Control *c) { return c->font.family; }); },
                         [=](const QVariant &v) {
                             for (report::Control *c : all())
                                 if (hasText(c) && !v.toString().trimmed().isEmpty())
                                     c->font.family = v.toString().trimmed();
                         }});
        props.push_back({QStringLiteral("字号"), false, [=] { return same([=](const report::Control *c) { return number(c->font.size); }); },
                         [=](const QVariant &v) {
                             for (report::Control *c : all())
                                 if (hasText(c))
                                     c->font.size = qBound(1.0, toNumber(v, c->font.size), 200.0);
                         }});
        props.push_back({QStringLiteral("粗体"), true, [=] { return same([](const report::Control *c) { return c->font.bold; }); },
                         [=](const QVariant &v) {
                             for (report::Control *c : all())
                                 if (hasText(c))
                                     c->font.bold = v.toBool();
                         }});
        props.push_back({QStringLiteral("对齐"), false, [=] { return same([](const report::Control *c) { return alignName(c->align); }); },
                         [=](const QVariant &v) {
                             for (report::Control *c : all())
                                 if (hasText(c))
                                     c->align = alignFromName(v.toString().trimmed(), c->align);
                         },
                         false, {QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")}});
    } else if (m_layout.section(m_currentSection)) {
        const QString name = m_currentSection;
        const auto s = [this, name] { return m_layout.section(name); };
        props.push_back({QStringLiteral("节"), false, [=] { return s()->name; }, {}, true});
        props.push_back({QStringLiteral("高度"), false, [=] { return number(s()->height); },
                         [=](const QVariant &v) { s()->height = qMax(0.0, toNumber(v, s()->height)); }});
        props.push_back({QStringLiteral("可见"), true, [=] { return s()->visible; }, [=](const QVariant &v) { s()->visible = v.toBool(); }});
        props.push_back({QStringLiteral("可增长"), true, [=] { return s()->canGrow; }, [=](const QVariant &v) { s()->canGrow = v.toBool(); }});
        props.push_back({QStringLiteral("保持同页"), true, [=] { return s()->keepTogether; },
                         [=](const QVariant &v) { s()->keepTogether = v.toBool(); }});
        if (s()->kind == report::SectionKind::GroupHeader) {
            props.push_back({QStringLiteral("分组字段"), false, [=] { return s()->groupBy; },
                             [=](const QVariant &v) { s()->groupBy = v.toString().trimmed(); }});
            props.push_back({QStringLiteral("分组前换页"), true, [=] { return s()->newPageBefore; },
                             [=](const QVariant &v) { s()->newPageBefore = v.toBool(); }});
            props.push_back({QStringLiteral("每页重复"), true, [=] { return s()->repeatOnPage; },
                             [=](const QVariant &v) { s()->repeatOnPage = v.toBool(); }});
        }
    } else {
        report::Layout *l = &m_layout;
        props.push_back({QStringLiteral("报表名称"), false, [=] { return l->name; }, [=](const QVariant &v) { l->name = v.toString(); }});
        props.push_back({QStringLiteral("纸张"), false, [=] { return paperName(l->page); },
                         [=](const QVariant &v) {
                             for (const PaperSize &paper : kPapers)
                                 if (v.toString().trimmed().compare(QLatin1String(paper.name), Qt::CaseInsensitive) == 0) {
                                     l->page.width = paper.width;
                                     l->page.height = paper.height;
                                 }
                         },
                         false, paperNames()});
        props.push_back({QStringLiteral("纸宽(mm)"), false, [=] { return number(l->page.width); },
                         [=](const QVariant &v) { l->page.width = qBound(20.0, toNumber(v, l->page.width), 2000.0); }});
        props.push_back({QStringLiteral("纸高(mm)"), false, [=] { return number(l->page.height); },
                         [=](const QVariant &v) { l->page.height = qBound(20.0, toNumber(v, l->page.height), 5000.0); }});
        props.push_back({QStringLiteral("方向"), false,
                         [=] { return l->page.landscape ? QStringLiteral("横向") : QStringLiteral("纵向"); },
                         [=](const QVariant &v) { l->page.landscape = v.toString().trimmed() == QStringLiteral("横向"); }, false,
                         {QStringLiteral("纵向"), QStringLiteral("横向")}});
        props.push_back({QStringLiteral("左边距"), false, [=] { return number(l->page.left); },
                         [=](const QVariant &v) { l->page.left = qMax(0.0, toNumber(v, l->page.left)); }});
        props.push_back({QStringLiteral("上边距"), false, [=] { return number(l->page.top); },
                         [=](const QVariant &v) { l->page.top = qMax(0.0, toNumber(v, l->page.top)); }});
        props.push_back({QStringLiteral("右边距"), false, [=] { return number(l->page.right); },
                         [=](const QVariant &v) { l->page.right = qMax(0.0, toNumber(v, l->page.right)); }});
        props.push_back({QStringLiteral("下边距"), false, [=] { return number(l->page.bottom); },
                         [=](const QVariant &v) { l->page.bottom = qMax(0.0, toNumber(v, l->page.bottom)); }});
        props.push_back({QStringLiteral("数据源"), false, [=] { return l->source; }, [=](const QVariant &v) { l->source = v.toString(); },
                         false, {}, false, true});
    }
    m_props->setRowCount(int(props.size()));
    for (int i = 0; i < int(props.size()); ++i) {
        const Property &p = props[size_t(i)];
        auto *caption = new QTableWidgetItem(p.caption);
        caption->setFlags(Qt::ItemIsEnabled);
        m_props->setItem(i, 0, caption);
        auto *value = new QTableWidgetItem;
        if (p.isBool) {
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            value->setCheckState(p.get().toBool() ? Qt::Checked : Qt::Unchecked);
        } else {
            value->setText(p.longText ? p.get().toString().simplified() : p.get().toString());
            value->setFlags(p.readOnly || p.longText ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                                     : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            if (p.longText)
                value->setToolTip(QStringLiteral("双击编辑"));
            if (!p.choices.isEmpty()) {
                value->setData(kChoicesRole, p.choices);
                value->setData(kFreeTextRole, p.freeText);
            }
        }
        m_props->setItem(i, 1, value);
    }
    m_propSetters.clear();
    m_longTexts.clear();
    for (const Property &p : props) {
        m_propSetters.push_back({p.isBool, p.set});
        m_longTexts.push_back(p.longText ? std::make_pair(p.caption, p.get().toString()) : std::pair<QString, QString>());
    }
    m_filling = false;
}

bool ReportDesigner::editLongProperty(int row)
{
    if (row < 0 || row >= int(m_longTexts.size()) || m_longTexts[size_t(row)].first.isEmpty() || !m_propSetters[size_t(row)].second)
        return false;
    const auto [caption, text] = m_longTexts[size_t(row)];
    const auto setter = m_propSetters[size_t(row)].second;
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("dlgLongProperty"));
    dlg.setWindowTitle(caption);
    auto *edit = new QPlainTextEdit(&dlg);
    edit->setObjectName(QStringLiteral("txtLongProperty"));
    edit->setPlainText(text);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    edit->setFont(mono);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto *lay = new QVBoxLayout(&dlg);
    lay->addWidget(edit);
    lay->addWidget(buttons);
    dlg.resize(640, 400);
    if (ui::runModal(dlg) != QDialog::Accepted)
        return false;
    const QString changedText = edit->toPlainText();
    change(QStringLiteral("修改属性"), [&](report::Layout &) { setter(changedText); });
    return true;
}

void ReportDesigner::propertyEdited(QTableWidgetItem *item)
{
    if (m_filling || !item || item->column() != 1)
        return;
    const int row = item->row();
    if (row < 0 || row >= int(m_propSetters.size()) || !m_propSetters[size_t(row)].second)
        return;
    const auto [isBool, setter] = m_propSetters[size_t(row)];
    const QVariant v = isBool ? QVariant(item->checkState() == Qt::Checked) : QVariant(item->text());
    const auto apply = setter;
    // The table is rebuilt after the change: leave its signal first.
    QMetaObject::invokeMethod(this, [this, apply, v] { change(QStringLiteral("修改属性"), [&](report::Layout &) { apply(v); }); },
                              Qt::QueuedConnection);
}

// ---- canvas ----

DesignCanvas::DesignCanvas(ReportDesigner *designer) : QWidget(designer), d(designer)
{
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(true);
    setAutoFillBackground(true);
}

double DesignCanvas::scale() const
{
    return kScreenPxPerMm * d->m_zoom;
}

void DesignCanvas::updateSize()
{
    const report::Layout &l = d->m_layout;
    const double width = qMax(20.0, l.page.pageWidth() - l.page.left - l.page.right);
    double h = 0;
    if (d->m_hasLayout)
        for (const report::Section *s : l.sections())
            h += kBarPx + s->height * scale();
    setFixedSize(int(width * scale()) + 2, int(h) + 40);
}

QRectF DesignCanvas::sectionBody(const QString &section) const
{
    const report::Layout &l = d->m_layout;
    const double width = qMax(20.0, l.page.pageWidth() - l.page.left - l.page.right) * scale();
    double y = 0;
    for (const report::Section *s : l.sections()) {
        y += kBarPx;
        const QRectF body(0, y, width, s->height * scale());
        if (s->name.compare(section, Qt::CaseInsensitive) == 0)
            return body;
        y += body.height();
    }
    return {};
}

QRectF DesignCanvas::controlRect(const QString &section, const report::Control &c) const
{
    const QRectF body = sectionBody(section);
    const double s = scale();
    return QRectF(body.left() + c.rect.x() * s, body.top() + c.rect.y() * s, c.rect.width() * s, c.rect.height() * s);
}

QString DesignCanvas::sectionAt(const QPointF &pos, QPointF *mm) const
{
    if (!d->m_hasLayout)
        return {};
    for (const report::Section *s : d->m_layout.sections()) {
        const QRectF body = sectionBody(s->name);
        const QRectF withBar = body.adjusted(0, -kBarPx, 0, 0);
        if (pos.y() >= withBar.top() && pos.y() < body.bottom() + (body.height() == 0 ? 1 : 0)) {
            if (mm)
                *mm = QPointF((pos.x() - body.left()) / scale(), qMax(0.0, (pos.y() - body.top()) / scale()));
            return s->name;
        }
    }
    return {};
}

QString DesignCanvas::sectionEdgeAt(const QPointF &pos) const
{
    if (!d->m_hasLayout)
        return {};
    for (const report::Section *s : d->m_layout.sections()) {
        const QRectF body = sectionBody(s->name);
        if (pos.x() < body.left() || pos.x() > body.right())
            continue;
        // The lower edge of the body, or the bar below it (the next section's
        // caption), sizes the section.
        if (qAbs(pos.y() - body.bottom()) <= 3 || (pos.y() > body.bottom() && pos.y() < body.bottom() + kBarPx))
            return s->name;
    }
    return {};
}

int DesignCanvas::handleAt(const QPointF &pos) const
{
    if (d->m_selection.size() != 1)
        return -1;
    const report::Control *c = d->control(d->m_selection.first());
    if (!c)
        return -1;
    const QRectF r = controlRect(d->m_selection.first().first, *c);
    for (int i = 0; i < 8; ++i)
        if (QRectF(handlePoint(r, i) - QPointF(kHandlePx / 2, kHandlePx / 2), QSizeF(kHandlePx, kHandlePx))
                .adjusted(-1, -1, 1, 1)
                .contains(pos))
            return i;
    return -1;
}

void DesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!d->m_hasLayout)
        return;
    const double s = scale();
    for (const report::Section *sec : d->m_layout.sections()) {
        const QRectF body = sectionBody(sec->name);
        const QRectF bar(body.left(), body.top() - kBarPx, body.width(), kBarPx);
        const bool current = sec->name == d->m_currentSection;
        p.fillRect(bar, current ? QColor(170, 200, 235) : QColor(210, 210, 210));
        p.setPen(Qt::black);
        QString caption = sec->name;
        if (!sec->groupBy.isEmpty())
            caption += QStringLiteral("  [") + sec->groupBy + QLatin1Char(']');
        if (!sec->visible)
            caption += QStringLiteral("  (隐藏)");
        QFont barFont = font();
        barFont.setPixelSize(11);
        p.setFont(barFont);
        p.drawText(bar.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
        p.fillRect(body, Qt::white);
        // The snap grid, every 5 mm.
        p.setPen(QColor(230, 230, 230));
        for (double x = 5 * s; x < body.width(); x += 5 * s)
            p.drawLine(QPointF(body.left() + x, body.top()), QPointF(body.left() + x, body.bottom()));
        for (const report::Control &c : sec->controls) {
            const QRectF r = controlRect(sec->name, c);
            p.save();
            p.setClipRect(body.adjusted(-1, -1, 1, 1));
            switch (c.kind) {
            case report::ControlKind::Line:
                p.setPen(QPen(Qt::black, qMax(1.0, c.lineWidth * s)));
                p.drawLine(r.topLeft(), r.bottomRight());
                break;
            case report::ControlKind::Box:
                p.setPen(QPen(Qt::black, qMax(1.0, c.lineWidth * s)));
                p.drawRect(r);
                break;
            case report::ControlKind::Picture: {
                const QImage img = QImage::fromData(c.imageData);
                if (!img.isNull())
                    p.drawImage(r, img);
                p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
                p.drawRect(r);
                if (img.isNull())
                    p.drawText(r, Qt::AlignCenter, c.name);
                break;
            }
            default: {
                QFont f(c.font.family);
                f.setPixelSize(qMax(1, int(std::lround(c.font.size * 25.4 / 72.0 * s))));
                f.setBold(c.font.bold);
                f.setItalic(c.font.italic);
                f.setUnderline(c.font.underline);
                p.setFont(f);
                p.setPen(QPen(QColor(180, 180, 180), 1, Qt::DotLine));
                p.drawRect(r);
                p.setPen(c.kind == report::ControlKind::Field ? QColor(0, 70, 160) : QColor(c.foreColor));
                const QString text = c.kind == report::ControlKind::Field
                                         ? c.prefix + QLatin1Char('[') + c.dataField + QLatin1Char(']') + c.postfix
                                         : c.text;
                p.drawText(r, int(c.align) | (c.wordWrap ? Qt::TextWordWrap : 0), text);
                break;
            }
            }
            p.restore();
        }
    }
    // The selection and its handles.
    p.setPen(QPen(QColor(0, 120, 215), 1));
    for (const auto &ref : d->m_selection) {
        const report::Control *c = d->control(ref);
        if (!c)
            continue;
        const QRectF r = controlRect(ref.first, *c);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(-1, -1, 1, 1));
        if (d->m_selection.size() == 1) {
            p.setBrush(QColor(0, 120, 215));
            for (int i = 0; i < 8; ++i)
                p.drawRect(QRectF(handlePoint(r, i) - QPointF(kHandlePx / 2, kHandlePx / 2), QSizeF(kHandlePx, kHandlePx)));
        }
    }
    if (m_drag == Drag::Rubber || m_drag == Drag::Create) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 120, 215), 1, Qt::DashLine));
        p.drawRect(m_rubber);
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent *e)
{
    setFocus();
    if (e->button() != Qt::LeftButton || !d->m_hasLayout)
        return;
    const QPointF pos = e->position();
    m_origin = m_last = pos;
    m_before = report::writeLayout(d->m_layout);
    m_offPageBefore = d->offPageControls();
    QPointF mm;
    const QString section = sectionAt(pos, &mm);
    // A section's lower edge or the bar under it: its height. A click on the
    // bar without a drag makes the bar's section the current one.
    if (const QString edge = sectionEdgeAt(pos); !edge.isEmpty() && !d->m_tool) {
        m_drag = Drag::SectionHeight;
        m_dragSection = edge;
        if (!section.isEmpty() && section != edge && pos.y() < sectionBody(section).top()) {
            d->m_selection.clear();
            d->m_currentSection = section;
            d->refresh();
        }
        return;
    }
    if (section.isEmpty()) {
        // Below the last section: the report's own properties.
        d->m_selection.clear();
        d->m_currentSection.clear();
        d->refresh();
        return;
    }
    if (d->m_tool) {
        m_drag = Drag::Create;
        m_dragSection = section;
        m_rubber = QRectF(pos, QSizeF(0, 0));
        return;
    }
    // Ctrl and Shift clicks only add to or take from the selection.
    m_handle = (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) ? -1 : handleAt(pos);
    if (m_handle >= 0) {
        m_drag = Drag::Resize;
        return;
    }
    // The topmost control under the point.
    const report::Section *sec = d->m_layout.section(section);
    for (auto it = sec->controls.rbegin(); it != sec->controls.rend(); ++it) {
        if (!controlRect(section, *it).adjusted(-3, -3, 3, 3).contains(pos))
            continue;
        const ReportDesigner::ControlRef ref{section, it->name};
        if (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
            d->selectControl(section, it->name, true);
            m_drag = Drag::None;
            return;
        }
        if (!d->m_selection.contains(ref))
            d->selectControl(section, it->name);
        m_drag = Drag::Move;
        return;
    }
    if (!(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
        d->m_selection.clear();
    d->m_currentSection = section;
    m_drag = Drag::Rubber;
    m_rubber = QRectF(pos, QSizeF(0, 0));
    d->refresh();
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    if (m_drag == Drag::None) {
        const int h = handleAt(pos);
        setCursor(h == 0 || h == 4 ? Qt::SizeFDiagCursor
                  : h == 2 || h == 6 ? Qt::SizeBDiagCursor
                  : h == 1 || h == 5 ? Qt::SizeVerCursor
                  : h == 3 || h == 7 ? Qt::SizeHorCursor
                  : d->m_tool        ? Qt::CrossCursor
                  : !sectionEdgeAt(pos).isEmpty() ? Qt::SplitVCursor
                                                   : Qt::ArrowCursor);
        return;
    }
    const double s = scale();
    const double dx = d->snap((pos.x() - m_origin.x()) / s);
    const double dy = d->snap((pos.y() - m_origin.y()) / s);
    report::Layout before;
    QString why;
    report::readLayout(m_before, &before, &why);
    switch (m_drag) {
    case Drag::Move:
        for (const auto &ref : d->m_selection) {
            const report::Section *bs = before.section(ref.first);
            const report::Control *orig = bs ? bs->control(ref.second) : nullptr;
            if (report::Control *c = d->mutableControl(ref); c && orig)
                c->rect.moveTopLeft(orig->rect.topLeft() + QPointF(dx, dy));
        }
        break;
    case Drag::Resize: {
        const auto ref = d->m_selection.value(0);
        const report::Section *bs = before.section(ref.first);
        const report::Control *orig = bs ? bs->control(ref.second) : nullptr;
        report::Control *c = d->mutableControl(ref);
        if (!c || !orig)
            break;
        QRectF r = orig->rect;
        const double minimum = c->kind == report::ControlKind::Line ? 0.0 : 1.0;
        if (m_handle == 0 || m_handle == 6 || m_handle == 7)
            r.setLeft(qMin(r.left() + dx, r.right() - minimum));
        if (m_handle == 2 || m_handle == 3 || m_handle == 4)
            r.setRight(qMax(r.right() + dx, r.left() + minimum));
        if (m_handle == 0 || m_handle == 1 || m_handle == 2)
            r.setTop(qMin(r.top() + dy, r.bottom() - minimum));
        if (m_handle == 4 || m_handle == 5 || m_handle == 6)
            r.setBottom(qMax(r.bottom() + dy, r.top() + minimum));
        c->rect = r;
        break;
    }
    case Drag::SectionHeight: {
        const report::Section *orig = before.section(m_dragSection);
        if (report::Section *sec = d->m_layout.section(m_dragSection); sec && orig)
            sec->height = qMax(0.0, orig->height + dy);
        updateSize();
        break;
    }
    case Drag::Rubber:
    case Drag::Create:
        m_rubber = QRectF(m_origin, pos).normalized();
        break;
    case Drag::None:
        break;
    }
    m_last = pos;
    update();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    const Drag drag = std::exchange(m_drag, Drag::None);
    if (drag == Drag::None)
        return;
    if (drag == Drag::Rubber) {
        for (const report::Section *s : d->m_layout.sections())
            for (const report::Control &c : s->controls)
                if (m_rubber.width() > 2 && m_rubber.intersects(controlRect(s->name, c).adjusted(-1, -1, 1, 1))
                    && !d->m_selection.contains({s->name, c.name}))
                    d->m_selection.append({s->name, c.name});
        m_rubber = QRectF();
        d->refresh();
        return;
    }
    if (drag == Drag::Create) {
        QPointF a, b;
        sectionAt(m_origin, &a);
        const QRectF body = sectionBody(m_dragSection);
        b = QPointF((e->position().x() - body.left()) / scale(), (e->position().y() - body.top()) / scale());
        QRectF r = QRectF(QPointF(d->snap(a.x()), d->snap(a.y())), QPointF(d->snap(b.x()), d->snap(b.y()))).normalized();
        const report::ControlKind kind = *d->m_tool;
        if (kind == report::ControlKind::Line) {
            if (r.width() < 1 && r.height() < 1)
                r.setWidth(30);
            else if (r.height() < r.width())
                r.setHeight(0); // horizontal unless drawn steeply
            else
                r.setWidth(0);
        } else {
            if (r.width() < 2)
                r.setWidth(30);
            if (r.height() < 2)
                r.setHeight(5);
        }
        m_rubber = QRectF();
        d->setCreateTool(std::nullopt);
        d->addControl(kind, m_dragSection, r);
        return;
    }
    // A move, resize or height drag: one undo step from the state at press.
    const QByteArray after = report::writeLayout(d->m_layout);
    if (after != m_before) {
        const QString text = drag == Drag::SectionHeight ? QStringLiteral("节高度")
                             : drag == Drag::Resize      ? QStringLiteral("改变大小")
                                                         : QStringLiteral("移动");
        d->m_undo->push(new LayoutStep(d, text, m_before, after));
    }
    d->refresh();
    if (after != m_before)
        d->warnOffPage(m_offPageBefore);
}

void DesignCanvas::keyPressEvent(QKeyEvent *e)
{
    const double g = d->gridMm();
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    const auto step = [&](double x, double y) {
        if (resize)
            d->resizeSelection(x, y);
        else
            d->moveSelection(x, y);
    };
    switch (e->key()) {
    case Qt::Key_Left: step(-g, 0); return;
    case Qt::Key_Right: step(g, 0); return;
    case Qt::Key_Up: step(0, -g); return;
    case Qt::Key_Down: step(0, g); return;
    case Qt::Key_Delete: d->deleteSelection(); return;
    case Qt::Key_Escape:
        d->setCreateTool(std::nullopt);
        d->clearSelection();
        return;
    default: break;
    }
    if (e->key() == Qt::Key_D && (e->modifiers() & Qt::ControlModifier))
        d->duplicateSelection();
    else if (e->matches(QKeySequence::Copy))
        d->copySelection();
    else if (e->matches(QKeySequence::Paste))
        d->paste();
    else if (e->matches(QKeySequence::Undo))
        d->m_undo->undo();
    else if (e->matches(QKeySequence::Redo) || (e->key() == Qt::Key_Y && (e->modifiers() & Qt::ControlModifier)))
        d->m_undo->redo();
    else if (e->matches(QKeySequence::SelectAll)) {
        d->m_selection.clear();
        for (const report::Section *s : d->m_layout.sections())
            for (const report::Control &c : s->controls)
                d->m_selection.append({s->name, c.name});
        d->refresh();
    } else
        QWidget::keyPressEvent(e);
}

// A column is always copied from the field list: a move would take it out
// of the list.
void DesignCanvas::contextMenuEvent(QContextMenuEvent *e)
{
    if (!d->m_hasLayout)
        return;
    QPointF mm;
    const QString section = sectionAt(e->pos(), &mm);
    // The control under the pointer joins the selection it is not part of.
    if (const report::Section *sec = d->m_layout.section(section))
        for (auto it = sec->controls.rbegin(); it != sec->controls.rend(); ++it)
            if (controlRect(section, *it).adjusted(-3, -3, 3, 3).contains(e->pos())) {
                if (!d->m_selection.contains({section, it->name}))
                    d->selectControl(section, it->name);
                break;
            }
    const bool any = !d->m_selection.isEmpty();
    QMenu menu(this);
    const auto item = [&](const QString &text, bool enabled, auto fn) {
        QAction *a = menu.addAction(text);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, d, fn);
    };
    item(QStringLiteral("复制"), any, [this] { d->copySelection(); });
    item(QStringLiteral("粘贴"), !d->m_clipboard.empty(), [this] { d->paste(); });
    item(QStringLiteral("复制一份"), any, [this] { d->duplicateSelection(); });
    item(QStringLiteral("删除"), any, [this] { d->deleteSelection(); });
    menu.addSeparator();
    item(QStringLiteral("置于顶层"), any, [this] { d->orderSelection(true); });
    item(QStringLiteral("置于底层"), any, [this] { d->orderSelection(false); });
    menu.addSeparator();
    item(QStringLiteral("报表属性"), true, [this] {
        d->m_selection.clear();
        d->m_currentSection.clear();
        d->refresh();
    });
    menu.exec(e->globalPos());
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasFormat(kFieldMime) && d->m_hasLayout && (e->possibleActions() & Qt::CopyAction)) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent *e)
{
    if (e->mimeData()->hasFormat(kFieldMime) && (e->possibleActions() & Qt::CopyAction) && !sectionAt(e->position()).isEmpty()) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void DesignCanvas::dropEvent(QDropEvent *e)
{
    QPointF mm;
    const QString section = sectionAt(e->position(), &mm);
    if (section.isEmpty() || !e->mimeData()->hasFormat(kFieldMime))
        return;
    const QString field = QString::fromUtf8(e->mimeData()->data(kFieldMime));
    if (field.isEmpty() || d->addField(field, section, mm).isEmpty())
        return;
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

} // namespace vt::designer
