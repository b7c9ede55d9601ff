/*
 * The two database helpers check the connection, run their statement with bound parameters and
 * show any failure themselves, so a caller only tests the result. The other two helpers keep no
 * state.
 */
#include "client/basedata/BaseDataRoutines.h"

#include "client/core/LoginSession.h"
#include "platform/ui/Messages.h"

#include <QComboBox>

namespace vt::basedata {

QString LookupSingleValue(const QString &sql, const QVariantList &params, const QString &column,
                          const QString &duplicateText)
{
    if (!core::IsConnected()) {
        ui::showMessage(QStringLiteral("数据库连接未打开"), ui::Icon::None, QString());
        return {};
    }
    const auto rs = core::Db().query(sql, params);
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
        // Failure, no row and several rows all return the same null string, so the caller cannot
        // tell them apart by the result.
        return {};
    }
    if (rs->recordCount() == 0)
        return {};
    if (rs->recordCount() > 1) {
        ui::showMessage(duplicateText, ui::Icon::Warning, QStringLiteral("提示"));
        return {};
    }
    return rs->text(column);
}

bool RunBaseDataStatement(const QString &sql, const QVariantList &params)
{
    if (!core::IsConnected()) {
        ui::showMessage(QStringLiteral("数据库连接未打开"), ui::Icon::Information, QStringLiteral("提示"));
        return false;
    }
    if (core::Db().execute(sql, params))
        return true;
    ui::showMessage(core::Db().lastError().message, ui::Icon::Information, QStringLiteral("提示"));
    return false;
}

QVariant NonNullText(const QString &text)
{
    // A null QString binds as SQL NULL; one built from "" is empty but not null. QString() is thus
    // replaced, while "A" passes unchanged.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

void AddComboTexts(QComboBox *cbo, const QStringList &texts, bool withEmptyItem)
{
    if (!cbo)
        return;
    // On an empty combo, A and B land at indexes 1 and 2 behind the empty item, otherwise at 0 and
    // 1.
    if (withEmptyItem)
        cbo->addItem(QString());
    cbo->addItems(texts);
}

} // namespace vt::basedata
