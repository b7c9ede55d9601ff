#include "client/rates/frmseaDJCX.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/DatePicker.h"
#include "client/core/LoginSession.h"
#include "client/grid/ListLoader.h"
#include "client/grid/frmSearchSmall.h"
#include "client/rates/RateWindowParts.h"
#include "client/rates/SeaMatchList.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt::rates {

frmseaDJCX::frmseaDJCX(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmseaDJCX"));
    setWindowTitle(QStringLiteral("运价查询"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;
    const auto label = [&](const QString &t, int r, int c) { grid->addWidget(new QLabel(t, this), r, c); };

    label(QStringLiteral("费用项目"), row, 0);
    cboLX = new QComboBox(this);
    cboLX->addItems({kSeaFreightName, kAirFreightName});
    lblLXDM = new QLabel(kSeaFreightCode, this);
    auto *h0 = new QHBoxLayout;
    h0->addWidget(cboLX, 1);
    h0->addWidget(lblLXDM);
    grid->addLayout(h0, row, 1);
    connect(cboLX, &QComboBox::currentTextChanged, this, [this](const QString &t) { lblLXDM->setText(SeaItemCode(t)); });
    label(QStringLiteral("协议号"), row, 2);
    txtXYH = new QLineEdit(this);
    grid->addWidget(txtXYH, row, 3);
    ++row;

    // A coded box: hidden code, shown name and a look-up button.
    const auto coded = [&](const QString &caption, int kind, QLineEdit *&name, QLineEdit *&code, int r, int c,
                           bool typed = true) {
        label(caption, r, c);
        code = new QLineEdit(this);
        code->setVisible(false);
        name = new QLineEdit(this);
        name->setReadOnly(!typed);
        auto *b = new QToolButton(this);
        b->setText(QStringLiteral("..."));
        auto *h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(name, 1);
        h->addWidget(b);
        grid->addLayout(h, r, c + 1);
        auto *binder = new basedata::clsActorOperatorNew(this);
        binder->strType = kind;
        binder->bind(code, name, b);
        connect(name, &QLineEdit::textChanged, code, [code](const QString &t) {
            if (t.trimmed().isEmpty())
                code->clear();
        });
    };
    coded(QStringLiteral("装运港"), grid::frmSearchSmall::Port, TXTZYG, txtZYGDM, row, 0);
    coded(QStringLiteral("卸货港"), grid::frmSearchSmall::Port, txtXHG, txtXHGDM, row, 2);
    ++row;
    coded(QStringLiteral("线路"), grid::frmSearchSmall::Lane, TxtHX, txtHXDM, row, 0, false);
    label(QStringLiteral("箱型"), row, 2);
    cboXX = new QComboBox(this);
    txtXX = new QLineEdit(this);
    txtXXDM = new QLineEdit(this);
    txtXXDM->setVisible(false);
    auto *hx = new QHBoxLayout;
    hx->addWidget(txtXX, 1);
    hx->addWidget(cboXX, 1);
    grid->addLayout(hx, row, 3);
    cboXX->addItem(QString(), QString());
    if (core::IsConnected()) {
        auto rs = core::Db().query(QStringLiteral("SELECT cname, cid FROM inf_container WHERE delflag = 0 "
                                                  "ORDER BY cy DESC, cid"));
        if (rs)
            for (int r = 0; r < rs->recordCount(); ++r)
                cboXX->addItem(rs->at(r, 0).toString(), rs->at(r, 1).toString().trimmed());
    }
    connect(cboXX, &QComboBox::activated, this, [this](int i) {
        txtXX->setText(cboXX->itemText(i));
        txtXXDM->setText(cboXX->itemData(i).toString());
    });
    connect(txtXX, &QLineEdit::textEdited, this, [this] { txtXXDM->clear(); });
    connect(txtXX, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.trimmed().isEmpty())
            txtXXDM->clear();
    });
    ++row;
    coded(QStringLiteral("承运人"), 13, txtCGS, txtCGSDM, row, 0);
    coded(QStringLiteral("代理"), 13, txtDLGS, txtDLGSDM, row, 2);
    new SeaMatchList(TXTZYG, txtZYGDM, SeaMatchList::Ports, this);
    new SeaMatchList(txtXHG, txtXHGDM, SeaMatchList::Ports, this);
    new SeaMatchList(txtCGS, txtCGSDM, SeaMatchList::Customers, this);
    new SeaMatchList(txtDLGS, txtDLGSDM, SeaMatchList::Customers, this);
    ++row;
    label(QStringLiteral("有效期"), row, 0);
    auto *hd = new QHBoxLayout;
    AddDateRangePickers(this, hd, QStringLiteral("～"), dtpSXRQ, dtp1, 1);
    grid->addLayout(hd, row, 1);
    ++row;

    label(QStringLiteral("港区"), row, 0);
    Sp1 = new spread::SpreadGrid(this);
    Sp1->setObjectName(QStringLiteral("Sp1"));
    Sp1->setMaxCols(3);
    Sp1->SetText(1, 0, QStringLiteral("选择"));
    Sp1->SetText(2, 0, QStringLiteral("港区名称"));
    Sp1->SetText(3, 0, QStringLiteral("港区说明"));
    Sp1->setColWidth(1, 5);
    Sp1->setColWidth(2, 12);
    Sp1->setColWidth(3, 24);
    Sp1->setColCellType(1, spread::CellType::CheckBox);
    Sp1->setColLocked(2, true);
    Sp1->setColLocked(3, true);
    Sp1->setMaxRows(0);
    if (core::IsConnected()) {
        // The live port areas, none ticked.
        grid::ListDefinition areas;
        areas.columns = {{QStringLiteral("'0'"), QStringLiteral("选择")},
                         {QStringLiteral("btrim(codevalue)"), QStringLiteral("港区名称")},
                         {QStringLiteral("codedesc"), QStringLiteral("港区说明")}};
        areas.from = QStringLiteral(" FROM inf_standardcodedetail");
        areas.fixed = {QStringLiteral(" WHERE yx = 1 AND codetype = 'PortPace'"), {}};
        areas.orderBy = QStringLiteral(" ORDER BY codevalue");
        areas.intoGridColumns = true;
        areas.fieldColumns = {1, 2, 3};
        areas.activateFirstRow = false;
        grid::ListLoader(areas).load(Sp1, {});
    }
    Sp1->setMinimumHeight(120);
    grid->addWidget(Sp1, row, 1, 1, 3);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { accept_(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 420);
}

SeaRateQueryFields frmseaDJCX::fields() const
{
    SeaRateQueryFields f;
    f.itemCode = lblLXDM->text();
    f.agreement = txtXYH->text();
    f.loading = {txtZYGDM->text(), TXTZYG->text()};
    f.discharge = {txtXHGDM->text(), txtXHG->text()};
    f.lane = {txtHXDM->text(), TxtHX->text()};
    f.container = {txtXXDM->text(), txtXX->text()};
    f.carrier = {txtCGSDM->text(), txtCGS->text()};
    f.agent = {txtDLGSDM->text(), txtDLGS->text()};
    f.validOn1 = dtpSXRQ->value().value_or(QDate());
    f.validOn2 = dtp1->value().value_or(QDate());
    for (int r = 1; r <= Sp1->MaxRows(); ++r)
        if (Sp1->GetText(1, r) == QLatin1String("1"))
            f.portAreas << Sp1->GetText(2, r);
    return f;
}

bool frmseaDJCX::accept_()
{
    QString why;
    RateCondition c;
    if (!BuildSeaRateCondition(fields(), c, why)) {
        ui::showMessage(why, ui::Icon::Warning, QString());
        return false;
    }
    m_condition = c;
    accept();
    return true;
}

} // namespace vt::rates
