#pragma once
// "科目": one account, new or opened from the chart. A code has 3, 7 or 10
// characters and a longer code needs its parent; a code that voucher lines
// use keeps its code.
#include "client/core/RecordMapper.h"
#include "client/core/SavedReadBack.h"
#include "client/ledger/LedgerRecords.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class frmKM;
}

namespace vt::ledger {

class frmKM : public QDialog {
    Q_OBJECT
public:
    explicit frmKM(QWidget *parent = nullptr);
    ~frmKM() override;

    bool mIsNew = true;
    // Shows a stored account for editing.
    void setAccount(const F_KM &account);
    // Looks up and shows the parent of the code in txtKMDM.
    void CX_SJKM();
    // Checks and writes the account; true when written. Shows its messages.
    bool Save();
    // Empties the fields for another new account.
    void NewAccount();
    // The code with which the account was opened or last saved.
    QString openedCode() const { return m_openedCode; }
    const F_KM &account() const { return m_km; }

    // Runs after every successful save (the chart reloads its list).
    std::function<void()> afterSave;

    Ui::frmKM *form() const { return ui.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeCategoryBox();

    std::unique_ptr<Ui::frmKM> ui;
    F_KM m_km;
    QString m_openedCode;
    core::RecordMapper m_mapper;
    // The account as stored, after a save.
    bool readStored();
    core::SavedReadBack m_stored{[this] { return readStored(); }};
};

} // namespace vt::ledger
