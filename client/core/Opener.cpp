/*
 * Shows the one fixed notice for a missing feature, as an information box.
 */
#include "client/core/Opener.h"

#include "platform/ui/Messages.h"

namespace vt::core {

void ShowNotInThisVersion()
{
    ui::showMessage(kNotInThisVersionText, ui::Icon::Information, ui::kDefaultTitle);
}

} // namespace vt::core
