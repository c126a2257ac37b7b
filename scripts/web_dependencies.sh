#!/usr/bin/env bash
# Installs what the web page's build and test need, from Debian's packages,
# where it is missing: Emscripten (em++, emcmake) for the page, Chromium, its
# driver and Selenium for Python for the browser test (tests/web/).
#
#   bash scripts/web_dependencies.sh          # installs what is missing
#   source scripts/web_dependencies.sh; web_packages_missing
#
# Run it as root (CI is); it says what it would install otherwise.
set -euo pipefail

# The Debian packages, with a command or module each one brings.
web_packages=(
  "emscripten:command:emcc"
  "chromium:command:chromium"
  "chromium-driver:command:chromedriver"
  "python3-selenium:python:selenium"
)

# Prints the packages of the list above whose command or module is missing.
web_packages_missing() {
  local entry package kind name
  for entry in "${web_packages[@]}"; do
    IFS=: read -r package kind name <<<"$entry"
    case "$kind" in
      command) command -v "$name" >/dev/null 2>&1 || echo "$package" ;;
      # Debian's own Python: the test runs under /usr/bin/python3.
      python) /usr/bin/python3 -c "import $name" >/dev/null 2>&1 || echo "$package" ;;
    esac
  done
}

web_dependencies_install() {
  local missing
  missing=$(web_packages_missing | tr '\n' ' ')
  if [ -z "${missing// /}" ]; then
    echo "web dependencies: all installed"
    return 0
  fi
  if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
    echo "web dependencies: missing $missing; install them as root with apt-get" >&2
    return 1
  fi
  echo "web dependencies: installing $missing"
  apt-get update -qq
  # shellcheck disable=SC2086  # one word per package
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  web_dependencies_install
fi
