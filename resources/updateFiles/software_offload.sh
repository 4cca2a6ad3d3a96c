#!/bin/sh
# Run by usbverifier.sh for a verified USB stick: takes schedules and program
# updates from the stick, leaves a copy of the logs on it and unmounts it.
root="${CONTROLLER_SYSROOT:-}"
stick="$root/media/sda1"
data="$root/usr"
stamp=$(date "+%Y.%m.%d.-%H.%M.%S")

# Everything the stick holds in the two folders, hidden files aside.
copy_contents() {
    [ -d "$1" ] || return 0
    mkdir -p "$2"
    for entry in "$1"/*; do
        [ -e "$entry" ] && cp -r "$entry" "$2/"
    done
}

copy_contents "$stick/schedules" "$data/schedules"
copy_contents "$stick/softwareUpdate" "$data/swUpdate"

mkdir -p "$stick/Logs"
for name in scheduleLog errorLog firingLogs generalLog; do
    [ -d "$data/$name" ] && cp -r "$data/$name" "$stick/Logs/$name-$stamp"
done

umount "$stick"
