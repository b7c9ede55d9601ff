/*
 * Turns a link kind into a checked address from the system-wide INI settings and passes it to a
 * replaceable opener. OpenWebLink warns and returns false both when WebLinkAddress gives an empty
 * URL and when the opener answers false. setUrlOpener swaps the one opener that all calls share.
 */
#include "client/core/WebLinks.h"

#include "platform/ui/Messages.h"

#include <QDesktopServices>
#include <QSettings>

namespace vt::core {

namespace {

UrlOpener &webLinkOpener()
{
    static UrlOpener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}

} // namespace

UrlOpener setUrlOpener(UrlOpener opener)
{
    // Copied before the assignment, so the caller can put the old opener back later.
    UrlOpener previous = webLinkOpener();
    webLinkOpener() = std::move(opener);
    return previous;
}

QUrl WebLinkAddress(WebLink link)
{
    const QSettings settings(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("vantorra"),
                             QStringLiteral("vantorra"));
    const QString key = link == WebLink::HomePage ? QStringLiteral("Company/HomePage") : QStringLiteral("Company/HelpArchive");
    // StrictMode rejects malformed text instead of repairing it. QUrl returns the scheme in lower
    // case, so an address typed with HTTPS passes the comparison below.
    const QUrl url(settings.value(key).toString().trimmed(), QUrl::StrictMode);
    // A setting can name nothing that would run: web pages only.
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return {};
    return url;
}

bool OpenWebLink(WebLink link)
{
    const QString what = link == WebLink::HomePage ? QStringLiteral("主页") : QStringLiteral("帮助");
    const QUrl url = WebLinkAddress(link);
    if (url.isEmpty()) {
        ui::showMessage(QStringLiteral("尚未设置%1的网址，请联系系统管理员。").arg(what), ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    if (!webLinkOpener()(url)) {
        ui::showMessage(QStringLiteral("无法打开%1：%2\n请确认本机已安装浏览器。").arg(what, url.toString()), ui::Icon::Warning,
                        ui::kDefaultTitle);
        return false;
    }
    return true;
}

} // namespace vt::core
