#pragma once
// The voyage legs of a sea job: FrmDCXXSET for export jobs (C_HYCWT and
// C_HYCYWCZ), FrmDCXXSETJK for import jobs (C_HYJWT). The opener sets
// SJobCode and BustID and shows the window modally.
#include "client/core/RecordSnapshot.h"
#include "client/core/SavedReadBack.h"

#include <QDialog>
#include <QHash>
#include <memory>
#include <vector>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QGridLayout;

namespace vt::core {
class clsDTCtl;
}

namespace vt::jobsatellites {

class VoyageLegWindow : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Export, Import };
    struct Field {
        const char *table;
        const char *column;
        const char *control;
        bool date;
        int limit; // bytes; 0 none
    };

    QString SJobCode;
    QString BustID;
    QString SSaleCode;

    void LoadForm();
    // True when a column differs from the loaded values; with apply the
    // differences are written (a job without a row gets one first).
    bool SaveVoyageLegs(bool apply);
    // "&1、确认".
    // Saves and says so; false (the window keeps its edits) when a write failed.
    bool Confirm();

    QLineEdit *TxtJobcode;
    QPushButton *Command7;
    QPushButton *CmdExit;
    QLineEdit *text(const QString &control) const;
    core::clsDTCtl *date(const QString &control) const;

public slots:
    void done(int r) override;

protected:
    VoyageLegWindow(Kind kind, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    struct TableState {
        QString table;
        bool loaded = false; // a row was found
        core::RecordSnapshot old;
        core::RecordSnapshot now;
    };
    void addField(QGridLayout *grid, int row, int col, const QString &label, const Field &f, const Field *name,
                  int lookupKind);
    // Every box from the job's rows as stored (empty where a row is none).
    bool readStored();
    bool loadTable(TableState &t, bool fillControls = true);
    void fillCurrent(TableState &t);
    QString controlText(const Field &f) const;
    // What a save stores, in the words of the boxes that say so.
    QString savedWhat() const;

    Kind m_kind;
    std::vector<Field> m_fields;
    std::vector<TableState> m_tables;
    QHash<QString, QLineEdit *> m_texts;
    QHash<QString, core::clsDTCtl *> m_dates;
    bool m_loaded = false;
    bool m_closing = false;
    bool m_saveFailed = false; // the last applying save stopped at a refusal
    core::SavedReadBack m_stored{[this] { return readStored(); }};
};

class FrmDCXXSET : public VoyageLegWindow {
    Q_OBJECT
public:
    explicit FrmDCXXSET(QWidget *parent = nullptr) : VoyageLegWindow(Kind::Export, parent) {}
    int stype = 0;
};

class FrmDCXXSETJK : public VoyageLegWindow {
    Q_OBJECT
public:
    explicit FrmDCXXSETJK(QWidget *parent = nullptr) : VoyageLegWindow(Kind::Import, parent) {}
};

// The window of the job's direction (sea export or sea import), set as its
// opener sets it.
std::unique_ptr<VoyageLegWindow> MakeVoyageLegs(QWidget *parent, const QString &jobNo, const QString &typeText,
                                                const QString &busId);
// Opens it modally.
void OpenVoyageLegs(QWidget *parent, const QString &jobNo, const QString &typeText, const QString &busId);

} // namespace vt::jobsatellites
