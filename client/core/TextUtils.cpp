/*
 * Checks what is typed into a line edit and what finally stands in it. KeyFilter catches key
 * presses and input method commits: a key press goes through FilterKeyPress, which deals with the
 * control codes and hands the rest to filterCharacter, while committed text goes to
 * filterCharacter one character at a time. A code that comes back as 0 is refused, a changed one
 * is a replacement. CheckTextBoxValue judges the whole text, shares readNumber with the filter,
 * and answers by return value and background colour.
 */
#include "client/core/TextUtils.h"

#include <algorithm>

#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpression>

#include <exception>

namespace vt::core {

bool HasControlCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}
namespace {


// A number as a user types it: optional sign, digits, optional point and
// digits; at least one digit.
struct NumberText {
    // While ok is false the other fields keep their defaults and say nothing about the text.
    bool ok = false;
    bool negative = false;
    bool whole = false;
};

NumberText readNumber(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"));
    NumberText n;
    const auto m = re.match(text);
    // The pattern lets both digit groups be empty, so "", "-" and "." are turned away here; "5."
    // and ".5" pass.
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return n;
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    n.ok = true;
    // Judged by value, not spelling: "5.00" is whole, "5.01" is not.
    n.whole = !m.captured(3).contains(nonZero);
    // A minus before zero does not count, so "-0.00" is not negative.
    n.negative = m.captured(1) == QLatin1String("-")
                 && (m.captured(2).contains(nonZero) || !n.whole);
    return n;
}

struct DateTimeText {
    bool ok = false;
    bool hasDate = false;
    QDate date;
    QTime time;
};

// "yyyy-M-d", "yyyy/M/d", "yyyy.M.d" and "yyyy年M月d日", each with an optional
// "h:mm[:ss]", or the time alone.
DateTimeText readDateTime(const QString &text)
{
    static const QRegularExpression dateRe(QStringLiteral(
        "^([0-9]{4})[-/.]([0-9]{1,2})[-/.]([0-9]{1,2})(?:[ T]([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?)?$"));
    static const QRegularExpression timeRe(
        QStringLiteral("^([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?$"));
    QString t = text;
    // Brings the Chinese form to the dashed one: "2024年3月5日8:30" becomes "2024-3-5 8:30". Without
    // a time, simplified() removes the blank left by "日".
    t.replace(QStringLiteral("年"), QStringLiteral("-"))
        .replace(QStringLiteral("月"), QStringLiteral("-"))
        .replace(QStringLiteral("日"), QStringLiteral(" "));
    t = t.simplified();

    DateTimeText r;
    // Capture group of the hour: 1 for a time alone, 4 when year, month and day come before it.
    int timeGroup = 1;
    QRegularExpressionMatch m = dateRe.match(t);
    if (m.hasMatch()) {
        r.hasDate = true;
        // The pattern checks only digit counts; QDate refuses days such as 2023-2-30, and ok then
        // stays false.
        r.date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!r.date.isValid())
            return r;
        timeGroup = 4;
    } else {
        m = timeRe.match(t);
        if (!m.hasMatch())
            return r;
    }
    r.time = QTime(0, 0);
    // A date alone keeps midnight. Missing seconds are an empty capture, which toInt() reads as 0.
    if (m.capturedLength(timeGroup) > 0) {
        r.time = QTime(m.captured(timeGroup).toInt(), m.captured(timeGroup + 1).toInt(),
                       m.captured(timeGroup + 2).toInt());
        if (!r.time.isValid())
            return r;
    }
    r.ok = true;
    return r;
}

// Only ASCII counts, so full-width digits and accented letters are refused in modes 1 to 3.
bool isAsciiDigit(int key) { return key >= '0' && key <= '9'; }
bool isAsciiLetter(int key) { return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z'); }

// Steps of the key filter for a typed character, given the box's text before
// and after the caret.
void filterCharacter(const QString &before, const QString &after, int &key, int mode, int limit,
                     int decimals)
{
    try {
        if (key < 0 || key > 0x10FFFF) {
            key = 0;
            return;
        }
        const char32_t typed = char32_t(key);
        // Replaced before the checks, so the byte limit measures the character that will really go
        // in.
        const QString character = FullWidthApostrophe(QString::fromUcs4(&typed, 1));
        key = int(character.toUcs4().value(0));
        const QString result = before + character + after;

        if (limit != 0 && TextByteLength(result) > limit) {
            key = 0;
            return;
        }
        switch (mode) {
        case 1:
            if (!isAsciiDigit(key))
                key = 0;
            break;
        case 2:
            if (!isAsciiLetter(key))
                key = 0;
            break;
        case 3:
            if (!isAsciiDigit(key) && !isAsciiLetter(key))
                key = 0;
            break;
        case 4: {
            // Judges the text the character would produce: a second point in "1.5" gives "1.5."
            // and is refused.
            const NumberText n = readNumber(result);
            if (!n.ok) {
                key = 0;
                break;
            }
            if (decimals < 0 || n.whole)
                break;
            // A fraction with a non-zero digit is certain here, so a point exists. With decimals
            // 2, "1.25" has two digits after it and passes; "1.255" has three and is refused.
            const int point = int(result.lastIndexOf(QLatin1Char('.')));
            if (TextByteLength(result.mid(point + 1)) > decimals)
                key = 0;
            break;
        }
        default:
            break;
        }
    } catch (const std::exception &e) {
        ui::showMessage(QString::fromLocal8Bit(e.what()), ui::Icon::Critical,
                        QStringLiteral("系统提示"));
        key = 0;
    }
}

// Moves the focus on as a Tab typed into the box's window would.
void sendTab(QLineEdit *box)
{
    // Sent to the window, not the box, so the box's own filter does not see it. sendEvent returns
    // after delivery, which lets the event live on the stack.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(box->window(), &tab);
}

} // namespace

QString QuoteSql(QString &text)
{
    // Changes the caller's variable: quoting the same variable a second time doubles its
    // apostrophes again.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString FullWidthApostrophe(const QString &text)
{
    return text == QLatin1String("'") ? QStringLiteral("’") : text;
}

bool SameKey(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

void FilterKeyPress(QLineEdit *box, int &key, int mode, int limit, int decimals, int enterAsTab)
{
    if (key == 8 || key == 9)
        return;
    // Enter never goes into a single-line box: it passes whatever the mode.
    if (key == 13) {
        if (enterAsTab == 1 && box)
            sendTab(box);
        return;
    }
    // Without a box the character is judged as if typed into an empty one.
    const QString text = box ? box->text() : QString();
    const int caret = box ? box->cursorPosition() : 0;
    filterCharacter(text.left(caret), text.mid(caret), key, mode, limit, decimals);
}

bool CheckTextBoxValue(QLineEdit *box, bool required, int limit, int kind)
{
    if (!box)
        return false;
    bool valid = false;
    try {
        const QString text = box->text();
        switch (kind) {
        case 1:
        case 2:
        case 3:
        case 4: {
            const NumberText n = readNumber(text);
            // Kinds 1 and 2 need a whole number, the odd kinds allow a minus: "-5" passes 1 and 3,
            // "2.50" passes 3 and 4.
            valid = n.ok && (kind > 2 || n.whole) && (kind % 2 == 1 || !n.negative);
            break;
        }
        case 5:
        case 6: {
            const DateTimeText d = readDateTime(text);
            // Kind 5 needs a date and drops any time when rewriting. Kind 6 also takes a time
            // alone and keeps only the time: "2024-3-5 8:05" becomes "08:05:00".
            valid = d.ok && (kind == 6 || d.hasDate);
            if (valid)
                box->setText(kind == 5 ? d.date.toString(QStringLiteral("yyyy-MM-dd"))
                                       : d.time.toString(QStringLiteral("hh:mm:ss")));
            break;
        }
        default:
            valid = true;
            break;
        }
        // Reads the box again because a date may have been rewritten: "2024-3-5" has grown from 8
        // to 10 bytes by now.
        if (valid && limit != 0 && TextByteLength(box->text()) > limit)
            valid = false;
    } catch (const std::exception &) {
        valid = false;
    }

    // The first match decides: invalid outranks required, and required outranks read-only.
    QColor colour(Qt::white);
    if (!valid)
        colour = QColor(0xFF, 0x00, 0xFF);
    else if (required)
        colour = QColor(0xFF, 0xFF, 0x00);
    else if (box->isReadOnly())
        colour = QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
    return valid;
}

KeyFilter::KeyFilter(int mode, int limit, int decimals, int enterAsTab, QObject *parent)
    : QObject(parent), m_mode(mode), m_limit(limit), m_decimals(decimals), m_enterAsTab(enterAsTab)
{
}

KeyFilter *KeyFilter::install(QLineEdit *box, int mode, int limit, int decimals, int enterAsTab)
{
    // The box is the parent, so the filter is deleted with it.
    auto *filter = new KeyFilter(mode, limit, decimals, enterAsTab, box);
    box->installEventFilter(filter);
    return filter;
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    // The event re-sent below passes through this filter again; the flag lets it reach the box
    // instead of being filtered twice.
    if (!box || m_resending)
        return false;

    if (event->type() == QEvent::KeyPress) {
        const auto *press = static_cast<QKeyEvent *>(event);
        // Shortcuts (copy, paste, select all) are no typed characters.
        if (press->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        int key = 0;
        switch (press->key()) {
        case Qt::Key_Backspace: key = 8; break;
        case Qt::Key_Tab: key = 9; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: key = 13; break;
        default: {
            const QList<uint> typed = press->text().toUcs4();
            // Arrows, function keys and other keys without a single printable character go to the
            // box untouched.
            if (typed.size() != 1 || typed[0] < 0x20 || typed[0] == 0x7F)
                return false;
            key = int(typed[0]);
        }
        }
        const int original = key;
        FilterKeyPress(box, key, m_mode, m_limit, m_decimals, m_enterAsTab);
        if (key == 0)
            return true;
        // The box would insert the original character, so the replacement is inserted here and the
        // key press eaten.
        if (key != original) {
            const char32_t replacement = char32_t(key);
            box->insert(QString::fromUcs4(&replacement, 1));
            return true;
        }
        return false;
    }

    if (event->type() == QEvent::InputMethod) {
        auto *input = static_cast<QInputMethodEvent *>(event);
        const QString commit = input->commitString();
        // Text still being composed is not judged until it is committed.
        if (commit.isEmpty())
            return false;
        const QString text = box->text();
        const int caret = box->cursorPosition();
        const QString before = text.left(caret);
        const QString after = text.mid(caret);
        QString accepted;
        for (const char32_t ch : commit.toUcs4()) {
            int key = int(ch);
            // Characters already accepted count as part of the text before the caret, so limits
            // hold across the whole commit. In an empty box with mode 1 and limit 2, "1a23" leaves
            // "12": "a" is no digit and "3" would be a third byte.
            filterCharacter(before + accepted, after, key, m_mode, m_limit, m_decimals);
            if (key != 0) {
                const char32_t kept = char32_t(key);
                accepted += QString::fromUcs4(&kept, 1);
            }
        }
        if (accepted == commit)
            return false;
        // Sent even when nothing was accepted, so the box still receives the composition state and
        // the replacement range.
        QInputMethodEvent filtered(input->preeditString(), input->attributes());
        filtered.setCommitString(accepted, input->replacementStart(), input->replacementLength());
        m_resending = true;
        QCoreApplication::sendEvent(box, &filtered);
        m_resending = false;
        return true;
    }
    return false;
}

} // namespace vt::core
