#pragma once
// The common look of a window when it loads: the program's icon, clear label
// backgrounds and date pickers in the highlight colours, and the window's
// caption from inf_HeadCaption.
#include <QIcon>
#include <QStyle>

class QWidget;

namespace vt::core {

void InitFormLook(QWidget *form);
void InitControlLook(QWidget *form);
// The style's standard icon, decoded once per process: windows that build
// their tool bars each time they open do not read the image files again.
QIcon StandardIcon(const QWidget *widget, QStyle::StandardPixmap which);

} // namespace vt::core
