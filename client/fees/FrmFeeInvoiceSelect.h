#pragma once
// "费用输入--发票费用选择": which of a job's audited receivable fees go onto
// invoices, written together when confirmed.
#include "client/core/OnePress.h"
#include "client/core/SavedReadBack.h"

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
    // the user may see; false when they could not be read.
    bool Cmd_S_Click();
    void SelectAll();
    void CancelSelected();
    void InvertSelection();
    // Writes the flags the clerk changed, each against its fee as listed,
    // in one transaction; false (shown) when nothing was written.
    bool Confirm();
    void CancelDialog();

private:
    void answer(int value);
    std::unique_ptr<Ui::FrmFeeInvoiceSelect> m_ui;
    // Each fee as listed, by its number (the grid sorts).
    QHash<QString, core::ShownRow> m_listed;
    // After a confirm, the fees listed again as stored.
    core::SavedReadBack m_stored{[this] { return Cmd_S_Click(); }};
};

} // namespace vt::fees
