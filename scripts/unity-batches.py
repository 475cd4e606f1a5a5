#!/usr/bin/env python3
"""Groups the source files of one target into batches that compile as one unit each.

    unity-batches.py write SIZE DIR FILE...   writes DIR/batch_<n>.cpp and prints, one a line,
                                              "batch <file>" for each batch and "alone <file>" for
                                              each file that compiles by itself
    unity-batches.py check LIST               checks the batches in each folder that the file LIST
                                              names against their files as they are now (exit
                                              status 1 on a conflict)

A batch must compile the same code as its files alone. So two files share a batch only when no name
that one keeps to itself (anonymous namespace, static at namespace scope) is also such a name of the
other, and no using-directive at namespace scope of an earlier file reaches a later file that does
not have it. A file that leaves a macro defined ends its batch. The scan is lexical and errs on the
side of separating files: a name it takes for file-local that is not only costs a batch.
"""
import os
import re
import sys

_KEYWORDS = {
    'if', 'for', 'while', 'switch', 'return', 'sizeof', 'alignof', 'decltype', 'alignas', 'noexcept',
    'operator', 'static_assert', 'template', 'typename', 'const', 'constexpr', 'static', 'inline',
    'unsigned', 'signed', 'int', 'char', 'short', 'long', 'float', 'double', 'bool', 'void', 'auto',
    'struct', 'class', 'union', 'enum', 'using', 'namespace', 'extern', 'thread_local', 'volatile',
    'mutable', 'explicit', 'virtual', 'friend', 'typedef', 'new', 'delete', 'this', 'true', 'false',
    'nullptr', 'requires', 'consteval', 'constinit', 'std', 'size_t',
}


def _strip(text):
    """The text without comments, string and character literals; preprocessor lines kept apart."""
    out = []
    macros_defined, macros_undefined = [], set()
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == '#':
            j = i
            while True:
                k = text.find('\n', j)
                if k < 0:
                    k = n
                if k > 0 and text[k - 1] == '\\':
                    j = k + 1
                    continue
                break
            directive = text[i:k]
            m = re.match(r'#\s*define\s+(\w+)', directive)
            if m:
                macros_defined.append(m.group(1))
            m = re.match(r'#\s*undef\s+(\w+)', directive)
            if m:
                macros_undefined.add(m.group(1))
            out.append('\n')
            i = k + 1
            line_start = True
            continue
        if c == '/' and text.startswith('//', i):
            k = text.find('\n', i)
            i = n if k < 0 else k
            continue
        if c == '/' and text.startswith('/*', i):
            k = text.find('*/', i + 2)
            i = n if k < 0 else k + 2
            out.append(' ')
            continue
        if c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                end = text.find(')' + m.group(1) + '"', i)
                i = n if end < 0 else end + len(m.group(1)) + 2
                out.append('""')
                continue
        if c in '"\'':
            # A digit separator (1'000) is no character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        if c == '\n':
            line_start = True
        elif not c.isspace():
            line_start = False
        i += 1
    leaked = [m for m in macros_defined if m not in macros_undefined]
    return ''.join(out), leaked


def scan(path):
    """What of one source file can meet another in a batch: its file-local names, each with the
    named namespace it is declared in; the named namespaces it opens; its namespace-scope
    using-directives; the macros it leaves defined; every identifier it mentions."""
    with open(path, encoding='utf-8', errors='replace') as f:
        text, leaked = _strip(f.read())
    local, directives, opened = set(), set(), {()}
    stack = []  # ('ns', components), ('anon',), ('enum-local',), ('other',)
    last = 0
    for m in re.finditer(r'\bnamespace\s*\{|\bnamespace\s+[\w:]+\s*\{|[{};]', text):
        token = m.group(0)
        segment = ' '.join(text[last:m.start()].split())
        last = m.end()
        at_namespace = all(s[0] in ('ns', 'anon') for s in stack)
        in_anon = any(s[0] == 'anon' for s in stack)
        where = tuple(c for s in stack if s[0] == 'ns' for c in s[1])
        if stack and stack[-1][0] == 'enum-local' and token == '}':
            local.update((where, name) for name in re.findall(r'(?:^|,)\s*(\w+)', segment))
        if at_namespace and token in ('{', ';') and segment:
            using = re.match(r'using\s+namespace\s+([\w:]+)$', segment)
            declaration = re.match(r'using\s+([\w:]+::\w+)$', segment)
            if using:
                directives.add((where, using.group(1)))
            elif declaration:
                # A using-declaration reaches later files as a directive does.
                directives.add((where, declaration.group(1)))
            else:
                is_static = re.match(r'\s*(template\s*<.*>\s*)?(\w+\s+)*static\b',
                                     _without_attributes(segment)) is not None
                if in_anon or is_static:
                    local.update((where, name) for name in _declared_names(segment))
        if token.startswith('namespace'):
            name = re.match(r'namespace\s*([\w:]*)', token).group(1)
            stack.append(('ns', tuple(name.split('::'))) if name else ('anon',))
            opened.add(tuple(c for s in stack if s[0] == 'ns' for c in s[1]))
        elif token == '{':
            enum = at_namespace and in_anon and re.match(r'(\w+\s+)*enum\b(?!\s+(class|struct)\b)', segment)
            stack.append(('enum-local',) if enum else ('other',))
        elif token == '}':
            if stack:
                stack.pop()
    if any(name == 'operator' for _, name in local):
        # A local operator serves every later expression of its types: nothing may follow it.
        leaked.append('operator')
    return Unit(local, directives, leaked, set(re.findall(r'\b[A-Za-z_]\w*', text)), opened)


class Unit:
    """One file as scan() sees it, or the files of a batch together."""

    def __init__(self, local=(), directives=(), leaked=(), words=(), opened=()):
        self.local, self.directives, self.words, self.opened = set(local), set(directives), set(words), set(opened)
        self.leaked = list(leaked)
        self.files = []
        self.closed = False

    def add(self, unit, path):
        self.files.append(path)
        self.local |= unit.local
        self.directives |= unit.directives
        self.words |= unit.words
        self.opened |= unit.opened
        self.closed = bool(unit.leaked)


def _reaches(names, words, opened):
    """Whether code in one of the opened namespaces that mentions words can find one of names."""
    for where, name in names:
        if name in words and any(path[:len(where)] == where for path in opened):
            return True
    return False


def _skip_template_heads(tokens):
    """The tokens without leading template parameter lists (template <...>, nested ones too)."""
    while len(tokens) >= 2 and tokens[0] == 'template' and tokens[1] == '<':
        depth, i = 0, 1
        while i < len(tokens):
            if tokens[i] == '<':
                depth += 1
            elif tokens[i] == '>':
                depth -= 1
                if depth == 0:
                    break
            elif tokens[i] == '>>':
                depth -= 2
                if depth <= 0:
                    break
            i += 1
        tokens = tokens[i + 1:]
    return tokens


def _without_attributes(decl):
    """The declaration without attributes ([[...]], __attribute__((...)), alignas(...))."""
    decl = re.sub(r'\balignas\s*\([^()]*\)|\[\[.*?\]\]', ' ', decl)
    return re.sub(r'__attribute__\s*\(\((?:[^()]|\([^()]*\))*\)\)', ' ', decl)


def _declared_names(decl):
    """The names a namespace-scope declaration or definition introduces (its text up to { or ;):
    the identifiers outside parentheses and initialisers that a declaration can name, and the
    arguments of a declaring macro (Q_LOGGING_CATEGORY(name, ...)). It takes some words too many
    rather than miss a name."""
    tokens = _skip_template_heads(re.findall(r'[A-Za-z_]\w*|::|>>|[^\sA-Za-z_]', _without_attributes(decl)))
    if not tokens or tokens[0] in ('friend', 'extern', 'template'):
        return set()
    if tokens[0] == 'using' and len(tokens) > 2 and tokens[2] == '=':
        return {tokens[1]}
    names = set()
    paren = angle = 0
    initialiser = False
    for i, t in enumerate(tokens):
        after = tokens[i + 1] if i + 1 < len(tokens) else ''
        before = tokens[i - 1] if i else ''
        if t == '(':
            paren += 1
        elif t == ')':
            paren -= 1
        elif t == '<' and re.match(r'\w', before) and paren == 0 and not initialiser:
            angle += 1
        elif t == '>' and angle:
            angle -= 1
        elif t == '>>' and angle:
            angle = max(0, angle - 2)
        elif t == '=' and paren == 0 and angle == 0:
            initialiser = True
        elif t == ',' and paren == 0 and angle == 0:
            initialiser = False
        elif t == 'operator' and paren == 0 and not initialiser:
            names.add('operator')
        elif re.match(r'[A-Za-z_]', t) and not initialiser and angle == 0 and t not in _KEYWORDS:
            macro = re.match(r'[A-Z][A-Z0-9_]+$', t) and after == '('
            if paren == 0 and not macro:
                if before in ('struct', 'class', 'union', 'enum') or after in ('(', '=', ',', '[', ';', '{', ':', ''):
                    if before != '::' or after == '(':
                        names.add(t)
            elif (paren == 1 and after in (',', ')') and before != '::'
                  and re.match(r'[A-Z][A-Z0-9_]+$', _opening_word(tokens, i))):
                names.add(t)
    return names


def _opening_word(tokens, i):
    """The word before the parenthesis that encloses token i (depth one)."""
    depth = 0
    for j in range(i - 1, -1, -1):
        if tokens[j] == ')':
            depth += 1
        elif tokens[j] == '(':
            if depth == 0:
                return tokens[j - 1] if j else ''
            depth -= 1
    return ''


def _fits(batch, unit):
    """Whether a file may follow the files of a batch: none can find a name that another keeps to
    itself, and no using-directive of the batch reaches the file unless the file has it too."""
    foreign = batch.directives - unit.directives
    return (not batch.closed and not _reaches(unit.local, batch.words, batch.opened)
            and not _reaches(batch.local, unit.words, unit.opened)
            and not any(path[:len(where)] == where for where, _ in foreign for path in unit.opened))


def batches(files, size):
    """Batches of up to size files: each file, in the given order, joins the first batch it fits."""
    open_batches = []
    for path in files:
        unit = scan(path)
        for batch in open_batches:
            if len(batch.files) < size and _fits(batch, unit):
                break
        else:
            batch = Unit()
            open_batches.append(batch)
        batch.add(unit, path)
    return [batch.files for batch in open_batches]


def _batch_text(target_dir, group, index):
    lines = ['// generated by scripts/unity-batches.py: batch %d' % index]
    lines += ['#include "%s"' % os.path.relpath(path, target_dir) for path in group]
    return '\n'.join(lines) + '\n'


def write(size, target_dir, files):
    os.makedirs(target_dir, exist_ok=True)
    written = set()
    for group in batches(files, size):
        if len(group) == 1:
            print('alone ' + group[0])
            continue
        index = len(written)
        batch = os.path.join(target_dir, 'batch_%d.cpp' % index)
        text = _batch_text(target_dir, group, index)
        # Rewritten only when it changes, so that configuring again rebuilds nothing.
        old = None
        if os.path.exists(batch):
            with open(batch, encoding='utf-8') as f:
                old = f.read()
        if old != text:
            with open(batch, 'w', encoding='utf-8') as f:
                f.write(text)
        written.add(batch)
        print('batch ' + batch)
        for path in group:
            print('member ' + path)
    for name in os.listdir(target_dir):
        path = os.path.join(target_dir, name)
        if re.match(r'batch_\d+\.cpp$', name) and path not in written:
            os.remove(path)


def check(listing):
    bad = 0
    with open(listing, encoding='utf-8') as f:
        target_dirs = [line.strip() for line in f if line.strip()]
    for target_dir in target_dirs:
        for name in sorted(os.listdir(target_dir)):
            if not re.match(r'batch_\d+\.cpp$', name):
                continue
            batch_file = os.path.join(target_dir, name)
            with open(batch_file, encoding='utf-8') as f:
                group = [os.path.normpath(os.path.join(target_dir, p))
                         for p in re.findall(r'^#include "(.*)"$', f.read(), re.M)]
            batch = Unit()
            for path in group:
                if not os.path.exists(path):
                    print('%s: %s is gone; configure again' % (batch_file, path))
                    bad += 1
                    break
                unit = scan(path)
                if not _fits(batch, unit):
                    print('%s: %s now clashes with a file before it; configure again' % (batch_file, path))
                    bad += 1
                batch.add(unit, path)
    return 1 if bad else 0


def main(argv):
    if len(argv) >= 4 and argv[1] == 'write':
        write(int(argv[2]), argv[3], argv[4:])
        return 0
    if len(argv) == 3 and argv[1] == 'check':
        return check(argv[2])
    sys.stderr.write(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
