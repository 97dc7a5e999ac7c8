#!/usr/bin/env bash
# The office's server machine, as root (it changes the machine's Firebird
# service: run it on the server only, never on a test machine):
#   scripts/office-server.sh ADMIN [SYSDBA-PASSWORD] [PROGRAM-PASSWORD]
# ADMIN is the login name of whoever administers the companies on this
# machine. A password not given is kept from an earlier run (the settings
# file's AdminPassword / Password); only one never set is made up, and it is
# printed once.
#  1. installs Debian's Firebird server and tools;
#  2. with the service stopped, sets SYSDBA's password and makes (or resets)
#     the program's own Firebird user PELMARAAN through the security database,
#     for the passwords given or made up (kept ones stay as they are); the
#     companies are SYSDBA's, so PELMARAAN gets no right to create databases
#     (the program grants it what the workstations' work needs in each company),
#     then writes SYSDBA's password into /etc/firebird/3.0/SYSDBA.password;
#  3. starts the service;
#  4. makes /srv/pelmaraan/Data for the company files, owned by firebird,
#     and puts ADMIN into the firebird group;
#  5. writes ADMIN's installation settings /srv/pelmaraan/Pelmaraan.ini
#     (mode 0600: it holds the passwords).
# Safe to run again: folders and files already there keep their owner and
# mode, and an existing settings file keeps its sections and values; only
# what is missing is added, and a password given on the command line
# replaces the old one.
# PEL_OFFICE_ROOT=FOLDER (for tests) keeps the files of steps 2, 4 and 5
# under FOLDER and leaves the machine's packages, service, security database
# and groups alone (steps 1 to 3, and ADMIN's group).
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "run as root" >&2; exit 2; }
admin=${1:?"usage: $0 ADMIN [SYSDBA-PASSWORD] [PROGRAM-PASSWORD]"}
id "$admin" >/dev/null 2>&1 || { echo "no user $admin" >&2; exit 2; }
root=${PEL_OFFICE_ROOT:-}
machine=true
[ -z "$root" ] || machine=false
work=$root/srv/pelmaraan
ini=$work/Pelmaraan.ini
sysdba_file=$root/etc/firebird/3.0/SYSDBA.password
program_user=PELMARAAN

# A key of the settings file's [Database] section, empty when missing.
ini_value() {
  [ -f "$ini" ] || return 0
  awk -F= -v key="$1" '
    /^\[/ { in_db = ($0 ~ /^\[Database\][[:space:]]*$/); next }
    in_db && $1 == key { sub(/^[^=]*=/, ""); print; exit }' "$ini"
}

makepw() { tr -dc 'A-Za-z0-9' </dev/urandom | head -c 16 || true; }

# Each password: given, kept from the settings file, or made up. Only given
# and made-up ones are written into the security database.
sysdba_pw=${2:-}
program_pw=${3:-}
sysdba_set=false
program_set=false
if [ -n "$sysdba_pw" ]; then sysdba_set=true
else sysdba_pw=$(ini_value AdminPassword)
  if [ -z "$sysdba_pw" ] && [ "$(ini_value AdminPasswordInKeyring)" != true ]; then
    sysdba_pw=$(makepw); sysdba_set=true
  fi
fi
if [ -n "$program_pw" ]; then program_set=true
else program_pw=$(ini_value Password)
  if [ -z "$program_pw" ] && [ "$(ini_value PasswordInKeyring)" != true ]; then
    program_pw=$(makepw); program_set=true
  fi
fi
for pw in "$sysdba_pw" "$program_pw"; do
  [ -z "$pw" ] || [[ "$pw" =~ ^[A-Za-z0-9._-]+$ ]] || { echo "passwords: letters, digits, . _ - only" >&2; exit 2; }
done

# 1.
if $machine; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y firebird3.0-server firebird3.0-utils
fi

# 2. The security database is opened by isql-fb itself (embedded), which the
# running server (Super mode) would refuse: the service stops meanwhile.
sql=""
$sysdba_set && sql+="alter user SYSDBA password '$sysdba_pw';"$'\n'
$program_set && sql+="create or alter user $program_user password '$program_pw';"$'\n'
if [ -n "$sql" ] && $machine; then
  service firebird3.0 stop || true
  printf '%scommit;\n' "$sql" | runuser -u firebird -- isql-fb -q -user SYSDBA security.db
fi
if $sysdba_set && [ -f "$sysdba_file" ]; then
  sed -i "s/^ISC_PASSWORD=.*/ISC_PASSWORD=$sysdba_pw/" "$sysdba_file"
fi

# 3.
if $machine; then
  service firebird3.0 start
fi

# 4. Folders already there keep their owner and mode (and so does what is in them).
for dir in "$work" "$work/Data"; do
  [ -d "$dir" ] || install -d -o firebird -g firebird -m 2770 "$dir"
done
if $machine; then
  adduser "$admin" firebird
fi

# 5. A new settings file is the administrator's; an existing one gets only
# its missing [Database] keys and the passwords given.
if [ ! -e "$ini" ]; then
  install -m 0600 -o "$admin" -g firebird /dev/null "$ini"
fi
set_key() { # key value: replaces the key in [Database], or adds it
  local key=$1 value=$2
  if ! grep -q '^\[Database\][[:space:]]*$' "$ini"; then
    [ ! -s "$ini" ] || [ -z "$(tail -c1 "$ini")" ] || echo >>"$ini"
    echo '[Database]' >>"$ini"
  fi
  local tmp
  tmp=$(mktemp)
  awk -v key="$key" -v value="$value" '
    /^\[/ { if (in_db && !done) { print key "=" value; done = 1 }
            in_db = ($0 ~ /^\[Database\][[:space:]]*$/); print; next }
    in_db && !done && index($0, key "=") == 1 { print key "=" value; done = 1; next }
    { print }
    END { if (in_db && !done) print key "=" value }' "$ini" >"$tmp"
  cat "$tmp" >"$ini" # written in place: the file keeps its owner and mode
  rm -f "$tmp"
}
add_key() { [ -n "$(ini_value "$1")" ] || set_key "$1" "$2"; }
add_key Server localhost
add_key Port 3050
add_key AdminUser SYSDBA
add_key User "$program_user"
if $sysdba_set; then set_key AdminPassword "$sysdba_pw"; fi
if $program_set; then set_key Password "$program_pw"; fi

if $sysdba_set; then echo "SYSDBA's password:           $sysdba_pw (only on this machine)"
else echo "SYSDBA's password:           unchanged"; fi
if $program_set; then echo "the program user's password: $program_pw (give it to each workstation)"
else echo "the program user's password: unchanged"; fi
echo "settings: $ini"
echo "$admin must log in again to be in the firebird group; then, as $admin:"
echo "  umask 002; PEL_WORK_DIR=/srv/pelmaraan pelmaraan"
echo "For workstations on the network the server still listens on this machine only:"
echo "  put # before RemoteBindAddress in /etc/firebird/3.0/firebird.conf,"
echo "  run service firebird3.0 restart and let TCP port 3050 through from the office network."
