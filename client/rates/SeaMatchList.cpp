/*
 * Offers database matches under a name box while the user types. Each edit runs refresh(), which
 * empties the model, queries the table of the list's kind by prefix and opens the completer's
 * popup; picking an entry runs take(), which fills both boxes from that model row. An item
 * displays the code and both names, and carries the two values to be taken under roles of its own.
 * The model holds just the last query's rows, so a row number is good only until the next refresh.
 */
#include "client/rates/SeaMatchList.h"

#include "client/core/LoginSession.h"
#include "platform/ui/Messages.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QStandardItemModel>

namespace vt::rates {

namespace {

constexpr int kCodeRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;

// Typed text as the start of a LIKE pattern: its wildcards match themselves.
QString matchPrefix(const QString &text)
{
    QString escaped = text;
    // The backslash goes first; later it would double the ones added for % and _. Typing 5%_a
    // gives the pattern 5\%\_a%.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped + QLatin1Char('%');
}

} // namespace

SeaMatchList::SeaMatchList(QLineEdit *nameBox, QLineEdit *codeBox, Kind kind, QObject *parent)
    : QObject(parent), m_name(nameBox), m_code(codeBox), m_kind(kind)
{
    m_model = new QStandardItemModel(this);
    m_completer = new QCompleter(m_model, this);
    // The query has already chosen the rows. The completer's own filter would compare only the
    // kNameRole text and drop rows found by code or Chinese name.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCompletionRole(kNameRole);
    m_completer->setMaxVisibleItems(12);
    nameBox->setCompleter(m_completer);
    // textEdited is sent for typing but not for setText(), so the fill in take() starts no new
    // search.
    connect(nameBox, &QLineEdit::textEdited, this, &SeaMatchList::refresh);
    // Unfiltered, the popup has the model's rows in the model's order, so its row number serves
    // for m_model too.
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &index) { take(index.row()); });
}

int SeaMatchList::rowCount() const { return m_model->rowCount(); }

void SeaMatchList::refresh(const QString &typed)
{
    // Cleared before the checks, so blank text or a closed connection leaves no old rows for
    // take().
    m_model->clear();
    const QString t = typed.trimmed();
    if (t.isEmpty() || !core::IsConnected())
        return;
    const QString p = matchPrefix(t);
    QString sql;
    QVariantList params;
    switch (m_kind) {
    case Ports:
        sql = QStringLiteral("SELECT portid, ename, cname FROM inf_port WHERE portid LIKE ? ESCAPE '\\' "
                             "OR ename LIKE ? ESCAPE '\\' OR cname LIKE ? ESCAPE '\\' ORDER BY portid LIMIT 50");
        params = {p, p, p};
        break;
    case CustomersByCode:
        sql = QStringLiteral("SELECT khbm, ywqc, zwqc FROM d_khzb WHERE khbm LIKE ? ESCAPE '\\' ORDER BY khbm LIMIT 50");
        params = {p};
        break;
    case Customers:
        sql = QStringLiteral("SELECT khbm, ywqc, zwqc FROM d_khzb WHERE khbm LIKE ? ESCAPE '\\' "
                             "OR zwqc LIKE ? ESCAPE '\\' OR ywqc LIKE ? ESCAPE '\\' ORDER BY khbm LIMIT 50");
        params = {p, p, p};
        break;
    case Lanes:
        sql = QStringLiteral("SELECT lineid, ename, cname FROM inf_lane WHERE lineid LIKE ? ESCAPE '\\' "
                             "OR ename LIKE ? ESCAPE '\\' OR cname LIKE ? ESCAPE '\\' ORDER BY lineid LIMIT 50");
        params = {p, p, p};
        break;
    }
    auto rs = core::Db().query(sql, params);
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
        return;
    }
    for (int r = 0; r < rs->recordCount(); ++r) {
        const QString code = rs->at(r, 0).toString().trimmed();
        const QString english = rs->at(r, 1).toString();
        const QString chinese = rs->at(r, 2).toString();
        auto *item = new QStandardItem(code + QStringLiteral("  ") + english + QStringLiteral("  ") + chinese);
        item->setData(code, kCodeRole);
        // The box takes the English full name, or the code when there is none.
        item->setData(english.trimmed().isEmpty() ? code : english, kNameRole);
        m_model->appendRow(item);
    }
    // m_name turns null when the box is destroyed. A box that is not visible gets its rows without
    // a popup.
    if (m_model->rowCount() > 0 && m_name && m_name->isVisible())
        m_completer->complete();
}

void SeaMatchList::take(int row)
{
    if (row < 0 || row >= m_model->rowCount() || !m_name || !m_code)
        return;
    const QStandardItem *item = m_model->item(row);
    m_name->setText(item->data(kNameRole).toString());
    m_code->setText(item->data(kCodeRole).toString());
    if (m_completer->popup())
        m_completer->popup()->hide();
}

} // namespace vt::rates
