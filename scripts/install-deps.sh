#!/usr/bin/env bash
# Installs the Debian packages the project needs, and only those that are missing.
# Safe to run again: when everything is present it downloads nothing.
set -euo pipefail

packages=(
  # build tools
  cmake ninja-build g++ ccache pkg-config binutils
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth plastimatch time
  python3 python3-numpy python3-scipy python3-nibabel python-is-python3
  # the XNAT tests: a peer client that checks the stand-in server; curl and unzip, the peers of
  # the XNAT benchmarks
  python3-pyxnat curl unzip
  # dcm2niix, the peer of the DICOM series benchmarks
  dcm2niix
  # pydicom (with GDCM's Python binding for JPEG and JPEG 2000), the independent reading the DICOM
  # reader's tests compare with
  python3-pydicom python3-gdcm
  # libraries
  libinsighttoolkit5-dev libvtk9-dev libvtk9-qt-dev zlib1g-dev
  # the mesh file check: expat for the XML of VTK's XML mesh files (read as VTK reads it), LZ4 and
  # xz for their compressed blocks
  libexpat1-dev liblz4-dev liblzma-dev
  qtbase5-dev qtbase5-dev-tools qttools5-dev libqt5svg5-dev qtwebengine5-dev libqwt-qt5-dev
  libpoco-dev libsuitesparse-dev libtclap-dev
  # an optimised BLAS for CHOLMOD's supernodal factorisation (the reference BLAS is ~6x slower)
  libopenblas0-pthread
  libboost-log-dev libboost-thread-dev libboost-system-dev libboost-filesystem-dev
  libboost-date-time-dev libboost-dev
  # the credential store (QtKeychain) and, for its tests, a real Secret Service on a private
  # D-Bus session (Testing/SecretService/with-secret-service.sh)
  qtkeychain-qt5-dev gnome-keyring dbus-daemon libglib2.0-bin libsecret-tools
  # screenshots of the workbench under Xvfb (import; xdotool clicks)
  imagemagick xdotool
  # silences CMake's warnings about ITK's gdcm tools
  libgdcm-tools
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$package")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
