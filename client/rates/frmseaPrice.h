#pragma once
// "价格管理": the sea rate list. Searches through the query dialog, opens the
// entry window for a new entry or the current rate, deletes rates by their
// flag, exports the list and opens its column layout.
#include "client/grid/ListLoader.h"

#include <QDialog>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::rates {

class frmseaPrice : public QDialog {
    Q_OBJECT
public:
    explicit frmseaPrice(QWidget *parent = nullptr);

    // 查询: the query dialog's conditions; false when cancelled, refused or
    // failed.
    bool cmdSearch();
    // Runs a search with a condition already built (the dialog's).
    bool Search(const grid::ListFilter &condition);
    // The refresh after a save: live rates not yet expired.
    bool DataSqlstring();
    void NewRate();
    void ModifyRate();
    bool DeleteRate();
    void ExportList();
    void OpenLayout();
    void leaveRowLimit();

    // The rate number of a grid row; "" when none.
    QString rateNumber(int row) const;
    spread::SpreadGrid *g1() const { return m_grid; }
    QAction *button(const QString &key) const;
    QLineEdit *Text1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QLabel *lblCount = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool run(const grid::ListDefinition &def, const grid::ListRequest &request);
    bool rowLimit(int *limit) const;
    void openEntry(bool isNew);

    spread::SpreadGrid *m_grid = nullptr;
    QToolBar *m_toolbar = nullptr;
    QPushButton *m_new = nullptr, *m_modify = nullptr, *m_del = nullptr, *m_search = nullptr, *m_excel = nullptr;
    std::optional<grid::ListDefinition> m_lastDef;
    grid::ListRequest m_lastRequest;
};

} // namespace vt::rates
