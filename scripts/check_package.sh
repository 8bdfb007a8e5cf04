#!/usr/bin/env bash
# Builds the Debian package in BUILD_DIR (configured with
# -DCMAKE_INSTALL_PREFIX=/usr), lints it, installs it on this machine, runs
# what it installed, then purges it and checks that nothing of it is left.
# Installing needs root; otherwise only the package and lintian are checked.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:?usage: check_package.sh BUILD_DIR}
APP_ID=jp.mimozakobo.Luminabel

cmake --build "$BUILD_DIR" --target package
shopt -s nullglob
debs=("$BUILD_DIR"/luminabel_*_amd64.deb)
((${#debs[@]} == 1)) || { echo "check_package: expected one luminabel_*_amd64.deb in $BUILD_DIR, found ${#debs[@]}"; exit 1; }
deb=$(realpath "${debs[0]}")
version=$(dpkg-deb -f "$deb" Version)
echo "== $deb"
dpkg-deb -f "$deb" Depends Recommends

echo "== lintian (errors fail; warnings are shown)"
lintian --fail-on error --tag-display-limit 0 "$deb"

if [[ $(id -u) -ne 0 ]]; then
  echo "check_package: not root, so the package is not installed here (run as root to check that too)"
  exit 0
fi

work=$(mktemp -d)
installed=false
cleanup() {
  if $installed; then apt-get purge -y -qq luminabel >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "check_package: $*"
  exit 1
}

echo "== install"
apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=300 "$deb"
installed=true
dpkg -L luminabel >"$work/files"

[[ $(/usr/bin/luminabel --version) == "luminabel $version" ]] || fail "/usr/bin/luminabel --version does not say $version"
# Its asset folder is found from where it is installed, never from the tree it was built in.
if grep -qF "$(realpath "$BUILD_DIR")" /usr/bin/luminabel; then
  fail "/usr/bin/luminabel names the build tree $(realpath "$BUILD_DIR")"
fi

echo "== a headless run on the installed assets"
cat >"$work/run.txt" <<'SCRIPT'
clock 2026-04-01 06:59:55
wait 5
tap GameBG/GameChar/Offset/Parts/Char_vne/hits/hit0/Face
wait 1
screenshot shot.png
quit
SCRIPT
(cd "$work" && env -u LUMINABEL_ASSETS /usr/bin/luminabel --headless run.txt --data-dir "$work/data" --trace trace.jsonl) ||
  fail "the headless run failed"
grep -q '"ev":"mode","mode":"Game"' "$work/trace.jsonl" || fail "the headless run never reached the clock"
grep -q '"ev":"play","channel":"VoiceManager","clips":\["Voice/' "$work/trace.jsonl" ||
  fail "her touch voice did not load from the installed assets"
[[ -s $work/shot.png ]] || fail "the headless run wrote no screenshot"

echo "== installed entries"
agent=/etc/xdg/autostart/$APP_ID.AlarmAgent.desktop
[[ -f $agent ]] || fail "no autostart entry $agent"
grep -qx 'Exec=/usr/bin/luminabel --alarm-agent' "$agent" || fail "$agent does not start /usr/bin/luminabel: $(grep ^Exec= "$agent")"
desktop-file-validate "/usr/share/applications/$APP_ID.desktop" "$agent"
appstreamcli validate --no-net "/usr/share/metainfo/$APP_ID.metainfo.xml"
for f in /usr/share/icons/hicolor/scalable/apps/$APP_ID.svg /usr/share/icons/hicolor/48x48/apps/$APP_ID.png \
  /usr/share/man/man1/luminabel.1.gz /usr/share/doc/luminabel/copyright /usr/share/luminabel/screenshots/clock.png; do
  [[ -s $f ]] || fail "$f is not installed"
done

echo "== purge"
apt-get purge -y -qq -o DPkg::Lock::Timeout=300 luminabel
installed=false
left=()
while read -r path; do
  [[ -e $path && ! -d $path ]] && left+=("$path")
done <"$work/files"
while read -r path; do left+=("$path"); done < <(find /usr /etc/xdg -name '*luminabel*' -o -name "$APP_ID*")
((${#left[@]} == 0)) || fail "left after the purge: ${left[*]}"
echo "check_package: $deb installs, runs and purges cleanly"
