#pragma once
// The state drop-down of a business flow.
#include <QString>

class QComboBox;

namespace vt::core {

// Fills the combo with the live states of the flow in their order, item
// data the state's BFSID. Mode 0 leaves out the first state, 1 lists all,
// 2 lists all after "(全部)" (item data 0). False, with a message, when the
// flow has no live state or the states cannot be read.
bool FillStateCombo(QComboBox *combo, const QString &businessCode, int mode);

} // namespace vt::core
