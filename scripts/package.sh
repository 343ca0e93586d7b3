#!/usr/bin/env bash
# Builds the Debian packages corvane and corvane-demo-tools from the build in ${BUILD_DIR:-build}
# (configured and built first when needed) into ${BUILD_DIR}/packages, and checks them:
#   - the menu entry passes desktop-file-validate and the AppStream file appstreamcli validate;
#   - lintian finds neither errors nor warnings;
#   - the installed program makes one immediate run on Qt's offscreen platform in a scratch
#     folder, with the rovix.exe stand-in from the build tree: it must exit 0 after writing
#     cvrt.txt and rovixjob.txt, and the stand-in must add its line to correc.txt.
# As root the packages are installed with dpkg and removed again at the end (unless a corvane
# package was installed before, which is left alone); otherwise they are unpacked with dpkg -x
# into the scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd -P)
bash scripts/deps.sh
bash scripts/deps.sh dpkg-dev file lintian appstream desktop-file-utils
BUILD_DIR=${BUILD_DIR:-build}
bash scripts/build.sh
build=$(cd "$BUILD_DIR" && pwd -P)
id=org.corvane.CorvaneNB

echo "== desktop-file-validate and appstreamcli validate"
desktop-file-validate "packaging/$id.desktop"
appstreamcli validate --no-net "$build/packaging/$id.metainfo.xml"

echo "== cpack"
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >/dev/null)
# The staging copies of the programs would only be found in place of the built ones.
rm -rf "$build/packages/_CPack_Packages"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
arch=$(dpkg --print-architecture)
program_deb="$build/packages/corvane_${version}_${arch}.deb"
tools_deb="$build/packages/corvane-demo-tools_${version}_${arch}.deb"
for deb in "$program_deb" "$tools_deb"; do
  [ -f "$deb" ] || { echo "package: $deb was not made" >&2; ls -l "$build/packages" >&2; exit 1; }
  echo "$(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
done

echo "== lintian"
lintian --fail-on error,warning "$program_deb" "$tools_deb" 2> >(grep -v 'root privileges' >&2)

echo "== the installed program, one immediate run"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/corvane-package.XXXXXX")
installed=0
cleanup() {
  if ((installed)); then dpkg -r corvane corvane-demo-tools >/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
if [ "$(id -u)" -eq 0 ] && ! dpkg-query -W -f='${Status}' corvane 2>/dev/null | grep -q installed
then
  installed=1
  dpkg -i "$program_deb" "$tools_deb" >/dev/null
  prefix=""
else
  for deb in "$program_deb" "$tools_deb"; do dpkg -x "$deb" "$scratch/prefix"; done
  prefix=$scratch/prefix
fi
corvane=$prefix/usr/bin/corvane
genhistory=$prefix/usr/libexec/corvane/corvane-genhistory
mkdir "$scratch/run"
cd "$scratch/run"
cp "$build/tools/rovix_standin/rovix-standin" rovix.exe
"$genhistory" --seed 7 --lines 400 --end-date "$(date -d yesterday +%F)" --out correc.txt
printf '%s\r\n' 0 Atlanta 'c:\nubra' 60 1,1,1,1,1,1,1 2 30 0 0 180,1,0,0,1,1,0,1,1,0,0 1 \
  >cvrtinit.txt
printf '20\r\n' >imcode.txt
before=$(wc -l <correc.txt)
status=0
QT_QPA_PLATFORM=offscreen timeout 60 "$corvane" || status=$?
# rovix.exe runs on after the program has ended.
for _ in $(seq 100); do [ "$(wc -l <correc.txt)" -gt "$before" ] && break; sleep 0.1; done
failed=()
((status == 0)) || failed+=("exit status $status")
for f in cvrt.txt rovixjob.txt; do [ -s "$f" ] || failed+=("no $f"); done
[ "$(wc -l <correc.txt)" -gt "$before" ] || failed+=("rovix.exe added no line to correc.txt")
if ((${#failed[@]})); then
  echo "package: the installed $corvane failed: ${failed[*]}" >&2
  exit 1
fi
echo "installed $corvane: exit 0, cvrt.txt and rovixjob.txt written, correc.txt one line longer"
cd "$root"
echo "Packages: $(basename "$program_deb") $(basename "$tools_deb") in $build/packages"
