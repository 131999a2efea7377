#!/usr/bin/env bash
# Checks that every C++ file of the tree follows .clang-format; on failure names the files and
# prints the command that formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
clang-format --version >/dev/null
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.hpp')
else
  mapfile -t files < <(find app bench engine game platform tests -name '*.cpp' -o -name '*.hpp' | sort)
fi
# One clang-format for all; each file that differs is named in its complaints.
mapfile -t unformatted < <(clang-format --dry-run --Werror "${files[@]}" 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#unformatted[@]} -eq 0 ]; then
  echo "${#files[@]} files formatted"
  exit 0
fi
echo "${#unformatted[@]} of ${#files[@]} C++ files do not follow .clang-format: ${unformatted[*]}" >&2
echo "format them with: clang-format -i ${unformatted[*]}" >&2
exit 1
