#pragma once
// The search frame "检索条件" of the rate list and of the price look-up:
// carrier, region, salesman, fee kind, ports, lane, agent, numbers,
// agreement numbers and two validity days; and the conditions it makes.
#include "client/rates/AirRateStore.h"

#include <QGroupBox>
#include <memory>

namespace Ui {
class RateSearchFrame;
}

namespace vt::core {
class clsDTCtl;
}

namespace vt::rates {

// "(全部)" of the fee kind list: no fee kind condition.
inline const QString kAllFeeKinds = QStringLiteral("(全部)");

// The frame's fields as filled. Codes are the codes of the looked-up names.
struct RateListFields : RateCommonFields {
    QString region;
    QString feeKind; // kAllFeeKinds or a kind
};

// The conditions over E_DJ, each beginning " and ", with their values; a
// rate is listed by the dates when it is valid on either day. False with
// why when exactly one of the two days is set.
bool BuildRateListCondition(const RateListFields &f, RateCondition &condition, QString &why);

class RateSearchFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit RateSearchFrame(QWidget *parent = nullptr);
    ~RateSearchFrame() override;

    // Fills the lists, binds the look-ups (carrier as customer kind
    // carrierKind) and sets the days to the first of this month and today.
    void prepare(int carrierKind);
    RateListFields fields() const;
    Ui::RateSearchFrame *form() const { return ui.get(); }
    core::clsDTCtl *dateFrom() const { return m_from; }
    core::clsDTCtl *dateTo() const { return m_to; }

signals:
    // 查询(&S) was pressed.
    void findRequested();

private:
    std::unique_ptr<Ui::RateSearchFrame> ui;
    core::clsDTCtl *m_from = nullptr;
    core::clsDTCtl *m_to = nullptr;
    bool m_prepared = false;
};

} // namespace vt::rates
