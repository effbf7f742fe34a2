#!/usr/bin/env bash
# What the soccer server leaves in the folder it runs in (its logs, and its settings in a folder
# named "~") stays out of git status, in the README's match/ folder and in the repository root.
# Skipped (status 77) where the source folder is no git work tree or cannot be written.
#   check_gitignore_server_files.sh SOURCE_DIR
set -euo pipefail
src=$1
command -v git >/dev/null && [ -w "$src" ] &&
  [ "$(git -C "$src" rev-parse --is-inside-work-tree 2>/dev/null)" = true ] || exit 77

# One run at a time on a source folder (two build folders' suites may share it).
exec 9<"$0"
flock 9 2>/dev/null || true

# Only what this run made is removed, in reverse order; folders only when empty. A path that is
# there already (a real server's file) is left alone, and checked all the same.
created=()
cleanup() {
  local i
  for ((i = ${#created[@]} - 1; i >= 0; i--)); do
    if [ -d "${created[i]}" ]; then rmdir -- "${created[i]}" 2>/dev/null || true
    else rm -f -- "${created[i]}"; fi
  done
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
make_dir() {
  if mkdir -- "$src/$1" 2>/dev/null; then created+=("$src/$1"); fi
  [ -d "$src/$1" ]
}
make_file() {
  if (set -C; : >"$src/$1") 2>/dev/null; then created+=("$src/$1"); fi
  [ -f "$src/$1" ]
}

paths=()
for dir in "" match/; do
  [ -z "$dir" ] || make_dir "${dir%/}"
  make_dir "${dir}~"
  make_dir "${dir}~/.rcssserver"
  # The logs while the server runs (and after a SIGKILL), then as named when it ends.
  for name in incomplete 20261217221208-Orcas_0-vs-Herons_0 20261217221403-null-vs-null; do
    paths+=("${dir}$name.rcg" "${dir}$name.rcl")
  done
  for conf in server player CSVSaver; do
    paths+=("${dir}~/.rcssserver/$conf.conf")
  done
done
for path in "${paths[@]}"; do
  make_file "$path"
done

listed=$(git -C "$src" --no-optional-locks status --porcelain --untracked-files=all -- "${paths[@]}")
if [ -n "$listed" ]; then
  echo "git status lists what the soccer server leaves:" >&2
  echo "$listed" >&2
  exit 1
fi
