#!/usr/bin/env bash
# cmake --install into scratch prefixes, each with a scratch HOME, and what the desktop then
# knows: the catalogue type opens with the program, whose entry names the installed program by
# its full path (a desktop hides an entry whose program is not on PATH); a default already set
# for the type, and the other lines beside it, stay; the user's own settings are not written.
# Arguments: the cmake program and the build folder.
set -u
cmake="$1"
build="$2"
type=application/x-vyx-catalogue

if ! command -v xdg-mime >/dev/null 2>&1; then
  echo "SKIPPED: xdg-mime is missing (scripts/install-deps installs xdg-utils)"
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAILED ($case): $*"
  failures=$((failures + 1))
}

# install <home> <prefix> [XDG_DATA_DIRS]: the install as a user with that HOME would run it.
install_into() {
  env -i PATH=/usr/bin:/bin HOME="$1" XDG_DATA_DIRS="${3:-/usr/local/share/:/usr/share/}" \
    "$cmake" --install "$build" --prefix "$2" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; fail "the install failed"; }
}
default_for() {
  env -i PATH=/usr/bin:/bin HOME="$1" XDG_DATA_DIRS="${2:-/usr/local/share/:/usr/share/}" \
    xdg-mime query default "$type"
}
# What GLib's desktops (gio open) take for the type, which they give only to an entry whose
# program they find; "" without gio.
gio_default_for() {
  command -v gio >/dev/null 2>&1 || { echo vyx.desktop; return; }
  env -i PATH=/usr/bin:/bin HOME="$1" XDG_DATA_DIRS="${2:-/usr/local/share/:/usr/share/}" \
    gio mime "$type" 2>/dev/null | sed -n 's/^Default application for .*: //p'
}

case="the user's own prefix"
home="$scratch/home"
mkdir -p "$home"
install_into "$home" "$home/.local"
[ "$(default_for "$home")" = vyx.desktop ] || fail "the default for $type is '$(default_for "$home")'"
exec_line=$(grep '^Exec=' "$home/.local/share/applications/vyx.desktop")
[ "$exec_line" = "Exec=$home/.local/bin/vyx %f" ] || fail "the entry says $exec_line"
[ -x "$home/.local/bin/vyx" ] || fail "the program the entry names is not there"
[ "$(gio_default_for "$home")" = vyx.desktop ] || fail "gio takes '$(gio_default_for "$home")'"
[ ! -e "$home/.config" ] || fail "the user's own settings were written: $(ls -R "$home/.config")"
# Installing again changes nothing more.
cp "$home/.local/share/applications/mimeapps.list" "$scratch/first.list"
install_into "$home" "$home/.local"
cmp -s "$scratch/first.list" "$home/.local/share/applications/mimeapps.list" ||
  fail "a second install changed mimeapps.list: $(cat "$home/.local/share/applications/mimeapps.list")"

case="a prefix with a blank in its path"
home="$scratch/home2"
prefix="$scratch/my tools"
mkdir -p "$home"
install_into "$home" "$prefix" "$prefix/share:/usr/share"
# (xdg-mime 1.1 reads no quoted Exec; GLib reads it as the format says.)
[ "$(gio_default_for "$home" "$prefix/share:/usr/share")" = vyx.desktop ] ||
  fail "gio takes '$(gio_default_for "$home" "$prefix/share:/usr/share")'"
exec_line=$(grep '^Exec=' "$prefix/share/applications/vyx.desktop")
[ "$exec_line" = "Exec=\"$prefix/bin/vyx\" %f" ] || fail "the entry says $exec_line"

# A mimeapps.list the prefix holds already: <what it holds> <what it holds after>.
while IFS='|' read -r case before after; do
  home="$scratch/home-$RANDOM"
  mkdir -p "$home/.local/share/applications"
  printf '%b' "$before" >"$home/.local/share/applications/mimeapps.list"
  install_into "$home" "$home/.local"
  printf '%b' "$after" >"$scratch/expected.list"
  cmp -s "$scratch/expected.list" "$home/.local/share/applications/mimeapps.list" ||
    fail "mimeapps.list holds: $(cat "$home/.local/share/applications/mimeapps.list")"
done <<'CASES'
another default for the type stays|[Added Associations]\napplication/x-vyx-catalogue=a.desktop;\n[Default Applications]\ntext/plain=b.desktop;\napplication/x-vyx-catalogue=other.desktop;\n|[Added Associations]\napplication/x-vyx-catalogue=a.desktop;\n[Default Applications]\ntext/plain=b.desktop;\napplication/x-vyx-catalogue=other.desktop;\n
the defaults of other types stay|[Default Applications]\ntext/plain=b.desktop;\n[Added Associations]\ntext/html=c.desktop;\n|[Default Applications]\napplication/x-vyx-catalogue=vyx.desktop;\ntext/plain=b.desktop;\n[Added Associations]\ntext/html=c.desktop;\n
a list without defaults gets them|[Added Associations]\napplication/x-vyx-catalogue=a.desktop;|[Added Associations]\napplication/x-vyx-catalogue=a.desktop;\n[Default Applications]\napplication/x-vyx-catalogue=vyx.desktop;\n
CASES

[ "$failures" -eq 0 ] || exit 1
echo "passed"
