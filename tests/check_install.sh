#!/usr/bin/env bash
# What an install puts where (the Debian package is made of the same): the
# two programs, the element files, the manual pages gzipped and readable by
# man without a warning, the bash completion of tilvane-maps completing its
# commands and views (as bash splits --view=super too), the copyright file,
# the changelog and the documents the help and the manual page send the user
# to; and the installed editor names the element files' installed folder in
# its help, and its manual page every variable the help lists.
#   check_install.sh BUILD_DIR
set -u
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$*" >&2; status=1; }

DESTDIR="$work" cmake --install "$build_dir" >/dev/null || exit 1
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build_dir/CMakeCache.txt")
root="$work$prefix"
for file in bin/tilvane bin/tilvane-maps share/tilvane/mapdata.sod share/tilvane/objdata.sod \
            share/man/man6/tilvane.6.gz share/man/man1/tilvane-maps.1.gz \
            share/bash-completion/completions/tilvane-maps \
            share/doc/tilvane/copyright share/doc/tilvane/changelog.gz \
            share/doc/tilvane/README.md.gz share/doc/tilvane/INTERNALS.md.gz; do
  [ -f "$root/$file" ] || fail "the install holds no $file"
done
[ -x "$root/bin/tilvane" ] || fail "tilvane is not executable"

for page in man6/tilvane.6.gz man1/tilvane-maps.1.gz; do
  gzip -t "$root/share/man/$page" 2>/dev/null || fail "$page is not gzipped"
  if command -v man >/dev/null; then
    warnings=$(MANWIDTH=80 man --warnings -l "$root/share/man/$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
    MANWIDTH=80 man -l "$root/share/man/$page" 2>/dev/null | grep -q "${prefix}/share/tilvane/" ||
      fail "$page does not name ${prefix}/share/tilvane/"
  fi
done

grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$root/share/doc/tilvane/copyright" || fail "the copyright file is not machine-readable"

completions=$(bash -c '
  source "$1"
  complete() { COMP_WORDS=("$@"); COMP_CWORD=$(( $# - 1 )); _tilvane_maps; echo "${COMPREPLY[*]}"; }
  complete tilvane-maps ""
  complete tilvane-maps render 3 --view s
  complete tilvane-maps render 3 --view = s
  complete tilvane-maps render all --scale =
  complete tilvane-maps floor ""' _ "$root/share/bash-completion/completions/tilvane-maps" 2>&1)
expected=$(printf '%s\n' "info render verify floor --help --version" "super supplies" \
  "super supplies" "1 2 3 4 5 6 7 8" "export import --help")
[ "$completions" = "$expected" ] || fail "the completion gives:" "$completions"

"$root/bin/tilvane" --help | grep -q "${prefix}/share/tilvane/" ||
  fail "tilvane --help does not name ${prefix}/share/tilvane/"
if command -v man >/dev/null; then
  page=$(MANWIDTH=200 man -l "$root/share/man/man6/tilvane.6.gz" 2>/dev/null)
  for variable in $("$root/bin/tilvane" --help | grep -o 'TILVANE_[A-Z_]*' | sort -u); do
    grep -q "$variable" <<<"$page" || fail "the manual page tilvane(6) leaves out $variable"
  done
  for document in $(grep -o "${prefix}/share/doc/tilvane/[A-Za-z.]*" <<<"$page"); do
    [ -f "$work$document" ] || fail "tilvane(6) names $document, which the install lacks"
  done
fi
exit $status
