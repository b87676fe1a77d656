#!/usr/bin/python3
"""A mocked BlueZ with one voice mouse, for the Bluetooth LE link tests.

Runs python3-dbusmock's bluez5 template on the bus in DBUS_SYSTEM_BUS_ADDRESS (a private bus
that the test started), adds an adapter and a mouse that the system has connected, with the
mouse's GATT service FFF0, its notify characteristic FFF1 and its write characteristic FFF2.
The mouse answers the device-code and device-information requests written to FFF2 with a
notification on FFF1. Prints "ready" once everything is in place, then runs until its
standard input closes or it is terminated, and stops the mock server on its way out.

Options: --no-adapter (BlueZ without an adapter); --services-unresolved (the mouse's
ServicesResolved stays false until the test sets it); --write-flags FLAGS (comma-separated
Flags of FFF2, default "write-without-response").
"""

import argparse
import signal
import subprocess
import sys

import dbus
import dbusmock
from dbusmock import DBusTestCase

BASE = '-0000-1000-8000-00805f9b34fb'
DEVICE_ADDRESS = '11:22:33:44:55:66'
CODE_REQUEST = [0x0A, 0x03, 0x27, 0x00]
INFO_REQUEST = [0x0A, 0x04, 0xA0, 0x00, 0x00]
CODE_REPORT = [0x0A, 0xFF, 0x06, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88]
INFO_REPORT = [0x0A, 0x05, 0x00, 0x55, 0x03, 0x00, 0x09, 0x3C, 0x07, 0x01, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC]


def uuid16(short):
    return '0000' + short + BASE


def answer_code(notifier):
    """WriteValue of FFF2: the mouse answers the two requests on FFF1."""
    return f'''
request = list(args[0])
answer = {{bytes({CODE_REQUEST}): {CODE_REPORT}, bytes({INFO_REQUEST}): {INFO_REPORT}}}.get(bytes(request))
if answer is not None:
    objects['{notifier}'].EmitSignal('org.freedesktop.DBus.Properties', 'PropertiesChanged', 'sa{{sv}}as',
        ['org.bluez.GattCharacteristic1', {{'Value': dbus.Array(answer, signature='y')}}, []])
'''


def build_mouse(bus, mock, bluez, write_flags, services_resolved):
    device = bluez.AddDevice('hci0', DEVICE_ADDRESS, 'Voice Mouse')
    dbus.Interface(bus.get_object('org.bluez', device), dbusmock.MOCK_IFACE).UpdateProperties(
        'org.bluez.Device1',
        {'Connected': True, 'ServicesResolved': services_resolved,
         'UUIDs': dbus.Array([uuid16('1812'), uuid16('fff0')], signature='s')})
    service = device + '/service0010'
    mock.AddObject(service, 'org.bluez.GattService1',
                   {'UUID': uuid16('fff0'), 'Device': dbus.ObjectPath(device), 'Primary': True}, [])
    notifier = service + '/char0011'
    writer = service + '/char0014'
    notify_methods = [('StartNotify', '', '', ''), ('StopNotify', '', '', ''),
                      ('ReadValue', 'a{sv}', 'ay', 'ret = dbus.Array([], signature="y")')]
    mock.AddObject(notifier, 'org.bluez.GattCharacteristic1',
                   {'UUID': uuid16('fff1'), 'Service': dbus.ObjectPath(service),
                    'Flags': dbus.Array(['read', 'notify'], signature='s'),
                    'Value': dbus.Array([], signature='y')},
                   notify_methods)
    mock.AddObject(writer, 'org.bluez.GattCharacteristic1',
                   {'UUID': uuid16('fff2'), 'Service': dbus.ObjectPath(service),
                    'Flags': dbus.Array(write_flags, signature='s'),
                    'Value': dbus.Array([], signature='y')},
                   [('WriteValue', 'aya{sv}', '', answer_code(notifier))])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--no-adapter', action='store_true')
    parser.add_argument('--services-unresolved', action='store_true')
    parser.add_argument('--write-flags', default='write-without-response')
    options = parser.parse_args()

    server, obj = DBusTestCase.spawn_server_template('bluez5', {}, stdout=subprocess.DEVNULL)

    def terminate(*_):
        raise SystemExit(0)

    signal.signal(signal.SIGTERM, terminate)
    try:
        bus = DBusTestCase.get_dbus(system_bus=True)
        mock = dbus.Interface(obj, dbusmock.MOCK_IFACE)
        bluez = dbus.Interface(obj, 'org.bluez.Mock')
        if not options.no_adapter:
            bluez.AddAdapter('hci0', 'deskloom-test')
            build_mouse(bus, mock, bluez, options.write_flags.split(','), not options.services_unresolved)
        print('ready', flush=True)
        sys.stdin.read()
    finally:
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        server.terminate()
        server.wait()


if __name__ == '__main__':
    main()
