#pragma once
#include <functional>
// One numbering rule, new or existing, with the number it would give shown
// while the user types.
#include "client/core/NumberingRules.h"
#include "client/core/SavedReadBack.h"

#include <QDate>
#include <QDialog>
#include <memory>
#include <optional>

namespace Ui {
class frmAutoIDPreview;
}

namespace vt::admin {

class frmAutoIDPreview : public QDialog {
    Q_OBJECT
public:
    explicit frmAutoIDPreview(QWidget *parent = nullptr);
    ~frmAutoIDPreview() override;

    // Set by the opener before FormLoad: the rule to edit, or for a new
    // rule its type.
    QString mIDID;
    QString mIDType;

    // Reads the rule or the type into the boxes; false after a refusal or
    // failure (shown, save disabled).
    bool FormLoad();
    // Recomputes the preview: the number the rule draws next.
    void RefreshPreview();
    // Inserts a reserved word by its button key at the caret.
    void InsertReservedWord(const QString &key);
    // The checks and the save; closes after a successful save only.
    bool SaveRule();

    Ui::frmAutoIDPreview *form() const { return ui.get(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void counterChanged();
    void digitsChanged();
    void stepDigits(int delta);
    // What the boxes showed when the rule was loaded: a save writes only
    // the boxes that differ from it.
    struct ShownRule {
        QString rule, counter, digits, mode, inUse;
    };
    ShownRule shownRule() const;
    // The rule to write: the loaded row with the boxes the clerk changed;
    // false after a refused value (shown).
    bool gatherRule(core::Inf_AutoIDDetail &rule) const;
    // A counter typed below the number the rule last gave: asks, naming the
    // numbers that would be given again; false when the clerk says no.
    bool confirmCounterLowered(const std::function<bool()> &mayAsk) const;

    // Reads the rule (mIDID) or the type (mIDType) into the boxes; the
    // reason when the read failed.
    QString readRule();
    // The read-back after a save: the stored rule, shown.
    bool readStored();

    std::unique_ptr<Ui::frmAutoIDPreview> ui;
    bool m_fixing = false;
    QDate m_serverDate; // read when the rule is loaded
    std::optional<core::Inf_AutoIDDetail> m_loaded; // the stored row as loaded
    ShownRule m_shown;
    core::SavedReadBack m_stored{[this] { return readStored(); }};
};

} // namespace vt::admin
