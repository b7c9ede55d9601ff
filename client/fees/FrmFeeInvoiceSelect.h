#pragma once
// "费用输入--发票费用选择": which of a job's audited receivable fees go onto
// invoices, written together when confirmed.
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <memory>

namespace Ui {
class FrmFeeInvoiceSelect;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::fees {

class frmFee;

class FrmFeeInvoiceSelect : public QDialog {
    Q_OBJECT
public:
    explicit FrmFeeInvoiceSelect(QWidget *parent = nullptr);
    ~FrmFeeInvoiceSelect() override;

    Ui::FrmFeeInvoiceSelect *ui() const { return m_ui.get(); }
    spread::SpreadGrid *GRID1() const;

    // Set by the opener before start().
    QString strYWLSH;
    QPointer<frmFee> Frm; // receives the answer in inlResultInvoice

    void start();
    // The job's audited receivable fees that are not other fees and that
    // the user may see.
    void Cmd_S_Click();
    void SelectAll();
    void CancelSelected();
    void InvertSelection();
    // Writes, in one transaction, the flags the clerk changed, each against
    // the flag the list showed; false (shown) when nothing was written.
    // Then the list is read again.
    bool Confirm();
    void CancelDialog();

private:
    void answer(int value);
    std::unique_ptr<Ui::FrmFeeInvoiceSelect> m_ui;
    // Each listed fee's flag as the list showed it.
    QHash<QString, int> m_shownFlags;
};

} // namespace vt::fees
