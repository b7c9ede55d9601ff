/*
 * Fills two sets of base settings and looks up a user's default state for a business flow. One set
 * is constant apart from a company name read from an INI file. The other starts from defaults and
 * is overwritten from the database in two steps, first the company row, then the current user's
 * row, which is created from a template when absent. The database parts need an open connection
 * and a login whose userId is already set, since that id selects the rows.
 */
#include "client/core/BaseSettings.h"

#include "client/core/LoginSession.h"
#include "client/core/SettingsRecords.h"
#include "platform/ui/Messages.h"

#include <QSettings>
#include <iterator>

namespace vt::core {

void ClsBaseinf::ClassBaseinf()
{
    // The company name is the installation's own; it lives in the program's
    // settings so that each installation sets it once.
    const QSettings settings(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("vantorra"),
                             QStringLiteral("vantorra"));
    // The fallback applies only when the key is absent; a key stored with an empty value yields an
    // empty name.
    sCname = settings.value(QStringLiteral("Company/Name"), QStringLiteral("示范国际货运代理有限公司")).toString();
    SBGTS = QStringLiteral("30");
    SXSQJ = QStringLiteral("60");
    SWTDW = QStringLiteral("2");
    SCGS = QStringLiteral("0");
    SCCGS = QStringLiteral("0");
    SGHDW = QStringLiteral("2");
    STZR = QStringLiteral("1");
    SSHR = QStringLiteral("1");
    SFHR = QStringLiteral("2");
    SHYDL = QStringLiteral("1");
    STCH = QStringLiteral("2");
    SBJBGH = QStringLiteral("0");
    SMJGDL = QStringLiteral("1");
    SDCDL = QStringLiteral("0");
    SBXGS = QStringLiteral("0");
    SQT = QStringLiteral("0");
    SGK = QStringLiteral("1");
    SHX = QStringLiteral("1");
    SGJ = QStringLiteral("1");
    SJSDW = QStringLiteral("0");
}

namespace {
// Sys_SelectMode columns in the order of the fields they fill; the first
// two are the day counts.
constexpr const char *kBaseSettingsColumns[] = {"bgts", "xsqj", "wtdw", "cgs", "ccgs", "ghdw", "tzr",
                                                "shr",  "fhr",  "hydl", "tch", "bjbgh", "mjgdl", "dcdl",
                                                "bxgs", "jsdw", "qt",   "gk",  "hx",    "gj"};

// With an empty prefix the result is "bgts,xsqj,wtdw,…", in array order.
QString baseSettingsColumnList(const char *prefix)
{
    QStringList cols;
    for (const char *c : kBaseSettingsColumns)
        cols << QLatin1String(prefix) + QLatin1String(c);
    return cols.join(u',');
}
} // namespace

// The constructor drops this result, so code that only constructs the object has to look at
// lastError(). A failure after the company row was read leaves that name and port in place while
// the user settings stay at their defaults.
bool ClsseaBaseinf::ClassBaseinf()
{
    // Paired by index with kBaseSettingsColumns, so SJSDW stands before SQT here, unlike in the
    // class declaration. The assertion below compares only the counts; two swapped entries would
    // compile and load each other's values.
    QString *const fields[] = {&SBGTS, &SXSQJ, &SWTDW, &SCGS, &SCCGS, &SGHDW, &STZR, &SSHR, &SFHR, &SHYDL,
                               &STCH, &SBJBGH, &SMJGDL, &SDCDL, &SBXGS, &SJSDW, &SQT, &SGK, &SHX, &SGJ};
    static_assert(std::size(fields) == std::size(kBaseSettingsColumns));
    for (size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = i < 2 ? QStringLiteral("30") : QStringLiteral("0");
    sCname.clear();
    SZYGDM.clear();
    SZYGMC.clear();
    m_error.clear();

    if (!IsConnected()) {
        m_error = QStringLiteral("数据库连接未打开");
        return false;
    }
    auto &db = Db();
    const auto info = db.query(QStringLiteral("SELECT cname, zygdm, zygmc FROM inf_baseinf ORDER BY id LIMIT 1"));
    if (!info) {
        m_error = db.lastError().message;
        return false;
    }
    // An empty table is no error: the name and port stay blank and loading goes on.
    if (info->recordCount() > 0) {
        sCname = info->text(QStringLiteral("cname"));
        SZYGDM = info->text(QStringLiteral("zygdm"));
        SZYGMC = info->text(QStringLiteral("zygmc"));
    }

    const QString select = QStringLiteral("SELECT %1 FROM sys_selectmode WHERE userid = ?").arg(baseSettingsColumnList(""));
    auto own = db.query(select, {core::login().userId});
    if (!own) {
        m_error = db.lastError().message;
        return false;
    }
    if (own->recordCount() == 0) {
        // Copied unless another window made the row at the same moment.
        Sys_SelectMode copy;
        if (!copy.CopyTemplate(core::login().userId)) {
            m_error = copy.lastError().message;
            return false;
        }
        // The first result was read before the copy and holds no row, so the settings must be
        // queried again.
        own = db.query(select, {core::login().userId});
        if (!own) {
            m_error = db.lastError().message;
            return false;
        }
        if (own->recordCount() == 0) {
            m_error = QStringLiteral("用户参数未能建立。");
            return false;
        }
    }
    own->moveFirst();
    for (size_t i = 0; i < std::size(fields); ++i) {
        const QString col = QLatin1String(kBaseSettingsColumns[i]);
        // A NULL column keeps its default: a NULL bgts leaves SBGTS at "30", a NULL wtdw leaves
        // SWTDW at "0".
        if (!own->isNull(col))
            *fields[i] = own->text(col);
    }
    return true;
}

// "0" comes back even when byName asks for a name; only a failure also shows a message, so the
// caller cannot tell the two cases apart by the value.
QString GetDefaultState(const QString &businessCode, bool byName)
{
    if (!IsConnected()) {
        ui::showMessage(QStringLiteral("数据库连接未打开"), ui::Icon::Critical);
        return QStringLiteral("0");
    }
    const auto rs = Db().query(QStringLiteral("SELECT ztdm, ztmc FROM b_ztcssz WHERE yhm = ? AND ywdm = ?"),
                               {core::login().userId, businessCode});
    if (!rs) {
        ui::showMessage(Db().lastError().message, ui::Icon::Critical);
        return QStringLiteral("0");
    }
    if (rs->recordCount() == 0)
        return QStringLiteral("0");
    return rs->text(byName ? QStringLiteral("ztmc") : QStringLiteral("ztdm"));
}

} // namespace vt::core
