/*
 * Connects the bill windows to the job window, the main window's bill lists and the bill-parts
 * library by filling shared tables of callbacks. Nothing opens during registration; the lambdas
 * run later, when a window calls its link. JRLX carries the way a bill window was opened, 1 from a
 * job and 0 from a list, and billOpener() reads it back at print time to tell the two apart.
 */
#include "client/mainwindow/BillOpeners.h"

#include "client/billparts/BillOperationPage.h"
#include "client/billparts/BillParties.h"
#include "client/billparts/BillPrint.h"
#include "client/billparts/FrmOtherCharge.h"
#include "client/billparts/FrmTdModeSelect1.h"
#include "client/bills/FrmGuide.h"
#include "client/bills/FrmGuideSea.h"
#include "client/jobs/FrmConsign.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "client/workflow/FrmWorkState.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QLayout>
#include <QLineEdit>
#include <QPointer>

namespace vt::mainwindow {

namespace {

void openJobBills(QWidget *parent, const QString &jobNo, bool sea)
{
    // The two window classes share the base BillWindow, so only the construction differs by sea.
    // The pointer owns the window and destroys it once the modal run returns.
    std::unique_ptr<bills::BillWindow> w;
    if (sea)
        w = std::make_unique<bills::FrmGuideSea>(parent);
    else
        w = std::make_unique<bills::FrmGuide>(parent);
    // The opener's name, the mode and the job number are filled in before start(), which takes no
    // arguments and so can only find them in the window.
    w->SDFM.Tag = parent ? parent->objectName() : QString();
    w->JRLX = 1;
    w->XJobCode = jobNo;
    w->start();
    ui::runModal(*w);
}

// Both bill lists open the air waybill window.
void openListBill(MDIFrmMain &main)
{
    bills::FrmGuide w(&main);
    // The reload callback is stored in the bill window and may be called at any time during its
    // life. The QPointer turns null if the main window is destroyed, and the callback then does
    // nothing.
    QPointer<MDIFrmMain> host(&main);
    w.SDFM.Tag = main.Tag();
    w.SDFM.mfnGridReload = [host] {
        if (host)
            host->mfnGridReload();
    };
    w.JRLX = 0;
    w.XJobCode = main.XJobCode;
    w.grd = main.Grid();
    w.start();
    ui::runModal(w);
}

// The opener of a bill window as the print categories tell them apart: a
// bill list by its tag, the job window by its caption.
void billOpener(QWidget *window, const QString &tag, QString &openerTag, QString &openerCaption)
{
    // The cast gives null for a null pointer or any other kind of window, which then takes the
    // caption path below. A bill with JRLX 0 sets only the tag; one with JRLX 1 sets only the
    // caption, taken from the top-level window around its parent. Without a parent both outputs
    // keep what the caller put in.
    auto *bill = qobject_cast<bills::BillWindow *>(window);
    if (bill && bill->JRLX == 0) {
        openerTag = tag;
        return;
    }
    if (window && window->parentWidget())
        openerCaption = window->parentWidget()->window()->windowTitle();
}

// The operation records take the place of the form's empty frame, under the
// same names, so the window's tab switch shows them.
void attachOperationRecords(QWidget *grid, const QString &)
{
    // Climbs from the grid to its frame and to the widget whose layout holds that frame. If a step
    // is missing there is nothing to replace, and if the frame is already a BillOperationPage the
    // swap has been done, so a repeated call changes nothing.
    QWidget *frame = grid ? grid->parentWidget() : nullptr;
    QWidget *holder = frame ? frame->parentWidget() : nullptr;
    if (!holder || !holder->layout() || qobject_cast<billparts::BillOperationPage *>(frame))
        return;
    QPointer<QWidget> window(frame->window());
    // The job number is read from the window's field each time the page asks, so it follows later
    // changes in that field. A destroyed window or a missing field gives an empty string.
    QWidget *page = billparts::CreateBillOperationPage(holder, [window] {
        auto *job = window ? window->findChild<QLineEdit *>(QStringLiteral("txtYWLSH")) : nullptr;
        return job ? job->text().trimmed() : QString();
    });
    // The visibility has to be copied while the old frame still exists, or a page swapped in on a
    // hidden tab could appear over the current one.
    page->setVisible(frame->isVisible());
    // replaceWidget() hands back the layout item of the old frame, which the caller must delete,
    // but it does not delete the frame itself. Deleting the frame also destroys its children, so
    // the grid pointer passed in must not be used after this.
    delete holder->layout()->replaceWidget(frame, page);
    delete frame;
    if (auto *records = qobject_cast<billparts::BillOperationPage *>(page))
        records->Refill();
}

} // namespace

void registerBillOpeners()
{
    jobs::jobWindowLinks().bills = openJobBills;
    MDIFrmMain::setBillWindowHandler(openListBill);
    bills::BillWindowLinks &links = bills::billWindowLinks();
    links.billState = [](QWidget *parent, const QString &jobNo) {
        workflow::OpenWorkState(parent, jobNo, QStringLiteral("00010055"));
    };
    links.print = [](QWidget *parent, const QString &window, const QString &tag, const QString &billNo,
                     const QString &jobNo) {
        // Both strings start empty and billOpener() fills at most one, so the print call can tell
        // a list from a job window.
        QString openerTag, openerCaption;
        billOpener(parent, tag, openerTag, openerCaption);
        return billparts::PrintBill(window, openerTag, openerCaption, billNo, jobNo, jobNo);
    };
    links.extraPrint = [](QWidget *, const QString &window, const QString &, const QString &billNo,
                          const QString &jobNo) { return billparts::PrintBillExtra(window, billNo, jobNo); };
    links.totalLine = [](QWidget *, const QString &window, const QString &pieces, const QString &unit,
                         const QString &inner, QString &line) {
        return billparts::MakeBillTotalLine(window, pieces, unit, inner, line);
    };
    links.operationRecords = attachOperationRecords;
    links.billAddress = [](QWidget *parent, int, const QString &code, QString &address) {
        return billparts::PickPartyAddress(parent, code, address);
    };
    links.editText = [](QWidget *parent, const QString &, QString &text) {
        return billparts::EditBillText(parent, text);
    };
    links.partyResolved = [](QWidget *, int, const QString &code, const QString &, QString &block) {
        // A party chosen by code brings its first bill address.
        const QString address = billparts::cmnGetTDAddress(code);
        if (address.isEmpty())
            return false;
        block = address;
        return true;
    };
    links.consigneeChosen = [](QWidget *, const QString &name, QString &code, QString &block) {
        billparts::ChooseConsignee(name, code, block);
        return true;
    };
    links.otherCharges = [](QWidget *parent, const QString &freight, QString &charges, QString &total) {
        return billparts::EditOtherCharges(parent, freight, charges, total);
    };
    links.documents = [](QWidget *parent, const QString &jobNo) {
        // The job window's link is looked up when the command is used, not at registration, so the
        // two may be registered in either order. While it is unset the command does nothing.
        if (jobs::jobWindowLinks().documents)
            jobs::jobWindowLinks().documents(parent, jobNo, QString());
    };
    links.notes = [](QWidget *parent, const QString &jobNo) {
        if (jobs::jobWindowLinks().notes)
            jobs::jobWindowLinks().notes(parent, jobNo);
    };
}

} // namespace vt::mainwindow
