#pragma once
// The list-settings dialogs: FrmListSet (columns, tips, initial states and
// system parameters of the current user) and FrmseaListSet (the columns page
// alone, for the sea price and quotation lists).
#include "client/listsettings/ListSettingsData.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class FrmListSet;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::listsettings {

// The columns page: visible columns in g1, hidden ones in the tree tvw1.
class ListColumnsPage : public QWidget {
    Q_OBJECT
public:
    explicit ListColumnsPage(bool fallbackToDefault, QWidget *parent = nullptr);

    QString objectName_; // the layout edited
    bool load();         // false after a shown error
    bool save();         // "确认(&O)"
    void showSelected(); // "<<"
    void hideActive();   // ">>"
    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();
    void upload();
    void download();
    void reset();

    spread::SpreadGrid *g1 = nullptr;
    QTreeWidget *tvw1 = nullptr;
    QLabel *lblShow = nullptr;
    QLabel *lblHide = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdCancel = nullptr;

signals:
    void changed();
    void saved();

private:
    QTreeWidgetItem *groupNode(const QString &group);
    void moveRow(int to);
    void setCounters(int shown, int hidden);
    int m_sequence = 0;
    bool m_fallbackToDefault = true;
};

class FrmListSet : public QDialog {
    Q_OBJECT
public:
    explicit FrmListSet(QWidget *parent = nullptr);
    ~FrmListSet() override;

    QString mObjectName;

    // Loads the first page; called by showEvent, open for tests.
    void loadWindow();
    bool isClean() const { return m_clean; }
    ListColumnsPage *columnsPage() const { return m_columns; }
    QTabWidget *tabs() const { return m_tab; }
    // Page loaders and saves (tab 2 to 4).
    void loadTips();
    bool saveTips();
    void loadStates();
    bool saveStates();
    void loadSystem();
    bool saveSystem();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Fill the form's pages and connect them.
    void wireTips(const Ui::FrmListSet &form);
    void wireStates(const Ui::FrmListSet &form);
    void wireSystem(const Ui::FrmListSet &form);
    void switchPage(int index);
    bool savePage(int index);
    void loadPage(int index);
    void markChanged() { m_clean = false; }
    void updatePreview();
    void chooseColour(QLabel *swatch, bool text);
    void enterStateCell(int col, int row);

    ListColumnsPage *m_columns = nullptr;
    QTabWidget *m_tab = nullptr;
    int m_page = 0;
    bool m_clean = true;
    bool m_loaded = false;
    bool m_switching = false;
    bool m_closing = false;
    // Tips page.
    QComboBox *cboFType = nullptr;
    QLineEdit *txtFType = nullptr;
    QComboBox *cboFSize = nullptr;
    QCheckBox *chkFBold = nullptr;
    QCheckBox *chkFItalic = nullptr;
    QLabel *lblQJS = nullptr;
    QLabel *lblBJS = nullptr;
    QLabel *lblFont = nullptr;
    QLabel *lblYHM = nullptr;
    qint64 m_textColor = 0;
    qint64 m_backColor = 0xFFFFFF;
    bool m_loadingTips = false;
    // Initial-states page.
    spread::SpreadGrid *g2 = nullptr;
    std::vector<FlowState> m_rowStates; // states offered in the row being edited
    int m_stateRow = 0;
    // System-parameters page.
    QComboBox *Combo1 = nullptr;
    QComboBox *Combo2 = nullptr;
    QComboBox *Combo3[kPartyForms] = {};
    QComboBox *Combo4[kBaseForms] = {};
};

class FrmseaListSet : public QDialog {
    Q_OBJECT
public:
    explicit FrmseaListSet(QWidget *parent = nullptr);

    QString mObjectName;
    void loadWindow();
    bool isClean() const { return m_clean; }
    ListColumnsPage *columnsPage() const { return m_columns; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    ListColumnsPage *m_columns = nullptr;
    bool m_clean = true;
    bool m_loaded = false;
    bool m_closing = false;
};

// The caption of both dialogs for the current user.
QString ListSetCaption();

} // namespace vt::listsettings
