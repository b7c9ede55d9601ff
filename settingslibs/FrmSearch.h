#pragma once
// The search window: the rows of a search, narrowed step by step by a
// quick-search text, with the steps kept as a history to go back and
// forth in; OK hands back the chosen field of the active row.
#include "settingslibs/SettingsSql.h"

#include <QDialog>
#include <QList>

class QLabel;
class QToolButton;

namespace vt::controls {
class zvCommand;
class zvEdit;
class zvRadioButton;
}
namespace vt::spread {
class SpreadGrid;
}

namespace vt::settingslibs {

class frmSearch : public QDialog {
    Q_OBJECT
public:
    // A quick-search step: its condition and the values bound to it. An
    // empty step narrows nothing.
    struct Step {
        QString sql;
        QVariantList params;
    };

    explicit frmSearch(QWidget *parent = nullptr);

    bool LoadReturnFields();
    bool LoadQuickFields();
    bool BuildQuickFilter(Step *step);
    bool RunSearch();
    bool RefreshHistoryButtons();
    // Enter in the condition box or 查找.
    void SearchStep();
    void sxbUnDo_Click();
    void sxbReDo_Click();
    void sxbSearchAttr_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    const QList<Step> &aCondHistory() const { return m_history; }
    int iCondIndex() const { return m_index; }
    const QStringList &aQuickField() const { return m_quickFields; }
    // The statement of the last search that ran.
    const SqlText &lastStatement() const { return m_lastSql; }

    controls::zvEdit *edtSearchCond() const { return m_edtSearchCond; }
    controls::zvEdit *edtReturnField() const { return m_edtReturnField; }
    spread::SpreadGrid *Grid() const { return m_grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openWindow();

    QList<Step> m_history; // element 0 stays empty
    int m_index = 0;
    QStringList m_quickFields;
    SqlText m_lastSql;
    bool m_opened = false;

    QWidget *m_pic0 = nullptr;
    controls::zvEdit *m_edtSearchCond = nullptr;
    controls::zvEdit *m_edtReturnField = nullptr;
    QToolButton *m_sxbSearch = nullptr;
    QToolButton *m_sxbSearchAttr = nullptr;
    QToolButton *m_sxbUnDo = nullptr;
    QToolButton *m_sxbReDo = nullptr;
    controls::zvRadioButton *m_rdo0 = nullptr;
    controls::zvRadioButton *m_rdo1 = nullptr;
    spread::SpreadGrid *m_grid = nullptr;
    controls::zvCommand *m_cmdOK = nullptr;
    controls::zvCommand *m_cmdCancel = nullptr;
};

} // namespace vt::settingslibs
