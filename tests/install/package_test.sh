#!/bin/sh
# The Debian packages that tools/make-deb.sh builds: lintian's verdict, what
# each package carries and needs, the library's users built against the
# unpacked packages, and the manual pages as man shows them from there.
#   package_test.sh SOURCE_DIR OUT_DIR
# Skipped (77) without the packaging tools, and when SK_SKIP_PACKAGE_BUILD is
# set (CI's second pass: the first one has built and checked the packages).
set -e
source=$1
out=$2
here=$(dirname "$(realpath "$0")")
if [ -n "$SK_SKIP_PACKAGE_BUILD" ]; then
  echo "skipped: SK_SKIP_PACKAGE_BUILD is set"; exit 77
fi
for tool in dpkg-buildpackage dh lintian; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool (tools/install-deps.sh installs it)"; exit 77; }
done
SK_BUILD_DIR="$out" "$source/tools/make-deb.sh" >/dev/null
fail=0

# Lintian on everything built; an override says why in the comment above it.
lintian --fail-on error,warning "$out"/sakwator_*.changes || fail=1
for overrides in "$source"/debian/*lintian-overrides "$source"/debian/source/lintian-overrides; do
  [ -f "$overrides" ] || continue
  awk -v file="$overrides" '/^#/ { reason = 1; next } /^[^#]/ && !reason { print file ": no reason above: " $0; bad = 1 }
       { reason = 0 } END { exit bad }' "$overrides" || fail=1
done

ma=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
version=$(cd "$source" && dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb() { echo "$out/${1}_${version}_$arch.deb"; }
carries() {
  package=$1; shift
  contents=$(dpkg-deb -c "$(deb "$package")" | awk '{print $6}')
  for file in "$@"; do
    echo "$contents" | grep -qx "\./$file" || { echo "$package does not carry $file"; fail=1; }
  done
}
carries sakwator usr/bin/sakwator usr/bin/odwijacz usr/bin/pkzip usr/bin/pkunzip usr/bin/sakwator-regedit \
  usr/share/applications/sakwator.desktop usr/share/applications/odwijacz.desktop \
  usr/share/mime/packages/sakwator.xml usr/share/sakwator/sakwator.html \
  usr/share/metainfo/sakwator.metainfo.xml usr/share/metainfo/odwijacz.metainfo.xml \
  usr/share/icons/hicolor/32x32/apps/sakwator.png usr/share/icons/hicolor/32x32/mimetypes/application-x-sakwator-sk0.png \
  usr/share/man/pl/man1/odwijacz.1.gz usr/share/man/man1/odwijacz.1.gz usr/share/doc/sakwator/copyright
carries libguzikbox2 "usr/lib/$ma/libguzikbox.so.2" "usr/lib/$ma/sakwator/libsakwator-ui.so"
carries libguzikbox-dev usr/include/guzikbox/buttons/guzikbox.h usr/include/guzikbox/buttons/guzikbox_editor.h \
  usr/include/guzikbox/buttons/guzikbox_export.h "usr/lib/$ma/libguzikbox.so" "usr/lib/$ma/pkgconfig/guzikbox.pc" \
  "usr/lib/$ma/cmake/Guzikbox/GuzikboxConfig.cmake" "usr/lib/$ma/cmake/Guzikbox/GuzikboxConfigVersion.cmake"
carries qt6-designer-plugin-guzikbox "usr/lib/$ma/qt6/plugins/designer/libguzikbox_designer.so"
for package in sakwator libguzikbox2 qt6-designer-plugin-guzikbox; do
  [ -f "$(deb "$package-dbgsym")" ] || { echo "no $package-dbgsym"; fail=1; }
done
# No file in two packages.
for package in sakwator libguzikbox2 libguzikbox-dev qt6-designer-plugin-guzikbox; do
  dpkg-deb -c "$(deb "$package")" | grep -v '^d' | awk '{print $6}'
done | sort | uniq -d | sed 's/^/in two packages: /' | grep . && fail=1

# The library's symbols, and the programs that the system starts.
dpkg-deb -I "$(deb libguzikbox2)" symbols | grep -q '^ MESSAGEBOX@Base' || { echo "libguzikbox2 has no symbols file"; fail=1; }
depends=$(dpkg-deb -f "$(deb sakwator)" Depends)
for package in "libguzikbox2 (= $version)" arj xdg-utils libzip4 libqt6widgets6 shared-mime-info \
               desktop-file-utils libfile-mimeinfo-perl; do
  echo "$depends" | tr ',' '\n' | sed 's/^ *//' | grep -q -e "^$package\$" -e "^$package (" ||
    { echo "sakwator does not depend on $package: $depends"; fail=1; }
done

# The packages unpacked as dpkg would lay them out.
root="$out/root"
rm -rf "$root"
for package in sakwator libguzikbox2 libguzikbox-dev; do
  dpkg-deb -x "$(deb "$package")" "$root"
done
sh "$here/consumer_test.sh" /usr "lib/$ma" "$out/consumer" "$root" || fail=1
for program in sakwator odwijacz pkzip pkunzip sakwator-regedit; do
  for page in "$root/usr/share/man/pl/man1/$program.1.gz" "$root/usr/share/man/man1/$program.1.gz"; do
    LC_ALL=C.UTF-8 man --warnings -l "$page" 2>"$out/man.log" | grep -q "^NAZWA" || { echo "$page: not shown"; fail=1; }
    [ ! -s "$out/man.log" ] || { echo "$page:"; cat "$out/man.log"; fail=1; }
  done
done
exit $fail
