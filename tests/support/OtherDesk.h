#pragma once
// A second desk inside a test program: the windows it opens and the writes
// it makes while a scope of it lives are another desk's, as those of a
// second running program are, so its commits are never the first desk's
// own work (whichever clerk is signed in).
#include "client/core/DeskWrites.h"
#include "client/core/Record.h"

#include <QStringList>

namespace vt::test {

inline int secondDesk()
{
    static const int desk = core::NewDesk();
    return desk;
}

// Acts as the second desk while it lives.
class AtSecondDesk : public core::DeskScope {
public:
    AtSecondDesk() : core::DeskScope(secondDesk()) {}
};

// Runs f as the second desk and gives its result.
template <class F>
auto atSecondDesk(F &&f)
{
    const AtSecondDesk at;
    return f();
}

// "OWN table key-column column=value": this desk's clerk writes the row
// through its record class, as his other window saves it. Empty when done,
// else why not.
inline QString saveAsOwnOtherWindow(const QString &what, const QString &key)
{
    struct AnyRecord : core::Record {
        explicit AnyRecord(const core::TableDef &def) : Record(def) {}
    };
    const QStringList parts = what.split(u' ');
    if (parts.size() != 4 || parts[0] != u"OWN")
        return QStringLiteral("not an own save: ") + what;
    for (const core::TableGetter get : core::registeredTables()) {
        const core::TableDef &def = get();
        if (def.name.compare(parts[1], Qt::CaseInsensitive) != 0)
            continue;
        AnyRecord r(def);
        // The key as stored, a blank it ends in included.
        r.dr = core::Record::ModeDefaults;
        const bool keySet = r.setValue(parts[2], key);
        r.dr = core::Record::ModeNormal;
        if (!keySet || !r.ReadStored())
            return QStringLiteral("not read: ") + r.lastError().message;
        if (!r.setValue(parts[3].section(u'=', 0, 0), parts[3].section(u'=', 1)) || !r.ObjToDb())
            return QStringLiteral("not saved: ") + r.lastError().message;
        return {};
    }
    return QStringLiteral("no record class: ") + parts[1];
}

} // namespace vt::test
