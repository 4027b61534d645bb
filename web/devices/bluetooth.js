// Bluetooth devices for the page, in the shape of Web Bluetooth: a browser
// that has navigator.bluetooth is used as it is; in the desktop window, whose
// engine has none, the window's bridge stands in with the same calls
// (requestDevice by services, then GATT read, write and notifications of the
// services asked for). So the page's device code is one and the same.
import { BLUETOOTH_EVENTS, BLUETOOTH_HANDLER } from '../shell-contract.js';

// The Bluetooth of this window, or null when there is none.
export function bluetooth() {
  if (globalThis.navigator?.bluetooth) return globalThis.navigator.bluetooth;
  const shell = globalThis.webkit?.messageHandlers?.[BLUETOOTH_HANDLER];
  return shell ? bridge(shell) : null;
}

// A 16- or 32-bit number is a UUID of the Bluetooth base, as in Web Bluetooth.
export function uuidOf(x) {
  if (typeof x === 'number' && Number.isInteger(x) && x >= 0 && x <= 0xffffffff) return `${x.toString(16).padStart(8, '0')}-0000-1000-8000-00805f9b34fb`;
  if (typeof x === 'string' && /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i.test(x)) return x.toLowerCase();
  throw new TypeError(`${String(x)} is not a UUID`);
}

let made = null;
function bridge(shell) {
  if (made) return made;
  const devices = new Map(); // id → device
  const characteristics = new Map(); // `${id}|${service}|${characteristic}` → characteristic

  async function ask(message) {
    const answer = await shell.postMessage(message);
    if (!answer) throw new DOMException('the window gave no answer', 'NetworkError');
    if (answer.error) throw new DOMException(answer.error, answer.name || 'NetworkError');
    return answer;
  }

  // What the window tells unasked.
  globalThis[BLUETOOTH_EVENTS] = (e) => {
    if (!e || typeof e !== 'object') return;
    if (e.type === 'value') {
      const c = characteristics.get(`${e.id}|${e.service}|${e.characteristic}`);
      if (!c || !Array.isArray(e.value)) return;
      c.value = new DataView(Uint8Array.from(e.value).buffer);
      c.dispatchEvent(new Event('characteristicvaluechanged'));
    } else if (e.type === 'disconnected') {
      const d = devices.get(e.id);
      if (!d) return;
      d.gatt.connected = false;
      d.lastDisconnect = e.why || '';
      d.dispatchEvent(new Event('gattserverdisconnected'));
    }
  };

  class Characteristic extends EventTarget {
    constructor(service, uuid, properties) {
      super();
      this.service = service;
      this.uuid = uuid;
      this.value = null;
      const has = (p) => properties.includes(p);
      this.properties = { read: has('read'), write: has('write'), writeWithoutResponse: has('write-without-response'), notify: has('notify'), indicate: has('indicate') };
    }
    where() {
      return { id: this.service.device.id, service: this.service.uuid, characteristic: this.uuid };
    }
    async readValue() {
      const { value } = await ask({ op: 'read', ...this.where() });
      this.value = new DataView(Uint8Array.from(value).buffer);
      return this.value;
    }
    async write(data, withResponse) {
      const bytes = data instanceof ArrayBuffer ? new Uint8Array(data) : new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
      await ask({ op: 'write', ...this.where(), value: [...bytes], withResponse });
    }
    writeValue(data) {
      return this.write(data, this.properties.write);
    }
    writeValueWithResponse(data) {
      return this.write(data, true);
    }
    writeValueWithoutResponse(data) {
      return this.write(data, false);
    }
    async startNotifications() {
      const w = this.where();
      characteristics.set(`${w.id}|${w.service}|${w.characteristic}`, this);
      await ask({ op: 'notify', ...w, on: true });
      return this;
    }
    async stopNotifications() {
      const w = this.where();
      await ask({ op: 'notify', ...w, on: false });
      characteristics.delete(`${w.id}|${w.service}|${w.characteristic}`);
      return this;
    }
  }

  class Service {
    constructor(device, uuid) {
      this.device = device;
      this.uuid = uuid;
      this.isPrimary = true;
    }
    async getCharacteristic(which) {
      const uuid = uuidOf(which);
      const { properties } = await ask({ op: 'characteristic', id: this.device.id, service: this.uuid, characteristic: uuid });
      return new Characteristic(this, uuid, properties ?? []);
    }
  }

  class Server {
    constructor(device) {
      this.device = device;
      this.connected = false;
    }
    async connect() {
      await ask({ op: 'connect', id: this.device.id });
      this.connected = true;
      return this;
    }
    disconnect() {
      if (!this.connected) return;
      this.connected = false;
      ask({ op: 'disconnect', id: this.device.id }).catch(() => {});
      this.device.dispatchEvent(new Event('gattserverdisconnected'));
    }
    async getPrimaryService(which) {
      const uuid = uuidOf(which);
      await ask({ op: 'service', id: this.device.id, service: uuid });
      return new Service(this.device, uuid);
    }
  }

  class Device extends EventTarget {
    constructor(id, name, manufacturer) {
      super();
      this.id = id;
      this.name = name || null;
      this.gatt = new Server(this);
      // What the device advertised under each company id, where the window reports it (as a
      // browser's advertisement events do).
      this.manufacturerData = new Map();
      for (const [company, bytes] of Object.entries(manufacturer && typeof manufacturer === 'object' ? manufacturer : {}))
        if (/^\d+$/.test(company) && Array.isArray(bytes)) this.manufacturerData.set(Number(company), new DataView(Uint8Array.from(bytes).buffer));
    }
  }

  made = {
    async getAvailability() {
      return true;
    },
    // The chooser lists devices that advertise a filter's services or whose name begins with a
    // filter's prefix; the page may use the filters' services and the optional ones, no others.
    async requestDevice(options = {}) {
      const services = new Set();
      const namePrefixes = [];
      for (const f of options.filters ?? []) {
        for (const s of f.services ?? []) services.add(uuidOf(s));
        if (typeof f.namePrefix === 'string' && f.namePrefix) namePrefixes.push(f.namePrefix);
      }
      const optionalServices = [...new Set((options.optionalServices ?? []).map(uuidOf))].filter((u) => !services.has(u));
      if (!services.size && !optionalServices.length) throw new TypeError('requestDevice needs the services the page will use');
      const { id, name, manufacturerData } = await ask({ op: 'request', services: [...services], optionalServices, namePrefixes });
      const d = new Device(id, name, manufacturerData);
      devices.set(id, d);
      return d;
    },
  };
  return made;
}
