#pragma once
// The scan of one paper document (FrmImage1, table BUS_GZHWJ) and the
// attachments of a whole job (FrmImage, table A_GZHFJ). Bytes are stored
// whole in a binary column and read back byte for byte.
#include "client/core/SavedReadBack.h"
#include "client/core/OnePress.h"
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::jobsatellites {

// File dialogs of the two windows; tests replace them. Empty: cancelled.
using FileDialogHook = std::function<QString(QWidget *parent, bool save, const QString &filter)>;
FileDialogHook setImageFileDialogHook(FileDialogHook hook);

class FrmImage1 : public QDialog {
    Q_OBJECT
public:
    explicit FrmImage1(QWidget *parent = nullptr);

    QString SCode;
    QString SWJLX;
    QString SJobCode;

    void LoadForm();
    // Writes the stored image to txtPath1 and shows it; false when none.
    bool ShowStoredImage();
    // "&B" beside txtPath: the file to store.
    void ChooseFile(const QString &path);
    // "&B" beside txtPath1: a copy of the stored image, ".JPG" appended.
    void SaveCopyAs(const QString &path);
    // "&1、保存": true when the file's bytes were stored.
    bool SaveImage();
    // "&2、清除".
    bool ClearImage();

    QLineEdit *TxtJobCode;
    QLineEdit *TxtWJLX;
    QScrollArea *Picture1;
    QLabel *Picture2;
    QLineEdit *txtPath;
    QPushButton *CmdImage;
    QLineEdit *txtPath1;
    QPushButton *Com;
    QPushButton *Command3;
    QPushButton *Command1;
    QPushButton *Command5;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_loaded = false;
    bool m_pathFromStore = false; // txtPath shows where the stored image came from
};

class A_GZHFJ;

class FrmImage : public QDialog {
    Q_OBJECT
public:
    explicit FrmImage(QWidget *parent = nullptr);

    QString SJobCode;

    void LoadForm();
    bool FillGrid();
    void AddRow();
    bool DeleteAttachment();
    // "作废与取消作废": voids the active row's attachment as shown live, or
    // makes it live as shown void.
    bool VoidAttachment();
    // Stores the file of txtPath as the active row's attachment.
    bool SaveAttachment();
    // Shows the active row's attachment when it is a picture; any other
    // file is offered for download.
    bool PreviewAttachment();
    // "下载到本地": writes the active row's attachment to the file the clerk
    // names (path; asked for when empty).
    bool DownloadAttachment(const QString &path = QString());

    spread::SpreadGrid *Grid1;
    QLineEdit *txtPath;
    QPushButton *CmdBrowse;
    QScrollArea *Picture1;
    QLabel *Picture2;
    QPushButton *Command0;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;
    QPushButton *Command4;
    QPushButton *Command5;
    QPushButton *Command6;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The stored attachment of a grid row as the list showed it; false for
    // a row not stored yet.
    bool shownRow(int row, A_GZHFJ &shown) const;
    // The same row for a command pressed on it: every column the grid
    // shows of it, the type as stored (its box may hold an unsaved choice).
    core::ShownRow pressedRow(int row) const;
    // The active row when it holds a stored attachment, else 0.
    int storedActiveRow() const;
    bool m_loaded = false;
    bool m_mayChange = false;
    int m_previewed = 0; // the number of the attachment Picture2 shows; 0 none
    // Picture2 empty: no attachment previewed.
    void clearPreview();
    QStringList m_types;
    // Every command ends reading the list back where it stood.
    core::SavedReadBack m_readBack{[this] { return FillGrid(); }};
};

void OpenJobAttachments(QWidget *parent, const QString &jobNo);

} // namespace vt::jobsatellites
