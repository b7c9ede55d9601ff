#pragma once
// "运价查询" of the sea rates: the criteria of a search of the sea rate list,
// handed back as a condition with its values.
#include "client/rates/SeaRateStore.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace vt::core {
class clsDTCtl;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::rates {

class frmseaDJCX : public QDialog {
    Q_OBJECT
public:
    explicit frmseaDJCX(QWidget *parent = nullptr);

    SeaRateQueryFields fields() const;
    // 确定: builds the condition and closes; false (stays open) when the
    // dates are not a pair.
    bool accept_();
    const RateCondition &condition() const { return m_condition; }

    QComboBox *cboLX = nullptr, *cboXX = nullptr;
    QLabel *lblLXDM = nullptr;
    QLineEdit *txtXYH = nullptr, *TXTZYG = nullptr, *txtZYGDM = nullptr, *txtXHG = nullptr, *txtXHGDM = nullptr,
              *TxtHX = nullptr, *txtHXDM = nullptr, *txtXX = nullptr, *txtXXDM = nullptr, *txtCGS = nullptr,
              *txtCGSDM = nullptr, *txtDLGS = nullptr, *txtDLGSDM = nullptr;
    core::clsDTCtl *dtpSXRQ = nullptr, *dtp1 = nullptr;
    spread::SpreadGrid *Sp1 = nullptr;

private:
    RateCondition m_condition;
};

} // namespace vt::rates
