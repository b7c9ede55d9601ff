#pragma once
// The register of collected invoice forms: the listed invoices and notes are
// marked as collected by a party and a person on a day, each header by its
// AID, in one transaction.
#include "client/core/SavedReadBack.h"

#include <QDialog>
#include <map>
#include <memory>
#include <vector>

class QLineEdit;

namespace Ui {
class frmInvoiceLy;
}
namespace vt::basedata {
class clsActorOperatorNew;
}

namespace vt::invoices {

class bus_Invoice;

// One header the input dialog found.
struct PickedInvoice {
    QString aid, invoiceId, title, currency, amount;
};

// Asks for one invoice number; OK looks it up and closes when some header
// carries it, else says "不存在该发票" and stays open.
class frmInvoiceLyInput : public QDialog {
    Q_OBJECT
public:
    explicit frmInvoiceLyInput(QWidget *parent = nullptr);
    // OK: false when the number names no header (or cannot be read).
    bool cmd_s_Click();
    // Every header with the typed number, in AID order; empty after Cancel.
    const std::vector<PickedInvoice> &picked() const { return m_picked; }
    QLineEdit *Text1 = nullptr;

private:
    std::vector<PickedInvoice> m_picked;
};

class frmInvoiceLy : public QDialog {
    Q_OBJECT
public:
    explicit frmInvoiceLy(QWidget *parent = nullptr);
    ~frmInvoiceLy() override;

    // 加入发票: the input dialog, then one row per header found.
    void AddInvoice();
    void addPicked(const std::vector<PickedInvoice> &headers);
    void RemoveInvoice();
    // 保存: false when refused or when nothing was written.
    bool SaveRegister();
    Ui::frmInvoiceLy *ui() const { return m_ui.get(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::frmInvoiceLy> m_ui;
    basedata::clsActorOperatorNew *m_party = nullptr;
    // Each listed header as it was read when listed, by AID: the save
    // writes against it.
    std::map<QString, std::shared_ptr<const bus_Invoice>> m_loaded;
    // The listed headers read again as stored.
    bool readStored();
    core::SavedReadBack m_stored{[this] { return readStored(); }};
};

} // namespace vt::invoices
