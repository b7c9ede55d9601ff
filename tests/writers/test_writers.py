#!/usr/bin/env python3
"""scripts/writers.py on a small source tree: the writes and writing windows
it must find wherever the code stands (an inline or indented definition in a
header, a routine of a record's base, a statement whose table the caller
names, a window under designer/), and a same-named routine of another class
it must not take for a write."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts'))
import writers  # noqa: E402

FILES = {
    'client/rates/Rows.h': '''
#pragma once
namespace vt::rates {

class RowBase : public core::Record {
protected:
    template <class T>
    bool insertCopy(T &row)
    {
        if (!row.Insert())
            return false;
        return true;
    }
};

class RateRow : public RowBase {
public:
    static const core::TableDef &Table();
    bool NewSave();
    bool Touch(const QString &table) {
        return core::Db().execute(QStringLiteral("UPDATE %1 SET xgsj = now()").arg(table));
    }
};

} // namespace vt::rates
''',
    'client/rates/Rows.cpp': '''
namespace vt::rates {

const core::TableDef &RateRow::Table()
{
    static const core::TableDef def("rate_rows", Columns);
    return def;
}

    bool RateRow::NewSave()
    {
        RateRow row = *this;
        return insertCopy(row);
    }

} // namespace vt::rates
''',
    'client/rates/RateWindow.h': '''
class RateWindow : public QDialog {
    Q_OBJECT
public:
    void save() { m_row.NewSave(); }
    void reload() { m_list.clear(); }
private:
    RateRow m_row;
    QStringList m_list;
};
class Looker : public QDialog {
public:
    void look() { m_other.NewSave(); }
private:
    Unrelated m_other;
};
''',
    'client/rates/Unrelated.h': '''
class Unrelated {
public:
    bool NewSave() { return true; }
};
''',
    'designer/Canvas.h': '''
class Canvas : public QWidget {
public:
    void keep(const QString &table) { RateRow().Touch(table); m_row.Touch(table); }
private:
    RateRow m_row;
};
''',
}


def main():
    failed = []
    with tempfile.TemporaryDirectory() as root:
        for rel, text in FILES.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        src = writers.Source(root)
        rows = {(r[2], r[3], r[4]) for r in src.writes()}
        for want in [('RowBase::insertCopy', 'Insert', '?'),
                     ('RateRow::NewSave', 'insertCopy → Insert', 'rate_rows'),
                     ('RateRow::Touch', 'UPDATE', '(a table named by the caller)')]:
            if want not in rows:
                failed.append('write not found: %s %s %s' % want)
        windows = src.writing_windows()
        for cls in ('RateWindow', 'Canvas'):
            if cls not in windows:
                failed.append('writing window not found: ' + cls)
        if 'Looker' in windows:
            failed.append('Looker calls another class\'s NewSave, taken for a write: ' + windows['Looker'])
    for f in failed:
        print(f)
    print('FAIL' if failed else 'PASS')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
