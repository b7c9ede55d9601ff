#pragma once
// "客户提单地址": the stored bill addresses of one customer; the user picks
// one, edits it, stores it as a new address or over the chosen one, and
// hands the text back to the opener.
#include "client/billparts/AddressRecord.h"
#include "client/core/RecordMapper.h"
#include "client/core/SavedReadBack.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vt::controls {
class zvCommand;
}
namespace vt::spread {
class SpreadGrid;
}
namespace vt::basedata {
class clsActorOperatorNew;
}

namespace vt::billparts {

class FrmTdModeSelect1 : public QDialog {
    Q_OBJECT
public:
    explicit FrmTdModeSelect1(QWidget *parent = nullptr);

    QString SUserID; // in: the customer shown
    QString sText;   // in: first text of the edit box; out: the address handed back
    QString Tag;     // "1" accepted, "2" closed by "关闭(&C)", "" by the close box

    QLineEdit *TxtCode = nullptr;
    QPushButton *COM = nullptr;
    QLineEdit *TxtUser = nullptr;
    QGroupBox *Frame1 = nullptr;
    spread::SpreadGrid *GridTDAdress = nullptr;
    QPlainTextEdit *TxtTdModeDis = nullptr;
    QCheckBox *ChkSave = nullptr;
    controls::zvCommand *CmdBack = nullptr;
    QPushButton *CmdUpdate = nullptr;
    QPushButton *CmdAdd = nullptr;
    QPushButton *CmdCancel = nullptr;

    // The opening: customer code and name, its addresses, the first text.
    void LoadForm();
    void FillAddressGrid(const QString &code);
    void AddressRowClicked(int row);
    // Inserts (add mode) or updates the chosen address; false when refused
    // or failed, with the message shown.
    bool SaveAddress();
    void AddClicked();
    void UpdateClicked();
    void BackClicked();
    void CancelClicked();

    bool addMode() const { return m_addMode; }
    // The address last taken from the grid or added ("" when none).
    QString takenAddress() const { return m_taken; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    basedata::clsActorOperatorNew *m_binder = nullptr;
    bool m_loaded = false;
    bool m_addMode = false;
    QString m_taken;
    // The address the user chose (clicked, or added last), as the list
    // showed it or as last saved: the update writes that one, not whatever
    // row the grid shows as current after a refill, and only the text the
    // clerk changed, against this copy. No stored row while none is chosen.
    D_KHTDXX m_address;
    core::RecordMapper m_mapper;
    // The chosen address in the edit box, the clerk's typing kept where it
    // is the stored text in other letter case.
    void showChosen();
    // The addresses and the chosen one as stored, after a save.
    bool readStored();
    core::SavedReadBack m_stored{[this] { return readStored(); }};
};

// Shows the picker for a customer; true, with the address, when accepted.
bool PickCustomerBillAddress(QWidget *parent, const QString &customerCode, QString &address);

} // namespace vt::billparts
