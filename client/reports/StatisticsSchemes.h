#pragma once
// The statistics schemes each window knows by name: how a scheme sets up the
// entity boxes when it is chosen, what it refuses and which parameter slots
// it fills when it runs. A scheme not named here runs with the common slots.
#include <QString>
#include <QStringList>
#include <vector>

namespace vt::reports {

enum class StatKind { Volume, Profit, Finance };

// What the first entity box offers after a scheme is chosen.
enum class EntityItems {
    Reset,            // the common reset only
    Mode,             // the mode placeholder ("单一" or "全部") alone, chosen
    Single,           // "单一" alone, chosen
    ModeUsers,        // the placeholder, then every user; the placeholder chosen
    ModeUsersShowAll, // the placeholder, then every user; the text "全部"
    SingleUsers,      // "单一", then every user; "单一" chosen
    ResetUsers,       // the reset's "全部", then every user; "全部" chosen
    Department,       // no items; the department of the business type
    PortAreas,        // detail: the live port areas, none chosen; summary: "全部" alone
    ResetChosen,      // the reset's "全部" chosen; a goods name may be typed
    NoItems,          // no items, nothing chosen
    ModeDisabled,     // the placeholder alone, chosen, the box disabled
    AllDisabled,      // no items, the text "全部", the box disabled
    JobStates,        // "全部" and the air-export job states
};

// The lookup kind of a binder; None makes no binder.
enum class Lookup { None = -1, Port = 0, Customer = 1, Lane = 2 };

struct SchemeSetup {
    QStringList names;
    EntityItems items = EntityItems::Reset;
    QString label;             // caption of the first box; empty leaves it
    Lookup lookup1 = Lookup::None;
    bool hideFirst = false;    // the first box, its label and button hidden
    bool hideButton1 = false;  // only the first button hidden
    Lookup lookup2 = Lookup::None; // a second box is shown when set
    QString label2;
};

enum class EntityCheck {
    Never,
    Chosen,              // refuses "单一" and an empty box
    PartyCode,           // refuses "单一" without a picked code
    DetailPartyCode,     // the same, in detail mode only
};

enum class SlotValue {
    CodeOrAll1,   // "*" for "全部", else the first box's code
    TextOrAll1,   // "*" for "全部", else the first box's text
    CodeOrAll2,   // "*" when the second box shows "全部", else its code
    All,          // "*"
    ModeWord,     // "明细" or "汇总"
};

struct SlotRule {
    int slot;
    SlotValue value;
};

struct RunRule {
    QStringList names;
    EntityCheck check = EntityCheck::Never;
    QString refusal;
    QString secondRefusal; // when the second box shows "单一"
    std::vector<SlotRule> fills;
    bool firstShowsAll = false; // the first box is set to "全部"
};

// What the entity boxes hold when a run starts.
struct EntityState {
    QString text1, code1, text2, code2;
    bool detail = false;
};

inline const QString kAll = QStringLiteral("全部");
inline const QString kSingle = QStringLiteral("单一");

const SchemeSetup *FindSchemeSetup(StatKind kind, const QString &scheme);
const RunRule *FindRunRule(StatKind kind, const QString &scheme);

// Checks the boxes by the scheme's rule and fills its slots; returns the
// refusal, empty when the run may go on. firstShowsAll is left to the caller.
QString ApplyRunRule(const RunRule &rule, const EntityState &state, QStringList &values);

// The department of a business type: "海运出口" gives "海运出口部"; a type
// that names no single transport and direction gives "".
QString DepartmentOfBusiness(const QString &transport, const QString &direction);
// The date kind of a business type: "到港日期" for air import, else the
// window's own entry.
QString DateKindOfBusiness(const QString &transport, const QString &direction, const QString &own);
// The business type a run filters by and its header names: the transport and
// the direction the window shows, each left out when it is 全部 ("海运出口",
// "海运", "进口"), "全部" when both are. Every layout filters the job type by
// it (g.ywlx like '%' || :CS_19 || '%').
QString BusinessTypeOfRun(const QString &transport, const QString &direction);

} // namespace vt::reports
