#pragma once
// The common look of a window when it loads: the program's icon, clear label
// backgrounds and date pickers in the highlight colours, and the window's
// caption from inf_HeadCaption.
class QWidget;

namespace vt::core {

void InitFormLook(QWidget *form);
void InitControlLook(QWidget *form);

} // namespace vt::core
