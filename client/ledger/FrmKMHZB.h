#pragma once
// "科目汇总表": the stored balances of one period, account by account or
// summed per first-level account, filtered by a search text; recalculates
// the period and exports the grid.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabBar;
class QTimer;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::ledger {

class FrmKMHZB : public QDialog {
    Q_OBJECT
public:
    explicit FrmKMHZB(QWidget *parent = nullptr);

    // Shows the view of the selected tab; false on failure (shown).
    bool ShowView();
    // 重新计算: the chosen period's balances, after the question.
    bool Recalculate();
    bool Export();
    // The search: after a pause in typing, or at once with Enter.
    bool searchPending() const;

    QComboBox *CboNY() const { return m_period; }
    QLineEdit *TxtJS() const { return m_search; }
    QPushButton *CmdCXJS() const { return m_recalc; }
    QPushButton *CmdEXP() const { return m_export; }
    QTabBar *TabStrip1() const { return m_tabs; }
    spread::SpreadGrid *Sp1() const { return m_grid; }
    QLabel *Label2() const { return m_count; }
    QProgressBar *PRG() const { return m_progress; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool showDetail();
    bool showSummary();

    QComboBox *m_period;
    QLineEdit *m_search;
    QPushButton *m_recalc;
    QPushButton *m_export;
    QTabBar *m_tabs;
    spread::SpreadGrid *m_grid;
    QLabel *m_count;
    QProgressBar *m_progress;
    QTimer *m_typingPause = nullptr;
};

} // namespace vt::ledger
