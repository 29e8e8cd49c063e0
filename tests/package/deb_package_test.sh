#!/usr/bin/env bash
# deb_package_test.sh BUILD_DIR DEMO_DIR: makes the .deb of BUILD_DIR with
# cpack in a scratch folder, unpacks it there, and checks what a user gets
# from it: its tavro runs the demo and finds its bug, `man` shows both pages,
# bash completes an option from its completion file, the AppStream metadata
# validates, and lintian finds no error.
set -euo pipefail
build=$1
demo=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack"; }
debs=("$scratch"/out/tavro_*.deb)
[ -f "${debs[0]}" ] || fail "no tavro_*.deb made"
deb=${debs[0]}
echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KB"
dpkg-deb -x "$deb" "$scratch/root"
root=$scratch/root
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no dependencies found: $(dpkg-deb -f "$deb" Depends)"

for file in usr/bin/tavro usr/bin/tavro-compare usr/share/man/man1/tavro.1.gz usr/share/man/man1/tavro-compare.1.gz \
    usr/share/bash-completion/completions/tavro usr/share/zsh/vendor-completions/_tavro \
    usr/share/fish/vendor_completions.d/tavro.fish usr/share/applications/tavro-compare.desktop \
    usr/share/icons/hicolor/128x128/apps/tavro-compare.png usr/share/metainfo/local.tavro.Compare.metainfo.xml \
    usr/share/doc/tavro/copyright usr/share/doc/tavro/changelog.gz; do
  [ -f "$root/$file" ] || fail "$file is not in the package"
done
file "$root/usr/bin/tavro" | grep -q ', stripped' || fail "tavro is not stripped: $(file "$root/usr/bin/tavro")"

# The demo, run by the packaged tavro: the fast solution's bug is found.
status=0
(cd "$scratch" && "$root/usr/bin/tavro" --gen "$demo/gen {seed}" --std "$demo/brute" --sol "$demo/fast" \
    --seed 1 --rounds 2000 --stop-on-failure --quiet >demo.out 2>&1) || status=$?
[ "$status" = 1 ] || { cat "$scratch/demo.out" >&2; fail "the demo exited with $status, not 1"; }
grep -q 'different' "$scratch/demo.out" || { cat "$scratch/demo.out" >&2; fail "the demo found no difference"; }

# The man pages as man shows them.
MANWIDTH=200 man -l "$root/usr/share/man/man1/tavro.1.gz" 2>/dev/null | grep -q -- '--rounds' ||
  fail "man tavro does not show --rounds"
MANWIDTH=200 man -l "$root/usr/share/man/man1/tavro-compare.1.gz" 2>/dev/null | grep -q 'Compare!' ||
  fail "man tavro-compare does not show the window"

# Tab completion as bash does it from the installed file.
completed=$(bash -c 'source "$1"; COMP_WORDS=(tavro --roun); COMP_CWORD=1; _tavro; echo "${COMPREPLY[*]}"' _ \
    "$root/usr/share/bash-completion/completions/tavro")
[ "$completed" = "--rounds" ] || fail "bash completes --roun as '$completed'"

appstreamcli validate --no-net "$root/usr/share/metainfo/local.tavro.Compare.metainfo.xml" >"$scratch/as.log" 2>&1 ||
  { cat "$scratch/as.log" >&2; fail "appstreamcli validate"; }

lintian --no-cfg "$deb" >"$scratch/lintian.log" 2>&1 || true
cat "$scratch/lintian.log"
if grep -q '^E:' "$scratch/lintian.log"; then fail "lintian found errors"; fi
grep -q '^Traceback\|^Can.t locate\|internal error' "$scratch/lintian.log" && fail "lintian did not run"
echo "OK"
