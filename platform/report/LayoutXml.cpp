/*
 * Turns a layout into XML bytes and back, and loads and saves those bytes as files. Writing and
 * reading mirror each other: an attribute left out on writing must have the same default on
 * reading, and element words must match on both sides. Attributes and elements that the report,
 * section and control readers do not recognise are put into Unknown and written out again after
 * the known ones. Reading fills a local layout and hands it over only when the whole document was
 * accepted. Group footers are paired with their headers by position, so the order of sections in
 * the file carries meaning.
 */
#include "platform/report/LayoutXml.h"
#include "platform/ui/FileProblem.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace vt::report {

namespace {

QString layoutNumber(double v)
{
    return QString::number(v, 'g', 10);
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// These words are element names in saved files and must stay equal to the table in
// controlKindFromElement, or a saved control comes back as an unknown element.
const char *controlElementName(ControlKind k)
{
    switch (k) {
    case ControlKind::Label: return "label";
    case ControlKind::Field: return "field";
    case ControlKind::Picture: return "picture";
    case ControlKind::Line: return "line";
    case ControlKind::Box: return "box";
    }
    return "label";
}

// False leaves *k unset; readSection then keeps the element as unknown instead of making a control
// of it.
bool controlKindFromElement(QStringView name, ControlKind *k)
{
    static const std::pair<const char *, ControlKind> table[] = {
        {"label", ControlKind::Label}, {"field", ControlKind::Field}, {"picture", ControlKind::Picture},
        {"line", ControlKind::Line},   {"box", ControlKind::Box}};
    for (const auto &[n, kind] : table)
        if (name == QLatin1String(n)) {
            *k = kind;
            return true;
        }
    return false;
}

const char *summaryName(SummaryKind s)
{
    switch (s) {
    case SummaryKind::None: return "none";
    case SummaryKind::Sum: return "sum";
    case SummaryKind::Count: return "count";
    case SummaryKind::Min: return "min";
    case SummaryKind::Max: return "max";
    }
    return "none";
}

// A missing or unrecognised word reads as None, which is why writeControl can leave the attribute
// out for None.
SummaryKind summaryFromName(const QString &s)
{
    if (s == QLatin1String("sum")) return SummaryKind::Sum;
    if (s == QLatin1String("count")) return SummaryKind::Count;
    if (s == QLatin1String("min")) return SummaryKind::Min;
    if (s == QLatin1String("max")) return SummaryKind::Max;
    return SummaryKind::None;
}

const char *scopeName(SummaryScope s)
{
    switch (s) {
    case SummaryScope::Group: return "group";
    case SummaryScope::Page: return "page";
    case SummaryScope::Report: return "report";
    }
    return "report";
}

// Anything but "group" and "page" reads as Report, the same default that Control has.
SummaryScope scopeFromName(const QString &s)
{
    if (s == QLatin1String("group")) return SummaryScope::Group;
    if (s == QLatin1String("page")) return SummaryScope::Page;
    return SummaryScope::Report;
}

// Family and size have fixed places and the styles follow in any number, for example "Noto Sans
// CJK SC,10,bold,underline".
QString fontText(const ControlFont &f)
{
    QStringList parts{f.family, layoutNumber(f.size)};
    if (f.bold) parts << QStringLiteral("bold");
    if (f.italic) parts << QStringLiteral("italic");
    if (f.underline) parts << QStringLiteral("underline");
    if (f.strikeOut) parts << QStringLiteral("strikeout");
    return parts.join(QLatin1Char(','));
}

// Starts from the default font and replaces only what can be read. "Noto Sans CJK SC,abc,bold"
// therefore keeps the size 10 and becomes bold; a size of zero or less is passed over as well, and
// so are unknown style words.
ControlFont fontFromText(const QString &text)
{
    ControlFont f;
    const QStringList parts = text.split(QLatin1Char(','));
    if (!parts.value(0).trimmed().isEmpty())
        f.family = parts.value(0).trimmed();
    bool ok = false;
    const double size = parts.value(1).toDouble(&ok);
    if (ok && size > 0)
        f.size = size;
    for (int i = 2; i < parts.size(); ++i) {
        const QString p = parts[i].trimmed().toLower();
        if (p == QLatin1String("bold")) f.bold = true;
        else if (p == QLatin1String("italic")) f.italic = true;
        else if (p == QLatin1String("underline")) f.underline = true;
        else if (p == QLatin1String("strikeout")) f.strikeOut = true;
    }
    return f;
}

// The horizontal and the vertical part are found separately, each with a fallback: no horizontal
// flag gives "left", no vertical flag gives "middle".
QString alignText(Qt::Alignment a)
{
    const QString h = a & Qt::AlignHCenter ? QStringLiteral("center")
                      : a & Qt::AlignRight ? QStringLiteral("right")
                      : a & Qt::AlignJustify ? QStringLiteral("justify")
                                             : QStringLiteral("left");
    const QString v = a & Qt::AlignTop ? QStringLiteral("top") : a & Qt::AlignBottom ? QStringLiteral("bottom")
                                                                                     : QStringLiteral("middle");
    return h + QLatin1Char(',') + v;
}

// Begins with no flags so that exactly one horizontal and one vertical flag are set. "right" alone
// gives right and vertically centred, because value(1) is empty when the comma is missing.
Qt::Alignment alignFromText(const QString &text)
{
    Qt::Alignment a;
    const QStringList parts = text.split(QLatin1Char(','));
    const QString h = parts.value(0).trimmed();
    const QString v = parts.value(1).trimmed();
    a |= h == QLatin1String("center") ? Qt::AlignHCenter : h == QLatin1String("right") ? Qt::AlignRight
         : h == QLatin1String("justify")                                              ? Qt::AlignJustify
                                                                                      : Qt::AlignLeft;
    a |= v == QLatin1String("top") ? Qt::AlignTop : v == QLatin1String("bottom") ? Qt::AlignBottom : Qt::AlignVCenter;
    return a;
}

// ---- writing ---------------------------------------------------------------

void writeNode(QXmlStreamWriter &w, const XmlNode &n)
{
    w.writeStartElement(n.name);
    for (const auto &[k, v] : n.attributes)
        w.writeAttribute(k, v);
    // XmlNode has a single text for the whole element, so it is written ahead of the children,
    // even if it stood between them when it was read.
    if (!n.text.isEmpty())
        w.writeCharacters(n.text);
    for (const auto &c : n.children)
        writeNode(w, c);
    w.writeEndElement();
}

// Must run directly after the element's own attributes and before its text or children, since the
// writer can add attributes only while the start tag is open.
void writeUnknownAttributes(QXmlStreamWriter &w, const Unknown &u)
{
    for (const auto &[k, v] : u.attributes)
        w.writeAttribute(k, v);
}

void writeUnknownElements(QXmlStreamWriter &w, const Unknown &u)
{
    for (const auto &n : u.elements)
        writeNode(w, n);
}

// Writes mostly the values that differ from the defaults readControl falls back to. Changing a
// default on one side alone would alter existing files when they are loaded.
void writeControl(QXmlStreamWriter &w, const Control &c)
{
    w.writeStartElement(QString::fromLatin1(controlElementName(c.kind)));
    w.writeAttribute(QStringLiteral("name"), c.name);
    w.writeAttribute(QStringLiteral("x"), layoutNumber(c.rect.x()));
    w.writeAttribute(QStringLiteral("y"), layoutNumber(c.rect.y()));
    w.writeAttribute(QStringLiteral("w"), layoutNumber(c.rect.width()));
    w.writeAttribute(QStringLiteral("h"), layoutNumber(c.rect.height()));
    if (!c.visible)
        w.writeAttribute(QStringLiteral("visible"), boolText(false));
    // Font, alignment, wrapping, growing and border are stored only for labels and fields.
    const bool textual = c.kind == ControlKind::Label || c.kind == ControlKind::Field;
    if (c.kind == ControlKind::Field) {
        w.writeAttribute(QStringLiteral("dataField"), c.dataField);
        if (!c.format.isEmpty()) w.writeAttribute(QStringLiteral("format"), c.format);
        // The scope means nothing without a summary, so the two are written together or not at
        // all.
        if (c.summary != SummaryKind::None) {
            w.writeAttribute(QStringLiteral("summary"), QString::fromLatin1(summaryName(c.summary)));
            w.writeAttribute(QStringLiteral("scope"), QString::fromLatin1(scopeName(c.scope)));
        }
        if (!c.converter.isEmpty()) w.writeAttribute(QStringLiteral("convert"), c.converter);
        if (!c.prefix.isEmpty()) w.writeAttribute(QStringLiteral("prefix"), c.prefix);
        if (!c.postfix.isEmpty()) w.writeAttribute(QStringLiteral("postfix"), c.postfix);
    }
    if (textual) {
        w.writeAttribute(QStringLiteral("font"), fontText(c.font));
        w.writeAttribute(QStringLiteral("align"), alignText(c.align));
        if (c.wordWrap) w.writeAttribute(QStringLiteral("wrap"), boolText(true));
        if (c.canGrow) w.writeAttribute(QStringLiteral("canGrow"), boolText(true));
        if (c.border) w.writeAttribute(QStringLiteral("border"), boolText(true));
    }
    // HexArgb keeps the alpha channel: opaque red is "#ffff0000". Black is left out because a
    // control without this attribute stays black.
    if (c.foreColor != QColor(Qt::black)) w.writeAttribute(QStringLiteral("color"), c.foreColor.name(QColor::HexArgb));
    // An invalid colour means transparent and is expressed by leaving the attribute out.
    if (c.backColor.isValid()) w.writeAttribute(QStringLiteral("backColor"), c.backColor.name(QColor::HexArgb));
    // Where no line is drawn the width is not stored, and reading then gives 0.2 mm.
    if (c.kind == ControlKind::Line || c.kind == ControlKind::Box || c.border)
        w.writeAttribute(QStringLiteral("lineWidth"), layoutNumber(c.lineWidth));
    if (c.kind == ControlKind::Picture)
        w.writeAttribute(QStringLiteral("sizeMode"), c.sizeMode);
    // Last call that may add attributes; the text written below closes the start tag.
    writeUnknownAttributes(w, c.unknown);
    if (c.kind == ControlKind::Label && !c.text.isEmpty())
        w.writeCharacters(c.text);
    // XML cannot carry raw bytes, so the image goes in as Base64 text, which readControl decodes.
    if (c.kind == ControlKind::Picture && !c.imageData.isEmpty())
        w.writeCharacters(QString::fromLatin1(c.imageData.toBase64()));
    writeUnknownElements(w, c.unknown);
    w.writeEndElement();
}

// Controls are written in list order and read back in that order. Unknown elements follow after
// all of them, wherever they stood before.
void writeSection(QXmlStreamWriter &w, const Section &s)
{
    w.writeStartElement(QStringLiteral("section"));
    w.writeAttribute(QStringLiteral("kind"), sectionKindName(s.kind));
    w.writeAttribute(QStringLiteral("name"), s.name);
    w.writeAttribute(QStringLiteral("height"), layoutNumber(s.height));
    if (!s.visible) w.writeAttribute(QStringLiteral("visible"), boolText(false));
    if (s.canGrow) w.writeAttribute(QStringLiteral("canGrow"), boolText(true));
    if (!s.keepTogether) w.writeAttribute(QStringLiteral("keepTogether"), boolText(false));
    // These three settings belong to group headers and are not stored for other kinds, even if
    // their fields are set.
    if (s.kind == SectionKind::GroupHeader) {
        w.writeAttribute(QStringLiteral("groupBy"), s.groupBy);
        if (s.newPageBefore) w.writeAttribute(QStringLiteral("newPage"), QStringLiteral("before"));
        if (s.repeatOnPage) w.writeAttribute(QStringLiteral("repeat"), QStringLiteral("page"));
    }
    writeUnknownAttributes(w, s.unknown);
    for (const auto &c : s.controls)
        writeControl(w, c);
    writeUnknownElements(w, s.unknown);
    w.writeEndElement();
}

// ---- reading ---------------------------------------------------------------

// Elements this program does not know are kept as a tree; a file nested
// deeper than any real layout is refused before the recursion can exhaust
// the stack.
constexpr int kMaxUnknownDepth = 64;

// Expects the reader on a start element and leaves it on the matching end element, so callers can
// go on with the next sibling. The outermost node has depth 0, so 64 nested levels are accepted
// and the 65th raises an error.
XmlNode readNode(QXmlStreamReader &r, int depth = 0)
{
    XmlNode n;
    if (depth >= kMaxUnknownDepth) {
        // An error raised on the reader ends the reading loops of all callers, and readLayout
        // reports it like any other malformed XML.
        r.raiseError(QStringLiteral("模板文件的元素嵌套超过 %1 层").arg(kMaxUnknownDepth));
        return n;
    }
    n.name = r.name().toString();
    for (const auto &a : r.attributes())
        n.attributes.append(qMakePair(a.qualifiedName().toString(), a.value().toString()));
    // Each nested call uses up its own end tag, so the first end tag seen here belongs to this
    // element.
    while (r.readNext() != QXmlStreamReader::Invalid) {
        if (r.isEndElement())
            break;
        if (r.isStartElement()) {
            n.children.push_back(readNode(r, depth + 1));
            if (r.hasError())
                break;
        } else if (r.isCharacters())
            n.text += r.text();
    }
    // Indentation around child elements is no text.
    if (n.text.trimmed().isEmpty())
        n.text.clear();
    return n;
}

// Reads typed values with a fallback and knows which attribute names the caller handles. It holds
// a reference to the attributes, so callers first copy r.attributes() into a local variable; a
// temporary would be gone after the constructor.
class AttributeReader {
public:
    // The list must name each attribute the caller reads or writeLayout writes for that element.
    // One left out would land in Unknown as well and be written twice, which is not well-formed
    // XML.
    AttributeReader(const QXmlStreamAttributes &a, std::initializer_list<const char *> known) : m_attrs(a)
    {
        for (const char *k : known)
            m_known.insert(QString::fromLatin1(k));
    }
    QString text(const char *name, const QString &def = QString()) const
    {
        const QString n = QString::fromLatin1(name);
        return m_attrs.hasAttribute(n) ? m_attrs.value(n).toString() : def;
    }
    // A missing, empty or unreadable value gives the fallback: "12mm" does not count as 12.
    double number(const char *name, double def = 0) const
    {
        bool ok = false;
        const double v = text(name).toDouble(&ok);
        return ok ? v : def;
    }
    // Only a missing or empty value takes the default. Any other text than "true" or "1" is false,
    // so "yes" and "TRUE" are false too.
    bool flag(const char *name, bool def) const
    {
        const QString v = text(name);
        if (v.isEmpty()) return def;
        return v == QLatin1String("true") || v == QLatin1String("1");
    }
    // Namespace declarations are skipped because writeLayout declares the namespace itself.
    void keepUnknown(Unknown *u) const
    {
        for (const auto &a : m_attrs) {
            const QString n = a.qualifiedName().toString();
            if (!m_known.contains(n) && !n.startsWith(QLatin1String("xmlns")))
                u->attributes.append(qMakePair(n, a.value().toString()));
        }
    }

private:
    const QXmlStreamAttributes &m_attrs;
    QSet<QString> m_known;
};

// Expects the reader on the control's start tag and stops on its end tag. False means the reader
// has failed; the reason stays in the reader.
bool readControl(QXmlStreamReader &r, ControlKind kind, Control *c)
{
    const QXmlStreamAttributes attrs = r.attributes();
    AttributeReader a(attrs, {"name", "x", "y", "w", "h", "visible", "dataField", "format", "summary", "scope", "convert",
                              "prefix", "postfix", "font", "align", "wrap", "canGrow", "border", "color", "backColor",
                              "lineWidth", "sizeMode"});
    c->kind = kind;
    c->name = a.text("name");
    c->rect = QRectF(a.number("x"), a.number("y"), a.number("w"), a.number("h"));
    c->visible = a.flag("visible", true);
    c->dataField = a.text("dataField");
    c->format = a.text("format");
    c->summary = summaryFromName(a.text("summary"));
    c->scope = scopeFromName(a.text("scope"));
    c->converter = a.text("convert");
    c->prefix = a.text("prefix");
    c->postfix = a.text("postfix");
    if (attrs.hasAttribute(QStringLiteral("font")))
        c->font = fontFromText(a.text("font"));
    if (attrs.hasAttribute(QStringLiteral("align")))
        c->align = alignFromText(a.text("align"));
    c->wordWrap = a.flag("wrap", false);
    c->canGrow = a.flag("canGrow", false);
    c->border = a.flag("border", false);
    // The attribute is checked first because QColor of an empty string is invalid and would
    // replace the default black.
    if (attrs.hasAttribute(QStringLiteral("color")))
        c->foreColor = QColor(a.text("color"));
    // Without the attribute the colour stays invalid, that is transparent.
    if (attrs.hasAttribute(QStringLiteral("backColor")))
        c->backColor = QColor(a.text("backColor"));
    c->lineWidth = a.number("lineWidth", 0.2);
    c->sizeMode = a.text("sizeMode", QStringLiteral("stretch"));
    a.keepUnknown(&c->unknown);
    // The reader may deliver text in several pieces, split by child elements or CDATA, so it is
    // gathered first and given its meaning after the loop.
    QString text;
    while (r.readNext() != QXmlStreamReader::Invalid) {
        if (r.isEndElement())
            break;
        if (r.isStartElement())
            c->unknown.elements.push_back(readNode(r));
        else if (r.isCharacters())
            text += r.text();
    }
    // A label keeps its text untrimmed, since blanks may be wanted in print. For a picture the
    // blanks around the Base64 text are cut off before decoding; for the other kinds the text is
    // dropped.
    if (kind == ControlKind::Label)
        c->text = text;
    else if (kind == ControlKind::Picture)
        c->imageData = QByteArray::fromBase64(text.trimmed().toLatin1());
    return !r.hasError();
}

// Returns false with *error set only for an unknown section kind. An XML error still returns true
// and stays in the reader, where readLayout finds it with hasError().
bool readSection(QXmlStreamReader &r, Section *s, QString *error)
{
    const QXmlStreamAttributes attrs = r.attributes();
    AttributeReader a(attrs, {"kind", "name", "height", "visible", "canGrow", "keepTogether", "groupBy", "newPage", "repeat"});
    if (!sectionKindFromName(a.text("kind"), &s->kind)) {
        *error = QStringLiteral("未知的报表节类型：%1").arg(a.text("kind"));
        return false;
    }
    // The kind's name stands in only when the attribute is missing; an empty name is kept as
    // empty.
    s->name = a.text("name", sectionKindName(s->kind));
    s->height = a.number("height");
    s->visible = a.flag("visible", true);
    s->canGrow = a.flag("canGrow", false);
    s->keepTogether = a.flag("keepTogether", true);
    s->groupBy = a.text("groupBy");
    s->newPageBefore = a.text("newPage") == QLatin1String("before");
    s->repeatOnPage = s->kind == SectionKind::GroupHeader && a.text("repeat") == QLatin1String("page");
    a.keepUnknown(&s->unknown);
    // The loop ends at the section's end tag. This works only because both branches use up their
    // element completely, end tag included.
    while (r.readNextStartElement()) {
        ControlKind kind;
        if (controlKindFromElement(r.name(), &kind)) {
            Control c;
            // A control cut short by an error is not added to the section.
            if (!readControl(r, kind, &c))
                break;
            s->controls.push_back(std::move(c));
        } else {
            s->unknown.elements.push_back(readNode(r));
        }
    }
    return true;
}

} // namespace

// Produces the whole document in memory. The order of the sections and the place of the unknown
// parts follow from what readLayout expects.
QByteArray writeLayout(const Layout &l)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    // Declared on the root so that its children share it. Reading compares local names only, so it
    // does not depend on this declaration.
    w.writeDefaultNamespace(kLayoutNamespace);
    w.writeAttribute(QStringLiteral("formatVersion"), QString::number(l.formatVersion));
    w.writeAttribute(QStringLiteral("name"), l.name);
    // Reading does not evaluate the unit; the name is listed there as known so that it does not
    // end up in Unknown.
    w.writeAttribute(QStringLiteral("unit"), QStringLiteral("mm"));
    writeUnknownAttributes(w, l.unknown);

    w.writeStartElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("width"), layoutNumber(l.page.width));
    w.writeAttribute(QStringLiteral("height"), layoutNumber(l.page.height));
    w.writeAttribute(QStringLiteral("orientation"), l.page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("left"), layoutNumber(l.page.left));
    w.writeAttribute(QStringLiteral("top"), layoutNumber(l.page.top));
    w.writeAttribute(QStringLiteral("right"), layoutNumber(l.page.right));
    w.writeAttribute(QStringLiteral("bottom"), layoutNumber(l.page.bottom));
    w.writeEndElement();

    // No element is written for a layout without a data control, and readLayout takes its absence
    // as exactly that.
    if (l.hasDataControl) {
        w.writeStartElement(QStringLiteral("dataControl"));
        w.writeAttribute(QStringLiteral("name"), l.dataControlName);
        w.writeAttribute(QStringLiteral("section"), l.dataControlSection);
        w.writeStartElement(QStringLiteral("source"));
        // CDATA leaves characters such as < and & in the query as they are. The writer itself
        // splits a query that contains the closing mark of a CDATA block.
        if (!l.source.isEmpty())
            w.writeCDATA(l.source);
        w.writeEndElement();
        w.writeEndElement();
    }
    // sections() lists group headers outermost first and footers innermost first, the order on
    // which readLayout's pairing of footers relies.
    for (const Section *s : l.sections())
        writeSection(w, *s);
    writeUnknownElements(w, l.unknown);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Parses into a local layout, so on failure *out keeps its old content. error may be null.
bool readLayout(const QByteArray &xml, Layout *out, QString *error)
{
    QString why;
    Layout l;
    // A new Layout comes with a data control by default. It is cleared here so that only a
    // dataControl element in the file can bring one in.
    l.hasDataControl = false;
    l.dataControlName.clear();
    l.dataControlSection.clear();
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement() || r.name() != QLatin1String("report")) {
        if (error)
            *error = QStringLiteral("不是报表模板文件");
        return false;
    }
    {
        const QXmlStreamAttributes attrs = r.attributes();
        AttributeReader a(attrs, {"formatVersion", "name", "unit"});
        // A file without a version counts as version 1. The number is kept and written back, and
        // it does not change how the rest is read.
        l.formatVersion = int(a.number("formatVersion", 1));
        l.name = a.text("name");
        a.keepUnknown(&l.unknown);
    }
    bool groupOpen = false;
    // Footers wait here until the number of groups is known. With groups A and B the file holds
    // B's footer first: footers[0] goes to groups[1] and footers[1] to groups[0]. With fewer
    // footers than groups, the innermost groups receive them.
    std::vector<Section> footers;
    while (r.readNextStartElement()) {
        if (r.name() == QLatin1String("page")) {
            const QXmlStreamAttributes attrs = r.attributes();
            AttributeReader a(attrs, {});
            // Missing values give an A4 portrait page with 10 mm margins, the same as PageSetup's
            // own defaults.
            l.page.width = a.number("width", 210);
            l.page.height = a.number("height", 297);
            l.page.landscape = a.text("orientation") == QLatin1String("landscape");
            l.page.left = a.number("left", 10);
            l.page.top = a.number("top", 10);
            l.page.right = a.number("right", 10);
            l.page.bottom = a.number("bottom", 10);
            // Moves on to the page's end tag. Without it the next readNextStartElement would meet
            // that tag, return false and end the outer loop before any section was read.
            r.skipCurrentElement();
        } else if (r.name() == QLatin1String("dataControl")) {
            // Only the name, the section and the query are read: connection
            // data in a file is dropped, never carried on.
            l.hasDataControl = true;
            // Both attributes have to be taken before the loop below moves the reader on.
            l.dataControlName = r.attributes().value(QStringLiteral("name")).toString();
            l.dataControlSection = r.attributes().value(QStringLiteral("section")).toString();
            while (r.readNextStartElement()) {
                if (r.name() == QLatin1String("source"))
                    l.source = r.readElementText();
                else
                    r.skipCurrentElement();
            }
        } else if (r.name() == QLatin1String("section")) {
            Section s;
            // why is already set here, so the message about the section kind is the one reported.
            if (!readSection(r, &s, &why))
                break;
            // If a fixed section occurs twice, the later one replaces the earlier. Group headers
            // are added one after another, the outermost first.
            switch (s.kind) {
            case SectionKind::ReportHeader: l.reportHeader = std::move(s); break;
            case SectionKind::PageHeader: l.pageHeader = std::move(s); break;
            case SectionKind::Detail: l.detail = std::move(s); break;
            case SectionKind::PageFooter: l.pageFooter = std::move(s); break;
            case SectionKind::ReportFooter: l.reportFooter = std::move(s); break;
            case SectionKind::GroupHeader: {
                Group g;
                g.header = std::move(s);
                // Gives the group a footer even if the file has none: a header named "City" gets
                // an empty footer "City_Footer" of height 0. A footer read from the file replaces
                // it below.
                g.footer.kind = SectionKind::GroupFooter;
                g.footer.name = g.header.name + QStringLiteral("_Footer");
                l.groups.push_back(std::move(g));
                groupOpen = true;
                break;
            }
            case SectionKind::GroupFooter: footers.push_back(std::move(s)); break;
            }
        } else {
            l.unknown.elements.push_back(readNode(r));
        }
    }
    Q_UNUSED(groupOpen);
    // The first reason found wins; a reader error is looked at only if no section was refused
    // before.
    if (why.isEmpty() && r.hasError())
        why = QStringLiteral("模板文件格式错误（第 %1 行）：%2").arg(r.lineNumber()).arg(r.errorString());
    // Guards the pairing below: with two footers and one group, the unsigned index 1 - 1 - 1 would
    // wrap around and reach far outside the list.
    if (why.isEmpty() && footers.size() > l.groups.size())
        why = QStringLiteral("模板文件中的分组尾多于分组头");
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    // Footers are written innermost first.
    for (size_t i = 0; i < footers.size(); ++i)
        l.groups[l.groups.size() - 1 - i].footer = std::move(footers[i]);
    *out = std::move(l);
    return true;
}

// On failure *layout stays unchanged. The message names the path in the platform's own notation,
// and error may be null.
bool loadLayoutFile(const QString &path, Layout *layout, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法打开模板文件：%1（%2）").arg(QDir::toNativeSeparators(path), ui::fileProblem(path, f, ui::FileUse::Read));
        return false;
    }
    QString why;
    // readLayout knows nothing of the file, so its reason is collected in why and the path is put
    // in front of it.
    if (!readLayout(f.readAll(), layout, &why)) {
        if (error)
            *error = QStringLiteral("%1：%2").arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    return true;
}

// QSaveFile writes to a temporary file and puts it in place of the target in commit(). If a step
// fails, an existing layout file keeps its old content.
bool saveLayoutFile(const QString &path, const Layout &layout, QString *error)
{
    QSaveFile f(path);
    // The order matters and each step runs only if the one before succeeded; commit() also reports
    // write errors that showed up late.
    if (!f.open(QIODevice::WriteOnly) || f.write(writeLayout(layout)) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("无法保存模板文件：%1（%2）").arg(QDir::toNativeSeparators(path), ui::fileProblem(path, f, ui::FileUse::Write));
        return false;
    }
    return true;
}

} // namespace vt::report
