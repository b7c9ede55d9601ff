#include "client/basedata/PortsAndLanes.h"

#include "client/basedata/BaseDataRoutines.h"

namespace vt::basedata {

const core::TableDef &Inf_Port::Table()
{
    using namespace core;
    static const TableDef def("Inf_Port", {
        {"PortID",   "char",       5, 0, false, "港口编号", "", Key},
        {"CName",    "varchar",  100, 0, true,  "中文名称"},
        {"EName",    "varchar",  100, 0, true,  "英文名称"},
        {"CouID",    "char",      10, 0, true,  "所属国家"},
        {"CityID",   "char",      10, 0, true,  "所在城市"},
        {"PortType", "bit",        1, 0, true},
        {"Remark",   "varchar",  200, 0, true},
        {"DelFlag",  "smallint",   5, 0, false, "", "0", NotLoaded},
    }, SoftDelete{"DelFlag", "1"});
    return def;
}

Inf_Port::Inf_Port() : Record(Table()) {}

core::SqlStatement Inf_Port::GetSql(const QString &portID) const { return selectWhere({{PortIDCol, portID}}); }

bool Inf_Port::GetInf_Port(Collection &coll, const QString &portID) { return loadInto(coll, GetSql(portID)); }

bool Inf_Port::SetCbo(QComboBox *cbo, Collection &coll)
{
    if (coll.isEmpty() && !GetInf_Port(coll))
        return false;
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
    return LookupSingleValue(QStringLiteral("SELECT CName FROM Inf_Port WHERE PortID = ?"), {portID},
                             QStringLiteral("CName"), QStringLiteral("港口资料有错误，存在重复港口号：") + portID);
}

const core::TableDef &Inf_Lane::Table()
{
    using namespace core;
    static const TableDef def("inf_lane", {
        {"LineID",      "varchar",   50, 0, false, "编号", "", Key},
        {"CName",       "varchar",  100, 0, true,  "中文名称"},
        {"EName",       "varchar",  100, 0, true,  "英文名称"},
        {"Remark",      "varchar",  200, 0, true,  "备注"},
        {"Flag",        "bit",        1, 0, false, "无效标志"},
        {"PageOrder",   "tinyint",    3, 0, false, "页排序"},
        {"PageVisable", "bit",        1, 0, false, "页可见"},
        {"DelFlag",     "smallint",   5, 0, false, "", "0", NotLoaded},
    }, SoftDelete{"DelFlag", "1"});
    return def;
}

Inf_Lane::Inf_Lane() : Record(Table()) {}

core::SqlStatement Inf_Lane::GetSql(const QString &lineID) const { return selectWhere({{LineIDCol, lineID}}); }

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

} // namespace vt::basedata
