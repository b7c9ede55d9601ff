#pragma once
// What the write-off windows share inside this folder: their messages'
// title and texts, the layouts of the receipt lists, small builders of
// buttons and boxes, list conditions, and the questions they ask.
#include "client/grid/ListLoader.h"
#include "client/settlement/IncomeRecords.h"
#include "client/settlement/WriteOffRoutines.h"
#include "platform/ui/Messages.h"

#include <QDate>
#include <initializer_list>
#include <vector>

class QDateEdit;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace vt::spread {
class SpreadGrid;
}
namespace vt::core {
struct ShownRow;
}

namespace vt::settlement {

inline const QString kWoTip = QStringLiteral("提示");
inline const QString kWoAmountRule = QStringLiteral("您所输入的实际输支金额必须是数量,且必须大于摊销金额!");
inline const QString kWoReceiptListLayout = QStringLiteral("frmIncome_Grid1");
inline const QString kWoReceiptPickerLayout = QStringLiteral("frmExpenseAmortizeIncomeSelect");

void woWarn(const QString &text, ui::Icon icon = ui::Icon::Warning);
// The question of a run whose fees are not all the receipt's party's:
// false when the clerk says No (error empty) or the parties cannot be read
// (error set).
bool woAcceptOtherPartyFees(const std::vector<WriteOffLineInput> &lines, const QString &party, QString *error);
// Cancelling write-off lines reopens fees: asked first.
bool woAskCancel(int lines);
QDate woFirstOfMonth(const QDate &d);
QDateEdit *woDateBox(QWidget *parent, const QDate &d);
QPushButton *woButton(QWidget *parent, const char *name, const QString &caption);
// The window's command buttons, to the right.
QHBoxLayout *woButtonRow(std::initializer_list<QWidget *> widgets);
// " AND expr ILIKE ?" with % and _ of the text taken literally.
void woAddContains(grid::ListFilter &f, const QString &expr, const QString &text);
void woAddEquals(grid::ListFilter &f, const QString &expr, const QString &value);
void woLockAll(spread::SpreadGrid *g);
// The receipt or payment of that number (none when it is missing); a failed
// read is shown and returns false.
bool woReadIncome(const QString &aid, Bus_Income::Collection &coll);
// A write-off line as a history grid shows it (its columns as the grid's
// list reads them), for 取消核销 on it.
core::ShownRow shownWriteOffLine(spread::SpreadGrid *grid, int row, const std::vector<grid::ListColumn> &columns,
                                 const QString &aid);

} // namespace vt::settlement
