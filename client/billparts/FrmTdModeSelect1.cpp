/*
 * Lists the stored addresses of one customer, lets the user edit or store one, and hands the text
 * back to the opener. PickCustomerBillAddress sets SUserID, loads the form, runs it and judges the
 * outcome by Tag. A change of the customer code drops the chosen address and refills the grid; a
 * click on a row fills m_address, which m_mapper shows in the edit box. The add, update and
 * confirm buttons share SaveAddress, where m_addMode decides between insert and update. After a
 * write, m_stored can reread list and address through readStored.
 */
#include "client/billparts/FrmTdModeSelect1.h"

#include "client/billparts/AddressRecord.h"
#include "client/core/Rights.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupRoutines.h"
#include "controls/ZvCommand.h"
#include "client/grid/ListLoader.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::billparts {

namespace {
// The customer module, whose right "N" covers customer addresses.
const QString kAddressRightsModule = QStringLiteral("00020005");
} // namespace

namespace {

const QString kPickerTitle = QStringLiteral("提示信息");

} // namespace

FrmTdModeSelect1::FrmTdModeSelect1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTdModeSelect1"));
    setWindowTitle(QStringLiteral("客户提单地址"));

    TxtCode = new QLineEdit(this);
    TxtCode->setObjectName(QStringLiteral("TxtCode"));
    COM = new QPushButton(QStringLiteral("&B"), this);
    COM->setObjectName(QStringLiteral("COM"));
    COM->setFixedWidth(28);
    TxtUser = new QLineEdit(this);
    TxtUser->setObjectName(QStringLiteral("TxtUser"));
    TxtUser->setReadOnly(true);

    Frame1 = new QGroupBox(QStringLiteral("客户提单地址"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    GridTDAdress = new spread::SpreadGrid(Frame1);
    GridTDAdress->setObjectName(QStringLiteral("GridTDAdress"));
    // Beside the number and the text, hidden: the row's id and customer as
    // stored, which the chosen address is saved by.
    GridTDAdress->setMaxCols(4);
    GridTDAdress->setMaxRows(0);
    // FillAddressGrid reads these captions back as its column names, and the row key is named by
    // the caption of column 3, so they must be set before the first fill.
    GridTDAdress->setHeaderText(1, 0, QStringLiteral("地址ID"));
    GridTDAdress->setHeaderText(2, 0, QStringLiteral("地址详情"));
    GridTDAdress->setHeaderText(3, 0, QStringLiteral("编号"));
    GridTDAdress->setHeaderText(4, 0, QStringLiteral("客户代码"));
    GridTDAdress->setColWidth(1, 10);
    GridTDAdress->setColWidth(2, 80);
    // Hiding affects the display only: AddressRowClicked still reads columns 1, 3 and 4 of the
    // clicked row.
    GridTDAdress->setColHidden(1, true);
    GridTDAdress->setColHidden(3, true);
    GridTDAdress->setColHidden(4, true);
    GridTDAdress->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridTDAdress->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list is for picking; the text itself is edited in TxtTdModeDis below it.
    GridTDAdress->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TxtTdModeDis = new QPlainTextEdit(Frame1);
    TxtTdModeDis->setObjectName(QStringLiteral("TxtTdModeDis"));
    auto *frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(GridTDAdress, 3);
    frameLayout->addWidget(TxtTdModeDis, 2);

    ChkSave = new QCheckBox(QStringLiteral("保存到基础资料中"), this);
    ChkSave->setObjectName(QStringLiteral("ChkSave"));
    CmdBack = new controls::zvCommand(this);
    CmdBack->setObjectName(QStringLiteral("CmdBack"));
    CmdBack->setCaption(QStringLiteral("确定(&O)"));
    CmdBack->setMinimumSize(84, 26);
    CmdUpdate = new QPushButton(QStringLiteral("更新(&U)"), this);
    CmdUpdate->setObjectName(QStringLiteral("CmdUpdate"));
    CmdAdd = new QPushButton(QStringLiteral("新增(&N)"), this);
    CmdAdd->setObjectName(QStringLiteral("CmdAdd"));
    CmdCancel = new QPushButton(QStringLiteral("关闭(&C)"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("客户代码"), this), 0, 0);
    top->addWidget(TxtCode, 0, 1);
    top->addWidget(COM, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("客户名称"), this), 0, 3);
    top->addWidget(TxtUser, 0, 4);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(4, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ChkSave);
    buttons->addStretch();
    buttons->addWidget(CmdBack);
    buttons->addWidget(CmdUpdate);
    buttons->addWidget(CmdAdd);
    buttons->addWidget(CmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Frame1, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    // Customers by code, with the shipper name form.
    m_binder = new basedata::clsActorOperatorNew(this);
    m_binder->SZ = QStringLiteral("FHR");
    m_binder->strType = 1;
    m_binder->bind(TxtCode, TxtUser, COM);

    // The mapping holds the address of m_address itself. Choosing another address therefore
    // assigns new contents to that member and never needs a new mapping.
    m_mapper.addMapping(TxtTdModeDis, &m_address, QStringLiteral("TDDZXX"), core::MapKind::Text);

    // Runs on each change of the text, typing included. The edit box keeps its text, but an update
    // is refused until a row is clicked, because the blank record is no loaded row.
    connect(TxtCode, &QLineEdit::textChanged, this, [this](const QString &code) {
        // Another customer's list: the chosen row was the old customer's.
        m_address = D_KHTDXX();
        FillAddressGrid(code);
    });
    // Model rows count from 0 and grid rows from 1, so the first row arrives as index 0 and is
    // passed on as 1.
    connect(GridTDAdress, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &i) { AddressRowClicked(i.row() + 1); });
    connect(CmdBack, &controls::zvCommand::Click, this, [this] { BackClicked(); });
    connect(CmdUpdate, &QPushButton::clicked, this, [this] { UpdateClicked(); });
    connect(CmdAdd, &QPushButton::clicked, this, [this] { AddClicked(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CancelClicked(); });
}

// The load happens once per dialog. An opener that called LoadForm itself is not loaded again
// here, and a later show keeps what was typed.
void FrmTdModeSelect1::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        LoadForm();
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

void FrmTdModeSelect1::LoadForm()
{
    m_loaded = true;
    {
        // Without the blocker, setText would run the textChanged handler and fill the grid once
        // here and again below.
        const QSignalBlocker block(TxtCode);
        TxtCode->setText(SUserID);
    }
    QString name;
    if (!SUserID.isEmpty()) {
        // The second name column is asked only when the first gives nothing.
        name = core::LookupValue(QStringLiteral("D_KHZB"), QStringLiteral("KHBM"), QStringLiteral("YWQC"), SUserID);
        if (name.isEmpty())
            name = core::LookupValue(QStringLiteral("D_KHZB"), QStringLiteral("KHBM"), QStringLiteral("ZWQC"),
                                     SUserID);
    }
    TxtUser->setText(name);
    FillAddressGrid(SUserID);
    TxtTdModeDis->setPlainText(sText);
    // The opener's text counts as taken, but that alone does not allow an update: SaveAddress also
    // wants a loaded row.
    m_taken = sText;
}

void FrmTdModeSelect1::FillAddressGrid(const QString &code)
{
    // Emptied before the connection test, so that without a connection the list is blank instead
    // of still showing the previous customer's addresses.
    GridTDAdress->setMaxRows(0);
    if (!core::IsConnected())
        return;
    grid::ListDefinition def;
    // The order matters: fieldColumns below sends the first field to grid column 1, the second to
    // column 2, and so on.
    def.columns = {{QStringLiteral("xh"), GridTDAdress->GetText(1, 0)},
                   {QStringLiteral("tddzxx"), GridTDAdress->GetText(2, 0)},
                   {QStringLiteral("id"), GridTDAdress->GetText(3, 0)},
                   {QStringLiteral("khbm"), GridTDAdress->GetText(4, 0)}};
    def.from = QStringLiteral(" FROM d_khtdxx");
    // The code is bound as a parameter and trimmed, so "A01 " finds the addresses of "A01".
    def.fixed = {QStringLiteral(" WHERE khbm = ?"), {code.trimmed()}};
    def.orderBy = QStringLiteral(" ORDER BY xh");
    def.intoGridColumns = true;
    def.fieldColumns = {1, 2, 3, 4};
    def.rowsOf = QStringLiteral("d_khtdxx");
    def.rowsOfKey = {{GridTDAdress->GetText(3, 0), QStringLiteral("id")}};
    def.activateFirstRow = false;
    grid::ListLoader(def).load(GridTDAdress, {});
}

void FrmTdModeSelect1::AddressRowClicked(int row)
{
    if (row < 1 || row > GridTDAdress->MaxRows())
        return;
    // The record must be filled before fillControls, which copies from the record into the edit
    // box.
    m_address.TakeListed(GridTDAdress->GetText(3, row), GridTDAdress->GetText(4, row), GridTDAdress->GetText(1, row),
                         GridTDAdress->GetText(2, row));
    m_mapper.fillControls();
    // Read back from the box, not from the grid, so that it has the form the box gives the text.
    m_taken = TxtTdModeDis->toPlainText();
    // A refused add leaves add mode on; clicking a row ends it, and the next save is an update of
    // that row.
    m_addMode = false;
}

bool FrmTdModeSelect1::SaveAddress()
{
    const QString code = TxtCode->text().trimmed();
    if (code.isEmpty()) {
        ui::showMessage(QStringLiteral("客户代码不能为空！"), ui::Icon::Information, kPickerTitle);
        return false;
    }
    // Addresses are customer data: written only with the customer right to
    // add and change; picking one needs none.
    if (!core::CheckCmdRight(kAddressRightsModule, QStringLiteral("N")) || !m_stored.readyToWrite(kPickerTitle))
        return false;
    // Stored addresses are kept in capitals (the record's rule); the text
    // handed back keeps the case as typed.
    const QString text = TxtTdModeDis->toPlainText();
    // An insert is made through a record of its own, so a failed one leaves the chosen address as
    // it was. The reference names whichever record is written, and the error handling below reads
    // the error from that one.
    D_KHTDXX added;
    D_KHTDXX &address = m_addMode ? added : m_address;
    bool ok = false;
    int xh = 0;
    if (m_addMode) {
        if (text.trimmed().isEmpty()) {
            ui::showMessage(QStringLiteral("提单地址不能为空!"), ui::Icon::Information, kPickerTitle);
            return false;
        }
        // AddNext reports the number it used through xh, which is needed to read the new row back.
        // The code goes in as capitals.
        ok = added.AddNext(code.toUpper(), text, &xh);
    } else {
        // An update needs both a taken text and a row that came from the database; opening text or
        // a changed customer code does not provide the latter.
        if (m_taken.isEmpty() || !m_address.isLoadedRow()) {
            ui::showMessage(QStringLiteral("请选择有效的提单地址"), ui::Icon::Warning, kPickerTitle);
            return false;
        }
        // Only the text the clerk changed, against the address as he took
        // it: another desk's change meanwhile is refused, naming it.
        if (!m_mapper.isDirty(TxtTdModeDis))
            ok = true;
        else
            ok = m_mapper.writeBack() && m_address.ObjToDb();
        xh = m_address.XH().toInt();
    }
    if (!ok) {
        // Whether it stands is not known: said alone; stored, the address
        // is read back as the chosen one once the server tells.
        const bool adding = m_addMode;
        // Copied for the callback, which can run after this method has returned and m_addMode has
        // changed; code and xh are captured by value for the same reason.
        if (m_stored.outcomeUnknown(QStringLiteral("提单地址 "),
                                    [this, adding, code, xh] {
                                        bool found = false;
                                        // xh is still 0 when the insert got no number, and then
                                        // there is nothing to look up.
                                        if (adding && xh > 0)
                                            m_address.LoadNumber(code, xh, found);
                                        m_addMode = false;
                                    },
                                    kPickerTitle))
            return false;
        const db::DbError &e = address.lastError();
        // 23505 is the SQLSTATE for a unique violation, which here means that the address exists
        // already. Other errors get the mapper's own text.
        ui::showMessage(e.code == u"23505" ? QStringLiteral("提单地址已经存在！") : m_mapper.refusalText(address),
                        ui::Icon::Warning, ui::programTitle());
        return false;
    }
    // The address added is the chosen one from now on.
    if (m_addMode) {
        // Reading the row back lets the next update write the address just added. If that fails,
        // the record is blanked and updates are refused until a row is clicked.
        bool found = false;
        if (!m_address.LoadNumber(code, xh, found) || !found)
            m_address = D_KHTDXX();
    }
    // Add mode may end only here, since the branch above still tests it. The call to afterWrite
    // comes last because the reread given to m_stored works on m_address, which must already be
    // the saved one.
    m_addMode = false;
    m_stored.afterWrite(QStringLiteral("提单地址 "), kPickerTitle);
    return true;
}

void FrmTdModeSelect1::showChosen()
{
    // With "ABC ROAD" stored and "Abc Road" in the box the two count as equal: the typing stays
    // and is marked clean, so the next update finds nothing to write. Any other difference
    // replaces the box with the stored text.
    if (TxtTdModeDis->toPlainText().toUpper() == m_address.TDDZXX().toUpper()) {
        m_mapper.markClean();
        return;
    }
    m_mapper.fillControls();
    m_taken = TxtTdModeDis->toPlainText();
}

bool FrmTdModeSelect1::readStored()
{
    FillAddressGrid(TxtCode->text());
    // Without a chosen address the refilled list is all there is to read, and that counts as
    // success.
    if (!m_address.isLoadedRow())
        return true;
    // The read goes into a copy, so a failed read leaves m_address as it was.
    D_KHTDXX stored = m_address;
    if (!stored.ReadStored()) {
        ui::showMessage(stored.lastError().code == core::kDeletedElsewhere ? QStringLiteral("该提单地址已被其他用户删除。")
                                                                           : stored.lastError().message,
                        ui::Icon::Warning, kPickerTitle);
        return false;
    }
    m_address = stored;
    showChosen();
    return true;
}

void FrmTdModeSelect1::AddClicked()
{
    m_addMode = true;
    SaveAddress();
    // Set whatever SaveAddress returned. After a refusal add mode stays on, until a row is clicked
    // or the update button is pressed.
    m_taken = TxtTdModeDis->toPlainText();
}

void FrmTdModeSelect1::UpdateClicked()
{
    // Ends an add mode left over from a refused add, so this button never inserts.
    m_addMode = false;
    SaveAddress();
}

// With the box ticked, the save follows m_addMode as it stands: after a refused add it tries the
// insert again, otherwise it updates the chosen address.
void FrmTdModeSelect1::BackClicked()
{
    // A refused or failed save still hands the edited text back.
    if (ChkSave->isChecked())
        SaveAddress();
    sText = TxtTdModeDis->toPlainText();
    Tag = QStringLiteral("1");
    accept();
}

void FrmTdModeSelect1::CancelClicked()
{
    // The close box does not come through here: it leaves Tag empty and sText as it was.
    sText.clear();
    Tag = QStringLiteral("2");
    reject();
}

bool PickCustomerBillAddress(QWidget *parent, const QString &customerCode, QString &address)
{
    FrmTdModeSelect1 picker(parent);
    picker.SUserID = customerCode;
    // SUserID has to be set first, since LoadForm reads it. The early call marks the form as
    // loaded, so showEvent does not load it a second time.
    picker.LoadForm();
    ui::runModal(picker);
    // Tag decides, not the dialog result; for any value but "1" the caller's address is left
    // untouched.
    if (picker.Tag != u"1")
        return false;
    address = picker.sText;
    return true;
}

} // namespace vt::billparts
