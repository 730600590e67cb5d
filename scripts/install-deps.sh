#!/usr/bin/env bash
# Installs every package the build, the tests and the tools need. Idempotent and non-interactive.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config git
    qtbase5-dev qttools5-dev qttools5-dev-tools libqt5serialport5-dev libqt5svg5-dev
    libopencv-dev libspdlog-dev libfmt-dev liblog4cpp5-dev libtinyxml2-dev libsimpleini-dev
    libssh2-1-dev libpugixml-dev libjsoncpp-dev libaravis-dev libglib2.0-dev libxml2-dev libusb-1.0-0-dev aravis-tools aravis-tools-cli
    libgtest-dev libgmock-dev libbenchmark-dev libzint-dev libzxing-dev libzip-dev libcurl4-openssl-dev
    iproute2 openssh-server openssh-client socat curl xvfb procps util-linux
    xauth fonts-noto-cjk dbus-daemon libcrypt-dev
    libssl-dev python3-pyftpdlib fonts-liberation2 fonts-dejavu-core locales
    nftables libsystemd-dev
    dpkg-dev file desktop-file-utils debootstrap
    clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
