/*
 * Collects the customer search inputs and turns them into SQL terms with bound values. 确认 builds
 * the condition, stores it in SQLString and marks Tag before the dialog closes; the opener then
 * reads both. Inputs left empty, unselected or at (全部) add no term, so an untouched form gives an
 * empty condition that narrows nothing.
 */
#include "client/basedata/frmActorSearch.h"
#include "ui_frmActorSearch.h"

#include "platform/db/LikePattern.h"

namespace vt::basedata {

frmActorSearch::frmActorSearch(QWidget *parent) : QDialog(parent), m_ui(new Ui::frmActorSearch)
{
    m_ui->setupUi(this);
    m_ui->CboWTKH->addItems({QStringLiteral("(全部)"), QStringLiteral("问题客户"), QStringLiteral("次要问题客户")});
    for (QComboBox *c : {m_ui->txtSH, m_ui->txtZF})
        c->addItems({QStringLiteral("(全部)"), QStringLiteral("是"), QStringLiteral("否")});
    m_ui->CboKHLX->addItems({QStringLiteral("(全部)"), QStringLiteral("委托单位"), QStringLiteral("收货人"),
                             QStringLiteral("航空公司"), QStringLiteral("海外代理"), QStringLiteral("其它")});
    // Adding items to an empty combo box selects the first one, so each box is set back to no
    // selection here.
    for (QComboBox *c : {m_ui->CboWTKH, m_ui->txtSH, m_ui->txtZF, m_ui->CboKHLX})
        c->setCurrentIndex(-1);
    connect(m_ui->CmdOK, &QPushButton::clicked, this, [this] {
        // Both members are set before accept(), so whoever reacts to the closing finds them
        // filled.
        SQLString = BuildCustomerSearchCondition();
        Tag = QStringLiteral("1");
        accept();
    });
    connect(m_ui->CmdCancel, &QPushButton::clicked, this, [this] {
        Tag = QStringLiteral("2");
        reject();
    });
}

frmActorSearch::~frmActorSearch() { delete m_ui; }

CustomerCondition frmActorSearch::BuildCustomerSearchCondition() const
{
    CustomerCondition c;
    const std::pair<QLineEdit *, const char *> boxes[] = {
        {m_ui->txtKHBM, "khbm"}, {m_ui->txtZWQC, "zwqc"}, {m_ui->TxtZWJC, "zwjc"}, {m_ui->txtYWQC, "ywqc"},
        {m_ui->txtYWJC, "ywjc"}, {m_ui->txtCZHM, "czhm"}, {m_ui->txtDHHM, "dhhm"}, {m_ui->txtDZYJ, "dzyj"}};
    for (const auto &[box, column] : boxes) {
        if (box->text().isEmpty())
            continue;
        // Column names come from the fixed table above and go into the text; typed values are only
        // bound. With khbm and dhhm filled the result is " AND d_khzb.khbm LIKE ? AND d_khzb.dhhm
        // LIKE ?" and two values in that order, so each term and its value must be added together.
        c.sql += QStringLiteral(" AND d_khzb.%1 LIKE ?").arg(QLatin1String(column));
        c.values << db::likeContains(box->text());
    }
    const auto yesNo = [&c](QComboBox *box, const char *column) {
        if (box->currentText() == u"是")
            c.sql += QStringLiteral(" AND d_khzb.%1 = 1").arg(QLatin1String(column));
        else if (box->currentText() == u"否")
            c.sql += QStringLiteral(" AND d_khzb.%1 = 0").arg(QLatin1String(column));
    };
    yesNo(m_ui->txtSH, "sh");
    yesNo(m_ui->txtZF, "sc");
    // The positions match the items of CboKHLX: index 2, 收货人, gives chkshr = 1. Index 0 is (全部)
    // and -1 no selection; the range test skips both, so the null entry is not read.
    static const char *const kinds[] = {nullptr, "chkwtdw", "chkshr", "chkhkgs", "chkhwdl", "chkqt"};
    const int kind = m_ui->CboKHLX->currentIndex();
    if (kind >= 1 && kind <= 5)
        c.sql += QStringLiteral(" AND d_khzb.%1 = 1").arg(QLatin1String(kinds[kind]));
    if (m_ui->CboWTKH->currentIndex() == 1)
        c.sql += QStringLiteral(" AND d_khzb.chkwtkh = 1");
    else if (m_ui->CboWTKH->currentIndex() == 2)
        c.sql += QStringLiteral(" AND d_khzb.chkcywtkh = 1");
    return c;
}

} // namespace vt::basedata
