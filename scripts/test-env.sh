# Sourced by the test scripts: the environment every test runs in, the same that CTest gives
# each test (cmake/OvBuild.cmake), so that nothing of the machine or the user reaches a test.
# Fonts are those of scripts/packages.txt only (scripts/fonts.conf), the locale C.UTF-8 with no
# language list, the time zone UTC, the home and XDG folders below a fresh folder of the
# temporary folder (TMPDIR, else /tmp), one for each command, removed when the command ends, and
# Qt reads no platform theme, style, scale or plug-in folder from the environment. The compiler
# cache keeps the folder it had before the home moved.
# ov_test_env <command>... runs one command in that environment and returns its status; the
# sourcing shell keeps its own.
ov_test_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

ov_ccache_dir=${CCACHE_DIR:-}
if [ -z "$ov_ccache_dir" ] && command -v ccache > /dev/null; then
  ov_ccache_dir=$(ccache -k cache_dir 2> /dev/null || true)
fi
ov_ccache_config=${CCACHE_CONFIGPATH:-}
if [ -z "$ov_ccache_config" ]; then
  for candidate in "${XDG_CONFIG_HOME:-$HOME/.config}/ccache/ccache.conf" "$HOME/.ccache/ccache.conf"; do
    if [ -f "$candidate" ]; then
      ov_ccache_config=$candidate
      break
    fi
  done
fi

ov_test_env() {
  local home status=0
  home=$(mktemp -d "${TMPDIR:-/tmp}/ov-test-home.XXXXXX") || return 1
  mkdir -p "$home/.config" "$home/.local/share" "$home/.local/state" "$home/.cache" "$home/runtime"
  chmod 700 "$home/runtime"
  env -u LANGUAGE -u FONTCONFIG_PATH -u QT_QPA_PLATFORMTHEME -u QT_STYLE_OVERRIDE -u QT_PLUGIN_PATH \
    -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_AUTO_SCREEN_SCALE_FACTOR \
    -u QT_ENABLE_HIGHDPI_SCALING -u QT_FONT_DPI \
    FONTCONFIG_FILE="$ov_test_root/scripts/fonts.conf" LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=UTC \
    HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_DATA_HOME="$home/.local/share" XDG_STATE_HOME="$home/.local/state" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime" \
    XDG_CONFIG_DIRS=/etc/xdg XDG_DATA_DIRS=/usr/local/share:/usr/share \
    ${ov_ccache_dir:+CCACHE_DIR="$ov_ccache_dir"} ${ov_ccache_config:+CCACHE_CONFIGPATH="$ov_ccache_config"} \
    "$@" || status=$?
  rm -rf "$home"
  return "$status"
}

# ov_with_display <command>...: the command with an X server of its own (scripts/display.sh).
. "$ov_test_root/scripts/display.sh"
