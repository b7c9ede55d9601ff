#pragma once
// The template-path file: table WJLJ (LJLX kind of root, LJ chosen folder)
// in DYMBLJ.db of the data folder. The print designer's folder settings
// write it; the client only reads the first row.
#include <QString>
#include <optional>

namespace vt::localstore {

struct TemplatePathRow {
    std::optional<int> kind;    // LJLX; empty when Null
    std::optional<QString> path; // LJ; empty when Null
};

class TemplatePathFile {
public:
    static QString defaultPath();
    explicit TemplatePathFile(QString path = defaultPath());

    const QString &path() const { return m_path; }

    // The first row; nullopt in *row when the table holds none or the file
    // does not exist yet. False with a reason when the file cannot be read.
    bool readFirst(std::optional<TemplatePathRow> *row, QString *error) const;
    // Replaces the rows by one (the designer's settings and tests).
    bool write(const TemplatePathRow &row, QString *error);

private:
    QString m_path;
};

} // namespace vt::localstore
