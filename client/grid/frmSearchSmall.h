#pragma once
// The small lookup dialog: finds a port, customer, lane, country, ledger
// subject or fee type by part of its code or name, lets the user add the
// first four on the spot, and returns the pick (picked()); core::picked()
// gets it too, for the routines that read it.
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"

#include <QDialog>
#include <QTimer>
#include <optional>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

namespace vt::grid {

class frmSearchSmall : public QDialog {
    Q_OBJECT
public:
    // Kinds of data (mDataType); any other value looks up customers.
    enum Kind { Port = 0, Customer = 1, Lane = 2, Country = 3, Subject = 4, FeeType = 5,
                Consignee = 6, AirCarrier = 7, OverseasAgent = 8, Client = 9, Other = 10, SettlementUnit = 11,
                CustomerWithWarehouse = 16 };

    // Whether the current user may pick the customer of code, by the rule
    // this lookup lists customers with (the customer window's right B sees
    // every customer; a restricted one needs a grant): the binders that
    // resolve a typed code apply it too. True for an unknown code (nothing
    // is found for it anyway); nullopt when the check failed (the
    // connection's error).
    // Codes in alsoListed are visible whatever the grants.
    static std::optional<bool> customerVisible(const QString &code, const QStringList &alsoListed = {});

    // Loads the window for the kind: caption, name form, empty result.
    explicit frmSearchSmall(int dataType, QWidget *parent = nullptr);
    // The load could not read the database (its one message shown): the
    // caller does not open the window then.
    bool loadFailed() const { return m_loadFailed; }

    int mDataType = 0;
    QString strSelectType; // kept for the callers; not read here
    // Customers listed whatever the user's grants: the parties the caller's
    // record already names (a job's own client on its fees).
    QStringList alsoListed;

    // Writes the search box, which runs the search for a non-empty text.
    void setSearchText(const QString &text);

    // Runs the search with the search box's text (empty: every row).
    bool search();
    // 确定: completes the pick or the addition.
    void confirm();
    // 增加: starts a quick add.
    void startAdd();
    bool inAddMode() const { return m_addMode; }
    // Typed text whose search waits for the typing to pause.
    bool searchPending() const { return m_typingPause->isActive(); }
    int rowCount() const;

    // What the dialog closed with: empty unless it was accepted.
    struct Pick {
        QString code, text;
        core::PickedRecordValues record;
        bool isEmpty() const { return code.isEmpty() && text.isEmpty(); }
    };
    const Pick &picked() const { return m_pick; }
    void done(int result) override;

    // Selects a row of the result as the current one.
    void setCurrentRow(int row);

    QLineEdit *txtSearchCond = nullptr;
    QPushButton *cmdSearch = nullptr;
    QTableView *DataGrid1 = nullptr;
    QLineEdit *TxtBM = nullptr;
    QLineEdit *txtCName = nullptr;
    QLineEdit *txtEName = nullptr;
    QLineEdit *txtCJName = nullptr;
    QLineEdit *txtEJName = nullptr;
    QRadioButton *optCName = nullptr;
    QRadioButton *optEName = nullptr;
    QRadioButton *optCJName = nullptr;
    QRadioButton *optEJName = nullptr;
    QPushButton *CmdNew = nullptr;
    QPushButton *cmdReturn = nullptr;
    QPushButton *cmdCancel = nullptr;

public slots:
    // 取消, Esc and the close box: nothing is picked.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool isCustomerKind() const;
    bool hasQuickAdd() const;
    void showResult(const QString &sql, const QVariantList &params);
    void copyCurrentRow();
    QString chosenName() const;
    void sortByColumn(int column);
    bool insertQuickAdd();
    void setNameBoxesReadOnly(bool readOnly);

    QStandardItemModel *m_model = nullptr;
    bool m_addMode = false;
    int m_sortColumn = -1;
    Pick m_pick;
    bool m_sortDescending = false;
    bool m_loadFailed = false;
    QTimer *m_typingPause = nullptr;
};

} // namespace vt::grid
