#!/bin/sh
# Run when a USB stick is mounted: only a stick that carries this
# installation's marker in softwareUpdate/.md5.txt may load schedules and
# software onto the controller; any other stick is unmounted at once.
root="${CONTROLLER_SYSROOT:-}"
stick="$root/media/sda1"
installation="$root/usr/configs/installation.json"

# The marker is the installation's "usbStickMarker", 32 hexadecimal digits;
# an installation without one accepts no stick.
marker=$(sed -n 's/.*"usbStickMarker"[[:space:]]*:[[:space:]]*"\([0-9A-Fa-f]\{32\}\)".*/\1/p' \
    "$installation" 2>/dev/null | head -n 1)

if [ -z "$marker" ] || ! grep -qF "$marker" "$stick/softwareUpdate/.md5.txt" 2>/dev/null; then
    umount "$stick"
    exit 1
fi

mkdir -p "$root/usr/generalLog"
echo "Checksum found...Offloading Files-$(date "+%Y.%m.%d.-%H.%M.%S")" >> "$root/usr/generalLog/generalLog.txt"
sh "$root/usr/softwareUpdate/software_offload.sh"
