#include "client/core/DataErrorView.h"

#include "client/core/FormInputRoutines.h"
#include "client/core/Record.h"
#include "platform/ui/Messages.h"

namespace vt::core {

void ShowDataErrors(Record &record, std::function<QWidget *(const QString &column)> controlOf, const QString &title)
{
    Record *rec = &record;
    record.DataError = [rec, controlOf = std::move(controlOf), title](const QString &strFieldsName,
                                                                       const QString &strErr) {
        if (controlOf)
            MarkInvalidControl(controlOf(strFieldsName));
        if (!rec->bDirty)
            ui::showMessage(QStringLiteral("错误数据,") + strErr, ui::Icon::Warning,
                            title.isEmpty() ? ui::kDefaultTitle : title);
    };
}

} // namespace vt::core
