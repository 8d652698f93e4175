#!/usr/bin/env python3
"""Serves the web build's page (build-web/site) for a browser.

  serve.py SITE [--host 127.0.0.1] [--port 8080] [--https]

On the loopback address it serves plain HTTP (a browser treats localhost as secure). On
any other address, for a phone on the same network, it serves HTTPS with a self-signed
certificate generated into SITE/../certificate (a phone's browser installs the page and
keeps it offline only when it is secure; accept the certificate once). --https serves
HTTPS on the loopback address too."""
import argparse, http.server, ipaddress, os, socket, ssl, subprocess, sys

TYPES = {".wasm": "application/wasm", ".data": "application/octet-stream",
         ".webmanifest": "application/manifest+json", ".js": "text/javascript"}

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    def end_headers(self):
        # Each build is picked up at once; the service worker keeps the offline copy.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

def certificate(folder, host):
    key, cert = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
    if not (os.path.exists(key) and os.path.exists(cert)):
        os.makedirs(folder, exist_ok=True)
        names = ["DNS:localhost", "IP:127.0.0.1"]
        address = local_address() if host == "0.0.0.0" else host
        if address and address not in ("localhost", "127.0.0.1"):
            names.append(("IP:" if is_ip(address) else "DNS:") + address)
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "365",
                        "-subj", "/CN=Runner (local)", "-addext", "subjectAltName=" + ",".join(names),
                        "-keyout", key, "-out", cert], check=True, stderr=subprocess.DEVNULL)
    return cert, key

def is_ip(text):
    try:
        ipaddress.ip_address(text)
        return True
    except ValueError:
        return False

def local_address():
    # The address other machines of the network reach this one by (no packet is sent).
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(("192.0.2.1", 9))
            return s.getsockname()[0]
        except OSError:
            return None

def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--https", action="store_true", help="HTTPS on the loopback address too")
    args = parser.parse_args()
    site = os.path.abspath(args.site)
    if not os.path.exists(os.path.join(site, "runner.wasm")):
        sys.exit(f"serve: no web build in {site} (run make web)")
    handler = lambda *a, **k: Handler(*a, directory=site, **k)
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    loopback = args.host in ("localhost",) or (is_ip(args.host) and ipaddress.ip_address(args.host).is_loopback)
    if loopback and not args.https:
        print(f"Serving http://{args.host}:{args.port}/ (Ctrl-C stops)", flush=True)
    else:
        cert, key = certificate(os.path.join(os.path.dirname(site), "certificate"), args.host)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        shown = local_address() if args.host == "0.0.0.0" else args.host
        print(f"Serving https://{shown}:{args.port}/ (self-signed; Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass

if __name__ == "__main__":
    main()
