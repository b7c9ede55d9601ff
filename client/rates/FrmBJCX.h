#pragma once
// "制作报价单": the carriers, ports of discharge, container types and lanes a
// sea quotation covers, its item and two optional validity days; 生成 opens
// the quotation sheet over the matching rates.
#include "client/rates/SeaRateStore.h"

#include <QDialog>
#include <functional>

class QComboBox;

namespace vt::core {
class clsDTCtl;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::rates {

class FrmBJCX : public QDialog {
    Q_OBJECT
public:
    explicit FrmBJCX(QWidget *parent = nullptr);

    bool IsNew = true;
    QString XBJBH;
    // Runs after every save of the sheet (the list reloads).
    std::function<void()> afterSave;

    // Fills the criteria from the quotation XBJBH when remaking.
    void Data_Load();
    // 增加记录 with a code already picked: false (and the warning) when the
    // code is listed already. grid 1..4 = Sp1..Sp4.
    bool AddEntry(int grid, const QString &code, const QString &name = QString());
    bool RemoveEntry(int grid, int row);
    SeaQuoteCriteria criteria() const;
    // 生成: opens the sheet; false when the dates are not a pair.
    bool Generate();

    spread::SpreadGrid *grid(int n) const;
    QComboBox *CboXM = nullptr;
    core::clsDTCtl *DTP1 = nullptr, *DTP2 = nullptr;

private:
    void showPopup(int n, const QPoint &pos);
    void pick(int n);

    spread::SpreadGrid *m_grids[4] = {};
    QString m_itemCode = kSeaFreightCode;
};

} // namespace vt::rates
