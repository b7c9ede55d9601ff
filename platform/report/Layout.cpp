/*
 * Puts a layout's sections into one fixed order and builds the name lookups and the page-fit check
 * on top of it. The lists hold pointers into the layout itself, so they are usable only until its
 * groups change or it is destroyed. The table near the end ties each section kind to the word that
 * stands for it in a layout file.
 */
#include "platform/report/Layout.h"

namespace vt::report {

Control *Section::control(const QString &controlName)
{
    for (auto &c : controls)
        if (c.name.compare(controlName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const Control *Section::control(const QString &controlName) const
{
    return const_cast<Section *>(this)->control(controlName);
}

std::vector<Section *> Layout::sections()
{
    std::vector<Section *> out{&reportHeader, &pageHeader};
    for (auto &g : groups)
        out.push_back(&g.header);
    out.push_back(&detail);
    // Groups close in reverse order. With groups A and B the list runs report header, page header,
    // A header, B header, detail, B footer, A footer, page footer, report footer.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        out.push_back(&it->footer);
    out.push_back(&pageFooter);
    out.push_back(&reportFooter);
    return out;
}

std::vector<const Section *> Layout::sections() const
{
    std::vector<const Section *> out;
    for (Section *s : const_cast<Layout *>(this)->sections())
        out.push_back(s);
    return out;
}

Section *Layout::section(const QString &sectionName)
{
    for (Section *s : sections())
        if (s->name.compare(sectionName, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

const Section *Layout::section(const QString &sectionName) const
{
    return const_cast<Layout *>(this)->section(sectionName);
}

// If a name occurs twice, the section that comes earlier in sections() wins. *in is set only on a
// hit, and in may be null.
const Control *Layout::findControl(const QString &controlName, const Section **in) const
{
    for (const Section *s : sections())
        if (const Control *c = s->control(controlName)) {
            if (in)
                *in = s;
            return c;
        }
    return nullptr;
}

// The control must also be named DataControl1. Its section is compared with the detail section's
// current name, not with a fixed word.
bool Layout::hasDetailDataControl() const
{
    return hasDataControl && dataControlName.compare(QStringLiteral("DataControl1"), Qt::CaseInsensitive) == 0
           && dataControlSection.compare(detail.name, Qt::CaseInsensitive) == 0;
}

QStringList outsidePrintablePage(const Layout &l)
{
    QStringList out;
    // The checks allow 0.05 mm of slack. The default page has 210 - 10 - 10 = 190 mm across, so a
    // right edge at 190.04 passes and one at 190.1 is listed.
    const double width = l.page.printableWidth();
    for (const Section *s : l.sections())
        for (const Control &c : s->controls)
            if (c.visible && (c.rect.left() < -0.05 || c.rect.right() > width + 0.05))
                out << s->name + QLatin1Char('/') + c.name;
    // The body between the page header and footer must hold each band.
    const double body = l.page.printableHeight() - (l.pageHeader.visible ? l.pageHeader.height : 0)
                        - (l.pageFooter.visible ? l.pageFooter.height : 0);
    for (const Section *s : l.sections())
        if (s->visible && s->kind != SectionKind::PageHeader && s->kind != SectionKind::PageFooter && s->height > body + 0.05)
            out << s->name;
    return out;
}

namespace {
const std::pair<SectionKind, const char *> kSectionKindNames[] = {
    {SectionKind::ReportHeader, "ReportHeader"}, {SectionKind::PageHeader, "PageHeader"},
    {SectionKind::GroupHeader, "GroupHeader"},   {SectionKind::Detail, "Detail"},
    {SectionKind::GroupFooter, "GroupFooter"},   {SectionKind::PageFooter, "PageFooter"},
    {SectionKind::ReportFooter, "ReportFooter"},
};
} // namespace

QString sectionKindName(SectionKind kind)
{
    for (const auto &[k, n] : kSectionKindNames)
        if (k == kind)
            return QString::fromLatin1(n);
    return {};
}

// The spelling must match exactly, case included. On false *kind is left as it was.
bool sectionKindFromName(const QString &name, SectionKind *kind)
{
    for (const auto &[k, n] : kSectionKindNames)
        if (name == QLatin1String(n)) {
            *kind = k;
            return true;
        }
    return false;
}

} // namespace vt::report
