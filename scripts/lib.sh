# Shared steps of the set-up and test scripts. Sourced, not run.

VT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VT_BUILD=${VT_BUILD:-$VT_ROOT/build}
VT_PACKAGES=(cmake ninja-build g++ ccache pkg-config qt6-base-dev libqt6sql6-psql libqt6sql6-sqlite
             libgl-dev mold libsodium-dev libargon2-dev libxlsxwriter-dev libzip-dev libpq-dev postgresql postgresql-contrib postgresql-client
             fonts-noto-cjk poppler-utils qt6-translations-l10n libtiff-dev xdg-utils python3-openpyxl)

vt_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the Debian packages that are missing.
vt_install_deps() {
  local missing=()
  for p in "${VT_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    vt_as_root apt-get update
    vt_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
  fi
}

# vt_build [TARGET...]: everything, or just the named targets.
vt_build() {
  # Unity builds compile a folder's files sixteen at a time (docs/build.md):
  # a unit's headers are parsed once for sixteen files, and the compiler
  # cache still serves a clone in another folder.
  local extra=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16) targets=()
  [ -n "${VT_SANITIZE:-}" ] && extra+=(-DVT_SANITIZE=ON)
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake -S "$VT_ROOT" -B "$VT_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
  cmake --build "$VT_BUILD" -j "${VT_JOBS:-$(nproc)}" "${targets[@]}"
}

vt_pg_bin() {
  ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1
}

# Runs a server command as the user who owns the cluster: postgres when we
# are root (the server refuses to run as root), ourselves otherwise.
vt_pg_run() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# vt_pg_init DIR: a private cluster, superuser "vantorra", reached only
# through the Unix socket inside DIR.
vt_pg_init() {
  local dir=$1 bin
  bin=$(vt_pg_bin)
  mkdir -p "$dir"
  chmod 700 "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
  vt_pg_run "$bin/initdb" -D "$dir" -U vantorra --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
}

# vt_pg_start DIR PORT [SERVER OPTIONS]
vt_pg_start() {
  local dir=$1 port=$2 more=${3:-} bin
  bin=$(vt_pg_bin)
  vt_pg_run "$bin/pg_ctl" -D "$dir" -w -l "$dir/server.log" \
    -o "-k $dir -p $port -c listen_addresses='' $more" start >/dev/null
}

# The server options of a cluster thrown away after the run: nothing is
# forced to disk, so a copied or dropped database (every database test makes
# one, and DROP DATABASE waits for a checkpoint) costs no disk flushes.
VT_PG_THROWAWAY="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"

vt_pg_running() {
  local bin
  bin=$(vt_pg_bin)
  vt_pg_run "$bin/pg_ctl" -D "$1" status >/dev/null 2>&1
}

# vt_pg_stop DIR [MODE]: fast by default; immediate for a cluster about to
# be deleted (no shutdown checkpoint writing what nobody reads again).
vt_pg_stop() {
  local bin
  bin=$(vt_pg_bin)
  vt_pg_run "$bin/pg_ctl" -D "$1" -m "${2:-fast}" -w stop >/dev/null 2>&1 || true
}

# vt_structure_dump HOST PORT LOGIN DATABASE: the database's structure as
# the schema files leave it, in pg_dump's stable order, without the lines that
# differ from one server or run to another (versions, session settings, the
# dump's random restrict key, owners and grants).
vt_structure_dump() {
  local bin
  bin=$(vt_pg_bin)
  "$bin/pg_dump" -h "$1" -p "$2" -U "$3" -d "$4" --schema-only --no-owner --no-privileges \
                 --no-comments --no-tablespaces |
    sed -e '/^\\restrict /d' -e '/^\\unrestrict /d' \
        -e '/^-- Dumped from database version/d' -e '/^-- Dumped by pg_dump version/d' \
        -e '/^SET /d' -e '/^SELECT pg_catalog.set_config/d' |
    cat -s
}
