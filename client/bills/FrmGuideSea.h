#pragma once
// The sea bill window: the bills of a sea-export job; a save copies the
// bill's shipment data back into the job.
#include "client/bills/BillWindow.h"

namespace vt::bills {

class FrmGuideSea : public BillWindow {
    Q_OBJECT
public:
    explicit FrmGuideSea(QWidget *parent = nullptr) : BillWindow(BillFlavour::GuideSea, parent) {}
};

} // namespace vt::bills
