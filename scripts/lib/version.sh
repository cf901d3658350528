# shellcheck shell=bash
# The project's version, as project(... VERSION ...) in CMakeLists.txt gives
# it. Sourced; run from the top of the checkout.
project_version() {
  sed -n 's/^project(kadotag VERSION \([^ )]*\).*/\1/p' CMakeLists.txt
}
