#pragma once
// "底价授权价查询": lists live air rates with their floor prices, and adds
// the ticked ones to a quotation as lines priced from their authorised
// prices by the quote ratio and correction of the customer's grade.
#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class FrmSQJXZ;
}

namespace vt::spread {
class SpreadGrid;
}

namespace vt::rates {

class RateSearchFrame;

class FrmSQJXZ : public QDialog {
    Q_OBJECT
public:
    explicit FrmSQJXZ(QWidget *parent = nullptr);
    ~FrmSQJXZ() override;

    // Set by the quotation editor before Data_Load.
    std::function<void(const QString &bjbh)> FillsPREAD; // the editor's refresh
    QString STRKHDJ; // the customer's grade
    QString strBJBH; // the quotation

    // The grade's ratio and correction into their boxes; the right to write.
    void Data_Load();
    // 查询: the live rates meeting the conditions, every row ticked.
    bool CmdFind();
    void selectAll();
    void invertSelection();
    // 确定: adds the ticked rates; false when refused or failed.
    bool AddRates();
    QStringList tickedRates() const;

    Ui::FrmSQJXZ *form() const { return ui.get(); }
    RateSearchFrame *searchFrame() const;
    spread::SpreadGrid *g1() const;

private:
    std::unique_ptr<Ui::FrmSQJXZ> ui;
    bool m_canWrite = false;
};

} // namespace vt::rates
