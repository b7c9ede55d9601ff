/*
 * Leads the ways of closing the dialog through reject(), which asks mayClose() and then hides the
 * window. m_closing marks a close already agreed, so a close event or reject() arriving meanwhile
 * does not ask again; closeAnswered() sets it to close without the question.
 */
#include "client/rates/SaveOnCloseDialog.h"

#include "platform/ui/Messages.h"

#include <QCloseEvent>

namespace vt::rates {

void SaveOnCloseDialog::reject()
{
    if (m_closing)
        return;
    if (!mayClose())
        return;
    m_closing = true;
    QDialog::reject();
    m_closing = false;
}

void SaveOnCloseDialog::closeAnswered()
{
    m_closing = true;
    QDialog::reject();
    m_closing = false;
}

void SaveOnCloseDialog::closeEvent(QCloseEvent *event)
{
    if (m_closing || !isVisible()) {
        QDialog::closeEvent(event);
        return;
    }
    // Refused first, because reject() decides and hides the dialog itself.
    event->ignore();
    reject();
}

bool SaveOnCloseDialog::askSaveOrDiscard(const QString &title, const std::function<bool()> &save, bool maySave)
{
    // The window stays open with every edit when that save fails.
    return core::AskSaveOnLeave(QStringLiteral("系统提示：有部分数据修改后未保存，是否保存？"), save, maySave, title,
                                ui::Icon::Warning);
}

} // namespace vt::rates
