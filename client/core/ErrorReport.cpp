/*
 * Turns data layer errors into message boxes. Connection failures, the codes starting with 08,
 * take one path whichever function is called, with the driver's text kept as detail; other errors
 * are shown as a program error or a plain message. OfferReload only asks: the caller does the
 * reloading.
 */
#include "client/core/ErrorReport.h"

#include "client/core/Record.h"

namespace vt::core {

namespace {
// The server could not be reached: the clerk reads our text, the driver's
// goes behind the details button.
bool isLinkFailure(const db::DbError &error) { return error.code.startsWith(QLatin1String("08")); }

void showLinkFailure(const db::DbError &error, ui::Icon icon, const QString &title)
{
    ui::Message m;
    m.text = error.message;
    m.icon = icon;
    m.title = title;
    m.detail = error.serverText;
    ui::showMessage(m);
}
} // namespace

void reportProgramError(const QString &operation, const db::DbError &error)
{
    // On a lost connection the operation's name is not shown, only the error's own text.
    if (isLinkFailure(error)) {
        showLinkFailure(error, ui::Icon::Critical, ui::kDefaultTitle);
        return;
    }
    ui::showProgramError(operation, error.code, error.message);
}

void ShowRecordError(const Record &record, ui::Icon icon, const QString &title)
{
    ShowError(record.lastError(), icon, title);
}

void ShowError(const db::DbError &error, ui::Icon icon, const QString &title)
{
    if (!error.isError())
        return;
    if (isLinkFailure(error))
        showLinkFailure(error, icon, title);
    else
        ui::showMessage(error.message, icon, title);
}

bool OfferReload(const Record &record)
{
    // Only a refusal with this code means stored values newer than the window's, so only then is
    // reloading offered.
    if (record.lastError().code != kChangedElsewhere) {
        ShowRecordError(record, ui::Icon::Warning);
        return false;
    }
    return OfferReload(record.lastError().message);
}

bool OfferReload(const QString &refusal)
{
    return ui::askYesNo(refusal + QStringLiteral("\n\n是否重新载入其他用户保存的内容？（本窗口未保存的修改将放弃）"),
                        QStringLiteral("提示"), ui::Icon::Warning);
}

} // namespace vt::core
