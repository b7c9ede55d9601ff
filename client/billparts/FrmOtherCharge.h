#pragma once
// "出口运单其它费用": the carrier's other prepaid charges of a waybill, typed
// line by line, turned into one text block and a sum on "确定".
#include "platform/decimal/Decimal.h"

#include <QDialog>

class QAction;
class QMenu;
class QPushButton;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::billparts {

class FrmOtherCharge : public QDialog {
    Q_OBJECT
public:
    explicit FrmOtherCharge(QWidget *parent = nullptr);

    // Set by "确定": the lines "name amount" joined by CR LF, and the sum.
    QString strPpOther;
    Decimal dblDlCcOther;

    spread::SpreadGrid *Grid2 = nullptr;
    QMenu *MenuContainer = nullptr;
    QAction *MenuContainerAdd = nullptr;
    QAction *MenuContainerDel = nullptr;
    QPushButton *CmdOk = nullptr;
    QPushButton *CmdCancel = nullptr;

    // "确定": false, dialog left open, when an amount is no number.
    bool Confirm();
};

// The "其它费用" button of a bill window: the dialog, then the charges text
// and freight plus charges as "0.00". Only "确定" changes the two outputs
// (closing otherwise keeps the bill's values); a freight that is no number
// is refused with a message.
bool EditOtherCharges(QWidget *parent, const QString &freight, QString &otherCharge, QString &total);

// Freight plus the charges' sum in the total box's format; nullopt when the
// freight is neither empty nor a number.
std::optional<QString> OtherChargeTotal(const QString &freight, const Decimal &charges);

} // namespace vt::billparts
