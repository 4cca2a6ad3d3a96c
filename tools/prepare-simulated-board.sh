#!/usr/bin/env bash
# Lays out the system root $CONTROLLER_SYSROOT of the simulated board with
# what the controller's pages need off the board, as tools/run-simulator.sh
# does before each start (tests run it on a scratch root):
#
# - the folders the program writes to, and the chart script of the chart
#   pages;
# - a USB stick inserted (its files in dev/sda1, see the usb-stick
#   stand-in) and its empty mount point media/sda1;
# - the demo schedule, on a board without schedules;
# - a Wi-Fi scan that the iwlist stand-in prints (var/lib/wireless-tools);
# - in the installation file, the access codes of the advanced settings
#   (the program's own defaults) and a stick marker of its own for this
#   board, where the file lacks them; values already there are kept.
#
# It builds and starts nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
root=${CONTROLLER_SYSROOT:?CONTROLLER_SYSROOT names the system root to prepare}

# The defaults the program reads when its installation file lacks a code.
limited_access_code=76093
full_access_code=96042870

mkdir -p "$root/usr" "$root/opt/controller" "$root/var/log"

# The chart pages load their chart script from html/canvasJS/ beside them.
mkdir -p "$root/usr/html/canvasJS"
cp "$top/tools/chart-script/kilnChart.js" "$root/usr/html/canvasJS/canvasjs.min.js"

# The board's mount point, empty while nothing is mounted, and a stick.
# While the program has the stick mounted the mount point is the stand-in's
# link to it: it is left as it is.
[[ -L $root/media/sda1 ]] || mkdir -p "$root/media/sda1"
mkdir -p "$root/dev/sda1"

# A schedule to fire on a board without any: 300 °F/h to 200 °F, a 2-minute
# hold.
schedules="$root/usr/schedules"
if [[ -z "$(ls -A "$schedules" 2>/dev/null)" ]]; then
  mkdir -p "$schedules"
  cp "$top/tools/demo-firing.txt" "$schedules/Demo firing.txt"
fi

# What "iwlist wlan0 scan" prints on this board: four networks in range,
# the last one open.
wireless="$root/var/lib/wireless-tools"
mkdir -p "$wireless"
cat >"$wireless/iwlist.out" <<'EOF'
wlan0     Scan completed :
          Cell 01 - Address: 02:4B:49:4C:4E:01
                    Channel:6
                    Quality=62/70  Signal level=-48 dBm
                    Encryption key:on
                    ESSID:"Studio"
                    IE: IEEE 802.11i/WPA2 Version 1
                        Group Cipher : CCMP
                        Pairwise Ciphers (1) : CCMP
                        Authentication Suites (1) : PSK
          Cell 02 - Address: 02:4B:49:4C:4E:02
                    Channel:11
                    Quality=47/70  Signal level=-63 dBm
                    Encryption key:on
                    ESSID:"Kiln Shed"
                    IE: WPA Version 1
                        Group Cipher : TKIP
                        Pairwise Ciphers (1) : TKIP
                        Authentication Suites (1) : PSK
          Cell 03 - Address: 02:4B:49:4C:4E:03
                    Channel:36
                    Quality=38/70  Signal level=-72 dBm
                    Encryption key:on
                    ESSID:"Neighbour 5G"
                    IE: IEEE 802.11i/WPA2 Version 1
                        Group Cipher : CCMP
                        Pairwise Ciphers (1) : CCMP
                        Authentication Suites (1) : PSK
          Cell 04 - Address: 02:4B:49:4C:4E:04
                    Channel:1
                    Quality=55/70  Signal level=-55 dBm
                    Encryption key:off
                    ESSID:"Guest"
EOF

# The marker is this board's own: 32 lowercase hexadecimal digits.
INSTALLATION_DEFAULTS=$(printf '{"limitedAccessCode": "%s", "fullAccessCode": "%s", "usbStickMarker": "%s"}' \
  "$limited_access_code" "$full_access_code" "$(openssl rand -hex 16)") \
  node "$top/tools/installation-file.js" "$root/usr/configs/installation.json"
