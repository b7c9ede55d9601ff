#!/usr/bin/env bash
# Installs what is missing, builds, creates (once) the user's private
# PostgreSQL cluster with the demo account set, and starts Vantorra.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

vt_install_deps
# What it starts: the setup, the program and the print program it hands
# prints to.
vt_build vantorra vantorra-setup stampel

if [ "$(id -u)" -eq 0 ]; then
  # The server cannot run as root and cannot enter root's home folder.
  pgdir=/var/lib/vantorra/pgdata
else
  pgdir=${XDG_DATA_HOME:-$HOME/.local/share}/vantorra/pgdata
fi
if [ ! -f "$pgdir/PG_VERSION" ]; then
  echo "Creating the local database cluster in $pgdir"
  vt_pg_init "$pgdir"
fi
vt_pg_running "$pgdir" || vt_pg_start "$pgdir" 5432

# The program signs in as the working login, which may read and write but
# not change the structure; the owner login is for the setup only.
"$VT_BUILD/bin/vantorra-setup" --server "$pgdir:5432" --database vantorra_demo --login vantorra \
  --working-login vantorra_user --demo --account-set "演示帐套"

# The backup that "创建数据库与帐套名称" makes a new account set from.
[ -f "$VT_BUILD/bin/vantorra-template.backup" ] ||
  "$VT_BUILD/bin/vantorra-setup" --server "$pgdir:5432" --login vantorra \
    --template-backup "$VT_BUILD/bin/vantorra-template.backup"

exec "$VT_BUILD/bin/vantorra" "$@"
