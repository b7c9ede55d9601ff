#pragma once
// The quotation's item chooser "报价项目" and its cross-tab "横向列表".
#include "client/core/SavedReadBack.h"
#include "client/rates/QuotationWork.h"

#include <QDialog>
#include <memory>
#include <vector>

class QPushButton;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::rates {

// Ticks the items of a quotation; 确认 writes the choice.
class FrmBJDXM : public QDialog {
    Q_OBJECT
public:
    explicit FrmBJDXM(QWidget *parent = nullptr);
    QString XBJBH;
    QString Tag; // "1" confirmed, "2" cancelled

    // Fills the grid with the quotation's items as stored (the template's
    // first, with their template choice, when it has none).
    bool Data_Load();
    // "确认(&O)": the ticks the clerk changed, against the items as loaded;
    // false (window open) when refused or failed. After a save the items
    // are read again: the next 确认 is checked against them.
    bool Confirm();
    void Cancel();
    // Whether the last 确认 stored a changed tick.
    bool storedChange() const { return m_storedChange; }

    spread::SpreadGrid *Sp1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

private:
    // The items as the grid shows them: the base of the confirmation.
    std::vector<E_BJXM> m_loaded;
    // The quotation was live when the items were read.
    bool m_shownLive = false;
    bool m_storedChange = false;
    core::SavedReadBack m_stored{[this] { return Data_Load(); }};
};

// The item chooser of a quotation, loaded; null when it could not load (the
// reason shown).
std::unique_ptr<FrmBJDXM> MakeItemChooser(QWidget *parent, const QString &bjbh);

// One row per carrier and set of chosen prices, destinations of equal
// prices together; the rows are the current user's own.
class FRMBJXM : public QDialog {
    Q_OBJECT
public:
    explicit FRMBJXM(QWidget *parent = nullptr);
    QString MBJBH;
    // The quotation as the editor that opened this shows it.
    bool shownVoided = false;

    // "生成横表(&G)": builds and shows; false when refused or failed.
    bool BuildCrossTab();
    // "报价项目(&A)": the chooser; rebuilt when it stored a change.
    bool ChooseItems();
    // The chooser 报价项目 opens, loaded (null: the reason was shown).
    std::unique_ptr<FrmBJDXM> itemChooser();
    // After the chooser closed: the cross-tab built again when the chooser
    // stored a change; false when it did not.
    bool itemsChosen(const FrmBJDXM &chooser);
    bool Print();
    bool ExportList();

    spread::SpreadGrid *Sp1 = nullptr;
    QPushButton *Cmd1 = nullptr, *Cmd2 = nullptr, *Cmd3 = nullptr, *Cmd4 = nullptr, *Cmd6 = nullptr;
};

} // namespace vt::rates
