#pragma once
// The rights-module codes of the main window's lists (they double as the
// lists' layout names and tags) and the navigation-tree keys that open them.
#include <QString>

namespace vt::mainwindow::modules {

// Job lists.
inline const QString AirExport = QStringLiteral("00010020");
inline const QString AirImport = QStringLiteral("00080005");
inline const QString SeaExport = QStringLiteral("00210020");
inline const QString SeaImport = QStringLiteral("00280005");
// Bill-of-lading lists.
inline const QString AirExportBills = QStringLiteral("00010055");
inline const QString SeaExportBills = QStringLiteral("00210055");
// Fee and settlement lists.
inline const QString FeeList = QStringLiteral("00070005");
inline const QString AccountList = QStringLiteral("00070010");
inline const QString FeeAudit = QStringLiteral("00070015");
// Lists named by their layout only.
inline const QString InvoiceList = QStringLiteral("frmInvoiceSearch_Grid1");
inline const QString ExpenseList = QStringLiteral("frmExpenseSearch_Grid1");
inline const QString AmortizeList = QStringLiteral("frmAmortizeHistory3_Grid1");
inline const QString AccountSelectLayout = QStringLiteral("frmAccSelect_Grid1");
inline const QString BillListLayout = QStringLiteral("frmCZSQL_Grid1");
// The flow whose states the bill lists filter by.
inline const QString BillFlow = QStringLiteral("00010055");

} // namespace vt::mainwindow::modules

namespace vt::mainwindow::treekeys {

inline const QString AirExport = QStringLiteral("C0101");
inline const QString AirImport = QStringLiteral("C0201");
inline const QString SeaExport = QStringLiteral("C1101");
inline const QString SeaImport = QStringLiteral("C1201");
inline const QString FeeList = QStringLiteral("H0103");
inline const QString AccountList = QStringLiteral("H0105");
inline const QString InvoiceList = QStringLiteral("H0106");
inline const QString ExpenseList = QStringLiteral("H0111");
inline const QString AmortizeList = QStringLiteral("H0113");
inline const QString Consolidation = QStringLiteral("C13");
inline const QString AirExportBills = QStringLiteral("C0102");
inline const QString SeaExportBills = QStringLiteral("C1102");

} // namespace vt::mainwindow::treekeys
