#pragma once
// The template chooser: the tree of live print categories; a category's
// templates, designing one or making a new one, the template-root settings.
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt::designer {

class TemplateListView;

class frmDYMBXZ : public QWidget {
    Q_OBJECT
public:
    explicit frmDYMBXZ(QWidget *parent = nullptr);

    // The tree node of a category code as stored, null when none.
    QTreeWidgetItem *node(const QString &code) const;

public slots:
    void tvw_NodeClick(QTreeWidgetItem *node);
    void Command1_Click();
    void cmdNew_Click();
    void Command3_Click();
    void Command2_Click();
    void cboXSFS_Click();

private:
    void load();
    bool buildTree(QString *error);

    QLabel *Label1, *Label2, *Label3, *Labzt;
    QTreeWidget *tvw;
    TemplateListView *lv;
    QComboBox *cboXSFS;
    QPushButton *cmdNew, *Command1, *Command3, *Command2;
};

} // namespace vt::designer
