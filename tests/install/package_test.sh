#!/bin/sh
# The Debian package of this build: what it carries and what it depends on.
#   package_test.sh BUILD_DIR OUT_DIR
set -e
build=$1
out=$2
command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null || exit 77
rm -rf "$out" && mkdir -p "$out"
(cd "$out" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >cpack.log 2>&1) ||
  { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/sakwator_*_*.deb)
fail=0
depends=$(dpkg-deb -f "$deb" Depends)
for package in arj xdg-utils libzip4 libqt6widgets6 shared-mime-info desktop-file-utils libfile-mimeinfo-perl; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$package\( \|$\)" || { echo "no dependency on $package: $depends"; fail=1; }
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in usr/bin/sakwator usr/bin/odwijacz usr/bin/pkzip usr/bin/pkunzip usr/bin/sakwator-regedit \
            usr/share/doc/sakwator/copyright usr/share/applications/odwijacz.desktop \
            usr/share/mime/packages/sakwator.xml usr/share/sakwator/sakwator.html; do
  echo "$contents" | grep -qx "\./$file" || { echo "missing: $file"; fail=1; }
done
echo "$contents" | grep -q 'libguzikbox\.so\.2$' || { echo "missing: libguzikbox.so.2"; fail=1; }
for left_out in usr/include libguzikbox.so$ designer/; do
  if echo "$contents" | grep -q "$left_out"; then echo "carries $left_out"; fail=1; fi
done
exit $fail
