#pragma once
// Small shared text routines: SQL quoting, byte lengths in the ANSI code
// page (the unit of the database's column lengths), the key filter of the
// text boxes and the check of a text box's value.
#include "client/core/CodePage.h"

#include <QObject>
#include <QString>

class QLineEdit;

namespace vt::core {

// Doubles every apostrophe of `text` (the caller's variable keeps that) and
// returns the result between apostrophes.
QString QuoteSql(QString &text);

// "’" when the text is exactly "'", otherwise the text.
QString FullWidthApostrophe(const QString &text);

// Whether the text holds a control character (below U+0020, or DEL): the
// system cuts a file name at one and would write under the cut name.
bool HasControlCharacter(const QString &text);

// Codes and numbers compare as the database compares its keys: blanks
// around them and letter case ignored.
bool SameKey(const QString &a, const QString &b);

// Filters one typed character (Unicode code in `key`) for a text box.
// 8 and 9 pass; 13 passes and, with enterAsTab 1, moves the focus on.
// A typed apostrophe becomes "’"; a refused key is set to 0.
// mode: 1 digits, 2 letters, 3 digits or letters, 4 a number with at most
// `decimals` decimals (negative: any); limit: bytes, 0 for none.
void FilterKeyPress(QLineEdit *box, int &key, int mode, int limit, int decimals, int enterAsTab);

// Checks a text box's value by kind (1 whole number, 2 whole number not
// negative, 3 number, 4 number not negative, 5 date, 6 date or time) and
// byte limit, and colours its background: magenta invalid, yellow required,
// grey read-only, white otherwise. Dates are rewritten as "yyyy-MM-dd"
// (kind 5) or "hh:mm:ss" (kind 6).
bool CheckTextBoxValue(QLineEdit *box, bool required, int limit, int kind);

// Runs the characters typed into a QLineEdit through FilterKeyPress:
// refused keys are eaten, a changed key inserts its replacement. Characters
// committed by an input method are filtered the same way. Pasting is not.
class KeyFilter : public QObject {
    Q_OBJECT
public:
    KeyFilter(int mode, int limit, int decimals, int enterAsTab, QObject *parent = nullptr);

    // Creates a filter owned by the box and installs it.
    static KeyFilter *install(QLineEdit *box, int mode, int limit = 0, int decimals = -1,
                              int enterAsTab = 0);

    int mode() const { return m_mode; }
    int limit() const { return m_limit; }
    int decimals() const { return m_decimals; }
    int enterAsTab() const { return m_enterAsTab; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_mode;
    int m_limit;
    int m_decimals;
    int m_enterAsTab;
    bool m_resending = false;
};

} // namespace vt::core
