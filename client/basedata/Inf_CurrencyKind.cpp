/*
 * Turns currency codes into Chinese names and back, and loads currencies into one object, a
 * collection or a combo box. Single and list reads build their statement with selectWhere, while
 * the two static lookups bring their own one-column query and the warning text for a duplicate.
 * The combo filler keeps a collection that already has rows, so several boxes can share one load.
 */
#include "client/basedata/Inf_CurrencyKind.h"
#include "client/core/ErrorReport.h"

#include "client/basedata/BaseDataRoutines.h"
#include "client/core/DbRoutines.h"

namespace vt::basedata {

const core::TableDef &Inf_CurrencyKind::Table()
{
    static const core::TableDef def("Inf_CurrencyKind", Columns);
    return def;
}

Inf_CurrencyKind::Inf_CurrencyKind() : Record(Table()) {}

bool Inf_CurrencyKind::Insert(Inf_CurrencyKind &obj) { return insertObject(obj); }

bool Inf_CurrencyKind::GetInf_CurrencyKindByID(const QString &curID, Inf_CurrencyKind &obj)
{
    // A blank code ends here without a query, and obj is left as it was, just as when no row is
    // found.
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
    // Rows loaded earlier are shown as they are; pass an empty collection to read the table again.
    if (coll.isEmpty() && !getInf_CurrencyKind(coll)) {
        core::ShowRecordError(*this);
        return false;
    }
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

VT_REGISTER_RECORD_TABLE(Inf_CurrencyKind)

} // namespace vt::basedata
