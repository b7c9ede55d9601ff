#pragma once
// The fee pickers of the invoice window and of the invoice creation, and the
// invoice creation window itself: search fees, tick them, hand them on.
#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class frmInvoiceExpenseSelect;
class frmInvoiceExpenseSelect1;
}

namespace vt::basedata {
class clsActorOperatorNew;
}
namespace vt::grid {
struct ListFilter;
}

namespace vt::invoices {

// Which picker: the invoice window's, the creation window's second one, or
// the debit-note window's (dollar fees ready for a note only).
enum class FeePickerKind { Invoice, Creation, DebitNote };

class frmInvoiceExpenseSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmInvoiceExpenseSelect(FeePickerKind kind, QWidget *parent = nullptr);
    ~frmInvoiceExpenseSelect() override;

    // The fees already on the document: the search leaves them out.
    QStringList STLExpenseID;
    // The document's settlement party, as the opener hands it.
    void setParty(const QString &code, const QString &name);

    bool Cmd_S_Click();
    // 确认: the ticked fees (an empty tick counts as ticked), in grid order.
    void Confirm();
    void CancelPick();
    void SelectAll();
    void UntickActive();
    void InvertTicks();
    void chooseDateType();
    // The fees handed back: empty after 取消 or the close box.
    QStringList chosenFees() const { return m_chosen; }
    FeePickerKind kind() const { return m_kind; }
    QString layoutName() const;
    Ui::frmInvoiceExpenseSelect *ui() const { return m_ui.get(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::frmInvoiceExpenseSelect> m_ui;
    FeePickerKind m_kind;
    basedata::clsActorOperatorNew *m_party = nullptr;
    basedata::clsActorOperatorNew *m_type = nullptr;
    QStringList m_chosen;
};

// Hands the ticked fees of a grid on: "1" and empty ticks count.
class frmInvoiceExpenseSelect1 : public QDialog {
    Q_OBJECT
public:
    explicit frmInvoiceExpenseSelect1(QWidget *parent = nullptr);
    ~frmInvoiceExpenseSelect1() override;

    bool cmd_s_Click();
    // 生成发票: opens the invoice window on the ticked fees, then closes.
    void MakeInvoice();
    void AddFees();
    void chooseDateType();
    QStringList tickedFees() const;
    Ui::frmInvoiceExpenseSelect1 *ui() const { return m_ui.get(); }
    // The list the invoice window steps through.
    QWidget *invoiceList = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::frmInvoiceExpenseSelect1> m_ui;
    basedata::clsActorOperatorNew *m_party = nullptr;
};

} // namespace vt::invoices
