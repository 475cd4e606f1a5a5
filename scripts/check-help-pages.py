#!/usr/bin/env python3
"""Checks that the help has a page in every language of the interface, each linking what the English
page links.

The languages are those of the catalogues (resources/translations/lentiko_<code>.ts); the English
page is resources/help/index.html and the page of another language index_<code>.html, which F1 opens
in that language. A page fails, named with its language, when it is missing, when its <html lang>
is not its language, when its links (every href, in order) differ from the English page's, when its
anchors (every id) differ from the English page's, or when one of its links to a place on the page
names no anchor. The pages are never written.

    check-help-pages.py [--help-folder FOLDER] [--catalogues FOLDER]
"""
import argparse
import glob
import html.parser
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The interface's codes that are not the language tags of HTML.
HTML_LANGUAGE = {'jp': 'ja'}


class PageReader(html.parser.HTMLParser):
    """The language, links and anchors of one page."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.language = None
        self.links = []
        self.anchors = []

    def handle_starttag(self, tag, attrs):
        values = dict(attrs)
        if tag == 'html':
            self.language = values.get('lang')
        if tag == 'a' and 'href' in values:
            self.links.append(values['href'])
        if 'id' in values:
            self.anchors.append(values['id'])


def read_page(path):
    reader = PageReader()
    with open(path, encoding='utf-8') as page:
        reader.feed(page.read())
    reader.close()
    return reader


def page_name(code):
    return 'index.html' if code == 'en' else 'index_%s.html' % code


def check(help_folder, catalogues):
    """The faults found, one line each."""
    codes = sorted(re.sub(r'^lentiko_(.*)\.ts$', r'\1', os.path.basename(path))
                   for path in glob.glob(os.path.join(catalogues, 'lentiko_*.ts')))
    if not codes:
        return ['no catalogues in %s' % catalogues]
    english_path = os.path.join(help_folder, page_name('en'))
    if not os.path.exists(english_path):
        return ['en: %s is missing' % english_path]
    english = read_page(english_path)
    faults = []
    for code in codes:
        path = os.path.join(help_folder, page_name(code))
        if not os.path.exists(path):
            faults.append('%s: %s is missing' % (code, page_name(code)))
            continue
        try:
            page = read_page(path)
        except (UnicodeDecodeError, OSError) as error:
            faults.append('%s: %s cannot be read: %s' % (code, page_name(code), error))
            continue
        expected = HTML_LANGUAGE.get(code, code)
        if page.language != expected:
            faults.append('%s: %s says lang="%s", not "%s"' % (code, page_name(code), page.language, expected))
        if page.links != english.links:
            missing = [link for link in english.links if link not in page.links]
            extra = [link for link in page.links if link not in english.links]
            detail = ', '.join(filter(None, ['missing ' + ' '.join(missing) if missing else '',
                                             'not in English ' + ' '.join(extra) if extra else ''])) or 'in another order'
            faults.append('%s: %s links otherwise than the English page: %s' % (code, page_name(code), detail))
        if sorted(page.anchors) != sorted(english.anchors):
            faults.append('%s: %s has the anchors %s, the English page %s' %
                          (code, page_name(code), ' '.join(sorted(page.anchors)), ' '.join(sorted(english.anchors))))
        for link in page.links:
            if link.startswith('#') and link[1:] not in page.anchors:
                faults.append('%s: %s links to %s, which is not on the page' % (code, page_name(code), link))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--help-folder', default=os.path.join(ROOT, 'resources', 'help'))
    parser.add_argument('--catalogues', default=os.path.join(ROOT, 'resources', 'translations'))
    args = parser.parse_args()
    faults = check(args.help_folder, args.catalogues)
    for fault in faults:
        print(fault)
    if faults:
        print('%d fault(s) in the help pages' % len(faults))
        return 1
    print('every language has its help page, linking what the English page links')
    return 0


if __name__ == '__main__':
    sys.exit(main())
