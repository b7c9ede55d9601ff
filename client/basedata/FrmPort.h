#pragma once
// The port editors: the port list FrmPort with its country or lane tree,
// the port entry FrmPortManage that adds, changes and steps through the
// listed ports, and the search FrmPortFind.
#include "client/core/SavedReadBack.h"
#include "client/grid/BaseDataRecords.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class FrmPortManage;
class FrmPortFind;
}
namespace vt::spread {
class SpreadGrid;
}

namespace vt::basedata {

class BaseDataToolbar;
class BoundGrid;

class FrmPort : public QDialog {
    Q_OBJECT
public:
    explicit FrmPort(QWidget *parent = nullptr);

    void XComplexDataConsumer_ButtonClick(const QString &key);
    // Rebuilds the tree for the mode of CboType.
    void tvwPort_init();
    // Shows the ports with the current tree filter.
    bool dGridport_showdata();
    // A click on the tree node with this key ("P" is the root).
    bool clickNode(const QString &key);
    // The grid's double click.
    void openCurrent();
    // The list statement without its condition.
    static QString listStatement();

    QString mOperation; // "NEW" or "MODIFY", read by FrmPortManage
    BaseDataToolbar *Toolbar1 = nullptr;
    QComboBox *CboType = nullptr;
    QTreeWidget *tvwPort = nullptr;
    spread::SpreadGrid *dGridPort = nullptr;
    BoundGrid *adoPort = nullptr;
    // What the tests answer the modal windows with; set while they run.
    QDialog *openDialog = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void modeChanged();
    void openManage(const QString &operation);
    void dropPort();

    QString m_filterColumn;
    QString m_filterValue;
};

class FrmPortManage : public QDialog {
    Q_OBJECT
public:
    explicit FrmPortManage(FrmPort *list, QWidget *parent = nullptr);
    ~FrmPortManage() override;

    void cmdSave_Click();
    // The four move buttons: -2 first, -1 previous, 1 next, 2 last.
    void stepTo(int step);
    // Fills the inputs from the list's current row.
    void fillFromList();
    // The next number of a numeric first column; "1" when there is none.
    static QString mNextValue(const QString &strtable, const QString &kfield);

    std::unique_ptr<Ui::FrmPortManage> ui;

private:
    void showPort(const core::Record &rec);
    // The port as stored, after a save.
    bool readStored();

    FrmPort *m_list;
    QString m_mode;
    grid::PortEntry m_loaded; // the port as the boxes were filled
    core::SavedReadBack m_stored{[this] { return readStored(); }};
};

class FrmPortFind : public QDialog {
    Q_OBJECT
public:
    explicit FrmPortFind(FrmPort *list, QWidget *parent = nullptr);
    ~FrmPortFind() override;

    void cmdOK_Click();

    QString Str; // emptied at load and close; nothing sets it
    std::unique_ptr<Ui::FrmPortFind> ui;

private:
    FrmPort *m_list;
};

} // namespace vt::basedata
