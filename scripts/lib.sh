# shellcheck shell=bash
# Shared by scripts/run and scripts/test: installing what is missing, configuring, building.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# install_missing [web|test]: installs the Debian packages of scripts/packages.txt that are not
# installed yet; those marked "web" or "test" only when asked for ("test" takes every line).
install_missing() {
    local wanted missing=()
    wanted=$(grep -v -E '^\s*(#|$)' "$root/scripts/packages.txt" |
        awk -v kind="${1:-}" 'kind == "test" || $2 == "" || $2 == kind {print $1}')
    for package in $wanted; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# install_npm_packages: the npm packages of tests/web/package-lock.json (the page's tests in
# Chromium, Firefox ESR and WebKitGTK), with npm ci, when they are missing or not those of the lock.
install_npm_packages() {
    local dir="$root/tests/web"
    cmp -s "$dir/package-lock.json" "$dir/node_modules/.quiborant-package-lock.json" && return 0
    if ! command -v npm >/dev/null; then
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends npm
    fi
    echo "Installing the npm packages of tests/web (npm ci)"
    # No package's install script runs: none is needed, and none may download a browser.
    (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund)
    cp "$dir/package-lock.json" "$dir/node_modules/.quiborant-package-lock.json"
}

# configure DIR [cmake options...]: quiet when it goes well, the whole output when it fails.
configure() {
    local dir=$1 log
    shift
    log=$(mktemp)
    if ! cmake -S "$root" -B "$dir" -G Ninja "$@" >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "Configuring $dir failed (the output is above)." >&2
        return 1
    fi
    rm -f "$log"
}

# configure_and_build DIR [cmake options...]: every target.
configure_and_build() {
    local dir=$1
    configure "$@"
    cmake --build "$dir" --parallel "$(nproc)"
}

# configure_and_build_web DIR [cmake options...]: the web edition, with Debian's Emscripten.
configure_and_build_web() {
    local dir=$1 log
    shift
    log=$(mktemp)
    if ! emcmake cmake -S "$root" -B "$dir" -G Ninja "$@" >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "Configuring $dir failed (the output is above)." >&2
        return 1
    fi
    rm -f "$log"
    cmake --build "$dir" --parallel "$(nproc)"
}
