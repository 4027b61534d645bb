#!/usr/bin/env bash
# The desktop entry, the AppStream metadata and the icon: valid, named by the one application ID,
# pointing at each other, and installed where desktops look for them. Needs no display.
source "$(dirname "$0")/lib.sh"

build=$(cd "$(dirname "$QPRISM")/.." && pwd)
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
app_id=$(cache_value QPRISM_APP_ID)
version=$(cache_value CMAKE_PROJECT_VERSION)
site=$(cache_value QPRISM_SITE_HOST)
[ -n "$app_id" ] && [ -n "$version" ] && [ -n "$site" ] || fail "no application ID, version or site in $build/CMakeCache.txt"

grep -qaF "$app_id" "$(dirname "$QPRISM")/q-prism-window" || fail "the binary does not register the application ID $app_id"

prefix="$TEST_ROOT/install/usr"
cmake --install "$build" --prefix "$prefix" >"$TEST_ROOT/install.log" 2>&1 || fail "cmake --install: $(cat "$TEST_ROOT/install.log")"
share="$prefix/share"
desktop="$share/applications/$app_id.desktop"
metainfo="$share/metainfo/$app_id.metainfo.xml"
icon="$share/icons/hicolor/scalable/apps/$app_id.svg"
for f in "$desktop" "$metainfo" "$icon" "$prefix/bin/q-prism" "$share/q-prism/web/index.html"; do
  [ -f "$f" ] || fail "not installed: ${f#"$prefix"/}"
done
pass "installed under the application ID $app_id"

# Hints count too: a second main category, for one, lists the application twice in menus.
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
pass "desktop-file-validate"

appstreamcli validate --no-net "$metainfo" >"$TEST_ROOT/as.log" 2>&1 || fail "appstreamcli validate: $(cat "$TEST_ROOT/as.log")"
appstreamcli validate-tree --no-net "$TEST_ROOT/install" >"$TEST_ROOT/as.log" 2>&1 || fail "appstreamcli validate-tree: $(cat "$TEST_ROOT/as.log")"
pass "appstreamcli validate"

entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Icon)" = "$app_id" ] || fail "Icon=$(entry Icon), expected $app_id"
[ "$(entry Exec)" = "q-prism" ] || fail "Exec=$(entry Exec), expected q-prism"
[ "$(entry Name)" = "Q-Prism" ] || fail "Name=$(entry Name)"
pass "desktop entry names the icon and the executable"

python3 - "$metainfo" "$icon" "$app_id" "$version" "https://$site/apps/q-prism/" <<'PY' || fail "metadata or icon"
import sys
import xml.etree.ElementTree as ET

metainfo, icon, app_id, version, homepage = sys.argv[1:]
root = ET.parse(metainfo).getroot()
checks = [
    ("id", root.findtext("id"), app_id),
    ("launchable", root.findtext("launchable[@type='desktop-id']"), app_id + ".desktop"),
    ("release", root.find("releases/release").get("version"), version),
    ("homepage", root.findtext("url[@type='homepage']"), homepage),
]
bad = [f"{what}: {got!r}, expected {want!r}" for what, got, want in checks if got != want]
svg = ET.parse(icon).getroot()
if svg.tag != "{http://www.w3.org/2000/svg}svg":
    bad.append(f"icon root element is {svg.tag}")
for line in bad:
    print(line, file=sys.stderr)
sys.exit(1 if bad else 0)
PY
pass "metadata matches the build: ID, launchable, release $version, homepage; icon is SVG"
