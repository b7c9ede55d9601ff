#pragma once
// "价格管理": the sea rate list. Searches through the query dialog, opens the
// entry window for a new entry or the current rate, deletes rates by their
// flag, exports the list and opens its column layout.
#include "client/core/SavedReadBack.h"
#include "client/grid/ListLoader.h"
#include "client/rates/RateListWindow.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QPushButton;

namespace vt::rates {

class frmseaPrice : public RateListWindow {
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
    void leaveRowLimit();

    // The rate number of a grid row; "" when none.
    QString rateNumber(int row) const;
    QCheckBox *Check1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reloadAfterLayout() override;

private:
    bool run(const grid::ListDefinition &def, const grid::ListRequest &request);
    bool rowLimit(int *limit) const;
    void openEntry(bool isNew);

    QPushButton *m_new = nullptr, *m_modify = nullptr, *m_del = nullptr, *m_search = nullptr;
    std::optional<grid::ListDefinition> m_lastDef;
    grid::ListRequest m_lastRequest;
    // Every command ends reading the list back where it stood.
    core::SavedReadBack m_readBack{[this] { return readBack(); }};
    bool readBack();
};

} // namespace vt::rates
