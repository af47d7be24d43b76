#!/bin/bash
# The highscore server's Debian package as scripts/package.sh builds it: lintian finds neither
# errors nor warnings; it holds the program, the unit, the settings file (a conffile) and the
# manual page; the manual page names every option and command of --help; `systemd-analyze
# verify` says nothing against the unit, and `systemd-analyze security` rates its exposure at
# most EXPOSURE_MOST (the figure of the unit as it is, printed by the test).
#
# server_package_test.sh SOURCE_DIR WORK_DIR
set -uo pipefail
SOURCE=$1
WORK=$2
# systemd-analyze security's figure for the unit now; a change that widens the service's
# reach shows here first.
EXPOSURE_MOST=1.4
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in lintian dpkg-deb systemd-analyze man; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool here"; exit 77; }
done

rm -rf "$WORK/root"
mkdir -p "$WORK"
bash "$SOURCE/scripts/package.sh" --server "$WORK/build" >"$WORK/package.log" 2>&1 ||
    { tail -40 "$WORK/package.log" >&2; fail "scripts/package.sh --server failed"; }
deb=$(ls "$WORK"/build/glitzerpost-server_*.deb) || fail "no package was made"
echo "package: $deb"

lintian --fail-on error,warning --display-info "$deb" >"$WORK/lintian" 2>&1 ||
    { cat "$WORK/lintian" >&2; fail "lintian has warnings or errors"; }
grep -v "running with root privileges" "$WORK/lintian"

root="$WORK/root"
dpkg-deb -x "$deb" "$root"
for file in usr/sbin/glitzerpost-server usr/sbin/glitzerpost-replay \
    usr/share/glitzerpost-server/grafiken/Symbole.png usr/share/man/man8/glitzerpost-replay.8.gz \
    lib/systemd/system/glitzerpost-server.service \
    etc/default/glitzerpost-server usr/share/man/man8/glitzerpost-server.8.gz \
    usr/share/doc/glitzerpost-server/copyright usr/share/doc/glitzerpost-server/changelog.gz; do
    [[ -s $root/$file ]] || fail "the package lacks /$file"
done
dpkg-deb --info "$deb" conffiles | grep -qx /etc/default/glitzerpost-server ||
    fail "/etc/default/glitzerpost-server is not a conffile"
# Every licence the copyright file names, it gives.
for licence in LicenseRef-Glitzerpost SIL-OFL-1.1; do
    grep -qx "License: $licence" "$root/usr/share/doc/glitzerpost-server/copyright" ||
        fail "the copyright file lacks the text of $licence"
done

# The packaged worker starts the game on the packaged pictures and answers what it is given.
answer=$(printf 'bm90IGEgZ2FtZQ==\n' | "$root/usr/sbin/glitzerpost-replay" "$root/usr/share/glitzerpost-server") ||
    fail "the packaged replay worker failed"
[[ $answer == "refused "* ]] || fail "the packaged replay worker answered '$answer' to a recording that is none"

# The manual page knows every option and command the program's --help lists.
man_text=$(MANWIDTH=200 man -l "$root/usr/share/man/man8/glitzerpost-server.8.gz" 2>"$WORK/man.err")
[[ ! -s $WORK/man.err ]] || { cat "$WORK/man.err" >&2; fail "man warns about the manual page"; }
usage=$("$root/usr/sbin/glitzerpost-server" --help) || fail "the packaged program's --help failed"
for word in $(grep -oE -- '--[a-z][a-z-]+' <<<"$usage" | sort -u) \
    list hide unhide replay remove remove-name backup restore; do
    grep -qw -- "$word" <<<"$man_text" || fail "the manual page does not mention $word"
done

# The unit, as the package installs it, beside the system's own units (verify loads the
# targets it names) in a scratch root; any word from verify is a fault, as it exits 0 on
# settings it ignores.
cp -a /lib/systemd/system/. "$root/lib/systemd/system/" 2>/dev/null || true
unit=/lib/systemd/system/glitzerpost-server.service
MANPATH="$root/usr/share/man" systemd-analyze verify --root="$root" "$unit" >"$WORK/verify" 2>&1 ||
    { cat "$WORK/verify" >&2; fail "systemd-analyze verify failed"; }
[[ ! -s $WORK/verify ]] || { cat "$WORK/verify" >&2; fail "systemd-analyze verify has something to say"; }

systemd-analyze security --offline=yes --root="$root" glitzerpost-server.service >"$WORK/security" 2>&1 ||
    { cat "$WORK/security" >&2; fail "systemd-analyze security failed"; }
exposure=$(grep -oE 'Overall exposure level for glitzerpost-server.service: [0-9.]+' "$WORK/security" |
    grep -oE '[0-9.]+$') || { cat "$WORK/security" >&2; fail "no exposure figure"; }
echo "systemd-analyze security: exposure $exposure (at most $EXPOSURE_MOST)"
grep '✗' "$WORK/security"
awk -v got="$exposure" -v most="$EXPOSURE_MOST" 'BEGIN { exit !(got <= most) }' ||
    fail "the unit's exposure rose to $exposure"
echo "server package: passed"
