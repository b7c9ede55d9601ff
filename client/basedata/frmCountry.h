#pragma once
// The country list by continent, with the country entry frmCountryAdd and
// the search FrmCountryFind.
#include "client/core/SavedReadBack.h"
#include "client/grid/BaseDataRecords.h"

#include <QDialog>
#include <QVariantList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt::spread {
class SpreadGrid;
}
namespace vt::core {
class Record;
}

namespace vt::basedata {

class BaseDataToolbar;
class BoundGrid;

class frmCountry : public QDialog {
    Q_OBJECT
public:
    explicit frmCountry(QWidget *parent = nullptr);

    void XComplexDataConsumer_ButtonClick(const QString &key);
    // A click on the root ("A") or a continent node ("A1" to "A6").
    bool clickNode(const QString &key);
    // The grid's double click.
    void editCurrent();
    // Shows the list for the continent ("" for all) and the count.
    bool showCountries(const QString &continent);
    void updateCount();

    static const QStringList &continents();

    QString SeatrchString;
    BaseDataToolbar *Toolbar1 = nullptr;
    QTreeWidget *tvwOrg = nullptr;
    spread::SpreadGrid *sp1 = nullptr;
    BoundGrid *Adodc1 = nullptr;
    QLabel *lblCount = nullptr;
    QDialog *openDialog = nullptr; // the modal window while it runs

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openEntry(bool edit);
    void dropCountry();
    void reload();

    QString m_continent;
};

class frmCountryAdd : public QDialog {
    Q_OBJECT
public:
    explicit frmCountryAdd(const QString &editType, QWidget *parent = nullptr);

    // Shows a stored country for a change.
    void showCountry(const core::Record &rec);
    void cmdSave_Click();

    QString mEditType; // "0" new, "1" change
    QLineEdit *txtCouID = nullptr;
    QLineEdit *txtCouCName = nullptr;
    QLineEdit *txtCouEName = nullptr;
    QComboBox *cmbCouContinent = nullptr;
    QLineEdit *txtCouTelArea = nullptr;
    QLineEdit *txtCouRemark = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;

private:
    // The country as stored, after a save.
    bool readStored();
    grid::Inf_Country m_loaded; // the country as the boxes were filled
    core::SavedReadBack m_stored{[this] { return readStored(); }};
};

class FrmCountryFind : public QDialog {
    Q_OBJECT
public:
    FrmCountryFind(frmCountry *list, QWidget *parent = nullptr);

    void cmdOK_Click();

    QString Str; // the list's statement when the search opened
    QVariantList StrParams;
    QLineEdit *txtCouID = nullptr;
    QLineEdit *txtCouCName = nullptr;
    QLineEdit *txtCouEName = nullptr;
    QComboBox *cmbCouContinent = nullptr;
    QLineEdit *txtCouTelArea = nullptr;
    QLineEdit *txtCouRemark = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

private:
    frmCountry *m_list;
};

} // namespace vt::basedata
