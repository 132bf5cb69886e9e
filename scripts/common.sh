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

# How long the set-up waits, in all, for another package install (on a fresh machine, often
# the automatic update of its first minutes) to let go of the package system, in seconds.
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
  local why user hint terminal=yes
  user=$(id -un)
  if [ "$(id -u)" -eq 0 ]; then return 0; fi
  (: </dev/tty) 2>/dev/null || terminal=
  hint="adduser $user sudo"
  if [[ " $(id -nG) " == *" sudo "* ]]; then hint=; fi
  if ! command -v sudo >/dev/null; then
    why="you are not root and sudo is not installed"
    hint="apt-get install sudo${hint:+ && $hint}"
  elif sudo -n true 2>/dev/null; then
    return 0
  elif [ -n "$terminal" ]; then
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
  # Debian's sudo asks members of the sudo group for their password, which only a terminal
  # can take: without one, joining the group is not enough.
  if [ -n "$hint" ] && [ -n "$terminal" ]; then
    printf '%s\n  %s\n' "Or, to let this command install them itself, run this as root and log in again:" \
      "$hint" >&2
  elif [ -n "$hint" ]; then
    printf '%s\n%s\n  %s\n' "Or, to let this command install them itself, run this as root, log in again and" \
      "run this command again at a terminal, where sudo can ask for $user's password:" "$hint" >&2
  elif [ -z "$terminal" ]; then
    echo "Or run this command again at a terminal, where sudo can ask for $user's password." >&2
  fi
  return 1
}

# Reads TUNESTRA_APT_WAIT into tunestra_apt_wait_ms, with nothing waited yet in
# tunestra_apt_waited_ms. Leading zeros are allowed ("08" is 8 s, not a faulty octal number);
# anything but a whole number of seconds is refused with a message.
tunestra_read_apt_wait() {
  local value=${TUNESTRA_APT_WAIT:-600}
  if ! [[ $value =~ ^0*([0-9]{1,9})$ ]]; then
    echo "TUNESTRA_APT_WAIT must be a whole number of seconds (at most 999999999), not \"$value\"" >&2
    return 1
  fi
  tunestra_apt_wait_ms=$((10#${BASH_REMATCH[1]} * 1000))
  tunestra_apt_waited_ms=0
}

# Milliseconds since boot into tunestra_clock_ms: a clock that a change of the time of day
# does not move, read without starting a process.
tunestra_clock() {
  local uptime
  read -r uptime _ </proc/uptime
  tunestra_clock_ms=$((10#${uptime/./} * 10))
}

# For each lock held on some of the files with the given keys (device:inode as /proc/locks
# writes them), a line with the holder's number and the key. A process waiting for a lock
# has "->" as its line's second field.
tunestra_lock_pids() {
  awk -v keys=" $* " '$2 != "->" && index(keys, " " $6 " ") { print $5, $6 }' /proc/locks 2>/dev/null
}

# One line for each process that holds some of the given lock files, with its command line
# and those files, read from the kernel's list of file locks (apt and dpkg take fcntl locks).
# A holder that has ended since the list was read holds nothing any more and is left out.
# The files are looked at with one stat and one awk in all, since on a busy machine each
# process started adds to the time a wait runs past its limit.
tunestra_lock_holders() {
  local file dev ino key keys=() pid cmd held_now pids=() args=()
  local -A files=() holding=() held=()
  while read -r dev ino file; do
    printf -v key '%02x:%02x:%s' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) "$ino"
    keys+=("$key")
    files[$key]=$file
  done < <(stat -c '%d %i %n' -- "$@" 2>/dev/null)
  [ ${#keys[@]} -gt 0 ] || return 0
  while read -r pid key; do holding[$key]+=" $pid"; done < <(tunestra_lock_pids "${keys[@]}")
  # In the order of the files given, as apt takes them.
  for key in "${keys[@]}"; do
    for pid in ${holding[$key]:-}; do
      [ -n "${held[$pid]:-}" ] || pids+=("$pid")
      held[$pid]+="${held[$pid]:+,} ${files[$key]}"
    done
  done
  for pid in "${pids[@]}"; do
    if [ "$pid" -le 0 ]; then
      echo "  a process this session cannot see holds${held[$pid]}"
      continue
    fi
    # Errors go to /dev/null before the file is opened, so that the error of a holder that
    # has just ended goes there too. A /proc mounted with hidepid hides another user's
    # processes as if they had ended; the kernel's list tells them apart, since a process
    # that has ended holds no lock, and one hidden is named by its number.
    if mapfile -d '' -t args 2>/dev/null <"/proc/$pid/cmdline"; then
      cmd=${args[*]}
    else
      held_now=$(tunestra_lock_pids "${keys[@]}")
      [[ $'\n'$held_now == *$'\n'"$pid "* ]] || continue
      cmd=
    fi
    echo "  process $pid${cmd:+ ($cmd)} holds${held[$pid]}"
  done
}

# Waits while a process holds some of the given lock files, saying which, for what is left of
# the tunestra_apt_wait_ms that the set-up waits in all, and adds the time waited, from its
# first look at the locks, to tunestra_apt_waited_ms. Succeeds at once when none holds them,
# or once they are let go; when the time is up, says so and fails. A wait is given up only
# when all the waiting has reached the limit, so the message names the limit: that is the
# whole time waited, but for a look at the locks that was under way. No event tells a process
# that is not root when another lets go of these locks, so they are looked at once a second,
# as apt itself does when it waits.
tunestra_wait_for_locks() {
  local holders shown='' start waited left before=${tunestra_apt_waited_ms:-0} in_all=
  tunestra_clock
  start=$tunestra_clock_ms
  holders=$(tunestra_lock_holders "$@")
  [ -n "$holders" ] || return 0
  while :; do
    tunestra_clock
    waited=$((before + tunestra_clock_ms - start))
    left=$((tunestra_apt_wait_ms - waited))
    if [ -z "$holders" ] || [ "$left" -le 0 ]; then break; fi
    if [ "$holders" != "$shown" ]; then
      echo "Another package install is under way; waiting up to $(((left + 999) / 1000)) s for it to finish:"
      echo "$holders"
      shown=$holders
    fi
    left=$((left < 1000 ? left : 1000))
    sleep "$((left / 1000)).$(printf '%03d' $((left % 1000)))"
    holders=$(tunestra_lock_holders "$@")
  done
  tunestra_apt_waited_ms=$waited
  [ "$before" -eq 0 ] || in_all=' in all'
  if [ -z "$holders" ]; then
    echo "The other package install has finished; going on."
    return 0
  fi
  {
    echo "Cannot install the packages: another package install still holds the package" \
      "system after $((tunestra_apt_wait_ms / 1000)) s of waiting$in_all:"
    echo "$holders"
    echo "Run this command again once it has finished, or set TUNESTRA_APT_WAIT to the" \
      "seconds to wait."
  } >&2
  return 1
}

# Runs apt-get as root, with DEBIAN_FRONTEND passed through env since sudo resets the
# environment. Before each try it waits while another package install holds the locks of
# this step ("update" takes only the package lists' lock, an install the other three); apt
# itself is told not to wait (it would wait for dpkg's locks only, one after the other, and
# in its own words), so that both steps wait alike and for the time said. An error of apt
# that names a lock file that nobody holds is no wait: a lock file that cannot be opened, or
# a holder that let go just after apt looked, which one more try tells apart. apt-get's
# errors are shown, except those of a try that found the locks taken.
tunestra_apt_get() {
  local err status tried_free='' locks=("${TUNESTRA_APT_LOCKS[@]}")
  if [ "$1" = update ]; then locks=("${TUNESTRA_APT_LOCKS[2]}"); else unset 'locks[2]'; fi
  err=$(mktemp) || return 1
  while tunestra_wait_for_locks "${locks[@]}"; do
    status=0
    tunestra_sudo env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout=0 "$@" 2>"$err" || status=$?
    if [ "$status" -eq 100 ] && grep -qFf <(printf '%s\n' "${TUNESTRA_APT_LOCKS[@]}") "$err"; then
      if [ -n "$(tunestra_lock_holders "${locks[@]}")" ]; then
        tried_free=
        continue
      elif [ -z "$tried_free" ]; then
        tried_free=yes
        continue
      fi
    fi
    cat "$err" >&2
    rm -f "$err"
    return "$status"
  done
  rm -f "$err"
  return 1
}

# Installs the packages of TUNESTRA_PACKAGES that are not installed. TUNESTRA_APT_WAIT is
# checked first, so that a faulty value stops the commands whether or not a package is
# missing.
tunestra_install_packages() {
  local missing=() pkg states
  tunestra_read_apt_wait || return 1
  # Only a package's state counts: one an administrator holds at its version reads "hold ok
  # installed" and is installed all the same. One line for each package and architecture, from
  # one look at the package database (dpkg-query fails when some package is unknown, and still
  # lists the others).
  states=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${TUNESTRA_PACKAGES[@]}" \
    2>/dev/null) || true
  for pkg in "${TUNESTRA_PACKAGES[@]}"; do
    [[ $'\n'$states$'\n' == *$'\n'"$pkg installed"$'\n'* ]] || missing+=("$pkg")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    tunestra_check_root "${missing[@]}" || return 1
    echo "Installing: ${missing[*]}"
    tunestra_apt_get update -qq || return
    tunestra_apt_get install -y --no-install-recommends "${missing[@]}"
  fi
}

tunestra_build() {
  if [ ! -f "$TUNESTRA_BUILD/build.ninja" ]; then
    cmake -S "$TUNESTRA_ROOT" -B "$TUNESTRA_BUILD" -G Ninja "$@"
  fi
  cmake --build "$TUNESTRA_BUILD" --parallel "${TUNESTRA_JOBS:-$(nproc)}"
}
