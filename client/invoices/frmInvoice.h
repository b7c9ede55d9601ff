#pragma once
// The invoice window: a domestic invoice made from fees, its header, fee
// grid and printable amount block, saved in one transaction, printed through
// the print program, stepped through the invoice list and voided.
#include "client/core/RecordMapper.h"
#include "client/core/SavedReadBack.h"
#include "client/core/UnsavedWork.h"
#include "client/invoices/InvoiceRecords.h"
#include "client/invoices/InvoiceRoutines.h"

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QToolBar;
class QAction;
class QComboBox;

namespace Ui {
class frmInvoice;
}

namespace vt::spread {
class SpreadGrid;
}
namespace vt::basedata {
class clsActorOperatorNew;
}

namespace vt::invoices {

// Where the print command hands its request; tests replace it. Returns the
// previous one; an empty one restores the print program.
using InvoicePrintHandoff = std::function<bool(const QString &category, const QString &keys)>;
InvoicePrintHandoff setInvoicePrintHandoff(InvoicePrintHandoff handoff);
bool HandInvoicePrint(const QString &category, const QString &keys);

// The light red of a fee row whose link could not be written.
inline const QColor kFailedRowColor = QColor(255, 192, 192);

// An invoice, or a debit or credit note: the note is the invoice's twin
// with a note type list, the job's quantity and the party's contact in the
// header, the fees converted at the day's rates and the total in English.
enum class DocumentKind { Invoice, DebitNote };

class frmInvoice : public QDialog, public core::UnsavedWork {
    Q_OBJECT
public:
    explicit frmInvoice(QWidget *parent = nullptr, DocumentKind kind = DocumentKind::Invoice);
    ~frmInvoice() override;

    // Set by the opener before Load(): the fees of a new invoice, the list
    // the previous and next commands step through, the invoice to show.
    QStringList STLExpenseID;
    QPointer<spread::SpreadGrid> grd;
    std::optional<bus_Invoice> objInvoice;

    // The window's load: a new invoice from STLExpenseID, or objInvoice.
    void Load();

    // The commands.
    void CmdNew();
    bool SaveInvoice();
    void VoidInvoice();
    void CmdQuery();
    void CmdPre();
    void CmdNext();
    bool CmdPrint();
    void AddFees();
    void RemoveFee();
    void ClearFees();
    void RefreshAmountBlock();
    // false when a fee could not be converted (its rate message shown).
    bool ConvertCurrency();
    void AutoSum();
    // Loads a saved document into the window (query, previous, next); a
    // document of the other kind opens in a window of its own kind.
    bool LoadInvoice(const QString &aid);
    // The day the block's fees are converted at: the document's own.
    QDate rateDay() const;
    // The live links the window loaded with the document.
    const std::vector<bus_InvoiceExpense> &loadedLinks() const { return m_links; }

    // Closing with edits not saved asks first (Yes saves).
    bool hasUnsavedChanges() const override;
    bool confirmLeave() override;
    // Whether this user may save the document shown (no message).
    bool maySaveInvoice() const;
    void closeAnswered() override;
    void reject() override;

    int mode() const { return m_mode; }
    QString rememberedAid() const { return m_aid; }
    QStringList feeIds() const;
    Ui::frmInvoice *ui() const { return m_ui.get(); }
    QToolBar *toolBar() const { return m_toolBar; }
    QAction *action(const QString &key) const;
    DocumentKind kind() const { return m_kind; }
    bool isDebitNote() const { return m_kind == DocumentKind::DebitNote; }
    BlockRule blockRule() const { return isDebitNote() ? BlockRule::Note : BlockRule::Invoice; }
    // The document's name in messages.
    QString documentWord() const { return DocumentWord(blockRule()); }
    // The note type list of a debit note (null for an invoice).
    QComboBox *noteTypeBox() const { return m_noteType; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildToolBar();
    void setupFeeGrid();
    void appendFees(const QStringList &ids);
    void fillFeesOfAid(const QString &aid);
    void applyHeaderFill(const QStringList &ids, bool atLoad = false);
    void setUpDebitNote();
    void fillContact();
    void addJobsToBox();
    void updateAmountFromGrid(bool warn);
    // The converted total in the invoice currency, beside 发票金额.
    void showConvertedTotal(const QString &totalText);
    // Refreshes the amount block when its fees are not the grid's; true when
    // they already were.
    bool amountBlockFollowsFees();
    void showDocument();
    // The header and block rows as stored become the records and their copies.
    void readBackHeader();
    // The version of the invoice's lines, read with the fees the grid shows.
    void readLinesSeen();
    void applyRights();
    void setCollectionLock();
    void setStepButtons();
    void lockForOutput();
    void loadRow(int row);
    QString joinedLines(const QStringList &lines) const;

    DocumentKind m_kind = DocumentKind::Invoice;
    QComboBox *m_noteType = nullptr;
    std::unique_ptr<Ui::frmInvoice> m_ui;
    QToolBar *m_toolBar = nullptr;
    core::RecordMapper m_mapper;
    bus_Invoice m_header;
    bus_InvoiceExpesneCal m_cal;
    std::optional<bus_Invoice> m_headerCopy;
    QString m_linesSeen;
    std::optional<bus_InvoiceExpesneCal> m_calCopy;
    std::vector<FeeLine> m_lines; // the fee lines the conversion reads
    std::vector<bus_InvoiceExpense> m_links; // the live links as loaded or saved
    QStringList m_shownFees; // the grid's fees as loaded or saved
    bool m_leaveAnswered = false;
    basedata::clsActorOperatorNew *m_payBinder = nullptr;
    basedata::clsActorOperatorNew *m_receiveBinder = nullptr;
    QString m_aid;
    // The stored document read back after its save or void: its links, then
    // the document as every other load shows it; one no longer stored was
    // voided, and the window shows it so.
    bool readStored();
    // The window's copy once its document is voided: shown void, and a
    // later save makes a new one.
    void showVoided();
    core::SavedReadBack m_readBack{[this] { return readStored(); }};
    int m_mode = 1;
    int m_listRow = 0;
    bool m_outputLocked = false;
};

// The debit- and credit-note window ("国外帐单制作").
class FrmYwInvoice : public frmInvoice {
    Q_OBJECT
public:
    explicit FrmYwInvoice(QWidget *parent = nullptr) : frmInvoice(parent, DocumentKind::DebitNote) {}
};

} // namespace vt::invoices
