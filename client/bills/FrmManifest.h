#pragma once
// The consolidation master-bill window: the master bill of a consolidation,
// shown beside the consolidation window.
#include "client/bills/BillWindow.h"

namespace Ui {
class FrmManifest;
}

namespace vt::bills {

class FrmManifest : public BillWindow {
    Q_OBJECT
public:
    explicit FrmManifest(QWidget *parent = nullptr);
    ~FrmManifest() override;

    Ui::FrmManifest *form() const { return ui; }

private:
    Ui::FrmManifest *ui;
};

} // namespace vt::bills
