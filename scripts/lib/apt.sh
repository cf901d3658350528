# shellcheck shell=bash
# Installs the Debian packages named that are not installed yet. Sourced.
# Other installers may hold the lock for a while.
ensure_packages() {
  local needed=() package
  for package in "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || needed+=("$package")
  done
  [ ${#needed[@]} -gt 0 ] || return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends "${needed[@]}"
}
