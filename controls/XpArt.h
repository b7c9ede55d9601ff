#pragma once
// The pictures of the XP-style controls, drawn once in code and cached.
#include <QColor>
#include <QPixmap>

namespace vt::controls::art {

// Caption colour of a disabled control.
inline const QColor kDisabledCaption(161, 161, 146);

// The Shift argument of the key and mouse events: 1 Shift, 2 Ctrl, 4 Alt.
inline int shiftBits(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// Drop button of the edit box, 13 x 14: at rest or, lighter, hot.
const QPixmap &dropButton(bool hot);

// Command button faces: one strip of 90 x 21, five cells of 18 x 21
// (normal, pressed, disabled, hot, default).
const QPixmap &commandStrip();
inline constexpr int kCommandCellWidth = 18;
inline constexpr int kCommandCellHeight = 21;

// Check box cell 0..11 (16 x 16): 4 x value + look, look 0 normal, 1 hot,
// 2 pressed, 3 disabled; values unchecked, checked, mixed.
const QPixmap &checkBoxCell(int index);

// Option button image 0..7 (13 x 13): 4 x (value ? 1 : 0) + look.
const QPixmap &radioImage(int index);

} // namespace vt::controls::art
