#pragma once
// The templates of the request's print category: preview one with the
// request's data, design one, make a new one from the category's starting
// layout, set the template root, or cancel.
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace vt::designer {

class arPreview;
class TemplateListView;

// The category's folder below the template root: the names of its
// ancestors and its own, each followed by "/". False with the reason when
// the names cannot be read or one cannot be a folder name.
bool IsCategoryFolderName(const QString &name);
bool BuildCategoryFolder(const QString &code, const QString &name, QString *folder, QString *error);

class frmDYMBXZ_2 : public QWidget {
    Q_OBJECT
public:
    explicit frmDYMBXZ_2(QWidget *parent = nullptr);

    // The preview the last cmdOK opened (tests look at it).
    arPreview *lastPreview() const { return m_preview; }

public slots:
    void cmdOK_Click();
    void cmdNew_Click();
    void cmdDesign_Click();
    void CmdSetPath_Click();
    void cmdCancel_Click();
    void cboXSFS_Click();

private:
    void load();
    void selectDocumentTemplate();

    QLabel *Label1, *Label2;
    TemplateListView *lv;
    QComboBox *cboXSFS;
    QPushButton *cmdNew, *cmdDesign, *cmdOK, *CmdSetPath, *cmdCancel;
    arPreview *m_preview = nullptr;
};

} // namespace vt::designer
