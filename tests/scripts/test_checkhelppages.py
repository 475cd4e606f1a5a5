#!/usr/bin/env python3
"""The help pages' check of scripts/check-help-pages.py on small trees written by the test (three
catalogues and their pages): the whole set passes; a missing page, a page in the wrong language, a
link left out, added or moved, an anchor left out and a link to no anchor each fail, named with the
page's language. The pages are never written."""
import os
import subprocess
import sys
import tempfile
import unittest

from scripttree import write

_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
_SCRIPT = os.path.join(_ROOT, 'scripts', 'check-help-pages.py')

PAGE = '''<!DOCTYPE html>
<html lang="{lang}">
<head><meta charset="utf-8"><title>{title}</title></head>
<body>
<h1>{title}</h1>
<ul><li><a href="#start">{start}</a></li><li><a href="#keys">{keys}</a></li></ul>
<h2 id="start">{start}</h2>
<p><a href="https://example.org/">{site}</a></p>
<h2 id="keys">{keys}</h2>
</body>
</html>
'''

PAGES = {
    'en': dict(lang='en', title='Help', start='Getting started', keys='Keys', site='Site'),
    'de': dict(lang='de', title='Hilfe', start='Erste Schritte', keys='Tasten', site='Website'),
    'jp': dict(lang='ja', title='ヘルプ', start='はじめに', keys='キー', site='サイト'),
}


def page_name(code):
    return 'index.html' if code == 'en' else 'index_%s.html' % code


# Each case changes the German page's text (old, new) or, with None, leaves it out.
CASES = [
    ('the page is missing', None, 'de: index_de.html is missing'),
    ('the page is in another language', ('lang="de"', 'lang="en"'), 'de: index_de.html says lang="en"'),
    ('a link is left out', ('<a href="https://example.org/">Website</a>', 'Website'),
     'missing https://example.org/'),
    ('a link is added', ('Website</a>', 'Website</a> <a href="https://other.example/">x</a>'),
     'not in English https://other.example/'),
    ('the links are moved', ('<li><a href="#start">Erste Schritte</a></li><li><a href="#keys">Tasten</a></li>',
                             '<li><a href="#keys">Tasten</a></li><li><a href="#start">Erste Schritte</a></li>'),
     'in another order'),
    ('an anchor is left out', ('<h2 id="keys">', '<h2>'), 'links to #keys, which is not on the page'),
]


def run(folder):
    return subprocess.run([sys.executable, _SCRIPT, '--help-folder', os.path.join(folder, 'help'),
                           '--catalogues', os.path.join(folder, 'translations')],
                          capture_output=True, text=True, timeout=60)


class CheckHelpPages(unittest.TestCase):
    def tree(self, folder, change=False, german=None):
        for code, texts in PAGES.items():
            write(folder, os.path.join('translations', 'lentiko_%s.ts' % code), '<TS/>\n')
            text = PAGE.format(**texts)
            if code == 'de' and change:
                if german is None:
                    continue
                self.assertIn(german[0], text)
                text = text.replace(german[0], german[1])
            write(folder, os.path.join('help', page_name(code)), text)

    def test_the_whole_set_passes(self):
        with tempfile.TemporaryDirectory() as folder:
            self.tree(folder)
            result = run(folder)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_each_fault_fails_and_is_named(self):
        for name, german, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                self.tree(folder, True, german)
                result = run(folder)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(expected, result.stdout)
                self.assertNotIn('jp:', result.stdout)


if __name__ == '__main__':
    unittest.main()
