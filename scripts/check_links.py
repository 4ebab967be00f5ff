#!/usr/bin/env python3
"""Checks the links, images and repository paths named in the Markdown files:
scripts/check_links.py [--installed] [TOP_FOLDER]. Names every one that leads
nowhere. With --installed, only the pages the package installs are read
(README.md, CHANGELOG.md, docs/), and a link must lead to a file installed
beside them, since on a desk the source tree is not there."""
import glob
import os
import re
import sys

args = sys.argv[1:]
installed_only = '--installed' in args
args = [a for a in args if a != '--installed']
root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
root = os.path.normpath(os.path.abspath(root))
files = ['README.md', 'CHANGELOG.md'] + sorted(glob.glob('docs/*.md', root_dir=root))
if not installed_only:
    files += sorted(glob.glob('bench/*/README.md', root_dir=root))
# What packaging/CMakeLists.txt installs into the documentation folder.
installed = {os.path.join(root, f) for f in ['README.md', 'CHANGELOG.md'] +
             glob.glob('docs/*.md', root_dir=root) + glob.glob('docs/*.png', root_dir=root)}
def leads_somewhere(full):
    return full in installed if installed_only else os.path.exists(full)
bad = 0
# Only names that start at a top-level entry are the tree's paths; others are
# relative to a folder the text names, or not paths at all.
top = set(os.listdir(root)) - {'build'}
def slug(h):
    h = h.strip().lower()
    h = re.sub(r'[^\w\- ]', '', h)
    return h.replace(' ', '-')
def anchors(path):
    text = open(path, encoding='utf-8').read()
    text = re.sub(r'```.*?```', '', text, flags=re.S)
    return {slug(m) for m in re.findall(r'^#+ (.*)$', text, flags=re.M)}
# Build outputs and names that are patterns, not files of the tree.
skip = re.compile(r'^(build[^/]*/|~|\$|/)|<|%')
for f in files:
    base = os.path.dirname(os.path.join(root, f))
    text = open(os.path.join(root, f), encoding='utf-8').read()
    for target in re.findall(r'\]\(([^)\s]+)\)', text):
        path, _, frag = target.partition('#')
        if re.match(r'^[a-z]+:', path):
            continue
        full = os.path.normpath(os.path.join(base, path)) if path else os.path.join(root, f)
        if not leads_somewhere(full):
            print(f'{f}: missing link target {target}'); bad += 1
        elif frag and frag not in anchors(full):
            print(f'{f}: no heading for #{frag} in {path or f}'); bad += 1
    # Repository paths in backticks are relative to the top folder. The
    # changelog's entries name the paths of their day, which may have moved since.
    for code in [] if installed_only or f == 'CHANGELOG.md' else re.findall(r'`([^`\s]+/[^`\s]*)`', text):
        if skip.search(code) or code.split('/')[0] not in top:
            continue
        name = code.split(':')[0]
        if not glob.glob(os.path.join(root, name)):
            print(f'{f}: no such path `{code}`'); bad += 1
print(f'{len(files)} files checked, {bad} problems')
sys.exit(1 if bad else 0)
