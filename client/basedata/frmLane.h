#pragma once
// The lane list: the valid shipping lanes edited in place in a grid.
#include <QDialog>

namespace vt::spread {
class SpreadGrid;
}

namespace vt::basedata {

class BaseDataToolbar;
class BoundGrid;

class frmLane : public QDialog {
    Q_OBJECT
public:
    explicit frmLane(QWidget *parent = nullptr);

    void XComplexDataConsumer_ButtonClick(const QString &key);

    BaseDataToolbar *Toolbar1 = nullptr;
    spread::SpreadGrid *DataGrid1 = nullptr;
    BoundGrid *Adodc1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void dropLane();
};

} // namespace vt::basedata
