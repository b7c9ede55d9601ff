#pragma once
// "比例设置": the authorised-price ratio and correction of each salesman
// grade and the quote ratio and correction of each customer grade. A save
// writes both grids in one transaction, or nothing.
#include "client/core/SavedReadBack.h"
#include "client/rates/AirRateRecords.h"

#include <QDialog>

class QPushButton;
class QTabWidget;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::rates {

class frmJGBL : public QDialog {
    Q_OBJECT
public:
    enum GradeCol { ColGrade = 1, ColRatio, ColCorrection, ColCount = ColCorrection };

    explicit frmJGBL(QWidget *parent = nullptr);

    // Fills both grids: every grade of each kind, with its row where it has one.
    bool Data_Load();
    bool Save();

    QTabWidget *TabStrip1 = nullptr;
    spread::SpreadGrid *Grid1 = nullptr; // salesman grades
    spread::SpreadGrid *Grid2 = nullptr; // customer grades
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;

private:
    void setupGrid(spread::SpreadGrid *g, const QStringList &captions);
    core::RecordCollection<E_SQJLR> m_salesGrades;   // as read
    core::RecordCollection<E_BJLR> m_customerGrades; // as read
    // After a save, both grids read back as stored.
    core::SavedReadBack m_stored{[this] { return Data_Load(); }};
};

} // namespace vt::rates
