#pragma once
// Lookup binders: turn a code box with its browse button into a lookup
// field for customers, ports, lanes, ledger subjects or fee types. Enter
// resolves the code; an unknown code or the browse button opens the small
// lookup dialog.
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QWidget;

namespace vt::controls {
class zvCommand;
}

namespace vt::basedata {

// The dynamic property that holds a box's resolved code.
inline constexpr const char *kBinderTagProperty = "vtTag";
QString BinderTag(const QObject *box);

// The current user's name form for a column of Sys_SelectMode (SHR, WTDW,
// GK, ...): 0 without a column, for no row or Null. A column outside the
// table's known columns is refused (0). Without the table the installation's
// fixed forms apply.
int ReadSelectMode(const QString &column);

// Code box, name box and two browse buttons.
class clsActorOperatorNew : public QObject {
    Q_OBJECT
public:
    explicit clsActorOperatorNew(QObject *parent = nullptr);

    // Hands the binder its controls; the code box's Enter, its edits and the
    // buttons' clicks are handled from then on.
    void bind(QLineEdit *codeBox, QLineEdit *nameBox, QAbstractButton *browse, controls::zvCommand *browse2 = nullptr);

    QPointer<QLineEdit> Txt1;
    QPointer<QLineEdit> Txt2;
    int strType = -1; // kind of data; -1 leaves the binder inactive
    QString strSelectType;
    QString SZ; // column of Sys_SelectMode with the user's name form
    // Customers this box takes and lists whatever the user's grants: the
    // parties the record already names (a job's own client on its fees).
    QStringList alsoAllowed;

    // The customer's name in the name form, after the customer checks; ""
    // for an empty code, no row or a refused customer.
    QString cmnGetActorName(const QString &code, bool *refused = nullptr);
    QString cmnGetTDAddress(const QString &code);
    QString cmnGetCKAddress(const QString &code);

    // Enter in the code box.
    void resolve();
    // The browse buttons.
    void browse();
    // Leaving the code box (Tab, a click, focus loss) after typing: the
    // typed code's name, or a refusal that empties the name. True when the
    // pair agrees (nothing typed since, or the code was found). A window
    // whose command does not take the focus calls it before saving.
    bool settleTyped();
    // A code typed since the last lookup.
    bool typedPending() const { return m_typed; }

signals:
    void btnClick(const QString &resultId, const QString &resultName);
    void getDataComplete(const QString &resultId, const QString &resultName);
    void getTDAdress(const QString &resultId, const QString &resultAddress);
    void getCCAdress(const QString &resultId, const QString &resultAddress);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The code as stored (its case), shown in the code box.
    QString take(const QString &code, const QString &name);
    // The name of the code for the binder's kind; found false for none.
    QString lookupName(const QString &code, QStringList &further, bool &refused);
    // Whether lookupName has a rule of its own for strType.
    bool knownKind() const;
    bool m_typed = false;
    bool m_settling = false;
};

// One combo box and a browse button.
class clsActorOperatorCbo : public QObject {
    Q_OBJECT
public:
    explicit clsActorOperatorCbo(QObject *parent = nullptr);
    void bind(QComboBox *combo, QAbstractButton *browse);

    QPointer<QComboBox> cbo1;
    QPointer<QAbstractButton> btn1;
    int strType = -1;
    QString strSelectType;

    QString cmnGetActorName(const QString &code);
    void resolve();
    void browse();

signals:
    void btnClick(const QString &resultId, const QString &resultName);
    void getDataComplete(const QString &resultId, const QString &resultName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// One box and a browse button: after a pick the box shows the name and its
// tag holds the code.
class clsActorOperator : public QObject {
    Q_OBJECT
public:
    explicit clsActorOperator(QObject *parent = nullptr);
    void bind(QLineEdit *box, QAbstractButton *browse);

    QPointer<QLineEdit> Txt1;
    int strType = -1;
    QString strSelectType;

    void resolve();
    void browse();

signals:
    void btnClick(const QString &resultId, const QString &resultName);
    void getDataComplete(const QString &resultId, const QString &resultName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vt::basedata
