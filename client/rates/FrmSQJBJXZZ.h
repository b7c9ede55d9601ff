#pragma once
// "箱型授权价与报价修正值": the authorised-price and quotation corrections of
// every container type in one grid, written together.
#include "client/core/SavedReadBack.h"
#include "client/rates/SaveOnCloseDialog.h"
#include "client/rates/SeaRateRecords.h"

class QPushButton;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::rates {

class FrmSQJBJXZZ : public SaveOnCloseDialog {
    Q_OBJECT
public:
    enum Col { ColCode = 1, ColName, ColSQJXZZ, ColBJXZZ, ColCount = ColBJXZZ };

    explicit FrmSQJBJXZZ(QWidget *parent = nullptr);

    bool Load();
    // 确认: every row; false when refused or failed (the dialog stays changed).
    bool Confirm();
    bool isChanged() const { return m_changed; }
    // A cell was edited.
    void cellChanged(int col, int row);
    spread::SpreadGrid *Sp1() const { return m_grid; }

protected:
    bool mayClose() override;
    bool hasUnsavedChanges() const override;

private:
    spread::SpreadGrid *m_grid = nullptr;
    QPushButton *m_ok = nullptr;
    core::RecordCollection<InfContainer> m_loaded; // the types as loaded
    core::SavedReadBack m_stored{[this] { return Load(); }};
    bool m_changed = false;
    bool m_filling = false;
    // The cell last refused and its text: the editor commits an entry again
    // when the refusal's box takes the focus, and one entry has one box.
    QString m_refusedCell;
};

} // namespace vt::rates
