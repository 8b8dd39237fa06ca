#!/bin/sh
# Installs the Debian packages Textmill needs, in two sets:
#   sh scripts/install-deps.sh run    building and running the programs (make run)
#   sh scripts/install-deps.sh        the above plus the tests, sanitizers, benchmarks,
#                                     fuzzing, packaging checks and screenshots (make test)
# Idempotent: asks apt only for what is missing. As root it runs apt-get itself;
# otherwise it prints the line to run.
set -e

RUN="cmake ninja-build g++ make pkg-config qt6-base-dev"
TEST="clang libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth fonts-dejavu-core \
clang-format time bc dpkg-dev file desktop-file-utils appstream bash-completion"

case "${1:-test}" in
  run) PACKAGES="$RUN" ;;
  test) PACKAGES="$RUN $TEST" ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" = "0" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
else
  echo "Missing packages. Run as root:"
  echo "  apt-get install -y$missing"
  exit 1
fi
