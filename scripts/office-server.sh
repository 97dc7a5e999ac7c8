#!/usr/bin/env bash
# The office's server machine, once, as root (it changes the machine's
# Firebird service: run it on the server only, never on a test machine):
#   scripts/office-server.sh ADMIN [SYSDBA-PASSWORD] [PROGRAM-PASSWORD]
# ADMIN is the login name of whoever administers the companies on this
# machine. Passwords not given are made up and printed once.
#  1. installs Debian's Firebird server and tools;
#  2. with the service stopped, sets SYSDBA's password and makes (or resets)
#     the program's own Firebird user PELMARAAN (with the right to create
#     databases) through the security database,
#     then writes SYSDBA's password into /etc/firebird/3.0/SYSDBA.password;
#  3. starts the service;
#  4. makes /srv/pelmaraan/Data for the company files, owned by firebird,
#     and puts ADMIN into the firebird group;
#  5. writes ADMIN's installation settings /srv/pelmaraan/Pelmaraan.ini
#     (mode 0600: it holds the passwords).
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "run as root" >&2; exit 2; }
admin=${1:?"usage: $0 ADMIN [SYSDBA-PASSWORD] [PROGRAM-PASSWORD]"}
id "$admin" >/dev/null 2>&1 || { echo "no user $admin" >&2; exit 2; }
makepw() { tr -dc 'A-Za-z0-9' </dev/urandom | head -c 16; }
sysdba_pw=${2:-$(makepw)}
program_pw=${3:-$(makepw)}
program_user=PELMARAAN
for pw in "$sysdba_pw" "$program_pw"; do
  [[ "$pw" =~ ^[A-Za-z0-9._-]+$ ]] || { echo "passwords: letters, digits, . _ - only" >&2; exit 2; }
done

# 1.
DEBIAN_FRONTEND=noninteractive apt-get install -y firebird3.0-server firebird3.0-utils

# 2. The security database is opened by isql-fb itself (embedded), which the
# running server (Super mode) would refuse: the service stops meanwhile.
service firebird3.0 stop || true
runuser -u firebird -- isql-fb -q -user SYSDBA security.db <<SQL
alter user SYSDBA password '$sysdba_pw';
create or alter user $program_user password '$program_pw';
grant create database to user $program_user;
commit;
SQL
sed -i "s/^ISC_PASSWORD=.*/ISC_PASSWORD=$sysdba_pw/" /etc/firebird/3.0/SYSDBA.password

# 3.
service firebird3.0 start

# 4.
mkdir -p /srv/pelmaraan/Data
chown -R firebird:firebird /srv/pelmaraan
chmod 2770 /srv/pelmaraan /srv/pelmaraan/Data
adduser "$admin" firebird

# 5.
ini=/srv/pelmaraan/Pelmaraan.ini
install -m 0600 -o "$admin" -g firebird /dev/null "$ini"
cat >"$ini" <<INI
[Database]
Server=localhost
Port=3050
AdminUser=SYSDBA
AdminPassword=$sysdba_pw
User=$program_user
Password=$program_pw
INI

echo "SYSDBA's password:           $sysdba_pw (only on this machine)"
echo "the program user's password: $program_pw (give it to each workstation)"
echo "$admin must log in again to be in the firebird group; then, as $admin:"
echo "  umask 002; PEL_WORK_DIR=/srv/pelmaraan pelmaraan"
