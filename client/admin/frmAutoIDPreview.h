#pragma once
// One numbering rule, new or existing, with the number it would give shown
// while the user types.
#include <QDate>
#include <QDialog>
#include <memory>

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

    std::unique_ptr<Ui::frmAutoIDPreview> ui;
    bool m_fixing = false;
    QDate m_serverDate; // read when the rule is loaded
};

} // namespace vt::admin
