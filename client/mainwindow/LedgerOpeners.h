#pragma once
// The general-ledger menu and tree entries: the chart of accounts and the
// voucher window.
namespace vt::mainwindow {

void registerLedgerOpeners();

} // namespace vt::mainwindow
