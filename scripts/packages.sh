# Sourced by the project's commands: makes sure the Debian packages they need
# are there, installing them when run as root.
# usage: need_packages PACKAGE...
need_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null || {
            echo "apt-get could not install: ${missing[*]}" >&2
            return 1
        }
    else
        echo "Some packages are missing. Run this once, then try again:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
}

# What the tools-only build takes (the tools-only preset): TOPICPOP.COM, the
# tools and their manual pages.
tools_packages=(g++ g++-multilib binutils cmake make libncurses-dev)
# What building TOPICPOP.COM with its host tests and the CPU-emulator PC takes.
build_packages=("${tools_packages[@]}" pkg-config googletest libgtest-dev libunicorn-dev python3)
# What running it in DOSBox takes, with a display of its own for the tests.
dosbox_packages=(dosbox xvfb xdotool)
# What running it on the FreeDOS kernel takes: QEMU with SeaBIOS, and mtools
# to fill its disk images.
freedos_packages=(qemu-system-x86 mtools)
# What running it in DOSBox-X under Node takes; npm comes with some Node
# packages and is a package of its own in Debian's.
dosboxx_packages=(nodejs)
# What the sanitized second build of the host code and the fuzzers take:
# the distribution's default clang and its sanitizer runtimes.
fuzz_packages=(clang libclang-rt-dev)
# What the tools' tests take: a real terminal to drive the previewer in;
# the reference Markdown reader the builder is measured against; and strace
# to stop a build, or fail it, at each step that changes a file.
tool_test_packages=(tmux cmark-gfm strace)
# What packing the DOS release and checking the install's manual pages take.
release_packages=(zip man-db groff-base)
# What taking the documentation's picture of DOSBox takes.
picture_packages=(imagemagick)
