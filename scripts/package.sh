#!/usr/bin/env bash
# Builds the Debian package (Release, cmake --preset package + CPack) into build/package/ and
# checks it: lintian shows no errors, the AppStream metadata and the desktop entry validate.
#   bash scripts/package.sh                  build and check
#   bash scripts/package.sh --install-check  also install it with apt, run the installed game
#                                            headless from PATH, remove it, check nothing is left
set -euo pipefail
cd "$(dirname "$0")/.."
install_check=false
case "${1:-}" in
  "") ;;
  --install-check) install_check=true ;;
  *) echo "usage: bash scripts/package.sh [--install-check]" >&2; exit 2 ;;
esac

bash scripts/setup.sh
cmake --preset package >/dev/null
cmake --build --preset package -j"$(nproc)"
build=build/package
rm -f "$build"/tarvolin_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tarvolin_*.deb)
echo "package: $deb ($(du -h "$deb" | cut -f1))"

# Lintian's verdict on the package itself; warnings and notes are printed, errors fail.
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "package: lintian found no errors"

# The metadata as installed, read from the package.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
appstreamcli validate --no-net --explain "$unpacked"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
echo "package: AppStream metadata and desktop entry are valid"

$install_check || exit 0

# Install as a player would, and play a few hundred frames from PATH (a player's PATH holds
# /usr/games) as an unprivileged user with a fresh data folder.
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q "$(realpath "$deb")" >/dev/null
play=$(mktemp -d)
chown nobody "$play"
runuser -u nobody -- env -i HOME="$play" PATH=/usr/local/bin:/usr/bin:/bin:/usr/games \
  tarvolin --headless --frames 400 --level 1 --data-dir "$play/data" --dump-state "$play/state.json"
scene=$(sed -n 's/^  "scene": "\(.*\)",\{0,1\}$/\1/p' "$play/state.json")
rm -rf "$play"
if [ "$scene" != "Gameplay" ]; then
  echo "package: the installed game stopped in scene '$scene', not Gameplay" >&2; exit 1
fi
echo "package: the installed game reached the gameplay scene"

apt-get remove --purge -y -q tarvolin >/dev/null
left=()
while read -r path; do
  [ -e "/$path" ] || [ -L "/$path" ] || continue
  # Folders other packages share (usr/share/icons/…) stay; nothing of ours may.
  [ -d "/$path" ] && [ "$path" != "usr/share/games/tarvolin" ] && [ "$path" != "usr/share/doc/tarvolin" ] && continue
  left+=("/$path")
done < <(dpkg-deb -c "$deb" | awk '{print $6}' | sed -e 's|^\./||' -e 's|/$||' | grep -v '^$')
if ((${#left[@]})); then
  echo "package: left behind after removal: ${left[*]}" >&2; exit 1
fi
echo "package: removed cleanly"
