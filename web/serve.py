#!/usr/bin/python3
"""Serves the browser build's page (build/web/page) over HTTP.

usage: serve.py PAGE_DIR [--host 127.0.0.1] [--port 8080]
Only the page's own folder is served. The default address is this machine alone; a phone on the
same network needs --host 0.0.0.0 and the machine's address.
"""
import argparse
import functools
import http.server
import socket
import subprocess
import sys
import threading


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream"}

    def do_GET(self):
        if self.path in ("/", "/index.html"):
            self.path = "/tilerescue.html"
        super().do_GET()

    def list_directory(self, path):
        self.send_error(404)
        return None

    def end_headers(self):
        # A rebuilt page is never mixed with a cached older part of it.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


def start(page_dir, host="127.0.0.1", port=0):
    """A server in a thread; port 0 picks a free one (server.server_address[1])."""
    handler = functools.partial(PageHandler, directory=page_dir)
    server = http.server.ThreadingHTTPServer((host, port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def machine_addresses():
    try:
        out = subprocess.run(["hostname", "-I"], capture_output=True, text=True, timeout=5).stdout
        return [a for a in out.split() if ":" not in a]
    except (OSError, subprocess.SubprocessError):
        return []


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page_dir")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    try:
        server = start(args.page_dir, args.host, args.port)
    except OSError as e:
        print(f"error: cannot serve on {args.host}:{args.port} ({e.strerror}); try --port N", file=sys.stderr)
        return 1
    port = server.server_address[1]
    if args.host in ("0.0.0.0", ""):
        print(f"Tile Rescue is served at http://127.0.0.1:{port}/ on this machine", flush=True)
        for a in machine_addresses():
            print(f"  on a phone on the same network: http://{a}:{port}/", flush=True)
    else:
        print(f"Tile Rescue is served at http://{args.host}:{port}/ (open it in a browser; Ctrl+C stops)", flush=True)
        print("  for a phone on the same network: scripts/play --web --host 0.0.0.0", flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass
    server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
