#pragma once
// A window-modal dialog that work runs under (a progress dialog) is shown
// through here, without a loop of its own, as every modal window goes
// through runModal: a test's hook sees it and may press its buttons
// (cancel) instead. A QProgressDialog with a minimum duration is left to
// show itself after it.
#include <functional>

class QDialog;

namespace vt::ui {

void showWhileWorking(QDialog &dialog);
using WorkingHook = std::function<void(QDialog &)>;
WorkingHook setWorkingHook(WorkingHook hook);

} // namespace vt::ui
