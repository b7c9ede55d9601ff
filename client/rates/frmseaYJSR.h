#pragma once
// "运价输入" of the sea rates: a new entry writes one rate per ticked port of
// discharge and container type with an authorised price; a stored rate is
// shown and changed one at a time, and the list's rates can be stepped
// through.
#include "client/core/RecordMapper.h"
#include "client/core/RecordState.h"
#include "client/core/SavedReadBack.h"
#include "client/rates/SaveOnCloseDialog.h"
#include "client/rates/SeaRateStore.h"

#include <functional>
#include <memory>

namespace Ui {
class frmseaYJSR;
}

namespace vt::core {
class clsDTCtl;
}

namespace vt::basedata {
class clsActorOperatorNew;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::rates {

class frmseaYJSR : public SaveOnCloseDialog {
    Q_OBJECT
public:
    // Columns of the ports grid (Sp1), the container grid (sp2) and the
    // port-area list (Sp3).
    enum PortCol { PortTick = 1, PortCode, PortName, PortColCount = PortName };
    enum TypeCol { TypeCode = 1, TypeName, TypeRate, TypeCorrection, TypePrice, TypeColCount = TypePrice };
    enum AreaCol { AreaTick = 1, AreaName, AreaDesc, AreaColCount = AreaDesc };

    explicit frmseaYJSR(QWidget *parent = nullptr);
    ~frmseaYJSR() override;

    bool mIsNew = true;
    QString mBH;
    // The numbers of the list's rates, stepped through by 上条 and 下条, and
    // the one shown.
    QStringList XReader;
    int readerPos = -1;
    // Runs after every save that passed its checks (the list refreshes).
    std::function<void()> afterSave;

    void Data_Load();
    // 新增: a new entry; the header keeps what it holds.
    void NewEntry();
    bool ShowRate(const QString &bh);
    bool Save();
    void StepPrevious();
    void StepNext();

    bool AddPort(const QString &code, const QString &name, bool ticked = true);
    bool RemovePort(int row);
    void TickAllPorts(bool ticked);
    bool AddContainerType(const QString &code, const QString &name);
    bool RemoveContainerRow(int row);
    // A cell of the container grid was edited.
    void typeCellChanged(int col, int row);
    // 港区 button: shows or hides the list and writes the ticked names.
    void ToggleAreas();
    // 修正值设置.
    void OpenCorrections();
    // The carrier's or the lane's code changed (new mode): their ports.
    void carrierOrLaneChanged(bool carrier);

    bool isDirty() const;
    Ui::frmseaYJSR *form() const { return ui.get(); }
    spread::SpreadGrid *Sp1() const;
    spread::SpreadGrid *sp2() const;
    spread::SpreadGrid *Sp3() const;
    core::clsDTCtl *expiry() const { return m_expiry; }

protected:
    bool mayClose() override;
    bool hasUnsavedChanges() const override;

private:
    void fillLists();
    void setupGrids();
    void fillAreas(const QString &stored);
    void fillDefaultTypes();
    void applyDefaultLoading();
    void markClean();
    void setCell(spread::SpreadGrid *g, int col, int row, const QString &text);
    void showPortMenu(const QPoint &pos);
    void showTypeMenu(const QPoint &pos);
    void pickPort();
    std::vector<SeaPort> ports() const;
    std::vector<SeaPriceRow> types() const;
    void stepTo(int pos);

    std::unique_ptr<Ui::frmseaYJSR> ui;
    seaclsE_DJ m_rate;
    core::RecordMapper m_mapper;
    core::clsDTCtl *m_expiry = nullptr;
    basedata::clsActorOperatorNew *m_loading = nullptr;
    basedata::clsActorOperatorNew *m_transit = nullptr;
    basedata::clsActorOperatorNew *m_carrier = nullptr;
    basedata::clsActorOperatorNew *m_agent = nullptr;
    basedata::clsActorOperatorNew *m_lane = nullptr;
    QString m_defaultLoadingCode, m_defaultLoadingName;
    bool m_gridDirty = false;
    bool m_filling = false;
    // The rate before 新增: the new entry keeps its boxes, not its number.
    core::RecordState m_state;
    // After a save, the last rate it wrote read back and shown alone.
    QString m_savedNumber;
    core::SavedReadBack m_stored{[this] { return m_savedNumber.trimmed().isEmpty() || ShowRate(m_savedNumber); }};
};

} // namespace vt::rates
