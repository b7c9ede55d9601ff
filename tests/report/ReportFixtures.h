/*
 * Builds report layouts in memory, so that a test needs no layout file for them. The layout
 * function puts its bands together from controls made by the control helper and hands the whole
 * layout back by value, so a test may change its copy freely before running it. Rows run through
 * it need the columns 帐单号, 币种 and 金额, with the lines of a bill, and of a currency within the bill,
 * standing together. The report header is 10 mm high and the other bands 8 mm, which the page
 * counts expected in tests build on.
 */
#pragma once
// Small layouts the engine tests share.
#include "platform/report/Layout.h"

namespace vt::test {

inline report::Control textControl(report::ControlKind kind, const QString &name, double x, double y, double w,
                                   double h, const QString &textOrField)
{
    report::Control c;
    c.kind = kind;
    c.name = name;
    c.rect = QRectF(x, y, w, h);
    // A label carries its words itself; for other kinds the same argument names the column, or an
    // expression such as =PageNumber, that the value is taken from. A picture or a line passes an
    // empty string here.
    if (kind == report::ControlKind::Label)
        c.text = textOrField;
    else
        c.dataField = textOrField;
    return c;
}

// Report header, page header, groups on 帐单号 and 币种, detail, both group
// footers with group sums, page footer with the page number, report footer
// with the report sum.
inline report::Layout billLayout(double pageHeight)
{
    using report::ControlKind;
    report::Layout l;
    l.name = QStringLiteral("帐单");
    // Without the flag a page height of 50 would become the width, because a portrait page takes
    // its shorter side as the one across.
    l.page.height = pageHeight;
    // A page shorter than it is wide lies across.
    l.page.landscape = pageHeight < l.page.width;
    l.page.top = l.page.bottom = 5;
    l.source = QStringLiteral("select 1");
    l.reportHeader.height = 10;
    l.reportHeader.controls.push_back(textControl(ControlKind::Label, QStringLiteral("RH"), 0, 0, 100, 8, QStringLiteral("报表标题")));
    l.pageHeader.height = 8;
    l.pageHeader.controls.push_back(textControl(ControlKind::Label, QStringLiteral("PH"), 0, 0, 100, 6, QStringLiteral("页眉")));
    report::Group outer, inner;
    outer.header = {report::SectionKind::GroupHeader, QStringLiteral("GH1"), 8};
    outer.header.groupBy = QStringLiteral("帐单号");
    outer.header.controls.push_back(textControl(ControlKind::Field, QStringLiteral("Bill"), 0, 0, 60, 6, QStringLiteral("帐单号")));
    outer.footer = {report::SectionKind::GroupFooter, QStringLiteral("GF1"), 8};
    report::Control billSum = textControl(ControlKind::Field, QStringLiteral("BillSum"), 0, 0, 60, 6, QStringLiteral("金额"));
    billSum.summary = report::SummaryKind::Sum;
    billSum.scope = report::SummaryScope::Group;
    billSum.prefix = QStringLiteral("帐单合计 ");
    billSum.format = QStringLiteral("0.00");
    outer.footer.controls.push_back(billSum);
    inner.header = {report::SectionKind::GroupHeader, QStringLiteral("GH2"), 8};
    inner.header.groupBy = QStringLiteral("币种");
    inner.header.controls.push_back(textControl(ControlKind::Field, QStringLiteral("Curr"), 0, 0, 60, 6, QStringLiteral("币种")));
    inner.footer = {report::SectionKind::GroupFooter, QStringLiteral("GF2"), 8};
    // Copied once scope and format are set, so only name and prefix differ. Both sums have Group
    // scope; nothing in the control itself says which group it adds up.
    report::Control currSum = billSum;
    currSum.name = QStringLiteral("CurrSum");
    currSum.prefix = QStringLiteral("币种合计 ");
    inner.footer.controls.push_back(currSum);
    // Outermost group first: a bill holds its currencies, so footers close in the opposite order.
    l.groups = {outer, inner};
    l.detail.height = 8;
    report::Control amount = textControl(ControlKind::Field, QStringLiteral("Amount"), 0, 0, 60, 6, QStringLiteral("金额"));
    amount.format = QStringLiteral("#,##0.00");
    amount.prefix = QStringLiteral("明细 ");
    l.detail.controls.push_back(amount);
    l.pageFooter.height = 8;
    l.pageFooter.controls.push_back(textControl(ControlKind::Field, QStringLiteral("PN"), 0, 0, 60, 6, QStringLiteral("=PageNumber")));
    l.pageFooter.controls.back().prefix = QStringLiteral("第");
    l.pageFooter.controls.back().postfix = QStringLiteral("页");
    l.reportFooter.height = 8;
    report::Control total = billSum;
    total.name = QStringLiteral("Total");
    total.scope = report::SummaryScope::Report;
    total.prefix = QStringLiteral("总计 ");
    total.format = QStringLiteral("#,##0.00");
    l.reportFooter.controls.push_back(total);
    return l;
}

} // namespace vt::test
