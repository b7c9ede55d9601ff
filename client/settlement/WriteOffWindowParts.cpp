// The write-off windows' shared pieces (see WriteOffWindowParts.h) and the
// colour of a workbench row.
#include "client/settlement/WriteOffWindows.h"
#include "client/settlement/WriteOffWindowParts.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/CustomerLookups.h"
#include "client/core/ComboFillers.h"
#include "client/core/DbRoutines.h"
#include "client/core/ErrorReport.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Numbers.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/FeeRecords.h"
#include "client/grid/GridExport.h"
#include "client/grid/ListLoader.h"
#include "client/grid/frmSearchSmall.h"
#include "client/listsettings/FrmListSet.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/SettlementLookups.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"


#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vt::settlement {

void woWarn(const QString &text, ui::Icon icon) { ui::showMessage(text, icon, kWoTip); }

// The question of a run whose fees are not all the receipt's party's:
// false when the clerk says No (error empty) or the parties cannot be read
// (error set).
bool woAcceptOtherPartyFees(const std::vector<WriteOffLineInput> &lines, const QString &party, QString *error)
{
    QString readError;
    const QString others = OtherPartyFees(lines, party, &readError);
    if (!readError.isEmpty()) {
        *error = readError;
        return false;
    }
    if (others.isEmpty())
        return true;
    ui::Message question;
    question.text = QStringLiteral("收支的结算单位为：%1 %2\n以下费用属于其他结算单位：\n%3\n"
                                   "确定用该结算单位的收支核销这些费用吗？")
                        .arg(party.trimmed(), basedata::GetActorCNameByID(party.trimmed()), others);
    question.icon = ui::Icon::Question;
    question.title = kWoTip;
    question.buttons = ui::Buttons::YesNo;
    question.defaultNo = true;
    return ui::showMessage(question) == ui::Answer::Yes;
}

// Cancelling write-off lines reopens fees: asked first.
bool woAskCancel(int lines)
{
    return ui::showMessage(QStringLiteral("确定要取消所选的 %1 条核销记录吗？取消后相关费用将重新变为未核销。").arg(lines),
                           ui::Icon::Question, kWoTip, ui::Buttons::YesNo)
        == ui::Answer::Yes;
}

QDate woFirstOfMonth(const QDate &d) { return QDate(d.year(), d.month(), 1); }

QDateEdit *woDateBox(QWidget *parent, const QDate &d)
{
    auto *e = new QDateEdit(d, parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

QPushButton *woButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The window's command buttons, to the right.
QHBoxLayout *woButtonRow(std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QWidget *w : widgets)
        row->addWidget(w);
    return row;
}

// " AND expr ILIKE ?" with % and _ of the text taken literally.
void woAddContains(grid::ListFilter &f, const QString &expr, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    QString escaped = t;
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    f.sql += QStringLiteral(" AND %1 ILIKE ?").arg(expr);
    f.values << QStringLiteral("%") + escaped + QStringLiteral("%");
}

void woAddEquals(grid::ListFilter &f, const QString &expr, const QString &value)
{
    if (value.trimmed().isEmpty())
        return;
    f.sql += QStringLiteral(" AND %1 = ?").arg(expr);
    f.values << value.trimmed();
}

void woLockAll(spread::SpreadGrid *g)
{
    for (int c = 1; c <= g->MaxCols(); ++c)
        g->setColLocked(c, true);
}

// The receipt or payment of that number (none when it is missing); a failed
// read is shown and returns false.
bool woReadIncome(const QString &aid, Bus_Income::Collection &coll)
{
    Bus_Income loader;
    IncomeFilter f;
    f.aid = aid;
    if (loader.GetBus_Income(coll, f))
        return true;
    core::ShowRecordError(loader);
    return false;
}

QColor WriteOffColourValue(WriteOffColour colour, const QColor &window)
{
    switch (colour) {
    case WriteOffColour::Red:
        return QColor(255, 0, 0);
    case WriteOffColour::Green:
        return QColor(128, 255, 128);
    case WriteOffColour::Yellow:
        return QColor(255, 255, 128);
    case WriteOffColour::Window:
    case WriteOffColour::Unchanged:
        break;
    }
    return window;
}

} // namespace vt::settlement
