#!/usr/bin/env python3
"""Finds the coroutine shapes that GCC 12 miscompiles: a co_await inside an
if or while condition, or behind ?:, && or ||. Their temporaries and
results are destroyed or moved at the wrong time; awaiting into a named local
first is always safe. Prints each offending line and exits non-zero when
there is one.
Usage: scripts/check-coroutine-shapes.py folder... | --self-test"""
import os
import re
import sys

CONDITION = re.compile(r'\b(if|while)\s*\(.*\bco_await\b')
OPERATOR = re.compile(r'(\?|&&|\|\|)\s*!?\s*\(?\s*co_await\b')
COMMENT = re.compile(r'^\s*//')


def offences(text):
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        if COMMENT.match(line):
            continue
        code = line.split('//', 1)[0]
        if CONDITION.search(code) or OPERATOR.search(code):
            found.append((number, line.strip()))
    return found


def self_test():
    cases = [
        ('if (!co_await ready())', True),
        ('    if (co_await pinWait() > 0)', True),
        ('while (co_await next())', True),
        ('co_return ok ? co_await pay() : false;', True),
        ('    && !co_await dialogs().confirm(text))', True),
        ('if (a || co_await b())', True),
        ('const bool ready = co_await waitReady();', False),
        ('if (!ready || alive.expired())', False),
        ('// if (co_await x) in a comment', False),
        ('co_return co_await next();', False),
    ]
    failed = [(text, want) for text, want in cases if bool(offences(text)) != want]
    for text, want in failed:
        print(f'self-test: {text!r} should {"" if want else "not "}be reported')
    return 1 if failed else 0


def main(folders):
    count = 0
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith(('.cpp', '.h')):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding='utf-8', errors='replace') as source:
                    for number, line in offences(source.read()):
                        print(f'{path}:{number}: await into a local first: {line}')
                        count += 1
    return 1 if count else 0


if __name__ == '__main__':
    if sys.argv[1:] == ['--self-test']:
        sys.exit(self_test())
    sys.exit(main(sys.argv[1:]))
