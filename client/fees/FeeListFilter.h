#pragma once
// The conditions of the fee list windows, built from the boxes the user
// filled: fixed SQL fragments with "?" placeholders and their values. A
// column name comes only from the window's code, never from the user.
#include "client/grid/ListLoader.h"

#include <QDate>
#include <QString>

namespace vt::fees {

class FeeListFilter {
public:
    // column LIKE '%text%' (the text's wildcards match themselves).
    void contains(const char *column, const QString &text);
    // column = value.
    void equals(const char *column, const QString &value);
    // from <= column <= to, only when both are filled.
    void between(const char *column, const QString &from, const QString &to);
    // column >= / <= an amount; a bound that is no number adds nothing.
    void amountFrom(const char *column, const QString &text);
    void amountTo(const char *column, const QString &text);
    // The days from .. to, both whole: from <= column < the day after to.
    void days(const char *column, const QDate &from, const QDate &to);
    // A fixed condition without values (" AND ..." added in front).
    void raw(const QString &condition);

    const grid::ListFilter &filter() const { return m_filter; }

private:
    grid::ListFilter m_filter;
};

} // namespace vt::fees
