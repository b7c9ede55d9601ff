#pragma once
// "费用管理" with typing: the finance fee window whose two fee lists take
// new and changed fees straight in the grid, saved per list, and which
// loads any job by its number.
#include "client/core/SavedReadBack.h"
#include "client/core/UnsavedWork.h"
#include "client/fees/frmFee.h"

#include <vector>

namespace vt::fees {

class frmFeeEdit : public frmFee, public core::UnsavedWork {
    Q_OBJECT
public:
    explicit frmFeeEdit(QWidget *parent = nullptr);

    // The job's client: the default settlement unit of new rows.
    QString clientCode, clientName;

    void startCombined();
    // "新增一票": the typed job, when it exists, becomes the window's job.
    bool LoadAnotherJob(const QString &typed);
    void AskAnotherJob();
    // "增加(&A)": a new row with the job's client, CNY at rate 1, today.
    void AddGridRow(int direction);
    // "保存(&S)": every row of the list in one transaction; false (said
    // why, nothing written) on a refusal or an error.
    bool SaveGrid(int direction);
    // The second "删除(&D)": the active row, after the question.
    void DeleteGridRow(int direction);
    // The amount of a row from price and quantity, then the totals.
    void RecalcRow(int direction, int row);
    // The button cells: settlement unit (选择) or fee type (选择1).
    void PickIntoRow(int direction, int col, int row);
    // A code typed into 结算单位ID or 费用种类ID: its name, or the look-up
    // dialog searching for it.
    void ResolveCode(int direction, int col, int row);
    void TakeCurrencyRate(int direction, int col, int row);

    // Rows typed or added and not yet saved: closing asks
    // "费用信息已修改，是否保存？" (Yes saves each changed list), as does the
    // close of the main window.
    bool hasUnsavedChanges() const override;
    bool confirmLeave() override;
    void closeAnswered() override;

    // Both lists, and the fees as loaded with them, from one snapshot.
    void cmnInitExpense() override;

protected:
    bool isCombined() const override { return true; }
    void reject() override;

private:
    // What a list's save writes: its rows as fees, and the loaded copies of
    // the rows that show a stored fee.
    struct GridFees {
        std::vector<bus_expense> lines, loaded;
    };

    void readClient();
    void prepareGrid(int direction);
    // A loaded fee an older release stored with rate 0 (or none) shows the
    // rate of its day, as the fee dialog shows it: the next save stores it.
    void showDayRatesOfRatelessFees(int direction);
    bool loadFeeCopies(int direction);
    const bus_expense *loadedFee(int direction, const QString &feeNo) const;
    // The steps of SaveGrid.
    // The side's write rights on the job, asked at the save's press (shows the refusal).
    bool maySaveSide(int direction);
    bool holdsSideRight(int direction) const;
    bool checkGridRows(int direction);
    bool gatherGridFees(int direction, GridFees &fees, QString &failure);
    bool fillNewGridFee(int direction, int row, const QString &feeNo, bus_expense &fee, QString &failure);
    bool mayEditLoadedFee(int direction, const bus_expense &loaded) const;
    bool checkGridRights(int direction, const GridFees &fees, QString &failure);
    // Whether the edits typed may be stored by this user (no message).
    bool maySaveEdits();
    bool writeGridFees(const GridFees &fees, QString &failure);
    void tellGridSaveFailed(int direction, const QString &failure);
    void tellGridSaved(int direction, const QString &saved);

    // One list read again as stored, the other's typed rows kept; false
    // when it could not be read.
    bool readSide(int direction);

    std::vector<bus_expense> m_loadedFees[2];
    bool m_edited[2] = {false, false};
    bool m_leaveAnswered = false;
    // After a save, the list it wrote read back as stored.
    int m_savedSide = 0;
    core::SavedReadBack m_stored{[this] { return readSide(m_savedSide); }};
};

// The combined window of the main list's active job (or of none), modeless.
void ShowCombinedFees(QWidget *parent, spread::SpreadGrid *mainList);

} // namespace vt::fees
