#!/usr/bin/env python3
"""Checks that each folder of src/app/ includes only its own layer and the
layers it builds on. An include is the application's when its path exists
under src/app/: the infrastructure library has data/, config/ and startup/
folders of its own, which every layer may use. Prints each offending include
with its file and line, and exits non-zero when there is one.
Usage: scripts/check-layers.py [app-folder] | --self-test"""
import contextlib
import io
import os
import re
import sys
import tempfile

# Bottom first: a layer's name, the paths that belong to it (the first
# layer with a matching prefix wins) and the layers it may include.
LAYERS = [
    ('resources', ('assets/', 'windows_system_info/', 'flavor_service.', 'my_http_overrides.'),
     {'resources'}),
    # The route names and arguments are the screens' shared vocabulary.
    ('core', ('core/', 'routes/app_routes.h', 'routes/route_arguments.h'),
     {'resources', 'core'}),
    ('widgets', ('global_widgets/',), {'resources', 'core', 'widgets'}),
    # Models, services and settings show nothing themselves.
    ('data', ('data/', 'config/', 'translations/'), {'resources', 'core', 'data'}),
    ('screens', ('modules/',), {'resources', 'core', 'widgets', 'data', 'screens'}),
    # The composition root knows every page and wires services to screens.
    ('root', ('routes/', 'startup/', 'root_look.', 'my_app.', 'sub_app.', 'main.cpp'),
     {'resources', 'core', 'widgets', 'data', 'screens', 'root'}),
]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path):
    for name, prefixes, uses in LAYERS:
        if path.startswith(prefixes):
            return name, uses
    return None, set()


def app_path(app, folder, target):
    """The included file's path inside app, or None when it is not the app's."""
    for base in (folder, app):
        path = os.path.normpath(os.path.join(base, target))
        if path.startswith(app + os.sep) and os.path.isfile(path):
            return os.path.relpath(path, app)
    return None


def check(app):
    """Prints each offending include; answers how many there were."""
    offending = 0
    for folder, dirs, files in os.walk(app):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp')):
                continue
            source = os.path.relpath(os.path.join(folder, name), app)
            own, uses = layer_of(source)
            if own is None:
                print(f'{source}: belongs to no layer')
                offending += 1
                continue
            with open(os.path.join(folder, name), encoding='utf-8', errors='replace') as lines:
                for number, line in enumerate(lines, 1):
                    match = INCLUDE.match(line)
                    target = match and app_path(app, folder, match.group(1))
                    if not target:
                        continue
                    theirs, _ = layer_of(target)
                    if theirs not in uses:
                        print(f'{source}:{number}: {line.strip()}  ({own} must not use {theirs})')
                        offending += 1
    return offending


def self_test():
    """The check on a small tree: what it must report and what it must let pass."""
    files = {
        'data/services/notice.cpp': '#include "notice.h"\n'
                                    '#include "config/infrastructure_options.h"\n'
                                    '#include "core/navigator.h"\n'
                                    '#include "global_widgets/dialog/app_dialog.h"\n',
        'data/services/notice.h': '',
        'core/navigator.h': '#include "routes/app_routes.h"\n',
        'routes/app_routes.h': '#include "core/navigator.h"\n',
        'global_widgets/dialog/app_dialog.h': '#include "data/services/notice.h"\n',
        'modules/sale/page.cpp': '#include "startup/infra_global.h"\n#include "startup/parts.h"\n',
        'startup/parts.h': '#include "modules/sale/page.cpp"\n',
    }
    expected = [
        'data/services/notice.cpp:4: #include "global_widgets/dialog/app_dialog.h"',
        'global_widgets/dialog/app_dialog.h:1: #include "data/services/notice.h"',
        'modules/sale/page.cpp:2: #include "startup/parts.h"',
    ]
    with tempfile.TemporaryDirectory() as app:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(app, path)), exist_ok=True)
            with open(os.path.join(app, path), 'w', encoding='utf-8') as f:
                f.write(text)
        report = io.StringIO()
        with contextlib.redirect_stdout(report):
            offending = check(app)
    lines = [line.split('  (')[0] for line in report.getvalue().splitlines()]
    if offending != len(expected) or lines != expected:
        print('check-layers: the self test reported:', *report.getvalue().splitlines(), sep='\n  ')
        return 1
    return 0


def main():
    if sys.argv[1:] == ['--self-test']:
        return self_test()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    app = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'src', 'app'))
    if not os.path.isdir(app):
        print(f'check-layers: no folder {app}', file=sys.stderr)
        return 2
    offending = check(app)
    if offending:
        print(f'check-layers: {offending} include(s) against the layers', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
