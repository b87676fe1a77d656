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
Flags of FFF2, default "write-without-response"); --firmware (the mouse also offers its
firmware-update characteristics: frames written to FF01 are answered on FF02 as the loader
answers, with status 0, the base-address frame with the base address 0x08001000, and filler in
the bytes nobody reads); --firmware-silent-from N (the N-th firmware frame and those after it get
no answer).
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


def answer_firmware(notifier, silent_from):
    """WriteValue of FF01: one answer per frame on FF02, 8 bytes: status 0, three bytes of
    filler, then the base address in the answer to the base-address frame and filler in any
    other."""
    return f'''
frames = getattr(self, 'firmware_frames', 0) + 1
self.firmware_frames = frames
if {silent_from} == 0 or frames < {silent_from}:
    frame = list(args[0])
    base_asked = frame[:1] == [1]
    answer = [0, 0xA5, 0xA5, 0xA5] + ([0x00, 0x10, 0x00, 0x08] if base_asked else [0xA5] * 4)
    objects['{notifier}'].EmitSignal('org.freedesktop.DBus.Properties', 'PropertiesChanged', 'sa{{sv}}as',
        ['org.bluez.GattCharacteristic1', {{'Value': dbus.Array(answer, signature='y')}}, []])
'''


def build_firmware_service(mock, device, silent_from):
    service = device + '/service0020'
    firmware_uuid = '02f00000-0000-0000-0000-00000000ff'
    mock.AddObject(service, 'org.bluez.GattService1',
                   {'UUID': firmware_uuid + '00', 'Device': dbus.ObjectPath(device), 'Primary': True}, [])
    commands = service + '/char0021'
    answers = service + '/char0024'
    mock.AddObject(answers, 'org.bluez.GattCharacteristic1',
                   {'UUID': firmware_uuid + '02', 'Service': dbus.ObjectPath(service),
                    'Flags': dbus.Array(['notify'], signature='s'),
                    'Value': dbus.Array([], signature='y')},
                   [('StartNotify', '', '', ''), ('StopNotify', '', '', '')])
    mock.AddObject(commands, 'org.bluez.GattCharacteristic1',
                   {'UUID': firmware_uuid + '01', 'Service': dbus.ObjectPath(service),
                    'Flags': dbus.Array(['write-without-response'], signature='s'),
                    'Value': dbus.Array([], signature='y')},
                   [('WriteValue', 'aya{sv}', '', answer_firmware(answers, silent_from))])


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
    return device


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--no-adapter', action='store_true')
    parser.add_argument('--services-unresolved', action='store_true')
    parser.add_argument('--write-flags', default='write-without-response')
    parser.add_argument('--firmware', action='store_true')
    parser.add_argument('--firmware-silent-from', type=int, default=0)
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
            device = build_mouse(bus, mock, bluez, options.write_flags.split(','), not options.services_unresolved)
            if options.firmware:
                build_firmware_service(mock, device, options.firmware_silent_from)
        print('ready', flush=True)
        sys.stdin.read()
    finally:
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        server.terminate()
        server.wait()


if __name__ == '__main__':
    main()
