/*
 * Collects the criteria of a sea rate search and turns them into a condition with its values. The
 * constructor wires every box once: names tied to hidden codes, lists of matches, two optional
 * dates and a grid of port areas to tick. accept_() reads the controls through fields(), has
 * BuildSeaRateCondition() check and build the condition, and stores it in m_condition before
 * closing, so condition() is meant to be read once the dialog was accepted.
 */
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
#include "ui_frmseaDJCX.h"

namespace vt::rates {

frmseaDJCX::frmseaDJCX(QWidget *parent) : QDialog(parent)
{
    // A local form is enough: the widgets it creates belong to this dialog, and the members below
    // keep the pointers used after the constructor.
    Ui::frmseaDJCX form;
    form.setupUi(this);
    setObjectName(QStringLiteral("frmseaDJCX"));
    cboLX = form.cboLX;
    lblLXDM = form.lblLXDM;
    txtXYH = form.txtXYH;
    TXTZYG = form.TXTZYG;
    txtZYGDM = form.txtZYGDM;
    txtXHG = form.txtXHG;
    txtXHGDM = form.txtXHGDM;
    TxtHX = form.TxtHX;
    txtHXDM = form.txtHXDM;
    cboXX = form.cboXX;
    txtXX = form.txtXX;
    txtXXDM = form.txtXXDM;
    txtCGS = form.txtCGS;
    txtCGSDM = form.txtCGSDM;
    txtDLGS = form.txtDLGS;
    txtDLGSDM = form.txtDLGSDM;
    Sp1 = form.Sp1;

    cboLX->addItems({kSeaFreightName, kAirFreightName});
    lblLXDM->setText(kSeaFreightCode);
    connect(cboLX, &QComboBox::currentTextChanged, this, [this](const QString &t) { lblLXDM->setText(SeaItemCode(t)); });

    // A coded box: hidden code, shown name and a look-up button.
    const auto coded = [this](int kind, QLineEdit *name, QLineEdit *code, QToolButton *browse) {
        auto *binder = new basedata::clsActorOperatorNew(this);
        binder->strType = kind;
        binder->bind(code, name, browse);
        // Without this a search could still carry the code of a name the user has wiped out.
        // Blanks alone count as empty.
        connect(name, &QLineEdit::textChanged, code, [code](const QString &t) {
            if (t.trimmed().isEmpty())
                code->clear();
        });
    };
    coded(grid::frmSearchSmall::Port, TXTZYG, txtZYGDM, form.CmdButton);
    coded(grid::frmSearchSmall::Port, txtXHG, txtXHGDM, form.Command5);
    coded(grid::frmSearchSmall::Lane, TxtHX, txtHXDM, form.CmdHX);
    coded(13, txtCGS, txtCGSDM, form.Command6);
    coded(13, txtDLGS, txtDLGSDM, form.Command7);

    // The blank first entry lets the user take a container choice back. If the query fails, it is
    // the only entry and no message is shown.
    cboXX->addItem(QString(), QString());
    if (core::IsConnected()) {
        auto rs = core::Db().query(QStringLiteral("SELECT cname, cid FROM inf_container WHERE delflag = 0 "
                                                  "ORDER BY cy DESC, lower(cid::text)"));
        if (rs)
            for (int r = 0; r < rs->recordCount(); ++r)
                cboXX->addItem(rs->at(r, 0).toString(), rs->at(r, 1).toString().trimmed());
    }
    // activated comes from a user's choice only, so filling the list above does not touch the
    // boxes.
    connect(cboXX, &QComboBox::activated, this, [this](int i) {
        txtXX->setText(cboXX->itemText(i));
        txtXXDM->setText(cboXX->itemData(i).toString());
    });
    // textEdited comes from typing, not from setText(), so the code set by the combo box stays,
    // while typed text drops it and fields() returns the text with an empty code.
    connect(txtXX, &QLineEdit::textEdited, this, [this] { txtXXDM->clear(); });
    connect(txtXX, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.trimmed().isEmpty())
            txtXXDM->clear();
    });
    new SeaMatchList(TXTZYG, txtZYGDM, SeaMatchList::Ports, this);
    new SeaMatchList(txtXHG, txtXHGDM, SeaMatchList::Ports, this);
    new SeaMatchList(txtCGS, txtCGSDM, SeaMatchList::Customers, this);
    new SeaMatchList(txtDLGS, txtDLGSDM, SeaMatchList::Customers, this);

    // Both dates start empty: no validity condition unless both are chosen.
    dtpSXRQ = new core::clsDTCtl(this);
    dtpSXRQ->setDt1(form.dtpSXRQ, true);
    dtp1 = new core::clsDTCtl(this);
    dtp1->setDt1(form.dtp1, true);

    // The column order must agree with PortAreaList(1, 2, 3) below and with fields(), which reads
    // the tick from column 1 and the name from column 2.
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
        grid::ListLoader(PortAreaList(1, 2, 3)).load(Sp1, {});
    }

    connect(form.Command1, &QPushButton::clicked, this, [this] { accept_(); });
    connect(form.Command2, &QPushButton::clicked, this, &QDialog::reject);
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
    // An empty date is passed on as a null QDate, which keeps "not chosen" apart from a real day.
    f.validOn1 = dtpSXRQ->value().value_or(QDate());
    f.validOn2 = dtp1->value().value_or(QDate());
    // Data rows count from 1, as row 0 holds the headings. A ticked cell reads "1", and the area
    // goes into the search by its name.
    for (int r = 1; r <= Sp1->MaxRows(); ++r)
        if (Sp1->GetText(1, r) == QLatin1String("1"))
            f.portAreas << Sp1->GetText(2, r);
    return f;
}

bool frmseaDJCX::accept_()
{
    // The condition is built in a local variable, so a refused attempt leaves m_condition as it
    // was and the dialog open with its input.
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
