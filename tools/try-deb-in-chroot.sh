#!/bin/sh
# Installs the Debian package into a copy of a clean Debian 12 root (made with
#   debootstrap --variant=minbase bookworm ROOT), as a user would:
# `apt install ./sakwator_*.deb`; then opens a descriptor with xdg-open and
# checks that the installed runner ran the set's program and packed it away.
#   tools/try-deb-in-chroot.sh ROOT DEB
set -e
root=$(realpath "$1")
deb=$(realpath "$2")
try="$root.try"
rm -rf "$try"
cp -a "$root" "$try"
cp /etc/resolv.conf "$try/etc/resolv.conf"
cp "$deb" "$try/root/"
mount -t proc proc "$try/proc"
trap 'umount "$try/proc"' EXIT

chroot "$try" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  DEBIAN_FRONTEND=noninteractive /bin/sh -e -c '
apt-get update -qq
apt-get install -y -qq "./root/$(basename "$0")" >/root/apt.log 2>&1 || { tail -20 /root/apt.log; exit 1; }
echo "installed: $(dpkg-query -W -f="\${Package} \${Version}" sakwator)"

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

echo "type: $(xdg-mime query filetype prog.sk0), opened by: $(xdg-mime query default application/x-sakwator-sk0)"
DISPLAY=:0 QT_QPA_PLATFORM=offscreen xdg-open /root/app/prog.sk0
echo "the program ran in: $(cat /root/ran)"
echo "left in the folder: $(ls | tr "\n" " ")"
' "$(basename "$deb")"
