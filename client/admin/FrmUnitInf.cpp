#include "client/admin/FrmUnitInf.h"

#include "client/admin/Inf_Baseinf.h"
#include "client/core/FormLook.h"
#include "client/core/Rights.h"
#include "client/core/TextUtils.h"
#include "platform/ui/Messages.h"
#include "ui_FrmUnitInf.h"

namespace vt::admin {

FrmUnitInf::FrmUnitInf(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::FrmUnitInf>())
{
    ui->setupUi(this);
    m_boxes = {{ui->Text1, Inf_Baseinf::CnameCol},     {ui->Text2, Inf_Baseinf::EnameCol},
               {ui->Text3, Inf_Baseinf::QYDMCol},      {ui->Text4, Inf_Baseinf::AddressCol},
               {ui->Text15, Inf_Baseinf::EnAddressCol}, {ui->Text5, Inf_Baseinf::PostCodeCol},
               {ui->Text6, Inf_Baseinf::TELCol},       {ui->TxtCWTEL, Inf_Baseinf::CWTELCol},
               {ui->Text7, Inf_Baseinf::FAXCol},       {ui->Text8, Inf_Baseinf::TAXCODECol},
               {ui->Text9, Inf_Baseinf::BANKCol},      {ui->Text10, Inf_Baseinf::ACCOUNTCol},
               {ui->Text11, Inf_Baseinf::BJCODECol},   {ui->Text12, Inf_Baseinf::TENCODECol},
               {ui->Text13, Inf_Baseinf::VersionCol},  {ui->Text14, Inf_Baseinf::QYRQCol}};
    // Every box but the English address filters what is typed: Enter moves
    // on, a typed apostrophe becomes the full-width one.
    for (const auto &b : m_boxes) {
        if (b.first != ui->Text15)
            core::KeyFilter::install(b.first, 0, 0, -1, 1);
    }
    for (QPushButton *b : {ui->cmdOk, ui->cmdCancel})
        b->setAutoDefault(false);
    connect(ui->cmdOk, &QPushButton::clicked, this, &FrmUnitInf::cmdOk_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &FrmUnitInf::cmdCancel_Click);
    LoadData();
    m_stored.follow(this, {{Inf_Baseinf::Table().name}});
}

FrmUnitInf::~FrmUnitInf() = default;

QLineEdit *FrmUnitInf::boxOf(const QString &column) const
{
    const int col = Inf_Baseinf::Table().indexOf(column);
    for (const auto &b : m_boxes) {
        if (b.second == col)
            return b.first;
    }
    return nullptr;
}

void FrmUnitInf::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

bool FrmUnitInf::LoadData()
{
    for (const auto &b : m_boxes)
        b.first->clear();
    m_loaded.reset();
    m_shown.clear();
    Inf_Baseinf info;
    QString error;
    if (!info.GetInf_Baseinf(info, &error)) {
        ui::showMessage(error, ui::Icon::Warning, ui::programTitle());
        return false;
    }
    for (const auto &b : m_boxes) {
        b.first->setText(info.value(b.second));
        m_shown << b.first->text();
    }
    m_loaded = info;
    return true;
}

void FrmUnitInf::cmdOk_Click()
{
    // The company information is the menu's 使用单位信息: its change right.
    if (!core::CheckCmdRight(QStringLiteral("00050015"), QStringLiteral("M")))
        return;
    if ((!m_loaded && !LoadData()) || !m_stored.readyToWrite(QStringLiteral("系统提示：")))
        return;
    // Only the boxes changed since loaded, on the row as loaded: a box left
    // alone keeps what another desk saved meanwhile.
    Inf_Baseinf info = *m_loaded;
    info.bDirty = false;
    QString refused;
    info.DataError = [&refused](const QString &field, const QString &why) {
        if (refused.isEmpty())
            refused = field + why;
    };
    for (int i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i].first->text() != m_shown.value(i))
            info.setValue(m_boxes[i].second, m_boxes[i].first->text());
    info.DataError = [](const QString &, const QString &) {};
    if (info.bDirty) {
        ui::showMessage(QStringLiteral("错误数据,") + refused, ui::Icon::Warning, ui::programTitle());
        return;
    }
    // Writes the changed columns of the loaded row (refused, naming the
    // fields, where another desk changed them too), or adds the row when the
    // table had none.
    const bool saved = m_loaded->isLoadedRow() ? info.ObjToDb(info, &*m_loaded) : info.ObjToDb();
    if (!saved) {
        ReportAdminSaveFailure(info);
        return;
    }
    m_loaded = info;
    m_stored.afterSave(QStringLiteral("更新成功！"), QStringLiteral("使用单位信息"), ui::Icon::Information,
                       QStringLiteral("系统提示："));
}

void FrmUnitInf::cmdCancel_Click()
{
    reject();
}

} // namespace vt::admin
