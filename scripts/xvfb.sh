# Sourced by the scripts that need an X server: start_xvfb starts a virtual
# one on a free display number and exports DISPLAY (false when none can be
# started); stop_xvfb stops it again. Set the EXIT trap to stop_xvfb. The screen is
# large enough for the editors at 200 %.
xvfb_pid=""
stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
}
start_xvfb() {
    command -v Xvfb >/dev/null || return 1
    local number_file
    number_file=$(mktemp)
    # -displayfd: the server picks a free display number and writes it once it is ready.
    Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp -noreset 3>"$number_file" 2>"$number_file.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$number_file" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    local number
    number=$(head -n 1 "$number_file" 2>/dev/null || true)
    rm -f "$number_file" "$number_file.log"
    if [ -z "$number" ]; then
        stop_xvfb
        return 1
    fi
    export DISPLAY=":$number"
}
