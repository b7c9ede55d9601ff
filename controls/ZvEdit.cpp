/*
 * An input box that owns a one-line and a multi-line editor and shows the one its style needs.
 * Text from setText() passes through normalizeText(), which filters, formats or cuts it by style;
 * typed text gets the same treatment when the focus leaves or value() is read. eventFilter() sees
 * the editors' events first and drives KeyPress, type-ahead, select-all and the drop-down list.
 * refreshLayout() applies style, colours and geometry and then normalizes again. m_correcting
 * stops these steps from re-entering themselves, and m_listClickEnabled blocks pickRow() while
 * code changes rows.
 */
#include "controls/ZvEdit.h"

#include "controls/ByteLength.h"
#include "controls/MonthPopup.h"
#include "controls/XpArt.h"
#include "platform/decimal/Decimal.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <cmath>
#include <stdexcept>

namespace vt::controls {

namespace {

// Every one-line style is 18 pixels high whatever the window asks; the
// multi-line style is at least 13.
constexpr int kLineHeight = 18;
constexpr int kMinTextHeight = 13;
constexpr int kInset = 2;
constexpr int kButtonWidth = 13;
constexpr int kButtonHeight = 14;

const QString kInputError = QStringLiteral("输入错误!");
const QString kReplaced = QStringLiteral("输入错误!将替换成有效的数据!");
const QString kTooLong = QStringLiteral("数据长度过长!将替换成有效的数据!");
const QString kInputErrorTitle = QStringLiteral("操作错误");


QString firstLine(const QString &text)
{
    // Qt's text boxes break lines with LF alone, so any line break ends it.
    const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    // "ab\r\ncd" gives "ab"; text without a break is returned whole.
    return at < 0 ? text : text.left(at);
}

QString charText(int code)
{
    const char32_t c = char32_t(code);
    // A code point above 0xFFFF becomes two QChars, which a cast to QChar could not hold.
    return QString::fromUcs4(&c, 1);
}

QString groupDigits(const QString &digits, const QString &separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes in wherever a multiple of three digits remains. "1234567" gets one
        // before index 1 (6 left) and index 4 (3 left): 1,234,567. The i > 0 test keeps "123" from
        // starting with one.
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

} // namespace

zvEdit::zvEdit(QWidget *parent)
    : QWidget(parent), m_txt(new QLineEdit(this)), m_txtMulti(new QPlainTextEdit(this))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, false);
    m_txt->setFrame(false);
    m_txtMulti->setFrameShape(QFrame::NoFrame);
    m_txtMulti->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtMulti->hide();
    m_txt->setMouseTracking(true);
    m_txtMulti->viewport()->setMouseTracking(true);
    // The multi-line editor receives its mouse events through the viewport, a separate object, so
    // that needs the filter as well.
    for (QObject *o : {static_cast<QObject *>(m_txt), static_cast<QObject *>(m_txtMulti),
                       static_cast<QObject *>(m_txtMulti->viewport())})
        o->installEventFilter(this);
    // Each editor reports Change only while the style makes it the active one. writeBoth() can
    // therefore fill both without a second Change.
    connect(m_txt, &QLineEdit::textChanged, this, [this] {
        if (m_style != zvText)
            emit Change();
    });
    connect(m_txtMulti, &QPlainTextEdit::textChanged, this, [this] {
        if (m_style == zvText)
            emit Change();
    });
    setFocusProxy(m_txt);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(kLineHeight);
    refreshLayout();
}

zvEdit::~zvEdit()
{
    // The base destructor may still destroy an open calendar after the zvEdit members are gone.
    // Cutting the connection keeps its finished signal from running calendarClosed() on them.
    if (m_calendar)
        m_calendar->disconnect(this);
}

QSize zvEdit::sizeHint() const
{
    return {120, m_style == zvText ? 60 : kLineHeight};
}

QSize zvEdit::minimumSizeHint() const
{
    return {20, m_style == zvText ? kMinTextHeight : kLineHeight};
}

// ---- properties ------------------------------------------------------------

void zvEdit::setEditStyle(enumStyle style)
{
    // refreshLayout() compares the two styles to learn which editor held the text before the
    // switch.
    m_previousStyle = m_style;
    m_style = style;
    emit styleChanged();
    refreshLayout();
}

void zvEdit::setTextAlignment(enumAlignment a)
{
    m_alignment = a;
    emit alignmentChanged();
    refreshLayout();
}

void zvEdit::setDecimalPlaces(int places)
{
    // Any negative number is stored as -1, which formatDecimal() reads as the largest scale
    // Decimal allows. The refresh reformats the text at once: in decimal style, 1.2345 becomes
    // 1.23 when places goes to 2.
    m_decimalPlaces = places < 0 ? -1 : places;
    emit decimalPlacesChanged();
    refreshLayout();
}

void zvEdit::setValueLong(int bytes)
{
    // Zero and below mean no limit, stored as -1. A smaller limit can shorten the present text
    // straight away, through the refresh.
    m_valueLong = bytes <= 0 ? -1 : bytes;
    emit valueLongChanged();
    refreshLayout();
}

void zvEdit::setForeColor(const QColor &c)
{
    m_foreColor = c;
    emit foreColorChanged();
    refreshLayout();
}

void zvEdit::setBackColor(const QColor &c)
{
    m_backColor = c;
    emit backColorChanged();
    refreshLayout();
}

void zvEdit::setBorderColor(const QColor &c)
{
    m_borderColor = c;
    emit borderColorChanged();
    refreshLayout();
}

void zvEdit::setLocked(bool locked)
{
    m_locked = locked;
    emit lockedChanged();
    refreshLayout();
}

void zvEdit::setDateFormat(const QString &format)
{
    m_dateFormat = format;
    emit dateFormatChanged();
}

QString zvEdit::text() const { return visibleText(); }

void zvEdit::setText(const QString &text) { writeVisible(normalizeText(text)); }

QString zvEdit::value()
{
    // Reading the value corrects the text first, so this call can show a warning and emit Change.
    correctVisible();
    return keyOfText(visibleText());
}

void zvEdit::setAllowEmpty(bool on)
{
    m_allowEmpty = on;
    emit allowEmptyChanged();
}

void zvEdit::setIsErrMsg(bool on)
{
    m_isErrMsg = on;
    emit isErrMsgChanged();
}

void zvEdit::setPassWordChar(const QString &c)
{
    const QString t = c.trimmed();
    // One character is kept, as two QChars if it is a surrogate pair. A blank string turns masking
    // off.
    m_passWordChar = t.isEmpty() ? QString() : t.left(t.at(0).isHighSurrogate() ? 2 : 1);
    emit passWordCharChanged();
    refreshLayout();
}

int zvEdit::selStart() const
{
    if (m_style == zvText)
        return m_txtMulti->textCursor().selectionStart();
    // QLineEdit gives -1 as selection start when nothing is selected, so the caret position stands
    // in.
    return m_txt->hasSelectedText() ? m_txt->selectionStart() : m_txt->cursorPosition();
}

void zvEdit::setSelStart(int start)
{
    if (m_style == zvText) {
        QTextCursor c = m_txtMulti->textCursor();
        c.setPosition(qBound(0, start, int(m_txtMulti->toPlainText().size())));
        m_txtMulti->setTextCursor(c);
    } else {
        m_txt->setCursorPosition(start);
    }
}

int zvEdit::selLength() const
{
    if (m_style == zvText) {
        const QTextCursor c = m_txtMulti->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    return int(m_txt->selectedText().size());
}

void zvEdit::setSelLength(int length)
{
    const int start = selStart();
    if (m_style == zvText) {
        QTextCursor c = m_txtMulti->textCursor();
        c.setPosition(start);
        // The end is held inside the text: start 7 and length 8 in 10 characters select up to 10.
        // A negative length selects nothing.
        c.setPosition(qBound(start, start + length, int(m_txtMulti->toPlainText().size())),
                      QTextCursor::KeepAnchor);
        m_txtMulti->setTextCursor(c);
    } else {
        m_txt->setSelection(start, length);
    }
}

void zvEdit::setIsChanged(bool on)
{
    m_isChanged = on;
    emit isChangedChanged();
}

// ---- item list ---------------------------------------------------------------

void zvEdit::AddItem(const QString &strValue, const QString &strKey)
{
    m_items.append({strKey, strValue});
}

void zvEdit::Clear()
{
    // An open list holds copies of the item values made when it opened, so it must not outlive the
    // items.
    if (m_list)
        m_list->close();
    m_items.clear();
    m_selectedRow = -1;
    // In list style the text has to be an item's value, which no longer exists. Other styles keep
    // their text.
    if (m_style == zvList)
        m_txt->clear();
}

void zvEdit::RemoveItem(enumRemoveItemType removeType, const QString &removeIndex)
{
    m_listClickEnabled = false;
    int i = 0; // 1-based, 0 for none
    switch (removeType) {
    case zvbyIndex: {
        bool ok = false;
        const double d = removeIndex.trimmed().toDouble(&ok);
        // The index arrives as text and is rounded to a whole number. The 1e9 bound keeps the
        // conversion to int in range; text that is no number leaves i at 0 and removes nothing.
        if (ok && std::isfinite(d) && std::abs(d) < 1e9)
            i = int(std::nearbyint(d));
        break;
    }
    case zvbyKey:
        for (int k = 0; k < m_items.size() && i == 0; ++k)
            if (m_items.at(k).key == removeIndex)
                i = k + 1;
        break;
    case zvbyValue:
        // A missing value gives -1 + 1 = 0, the mark for none.
        i = firstItemWithValue(removeIndex) + 1;
        break;
    }
    if (i >= 1 && i <= m_items.size()) {
        m_items.removeAt(i - 1);
        // m_selectedRow counts from 0 and i from 1. Removing item 2 while row 4 is selected moves
        // the selection to row 3; removing the selected item itself clears it.
        if (m_selectedRow == i - 1) {
            m_selectedRow = -1;
            if (m_style == zvList)
                m_txt->clear();
        } else if (m_selectedRow > i - 1) {
            --m_selectedRow; // the same item keeps its row
        }
    }
    m_listClickEnabled = true;
}

int zvEdit::firstItemWithValue(const QString &value) const
{
    // The match is exact and case-sensitive. Of several items with the same value the first one
    // wins, so its key is the one value() returns.
    for (int k = 0; k < m_items.size(); ++k)
        if (m_items.at(k).value == value)
            return k;
    return -1;
}

QString zvEdit::keyOfText(const QString &text) const
{
    // With no items the text is its own key. With items, text that matches none of them gives an
    // empty key.
    if (m_items.isEmpty())
        return text;
    const int row = firstItemWithValue(text);
    return row < 0 ? QString() : m_items.at(row).key;
}

void zvEdit::selectRowQuietly(int row)
{
    // While the flag is off pickRow() returns at once, so a row set here cannot turn into a pick
    // that writes text.
    m_listClickEnabled = false;
    m_selectedRow = row;
    if (m_list)
        m_list->setCurrentRow(row);
    m_listClickEnabled = true;
}

void zvEdit::pickRow(int row)
{
    if (!m_listClickEnabled)
        return;
    m_selectedRow = row;
    // A row outside the items empties the text. setText() runs the usual normalization, which
    // looks the value up again.
    setText(row < 0 || row >= m_items.size() ? QString() : m_items.at(row).value);
}

// ---- corrections -------------------------------------------------------------

void zvEdit::warn(const QString &message) const
{
    // The setting affects just the message; the correction is made either way.
    if (m_isErrMsg)
        ui::showMessage(message, ui::Icon::Warning, kInputErrorTitle);
}

QString zvEdit::normalizeText(const QString &raw)
{
    auto cut = [this](const QString &t) {
        // The limit counts bytes as byteLength() measures them, not characters.
        if (m_valueLong != -1 && byteLength(t) > m_valueLong) {
            const QString shorter = cutToByteLength(t, m_valueLong);
            warn(kTooLong);
            return shorter;
        }
        return t;
    };
    switch (m_style) {
    case zvString:
        return cut(firstLine(raw));
    case zvText:
        return cut(raw);
    case zvNumber: {
        QString digits;
        // Everything but ASCII digits is dropped, sign and point included: "-12.5" becomes "125"
        // with a warning. The length limit applies to what is left, so a second warning can
        // follow.
        for (QChar c : raw)
            if (c >= u'0' && c <= u'9')
                digits += c;
        if (digits != raw)
            warn(kReplaced);
        return cut(digits);
    }
    case zvDecimal: {
        if (raw.isEmpty())
            return {};
        const auto formatted = formatDecimal(raw);
        if (!formatted)
            warn(kInputError);
        // Text that is no number becomes empty. The byte limit is not applied to decimals or
        // dates.
        return formatted.value_or(QString());
    }
    case zvDateTime: {
        if (raw.isEmpty())
            return {};
        const auto date = parseDate(raw);
        if (!date) {
            warn(kInputError);
            return {};
        }
        return formatDate(*date);
    }
    case zvList: {
        const int row = firstItemWithValue(raw);
        if (row >= 0)
            selectRowQuietly(row);
        // Text that matches no item is replaced by nothing. Empty input equals the empty result
        // and so gives no warning.
        const QString result = row >= 0 ? raw : QString();
        if (result != raw)
            warn(kInputError);
        return result;
    }
    case zvCombo: {
        const int row = firstItemWithValue(raw);
        // Free text is allowed here; a match merely moves the selected row along with it.
        if (row >= 0)
            selectRowQuietly(row);
        return cut(raw);
    }
    }
    return raw;
}

std::optional<QString> zvEdit::formatDecimal(const QString &text) const
{
    QLocale loc;
    QString t = text.trimmed();
    // Group separators must go before the decimal point is translated. With "." for groups and ","
    // for decimals, 1.234,5 becomes 1234,5 and then 1234.5; in the reverse order both points would
    // be removed, giving 12345.
    t.remove(loc.groupSeparator());
    if (loc.decimalPoint() != QStringLiteral("."))
        t.replace(loc.decimalPoint(), QStringLiteral("."));
    const int places = m_decimalPlaces < 0 ? Decimal::MaxScale : qMin(m_decimalPlaces, Decimal::MaxScale);
    std::optional<Decimal> d = Decimal::parse(t);
    if (!d) {
        // Exponent forms such as 1.5e3.
        bool ok = false;
        const double v = QLocale::c().toDouble(t, &ok);
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        // A double carries only about 15 to 17 significant digits, so more than 15 decimals are
        // not asked for.
        d = Decimal::fromDouble(v, qMin(places, 15));
        if (!d)
            return std::nullopt;
    }
    try {
        // Rounding is needed only if there are more decimals than allowed. With 2 places 2.345
        // becomes 2.35 and -2.345 becomes -2.35.
        Decimal r = d->scale() > places ? d->round(places, RoundingMode::HalfAwayFromZero) : *d;
        r = r.normalized();
        QString out;
        if (r.sign() < 0)
            out += loc.negativeSign();
        out += groupDigits(r.integerPartDigits(), loc.groupSeparator());
        const QString frac = r.fractionDigits();
        if (!frac.isEmpty())
            out += loc.decimalPoint() + frac;
        return out;
    } catch (const std::exception &) {
        // A failure in the decimal arithmetic counts as unreadable input, so normalizeText() warns
        // and empties the text.
        return std::nullopt;
    }
}

std::optional<QDateTime> zvEdit::parseDate(const QString &text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression ymd(QStringLiteral(
        "^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?"
        "(?:[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    QRegularExpressionMatch m = ymd.match(t);
    if (!m.hasMatch())
        m = compact.match(t);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // Group 5 holds the minutes, so an index of 5 or more means a time was given. "2024-3-5
        // 14:30" has no seconds group, which reads as 0 and gives 14:30:00; "2024-3-5" alone gives
        // midnight.
        const QTime tm = m.lastCapturedIndex() >= 5
            ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt())
            : QTime(0, 0);
        if (d.isValid() && tm.isValid())
            return QDateTime(d, tm);
        // The shape matched but the day or time does not exist, as in 2024-2-30. The box's own
        // format is not tried after that.
        return std::nullopt;
    }
    // What the box itself wrote in its own format reads back.
    const QDateTime own = QLocale().toDateTime(t, m_dateFormat);
    if (own.isValid())
        return own;
    return std::nullopt;
}

QString zvEdit::formatDate(const QDateTime &dt) const
{
    return QLocale().toString(dt, m_dateFormat);
}

QString zvEdit::visibleText() const
{
    return m_style == zvText ? m_txtMulti->toPlainText() : m_txt->text();
}

void zvEdit::writeVisible(const QString &text)
{
    if (m_style == zvText) {
        if (m_txtMulti->toPlainText() != text)
            m_txtMulti->setPlainText(text);
    } else if (m_txt->text() != text) {
        m_txt->setText(text); // same text: keep the caret and selection
    }
}

void zvEdit::writeBoth(const QString &text)
{
    // The hidden editor is kept equal to the visible one. Unchanged text is not written again,
    // since that would lose the caret and selection.
    if (m_txt->text() != text)
        m_txt->setText(text);
    if (m_txtMulti->toPlainText() != text)
        m_txtMulti->setPlainText(text);
}

void zvEdit::correctVisible()
{
    // A message from warn() may move the focus, and losing focus calls this method. The flag keeps
    // that from starting a second correction.
    if (m_correcting)
        return;
    m_correcting = true;
    writeVisible(normalizeText(visibleText()));
    m_correcting = false;
}

// ---- layout and painting -----------------------------------------------------

bool zvEdit::hasDropButton() const
{
    return (m_style == zvDateTime || m_style == zvList || m_style == zvCombo) && isEnabled();
}

QRect zvEdit::dropButtonRect() const
{
    const int textWidth = qMax(0, width() - 2 * kInset - 2 - kButtonWidth);
    // At width 120 the text part is 120 - 4 - 2 - 13 = 101 wide, so the button starts at 105 and
    // ends 2 pixels before the right edge. refreshLayout() gives the editors the same 101.
    return {textWidth + 2 * kInset, kInset, kButtonWidth, kButtonHeight};
}

void zvEdit::refreshLayout()
{
    if (m_correcting)
        return;
    // setFixedHeight() below can cause a resize event, whose handler calls this method again; the
    // flag makes that inner call return. Width and height are read afterwards, so they are the new
    // ones.
    m_correcting = true;
    // Text is copied between the editors only on a switch between multi-line and one-line. On any
    // other refresh the shown editor has the latest text, and copying from the hidden one would
    // undo typing.
    if (m_style == zvText && m_previousStyle != zvText) {
        m_txtMulti->setPlainText(m_txt->text());
        m_txtMulti->show();
        m_txt->hide();
        setFocusProxy(m_txtMulti);
    } else if (m_style != zvText && m_previousStyle == zvText) {
        m_txt->setText(m_txtMulti->toPlainText());
        m_txtMulti->hide();
        m_txt->show();
        setFocusProxy(m_txt);
    }
    if (m_style == zvText) {
        // setFixedHeight() pinned both limits in the one-line style, so both have to be opened
        // again.
        setMinimumHeight(kMinTextHeight);
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        setFixedHeight(kLineHeight);
    }
    const int w = width();
    const int h = height();
    QRect box(kInset, kInset, qMax(0, w - 2 * kInset), qMax(0, h - 2 * kInset));
    if (hasDropButton())
        box.setWidth(qMax(0, w - 2 * kInset - 2 - kButtonWidth));
    m_txt->setGeometry(box);
    m_txtMulti->setGeometry(box);

    // In list style the text comes from the items, so typing is barred even when the box is not
    // locked.
    const bool readOnly = m_locked || m_style == zvList;
    m_txt->setReadOnly(readOnly);
    m_txtMulti->setReadOnly(readOnly);

    for (QWidget *b : {static_cast<QWidget *>(m_txt), static_cast<QWidget *>(m_txtMulti)}) {
        QPalette pal = b->palette();
        // Setting all three groups keeps the colours the same when the window is inactive or the
        // box disabled.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            pal.setColor(group, QPalette::Text, m_foreColor);
            pal.setColor(group, QPalette::Base, m_backColor);
        }
        b->setPalette(pal);
    }

    const Qt::Alignment align = m_alignment == zvRight ? Qt::AlignRight
        : m_alignment == zvCenter                      ? Qt::AlignHCenter
                                                       : Qt::AlignLeft;
    m_txt->setAlignment(align | Qt::AlignVCenter);
    m_txtMulti->document()->setDefaultTextOption(QTextOption(align));
    if (m_passWordChar.isEmpty()) {
        m_txt->setEchoMode(QLineEdit::Normal);
        m_txt->setStyleSheet(QString());
    } else {
        // The style sheet property takes the mask character as a code point number: "*" is passed
        // as 42.
        m_txt->setEchoMode(QLineEdit::Password);
        m_txt->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }")
                                 .arg(uint(m_passWordChar.toUcs4().value(0))));
    }
    m_correcting = false;

    writeBoth(normalizeText(visibleText()));
    // Recorded last, so the next refresh sees no switch and copies nothing between the editors.
    m_previousStyle = m_style;
    update();
}

void zvEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_backColor);
    p.setPen(isEnabled() ? m_borderColor : QColor(0x80, 0x80, 0x80));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so both are
    // reduced to keep the right and bottom lines visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (hasDropButton())
        p.drawPixmap(dropButtonRect().topLeft(), art::dropButton(m_hot));
}

void zvEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshLayout();
}

void zvEdit::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        refreshLayout();
        emit enabledChanged();
    }
}

// ---- mouse and focus ---------------------------------------------------------

void zvEdit::mouseMoveEvent(QMouseEvent *event)
{
    emit MouseMove(int(event->buttons()), art::shiftBits(event->modifiers()), event->position().x(),
                   event->position().y());
}

void zvEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && hasDropButton()
        && dropButtonRect().contains(event->position().toPoint()))
        dropDownClicked();
}

void zvEdit::enterEvent(QEnterEvent *)
{
    m_hot = true;
    update(dropButtonRect());
}

void zvEdit::leaveEvent(QEvent *)
{
    m_hot = false;
    update(dropButtonRect());
}

QWidget *zvEdit::openPopup() const
{
    if (m_calendar)
        return m_calendar;
    return m_list;
}

void zvEdit::dropDownClicked()
{
    // A locked box opens nothing but still reports DropDownClick.
    if (!m_locked) {
        switch (m_style) {
        case zvDateTime:
            openCalendar(); // DropDownClick follows when it closes
            return;
        case zvList:
        case zvCombo:
            dropList();
            break;
        default:
            ui::showMessage(QStringLiteral("控件错误!"), ui::Icon::Critical, QStringLiteral("程序错误"));
            return;
        }
    }
    emit DropDownClick(m_style);
}

void zvEdit::dropList()
{
    if (m_list)
        m_list->close();
    auto *list = new QListWidget(this);
    list->setWindowFlags(Qt::Popup);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->setFont(m_txt->font());
    for (const Item &item : std::as_const(m_items))
        list->addItem(item.value);
    list->setCurrentRow(m_selectedRow);
    // An empty list has a row hint of -1, so the font height takes over.
    const int rowHeight = qMax(list->sizeHintForRow(0), fontMetrics().height());
    // Between one and eight rows are shown: 20 items at 18 pixels with a 1-pixel frame give 8 * 18
    // + 2 = 146.
    const int rows = qBound(1, int(m_items.size()), 8);
    const QSize size(width(), rows * rowHeight + 2 * list->frameWidth());
    const QRect boxRect(mapToGlobal(QPoint(0, 0)), this->size());
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    list->resize(size);
    QPoint at = dropDownPosition(boxRect, size, area);
    // The computed y only chooses the side; the list is then set flush against the box. For a box
    // at y 700, 18 high, bottom() is 717: the list starts at 718 below, or at 700 - 146 = 554
    // above.
    at.setY(at.y() >= boxRect.bottom() ? boxRect.bottom() + 1 : boxRect.top() - size.height());
    list->move(at);
    auto pick = [this, list](QListWidgetItem *item) {
        // The row is read while the list still exists, because closing it marks it for deletion.
        const int row = list->row(item);
        list->close();
        pickRow(row);
    };
    connect(list, &QListWidget::itemClicked, this, pick);
    connect(list, &QListWidget::itemActivated, this, pick);
    m_list = list;
    list->installEventFilter(this);
    list->show();
    list->setFocus(Qt::PopupFocusReason);
}

void zvEdit::openCalendar()
{
    if (m_calendar)
        m_calendar->close();
    const auto parsed = parseDate(m_txt->text());
    // Empty or unreadable text starts the calendar at the present moment. Closing without a pick
    // hands this same start back, with its time; a picked day comes back as midnight.
    const QDateTime start = parsed ? *parsed : QDateTime::currentDateTime();
    auto *popup = new MonthPopup(start.date(), this);
    connect(popup, &MonthPopup::finished, this, [this, start](const QDate &d, bool picked) {
        calendarClosed(picked ? QDateTime(d, QTime(0, 0)) : start);
    });
    m_calendar = popup;
    popup->showBelow(this);
}

void zvEdit::calendarClosed(const QDateTime &date)
{
    writeBoth(formatDate(date));
    m_txt->setFocus(Qt::OtherFocusReason);
    // Emitted after the text is written, so a handler already reads the new date.
    emit DropDownClick(m_style);
}

// ---- keys ----------------------------------------------------------------------

bool zvEdit::handleKeyPress(QObject *box, QKeyEvent *event)
{
    const QString typed = event->text();
    // Arrow and function keys carry no text and go to the editor untouched.
    if (typed.isEmpty())
        return false;
    int key = int(typed.toUcs4().value(0));
    if (box == m_txt) {
        // Each key press decides afresh whether type-ahead may run; the completion itself waits
        // for the key release, when the character is in the box. Backspace (8) does not arm it, or
        // a completion just deleted would come straight back.
        m_typeAheadArmed = false;
        if ((m_style == zvString || m_style == zvCombo)
            && ((key > 46 && key < 122) || key == 32 || key < 0 || key > 255))
            m_typeAheadArmed = true;
    }
    const int before = key;
    emit KeyPress(key);
    // A handler may replace the character, so the value is compared with the one from before the
    // signal. Unchanged means the original event continues as usual.
    if (key == before)
        return false;
    if (key <= 0 || key > 0x10FFFF)
        return true; // the handler cleared it
    const Qt::Key qtKey = key == 13 ? Qt::Key_Return
        : key == 8                  ? Qt::Key_Backspace
        : key == 9                  ? Qt::Key_Tab
        : key == 27                 ? Qt::Key_Escape
                                    : Qt::Key_unknown;
    // The replacement goes straight to the editor's event(), past the event filter, so KeyPress is
    // not emitted a second time. If a handler turns 97 into 65, "A" is inserted; returning true
    // drops the original "a".
    QKeyEvent changed(event->type(), qtKey, event->modifiers(), charText(key));
    static_cast<QObject *>(box)->event(&changed);
    return true;
}

void zvEdit::typeAhead()
{
    const QString current = m_txt->text();
    for (int i = 0; i < m_items.size(); ++i) {
        const QString &v = m_items.at(i).value;
        if (v.size() > current.size() && v.startsWith(current)) {
            // The caret is read first because setText() moves it to the end. Typing "ab" with an
            // item "abcd" shows "abcd" with "cd" selected, so the next character typed replaces
            // the suggestion.
            const int caret = m_txt->cursorPosition();
            m_listClickEnabled = false;
            m_selectedRow = i;
            m_txt->setText(v);
            m_txt->setSelection(caret, int(v.size()) - caret);
            m_listClickEnabled = true;
            break;
        }
    }
    // Disarmed whether or not an item matched, so releasing a further key does not complete again.
    m_typeAheadArmed = false;
}

bool zvEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The event first: comparing with the guarded pointer casts it, which is
    // wrong while the list is being destroyed.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && watched == m_list) {
        m_list->close(); // the list view keeps Escape to itself
        return true;
    }
    const bool isLine = watched == m_txt;
    const bool isMulti = watched == m_txtMulti || watched == m_txtMulti->viewport();
    if (!isLine && !isMulti)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched != m_txtMulti->viewport())
            return handleKeyPress(watched, static_cast<QKeyEvent *>(event));
        break;
    case QEvent::KeyRelease:
        if (isLine && m_typeAheadArmed)
            typeAhead();
        break;
    case QEvent::InputMethod: {
        // Characters from an input method arrive without key events.
        auto *im = static_cast<QInputMethodEvent *>(event);
        if (im->commitString().isEmpty() || watched == m_txtMulti->viewport())
            break;
        QString kept;
        for (char32_t c : im->commitString().toUcs4()) {
            int key = int(c);
            // Each character is offered to KeyPress in turn; a handler can replace it, or drop it
            // by setting 0.
            emit KeyPress(key);
            if (key > 0 && key <= 0x10FFFF)
                kept += charText(key);
        }
        im->setCommitString(kept);
        m_typeAheadArmed = isLine && !kept.isEmpty() && (m_style == zvString || m_style == zvCombo);
        // Delivered directly, so the text is in the editor before typeAhead() looks at it.
        // Returning true stops the normal delivery, which would insert it twice.
        static_cast<QObject *>(watched)->event(im);
        if (m_typeAheadArmed)
            typeAhead();
        return true;
    }
    case QEvent::FocusIn:
        // Selecting here would be undone by the mouse press that brought the focus, so it waits
        // for the release. After that release the flag is off and later clicks just place the
        // caret.
        if (isLine)
            m_selectAllPending = true;
        else if (watched == m_txtMulti)
            emit DropDownClick(m_style);
        break;
    case QEvent::FocusOut: {
        // Switching windows or opening a popup is not leaving the box.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (watched != m_txtMulti->viewport() && reason != Qt::PopupFocusReason
            && reason != Qt::ActiveWindowFocusReason)
            correctVisible();
        break;
    }
    case QEvent::MouseButtonRelease:
        if (isLine && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (m_selectAllPending)
                m_txt->selectAll();
            m_selectAllPending = false;
            // In list style a click anywhere in the line opens the list, as the button does, and
            // reports the same DropDownClick.
            if (m_style == zvList && !m_locked && isEnabled()) {
                dropList();
                emit DropDownClick(m_style);
            }
        }
        break;
    case QEvent::MouseButtonDblClick:
        emit DblClick();
        break;
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        emit MouseMove(int(me->buttons()), art::shiftBits(me->modifiers()), me->position().x(),
                       me->position().y());
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vt::controls
