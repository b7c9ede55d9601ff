/*
 * Fills combo boxes from queries or a fixed list, and translates between user names, user IDs and
 * department codes. The department and port area functions check the connection, run their query
 * through Db() and show a failure with comboFillerError. User lists and lookups go through
 * inf_User instead.
 */
#include "client/core/ComboFillers.h"

#include "client/core/LoginSession.h"
#include "client/core/inf_User.h"
#include "platform/ui/Messages.h"

#include <QComboBox>

namespace vt::core {

namespace {

void comboFillerError(const QString &text)
{
    ui::showMessage(text, ui::Icon::None, ui::programTitle());
}

} // namespace

bool FillUserComboByDepartment(QComboBox *box, const QString &departmentCode, bool keepItems)
{
    RecordCollection<inf_User> users;
    inf_User loader;
    if (!loader.GetInf_User(users, {}, {}, {}, departmentCode)) {
        // The loader's own message comes first; the connection's is used when the loader has none.
        comboFillerError(loader.lastError().message.isEmpty() ? Db().lastError().message : loader.lastError().message);
        return false;
    }
    // Cleared only after the read succeeded, so a failed read leaves the old list in place.
    if (!keepItems)
        box->clear();
    // Names are appended without a look at what is there, so with keepItems a name already in the
    // box appears twice.
    for (int i = 0; i < users.count(); ++i)
        box->addItem(users[i].CName());
    return true;
}

bool FillDepartmentCombo(QComboBox *box, bool keepItems)
{
    // Cleared before the connection is checked, so unless keepItems is set a failure leaves the
    // box empty.
    if (!keepItems)
        box->clear();
    if (!IsConnected()) {
        comboFillerError(QStringLiteral("数据库连接未打开"));
        return false;
    }
    const auto rs = Db().query(QStringLiteral("SELECT cname FROM inf_depart"));
    if (!rs) {
        comboFillerError(Db().lastError().message);
        return false;
    }
    for (int r = 0; r < rs->recordCount(); ++r)
        box->addItem(rs->at(r, 0).toString());
    return true;
}

QString GetDepartmentCode(const QString &name)
{
    if (!IsConnected()) {
        comboFillerError(QStringLiteral("数据库连接未打开"));
        return {};
    }
    const auto rs = Db().query(QStringLiteral("SELECT bmdm FROM inf_depart WHERE cname = ?"), {name});
    if (!rs) {
        comboFillerError(Db().lastError().message);
        return {};
    }
    // If several departments share the name, the first row returned wins. An empty result stands
    // for no match as well as for a failed read, and only the failure shows a message.
    return rs->recordCount() > 0 ? rs->at(0, 0).toString() : QString();
}

void FillImportExportCombo(QComboBox *box)
{
    box->clear();
    box->addItems({QStringLiteral("全部"), QStringLiteral("出口"), QStringLiteral("进口")});
    box->setCurrentIndex(0);
}

void FillPortAreaCombo(QComboBox *box)
{
    box->clear();
    if (!IsConnected()) {
        comboFillerError(QStringLiteral("数据库连接未打开"));
        return;
    }
    // The code type is citext: it matches whatever its case.
    const auto rs = Db().query(QStringLiteral("SELECT codeid, codevalue FROM inf_standardcodedetail"
                                              " WHERE codetype = ? AND yx = 1 ORDER BY appendvalue"),
                               {QStringLiteral("PortPace")});
    if (!rs) {
        comboFillerError(Db().lastError().message);
        return;
    }
    for (int r = 0; r < rs->recordCount(); ++r)
        box->addItem(rs->at(r, 1).toString());
}

QString GetUserIDByName(const QString &name)
{
    return name.isEmpty() ? QString() : inf_User::cmnGetID(name);
}

std::optional<QString> SearchUserID(const QString &name)
{
    // An empty name counts as no match, not as a failure, and asks the database nothing.
    if (name.isEmpty())
        return QString();
    // The flag tells a failed read from an unknown name, since the returned ID alone does not.
    bool failed = false;
    QString id = inf_User::cmnGetID(name, &failed);
    if (failed)
        return std::nullopt;
    return id;
}

QString GetUserNameByID(const QString &userId)
{
    return userId.isEmpty() ? QString() : inf_User::cmnGetName(userId);
}

} // namespace vt::core
