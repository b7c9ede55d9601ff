#pragma once
// Input-control routines of the business windows: marking a refused input,
// clearing the marks, disabling a window, and a snapshot of a window's input
// values to ask about unsaved changes before it closes.
#include <QHash>
#include <QString>
#include <QStringList>

class QWidget;

namespace vt::core {

// The input values of the window last snapshotted, by control name, in the
// window's control order. One snapshot exists at a time.
struct ControlValues {
    QStringList names;
    QHash<QString, QString> values;
    void clear()
    {
        names.clear();
        values.clear();
    }
};
inline ControlValues ControlValueSnapshot;

// Shows the control's tab page, gives it the focus and a red background;
// errors are ignored.
void MarkInvalidControl(QWidget *control);
// Every marked label and text box of the window is enabled and unmarked.
void ClearInvalidMarks(QWidget *window);
void DisableAllControls(QWidget *window);
// A control is skipped when its name occurs inside the exclusion text.
void CollectControlValues(QWidget *window, const QString &exclusion);
// 1 when an input value differs from the snapshot, 0 when none does.
int CollectFormValues(QWidget *window, const QString &exclusion, const QString & = {}, const QString & = {});
// The caption a clerk reads beside a control: the label just before it in
// its layout (the cell to its left in a grid), without the trailing colon
// and the Alt-key marker; fallback when there is none.
QString ControlCaption(const QWidget *control, const QString &fallback);

} // namespace vt::core
