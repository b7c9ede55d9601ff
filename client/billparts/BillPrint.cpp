/*
 * Turns a print command of a bill window into a category and a key string, and hands both to one
 * replaceable function. The two request functions just decide and print nothing; PrintBill and
 * PrintBillExtra call them and pass the result to handOver. The replacement function is state
 * shared by all bill windows. MakeBillTotalLine stands apart and builds text.
 */
#include "client/billparts/BillPrint.h"

#include "client/grid/PrintHandoff.h"
#include "client/jobs/mdlYW.h"
#include "platform/ui/Messages.h"

#include <utility>

namespace vt::billparts {

namespace {

// Returned by reference so that setBillPrintHandoff can exchange the stored function in place.
BillPrintHandoff &billPrintHandoff()
{
    static BillPrintHandoff handoff;
    return handoff;
}

bool handOver(const QString &category, const QString &keys)
{
    const BillPrintHandoff &h = billPrintHandoff();
    return h ? h(category, keys) : grid::RunPrintDesigner(category, keys);
}

} // namespace

BillPrintHandoff setBillPrintHandoff(BillPrintHandoff handoff)
{
    // The caller gets the former function back and can restore it later.
    return std::exchange(billPrintHandoff(), std::move(handoff));
}

// Decides by window first, then by tag, then by caption. A tag that is set decides alone: an
// unknown one gives false without a look at the caption. category and keys are written just when
// the result is true.
bool BillPrintRequest(const QString &window, const QString &openerTag, const QString &openerCaption,
                      const QString &billNo, const QString &jobCode, const QString &jobBox, QString &category,
                      QString &keys)
{
    if (billNo.isEmpty())
        return false;
    if (window == u"FrmManifest") {
        category = QStringLiteral("1030");
        keys = jobBox;
        return true;
    }
    const bool sea = window == u"FrmGuideSea";
    if (!sea && window != u"FrmGuide")
        return false;
    if (!openerTag.isEmpty()) {
        if (openerTag == u"00010055")
            category = QStringLiteral("1050");
        else if (openerTag == u"00210055")
            category = QStringLiteral("2001");
        else
            return false;
        keys = billNo;
        return true;
    }
    if (openerCaption == u"海运出口委托计划" || openerCaption == u"海运提单") {
        category = QStringLiteral("2001");
        // The caption route adds the job code: bill H100 of job J7 gives "H100,J7", while tag
        // 00210055 gives the same category with "H100" alone.
        keys = billNo + u',' + jobCode;
        return true;
    }
    // The accepted captions differ by window: 空运提单 counts in FrmGuideSea, 空运进口委托计划 in FrmGuide,
    // and 空运出口委托计划 in both.
    const bool air = sea ? (openerCaption == u"空运出口委托计划" || openerCaption == u"空运提单")
                         : (openerCaption == u"空运出口委托计划" || openerCaption == u"空运进口委托计划");
    if (!air)
        return false;
    category = QStringLiteral("1050");
    keys = billNo;
    return true;
}

bool PrintBill(const QString &window, const QString &openerTag, const QString &openerCaption, const QString &billNo,
               const QString &jobCode, const QString &jobBox)
{
    // Tested here as well so that an unsaved bill gets a message; an opener with nothing to print
    // returns false silently.
    if (billNo.isEmpty()) {
        ui::showMessage(QStringLiteral("请保存后打印"), ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    QString category;
    QString keys;
    if (!BillPrintRequest(window, openerTag, openerCaption, billNo, jobCode, jobBox, category, keys))
        return false;
    return handOver(category, keys);
}

bool BillExtraPrintRequest(const QString &window, const QString &billNo, const QString &jobBox, QString &category,
                           QString &keys)
{
    if (window == u"FrmGuide" || window == u"FrmManifest")
        category = QStringLiteral("1055");
    else if (window == u"FrmGuideSea")
        category = QStringLiteral("2003");
    else
        return false;
    // The long bill's job and bill number travel as the request's keys, not
    // through the category's shared parameter row, so two users printing at
    // once never read each other's values.
    keys = jobBox + u',' + billNo;
    // The job comes first here, the reverse of the bill request. Without a bill number, job J7
    // gives "J7,".
    return true;
}

bool PrintBillExtra(const QString &window, const QString &billNo, const QString &jobBox)
{
    QString category;
    QString keys;
    if (!BillExtraPrintRequest(window, billNo, jobBox, category, keys))
        return false;
    return handOver(category, keys);
}

bool MakeBillTotalLine(const QString &window, const QString &pieces, const QString &unit, const QString &innerCount,
                       QString &line)
{
    const bool sea = window == u"FrmGuideSea";
    // The inner count is passed on for the sea window; other windows get an empty one, whatever
    // the caller supplied.
    const auto built = jobs::BuildTotalLine(pieces, unit, sea ? jobs::TotalLineStyle::SeaBill
                                                              : jobs::TotalLineStyle::Bill,
                                            sea ? innerCount : QString());
    if (!built)
        return false;
    line = *built;
    return true;
}

} // namespace vt::billparts
