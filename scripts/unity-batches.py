#!/usr/bin/env python3
"""Groups the source files of one target into batches that compile as one unit each.

    unity-batches.py write SIZE DIR FILE...   writes DIR/batch_<n>.cpp and prints, one a line,
                                              "batch <file>" for each batch and "alone <file>" for
                                              each file that compiles by itself
    unity-batches.py check BUILD_DIR          checks every batch written under BUILD_DIR against its
                                              files as they are now (exit status 1 on a conflict)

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
    """File-local names, namespace-scope using-directives, leaked macros and every identifier of one
    source file."""
    with open(path, encoding='utf-8', errors='replace') as f:
        text, leaked = _strip(f.read())
    local, directives = set(), set()
    stack = []  # 'ns', 'anon', 'enum-local', 'other'
    last = 0
    for m in re.finditer(r'\bnamespace\s*\{|\bnamespace\s+[\w:]+\s*\{|[{};]', text):
        token = m.group(0)
        segment = ' '.join(text[last:m.start()].split())
        last = m.end()
        at_namespace = all(s in ('ns', 'anon') for s in stack)
        in_anon = 'anon' in stack
        if stack and stack[-1] == 'enum-local' and token == '}':
            local.update(re.findall(r'(?:^|,)\s*(\w+)', segment))
        if at_namespace and token in ('{', ';') and segment:
            using = re.match(r'using\s+namespace\s+([\w:]+)$', segment)
            declaration = re.match(r'using\s+([\w:]+::\w+)$', segment)
            if using:
                directives.add(using.group(1))
            elif declaration:
                # A using-declaration reaches later files as a directive does.
                directives.add(declaration.group(1))
            else:
                is_static = re.match(r'(template\s*<.*>\s*)?(\w+\s+)*static\b', segment) is not None
                if in_anon or is_static:
                    local.update(_declared_names(segment))
        if token.startswith('namespace'):
            stack.append('anon' if re.match(r'namespace\s*\{', token) else 'ns')
        elif token == '{':
            enum = at_namespace and in_anon and re.match(r'(\w+\s+)*enum\b(?!\s+(class|struct)\b)', segment)
            stack.append('enum-local' if enum else 'other')
        elif token == '}':
            if stack:
                stack.pop()
    if any(name.startswith('operator') for name in local):
        # A local operator serves every later expression of its types: nothing may follow it.
        leaked.append('operator')
    return local, directives, leaked, set(re.findall(r'\b[A-Za-z_]\w*', text))


def _declared_names(decl):
    """The names a namespace-scope declaration or definition introduces (its start up to { or ;)."""
    if decl.startswith(('friend ', 'extern template', 'template class', 'template struct', 'template <>')):
        return set()
    decl = re.sub(r'^template\s*<.*?>\s*(?=[A-Za-z_])', '', decl)
    m = re.match(r'using\s+(\w+)\s*=', decl)
    if m:
        return {m.group(1)}
    m = re.match(r'typedef\b.*?\b(\w+)\s*(\[[^\]]*\])*$', decl)
    if m:
        return {m.group(1)}
    m = re.match(r'(?:\w+\s+)*(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+(\w+)', decl)
    if m and '(' not in decl[:m.start(1)] and '=' not in decl[:m.start(1)]:
        return {m.group(1)}
    m = re.search(r'\boperator\b', decl)
    if m and '(' in decl[m.end():]:
        return {'operator'}
    head = decl.split('=', 1)[0]
    m = re.search(r'(~?\w+)\s*\(', head)
    if m and m.group(1) not in _KEYWORDS:
        return {m.group(1)}
    names = set()
    # A variable, or several: the last word before each initialiser, array bound or comma.
    for part in re.split(r',(?![^<(]*[>)])', head):
        w = re.findall(r'(\w+)\s*(?:\[[^\]]*\]\s*)*$', part.strip())
        if w and w[0] not in _KEYWORDS:
            names.add(w[0])
    return names


def _fits(batch, local, directives, words):
    """Whether a file may follow the files of a batch: none of them can see a name of the others'."""
    members, names, reaching, mentioned, closed = batch
    return (not closed and not (local & mentioned) and not (names & words) and reaching <= directives)


def batches(files, size):
    """Batches of up to size files: each file, in the given order, joins the first batch it fits.
    Two files share a batch only when neither mentions a name that the other keeps to itself."""
    open_batches = []  # [files, local names, directives reaching the end, identifiers, closed]
    for path in files:
        local, directives, leaked, words = scan(path)
        for batch in open_batches:
            if _fits(batch, local, directives, words):
                break
        else:
            batch = [[], set(), set(), set(), False]
            open_batches.append(batch)
        batch[0].append(path)
        batch[1] |= local
        batch[2] |= directives
        batch[3] |= words
        batch[4] = bool(leaked) or len(batch[0]) == size
    return [batch[0] for batch in open_batches]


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


def check(build_dir):
    bad = 0
    for target_dir, _, names in sorted(os.walk(build_dir)):
        for name in sorted(names):
            if not re.match(r'batch_\d+\.cpp$', name):
                continue
            batch_file = os.path.join(target_dir, name)
            with open(batch_file, encoding='utf-8') as f:
                group = [os.path.normpath(os.path.join(target_dir, p))
                         for p in re.findall(r'^#include "(.*)"$', f.read(), re.M)]
            batch = [[], set(), set(), set(), False]
            for path in group:
                if not os.path.exists(path):
                    print('%s: %s is gone; configure again' % (batch_file, path))
                    bad += 1
                    break
                local, directives, leaked, words = scan(path)
                if not _fits(batch, local, directives, words):
                    print('%s: %s now clashes with a file before it; configure again' % (batch_file, path))
                    bad += 1
                batch[0].append(path)
                batch[1] |= local
                batch[2] |= directives
                batch[3] |= words
                batch[4] = bool(leaked)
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
