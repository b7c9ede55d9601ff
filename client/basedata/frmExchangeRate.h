#pragma once
// The currency and exchange-rate editor: currencies and dated rates in two
// grids edited in place, and the choice of the base currency.
#include "client/core/SavedReadBack.h"

#include <QComboBox>
#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QToolBar;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::basedata {

class BaseDataToolbar;
class BoundGrid;

// Moves the base-currency flag to the currency in one transaction: either
// the chosen currency is the one base currency afterwards, or nothing
// changed. False after a message.
bool SwitchBaseCurrency(const QString &curID);

// The base-currency chooser: refills itself each time its list drops down.
class StandardCurCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;
    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

class frmExchangeRate : public QDialog {
    Q_OBJECT
public:
    explicit frmExchangeRate(QWidget *parent = nullptr);

    void XComplexDataConsumer_ButtonClick(const QString &key);
    // The "确定" button of Toolbar2.
    void setBaseCurrency();
    // Fills the chooser from the currency rows as they stand.
    void fillStandardCur();
    // The code of a chooser item: its last ten characters, trimmed.
    static QString codeOfItem(const QString &item);

    BaseDataToolbar *Toolbar1 = nullptr;
    QGroupBox *fraCur = nullptr;
    spread::SpreadGrid *DataGrid2 = nullptr;
    BoundGrid *Adodc2 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLabel *Label1 = nullptr;
    StandardCurCombo *cboStandardCur = nullptr;
    QToolBar *Toolbar2 = nullptr;
    QGroupBox *fraUnder = nullptr;
    spread::SpreadGrid *DataGrid1 = nullptr;
    BoundGrid *Adodc1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool load();
    bool currencyHasFocus() const;
    void addRow();
    void dropRow();
    void commit();
    // The read-back after a delete: both lists as stored.
    bool readStored();

    core::SavedReadBack m_stored{[this] { return readStored(); }};
};

} // namespace vt::basedata
