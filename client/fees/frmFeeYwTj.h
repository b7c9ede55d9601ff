#pragma once
// "利润计算": per currency the receivable and payable totals of the opening
// window's two fee lists and their difference, and the three totals
// converted into one chosen currency at today's rates.
#include <QDialog>
#include <QPointer>
#include <memory>

namespace Ui {
class frmFeeYwTj;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::fees {

class frmFeeYw;

class frmFeeYwTj : public QDialog {
    Q_OBJECT
public:
    explicit frmFeeYwTj(QWidget *parent = nullptr);
    ~frmFeeYwTj() override;

    Ui::frmFeeYwTj *ui() const { return m_ui.get(); }

    // The opening window: its Grid1 (receivable) and Grid2 (payable) are read.
    QPointer<frmFeeYw> Frm;
    // The lists read when no window is set (other fee windows).
    QPointer<spread::SpreadGrid> receivables;
    QPointer<spread::SpreadGrid> payables;

    // Currency list, rows per currency, then "CNY" converted.
    void start();
    void InitSpread_Grid(spread::SpreadGrid *grid);
    void SumFeesByCurrency();
    // Converts into the chosen currency; false when a rate is missing
    // (shown; the totals are cleared, not left from before).
    bool CalcProfit();

private:
    std::unique_ptr<Ui::frmFeeYwTj> m_ui;
};

} // namespace vt::fees
