#pragma once
// "科目汇总": the debit and credit totals of the vouchers per account over a
// date range, an account range and a voucher-number range, for the whole
// chart, one category or one account (the tree), computed by the server
// function p_kmhz; subtotal rows per account, grand totals in figures and
// capitals, the account's lines on a double click.
#include <QDate>
#include <QDialog>
#include <QVariantList>
#include <memory>

class QAction;
class QLineEdit;
class QToolBar;
class QTreeWidgetItem;

namespace Ui {
class frmHZ;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::ledger {

class frmHZ : public QDialog {
    Q_OBJECT
public:
    explicit frmHZ(QWidget *parent = nullptr);
    ~frmHZ() override;

    Ui::frmHZ *form() const { return ui.get(); }
    spread::SpreadGrid *GRID1() const;
    QAction *button(const QString &key) const;

    // Builds the summary call from the filters and the tree node, and runs
    // it; false on failure (shown).
    bool Summarize(QTreeWidgetItem *node);
    // Runs the last summary call again (刷新); false when there is none or
    // it failed.
    bool RunLastCall();
    // The account lines of a grid row (double click); false for a subtotal
    // or total row.
    bool OpenLines(int row);
    // The account summary table (科目汇总).
    void OpenSummaryTable();

    // The last call's values: from, day after to, level flag, codes,
    // numbers, category, account.
    const QVariantList &lastCall() const { return m_lastCall; }

private:
    bool buildTree();
    void setUpGrid();
    void runCommand(const QString &key);

    std::unique_ptr<Ui::frmHZ> ui;
    QToolBar *m_toolbar;
    QVariantList m_lastCall;
    bool m_lastByFirstLevel = false;
    QDate m_lastFrom;
    QDate m_lastTo;
};

// Which lines a first-level row of the summary rolled up: those of every
// sub-account, within the summary's account bounds, category and account.
struct RolledUpLines {
    bool subAccounts = false;
    QString codeFrom;
    QString codeTo;
    QString category;
    QString account;
};

// "凭证明细": the debit lines and the credit lines of one account over a
// date range, each list with its total. The range covers whole days. For a
// first-level row rolled up from its sub-accounts, the lines of all of them,
// each with its account.
class FrmPZMX : public QDialog {
    Q_OBJECT
public:
    FrmPZMX(const QString &accountCode, const QDate &from, const QDate &to, QWidget *parent = nullptr,
            const RolledUpLines &scope = {});

    QString SKMDM;
    QDate dateFrom;
    QDate dateTo;
    RolledUpLines rolledUp;

    bool Data_Load();
    spread::SpreadGrid *sp1() const { return m_debit; }
    spread::SpreadGrid *sp2() const { return m_credit; }

private:
    bool fillSide(spread::SpreadGrid *grid, bool debit);

    QLineEdit *m_code;
    QLineEdit *m_name;
    spread::SpreadGrid *m_debit;
    spread::SpreadGrid *m_credit;
};

} // namespace vt::ledger
