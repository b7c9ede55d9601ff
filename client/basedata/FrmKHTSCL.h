#pragma once
// The complaint window "客户投诉处理": one complaint of D_KHTSCL in three
// steps (complaint, acceptance, handling), numbered by the rule "TSCode"
// on its first save.
#include "client/basedata/CustomerRecords.h"
#include "client/core/RecordMapper.h"
#include "client/core/SavedReadBack.h"
#include "platform/db/Recordset.h"

#include <QDialog>
#include <QPointer>
#include <memory>

namespace Ui {
class FrmKHTSCL;
}

namespace vt::core {
class clsDTCtl;
}

namespace vt::basedata {

class FrmKHLL;

class FrmKHTSCL : public QDialog {
    Q_OBJECT
public:
    explicit FrmKHTSCL(QWidget *parent = nullptr);
    ~FrmKHTSCL() override;

    QPointer<FrmKHLL> SDFrm;
    QString SCode;
    bool IsNew = false;
    std::shared_ptr<db::Recordset> ADORST; // field "流水号"

    void start();
    Ui::FrmKHTSCL *form() const { return m_ui; }

    void NewComplaint();
    bool SaveComplaint();
    void DeleteComplaint();
    void MoveToPreviousComplaint();
    void MoveToNextComplaint();
    void pickCustomer();
    bool hasUnsavedChanges();
    // The save's right (N for a new complaint, M for a stored one), unshown.
    bool maySave() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void ClearComplaint();
    bool LoadComplaint(const QString &number);
    void resetRecord();
    void moveInList(bool forward);

    Ui::FrmKHTSCL *m_ui;
    // The complaint as loaded or saved; the boxes show and write it.
    Complaint m_complaint;
    core::RecordMapper m_mapper;
    bool m_loaded = false;
    bool m_loading = false;
    // The complaint as stored, after a save.
    bool readStored();
    core::SavedReadBack m_stored{[this] { return readStored(); }};
};

} // namespace vt::basedata
