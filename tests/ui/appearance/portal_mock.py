#!/usr/bin/python3
"""A mocked XDG desktop portal with the appearance setting, for the appearance tests.

Runs python3-dbusmock on the session bus in DBUS_SESSION_BUS_ADDRESS (a private bus that the
test started) as org.freedesktop.portal.Desktop, whose Settings.Read answers
"org.freedesktop.appearance" "color-scheme" like the real portal (the value inside one more
variant). The test changes the scheme with org.deskloom.MockPortal.Announce(u), which also
emits Settings.SettingChanged. Prints "ready" once in place, then runs until its standard
input closes or it is terminated.

Option: --scheme N, the scheme at start (0 no preference, 1 prefer dark, 2 prefer light).
"""

import argparse
import signal
import subprocess
import sys

import dbus
import dbusmock
from dbusmock import DBusTestCase

SERVICE = 'org.freedesktop.portal.Desktop'
PATH = '/org/freedesktop/portal/desktop'
SETTINGS = 'org.freedesktop.portal.Settings'
CONTROL = 'org.deskloom.MockPortal'

READ = '''
if tuple(args) != ('org.freedesktop.appearance', 'color-scheme'):
    raise dbus.exceptions.DBusException('no such setting', name='org.freedesktop.portal.Error.NotFound')
ret = dbus.UInt32(getattr(self, 'deskloom_scheme', {initial}), variant_level=2)
'''

ANNOUNCE = '''
self.deskloom_scheme = int(args[0])
self.EmitSignal('org.freedesktop.portal.Settings', 'SettingChanged', 'ssv',
                ['org.freedesktop.appearance', 'color-scheme', dbus.UInt32(args[0], variant_level=1)])
'''


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--scheme', type=int, default=0)
    options = parser.parse_args()

    server = DBusTestCase.spawn_server(SERVICE, PATH, SETTINGS, system_bus=False, stdout=subprocess.DEVNULL)

    def terminate(*_):
        raise SystemExit(0)

    signal.signal(signal.SIGTERM, terminate)
    try:
        obj = DBusTestCase.get_dbus(system_bus=False).get_object(SERVICE, PATH)
        mock = dbus.Interface(obj, dbusmock.MOCK_IFACE)
        mock.AddMethod(SETTINGS, 'Read', 'ss', 'v', READ.format(initial=options.scheme))
        mock.AddMethod(CONTROL, 'Announce', 'u', '', ANNOUNCE)
        print('ready', flush=True)
        sys.stdin.read()
    finally:
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        server.terminate()
        server.wait()


if __name__ == '__main__':
    main()
