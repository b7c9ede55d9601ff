#pragma once
// Export of any grid to an .xlsx workbook or a text file, and the export
// window Frmat. Grids are read through their cell interface: row 0 is the
// column-header row and column 0 the row-header column.
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::grid {

// The save-file dialog: returns the chosen path, "" when cancelled. Tests
// replace it to choose the path.
using SaveFileHook = std::function<QString(QWidget *parent, const QString &caption, const QString &suggested,
                                           const QString &filter)>;
SaveFileHook setSaveFileHook(SaveFileHook hook);

// Opens a finished workbook for the user; false when nothing could open it.
using OpenFileHook = std::function<bool(const QString &path)>;
OpenFileHook setOpenFileHook(OpenFileHook hook);
// The save-file dialog and the hand-over of a finished file, through the
// hooks above, for windows that write files of their own.
QString AskSaveFileName(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter);
bool OpenFileForUser(const QString &path);

// Exports of at least this many rows show a progress dialog that can be
// cancelled (default 2000).
int setExportProgressThreshold(int rows);
// Called at every progress update with the dialog and the rows done; tests
// use it to cancel.
using ExportProgressHook = std::function<void(QProgressDialog &dialog, int done)>;
ExportProgressHook setExportProgressHook(ExportProgressHook hook);

// folder/name.xlsx, or name_1.xlsx, name_2.xlsx ... whichever does not exist.
QString NextFreeFileName(const QString &folder, const QString &name, const QString &extension = QStringLiteral("xlsx"));

// The grid's visible cells into the first sheet of a new workbook: visible
// columns packed from the first, a hidden row left empty so that sheet rows
// keep the grid's row numbers. With a folder, saved there under a free name
// (the grid's own name when name is empty); without one, saved where the
// user chooses and then opened. Messages on an empty grid and on failure;
// true when the workbook was written.
bool ExportSpreadToExcel(spread::SpreadGrid *grid, const QString &folder = QString(), const QString &name = QString());

// A workbook that is no grid's (a report's pages) exported as a list's is:
// saved where the user chooses under a free name, then opened, with the
// same messages; write writes the file at the path, false with why.
using WorkbookWriter = std::function<bool(const QString &path, QString *why)>;
bool ExportWorkbook(const QString &name, const WorkbookWriter &write);

// The grid's two sheets into a workbook, each under a title block: the
// title in row 1 column 10, "To:" and the addressee (the first addressee on
// the first sheet, the second on the second) in row 4, "Date:" and today in
// row 5, the two header rows in rows 10 and 11, grid row r in row r + 11.
bool ExportSpreadToExcelWithTitle(spread::SpreadGrid *grid, int firstSheet, const QString &folder,
                                  const QString &name, const QString &firstAddressee,
                                  const QString &secondAddressee, const QString &title);

// Every row from the header row and every column from 1, hidden ones too,
// the fields joined by the separator; a field holding the separator, a
// quote or a line break is quoted. False with the reason on failure or
// when the user cancelled (reason empty then).
bool ExportSpreadToText(spread::SpreadGrid *grid, const QString &path, QChar separator, QString *reason);

// The grid as a formatted one-sheet workbook named sReportName: column
// widths, the header row centred on a cyan ground with equal neighbouring
// captions merged, data rows 1..last with data, columns listed in sFormat as
// "(n)" as money "#,##0.00", every other cell as text, thin borders inside
// and a medium border around. A name ending in "txt" is written as
// tab-separated text instead. False with the reason in *reason.
bool ExportReportToExcel(const QString &sNewFile, spread::SpreadGrid *spdData, const QString &sFormat,
                         QLabel *oLabelMsg, const QString &sReportName, QString *reason = nullptr);

// The export window "信息导出": text with a chosen separator, or Excel.
class Frmat : public QDialog {
    Q_OBJECT
public:
    explicit Frmat(QWidget *parent = nullptr);

    spread::SpreadGrid *m_spdData = nullptr; // set by the opener for every use
    QString sFormatAll;                      // "(n)" per money column

    QPushButton *CmdOK = nullptr;
    QPushButton *CmdCancel = nullptr;
    QRadioButton *optTxt = nullptr;
    QRadioButton *optExcel = nullptr;
    QGroupBox *fraSeparator = nullptr;
    QRadioButton *optComma = nullptr;
    QRadioButton *optPart = nullptr;
    QRadioButton *optTab = nullptr;
    QLabel *lblInfo = nullptr;

    // The confirm command: asks for the file and exports.
    void confirm();

protected:
    void done(int r) override;
};

} // namespace vt::grid
