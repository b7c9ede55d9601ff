#pragma once
// The installation's home page and help archive: web addresses kept in the
// program's settings (Company/HomePage, Company/HelpArchive), opened in the
// desktop's browser. Only http and https addresses are opened.
#include <QUrl>
#include <functional>

namespace vt::core {

enum class WebLink { HomePage, HelpArchive };

// The address set for the link; an empty URL when none is set or the one
// set is no web address.
QUrl WebLinkAddress(WebLink link);

// Opens the link in the browser; without an address, or when nothing could
// open it, says so (warning icon, "系统提示").
bool OpenWebLink(WebLink link);

// What opens an address (the desktop's browser); tests replace it.
using UrlOpener = std::function<bool(const QUrl &)>;
UrlOpener setUrlOpener(UrlOpener opener);

} // namespace vt::core
