#!/usr/bin/env bash
# Starts a local DICOM archive (DCMTK's dcmqrscp, AE title ARCHIVE) with the sample CT
# series and enters it as station "Local archive" in Fetchwell's station list (an entry
# of that name is updated, the other stations stay), so that a query and a retrieval
# can be tried on one machine. Fetchwell's receive port, local AE title, receiving
# address and image root are set to match the archive's move destination; the script
# prints each setting it changed with its old value.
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
cmake --build "$build" --target fetchwell lumivol samplect archivesettings

# The archive's own storage holds the sample series: 80 CT slices of 256x256 dated
# today, uncompressed, as an archive stores them. It is made anew on each start; what
# Fetchwell retrieved (below $work/ImageRoot) is kept.
rm -rf "$work/storage" "$work/series"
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
mkdir -p "$work/ImageRoot/(ServerStatus)"
"$build/tools/archivesettings/archivesettings" --registry "${XDG_CONFIG_HOME:-$HOME/.config}/Norvane/registry.reg" \
  --station "Local archive" --archive-ae ARCHIVE --archive-port "$archive_port" --receive-port "$receive_port" \
  --local-ae "$local_ae" --address "${address:-}" --image-root "$work/ImageRoot"
# Only this user's Fetchwell reads and writes these settings.
if pgrep -x -u "$(id -u)" fetchwell >/dev/null 2>&1; then
  echo "A Fetchwell that runs now writes its own settings back when it closes: start it anew."
fi

echo "Archive ARCHIVE on 127.0.0.1:$archive_port; Fetchwell receives as $local_ae on port $receive_port"
echo "(address ${address:-none found}) into $work/ImageRoot. Ctrl+C ends the archive."
echo "Retrieved series: $work/ImageRoot/SAMPLE001/$(date +%Y%m%d)/<series UID>/ (open it in Lumivol)."
exec dcmqrscp -c "$work/dcmqrscp.cfg"
