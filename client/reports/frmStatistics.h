#pragma once
// The statistics windows: business volume (frmYWLTJB), profit (frmLRTJB) and
// finance (frmCWTJB1), one class differing in data. The user chooses a
// period, a business type, detail or summary, a scheme (a layout file of the
// scheme folder) and its entities; "统计(&S)" records the choices in the
// kind's parameter row and runs the layout, with the same values bound into
// its query, into the viewer on the window.
#include "client/reports/StatisticsPeriod.h"
#include "client/reports/StatisticsSchemes.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

class QAction;

namespace Ui {
class frmStatistics;
}

namespace vt::basedata {
class clsActorOperatorCbo;
}
namespace vt::report {
class Document;
}

namespace vt::reports {

class frmStatistics : public QWidget {
    Q_OBJECT
public:
    explicit frmStatistics(StatKind kind, QWidget *parent = nullptr);
    ~frmStatistics() override;

    StatKind kind() const { return m_kind; }
    Ui::frmStatistics *form() const { return ui.get(); }

    // The window's state, named as the windows name it.
    QString SchemeFolder;
    QDate PeriodFrom, PeriodTo;
    QString CategoryCode; // the parameter row of the profit window's last run

    // The parameters of the last run that reached the write; empty before.
    const QStringList &lastParameters() const { return m_lastParameters; }
    // The pages in the viewer; null before the first run that succeeded.
    std::shared_ptr<const report::Document> lastDocument() const { return m_document; }
    // The viewer's "导出": the pages shown into a workbook, as a list exports.
    bool ExportStatistics();
    QAction *exportTool() const { return m_exportTool; }

    // The opening sequence; the constructor runs it.
    void Form_Load();
    void SetSchemeFolder();
    void ListSchemes();
    static QString SchemeNameOfFile(const QString &fileName);
    // The scheme set-up of the chosen scheme.
    void cboFA_Click();
    void cboReportType_Click();
    void Option_Click();
    void CboDL_Click();
    void cboYWLX_Click();
    void cbo1_Click();
    // The run; false when it was refused or failed before the viewer.
    bool Command1_Click();

    // The parameter row of this window's kind for a scheme.
    QString parameterRowOf(const QString &scheme) const;
    // The rights module of the window's kind.
    QString moduleCode() const;

private:
    QString placeholder() const;
    void resetEntities();
    void replaceBinder(std::unique_ptr<basedata::clsActorOperatorCbo> &binder, Lookup lookup, bool first);
    void applyDepartment();
    void showDateKind();
    void fillUsers();
    bool fillJobStates();
    bool runLayout(const QString &path, const QStringList &values);
    void warn(const QString &text);

    StatKind m_kind;
    std::unique_ptr<Ui::frmStatistics> ui;
    std::unique_ptr<basedata::clsActorOperatorCbo> m_binder1, m_binder2;
    QStringList m_lastParameters;
    std::shared_ptr<const report::Document> m_document;
    QAction *m_exportTool = nullptr;
    bool m_loading = false;
};

// Shows the window of the kind, one per kind: a second opening brings the
// open window forward with its choices.
frmStatistics *ShowStatistics(StatKind kind, QWidget *parent);

} // namespace vt::reports
