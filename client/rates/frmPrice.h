#pragma once
// "运价维护": lists the live air rates by the search frame's conditions or
// by the query dialog's, and starts all work on them: new entry, change,
// delete of the selected rows, export, the list layout, the price ratio
// settings and the default other charges. Write commands follow the rights
// of the rates module.
#include "client/core/SavedReadBack.h"
#include "client/grid/ListLoader.h"

#include <QDialog>
#include <memory>
#include <optional>

class QAction;
class QToolBar;

namespace Ui {
class frmPrice;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::rates {

class FrmQTFYSZ;
class RateSearchFrame;

// The text the row-limit box takes when it is left: its value as a whole
// number from -32768 to 32767 (a half to the even one); nullopt for text
// that is none, which the box replaces by "500".
std::optional<int> ParseRowLimit(const QString &text);

// The list of the search frame's search: live rates by number, each break
// as its currency and rate, at most limit rows.
grid::ListDefinition RateListDefinition(int limit);

class frmPrice : public QDialog {
    Q_OBJECT
public:
    explicit frmPrice(QWidget *parent = nullptr);
    ~frmPrice() override;

    // 查询 of the search frame: the live rates meeting its conditions, by
    // number. False when refused or failed (the message says which).
    bool CmdFind();
    // 查询 of the commands: the query dialog's conditions.
    bool cmdSearch();
    // Runs the last search again; true when there was none.
    bool Refresh();
    // 新增 / 修改: the entry window over the listed rates.
    void NewRate();
    void ModifyRate();
    // 删除: the selected rows, or the current one; false when declined,
    // refused or failed.
    bool DeleteRates();
    void ExportList();
    void OpenRatios();
    void OpenOtherCharges();
    // The default other charges 其它费用 opens, loaded.
    std::unique_ptr<FrmQTFYSZ> otherCharges();
    void OpenLayout();
    // The row-limit box was left.
    void leaveRowLimit();

    Ui::frmPrice *form() const { return ui.get(); }
    RateSearchFrame *searchFrame() const;
    spread::SpreadGrid *g1() const;
    QToolBar *Toolbar1() const { return m_toolbar; }
    QAction *button(const QString &key) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool run(const grid::ListDefinition &def, const grid::ListRequest &request);
    int rowLimit(bool *ok) const;
    std::vector<int> chosenRows() const;
    void openEntry(bool isNew);

    std::unique_ptr<Ui::frmPrice> ui;
    QToolBar *m_toolbar = nullptr;
    bool m_canWrite = false;
    std::optional<grid::ListDefinition> m_lastDef;
    grid::ListRequest m_lastRequest;
    // Every command ends reading the list back where it stood.
    core::SavedReadBack m_readBack{[this] { return readBack(); }};
    bool readBack();
};

} // namespace vt::rates
