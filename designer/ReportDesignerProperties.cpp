// The report designer's property table: what each property of the report,
// a section or the selected controls reads and writes, and its editors.
#include "designer/ReportDesigner.h"
#include "designer/ReportDesignerParts.h"

#include "platform/report/LayoutXml.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

namespace vt::designer {

namespace {

// Only the horizontal flags are read. Right is tested first, then centre; any other value,
// justified text included, is shown as 左.
QString alignName(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return QStringLiteral("右");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("中");
    return QStringLiteral("左");
}

// Takes the shown name or the English word in any case, and replaces only the horizontal part of
// old. Text it does not know gives left alignment rather than keeping old.
Qt::Alignment alignFromName(const QString &s, Qt::Alignment old)
{
    // The vertical flags are carried over, since the table has no row for them: right and
    // vertically centred with 中 typed becomes centred both ways, not centred at the top.
    const Qt::Alignment v = old & Qt::AlignVertical_Mask;
    if (s == QStringLiteral("右") || s.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0)
        return Qt::AlignRight | v;
    if (s == QStringLiteral("中") || s.compare(QLatin1String("center"), Qt::CaseInsensitive) == 0)
        return Qt::AlignHCenter | v;
    return Qt::AlignLeft | v;
}

// The position in this list is cast to report::SummaryKind when a choice is written, so the order
// must follow the enum, and kSummaryCaptions must keep the same order: 合计 and sum both stand at
// index 1.
const QStringList kSummaryNames{QStringLiteral("none"), QStringLiteral("sum"), QStringLiteral("count"), QStringLiteral("min"),
                                QStringLiteral("max")};
// Tied by position to report::SummaryScope and kScopeCaptions in the same way.
const QStringList kScopeNames{QStringLiteral("group"), QStringLiteral("page"), QStringLiteral("report")};

// One property row: its caption, how to read it as text or a check, and
// how to write it back.
struct Property {
    QString caption;
    // Decides both the cell and the value: a check row has a check box and its setter receives a
    // bool; any other row has text and its setter receives a string.
    bool isBool = false;
    // Called while the table is filled, so it must be able to read the layout as it stands at that
    // moment.
    std::function<QVariant()> get;
    // Left empty for a row that cannot be written; propertyEdited() and editLongProperty() test
    // for that before they call it. It is copied into m_propSetters and runs long after the
    // Property is gone, so it must not capture locals of fillProperties() by reference.
    std::function<void(const QVariant &)> set;
    bool readOnly = false;
    // Offered in a drop-down list; an editable list also takes other text.
    QStringList choices;
    bool freeText = false;
    // Several lines (a query): edited in a window of its own.
    bool longText = false;
};

// The delegate sees only a model index, not the Property, so fillProperties() stores the choices
// and the free text flag on the cell under these two roles.
constexpr int kChoicesRole = Qt::UserRole + 1;
constexpr int kFreeTextRole = Qt::UserRole + 2;

// A property with fixed values is edited in a drop-down list, the others
// as text; a choice takes effect as soon as it is picked.
class PropertyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A cell without the role yields an empty list and gets the standard text editor.
        const QStringList choices = index.data(kChoicesRole).toStringList();
        if (choices.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("propertyChoice"));
        box->setEditable(index.data(kFreeTextRole).toBool());
        box->addItems(choices);
        // createEditor() is const, but emitting the delegate's signals needs a non-const object.
        auto *self = const_cast<PropertyDelegate *>(this);
        // activated comes only from a pick by the user, so filling the box in setEditorData() does
        // not commit anything. The commit has to come before the close, because closing lets the
        // view dispose of the box whose text is still to be read.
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
            // The stored text is looked up among the choices. In an editable box a text outside
            // the list, such as an expression typed as data field, goes into the edit line so that
            // opening the editor does not lose it.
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
            // Picking the value that is already shown leaves the model untouched, so it raises no
            // change signal and no edit follows.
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
// Each entry has its shorter side first. paperName() compares sorted sides with width and then
// height, so an entry added the other way round would never be recognised.
constexpr PaperSize kPapers[] = {{"A4", 210, 297}, {"A3", 297, 420}, {"A5", 148, 210}, {"B5", 176, 250},
                                 {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}};
const QString kCustomPaper = QStringLiteral("自定义");

// Finds the paper whose two sides are both within 0.5 mm of the page's. A page of 297 x 210 is
// sorted to 210 and 297 and gives A4; 216 x 279 is off by 0.1 and 0.4 and still gives Letter.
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
    // The custom entry is offered so that the list holds every name paperName() can return.
    // Picking it matches no paper in the setter, so the page keeps its size.
    out << kCustomPaper;
    return out;
}

// Shown names of the stored words; the stored word is kept when the name is
// typed in its place.
const QStringList kSummaryCaptions{QStringLiteral("无"), QStringLiteral("合计"), QStringLiteral("计数"), QStringLiteral("最小值"),
                                   QStringLiteral("最大值")};
const QStringList kScopeCaptions{QStringLiteral("分组"), QStringLiteral("页"), QStringLiteral("报表")};
// Parallel to kConverterCaptions. The empty word in first place is what a control without
// conversion stores, and it is shown as 无.
const QStringList kConverterWords{QString(), QStringLiteral("cnCapital"), QStringLiteral("enWords")};
const QStringList kConverterCaptions{QStringLiteral("无"), QStringLiteral("中文大写金额"), QStringLiteral("英文金额")};
// Parallel to kSizeModeCaptions; the control stores the word itself, not its position.
const QStringList kSizeModeWords{QStringLiteral("stretch"), QStringLiteral("zoom"), QStringLiteral("clip")};
const QStringList kSizeModeCaptions{QStringLiteral("拉伸"), QStringLiteral("按比例"), QStringLiteral("裁剪")};

// Turns typed text into a position shared by both lists, or -1 when neither knows it. Captions
// must match exactly and are tried first; the stored words match in any case. With the summary
// lists, both 合计 and SUM give 1.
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

// PropertyDelegate is local to this source file, so other files can create one only through this
// function. The parent given here owns the delegate.
QStyledItemDelegate *newPropertyDelegate(QObject *parent)
{
    return new PropertyDelegate(parent);
}

// Rebuilds the table in two passes. First it collects Property rows for one of four cases: one
// selected control, several, the current section, or the report itself. Then it makes the cells
// and stores the setters under the same row numbers. A single selected reference that no longer
// finds its control falls through to the section or report rows.
void ReportDesigner::fillProperties()
{
    // Creating and changing cells raises the table's change signal. While this is set,
    // propertyEdited() ignores it, so filling the table is not taken for user input. Each way out
    // of the method must clear it again.
    m_filling = true;
    m_props->setRowCount(0);
    std::vector<Property> props;
    // One decimal is shown, but the layout keeps its full value until the cell is edited: 12.34
    // reads 12.3.
    const auto number = [](double v) { return QString::number(v, 'f', 1); };
    // Text that is not a number returns old, so a typing error leaves the property as it was
    // instead of setting it to 0.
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
        // The control is looked up by section and name on each call. The setters run after this
        // method has returned, when a pointer taken now might no longer point into the layout.
        const auto c = [this, ref] { return mutableControl(ref); };
        const report::ControlKind kind = control(ref)->kind;
        props.push_back({QStringLiteral("名称"), false, [c] { return c()->name; }, [this, c, ref](const QVariant &v) {
                             const QString name = v.toString().trimmed();
                             // The control's own name is found too, so entering it unchanged also
                             // ends here.
                             if (name.isEmpty() || m_layout.findControl(name))
                                 return; // names stay unique
                             c()->name = name;
                             // The selection refers to controls by name, so it has to follow the
                             // rename or it would point at nothing. The other rows' functions
                             // still hold the old name and serve only until the table is filled
                             // again.
                             m_selection = {{ref.first, name}};
                         }});
        // moveLeft() shifts the rectangle and keeps its width, where setLeft() would stretch it: x
        // 10, width 30 and a typed 15 give 15 to 45. The row for the top edge works the same way
        // with moveTop().
        props.push_back({QStringLiteral("左"), false, [=] { return number(c()->rect.x()); },
                         [=](const QVariant &v) { c()->rect.moveLeft(toNumber(v, c()->rect.x())); }});
        props.push_back({QStringLiteral("上"), false, [=] { return number(c()->rect.y()); },
                         [=](const QVariant &v) { c()->rect.moveTop(toNumber(v, c()->rect.y())); }});
        // A negative size is raised to 0, so the rectangle never turns inside out: -5 gives a
        // width of 0.
        props.push_back({QStringLiteral("宽"), false, [=] { return number(c()->rect.width()); },
                         [=](const QVariant &v) { c()->rect.setWidth(qMax(0.0, toNumber(v, c()->rect.width()))); }});
        props.push_back({QStringLiteral("高"), false, [=] { return number(c()->rect.height()); },
                         [=](const QVariant &v) { c()->rect.setHeight(qMax(0.0, toNumber(v, c()->rect.height()))); }});
        props.push_back({QStringLiteral("可见"), true, [=] { return c()->visible; }, [=](const QVariant &v) { c()->visible = v.toBool(); }});
        if (kind == report::ControlKind::Label)
            props.push_back({QStringLiteral("文本"), false, [=] { return c()->text; }, [=](const QVariant &v) { c()->text = v.toString(); }});
        if (kind == report::ControlKind::Field) {
            QStringList fields = fieldNames();
            // Besides the columns from the field list, three page and date expressions are
            // offered. The list is editable, so a column that is not listed can be typed as well.
            fields << QStringLiteral("=PageNumber") << QStringLiteral("=PageCount") << QStringLiteral("=PrintDate");
            props.push_back({QStringLiteral("数据字段"), false, [=] { return c()->dataField; },
                             [=](const QVariant &v) { c()->dataField = v.toString().trimmed(); }, false, fields, true});
            props.push_back({QStringLiteral("格式"), false, [=] { return c()->format; }, [=](const QVariant &v) { c()->format = v.toString(); }});
            props.push_back({QStringLiteral("前缀"), false, [=] { return c()->prefix; }, [=](const QVariant &v) { c()->prefix = v.toString(); }});
            props.push_back({QStringLiteral("后缀"), false, [=] { return c()->postfix; }, [=](const QVariant &v) { c()->postfix = v.toString(); }});
            props.push_back({QStringLiteral("汇总"), false, [=] { return kSummaryCaptions.value(int(c()->summary)); },
                             [=](const QVariant &v) {
                                 // An unknown text gives -1 and the summary stays as it is, which
                                 // keeps an invalid number from being cast to the enum.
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
                                 // A converter word this table does not know is shown as it is
                                 // stored, so a layout that uses one does not appear to have none.
                                 const int i = int(kConverterWords.indexOf(c()->converter));
                                 return i >= 0 ? kConverterCaptions[i] : c()->converter;
                             },
                             [=](const QVariant &v) {
                                 const int i = choiceIndex(v.toString(), kConverterCaptions, kConverterWords);
                                 // Unlike the summary rows, unknown text is stored trimmed rather
                                 // than refused; blank text therefore clears the converter.
                                 c()->converter = i >= 0 ? kConverterWords[i] : v.toString().trimmed();
                             },
                             false, kConverterCaptions});
        }
        if (kind == report::ControlKind::Label || kind == report::ControlKind::Field) {
            props.push_back({QStringLiteral("字体"), false, [=] { return c()->font.family; },
                             [=](const QVariant &v) { c()->font.family = v.toString().trimmed(); }});
            // The size is held between 1 and 200: a typed 500 becomes 200, while text that is no
            // number keeps the old size.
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
                                 // A stored word outside the list is shown unchanged, but the
                                 // setter accepts only the three known modes.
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
        // Finds the selected controls afresh for each read and write, and leaves out those that no
        // longer exist.
        const auto all = [this, refs] {
            std::vector<report::Control *> out;
            for (const ControlRef &r : refs)
                if (report::Control *c = mutableControl(r))
                    out.push_back(c);
            return out;
        };
        // A value shows only when every selected control has it.
        const auto same = [all](const std::function<QVariant(const report::Control *)> &value) {
            // Values are compared in the form they are shown, so widths of 30.01 and 30.04 both
            // read 30.0 and count as equal, while 30 and 45 leave the cell blank. In a check row
            // the blank value reads as false and the box is drawn unchecked.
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
            // Font and alignment are written only to these two kinds. The shown value still
            // compares all selected controls, lines and pictures included.
            return c->kind == report::ControlKind::Label || c->kind == report::ControlKind::Field;
        };
        props.push_back({QStringLiteral("选中控件"), false, [n = refs.size()] { return QStringLiteral("%1 个").arg(n); }, {}, true});
        props.push_back({QStringLiteral("左"), false, [=] { return same([=](const report::Control *c) { return number(c->rect.x()); }); },
                         [=](const QVariant &v) {
                             // All controls get the same left edge, not the same shift. If the
                             // text is no number, each falls back to its own old value, so a blank
                             // cell does not pull them together.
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
                             // A blank family is skipped here, because blank is also how a mixed
                             // selection is shown; the single control's row stores it.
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
        // The name is copied, so these rows go on writing to the section they were filled for even
        // if another becomes current before a setter runs.
        const QString name = m_currentSection;
        const auto s = [this, name] { return m_layout.section(name); };
        props.push_back({QStringLiteral("节"), false, [=] { return s()->name; }, {}, true});
        props.push_back({QStringLiteral("高度"), false, [=] { return number(s()->height); },
                         [=](const QVariant &v) { s()->height = qMax(0.0, toNumber(v, s()->height)); }});
        props.push_back({QStringLiteral("可见"), true, [=] { return s()->visible; }, [=](const QVariant &v) { s()->visible = v.toBool(); }});
        props.push_back({QStringLiteral("可增长"), true, [=] { return s()->canGrow; }, [=](const QVariant &v) { s()->canGrow = v.toBool(); }});
        props.push_back({QStringLiteral("保持同页"), true, [=] { return s()->keepTogether; },
                         [=](const QVariant &v) { s()->keepTogether = v.toBool(); }});
        // Grouping field, page break and repetition are offered for group headers only; kind is
        // read once, when the table is filled.
        if (s()->kind == report::SectionKind::GroupHeader) {
            props.push_back({QStringLiteral("分组字段"), false, [=] { return s()->groupBy; },
                             [=](const QVariant &v) { s()->groupBy = v.toString().trimmed(); }});
            props.push_back({QStringLiteral("分组前换页"), true, [=] { return s()->newPageBefore; },
                             [=](const QVariant &v) { s()->newPageBefore = v.toBool(); }});
            props.push_back({QStringLiteral("每页重复"), true, [=] { return s()->repeatOnPage; },
                             [=](const QVariant &v) { s()->repeatOnPage = v.toBool(); }});
        }
    } else {
        // A plain pointer is enough here: m_layout is a member, so its address stays the same even
        // when another layout is assigned to it, unlike the controls and sections inside it.
        report::Layout *l = &m_layout;
        props.push_back({QStringLiteral("报表名称"), false, [=] { return l->name; }, [=](const QVariant &v) { l->name = v.toString(); }});
        props.push_back({QStringLiteral("纸张"), false, [=] { return paperName(l->page); },
                         [=](const QVariant &v) {
                             // Writes the portrait sides and leaves the landscape flag alone, so a
                             // landscape page set to A4 stores 210 x 297 and stays landscape. A
                             // name that matches no paper changes nothing.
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
        // The last flag marks the query as long text: its cell cannot be typed in, and the setter
        // is reached through editLongProperty().
        props.push_back({QStringLiteral("数据源"), false, [=] { return l->source; }, [=](const QVariant &v) { l->source = v.toString(); },
                         false, {}, false, true});
    }
    m_props->setRowCount(int(props.size()));
    for (int i = 0; i < int(props.size()); ++i) {
        const Property &p = props[size_t(i)];
        auto *caption = new QTableWidgetItem(p.caption);
        // Without the selectable and editable flags the caption can be neither picked nor changed.
        caption->setFlags(Qt::ItemIsEnabled);
        m_props->setItem(i, 0, caption);
        auto *value = new QTableWidgetItem;
        if (p.isBool) {
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            value->setCheckState(p.get().toBool() ? Qt::Checked : Qt::Unchecked);
        } else {
            // simplified() folds line breaks and runs of spaces into single spaces so the query
            // fits one row. That text must not be written back, as the line structure would be
            // lost, so the cell is not editable and the full text is kept in m_longTexts.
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
    // Both vectors are indexed by table row, so they are emptied and refilled together with one
    // entry per row. A row without long text gets an empty pair to keep the numbering in step.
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
    // An empty caption marks a row that is not long text. The bounds are checked first, so any row
    // number may be passed in.
    if (row < 0 || row >= int(m_longTexts.size()) || m_longTexts[size_t(row)].first.isEmpty() || !m_propSetters[size_t(row)].second)
        return false;
    // Caption, text and setter are copies. A refill of the table clears both vectors, and that may
    // happen while the window is open or during the change itself.
    const auto [caption, text] = m_longTexts[size_t(row)];
    const auto setter = m_propSetters[size_t(row)].second;
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("dlgLongProperty"));
    dlg.setWindowTitle(caption);
    auto *edit = new QPlainTextEdit(&dlg);
    edit->setObjectName(QStringLiteral("txtLongProperty"));
    edit->setPlainText(text);
    // Lines stay as they were typed; long ones scroll sideways.
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("monospace"));
    // The hint makes Qt look for a fixed-width font if none has the family name asked for.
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
    // Cancelling or closing the window ends here, before change() is called, so no undo step is
    // made.
    if (ui::runModal(dlg) != QDialog::Accepted)
        return false;
    const QString changedText = edit->toPlainText();
    // The setter already knows where to write, so the layout passed in is not used; change() is
    // there to make it one undo step. OK counts as a change taken even if the text is the same.
    change(QStringLiteral("修改属性"), [&](report::Layout &) { setter(changedText); });
    return true;
}

// Takes a finished cell edit to the setter of its row. Captions, edits made by fillProperties()
// and rows without a setter are ignored.
void ReportDesigner::propertyEdited(QTableWidgetItem *item)
{
    if (m_filling || !item || item->column() != 1)
        return;
    const int row = item->row();
    if (row < 0 || row >= int(m_propSetters.size()) || !m_propSetters[size_t(row)].second)
        return;
    const auto [isBool, setter] = m_propSetters[size_t(row)];
    // The value is read now, while the item still exists; the queued call must not touch the item,
    // since the table may have been rebuilt by then.
    const QVariant v = isBool ? QVariant(item->checkState() == Qt::Checked) : QVariant(item->text());
    // Before C++20 a lambda cannot capture a structured binding, hence the named copy. It also
    // keeps the setter alive if m_propSetters is cleared before the queued call runs.
    const auto apply = setter;
    // The table is rebuilt after the change: leave its signal first.
    QMetaObject::invokeMethod(this, [this, apply, v] { change(QStringLiteral("修改属性"), [&](report::Layout &) { apply(v); }); },
                              Qt::QueuedConnection);
}

} // namespace vt::designer
