#!/usr/bin/python3
"""Sets up and drives python-dbusmock's BlueZ on the (private) system bus for the Bluetooth test:
an adapter, a timer that offers the test's service with one characteristic of its own, another
device that does not, notifications and a device that goes.

    bluez_mock.py ping | adapter [off] | power on|off | devices | notify HEX [COUNT] | remove
    bluez_mock.py gan | gan-event STATE [MS] | remove-gan   (a GAN smart timer, its state events, its going)
    bluez_mock.py qiyi WRITES [bare] | qiyi-send HEX... | remove-qiyi (a QiYi smart timer: what is written to it
        goes to the file WRITES, hex one a line; it sends the enciphered pieces given)
"""
import os
import sys

import dbus

SERVICE = '0000fff0-0000-1000-8000-00805f9b34fb'
CHARACTERISTIC = '0000fff5-0000-1000-8000-00805f9b34fb'
ADAPTER = '/org/bluez/hci0'
TIMER = ADAPTER + '/dev_AA_BB_CC_DD_EE_01'
GATT_SERVICE = TIMER + '/service0010'
GATT_CHAR = GATT_SERVICE + '/char0011'
# A service the page did not ask for (the battery's): there, but never the page's.
OTHER_SERVICE = TIMER + '/service0020'
MOCK = 'org.freedesktop.DBus.Mock'

bus = dbus.SystemBus()


def mock(path):
    return dbus.Interface(bus.get_object('org.bluez', path), MOCK)


GAN = ADAPTER + '/dev_AA_BB_CC_DD_EE_0A'
GAN_STATES = {'ready': 1, 'hands-off': 2, 'running': 3, 'stopped': 4, 'idle': 5, 'hands': 6, 'finished': 7}


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
    return crc


def gan_event(state, ms=None):
    time = [] if ms is None else [ms // 60000, ms // 1000 % 60, ms % 1000 & 0xFF, ms % 1000 >> 8]
    body = [0x01, GAN_STATES[state]] + time
    crc = crc16(body)
    return bytes([0xFE, len(body) + 4] + body + [crc & 0xFF, crc >> 8])


QIYI = ADAPTER + '/dev_CC_A1_00_00_5E_71'
QIYI_SERVICE = '0000fd50-0000-1000-8000-00805f9b34fb'
QIYI_WRITE = '00000001-0000-1001-8001-00805f9b07d0'
QIYI_NOTIFY = '00000002-0000-1001-8001-00805f9b07d0'


def main(args):
    if args[0] == 'ping':
        bus.get_object('org.bluez', '/').Introspect(dbus_interface='org.freedesktop.DBus.Introspectable')
        return
    root = dbus.Interface(bus.get_object('org.bluez', '/'), 'org.bluez.Mock')
    if args[0] == 'adapter':
        root.AddAdapter('hci0', 'q-prism-test')
        if args[1:] == ['off']:
            mock(ADAPTER).UpdateProperties('org.bluez.Adapter1', {'Powered': dbus.Boolean(False)})
    elif args[0] == 'power':
        mock(ADAPTER).UpdateProperties('org.bluez.Adapter1', {'Powered': dbus.Boolean(args[1] == 'on')})
    elif args[0] == 'devices':
        root.AddDevice('hci0', 'AA:BB:CC:DD:EE:01', 'Test Timer')
        mock(TIMER).UpdateProperties('org.bluez.Device1', {
            'UUIDs': dbus.Array([SERVICE.upper()], signature='s'),
            'RSSI': dbus.Int16(-48),
            # The mock's Connect does not resolve services; this device has them at once.
            'ServicesResolved': dbus.Boolean(True),
        })
        other = root.AddDevice('hci0', 'AA:BB:CC:DD:EE:02', 'Headphones')
        mock(other).UpdateProperties('org.bluez.Device1', {
            'UUIDs': dbus.Array(['0000110b-0000-1000-8000-00805f9b34fb'], signature='s'),
            'RSSI': dbus.Int16(-30),
        })
        mock('/').AddObject(GATT_SERVICE, 'org.bluez.GattService1', {
            'UUID': dbus.String(SERVICE), 'Device': dbus.ObjectPath(TIMER), 'Primary': dbus.Boolean(True),
        }, [])
        mock('/').AddObject(OTHER_SERVICE, 'org.bluez.GattService1', {
            'UUID': dbus.String('0000180f-0000-1000-8000-00805f9b34fb'), 'Device': dbus.ObjectPath(TIMER),
            'Primary': dbus.Boolean(True),
        }, [])
        mock('/').AddObject(GATT_CHAR, 'org.bluez.GattCharacteristic1', {
            'UUID': dbus.String(CHARACTERISTIC), 'Service': dbus.ObjectPath(GATT_SERVICE),
            'Flags': dbus.Array(['read', 'notify'], signature='s'), 'Value': dbus.Array([], signature='y'),
        }, [
            ('ReadValue', 'a{sv}', 'ay', 'ret = dbus.Array([0x2a, 0x07], signature="y")'),
            ('WriteValue', 'aya{sv}', '', ''),
            ('StartNotify', '', '', ''),
            ('StopNotify', '', '', ''),
        ])
    elif args[0] == 'notify':
        value = dbus.Array(bytes.fromhex(args[1]), signature='y')
        for _ in range(int(args[2]) if len(args) > 2 else 1):
            mock(GATT_CHAR).EmitSignal('org.freedesktop.DBus.Properties', 'PropertiesChanged', 'sa{sv}as', [
                'org.bluez.GattCharacteristic1', {'Value': value}, dbus.Array([], signature='s')])
    elif args[0] == 'gan':
        # Found by its name: it advertises no service.
        root.AddDevice('hci0', 'AA:BB:CC:DD:EE:0A', 'GAN-9A1B')
        mock(GAN).UpdateProperties('org.bluez.Device1', {'RSSI': dbus.Int16(-55), 'ServicesResolved': dbus.Boolean(True)})
        mock('/').AddObject(GAN + '/service0010', 'org.bluez.GattService1', {
            'UUID': dbus.String(SERVICE), 'Device': dbus.ObjectPath(GAN), 'Primary': dbus.Boolean(True),
        }, [])
        mock('/').AddObject(GAN + '/service0010/char0011', 'org.bluez.GattCharacteristic1', {
            'UUID': dbus.String(CHARACTERISTIC), 'Service': dbus.ObjectPath(GAN + '/service0010'),
            'Flags': dbus.Array(['notify'], signature='s'), 'Value': dbus.Array([], signature='y'),
        }, [('StartNotify', '', '', ''), ('StopNotify', '', '', '')])
    elif args[0] == 'gan-event':
        value = dbus.Array(gan_event(args[1], int(args[2]) if len(args) > 2 else None), signature='y')
        mock(GAN + '/service0010/char0011').EmitSignal('org.freedesktop.DBus.Properties', 'PropertiesChanged', 'sa{sv}as', [
            'org.bluez.GattCharacteristic1', {'Value': value}, dbus.Array([], signature='s')])
    elif args[0] == 'qiyi':
        # Its name carries no address: the page has it only from the manufacturer data (company
        # 0x0504, the address last byte first), or, `bare`, from the user.
        writes = os.path.abspath(args[1])
        bare = args[2:] == ['bare']
        # A second timer of its own (the mock keeps a removed device's GATT objects).
        address = 'CC:A1:00:00:5E:72' if bare else 'CC:A1:00:00:5E:71'
        timer = ADAPTER + '/dev_' + address.replace(':', '_')
        root.AddDevice('hci0', address, 'QY-Timer')
        mock(timer).UpdateProperties('org.bluez.Device1', {'RSSI': dbus.Int16(-60), 'ServicesResolved': dbus.Boolean(True)})
        # Set, not updated: the mock's UpdateProperties cannot announce a dictionary.
        if not bare:
            dbus.Interface(bus.get_object('org.bluez', timer), 'org.freedesktop.DBus.Properties').Set(
                'org.bluez.Device1', 'ManufacturerData', dbus.Dictionary({dbus.UInt16(0x0504): dbus.Array(
                    [0x71, 0x5E, 0x00, 0x00, 0xA1, 0xCC], signature='y', variant_level=1)}, signature='qv', variant_level=1))
        mock('/').AddObject(timer + '/service0010', 'org.bluez.GattService1', {
            'UUID': dbus.String(QIYI_SERVICE), 'Device': dbus.ObjectPath(timer), 'Primary': dbus.Boolean(True),
        }, [])
        mock('/').AddObject(timer + '/service0010/char0011', 'org.bluez.GattCharacteristic1', {
            'UUID': dbus.String(QIYI_WRITE), 'Service': dbus.ObjectPath(timer + '/service0010'),
            'Flags': dbus.Array(['write', 'write-without-response'], signature='s'), 'Value': dbus.Array([], signature='y'),
        }, [('WriteValue', 'aya{sv}', '', f'open({writes!r}, "a").write(bytes(args[0]).hex() + "\\n")')])
        mock('/').AddObject(timer + '/service0010/char0013', 'org.bluez.GattCharacteristic1', {
            'UUID': dbus.String(QIYI_NOTIFY), 'Service': dbus.ObjectPath(timer + '/service0010'),
            'Flags': dbus.Array(['notify'], signature='s'), 'Value': dbus.Array([], signature='y'),
        }, [('StartNotify', '', '', ''), ('StopNotify', '', '', '')])
    elif args[0] == 'qiyi-send':
        for piece in args[1:]:
            value = dbus.Array(bytes.fromhex(piece), signature='y')
            mock(QIYI + '/service0010/char0013').EmitSignal('org.freedesktop.DBus.Properties', 'PropertiesChanged', 'sa{sv}as', [
                'org.bluez.GattCharacteristic1', {'Value': value}, dbus.Array([], signature='s')])
    elif args[0] == 'remove-qiyi':
        dbus.Interface(bus.get_object('org.bluez', ADAPTER), 'org.bluez.Adapter1').RemoveDevice(dbus.ObjectPath(QIYI))
    elif args[0] == 'remove-gan':
        dbus.Interface(bus.get_object('org.bluez', ADAPTER), 'org.bluez.Adapter1').RemoveDevice(dbus.ObjectPath(GAN))
    elif args[0] == 'remove':
        dbus.Interface(bus.get_object('org.bluez', ADAPTER), 'org.bluez.Adapter1').RemoveDevice(dbus.ObjectPath(TIMER))
    else:
        sys.exit(f'unknown command {args[0]}')


main(sys.argv[1:])
