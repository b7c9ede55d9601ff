#pragma once
// "报价单管理": makes and edits one air quotation: the header, the priced
// lines as a grid with two columns per chosen item, and the flags void,
// audited (first) and customer confirmed (second). Rates are added through
// the price look-up, items chosen in "报价项目", other charges edited in
// their window; the cross-tab and the print start from here.
#include "client/core/RecordMapper.h"
#include "client/core/SavedReadBack.h"
#include "client/rates/QuotationWork.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QToolBar;

namespace Ui {
class frmBJD;
}

namespace vt::basedata {
class clsActorOperatorNew;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::rates {

class FrmBJDXM;
class FRMBJXM;
class FrmQTFYSZ;

class frmBJD : public QDialog {
    Q_OBJECT
public:
    explicit frmBJD(QWidget *parent = nullptr);
    ~frmBJD() override;

    bool IsNew = true;
    QString MBJBH;
    // The list's search, run after every change.
    std::function<void()> listSearch;

    // Fills the window from IsNew / MBJBH.
    void Data_Load();
    // Refills the price grid for the quotation number; false when it could
    // not be read (said).
    bool FillsPREAD(const QString &number);

    // Toolbar commands; false when refused, declined or failed (the
    // message said which).
    void NewQuotation();
    bool SaveQuotation();
    bool Print();
    bool VoidQuotation();
    bool AuditQuotation();
    bool ConfirmQuotation();
    bool OpenCrossTab();
    // Popup menu commands of the price grid.
    bool AddRateRecords();
    bool DeleteRateRecord();
    bool SetQuotationItems();
    bool ExportList();
    // "其它费用:".
    bool OpenOtherCharges();
    // The dialogs those commands open, loaded (null: refused, the reason
    // shown): the item chooser (设置报价规格), the cross-tab (横表), the
    // other charges (其它费用).
    std::unique_ptr<FrmBJDXM> itemChooser();
    std::unique_ptr<FRMBJXM> crossTab();
    std::unique_ptr<FrmQTFYSZ> otherCharges();

    Ui::frmBJD *form() const { return ui.get(); }
    spread::SpreadGrid *g2() const;
    QToolBar *Toolbar1() const { return m_toolbar; }
    QAction *button(const QString &key) const;
    QMenu *popupMenu() const { return m_popup; }
    const clsE_BJD &record() const { return m_record; }
    const std::vector<QuotationItem> &items() const { return m_items; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString number() const;
    QString customerGrade() const;
    void editText(QLineEdit *box);
    void clearBoxes();
    void runListSearch();
    std::vector<TypedLine> typedLines() const;
    // The cells typed over since the grid loaded, by rate number and label.
    QHash<QString, QHash<QString, QString>> typedCells() const;
    // Refills the price grid and puts the typed cells back on their lines;
    // newBase: the stored lines become what a save compares with (after a
    // reload the clerk asked for), else typed lines keep the copy they were
    // typed over. The lines of the rates in renewed were just priced anew by
    // this window (the rate picker): shown as stored, their typing dropped.
    void refillKeepingTyped(bool newBase, const QStringList &renewed = {});
    // A save refused for another desk's change: one box that names it and
    // offers to load the quotation again, keeping what was typed.
    void offerReloadKeepingTyped(const QString &why);
    bool flagCommand(QuotationFlag flag);
    // The header boxes a save writes.
    QList<QLineEdit *> savedBoxes() const;
    // What the last save wrote (the boxes' texts, the price lines' cells),
    // kept until the window has shown it as stored: a save whose read-back
    // failed, or whose outcome the server told later. Typing made since is
    // taken (typed) before the read-back shows the stored quotation and put
    // back over it, to be saved once by the next save.
    struct LastWrite {
        QHash<QLineEdit *, QString> boxes;
        QHash<QString, QHash<QString, QString>> lines;
        QHash<QLineEdit *, QString> typedBoxes;
        QHash<QString, QHash<QString, QString>> typedCells;
    };
    std::optional<LastWrite> m_lastWrite;
    void takeTypingSinceWrite();
    void putTypingBack();

    std::unique_ptr<Ui::frmBJD> ui;
    QToolBar *m_toolbar = nullptr;
    QMenu *m_popup = nullptr;
    clsE_BJD m_record;
    core::RecordMapper m_mapper;
    // The quotation and its prices as stored, after every save and command.
    bool readStored();
    core::SavedReadBack m_stored{[this] { return readStored(); }};
    basedata::clsActorOperatorNew *m_customer = nullptr;
    std::vector<QuotationItem> m_items;
    // The price grid's lines as loaded or last saved, by rate number: what
    // a save compares with the stored lines.
    QHash<QString, QHash<QString, QString>> m_loadedLines;
    // The prices' versions as loaded: a command refuses prices changed since.
    QString m_linesVersion;
};

} // namespace vt::rates
