#!/usr/bin/python3
"""Makes the folder a web server serves from what the compiler made.

The game's three files get names made from their contents (tanglewire-<hash>.js, .wasm, .data):
a browser, a proxy or a host's cache can then never hand a page one build's script with another
build's wasm, however it caches. The page learns the names and the files' sizes from this step
(its loading bar counts the bytes the game's files have, whatever the host compresses), the
service worker its file list and a cache name made from every file it keeps. Every file that
compresses is written beside itself as .gz and .br, for a server that serves those as they are
(scripts/web does).

    package_site.py --built DIR --shell DIR --out SITE
"""
import argparse
import base64
import gzip
import hashlib
import json
import pathlib
import re
import shutil
import sys

import brotli

GAME = ["tanglewire.js", "tanglewire.wasm", "tanglewire.data"]
PAGE = ["manifest.webmanifest", "icon.svg", "icon-192.png", "icon-512.png", "icon-maskable-512.png",
        "apple-touch-icon.png"]
# What this step writes; anything else in the folder is left alone.
OURS = re.compile(r"^(index\.html|sw\.js|tanglewire-[0-9a-f]+\.(js|wasm|data)|"
                  r"manifest\.webmanifest|icon[-a-z0-9]*\.(svg|png)|apple-touch-icon\.png)"
                  r"(\.gz|\.br)?$")
# PNG is compressed already.
COMPRESSED = (".png",)


def digest(*blobs):
    h = hashlib.sha256()
    for b in blobs:
        h.update(hashlib.sha256(b).digest())
    return h.hexdigest()


def fill(template, values, name):
    def one(m):
        if m.group(1) not in values:
            sys.exit(f"package_site: {name}: unknown placeholder @{m.group(1)}@")
        return values[m.group(1)]
    return re.sub(r"@([A-Z_]+)@", one, template)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--built", required=True, type=pathlib.Path)
    parser.add_argument("--shell", required=True, type=pathlib.Path)
    parser.add_argument("--out", required=True, type=pathlib.Path)
    args = parser.parse_args()

    game = {name: (args.built / name).read_bytes() for name in GAME}
    build = digest(*game.values())[:12]
    files = {}
    for name, body in game.items():
        stem, ext = name.split(".")
        files[f"{stem}-{build}.{ext}"] = body
    for name in PAGE:
        # The PNG icons are drawn from the SVG ones by the build; the rest come as they are.
        made = args.built / name
        files[name] = (made if made.exists() else args.shell / name).read_bytes()
    names = {ext: n for n in files if n.startswith("tanglewire-") for ext in [n.rsplit(".", 1)[1]]}
    page = fill((args.shell / "index.html").read_text(encoding="utf-8"), {
        "TW_BUILD": build,
        "TW_SCRIPT": names["js"],
        "TW_FILES": json.dumps({n: len(files[n]) for n in (names["wasm"], names["data"])}),
        # The loading screen's icon comes with the page: drawn with the first paint, not after
        # a request that queues behind the game's download.
        "TW_ICON": "data:image/svg+xml;base64," + base64.b64encode(files["icon.svg"]).decode(),
    }, "index.html")
    files["index.html"] = page.encode()
    # The worker's cache is named after everything it keeps, so any change makes a new one.
    kept = sorted(files)
    cache = digest(*(files[n] for n in kept))[:16]
    files["sw.js"] = fill((args.shell / "sw.js").read_text(encoding="utf-8"), {
        "TW_CACHE": cache,
        "TW_FILES": json.dumps(["./"] + kept),
    }, "sw.js").encode()

    args.out.mkdir(parents=True, exist_ok=True)
    for old in args.out.iterdir():
        if OURS.match(old.name) and old.name not in files:
            old.unlink()
    for name, body in files.items():
        changed = write(args.out / name, body)
        if name.endswith(COMPRESSED):
            continue
        # Brotli's best takes seconds on the wasm: made again only when the file changed.
        for suffix, squeeze in ((".gz", lambda b: gzip.compress(b, 9, mtime=0)),
                                (".br", lambda b: brotli.compress(b, quality=11))):
            if changed or not (args.out / (name + suffix)).exists():
                write(args.out / (name + suffix), squeeze(body))
    served = sum(len(b) for b in files.values())
    print(f"package_site: {args.out}: build {build}, {served} bytes before compression")


def write(path, body):
    # Unchanged files keep their dates, so that a server's Last-Modified means something.
    if path.exists() and path.read_bytes() == body:
        return False
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_bytes(body)
    tmp.replace(path)
    return True


if __name__ == "__main__":
    main()
