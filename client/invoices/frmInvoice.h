#pragma once
// The invoice window: a domestic invoice made from fees, its header, fee
// grid and printable amount block, saved in one transaction, printed through
// the print program, stepped through the invoice list and voided.
#include "client/core/RecordMapper.h"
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

class frmInvoice : public QDialog {
    Q_OBJECT
public:
    explicit frmInvoice(QWidget *parent = nullptr);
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
    void ConvertCurrency();
    void AutoSum();
    // Loads a saved document into the window (query, previous, next).
    bool LoadInvoice(const QString &aid);

    int mode() const { return m_mode; }
    QString rememberedAid() const { return m_aid; }
    QStringList feeIds() const;
    Ui::frmInvoice *ui() const { return m_ui.get(); }
    QToolBar *toolBar() const { return m_toolBar; }
    QAction *action(const QString &key) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildToolBar();
    void setupFeeGrid();
    void appendFees(const QStringList &ids);
    void fillFeesOfAid(const QString &aid);
    void applyHeaderFill(const QStringList &ids);
    void addJobsToBox();
    void updateAmountFromGrid(bool warn);
    void showDocument();
    void applyRights();
    void setCollectionLock();
    void setStepButtons();
    void lockForOutput();
    void loadRow(int row);
    QString joinedLines(const QStringList &lines) const;

    std::unique_ptr<Ui::frmInvoice> m_ui;
    QToolBar *m_toolBar = nullptr;
    core::RecordMapper m_mapper;
    bus_Invoice m_header;
    bus_InvoiceExpesneCal m_cal;
    std::optional<bus_Invoice> m_headerCopy;
    std::optional<bus_InvoiceExpesneCal> m_calCopy;
    std::vector<FeeLine> m_lines; // the fee lines the conversion reads
    basedata::clsActorOperatorNew *m_payBinder = nullptr;
    basedata::clsActorOperatorNew *m_receiveBinder = nullptr;
    QString m_aid;
    int m_mode = 1;
    int m_listRow = 0;
    bool m_outputLocked = false;
};

} // namespace vt::invoices
