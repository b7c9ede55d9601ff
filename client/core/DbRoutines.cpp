/*
 * Runs the client's shared queries on the connection of the run and turns the results into plain
 * values. The routines differ in how they fail: OpenRecordset and the code look-ups built on it
 * show a message, while clsRecordSet stays silent and leaves the message to its caller. The clock
 * routines ask the server, and GetToday and GetNow fall back to the desk's clock. Routines that
 * need a connection test IsConnected before they touch Db().
 */
#include "client/core/DbRoutines.h"

#include "client/core/LoginSession.h"
#include "client/core/SettingsRecords.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QStandardPaths>

namespace vt::core {

namespace {
const QString kNotConnected = QStringLiteral("数据库连接未打开");

void showProgramMessage(const QString &text) { ui::showMessage(text, ui::Icon::None, QString()); }
} // namespace

std::optional<db::Recordset> OpenRecordset(const QString &sql, const QVariantList &params)
{
    if (!IsConnected()) {
        showProgramMessage(kNotConnected);
        return std::nullopt;
    }
    auto rs = Db().query(sql, params);
    if (!rs)
        showProgramMessage(Db().lastError().message);
    return rs;
}

bool clsRecordSet::getRecordSet(const QString &sql, const QVariantList &params)
{
    // Dropped before the connection test, so a failed call cannot leave the rows of an earlier one
    // to be read.
    Rs.reset();
    if (!IsConnected())
        return false;
    Rs = Db().query(sql, params);
    return Rs.has_value();
}

QDate GetToday()
{
    if (IsConnected()) {
        const QVariant v = Db().scalar(QStringLiteral("SELECT CAST(localtimestamp AS date)"));
        // An invalid or NULL answer falls through to the desk's date, as a missing connection
        // does.
        if (v.isValid() && !v.isNull())
            return v.toDate();
    }
    return QDate::currentDate();
}

QString ServerNowText()
{
    if (!IsConnected())
        return {};
    // Cut to the second, never rounded up past the server's own now.
    return Db().scalar(QStringLiteral("SELECT to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')")).toString();
}

QDateTime GetNow()
{
    // ServerNowText gives "" without a connection, which parses as an invalid time and so selects
    // the desk's clock.
    const QDateTime now = QDateTime::fromString(ServerNowText(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return now.isValid() ? now : QDateTime::currentDateTime();
}

QString EscapeQuote(const QString &text)
{
    QString s = text;
    return s.replace(QLatin1Char('\''), QChar(0x2018));
}

// Not the reverse of EscapeQuote: that writes U+2018, while this reads a marker of four
// characters.
QString RestoreQuoteMarker(const QString &text)
{
    QString s = text;
    return s.replace(QStringLiteral("!@#$"), QStringLiteral("'"));
}

bool LogExpenseChange(const QString &operation, const QString &feeID)
{
    if (!IsConnected()) {
        showProgramMessage(kNotConnected);
        return false;
    }
    Bus_ExpenseChgHistory history;
    if (!history.LogFee(feeID, operation)) {
        showProgramMessage(history.lastError().message);
        return false;
    }
    return true;
}

// "" stands for an unknown code and also for a failed query, where OpenRecordset has already shown
// its message.
QString GetStandardCodeValue(const QString &codeType, const QString &codeID)
{
    const auto rs = OpenRecordset(QStringLiteral("SELECT CodeValue FROM Inf_StandardCodeDetail "
                                                 "WHERE CodeType = ? AND CodeID = ? ORDER BY CodeID LIMIT 1"),
                                  {codeType, codeID});
    return rs && !rs->eof() ? rs->text(QStringLiteral("CodeValue")) : QString();
}

QString GetStandardCodeID(const QString &codeType, const QString &codeValue)
{
    const auto rs = OpenRecordset(QStringLiteral("SELECT CodeID FROM Inf_StandardCodeDetail "
                                                 "WHERE CodeType = ? AND CodeValue = ? ORDER BY CodeID LIMIT 1"),
                                  {codeType, codeValue});
    return rs && !rs->eof() ? rs->text(QStringLiteral("CodeID")) : QString();
}

QString AppSubfolderPath(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') + name;
}

bool EnsureAppSubfolder(const QString &name)
{
    // A name with a separator or ".." would reach outside the data folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name == QLatin1String(".") || name == QLatin1String("..")) {
        showProgramMessage(QStringLiteral("无效的文件夹名: ") + name);
        return false;
    }
    const QString path = AppSubfolderPath(name);
    // mkpath makes missing parent folders too, so the data folder itself need not exist yet.
    if (QDir(path).exists() || QDir().mkpath(path))
        return true;
    showProgramMessage(QStringLiteral("无法创建文件夹: ") + QDir::toNativeSeparators(path));
    return false;
}

QString GetFirstMissingMandatoryFee(const QString &jobNumber)
{
    // Fee types are matched by name: cname is compared with the fee row's ExpenseTypeID. The IS
    // NOT NULL matters, since a single NULL inside NOT IN would make the test true for no row and
    // hide every missing fee.
    clsRecordSet holder;
    if (!holder.getRecordSet(QStringLiteral("SELECT a.cname FROM info_expensetype a WHERE a.bmusted = 1 AND "
                                            "a.cname NOT IN (SELECT ExpenseTypeID FROM bus_expense "
                                            "WHERE bus_expense.ConsignCode = ? AND ExpenseTypeID IS NOT NULL)"),
                             {jobNumber})) {
        showProgramMessage(IsConnected() ? Db().lastError().message : kNotConnected);
        return {};
    }
    return holder.Rs->eof() ? QString() : holder.Rs->text(QStringLiteral("cname"));
}

QString GetContainerJobList(const QString &containerNo)
{
    QString list;
    // The list is meant to stand in SQL as text, not as a bound value, hence the quoting: O'1
    // becomes 'O''1'.
    const auto quoted = [](QString s) { return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    if (!IsConnected()) {
        ui::showMessage(kNotConnected, ui::Icon::Warning, QStringLiteral("提示"));
        return list;
    }
    auto rs = Db().query(QStringLiteral("SELECT JobCode FROM C_HYCZXJZXMX WHERE jzxh = ? ORDER BY aid"), {containerNo});
    if (!rs) {
        ui::showMessage(Db().lastError().message, ui::Icon::Warning, QStringLiteral("提示"));
        return list;
    }
    for (; !rs->eof(); rs->moveNext()) {
        // Rows without a job number add nothing, so a container with only such rows gives "".
        if (!rs->isNull(QStringLiteral("JobCode")))
            list += quoted(rs->text(QStringLiteral("JobCode"))) + QLatin1Char(',');
    }
    if (list.isEmpty())
        return list;
    // Each number brought its own comma, so 'A','B', loses the last one.
    list.chop(1);
    return QStringLiteral("( ") + list + QStringLiteral(" ) ");
}

} // namespace vt::core
