#!/usr/bin/env bash
# The set-up's functions (scripts/common.sh) at their edges. They run as the scripts run them
# (sourced, under "set -euo pipefail"), in a session of their own without a terminal, with
# the stand-ins of stand-in/ (apt-get, dpkg-query, sudo, id) first on PATH and the package
# locks and dpkg's status file moved into a temporary folder, where tunestra-test-lock holds
# the locks with real fcntl locks. The real apt-get, packages and locks are never touched.
# Usage: SetupTest.sh <tunestra-test-lock> [case...]   (every case when none is named)
# Prints PASS or FAIL for each case, with the reasons and the output of a failed one, and
# fails when a case failed.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
common=$(cd "$here/../.." && pwd)/scripts/common.sh
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 <tunestra-test-lock> [case...]" >&2
  exit 2
fi
lock_tool=$(realpath "$1")
shift
work=$(mktemp -d)
fifos=0

# Ends what this script started in the background and still runs (holders, calls, timers).
end_started() {
  local pids
  pids=$(jobs -p)
  # shellcheck disable=SC2086 # one pid a word
  [ -z "$pids" ] || kill $pids 2>/dev/null
  wait 2>/dev/null
}
trap 'end_started; rm -rf "$work"' EXIT

# A new named pipe in the case's folder, its path in fifo.
new_fifo() {
  fifos=$((fifos + 1))
  fifo=$case_dir/pipe.$fifos
  mkfifo "$fifo"
}

# The milliseconds since boot, in now (the clock the set-up uses, unmoved by the time of day).
clock() {
  local uptime
  read -r uptime _ </proc/uptime
  now=$((10#${uptime/./} * 10))
}

fail() { failures+=("$*"); }
# A figure worth seeing whether the case passes or not.
note() { notes+=("$*"); }

# A fresh folder for a case: the package system's lock files under $root (lists, frontend,
# dpkg, archives, in the order of TUNESTRA_APT_LOCKS), the stand-ins in $bin.
new_case_dir() {
  case_dir=$work/$1
  root=$case_dir/root
  bin=$case_dir/bin
  mkdir -p "$root/var/lib/dpkg" "$root/var/lib/apt/lists" "$root/var/cache/apt/archives" "$bin"
  lists=$root/var/lib/apt/lists/lock
  frontend=$root/var/lib/dpkg/lock-frontend
  dpkg=$root/var/lib/dpkg/lock
  archives=$root/var/cache/apt/archives/lock
  touch "$lists" "$frontend" "$dpkg" "$archives"
  ln -s "$here/stand-in/"* "$bin/"
  : >"$case_dir/apt-get.log"
  path=$bin:$PATH
  wait_seconds=30 user_id=0 sudo_mode=free groups=tester
  wrap=()
}

# Writes dpkg's status file that the stand-in dpkg-query reads: one package for each
# "name=Status" given (e.g. "qt6-base-dev=hold ok installed"); any other package is unknown.
package_states() {
  local state
  for state in "$@"; do
    printf 'Package: %s\nStatus: %s\n\n' "${state%%=*}" "${state#*=}"
  done >"$root/var/lib/dpkg/status"
}

# Makes each look of the set-up at the lock files take at least $1 s more, as on a busy
# machine: the stat it runs sleeps first.
slow_lock_checks() {
  local real
  real=$(command -v stat)
  printf '#!/bin/sh\nsleep %s\nexec %s "$@"\n' "$1" "$real" >"$bin/stat"
  chmod +x "$bin/stat"
}

# Has the next calls run where the process $1 is hidden from them as by a /proc mounted with
# hidepid: in a mount namespace of their own, with an empty folder over /proc/$1. The kernel's
# list of locks still names it.
hide_process() {
  mkdir -p "$case_dir/empty"
  wrap=(unshare --map-root-user --mount sh -c
    'mount --bind "$0" "/proc/$1" || exit 125; shift; exec "$@"' "$case_dir/empty" "$1")
}

# Leaves sudo out of the case's PATH: only the stand-ins but sudo, and the few programs the
# set-up's functions and the stand-ins use.
without_sudo() {
  local tool
  rm "$bin/sudo"
  mkdir -p "$case_dir/tools"
  for tool in bash env setsid dirname cat grep sed head mktemp rm stat awk tr sleep dpkg-query; do
    ln -s "$(command -v "$tool")" "$case_dir/tools/$tool"
  done
  path=$bin:$case_dir/tools
}

# Holds the given lock files in a new process until the case ends; its pid in holder.
hold() {
  local fifo line
  new_fifo
  "$lock_tool" hold "$@" >"$fifo" &
  holder=$!
  if ! read -r -t 10 line <"$fifo" || [ "$line" != held ]; then
    fail "could not hold $*"
    return 1
  fi
}

# Ends a holder started by hold, and waits until it has let go.
let_go() {
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# Starts the bash code $1 after sourcing common.sh, with this case's stand-ins and lock files.
# Its output and errors together go, line by line, to the array lines as await and finish
# read them.
call() {
  local fifo
  new_fifo
  lines=()
  env PATH="$path" STANDIN_ROOT="$root" STANDIN_LOG="$case_dir/apt-get.log" \
    STANDIN_LOCK_TOOL="$lock_tool" STANDIN_UID="$user_id" STANDIN_USER=tester \
    STANDIN_GROUPS="$groups" STANDIN_SUDO="$sudo_mode" TUNESTRA_APT_WAIT="$wait_seconds" \
    setsid "${wrap[@]}" bash -c 'set -euo pipefail
      source "$0"
      TUNESTRA_APT_LOCKS=("$1" "$2" "$3" "$4")
      TUNESTRA_PACKAGES=(tunestra-test-missing-package)
      eval "$5"' "$common" "$frontend" "$dpkg" "$lists" "$archives" "$1" >"$fifo" 2>&1 </dev/null &
  call_pid=$!
  exec {out}<"$fifo"
  clock
  call_start=$now
}

# Reads the call's output up to a line that matches the glob $1, whose time goes to seen;
# fails when the call ends, or says nothing for $2 s (20 by default), before such a line.
await() {
  local line
  while IFS= read -r -t "${2:-20}" -u "$out" line; do
    clock
    lines+=("$line")
    # shellcheck disable=SC2053 # $1 is a pattern
    if [[ $line == $1 ]]; then
      seen=$now
      return 0
    fi
  done
  fail "no line \"$1\" came"
  return 1
}

# Reads the rest of the call's output and its exit status into status; the call must end
# within $1 s of its last line.
finish() {
  local line got
  while :; do
    IFS= read -r -t "${1:-20}" -u "$out" line
    got=$?
    [ "$got" -eq 0 ] || break
    lines+=("$line")
  done
  if [ "$got" -gt 128 ]; then
    fail "the call did not end"
    kill -- "-$call_pid" 2>/dev/null
  fi
  exec {out}<&-
  wait "$call_pid"
  status=$?
  clock
  call_end=$now
}

# Whether the call's output holds the text $1; whether one of its lines is $1.
said() {
  local IFS=$'\n'
  [[ "${lines[*]}" == *"$1"* ]]
}
said_line() {
  local IFS=$'\n'
  [[ $'\n'"${lines[*]}"$'\n' == *$'\n'"$1"$'\n'* ]]
}

# --- cases ---------------------------------------------------------------------------------

# A wait with leading zeros is read as decimal: nothing is skipped and "010" is 10 s, not 8.
case_apt_wait_is_read_as_decimal() {
  local value expected
  for value in 08:8 09:9 010:10; do
    expected=${value#*:}
    wait_seconds=${value%:*}
    : >"$case_dir/apt-get.log"
    hold "$lists" || return
    call tunestra_install_packages
    if await "Another package install is under way; waiting up to * s for it to finish:"; then
      [[ ${lines[-1]} == *" up to $expected s "* ]] ||
        fail "TUNESTRA_APT_WAIT=$wait_seconds: \"${lines[-1]}\" instead of $expected s"
      kill "$holder"
      await "The other package install has finished; going on."
    fi
    finish
    let_go "$holder"
    [ "$status" -eq 0 ] || fail "TUNESTRA_APT_WAIT=$wait_seconds: the set-up failed with $status"
    said_line "Setting up tunestra-test-missing-package ..." ||
      fail "TUNESTRA_APT_WAIT=$wait_seconds: the package was not installed"
  done
}

# What is no whole number of seconds is refused with a message, before apt-get is run and
# before anything is built, whether a package is missing or not.
case_apt_wait_refuses_what_is_no_number() {
  local value installed
  for installed in no yes; do
    if [ "$installed" = yes ]; then
      package_states "tunestra-test-missing-package=install ok installed"
    fi
    for value in abc 8s -5 1e3 " 8" 0x10 9999999999; do
      wait_seconds=$value
      : >"$case_dir/apt-get.log"
      call 'tunestra_install_packages; echo "Building"'
      finish
      [ "$status" -ne 0 ] || fail "TUNESTRA_APT_WAIT=\"$value\", installed $installed: it was taken"
      said "TUNESTRA_APT_WAIT must be a whole number of seconds" && said "\"$value\"" ||
        fail "TUNESTRA_APT_WAIT=\"$value\", installed $installed: no message names it"
      ! said_line "Building" || fail "TUNESTRA_APT_WAIT=\"$value\", installed $installed: it went on to build"
      [ ! -s "$case_dir/apt-get.log" ] || fail "TUNESTRA_APT_WAIT=\"$value\", installed $installed: apt-get was run"
    done
  done
}

# A package counts as installed by its state alone: one an administrator holds is installed,
# one that is not fully installed (held or not) is missing. As root only the missing ones are
# installed; without root, nothing missing means nothing to ask for.
case_held_package_counts_as_installed() {
  package_states "pkg-held=hold ok installed" "pkg-installed=install ok installed" \
    "pkg-held-unpacked=hold ok unpacked" "pkg-config-files=deinstall ok config-files" \
    "pkg-half-installed=install reinstreq half-installed"
  call 'TUNESTRA_PACKAGES=(pkg-held pkg-installed pkg-held-unpacked pkg-config-files
      pkg-half-installed pkg-unknown)
    tunestra_install_packages'
  finish
  [ "$status" -eq 0 ] || fail "as root: the set-up failed with $status"
  said_line "Installing: pkg-held-unpacked pkg-config-files pkg-half-installed pkg-unknown" ||
    fail "as root: not the missing packages were installed"
  grep -qE '(^| )(pkg-held|pkg-installed)( |$)' "$case_dir/apt-get.log" &&
    fail "as root: apt-get was asked for an installed package: $(grep install "$case_dir/apt-get.log")"

  user_id=1000
  without_sudo
  : >"$case_dir/apt-get.log"
  call 'TUNESTRA_PACKAGES=(pkg-held pkg-installed); tunestra_install_packages; echo "Building"'
  finish
  [ "$status" -eq 0 ] || fail "without root: the set-up failed with $status"
  ! said "Missing:" || fail "without root: it called a package missing"
  said_line "Building" || fail "without root: it did not go on"
  [ ! -s "$case_dir/apt-get.log" ] || fail "without root: apt-get was run"
}

# A holder hidden as by a /proc mounted with hidepid (its command line cannot be read) is
# named by its number and waited for, until it lets go.
case_hidden_holder_is_named_and_waited_for() {
  local hidden
  hold "$lists" || return
  hidden=$holder
  hide_process "$hidden"
  call tunestra_install_packages
  if await "Another package install is under way; waiting up to * s for it to finish:"; then
    await "*" && [ "${lines[-1]}" = "  process $hidden holds $lists" ] ||
      fail "the hidden holder was named as \"${lines[-1]}\""
    kill "$hidden"
    await "The other package install has finished; going on."
  fi
  finish
  [ "$status" -eq 0 ] || fail "the set-up failed with $status"
  ! said "unshare:" && [ "$status" -ne 125 ] ||
    fail "the holder could not be hidden: this case needs a user and mount namespace of its own"
  said_line "Setting up tunestra-test-missing-package ..." || fail "the package was not installed"
}

# An error of apt's that names a lock file nobody holds (here one that cannot be opened) is
# shown at once in apt's words; nothing waits for a holder that is not there.
case_error_naming_a_free_lock_is_shown_at_once() {
  local step words
  for step in update install; do
    new_case_dir "${FUNCNAME[0]}.$step"
    wait_seconds=20
    if [ "$step" = update ]; then
      rm "$lists" && mkdir "$lists"
      words="Could not open lock file $lists - open (21: Is a directory)"
    else
      rm -r "$root/var/lib/dpkg"
      words="Could not open lock file $frontend - open (2: No such file or directory)"
    fi
    call tunestra_install_packages
    finish 30
    [ "$status" -eq 100 ] || fail "$step: the set-up ended with $status, not apt-get's 100"
    said "E: $words" || fail "$step: apt's words \"$words\" were not shown"
    ! said "Another package install is under way" || fail "$step: it waited for another install"
    ! said "still holds" || fail "$step: it blamed another install"
    note "$step: it ended $((call_end - call_start)) ms after it began"
    [ $((call_end - call_start)) -lt $((wait_seconds * 1000 / 2)) ] ||
      fail "$step: it ended $((call_end - call_start)) ms after it began (TUNESTRA_APT_WAIT=$wait_seconds)"
  done
}

# The list update and the install wait for another install alike, with their holders named
# (by their command lines and the files they hold), and each goes on, saying so, once its
# holder has let go; apt's own "Waiting for cache lock" never shows.
case_both_steps_wait_alike() {
  local lists_holder wait_line='Another package install is under way; waiting up to * s for it to finish:'
  user_id=1000 # through sudo, which asks for no password
  wait_seconds=60
  hold "$lists" || return
  lists_holder=$holder
  hold "$frontend" "$dpkg" || return
  call tunestra_install_packages
  if await "$wait_line"; then
    await "*" && [[ ${lines[-1]} == "  process $lists_holder ($lock_tool hold $lists) holds $lists" ]] ||
      fail "the update's holder was named as \"${lines[-1]}\""
    kill "$lists_holder"
    await "The other package install has finished; going on." &&
      await "$wait_line" &&
      await "*" && [[ ${lines[-1]} == "  process $holder ($lock_tool hold $frontend $dpkg) holds $frontend, $dpkg" ]] ||
      fail "the install's holder was named as \"${lines[-1]}\""
    kill "$holder"
    await "The other package install has finished; going on."
  fi
  finish
  [ "$status" -eq 0 ] || fail "the set-up failed with $status"
  said_line "Setting up tunestra-test-missing-package ..." || fail "the package was not installed"
  ! said "Waiting for cache lock" || fail "apt waited in its own words"
}

# A wait given up names the whole time it waited, over both steps, and that is the limit,
# however long the look at the locks under way took; it gives up that long after its first
# wait line, but for such a look and the list update between the steps. Each row:
# TUNESTRA_APT_WAIT, the lock let go 2 s after the first wait line, the seconds each look at
# the lock files is made to take longer. The holders change on the way: apt's frontend lock
# let go and dpkg's kept, as when an install runs dpkg; or the package lists' lock let go, so
# that the install waits for the rest of the time.
case_wait_given_up_names_the_whole_time() {
  local row let_go_of slow limit first between waited said_seconds lists_holder frontend_holder
  for row in "6:frontend:0" "6:lists:0" "010:-:0.5"; do
    new_case_dir "${FUNCNAME[0]}.${row//:/.}"
    IFS=: read -r wait_seconds let_go_of slow <<<"$row"
    limit=$((10#$wait_seconds))
    [ "$slow" = 0 ] || slow_lock_checks "$slow"
    if [ "$let_go_of" = lists ]; then
      hold "$lists" || return
      lists_holder=$holder
    fi
    hold "$frontend" || return
    frontend_holder=$holder
    hold "$dpkg" || return
    call tunestra_install_packages
    if await "Another package install is under way; waiting up to * s for it to finish:"; then
      first=$seen between=0
      case $let_go_of in
        lists)
          (sleep 2 && kill "$lists_holder") &
          # The list update that runs between the two waits is no waiting.
          await "The other package install has finished; going on." && between=$seen
          await "Another package install is under way; waiting up to * s for it to finish:" &&
            between=$((seen - between))
          ;;
        frontend) (sleep 2 && kill "$frontend_holder") & ;;
      esac
      if await "Cannot install the packages: another package install still holds the package system after * s*" $((limit + 20)); then
        waited=$((seen - first - between))
        said_seconds=${lines[-1]##*after }
        said_seconds=${said_seconds%% s*}
        note "$row: it said $said_seconds s and waited $waited ms from its first wait line (update: $between ms)"
        [ "$said_seconds" = "$limit" ] ||
          fail "$row: it said it waited $said_seconds s with TUNESTRA_APT_WAIT=$wait_seconds"
        [ "$let_go_of" != lists ] || [[ ${lines[-1]} == *" s of waiting in all:" ]] ||
          fail "$row: it did not say that it waited over both steps"
        [ "$waited" -le $((limit * 1000 + 1500)) ] && [ "$waited" -ge $((limit * 1000 - 1500)) ] ||
          fail "$row: it waited $waited ms from its first wait line with TUNESTRA_APT_WAIT=$wait_seconds"
        await "  process $holder (*) holds $dpkg" || fail "$row: dpkg's holder was not named"
      fi
    fi
    finish
    [ "$status" -ne 0 ] || fail "$row: the set-up went on"
    ! said "Setting up" || fail "$row: the package was installed"
    ! said "Waiting for cache lock" || fail "$row: apt waited in its own words"
    end_started
  done
}

# Holders that end while the list of holders is read leave no trace: no stray error, only
# lines that name a holder.
case_ending_holder_leaves_no_stray_message() {
  local line holders=0 stray=() churn
  "$lock_tool" churn "$lists" &
  churn=$!
  call 'for i in {1..60}; do tunestra_lock_holders "$3"; done'
  finish 60
  kill "$churn"
  [ "$status" -eq 0 ] || fail "the calls failed with $status"
  for line in "${lines[@]}"; do
    if [[ $line =~ ^\ \ process\ [0-9]+(\ \(.*\))?\ holds\ (.*)$ ]] && [ "${BASH_REMATCH[2]}" = "$lists" ]; then
      holders=$((holders + 1))
    else
      stray+=("$line")
    fi
  done
  note "60 readings: $holders holders named, ${#stray[@]} other lines"
  [ ${#stray[@]} -eq 0 ] || fail "${#stray[@]} stray lines, the first: \"${stray[0]}\""
  [ "$holders" -gt 0 ] || fail "no holder was ever seen: the holders did not run"
}

# Without a terminal, a sudo that asks for a password cannot be used, whether or not the user
# is in the sudo group: the advice says to run the command at a terminal.
case_sudo_without_terminal_says_to_use_one() {
  local setting
  user_id=1000 sudo_mode=password
  for setting in "tester sudo:" "tester:adduser tester sudo"; do
    groups=${setting%:*}
    call 'tunestra_check_root pkg-one pkg-two'
    finish
    [ "$status" -ne 0 ] || fail "groups \"$groups\": it went on"
    said "there is no terminal to type it on" || fail "groups \"$groups\": the reason is not given"
    said_line "  apt-get update && apt-get install -y --no-install-recommends pkg-one pkg-two" ||
      fail "groups \"$groups\": no apt-get line to run as root"
    said "run this command again at a terminal, where sudo can ask for tester's password" ||
      fail "groups \"$groups\": it does not say to run the command at a terminal"
    if [ -n "${setting#*:}" ]; then
      said_line "  ${setting#*:}" || fail "groups \"$groups\": no \"${setting#*:}\""
    fi
  done
}

# Neither root nor sudo: the set-up stops before apt-get, with the line to run as root, or
# the one that installs sudo; sudo will then ask for a password, so without a terminal the
# advice says to use one.
case_without_sudo_stops_with_the_line_to_run() {
  user_id=1000
  without_sudo
  call tunestra_install_packages
  finish
  [ "$status" -ne 0 ] || fail "it went on"
  said "you are not root and sudo is not installed" || fail "the reason is not given"
  said_line "  apt-get update && apt-get install -y --no-install-recommends tunestra-test-missing-package" ||
    fail "no apt-get line to run as root"
  said_line "  apt-get install sudo && adduser tester sudo" || fail "no line that installs sudo"
  said "run this command again at a terminal, where sudo can ask for tester's password" ||
    fail "it does not say to run the command at a terminal"
  [ ! -s "$case_dir/apt-get.log" ] || fail "apt-get was run"
}

# --- run -----------------------------------------------------------------------------------

mapfile -t all < <(declare -F | sed -n 's/^declare -f case_//p')
[ $# -gt 0 ] || set -- "${all[@]}"
failed=0
for name in "$@"; do
  if ! declare -F "case_$name" >/dev/null; then
    echo "FAIL $name: no such case (cases: ${all[*]})"
    failed=$((failed + 1))
    continue
  fi
  new_case_dir "$name"
  if [ "$(PATH=$path command -v apt-get)" != "$bin/apt-get" ]; then
    echo "FAIL $name: the stand-in apt-get is not the first on PATH; nothing was run"
    failed=$((failed + 1))
    continue
  fi
  failures=()
  notes=()
  lines=()
  clock
  case_start=$now
  "case_$name"
  clock
  end_started
  if [ ${#failures[@]} -eq 0 ]; then
    echo "PASS $name ($(((now - case_start) / 1000)) s)"
    [ ${#notes[@]} -eq 0 ] || printf '  %s\n' "${notes[@]}"
  else
    echo "FAIL $name ($(((now - case_start) / 1000)) s)"
    printf '  %s\n' "${failures[@]}" "${notes[@]}"
    echo "  its last call said:"
    printf '    | %s\n' "${lines[@]}"
    failed=$((failed + 1))
  fi
done
echo "$failed of $# cases failed"
[ "$failed" -eq 0 ]
