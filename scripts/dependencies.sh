#!/usr/bin/env bash
# Installs the Debian packages that optional parts of the build need, those
# that are missing, when run as root where apt-get is; elsewhere it names
# what is missing and exits 0, and the build leaves those parts out.
#
#   bash scripts/dependencies.sh [PART...]
#
# Without PART, every part. Each part is a list of packages below, and a
# new part is one more list and its name in `parts`.
set -euo pipefail

# The Python package tabcompilers (python/): pybind11 and Python's headers;
# mypy for the test of its types (stubtest).
python_packages=(pybind11-dev python3-dev python3-mypy)
# The web page (web/): Emscripten for its build, Chromium, its driver and
# Selenium for Debian's python3 for its browser test (tests/web/), and npm,
# which installs the test's axe-core (npm ci in tests/web).
web_packages=(emscripten chromium chromium-driver python3-selenium npm)
# The Debian package's check by lintian (tests/install/package.sh).
package_packages=(lintian)
# The test that the character classes of common/text/unicode_tables.h are
# what scripts/unicode_tables.py makes of the Unicode Character Database.
unicode_packages=(unicode-data)
# The language server (lsp/): nlohmann's JSON for its build; Neovim, and
# Emacs with eglot, for the tests through editors' own clients.
editor_packages=(nlohmann-json3-dev neovim emacs-nox elpa-eglot)

parts=(python web package unicode editor)

# Packages whose command is all the build needs: where the command is on
# the PATH already (npm comes with NodeSource's nodejs, which conflicts with
# Debian's npm package), the package is not asked for.
declare -A commands=([npm]=npm)

# missing PACKAGE...: prints those of PACKAGE... that dpkg has not installed,
# less those whose command (above) is on the PATH.
missing() {
  local package
  for package in "$@"; do
    if [[ -n ${commands[$package]:-} ]] && command -v "${commands[$package]}" >/dev/null; then
      continue
    fi
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$package"
    fi
  done
}

usage() {
  echo "usage: $0 [PART...]   (parts: ${parts[*]})" >&2
  exit 2
}

wanted=("$@")
[[ ${#wanted[@]} -gt 0 ]] || wanted=("${parts[@]}")
needed=()
declare -A needed_by_part=()
for part in "${wanted[@]}"; do
  [[ " ${parts[*]} " == *" $part "* ]] || usage
  declare -n list="${part}_packages"
  if ! command -v dpkg-query >/dev/null; then
    echo "dependencies: no dpkg to ask; $part needs the Debian packages ${list[*]}"
    unset -n list
    continue
  fi
  mapfile -t absent < <(missing "${list[@]}")
  unset -n list
  if [[ ${#absent[@]} -eq 0 ]]; then
    echo "dependencies: $part: all installed"
  else
    needed+=("${absent[@]}")
    needed_by_part[$part]="${absent[*]}"
    echo "dependencies: $part: missing ${absent[*]}"
  fi
done

[[ ${#needed[@]} -gt 0 ]] || exit 0
if [[ $(id -u) -ne 0 ]] || ! command -v apt-get >/dev/null; then
  echo "dependencies: not root with apt-get; install them with: apt-get install ${needed[*]}"
  echo "dependencies: until then the build leaves out the parts that need them"
  exit 0
fi
export DEBIAN_FRONTEND=noninteractive
if ! apt-get update -qq; then
  echo "dependencies: apt-get could not update its lists; the build leaves out the parts that need ${needed[*]}"
  exit 0
fi
# Part by part, so that a package that cannot be installed leaves out its
# own part only.
for part in "${wanted[@]}"; do
  [[ -n ${needed_by_part[$part]:-} ]] || continue
  read -r -a packages <<<"${needed_by_part[$part]}"
  if apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null; then
    echo "dependencies: $part: installed ${packages[*]}"
  else
    echo "dependencies: $part: apt-get could not install ${packages[*]}; the build leaves out what needs them"
  fi
done
exit 0
