#pragma once
// Write-off lines after the fact: the search that fills the main window's
// write-off list, the write-off record window with its totals, and the
// write-off summary of one job.
#include "platform/db/Connection.h"
#include "platform/decimal/Decimal.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace Ui {
class WriteOffConditions;
class FrmincomeSearch;
class frmAmortizeHistory3;
class frmConsignApportion;
} // namespace Ui

namespace vt::grid {
struct ListFilter;
}
namespace vt::spread {
class SpreadGrid;
}

namespace vt::settlement {

// The module of the write-off records (tree node and menu): F searches,
// E exports.
inline const QString kWriteOffRecordModule = QStringLiteral("00070045");
inline const QString kWriteOffRecordLayout = QStringLiteral("frmAmortizeHistory3_Grid1");
inline const QString kJobWriteOffLayout = QStringLiteral("frmConsignApportion_Grid1");

// The conditions frame shared by the search and the record window.
class WriteOffConditions : public QWidget {
    Q_OBJECT
public:
    explicit WriteOffConditions(QWidget *parent = nullptr);
    ~WriteOffConditions() override;
    Ui::WriteOffConditions *ui() const { return m_ui.get(); }

    // The filled boxes as bound conditions on the line a, its fee b and its
    // receipt d. False with the reason when a box holds what cannot be
    // searched (a user or amount that is none): nothing may be listed then.
    bool condition(grid::ListFilter &f, QString *refusal) const;

private:
    std::unique_ptr<Ui::WriteOffConditions> m_ui;
};

// Every write-off line matching the condition, cancelled ones too, with its
// receipt and its fee, into the grid (its columns replaced). A failure is
// shown and false returned.
bool LoadWriteOffLines(spread::SpreadGrid *grid, const grid::ListFilter &condition);

// "费用核销通用查询": fills the main window's write-off list, then closes.
class FrmincomeSearch : public QDialog {
    Q_OBJECT
public:
    explicit FrmincomeSearch(spread::SpreadGrid *target, QWidget *parent = nullptr);
    ~FrmincomeSearch() override;
    Ui::FrmincomeSearch *ui() const { return m_ui.get(); }
    WriteOffConditions *conditions() const;
    // False (the window stays open) when refused or failed.
    bool Search();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::FrmincomeSearch> m_ui;
    QPointer<spread::SpreadGrid> m_target;
};

// "核销记录查询": the same search in its own window, with totals and export.
class frmAmortizeHistory3 : public QDialog {
    Q_OBJECT
public:
    explicit frmAmortizeHistory3(QWidget *parent = nullptr);
    ~frmAmortizeHistory3() override;
    Ui::frmAmortizeHistory3 *ui() const { return m_ui.get(); }
    WriteOffConditions *conditions() const;
    bool Search();
    void computeTotals();
    bool Export();
    // The write-off summary of the current row's job.
    void ShowJobSummary();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::frmAmortizeHistory3> m_ui;
};

// The sums of one job's fees in CNY (each fee once, at its own rate).
struct JobWriteOffSums {
    Decimal income, noIncome, outcome, noOutcome;
};
// `exportImport` is the fees' bCK; empty for every fee of the job.
bool ReadJobWriteOffSums(const QString &job, const QString &exportImport, JobWriteOffSums *sums, db::DbError *error);

// "核销情况统计": every write-off line of one job and its sums.
class frmConsignApportion : public QDialog {
    Q_OBJECT
public:
    explicit frmConsignApportion(QWidget *parent = nullptr);
    ~frmConsignApportion() override;
    Ui::frmConsignApportion *ui() const { return m_ui.get(); }
    QString strYWLSH;
    QString bCK; // the fees' export/import mark; empty: all
    bool Load();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::frmConsignApportion> m_ui;
};

// Openers.
void ShowWriteOffSearch(QWidget *parent, spread::SpreadGrid *target);
void ShowWriteOffRecords(QWidget *parent);
void ShowJobWriteOffs(QWidget *parent, const QString &job, const QString &exportImport);

} // namespace vt::settlement
