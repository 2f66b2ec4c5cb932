#!/bin/bash
# Installs the Debian packages that building, running and testing need; skips what is present.
# Everything comes from Debian's archive: nothing is downloaded from anywhere else.
set -euo pipefail
packages=(
  build-essential cmake ninja-build googletest python3 file
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools binutils-mingw-w64
  libz-mingw-w64-dev zlib1g-dev
  wine wine64 xvfb xauth x11-utils imagemagick fonts-wqy-microhei locales
  openbox icewm fluxbox xdotool  # the desktop tests on screens that a window manager manages, with the X pointer
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils  # a screen of two monitors (Xorg dummy driver, xrandr)
  ffmpeg libgif-dev librsvg2-bin libpng-dev
  gstreamer1.0-libav gstreamer1.0-plugins-bad  # Wine's H.264 decoder transform runs on them
  qemu-user gcc-multilib g++-multilib nasm
  nginx-light microsocks tinyproxy dante-server curl
  clang libclang-rt-14-dev
  python3-html5lib libgumbo-dev  # the browser stand-in's oracle and benchmark
  libxml2-dev  # the configuration reader's benchmark
  openssl osslsigncode  # the update tests sign their packages
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages (run as root to install): ${missing[*]}" >&2
  exit 1
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
