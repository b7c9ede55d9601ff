#pragma once
// Printing from the bill windows and their total line. The windows name
// themselves by class name: "FrmGuide", "FrmGuideSea" or "FrmManifest".
#include <QString>
#include <functional>

namespace vt::billparts {

// The print category and keys of the print key (CmdPrint, Alt+P) for a
// saved bill: chosen by the opener's list tag, or by its caption when the
// tag is empty. billNo is the text of cboHAWB, jobCode the window's
// XJobCode, jobBox the text of txtYWLSH (the consolidation code in
// FrmManifest). False when nothing is printed for that opener.
bool BillPrintRequest(const QString &window, const QString &openerTag, const QString &openerCaption,
                      const QString &billNo, const QString &jobCode, const QString &jobBox, QString &category,
                      QString &keys);

// The print key: "请保存后打印" for a bill not yet saved, otherwise the
// request of BillPrintRequest handed to the print designer. True when the
// designer was started.
bool PrintBill(const QString &window, const QString &openerTag, const QString &openerCaption, const QString &billNo,
               const QString &jobCode, const QString &jobBox);

// The toolbar's extra print button Cmmd: "输出ManiFest" (FrmGuide,
// FrmManifest) prints the manifest, "提单加长打印" (FrmGuideSea) the long
// bill; both with the keys job box "," bill number. The bill number is not
// required.
bool BillExtraPrintRequest(const QString &window, const QString &billNo, const QString &jobBox, QString &category,
                           QString &keys);
bool PrintBillExtra(const QString &window, const QString &billNo, const QString &jobBox);

// Where the requests go: the print designer unless replaced. Returns the
// previous hand-off; an empty one restores the designer.
using BillPrintHandoff = std::function<bool(const QString &category, const QString &keys)>;
BillPrintHandoff setBillPrintHandoff(BillPrintHandoff handoff);

// The total line of the TOTAL button from the pieces box, the unit box and,
// in FrmGuideSea, the inner count box: "SAY TWENTY - FIVE(25) CARTONS(3)
// ONLY.". False, line untouched, when the pieces text is no number.
bool MakeBillTotalLine(const QString &window, const QString &pieces, const QString &unit, const QString &innerCount,
                       QString &line);

} // namespace vt::billparts
