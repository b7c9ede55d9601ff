#pragma once
// "费用通用查询": the conditions of the main window's fee list. Its search
// fills that list with the live fees the user may see, then closes.
#include <QDialog>
#include <QPointer>
#include <memory>

namespace Ui {
class FrmExpenseQuery;
}

namespace vt::basedata {
class clsActorOperatorNew;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::fees {

class FrmExpenseQuery : public QDialog {
    Q_OBJECT
public:
    explicit FrmExpenseQuery(QWidget *parent = nullptr);
    ~FrmExpenseQuery() override;

    Ui::FrmExpenseQuery *ui() const { return m_ui.get(); }
    // The list the search fills (the main window's).
    QPointer<spread::SpreadGrid> target;

    // 搜索: fills the target list and closes; false (window kept open)
    // when the search failed.
    bool Cmd_S_Click();
    // The condition of the boxes and of the user's rights.
    QString conditionSql() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::FrmExpenseQuery> m_ui;
    basedata::clsActorOperatorNew *m_party = nullptr;
    basedata::clsActorOperatorNew *m_type = nullptr;
};

// The fee list's layout in the main window.
inline const QString kExpenseListLayout = QStringLiteral("frmExpenseSearch_Grid1");
// One query window per main window; shown modeless.
void ShowExpenseQuery(QWidget *parent, spread::SpreadGrid *mainList);

} // namespace vt::fees
