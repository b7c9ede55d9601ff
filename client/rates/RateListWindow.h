#pragma once
// The frame of the sea rate and quotation lists: tool bar, row limit and
// count, the grid and a row of command buttons whose twins stand on the
// tool bar; export, column layout and exit work alike in every list.
#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace Ui {
class RateListWindow;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::rates {

class RateListWindow : public QDialog {
    Q_OBJECT
public:
    ~RateListWindow() override;

    spread::SpreadGrid *g1() const { return m_grid; }
    // The tool bar's command of key; null when there is none.
    QAction *button(const QString &key) const;
    void ExportList();
    // The column layout dialog; the list is read again after a change.
    void OpenLayout();

    QLineEdit *Text1 = nullptr;
    QLabel *lblCount = nullptr;

protected:
    RateListWindow(const QString &name, const QString &title, const QString &layoutName, QWidget *parent);

    // A command button of the window's own, in the order it is added.
    QPushButton *addCommand(const char *name, const QString &caption);
    // A widget beside the row limit.
    void addOption(QWidget *option);

    struct Tool {
        const char *key;
        const char *caption;
        QPushButton *twin;
    };
    // Adds 导出, 设置 and 退出 after the window's buttons and puts every
    // command on the tool bar, enabled as its twin.
    void finishCommands(const std::vector<Tool> &tools, bool canExport);

    const QString &layoutName() const { return m_layout; }
    virtual void reloadAfterLayout() = 0;

    QPushButton *m_excel = nullptr;

private:
    std::unique_ptr<Ui::RateListWindow> ui;
    spread::SpreadGrid *m_grid = nullptr;
    QString m_layout;
};

} // namespace vt::rates
