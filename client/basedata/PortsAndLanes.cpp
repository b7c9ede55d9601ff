/*
 * Reads ports and lanes by code or as whole lists, and translates between their codes and Chinese
 * names. For both classes GetSql builds the statement and the list method loads it into the
 * caller's collection; the static lookups work without one. Inf_Lane defines no table of its own
 * here, since its columns and constructor come from grid::Inf_Lane.
 */
#include "client/basedata/PortsAndLanes.h"
#include "client/core/ErrorReport.h"

#include "client/basedata/BaseDataRoutines.h"

namespace vt::basedata {

const core::TableDef &Inf_Port::Table()
{
    static const core::TableDef def("Inf_Port", Columns, core::SoftDelete{"DelFlag", "1"});
    return def;
}

Inf_Port::Inf_Port() : Record(Table()) {}

core::SqlStatement Inf_Port::GetSql(const QString &portID) const { return selectWhere({{PortIDCol, portID}}); }

bool Inf_Port::GetInf_Port(Collection &coll, const QString &portID) { return loadInto(coll, GetSql(portID)); }

bool Inf_Port::SetCbo(QComboBox *cbo, Collection &coll)
{
    // A filled collection is not read again, so it may be shared between boxes but does not show
    // ports added since.
    if (coll.isEmpty() && !GetInf_Port(coll)) {
        core::ShowRecordError(*this);
        return false;
    }
    QStringList texts;
    for (const auto &p : coll)
        texts << p.CName();
    AddComboTexts(cbo, texts, false);
    return true;
}

QString Inf_Port::cmnGetPortID(const QString &name)
{
    return LookupSingleValue(QStringLiteral("SELECT PortID FROM Inf_Port WHERE CName = ?"), {name},
                             QStringLiteral("PortID"), QStringLiteral("港口资料有错误，存在重复中文名:") + name);
}

QString Inf_Port::cmnGetPortName(const QString &portID)
{
    // The query has no DelFlag condition, so it also matches a port that is flagged deleted.
    return LookupSingleValue(QStringLiteral("SELECT CName FROM Inf_Port WHERE PortID = ?"), {portID},
                             QStringLiteral("CName"), QStringLiteral("港口资料有错误，存在重复港口号：") + portID);
}

core::SqlStatement Inf_Lane::GetSql(const QString &lineID) const { return selectWhere({{LineIDCol, lineID}}); }

// With lineID left empty the statement is not narrowed to one lane; with a code, coll receives
// that lane alone.
bool Inf_Lane::Getinf_lane(Collection &coll, const QString &lineID) { return loadInto(coll, GetSql(lineID)); }

QString Inf_Lane::cmnGetID(const QString &name)
{
    return LookupSingleValue(QStringLiteral("SELECT LineID FROM inf_lane WHERE CName = ?"), {name},
                             QStringLiteral("LineID"), QStringLiteral("资料有错误，存在重复中文名:") + name);
}

QString Inf_Lane::cmnGetName(const QString &lineID)
{
    return LookupSingleValue(QStringLiteral("SELECT CName FROM inf_lane WHERE LineID = ?"), {lineID},
                             QStringLiteral("CName"), QStringLiteral("资料有错误，存在重复记录:") + lineID);
}

VT_REGISTER_RECORD_TABLE(Inf_Port)

} // namespace vt::basedata
