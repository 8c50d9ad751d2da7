#!/usr/bin/env bash
# Installs the built tree into a scratch folder and checks it as a Linux
# desktop sees it: the layout, the desktop entry, the AppStream data, the
# file type, the programs' command lines, and that the installed programs
# and the Python module find what they ship with. Then the same for the Debian package, made with
# CPack and unpacked into a scratch folder.
#
# Usage: scripts/check-install.sh [--no-deb] [BUILD_DIR]   (default: build)
# Needs: desktop-file-utils, appstream, shared-mime-info, libglib2.0-bin (gio)
# and, for the package, dpkg-dev (dpkg-shlibdeps).
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
deb=1
if [ "${1:-}" = "--no-deb" ]; then
  deb=0
  shift
fi
build="$(cd "${1:-$root/build}" && pwd)" || exit 2
app_id=org.velmora.Velmora
mime_type=application/x-velmora-catapult
samples=(Sample.cat Rotational.cat SpringUp.cat SpringDown.cat Tubing.cat Counterweight.cat Torsion.cat)

scratch="$(mktemp -d "${TMPDIR:-/tmp}/velmora-install-XXXXXX")"
window_pid=""
cleanup() {
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null
  chmod -R u+w "$scratch" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

passed=0
failed=0
ok() { passed=$((passed + 1)); echo "ok: $*"; }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }
check() {  # check DESCRIPTION COMMAND...: passes when the command succeeds
  local what="$1"
  shift
  if "$@" > "$scratch/last.log" 2>&1; then ok "$what"; else fail "$what"; sed 's/^/  | /' "$scratch/last.log"; fi
}

# The width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $3*256+$4, $7*256+$8 }'; }

# Waits for the window's settings file to remember FILE; the settings sit
# beside the program when its folder is writable (always so for root),
# otherwise in the user's configuration folder.
remembers() {
  local bin="$1" home="$2" file="$3"
  local ini
  for _ in $(seq 1 150); do
    for ini in "$bin/Velmora.ini" "$home/.config/Velmora/Velmora.ini"; do
      if [ -f "$ini" ] && grep -qxF "Cat Filename=$file" <(tr -d '\r' < "$ini"); then return 0; fi
    done
    sleep 0.2
  done
  echo "no Velmora.ini remembering $file; found:"
  cat "$bin/Velmora.ini" "$home/.config/Velmora/Velmora.ini" 2>&1
  return 1
}

# Starts the installed window on the offscreen platform in folder WORK with
# ARGS, waits until it remembers FILE, and ends it.
window_remembers() {
  local usr="$1" work="$2" file="$3"
  shift 3
  local home="$scratch/home"
  rm -rf "$home" "$usr/bin/Velmora.ini"
  mkdir -p "$home"
  (cd "$work" && HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=offscreen \
    exec "$usr/bin/velmora" "$@" > "$scratch/window.log" 2>&1) &
  window_pid=$!
  remembers "$usr/bin" "$home" "$file"
  local status=$?
  kill "$window_pid" 2>/dev/null
  wait "$window_pid" 2>/dev/null
  window_pid=""
  return $status
}

# The names in a folder, sorted, on one line.
names() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | paste -sd ' '; }

exactly() {  # exactly EXPECTED ACTUAL
  [ "$1" = "$2" ] || { printf 'expected: %s\nactual:   %s\n' "$1" "$2"; return 1; }
}

check_layout() {
  local usr="$1"
  local share="$usr/share"
  check "bin/ holds the two programs and nothing else" \
    exactly "velmora velmora-run" "$(names "$usr/bin")"
  check "the programs are executable" test -x "$usr/bin/velmora" -a -x "$usr/bin/velmora-run"
  check "the samples, and only they, in share/velmora/samples/" \
    exactly "$(printf '%s\n' "${samples[@]}" | sort | paste -sd ' ')" "$(names "$share/velmora/samples")"
  for sample in "${samples[@]}"; do
    check "$sample installed as it is in samples/" cmp "$root/samples/$sample" "$share/velmora/samples/$sample"
  done
  check "README.md in share/doc/velmora/" cmp "$root/README.md" "$share/doc/velmora/README.md"
  check "LICENSE in share/doc/velmora/" cmp "$root/LICENSE" "$share/doc/velmora/LICENSE"
  check "LICENSE is the GPL, version 3" grep -q "GNU GENERAL PUBLIC LICENSE" "$share/doc/velmora/LICENSE"
  check "Debian's copyright statement in share/doc/velmora/" \
    grep -qx "License: GPL-3.0-or-later" "$share/doc/velmora/copyright"
  check "the window's manual page in share/man/man1/" test -s "$share/man/man1/velmora.1"
  check "the manual page formats cleanly" \
    bash -c "! MANWIDTH=80 man --warnings -l '$share/man/man1/velmora.1' 2>&1 >/dev/null | grep ."
  check "velmora-run's manual page in share/man/man1/" test -s "$share/man/man1/velmora-run.1"
  check "velmora-run's manual page formats cleanly" \
    bash -c "! MANWIDTH=80 man --warnings -l '$share/man/man1/velmora-run.1' 2>&1 >/dev/null | grep ."
  check "the scalable icon" grep -q "<svg" "$share/icons/hicolor/scalable/apps/velmora.svg"
  for size in 48 64 128 256; do
    check "the ${size}px icon" exactly "${size}x${size}" \
      "$(png_size "$share/icons/hicolor/${size}x${size}/apps/velmora.png")"
  done
  local stray
  stray="$(find "$usr" -name '*.listing' -o -name '*.cat' -path '*/bin/*')"
  check "no listings and no catapults outside the samples" exactly "" "$stray"
}

check_desktop_entry() {
  local usr="$1"
  local entry="$usr/share/applications/$app_id.desktop"
  check "desktop-file-validate on the entry" desktop-file-validate "$entry"
  local key
  for key in "Exec=velmora %f" "Icon=velmora" "Terminal=false" "Type=Application" \
             "Categories=Education;Science;Physics;" "MimeType=$mime_type;"; do
    check "the entry has $key" grep -qxF "$key" "$entry"
  done
  for key in Name GenericName Comment; do
    check "the entry has a $key" grep -q "^$key=." "$entry"
  done
}

check_metainfo() {
  local usr="$1"
  local metainfo="$usr/share/metainfo/$app_id.metainfo.xml"
  check "appstreamcli validate --no-net on the metainfo" appstreamcli validate --no-net "$metainfo"
  check "the metainfo launches the installed entry" \
    grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"
  check "the metainfo provides the file type" grep -qF "<mediatype>$mime_type</mediatype>" "$metainfo"
  check "the metainfo names release $(project_version)" \
    grep -qF "<release version=\"$(project_version)\"" "$metainfo"
}

project_version() { sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt"; }

# The file type in a MIME database of its own, on top of the system's.
check_file_type() {
  local usr="$1"
  local data="$scratch/data"
  rm -rf "$data"
  mkdir -p "$data/mime/packages" "$scratch/types"
  cp "$usr/share/mime/packages/velmora.xml" "$data/mime/packages/"
  check "update-mime-database takes the file type" \
    bash -c "XDG_DATA_DIRS='$data:/usr/share' update-mime-database '$data/mime' 2>&1 | (! grep .)"
  check "the type is a kind of text/plain" grep -qxF "$mime_type text/plain" "$data/mime/subclasses"
  check "the type's comment" grep -qF "<comment>Velmora catapult</comment>" "$data/mime/$mime_type.xml"

  local types="$scratch/types"
  cp "$usr/share/velmora/samples/Sample.cat" "$types/sample-without-extension"
  printf '[General]\r\nUnitstype=0\r\n' > "$types/saved"
  printf '\xef\xbb\xbf[Geometry]\nBeam Length=3\n' > "$types/with-bom"
  printf 'no sections\n' > "$types/notes.cat"
  printf 'no sections\n' > "$types/notes.txt"
  printf '[Desktop Entry]\nName=x\n' > "$types/other-ini"
  local file expected
  for file in "$usr/share/velmora/samples/Sample.cat" "$types/sample-without-extension" \
              "$types/saved" "$types/with-bom" "$types/notes.cat" "$types/notes.txt" \
              "$types/other-ini"; do
    case "$file" in
      *notes.txt | *other-ini) expected=other ;;
      *) expected=$mime_type ;;
    esac
    local typed
    typed="$(XDG_DATA_DIRS="$data:/usr/share" XDG_DATA_HOME="$scratch/no-user-data" \
      gio info -a standard::content-type "$file" | sed -n 's/^ *standard::content-type: //p')"
    if [ "$expected" = other ]; then
      check "$(basename "$file") is not typed as a catapult ($typed)" \
        bash -c "[ -n '$typed' ] && [ '$typed' != '$mime_type' ]"
    else
      check "$(basename "$file") is typed as a catapult" exactly "$mime_type" "$typed"
    fi
  done
}

check_programs() {
  local usr="$1"
  local sample
  for sample in "${samples[@]}"; do
    LC_ALL=C "$build/bin/velmora-run" "$root/samples/$sample" > "$scratch/built.txt" 2>&1
    local built_status=$?
    LC_ALL=C "$usr/bin/velmora-run" "$usr/share/velmora/samples/$sample" > "$scratch/installed.txt" 2>&1
    local installed_status=$?
    check "installed velmora-run on $sample prints what the build's prints" \
      cmp "$scratch/built.txt" "$scratch/installed.txt"
    check "installed velmora-run on $sample ends as the build's ($built_status)" \
      exactly "$built_status" "$installed_status"
  done

  local velmora="$usr/bin/velmora"
  # --help and --version need no display at all.
  check "velmora --version" exactly "velmora $(project_version)" \
    "$(env -u DISPLAY -u WAYLAND_DISPLAY "$velmora" --version)"
  check "velmora --help shows the usage" \
    bash -c "env -u DISPLAY -u WAYLAND_DISPLAY '$velmora' --help | head -1 | grep -qxF 'Usage: velmora [options] [FILE.cat]'"
  check "velmora -h is --help" \
    bash -c "cmp <(env -u DISPLAY '$velmora' -h) <(env -u DISPLAY '$velmora' --help)"
  check "Qt's own options still work (-platform offscreen --version)" exactly "velmora $(project_version)" \
    "$("$velmora" -platform offscreen --version 2>/dev/null)"
  local arguments
  for arguments in "--foo" "one.cat two.cat" "-x one.cat"; do
    # shellcheck disable=SC2086  # the words are the arguments
    QT_QPA_PLATFORM=offscreen "$velmora" $arguments > "$scratch/out.txt" 2> "$scratch/err.txt" < /dev/null
    local status=$?
    check "velmora $arguments ends with 2" exactly 2 "$status"
    check "velmora $arguments says why on standard error only" \
      bash -c "grep -q '^velmora: ' '$scratch/err.txt' && ! grep -q . '$scratch/out.txt'"
  done

  # The first start finds the installed sample; a file named on the command
  # line, relative to where it is typed, is loaded and remembered in its place.
  mkdir -p "$scratch/work"
  cp "$usr/share/velmora/samples/Rotational.cat" "$scratch/work/mine.cat"
  chmod a-w "$usr/bin"
  check "the first start of the installed window loads the installed Sample.cat" \
    window_remembers "$usr" "$scratch/work" "$usr/share/velmora/samples/Sample.cat"
  check "velmora FILE.cat starts with that file" \
    window_remembers "$usr" "$scratch/work" "$scratch/work/mine.cat" mine.cat
  chmod u+w "$usr/bin"
  rm -f "$usr/bin/Velmora.ini"
}

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
python="$(cache_value Python3_EXECUTABLE)"
python_dir="$(cache_value VELMORA_INSTALL_PYTHONDIR)"

# The Python module in the interpreter's folder under the prefix, imported
# from there alone, answering as the installed velmora-run does.
check_python() {
  local usr="$1"
  local package="$usr/$python_dir/velmora"
  check "the Python package in $python_dir/velmora/" exactly \
    "__init__.py __init__.pyi _velmora.$("$python" -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX")[1:])') py.typed" \
    "$(names "$package")"
  local imported
  imported="$(cd "$scratch" && PYTHONPATH="$usr/$python_dir" "$python" -c 'import velmora; print(velmora.__file__)' 2>&1)"
  check "$python imports the installed package" exactly "$package/__init__.py" "$imported"
  local range
  range="$(LC_ALL=C "$usr/bin/velmora-run" --converged --summary "$usr/share/velmora/samples/Sample.cat" |
           awk '$1 == "range" { print $2 }')"
  check "the installed module's converged range is velmora-run's ($range)" exactly "$range" \
    "$(cd "$scratch" && PYTHONPATH="$usr/$python_dir" "$python" -c \
       "import velmora; print(velmora.load('$usr/share/velmora/samples/Sample.cat').throw(converged=True)['range'])" 2>&1)"
}

check_tree() {
  echo "== $2"
  check_layout "$1"
  check_desktop_entry "$1"
  check_metainfo "$1"
  check_file_type "$1"
  check_programs "$1"
  check_python "$1"
}

cmake --build "$build" --target velmora velmora-run velmora_python > "$scratch/build.log" 2>&1 ||
  { cat "$scratch/build.log"; exit 1; }

cmake --install "$build" --prefix "$scratch/install/usr" > "$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; exit 1; }
check_tree "$scratch/install/usr" "cmake --install into $scratch/install/usr"

if [ "$deb" = 1 ]; then
  echo "== cpack -G DEB"
  rm -f "$build"/velmora_*.deb
  if (cd "$build" && cpack -G DEB) > "$scratch/cpack.log" 2>&1; then
    ok "cpack -G DEB"
    package="$(ls "$build"/velmora_*.deb)"
    field() { dpkg-deb --field "$package" "$1"; }
    check "the package is velmora_$(project_version)_$(dpkg --print-architecture).deb" exactly \
      "velmora_$(project_version)_$(dpkg --print-architecture).deb" "$(basename "$package")"
    check "Package: velmora" exactly velmora "$(field Package)"
    check "Version: $(project_version)" exactly "$(project_version)" "$(field Version)"
    check "Maintainer" exactly "Velmora developers <dev@velmora.example>" "$(field Maintainer)"
    check "Section: science" exactly science "$(field Section)"
    check "Depends names the Qt libraries" bash -c "dpkg-deb --field '$package' Depends | grep -q libqt6widgets6"
    check "Recommends names numpy, for the Python module" \
      bash -c "dpkg-deb --field '$package' Recommends | grep -q python3-numpy"
    check "Description has a summary and a long text in lines of under 80" \
      bash -c "[ \$(dpkg-deb --field '$package' Description | wc -l) -ge 3 ] &&
               ! dpkg-deb --field '$package' Description | grep -q '.\{80\}'"
    check "the package installs under /usr only" \
      bash -c "! dpkg-deb --contents '$package' | awk '{print \$6}' | grep -v '^\./\$' | grep -v '^\./usr/'"
    mkdir -p "$scratch/deb"
    dpkg-deb -x "$package" "$scratch/deb"
    check_tree "$scratch/deb/usr" "the package, unpacked into $scratch/deb"
  else
    fail "cpack -G DEB"
    sed 's/^/  | /' "$scratch/cpack.log"
  fi
fi

echo "check-install: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
