#include "client/core/SavedReadBack.h"

#include <QStringList>

#include <utility>

namespace vt::core {

namespace {
bool saysServerAway(const QStringList &held)
{
    for (const QString &t : held)
        if (t.contains(QStringLiteral("无法连接数据库服务器")) || t.contains(QStringLiteral("连接中断")))
            return true;
    return false;
}
} // namespace

QString SavedReadBack::notShownText(const QString &saved, const QStringList &held)
{
    // The reload's own words invite a retry of the save; the save is done.
    const QString why = held.isEmpty() || saysServerAway(held) ? QStringLiteral("与数据库服务器的连接中断")
                                                               : held.first().trimmed();
    return QStringLiteral("%1已保存。\n但读取保存后的内容时出错（%2），本窗口未能显示保存后的内容，"
                          "在重新读取之前不会再次保存。请稍后再按一次保存重新读取，或关闭后重新打开查看。")
        .arg(saved, why);
}

bool SavedReadBack::readQuietly(QStringList *held)
{
    const ui::MessageSink previous = ui::setMessageSink([held](const ui::Message &m) {
        held->append(m.text);
        // A question asked by the read-back is answered with its safe reply.
        return m.buttons == ui::Buttons::Ok ? ui::Answer::Ok
             : m.buttons == ui::Buttons::OkCancel ? ui::Answer::Cancel
                                                  : ui::Answer::No;
    });
    const bool ok = m_readBack && m_readBack();
    ui::setMessageSink(previous);
    return ok;
}

bool SavedReadBack::afterSave(const QString &done, const QString &saved, ui::Icon icon, const QString &title)
{
    QStringList held;
    if (readQuietly(&held)) {
        m_pendingSaved.clear();
        ui::showMessage(done, icon, title);
        return true;
    }
    m_pendingSaved = saved;
    ui::showMessage(notShownText(saved, held), ui::Icon::Information, title);
    return false;
}

bool SavedReadBack::afterWrite(const QString &saved, const QString &title)
{
    QStringList held;
    if (readQuietly(&held)) {
        m_pendingSaved.clear();
        return true;
    }
    m_pendingSaved = saved;
    ui::showMessage(notShownText(saved, held), ui::Icon::Information, title);
    return false;
}

bool SavedReadBack::readyToWrite(const QString &title)
{
    if (m_pendingSaved.isEmpty())
        return true;
    QStringList held;
    if (readQuietly(&held)) {
        const QString saved = std::exchange(m_pendingSaved, QString());
        ui::showMessage(QStringLiteral("已重新读取保存后的%1，请核对后再保存。").arg(saved), ui::Icon::Information, title);
    } else {
        ui::showMessage(notShownText(m_pendingSaved, held), ui::Icon::Information, title);
    }
    return false;
}

} // namespace vt::core
