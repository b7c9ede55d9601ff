#pragma once
// Records every message the code under test shows and answers questions
// from a queue, in place of the modal message box.
#include "platform/ui/Messages.h"

#include <QHash>
#include <QList>
#include <QQueue>

namespace vt::test {

class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();

    // Answers for the next questions, in order; when none is queued a
    // question is answered with the first button (Yes / Ok), or with No
    // where the question makes No its default.
    void queueAnswer(ui::Answer a) { m_answers.enqueue(a); }
    // A standing answer for every question of this text, before the queue.
    void answerQuestion(const QString &text, ui::Answer a) { m_standing.insert(text, a); }
    // Every question not answered otherwise is answered Yes (Ok), also
    // where the question makes No its default.
    void answerYesToAll() { m_yesToAll = true; }

    const QList<ui::Message> &messages() const { return m_messages; }
    int count() const { return int(m_messages.size()); }
    bool isEmpty() const { return m_messages.isEmpty(); }
    const ui::Message &last() const { return m_messages.last(); }
    QString lastText() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }
    QStringList texts() const;
    // The questions shown (a box with more than the one answer).
    QStringList questions() const
    {
        QStringList out;
        for (const ui::Message &m : m_messages)
            if (m.buttons != ui::Buttons::Ok)
                out << m.text;
        return out;
    }
    void clear()
    {
        m_messages.clear();
        ui::newPress();
    }

private:
    QList<ui::Message> m_messages;
    QQueue<ui::Answer> m_answers;
    QHash<QString, ui::Answer> m_standing;
    ui::MessageSink m_previous;
    bool m_yesToAll = false;
};

} // namespace vt::test
