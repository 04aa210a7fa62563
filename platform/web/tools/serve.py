#!/usr/bin/python3
"""Serves the web build's folder as a static host does, with the compressed files it made.

A request that accepts Brotli (or gzip) gets FILE.br (FILE.gz) with Content-Encoding, when the
build made one; Last-Modified and If-Modified-Since as the standard library's server does them.
Cache-Control as the build's names allow: a file named by its contents (NAME-HASH.EXT) never
changes, so it is kept for a year without asking again; every other file (the page, the worker,
the manifest, the icons) is asked about on every use. --plain-host sends no Cache-Control, as
many static hosts do (the case the page's updates must survive). Only files inside the folder are
served.

    serve.py --dir SITE [--bind ADDRESS] [--port N] [--quiet] [--plain-host]
"""
import argparse
import email.utils
import http.server
import os
import re
import sys

ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
# A name the build made from the file's contents (tanglewire-0123456789ab.wasm).
HASHED = re.compile(r"-[0-9a-f]{8,}\.[a-z]+$")
IMMUTABLE = "public, max-age=31536000, immutable"


class Handler(http.server.SimpleHTTPRequestHandler):
    cache_control = True
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".data": "application/octet-stream", ".js": "text/javascript"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the standard redirect to the folder's slash
            path = os.path.join(path, "index.html")
        accepted = {part.split(";")[0].strip()
                    for part in self.headers.get("Accept-Encoding", "").split(",")}
        served, encoding = path, None
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(path + suffix):
                served, encoding = path + suffix, name
                break
        try:
            f = open(served, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        try:
            stat = os.fstat(f.fileno())
            modified = int(os.stat(path).st_mtime if os.path.exists(path) else stat.st_mtime)
            since = self.headers.get("If-Modified-Since")
            if since and "If-None-Match" not in self.headers:
                try:
                    when = email.utils.parsedate_to_datetime(since).timestamp()
                except (TypeError, ValueError, IndexError, OverflowError):
                    when = None
                if when is not None and modified <= when:
                    self.send_response(304)
                    self.send_caching(path)
                    self.end_headers()
                    f.close()
                    return None
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", str(stat.st_size))
            self.send_header("Last-Modified", self.date_time_string(modified))
            self.send_caching(path)
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise


    def send_caching(self, path):
        if self.cache_control:
            hashed = HASHED.search(os.path.basename(path))
            self.send_header("Cache-Control", IMMUTABLE if hashed else "no-cache")


class QuietHandler(Handler):
    def log_message(self, format, *args):  # noqa: A002 (the standard library's name)
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--quiet", action="store_true", help="no line a request")
    parser.add_argument("--plain-host", action="store_true",
                        help="no Cache-Control, as many static hosts")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit(f"serve: {args.dir} holds no index.html: build it first (scripts/web --build-only)")
    kind = type("SiteHandler", (QuietHandler if args.quiet else Handler,),
                {"cache_control": not args.plain_host})
    handler = lambda *a, **k: kind(*a, directory=args.dir, **k)  # noqa: E731
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        # The port actually taken (0 asks for any free one), for a test to read.
        print(f"serving {args.dir} on port {server.server_address[1]}", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
