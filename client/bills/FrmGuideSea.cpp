/*
 * Builds the GuideSea bill window, with the generated form in place before setupWindow runs.
 */
#include "client/bills/FrmGuideSea.h"
#include "ui_FrmGuideSea.h"

namespace vt::bills {

FrmGuideSea::FrmGuideSea(QWidget *parent) : BillWindow(BillFlavour::GuideSea, parent), ui(new Ui::FrmGuideSea)
{
    ui->setupUi(this);
    setupWindow();
}

FrmGuideSea::~FrmGuideSea() { delete ui; }

} // namespace vt::bills
