#pragma once
// "报价管理" of the sea quotations: lists the live quotations, starts a new
// one or remakes the current one, audits it, marks it confirmed by the
// customer, voids it and exports the list; and its query dialog
// "报价单查询".
#include "client/core/SavedReadBack.h"
#include "client/grid/ListLoader.h"
#include "client/rates/RateListWindow.h"
#include "client/rates/SeaRateStore.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vt::core {
class clsDTCtl;
}

namespace vt::rates {

class frmseaBJDCX : public QDialog {
    Q_OBJECT
public:
    explicit frmseaBJDCX(QWidget *parent = nullptr);
    SeaQuoteQueryFields fields() const;
    const RateCondition &condition() const { return m_condition; }

    QLineEdit *txtBJBH = nullptr, *txtKH = nullptr, *txtKHDM = nullptr;
    QCheckBox *Check1 = nullptr, *Check2 = nullptr;
    core::clsDTCtl *dtpSXRQ = nullptr, *dtp1 = nullptr;

private:
    RateCondition m_condition;
};

class frmseaBJLB : public RateListWindow {
    Q_OBJECT
public:
    explicit frmseaBJLB(QWidget *parent = nullptr);

    bool Data_Load(const RateCondition &condition = {});
    bool cmdSearch();
    void NewQuotation();
    void Remake();
    // 审核, 确认 and 删除 (void) of the current row; false when declined,
    // refused or failed.
    bool Audit();
    bool Confirm();
    bool Void();

    QString quotationNumber(int row) const;

protected:
    void reloadAfterLayout() override { Data_Load(m_condition); }

private:
    bool mark(int column, const QString &question);
    void openMaker(bool isNew);

    QPushButton *m_new = nullptr, *m_search = nullptr, *m_del = nullptr, *m_sh = nullptr, *m_khqr = nullptr;
    RateCondition m_condition;
    // Every command ends reading the list back where it stood.
    core::SavedReadBack m_readBack{[this] { return readBack(); }};
    bool readBack();
};

} // namespace vt::rates
