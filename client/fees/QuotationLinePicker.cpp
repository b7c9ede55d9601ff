/*
 * Shows a modal grid of quotation lines, each joined to its rate record, and hands back the rate
 * number of the row the clerk picks. PickQuotationLineDialog builds the dialog on the stack, runs
 * it and reads the choice while the grid still exists. The constructor lays out the widgets and
 * loads the grid once, limited to the rate numbers passed in. Cancelling gives an empty string,
 * and accepting by button or double-click requires a non-empty choice.
 */
#include "client/fees/QuotationLinePicker.h"

#include "client/grid/ListLoader.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::fees {

namespace {

// A price with its currency, to cents; empty when the break is not priced.
QString priceColumn(const char *stem)
{
    const QString c = QStringLiteral("l.") + QString::fromLatin1(stem);
    // Both coalesce calls matter: a null price counts as unpriced, and a null currency would
    // otherwise turn the whole concatenation null and lose the price. For stem c100, a price of
    // 12.5 in l.c100 with USD in l.c100bb reads "12.50 USD".
    return QStringLiteral("CASE WHEN coalesce(%1, 0) = 0 THEN '' ELSE round(%1, 2)::text || ' ' || "
                          "coalesce(btrim(%1bb), '') END")
        .arg(c);
}

} // namespace

QuotationLinePicker::QuotationLinePicker(const QString &why, const QString &bjbh, const QStringList &rateNumbers,
                                         QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QuotationLinePicker"));
    setWindowTitle(QStringLiteral("选择导入的运价"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(why, this);
    label->setWordWrap(true);
    layout->addWidget(label);
    m_grid = new spread::SpreadGrid(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    layout->addWidget(m_grid, 1);
    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    auto *cancel = buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Returning without accept() keeps the dialog open, so the clerk can still pick a row or
        // cancel.
        if (chosen().isEmpty()) {
            ui::showMessage(QStringLiteral("请选择一条运价！"), ui::Icon::Warning, ui::kDefaultTitle);
            return;
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!chosen().isEmpty())
            accept();
    });

    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("a picker over a quotation's prices, closed on the clerk's choice");
    def.objectName = QStringLiteral("QuotationLinePicker_Grid1");
    // The rate number must stay the first column, because chosen() reads its result from column 1.
    def.columns = {{QStringLiteral("btrim(l.bh)"), QStringLiteral("运价编号")},
                   {QStringLiteral("btrim(coalesce(d.zygmc, ''))"), QStringLiteral("起运港")},
                   {QStringLiteral("btrim(coalesce(d.xhgdm, ''))"), QStringLiteral("卸货港代码")},
                   {QStringLiteral("btrim(coalesce(d.xhgmc, ''))"), QStringLiteral("卸货港")},
                   {QStringLiteral("btrim(coalesce(d.cgsmc, ''))"), QStringLiteral("航空公司")},
                   {QStringLiteral("btrim(coalesce(d.lxmc, ''))"), QStringLiteral("费用项目")},
                   {priceColumn("cm"), QStringLiteral("MIN")},
                   {priceColumn("cn"), QStringLiteral("N")},
                   {priceColumn("c0"), QStringLiteral("45KG")},
                   {priceColumn("c100"), QStringLiteral("100KG")},
                   {priceColumn("c300"), QStringLiteral("300KG")},
                   {priceColumn("c500"), QStringLiteral("500KG")},
                   {priceColumn("c1000"), QStringLiteral("1000KG")},
                   {priceColumn("c3000"), QStringLiteral("3000KG")}};
    def.from = QStringLiteral(" FROM e_bjmx l INNER JOIN e_dj d ON d.bh = l.bh");
    QStringList marks;
    // Bound values follow the order of the placeholders: the quotation number first, then one
    // value per rate number. Two rate numbers give "IN (?,?)" and three values.
    def.fixed.values << bjbh.trimmed();
    for (const QString &bh : rateNumbers) {
        marks << QStringLiteral("?");
        def.fixed.values << bh.trimmed();
    }
    def.fixed.sql = QStringLiteral(" WHERE l.ky = 1 AND l.bjbh = ? AND l.bh IN (") + marks.join(u',') + u')';
    // An empty list would produce "IN ()", which is a syntax error in PostgreSQL. This condition
    // matches no row but keeps one placeholder for the quotation number already bound.
    if (marks.isEmpty())
        def.fixed.sql = QStringLiteral(" WHERE false AND l.bjbh = ?");
    def.orderBy = grid::OrderByCaseless({QStringLiteral("l.bh")});
    def.errorTitle = ui::kDefaultTitle;
    grid::ListLoader(def).load(m_grid, {});
    resize(960, 320);
}

QString QuotationLinePicker::chosen() const
{
    const int row = m_grid->ActiveRow();
    // Data rows count from 1, so an empty grid or an active row outside the data yields an empty
    // string, which blocks accepting.
    if (row < 1 || row > m_grid->MaxRows())
        return {};
    return m_grid->GetText(1, row).trimmed();
}

QString PickQuotationLineDialog(const QString &why, const QString &bjbh, const QStringList &rateNumbers,
                                QWidget *parent)
{
    QuotationLinePicker picker(why, bjbh, rateNumbers, parent);
    if (ui::runModal(picker) != QDialog::Accepted)
        return {};
    return picker.chosen();
}

} // namespace vt::fees
