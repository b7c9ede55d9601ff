#include "client/core/SavedReadBack.h"
#include "client/core/LoginSession.h"

#include <QStringList>

#include <utility>

namespace vt::core {

namespace {
// The window that began the desk's last write through its read-back: a
// commit left unknown after it is that window's.
SavedReadBack *g_lastWriter = nullptr;
// What a commit held without the window's word is called.
const QString kOwnLastSave = QStringLiteral("本窗口上次保存的内容");

bool saysServerAway(const QStringList &held)
{
    for (const QString &t : held)
        if (t.contains(QStringLiteral("无法连接数据库服务器")) || t.contains(QStringLiteral("连接中断"))
            || t.contains(QStringLiteral("连接已中断")))
            return true;
    return false;
}
} // namespace

SavedReadBack::~SavedReadBack()
{
    if (g_lastWriter == this)
        g_lastWriter = nullptr;
}

void SavedReadBack::claimOwnUnknown()
{
    if (m_unknown || !IsConnected())
        return;
    const auto unresolved = Db().unresolvedCommit();
    if (!unresolved || unresolved == m_before || unresolved->mark != m_writePress)
        return;
    // The window named nothing: its read-back shows what became of it.
    m_unknown = unresolved;
    m_unknownSaved = kOwnLastSave;
    m_adopt = {};
}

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
    // Held back, its boxes are not the press's: what the press has said
    // stays as it was.
    const ui::PressSaid said = ui::pressSaid();
    ui::setPressSaid({});
    const ui::MessageSink previous = ui::setMessageSink([held](const ui::Message &m) {
        held->append(m.text);
        // A question asked by the read-back is answered with its safe reply.
        return m.buttons == ui::Buttons::Ok ? ui::Answer::Ok
             : m.buttons == ui::Buttons::OkCancel ? ui::Answer::Cancel
                                                  : ui::Answer::No;
    });
    const bool ok = m_readBack && m_readBack();
    ui::setMessageSink(previous);
    ui::setPressSaid(said);
    // A load that goes on past a part it could not read (the lines of a
    // document) has not shown what is stored.
    return ok && !saysServerAway(*held);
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

QString SavedReadBack::unknownText(const QString &saved)
{
    return QStringLiteral("与数据库服务器的连接在提交时中断，服务器无法告知%1是否已保存。\n"
                          "本窗口在查明之前不会再次保存：请在服务器恢复后再按一次，程序将先向服务器查明%1是否已保存。")
        .arg(saved.trimmed());
}

bool SavedReadBack::heldUnknown(const QString &saved, std::function<void()> adopt)
{
    if (!IsConnected())
        return false;
    const auto unresolved = Db().unresolvedCommit();
    if (!unresolved || unresolved == m_before)
        return false;
    // Already held (a press that asked and still could not learn it): it
    // keeps what it saved and how it is taken as stored.
    if (unresolved == m_unknown)
        return true;
    m_unknown = unresolved;
    m_unknownSaved = saved.trimmed();
    m_adopt = std::move(adopt);
    return true;
}

bool SavedReadBack::outcomeUnknown(const QString &saved, std::function<void()> adopt, const QString &title)
{
    if (!heldUnknown(saved, std::move(adopt)))
        return false;
    ui::showMessage(unknownText(saved), ui::Icon::Warning, title);
    return true;
}

void SavedReadBack::resolveUnknown(const QString &title)
{
    if (m_unknown->state == db::TxScope::Unknown && Db().unresolvedCommit() == m_unknown
        && Db().resolveCommit() == db::TxScope::Unknown) {
        ui::showMessage(QStringLiteral("仍无法从数据库服务器得知%1是否已保存，本窗口在查明之前不会再次保存。\n"
                                       "请确认服务器已启动、网络畅通后再按一次。")
                            .arg(m_unknownSaved),
                        ui::Icon::Warning, title);
        return;
    }
    const std::shared_ptr<const db::UnresolvedCommit> known = std::exchange(m_unknown, nullptr);
    const QString saved = std::exchange(m_unknownSaved, QString());
    const std::function<void()> adopt = std::exchange(m_adopt, {});
    m_before = known;
    if (known->state != db::TxScope::Committed) {
        ui::showMessage(known->untold
                            ? QStringLiteral("数据库服务器已无法告知%1是否已保存。请关闭本窗口后重新打开，"
                                             "查看其中是否已有本次的内容，再决定是否重新保存。")
                                  .arg(saved)
                            : QStringLiteral("经向数据库服务器查明，%1没有保存。本窗口的内容仍在，请核对后再保存。").arg(saved),
                        ui::Icon::Information, title);
        return;
    }
    // Stored: the window's copy is the stored one before anything reads it.
    if (adopt)
        adopt();
    QStringList held;
    if (readQuietly(&held)) {
        ui::showMessage(QStringLiteral("经向数据库服务器查明，%1已保存。本窗口显示的是保存后的内容，请核对。").arg(saved),
                        ui::Icon::Information, title);
        return;
    }
    if (saved == kOwnLastSave && !adopt) {
        // A commit the window did not name may be another step's (a number
        // drawn) and its read-back cannot find what was not written: the
        // window is not held on it.
        ui::showMessage(QStringLiteral("经向数据库服务器查明，本窗口上次提交的内容已保存，但本窗口未能读取保存后的内容。"
                                       "请核对窗口中的内容后再保存，或关闭后重新打开查看。"),
                        ui::Icon::Information, title);
        return;
    }
    m_pendingSaved = saved;
    ui::showMessage(notShownText(saved, held), ui::Icon::Information, title);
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
    if (g_lastWriter == this)
        claimOwnUnknown();
    if (m_unknown) {
        resolveUnknown(title);
        return false;
    }
    if (m_pendingSaved.isEmpty()) {
        // The window that wrote before this one keeps what its write left.
        if (g_lastWriter && g_lastWriter != this)
            g_lastWriter->claimOwnUnknown();
        g_lastWriter = this;
        m_before = IsConnected() ? Db().unresolvedCommit() : nullptr;
        m_writePress = ui::pressNumber();
        return true;
    }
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
