#pragma once
// Command button with a painted XP face: five looks (normal, pressed,
// disabled, hot, default) stretched to any size around 3-pixel corners,
// and a caption with an optional picture above, left of, right of or below
// it. Only a mouse click or the caption's access key raises Click; Enter
// and Space give key events alone.
#include <QPixmap>
#include <QWidget>

class QShortcut;

namespace vt::controls {

class zvCommand : public QWidget {
    Q_OBJECT
public:
    enum enumPictureLayout { zvTop = 0, zvLeft = 1, zvRight = 2, zvButtom = 3 };
    Q_ENUM(enumPictureLayout)
    enum State_b { Normal_ = 0, Default_ = 1 };
    Q_ENUM(State_b)

    Q_PROPERTY(QString Caption READ caption WRITE setCaption NOTIFY captionChanged)
    Q_PROPERTY(int PictureLayout READ pictureLayout WRITE setPictureLayout NOTIFY pictureLayoutChanged)
    Q_PROPERTY(int State READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(QPixmap Picture READ picture WRITE setPicture NOTIFY pictureChanged)

    // Face cells of the strip.
    enum Cell { CellNormal = 0, CellPressed = 1, CellDisabled = 2, CellHot = 3, CellDefault = 4 };

    explicit zvCommand(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    int pictureLayout() const { return m_pictureLayout; }
    void setPictureLayout(int layout);        // a value outside 0..3 leaves the parts in place
    int state() const { return m_state; }
    void setState(int state);                 // a value other than 0 or 1 keeps the resting look
    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);

    // The look painted now, and where the caption and picture sit.
    int currentCell() const { return m_cell; }
    QRect captionRect() const { return m_captionRect; }
    QRect pictureRect() const { return m_pictureRect; }
    bool captionVisible() const { return m_captionShown; }
    bool pictureVisible() const { return m_pictureShown; }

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
    void pictureLayoutChanged();
    void stateChanged();
    void pictureChanged();
    void enabledChanged();
    void fontChanged();

protected:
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
    void showResting();
    void paintCell(int cell);
    void layoutFace();
    QSize captionSize() const;

    QString m_caption;
    QPixmap m_picture;
    int m_pictureLayout = zvTop;
    int m_state = Normal_;
    int m_restingCell = CellNormal;
    int m_cell = CellNormal;
    QRect m_captionRect;
    QRect m_pictureRect;
    bool m_captionShown = false;
    bool m_pictureShown = false;
    bool m_inside = false;
    QShortcut *m_shortcut = nullptr;
};

} // namespace vt::controls
