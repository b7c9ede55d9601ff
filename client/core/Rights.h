#pragma once
// Rights check over the roles' rights strings (";F1;N0;F3") and the job-state
// guard. Every check refuses when it cannot read what it needs.
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace vt::core {

// The refusal the callers show: "当前用户未设置操作权限", warning icon, no title.
inline const QString kNoRightText = QStringLiteral("当前用户未设置操作权限");
void ShowNoRight();

// True when the current user may run the command: `letters` is a letter
// alone (any scope) or a letter with its scope digit. Given a job number,
// the job's business must be the user's too (a right of its business
// module, BusinessModuleOfType, whatever the command's module), a finished
// or cancelled job refuses every right, and so does a job that its
// business's lock rule has locked, unless the user may change locked jobs
// (JobLock.h). A job number that names no stored job asks none of these.
bool HasCmdRight(const QString &moduleCode, const QString &letters, const QString &jobNumber = QString());

// Why the last HasCmdRight or CmdRightScope refused, as the window says it:
// a job of another business ("工作号 X 属于“海运进口”业务，…"), finished,
// cancelled ("工作号 X 的状态为“已结束”，不能进行此操作！") or locked by its
// rule, else kNoRightText; empty when the refusal was a
// failed read, which has been said already.
QString RefusalText();
// Shows RefusalText() (warning icon, no title) unless it is empty.
void ShowRefusal();

// HasCmdRight for a write command: on refusal shows why (no right, or, given
// a job number, a job that is finished, cancelled or locked) and returns false.
inline const QString kJobClosedOrNoRightText = QStringLiteral("当前用户没有操作权限，或者该工作号当前已经结束或取消！");
bool CheckCmdRight(const QString &moduleCode, const QString &letters, const QString &jobNumber = QString());

// The same over every job a command's rows belong to (the jobs of the fees
// a statement takes on or gives up): the right once, then each job, the
// first refusal shown. No job: the right alone. A command that stays open
// on closed and locked jobs (an invoice's void frees their fees) asks each
// job's business alone.
enum class JobRule { BusinessStateAndLock, BusinessOnly };
bool CheckCmdRightForJobs(const QString &moduleCode, const QString &letters, const QStringList &jobs,
                          JobRule rule = JobRule::BusinessStateAndLock);

// The job rule of HasCmdRight as a condition on a job number column of a
// list (jobExpression, the program's own text): true for rows of no job
// or of a job not stored, else the job's business is the user's, it is
// neither finished nor cancelled, and its rule has not locked it unless
// the user may change locked jobs. Its values are appended to params.
// False when the user's rights cannot be read (shown).
bool JobRuleCondition(const QString &jobExpression, QString &condition, QVariantList &params);

// The job half of HasCmdRight alone, for a command whose own right is asked
// elsewhere or not at all: false when the job's business is not the user's,
// when the job is finished, cancelled or locked by its rule (unless the user may change locked jobs), and when its
// state cannot be read; RefusalText() then says why.
bool JobAllowsCommands(const QString &jobNumber);

// A stored job's row as a save holds it locked: the values the rights'
// job check reads, read with the lock so that no desk changes them before
// the save commits.
struct LockedJobRow {
    QString jobNumber, state; // the state name (GZHZTMC)
    bool lockedByRule = false; // b_joblocked
    QString type; // the business type (YWLX)
};
// CheckCmdRight for a job whose row the caller holds locked: the same rules
// on the row's values as locked, read no second time.
bool CheckCmdRight(const QString &moduleCode, const QString &letters, const LockedJobRow &job);

// The rights module of a business type ("空运出口" -> "00010020", "空运进口",
// "海运出口", "海运进口"); empty for any other text.
QString BusinessModuleOfType(const QString &typeText);
// The rights module of a stored job's business type; empty for a job not
// saved yet, and after a read error (shown).
QString JobBusinessModule(const QString &jobNumber);

// The rights module of a business's bills of lading: "空运出口" 00010055,
// "海运出口" 00210055; the bills of any other business answer to the
// business's own module (BusinessModuleOfType). Empty for any other text.
QString BillModuleOfType(const QString &typeText);
// The bill module of a stored job's business; empty for a job not saved
// yet, and after a read error (shown).
QString JobBillModule(const QString &jobNumber);

// False when the job is finished ("已结束") or cancelled ("已取消"), and when
// its state cannot be read; an unknown job counts as open.
bool IsJobOpen(const QString &jobNumber, bool *readFailed = nullptr);

// True when the current user's role strings hold anything for the module.
bool HasModuleRight(const QString &moduleCode);

// The widest scope of a scoped command the user holds: asks 3, then 2, then 1.
enum class RightScope { None = 0, Own = 1, Department = 2, All = 3 };
RightScope CmdRightScope(const QString &moduleCode, const QChar letter, const QString &jobNumber = QString());

// A department code lies under another when it begins with it; an empty code
// lies only under an empty one.
bool DepartmentContains(const QString &current, const QString &other);
// True when the user belongs to the current user's department or one below it.
bool IsInUserDepartment(const QString &userId);
// The live users of the current user's department and those below it, for
// the filter of scope 2. Empty on error (no rows).
QStringList DepartmentUserIds(bool *ok = nullptr);

// Tool-bar buttons by key: "CmdOk" N, "tFind" F, "Print" P, "CmdGG" M,
// "tExp" E; shows the refusal itself. Any other key passes.
bool CheckButtonRight(const QString &buttonKey, const QString &ownerUserId, const QString &moduleCode);

// The user's run role (Null as 0); false when the user has no live row or on error.
bool GetRunRole(const QString &userId, int &runRoleId);
// Every information area of the current user's roles, each in apostrophes,
// separated by ",".
QString GetRoleAreas();

// The user's role ids from Inf_User.RoleCode ("1;3;"), in order; empty and
// non-numeric parts name no role.
QList<int> SplitRoleCode(const QString &roleCode);

// The rights strings are read once per user and kept: again after this (the
// login) and after each commit known stored that wrote a user or role.
void ResetRightsCache();

} // namespace vt::core
