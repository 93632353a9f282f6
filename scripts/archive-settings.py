#!/usr/bin/env python3
"""Enters a local archive in Fetchwell's settings and says what changed.

The archive becomes one station of the station list ("SCPList"): an entry of the same
name (letter case aside) is updated, a missing one is added, every other station stays
as it is. Fetchwell's receive settings are set to what the archive's move destination
needs. Each value that changes is printed with its old and its new text; values that
already match are left alone and not mentioned.

The settings file is the store both programs share (a registry export, UTF-8). It is
changed as the programs change it: under the store's lock file, read anew under it,
written to a temporary file and renamed over the old one, so that nothing another
process writes meanwhile is lost and no reader sees half a file.

    archive-settings.py --registry FILE --station NAME --archive-ae AE --archive-port N
                        --receive-port N --local-ae AE [--address ADDR] --image-root DIR
"""

import argparse
import fcntl
import os
import sys
import tempfile

HEADER = "Windows Registry Editor Version 5.00"
FAMILY_KEY = "HKEY_CURRENT_USER\\Software\\Norvane\\Halden"
SETTINGS_KEY = "HKEY_CURRENT_USER\\Software\\Norvane\\Fetchwell\\Settings"


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def unquote(line, start):
    """The quoted text that begins at line[start] and the index after it; None when broken.

    As the programs read it: only \\\\ and \\" are escapes, any other backslash is an
    ordinary character (a path typed by hand)."""
    if start >= len(line) or line[start] != '"':
        return None
    out = []
    i = start + 1
    while i < len(line):
        c = line[i]
        if c == "\\" and line[i + 1:i + 2] in ("\\", '"'):
            out.append(line[i + 1])
            i += 2
        elif c == '"':
            return "".join(out), i + 1
        else:
            out.append(c)
            i += 1
    return None


def parse_value(line):
    """(name, value) of a string or dword line, value a str or an int; None for other lines.

    Spaces may stand before the name and around the "=", as the programs accept."""
    line = line.strip()
    name = unquote(line, 0)
    if not name:
        return None
    rest = line[name[1]:].lstrip()
    if not rest.startswith("="):
        return None
    data = rest[1:].strip()
    if data.startswith('"'):
        text = unquote(data, 0)
        return (name[0], text[0]) if text and text[1] == len(data) else None
    if data.lower().startswith("dword:"):
        digits = data[6:].strip()
        if 0 < len(digits) <= 8 and all(c in "0123456789abcdefABCDEF" for c in digits):
            return name[0], int(digits, 16)
    return None


def format_value(name, value):
    if isinstance(value, int):
        return "%s=dword:%08x" % (quote(name), value)
    return "%s=%s" % (quote(name), quote(value))


class Registry:
    """The lines of a registry export by key; lines it does not know stay as they are."""

    def __init__(self, text):
        self.prologue = []
        self.keys = []  # [path, [lines]]
        for line in text.splitlines():
            if line.startswith("[") and line.endswith("]"):
                self.keys.append([line[1:-1], []])
            elif line == HEADER and not self.keys and not self.prologue:
                continue
            elif self.keys:
                self.keys[-1][1].append(line)
            else:
                self.prologue.append(line)
        for key in self.keys:
            while key[1] and key[1][-1] == "":
                key[1].pop()
        while self.prologue and self.prologue[-1] == "":
            self.prologue.pop()
        while self.prologue and self.prologue[0] == "":
            self.prologue.pop(0)

    def _key(self, path):
        return next((k for k in self.keys if k[0].lower() == path.lower()), None)

    def get(self, path, name):
        key = self._key(path)
        for line in key[1] if key else []:
            value = parse_value(line)
            if value and value[0].lower() == name.lower():
                return value[1]
        return None

    def set(self, path, name, value):
        key = self._key(path)
        if key is None:
            key = [path, []]
            self.keys.append(key)
        for i, line in enumerate(key[1]):
            old = parse_value(line)
            if old and old[0].lower() == name.lower():
                key[1][i] = format_value(old[0], value)
                return
        key[1].append(format_value(name, value))

    def text(self):
        out = [HEADER, ""]
        if self.prologue:
            out += self.prologue + [""]
        for path, lines in self.keys:
            out += ["[%s]" % path] + lines + [""]
        return "\n".join(out) + "\n"


def read_text(data):
    if data.startswith(b"\xff\xfe") or data.startswith(b"\xfe\xff"):
        return data.decode("utf-16")
    return data.decode("utf-8-sig", errors="surrogateescape")


def shown(value):
    if value is None:
        return "(not set)"
    return str(value) if isinstance(value, int) else quote(value)


def station_list_with(text, station):
    """The "SCPList" text with `station` (four fields) in it, and what was done."""
    records = text[1:].split("|") if text else []
    if records and records[-1] == "":
        records.pop()
    entry = ",".join(station)
    for i, record in enumerate(records):
        if record.split(",")[0].lower() == station[0].lower():
            if record == entry:
                return text, None
            records[i] = entry
            return "|" + "|".join(records) + "|", 'station "%s": %s -> %s' % (station[0], record, entry)
    records.append(entry)
    return "|" + "|".join(records) + "|", 'station "%s" added: %s' % (station[0], entry)


def apply(registry, args):
    """Changes `registry`; returns a line per change."""
    changes = []
    scp_list = registry.get(FAMILY_KEY, "SCPList")
    station = [args.station, "127.0.0.1", args.archive_ae, str(args.archive_port)]
    new_list, change = station_list_with(scp_list if isinstance(scp_list, str) else "", station)
    if change:
        registry.set(FAMILY_KEY, "SCPList", new_list)
        changes.append(change)
    wanted = [("CurrentSCP", args.station), ("RecievePort", args.receive_port), ("LocalAE", args.local_ae),
              ("RootFolder", args.image_root)]
    if args.address:
        wanted.append(("LocalIPAddress", args.address))
    for name, value in wanted:
        old = registry.get(SETTINGS_KEY, name)
        if old != value:
            registry.set(SETTINGS_KEY, name, value)
            changes.append("%s: %s -> %s" % (name, shown(old), shown(value)))
    return changes


def write_atomically(path, text):
    folder = os.path.dirname(path)
    fd, temporary = tempfile.mkstemp(prefix=".registry.", dir=folder)
    try:
        if os.path.exists(path):
            os.fchmod(fd, os.stat(path).st_mode & 0o7777)
        with os.fdopen(fd, "w", encoding="utf-8", errors="surrogateescape", newline="\n") as out:
            out.write(text)
            out.flush()
            os.fsync(out.fileno())
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--registry", required=True)
    parser.add_argument("--station", required=True)
    parser.add_argument("--archive-ae", required=True)
    parser.add_argument("--archive-port", type=int, required=True)
    parser.add_argument("--receive-port", type=int, required=True)
    parser.add_argument("--local-ae", required=True)
    parser.add_argument("--address", default="")
    parser.add_argument("--image-root", required=True)
    args = parser.parse_args()
    for text in (args.station, args.archive_ae):
        if "|" in text or "," in text:
            sys.exit("archive-settings: %r holds a \"|\" or \",\", which the station list cannot keep" % text)

    path = os.path.abspath(args.registry)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".lock", "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        data = open(path, "rb").read() if os.path.exists(path) else b""
        registry = Registry(read_text(data))
        changes = apply(registry, args)
        if changes:
            write_atomically(path, registry.text())
    if changes:
        print("Fetchwell's settings (%s) changed:" % path)
        for change in changes:
            print("  " + change)
    else:
        print("Fetchwell's settings (%s) already match the archive." % path)


if __name__ == "__main__":
    main()
