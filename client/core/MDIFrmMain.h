#pragma once
// The main window of a run: company name in the caption, the account set,
// the operations module and the user in the status bar.
#include <QMainWindow>

class QLabel;

namespace vt::core {

class MDIFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIFrmMain(QWidget *parent = nullptr);

    void ShowCaptionAndStatus();
    // Status-bar panels 1 to 3.
    QLabel *statusPanel(int index) const;

private:
    QLabel *m_panels[3] = {};
};

} // namespace vt::core
