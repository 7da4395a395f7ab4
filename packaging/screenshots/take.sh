#!/usr/bin/env bash
# Takes the screenshots named in the AppStream metadata with `Orvane --screenshot`, on a virtual
# display, in a sample home folder of their own (a private /home, so that the folder tree shows
# nothing of the machine's). Run as root from the top of a built tree:
#   bash packaging/screenshots/take.sh [build/bin/Orvane]
# Publish the PNGs at the address given by ORVANE_SCREENSHOT_URL.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
orvane=$(realpath "${1:-build/bin/Orvane}")
exec unshare -m bash -s "$here" "$orvane" <<'INNER'
set -euo pipefail
here=$1 orvane=$2
mount -t tmpfs tmpfs /home
demo=/home/사용자
settings=$(mktemp -d)
mkdir -p "$demo"/{문서,사진,음악,다운로드,바탕화면,.config} "$demo"/문서/{보고서,회의,사진}
printf 'XDG_DOCUMENTS_DIR="$HOME/문서"\nXDG_DESKTOP_DIR="$HOME/바탕화면"\n' > "$demo/.config/user-dirs.dirs"
printf '회의 내용\n' > "$demo/문서/회의록.txt"
printf '# 할 일\n' > "$demo/문서/할 일.md"
head -c 180000 /dev/zero > "$demo/문서/2026년 예산.xlsx"
head -c 2400000 /dev/zero > "$demo/바탕화면/설치 파일.iso"
for n in 1 2 3 4 5 6 7; do
    gm convert -size 640x480 "plasma:fractal" "$demo/문서/사진/여행 0$n.jpg"
done
cp "$demo/문서/사진/여행 01.jpg" "$demo/문서/표지.jpg"
# A few things in the trash, for the right pane.
mkdir "$demo/문서/지난 자료"
printf 'v1\n' > "$demo/문서/지난 자료/초안.txt"
cp "$demo/문서/사진/여행 02.jpg" "$demo/문서/사진/여행 02 (사본).jpg"
printf 'old\n' > "$demo/문서/메모.txt"
HOME=$demo XDG_DATA_HOME=$demo/.local/share "$(dirname "$orvane")/orvane-tool" trash \
    "$demo/문서/지난 자료" "$demo/문서/사진/여행 02 (사본).jpg" "$demo/문서/메모.txt" >/dev/null
printf '%s\n' '#!/bin/sh' > "$demo/문서/백업.sh"
chmod +x "$demo/문서/백업.sh"
# Both panes side by side: the documents folder on the left, the trash on the right.
python3 - "$settings/config.qvc" "::{645FF040-5081-101B-9F08-00AA002F954E}" <<'PY'
import sys
text = (";Orvane Configuration File\r\n[Main]\r\nSplitView=1\r\n[Explorer]\r\n"
        "Init Folder #1=0\r\nInit Folder #2=1\r\nInit Folder Path #2=%s\r\n" % sys.argv[2])
open(sys.argv[1], "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))
PY
HOME=$demo XDG_DATA_HOME=$demo/.local/share ORVANE_HOME=$settings xvfb-run -a -s "-screen 0 1280x800x24" \
    "$orvane" --screenshot "$here/main.png"
rm -rf "$settings"
INNER
