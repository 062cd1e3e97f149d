#!/usr/bin/env python3
"""Links of a saved copy that name a local file never written.

usage: saved_links_check.py SAVE_FOLDER [LOG]

Reads every saved page (.htm, .html) and stylesheet (.css) under SAVE_FOLDER and counts the
links that name a local file (no scheme, not a fragment alone) which does not exist. A
backslash counts as a slash, as browsers read it. "rewritten" are those the grabber wrote
itself: a kind folder and a number ("picture\\3_a.png") or a number beside a stylesheet
("2_bg.png"). With LOG (zanbo-cli -v output), also counts the pages fetched ("开始：" lines)
against the distinct addresses among them.
"""
import os, re, sys, urllib.parse

ATTR = re.compile(rb'''(?:href|src)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>"']+))''', re.I)
CSS_URL = re.compile(rb'''url\(\s*(?:"([^"]*)"|'([^']*)'|([^)"'\s]*))\s*\)''', re.I)
CSS_IMPORT = re.compile(rb'''@import\s+(?:"([^"]*)"|'([^']*)')''', re.I)
REWRITTEN = re.compile(r'^(?:(?:picture|css|music|flash|movie)/)?\d+_')


def links(path):
    data = open(path, 'rb').read()
    patterns = (CSS_URL, CSS_IMPORT) if path.endswith('.css') else (ATTR, CSS_URL)
    for pattern in patterns:
        for m in pattern.finditer(data):
            yield next(g for g in m.groups() if g is not None).decode('utf-8', 'replace')


def is_local(link):
    return link and not link.startswith('#') and not re.match(r'^[A-Za-z][A-Za-z0-9+.-]*:', link) \
        and not link.startswith('//')


def main():
    root = sys.argv[1]
    total = missing = rewritten_missing = rewritten = files = 0
    examples = []
    for folder, _, names in os.walk(root):
        for name in names:
            if not name.lower().endswith(('.htm', '.html', '.css')):
                continue
            files += 1
            path = os.path.join(folder, name)
            for link in links(path):
                if not is_local(link):
                    continue
                local = urllib.parse.unquote(link.replace('\\', '/').split('#')[0].split('?')[0])
                if not local:
                    continue
                total += 1
                ours = bool(REWRITTEN.match(local))
                rewritten += ours
                if not os.path.exists(os.path.normpath(os.path.join(folder, local))):
                    missing += 1
                    rewritten_missing += ours
                    if ours and len(examples) < 5:
                        examples.append(f'{os.path.relpath(path, root)}: {link}')
    print(f'saved pages and stylesheets: {files}')
    print(f'local links: {total}, naming a file never written: {missing}')
    print(f'links the program rewrote: {rewritten}, naming a file never written: {rewritten_missing}')
    for e in examples:
        print('  e.g.', e)
    if len(sys.argv) > 2:
        starts = [l.split('开始：', 1)[1].strip() for l in open(sys.argv[2], encoding='utf-8')
                  if '开始：' in l]
        print(f'pages fetched: {len(starts)}, distinct pages: {len(set(starts))}')


if __name__ == '__main__':
    main()
