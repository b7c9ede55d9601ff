#pragma once
// Every plan a session runs, nested statements included (the server's
// auto_explain, its reports sent to this client as notices), checked for
// reads that take a whole table growing with the office's work when the
// statement needs some rows of it, read the same rows once per row of
// another, or sort all of a list's rows for its first ones. Each fault names
// the statement and the step that ran it.
#include "platform/db/Connection.h"

#include <QHash>
#include <QJsonObject>
#include <QStringList>

namespace vt::test {

// The test's own statements (its fixtures and checks) run inside one: they
// are not the program's, and their plans are not checked.
class PlanQuiet {
public:
    PlanQuiet();
    ~PlanQuiet();
    PlanQuiet(const PlanQuiet &) = delete;
    PlanQuiet &operator=(const PlanQuiet &) = delete;
    static bool active();
};

class PlanWatch {
public:
    // The tables that grow with the office's work.
    static const QStringList &growingTables();
    // A table read whole counts from this many rows.
    static constexpr double kTableRows = 1000;

    ~PlanWatch();
    // Reports every plan of c's session (a superuser's, on a test
    // database) from now on; false with why.
    bool start(db::Connection &c, QString *why);
    // Stops reporting (the session's settings reset).
    // Stops watching c; a connection other than the one watched (the
    // session's link was replaced meanwhile, the watched one gone) is left.
    void stop(db::Connection &c);
    // The step that runs the next statements, named with their faults.
    void setPath(const QString &path) { m_path = path; }
    // Reads the growing tables' sizes as the server's statistics hold them.
    bool readTableRows(db::Connection &c, QString *why);
    // One report's text: "duration: … plan:" and the plan's JSON.
    void readReport(const QString &message);
    // The faults found since the last call, and how many plans were read.
    QStringList takeFaults();
    int plansRead() const { return m_plans; }

    // The faults of one plan (auto_explain's JSON object, analysed).
    static QStringList faultsIn(const QJsonObject &report, const QHash<QString, double> &tableRows);
    // The settings that make a session report its plans.
    static QStringList settings();

private:
    db::Connection *m_connection = nullptr;
    void *m_before = nullptr; // the session's notice receiver before start()
    QHash<QString, double> m_rows;
    QString m_path;
    QStringList m_faults;
    int m_plans = 0;
};

} // namespace vt::test
