#pragma once
// Check box and option button with XP state pictures. A click raises Click
// first and changes Value after the handler has returned, so a handler
// reads the value from before the click. Setting Value by code raises no
// Click.
#include <QColor>
#include <QWidget>

namespace vt::controls {

// What the check box and the option button share: caption, colours,
// hover, press and the picture of value and look.
class XpStateButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption NOTIFY captionChanged)
    Q_PROPERTY(QColor BackColor READ backColor WRITE setBackColor NOTIFY backColorChanged)
    Q_PROPERTY(QColor ForeColor READ foreColor WRITE setForeColor NOTIFY foreColorChanged)
public:
    enum Look { LookNormal = 0, LookHot = 1, LookPressed = 2, LookDisabled = 3 };

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &c);
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor &c);

    // The picture shown now: 4 x value group + look.
    int pictureIndex() const { return m_picture; }
    QRect captionRect() const { return m_captionRect; }
    QRect pictureRect() const { return m_pictureRect; }

    QSize sizeHint() const override;

signals:
    void Click();
    void KeyDown(int keyCode, int shift);
    void KeyPress(int keyAscii);
    void KeyUp(int keyCode, int shift);
    void MouseOut();
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);

    void captionChanged();
    void backColorChanged();
    void foreColorChanged();
    void fontChanged();

protected:
    XpStateButton(int pictureLeft, QWidget *parent);

    // The value group of the picture, or -1 when the value has none.
    virtual int valueGroup() const = 0;
    virtual const QPixmap &pictureAt(int index) const = 0;
    // What a click does after Click.
    virtual void clicked() = 0;
    virtual bool restingAfterMouseOut() const = 0;
    void showResting();
    void showLook(int look);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void layoutParts();
    void leftControl();

    const int m_pictureLeft;
    QString m_caption;
    QColor m_backColor;
    QColor m_foreColor = Qt::black;
    int m_picture = 0;
    QRect m_pictureRect;
    QRect m_captionRect;
    bool m_inside = false;
};

class zvCheckBox : public XpStateButton {
    Q_OBJECT
    Q_PROPERTY(int Value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    enum State { Unchecked = 0, Checked = 1, Mixed = 2 };
    Q_ENUM(State)

    explicit zvCheckBox(QWidget *parent = nullptr);
    int value() const { return m_value; }
    void setValue(int value); // any value is kept; one outside 0..2 keeps the picture

signals:
    void valueChanged();

protected:
    int valueGroup() const override;
    const QPixmap &pictureAt(int index) const override;
    void clicked() override;
    bool restingAfterMouseOut() const override { return false; }

private:
    int m_value = Unchecked;
};

class zvRadioButton : public XpStateButton {
    Q_OBJECT
    Q_PROPERTY(bool Value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    explicit zvRadioButton(QWidget *parent = nullptr);
    bool value() const { return m_value; }
    void setValue(bool value);

signals:
    void valueChanged();

protected:
    int valueGroup() const override { return m_value ? 1 : 0; }
    const QPixmap &pictureAt(int index) const override;
    // Every option button of the whole window, whatever frame holds it.
    void clicked() override;
    bool restingAfterMouseOut() const override { return true; }

private:
    bool m_value = false;
};

} // namespace vt::controls
