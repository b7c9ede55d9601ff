#include "client/basedata/Inf_StandardCodedetail.h"

#include "client/basedata/BaseDataRoutines.h"

namespace vt::basedata {

const core::TableDef &Inf_StandardCodedetail::Table()
{
    using namespace core;
    // The server assigns CodeID; the class never writes it.
    static const TableDef def("Inf_StandardCodedetail", {
        //  name          type        len scale null   caption default flags
        {"CodeID",      "bigint",    19, 0, true,  "", "",  Identity},
        {"CodeType",    "varchar",  200, 0, false, "", "",  Key},
        {"CodeValue",   "varchar",  200, 0, false, "", "",  Key},
        {"CodeDesc",    "varchar",  200, 0, true},
        {"AppendValue", "varchar",   20, 0, true},
        {"SysFlag",     "bit",        1, 0, false},
        {"DelFlag",     "smallint",   5, 0, false, "", "0", NotLoaded},
    }, SoftDelete{"DelFlag", "1"});
    return def;
}

Inf_StandardCodedetail::Inf_StandardCodedetail() : Record(Table()) {}

core::SqlStatement Inf_StandardCodedetail::GetSql(const QString &codeType, const QString &codeValue) const
{
    return selectWhere({{CodeTypeCol, codeType}, {CodeValueCol, codeValue}});
}

bool Inf_StandardCodedetail::GetInf_StandardCodedetail(Collection &coll, const QString &codeType,
                                                       const QString &codeValue)
{
    return loadInto(coll, GetSql(codeType, codeValue));
}

bool Inf_StandardCodedetail::SetCbo(QComboBox *cbo, Collection &coll)
{
    if (coll.isEmpty() && !GetInf_StandardCodedetail(coll))
        return false;
    QStringList texts;
    for (const auto &code : coll)
        texts << code.CodeValue();
    AddComboTexts(cbo, texts, false);
    return true;
}

bool Inf_StandardCodedetail::SetStandardCodeCbo(QComboBox *cbo, Collection &coll, const QString &codeType)
{
    if (!GetInf_StandardCodedetail(coll, codeType))
        return false;
    QStringList texts;
    for (const auto &code : coll)
        texts << code.CodeValue();
    AddComboTexts(cbo, texts, true);
    return true;
}

QString Inf_StandardCodedetail::cmnGetID(const QString &codeType, const QString &codeValue)
{
    return LookupSingleValue(QStringLiteral("SELECT CodeID FROM Inf_StandardCodedetail WHERE CodeType = ? AND CodeValue = ?"),
                             {codeType, codeValue}, QStringLiteral("CodeID"),
                             QStringLiteral("标准代码设置有错误，存在重复中文名:") + codeValue);
}

QString Inf_StandardCodedetail::cmnGetCodeValue(const QString &codeID)
{
    // An empty number matches no code, as it did when '' read as 0.
    if (codeID.trimmed().isEmpty())
        return {};
    return LookupSingleValue(QStringLiteral("SELECT CodeValue FROM Inf_StandardCodedetail WHERE CodeID = ?"), {codeID},
                             QStringLiteral("CodeValue"), QStringLiteral("标准代码有错误，存在重复：") + codeID);
}

} // namespace vt::basedata
