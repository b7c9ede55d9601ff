#pragma once
// "运价查询": collects conditions over the air rates beyond the list's own
// and hands them back as statement text with the values to bind; it runs
// no query itself.
#include "client/rates/AirRateStore.h"

#include <QDialog>
#include <memory>

namespace Ui {
class frmDJCX;
}

namespace vt::core {
class clsDTCtl;
}

namespace vt::rates {

class frmDJCX : public QDialog {
    Q_OBJECT
public:
    explicit frmDJCX(QWidget *parent = nullptr);
    ~frmDJCX() override;

    // The fields as filled now.
    RateQueryFields fields() const;
    // 确定: builds the conditions and closes; false (stays open) when the
    // dates are not a pair.
    bool confirm();
    // What 确定 built; empty after 取消.
    const RateCondition &condition() const { return m_condition; }

    Ui::frmDJCX *form() const { return ui.get(); }
    core::clsDTCtl *dateFrom() const { return m_from; }
    core::clsDTCtl *dateTo() const { return m_to; }

public slots:
    void reject() override;

private:
    std::unique_ptr<Ui::frmDJCX> ui;
    core::clsDTCtl *m_from = nullptr;
    core::clsDTCtl *m_to = nullptr;
    RateCondition m_condition;
};

} // namespace vt::rates
