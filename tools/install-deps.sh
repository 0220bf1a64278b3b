#!/bin/sh
# Installs the Debian packages that building, running and testing need.
set -e
# One package a line, so that changes to the list merge cleanly.
PACKAGES="
build-essential
cmake
ninja-build
qt6-base-dev
qt6-base-dev-tools
libgl-dev
libgtest-dev
qt6-tools-dev
qt6-translations-l10n
tesseract-ocr
tesseract-ocr-pol
libqt6opengl6-dev
arj
dosbox
icoutils
clang
libclang-rt-dev
clang-format
xdg-utils
shared-mime-info
desktop-file-utils
libfile-mimeinfo-perl
libglib2.0-bin
fonts-dejavu-core
fonts-dejavu-extra
pkg-config
libzip-dev
zlib1g-dev
zip
unzip
libarchive-tools
file
debhelper
dpkg-dev
lintian
appstream
man-db
"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $missing
