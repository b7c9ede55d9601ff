#pragma once
// Link label: its caption is underlined while the pointer is over it,
// turns to the visited colour when clicked and, with IsUrl, is opened by
// the desktop's handler for it. Only web and local-file addresses are
// opened, never a command. The label is as large as its caption.
#include <QColor>
#include <QUrl>
#include <QWidget>
#include <functional>

namespace vt::controls {

class zvAddress : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption NOTIFY captionChanged)
    Q_PROPERTY(bool IsUrl READ isUrl WRITE setIsUrl NOTIFY isUrlChanged)
    Q_PROPERTY(QColor BackColor READ backColor WRITE setBackColor NOTIFY backColorChanged)
    Q_PROPERTY(QColor ForeColor READ foreColor WRITE setForeColor NOTIFY foreColorChanged)
public:
    explicit zvAddress(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption); // resizes the label to it
    bool isUrl() const { return m_isUrl; }
    void setIsUrl(bool on);
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &c);
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor &c);

    // The caption's colour and underline as drawn now.
    QColor captionColor() const { return m_captionColor; }
    bool isUnderlined() const { return m_underlined; }

    // The address a caption stands for; empty when it is not one that may
    // be opened: http, https, and local folders and documents (no program
    // and no desktop entry).
    static QUrl addressOf(const QString &caption);

    // Where addresses go; QDesktopServices::openUrl unless replaced (tests).
    using UrlOpener = std::function<bool(const QUrl &)>;
    static UrlOpener setUrlOpener(UrlOpener opener);

    QSize sizeHint() const override;

signals:
    void Click();
    void MouseMove(int button, int shift, double x, double y);

    void captionChanged();
    void isUrlChanged();
    void backColorChanged();
    void foreColorChanged();
    void enabledChanged();
    void fontChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void applyColour();
    QSize captionSize() const;

    QString m_caption;
    bool m_isUrl = true;
    QColor m_backColor;
    QColor m_shownBackColor; // a click resets the kept colour, not the drawn one
    QColor m_foreColor = QColor(0, 0, 255);
    QColor m_captionColor = QColor(0, 0, 255);
    bool m_underlined = false;
    QSize m_captionSize;
};

} // namespace vt::controls
