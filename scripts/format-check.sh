#!/usr/bin/env bash
# Checks that every C++ source of the project is formatted by the repository's .clang-format.
# To format: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "format-check.sh: every source is formatted"
