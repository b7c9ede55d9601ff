#pragma once
// "科目资料维护": the chart of accounts. The tree shows the categories and
// their first-level accounts; the list shows the accounts of the chosen node
// or of the quick search.
#include "client/core/SavedReadBack.h"
#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::ledger {

class frmKMLB : public QDialog {
    Q_OBJECT
public:
    explicit frmKMLB(QWidget *parent = nullptr);

    // Runs the current list query again.
    bool Data_Load();
    void BuildTree();
    // The toolbar command of a key (SX, XZ, XG, SC, CmdExp, TC).
    void runCommand(const QString &key);
    // Edits the account of the active row in the account dialog.
    void EditAccount();
    // Deletes the account of the active row after the question.
    bool DeleteAccount();
    // The quick search: after a pause in typing, or at once with Enter.
    void searchNow();
    bool searchPending() const;

    QTreeWidget *tvw() const { return m_tvw; }
    spread::SpreadGrid *dg() const { return m_dg; }
    QLineEdit *TxtJS() const { return m_search; }
    QLabel *lblCount() const { return m_count; }
    QToolBar *Toolbar1() const { return m_toolbar; }
    QAction *button(const QString &key) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Filter { All, Category, Account, Search };
    void onTreeClick(QTreeWidgetItem *item);
    void showCount(int rows);
    QString activeCell(const QString &caption) const;

    QToolBar *m_toolbar;
    QTreeWidget *m_tvw;
    QLineEdit *m_search;
    spread::SpreadGrid *m_dg;
    QLabel *m_count;
    QTimer *m_typingPause = nullptr;
    // Every command ends reading the list back where it stood.
    core::SavedReadBack m_readBack{[this] { return readBack(); }};
    bool readBack();
    Filter m_filter = Filter::All;
    QString m_filterText;
};

} // namespace vt::ledger
