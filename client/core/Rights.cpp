#include "client/core/Rights.h"

#include "client/core/DeskWrites.h"
#include "client/core/JobLock.h"
#include "client/core/LoginSession.h"
#include "platform/ui/Messages.h"

#include <QHash>

namespace vt::core {
namespace {

const QString kFinished = QStringLiteral("已结束");
const QString kCancelled = QStringLiteral("已取消");

// The current user's live rights strings by upper-cased module code, one
// entry per role that has a string.
struct RightsCache {
    bool loaded = false;
    QString userId;
    QList<int> roles;
    QHash<QString, QStringList> strings;
};

RightsCache &rightsCache()
{
    static RightsCache cache;
    return cache;
}

// Set when a rights or state read failed and said so: the refusal that
// follows is then not said a second time.
bool g_readFailureShown = false;

// Why the last check refused, for the refusal a window shows.
struct LastRefusal {
    enum Kind { None, NoRight, JobState, JobLocked, JobBusiness, ReadFailed } kind = None;
    QString job, state; // for JobBusiness, state holds the job's business type
};
LastRefusal g_lastRefusal;

void refusedFor(LastRefusal::Kind kind, const QString &job = {}, const QString &state = {})
{
    g_lastRefusal = {kind, job.trimmed(), state};
}

void showRightsError(const QString &text, const QString &title = ui::kDefaultTitle)
{
    g_readFailureShown = true;
    ui::showMessage(text, ui::Icon::Warning, title);
}

QString roleArray(const QList<int> &roles)
{
    QStringList parts;
    for (int r : roles)
        parts << QString::number(r);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The job's state name; failed (and said) when it cannot be read. A job
// without a master row has none.
QString readJobState(const QString &jobNumber, bool &failed)
{
    failed = false;
    if (!IsConnected()) {
        showRightsError(QStringLiteral("数据库未连接"), QString());
        failed = true;
        return {};
    }
    auto rs = Db().query(QStringLiteral("SELECT gzhztmc FROM a_gzzb WHERE ywlsh = ?"), {jobNumber});
    if (!rs) {
        showRightsError(Db().lastError().message, QString());
        failed = true;
        return {};
    }
    return rs->eof() ? QString() : rs->text(QStringLiteral("gzhztmc")).trimmed();
}

// Loads the cache for the current user; false (and a message) when it
// cannot be read, so that the caller refuses.
bool loadRights()
{
    // A role withdrawn, a role's rights or a user's roles changed: read
    // again once the change is known stored, whoever wrote it.
    static const bool following = [] {
        ForgetAfterWritesTo({QStringLiteral("inf_user"), QStringLiteral("inf_role"), QStringLiteral("inf_role_mode")},
                            [] { ResetRightsCache(); });
        return true;
    }();
    Q_UNUSED(following);
    RightsCache &c = rightsCache();
    if (c.loaded && c.userId == core::login().userId)
        return true;
    c = RightsCache();
    if (!IsConnected()) {
        showRightsError(QStringLiteral("数据库未连接"));
        return false;
    }
    auto user = Db().query(QStringLiteral("SELECT rolecode FROM inf_user WHERE nullity = 1 AND userid = ?"),
                           {core::login().userId});
    if (!user) {
        showRightsError(Db().lastError().message);
        return false;
    }
    RightsCache fresh;
    fresh.userId = core::login().userId;
    if (!user->eof())
        fresh.roles = SplitRoleCode(user->text(QStringLiteral("rolecode")));
    if (!fresh.roles.isEmpty()) {
        auto rows = Db().query(QStringLiteral("SELECT rolecodeid, modecode, cmdcode FROM inf_role_mode "
                                              "WHERE yx = 1 AND rolecodeid = ANY (CAST(? AS integer[])) "
                                              "ORDER BY modecode, rolecodeid"),
                               {roleArray(fresh.roles)});
        if (!rows) {
            showRightsError(Db().lastError().message);
            return false;
        }
        for (; !rows->eof(); rows->moveNext()) {
            const QString cmd = rows->text(QStringLiteral("cmdcode"));
            if (!cmd.isEmpty())
                fresh.strings[rows->text(QStringLiteral("modecode")).toUpper()] << cmd;
        }
    }
    fresh.loaded = true;
    c = std::move(fresh);
    return true;
}

// A finished or cancelled job refuses every right.
bool refusedByState(const QString &jobNumber, const QString &state)
{
    if (state != kFinished && state != kCancelled)
        return false;
    refusedFor(LastRefusal::JobState, jobNumber, state);
    return true;
}

// A job its business's rule has locked only for a user who may change
// locked jobs.
bool allowedDespiteRule(const QString &jobNumber, bool lockedByRule)
{
    if (!lockedByRule)
        return true;
    if (HasCmdRight(kJobLockModule, kJobLockOverride))
        return true;
    if (g_lastRefusal.kind != LastRefusal::ReadFailed)
        refusedFor(LastRefusal::JobLocked, jobNumber);
    return false;
}

// A job of a business whose module the user holds no right of is not the
// user's to work on, whatever the command's own module: the fee, bill,
// quotation or statement windows reach every business's jobs. A type that
// names no business refuses too.
bool allowedByBusiness(const QString &jobNumber, const QString &type)
{
    const QString module = BusinessModuleOfType(type);
    if (!module.isEmpty() && HasModuleRight(module))
        return true;
    if (g_readFailureShown)
        refusedFor(LastRefusal::ReadFailed);
    else
        refusedFor(LastRefusal::JobBusiness, jobNumber, type.trimmed());
    return false;
}

// The business half of the job rule alone: a stored job of a business the
// user works in; a job not stored has none to ask.
bool jobBusinessAllows(const QString &jobNumber)
{
    if (!IsConnected()) {
        showRightsError(QStringLiteral("数据库未连接"), QString());
        refusedFor(LastRefusal::ReadFailed);
        return false;
    }
    auto rs = Db().query(QStringLiteral("SELECT ywlx FROM a_gzzb WHERE ywlsh = ?"), {jobNumber});
    if (!rs) {
        showRightsError(Db().lastError().message, QString());
        refusedFor(LastRefusal::ReadFailed);
        return false;
    }
    return rs->eof() || allowedByBusiness(jobNumber, rs->text(QStringLiteral("ywlx")));
}

// A job may be worked on: of a business the user works in, open by its
// state and not locked by its business's rule (unless the user may change
// locked jobs). A job not stored has none of these to ask.
bool jobAllowsRights(const QString &jobNumber)
{
    // The job's business, state and lock rule in one round trip.
    if (!IsConnected()) {
        showRightsError(QStringLiteral("数据库未连接"), QString());
        refusedFor(LastRefusal::ReadFailed);
        return false;
    }
    auto rs = Db().query(QStringLiteral("SELECT g.gzhztmc, b_joblocked(?), g.ywlx, g.ywlsh IS NOT NULL"
                                        " FROM (SELECT 1) one LEFT JOIN a_gzzb g ON g.ywlsh = ?"),
                         {jobNumber, jobNumber});
    if (!rs || rs->eof()) {
        showRightsError(Db().lastError().message, QString());
        refusedFor(LastRefusal::ReadFailed);
        return false;
    }
    rs->moveFirst();
    if (rs->at(0, 3).toBool() && !allowedByBusiness(jobNumber, rs->at(0, 2).toString()))
        return false;
    if (refusedByState(jobNumber, rs->at(0, 0).toString().trimmed()))
        return false;
    return allowedDespiteRule(jobNumber, rs->at(0, 1).toBool());
}

} // namespace

void ShowNoRight()
{
    // The rights read that just failed has said why (a stopped server): the
    // refusal is not a second message of the same press.
    if (g_readFailureShown)
        return;
    ui::showMessage(kNoRightText, ui::Icon::Warning, QString());
}

void ResetRightsCache()
{
    rightsCache() = RightsCache();
}

QList<int> SplitRoleCode(const QString &roleCode)
{
    QList<int> roles;
    const QStringList parts = roleCode.trimmed().split(QLatin1Char(';'));
    for (const QString &part : parts) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok && !roles.contains(id))
            roles << id;
    }
    return roles;
}

bool IsJobOpen(const QString &jobNumber, bool *readFailed)
{
    bool failed = false;
    const QString state = readJobState(jobNumber, failed);
    if (readFailed)
        *readFailed = failed;
    return !failed && state != kFinished && state != kCancelled;
}

QString RefusalText()
{
    switch (g_lastRefusal.kind) {
    case LastRefusal::ReadFailed:
        return {};
    case LastRefusal::JobState:
        return QStringLiteral("工作号 %1 的状态为“%2”，不能进行此操作！").arg(g_lastRefusal.job, g_lastRefusal.state);
    case LastRefusal::JobLocked:
        return QStringLiteral("工作号 %1 已被锁定，不能进行此操作！").arg(g_lastRefusal.job);
    case LastRefusal::JobBusiness:
        return g_lastRefusal.state.isEmpty()
            ? QStringLiteral("工作号 %1 没有业务类型，不能进行此操作！").arg(g_lastRefusal.job)
            : QStringLiteral("工作号 %1 属于“%2”业务，当前用户没有该业务的权限，不能进行此操作！")
                  .arg(g_lastRefusal.job, g_lastRefusal.state);
    default:
        return kNoRightText;
    }
}

void ShowRefusal()
{
    const QString text = RefusalText();
    if (!text.isEmpty())
        ui::showMessage(text, ui::Icon::Warning, QString());
}

bool HasCmdRight(const QString &moduleCode, const QString &letters, const QString &jobNumber)
{
    g_readFailureShown = false;
    if (!jobNumber.isEmpty() && !jobAllowsRights(jobNumber))
        return false;
    if (letters.isEmpty() || moduleCode.isEmpty()) {
        refusedFor(LastRefusal::NoRight);
        return false;
    }
    if (!loadRights()) {
        refusedFor(LastRefusal::ReadFailed);
        return false;
    }
    const QStringList strings = rightsCache().strings.value(moduleCode.trimmed().toUpper());
    for (const QString &s : strings) {
        if (s.contains(letters, Qt::CaseSensitive)) {
            refusedFor(LastRefusal::None);
            return true;
        }
    }
    refusedFor(LastRefusal::NoRight);
    return false;
}

bool CheckCmdRight(const QString &moduleCode, const QString &letters, const QString &jobNumber)
{
    g_readFailureShown = false;
    if (HasCmdRight(moduleCode, letters, jobNumber))
        return true;
    // The failed read (a stopped server) has been said: one message per action.
    if (g_readFailureShown)
        return false;
    // The one reason that holds: the job's state, its lock, or the right.
    ShowRefusal();
    return false;
}

bool CheckCmdRightForJobs(const QString &moduleCode, const QString &letters, const QStringList &jobs, JobRule rule)
{
    if (!CheckCmdRight(moduleCode, letters))
        return false;
    for (const QString &job : jobs) {
        if (job.trimmed().isEmpty())
            continue;
        if (rule == JobRule::BusinessStateAndLock) {
            if (!CheckCmdRight(moduleCode, letters, job.trimmed()))
                return false;
            continue;
        }
        g_readFailureShown = false;
        if (!jobBusinessAllows(job.trimmed())) {
            if (!g_readFailureShown)
                ShowRefusal();
            return false;
        }
    }
    return true;
}

bool JobRuleCondition(const QString &jobExpression, QString &condition, QVariantList &params)
{
    g_readFailureShown = false;
    if (!loadRights())
        return false;
    // The business types whose module the user holds a right of.
    QStringList types;
    for (const char *type : {"空运出口", "空运进口", "海运出口", "海运进口"})
        if (HasModuleRight(BusinessModuleOfType(QString::fromUtf8(type))))
            types << QString::fromUtf8(type);
    const bool override = HasCmdRight(kJobLockModule, kJobLockOverride);
    if (g_readFailureShown)
        return false;
    condition = QStringLiteral("(coalesce(trim(%1), '') = '' OR NOT EXISTS (SELECT 1 FROM a_gzzb jr WHERE jr.ywlsh = %1)"
                               " OR EXISTS (SELECT 1 FROM a_gzzb jr WHERE jr.ywlsh = %1"
                               " AND trim(coalesce(jr.ywlx, ''))::text = ANY (CAST(? AS text[]))"
                               " AND coalesce(trim(jr.gzhztmc), '')::text NOT IN (?, ?)"
                               " AND (? OR NOT b_joblocked(jr.ywlsh))))")
                    .arg(jobExpression);
    params << QLatin1Char('{') + types.join(QLatin1Char(',')) + QLatin1Char('}') << kFinished << kCancelled << override;
    return true;
}

bool JobAllowsCommands(const QString &jobNumber)
{
    g_readFailureShown = false;
    if (!jobAllowsRights(jobNumber))
        return false;
    refusedFor(LastRefusal::None);
    return true;
}

bool CheckCmdRight(const QString &moduleCode, const QString &letters, const LockedJobRow &job)
{
    g_readFailureShown = false;
    const bool jobAllows = allowedByBusiness(job.jobNumber, job.type)
                        && !refusedByState(job.jobNumber, job.state.trimmed())
                        && allowedDespiteRule(job.jobNumber, job.lockedByRule);
    if (jobAllows && HasCmdRight(moduleCode, letters))
        return true;
    if (!g_readFailureShown)
        ShowRefusal();
    return false;
}

QString BusinessModuleOfType(const QString &typeText)
{
    static const std::pair<const char *, const char *> modules[] = {
        {"空运出口", "00010020"}, {"空运进口", "00080005"}, {"海运出口", "00210020"}, {"海运进口", "00280005"}};
    const QString type = typeText.trimmed();
    for (const auto &[name, code] : modules)
        if (type == QString::fromUtf8(name))
            return QString::fromLatin1(code);
    return {};
}

namespace {
// The job's business type as stored; a failed read is said and gives none.
QVariant storedJobType(const QString &jobNumber)
{
    if (!IsConnected())
        return {};
    const QVariant type = Db().scalar(QStringLiteral("SELECT ywlx FROM a_gzzb WHERE ywlsh = ?"), {jobNumber.trimmed()});
    if (Db().lastError().isError()) {
        showRightsError(Db().lastError().message);
        return {};
    }
    return type;
}
} // namespace

QString JobBusinessModule(const QString &jobNumber)
{
    const QVariant type = storedJobType(jobNumber);
    return type.isValid() ? BusinessModuleOfType(type.toString()) : QString();
}

QString BillModuleOfType(const QString &typeText)
{
    const QString type = typeText.trimmed();
    if (type == QStringLiteral("空运出口"))
        return QStringLiteral("00010055");
    if (type == QStringLiteral("海运出口"))
        return QStringLiteral("00210055");
    return BusinessModuleOfType(type);
}

QString JobBillModule(const QString &jobNumber)
{
    const QVariant type = storedJobType(jobNumber);
    return type.isValid() ? BillModuleOfType(type.toString()) : QString();
}

bool HasModuleRight(const QString &moduleCode)
{
    g_readFailureShown = false;
    if (moduleCode.isEmpty() || !loadRights())
        return false;
    return !rightsCache().strings.value(moduleCode.trimmed().toUpper()).isEmpty();
}

RightScope CmdRightScope(const QString &moduleCode, const QChar letter, const QString &jobNumber)
{
    if (!jobNumber.isEmpty() && !jobAllowsRights(jobNumber))
        return RightScope::None;
    for (int scope = 3; scope >= 1; --scope) {
        if (HasCmdRight(moduleCode, letter + QString::number(scope)))
            return RightScope(scope);
    }
    return RightScope::None;
}

bool DepartmentContains(const QString &current, const QString &other)
{
    const QString cur = current.trimmed();
    const QString oth = other.trimmed();
    if (cur.isEmpty())
        return oth.isEmpty();
    return oth.startsWith(cur, Qt::CaseInsensitive);
}

bool IsInUserDepartment(const QString &userId)
{
    if (!IsConnected()) {
        showRightsError(QStringLiteral("数据库未连接"), QString());
        return false;
    }
    auto rs = Db().query(QStringLiteral("SELECT (SELECT depid FROM inf_user WHERE userid = ? LIMIT 1) AS other, "
                                        "(SELECT depid FROM inf_user WHERE userid = ? LIMIT 1) AS cur"),
                         {userId, core::login().userId});
    if (!rs) {
        showRightsError(Db().lastError().message, QString());
        return false;
    }
    return DepartmentContains(rs->text(QStringLiteral("cur")), rs->text(QStringLiteral("other")));
}

QStringList DepartmentUserIds(bool *ok)
{
    if (ok)
        *ok = false;
    if (!IsConnected())
        return {};
    auto rs = Db().query(QStringLiteral(
                             "SELECT u.userid FROM inf_user u, "
                             "(SELECT coalesce(trim(depid), '') AS dep FROM inf_user WHERE userid = ?) c "
                             "WHERE u.nullity = 1 AND (CASE WHEN c.dep = '' THEN coalesce(trim(u.depid), '') = '' "
                             "ELSE left(trim(u.depid), length(c.dep)) = c.dep END) ORDER BY u.userid"),
                         {core::login().userId});
    if (!rs)
        return {};
    QStringList ids;
    for (; !rs->eof(); rs->moveNext())
        ids << rs->text(QStringLiteral("userid"));
    if (ok)
        *ok = true;
    return ids;
}

bool CheckButtonRight(const QString &buttonKey, const QString &ownerUserId, const QString &moduleCode)
{
    Q_UNUSED(ownerUserId)
    static const QHash<QString, QString> letters = {
        {QStringLiteral("CmdOk"), QStringLiteral("N")},  {QStringLiteral("tFind"), QStringLiteral("F")},
        {QStringLiteral("Print"), QStringLiteral("P")},  {QStringLiteral("CmdGG"), QStringLiteral("M")},
        {QStringLiteral("tExp"), QStringLiteral("E")},
    };
    const auto it = letters.constFind(buttonKey);
    if (it == letters.constEnd())
        return true;
    if (HasCmdRight(moduleCode, it.value()))
        return true;
    ShowNoRight();
    return false;
}

bool GetRunRole(const QString &userId, int &runRoleId)
{
    runRoleId = 0;
    if (!IsConnected())
        return false;
    auto rs = Db().query(QStringLiteral("SELECT runrolecodeid FROM inf_user WHERE nullity = 1 AND userid = ?"),
                         {userId});
    if (!rs) {
        showRightsError(QStringLiteral("未设置运行角色") + Db().lastError().message);
        return false;
    }
    if (rs->eof())
        return false;
    runRoleId = rs->value(QStringLiteral("runrolecodeid")).toInt();
    return true;
}

QString GetRoleAreas()
{
    if (!loadRights())
        return {};
    const QList<int> roles = rightsCache().roles;
    if (roles.isEmpty())
        return {};
    auto rs = Db().query(QStringLiteral("SELECT rolecodeid, qy FROM inf_role_qy "
                                        "WHERE rolecodeid = ANY (CAST(? AS integer[]))"),
                         {roleArray(roles)});
    if (!rs) {
        showRightsError(Db().lastError().message);
        return {};
    }
    QHash<int, QString> byRole;
    for (; !rs->eof(); rs->moveNext())
        byRole.insert(rs->value(QStringLiteral("rolecodeid")).toInt(), rs->text(QStringLiteral("qy")));
    QStringList areas;
    for (int role : roles) {
        const QStringList parts = byRole.value(role).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString &a : parts) {
            if (!a.trimmed().isEmpty())
                areas << QLatin1Char('\'') + a.trimmed() + QLatin1Char('\'');
        }
    }
    return areas.join(QLatin1Char(','));
}

} // namespace vt::core
