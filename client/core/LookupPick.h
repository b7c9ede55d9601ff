#pragma once
// The values a lookup dialog hands back to the window that opened it. The
// lookup dialogs own it (they empty it when they open and fill it on a
// pick); the opener reads it through picked() after the dialog closed.
#include <QString>

namespace vt::core {

// The five boxes of the small lookup dialog at the moment of a pick.
struct PickedRecordValues {
    bool IsPicked = false;
    QString Code, CName, EName, CJName, EJName;
};

struct LookupPick {
    QString code;
    QString text;
    PickedRecordValues record;
    void clear() { *this = LookupPick(); }
};

// The last pick, for reading.
const LookupPick &picked();
// The pick, for the lookup dialogs that fill it.
LookupPick &editPicked();

} // namespace vt::core
