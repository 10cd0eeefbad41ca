# SPDX-FileCopyrightText: 2026 The Zerofold developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared by the scripts: the packages a build needs and the build itself.
BUILD_PACKAGES=(g++ cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-l10n-tools libgl-dev
                fonts-liberation2 fonts-dejavu-core)
# Only the tests need these: the desktop validators, the .deb build
# (dpkg-shlibdeps and file), groff for the man pages, Qt's own German
# texts (its dialogs' buttons), which the window loads beside ours, and
# bash-completion to try zerofold-cli's completion.
TEST_PACKAGES=(desktop-file-utils appstream dpkg-dev file groff-base qt6-translations-l10n bash-completion)
# The Debian packages' build and checks: dpkg-buildpackage wants
# build-essential besides debian/control's Build-Depends.
TEST_PACKAGES+=(build-essential debhelper lintian reuse binutils)
# Undo and renaming in place on a real exFAT image through FUSE; a failed
# sync shown by strace's fault injection.
TEST_PACKAGES+=(exfat-fuse exfatprogs strace)
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ZEROFOLD_BUILD_DIR:-$ROOT/build}"
# The targets zerofold_build builds; empty builds everything.
BUILD_TARGETS=()

zerofold_build() {
  "$ROOT/scripts/ensure-packages.sh" "${BUILD_PACKAGES[@]}" "$@"
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD_DIR" ${BUILD_TARGETS[@]:+--target "${BUILD_TARGETS[@]}"}
}
