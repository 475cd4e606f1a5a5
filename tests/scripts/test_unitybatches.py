#!/usr/bin/env python3
"""The batch former of scripts/unity-batches.py: which files may share a batch, and the check of
batches against files edited since. A wrong "together" compiles a file with another's file-local
names in sight, which can change what a call finds without any error."""
import importlib.util
import os
import sys
import tempfile
import unittest

_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'unity-batches.py')
_spec = importlib.util.spec_from_file_location('unity_batches', _SCRIPT)
batches_module = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(batches_module)

# (case, first file, second file, whether the two may share a batch)
PAIRS = [
    ('same helper in anonymous namespaces',
     'namespace Nuvra { namespace { int helper() { return 1; } } }',
     'namespace Nuvra { namespace { int helper() { return 2; } } }', False),
    ('helper of one file called unqualified by the other',
     'namespace Nuvra { namespace { int helper() { return 1; } } }',
     'namespace Nuvra { int helper(long); int f() { return helper(0); } }', False),
    ('helper in sight of an inner namespace of the other',
     'namespace Nuvra { namespace { int helper() { return 1; } } }',
     'namespace Nuvra::Formats { int f() { return helper(); } }', False),
    ('helper of a namespace the other never opens',
     'namespace Nuvra::Cmm { namespace { int helper() { return 1; } } }',
     'namespace Nuvra::Formats { int helper(); int f() { return helper(); } }', True),
    ('static function at file scope',
     'static int clamp8(int v) { return v < 0 ? 0 : v; }',
     'int clamp8(long v); int g() { return clamp8(3); }', False),
    ('static variable at namespace scope',
     'namespace Nuvra { static const int Limit = 4; }',
     'namespace Nuvra { int limit() { return Limit; } }', False),
    ('several declarators of one static declaration',
     'namespace Nuvra { static int first = 0, second = 1; }',
     'namespace Nuvra { int f() { return second; } }', False),
    ('static template function',
     'namespace Nuvra { template <typename T, int N> static T scaled(T v) { return v * N; } }',
     'namespace Nuvra { int f() { return scaled(2); } }', False),
    ('enumerator of an unnamed enum in an anonymous namespace',
     'namespace Nuvra { namespace { enum { TileSize = 64, TileMask = 63 }; } }',
     'namespace Nuvra { int f() { return TileMask; } }', False),
    ('file-local type alias',
     'namespace Nuvra { namespace { using Row = unsigned char*; } }',
     'namespace Nuvra { struct Row; Row* f(); }', False),
    ('file-local class',
     'namespace Nuvra { namespace { struct Sample { int v; }; } }',
     'namespace Nuvra { struct Sample; }', False),
    ('name declared by a macro in an anonymous namespace',
     'namespace Nuvra { namespace { NUVRA_DECLARE_TABLE(gammaTable, 256); } }',
     'namespace Nuvra { int f() { return gammaTable[0]; } }', False),
    ('attributes before a static function',
     'namespace Nuvra { [[maybe_unused]] static int spare() { return 0; } }',
     'namespace Nuvra { int f() { return spare(); } }', False),
    ('local name only in a comment and a string of the other',
     'namespace Nuvra { namespace { int helper() { return 1; } } }',
     'namespace Nuvra { // helper\n const char* name = "helper"; /* helper */ }', True),
    ('local names the other never mentions',
     'namespace Nuvra { namespace { int helper() { return 1; } } }',
     'namespace Nuvra { int other() { return 2; } }', True),
    ('static member function is no file-local name',
     'namespace Nuvra { struct Box { static int count(); }; }',
     'namespace Nuvra { int f() { return Box::count(); } }', True),
    ('using-directive of the first not in the second',
     'namespace Nuvra { using namespace Detail; }',
     'namespace Nuvra { int f(); }', False),
    ('the same using-directive in both',
     'namespace Nuvra { using namespace Detail; }',
     'namespace Nuvra { using namespace Detail; int f(); }', True),
    ('using-directive inside a function stays there',
     'namespace Nuvra { int f() { using namespace Detail; return 0; } }',
     'namespace Nuvra { int g(); }', True),
    ('using-declaration at namespace scope',
     'namespace Nuvra { using Detail::PointT; }',
     'namespace Nuvra { int f(); }', False),
    ('macro left defined',
     '#define SQUARE(x) ((x) * (x))\nint f(int v) { return SQUARE(v); }',
     'int g();', False),
    ('macro defined and undefined',
     '#define SQUARE(x) ((x) * (x))\nint f(int v) { return SQUARE(v); }\n#undef SQUARE',
     'int g();', True),
    ('file-local operator',
     'namespace Nuvra { namespace { bool operator<(const A&, const B&); } }',
     'namespace Nuvra { int g(); }', False),
]


class TempTree:
    def __init__(self):
        self.dir = tempfile.TemporaryDirectory()

    def file(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
        return path


class BatchesTest(unittest.TestCase):
    def tree(self):
        tree = TempTree()
        self.addCleanup(tree.dir.cleanup)
        return tree

    def test_pairs(self):
        for case, first, second, together in PAIRS:
            with self.subTest(case):
                tree = self.tree()
                a = tree.file('a.cpp', first)
                b = tree.file('b.cpp', second)
                expected = [[a, b]] if together else [[a], [b]]
                self.assertEqual(batches_module.batches([a, b], 8), expected)

    def test_size_limits_a_batch(self):
        tree = self.tree()
        files = [tree.file('f%d.cpp' % i, 'namespace Nuvra { int f%d(); }' % i) for i in range(5)]
        self.assertEqual(batches_module.batches(files, 2), [files[0:2], files[2:4], files[4:5]])

    def test_file_joins_first_batch_it_fits(self):
        tree = self.tree()
        a = tree.file('a.cpp', 'namespace { int helper() { return 1; } }')
        b = tree.file('b.cpp', 'namespace { int helper() { return 2; } }')
        c = tree.file('c.cpp', 'int unrelated();')
        self.assertEqual(batches_module.batches([a, b, c], 8), [[a, c], [b]])

    def test_check_finds_a_file_edited_into_a_clash(self):
        tree = self.tree()
        a = tree.file('a.cpp', 'namespace { int helper() { return 1; } }')
        b = tree.file('b.cpp', 'int other();')
        out = os.path.join(tree.dir.name, 'unity')
        batches_module.write(8, out, [a, b])
        listing = tree.file('dirs.txt', out + '\n')
        self.assertEqual(batches_module.check(listing), 0)
        tree.file('b.cpp', 'int helper(long); int other() { return helper(0); }')
        self.assertEqual(batches_module.check(listing), 1)
        os.remove(b)
        self.assertEqual(batches_module.check(listing), 1)

    def test_batch_includes_files_by_relative_path(self):
        tree = self.tree()
        a = tree.file('a.cpp', 'int f();')
        b = tree.file('b.cpp', 'int g();')
        out = os.path.join(tree.dir.name, 'build', 'unity')
        batches_module.write(8, out, [a, b])
        with open(os.path.join(out, 'batch_0.cpp'), encoding='utf-8') as f:
            text = f.read()
        self.assertIn('#include "../../a.cpp"', text)
        self.assertIn('#include "../../b.cpp"', text)
        self.assertNotIn(tree.dir.name, text)


if __name__ == '__main__':
    sys.stdout.reconfigure(line_buffering=True)
    unittest.main()
