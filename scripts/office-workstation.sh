#!/usr/bin/env bash
# A workstation of the office, as the user who works there (no root):
#   scripts/office-workstation.sh PROGRAM-PASSWORD
# Writes the [Database] section of ~/.local/share/pelmaraan/Pelmaraan.ini
# (mode 0600): the program's Firebird user and its password. SYSDBA's
# password is not needed here. The companies are then added from the login
# window ("افزودن بانك اطلاعاتي شبكه ...") by their connection string,
# server-name:/srv/pelmaraan/Data/ACME.gdb.
set -euo pipefail
pw=${1:?"usage: $0 PROGRAM-PASSWORD"}
dir=${PEL_WORK_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/pelmaraan}
mkdir -p "$dir"
chmod 0700 "$dir"
ini=$dir/Pelmaraan.ini
if [ -f "$ini" ] && grep -q '^\[Database\]' "$ini"; then
  echo "$ini already has a [Database] section: edit it by hand" >&2
  exit 1
fi
touch "$ini"
chmod 0600 "$ini"
printf '[Database]\nUser=PELMARAAN\nPassword=%s\n' "$pw" >>"$ini"
echo "written: $ini (mode 0600)"
