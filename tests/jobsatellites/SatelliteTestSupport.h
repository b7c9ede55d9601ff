/*
 * Helpers that seed and query the database behind core::Db(), which has to be connected before
 * they are called. Jobs and rights are written through satExec, whose result is passed up so that
 * a test can stop at a failed insert.
 */
#pragma once
// Jobs and rights shared by the satellite window tests.
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"

#include <QDebug>
#include <QVariant>

namespace vt::test {

inline bool satExec(const QString &sql, const QVariantList &params = {})
{
    // The values are bound to the question marks in order; a failure is logged with its SQL and
    // returned, so the caller still has to check it.
    const bool ok = core::Db().execute(sql, params);
    if (!ok)
        qWarning() << sql << core::Db().lastError().message;
    return ok;
}

inline QVariant satValue(const QString &sql, const QVariantList &params = {})
{
    return core::Db().scalar(sql, params);
}

// A job in a_gzzb and its header in a_wtjh2; state "新建" unless given.
inline bool satJob(const QString &job, const QString &type, const QString &state = QStringLiteral("新建"),
                   const QDate &sailing = QDate::currentDate())
{
    // The header is inserted only if the job row went in. Both dates are stored at midnight, with
    // yjddrq three days after khrq.
    return satExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc) VALUES (?, ?, ?, ?)"),
                   {job, job, type, state})
           && satExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, wtdwmc, wtbh, hb, hkgsmc, khrq, yjddrq) "
                                     "VALUES (?, '上海进出口公司', ?, 'CA921', '中国国际航空', ?, ?)"),
                      {job, QStringLiteral("WT-") + job, QDateTime(sailing, QTime(0, 0)),
                       QDateTime(sailing.addDays(3), QTime(0, 0))});
}

// The administrator, with the rights the satellite windows check.
inline bool satSignIn()
{
    core::editLogin().userId = QStringLiteral("ADMIN");
    core::editLogin().userName = QStringLiteral("系统管理员");
    // An existing row keeps its commands and gets the new ones appended: ';A1' would become
    // ';A1;N1'.
    const bool ok = satExec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES "
                                           "(1, '00060005', ';N1', 1), (1, '00210020', ';K1', 1), "
                                           "(1, '00280005', ';K1', 1) ON CONFLICT (rolecodeid, modecode) "
                                           "DO UPDATE SET cmdcode = inf_role_mode.cmdcode || excluded.cmdcode, yx = 1"));
    // Rights cached before the insert would otherwise still be in use.
    core::ResetRightsCache();
    return ok;
}

} // namespace vt::test
