/*
 * Draws a one-line caption and handles hovering, clicking and opening it. Setters and events
 * change the stored colours, the underline flag or the size and ask for a repaint; paintEvent
 * draws from those fields alone. A click first emits Click, then, for a URL label, passes
 * addressOf's result to the opener, and turns the caption to the visited colour only if that
 * succeeded. The opener is shared by all labels in the process.
 */
#include "controls/ZvAddress.h"

#include "controls/XpArt.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

namespace vt::controls {

namespace {

const QColor kVisited(0xC0, 0x00, 0xC0);
const QColor kLinkBlue(0, 0, 255);

zvAddress::UrlOpener &opener()
{
    static zvAddress::UrlOpener o = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return o;
}

} // namespace

zvAddress::zvAddress(QWidget *parent) : QWidget(parent), m_backColor(palette().color(QPalette::Button)), m_shownBackColor(m_backColor)
{
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(false);
    setFont(f);
    m_captionSize = captionSize();
    applyColour();
}

// The stored size, not a fresh measurement: after a font change the hint stays as it was until
// setCaption runs again.
QSize zvAddress::sizeHint() const { return m_captionSize; }

QSize zvAddress::captionSize() const
{
    const QSize s = fontMetrics().size(Qt::TextSingleLine, m_caption);
    // An empty caption still gets a width of 1, so the label never has an empty size.
    return {qMax(1, s.width()), s.height()};
}

void zvAddress::setCaption(const QString &caption)
{
    m_caption = caption;
    // Emitted before the resize, so a receiver still sees the old size.
    emit captionChanged();
    // Sized by the caption only: a new font waits for the next caption.
    m_captionSize = captionSize();
    updateGeometry();
    resize(m_captionSize);
    update();
}

void zvAddress::setIsUrl(bool on)
{
    m_isUrl = on;
    emit isUrlChanged();
}

void zvAddress::setBackColor(const QColor &c)
{
    // This is where the drawn colour catches up with the kept one; after a click they may differ.
    m_backColor = c;
    m_shownBackColor = c;
    emit backColorChanged();
    update();
}

void zvAddress::setForeColor(const QColor &c)
{
    m_foreColor = c;
    emit foreColorChanged();
    applyColour();
}

void zvAddress::applyColour()
{
    // This also replaces the visited colour, so setting ForeColor or disabling and re-enabling the
    // label ends the visited look.
    m_captionColor = isEnabled() ? m_foreColor : art::kDisabledCaption;
    update();
}

QUrl zvAddress::addressOf(const QString &caption)
{
    const QString t = caption.trimmed();
    if (t.isEmpty())
        return {};
    QUrl url;
    // mid(1) drops only the tilde, so "~/a" becomes the home directory followed by "/a".
    if (t.startsWith(u'/') || t.startsWith(QStringLiteral("~/")))
        url = QUrl::fromLocalFile(t.startsWith(u'~') ? QDir::homePath() + t.mid(1) : t);
    else
        url = QUrl::fromUserInput(t);
    // fromUserInput gives a bare host name the http scheme. Other schemes, such as mailto, yield
    // an empty URL, which the click handler does not open.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"file"))
        return {};
    if (url.isLocalFile()) {
        // A folder or a document, never something the desktop would run.
        const QFileInfo fi(url.toLocalFile());
        // Folders are let through first because they normally carry the execute permission
        // themselves. The suffix is tested as well, since a desktop entry can start a program
        // without that permission.
        if (!fi.isDir() && (fi.isExecutable() || fi.suffix().compare(u"desktop", Qt::CaseInsensitive) == 0))
            return {};
    }
    return url;
}

zvAddress::UrlOpener zvAddress::setUrlOpener(UrlOpener o)
{
    UrlOpener previous = opener();
    // An empty function brings back the default, so opener() can always be called; the returned
    // previous one lets a test restore it.
    opener() = o ? std::move(o) : [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return previous;
}

void zvAddress::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_shownBackColor);
    // The underline goes on a local copy, since setting it on the widget would raise a FontChange.
    QFont f = font();
    f.setUnderline(m_underlined);
    p.setFont(f);
    p.setPen(m_captionColor);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_caption);
}

void zvAddress::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Only an enabled label gets underlined on a move, so disabling one under the pointer has
        // to remove the line here.
        if (!isEnabled())
            m_underlined = false;
        applyColour();
        emit enabledChanged();
    } else if (event->type() == QEvent::FontChange) {
        // The hover underline is drawn, never kept in the font.
        if (font().underline()) {
            // setFont raises another FontChange, now without underline; that one repaints and
            // emits fontChanged, so this pass returns without doing either.
            QFont f = font();
            f.setUnderline(false);
            setFont(f);
            return;
        }
        update();
        emit fontChanged();
    }
}

void zvAddress::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    // With a button held, moves outside the label still arrive here and are dropped.
    if (pos.x() < 0 || pos.y() < 0 || pos.x() > width() || pos.y() > height())
        return;
    emit MouseMove(int(event->buttons()), 0, pos.x(), pos.y());
    if (!m_underlined && isEnabled()) {
        m_underlined = true;
        update();
    }
}

void zvAddress::leaveEvent(QEvent *)
{
    if (m_underlined) {
        m_underlined = false;
        update();
    }
}

void zvAddress::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the label before letting go cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // The handlers of Click run before IsUrl and the caption are read, so a change they make
    // decides what is opened.
    emit Click();
    if (m_isUrl) {
        const QUrl url = addressOf(m_caption);
        // Nothing that could be opened: not marked as visited either.
        if (url.isEmpty() || !opener()(url))
            return;
    }
    m_captionColor = kVisited;
    // The kept colours go back to their defaults without being drawn.
    m_backColor = palette().color(QPalette::Button);
    // No change signal goes out: a label given a red ForeColor simply reads back blue after the
    // click, while its caption is drawn in the visited colour.
    m_foreColor = kLinkBlue;
    update();
}

} // namespace vt::controls
