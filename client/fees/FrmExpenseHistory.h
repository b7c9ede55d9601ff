#pragma once
// "费用更改记录": searches the fee change log by job, party, bill, invoice,
// fee type, currency, fee number, user, amount, a date kind and the kind of
// change. One window; opening it again shows it.
#include <QDialog>
#include <memory>

namespace Ui {
class FrmExpenseHistory;
}

namespace vt::basedata {
class clsActorOperatorNew;
}

namespace vt::fees {

class FrmExpenseHistory : public QDialog {
    Q_OBJECT
public:
    explicit FrmExpenseHistory(QWidget *parent = nullptr);
    ~FrmExpenseHistory() override;

    Ui::FrmExpenseHistory *ui() const { return m_ui.get(); }

    // The search (搜索); false when it failed (message shown).
    bool Cmd_S_Click();
    // The date kind: "操作日期", "开船日期", "到港日期" or "" (no date condition).
    void setDateKind(const QString &caption);
    QString dateKind() const;
    // CmdDate's menu.
    void CmdDate_Click();
    void CmdSet_Click();
    void Command10_Click();

    // The date kind last chosen in this window since the program started.
    static QString &rememberedDateKind();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillCombos();
    std::unique_ptr<Ui::FrmExpenseHistory> m_ui;
    basedata::clsActorOperatorNew *m_party = nullptr;
};

void ShowExpenseHistory(QWidget *parent);

} // namespace vt::fees
