#pragma once
// Edit box of many styles: one-line and multi-line text, whole numbers,
// decimals, dates with a drop-down month calendar, a fixed pick list and an
// editable combo box. It keeps an item list of value and key pairs, limits
// texts to a number of bytes (ByteLength.h) and corrects what was typed
// when the box is left or read.
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QListWidget;

namespace vt::controls {

class MonthPopup;

class zvEdit : public QWidget {
    Q_OBJECT
public:
    enum enumStyle { zvString = 0, zvText = 1, zvNumber = 2, zvDecimal = 3,
                     zvDateTime = 4, zvList = 5, zvCombo = 6 };
    Q_ENUM(enumStyle)
    enum enumAlignment { zvLeft = 0, zvRight = 1, zvCenter = 2 };
    Q_ENUM(enumAlignment)
    enum enumRemoveItemType { zvbyIndex = 0, zvbyKey = 1, zvbyValue = 2 };
    Q_ENUM(enumRemoveItemType)

    Q_PROPERTY(enumStyle Style READ editStyle WRITE setEditStyle NOTIFY styleChanged)
    Q_PROPERTY(enumAlignment Alignment READ textAlignment WRITE setTextAlignment NOTIFY alignmentChanged)
    Q_PROPERTY(int DecimalPlaces READ decimalPlaces WRITE setDecimalPlaces NOTIFY decimalPlacesChanged)
    Q_PROPERTY(int ValueLong READ valueLong WRITE setValueLong NOTIFY valueLongChanged)
    Q_PROPERTY(QColor ForeColor READ foreColor WRITE setForeColor NOTIFY foreColorChanged)
    Q_PROPERTY(QColor BackColor READ backColor WRITE setBackColor NOTIFY backColorChanged)
    Q_PROPERTY(QColor BorderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    Q_PROPERTY(bool Locked READ isLocked WRITE setLocked NOTIFY lockedChanged)
    Q_PROPERTY(QString DateFormat READ dateFormat WRITE setDateFormat NOTIFY dateFormatChanged)
    Q_PROPERTY(QString Text READ text WRITE setText NOTIFY Change USER true)
    Q_PROPERTY(QString Value READ value STORED false)
    Q_PROPERTY(bool AllowEmpty READ allowEmpty WRITE setAllowEmpty NOTIFY allowEmptyChanged)
    Q_PROPERTY(bool IsErrMsg READ isErrMsg WRITE setIsErrMsg NOTIFY isErrMsgChanged)
    Q_PROPERTY(QString PassWordChar READ passWordChar WRITE setPassWordChar NOTIFY passWordCharChanged)
    Q_PROPERTY(int SelStart READ selStart WRITE setSelStart STORED false)
    Q_PROPERTY(int SelLength READ selLength WRITE setSelLength STORED false)
    Q_PROPERTY(bool IsChanged READ isChanged WRITE setIsChanged NOTIFY isChangedChanged)
    // Kept for the window that places the box; the box itself never reads them.
    Q_PROPERTY(QString DBWriteTable MEMBER m_dbWriteTable NOTIFY dbSettingsChanged)
    Q_PROPERTY(QString DBReadTable MEMBER m_dbReadTable NOTIFY dbSettingsChanged)
    Q_PROPERTY(QString DBReadTextField MEMBER m_dbReadTextField NOTIFY dbSettingsChanged)
    Q_PROPERTY(QString DBReadValueField MEMBER m_dbReadValueField NOTIFY dbSettingsChanged)
    Q_PROPERTY(QString DBWriteField MEMBER m_dbWriteField NOTIFY dbSettingsChanged)
    Q_PROPERTY(QString DBTag MEMBER m_dbTag NOTIFY dbSettingsChanged)
    Q_PROPERTY(QString Desc MEMBER m_desc NOTIFY dbSettingsChanged)
    Q_PROPERTY(bool DBIsPK MEMBER m_dbIsPK NOTIFY dbSettingsChanged)
    Q_PROPERTY(bool DBIsUN MEMBER m_dbIsUN NOTIFY dbSettingsChanged)

public:
    explicit zvEdit(QWidget *parent = nullptr);
    ~zvEdit() override;

    enumStyle editStyle() const { return m_style; }
    void setEditStyle(enumStyle style);
    enumAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(enumAlignment a);
    int decimalPlaces() const { return m_decimalPlaces; }
    void setDecimalPlaces(int places);       // negative -> -1 (as many as given)
    int valueLong() const { return m_valueLong; }
    void setValueLong(int bytes);            // 0 or less -> -1 (no limit)
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor &c);
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &c);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &c);
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);
    QString dateFormat() const { return m_dateFormat; }
    void setDateFormat(const QString &format); // a Qt date-time format
    // The visible box's text as it stands, uncorrected.
    QString text() const;
    // Corrected for the style first (messages included).
    void setText(const QString &text);
    // Corrects and writes back the visible text, then gives the key of the
    // first item showing it: the text itself without items, "" when no
    // item has it.
    QString value();
    bool allowEmpty() const { return m_allowEmpty; }
    void setAllowEmpty(bool on);
    bool isErrMsg() const { return m_isErrMsg; }
    void setIsErrMsg(bool on);
    QString passWordChar() const { return m_passWordChar; }
    void setPassWordChar(const QString &c);  // trimmed, first character only
    int selStart() const;
    void setSelStart(int start);
    int selLength() const;
    void setSelLength(int length);
    bool isChanged() const { return m_isChanged; }
    void setIsChanged(bool on);

    // Item list (not saved with the window; filled at run time).
    void AddItem(const QString &strValue, const QString &strKey = QString());
    void Clear();
    void RemoveItem(enumRemoveItemType removeType, const QString &removeIndex);
    int itemCount() const { return int(m_items.size()); }
    QString itemValue(int i) const { return m_items.value(i).value; }   // 0-based
    QString itemKey(int i) const { return m_items.value(i).key; }
    // Row of the list that the box shows, -1 for none.
    int selectedRow() const { return m_selectedRow; }

    // The text that the current style admits; shows the correction
    // messages when IsErrMsg is on, and selects the list row of the text.
    QString normalizeText(const QString &raw);

    // Opens the calendar, drops the list or, locked, only reports the click:
    // what a click on the drop button does.
    void dropDownClicked();
    // The open calendar or dropped list, for tests and screenshots.
    QWidget *openPopup() const;
    QLineEdit *lineEdit() const { return m_txt; }
    QPlainTextEdit *textEdit() const { return m_txtMulti; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The visible box's text changed, by typing or by code.
    void Change();
    void DropDownClick(int controlStyle);
    // Direct connections only: the handler may change or clear (0) the
    // character, which then reaches the box so changed.
    void KeyPress(int &keyAscii);
    void DblClick();
    void MouseMove(int button, int shift, double x, double y);

    void styleChanged();
    void alignmentChanged();
    void decimalPlacesChanged();
    void valueLongChanged();
    void enabledChanged();
    void foreColorChanged();
    void backColorChanged();
    void borderColorChanged();
    void lockedChanged();
    void dateFormatChanged();
    void allowEmptyChanged();
    void isErrMsgChanged();
    void passWordCharChanged();
    void isChangedChanged();
    void dbSettingsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Item {
        QString key;
        QString value;
    };

    void refreshLayout();
    void writeVisible(const QString &text);
    void writeBoth(const QString &text);
    QString visibleText() const;
    void correctVisible();
    bool hasDropButton() const;
    QRect dropButtonRect() const;
    void warn(const QString &message) const;
    QString keyOfText(const QString &text) const;
    int firstItemWithValue(const QString &value) const;
    void selectRowQuietly(int row);
    void pickRow(int row);
    void dropList();
    void openCalendar();
    void calendarClosed(const QDateTime &date);
    bool handleKeyPress(QObject *box, QKeyEvent *event);
    void typeAhead();
    QString formatDate(const QDateTime &dt) const;
    std::optional<QDateTime> parseDate(const QString &text) const;
    std::optional<QString> formatDecimal(const QString &text) const;

    QLineEdit *m_txt = nullptr;
    QPlainTextEdit *m_txtMulti = nullptr;
    QPointer<QListWidget> m_list;
    QPointer<MonthPopup> m_calendar;

    enumStyle m_style = zvString;
    enumStyle m_previousStyle = zvString;
    enumAlignment m_alignment = zvLeft;
    int m_decimalPlaces = -1;
    int m_valueLong = -1;
    QColor m_foreColor = Qt::black;
    QColor m_backColor = Qt::white;
    QColor m_borderColor = QColor(0x7F, 0x9D, 0xB9);
    bool m_locked = false;
    QString m_dateFormat = QStringLiteral("yyyy-MM-dd");
    bool m_allowEmpty = true;
    bool m_isErrMsg = false;
    QString m_passWordChar;
    bool m_isChanged = false;
    QString m_dbWriteTable, m_dbReadTable, m_dbReadTextField, m_dbReadValueField;
    QString m_dbWriteField, m_dbTag, m_desc;
    bool m_dbIsPK = false;
    bool m_dbIsUN = false;

    QList<Item> m_items;
    int m_selectedRow = -1;
    bool m_listClickEnabled = true;
    bool m_typeAheadArmed = false;
    bool m_selectAllPending = false;
    bool m_hot = false;
    bool m_buttonPressed = false;
    bool m_correcting = false;
};

} // namespace vt::controls
