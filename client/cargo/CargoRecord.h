#pragma once
// What the cargo record classes (booking notes, stuffing notices, warehouse
// receipts, stuffing records, warehouse releases) share beyond the record
// pattern: a save that rewrites every column of an existing row, deletes and
// loads by whichever of their conditions are given, date values kept in one
// form the server reads, and the call of a status function.
//
// Their statements take part in the caller's transaction; none opens one.
#include "client/core/Record.h"

#include <initializer_list>
#include <optional>
#include <utility>

namespace vt::cargo {

// A key of several parts as one collection key. Each part carries its
// length, so ("A1", "B") and ("A", "1B") stay two keys; letter case is
// ignored, as keys compare in the database.
QString tupleKey(const QStringList &parts);

// The conditions of a load: equalities and date ranges in the order added.
// A filter counts when it is not blank and is bound as given; a filter of a
// number or date column that is no number or date is refused with the
// column's message instead of reaching the server.
class CargoQuery {
public:
    explicit CargoQuery(const core::TableDef &def) : m_def(def) {}
    CargoQuery &equal(int column, const QString &filter);
    // Counts only when both bounds are dates.
    CargoQuery &dateRange(int column, const QString &from, const QString &to);
    core::SqlStatement statement() const;
    // The first refused filter's message; empty when every filter was usable.
    const QString &error() const { return m_error; }

private:
    const core::TableDef &m_def;
    QStringList m_conditions;
    QVariantList m_params;
    QString m_error;
};

class CargoRecord : public core::Record {
public:
    // Existence test by this object's key, then an insert of obj or an update
    // of every column of obj (its key too, so a save can renumber a row) where
    // the key is this object's. False on failure, the reason in lastError()
    // of both objects; false for an object of another class.
    bool ObjToDb(CargoRecord &obj);
    bool ObjToDb() { return ObjToDb(*this); }
    // The key column values one by one, in key order.
    QStringList keyParts() const;

protected:
    // newRowStatus: the status column that an insert always writes as 0,
    // whatever the object holds; -1 for a table without one.
    explicit CargoRecord(const core::TableDef &def, int newRowStatus = -1)
        : Record(def), m_newRowStatus(newRowStatus)
    {
    }
    // Dates are kept as yyyy-MM-dd[ HH:mm:ss], the form the server reads,
    // whichever form they were typed in.
    void storeValue(int column, QString &value) override;
    // Deletes (or flags deleted) the rows whose columns equal the non-blank
    // values; with every value blank runs nothing and gives false.
    bool deleteWhere(std::initializer_list<std::pair<int, QString>> conditions);
    // Loads the rows of the query into coll, keyed by the key columns run
    // together; a refused filter loads nothing.
    template <class T>
    bool loadQuery(core::RecordCollection<T> &coll, const CargoQuery &q)
    {
        if (!q.error().isEmpty()) {
            coll.clear();
            setError(QStringLiteral("22P02"), q.error());
            return false;
        }
        return loadInto(coll, q.statement());
    }
    // The same keyed by the tuple of the key columns (see tupleKey).
    template <class T>
    bool loadQueryByKeyParts(core::RecordCollection<T> &coll, const CargoQuery &q)
    {
        coll.clear();
        std::optional<db::Recordset> rs = openQuery(q);
        if (!rs)
            return false;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            T obj;
            obj.Db2Obj(*rs);
            if (!coll.add(tupleKey(obj.keyParts()), obj)) {
                setError(QStringLiteral("23505"), QStringLiteral("关键字重复: ") + obj.keyParts().join(QStringLiteral(" / ")));
                return false;
            }
        }
        return true;
    }
    // Runs the server's status function for one number; false on failure,
    // the reason in lastError(). Within the caller's transaction, if any.
    bool runStatusFunction(const char *function, const QString &number);

private:
    // The rows of the query; nullopt on a refused filter or a failure (the
    // reason in lastError()). No row raises NoData.
    std::optional<db::Recordset> openQuery(const CargoQuery &q);

    int m_newRowStatus = -1;
};

} // namespace vt::cargo
