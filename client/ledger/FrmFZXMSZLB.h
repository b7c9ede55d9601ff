#pragma once
// "报表设置": user-defined ledger reports over a template workbook. Each
// worksheet of the template is a report type; its items name an account,
// a fetch method and a cell. 计算 computes the period's balances and fetches
// each item's figure, 保存 stores the items with their figures, 导出EXCEL
// writes the stored figures into a dated copy of the template.
// "模板路径设置" (FrmZJYSZ) keeps the template's path.
#include "client/core/RecordMapper.h"
#include "client/core/SavedReadBack.h"
#include "client/ledger/LedgerReports.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::ledger {

class FrmZJYSZ;

class FrmFZXMSZLB : public QDialog {
    Q_OBJECT
public:
    // The grid's columns.
    enum { ColXMMC = 1, ColKMDM, ColKMMC, ColEXCELWZ, ColQUSFS, ColXZ, ColSZ, ColHidden };

    explicit FrmFZXMSZLB(QWidget *parent = nullptr);

    // Reads the report types from the template; false when there are none
    // (the reason shown).
    bool LoadReportTypes();
    // The stored items of the chosen report type.
    bool LoadItems();
    void AddRow();
    bool DeleteItem();
    bool Save();
    // 计算: the period's balances, then the fetch.
    bool Calculate();
    // The figures of the items from the chosen period's balances.
    bool FetchFigures();
    // 导出EXCEL: the dated copy in the output folder, then opened.
    bool ExportExcel();
    // The stored figures into a copy of the template at fileName.
    bool RsExporToExcel(const QString &fileName);
    void SelectAll(bool on);
    // A 取数方式 cell becomes a list of the fetch methods.
    void FillSpreadCbo(int row, int col);
    void OpenPathSettings();
    // The dialog 模板路径设置 opens, loaded.
    std::unique_ptr<FrmZJYSZ> pathSettings();

    // Types a code into a 转入科目代码 cell as the user would; the picker
    // follows. Picks the picker's current (or first) account.
    void typeAccountCode(int row, const QString &text);
    bool pickAccount();

    // Where 导出EXCEL writes (the user's documents folder by default).
    void setOutputFolder(const QString &folder) { m_outputFolder = folder; }
    QString outputFolder() const { return m_outputFolder; }
    // Figures fetched since the last load or save.
    bool hasUnsavedFigures() const { return m_unsavedFigures; }

    QComboBox *CboBBLX() const { return m_type; }
    QComboBox *CboNY() const { return m_period; }
    spread::SpreadGrid *Sp() const { return m_grid; }
    QCheckBox *Check1() const { return m_all; }
    QFrame *fraGZJS() const { return m_pickFrame; }
    spread::SpreadGrid *dgGZJS() const { return m_pick; }
    QProgressBar *PRG() const { return m_progress; }

private:
    void setUpGrid();
    void showPicker(int row, int col, const QString &text);
    QString reportType() const;

    QComboBox *m_type;
    QComboBox *m_period;
    spread::SpreadGrid *m_grid;
    QPushButton *m_add;
    QPushButton *m_delete;
    QPushButton *m_save;
    QPushButton *m_calc;
    QPushButton *m_export;
    QPushButton *m_pathSet;
    QCheckBox *m_all;
    QFrame *m_pickFrame;
    spread::SpreadGrid *m_pick;
    QProgressBar *m_progress;
    int m_pickRow = 0;
    int m_pickCol = 0;
    bool m_filling = false;
    bool m_unsavedFigures = false;
    // The report type's items as loaded or last saved: the base of a save.
    std::vector<F_BBXMWZ> m_loaded;
    // The items as stored, after a save.
    core::SavedReadBack m_stored{[this] { return LoadItems(); }};
    QString m_outputFolder;
};

class FrmZJYSZ : public QDialog {
    Q_OBJECT
public:
    explicit FrmZJYSZ(QWidget *parent = nullptr);
    // "…": a file chosen in the save-file dialog goes into the path box.
    void Browse();
    // "&1、确认": stores the path typed over the one read, against it (an
    // untouched path writes nothing); false when refused or failed. The
    // stored row is then the copy the next 确认 is checked against.
    bool Confirm();

    QLineEdit *TxtPath() const { return m_path; }

private:
    QLineEdit *m_path;
    F_BBPath m_row; // as read, then as last stored
    core::RecordMapper m_mapper;
    // After a save, the stored path read back and shown.
    bool readStored();
    core::SavedReadBack m_pathStored{[this] { return readStored(); }};
};

} // namespace vt::ledger
