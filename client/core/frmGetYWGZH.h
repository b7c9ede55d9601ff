#pragma once
// The job number of a new job: drawn by one of the job-number rules in use,
// with a preview, or typed in by hand. The number goes into the caller's boxes.
#include <QDialog>
#include <QPointer>

class QGroupBox;

namespace vt::controls {
class zvCommand;
class zvEdit;
class zvRadioButton;
} // namespace vt::controls

namespace vt::core {

class frmGetYWGZH : public QDialog {
    Q_OBJECT
public:
    explicit frmGetYWGZH(QWidget *parent = nullptr);

    // The business code that fills <TypeCode> ("AE", "AI", "ME", "MI").
    QString Tag;
    // The caller's job-number box and, when it has one, its house-bill box;
    // each is written through its user property (QLineEdit, zvEdit, ...).
    QPointer<QWidget> mobjTextBoxReturn;
    QPointer<QWidget> mobjTextBoxReturnHbl;

    // Fills the rule list anew and preselects the first rule.
    void FillRuleList();
    // Shows the number the chosen rule would give next.
    void ShowPreview();

public slots:
    void cmdOK_Click();
    void cmdExit_Click();

protected:
    void showEvent(QShowEvent *event) override;
    // Enter takes the default button, 确定, wherever the focus is (on 取消
    // it cancels); Escape cancels.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rdo_Click(int index);
    void edt_KeyPress(int &keyAscii);

    controls::zvRadioButton *m_rdo[2] = {};
    QGroupBox *m_fra[2] = {};
    controls::zvEdit *m_edt[3] = {};
    controls::zvCommand *m_cmdOK = nullptr;
    controls::zvCommand *m_cmdExit = nullptr;
};

} // namespace vt::core
