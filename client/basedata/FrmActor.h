#pragma once
// The customer window "客户资料": one customer of D_KHZB with its bank
// accounts, bill-of-lading addresses, contacts, partners, route areas with
// their ports, and the users it is granted to. A save writes the customer
// and all its rows in one transaction.
#include "client/basedata/CustomerRecords.h"
#include "client/basedata/Inf_CoRelation.h"
#include "client/core/OnePress.h"
#include "client/core/RecordMapper.h"
#include "client/core/SavedReadBack.h"
#include "platform/db/Recordset.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <memory>

namespace Ui {
class FrmActor;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::basedata {

class FrmKHLL;

class FrmActor : public QDialog {
    Q_OBJECT
public:
    explicit FrmActor(QWidget *parent = nullptr);
    ~FrmActor() override;

    // Set by the opener before start().
    QPointer<FrmKHLL> SDFrm;
    QString SKHBM;
    bool IsNew = false;
    std::shared_ptr<db::Recordset> ADORST; // the list's rows, field "客户编码"

    // A new customer, or the customer SKHBM.
    void start();
    Ui::FrmActor *form() const { return ui; }

    // Toolbar commands.
    void NewCustomer();
    bool SaveCustomer();
    void VoidCustomer();
    void AuditCustomer();
    // The customer as loaded, for the commands pressed on it.
    core::ShownRow shownCustomer() const;
    void MoveToPreviousCustomer();
    void MoveToNextCustomer();

    // Loads the live partners of code into grid (column 7, hidden, holds
    // each relation's id); false for an empty code.
    bool CmdLoad_Inf_CoRelation(const QString &code, int &count, spread::SpreadGrid *grid);
    // The row menus, by the chosen entry's position (1 add, 3 delete; the
    // partner menu: 1 增行, 2 删行).
    void detailRowMenu(spread::SpreadGrid *grid, int choice);
    // Before a row menu deletes a stored row: the save's right and the
    // clerk's yes; false when either is missing (said).
    bool mayDeleteStoredRow(const QString &what);
    void areaRowMenu(int choice);
    void portRowMenu(int choice);
    void partnerRowMenu(int choice);
    // A click on row `row` of the route-area grid (0: its header).
    void chooseArea(int row);
    QString currentArea() const { return m_area; }
    // A click on a partner cell; a double click on an address.
    void partnerCellClicked(int col, int row);
    void editAddress(int row);
    // Whether a column of the customer differs from the row as loaded.
    bool hasUnsavedChanges();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void setupControls();
    void applyRights();
    void clearWindow();
    bool LoadCustomerRecord(const QString &code);
    void loadDetails(const QString &code);
    void LoadRouteAreas();
    void LoadRoutePorts(const QString &area);
    void proposeCode(const QString &name);
    void showAudit(bool shown);
    void setCode(const QString &code);
    void renameArea(int row);
    void moveInList(bool forward);
    void contextMenu(spread::SpreadGrid *grid);
    // The three numbered detail grids and the rows they were loaded from.
    void loadDetailLines(const QString &code);
    void loadGrants(const QString &code);
    // The partner grid and the relations it was loaded from.
    void loadPartners(const QString &code);
    // Whether grid's columns are fitted to its rows now: true when its tab
    // is shown, else it waits for fitShownGrids.
    bool fitNow(spread::SpreadGrid *grid);
    // Fits the waiting grids of the tab shown.
    void fitShownGrids();
    // The steps of SaveCustomer.
    bool gatherPartners(const QString &code, std::vector<Inf_CoRelation> &partners);
    bool writeCustomerRow(const QString &code, QString &error);
    bool writeDetailLines(const QString &code, QString &error);
    bool writeGrants(const QString &code, QString &error);
    bool writePartners(const std::vector<Inf_CoRelation> &partners, QString &error);
    void tellSaved(const QString &code);

    Ui::FrmActor *ui;
    // The customer as loaded or saved; the form's boxes show and write it.
    Customer m_customer;
    Customer m_shownCustomer; // as loaded or last saved
    core::RecordMapper m_mapper;
    // The customer and its grids as stored, after a save.
    core::SavedReadBack m_stored{[this] { return readStoredCustomer(); }};
    // The customer SKHBM as stored: shown, or the window emptied when it is
    // voided; false when it could not be read.
    bool readStoredCustomer();
    bool m_loaded = false;
    // The detail rows as loaded or last saved: a save writes the grids
    // against them, so another desk's rows stay.
    std::vector<CustomerAccount> m_accounts;
    std::vector<CustomerBillAddress> m_addresses;
    std::vector<CustomerContact> m_contacts;
    // The grants of the users the grant grid lists, as loaded or saved.
    std::vector<CustomerGrant> m_grants;
    // The live partners as loaded or last saved, and the relation name each
    // showed (by id): a row whose name was not changed keeps its stored
    // type.
    std::vector<Inf_CoRelation> m_partners;
    QHash<QString, QString> m_partnerTypeShown;
    QString m_area;
    QSet<spread::SpreadGrid *> m_unfitted;
    int m_previousTab = 0;
    bool m_loading = false;
};

} // namespace vt::basedata
