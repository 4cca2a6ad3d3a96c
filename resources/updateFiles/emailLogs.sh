#!/bin/sh
# Mails the firing logs, chart pages, error log and general log, packed in
# one tar archive, to the address given as the only argument. The mail
# server and account are the installation's (configs/installation.json);
# the message goes over TLS, verified against the system root's CA bundle,
# to port 465 unless the server is given as "host:port".
root="${CONTROLLER_SYSROOT:-}"
data="$root/usr"
installation="$data/configs/installation.json"
address="$1"

# The address is typed on the touch screen and ends up in the message
# header and the mail dialogue: take only a plain address.
case "$address" in
    *[!A-Za-z0-9._%+@-]* | *@*@* | @* | *@ | "") echo "emailLogs.sh: not a mail address" >&2; exit 1 ;;
    *@*) ;;
    *) echo "emailLogs.sh: not a mail address" >&2; exit 1 ;;
esac

# A string member of the installation file, JSON escapes kept: they are the
# escapes of curl's quoted configuration values too.
setting() {
    sed -n "s/^[[:space:]]*\"$1\"[[:space:]]*:[[:space:]]*\"\\(.*\\)\"[[:space:]]*,\\{0,1\\}[[:space:]]*\$/\\1/p" "$installation" | head -n 1
}
server=$(setting mailServer)
user=$(setting mailUser)
password=$(setting mailPassword)
# Its own exit status: the page tells the user to set the account up.
if [ -z "$server" ] || [ -z "$user" ]; then
    echo "emailLogs.sh: no mail account in the installation file" >&2
    exit 3
fi

stamp=$(date "+%Y.%m.%d.-%H.%M.%S")
work="$data/$stamp"
archive="$work.tar"
message="$work.eml"
trap 'rm -rf "$work" "$archive" "$message"' EXIT
# A stopped run leaves nothing behind in the data root either.
trap 'exit 1' HUP INT TERM

mkdir -p "$work" || exit 1
for name in firingLogs errorLog generalLog; do
    if [ -d "$data/$name" ]; then cp -r "$data/$name" "$work/" || exit 1; fi
done
# The chart pages without the chart script, which the recipient loads anew.
if [ -d "$data/html" ]; then
    mkdir -p "$work/html" || exit 1
    for page in "$data/html"/*.html; do
        if [ -f "$page" ]; then cp "$page" "$work/html/" || exit 1; fi
    done
fi
tar -cf "$archive" -C "$data" "$stamp" || exit 1

boundary="logs-$stamp"
{
    printf 'From: <%s>\r\n' "$user"
    printf 'To: <%s>\r\n' "$address"
    printf 'Subject: Kiln controller logs %s\r\n' "$stamp"
    printf 'MIME-Version: 1.0\r\n'
    printf 'Content-Type: multipart/mixed; boundary="%s"\r\n\r\n' "$boundary"
    printf -- '--%s\r\n' "$boundary"
    printf 'Content-Type: text/plain; charset=us-ascii\r\n\r\n'
    printf 'The logs of the kiln controller are attached.\r\n\r\n'
    printf -- '--%s\r\n' "$boundary"
    printf 'Content-Type: application/x-tar; name="logs-%s.tar"\r\n' "$stamp"
    printf 'Content-Transfer-Encoding: base64\r\n'
    printf 'Content-Disposition: attachment; filename="logs-%s.tar"\r\n\r\n' "$stamp"
    base64 "$archive" | sed 's/$/\r/'
    printf -- '--%s--\r\n' "$boundary"
} > "$message" || exit 1

case "$server" in
    *:*) url="smtps://$server" ;;
    *) url="smtps://$server:465" ;;
esac
# Only the system root's CA certificates vouch for the server: the board's
# own, and under a scratch root never this machine's.
certs="$root/etc/ssl/certs"

# The account goes to curl on its standard input, through the shell's
# built-in printf, never on a command line. Both bounds keep an unreachable
# or stalled server well inside the time the page gives the script.
printf 'url = "%s"\nuser = "%s:%s"\n' "$url" "$user" "$password" |
    curl --silent --show-error --ssl-reqd --cacert "$certs/ca-certificates.crt" --capath "$certs" \
        --connect-timeout 20 --max-time 90 --config - \
        --mail-from "$user" --mail-rcpt "$address" --upload-file "$message"
