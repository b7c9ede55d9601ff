#include "client/mainwindow/BillPartOpeners.h"

#include "client/billparts/FrmTdModeSelect1.h"
#include "client/jobs/FrmConsign.h"

namespace vt::mainwindow {

void registerBillPartOpeners()
{
    // The job window's party address blocks pick from the customer's bill addresses.
    jobs::jobWindowLinks().billAddress = [](QWidget *parent, const QString &customerCode, QString &address) {
        return billparts::PickCustomerBillAddress(parent, customerCode, address);
    };
}

} // namespace vt::mainwindow
