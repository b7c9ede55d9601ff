/*
 * Reads the typed code lists and fills combo boxes from them, and translates between a code's
 * number and its text. Both combo fillers go through GetInf_StandardCodedetail, which runs the
 * statement GetSql builds; they differ in when they load and in whether an empty item is offered.
 * The static lookups query the table directly and need no loaded collection.
 */
#include "client/basedata/Inf_StandardCodedetail.h"
#include "client/core/ErrorReport.h"

#include "client/basedata/BaseDataRoutines.h"

namespace vt::basedata {

// The definition is built once, on the first call, and then shared by every object; its SoftDelete
// entry turns a delete into setting DelFlag to 1.
const core::TableDef &Inf_StandardCodedetail::Table()
{
    // The server assigns CodeID; the class never writes it.
    static const core::TableDef def("Inf_StandardCodedetail", Columns, core::SoftDelete{"DelFlag", "1"});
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
    if (coll.isEmpty() && !GetInf_StandardCodedetail(coll)) {
        core::ShowRecordError(*this);
        return false;
    }
    QStringList texts;
    for (const auto &code : coll)
        texts << code.CodeValue();
    AddComboTexts(cbo, texts, false);
    return true;
}

bool Inf_StandardCodedetail::SetStandardCodeCbo(QComboBox *cbo, Collection &coll, const QString &codeType)
{
    // The load runs even when coll has rows, because they may belong to another type: a collection
    // filled for A1001 and then given to SetModeCbo is read again for A1000.
    if (!GetInf_StandardCodedetail(coll, codeType)) {
        core::ShowRecordError(*this);
        return false;
    }
    QStringList texts;
    for (const auto &code : coll)
        texts << code.CodeValue();
    AddComboTexts(cbo, texts, true);
    return true;
}

QString Inf_StandardCodedetail::cmnGetID(const QString &codeType, const QString &codeValue)
{
    // The type is part of the condition because the same text may stand under several types.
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

VT_REGISTER_RECORD_TABLE(Inf_StandardCodedetail)

} // namespace vt::basedata
