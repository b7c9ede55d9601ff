/*
 * Saves and deletes numbering rules in inf_autoiddetail, tells whether a type has another rule in
 * use, and keeps the stored preview in step with the rule. SaveRule works in one transaction: it
 * takes the server's day, sets the period key, then inserts the rule or writes its differences.
 * For a loaded rule that changed, refreshPreview then reads the row again inside that transaction
 * and rewrites the preview. DeleteNumberingRule locks the row before comparing it with what the
 * list showed. Leaving either one before the commit rolls the work back, with the reason in
 * lastError() or in the caller's error.
 */
#include "client/core/NumberingRules.h"

#include "client/core/LoginSession.h"
#include "client/core/Numbering.h"

#include <QDateTime>
#include <algorithm>

namespace vt::core {

const TableDef &Inf_AutoIDDetail::Table()
{
    static const TableDef def("Inf_AutoIDDetail", Columns);
    return def;
}

Inf_AutoIDDetail::Inf_AutoIDDetail() : Record(Table()) {}

// On 2024-03-07 method 1 gives "2024", 2 gives "03" and 3 gives "07". A method outside these three
// gets the same empty key as '0'.
QString IDModeKeyFor(const QString &mode, const QDate &date)
{
    const QString m = mode.trimmed();
    if (m == QLatin1String("1"))
        return date.toString(QStringLiteral("yyyy"));
    if (m == QLatin1String("2"))
        return date.toString(QStringLiteral("MM"));
    if (m == QLatin1String("3"))
        return date.toString(QStringLiteral("dd"));
    return QString();
}

std::optional<bool> HasOtherRuleInUse(const QString &idType, const QString &exceptIDID, db::DbError *error)
{
    if (!IsConnected()) {
        if (error)
            *error = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开")};
        return std::nullopt;
    }
    bool ok = false;
    // Text that is no number counts as 0, so the query then leaves out at most a row numbered 0.
    const int except = exceptIDID.trimmed().toInt(&ok);
    const QVariant n = Db().scalar(QStringLiteral("SELECT count(*) FROM inf_autoiddetail "
                                                  "WHERE idtype = ? AND nullity = 0 AND idid <> ?"),
                                   {idType, ok ? except : 0});
    // count(*) returns a row even when nothing matches, so an invalid value means the query
    // failed, not that no rule is in use.
    if (!n.isValid()) {
        if (error)
            *error = Db().lastError();
        return std::nullopt;
    }
    return n.toLongLong() > 0;
}

bool Inf_AutoIDDetail::SaveRule(const Inf_AutoIDDetail *loaded)
{
    if (!IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return false;
    }
    db::Transaction tx(Db());
    if (!tx.started()) {
        setError(Db().lastError().code, Db().lastError().message);
        return false;
    }
    // localtimestamp is the start time of this transaction on the server. The period key and the
    // preview so use the same day, whatever the desk's clock says or however long the save takes.
    const QVariant now = Db().scalar(QStringLiteral("SELECT localtimestamp"));
    if (!now.isValid()) {
        setError(Db().lastError().code, Db().lastError().message);
        return false;
    }
    const QDate day = now.toDateTime().date();
    // A new rule counts from the day it is saved; a loaded one moves to the
    // current period only when its method or its counter is written.
    if (!loaded || IDMode() != loaded->IDMode() || IDCounter() != loaded->IDCounter()) {
        // dr belongs to the caller's object, so it is changed for this one setter only and put
        // back.
        const qint16 mode = dr;
        dr = ModeDefaults;
        setIDModeKey(IDModeKeyFor(IDMode(), day));
        dr = mode;
    }
    // A loaded row without a number cannot be found again for an update, so it is saved as a new
    // rule.
    if (loaded && loaded->IDID().trimmed().isEmpty())
        loaded = nullptr;
    // A save that writes nothing leaves the row as it is, preview and all.
    const bool writes = !loaded || !WritesNothing(loaded);
    if (!(loaded ? ObjToDb(*this, loaded) : insertObject(*this))) {
        if (lastError().code == kDeletedElsewhere)
            setError(kDeletedElsewhere, QStringLiteral("此规则已不存在，可能已被删除。\n本次保存未写入。"));
        return false; // rolled back on leaving
    }
    // currval answers for this session alone, so a rule another desk inserts at the same moment
    // cannot give its number here. It has to follow the insert: without a draw in the session it
    // raises an error.
    if (!loaded) {
        // The number this insert drew, known before the commit: a save whose
        // commit answer is lost still names the rule it wrote.
        const QVariant id = Db().scalar(QStringLiteral("SELECT currval(pg_get_serial_sequence('inf_autoiddetail', 'idid'))"));
        if (!id.isValid())
            return failWithDbError();
        const qint16 mode = dr;
        dr = ModeDefaults;
        setIDID(id.toString());
        dr = mode;
    }
    // A new rule keeps the preview it was inserted with. When the refresh fails, the rule's own
    // change is rolled back with it.
    if (loaded && writes && !refreshPreview(day))
        return false;
    if (!tx.commit()) {
        setError(Db().lastError().code, Db().lastError().message);
        return false;
    }
    return true;
}

bool Inf_AutoIDDetail::refreshPreview(const QDate &day)
{
    const SqlStatement st = selectWhere({{IDIDCol, IDID().trimmed()}});
    auto rs = Db().query(st.text, st.params);
    if (!rs)
        return failWithDbError();
    if (rs->eof())
        return true;
    Inf_AutoIDDetail stored;
    stored.Db2Obj(*rs);
    const qint64 next = stored.IDCounter().trimmed().toLongLong() + 1;
    // The width grows with the number, so the counter is never longer than the padding. Counter 41
    // with MaxValue 4 gives next 42 and width 4, shown as 0042; counter 9999 gives 10000 and width
    // 5.
    const int width = std::max(stored.MaxValue().trimmed().toInt(), int(QString::number(next).size()));
    const QString preview = ExpandIDRule(stored.IDRule(), next, width, width, day, QStringLiteral("TC"));
    if (preview == stored.IDPreview())
        return true;
    // stored stays untouched as the base of the comparison, so the preview is the one column that
    // differs and gets written.
    Inf_AutoIDDetail write = stored;
    write.dr = ModeDefaults;
    write.setIDPreview(preview);
    write.dr = ModeNormal;
    if (ObjToDb(write, &stored))
        return true;
    // The failure was recorded on the local copy; the caller reads lastError() of this object.
    setError(write.lastError().code, write.lastError().message);
    return false;
}

bool DeleteNumberingRule(const QString &idid, const QString &shownRule, db::DbError *error)
{
    const auto fail = [error](const QString &code, const QString &message) {
        if (error)
            *error = {code, message};
        return false;
    };
    if (!IsConnected())
        return fail(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
    // The rule as the list showed it, locked until it is gone.
    db::Transaction tx(Db());
    if (!tx.started())
        return fail(Db().lastError().code, Db().lastError().message);
    // The lock keeps another desk from putting the rule in use or changing its text between these
    // checks and the delete. An idid that is no integer fails in the cast and comes back as a
    // database error.
    auto rs = Db().query(QStringLiteral("SELECT idrule, nullity FROM inf_autoiddetail WHERE idid = CAST(? AS integer) FOR UPDATE"),
                         {idid.trimmed()});
    if (!rs)
        return fail(Db().lastError().code, Db().lastError().message);
    if (rs->recordCount() == 0)
        return fail(kDeletedElsewhere, QStringLiteral("此规则已不存在，可能已被删除。"));
    rs->moveFirst();
    // Nullity 0 is the rule in use.
    if (rs->value(1).toInt() == 0)
        return fail(kChangedElsewhere, QStringLiteral("此规则已被其他用户设为当前使用的规则，不能删除！"));
    if (rs->value(0).toString().trimmed() != shownRule.trimmed())
        return fail(kChangedElsewhere, QStringLiteral("以下内容已被其他用户修改：规则字串\n本次删除未执行，请重新载入后再操作。"));
    Inf_AutoIDDetail rule;
    if (!rule.DeleteByID({idid.trimmed()}))
        return fail(rule.lastError().code, rule.lastError().message);
    if (!tx.commit())
        return fail(Db().lastError().code, Db().lastError().message);
    return true;
}

VT_REGISTER_RECORD_TABLE(Inf_AutoIDDetail)

} // namespace vt::core
