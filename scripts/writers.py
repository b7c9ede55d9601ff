#!/usr/bin/env python3
"""The one reader of who writes: every function of the C++ source (defined at
a file's left edge, indented in a namespace, or inline in a class body of a
header), the writes each holds, and the window classes whose code writes,
directly or through a routine that writes.

  writers.py writes [--check] [--root DIR]   docs/writes.md's table (see scripts/writes.sh)
  writers.py windows [--root DIR]            the writing window classes, one a line:
                                             class <TAB> file function
  writers.py functions FILE...               every function found, one a line (for a look)

scripts/writes.sh and the two-desk harness (tst_windowdesks) both read the
source through this file, so a write one of them finds the other finds too.
"""
import os
import re
import sys

FOLDERS = ['client', 'designer', 'serverset', 'settingslibs']

# The record layer's writes.
CALLS = ['ObjToDb', 'Insert', 'InsertAll', 'UpdateWhere', 'DeleteByID', 'DeleteWhere', 'UpdateLoadedRows',
         'DeleteLoadedRows', 'SaveGridLines', 'SaveLoadedValues', 'RemoveLoadedRow', 'insertObject', 'updateObject']
LOADED = {'UpdateLoadedRows', 'DeleteLoadedRows', 'SaveGridLines', 'SaveLoadedValues', 'RemoveLoadedRow'}
call_re = re.compile(r'(?:(\w+)\s*(?:\.|->)|core::|\b)(' + '|'.join(CALLS) + r')\s*\(')
decl_re = re.compile(r'^\s*(?:static\s+|virtual\s+|inline\s+)*(?:bool|void|int|auto)\s+(?:\w+::)*(' + '|'.join(CALLS) +
                     r')\s*\(')
# A statement's own write; the table may be a placeholder (%1) filled by the caller.
sql_re = re.compile(r'\b(INSERT\s+INTO\s+([\w%]+)|UPDATE\s+(?:ONLY\s+)?([\w%]+)\s+SET\b|DELETE\s+FROM\s+([\w%]+))')
table_def_re = re.compile(r'(?:TableDef|core::TableDef)\s+def\s*\(\s*"(\w+)"')
class_of_table_re = re.compile(r'const\s+(?:core::)?TableDef\s*&\s*(\w+)::Table\(\)')

LOCK = re.compile(r'FOR UPDATE|FOR SHARE|pg_advisory_xact_lock|PressOnShownRows?\(|CheckShownRow\(|\b[Ll]ock\w*\(|\bHold\(|'
                  r'RemoveLoadedRow\(|DeleteLoadedLine\(')
STATE = re.compile(r'checkStoredRow|checkStoredDelete|ChkWhetherCan|kDeletedElsewhere|已被其他用户删除|已作废|已经作废|'
                   r'已审核|已经审核|已确认|已经确认|已经删除|已不存在')
# A statement that writes only rows in a state: a flag in its condition.
STATE_SQL = re.compile(r'\bWHERE\b.*\b(?:\w*flag|bauditing|sc|sh|zf|nullity|yx|state)\s*(?:=|<>)\s*(?:\d|\?|\')',
                       re.I | re.S)
RIGHTS = re.compile(r'CheckCmdRight|checkStored[A-Z]')

WINDOW_BASES = {'QWidget', 'QDialog', 'QMainWindow', 'QFrame'}
# Write routines that keep a setting rather than a clerk's row: the signed-in
# user's grid layout (the workstation's local layout file too), a query's
# chosen date criterion.
SETTING_CLASSES = {'LocalGridLayout'}
SETTING_WRITES = {'SaveColumnWidth', 'SortAndKeepWidths', 'SaveExpenseHistoryDate', 'SaveInvoiceSearchDate',
                  'SaveInvoiceExpenseSelectDate', 'SaveInvoiceExpenseSelect1Date', 'SaveInvoiceExpenseSelect2Date'}

KEYWORDS = {'if', 'for', 'while', 'switch', 'catch', 'return', 'sizeof', 'decltype', 'alignas', 'alignof', 'noexcept',
            'static_assert', 'new', 'delete', 'throw', 'do', 'else', 'try', 'requires', 'co_return', 'typeid'}
TRAILER = re.compile(r'^(?:\s|const\b|override\b|final\b|volatile\b|mutable\b|noexcept\b(?:\([^)]*\))?|&&?|'
                     r'->\s*[\w:<>,\s*&]+)*$')


class Function:
    __slots__ = ('file', 'cls', 'name', 'start', 'end', 'body')

    def __init__(self, file, cls, name, start, end, body):
        self.file, self.cls, self.name, self.start, self.end, self.body = file, cls, name, start, end, body

    @property
    def qualified(self):
        return self.cls + '::' + self.name if self.cls else self.name


def blank_literals(text):
    """The text with comments and the insides of string and character
    literals blanked (newlines kept), so that braces and parentheses in them
    do not count."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            close = ')' + m.group(1) + '"'
            j = text.find(close, i + m.end())
            j = n if j < 0 else j + len(close)
            out.append('"' + re.sub(r'[^\n]', ' ', text[i + 1:j - 1]) + '"')
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and (text[i - 1].isalnum()) and text[i - 1] not in 'uUL')):
            # A quote; a digit separator (1'000) is not one.
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            j = min(j, n - 1)
            out.append(c + re.sub(r'[^\n]', ' ', text[i + 1:j]) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def paren_groups(header):
    """(start, end) of each parenthesised group at the header's top level."""
    groups, depth, start = [], 0, 0
    for k, c in enumerate(header):
        if c == '(':
            if depth == 0:
                start = k
            depth += 1
        elif c == ')' and depth:
            depth -= 1
            if depth == 0:
                groups.append((start, k + 1))
    return groups


def function_name(header):
    """The (possibly qualified) name a function definition's header defines,
    or None when the header opens no function (a class, a lambda, a block, an
    initializer)."""
    header = re.sub(r'^\s*#.*$', '', header, flags=re.M)
    header = re.sub(r'\b(?:public|protected|private|signals|Q_SIGNALS|public\s+slots|private\s+slots|'
                    r'protected\s+slots|Q_SLOTS)\s*:(?!:)', ' ', header)
    for start, end in paren_groups(header):
        trailer = header[end:]
        init = re.match(r'\s*:(?!:)', trailer)
        if not (TRAILER.match(trailer) or init):
            continue
        before = header[:start]
        m = re.search(r'((?:\w+\s*::\s*)*~?\w+|operator\s*[^\w\s(]+|operator\s+\w+)\s*$', before)
        if not m:
            return None
        name = re.sub(r'\s+', '', m.group(1))
        if name.split('::')[-1] in KEYWORDS:
            return None
        rest = before[:m.start()]
        # An initializer (x = ...(...) {) or a call's argument is no definition.
        if re.search(r'[=,(]\s*$', rest) or '=' in re.sub(r'<[^<>]*>', '', rest):
            return None
        return name
    return None


def class_header(header):
    """(name, bases text) when the header opens a class or struct body."""
    h = re.sub(r'^\s*#.*$', '', header, flags=re.M).strip()
    h = re.sub(r'^template\s*<.*?>\s*', '', h, flags=re.S)
    m = re.match(r'(?:\w+\s+)*?(?:class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?(?:\w+\s+)?(\w+)\s*(?:final\s*)?'
                 r'(?::(?!:)\s*(.*))?$', h, re.S)
    if not m or re.match(r'(?:\w+\s+)*?enum\b', h):
        return None
    return m.group(1), m.group(2) or ''


def parse(path, rel):
    """The functions of one file and the classes it declares (name -> bases)."""
    text = open(path, encoding='utf-8').read()
    code = blank_literals(text)
    line_at = [0] * (len(code) + 1)
    ln = 1
    for k, c in enumerate(code):
        line_at[k] = ln
        if c == '\n':
            ln += 1
    line_at[len(code)] = ln
    lines = text.split('\n')
    functions, classes = [], {}
    # The scopes: ('ns'|'class'|'block', name); a function's body is read whole.
    stack = []
    class_open, bodies = [], {}
    stmt = 0
    i, n = 0, len(code)
    while i < n:
        c = code[i]
        if c in ';':
            stmt = i + 1
        elif c == '}':
            if stack and stack.pop()[0] == 'class' and class_open:
                name, at = class_open.pop()
                bodies[name] = bodies.get(name, '') + code[at:i]
            stmt = i + 1
        elif c == '{':
            header = code[stmt:i]
            inside_class = [s[1] for s in stack if s[0] == 'class']
            cls_h = class_header(header)
            if re.match(r'\s*(?:inline\s+)?namespace\b', header) or re.match(r'\s*extern\s+"', header):
                stack.append(('ns', ''))
            elif cls_h:
                name, bases = cls_h
                outer = inside_class[-1] if inside_class else ''
                classes[name] = [b.split('::')[-1] for b in
                                 re.findall(r'(?:public|protected|private)?\s*(?:virtual\s+)?([\w:]+)(?:<[^{]*?>)?\s*(?:,|$)',
                                            bases.strip()) if b]
                stack.append(('class', name))
                class_open.append((name, i))
            else:
                name = function_name(header)
                if name:
                    # The body to its closing brace.
                    depth, j = 0, i
                    while j < n:
                        if code[j] == '{':
                            depth += 1
                        elif code[j] == '}':
                            depth -= 1
                            if depth == 0:
                                break
                        j += 1
                    if '::' in name:
                        cls, short = name.rsplit('::', 1)
                        cls = cls.split('::')[-1]
                    else:
                        cls, short = (inside_class[-1] if inside_class else ''), name
                    # The line of the definition's name.
                    m = re.search(r'\b' + re.escape(short) + r'\s*\(', header)
                    start_line = line_at[stmt + m.start()] if m else line_at[i]
                    # A header of several lines: the first line holding text.
                    first = stmt + len(header) - len(header.lstrip())
                    start_line = min(start_line, line_at[first]) if first < i else start_line
                    end_line = line_at[min(j, n - 1)]
                    functions.append(Function(rel, cls, short, start_line, end_line,
                                              '\n'.join(lines[start_line - 1:end_line])))
                    i = j + 1
                    stmt = i
                    continue
                stack.append(('block', ''))
            stmt = i + 1
        i += 1
    return functions, classes, bodies, code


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


class Source:
    def __init__(self, root, folders=FOLDERS):
        self.root = root
        self.functions = []
        self.classes = {}
        self.tables = {}
        self.members = {}  # class -> {member: type}
        self.texts = {}    # file -> its code, literals blanked
        self.files = []
        for folder in folders:
            for dirpath, dirs, files in os.walk(os.path.join(root, folder)):
                dirs.sort()
                for name in sorted(files):
                    if name.endswith('.cpp') or name.endswith('.h'):
                        self.files.append(os.path.join(dirpath, name))
        for path in self.files:
            rel = os.path.relpath(path, root)
            text = open(path, encoding='utf-8').read()
            for m in class_of_table_re.finditer(text):
                d = table_def_re.search(text, m.end(), m.end() + 400)
                if d:
                    self.tables[m.group(1)] = d.group(1)
            functions, classes, bodies, code = parse(path, rel)
            self.functions += functions
            self.classes.update(classes)
            self.texts[rel] = code
            for name, body in bodies.items():
                self.members.setdefault(name, {}).update(declared(body))

    def derives(self, cls, bases, depth=0):
        if cls in bases:
            return True
        if depth > 12:
            return False
        return any(self.derives(b, bases, depth + 1) for b in self.classes.get(cls, []))

    def is_window(self, cls):
        return bool(cls) and self.derives(cls, WINDOW_BASES)

    def is_record(self, cls):
        return bool(cls) and (cls in self.tables or self.derives(cls, {'Record'}))

    def table_of(self, cls):
        return self.tables.get(cls, cls)

    def receiver_table(self, var, body, cls):
        if not var or var == 'this':
            return self.tables.get(cls, cls if cls else '?')
        m = re.search(r'\b([A-Z]\w*(?:::\w+)*)(?:<[^>]*>)?\s+' + re.escape(var) + r'\b', body)
        if m:
            name = m.group(1).split('::')[-1]
            return self.tables.get(name, name)
        return '?'

    def calls_member(self, body, m, name, owners, f, names):
        """Whether the call m (".name(", "->name(" or "::name(") reaches a
        routine of one of the owner classes."""
        if m.group(0).startswith('::'):
            q = re.search(r'(\w+)\s*$', body[max(0, m.start() - 120):m.start()])
            cls = q.group(1) if q else ''
            return cls in self.classes and any(self.derives(cls, {o}) for o in owners)
        r = re.search(r'(?:^|[^\w\s.>:)\]]|[\s(!,=;{}])\s*(\w+)\s*$', body[max(0, m.start() - 120):m.start()])
        var = r.group(1) if r else None
        if not var:
            # An expression's result (a chain, a call's answer): not known
            # to be of a writing class.
            return False
        if var == 'this':
            t = f.cls
        else:
            t = self.type_of(var, body, f) if var else None
        if t:
            return t in self.classes and any(self.derives(t, {o}) for o in owners)
        # The receiver's type unknown: a name no other routine bears.
        return names.get(name, 0) <= sum(1 for g in self.functions if g.name == name and g.cls in owners)

    def type_of(self, var, body, f):
        """The class of a variable a function uses: declared in its text,
        a member of its class or a base, or in its file; None when unknown."""
        local = declared(body)
        if var in local:
            return local[var]
        seen, todo = set(), [f.cls] if f.cls else []
        while todo:
            c = todo.pop()
            if c in seen:
                continue
            seen.add(c)
            if var in self.members.get(c, {}):
                return self.members[c][var]
            todo += self.classes.get(c, [])
        return declared(self.texts.get(f.file, '')).get(var)

    def direct_writes(self, f):
        """(line, kind, table, guard) of each write the function's own text holds."""
        out = []
        lines = f.body.split('\n')
        body = '\n'.join(strip_comment(l) for l in lines)
        # A class's own write (an override of a record write) is a write of its table.
        if f.name in CALLS and f.cls:
            out.append((f.start, f.name, self.receiver_table('', body, f.cls), guard(f.name, '', body)))
        opened = False
        for k, raw in enumerate(lines):
            line = strip_comment(raw)
            if not opened:
                if '{' not in line:
                    continue
                opened = True
                line = line[line.index('{'):]  # a body on the same line
            if line.lstrip().startswith('*') or decl_re.match(line):
                continue
            for m in call_re.finditer(line):
                out.append((f.start + k, m.group(2), self.receiver_table(m.group(1), body, f.cls),
                            guard(m.group(2), line[m.end():], body)))
            for m in sql_re.finditer(line):
                if '"' not in line[:m.start()]:
                    continue
                verb = m.group(1).split()[0].upper()
                table = m.group(2) or m.group(3) or m.group(4)
                table = '(a table named by the caller)' if '%' in table else table
                statement = line[m.start():] + ' '.join(strip_comment(l) for l in lines[k + 1:k + 3])
                out.append((f.start + k, verb, table, guard(verb, '', body, statement.split(';')[0])))
        return out

    def writes(self):
        """Every write: the record layer's calls and statements in each
        function, and a record class's calls of its own write routines
        (SeaRecord::insertCopy from seaclsE_DJ::NewSave)."""
        direct = {id(f): self.direct_writes(f) for f in self.functions}
        # The record classes' own routines that write, by class and name.
        helpers = {}
        for f in self.functions:
            if direct[id(f)] and f.cls and self.is_record(f.cls) and f.name not in CALLS:
                helpers.setdefault(f.name, []).append(f)
        rows = []
        for f in self.functions:
            own = [(f.file, line, f.qualified, kind, table, g) for line, kind, table, g in direct[id(f)]]
            rows += own
            if not (f.cls and self.is_record(f.cls)) or not helpers:
                continue
            through = []
            lines = f.body.split('\n')
            body = '\n'.join(strip_comment(l) for l in lines)
            for k, raw in enumerate(lines):
                line = strip_comment(raw)
                if k == 0 and '{' in line:
                    line = line[line.index('{'):]
                elif k == 0:
                    continue
                for m in re.finditer(r'(?<![\w.>:])(?:this->)?(\w+)\s*\(', line):
                    name = m.group(1)
                    if name == f.name or name not in helpers:
                        continue
                    owners = [h for h in helpers[name] if self.derives(f.cls, {h.cls})]
                    if not owners:
                        continue
                    # The routine's own write and its guard, as its own text shows them.
                    _, kind, _, g = direct[id(owners[0])][0]
                    through.append((f.file, f.start + k, f.qualified, '%s → %s' % (name, kind), self.table_of(f.cls), g))
            if through:
                # In the order of the function's lines, its own writes among them.
                rows[len(rows) - len(own):] = sorted(own + through, key=lambda r: r[1])
        return rows

    def writing_windows(self, rows=None):
        """The window and dialog classes whose code writes, each with a file
        and function it writes in: a write of its own, or a call of a routine
        that writes (until nothing is added)."""
        rows = self.writes() if rows is None else rows
        writing_fn = {(r[0], r[2]) for r in rows}

        def keeps_setting(f):
            return f.name in SETTING_WRITES or f.cls in SETTING_CLASSES

        writing = [not keeps_setting(f) and (f.file, f.qualified) in writing_fn for f in self.functions]
        # How many functions bear each name: a name of writing routines alone
        # is theirs wherever the receiver's type is not known.
        names = {}
        for f in self.functions:
            names[f.name] = names.get(f.name, 0) + 1
        added = True
        while added:
            added = False
            members, free = {}, set()
            for i, f in enumerate(self.functions):
                if not writing[i] or self.is_window(f.cls) or f.name == f.cls:
                    continue
                if f.cls:
                    members.setdefault(f.name, set()).add(f.cls)
                else:
                    free.add(f.name)
            parts = []
            if members:
                parts.append(r'(?:\.|->|::)(?:' + '|'.join(sorted(map(re.escape, members))) + r')\s*\(')
            if free:
                parts.append(r'\b(?:' + '|'.join(sorted(map(re.escape, free))) + r')\s*\(')
            if not parts:
                break
            calls = re.compile('|'.join(parts))
            own = re.compile(r'(?<![\w.>:])(' + '|'.join(sorted(map(re.escape, members))) + r')\s*\(') if members else None
            for i, f in enumerate(self.functions):
                if writing[i] or keeps_setting(f):
                    continue
                body = blank_literals(f.body)
                hit = None
                for m in calls.finditer(body):
                    name = re.match(r'[.\->:]*\s*(\w+)', m.group(0)).group(1)
                    if name not in members or self.calls_member(body, m, name, members[name], f, names):
                        hit = m
                        break
                if not hit and own and f.cls:
                    # A routine of its own class or a base called without a receiver.
                    for m in own.finditer(body):
                        if m.group(1) != f.name and any(self.derives(f.cls, {c}) for c in members[m.group(1)]):
                            hit = m
                            break
                if hit:
                    writing[i] = True
                    added = True
        out = {}
        for i, f in enumerate(self.functions):
            if writing[i] and self.is_window(f.cls) and f.cls not in out:
                out[f.cls] = '%s %s' % (os.path.basename(f.file), f.name)
        return out


DECL = re.compile(r'\b([A-Za-z_][\w:]*)(<[^;{}()]*?>)?(?:\s*[*&]+\s*|\s+)(\w+)\s*(?=[;={\[,)]|$)', re.M)
HOLDERS = {'unique_ptr', 'shared_ptr', 'QPointer', 'optional', 'QScopedPointer', 'QSharedPointer'}
NOT_TYPES = {'return', 'const', 'else', 'case', 'new', 'delete', 'using', 'typename', 'class', 'struct', 'static',
             'inline', 'virtual', 'explicit', 'mutable', 'volatile', 'constexpr', 'friend', 'throw', 'goto', 'emit'}


def declared(text):
    """name -> type (its last component; None: auto) of what the text declares."""
    out = {}
    for m in DECL.finditer(text):
        t = m.group(1).split('::')[-1]
        if t in NOT_TYPES:
            continue
        if t in HOLDERS and m.group(2):
            t = re.sub(r'[<>\s*&]|const\b', ' ', m.group(2)).split()[-1].split('::')[-1] if m.group(2).strip('<> ') else t
        out.setdefault(m.group(3), None if t == 'auto' else t)
    return out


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


def writes_doc(root, check):
    doc_path = os.path.join(root, 'docs', 'writes.md')
    src = Source(root)
    rows = src.writes()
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

    def helper_reviewed(r):
        # A write through a record's own routine stands as that routine was read.
        if ' → ' not in r[3]:
            return False
        helper = r[3].split(' → ')[0]
        cls = r[2].rsplit('::', 1)[0] if '::' in r[2] else ''
        return is_reviewed(helper) or bool(cls and is_reviewed(cls + '::' + helper))

    unclassified = [r for r in rows if r[5] == 'by key' and not is_reviewed(r[2]) and not helper_reviewed(r)]
    counts = {}
    for r in rows:
        key = 'loaded copy' if r[5].startswith('loaded copy') else r[5]
        counts[key] = counts.get(key, 0) + 1
    out = [head.rstrip('\n'), '', '## The writes', '',
           '%d writes in %d functions, as scripts/writers.py reads them from the source; by guard:' %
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
    return 1 if failed else 0


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    args = list(argv)
    if '--root' in args:
        k = args.index('--root')
        root = os.path.abspath(args[k + 1])
        del args[k:k + 2]
    if not args:
        sys.stderr.write(__doc__)
        return 2
    what, rest = args[0], args[1:]
    if what == 'writes':
        return writes_doc(root, '--check' in rest)
    if what == 'windows':
        for cls, where in sorted(Source(root).writing_windows().items()):
            print('%s\t%s' % (cls, where))
        return 0
    if what == 'rows':
        for r in Source(root).writes():
            print('%s:%d\t%s\t%s\t%s\t%s' % r)
        return 0
    if what == 'functions':
        for path in rest:
            for f in parse(path, path)[0]:
                print('%s:%d-%d\t%s' % (f.file, f.start, f.end, f.qualified))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
