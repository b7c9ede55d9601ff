#pragma once
// The general job query window "通用查询": the user fills in any of its
// criteria and the window hands back conditions that the opener appends to
// its own job query. It runs no query itself.
#include <QDialog>
#include <QList>
#include <QVariantList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace vt::basedata {

class clsActorOperatorNew;

// Conditions for a job query: text made of " and ..." terms with "?" for
// each value, and the values in order. "*" alone means the user cancelled.
struct JobSearchCondition {
    QString text;
    QVariantList values;

    bool isCancelled() const { return text == QLatin1String("*"); }
    static JobSearchCondition cancelled() { return {QStringLiteral("*"), {}}; }
};

class FrmSearch : public QDialog {
    Q_OBJECT
public:
    // target is the opener's condition: 确认 and 取消 write it; closing the
    // window otherwise leaves it as it was.
    explicit FrmSearch(JobSearchCondition *target, QWidget *parent = nullptr);

    JobSearchCondition *stgSearchCondiction = nullptr;

    // The conditions of the criteria as they stand.
    JobSearchCondition buildCondition() const;
    void confirm();
    void cancel();

    // 委托信息
    QLineEdit *txtYWLSH, *txtWTBH, *TxtWTDWDM, *TxtWTDWMC, *txtFPH, *txtBJBH, *TxtCZY, *txtCKH;
    QPushButton *Cmd21;
    QComboBox *cboXSY, *cboSC;
    QCheckBox *Check5, *ChkVIAHKG, *ChkAir, *ChkSea, *ChkTruck, *ChkFreeH, *ChkRO;
    // 区间
    QLineEdit *txtYWLSH1, *txtYWLSH2, *txtWTBH1, *txtWTBH2, *txtFPH1, *txtFPH2, *txtBJBH1, *txtBJBH2;
    QCheckBox *chkDate1, *chkDate2, *chkDate3, *chkDate4;
    QDateEdit *dtBGSJ1, *dtBGSJ2, *dtWTRQ1, *dtWTRQ2, *dtKHRQ1, *dtKHRQ2, *dtYJDDRQ1, *dtYJDDRQ2;
    // 运输信息
    QLineEdit *txtZYGDM, *txtZYGMC, *txtZZGDM, *txtZZGMC, *txtXHGDM, *txtXHGMC, *TxtHKGSDM, *TxtHKGSMC;
    QLineEdit *txtTCGSDM, *txtTCGSMC, *txtCYDLDM, *txtCYDLMC, *txtHB;
    QPushButton *Cmd18, *Cmd19, *Cmd20, *Cmd17, *Command3, *Command12;
    QComboBox *cboYFTK;
    // 服务信息
    QLineEdit *txtDLGSDM, *txtDLGSMC, *txtCDGSDM, *txtCDGSMC, *txtCKGSDM, *txtCKGSMC, *txtBGGSDM, *txtBGGSMC;
    QPushButton *Command5, *Command6, *Command7, *Command8;
    QLineEdit *txtTHDZ, *txtMDDZ, *txtCKDZ, *txtBGBM;
    // 其它信息
    QLineEdit *txtMAWB, *txtHAWB, *TxtCZXX;
    QComboBox *CboFHFS;

    QPushButton *CmdOK, *CmdCancel;

    // The eleven lookup binders of the code boxes.
    QList<clsActorOperatorNew *> binders;

private:
    void fillLists();
};

} // namespace vt::basedata
