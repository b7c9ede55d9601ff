#pragma once
// What the job fee window and the finance fee windows share: two fee lists
// (receivable, payable) with the same clicks, loading, rights by the row's
// owner, other fees in red, the fee dialog, list settings and the profit
// window.
#include "client/core/OnePress.h"
#include "client/core/Rights.h"
#include "client/fees/FeeListHost.h"
#include "client/grid/ListLoader.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPushButton;

namespace vt::fees {

class bus_expense;
class frmFeeYwTj;
struct FeeSeen;

class FeeGridWindow : public QDialog, public FeeListHost {
    Q_OBJECT
public:
    explicit FeeGridWindow(QWidget *parent = nullptr);
    ~FeeGridWindow() override;

    // A click on a list at (col, row): the header sorts, a row sets the buttons.
    virtual void GridClick(int direction, int col, int row);
    virtual void ApplyRowRights(int direction, int row) = 0;

    // The last profit window this window opened.
    frmFeeYwTj *profitWindow() const;
    // Whether a scoped right covers a fee entered by owner.
    static bool ownerInScope(core::RightScope scope, const QString &owner);
    // What the row shows of its fee: an audit or a delete acts on that or
    // refuses.
    FeeSeen seenOnRow(spread::SpreadGrid *g, int row) const;
    // The row's fee as the list shows it, for a command pressed on it.
    core::ShownRow shownFeeRow(spread::SpreadGrid *g, int row) const;

protected:
    void showEvent(QShowEvent *event) override;

    spread::SpreadGrid *gridOf(int direction) const { return direction == 0 ? Grid1() : Grid2(); }
    QString rowValue(spread::SpreadGrid *grid, int row, const QString &field) const;
    bool isOtherFee(int direction, int row) const;
    // The fee number of a list's current row (row set); empty for none.
    QString currentFeeNo(int direction, int *row = nullptr) const;

    // Both fee lists: whole rows, read only, header and row clicks to
    // GridClick, column widths kept under the lists' layout names.
    void setupFeeGrids(const QString (&layouts)[2]);
    // Loads a list; on failure it is emptied. The captions in hidden are
    // hidden and the fee cells shown as numbers.
    bool loadList(spread::SpreadGrid *grid, const grid::ListDefinition &def, const QStringList &hidden);
    // The list of a job's fees of one direction, in the given order.
    static grid::ListDefinition jobFeeList(const QString &job, int direction, const QString &layout,
                                           const QString &selectList, const QString &orderBy);
    void MarkOtherFeeRows(spread::SpreadGrid *grid);
    // The first row of each list made current with its buttons; a list
    // without rows turns its row buttons off.
    void selectFirstRows(const QList<QPushButton *> (&rowButtons)[2]);

    // The stored fee of a number; false after saying why.
    bool findFee(const QString &feeNo, bus_expense &fee, const QString &title);
    // The fee dialog: a new fee (no stored one) or the stored fee.
    void openFeeDialog(const QString &job, int direction, bool exportJob, bool finance, const bus_expense *stored);
    // The list settings of a layout; true when the user saved a layout.
    bool runListSettings(const QString &objectName);
    // A profit window, wired to this window's lists by the caller.
    void openProfitWindow(const std::function<void(frmFeeYwTj *)> &wire);

private:
    QPointer<frmFeeYwTj> m_profit;
};

} // namespace vt::fees
