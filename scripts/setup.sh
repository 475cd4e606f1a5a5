#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when any is missing, and
# configures the build folder given as $1 with the remaining arguments passed to CMake. With --run
# first, only what building and running the program need (./run.sh): the tests' own packages are
# left out.
set -euo pipefail

# Building and running the program.
build_packages=(
    cmake ninja-build ccache g++ pkg-config python3
    # links the instrumented test programs in a third of the default linker's CPU time or less
    mold
    # qt6-tools-dev: Qt's Linguist tools, and Qt UiTools and Help, which the layering check's own tests
    # plant as modules built on Qt Widgets
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools
    qt6-l10n-tools qt6-translations-l10n libgl-dev
    zlib1g-dev libjpeg62-turbo-dev libminizip-dev libmd-dev libboost-dev
    libxcb1-dev
    # the credential store of the publishing dialogs
    libsecret-1-dev
    # PostScript names of font faces
    libfontconfig-dev
    # the OpenGL views' text font (metric-compatible with the one they were designed with)
    fonts-liberation2
    # Qt's X11 platform loads it for the cursors of the desktop's theme
    libxcursor1
)
# What the tests, the benchmarks and the checks add.
test_packages=(
    # the build-cost measure and the benchmarks' peers run under /usr/bin/time
    time
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth libgl1-mesa-dri
    # the window manager whose frames the first window's placement is tested with
    openbox
    # a font with Japanese glyphs, for the screenshots of the interface in Japanese
    fonts-noto-cjk
    # the formatting check of the project's own sources
    clang-format
    # oracles and reference data for the tests only
    liblcms2-dev icc-profiles-free colord-data libimage-exiftool-perl
    libjpeg-turbo-progs jpeginfo imagemagick libpng-dev pngcheck libtiff-dev libtiff-tools
    # a private message bus for the display-profile tests' stand-in colour manager
    dbus-daemon
    # the skin tests build their archives with it
    zip
    # the selection-outline tests compare their contours with OpenCV's
    python3-opencv
    # the camera raw tests write their files with numpy and tifffile and compare with exiftool, djpeg,
    # exiv2, libraw's tools and dcraw
    python3-numpy python3-tifffile exiv2 libraw-bin dcraw
    # the raw development's Lab conversion is compared with scikit-image's
    python3-skimage
    # the BMP tests compare with Pillow's reading and writing
    python3-pil
    # the preset files are checked with xmllint
    libxml2-utils
    # the layered formats' channel and tile codecs are compared with psd-tools, Python's zlib and scipy
    python3-psd-tools python3-scipy
    # the layered conversions read files that GIMP itself writes (run headless, gimp -i -b)
    gimp
    # the publishing tests: a real Secret Service on a private bus, and oauthlib's request signatures
    gnome-keyring libsecret-tools python3-oauthlib
    # the adjustments' invert is compared with vips
    libvips-tools
    # the generated layers: shape coverage against pycairo, path areas against shapely, text laid
    # out with known fonts; cairo is the shapes benchmark's peer
    python3-cairo python3-shapely fonts-dejavu-core libcairo2-dev
    # the colour adjustments' conversions through sRGB and the colour overlay's CMYK and Lab fills
    # are compared with lcms2's transicc
    liblcms2-utils
    # the print tests read their PDF files back with poppler and print through a local CUPS queue
    poppler-utils cups printer-driver-cups-pdf
    # the saves are tried on a real FUSE file system: bindfs mounts, fusermount unmounts
    bindfs fuse3
)
packages=("${build_packages[@]}")
if [ "${1:-}" = "--run" ]; then
    shift
else
    packages+=("${test_packages[@]}")
fi
# A caller that needs more (the benchmark check: its peer libraries) names them in NUVRA_SETUP_PACKAGES.
read -r -a extra_packages <<<"${NUVRA_SETUP_PACKAGES:-}"
packages+=("${extra_packages[@]}")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# ccache keeps its cache in the user's cache folder; precompiled headers need these allowances.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
# Paths inside the checkout are hashed relative to the build folder, and the build folder's own path
# not at all, so that another clone of the tree (CI's, say) finds the objects that this one left.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

builddir="$1"
shift
if [ ! -f "$builddir/build.ninja" ]; then
    cmake -S . -B "$builddir" -G Ninja "$@"
fi
