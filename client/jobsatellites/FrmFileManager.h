#pragma once
// The paper documents of one job: each document's type, owner company,
// number and four stages (received, sent out, returned to us, returned
// back), with the overall state FileState derived at every save.
#include "client/core/RecordSnapshot.h"
#include "client/core/SavedReadBack.h"

#include <QDialog>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolBar;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::jobsatellites {

class Bus_FileManager;

class FrmFileManager : public QDialog {
    Q_OBJECT
public:
    explicit FrmFileManager(QWidget *parent = nullptr);

    QString SJobCode;
    QString BustID;
    int stype = 0; // 0 export, 1 import
    bool IsNew = false;
    QString SCode;
    bool toFrm = false;

    void LoadForm();
    void JobNumberChanged();
    bool FillsPREAD();
    bool LoadDocumentRecord(const QString &code);
    // True when the document differs from the stored row; with apply the
    // differences are written. nullopt after an error, which it reports.
    std::optional<bool> SaveDocumentChanges(bool apply);
    // "保存": true when the document was saved.
    bool SaveDocument();
    bool UpdateFileState(const QString &code);
    bool DeleteDocument();
    void ClearDocumentFields();
    // "增加": a new document, what was typed into the one shown asked about first.
    void NewDocument();
    // The entry differs from what the window last showed (loaded, cleared or saved).
    bool EntryTyped() const;
    void OpenImage();
    void RefreshRights();
    // The documents' write right on the window's job, asked at a press
    // (refused with why).
    bool MayWriteDocuments();

    struct Stage {
        QCheckBox *check = nullptr;
        QGroupBox *frame = nullptr;
        QComboBox *state = nullptr;
        QDateTimeEdit *date = nullptr;
        QLabel *dateLabel = nullptr;
        QLineEdit *handler = nullptr;
        QLabel *handlerLabel = nullptr;
        QLineEdit *party = nullptr;
        QLineEdit *partyCode = nullptr;
        QLineEdit *reference = nullptr; // return stages only
        QLineEdit *remark = nullptr;
        // Columns: flag, state, date, handler, party, reference, remark.
        QString cols[7];
    };
    Stage stages[4];

    QLineEdit *TxtGZH;
    QLineEdit *TxtWTDWMC;
    QLineEdit *TxtKHRQ;
    QLabel *LblKHRQ;
    QLineEdit *TxtWTBH;
    QLineEdit *TxtHB;
    QLabel *LblHB;
    QLineEdit *TxtKHGSMC;
    QLabel *LblKHGSMC;
    QComboBox *CboCardTypeName;
    QLineEdit *TXTSSGS;
    QLineEdit *TXTSSGSID;
    QLineEdit *TxtFileNo;
    spread::SpreadGrid *fpSpread1;
    QToolBar *Toolbar1;
    QAction *CmdNew;
    QAction *CmdOK;
    QAction *CmdDel;
    QAction *CmdTP;
    QAction *tGet;
    QAction *CmdExit;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct StageLayout;
    void wireStage(int i, const StageLayout &def);
    void stateChosen(int i, bool byUser);
    bool takeSnapshots(const QString &code);

    core::RecordSnapshot m_old;
    core::RecordSnapshot m_new;
    // The document as loaded or last saved: a save writes against it.
    std::shared_ptr<const Bus_FileManager> m_doc;
    bool m_hasRow = false;
    // The document and the job's list as stored, after a save.
    // The document as stored after a save or delete, and the job's list;
    // one no longer stored was deleted, and the window shows none.
    bool readStored();
    // The window's copy once its document is deleted.
    void showDeleted();
    core::SavedReadBack m_stored{[this] { return readStored(); }};
    QString shownEntry() const;
    void rememberShownEntry() { m_entryShown = shownEntry(); }
    QString m_entryShown;
    bool m_loaded = false;
    bool m_filling = false;
};

// Opens the documents of a job from the job window: the type text sets
// BustID and stype for air jobs.
void OpenJobDocuments(QWidget *parent, const QString &jobNo, const QString &typeText);

} // namespace vt::jobsatellites
