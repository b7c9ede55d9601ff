/*
 * Stores each message shown and answers it at once, trying standing answers, then the queue, then
 * a default by button set. The destructor puts the former sink back, so nested recorders must end
 * in reverse order.
 */
#include "tests/support/MessageRecorder.h"

namespace vt::test {

MessageRecorder::MessageRecorder()
{
    // What a test does next is a new press of its own.
    ui::newPress();
    m_previous = ui::setMessageSink([this](const ui::Message &m) {
        m_messages << m;
        // A standing answer is not used up and leaves the queue untouched.
        if (m.buttons != ui::Buttons::Ok && m_standing.contains(m.text))
            return m_standing.value(m.text);
        if (!m_answers.isEmpty())
            return m_answers.dequeue();
        switch (m.buttons) {
        case ui::Buttons::YesNo:
        case ui::Buttons::YesNoCancel:
            return m.defaultNo && !m_yesToAll ? ui::Answer::No : ui::Answer::Yes;
        default:
            return ui::Answer::Ok;
        }
    });
}

MessageRecorder::~MessageRecorder()
{
    ui::setMessageSink(std::move(m_previous));
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const auto &m : m_messages)
        out << m.text;
    return out;
}

} // namespace vt::test
