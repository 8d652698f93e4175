#!/usr/bin/env python3
"""A loopback stand-in for the chat web API, for tests. It listens on 127.0.0.1 on a
port the system picks, writes that port to --port-file, and appends one JSON line per
request it receives to --record: the path, every form field (files as their name, type,
size and first bytes in hex). --mode decides the answer:

  ok        {"ok": true, "ts": "1700000000.000100"} (a new ts for every message)
  notok     {"ok": false, "error": "invalid_auth"}
  nots      {"ok": true} without a ts
  nonjson   an HTML page
  status500 HTTP 500 with an empty body
  huge      10 MB of JSON-looking text
  hang      reads the request and answers nothing for 30 s

With --cert and --key it speaks TLS. Python standard library only."""
import argparse, json, os, ssl, sys, threading, time
from email.parser import BytesParser
from email.policy import HTTP
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

args = None
lock = threading.Lock()
counter = [0]


def parse_form(content_type, body):
    message = BytesParser(policy=HTTP).parsebytes(
        b"Content-Type: " + content_type.encode() + b"\r\nMIME-Version: 1.0\r\n\r\n" + body)
    fields = {}
    if not message.is_multipart():
        return fields
    for part in message.iter_parts():
        name = part.get_param("name", header="content-disposition")
        data = part.get_payload(decode=True) or b""
        filename = part.get_filename()
        if filename is not None:
            fields[name] = {"filename": filename, "contentType": part.get_content_type(),
                            "size": len(data), "head": data[:8].hex()}
        else:
            fields[name] = data.decode("utf-8", "replace")
    return fields


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *a):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        fields = parse_form(self.headers.get("Content-Type", ""), body)
        with lock:
            counter[0] += 1
            n = counter[0]
            with open(args.record, "a") as f:
                f.write(json.dumps({"path": self.path, "fields": fields}) + "\n")
        mode = args.mode
        if mode == "hang":
            time.sleep(30)
            return
        if mode == "status500":
            self.answer(500, b"", "text/plain")
        elif mode == "notok":
            self.answer(200, b'{"ok": false, "error": "invalid_auth"}')
        elif mode == "nots":
            self.answer(200, b'{"ok": true}')
        elif mode == "nonjson":
            self.answer(200, b"<html><body>Service Unavailable</body></html>", "text/html")
        elif mode == "huge":
            self.answer(200, b'{"ok": true, "pad": "' + b"x" * (10 * 1024 * 1024) + b'"}')
        else:
            self.answer(200, json.dumps({"ok": True, "ts": "1700000000.%06d" % n}).encode())

    def answer(self, status, body, kind="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that hangs up early is part of the tests


def main():
    global args
    p = argparse.ArgumentParser()
    p.add_argument("--mode", default="ok")
    p.add_argument("--record", required=True)
    p.add_argument("--port-file", required=True)
    p.add_argument("--cert")
    p.add_argument("--key")
    args = p.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(tmp, args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
