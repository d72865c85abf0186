#!/usr/bin/env python3
"""Checks the winget manifest that scripts/package-windows.sh writes.

    winget_manifest_check.py DIST_DIR VERSION

DIST_DIR is the packaging's output folder (its winget/ folder holds the
manifest, beside the files it names). Prints each problem found and exits 1,
or exits 0 when there is none. Checked: each file is well-formed YAML whose
top level is a mapping; the manifest is the three files of a multi-file
manifest (version, installer, default locale), named as winget's repository
names them; each has the members that its schema (1.6.0 and later) requires,
with the forms the schema gives them; all three speak of one package, one
version (VERSION, the build's) and one manifest version; and every installer
names a file of DIST_DIR by its address, with that file's SHA-256, and the
zip's programs by their paths inside it.
"""
import hashlib
import os
import re
import sys
import zipfile

import yaml

IDENTIFIER = re.compile(r'^[^.\s\\/:*?"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?"<>|\x01-\x1f]{1,32}){1,7}$')
VERSION = re.compile(r'^[^\\/:*?"<>|\x01-\x1f]+$')
LOCALE = re.compile(r'^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$')
MANIFEST_VERSION = re.compile(r'^(\d{1,5})\.(\d{1,5})\.(\d{1,5})$')
URL = re.compile(r'^[Hh][Tt][Tt][Pp][Ss]?://.+$')
SHA256 = re.compile(r'^[A-Fa-f0-9]{64}$')
OLDEST_MANIFEST_VERSION = (1, 6, 0)

ARCHITECTURES = {'x86', 'x64', 'arm', 'arm64', 'neutral'}
INSTALLER_TYPES = {'msix', 'msi', 'appx', 'exe', 'zip', 'inno', 'nullsoft', 'wix', 'burn',
                   'pwa', 'portable', 'advancedInstaller'}
NESTED_INSTALLER_TYPES = INSTALLER_TYPES - {'zip', 'pwa'}
SCOPES = {'user', 'machine'}
ELEVATION = {'elevationRequired', 'elevationProhibited', 'elevatesSelf'}

# The members each manifest type requires, with the least and most length of
# the strings among them.
REQUIRED = {
    'version': ['PackageIdentifier', 'PackageVersion', 'DefaultLocale', 'ManifestType',
                'ManifestVersion'],
    'installer': ['PackageIdentifier', 'PackageVersion', 'Installers', 'ManifestType',
                  'ManifestVersion'],
    'defaultLocale': ['PackageIdentifier', 'PackageVersion', 'PackageLocale', 'Publisher',
                      'PackageName', 'License', 'ShortDescription', 'ManifestType',
                      'ManifestVersion'],
}
LENGTHS = {'Publisher': (2, 256), 'PackageName': (2, 256), 'License': (3, 512),
           'ShortDescription': (3, 256), 'Description': (3, 10000), 'Copyright': (3, 512)}
INSTALLER_REQUIRED = ['Architecture', 'InstallerUrl', 'InstallerSha256']


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, 'rb') as f:
        for block in iter(lambda: f.read(1 << 16), b''):
            digest.update(block)
    return digest.hexdigest()


def load(path, problems):
    """The file's top-level mapping, or None (with the reason in problems)."""
    name = os.path.basename(path)
    try:
        with open(path, encoding='utf-8') as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as e:
        problems.append(f'{name}: cannot read: {e}')
        return None
    if '\t' in text:
        problems.append(f'{name}: a tab character (YAML indents with blanks)')
    try:
        document = yaml.safe_load(text)
    except yaml.YAMLError as e:
        problems.append(f'{name}: not well-formed YAML: {e}')
        return None
    if not isinstance(document, dict):
        problems.append(f'{name}: the top level is not a mapping')
        return None
    return document


def check_member_forms(name, doc, problems):
    checks = [('PackageIdentifier', IDENTIFIER), ('PackageVersion', VERSION),
              ('DefaultLocale', LOCALE), ('PackageLocale', LOCALE),
              ('ManifestVersion', MANIFEST_VERSION), ('PublisherUrl', URL),
              ('PackageUrl', URL)]
    for member, pattern in checks:
        if member in doc and not (isinstance(doc[member], str) and pattern.match(doc[member])):
            problems.append(f'{name}: {member} {doc[member]!r} is not of the form the schema gives')
    for member, (least, most) in LENGTHS.items():
        if member in doc:
            value = doc[member]
            if not isinstance(value, str) or not least <= len(value) <= most:
                problems.append(f'{name}: {member} must be a text of {least} to {most} characters')
    match = MANIFEST_VERSION.match(str(doc.get('ManifestVersion', '')))
    if match and tuple(int(n) for n in match.groups()) < OLDEST_MANIFEST_VERSION:
        problems.append(f'{name}: ManifestVersion {doc["ManifestVersion"]} is older than 1.6.0')


def check_installer_file(name, index, installer, dist, problems):
    """The file that the installer's address names: there, and of its hash."""
    url = installer.get('InstallerUrl')
    if not isinstance(url, str) or not URL.match(url):
        problems.append(f'{name}: installer {index}: InstallerUrl {url!r} is not an http(s) address')
        return None
    file = os.path.join(dist, url.rsplit('/', 1)[-1])
    if not os.path.isfile(file):
        problems.append(f'{name}: installer {index}: {url} names no file the packaging made')
        return None
    sha = installer.get('InstallerSha256')
    if not isinstance(sha, str) or not SHA256.match(sha):
        problems.append(f'{name}: installer {index}: InstallerSha256 {sha!r} is not 64 hex digits')
    elif sha.lower() != sha256_of(file):
        problems.append(f'{name}: installer {index}: InstallerSha256 is not that of '
                        f'{os.path.basename(file)}')
    return file


def check_installers(name, doc, dist, problems):
    installers = doc.get('Installers')
    if not isinstance(installers, list) or not installers:
        problems.append(f'{name}: Installers must be a list of at least one installer')
        return
    seen = set()
    for index, installer in enumerate(installers, 1):
        if not isinstance(installer, dict):
            problems.append(f'{name}: installer {index} is not a mapping')
            continue
        for member in INSTALLER_REQUIRED:
            if member not in installer:
                problems.append(f'{name}: installer {index} lacks {member}')
        kind = installer.get('InstallerType', doc.get('InstallerType'))
        if kind not in INSTALLER_TYPES:
            problems.append(f'{name}: installer {index}: InstallerType {kind!r} is missing or unknown')
        if installer.get('Architecture') not in ARCHITECTURES:
            problems.append(f'{name}: installer {index}: Architecture '
                            f'{installer.get("Architecture")!r} is unknown')
        scope = installer.get('Scope', doc.get('Scope'))
        if scope is not None and scope not in SCOPES:
            problems.append(f'{name}: installer {index}: Scope {scope!r} is unknown')
        elevation = installer.get('ElevationRequirement')
        if elevation is not None and elevation not in ELEVATION:
            problems.append(f'{name}: installer {index}: ElevationRequirement {elevation!r} is unknown')
        key = (installer.get('Architecture'), kind, scope)
        if key in seen:
            problems.append(f'{name}: installer {index} repeats another\'s architecture, type and scope')
        seen.add(key)
        file = check_installer_file(name, index, installer, dist, problems)
        if kind == 'zip':
            check_nested(name, index, installer, file, problems)
    kinds = {(i.get('InstallerType'), i.get('Scope')) for i in installers if isinstance(i, dict)}
    for wanted in [('nullsoft', 'user'), ('nullsoft', 'machine')]:
        if wanted not in kinds:
            problems.append(f'{name}: no {wanted[0]} installer of scope {wanted[1]}')
    if not any(kind == 'zip' for kind, _ in kinds):
        problems.append(f'{name}: no zip installer')


def check_nested(name, index, installer, zip_path, problems):
    nested = installer.get('NestedInstallerType')
    if nested not in NESTED_INSTALLER_TYPES:
        problems.append(f'{name}: installer {index}: a zip needs a NestedInstallerType')
    files = installer.get('NestedInstallerFiles')
    if not isinstance(files, list) or not files:
        problems.append(f'{name}: installer {index}: a zip needs NestedInstallerFiles')
        return
    inside = set()
    if zip_path:
        with zipfile.ZipFile(zip_path) as z:
            inside = {n.rstrip('/') for n in z.namelist()}
    for entry in files:
        path = entry.get('RelativeFilePath') if isinstance(entry, dict) else None
        if not isinstance(path, str) or not path:
            problems.append(f'{name}: installer {index}: a nested file lacks RelativeFilePath')
        elif zip_path and path.replace('\\', '/') not in inside:
            problems.append(f'{name}: installer {index}: {path} is not in the zip')


def check(dist, version):
    """The problems of the manifest in dist/winget, as texts (none: good)."""
    problems = []
    folder = os.path.join(dist, 'winget')
    try:
        names = sorted(n for n in os.listdir(folder) if n.endswith('.yaml'))
    except OSError as e:
        return [f'cannot list the manifest folder {folder}: {e}']
    by_type = {}
    for name in names:
        doc = load(os.path.join(folder, name), problems)
        if doc is None:
            continue
        kind = doc.get('ManifestType')
        if kind not in REQUIRED:
            problems.append(f'{name}: ManifestType {kind!r} is not version, installer or defaultLocale')
            continue
        if kind in by_type:
            problems.append(f'{name}: a second {kind} manifest')
            continue
        by_type[kind] = (name, doc)
        for member in REQUIRED[kind]:
            if member not in doc:
                problems.append(f'{name}: lacks {member}')
        check_member_forms(name, doc, problems)
    for kind in REQUIRED:
        if kind not in by_type:
            problems.append(f'no {kind} manifest in {folder}')
    if problems:
        return problems

    for member in ['PackageIdentifier', 'PackageVersion', 'ManifestVersion']:
        values = {doc[member] for _, doc in by_type.values()}
        if len(values) != 1:
            problems.append(f'the files disagree on {member}: {sorted(map(str, values))}')
    identifier = by_type['version'][1]['PackageIdentifier']
    for name, doc in by_type.values():
        if str(doc['PackageVersion']) != version:
            problems.append(f'{name}: PackageVersion {doc["PackageVersion"]} is not the build\'s {version}')
    locale = by_type['version'][1]['DefaultLocale']
    if by_type['defaultLocale'][1]['PackageLocale'] != locale:
        problems.append('the default locale manifest is not of the version manifest\'s DefaultLocale')
    expected = {'version': f'{identifier}.yaml', 'installer': f'{identifier}.installer.yaml',
                'defaultLocale': f'{identifier}.locale.{locale}.yaml'}
    for kind, (name, _) in by_type.items():
        if name != expected[kind]:
            problems.append(f'{name}: the {kind} manifest is named {expected[kind]}')
    check_installers(by_type['installer'][0], by_type['installer'][1], dist, problems)
    return problems


def main(argv):
    if len(argv) != 3:
        print('usage: winget_manifest_check.py DIST_DIR VERSION', file=sys.stderr)
        return 2
    problems = check(argv[1], argv[2])
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
