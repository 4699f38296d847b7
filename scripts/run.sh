#!/usr/bin/env bash
# Builds everything, starts a content server on 127.0.0.1 for one author, and runs Content
# Workbench against it on the stage servers ("USE_DEVELOP"). Arguments are passed to the program.
#
# The server keeps its elements under "${XDG_DATA_HOME:-~/.local/share}/Talvessa/ContentServer"
# (a sample scenario on the first start), listens on a free port, and accepts the user
# "${TVS_USER:-author}" with the password "$TVS_PASSWORD" when it is set, otherwise one made for
# this run, which is printed below (a password of your own is not). The "config.ini" beside
# the program is written to point at it; a "config.ini" of your own (one without the first line
# this script writes) is left alone and the program runs against the servers it names instead.
# Closing the program's main window stops the server (exit code 0); cancelling the login ends
# it with exit code 2.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/build.sh"
build=${OV_BUILD_DIR:-$root/build}
bin="$build/bin"
program="$bin/ContentWorkbench"
server_program="$bin/TvsContentServer"
config="$bin/config.ini"
style="$root/LearningContent/ContentWorkbench/Resources/Style"
marker="; Written by scripts/run.sh for its local content server."

# Qt keeps its per-session files in the session's runtime folder and warns at the start when the
# shell has none (no login session, as over some remote shells): the program then gets a private
# one for this run, removed when it ends.
runtime=
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime=$(mktemp -d)
  export XDG_RUNTIME_DIR="$runtime"
fi
remove_runtime() {
  if [ -n "$runtime" ]; then
    rm -rf "$runtime"
  fi
}

if [ -f "$config" ] && [ "$(head -n 1 "$config")" != "$marker" ]; then
  echo "Using the servers named in $config."
  if [ ! -x "$program" ]; then
    echo "ContentWorkbench is not built yet; the libraries are in $build/lib." >&2
    exit 1
  fi
  trap remove_runtime EXIT
  status=0
  "$program" "$@" || status=$?
  exit "$status"
fi

data="${XDG_DATA_HOME:-$HOME/.local/share}/Talvessa/ContentServer"
user="${TVS_USER:-author}"
password="${TVS_PASSWORD:-$(head -c 18 /dev/urandom | base64 | tr -d '/+=')}"
log=$(mktemp)
server_pid=
stop_server() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill "$server_pid"
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -f "$log"
  remove_runtime
}
trap stop_server EXIT
trap 'exit 130' INT TERM

TVS_CONTENT_SERVER_USER="$user" TVS_CONTENT_SERVER_PASSWORD="$password" \
  "$server_program" --data "$data" --port 0 > "$log" 2>&1 &
server_pid=$!
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's|^Listening on http://127\.0\.0\.1:\([0-9]*\)$|\1|p' "$log")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  cat "$log" >&2
  echo "The content server did not start." >&2
  exit 1
fi
base="http://127.0.0.1:$port"

cat > "$config" <<INI
$marker
[CWB]
LanguageFilesFolder=$bin/Translations/
UserConfig=%APPDATA%/Talvessa/user.ini
StyleParamsFile=$style/ContentWorkbench.koa
StyleParamsDefaultFolder=$style
QssTemplateFile=$style/ContentWorkbench.qss
QssGeneratedFile=%APPDATA%/Talvessa/Style/ContentWorkbench.qss

[StageOpenAPI]
OpenApiLMServer=$base/lm
OpenApiLAServer=$base/la
OpenApiLGServer=$base/lg
OpenApiSLAServer=$base/sla
OpenApiAuthServer=$base/auth/login
INI

echo "Content server: $base (data in $data)"
echo "User name: $user"
if [ -n "${TVS_PASSWORD:-}" ]; then
  echo "Password:  the one in TVS_PASSWORD"
else
  echo "Password:  $password"
fi
# The program needs none of the account's settings: the password stays out of its environment.
unset TVS_PASSWORD

if [ ! -x "$program" ]; then
  echo "ContentWorkbench is not built yet; the content server runs until Ctrl-C."
  wait "$server_pid" || true
  exit 0
fi
# Without arguments the program opens the sample learning graph (the workspace only starts new
# elements); a "TalvessaCWB:/?editor=...&id=..." argument of your own opens another element.
if [ "$#" -eq 0 ]; then
  set -- "TalvessaCWB:/?editor=LG&id=5a0000000000000000000001"
fi
status=0
"$program" USE_DEVELOP "$@" || status=$?
exit "$status"
