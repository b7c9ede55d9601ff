#pragma once
// The standard-code editor: the code types in a tree, the codes of the
// chosen type in a grid edited in place.
#include <QDialog>

class QGroupBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::basedata {

class BaseDataToolbar;
class BoundGrid;

class frmStandardCode : public QDialog {
    Q_OBJECT
public:
    explicit frmStandardCode(QWidget *parent = nullptr);

    // What a click on the toolbar button does.
    void XComplexDataConsumer_ButtonClick(const QString &key);
    // Selects the tree node of a code type ("" for the root) as a click does.
    bool selectType(const QString &codeType);

    BaseDataToolbar *Toolbar1 = nullptr;
    QGroupBox *fraUnder = nullptr;
    QTreeWidget *tvwOrg = nullptr;
    QLabel *lblDesc = nullptr;
    spread::SpreadGrid *DataGrid1 = nullptr;
    BoundGrid *Adodc1 = nullptr;

private:
    bool loadTypes();
    void nodeClicked(QTreeWidgetItem *item);
    void addCode();
    void dropCode();
};

} // namespace vt::basedata
