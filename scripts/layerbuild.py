"""What the compiler and the linker used for the libraries of the model half, read from a Ninja build
folder after its build: the check's judgement of a build, whatever wrote it (a link item, a source,
a compile option, a precompiled header, a generator expression, an imported target of any folder).

For each library of the model half:
- every compile of its objects: the headers it reached (Ninja's deps log of the compiler's
  dependency output); what each of its forced includes reaches, a precompiled header among them
  (each run through the compile's preprocessor as a header of its own: a compile that takes a
  precompiled header records none of the headers in it); and, for a compile that reached Qt Widgets,
  the file that included it (the compile's preprocessor run again with -H, its forced includes
  apart);
- every input of its own link (a static library's archive command, a shared library's link command)
  and of its users' link: the link command of its probe, an executable that links only the library
  and is never built (cmake/layerstable.cmake), since a static library has no link of its own and
  hands its link items to its users; a library file, an object, -l and -Wl, items alike;
- a shared library's NEEDED entries;
- the undefined symbols of its objects (and of a shared library) that Qt Widgets and the modules
  built on it define.
A header, library or symbol is Qt Widgets when it is of the Qt Widgets library the build found, and
of a module built on it when that module's library needs Qt Widgets, directly or through others (its
NEEDED entries), whatever its name says. A module's headers are those of its folder under a Qt
header root (the folder beside QtCore/), its library the one of the same module beside Qt Widgets.
"""
import os
import re
import shlex
import subprocess
from concurrent.futures import ThreadPoolExecutor

# How long one tool run may take before the check gives up on it: a hang, not a slow machine.
TOOL_TIMEOUT_S = 600
# Tool runs side by side: preprocessor runs that trace the compiles that reached Qt Widgets, nm over
# Qt's libraries.
TOOL_JOBS = 4

OBJECT = re.compile(r'\.(o|obj)$')
LIBRARY = re.compile(r'\.(a|so(\.\d+)*)$')
# The file a compile or a link writes, and the dependency-file options a traced compile drops.
OUTPUT_OPTIONS = ('-o', '-MF', '-MT', '-MQ')
DEPFILE_FLAGS = ('-MD', '-MMD', '-c')
INCLUDE_DIR_OPTIONS = ('-iquote', '-I', '-isystem', '-idirafter')
# A forced include, and clang's precompiled header beside it.
FORCED = ('-include', '-include-pch')
# A strong definition: code, data, read-only data, zero-filled data, an indirect function.
STRONG = set('TDBRi')
# How much of a file on a link line is read to see whether it is a linker script.
SCRIPT_LIMIT = 1 << 16


def run(command, cwd=None):
    result = subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=TOOL_TIMEOUT_S)
    return result.returncode, result.stdout, result.stderr


def read_settings(path):
    """The build's facts that layerstable.cmake writes beside the table (layers-build.txt)."""
    settings = {'probes': {}}
    with open(path, encoding='utf-8') as text:
        for line in text:
            fields = line.rstrip('\n').split('\t')
            if fields[0] == 'probe' and len(fields) == 3:
                settings['probes'][fields[1]] = fields[2]
            elif len(fields) == 2:
                settings[fields[0]] = fields[1]
    return settings


class Ninja:
    """The build folder as Ninja knows it; every call is a dry run, which writes nothing."""

    def __init__(self, program, folder):
        self.program = program
        self.folder = folder

    def tool(self, *args):
        status, out, err = run([self.program, '-C', self.folder, '-n'] + list(args))
        if status != 0:
            raise RuntimeError(f'{" ".join(args[:2])}: ' + (err or out).strip().splitlines()[-1])
        return out

    def files(self, targets):
        """{target: the file it names}: a phony target's input, else the target itself."""
        found, current, phony = {}, None, False
        for line in self.tool('-t', 'query', *targets).split('\n'):
            if line and not line.startswith(' '):
                current = line.rstrip(':')
                found[current] = current
            elif line.strip().startswith('input:'):
                phony = line.strip() == 'input: phony'
            elif phony and current and line.startswith('    ') and not line.strip().startswith('|'):
                found[current] = line.strip()
                phony = False
        return found

    def commands(self, files):
        """{file: the command that makes it}, in the order asked."""
        lines = [line for line in self.tool('-t', 'commands', '-s', *files).split('\n') if line]
        if len(lines) != len(files):
            raise RuntimeError(f'ninja gave {len(lines)} commands for {len(files)} files')
        return dict(zip(files, lines))

    def deps(self, files):
        """{file: (valid, [prerequisites])} of the deps log; a file it has no record of is left out."""
        found, current = {}, None
        for line in self.tool('-t', 'deps', *files).split('\n'):
            if line.startswith('    ') and current:
                found[current][1].append(line.strip())
            elif line and not line.startswith(' '):
                name, _, rest = line.partition(': ')
                current = None
                if 'deps not found' not in rest:
                    current = name
                    found[name] = ('(VALID)' in rest, [])
        return found

    def manifest(self):
        """The lines of build.ninja and the files it includes, continuations joined."""
        if not hasattr(self, 'manifest_lines'):
            self.manifest_lines = []
            todo = ['build.ninja']
            while todo:
                with open(os.path.join(self.folder, todo.pop(0)), encoding='utf-8') as text:
                    lines = re.sub(r'\$\n\s*', '', text.read()).split('\n')
                todo += [line.split(None, 1)[1] for line in lines if line.startswith(('include ', 'subninja '))]
                self.manifest_lines += lines
        return self.manifest_lines

    @staticmethod
    def block(lines, start):
        """The variables of the block that starts at lines[start]."""
        variables = {}
        for line in lines[start + 1:]:
            if not line.startswith('  '):
                break
            name, _, value = line.strip().partition(' = ')
            variables[name] = value
        return variables

    def response(self, output):
        """The text Ninja wrote to the response file of the edge that makes `output` (and removed
        after it ran): its rule's rspfile_content with the edge's variables."""
        lines = self.manifest()
        for i, line in enumerate(lines):
            if not line.startswith('build '):
                continue
            words = ninja_words(line[len('build '):])
            colon = words.index(':') if ':' in words else None
            if colon is None or output not in words[:colon]:
                continue
            rule = words[colon + 1]
            inputs = []
            for word in words[colon + 2:]:
                if word in ('|', '||', '|@'):
                    break
                inputs.append(word)
            variables = self.block(lines, i)
            variables.update({'in': ' '.join(inputs), 'in_newline': '\n'.join(inputs), 'out': ' '.join(words[:colon])})
            start = next((j for j, rule_line in enumerate(lines) if rule_line == f'rule {rule}'), None)
            content = self.block(lines, start).get('rspfile_content', '') if start is not None else ''
            return re.sub(r'\$\{?(\w+)\}?', lambda m: variables.get(m.group(1), ''), content).replace('$$', '$')
        return None

    def pending(self, files):
        """What a build of the files would still do, or None: a configure that is due, or the commands
        it would run. The dry run
        names its manifest by its full path, which no edge makes: a manifest named as its edge names it
        is always due in a dry run where globs are checked again (CONFIGURE_DEPENDS)."""
        manifest = os.path.join(self.folder, 'build.ninja')
        made = os.path.getmtime(manifest)
        for line in self.tool('-t', 'query', 'build.ninja').split('\n'):
            path = os.path.join(self.folder, line.strip().lstrip('|').strip())
            if line.startswith('    ') and not path.endswith('verify_globs') and os.path.isfile(path) \
                    and os.path.getmtime(path) > made:
                return f'it is due to configure again: {path} changed'
        status, out, err = run([self.program, '-C', self.folder, '-f', manifest, '-n'] + list(files))
        if status != 0:
            raise RuntimeError('ninja -n: ' + (err or out).strip().splitlines()[-1])
        commands = [line for line in out.split('\n') if line.startswith('[')]
        return f'ninja would still run {len(commands)} commands, {commands[0]} first' if commands else None


class Elf:
    """What readelf and nm say of library and object files, each file asked once."""

    def __init__(self):
        self.dynamic = {}
        self.symbols = {}
        self.ldcache = None

    def is_elf(self, path):
        try:
            with open(path, 'rb') as f:
                return f.read(4) == b'\x7fELF'
        except OSError:
            return False

    @staticmethod
    def is_archive(path):
        try:
            with open(path, 'rb') as f:
                return f.read(8) == b'!<arch>\n'
        except OSError:
            return False

    def dynamic_section(self, path):
        """(soname, [needed], [run paths]) of a shared library."""
        path = os.path.realpath(path)
        if path not in self.dynamic:
            _, out, _ = run(['readelf', '-d', '-W', path])
            soname, needed, paths = None, [], []
            for line in out.split('\n'):
                value = re.search(r'\[(.*)\]', line)
                if not value:
                    continue
                if '(NEEDED)' in line:
                    needed.append(value.group(1))
                elif '(SONAME)' in line:
                    soname = value.group(1)
                elif '(RUNPATH)' in line or '(RPATH)' in line:
                    paths += [p.replace('$ORIGIN', os.path.dirname(path)) for p in value.group(1).split(':') if p]
            self.dynamic[path] = (soname, needed, paths)
        return self.dynamic[path]

    def library_cache(self):
        """{name: file} of the dynamic loader's cache, for this machine's kind of library."""
        if self.ldcache is None:
            self.ldcache = {}
            wanted = 'x86-64' if os.uname().machine == 'x86_64' else ''
            for program in ('/sbin/ldconfig', '/usr/sbin/ldconfig', 'ldconfig'):
                try:
                    _, out, _ = run([program, '-p'])
                except OSError:
                    continue
                for line in out.split('\n'):
                    match = re.match(r'\s*(\S+) \(([^)]*)\) => (\S+)', line)
                    if match and wanted in match.group(2):
                        self.ldcache.setdefault(match.group(1), match.group(3))
                break
        return self.ldcache

    def find_needed(self, name, requirer, search):
        """The file a NEEDED entry of `requirer` names, as the dynamic loader and the linker find it."""
        _, _, runpaths = self.dynamic_section(requirer)
        for folder in runpaths + [os.path.dirname(requirer)] + search:
            candidate = os.path.join(folder, name)
            if os.path.isfile(candidate):
                return candidate
        return self.library_cache().get(name)

    def undefined(self, paths):
        """{file or archive member: {undefined symbols}}; nm -A names members as archive[member]."""
        todo = [p for p in paths if ('u', p) not in self.symbols]
        if todo:
            _, out, _ = run(['nm', '-A', '-u', '-P'] + todo)
            found = {p: {} for p in todo}
            for line in out.split('\n'):
                where, _, rest = line.rpartition(': ')
                if not rest:
                    continue
                owner = where.split('[', 1)[0] if where.endswith(']') else where
                if owner in found:
                    found[owner].setdefault(where, set()).add(rest.split()[0].split('@', 1)[0])
            for p in todo:
                self.symbols[('u', p)] = found[p]
        merged = {}
        for p in paths:
            merged.update(self.symbols[('u', p)])
        return merged

    def dynamic_undefined(self, path):
        _, out, _ = run(['nm', '-D', '-u', '-P', path])
        return {line.split()[0].split('@', 1)[0] for line in out.split('\n') if line.strip()}

    def defined(self, path):
        """The strong symbols a shared library exports."""
        _, out, _ = run(['nm', '-D', '-P', '--defined-only', path])
        names = set()
        for line in out.split('\n'):
            fields = line.split()
            if len(fields) >= 2 and fields[1] in STRONG:
                names.add(fields[0].split('@', 1)[0])
        return names


class Widgets:
    """Qt Widgets and the libraries and headers built on it, known by what their libraries need."""

    def __init__(self, library, elf, search):
        self.elf = elf
        self.search = search
        self.library = os.path.realpath(library)
        self.soname = elf.dynamic_section(self.library)[0] if elf.is_elf(self.library) else None
        self.folder = os.path.dirname(self.library)
        # libQt6Widgets.so.6: the start and the ending of this installation's module libraries.
        self.prefix, _, self.ending = os.path.basename(self.soname or self.library).partition('Widgets')
        self.known = {}
        self.modules = {}
        self.roots = {}
        self.headers = {}
        self.symbol_table = None

    def of_library(self, path):
        """None, or what makes a library file Qt Widgets or built on it: "Qt Widgets", or "built on
        Qt Widgets: it needs <library>"."""
        real = os.path.realpath(path)
        if real in self.known:
            return self.known[real]
        self.known[real] = None
        found = None
        if real == self.library:
            found = 'Qt Widgets'
        elif self.elf.is_elf(real):
            soname, needed, _ = self.elf.dynamic_section(real)
            if self.soname and soname == self.soname:
                found = 'Qt Widgets'
            # Named by the entry nearest Qt Widgets: itself, else the first built on it.
            reasons = []
            for name in [] if found else needed:
                dependency = self.elf.find_needed(name, real, self.search)
                what = self.of_library(dependency) if dependency else None
                if what:
                    reasons.append((what != 'Qt Widgets', name))
            if reasons:
                found = f'built on Qt Widgets: it needs {min(reasons)[1]}'
        elif self.elf.is_archive(real):
            symbols = set().union(*self.elf.undefined([real]).values())
            if symbols & self.symbols():
                found = 'built on Qt Widgets: its members refer to symbols of Qt Widgets'
        else:
            for name in script_names(real) or []:
                named = self.script_file(name, os.path.dirname(real))
                what = self.of_library(named) if named else None
                if what:
                    found = f'a linker script that names {name}: {what}'
                    break
        self.known[real] = found
        return found

    def script_file(self, name, folder):
        """The file a linker script names, found as the linker finds it: beside the script, then in
        the library folders."""
        if name.startswith('-l'):
            stem = name[2:]
            candidates = [stem[1:]] if stem.startswith(':') else [f'lib{stem}.so', f'lib{stem}.a']
        else:
            candidates = [name]
        for candidate in candidates:
            for base in ([''] if os.path.isabs(candidate) else [folder] + self.search):
                path = os.path.join(base, candidate)
                if os.path.isfile(path):
                    return path
        return None

    def symbols(self):
        """The symbols that Qt Widgets and the libraries beside it that are built on it define, less
        those that the other libraries there define too (instances of shared templates)."""
        if self.symbol_table is None:
            paths = [os.path.join(self.folder, name) for name in sorted(os.listdir(self.folder))
                     if name.startswith(self.prefix) and '.so' in name
                     and not os.path.islink(os.path.join(self.folder, name))]
            kinds = [bool(self.of_library(path)) for path in paths]
            with ThreadPoolExecutor(TOOL_JOBS) as pool:
                defined = list(pool.map(self.elf.defined, paths))
            family = set().union(*[d for d, kind in zip(defined, kinds) if kind])
            others = set().union(*[d for d, kind in zip(defined, kinds) if not kind])
            self.symbol_table = family - others
        return self.symbol_table

    def is_root(self, folder):
        """Whether a folder is a Qt header root (the folder of QtCore/)."""
        if folder not in self.roots:
            self.roots[folder] = os.path.isdir(os.path.join(folder, 'QtCore'))
        return self.roots[folder]

    def of_header(self, path):
        """None, or the module a header is of, with what makes it Qt Widgets or built on it; a header
        reached through a link is the file the link leads to."""
        if path not in self.headers:
            self.headers[path] = self.module_of(os.path.realpath(path))
        return self.headers[path]

    def module_of(self, path):
        parts = path.split(os.sep)
        for i in range(len(parts) - 2, 0, -1):
            module = parts[i]
            if not re.fullmatch(r'Qt\w+', module) or not self.is_root(os.sep.join(parts[:i]) or os.sep):
                continue
            if module not in self.modules:
                self.modules[module] = None
                for name in (self.prefix + module[2:] + self.ending, self.prefix + module[2:] + '.a'):
                    what = self.of_library(os.path.join(self.folder, name)) \
                        if os.path.exists(os.path.join(self.folder, name)) else None
                    if what == 'Qt Widgets':
                        self.modules[module] = 'Qt Widgets'
                    elif what:
                        self.modules[module] = f'Qt {module[2:]}, {what.replace(": it ", f": {name} ")}'
                    if what:
                        break
            return self.modules[module]
        return None


def demangled(symbol):
    _, out, _ = run(['c++filt', symbol])
    return out.strip() or symbol


JOINTS = ('&&', '||', ';', ':')


def split_command(command):
    """The words of a command, less the shell's joints."""
    return [w for w in shlex.split(command) if w not in JOINTS]


def arguments(command):
    """The words of a command less the programs it runs: the first word of each of its parts."""
    words, first = [], True
    for word in shlex.split(command):
        if word in JOINTS:
            first = True
        elif first:
            first = False
        else:
            words.append(word)
    return words


def ninja_words(text):
    """The words of a build line of a Ninja file, its escapes ($ , $:, $$) undone; the colon after
    the outputs is a word of its own."""
    words, word, i = [], '', 0
    while i < len(text):
        if text[i] == '$' and i + 1 < len(text):
            word += text[i + 1]
            i += 2
        elif text[i] == ':' and (i + 1 == len(text) or text[i + 1] == ' '):
            words += ([word] if word else []) + [':']
            word, i = '', i + 1
        elif text[i] == ' ':
            words += [word] if word else []
            word, i = '', i + 1
        else:
            word += text[i]
            i += 1
    return words + ([word] if word else [])


def script_names(path):
    """The files and -l names a linker script names (INPUT, GROUP, AS_NEEDED), or None when the
    file is no linker script."""
    try:
        with open(path, encoding='utf-8', errors='replace') as text:
            content = re.sub(r'/\*.*?\*/', ' ', text.read(SCRIPT_LIMIT), flags=re.S)
    except OSError:
        return None
    lists = re.findall(r'\b(?:INPUT|GROUP|AS_NEEDED)\s*\(([^()]*(?:\([^()]*\)[^()]*)*)\)', content)
    if not lists:
        return None
    return [n for names in lists for n in re.split(r'[\s,()]+', names) if n and n != 'AS_NEEDED']


def symbols_text(refs):
    more = f' and {len(refs) - 1} more' if len(refs) > 1 else ''
    return f'refers to {demangled(sorted(refs)[0])}{more} of Qt Widgets and the modules built on it'


class BuildCheck:
    def __init__(self, folder, source, libraries, model, settings):
        self.folder = os.path.abspath(folder)
        self.root = os.path.dirname(os.path.abspath(source))
        self.libraries = libraries
        self.model = model
        self.settings = settings
        self.ninja = Ninja(settings.get('ninja') or 'ninja', self.folder)
        self.elf = Elf()
        self.launcher = [os.path.basename(w) for w in settings.get('launcher', '').split(';') if w]
        self.problems = []

    def shown(self, path):
        """A path as the messages show it: the tree's files from its root, the build's from the build
        folder, the rest in full."""
        full = os.path.normpath(os.path.join(self.folder, path))
        for base in (self.folder, self.root):
            relative = os.path.relpath(full, base)
            if not relative.startswith('..'):
                return relative
        return full

    def in_build(self, path):
        """A path as Ninja names it: relative to the build folder."""
        return os.path.relpath(os.path.normpath(os.path.join(self.folder, path)), self.folder)

    @staticmethod
    def target_of(obj):
        match = re.search(r'(?:^|/)CMakeFiles/([^/]+)\.dir/', obj)
        return match.group(1) if match else None

    def compiler(self, command):
        words = split_command(command)
        while words and os.path.basename(words[0]) in self.launcher:
            words = words[1:]
        return words

    def link_items(self, command, output):
        """(objects, other files) of a link or archive command, less its output: every word that names
        a file, those of its linker options (-Wl,) too; an -l name as the file found in its -L folders
        or the compiler's, else as written."""
        pieces = []
        for word in arguments(command):
            pieces += word[4:].split(',') if word.startswith('-Wl,') else [word]
        search, objects, files, names = [], [], [], []
        skip = False
        for piece in pieces:
            if skip:
                skip = False
            elif piece in ('-o', '-soname', '-rpath', '-rpath-link', '-MF', '-MT'):
                skip = True
            elif piece.startswith('-L'):
                search.append(os.path.join(self.folder, piece[2:]))
            elif piece.startswith('-l'):
                names.append(piece[2:])
            elif not piece.startswith('-') and self.in_build(piece) != self.in_build(output):
                if OBJECT.search(piece):
                    objects.append(self.in_build(piece))
                elif os.path.isfile(os.path.join(self.folder, piece)):
                    files.append(self.in_build(piece))
        for name in names:
            files.append(self.find_library(name, search) or '-l' + name)
        return objects, files

    def find_library(self, name, search=()):
        candidates = [name[1:]] if name.startswith(':') else [f'lib{name}.so', f'lib{name}.a']
        return next((os.path.join(folder, c) for folder in list(search) + self.search for c in candidates
                     if os.path.isfile(os.path.join(folder, c))), None)

    def expanded(self, command, output):
        """A command with each of its response files (@file) in its place: read where it lies, else
        as Ninja wrote it for the edge of `output`, which removed it after the edge ran."""
        words = []
        for word in shlex.split(command):
            if not word.startswith('@') or len(word) == 1:
                words.append(word)
                continue
            full = os.path.join(self.folder, word[1:])
            if os.path.isfile(full):
                with open(full, encoding='utf-8', errors='replace') as text:
                    words += shlex.split(text.read())
                continue
            content = self.ninja.response(output)
            if content is None:
                raise RuntimeError(f'the command of {output} reads {word[1:]}, which is gone, and build.ninja has '
                                   'no edge of it')
            words += shlex.split(content)
        return shlex.join(words)

    def compiler_search(self, command):
        words = self.compiler(command)
        if not words:
            return []
        _, out, _ = run([words[0], '-print-search-dirs'])
        for line in out.split('\n'):
            if line.startswith('libraries: ='):
                return [os.path.normpath(p) for p in line[len('libraries: ='):].split(':') if p]
        return []

    def check(self):
        if self.settings.get('generator', 'Ninja') != 'Ninja':
            self.problems.append(f'{self.folder} is a {self.settings["generator"]} build: the check reads Ninja\'s '
                                 'build and deps logs (configure with -G Ninja)')
        elif not self.settings.get('widgets'):
            self.problems.append(f'{self.folder}: the build found no Qt Widgets library to judge by')
        else:
            try:
                self.judge()
            except (RuntimeError, subprocess.TimeoutExpired) as error:
                self.problems.append(f'{self.folder}: {error}')
        return self.problems

    def judge(self):
        probes = self.settings['probes']
        for name in self.model:
            if name not in probes:
                self.problems.append(f'{name}: no link probe in {self.folder} (cmake/layerstable.cmake makes one)')
        model = [name for name in self.model if name in probes]
        layers = [name for name in self.libraries if name in probes]
        files = {name: self.in_build(f) for name, f in self.ninja.files(layers + [probes[n] for n in model]).items()}
        self.layer_files = {os.path.realpath(os.path.join(self.folder, files[n])) for n in layers}
        commands = {f: self.expanded(c, f) for f, c in
                    self.ninja.commands([files[n] for n in model] + [files[probes[n]] for n in model]).items()}
        # The folders the linker searches, as the compiler that links a probe names them.
        self.search = self.compiler_search(commands[files[probes[model[0]]]]) if model else []
        self.widgets = Widgets(self.settings['widgets'], self.elf, self.search)

        lines = {}
        for name in model:
            probe = files[probes[name]]
            users_objects, users_files = self.link_items(commands[probe], probe)
            lines[name] = {'own': self.link_items(commands[files[name]], files[name]),
                           'users': ([o for o in users_objects if self.target_of(o) != probes[name]], users_files)}

        objects = sorted({o for line in lines.values() for part in line.values() for o in part[0]})
        built = [o for o in objects if not o.startswith('..')]
        compiles = {o: self.expanded(c, o) for o, c in (self.ninja.commands(built) if built else {}).items()}
        forced = {o: self.forced_includes(compiles[o]) for o in built}
        pending = self.ninja.pending([files[n] for n in model] + built)
        if pending:
            self.problems.append(f'the build in {self.folder} is not up to date ({pending}); build it before the '
                                 'check judges it')
            return
        deps = self.ninja.deps(built) if built else {}
        reaching = [o for o in built if o in deps and any(self.widgets.of_header(h) for h in deps[o][1])]
        # Each forced include once for each set of options it is compiled with.
        includes = {}
        for o in built:
            for _, path in forced[o]:
                if path and not self.widgets.of_header(path):
                    includes.setdefault((path, tuple(self.preprocessor(compiles[o])[0])), compiles[o])
        with ThreadPoolExecutor(TOOL_JOBS) as pool:
            traced = dict(zip(reaching, pool.map(lambda o: self.trace(compiles[o]), reaching)))
            self.forced_reach = dict(zip(includes, pool.map(lambda key: self.trace(includes[key], key[0]), includes)))
        self.compiles = {o: self.compile_faults(o, compiles.get(o), deps, forced.get(o, []), traced.get(o))
                         for o in objects}
        undefined = self.elf.undefined([os.path.join(self.folder, o) for o in objects])
        self.object_symbols = {o: undefined.get(os.path.join(self.folder, o), set()) & self.widgets.symbols()
                               for o in objects}
        for name in model:
            self.judge_library(name, files[name], lines, self.lower(name, model))

    def lower(self, name, model):
        """The libraries of the model half that `name` links, directly or through others."""
        seen, todo = set(), [name]
        while todo:
            for dependency in self.libraries[todo.pop()]['depends']:
                if dependency not in seen:
                    seen.add(dependency)
                    todo.append(dependency)
        return [m for m in model if m in seen]

    def forced_includes(self, command):
        """(as written, the file found or None) of each -include of a compile, searched as the compiler
        does: its working folder first, then the include folders in order."""
        # Clang's own options (-Xclang -include -Xclang x) read as the driver's.
        words = [w for w in self.compiler(command) if w != '-Xclang']
        folders, spelled = [], []
        for i, word in enumerate(words):
            following = words[i + 1] if i + 1 < len(words) else None
            if word == '-include' and following:
                spelled.append(following)
            elif word in INCLUDE_DIR_OPTIONS and following:
                folders.append(following)
            else:
                folders += [word[len(o):] for o in INCLUDE_DIR_OPTIONS
                            if word.startswith(o) and len(word) > len(o) and not word.startswith('-include')][:1]
        found = []
        for name in spelled:
            path = next((os.path.normpath(os.path.join(self.folder, folder, name)) for folder in ['.'] + folders
                         if os.path.isfile(os.path.join(self.folder, folder, name))), None)
            found.append((name, path))
        return found

    def compiled(self, command):
        """The source file a compile command compiles: what follows -c."""
        words = self.compiler(command)
        found = next((words[i + 1] for i in range(len(words) - 1) if words[i] == '-c'), '')
        return os.path.normpath(os.path.join(self.folder, found)) if found else ''

    def preprocessor(self, command):
        """(the compile's words less its output, dependency file, forced includes and source; its
        source): what runs the preprocessor over another file with the same options."""
        words = self.compiler(command)
        source = self.compiled(command)
        kept, i = [], 0
        while i < len(words):
            if words[i] == '-Xclang' and i + 3 < len(words) and words[i + 1] in FORCED and words[i + 2] == '-Xclang':
                i += 4
            elif words[i] in OUTPUT_OPTIONS or words[i] in FORCED or words[i] == '-c':
                i += 2
            else:
                kept += [] if words[i] in DEPFILE_FLAGS else [words[i]]
                i += 1
        return kept, source

    def trace(self, command, header=None):
        """[(the files that included it below the file preprocessed, header)] where the compile, run
        again as a preprocessor that lists the headers it opens, goes from a file that is not of Qt
        Widgets into one that is: its source without its forced includes, so that what its own files
        include shows apart, or one forced include as a header of its own (so that no precompiled
        form of it hides what it reaches)."""
        kept, source = self.preprocessor(command)
        if header:
            return self.entries(kept + ['-x', 'c++-header', header], header)
        return self.entries(kept + [source], source)

    def entries(self, words, source):
        status, _, err = run(words + ['-E', '-H', '-o', os.devnull], cwd=self.folder)
        if status != 0:
            # What it reached is unknown: no verdict is drawn from a run that failed.
            failure = next((line for line in err.split('\n') if 'error' in line), err.strip()[-300:])
            raise RuntimeError(f'the preprocessor run over {self.shown(source)} failed: {failure}')
        source = os.path.normpath(os.path.join(self.folder, source))
        entries, seen, stack = [], set(), [source]
        for line in err.split('\n'):
            match = re.match(r'^(\.+) (.*)$', line)
            if not match:
                continue
            depth, path = len(match.group(1)), os.path.normpath(os.path.join(self.folder, match.group(2)))
            stack = stack[:depth] + [path]
            if self.widgets.of_header(path) and not self.widgets.of_header(stack[depth - 1]) \
                    and (stack[depth - 1], path) not in seen:
                seen.add((stack[depth - 1], path))
                entries.append((stack[1:depth], path))
        return entries

    def compile_faults(self, obj, command, deps, forced, traced):
        """(the compiled source, [(kind, text)]): what one compile took of Qt Widgets, each text to
        follow "its compile of <source>"; kind "forced" for what every compile with the same options
        takes."""
        if obj.startswith('..'):
            return self.shown(obj), []
        record = deps.get(obj)
        if record is None or not record[1]:
            return self.shown(obj), [('record', 'is not in the deps log: the check cannot see what it reached')]
        if not record[0]:
            return self.shown(obj), [('record', 'has a stale record in the deps log: build it again')]
        faults = []
        for spelled, path in forced:
            module = self.widgets.of_header(path) if path else None
            if module:
                faults.append(('forced', f'the forced include {spelled} ({self.shown(path)}, {module})'))
            reached = [] if module or not path else self.forced_reach[(path, tuple(self.preprocessor(command)[0]))]
            if reached:
                chain, header = reached[0]
                owner = self.target_of(self.in_build(path))
                precompiled = any(os.path.isfile(path + suffix) for suffix in ('.gch', '.pch'))
                more = f' and {len(reached) - 1} more headers of Qt Widgets and the modules built on it' \
                    if len(reached) > 1 else ''
                faults.append(('forced', (f'the precompiled header {self.shown(path)}' if precompiled
                                          else f'the forced include {spelled} ({self.shown(path)})')
                               + (f' of {owner}' if owner else '')
                               + f', which reaches {self.shown(header)} ({self.widgets.of_header(header)})'
                               + (f' through {", ".join(self.shown(f) for f in chain)}' if chain else '') + more))
        if traced is not None:
            for chain, header in traced:
                through = f' through {", ".join(self.shown(f) for f in chain)}' if chain else ''
                faults.append(('source', f'reaches {self.shown(header)} ({self.widgets.of_header(header)}){through}'))
            if not faults:
                header = next(h for h in record[1] if self.widgets.of_header(h))
                faults.append(('source', f'reaches {self.shown(header)} ({self.widgets.of_header(header)})'))
        return self.shown(self.compiled(command) or record[1][0]), faults

    def object_faults(self, obj, owned):
        """[(kind, text)] of one object, each text a clause: "its compile of <source> ...", "its object
        <file> refers to ..." for an object of the library itself, "whose compile of <source> ...",
        "which refers to ..." for one it takes from elsewhere."""
        source, faults = self.compiles[obj]
        texts = [(kind, ('its ' if owned else 'whose ') + f'compile of {source} '
                  + (text if kind != 'forced' else 'takes ' + text)) for kind, text in faults]
        if self.object_symbols.get(obj):
            refers = symbols_text(self.object_symbols[obj])
            texts.append(('symbols', f'its object {self.shown(obj)} {refers}' if owned else f'which {refers}'))
        return texts

    def taken(self, obj):
        target = self.target_of(obj)
        return self.shown(obj) + (f' of {target}' if target else '')

    def judge_library(self, name, own_file, lines, lower):
        head = f'{name} (src/{self.libraries[name]["folder"]}/) is of the model half but '
        static = self.elf.is_archive(os.path.join(self.folder, own_file))
        own_objects, own_files = lines[name]['own']
        users_objects, users_files = lines[name]['users']
        # What a lower library of the model half hands on is that library's fault, told there.
        below = {o for m in lower for o in lines[m]['users'][0]}
        below |= {os.path.realpath(os.path.join(self.folder, f)) for m in lower for f in lines[m]['users'][1]}
        link = f'its {"archive" if static else "link"} ({self.shown(own_file)})'

        forced = {}
        for obj in own_objects:
            owned = self.target_of(obj) == name
            for kind, text in self.object_faults(obj, owned):
                if not owned:
                    self.problems.append(f'{head}{link} takes {self.taken(obj)}, {text}')
                elif kind == 'forced':
                    compiled, _, took = text.partition(' takes ')
                    forced.setdefault(took, []).append(compiled[len('its compile of '):])
                else:
                    self.problems.append(head + text)
        for took, sources in forced.items():
            which = f'{len(sources)} compiles ({sources[0]} first) take' if len(sources) > 1 else \
                f'compile of {sources[0]} takes'
            self.problems.append(f'{head}its {which} {took}')

        reported = set()
        for place, files in ((link, own_files), ('the link of its users', users_files)):
            for path in files:
                real = os.path.realpath(os.path.join(self.folder, path))
                what = None if real in reported | below | self.layer_files or path.startswith('-l') \
                    else self.widgets.of_library(real)
                if what:
                    reported.add(real)
                    self.problems.append(f'{head}{place} takes {self.shown(path)} ({what})')
        for obj in users_objects:
            if obj in below or obj in own_objects:
                continue
            for _, text in self.object_faults(obj, owned=False):
                self.problems.append(f'{head}the link of its users takes {self.taken(obj)}, {text}')
        if not static:
            self.judge_shared(head, own_file, reported | below, own_objects)

    def judge_shared(self, head, own_file, reported, own_objects):
        """A shared library's NEEDED entries, and the symbols of Qt Widgets it refers to that none of
        its objects' own lines told (those of archive members it took)."""
        path = os.path.join(self.folder, own_file)
        for entry in self.elf.dynamic_section(path)[1]:
            found = self.elf.find_needed(entry, path, self.search)
            real = os.path.realpath(found) if found else None
            what = self.widgets.of_library(real) if real and real not in reported | self.layer_files else None
            if what:
                self.problems.append(f'{head}{self.shown(own_file)} needs {entry} ({what})')
        told = set().union(*[self.object_symbols.get(o, set()) for o in own_objects])
        refs = (self.elf.dynamic_undefined(path) & self.widgets.symbols()) - told
        if refs:
            self.problems.append(f'{head}{self.shown(own_file)} {symbols_text(refs)}')


def check_build(folder, source, libraries, model):
    """The problems of the build in `folder`, each a text."""
    path = os.path.join(folder, 'layers-build.txt')
    if not os.path.isfile(path):
        return [f'{folder}: no layers-build.txt (configure the build with cmake/layerstable.cmake first)']
    return BuildCheck(folder, source, libraries, model, read_settings(path)).check()
