#pragma once
// The layout of a report: page setup, the query of its data control and the
// sections with their controls. Lengths are millimetres from the section's
// top-left corner. Whatever a layout file holds that this model does not
// know is kept and written back unchanged.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <vector>

namespace vt::report {

// An element of a layout file that the model does not know, kept whole.
struct XmlNode {
    QString name;
    QList<QPair<QString, QString>> attributes;
    QString text;
    std::vector<XmlNode> children;
};

// Attributes and elements kept for a later version of the format.
struct Unknown {
    QList<QPair<QString, QString>> attributes;
    std::vector<XmlNode> elements;
    bool isEmpty() const { return attributes.isEmpty() && elements.empty(); }
};

enum class ControlKind { Label, Field, Picture, Line, Box };
enum class SummaryKind { None, Sum, Count, Min, Max };
enum class SummaryScope { Group, Page, Report };

struct ControlFont {
    QString family = QStringLiteral("Noto Sans CJK SC");
    double size = 10.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const ControlFont &) const = default;
};

struct Control {
    ControlKind kind = ControlKind::Label;
    QString name;
    QRectF rect; // mm, relative to the section
    bool visible = true;

    // Label: the text. Field: text shown before and after the value.
    QString text;
    QString prefix;
    QString postfix;

    // Field: a column of the query, or one of "=PageNumber", "=PageCount",
    // "=PrintDate".
    QString dataField;
    QString format; // "#,##0.00", "yyyy-MM-dd"
    SummaryKind summary = SummaryKind::None;
    SummaryScope scope = SummaryScope::Report;
    QString converter; // "cnCapital", "enWords"

    ControlFont font;
    QColor foreColor = Qt::black;
    QColor backColor; // invalid: transparent
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    bool canGrow = false;
    double lineWidth = 0.2; // mm, lines and borders
    bool border = false;    // a frame around labels and fields

    // Picture: the image file bytes (PNG or JPEG) and how they fill the rect.
    QByteArray imageData;
    QString sizeMode = QStringLiteral("stretch"); // stretch, zoom, clip

    Unknown unknown;
};

enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

struct Section {
    SectionKind kind = SectionKind::Detail;
    QString name;
    double height = 0; // mm
    bool visible = true;
    bool canGrow = false;
    bool keepTogether = true;
    // Group headers: the column whose change starts a new group.
    QString groupBy;
    bool newPageBefore = false;
    // Group headers: printed again at the top of each page the group goes on to.
    bool repeatOnPage = false;
    std::vector<Control> controls;
    Unknown unknown;

    Control *control(const QString &name);
    const Control *control(const QString &name) const;
};

// The paper's two sides, stored in either order, and how it is turned: a
// landscape page has its long side across, a portrait page its short side.
// The file, the designer and the engine read the sides by this one rule.
struct PageSetup {
    double width = 210;
    double height = 297;
    bool landscape = false;
    double left = 10, top = 10, right = 10, bottom = 10;
    // The page as laid out.
    double pageWidth() const { return landscape ? std::max(width, height) : std::min(width, height); }
    double pageHeight() const { return landscape ? std::min(width, height) : std::max(width, height); }
    double printableWidth() const { return pageWidth() - left - right; }
    double printableHeight() const { return pageHeight() - top - bottom; }
};

struct Group {
    Section header;
    Section footer;
};

class Layout {
public:
    QString name;
    int formatVersion = 1;
    PageSetup page;
    // The data control: its name and query. A connection is bound at run
    // time and never kept in the layout.
    QString dataControlName = QStringLiteral("DataControl1");
    QString dataControlSection = QStringLiteral("Detail");
    bool hasDataControl = true;
    QString source;

    Section reportHeader{SectionKind::ReportHeader, QStringLiteral("ReportHeader")};
    Section pageHeader{SectionKind::PageHeader, QStringLiteral("PageHeader")};
    std::vector<Group> groups; // outermost first
    Section detail{SectionKind::Detail, QStringLiteral("Detail")};
    Section pageFooter{SectionKind::PageFooter, QStringLiteral("PageFooter")};
    Section reportFooter{SectionKind::ReportFooter, QStringLiteral("ReportFooter")};
    Unknown unknown;

    // Sections by name (the five fixed names or a group section's own).
    Section *section(const QString &name);
    const Section *section(const QString &name) const;
    // Every section in the order it is written.
    std::vector<const Section *> sections() const;
    std::vector<Section *> sections();
    // The first control of that name in any section.
    const Control *findControl(const QString &name, const Section **in = nullptr) const;
    // The data control is present and sits in the Detail section.
    bool hasDetailDataControl() const;
};

// What of a layout cannot lie inside its printable page, each as
// "section/control" (a control wider than the page or beyond its right edge),
// or "section" (a band taller than the page less its page header and footer).
QStringList outsidePrintablePage(const Layout &layout);

QString sectionKindName(SectionKind kind);
bool sectionKindFromName(const QString &name, SectionKind *kind);

} // namespace vt::report
