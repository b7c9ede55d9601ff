// The job window: loading a job and the controls bound to its columns.
#include "client/jobs/FrmConsignPrivate.h"
#include "client/jobs/BillRecords.h"
#include "client/jobs/JobSideRecords.h"
#include "ui_FrmConsign.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/FrmBZ.h"
#include "client/core/CommandKeys.h"
#include "client/core/DatePicker.h"
#include "client/core/ErrorReport.h"
#include "client/core/FormInputRoutines.h"
#include "client/core/FormLook.h"
#include "client/basedata/CustomerLookups.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "client/core/Numbering.h"
#include "client/core/Numbers.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/core/TextUtils.h"
#include "client/core/frmGetYWGZH.h"
#include "client/core/inf_User.h"
#include "client/jobs/mdlYW.h"
#include "client/jobs/mdlConsign.h"
#include "client/grid/GridExport.h"
#include "client/grid/JobProgress.h"
#include "client/grid/PrintHandoff.h"
#include "client/core/PopupMenu.h"
#include "platform/db/Connection.h"
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QCloseEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <utility>

namespace vt::jobs {

// --- loading -----------------------------------------------------------

void FrmConsign::LoadJob(const QString &job)
{
    // A copy: the reset below empties the window's own note of the job.
    const QString jobNo = job;
    // Another job shown in the same window starts from empty controls and
    // fresh record objects, so that nothing of the previous job is saved
    // into this one.
    const QString type = ui->CboYWLX->currentText();
    ClearJobControls();
    ui->CboYWLX->setCurrentIndex(ui->CboYWLX->findText(type));
    resetJobRecords();
    m_readFailed = false;
    m_savedJob = jobNo;

    ui->txtYWLSH->setText(jobNo);
    m_listJob = jobNo;
    m_listGap = 0;
    CmdLoad_A_GZZB(ui->txtYWLSH->text());
    CmdLoad_A_FWXX(ui->txtYWLSH->text());
    CmdLoad_A_QTXX(ui->txtYWLSH->text());
    CmdLoad_A_WTJH2(ui->txtYWLSH->text());
    CmdLoad_A_FYXX2(ui->txtYWLSH->text());
    maskContact();
    LoadBillCopyBase(ui->txtYWLSH->text());
    m_loadedNumbers = shownNumbers();
    LoadInvoiceLinks();
}

void FrmConsign::LoadInvoiceLinks()
{
    // The links the job's reference number has now, and the numbers the
    // invoice box shows: a save writes only what changed against them.
    m_loadedInvoiceLinks = {};
    m_loadedInvoiceLinks.shown = HouseNumberLines(controlText(ui->txtFPH));
    if (m_readFailed)
        return;
    db::DbError error;
    const auto links = ReadInvoiceLinks(ui->txtCKH->text(), m_loadedInvoiceLinks.shown, error);
    if (!links) {
        ui::showMessage(error.message, ui::Icon::None, ui::programTitle());
        m_readFailed = true;
        return;
    }
    m_loadedInvoiceLinks = *links;
}

JobNumbers FrmConsign::shownNumbers() const
{
    JobNumbers n;
    n.found = true;
    n.master = ui->txtMAWB->text();
    n.houses = HouseNumberLines(controlText(ui->txtHAWB));
    return n;
}

bool FrmConsign::CheckNumbersUnchangedElsewhere()
{
    // Only a number this window changed is written into the other rows, and
    // only while the job still holds the number it loaded.
    const JobNumbers now = shownNumbers();
    const bool masterHere = !core::SameKey(now.master, m_loadedNumbers.master);
    const bool housesHere = !SameHouseNumbers(now.houses, m_loadedNumbers.houses);
    if (!masterHere && !housesHere)
        return true;
    db::DbError error;
    const auto stored = ReadJobNumbers(jobNumber(), true, error);
    if (!stored) {
        ui::showMessage(error.message, ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }
    if (masterHere && !core::SameKey(stored->master, m_loadedNumbers.master)) {
        core::MarkInvalidControl(ui->txtMAWB);
        ui::showMessage(NumberChangedElsewhereText(true, stored->master), ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    if (housesHere && !SameHouseNumbers(stored->houses, m_loadedNumbers.houses)) {
        core::MarkInvalidControl(ui->txtHAWB);
        ui::showMessage(NumberChangedElsewhereText(false, stored->houses.join(QStringLiteral("、"))),
                        ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    return true;
}

bool FrmConsign::RenameMasterBill(const JobNumbers &loaded, QString &why)
{
    // The job's master bill is renamed with the job, against the number it
    // had when the job was loaded: a bill renamed elsewhere keeps its name.
    const QString mawb = ui->txtMAWB->text();
    if (core::SameKey(mawb, loaded.master) || loaded.master.trimmed().isEmpty())
        return true;
    A_TDFYXX bill;
    if (bill.UpdateWhere({{QStringLiteral("AWBNO"), mawb}},
                         {{QStringLiteral("YWLSH"), jobNumber()},
                          {QStringLiteral("TYPE1"), QStringLiteral("0")},
                          {QStringLiteral("AWBNO"), loaded.master.trimmed()}}))
        return true;
    why = bill.lastError().message;
    return false;
}

void FrmConsign::maskContact()
{
    if (core::HasCmdRight(rightsModule(), QStringLiteral("C")))
        return;
    ui->TxtWTDWLXR->setText(consign::kMask);
    ui->TxtWTDWDH->setText(consign::kMask);
    ui->TxtWTDWCZ->setPlainText(consign::kMask);
    setMasked(true);
}

namespace {
// The job's row of one record class into target; false when there is none
// or the read failed (its error shown).
// After one failed read (*failed set) the others are not tried, so a lost
// server is reported once.
template <class Rec>
bool loadJobRecord(const QString &jobNo, Rec &target, bool (Rec::*get)(typename Rec::Collection &, const QString &),
                   bool *failed)
{
    if (jobNo.isEmpty() || *failed)
        return false;
    Rec rec;
    typename Rec::Collection coll;
    if (!(rec.*get)(coll, jobNo)) {
        ui::showMessage(rec.lastError().message, ui::Icon::None, ui::programTitle());
        *failed = true;
        return false;
    }
    if (coll.isEmpty())
        return false;
    target = coll[0];
    return true;
}
} // namespace

bool FrmConsign::CmdLoad_A_GZZB(const QString &jobNo)
{
    if (!loadJobRecord(jobNo, objGZZB, &A_GZZB::GetA_GZZB, &m_readFailed))
        return false;
    m_mapper.fillControls(&objGZZB);
    return true;
}

bool FrmConsign::CmdLoad_A_FWXX(const QString &jobNo)
{
    if (!loadJobRecord(jobNo, objFWXX, &A_FWXX::GetA_FWXX, &m_readFailed))
        return false;
    m_mapper.fillControls(&objFWXX);
    return true;
}

bool FrmConsign::CmdLoad_A_QTXX(const QString &jobNo)
{
    if (!loadJobRecord(jobNo, objQTXX, &A_QTXX::GetA_QTXX, &m_readFailed))
        return false;
    m_mapper.fillControls(&objQTXX);
    ui->CboFHFS->setProperty("Tag", objQTXX.value(QStringLiteral("FHFSBM")));
    return true;
}

bool FrmConsign::CmdLoad_A_WTJH2(const QString &jobNo)
{
    if (!loadJobRecord(jobNo, objWTJH2, &A_WTJH2::GetA_WTJH2, &m_readFailed))
        return false;
    // A stored job without a consignment date shows none: a date proposed
    // here would be stored by a save the clerk never meant to date it.
    m_mapper.fillControls(&objWTJH2);
    return true;
}

bool FrmConsign::CmdLoad_A_FYXX2(const QString &jobNo)
{
    if (!loadJobRecord(jobNo, objFYXX2, &A_FYXX2::GetA_FYXX2, &m_readFailed))
        return false;
    m_mapper.fillControls(&objFYXX2);
    return true;
}

bool FrmConsign::LoadChangeBillInfo()
{
    A_WTJH2ChangeBill reader;
    A_WTJH2ChangeBill::Collection coll;
    if (!reader.GetChangeBill(coll, jobNumber())) {
        ui::showMessage(QStringLiteral("控件加载失败,请与管理员联系!"), ui::Icon::Critical, QStringLiteral("系统出错"));
        return false;
    }
    if (!coll.isEmpty()) {
        // As stored (a value the column list would refuse is shown, not
        // dropped), and kept as loaded: the save writes what changed since.
        m_changeBill = coll[0];
        m_changeBillLoaded = coll[0];
        m_mapper.fillControls(&m_changeBill);
    }
    return true;
}

void FrmConsign::setupMapping()
{
    using core::MapKind;
    using core::MapUse;
    const auto map = [this](QWidget *control, core::Record &rec, const char *column, MapKind kind = MapKind::Text,
                            MapUse use = MapUse::FillAndWrite) {
        m_mapper.addMapping(control, &rec, QString::fromLatin1(column), kind, use);
    };
    const bool consign = m_flavour == JobFlavour::Consign;

    // The master row: shown only, written by the save's own steps.
    map(ui->txtYWLSH, objGZZB, "GZH", MapKind::Text, MapUse::FillOnly);
    map(ui->CboYWLX, objGZZB, "YWLX", MapKind::Combo, MapUse::FillOnly);
    map(ui->txtYWLSH, objGZZB, "YWLSH", MapKind::Text, MapUse::FillOnly);
    map(ui->TxtCZY, objGZZB, "LRRY", MapKind::Text, MapUse::FillOnly);

    // Services.
    map(ui->txtYWLSH, objFWXX, "YWLSH");
    map(ui->txtDLGSDM, objFWXX, "DLGSDM");
    map(ui->txtDLGSMC, objFWXX, "DLGSMC");
    map(ui->txtCDGSDM, objFWXX, "CDGSDM");
    map(ui->txtCDGSMC, objFWXX, "CDGSMC");
    map(ui->txtMDDZ, objFWXX, "MDDZ", MapKind::Lines);
    map(ui->txtTHDZ, objFWXX, "THDZ", MapKind::Lines);
    map(ui->txtCKGSDM, objFWXX, "CKGSDM");
    map(ui->txtCKGSMC, objFWXX, "CKGSMC");
    map(ui->txtCKDZ, objFWXX, "CKDZ", MapKind::Lines);
    map(ui->txtBGGSDM, objFWXX, "BGGSDM");
    map(ui->txtBGGSMC, objFWXX, "BGGSMC");
    map(ui->dtBGSJ, objFWXX, "BGSJ", MapKind::Date);
    map(ui->txtBGBM, objFWXX, "BGBM");
    map(ui->txtBGDD, objFWXX, "BGDD");
    map(ui->txtCKLXR, objFWXX, "CKLXR");
    map(ui->txtCKLXDH, objFWXX, "CKLXDH");

    // Other information; the release method's code is looked up on saving.
    map(ui->txtYWLSH, objQTXX, "YWLSH");
    map(ui->txtMAWB, objQTXX, "MAWB");
    map(ui->txtHAWB, objQTXX, "HAWB", MapKind::Lines);
    map(ui->ChkYJ, objQTXX, "SFYJ", MapKind::Check);
    map(ui->TxtYJTS, objQTXX, "JSTS");
    map(ui->TXTJSSM, objQTXX, "JSSM", MapKind::Lines);
    map(ui->CboFHFS, objQTXX, "FHFSMC", MapKind::Combo);
    map(ui->TxtCZXX, objQTXX, "CZXX", MapKind::Lines);

    // The header, shown after the other information: where both show a
    // box, the header's value stays.
    map(ui->txtJSDW, objWTJH2, "JSDW", MapKind::Combo);
    map(ui->txtJFZLDW, objWTJH2, "JFZLDW");
    map(ui->txtYWLSH, objWTJH2, "YWLSH");
    map(ui->txtWTBH, objWTJH2, "WTBH");
    map(ui->dtWTRQ, objWTJH2, "WTRQ", MapKind::Date);
    map(ui->txtCKH, objWTJH2, "CKH");
    map(ui->txtFPH, objWTJH2, "FPH", MapKind::Lines);
    map(ui->TxtCZY, objWTJH2, "CZY");
    map(ui->ChkAir, objWTJH2, "AIR", MapKind::Check);
    map(ui->ChkSea, objWTJH2, "Sea", MapKind::Check);
    map(ui->ChkTruck, objWTJH2, "Truck", MapKind::Check);
    map(ui->ChkFreeH, objWTJH2, "Freeh", MapKind::Check);
    map(ui->ChkRO, objWTJH2, "RO", MapKind::Check);
    map(ui->ChkVIAHKG, objWTJH2, "VIAHKG", MapKind::Check);
    map(ui->txtMAWB, objWTJH2, "MAWB", MapKind::Text, MapUse::WriteOnly);
    map(ui->txtMAWB, objWTJH2, "MAWBBH", MapKind::Text, MapUse::WriteOnly);
    map(ui->txtHAWB, objWTJH2, "HAWB", MapKind::Lines, MapUse::WriteOnly);
    map(ui->txtHAWB, objWTJH2, "HAWBBH", MapKind::Lines);
    map(ui->ChkYJ, objWTJH2, "SFYJ", MapKind::Check, MapUse::WriteOnly);
    map(ui->TxtWTDWMC, objWTJH2, "WTDWMC");
    map(ui->TxtWTDWDM, objWTJH2, "WTDWDM");
    map(ui->TxtWTDWDH, objWTJH2, "WTDWDH");
    map(ui->TxtWTDWCZ, objWTJH2, "WTDWCZ", MapKind::Lines);
    // The remark: in the client's remark box of the sea/air-import flavour
    // (shown after WTDWCZ), from the operation note of the air-export one.
    if (consign)
        map(ui->TxtWTDWCZ, objWTJH2, "BZ", MapKind::Lines);
    else
        map(ui->TxtCZXX, objWTJH2, "BZ", MapKind::Lines, MapUse::WriteOnly);
    map(ui->TxtWTDWLXR, objWTJH2, "WTDWLXR");
    map(ui->txtZYGDM, objWTJH2, "ZYGDM");
    map(ui->txtZYGMC, objWTJH2, "ZYGMC");
    map(ui->txtZZGDM, objWTJH2, "ZZGDM");
    map(ui->txtZZGMC, objWTJH2, "ZZGMC");
    map(ui->txtXHGDM, objWTJH2, "XHGDM");
    map(ui->txtXHGMC, objWTJH2, "XHGMC");
    map(ui->dtKHRQ, objWTJH2, "KHRQ", MapKind::Date);
    map(ui->dtYJDDRQ, objWTJH2, "YJDDRQ", MapKind::Date);
    map(ui->TxtTYDHWMS, objWTJH2, "TYDHWMS", MapKind::Lines);
    map(ui->TxtBJMM, objWTJH2, "BJMM", MapKind::Lines);
    map(ui->TxtJS, objWTJH2, "JS");
    map(ui->TxtMZ, objWTJH2, "MZ");
    map(ui->txtZLDW, objWTJH2, "ZLDW");
    map(ui->TxtTJ, objWTJH2, "TJ");
    map(ui->txtTJDW, objWTJH2, "TJDW");
    map(ui->cboYFTK, objWTJH2, "YFTK", MapKind::Combo);
    map(ui->TxtHKGSDM, objWTJH2, "HKGSDM");
    map(ui->TxtHKGSMC, objWTJH2, "HKGSMC");
    map(ui->txtHB, objWTJH2, "HB");
    map(ui->txtTCGSDM, objWTJH2, "TCGSDM");
    map(ui->txtTCGSMC, objWTJH2, "TCGSMC");
    map(ui->CboFHFS, objWTJH2, "FHFS", MapKind::Combo);
    map(ui->cmbCjfs, objWTJH2, "Cjfs", MapKind::Combo);
    map(ui->TxtFHSM, objWTJH2, "FHSM", MapKind::Lines);
    map(ui->TXTJSSM, objWTJH2, "JSSM", MapKind::Lines);
    map(ui->TxtCZXX, objWTJH2, "CZXX", MapKind::Lines);
    map(ui->TxtYJTS, objWTJH2, "YJTS");
    map(ui->txtTOTAL, objWTJH2, "TOTAL");
    map(ui->cboXSY, objWTJH2, "XSY", MapKind::Combo);
    map(ui->txtBJBH, objWTJH2, "BJBH");
    map(ui->TxtJFZL, objWTJH2, "JFZL");
    map(ui->txtCYDLDM, objWTJH2, "CYDLDM");
    map(ui->txtCYDLMC, objWTJH2, "CYDLMC");
    map(ui->TxtTydgs, objWTJH2, "TYDGS");
    map(ui->Txtshrdm, objWTJH2, "SHRDM");
    map(ui->txtDCH, objWTJH2, "DCH");
    map(ui->txtMDD, objWTJH2, "MDD");
    map(ui->txtDCCKH, objWTJH2, "DCCKH");
    map(ui->chkBHZK, objWTJH2, "BHZK", MapKind::Check);
    map(ui->CHKLCL, objWTJH2, "LCL", MapKind::Check);
    map(ui->CHKFCL, objWTJH2, "FCL", MapKind::Check);
    map(ui->CHKBCLK, objWTJH2, "BCLK", MapKind::Check);
    map(ui->txtECGSDM, objWTJH2, "ECGSDM");
    map(ui->txtECGSMC, objWTJH2, "ECGSMC");
    map(ui->TxtWTFHRADRESS, objWTJH2, "WTFHRADRESS", MapKind::Lines);
    map(ui->TxtWTSHRADRESS, objWTJH2, "WTSHRADRESS", MapKind::Lines);
    map(ui->TxtWTTZRADDRESS, objWTJH2, "WTTZRADDRESS", MapKind::Lines);
    map(ui->txtTD_TOTAL, objWTJH2, "TD_TOTAL");
    map(ui->txtZYGMCBM, objWTJH2, "ZYGMCBM");
    map(ui->txtXHGMCPM, objWTJH2, "XHGMCPM");
    map(ui->TxtDLRDM, objWTJH2, "DLRDM");
    map(ui->txtDLRMC, objWTJH2, "DLRMC");
    map(ui->txtDLRADDRESS, objWTJH2, "DLRADDRESS", MapKind::Lines);
    map(ui->dtSISJ, objWTJH2, "SISJ", MapKind::Date);
    map(ui->dtJZSJ, objWTJH2, "JZSJ", MapKind::Date);
    map(ui->dtFCSJ, objWTJH2, "FCSJ", MapKind::Date);
    map(ui->dtBHSJ, objWTJH2, "BHSJ", MapKind::Date);
    map(ui->dtZHSJ, objWTJH2, "ZHSJ", MapKind::Date);
    map(ui->txtZBTDFS, objWTJH2, "ZBTDFS");
    map(ui->txtFBTDFS, objWTJH2, "FBTDFS");

    // The bill parties.
    map(ui->txtYWLSH, objFYXX2, "YWLSH");
    map(ui->txtMFHRDM, objFYXX2, "FHRDM");
    map(ui->txtMFHRMC, objFYXX2, "FHRMC");
    map(ui->txtMSHRDM, objFYXX2, "SHRDM");
    map(ui->TxtMSHRMC, objFYXX2, "SHRMC");

    // The change of bills, kept apart in the header row.
    map(ui->chk_trade, m_changeBill, "WT_Move_IS", MapKind::Check);
    map(ui->txt_Purpose_ID, m_changeBill, "WT_PurPose_ID", MapKind::Code);
    map(ui->txt_PurPose_Name, m_changeBill, "WT_PurPose_Name", MapKind::Code);
    map(ui->txt_supply_ID, m_changeBill, "WT_Supply_ID", MapKind::Code);
    map(ui->txt_Supply_Name, m_changeBill, "WT_Supply_Name", MapKind::Code);

    for (core::Record *r : std::initializer_list<core::Record *>{&objGZZB, &objWTJH2, &objFWXX, &objQTXX, &objFYXX2,
                                                                 &m_changeBill})
        m_mapper.showErrorsOf(*r, QStringLiteral("提示\""));
}

void FrmConsign::setMasked(bool masked)
{
    // A masked contact keeps the stored values.
    m_masked = masked;
    for (QWidget *w : {static_cast<QWidget *>(ui->TxtWTDWLXR), static_cast<QWidget *>(ui->TxtWTDWDH),
                       static_cast<QWidget *>(ui->TxtWTDWCZ)})
        m_mapper.setWritable(w, !masked);
}

} // namespace vt::jobs
