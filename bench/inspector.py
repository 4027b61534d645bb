"""Runs scripts in a page shown by any WebKitGTK program, through the engine's remote inspector.

A program started with WEBKIT_INSPECTOR_HTTP_SERVER=127.0.0.1:<port> serves its web views there;
this talks to the first one. The same way works for q-prism and for the plain program, and neither
needs code of its own for the benchmark. Standard library only: a minimal WebSocket client.
"""
import base64
import json
import os
import socket
import struct
import time


class InspectorError(Exception):
    pass


class _Socket:
    def __init__(self, port, path, timeout):
        self.sock = socket.create_connection(('127.0.0.1', port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f'GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n'
                           f'Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n')
                          .encode())
        buf = b''
        while b'\r\n\r\n' not in buf:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise InspectorError('the inspector closed the connection')
            buf += chunk
        head, self.buf = buf.split(b'\r\n\r\n', 1)
        if b' 101 ' not in head.split(b'\r\n', 1)[0]:
            raise InspectorError(head.split(b'\r\n', 1)[0].decode(errors='replace'))

    def send(self, text):
        data, mask = text.encode(), os.urandom(4)
        n = len(data)
        if n < 126:
            head = bytes([0x81, 0x80 | n])
        elif n < 65536:
            head = bytes([0x81, 0xfe]) + struct.pack('>H', n)
        else:
            head = bytes([0x81, 0xff]) + struct.pack('>Q', n)
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _read(self, n):
        while len(self.buf) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise InspectorError('the inspector closed the connection')
            self.buf += chunk
        out, self.buf = self.buf[:n], self.buf[n:]
        return out

    def recv(self):
        message = b''
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7f
            if n == 126:
                n = struct.unpack('>H', self._read(2))[0]
            elif n == 127:
                n = struct.unpack('>Q', self._read(8))[0]
            if b1 & 0x80:
                self._read(4)
            message += self._read(n)
            if b0 & 0x80:
                return message.decode(errors='replace')

    def close(self):
        try:
            # A close frame first: a dropped connection has left the server refusing later ones.
            self.sock.sendall(bytes([0x88, 0x80]) + os.urandom(4))
            self.sock.close()
        except OSError:
            pass


class Page:
    """One connection to the first web view of the program. Close it before measuring: an attached
    inspector may change what the engine does."""

    def __init__(self, port, timeout=30):
        deadline = time.monotonic() + timeout
        self.next_id = 1
        while True:
            ws = None
            try:
                # Opening the socket before the server lists the page has crashed the program.
                if not listed(port):
                    raise InspectorError('the page is not listed yet')
                ws = _Socket(port, '/socket/1/1/WebPage', timeout=10)
                # The server now and then closes a fresh connection before it names the page's
                # target (the program goes on running); a new connection then works.
                self.target = None
                while self.target is None:
                    m = json.loads(ws.recv())
                    if m.get('method') == 'Target.targetCreated':
                        self.target = m['params']['targetInfo']['targetId']
                self.ws = ws
                break
            except (OSError, InspectorError):
                if ws:
                    ws.close()
                if time.monotonic() > deadline:
                    raise InspectorError(f'no inspector on port {port}')
                time.sleep(0.2)

    def evaluate(self, expression):
        """The value of a JavaScript expression, which must be JSON-like (promises are awaited)."""
        self.next_id += 1
        inner = {'id': self.next_id, 'method': 'Runtime.evaluate',
                 'params': {'expression': expression, 'returnByValue': True, 'awaitPromise': True}}
        self.ws.send(json.dumps({'id': self.next_id, 'method': 'Target.sendMessageToTarget',
                                 'params': {'targetId': self.target, 'message': json.dumps(inner)}}))
        while True:
            m = json.loads(self.ws.recv())
            if m.get('method') != 'Target.dispatchMessageFromTarget':
                continue
            reply = json.loads(m['params']['message'])
            if reply.get('id') != self.next_id:
                continue
            if 'error' in reply:
                raise InspectorError(reply['error'].get('message', 'error'))
            result = reply['result']
            if result.get('wasThrown'):
                raise InspectorError(result['result'].get('description', 'exception'))
            return result['result'].get('value')

    def close(self):
        self.ws.close()


def listed(port):
    """Whether the inspector's own index page lists a web view."""
    with socket.create_connection(('127.0.0.1', port), timeout=5) as s:
        s.sendall(f'GET / HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nConnection: close\r\n\r\n'.encode())
        page = b''
        while chunk := s.recv(65536):
            page += chunk
    return b'/socket/1/1/WebPage' in page


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]
