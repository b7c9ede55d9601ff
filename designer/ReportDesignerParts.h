#pragma once
// What the report designer's files share: the field drag format, the screen
// scale, the size of a selection handle, the undo step of a layout change
// and the property table's editor. Only the designer's own files include it.
#include "designer/ReportDesigner.h"

#include <QByteArray>
#include <QString>
#include <QStyledItemDelegate>
#include <QUndoCommand>

namespace vt::designer {

inline const QString kFieldMime = QStringLiteral("application/x-vt-report-field");
constexpr double kScreenPxPerMm = 96.0 / 25.4;
constexpr double kHandlePx = 6;

// One undo step: the whole layout before and after.
class LayoutStep : public QUndoCommand {
public:
    LayoutStep(ReportDesigner *designer, const QString &text, QByteArray before, QByteArray after)
        : QUndoCommand(text), m_d(designer), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void undo() override { m_d->restore(m_before); }
    void redo() override
    {
        if (m_first) {
            m_first = false;
            return;
        }
        m_d->restore(m_after);
    }

private:
    ReportDesigner *m_d;
    QByteArray m_before, m_after;
    bool m_first = true;
};

// The editor of the property table's value column.
QStyledItemDelegate *newPropertyDelegate(QObject *parent);

} // namespace vt::designer
