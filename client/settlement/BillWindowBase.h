#pragma once
// What the bill window and the statement window share: a header record
// shown through the record mapper, a grid of fee rows, the party's title
// and contact lists, and the unsaved-change tracking. The two forms name
// their common controls alike; each window hands them over once.
#include "client/core/RecordMapper.h"
#include "client/core/SavedReadBack.h"
#include "client/settlement/AccountHeaderRecord.h"

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <functional>
#include <optional>
#include <initializer_list>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::settlement {

// The controls both forms have.
struct BillControls {
    spread::SpreadGrid *grid = nullptr;
    QLineEdit *number = nullptr;    // txtAccountID
    QLabel *state = nullptr;        // Label13: "作废" or "正常"
    QComboBox *type = nullptr;      // cboAccountType
    QLineEdit *party = nullptr;     // txtBalanceCo, its code in the binder tag
    QLineEdit *partyCode = nullptr; // txtBalanceCoNo
    QComboBox *title = nullptr;     // txtBalanceCo1
    QComboBox *connector = nullptr;
    QLineEdit *phone = nullptr;
    QLineEdit *fax = nullptr;
    QComboBox *currency = nullptr;
    QLineEdit *amount = nullptr;
    QDateEdit *operatorDate = nullptr;
    QLineEdit *summary = nullptr; // lblSum: left out of the change tracking
    QPushButton *save = nullptr, *print = nullptr, *add = nullptr, *remove = nullptr, *exit = nullptr;
    QPushButton *editTitle = nullptr, *editRemark = nullptr;
    QLineEdit *remark = nullptr;
};

// The common controls of a form whose names are the bill form's.
template <class Form>
BillControls BillControlsOf(Form *u, QLineEdit *partyCode)
{
    BillControls c;
    c.grid = u->Grid1;
    c.number = u->txtAccountID;
    c.state = u->Label13;
    c.type = u->cboAccountType;
    c.party = u->txtBalanceCo;
    c.partyCode = partyCode;
    c.title = u->txtBalanceCo1;
    c.connector = u->cboConnector;
    c.phone = u->txtConnPhone;
    c.fax = u->txtConnFax;
    c.currency = u->cboAccountCurr;
    c.amount = u->txtAccountAmount;
    c.operatorDate = u->dtOperatorDate;
    c.summary = u->lblSum;
    c.save = u->cmdSave;
    c.print = u->CmdPrint;
    c.add = u->CmdAddDtl;
    c.remove = u->CmdRemoveDtl;
    c.exit = u->CmdExit;
    c.editTitle = u->Command1;
    c.editRemark = u->Command2;
    c.remark = u->txtAccountRemark;
    return c;
}

class BillWindowBase : public QDialog {
    Q_OBJECT
public:
    // The non-empty fee numbers of the grid, in row order.
    QStringList GridFees() const;
    // Whether an input other than the summary differs from the state
    // recorded at load or at the last save.
    bool HasUnsavedChanges() const;

    // The party's contacts and the chosen contact's telephone and fax.
    virtual void cmnGetContact(const QString &party) = 0;
    virtual void cmnGetContactLink(const QString &party, const QString &name) = 0;

protected:
    explicit BillWindowBase(QWidget *parent);

    struct Mapping {
        QWidget *w;
        const char *column;
        core::MapKind kind;
    };
    // What the common buttons and a chosen currency run.
    struct Commands {
        std::function<void()> save, print, add, remove, currencyChosen;
    };
    // After setupUi: the common settings and wiring of the controls.
    void setupBill(const BillControls &c, const QString &gridLayout, const Commands &commands);
    // The header record's columns, the amount in cents and the error marks;
    // saved: the header as loaded or last committed, which a save is made
    // against (it takes the stored row whenever the record does).
    void mapHeader(core::Record *record, core::Record *saved, std::initializer_list<Mapping> maps);

    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

    // The state a later HasUnsavedChanges compares with.
    void recordUnchangedState();
    // After a save the server stored: the document read back (its lines
    // too unless the grid already shows them as stored) and `done` said,
    // or that it is saved and could not be shown; until it is read, the
    // window writes nothing (m_readBack.readyToWrite before a save).
    void showStored(const QString &number, bool readLines, const QString &done, const QString &saved,
                    ui::Icon icon = ui::Icon::Information);
    // After a failed save: when its commit's outcome could not be learnt,
    // one box says so and the window writes nothing until the server has
    // said whether the document stands (then read back, or saved again).
    bool outcomeUnknown(const QString &number, const QString &saved);
    // The window's own read of a stored document: header, then lines.
    virtual bool readStored(const QString &number, bool lines) = 0;
    core::SavedReadBack m_readBack{[this] {
        if (!readStored(m_readBackNumber, m_readBackLines))
            return false;
        recordUnchangedState();
        return true;
    }};
    // A save with nothing to write: the document's state and its lines'
    // stamps, read on the locked row, say what must be read again (the
    // header when its version moved, the lines when their stamps did). The
    // refusal's text; empty when the save stands.
    QString checkUnchangedSave(HeaderKind kind, const QString &number, const std::function<void()> &headerMoved,
                               const std::function<void()> &linesMoved);
    // Inside a writing save's transaction, after its writes: whether the
    // grid already shows the stored lines (none added, the removed ones
    // gone, none other written since the load), so that they need not be
    // read again. A header written with other fields may have made the
    // database write its lines (another day or currency): the stamps are
    // then read after it. False with `failure` when that read failed.
    bool linesStillShown(HeaderKind kind, const QString &number, bool headerChanged, bool anyAdded,
                         const QStringList &removed, HeaderCheck &stamps, bool &shown, QString &failure);
    QString cell(const QString &field, int row) const;
    // Fee rows of `from` into the grid in the grid layout's columns; append:
    // below the rows it holds.
    bool loadFeeRows(const QString &from, const QString &orderBy, const QString &condition, const QVariantList &values,
                     bool append);
    // " AND a.expenseid IN (?, …)" with the fees bound; empty for none.
    static QString feeCondition(const QStringList &fees, QVariantList &values);
    // The contacts of `sql` (bound to the party) into the connector list,
    // the first one's telephone and fax (those of `linkParty`) shown.
    void showContacts(const QString &sql, const QString &party, const QString &linkParty, bool reportFailure);
    // A chosen party: its contacts and titles (not while loading).
    void partyChanged();
    // A loaded header's party: its tag and lists, so that the stored title
    // and contact show among them.
    void fillPartyLists(const QString &code, const QString &contactSql, const QString &contactColumn);
    // The one header found becomes the shown and the saved copy; none found
    // is said with `missing`.
    template <class Header>
    bool takeHeader(const typename Header::Collection &found, Header &shown, Header &saved, const QString &missing)
    {
        if (found.isEmpty()) {
            reportMissing(missing);
            return false;
        }
        shown = found[0];
        saved = found[0];
        m_hasSaved = true;
        return true;
    }
    void reportMissing(const QString &text);
    // The mapper's values into the record; false when a value was refused.
    bool writeHeader(core::Record &record);
    // The line save's failure: a new line whose fee another desk put on the
    // document since it was loaded is said so, naming the fee; anything
    // else as the line save says it.
    static QString lineRefusal(const db::DbError &error, const QStringList &addedFees, const QString &document);
    // The net of the settlement amounts: type and absolute amount.
    void showNetAmount();
    void removeActiveFee();
    // "帐单应收" or "帐单应付" by the type; empty (and said) for neither.
    QString numberingKind() const;
    // A new number of the numbering when the header has none; false when
    // the numbering gave none (it has said why).
    bool ensureNumber(const QString &numbering, const QString &kind);
    // A new document with neither a party nor a fee line is no document:
    // refused (and said, naming word) before a number is drawn.
    bool refuseEmptyNew(const QString &word);
    // Offers to save unsaved changes; false when the clerk chose to save
    // and the save failed (its message shown), so what follows stops. A
    // clerk who may not save (maySave false) is not asked.
    bool offerToSave(const std::function<bool()> &save, bool maySave);
    // The title box or a line edited in the text editor.
    void editTitle();
    void editLine(QLineEdit *box);

    BillControls m_bill;
    QString m_gridLayout;
    // The lines' fields the window's figures, totals and saves read: the
    // list reads them whatever columns the user's layout shows.
    QStringList m_neededFields{QStringLiteral("费用号"),   QStringLiteral("收支"),     QStringLiteral("币种"),
                               QStringLiteral("金额"),     QStringLiteral("结算币种"), QStringLiteral("结算汇率"),
                               QStringLiteral("结算金额")};
    core::RecordMapper m_mapper;
    bool m_hasSaved = false;
    bool m_loading = false;
    // The party whose titles and contacts the lists hold.
    std::optional<QString> m_listsParty;
    // The stamps of the lines as loaded and the header's version read
    // before it: what an unchanged save checks the stored document against.
    LineStamps m_stamps;
    QString m_headerVersion;
    QString m_readBackNumber;
    bool m_readBackLines = true;
};

// The fee numbers of the lines a window loaded, matched case-blind with
// the fees of its grid's rows. Rows that keep the loaded order are matched
// in step; a lookup is built only at the first row that does not.
class LoadedFeeMatch {
public:
    // fees[i]: the fee of loaded line i; empty for a line of another document.
    explicit LoadedFeeMatch(QStringList fees) : m_fees(std::move(fees)) {}
    // The fees of a document's loaded lines (lines of another document
    // match nothing).
    template <class Line>
    static LoadedFeeMatch ofDocument(const std::vector<Line> &lines, const QString &document)
    {
        QStringList fees;
        fees.reserve(qsizetype(lines.size()));
        for (const Line &l : lines) {
            const QString of = l.AccountID();
            fees << (of == document || of.compare(document, Qt::CaseInsensitive) == 0 ? l.ExpenseID().trimmed()
                                                                                      : QString());
        }
        return LoadedFeeMatch(std::move(fees));
    }
    // The loaded line of the fee, -1 for none.
    int find(const QString &fee);
    bool isLoaded(int line) const { return !m_fees.value(line).isEmpty(); }

private:
    QStringList m_fees;
    int m_next = 0;
    bool m_indexed = false;
    QHash<QString, int> m_index;
};

// The text of the kinds of header both windows show.
inline const QString kBillReceivable = QStringLiteral("我方应收");
inline const QString kBillPayable = QStringLiteral("我方应付");
inline const QString kBillVoid = QStringLiteral("作废");
inline const QString kBillTip = QStringLiteral("提示");

void BillWarn(const QString &text, const QString &title = kBillTip);
void SetBillDate(QDateEdit *d, const QString &text);
QString BillTag(const QWidget *w);
void SetBillTag(QWidget *w, const QString &code);

} // namespace vt::settlement
