#pragma once
// The typed notes of a job (FrmGZHSM) and the entry of one note (FrmYUSMLR).
#include "client/core/SavedReadBack.h"
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QTabBar;
class QToolBar;
class QAction;
class QPushButton;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::jobsatellites {

class FrmGZHSM : public QDialog {
    Q_OBJECT
public:
    explicit FrmGZHSM(QWidget *parent = nullptr);

    QString SJobCode;

    void LoadForm();
    // Refills the note list.
    bool FillsPREAD();
    void NewNote();
    // Voids the note of the active row; true when a note was voided.
    bool VoidNote();
    void ExportNotes();
    void ShowNote(int row);

    QLineEdit *Text1;
    QLineEdit *Text2;
    spread::SpreadGrid *fpSpread1;
    QToolBar *Toolbar1;
    QAction *CmdNew;
    QAction *CmdDel;
    QAction *CmmdExp;
    QAction *CmdExit;

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_loaded = false;
    // Every command ends reading the list back where it stood.
    core::SavedReadBack m_readBack{[this] { return readBack(); }};
    bool readBack();
};

class FrmYUSMLR : public QDialog {
    Q_OBJECT
public:
    explicit FrmYUSMLR(QWidget *parent = nullptr);

    QString SJobCode;
    bool IsNew = false;
    QString SCode;
    FrmGZHSM *notes = nullptr; // refilled after each note

    // Adds the note of the selected tab; true when one was stored.
    bool Confirm();
    QString selectedService() const;

    QTabBar *TabStrip1;
    QPlainTextEdit *Text1;
    QPushButton *CmdOK;
    QPushButton *CmdCancel;

public slots:
    void done(int r) override;
};

void OpenJobNotes(QWidget *parent, const QString &jobNo);

} // namespace vt::jobsatellites
