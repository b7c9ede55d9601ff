#pragma once
// The designer window: one layout of the current category in the designer
// ("设计") and its run in the viewer ("预览"); the data-source list of the
// leaf categories' queries for a new template; saves to the template path,
// never over the category's starting layout.
#include "platform/localstore/FileStamp.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QStatusBar;

namespace vt::report {
class ReportViewer;
}

namespace vt::designer {

class ReportDesigner;

class frmMain : public QWidget {
    Q_OBJECT
public:
    // isNew: a new template from the category's starting layout.
    explicit frmMain(bool isNew, QWidget *parent = nullptr);

    const bool mIsNew;
    // TemplateRoot/CategoryFolder/TemplateFileName, fixed at opening.
    QString templatePath() const { return m_templatePath; }
    static QString startingLayoutPath();

    ReportDesigner *designer() const { return ard; }
    report::ReportViewer *viewer() const { return arv; }
    bool previewShown() const;

    // Writes the designer's layout to the template path; false with the
    // reason shown.
    bool save();
    // Asks for a file and saves there; the window then edits that file.
    bool saveAs();

public slots:
    void Label1_Click(); // tab "设计"
    void Label2_Click(); // tab "预览"
    void ard_DataSourceRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillDataSourceList();
    void openLayout();
    void readFieldNames(bool showErrors);
    void setActiveTab(bool design);

    QLabel *Image1, *Label1, *Label2;
    QComboBox *CboBB;
    ReportDesigner *ard;
    report::ReportViewer *arv;
    QStatusBar *StatusBar1;
    QString m_templatePath;
    // A new template's file was written (or chosen) by this window.
    bool m_ownsFile = false;
    // The file the layout was read from or last written to, as long as
    // the designer holds no change since (absolute path; empty for a new
    // template not yet written).
    QString m_savedPath;
    // The template's file as this window read or last wrote it.
    localstore::FileStamp m_opened;
};

} // namespace vt::designer
