/*
 * Builds the Guide bill window, filling in the generated form before setupWindow runs.
 */
#include "client/bills/FrmGuide.h"
#include "ui_FrmGuide.h"

namespace vt::bills {

FrmGuide::FrmGuide(QWidget *parent) : BillWindow(BillFlavour::Guide, parent), ui(new Ui::FrmGuide)
{
    ui->setupUi(this);
    setupWindow();
}

FrmGuide::~FrmGuide() { delete ui; }

} // namespace vt::bills
