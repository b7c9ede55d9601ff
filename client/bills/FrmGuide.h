#pragma once
// The air waybill window: the master and house bills of an air job, and any
// bill opened from the main window's bill lists.
#include "client/bills/BillWindow.h"

namespace vt::bills {

class FrmGuide : public BillWindow {
    Q_OBJECT
public:
    explicit FrmGuide(QWidget *parent = nullptr) : BillWindow(BillFlavour::Guide, parent) {}
};

} // namespace vt::bills
