#pragma once
// The sea quotation sheet: the live rates that match the criteria become
// the quotation's lines, shown as a price sheet ("汇总") and as a list
// ("明细"); the customer and texts are chosen here, and nothing is stored
// until 确认 saves header and lines together.
#include "client/core/SavedReadBack.h"
#include "client/rates/SaveOnCloseDialog.h"
#include "client/rates/SeaRateStore.h"

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class FrmBJDXS;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::rates {

class FrmBJDXS : public SaveOnCloseDialog {
    Q_OBJECT
public:
    enum SheetCol {
        SheetCarrier = 1, SheetPort, SheetCountry, SheetLane, Sheet20GP, Sheet40GP, Sheet40HQ, SheetYSTK, SheetYFTK,
        SheetCLS, SheetETD, SheetBZH, SheetColCount = SheetBZH
    };

    explicit FrmBJDXS(QWidget *parent = nullptr);
    ~FrmBJDXS() override;

    bool IsNew = true;
    QString FYXM = kSeaFreightCode;
    RateCondition SeachString;
    QString XBJBH;
    // Runs after every save (the quotation list reloads).
    std::function<void()> afterSave;

    // Loads the quotation XBJBH (if any) and the matching rates; says which
    // stored lines the new ones no longer hold. False when the rates could
    // not be read.
    bool Open();
    // 确认: header and lines in one transaction.
    bool Save();
    void ExportSheet();
    void OpenLayout();
    bool Print();

    const std::vector<seaclsE_BJMX> &lines() const { return m_lines; }
    const std::vector<SeaPriceSheetRow> &sheet() const { return m_sheet; }
    // Rate numbers of the stored lines the remake no longer holds.
    const QStringList &droppedLines() const { return m_dropped; }
    bool isDirty() const;
    Ui::FrmBJDXS *form() const { return ui.get(); }
    spread::SpreadGrid *Sp1() const;
    spread::SpreadGrid *Sp2() const;

protected:
    bool mayClose() override;
    bool hasUnsavedChanges() const override;

private:
    // A save refused because another desk saved the quotation since: asks
    // to load it again, the clerk's header edits kept in their boxes.
    void offerReloadKeepingEdits(const QString &why);
    void showLines();
    void showSheet();
    void markClean();
    void showHeader(const seaclsE_BJD &head);
    QString headerState() const;

    std::unique_ptr<Ui::FrmBJDXS> ui;
    std::vector<seaclsE_BJMX> m_lines;
    // The quotation as read or last saved: what a save is checked against.
    std::optional<seaclsE_BJD> m_loadedHead;
    std::vector<seaclsE_BJMX> m_loadedLines;
    core::SavedReadBack m_stored{[this] { return Open(); }};
    std::vector<SeaPriceSheetRow> m_sheet;
    QStringList m_dropped;
    QString m_clean;
    bool m_saved = false;
    // Another desk voided the quotation since it was loaded (said at a print).
    bool m_voidSeen = false;
};

} // namespace vt::rates
