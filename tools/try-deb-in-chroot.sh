#!/bin/sh
# Installs the Debian packages into a copy of a clean Debian 12 root (made with
#   debootstrap --variant=minbase bookworm ROOT) as a user would, with
# `apt install` of the .deb files; then opens a descriptor with xdg-open and
# checks that the installed runner ran the set's program and packed it away,
# opens the set's .sk1 with xdg-open and checks that the builder started in
# the set's folder, and shows `man odwijacz`.
#   tools/try-deb-in-chroot.sh ROOT [PACKAGES_DIR]
# PACKAGES_DIR holds what tools/make-deb.sh made (build-deb/ when not given).
# Needs root, and the network for apt.
set -e
root=$(realpath "$1")
packages=$(realpath "${2:-$(dirname "$0")/../build-deb}")
try="$root.try"
rm -rf "$try"
cp -a "$root" "$try"
cp /etc/resolv.conf "$try/etc/resolv.conf"
mkdir -p "$try/root/debs"
for package in sakwator libguzikbox2 libguzikbox-dev; do
  cp "$packages/${package}_"*.deb "$try/root/debs/"
done
mount -t proc proc "$try/proc"
trap 'umount "$try/proc"' EXIT

chroot "$try" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  DEBIAN_FRONTEND=noninteractive /bin/sh -e -c '
apt-get update -qq
apt-get install -y -qq /root/debs/*.deb man-db >/root/apt.log 2>&1 || { tail -20 /root/apt.log; exit 1; }
echo "installed: $(dpkg-query -W -f="\${Package} \${Version}  " sakwator libguzikbox2 libguzikbox-dev)"

# A set as the builder makes it with ARJ: prog never changes, dane.txt does.
mkdir -p /root/app && cd /root/app
printf "#!/bin/sh\necho \"\$(pwd)\" > /root/ran\n" > prog && chmod +x prog
echo dane > dane.txt
printf "prog\n" > GRA.sk1 && printf "prog\n" > GRA.sk4
up="u -m1  -r GRA.sk3 * -x!GRA.sk1 -x!GRA.sk4 -x*.sk0 -xGRA.sk1 -xGRA.sk4 "
printf "GRA\n1\narj.exe\n%s\narj.exe\nx -r -y GRA\nprog\n" "$up" > prog.sk0
arj u -m1 -r GRA.sk3 "*" "-x!GRA.sk1" "-x!GRA.sk4" "-x*.sk0" -xGRA.sk1 -xGRA.sk4 >/dev/null
arj u -m1 -r GRA.sk2 "!GRA.sk4" >/dev/null
rm prog dane.txt GRA.sk4
echo "set: $(ls | tr "\n" " ")"

export DISPLAY=:0 QT_QPA_PLATFORM=offscreen
echo "type: $(xdg-mime query filetype prog.sk0), opened by: $(xdg-mime query default application/x-sakwator-sk0)"
cd /
xdg-open /root/app/prog.sk0
echo "the program ran in: $(cat /root/ran)"
echo "left in the folder: $(ls /root/app | tr "\n" " ")"

echo "type: $(xdg-mime query filetype /root/app/GRA.sk1), opened by: $(xdg-mime query default application/x-sakwator-sk1)"
xdg-open /root/app/GRA.sk1 &
opener=$!
builder=
for i in $(seq 100); do
  builder=
  for process in /proc/[0-9]*; do
    [ "$(readlink "$process/exe")" = /usr/bin/sakwator ] && builder=${process#/proc/}
  done
  [ -n "$builder" ] && [ "$(readlink /proc/$builder/cwd)" = /root/app ] && break
  sleep 0.1
done
echo "the builder works in: $(readlink /proc/$builder/cwd)"
kill "$builder"; wait "$opener" || true

LANG=C.UTF-8 man odwijacz | head -4
'
