#!/usr/bin/env python3
"""Checks that every text the program translates is in every catalogue, translated.

Runs Qt's lupdate over the sources (.cpp, .h, .ui under src/ of the checkout that holds this script)
into temporary copies of the catalogues (resources/translations/*.ts) and fails, naming catalogue,
context and text, when a text is missing from a catalogue or unfinished in it (marked unfinished,
or with an empty translation or numerus form). The catalogues themselves are never written.

lupdate reads only literal contexts and its own function names. Texts whose context the sources
hold in a named constant (translate(Context, "text")) and texts handed to a small helper that
translates its argument in a fixed context (QString shown(const char* text) { return
QCoreApplication::translate("C", text); }) are found here and shown to lupdate as well; a helper that
takes the context and the text as translate() does is named to lupdate as another spelling of it.
Texts whose context or text is made at run time stay out of reach.

A text whose translation is meant to be empty is named, with its reason, in
translations-left-empty.txt beside this script; such a text must still be found in the sources.

    check-translations.py [--lupdate PROGRAM] [--sources FOLDER] [--left-empty LIST] [CATALOGUE...]
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_SUFFIXES = ('.cpp', '.h')
# Where Debian's qt6-l10n-tools puts Qt 6's lupdate; the bare name on PATH may be Qt 5's.
QT6_LUPDATE = '/usr/lib/qt6/bin/lupdate'
# lupdate has hung on constructs it does not follow; a check that never ends is a failed check.
LUPDATE_TIMEOUT_S = 300

STRING = r'"(?:[^"\\\n]|\\.)*"'
STRINGS = r'(?:' + STRING + r'\s*)+'
NAME = r'[A-Za-z_]\w*'
TRANSLATE = r'(?:QCoreApplication\s*::\s*)?translate'
# const char* Context = "text"; in any of its spellings.
CONSTANT = re.compile(r'\bchar\s*(?:const\s*)?\*\s*(?:const\s+)?(' + NAME + r')\s*=\s*(' + STRINGS + r')\s*;')
CONSTANT_CONTEXT_CALL = re.compile(
    r'\b' + TRANSLATE + r'\s*\(\s*(' + NAME + r')\s*,\s*(' + STRINGS + r')\s*(?:,\s*(' + STRINGS + r'|' + NAME
    + r')\s*)?[,)]')
# QString name(const char* text) { return QCoreApplication::translate(Context, text); }, or a lambda.
HELPER = re.compile(
    r'(?:\bQString\s+(' + NAME + r')\s*|\b(' + NAME + r')\s*=\s*\[[^\]]*\]\s*)\(\s*const\s+char\s*\*\s*(' + NAME +
    r')\s*\)\s*(?:const\s*)?(?:->\s*QString\s*)?\{\s*return\s+' + TRANSLATE + r'\s*\(\s*(' + STRINGS + r'|' + NAME +
    r')\s*,\s*\3\s*\)\s*;\s*\}')
# QString name(const char* context, const char* text, ...) { return QCoreApplication::translate(context, text, ...); }
CONTEXT_HELPER = re.compile(
    r'\bQString\s+(' + NAME + r')\s*\(\s*const\s+char\s*\*\s*(' + NAME + r')\s*,\s*const\s+char\s*\*\s*(' + NAME +
    r')\s*[^)]*\)\s*\{\s*return\s+' + TRANSLATE + r'\s*\(\s*\2\s*,\s*\3\b[^;]*;\s*\}')
# A helper's declaration in a header: its calls in other files are the helper's too.
DECLARED_HELPER = re.compile(r'\bQString\s+(' + NAME + r')\s*\(\s*const\s+char\s*\*\s*(?:' + NAME + r')?\s*\)\s*;')


def strip_comments(text):
    """The source with its comments blanked out, string and character literals kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == '/' and text.startswith('//', i):
            end = text.find('\n', i)
            i = n if end < 0 else end
        elif c == '/' and text.startswith('/*', i):
            end = text.find('*/', i + 2)
            i = n if end < 0 else end + 2
            out.append(' ')
        elif c == '"' or (c == "'" and not (i and text[i - 1].isalnum())):  # 1'000 is a number
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


SIMPLE_ESCAPES = {'n': 10, 't': 9, 'r': 13, 'a': 7, 'b': 8, 'f': 12, 'v': 11, '\\': 92, '"': 34, "'": 39, '?': 63}
ESCAPE = re.compile(r'\\(?:([ntrabfv\\"\'?])|x([0-9A-Fa-f]+)|([0-7]{1,3})|u([0-9A-Fa-f]{4})|U([0-9A-Fa-f]{8}))')


def literal_value(tokens):
    """The text of adjacent C++ string literals (UTF-8), with their escapes resolved."""
    value = bytearray()
    for token in re.findall(STRING, tokens):
        body, at = token[1:-1], 0
        for m in ESCAPE.finditer(body):
            value += body[at:m.start()].encode('utf-8')
            simple, hexadecimal, octal, short, long = m.groups()
            if simple:
                value.append(SIMPLE_ESCAPES[simple])
            elif hexadecimal or octal:
                value.append(int(hexadecimal or octal, 16 if hexadecimal else 8) & 0xFF)
            else:
                value += chr(int(short or long, 16)).encode('utf-8')
            at = m.end()
        value += body[at:].encode('utf-8')
    return value.decode('utf-8', errors='replace')


def c_literal(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n').replace('\t', '\\t') + '"'


def source_files(folder):
    found = []
    for directory, subdirectories, names in os.walk(folder):
        subdirectories.sort()
        found.extend(os.path.join(directory, name) for name in sorted(names) if name.endswith(SOURCE_SUFFIXES))
    return found


def hidden_texts(files):
    """(context, text, comment) of the texts lupdate cannot follow, in order of appearance."""
    sources = {}
    for path in files:
        with open(path, encoding='utf-8') as f:
            sources[path] = strip_comments(f.read())
    local = {path: {m.group(1): literal_value(m.group(2)) for m in CONSTANT.finditer(s)} for path, s in sources.items()}
    everywhere = {}
    for constants in local.values():
        for name, value in constants.items():
            everywhere.setdefault(name, set()).add(value)

    def resolve(path, token):
        if token.startswith('"'):
            return literal_value(token)
        if token in local[path]:
            return local[path][token]
        values = everywhere.get(token, set())
        return next(iter(values)) if len(values) == 1 else None

    # name -> {path: context}; a lambda serves its own file only, a function also the files of a
    # header that declares it.
    helpers, shared = {}, set()
    for path, s in sources.items():
        for m in HELPER.finditer(s):
            context = resolve(path, m.group(4))
            if context is not None:
                helpers.setdefault(m.group(1) or m.group(2), {})[path] = context
        if path.endswith('.h'):
            shared.update(m.group(1) for m in DECLARED_HELPER.finditer(s))
    calls = re.compile(r'(?<![\w.>:])(' + '|'.join(map(re.escape, helpers)) + r')\s*\(\s*(' + STRINGS + r')\s*\)')

    texts = []
    for path, s in sources.items():
        for m in CONSTANT_CONTEXT_CALL.finditer(s):
            context = resolve(path, m.group(1))
            comment = resolve(path, m.group(3)) if m.group(3) and m.group(3) != 'nullptr' else ''
            if context is not None and comment is not None:
                texts.append((context, literal_value(m.group(2)), comment))
        if not helpers:
            continue
        for m in calls.finditer(s):
            defined = helpers[m.group(1)]
            if path in defined:
                context = defined[path]
            elif m.group(1) in shared and len(set(defined.values())) == 1:
                context = next(iter(defined.values()))
            else:
                continue
            texts.append((context, literal_value(m.group(2)), ''))
    return texts


def context_helpers(files):
    """The functions that translate their arguments as translate(context, text) does, for lupdate."""
    names = set()
    for path in files:
        with open(path, encoding='utf-8') as f:
            names.update(m.group(1) for m in CONTEXT_HELPER.finditer(strip_comments(f.read())))
    names.discard('translate')
    return sorted(names)


def write_hidden_texts(path, texts):
    with open(path, 'w', encoding='utf-8') as f:
        f.write('// Texts whose context lupdate cannot follow in the sources.\n')
        for context, text, comment in texts:
            if comment:
                f.write(f'QT_TRANSLATE_NOOP3({c_literal(context)}, {c_literal(text)}, {c_literal(comment)})\n')
            else:
                f.write(f'QT_TRANSLATE_NOOP({c_literal(context)}, {c_literal(text)})\n')


def messages(path):
    """{(context, source, comment): message element} of a catalogue, obsolete ones left out."""
    found = {}
    for context in ET.parse(path).getroot().iter('context'):
        name = context.findtext('name', '')
        for message in context.iter('message'):
            translation = message.find('translation')
            if translation is not None and translation.get('type') in ('obsolete', 'vanished'):
                continue
            found[(name, message.findtext('source', ''), message.findtext('comment', ''))] = message
    return found


def left_empty(path):
    """{(context, source): reason} of the texts whose empty translation is meant."""
    found = {}
    if not os.path.exists(path):
        return found
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            fields = [field.strip() for field in line.split(' | ')]
            if len(fields) != 3 or not all(fields):
                raise ValueError(f'{path}:{number}: not "context | source text | reason"')
            found[(fields[0], fields[1])] = fields[2]
    return found


def unfinished(message, empty_allowed=False):
    translation = message.find('translation')
    if translation is None or translation.get('type') == 'unfinished':
        return True
    if empty_allowed:
        return False
    if message.get('numerus') == 'yes':
        forms = translation.findall('numerusform')
        return not forms or any(not (form.text or '') for form in forms)
    return not (translation.text or '')


def describe(key, message):
    context, source, comment = key
    text = f'[{context}] "{source}"'
    if comment:
        text += f' ({comment})'
    if message.get('numerus') == 'yes':
        text += ' (numerus forms)'
    return text


def find_lupdate(given):
    if given:
        return shutil.which(given)
    if os.access(QT6_LUPDATE, os.X_OK):
        return QT6_LUPDATE
    return shutil.which('lupdate')


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument('--lupdate', help='the lupdate program (default: Qt 6\'s)')
    parser.add_argument('--sources', default=os.path.join(ROOT, 'src'))
    parser.add_argument('--left-empty', default=os.path.join(ROOT, 'scripts', 'translations-left-empty.txt'))
    parser.add_argument('catalogues', nargs='*')
    arguments = parser.parse_args()
    lupdate = find_lupdate(arguments.lupdate)
    if not lupdate:
        print(f'check-translations: {arguments.lupdate or "lupdate"} is not installed (qt6-l10n-tools)',
              file=sys.stderr)
        return 2
    catalogues = arguments.catalogues or sorted(glob.glob(os.path.join(ROOT, 'resources', 'translations', '*.ts')))
    if not catalogues:
        print('check-translations: no catalogue found', file=sys.stderr)
        return 2
    try:
        empty = left_empty(arguments.left_empty)
    except ValueError as error:
        print(f'check-translations: {error}', file=sys.stderr)
        return 2
    files = source_files(arguments.sources)
    hidden = hidden_texts(files)
    aliases = ['-tr-function-alias', ','.join('translate+=' + name for name in context_helpers(files))]
    problems = 0
    with tempfile.TemporaryDirectory() as folder:
        copies = []
        for catalogue in catalogues:
            copy = os.path.join(folder, os.path.basename(catalogue))
            shutil.copyfile(catalogue, copy)
            copies.append(copy)
        hidden_file = os.path.join(folder, 'hidden-texts.cpp')
        write_hidden_texts(hidden_file, hidden)
        command = [lupdate, '-silent', '-locations', 'none', '-extensions', 'cpp,h,ui']
        command += aliases if aliases[1] else []
        command += [arguments.sources, hidden_file, '-ts'] + copies
        try:
            run = subprocess.run(command, capture_output=True, text=True, timeout=LUPDATE_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            print(f'check-translations: lupdate did not finish within {LUPDATE_TIMEOUT_S} s', file=sys.stderr)
            return 2
        if run.returncode != 0:
            print(run.stdout + run.stderr, file=sys.stderr)
            return 2
        found = set()
        for catalogue, copy in zip(catalogues, copies):
            before = messages(catalogue)
            for key, message in messages(copy).items():
                found.add(key[:2])
                if not unfinished(message, key[:2] in empty):
                    continue
                problems += 1
                state = 'unfinished' if key in before else 'missing'
                print(f'{os.path.basename(catalogue)}: {state}: {describe(key, message)}')
    for context, source in sorted(set(empty) - found):
        problems += 1
        print(f'{os.path.basename(arguments.left_empty)}: no longer in the sources: [{context}] "{source}"')
    print(f'{len(catalogues)} catalogues, {len(hidden)} texts through named contexts and helpers: '
          + ('complete' if not problems else f'{problems} missing or unfinished'))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
