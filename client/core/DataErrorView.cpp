/*
 * Routes a record's refusal of a value to the window that shows it. ShowDataErrors puts one
 * callback in the record, which marks the control and, while the record is not yet dirty, shows a
 * message; RefusalAsLabelled rewords that message with the window's own label.
 */
#include "client/core/DataErrorView.h"

#include "client/core/FormInputRoutines.h"
#include "client/core/Record.h"
#include "platform/ui/Messages.h"

namespace vt::core {

QString RefusalAsLabelled(const TableDef &def, const QString &column, const QString &label, const QString &refusal)
{
    const int i = def.indexOf(column);
    if (i < 0 || label.trimmed().isEmpty())
        return refusal;
    const QString &caption = def.columns[size_t(i)].caption;
    if (caption.isEmpty() || !refusal.startsWith(caption))
        return refusal;
    return label.trimmed() + refusal.mid(caption.size());
}

void ShowDataErrors(Record &record, std::function<QWidget *(const QString &column)> controlOf, const QString &title,
                    std::function<QString(const QString &column)> labelOf)
{
    Record *rec = &record;
    // The callback keeps the record's address, not a copy, so it reads bDirty and the table as
    // they are when a value is refused.
    record.DataError = [rec, controlOf = std::move(controlOf), title, labelOf = std::move(labelOf)](
                           const QString &strFieldsName, const QString &strErr) {
        if (controlOf)
            MarkInvalidControl(controlOf(strFieldsName));
        if (!rec->bDirty) {
            const QString said =
                labelOf ? RefusalAsLabelled(rec->table(), strFieldsName, labelOf(strFieldsName), strErr) : strErr;
            ui::showMessage(QStringLiteral("错误数据,") + said, ui::Icon::Warning,
                            title.isEmpty() ? ui::kDefaultTitle : title);
        }
    };
}

} // namespace vt::core
