#!/usr/bin/env bash
# Makes the Debian package from a build and checks it without installing it: what it
# holds, its control fields, lintian (an error fails), the desktop entry and the AppStream
# metadata.
#
#   check_package.sh BUILD_DIR SOURCE_DIR [OUT_DIR]
#
# The package is left in OUT_DIR (default: a temporary folder that is removed).
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
out="${3:-}"
if [ -z "$out" ]; then
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for tool in cpack dpkg-deb dpkg-parsechangelog lintian appstreamcli desktop-file-validate; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || {
    cat "$out/cpack.log" >&2
    echo "FAIL: cpack" >&2
    exit 1
}
shopt -s nullglob
debs=("$out"/*.deb)
if [ "${#debs[@]}" -ne 1 ]; then
    echo "FAIL: cpack made ${#debs[@]} packages instead of one" >&2
    exit 1
fi
deb=${debs[0]}
echo "package: $deb"

# Control fields: the version is the project's with the package's first revision, and
# it matches the changelog; the dependencies name the libraries found by
# dpkg-shlibdeps and the packages no library brings.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velladex ] || fail "package name $(field Package)"
changelog_version=$(dpkg-parsechangelog -l "$source/packaging/debian/changelog" -S Version)
[ "$(field Version)" = "$changelog_version" ] ||
    fail "package version $(field Version), changelog $changelog_version"
upstream=${changelog_version%-*}
grep -q "<release version=\"$upstream\"" "$source/packaging/linux/org.velladex.VellaDex.metainfo.xml" ||
    fail "the metadata has no release $upstream"
depends=$(field Depends)
for dep in libqt6core6 libqt6webenginecore6 libqt6multimedia6 libsqlite3-0 libmdb3 libgcab-1.0-0 \
    libqt6webenginecore6-bin gstreamer1.0-plugins-base gstreamer1.0-plugins-good \
    gstreamer1.0-plugins-bad gstreamer1.0-libav; do
    grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done

# Contents.
root="$out/root"
rm -rf "$root"
dpkg-deb -x "$deb" "$root"
listing=$(dpkg-deb -c "$deb")
has() { [ -e "$root$1" ] || [ -L "$root$1" ] || fail "missing $1"; }
commands=(velladex:velladex velladex-demo:velladex-demo velladex-setup:Setup
    velladex-uninstall:UnInstall velladex-autorun:autorun vd_search:vd_search
    vd_notes:vd_notes vd_print:vd_print)
for entry in "${commands[@]}"; do
    command=${entry%%:*} program=${entry#*:}
    link="/usr/bin/$command"
    has "$link"
    [ "$(readlink "$root$link")" = "../lib/velladex/$program" ] ||
        fail "$link points to $(readlink "$root$link")"
    [ -x "$root/usr/lib/velladex/$program" ] || fail "/usr/lib/velladex/$program is not a program"
    has "/usr/share/man/man1/$command.1.gz"
done
has /usr/lib/velladex/vd_access_import
has /usr/lib/velladex/VellaDexRead
# Built with Debian's hardening flags and stripped as Debian strips: every program is
# linked with -z now and -z relro and carries no .comment section (lintian below says
# whether the functions that can be fortified are).
for program in "$root"/usr/lib/velladex/*; do
    [ -f "$program" ] && [ ! -L "$program" ] || continue
    [ "$(head -c 4 "$program" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ] || continue
    name=${program##*/}
    readelf -d "$program" | grep -Eq 'BIND_NOW|FLAGS.*NOW' || fail "$name is not linked with -z now"
    readelf -l "$program" | grep -q GNU_RELRO || fail "$name has no RELRO"
    if readelf -S "$program" | grep -q '\.comment'; then fail "$name keeps its .comment section"; fi
done
# Every file of the player as the build tree has it beside the reader.
for f in "$build"/bin/ruffle/*.js "$build"/bin/ruffle/*.wasm; do
    cmp -s "$f" "$root/usr/lib/velladex/ruffle/${f##*/}" || fail "player file ${f##*/} differs or is missing"
done
for f in VellaDex.vdb VellaDexUser.vdb Data/1.XML Data/2.XML Template/logo.swf; do
    has "/usr/share/velladex/demo/$f"
done
for size in 16 22 24 32 48 64 128 256; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/org.velladex.VellaDex.png"
    if [ -f "$icon" ]; then
        file -b "$icon" | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file -b "$icon")"
    else
        fail "missing icon $size"
    fi
done
has /usr/share/applications/org.velladex.VellaDex.desktop
has /usr/share/metainfo/org.velladex.VellaDex.metainfo.xml
has /usr/share/mime/packages/org.velladex.VellaDex.xml
has /usr/share/doc/velladex/copyright
has /usr/share/doc/velladex/changelog.Debian.gz
# Only the package's own places; no build or test leftovers.
while read -r path; do
    case "$path" in
    ./usr/ | ./usr/bin/* | ./usr/lib/ | ./usr/lib/velladex/* | ./usr/share/ | \
        ./usr/share/velladex/* | ./usr/share/doc/ | ./usr/share/doc/velladex/* | \
        ./usr/share/man/* | ./usr/share/applications/* | ./usr/share/metainfo/* | \
        ./usr/share/icons/* | ./usr/share/mime/*) ;;
    *) fail "unexpected path $path" ;;
    esac
    case "$path" in
    *tst_* | *bench_* | *.pdb | *.a | *-journal | *-wal) fail "build leftover $path" ;;
    esac
done < <(awk '{ print ($6 == "" ? "?" : $6) }' <<<"$listing")
# Every user starts from the same empty user database.
cmp -s "$build/package-demo/VellaDexUser.vdb" "$root/usr/share/velladex/demo/VellaDexUser.vdb" ||
    fail "the demo's user database is not the one the build made"

desktop-file-validate "$root/usr/share/applications/org.velladex.VellaDex.desktop" ||
    fail "desktop-file-validate"
# The desktop entry opens the files of the type the package declares, given as a file.
grep -qx 'MimeType=application/x-velladex-library;' \
    "$root/usr/share/applications/org.velladex.VellaDex.desktop" || fail "desktop entry MimeType"
grep -qE '^Exec=velladex %[fF]$' "$root/usr/share/applications/org.velladex.VellaDex.desktop" ||
    fail "desktop entry Exec takes the file"
xmllint --noout "$root/usr/share/mime/packages/org.velladex.VellaDex.xml" ||
    fail "shared-mime-info file"
if command -v update-mime-database >/dev/null; then
    # The type, as file managers see it once installed: the book database in any case, and
    # not the user database.
    mime=$(mktemp -d)
    mkdir -p "$mime/packages"
    cp "$root/usr/share/mime/packages/org.velladex.VellaDex.xml" "$mime/packages/"
    update-mime-database "$mime" >/dev/null 2>&1 || fail "update-mime-database"
    grep -qi '^[0-9]*:application/x-velladex-library:velladex\.vdb$' "$mime/globs2" ||
        fail "the book database's name is not in the type's globs"
    rm -rf "$mime"
fi
appstreamcli validate --no-net --strict --explain \
    "$root/usr/share/metainfo/org.velladex.VellaDex.metainfo.xml" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"

# lintian, pedantic: no error, no warning but the one every first upload has, no
# hardening tag. Running as root is what CI does.
lintian_status=0
lintian_output=$(lintian -I -E --pedantic --fail-on error --tag-display-limit 0 "$deb" 2>&1) ||
    lintian_status=$?
lintian_output=$(grep -v 'running with root privileges is not recommended' <<<"$lintian_output" || true)
[ -z "$lintian_output" ] || echo "$lintian_output"
((lintian_status == 0)) || fail "lintian reports errors (status $lintian_status)"
warnings=$(grep -E '^W: ' <<<"$lintian_output" | grep -v 'initial-upload-closes-no-bugs' || true)
[ -z "$warnings" ] || fail "lintian warns: $warnings"
hardening=$(grep -E '^[A-Z]: .*hardening-' <<<"$lintian_output" || true)
[ -z "$hardening" ] || fail "lintian: $hardening"

if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "package checks passed"
