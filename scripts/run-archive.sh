#!/usr/bin/env bash
# Starts a local DICOM archive (DCMTK's dcmqrscp, AE title ARCHIVE) with the sample CT
# series and enters it as station "Local archive" in Fetchwell's station list, so that
# a query and a retrieval can be tried on one machine. Fetchwell's receive port, local
# AE title and receiving address are set to match the archive's move destination.
#
#   scripts/run-archive.sh            # archive on port 11112, Fetchwell receives on 11113
#   ARCHIVE_PORT=4242 RECEIVE_PORT=4243 scripts/run-archive.sh
#
# The archive runs in the foreground until Ctrl+C; start build/fetchwell/app/fetchwell
# in another terminal, choose "Local archive", press Query, select a row, Retrieve.
# The series is dated today, so that Fetchwell's default date range finds it; the
# retrieved files go to $NORVANE_ARCHIVE_DIR/ImageRoot/SAMPLE001/<today>/<series UID>/,
# the folder to open in build/lumivol/app/lumivol (Open Dataset).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build"
archive_port="${ARCHIVE_PORT:-11112}"
receive_port="${RECEIVE_PORT:-11113}"
local_ae="${LOCAL_AE:-CALLING_AE}"
work="${NORVANE_ARCHIVE_DIR:-$HOME/NorvaneSamples/archive}"

bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$build" -G Ninja
cmake --build "$build" --target fetchwell lumivol samplect

# The sample series: 80 CT slices of 256x256 dated today, uncompressed, as an archive
# stores them.
rm -rf "$work"
mkdir -p "$work/storage" "$work/series"
"$build/tools/samplect/samplect" "$work/series" --form single-native --size 256x256x80 --study-date today
find "$work/series" -type f -exec cp {} "$work/storage/" \;
dcmqridx "$work/storage" "$work"/storage/*

cat > "$work/dcmqrscp.cfg" <<CONFIG
NetworkTCPPort = $archive_port
MaxPDUSize = 16384
MaxAssociations = 8
HostTable BEGIN
fetchwell = ($local_ae, 127.0.0.1, $receive_port)
HostTable END
VendorTable BEGIN
VendorTable END
AETable BEGIN
ARCHIVE $work/storage RW (200, 1024mb) ANY
AETable END
CONFIG

# Fetchwell receives on an address of this machine other than loopback.
address="$(hostname -I 2>/dev/null | awk '{print $1}')"
python3 - "${XDG_CONFIG_HOME:-$HOME/.config}/Norvane/registry.reg" "$archive_port" "$receive_port" \
  "$local_ae" "${address:-}" "$work" <<'PYTHON'
import os, sys
path, archive_port, receive_port, local_ae, address, work = sys.argv[1:]
family = r"HKEY_CURRENT_USER\Software\Norvane\Halden"
settings = r"HKEY_CURRENT_USER\Software\Norvane\Fetchwell\Settings"
values = {
    family: {"SCPList": f'"|Local archive,127.0.0.1,ARCHIVE,{archive_port}|"'},
    settings: {"RecievePort": "dword:%08x" % int(receive_port), "LocalAE": f'"{local_ae}"',
               "CurrentSCP": '"Local archive"',
               "RootFolder": '"%s"' % os.path.join(work, "ImageRoot").replace("\\", "\\\\")},
}
if address:
    values[settings]["LocalIPAddress"] = f'"{address}"'
os.makedirs(os.path.join(work, "ImageRoot", "(ServerStatus)"), exist_ok=True)
os.makedirs(os.path.dirname(path), exist_ok=True)
lines = open(path, encoding="utf-8").read().splitlines() if os.path.exists(path) else \
    ["Windows Registry Editor Version 5.00", ""]
section = None
out = []
def flush(name):
    at = len(out)
    while at > 0 and out[at - 1] == "":
        at -= 1
    out[at:at] = [f'"{key}"={value}' for key, value in values.pop(name, {}).items()]
for line in lines:
    if line.startswith("[") and line.endswith("]"):
        if section is not None:
            flush(section)
        section = next((k for k in values if k.lower() == line[1:-1].lower()), line[1:-1])
    elif section in values and line.startswith('"'):
        name = line[1:line.index('"', 1)]
        if any(name.lower() == key.lower() for key in values[section]):
            continue
    out.append(line)
if section is not None:
    flush(section)
for name in list(values):
    out += ["", f"[{name}]"]
    flush(name)
open(path, "w", encoding="utf-8").write("\n".join(out) + "\n")
PYTHON

echo "Archive ARCHIVE on 127.0.0.1:$archive_port; Fetchwell receives as $local_ae on port $receive_port"
echo "(address ${address:-none found}) into $work/ImageRoot. Ctrl+C ends the archive."
echo "Retrieved series: $work/ImageRoot/SAMPLE001/$(date +%Y%m%d)/<series UID>/ (open it in Lumivol)."
exec dcmqrscp -c "$work/dcmqrscp.cfg"
