#include "platform/db/ServerErrorText.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringList>

namespace vt::db {

namespace {

// The value of the DETAIL line "Key (columns)=(values) ..."; "" without one.
QString serverErrorKeyValue(const QString &text)
{
    static const QRegularExpression key(QStringLiteral("Key \\((.*?)\\)=\\((.*)\\)"));
    const QRegularExpressionMatch m = key.match(text);
    return m.hasMatch() ? m.captured(2) : QString();
}

// The constraint named in the first line: ... constraint "name".
QString serverErrorConstraint(const QString &text)
{
    static const QRegularExpression name(QStringLiteral("constraint \"([^\"]+)\""));
    const QRegularExpressionMatch m = name.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString unsendableText()
{
    return QStringLiteral("输入的内容含有数据库不能保存的字符（如空字符），请修改后再保存。");
}

bool sendable(QStringView text)
{
    return !text.contains(QChar(u'\0')) && text.isValidUtf16();
}

bool sendable(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.metaType().id()) {
    case QMetaType::QString: return sendable(QStringView(v.toString()));
    case QMetaType::QStringList:
        for (const QString &s : v.toStringList())
            if (!sendable(QStringView(s)))
                return false;
        return true;
    case QMetaType::QChar: return v.toChar() != QChar(u'\0');
    default: return true; // numbers, dates and bytes travel as themselves
    }
}

} // namespace

QString UnsendableValueText(const QString &sql, const QVariantList &params)
{
    if (!sendable(QStringView(sql)))
        return unsendableText();
    for (const QVariant &v : params)
        if (!sendable(v))
            return unsendableText();
    return {};
}

QString ServerErrorText(const QString &sqlstate, const QString &serverText)
{
    // Our own refusals (SQLSTATE class VT, and RAISE EXCEPTION's P0001) are
    // written for the user: their first line alone.
    if (sqlstate.startsWith(QLatin1String("VT")) || sqlstate == QLatin1String("P0001")) {
        static const QRegularExpression prefix(QStringLiteral("^(ERROR|错误):\\s*"));
        QString line = serverText.section(QLatin1Char('\n'), 0, 0).trimmed();
        line.remove(prefix);
        if (!line.isEmpty())
            return line;
    }
    // A number draw refused by its rule: a rule another desk deleted, a
    // place the rule does not name, a rule without a counter that gives a
    // number in use again. What is wrong and where the rule is mended.
    struct DrawRefusal {
        QLatin1String state;
        QRegularExpression server;
        QString text;
    };
    static const DrawRefusal draws[] = {
        {QLatin1String("P0002"), QRegularExpression(QStringLiteral("没有可用的编码规则：(\\S*)")),
         QStringLiteral("没有可用的编码规则：%1。本次操作未完成，请在“编码规则”中设置该类编号的当前使用规则后再操作。")},
        {QLatin1String("42501"), QRegularExpression(QStringLiteral("编号不能写入 (\\S*)")),
         QStringLiteral("编号不能写入 %1：没有登记该编号的写入位置。本次操作未完成，请在“编码规则”中检查该类编号的设置后再操作。")},
        {QLatin1String("23505"), QRegularExpression(QStringLiteral("编号 (\\S+) 已被使用")),
         QStringLiteral("编号 %1 已被使用：该类编号的编码规则没有流水号，每次给出同一个编号。本次操作未完成，请在“编码规则”中修改后再操作。")},
    };
    for (const DrawRefusal &d : draws)
        if (sqlstate == d.state)
            if (const QRegularExpressionMatch m = d.server.match(serverText); m.hasMatch())
                return d.text.arg(m.captured(1));
    const QString value = serverErrorKeyValue(serverText);
    if (sqlstate == QLatin1String("23505")) {
        // Codes are the primary keys of the base tables.
        if (serverErrorConstraint(serverText).endsWith(QLatin1String("_pkey")) && !value.isEmpty())
            return QStringLiteral("编码“%1”已被使用，请换一个编码后再保存。").arg(value);
        if (!value.isEmpty())
            return QStringLiteral("“%1”已经存在，不能重复，请修改后再保存。").arg(value);
        return QStringLiteral("该资料已经存在，不能重复，请修改后再保存。");
    }
    if (sqlstate == QLatin1String("23503")) {
        // A job's own row whose job another desk deleted meanwhile.
        if (serverErrorConstraint(serverText).endsWith(QLatin1String("_job_fk"))
            && !serverText.contains(QLatin1String("is still referenced")))
            return QStringLiteral("该业务已被其他用户删除");
        if (serverText.contains(QLatin1String("is still referenced")))
            return QStringLiteral("该资料已被其他资料引用，不能删除或修改。");
        if (!value.isEmpty())
            return QStringLiteral("“%1”不存在，请改选已有的资料后再保存。").arg(value);
        return QStringLiteral("所引用的资料不存在，请改选已有的资料后再保存。");
    }
    if (sqlstate == QLatin1String("23P01")) {
        static const QRegularExpression period(QStringLiteral("overlaps (\\S+) to (\\S+)"));
        const QRegularExpressionMatch m = period.match(serverText);
        if (m.hasMatch())
            return QStringLiteral("有效期与已有的 %1 至 %2 重叠，请修改日期后再保存。").arg(m.captured(1), m.captured(2));
        return QStringLiteral("与已有资料重叠，请修改后再保存。");
    }
    if (sqlstate == QLatin1String("23514"))
        return QStringLiteral("输入的数据不符合规则，请修改后再保存。");
    if (sqlstate == QLatin1String("23502"))
        return QStringLiteral("必填项目未填写，请补全后再保存。");
    if (sqlstate == QLatin1String("22001") || sqlstate == QLatin1String("54000"))
        return QStringLiteral("输入的内容太长，请缩短后再保存。");
    if (sqlstate == QLatin1String("22021"))
        return unsendableText();
    if (sqlstate == QLatin1String("22003"))
        return QStringLiteral("输入的数值超出范围，请修改后再保存。");
    if (sqlstate == QLatin1String("22P02") || sqlstate == QLatin1String("22007") || sqlstate == QLatin1String("22008"))
        return QStringLiteral("输入的数据格式不正确，请修改后再保存。");
    if (sqlstate == QLatin1String("40001") || sqlstate == QLatin1String("40P01") || sqlstate == QLatin1String("55P03"))
        return QStringLiteral("其他用户正在同时修改这些资料，本次操作未完成，请稍后重试。");
    // A list or query naming a column the tables lack (a layout's field).
    if (sqlstate == QLatin1String("42703")) {
        static const QRegularExpression column(QStringLiteral("column \"?([^\"\\s]+)\"? does not exist"));
        const QRegularExpressionMatch m = column.match(serverText);
        if (m.hasMatch())
            return QStringLiteral("字段“%1”不存在，请检查列表或查询的设置。").arg(m.captured(1));
    }
    // A kept statement whose table a newer program's structure update
    // changed: it is prepared afresh the next time.
    if (sqlstate == QLatin1String("0A000") && serverText.contains(QLatin1String("cached plan must not change result type")))
        return QStringLiteral("数据库结构已更新，本次操作未完成，请重试。");
    if (sqlstate == QLatin1String("25006"))
        return QStringLiteral("报表查询只能读取数据，不能修改数据库。");
    if (serverText.isEmpty())
        return QStringLiteral("数据库错误");
    return QStringLiteral("数据库错误\n") + serverText;
}

bool IsCredentialRefusal(const QString &text)
{
    // libpq's own "fe_sendauth: no password supplied" comes without the
    // server's "FATAL:" though the server asked for the password.
    for (const char *w : {"no password supplied", "authentication failed", "password is required"})
        if (text.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

bool IsLinkFailureText(const QString &code, const QString &text)
{
    // The server answered (a database that does not exist, a refused
    // login): reached, so no link failure; its reason stands.
    if (IsCredentialRefusal(text))
        return false;
    if (code.startsWith(QLatin1String("08")))
        return true;
    if (text.contains(QLatin1String("FATAL:")))
        return false;
    for (const char *w : {"connection to server", "could not connect", "server closed the connection",
                          "no connection to the server", "connection pointer is NULL", "Unable to send query",
                          "Is the server running", "could not translate host name", "terminating connection"})
        if (text.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

QString SignInRefusalText(const QString &login, const QString &database, const QString &serverText)
{
    const auto has = [&serverText](const char *w) { return serverText.contains(QLatin1String(w), Qt::CaseInsensitive); };
    QString why;
    if (IsCredentialRefusal(serverText))
        why = QStringLiteral("数据库服务器拒绝了登录名 %1 的密码：本机记录的密码与服务器上的不一致（重新运行安装程序时可能改了它）。"
                             "请管理员更新本机帐套的密码（帐套设置，或 vantorra-setup --record-only）。")
                  .arg(login);
    else if (has("role \"") && has("does not exist"))
        why = QStringLiteral("数据库服务器上没有登录名 %1，请管理员检查本机帐套设置的登录名。").arg(login);
    else if (has("database \"") && has("does not exist"))
        why = QStringLiteral("数据库服务器上没有数据库 %1，请管理员检查本机帐套设置的数据库名称。").arg(database);
    else if (has("permission denied for database") || has("not permitted to log in"))
        why = QStringLiteral("登录名 %1 无权连接数据库 %2（每个帐套有自己的工作登录名），请管理员检查本机帐套设置。")
                  .arg(login, database);
    else if (has("no pg_hba.conf entry"))
        why = QStringLiteral("数据库服务器不接受本机以登录名 %1 连接数据库 %2（服务器的 pg_hba.conf 中没有相应条目），"
                             "请管理员按安装说明设置服务器。")
                  .arg(login, database);
    // The server's own lines (English, and for the administrator) go to the
    // log; they hold no password. The clerk reads Chinese only.
    if (!serverText.trimmed().isEmpty())
        qWarning().noquote() << "sign-in refused for" << login << "on" << database << ":" << serverText.trimmed();
    if (!why.isEmpty())
        return why;
    // Our own words about the failure stand; the server's are left out.
    static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    QStringList ours;
    for (const QString &line : serverText.split(u'\n'))
        if (chinese.match(line).hasMatch())
            ours << line.trimmed();
    if (!ours.isEmpty())
        return ours.join(u'\n');
    return QStringLiteral("数据库服务器拒绝了登录名 %1 连接数据库 %2，请管理员查看程序日志中的原因。").arg(login, database);
}

} // namespace vt::db
