/*
 * Collects name and amount rows for a bill's other charges and turns them into one text block and
 * a decimal sum. EditOtherCharges drives the sequence: it checks the freight, runs the dialog, and
 * copies results out once the dialog is accepted. The confirm button goes through Confirm, which
 * fills strPpOther and dblDlCcOther together or leaves both alone. OtherChargeTotal serves twice,
 * first as the freight check and then to build the total.
 */
#include "client/billparts/FrmOtherCharge.h"
#include "client/core/PopupMenu.h"

#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::billparts {

FrmOtherCharge::FrmOtherCharge(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOtherCharge"));
    setWindowTitle(QStringLiteral("出口运单其它费用"));
    Grid2 = new spread::SpreadGrid(this);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    Grid2->setMaxCols(2);
    Grid2->setMaxRows(0);
    // Cells are addressed column first, and row 0 is the header line, so data rows count from 1.
    Grid2->setHeaderText(1, 0, QStringLiteral("承运人预付费名称"));
    Grid2->setHeaderText(2, 0, QStringLiteral("承运人预付费金额"));
    // Wide enough for the eight-character headers.
    Grid2->setColWidth(1, 18);
    Grid2->setColWidth(2, 18);
    Grid2->setColAlignment(2, spread::HAlign::Right);

    MenuContainer = new QMenu(this);
    MenuContainer->setObjectName(QStringLiteral("MenuContainer"));
    MenuContainerAdd = MenuContainer->addAction(QStringLiteral("增加行"));
    MenuContainerAdd->setObjectName(QStringLiteral("MenuContainerAdd"));
    MenuContainerDel = MenuContainer->addAction(QStringLiteral("删除行"));
    MenuContainerDel->setObjectName(QStringLiteral("MenuContainerDel"));
    connect(MenuContainerAdd, &QAction::triggered, this, [this] {
        // MaxRows is read again after growing: with 2 rows the count becomes 3 and cell (1, 3)
        // gets the cursor.
        Grid2->setMaxRows(Grid2->MaxRows() + 1);
        Grid2->setActiveCell(1, Grid2->MaxRows());
    });
    // Removing the current row is what a user expects of "删除行".
    connect(MenuContainerDel, &QAction::triggered, this, [this] {
        // In an empty grid MaxRows is 0, so no row passes the range check and nothing is deleted.
        const int row = Grid2->ActiveRow();
        if (row >= 1 && row <= Grid2->MaxRows())
            Grid2->deleteRows(row);
    });
    Grid2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid2, &QWidget::customContextMenuRequested, this, [this] { core::cPopupMenu::Run(*MenuContainer, QCursor::pos()); });

    CmdOk = new QPushButton(QStringLiteral("确定"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdCancel = new QPushButton(QStringLiteral("返回"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    connect(CmdOk, &QPushButton::clicked, this, [this] {
        if (Confirm())
            accept();
    });
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid2);
    layout->addLayout(buttons);
    resize(420, 300);
}

// Works on locals and sets the two result members after the last row, so an amount refused in row
// 3 leaves the earlier results untouched.
bool FrmOtherCharge::Confirm()
{
    QString text;
    Decimal sum;
    for (int row = 1; row <= Grid2->MaxRows(); ++row) {
        const QString name = Grid2->GetText(1, row);
        const QString amount = Grid2->GetText(2, row);
        if (row > 1)
            text += QStringLiteral("\r\n");
        // The line is added before the amount is tested, so a row without an amount still shows:
        // "A"/"10" and "B"/"" give "A 10", CR LF, "B " and the sum 10.
        text += name + u' ' + amount;
        if (amount.isEmpty())
            continue;
        const auto value = Decimal::parse(amount);
        if (!value) {
            Grid2->setActiveCell(2, row);
            ui::showMessage(QStringLiteral("第%1行的承运人预付费金额不是数字！").arg(row), ui::Icon::Warning,
                            ui::kDefaultTitle);
            return false;
        }
        sum += *value;
    }
    strPpOther = text;
    dblDlCcOther = sum;
    return true;
}

// An empty freight counts as nothing. Freight " 100.5 " with charges 20.255 makes 120.755,
// returned as "120.76".
std::optional<QString> OtherChargeTotal(const QString &freight, const Decimal &charges)
{
    Decimal total = charges;
    const QString f = freight.trimmed();
    if (!f.isEmpty()) {
        const auto value = Decimal::parse(f);
        if (!value)
            return std::nullopt;
        total += *value;
    }
    return total.toString(2, RoundingMode::HalfAwayFromZero);
}

bool EditOtherCharges(QWidget *parent, const QString &freight, QString &otherCharge, QString &total)
{
    // A freight that is no number would make the total meaningless.
    if (!OtherChargeTotal(freight, Decimal())) {
        ui::showMessage(QStringLiteral("运费不是数字，请先改正运费！"), ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    FrmOtherCharge dialog(parent);
    if (ui::runModal(dialog) != QDialog::Accepted)
        return false;
    otherCharge = dialog.strPpOther;
    // The dereference relies on the check at the top: the same freight parsed there, and the
    // charges cannot make the result empty.
    total = *OtherChargeTotal(freight, dialog.dblDlCcOther);
    return true;
}

} // namespace vt::billparts
