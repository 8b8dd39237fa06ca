#!/bin/sh
# The .deb as a user gets it: unpacked into a temporary root, its programs run from
# there, its desktop files checked by the desktop's own validators.
#   sh tests/package/check_package.sh BUILD_DIR   (BUILD_DIR holds textmill_*.deb)
set -u
build=${1:?usage: check_package.sh BUILD_DIR}
passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok: $1"; }
fail() { failed=$((failed + 1)); echo "FAILED: $1"; }
check() {  # description command...
  what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

set -- "$build"/textmill_*.deb
if [ "$#" -ne 1 ] || [ ! -f "$1" ]; then
  echo "FAILED: expected one textmill_*.deb in $build"
  echo "0 passed, 1 failed"
  exit 1
fi
deb=$1
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
root=$tmp/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin
share=$root/usr/share

# What cmake --install put where.
for f in bin/textmill bin/textmill-cli share/textmill/textmill.hlp \
  share/applications/org.textmill.Textmill.desktop \
  share/metainfo/org.textmill.Textmill.metainfo.xml \
  share/icons/hicolor/scalable/apps/textmill.svg \
  share/icons/hicolor/16x16/apps/textmill.png share/icons/hicolor/48x48/apps/textmill.png \
  share/icons/hicolor/256x256/apps/textmill.png \
  share/man/man1/textmill.1.gz share/man/man1/textmill-cli.1.gz \
  share/bash-completion/completions/textmill-cli; do
  check "the package holds usr/$f" test -s "$root/usr/$f"
done

# Dependencies come from the binaries: Qt's widgets and the C library at least.
depends=$(dpkg-deb -f "$deb" Depends)
check "Depends names libqt6widgets6 and libc6 ($depends)" \
  sh -c 'echo "$1" | grep -q libqt6widgets6 && echo "$1" | grep -q libc6' - "$depends"
check "the package's version is the project's" \
  sh -c '[ "$(dpkg-deb -f "$1" Version)" = "$("$2" --version | sed -n "1s/.* //p")" ]' - "$deb" "$bin/textmill-cli"

# textmill-cli from the unpacked root on a small job.
out=$(printf 'a\tb\r\nc\td\r\n' | "$bin/textmill-cli" tab-to-comma - - | od -An -c | tr -s ' ')
check "textmill-cli tab-to-comma runs from the package" \
  test "$out" = "$(printf '"a","b"\r\n"c","d"\r\n' | od -An -c | tr -s ' ')"

# The GUI starts offscreen and finds its help file in ../share/textmill/.
help=$(QT_QPA_PLATFORM=offscreen TEXTMILL_CHECK_HELP=1 HOME="$tmp/home" "$bin/textmill" 2>"$tmp/gui.err")
check "the GUI finds the installed help file ($help)" \
  test "$help" = "help file $share/textmill/textmill.hlp: shown"

# With bin/ read-only the work files go to the per-user folder, made when needed.
printf 'x' >"$tmp/a.txt"
chmod 0555 "$bin"
XDG_DATA_HOME=$tmp/data "$bin/textmill-cli" combine-files "$tmp/a.txt" 2>"$tmp/combine.err"
status=$?
chmod 0755 "$bin"
check "combine-files with a read-only bin/ exits 0 ($(cat "$tmp/combine.err"))" test "$status" -eq 0
check "WORKFILE.TXT is in \$XDG_DATA_HOME/textmill" \
  test "$(od -An -c "$tmp/data/textmill/WORKFILE.TXT" | tr -s ' ')" = "$(printf 'x\r\n' | od -An -c | tr -s ' ')"
check "nothing was written into bin/" test ! -e "$bin/WORKFILE.TXT"

# The desktop's validators.
check "desktop-file-validate" desktop-file-validate "$share/applications/org.textmill.Textmill.desktop"
check "appstreamcli validate" sh -c 'appstreamcli validate --no-net "$1" >"$2" 2>&1 || { cat "$2"; false; }' \
  - "$share/metainfo/org.textmill.Textmill.metainfo.xml" "$tmp/appstream.out"

# The man pages render cleanly, and textmill-cli.1 names every command.
for page in textmill textmill-cli; do
  warnings=$(MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  check "man $page renders without warnings $warnings" test -z "$warnings"
done
for command in $("$bin/textmill-cli" --complete | grep -v '^-'); do
  check "textmill-cli.1 names $command" \
    sh -c 'MANWIDTH=200 man -E ascii -l "$1" 2>/dev/null | grep -q -- "$2"' - \
    "$share/man/man1/textmill-cli.1.gz" "$command"
done

# Completion: the commands, then a command's options, then a file for --spec.
completions() {  # words... (the last one is completed)
  bash -c '. /usr/share/bash-completion/bash_completion
    . "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _textmill_cli; printf "%s\n" "${COMPREPLY[@]}"' - \
    "$share/bash-completion/completions/textmill-cli" "$@"
}
export PATH="$bin:$PATH"
check "completion offers the commands" \
  test "$(completions textmill-cli comb | sort | tr '\n' ' ')" = "combine-files combine-records "
check "completion offers a command's options" \
  test "$(completions textmill-cli fixed-to-comma --s | tr '\n' ' ')" = "--spec "
touch "$tmp/spec-file.txt"
check "completion offers files for --spec" \
  test "$(completions textmill-cli fixed-to-comma --spec "$tmp/spec-f")" = "$tmp/spec-file.txt"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
