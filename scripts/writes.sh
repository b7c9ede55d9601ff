#!/usr/bin/env bash
# Writes the table of docs/writes.md: every statement of client/, designer/,
# serverset/ and settingslibs/ that changes a stored row, read from the source,
# each with the guard its function's own text shows. The prose above "## The
# writes" is kept as it is. Run it after adding or moving a write; with
# --check it changes nothing and fails when the file is not what it would
# write, or when a write by key is not named in "Writes by key, read one by
# one" (a write nobody has classified). The check reads the table without its
# line numbers, which move with every edit.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exec python3 - "$root" "$@" <<'PY'
import os, re, sys

root = sys.argv[1]
check = '--check' in sys.argv[2:]
doc_path = os.path.join(root, 'docs', 'writes.md')
folders = ['client', 'designer', 'serverset', 'settingslibs']

CALLS = ['ObjToDb', 'Insert', 'InsertAll', 'UpdateWhere', 'DeleteByID', 'DeleteWhere', 'UpdateLoadedRows',
         'DeleteLoadedRows', 'SaveGridLines', 'SaveLoadedValues', 'RemoveLoadedRow', 'insertObject', 'updateObject']
LOADED = {'UpdateLoadedRows', 'DeleteLoadedRows', 'SaveGridLines', 'SaveLoadedValues', 'RemoveLoadedRow'}
call_re = re.compile(r'(?:(\w+)\s*(?:\.|->)|core::|\b)(' + '|'.join(CALLS) + r')\s*\(')
decl_re = re.compile(r'^\s*(?:static\s+|virtual\s+|inline\s+)*(?:bool|void|int|auto)\s+(?:\w+::)*(' + '|'.join(CALLS) + r')\s*\(')
sql_re = re.compile(r'\b(INSERT\s+INTO\s+([\w%]+)|UPDATE\s+(?:ONLY\s+)?([\w%]+)\s+SET\b|DELETE\s+FROM\s+([\w%]+))')
func_re = re.compile(r'^(?!\s)(?!//|/\*|\*)(?!(?:if|for|while|switch|return|namespace|class|struct|using|static_assert|template|typedef|enum|#)\b)'
                     r'[^;=()]*?\b((?:\w+::)*~?\w+)\s*\((?!.*;\s*$)')
table_def_re = re.compile(r'(?:TableDef|core::TableDef)\s+def\s*\(\s*"(\w+)"')
class_of_table_re = re.compile(r'const\s+(?:core::)?TableDef\s*&\s*(\w+)::Table\(\)')

LOCK = re.compile(r'FOR UPDATE|FOR SHARE|pg_advisory_xact_lock|\b[Ll]ock\w*\(|\bHold\(|'
                  r'RemoveLoadedRow\(|DeleteLoadedLine\(')
STATE = re.compile(r'checkStoredRow|checkStoredDelete|ChkWhetherCan|kDeletedElsewhere|已被其他用户删除|已作废|已经作废|'
                   r'已审核|已经审核|已确认|已经确认|已经删除|已不存在')
# A statement that writes only rows in a state: a flag in its condition.
STATE_SQL = re.compile(r'\bWHERE\b.*\b(?:\w*flag|bauditing|sc|sh|zf|nullity|yx|state)\s*(?:=|<>)\s*(?:\d|\?|\')',
                       re.I | re.S)
RIGHTS = re.compile(r'CheckCmdRight|checkStored[A-Z]')


def sources():
    for folder in folders:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if name.endswith('.cpp') or name.endswith('.h'):
                    yield os.path.join(dirpath, name)


def strip_comment(line):
    # A comment after code; string literals keep their "//".
    out, quote = [], False
    i = 0
    while i < len(line):
        c = line[i]
        if c == '"' and (i == 0 or line[i - 1] != '\\'):
            quote = not quote
        if not quote and line.startswith('//', i):
            break
        out.append(c)
        i += 1
    return ''.join(out)


# The table of each record class, from its Table() definition.
tables = {}
for path in sources():
    text = open(path, encoding='utf-8').read()
    for m in class_of_table_re.finditer(text):
        d = table_def_re.search(text, m.end(), m.end() + 400)
        if d:
            tables[m.group(1)] = d.group(1)


def functions(lines):
    # (start, end, name) of each function defined at the file's left edge,
    # its body to the brace that closes it.
    out, i = [], 0
    while i < len(lines):
        m = func_re.match(lines[i])
        macro = re.match(r'^[A-Z_][A-Z0-9_]*\(', lines[i])  # VT_REGISTER_... and the like
        if m and not macro and not lines[i].rstrip().endswith(';'):
            j = i
            while j < len(lines) and j < i + 8 and '{' not in lines[j] and not lines[j].rstrip().endswith(';'):
                j += 1
            if j < len(lines) and '{' in lines[j]:
                depth, k = 0, j
                while k < len(lines):
                    code = re.sub(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'', '', strip_comment(lines[k]))
                    depth += code.count('{') - code.count('}')
                    if depth <= 0 and k >= j:
                        break
                    k += 1
                out.append((i, min(k, len(lines) - 1), m.group(1)))
                i = k + 1
                continue
        i += 1
    return out


def receiver_table(var, body, cls):
    if not var or var == 'this':
        return tables.get(cls.split('::')[-1], cls.split('::')[-1] if cls else '?')
    m = re.search(r'\b([A-Z]\w*(?:::\w+)*)(?:<[^>]*>)?\s+' + re.escape(var) + r'\b', body)
    if m:
        name = m.group(1).split('::')[-1]
        return tables.get(name, name)
    return '?'


def guard(kind, call_text, body, statement=''):
    if kind in LOADED or (kind == 'ObjToDb' and ',' in call_text):
        return 'loaded copy'
    if kind == 'ObjToDb':
        return 'loaded copy (its own); a new row is inserted, a stored key refused'
    if kind == 'updateObject':
        return 'loaded copy'
    if kind in ('Insert', 'InsertAll', 'INSERT', 'insertObject'):
        return 'insert: new row, a stored key refused'
    found = [n for n, r in (('lock', LOCK), ('state check', STATE), ('rights', RIGHTS)) if r.search(body)]
    if 'state check' not in found and STATE_SQL.search(statement):
        found.insert(1 if 'lock' in found else 0, 'state check')
    return ' + '.join(found) if found else 'by key'


rows = []
for path in sources():
    rel = os.path.relpath(path, root)
    lines = open(path, encoding='utf-8').read().split('\n')
    for start, end, name in functions(lines):
        body = '\n'.join(strip_comment(l) for l in lines[start:end + 1])
        cls = name.rsplit('::', 1)[0] if '::' in name else ''
        for n in range(start, end + 1):
            line = strip_comment(lines[n])
            if n == start:
                # A class's own write (an override of a record write) is a
                # write of its table.
                short = name.split('::')[-1]
                if short in CALLS and cls:
                    rows.append((rel, n + 1, name, short, receiver_table('', body, cls), guard(short, '', body)))
                if '{' not in line:
                    continue
                line = line[line.index('{'):]  # a body on the same line
            if line.lstrip().startswith('*') or decl_re.match(line):
                continue
            for m in call_re.finditer(line):
                args = line[m.end():]
                rows.append((rel, n + 1, name, m.group(2), receiver_table(m.group(1), body, cls),
                             guard(m.group(2), args, body)))
            for m in sql_re.finditer(line):
                if '"' not in line[:m.start()]:
                    continue
                verb = m.group(1).split()[0].upper()
                table = m.group(2) or m.group(3) or m.group(4)
                table = '(a table named by the caller)' if '%' in table else table
                statement = line[m.start():] + ' '.join(strip_comment(l) for l in lines[n + 1:n + 3])
                rows.append((rel, n + 1, name, verb, table, guard(verb, '', body, statement.split(';')[0])))

doc = open(doc_path, encoding='utf-8').read()
head = doc.split('\n## The writes\n')[0]
# The functions whose writes by key were read one by one.
review = head.split('## Writes by key, read one by one')[-1].split('\n## ')[0]
reviewed = set()
for token in re.findall(r'`([^`]+)`', review):
    parts = token.split('/')
    cls = parts[0].rsplit('::', 1)[0] if '::' in parts[0] else ''
    for p in parts:
        p = p.strip().rstrip('()')
        if '::' not in p and cls:
            p = cls + '::' + p
        reviewed.add(p)
        reviewed.add(p.split('::')[-1] if '::' not in token else p)


def is_reviewed(func):
    # A function named in the review, or a class named whole.
    short = func.split('::')[-1]
    cls = func.rsplit('::', 1)[0] if '::' in func else ''
    return func in reviewed or short in reviewed or (cls and cls.split('::')[-1] in reviewed)

unclassified = [r for r in rows if r[5] == 'by key' and not is_reviewed(r[2])]

counts = {}
for r in rows:
    key = 'loaded copy' if r[5].startswith('loaded copy') else r[5]
    counts[key] = counts.get(key, 0) + 1
out = [head.rstrip('\n'), '', '## The writes', '',
       '%d writes in %d functions, as scripts/writes.sh reads them from the source; by guard:' %
       (len(rows), len({(r[0], r[2]) for r in rows})), '', '| guard | writes |', '|---|---|']
for key, n in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0])):
    out.append('| %s | %d |' % (key, n))
out += ['', '| file | function | write | table | guard |', '|---|---|---|---|---|']
for r in rows:
    out.append('| %s:%d | `%s` | %s | %s | %s |' % r)
text = '\n'.join(out) + '\n'

failed = False
if unclassified:
    failed = True
    sys.stderr.write('Writes by key that "Writes by key, read one by one" does not name:\n')
    for r in unclassified:
        sys.stderr.write('  %s:%d %s %s %s\n' % r[:5])

def without_lines(t):
    # Lines move with every edit of a file: the check compares the writes.
    return re.sub(r'^(\| [^|:]+):\d+ \|', r'\1 |', t, flags=re.M)


if check:
    if without_lines(text) != without_lines(doc):
        failed = True
        sys.stderr.write('docs/writes.md is not what the source gives: run bash scripts/writes.sh and commit it.\n')
    if not failed:
        print('docs/writes.md lists every write of the source, each classified.')
else:
    open(doc_path, 'w', encoding='utf-8').write(text)
    print('Wrote docs/writes.md (%d writes).' % len(rows))
sys.exit(1 if failed else 0)
PY
