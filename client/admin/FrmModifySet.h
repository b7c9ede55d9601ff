#pragma once
// The rule by which a job of each air business enters the state in which
// it can no longer be changed: never, some hours after entry, on reaching
// a flow state, or by hand.
#include "client/core/JobLock.h"
#include "client/core/SavedReadBack.h"

#include <QDialog>
#include <optional>
#include <memory>

class QButtonGroup;

namespace Ui {
class FrmModifySet;
}

namespace vt::admin {

class FrmModifySet : public QDialog {
    Q_OBJECT
public:
    explicit FrmModifySet(QWidget *parent = nullptr);
    ~FrmModifySet() override;

    // Shows the rule of the business chosen in Combo3.
    void LoadLockSetting();
    // "&1、确认": asks, then replaces the business's rule; true when saved.
    bool SaveLockSetting();

    // The option chosen: 0 to 3, -1 when none.
    int chosenRule() const;

    Ui::FrmModifySet *form() const { return ui.get(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool fillStates(int busId);
    void showRuleControls();
    // The rule as the boxes show it: type, key ("" where the type's key is
    // not chosen) and remark.
    QStringList boxValues() const;

    std::unique_ptr<Ui::FrmModifySet> ui;
    QButtonGroup *m_options = nullptr;
    std::optional<core::INF_ModifySet> m_loaded; // the rule shown, as read
    QStringList m_shownAtLoad;                   // boxValues() as the load showed it
    int m_deskListener = 0;
    // The rule as stored, after a save.
    core::SavedReadBack m_stored{[this] {
        LoadLockSetting();
        return m_loaded.has_value();
    }};
};

} // namespace vt::admin
