#pragma once
// The consolidation master-bill window: the master bill of a consolidation,
// shown beside the consolidation window.
#include "client/bills/BillWindow.h"

namespace vt::bills {

class FrmManifest : public BillWindow {
    Q_OBJECT
public:
    explicit FrmManifest(QWidget *parent = nullptr) : BillWindow(BillFlavour::Manifest, parent) {}
};

} // namespace vt::bills
