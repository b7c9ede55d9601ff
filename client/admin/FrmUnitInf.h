#pragma once
// The company using the system: names, addresses, telephone numbers,
// registration codes, version and start date, kept in the one row of
// Inf_Baseinf.
#include "client/admin/Inf_Baseinf.h"
#include "client/core/SavedReadBack.h"

#include <QDialog>
#include <QStringList>
#include <memory>
#include <optional>

namespace Ui {
class FrmUnitInf;
}
class QLineEdit;

namespace vt::admin {

class FrmUnitInf : public QDialog {
    Q_OBJECT
public:
    explicit FrmUnitInf(QWidget *parent = nullptr);
    ~FrmUnitInf() override;

    // Clears the boxes and fills them from the company row.
    bool LoadData();
    // The box of a column of Inf_Baseinf (as the record class names it).
    QLineEdit *boxOf(const QString &column) const;

public slots:
    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::FrmUnitInf> ui;
    QList<std::pair<QLineEdit *, int>> m_boxes; // box, record column
    // The row as loaded or last saved, and what the boxes then showed: a
    // save writes only the boxes the clerk changed, against that row.
    std::optional<Inf_Baseinf> m_loaded;
    QStringList m_shown;
    // The information as stored, after a save.
    core::SavedReadBack m_stored{[this] { return LoadData(); }};
};

} // namespace vt::admin
