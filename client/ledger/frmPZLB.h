#pragma once
// "凭证管理": searches vouchers by period, audit and void state, number,
// dates and account; shows the vouchers and their lines on two tabs; opens
// the voucher window; audits, voids and restores in the list; exports.
#include "client/core/SavedReadBack.h"
#include "client/grid/ListLoader.h"
#include "platform/db/Recordset.h"

#include <QDialog>
#include <memory>
#include <optional>

class QAction;
class QToolBar;

namespace Ui {
class frmPZLB;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::ledger {

class frmPZLB : public QDialog {
    Q_OBJECT
public:
    explicit frmPZLB(QWidget *parent = nullptr);
    ~frmPZLB() override;

    // Runs the current queries again (the voucher window calls it after
    // every save and state change). False when nothing was loaded.
    bool Data_Load();
    // 检索: the conditions of the search frame become the current queries.
    bool Search();
    // The toolbar command of a key (SX, XZ, XG, SC, XF, SH, XH, DC, TC).
    void runCommand(const QString &key);
    // The list's state changes on the active row of the header grid; false
    // when refused, declined or failed (the message says which).
    bool Audit();
    bool Unaudit();
    bool Void();
    bool Restore();
    // Opens the voucher of the active row of the shown grid (XG).
    void OpenVoucher();
    // Takes the pick list's active account into the account box.
    void pickAccount();

    Ui::frmPZLB *form() const { return ui.get(); }
    spread::SpreadGrid *Sp() const;
    spread::SpreadGrid *sp2() const;
    spread::SpreadGrid *Sp1() const { return m_pick; }
    QToolBar *Toolbar1() const { return m_toolbar; }
    QAction *button(const QString &key) const;
    // The voucher numbers handed to the voucher window; empty after a
    // refused load.
    const std::optional<db::Recordset> &numbers() const { return m_numbers; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Change { Audit, Unaudit, Void, Restore };
    bool changeState(Change change);
    void fillPeriods();
    void showPick(const QString &text);
    void placePick();
    void openVoucher(const QString &number);
    spread::SpreadGrid *shownGrid() const;
    QString activeNumber(spread::SpreadGrid *grid) const;

    std::unique_ptr<Ui::frmPZLB> ui;
    QToolBar *m_toolbar = nullptr;
    spread::SpreadGrid *m_pick = nullptr;
    bool m_hasQuery = false;       // false until the first search
    grid::ListFilter m_condition;  // the current queries' condition
    std::optional<db::Recordset> m_numbers;
    // The list as stored after a command, on the clerk's row.
    bool readBack();
    core::SavedReadBack m_readBack{[this] { return readBack(); }};
};

} // namespace vt::ledger
