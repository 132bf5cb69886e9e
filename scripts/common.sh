# Shared by the run, test and bench commands: installs the Debian packages the
# project needs when they are missing, then configures and builds into build/
# (with TUNESTRA_JOBS jobs when set, else one for each core). Sourced, not run.

TUNESTRA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TUNESTRA_BUILD=${TUNESTRA_BUILD:-$TUNESTRA_ROOT/build}

TUNESTRA_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-qpa-plugins libgl-dev
  libsqlcipher-dev sqlcipher sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  lame socat xvfb xauth xdotool iproute2 libcap2-bin zlib1g-dev
  qt6-translations-l10n
)

# How long the set-up waits for another package install (on a fresh machine, often the
# automatic update of its first minutes) to let go of the package system, in seconds.
TUNESTRA_APT_WAIT=${TUNESTRA_APT_WAIT:-600}

# The files apt and dpkg lock while they work.
TUNESTRA_APT_LOCKS=(
  /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock
  /var/lib/apt/lists/lock /var/cache/apt/archives/lock
)

tunestra_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Succeeds when commands can run as root: as root, through sudo without a password, or
# through sudo that asks for it on this terminal. Otherwise says why, which packages are
# missing and what to run as root, and fails, so that nothing is built without them.
tunestra_check_root() {
  local why user hint
  user=$(id -un)
  if [ "$(id -u)" -eq 0 ]; then return 0; fi
  hint="adduser $user sudo"
  if [[ " $(id -nG) " == *" sudo "* ]]; then hint=; fi
  if ! command -v sudo >/dev/null; then
    why="you are not root and sudo is not installed"
    hint="apt-get install sudo${hint:+ && $hint}"
  elif sudo -n true 2>/dev/null; then
    return 0
  elif (: </dev/tty) 2>/dev/null; then
    echo "Installing the missing packages needs root: sudo asks for $user's password."
    if sudo -v; then return 0; fi
    why="sudo did not let $user run commands as root"
  else
    why="sudo asks for a password (if it lets $user in at all) and there is no terminal to type it on"
  fi
  cat >&2 <<EOF
Cannot install the Debian packages this project needs: $why.
Missing: $*
Run this as root (for example after "su -"), then run this command again:
  apt-get update && apt-get install -y --no-install-recommends $*
EOF
  if [ -n "$hint" ]; then
    printf '%s\n  %s\n' "Or, to let this command install them itself, run this as root and log in again:" \
      "$hint" >&2
  fi
  return 1
}

# One line for each process that holds some of the given lock files, with its command line
# and those files, read from the kernel's list of file locks (apt and dpkg take fcntl locks).
tunestra_lock_holders() {
  local file dev key pid cmd pids=()
  local -A files=()
  for file in "$@"; do
    dev=$(stat -c %d "$file" 2>/dev/null) || continue
    key=$(printf '%02x:%02x:%s' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) \
      "$(stat -c %i "$file")")
    # A process waiting for a lock has "->" as its line's second field.
    for pid in $(awk -v key="$key" '$2 != "->" && $6 == key { print $5 }' /proc/locks 2>/dev/null); do
      [ -n "${files[$pid]:-}" ] || pids+=("$pid")
      files[$pid]+="${files[$pid]:+,} $file"
    done
  done
  for pid in "${pids[@]}"; do
    if [ "$pid" -le 0 ]; then
      echo "  a process this session cannot see holds${files[$pid]}"
      continue
    fi
    cmd=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || cmd=
    echo "  process $pid${cmd:+ (${cmd% })} holds${files[$pid]}"
  done
}

# Runs apt-get as root, with DEBIAN_FRONTEND passed through env since sudo resets the
# environment. While another package install holds the package system's locks, says who
# holds them and tries again every few seconds until tunestra_apt_deadline: apt-get waits
# for dpkg's lock when told to (DPkg::Lock::Timeout), but "apt-get update" fails at once on
# the package lists' lock. apt-get's errors are shown after each try, except those of a try
# that found the locks taken.
tunestra_apt_get() {
  local err status left holders shown='' locks=("${TUNESTRA_APT_LOCKS[@]}")
  # "update" takes only the package lists' lock, an install the other three.
  if [ "$1" = update ]; then locks=("${TUNESTRA_APT_LOCKS[2]}"); else unset 'locks[2]'; fi
  err=$(mktemp)
  while :; do
    left=$((tunestra_apt_deadline - SECONDS))
    [ "$left" -gt 0 ] || left=0
    holders=$(tunestra_lock_holders "${locks[@]}")
    if [ -n "$holders" ] && [ "$holders" != "$shown" ]; then
      echo "Another package install is under way; waiting up to $left s for it to finish:"
      echo "$holders"
      shown=$holders
    elif [ -z "$holders" ] && [ -n "$shown" ]; then
      echo "The other package install has finished; going on."
      shown=
    fi
    status=0
    tunestra_sudo env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout="$left" "$@" 2>"$err" || status=$?
    if [ "$status" -ne 100 ] || ! grep -qFf <(printf '%s\n' "${TUNESTRA_APT_LOCKS[@]}") "$err"; then
      cat "$err" >&2
      rm -f "$err"
      return "$status"
    fi
    if [ "$left" -eq 0 ]; then
      holders=$(tunestra_lock_holders "${locks[@]}")
      {
        echo "Cannot install the packages: another package install still holds the package" \
          "system after $TUNESTRA_APT_WAIT s."
        echo "${holders:-  (it has let go of it just now)}"
        echo "apt-get said:"
        cat "$err"
        echo "Run this command again once it has finished, or set TUNESTRA_APT_WAIT to the" \
          "seconds to wait."
      } >&2
      rm -f "$err"
      return 1
    fi
    sleep $((left < 5 ? left : 5))
  done
}

tunestra_install_packages() {
  local missing=() pkg
  for pkg in "${TUNESTRA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    tunestra_check_root "${missing[@]}"
    if ! [[ $TUNESTRA_APT_WAIT =~ ^[0-9]+$ ]]; then
      echo "TUNESTRA_APT_WAIT must be a number of seconds, not \"$TUNESTRA_APT_WAIT\"" >&2
      return 1
    fi
    tunestra_apt_deadline=$((SECONDS + TUNESTRA_APT_WAIT))
    echo "Installing: ${missing[*]}"
    tunestra_apt_get update -qq
    tunestra_apt_get install -y --no-install-recommends "${missing[@]}"
  fi
}

tunestra_build() {
  if [ ! -f "$TUNESTRA_BUILD/build.ninja" ]; then
    cmake -S "$TUNESTRA_ROOT" -B "$TUNESTRA_BUILD" -G Ninja "$@"
  fi
  cmake --build "$TUNESTRA_BUILD" --parallel "${TUNESTRA_JOBS:-$(nproc)}"
}
