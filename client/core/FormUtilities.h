#pragma once
// Two small helpers for forms: cLogo paints a colour gradient with an
// upright caption on a picture box; clsCtlResize scales a form's controls
// with the form. Sizes are pixels (the old twip figures divided by 15).
#include <QColor>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

namespace vt::core {

class cLogo {
public:
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    // Where to draw; setting it does not draw.
    void setDrawingObject(QLabel *box) { m_box = box; }
    QColor StartColor() const { return m_start; }
    // A new colour is kept and, with a picture box set, drawn at once.
    void setStartColor(const QColor &color);
    QColor EndColor() const { return m_end; }
    void setEndColor(const QColor &color);

    // Paints the gradient from StartColor at the bottom to EndColor at the
    // top in bands of height/255 pixels (at least 1), then the caption
    // reading upwards from near the bottom-left corner.
    void Draw();

private:
    QString m_caption;
    QPointer<QLabel> m_box;
    QColor m_start = Qt::black;
    QColor m_end = defaultEndColor();
    static QColor defaultEndColor();
};

class clsCtlResize : public QObject {
    Q_OBJECT
public:
    explicit clsCtlResize(QObject *parent = nullptr) : QObject(parent) {}

    // The form's inner size at the last resize; the design size to start with.
    double INLFrmWidth = 1024;  // 15360 twips
    double INLFrmHeight = 689;  // 10335 twips
    // Greatest heights of a text box and a command button after scaling.
    qint16 INLTxtHeight = 21;   // 315 twips
    qint16 INLCmdHeight = 28;   // 420 twips

    QWidget *Frm() const { return m_frm; }
    // The form whose resizes the object follows from now on.
    void setFrm(QWidget *form);

    // Scales the controls to the form's present inner size.
    void Resize();

signals:
    void ControlResized(QWidget *control);
    void ResizeDone();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_frm;
};

} // namespace vt::core
