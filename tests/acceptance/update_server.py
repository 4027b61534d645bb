"""A stand-in for the maker's site: HTTPS on 127.0.0.1, the update feed at /updates/q-prism.json.

usage: update_server.py PORT CERT KEY FEED_FILE REQUEST_LOG
Every request path is appended to REQUEST_LOG.
"""
import http.server
import ssl
import sys

port, cert, key, feed_file, log_file = sys.argv[1:6]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(log_file, "a") as log:
            log.write(self.path + "\n")
        if self.path == "/updates/q-prism.json":
            with open(feed_file, "rb") as f:
                body = f.read()
            self.send_response(200)
        else:
            body = b"not here"
            self.send_response(404)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", int(port)), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()
