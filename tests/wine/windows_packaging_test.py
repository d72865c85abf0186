#!/usr/bin/env python3
"""The Windows packaging (scripts/package-windows.sh) as a release makes it:
SHA256SUMS of every file it made, the winget manifest of the zip and the
installer, and the signatures when a certificate is given.

    windows_packaging_test.py SOURCE_DIR WINDOWS_BUILD_DIR

It packs twice into folders of its own: without a certificate, and with a
throw-away one that it makes (make_test_certificate.sh); the signatures are
verified with osslsigncode against that certificate's authority.
"""
import atexit
import copy
import functools
import os
import pwd
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

import yaml

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import winget_manifest_check  # noqa: E402

SOURCE = WINDOWS_BUILD = None
# Blanks and the shell's own characters: the password must reach the key as
# it stands, through no shell.
PASSWORD = "it's a \"test\" $HOME `pw` ;|&"
RELEASE_URL = 'https://downloads.lumora.example.org/releases/v1'
PROGRAMS = ['lumora.exe', 'lumora-cli.exe']


def project_version():
    with open(os.path.join(SOURCE, 'CMakeLists.txt')) as f:
        return re.search(r'project\(Lumora VERSION ([0-9.]+)', f.read()).group(1)


def pack(out, env=None):
    full = dict(os.environ)
    for name in ['LUMORA_SIGN_CERT', 'LUMORA_SIGN_PASSWORD', 'LUMORA_SIGN_TIMESTAMP_URL',
                 'LUMORA_RELEASE_URL']:
        full.pop(name, None)
    full.update(env or {})
    return subprocess.run(['bash', os.path.join(SOURCE, 'scripts', 'package-windows.sh'),
                           WINDOWS_BUILD, out], env=full, capture_output=True, text=True)


WORK = tempfile.mkdtemp(prefix='lumora-windows-packaging-')
atexit.register(shutil.rmtree, WORK, True)


@functools.cache
def plain_packages():
    """One packing without a certificate, shared by the suites, into a folder
    where an earlier run left a manifest file that this one does not make."""
    out = os.path.join(WORK, 'plain')
    os.makedirs(os.path.join(out, 'winget'))
    with open(os.path.join(out, 'winget', 'Lumora.Lumora.locale.de-DE.yaml'), 'w') as f:
        f.write('PackageLocale: de-DE\n')
    return out, pack(out)


def verify(path, ca):
    return subprocess.run(['osslsigncode', 'verify', '-CAfile', ca, '-in', path],
                          capture_output=True, text=True)


def files_under(folder):
    found = set()
    for top, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(top, name), folder))
    return found


def unzip_programs(zip_path, into):
    paths = {}
    with zipfile.ZipFile(zip_path) as z:
        for member in z.namelist():
            if os.path.basename(member) in PROGRAMS:
                paths[os.path.basename(member)] = z.extract(member, into)
    return paths


class WindowsPackaging(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = WORK
        cls.version = project_version()
        cls.plain, cls.plain_run = plain_packages()
        cert = os.path.join(cls.work, 'cert')
        os.mkdir(cert, 0o700)
        password_file = os.path.join(cert, 'password')
        with open(os.open(password_file, os.O_WRONLY | os.O_CREAT, 0o600), 'w') as f:
            f.write(PASSWORD)
        subprocess.run(['bash', os.path.join(HERE, 'make_test_certificate.sh'), cert,
                        password_file], check=True, capture_output=True)
        cls.ca = os.path.join(cert, 'ca.pem')
        cls.sign_env = {'LUMORA_SIGN_CERT': os.path.join(cert, 'signer.p12'),
                        'LUMORA_SIGN_PASSWORD': PASSWORD}
        cls.signed = os.path.join(cls.work, 'signed')
        cls.signed_run = pack(cls.signed, dict(cls.sign_env, LUMORA_RELEASE_URL=RELEASE_URL))

    def runs(self):
        return [('plain', self.plain, self.plain_run), ('signed', self.signed, self.signed_run)]

    def test_packing_succeeds_and_names_the_zip_and_the_installer(self):
        for case, out, run in self.runs():
            with self.subTest(case):
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                self.assertEqual(run.stdout.split('\n')[:2],
                                 [os.path.join(out, f'lumora-{self.version}-win64.zip'),
                                  os.path.join(out, f'lumora-{self.version}-setup.exe')])

    def test_sha256sums_lists_every_file_made_and_matches_them(self):
        for case, out, run in self.runs():
            with self.subTest(case):
                with open(os.path.join(out, 'SHA256SUMS')) as f:
                    listed = [line.split('  ', 1)[1] for line in f.read().splitlines()]
                self.assertEqual(sorted(listed), sorted(files_under(out) - {'SHA256SUMS'}))
                check = subprocess.run(['sha256sum', '--check', '--strict', 'SHA256SUMS'],
                                       cwd=out, capture_output=True, text=True)
                self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    def test_winget_manifest_has_the_build_version_files_and_hashes(self):
        for case, out, run in self.runs():
            with self.subTest(case):
                self.assertEqual(winget_manifest_check.check(out, self.version), [])
        with open(os.path.join(self.signed, 'winget', 'Lumora.Lumora.installer.yaml')) as f:
            urls = {i['InstallerUrl'] for i in yaml.safe_load(f)['Installers']}
        self.assertEqual(urls, {f'{RELEASE_URL}/lumora-{self.version}-setup.exe',
                                f'{RELEASE_URL}/lumora-{self.version}-win64.zip'})

    def test_with_a_certificate_the_installer_and_the_programs_are_signed(self):
        for path in [os.path.join(self.signed, f'lumora-{self.version}-setup.exe')] + list(
                unzip_programs(os.path.join(self.signed, f'lumora-{self.version}-win64.zip'),
                               os.path.join(self.work, 'signed-unzipped')).values()):
            with self.subTest(os.path.basename(path)):
                result = verify(path, self.ca)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertIn('Signature verification: ok', result.stdout)
        self.assertNotIn(PASSWORD, self.signed_run.stdout + self.signed_run.stderr)

    def test_without_a_certificate_the_programs_are_packed_as_built(self):
        programs = unzip_programs(os.path.join(self.plain, f'lumora-{self.version}-win64.zip'),
                                  os.path.join(self.work, 'plain-unzipped'))
        built = {'lumora.exe': 'src/winshell/lumora.exe', 'lumora-cli.exe': 'src/cli/lumora-cli.exe'}
        self.assertEqual(sorted(programs), sorted(built))
        for name, path in programs.items():
            with open(path, 'rb') as a, open(os.path.join(WINDOWS_BUILD, built[name]), 'rb') as b:
                self.assertTrue(a.read() == b.read(), name)
        setup = os.path.join(self.plain, f'lumora-{self.version}-setup.exe')
        self.assertNotEqual(verify(setup, self.ca).returncode, 0)

    def test_a_bad_certificate_or_address_stops_before_any_file_is_made(self):
        cases = [
            ('no certificate file', dict(self.sign_env, LUMORA_SIGN_CERT='/nonexistent/signer.p12'),
             'cannot read the certificate /nonexistent/signer.p12'),
            ('wrong password', dict(self.sign_env, LUMORA_SIGN_PASSWORD='not the password'),
             'cannot sign'),
            ('address that would add a line', {'LUMORA_RELEASE_URL': 'https://x.example/a\nb: c'},
             'LUMORA_RELEASE_URL is not a plain https address'),
            ('plain http address', {'LUMORA_RELEASE_URL': 'http://x.example/a'},
             'LUMORA_RELEASE_URL is not a plain https address'),
        ]
        for case, env, message in cases:
            with self.subTest(case):
                out = os.path.join(self.work, 'failed')
                shutil.rmtree(out, ignore_errors=True)
                run = pack(out, env)
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(message, run.stderr)
                self.assertNotIn(PASSWORD, run.stdout + run.stderr)
                self.assertEqual(files_under(out) if os.path.isdir(out) else set(), set())

    def test_the_password_reaches_osslsigncode_only_through_a_private_file(self):
        # An osslsigncode that notes its arguments and the password file's
        # mode, and signs by copying.
        fake = os.path.join(self.work, 'fake-bin')
        os.makedirs(fake, exist_ok=True)
        notes = os.path.join(self.work, 'fake-notes')
        with open(os.path.join(fake, 'osslsigncode'), 'w') as f:
            f.write(f"""#!/usr/bin/env bash
printf '%s\\n' "$@" >"{notes}"
while [ $# -gt 0 ]; do
  case $1 in
    -readpass) stat -c '%a %U' "$2" "$(dirname "$2")" >>"{notes}"; cat "$2" >>"{notes}.password" ;;
    -in) in=$2 ;;
    -out) out=$2 ;;
  esac
  shift
done
cp "$in" "$out"
""")
        os.chmod(os.path.join(fake, 'osslsigncode'), 0o755)
        target = os.path.join(self.work, 'program.exe')
        with open(target, 'wb') as f:
            f.write(b'MZ program')
        env = dict(os.environ, PATH=fake + os.pathsep + os.environ['PATH'], **self.sign_env)
        run = subprocess.run(['bash', os.path.join(SOURCE, 'scripts', 'sign-windows.sh'), target],
                             env=env, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        with open(notes) as f:
            noted = f.read()
        with open(notes + '.password') as f:
            self.assertEqual(f.read(), PASSWORD)
        self.assertNotIn(PASSWORD, noted + run.stdout + run.stderr)
        self.assertIn('-readpass', noted.split('\n'))
        me = pwd.getpwuid(os.getuid()).pw_name
        self.assertIn(f'600 {me}\n700 {me}', noted)
        password_file = noted.split('\n')[noted.split('\n').index('-readpass') + 1]
        self.assertFalse(os.path.exists(password_file), 'the password file is left behind')


class ManifestCheck(unittest.TestCase):
    """The check itself finds what a broken manifest gets wrong."""

    @classmethod
    def setUpClass(cls):
        cls.good, run = plain_packages()
        assert run.returncode == 0, run.stdout + run.stderr
        cls.version = project_version()

    def broken(self, file, change):
        out = os.path.join(WORK, 'broken')
        shutil.rmtree(out, ignore_errors=True)
        shutil.copytree(self.good, out)
        path = os.path.join(out, 'winget', file)
        with open(path) as f:
            doc = yaml.safe_load(f)
        text = change(copy.deepcopy(doc))
        with open(path, 'w') as f:
            f.write(text if isinstance(text, str) else yaml.safe_dump(text, sort_keys=False))
        return winget_manifest_check.check(out, self.version)

    def test_faults_are_found(self):
        def drop(member):
            return lambda doc: {k: v for k, v in doc.items() if k != member}

        def installer(index, member, value):
            def change(doc):
                if value is None:
                    del doc['Installers'][index][member]
                else:
                    doc['Installers'][index][member] = value
                return doc
            return change

        def set_member(member, value):
            return lambda doc: dict(doc, **{member: value})

        cases = [
            ('installer.yaml', drop('PackageIdentifier'), 'lacks PackageIdentifier'),
            ('locale.en-US.yaml', drop('License'), 'lacks License'),
            ('installer.yaml', installer(0, 'InstallerSha256', None), 'lacks InstallerSha256'),
            ('installer.yaml', installer(2, 'InstallerSha256', '0' * 64),
             'InstallerSha256 is not that of'),
            ('installer.yaml', installer(0, 'InstallerUrl', 'https://x.example/other.exe'),
             'names no file the packaging made'),
            ('installer.yaml', installer(1, 'Scope', 'user'), 'no nullsoft installer of scope machine'),
            ('installer.yaml', installer(2, 'NestedInstallerFiles',
                                         [{'RelativeFilePath': 'lumora\\lumora.exe'}]),
             'is not in the zip'),
            ('yaml', set_member('PackageVersion', '9.9.9'), 'the files disagree on PackageVersion'),
            ('yaml', set_member('ManifestVersion', '1.5.0'), 'older than 1.6.0'),
            ('yaml', lambda doc: 'PackageIdentifier: [Lumora\n', 'not well-formed YAML'),
        ]
        for file, change, message in cases:
            with self.subTest(f'{file}: {message}'):
                problems = self.broken(f'Lumora.Lumora.{file}', change)
                self.assertTrue(any(message in p for p in problems), problems)


if __name__ == '__main__':
    SOURCE, WINDOWS_BUILD = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
