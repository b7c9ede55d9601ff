/*
 * Builds the Manifest bill window, with the generated form in place before setupWindow runs.
 */
#include "client/bills/FrmManifest.h"
#include "ui_FrmManifest.h"

namespace vt::bills {

FrmManifest::FrmManifest(QWidget *parent) : BillWindow(BillFlavour::Manifest, parent), ui(new Ui::FrmManifest)
{
    ui->setupUi(this);
    setupWindow();
}

FrmManifest::~FrmManifest() { delete ui; }

} // namespace vt::bills
