/*
 * Shows the customer windows' messages and questions, and moves text between their widgets, their
 * grids and the database. The message helpers go through ui::showMessage with the warning icon, a
 * closing window's question through core::AskSaveOnLeave. A detail grid is laid out first, which
 * empties it and sets its columns, and then filled by a grid::ListLoader built for that one call.
 */
#include "client/basedata/CustomerCommon.h"

#include "client/core/UnsavedWork.h"
#include "client/grid/ListLoader.h"
#include "platform/db/Recordset.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace vt::basedata {

void showCustomerError(const QString &text, const QString &title)
{
    ui::showMessage(text, ui::Icon::Warning, title);
}

void showCustomerNote(const QString &text) { ui::showMessage(text, ui::Icon::Warning, QString()); }

bool askCustomer(const QString &text)
{
    return ui::showMessage(text, ui::Icon::Warning, QString(), ui::Buttons::YesNo) == ui::Answer::Yes;
}

bool mayCloseAfterSaving(const std::function<bool()> &save, bool maySave)
{
    return core::AskSaveOnLeave(QStringLiteral("系统提示：有部分数据修改后未保存，是否保存？"), save, maySave, QString(),
                                ui::Icon::Warning);
}

void layoutDetailGrid(spread::SpreadGrid *grid, const QStringList &headers, const QList<double> &widths,
                      const QList<int> &hidden)
{
    grid->setMaxRows(0);
    grid->setMaxCols(int(headers.size()));
    // Grid columns count from 1 and the lists from 0; row 0 holds the headers. With headers {A, B,
    // C} and widths {8, 10}, columns 1 and 2 get 8 and 10 and column 3 is given no width. The
    // numbers in hidden are grid columns, so 1 hides A.
    for (int c = 1; c <= headers.size(); ++c) {
        grid->SetText(c, 0, headers[c - 1]);
        if (c - 1 < widths.size())
            grid->setColWidth(c, widths[c - 1]);
        grid->setColHidden(c, hidden.contains(c));
    }
}

bool fillDetailGrid(spread::SpreadGrid *grid, const QString &sql, const QVariantList &params,
                    const std::vector<int> &columns, bool fit)
{
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("the clerk types into these rows and the window saves them together: a row read again under him would lose his typing");
    def.selectList = sql;
    def.fixed.values = params;
    def.intoGridColumns = true;
    def.fieldColumns = columns;
    def.activateFirstRow = false;
    grid::ListRequest request;
    request.fitColumns = fit;
    return grid::ListLoader(def).load(grid, request);
}

QString controlText(const QWidget *control)
{
    if (auto *e = qobject_cast<const QLineEdit *>(control))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(control))
        return c->currentText();
    if (auto *b = qobject_cast<const QCheckBox *>(control))
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *p = qobject_cast<const QPlainTextEdit *>(control))
        return p->toPlainText();
    return {};
}

void setControlText(QWidget *control, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(control)) {
        e->setText(text);
    } else if (auto *c = qobject_cast<QComboBox *>(control)) {
        // A stored value that is no longer in the list is still shown.
        int i = c->findText(text);
        // Empty text that is not in the list leaves i at -1, so the combo ends with no current
        // item instead of gaining a blank one.
        if (i < 0 && !text.isEmpty()) {
            c->addItem(text);
            i = c->count() - 1;
        }
        c->setCurrentIndex(i);
    } else if (auto *b = qobject_cast<QCheckBox *>(control)) {
        // Only 1, with or without blanks around it, ticks the box; empty or other text clears it.
        b->setChecked(text.trimmed() == u"1");
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(control)) {
        p->setPlainText(text);
    }
}

bool stepCustomerList(db::Recordset &rs, bool forward)
{
    if (forward ? rs.eof() : rs.bof()) {
        showCustomerNote(forward ? QStringLiteral("当前记录已经指向尾记录！") : QStringLiteral("当前记录已经指向首记录！"));
        return false;
    }
    // A step from the last row runs onto the end and is brought back, so it returns true with the
    // last row current. The note above comes only when the list stood at its end before the step.
    if (forward) {
        rs.moveNext();
        if (rs.eof())
            rs.moveLast();
    } else {
        rs.movePrevious();
        if (rs.bof())
            rs.moveFirst();
    }
    return true;
}

} // namespace vt::basedata
