#include "client/basedata/Inf_CurrencyKind.h"

#include "client/basedata/BaseDataRoutines.h"
#include "client/core/DbRoutines.h"

namespace vt::basedata {

const core::TableDef &Inf_CurrencyKind::Table()
{
    using namespace core;
    static const TableDef def("Inf_CurrencyKind", {
        {"CurID",       "varchar",  10, 0, false, "", "", Key},
        {"CName",       "varchar", 100, 0, false},
        {"EName",       "varchar", 100, 0, false},
        {"StandardCur", "bit",       1, 0, false},
    });
    return def;
}

Inf_CurrencyKind::Inf_CurrencyKind() : Record(Table()) {}

namespace {
// A flag never set counts as 0, as '' did for a bit column.
QString currencyFlag(const QString &v) { return v.isEmpty() ? QStringLiteral("0") : v; }
} // namespace

bool Inf_CurrencyKind::Insert(const Inf_CurrencyKind &obj)
{
    return RunBaseDataStatement(
        QStringLiteral("INSERT INTO Inf_CurrencyKind (CurID, CName, EName, StandardCur) VALUES (?, ?, ?, ?)"),
        {NonNullText(obj.CurID()), NonNullText(obj.CName()), NonNullText(obj.EName()), currencyFlag(obj.StandardCur())});
}

bool Inf_CurrencyKind::Update(const Inf_CurrencyKind &obj)
{
    return RunBaseDataStatement(
        QStringLiteral("UPDATE Inf_CurrencyKind SET CName = ?, EName = ?, StandardCur = ? WHERE CurID = ?"),
        {NonNullText(obj.CName()), NonNullText(obj.EName()), currencyFlag(obj.StandardCur()), NonNullText(obj.CurID())});
}

bool Inf_CurrencyKind::GetInf_CurrencyKindByID(const QString &curID, Inf_CurrencyKind &obj)
{
    if (curID.trimmed().isEmpty())
        return false;
    const core::SqlStatement st = selectWhere({{CurIDCol, curID}});
    core::clsRecordSet holder;
    if (!holder.getRecordSet(st.text, st.params) || holder.Rs->eof())
        return false;
    return obj.Db2Obj(*holder.Rs);
}

bool Inf_CurrencyKind::getInf_CurrencyKind(Collection &coll)
{
    return loadInto(coll, selectWhere({}));
}

bool Inf_CurrencyKind::SetCurrencyKindCbo(QComboBox *cbo, Collection &coll)
{
    if (coll.isEmpty() && !getInf_CurrencyKind(coll))
        return false;
    QStringList texts;
    for (const auto &c : coll)
        texts << c.EName();
    AddComboTexts(cbo, texts, true);
    return true;
}

QString Inf_CurrencyKind::cmnGetID(const QString &cname)
{
    return LookupSingleValue(QStringLiteral("SELECT CurID AS CodeID FROM Inf_CurrencyKind WHERE CName = ?"), {cname},
                             QStringLiteral("CodeID"), QStringLiteral("币种有错误，存在重复中文名:") + cname);
}

QString Inf_CurrencyKind::cmnGetCName(const QString &curID)
{
    return LookupSingleValue(QStringLiteral("SELECT CName FROM Inf_CurrencyKind WHERE CurID = ?"), {curID},
                             QStringLiteral("CName"), QStringLiteral("币种有错误，存在重复参与者号：") + curID);
}

} // namespace vt::basedata
