# Installs the Debian packages named in "$@" that are missing: with apt-get when
# run as root, otherwise it prints the one command to run and fails.
# Sourced by ./play and ./test.
install_missing() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
    echo "Installing ${missing[*]} ..."
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# What building the game needs.
GAME_PACKAGES=(g++ make cmake pkg-config liballegro4-dev libvorbis-dev libx11-dev libenet-dev libnatpmp-dev libminiupnpc-dev)
