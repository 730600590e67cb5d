#!/bin/sh
# Streams Mono8 frames from aravis's fake camera (1024 x 1024, AcquisitionFrameRate 1000) and from the virtual reader
# (highest rate without link pacing, 1024 x 1024 and 2592 x 1944, 1400- and 8000-byte packets on loopback, none or 1
# packet in 100 lost on the way at the highest rate, 5 in 100 lost at 100 frames/s) into gvsp_receive, through the
# engine's own socket and through the packet ring driver, and into Debian's own receiver arv-camera-test-0.8, in its
# ordinary-socket and its packet-socket mode. One row per run, with the 1-minute load average of the machine when
# the run began (other work on the machine shows in every figure). Run it inside a network namespace, as root (the
# ring and Debian's packet-socket mode need packet sockets):
#
#   tests/support/netns-run.sh -- bench/gvsp_receive/compare.sh build/default/bin [seconds] [NAME=BIN ...]
#
# Each NAME=BIN names another build's bin folder (one that holds gvsp_receive, say of an older commit, made with
# bench/gvsp_receive/build-at.sh): its ring runs right after this build's, in the same rows, labelled with NAME.
# RING_ONLY=1 leaves out the socket backend, aravis's fake camera and arv-camera-test.
set -u
bin=${1:?usage: compare.sh <bin folder> [seconds] [NAME=BIN ...]}
seconds=${2:-5}
shift
[ $# -gt 0 ] && shift
others="$*"
ring_only=${RING_ONLY:-0}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

load() {
    cut -d' ' -f1 /proc/loadavg
}

# One gvsp_receive run per backend, then the ring of each other build.
ours() {
    backends="socket ring"
    [ "$ring_only" = 1 ] && backends=ring
    for backend in $backends; do
        printf "load %5s  " "$(load)"
        "$bin/gvsp_receive" --seconds "$seconds" --backend "$backend" --label "gvsp_receive $backend" "$@"
    done
    for other in $others; do
        printf "load %5s  " "$(load)"
        LD_LIBRARY_PATH="${other#*=}" "${other#*=}/gvsp_receive" --seconds "$seconds" --backend ring --label "gvsp_receive ring ${other%%=*}" "$@"
    done
}

# One arv-camera-test run: its per-second rates averaged, its counters, and the CPU time GNU time measured.
arv_row() {
    label=$1
    shift
    printf "load %5s  " "$(load)"
    /usr/bin/time -f "%U %S" -o "$tmp/time" timeout -s INT $((seconds + 1)) arv-camera-test-0.8 "$@" \
        > "$tmp/out" 2>&1
    awk -v label="$label" -v cpu="$(cat "$tmp/time" | tail -1)" '
        / frames\/s / { fps += $1; mib += $4; n++ }
        /^n_completed_buffers/ { done = $3 }
        /^n_failures/ { failed = $3 }
        /^n_missing_frames/ { gone = $3 }
        /^n_missing_packets/ { missing = $3 }
        /^n_resent_packets/ { resent = $3 }
        END {
            split(cpu, t, " ")
            total = t[1] + t[2]
            printf "%-28s %8.1f frames/s %8.1f MiB/s  lost frames %6d (incomplete %d)  missing packets %8d  resent %8d  CPU %.3f s/1000 frames  [%d frames, %.2f CPU s, user %.2f]\n",
                label, n ? fps / n : 0, n ? mib / n : 0, failed + gone, failed, missing, resent,
                done ? total / done * 1000 : 0, done, total, t[1]
        }' "$tmp/out"
}

theirs() {
    [ "$ring_only" = 1 ] && return
    arv_row "arv-camera-test socket" "$@" --no-packet-socket
    arv_row "arv-camera-test packet" "$@"
}

# The virtual reader streaming until it is stopped: width, height, frames/s, packets lost per thousand.
reader() {
    "$bin/vykreadersim" --interface 127.0.0.2 --width "$1" --height "$2" --fps "$3" --link-mbps 0 --no-chunks \
        --no-reader-discovery --loss "$4" > "$tmp/reader.log" 2>&1 &
    sender=$!
    sleep 1
}

stop_sender() {
    kill "$sender"
    wait "$sender" 2>/dev/null
}

uptime
if [ "$ring_only" != 1 ]; then
    echo "--- aravis fake camera, AcquisitionFrameRate 1000, 1024 x 1024 Mono8, 1400-byte packets"
    arv-fake-gv-camera-0.8 -i 127.0.0.1 > "$tmp/camera.log" 2>&1 &
    sender=$!
    sleep 1
    ours --camera 127.0.0.1 --fps 1000 --packet-size 1400
    theirs -f 1000 -w 1024 -h 1024 -i 1400
    stop_sender
fi

for image in 1024x1024 2592x1944; do
    width=${image%x*}
    height=${image#*x}
    for size in 1400 8000; do
        for loss in 0 10; do
            lost="none lost"
            [ "$loss" = 10 ] && lost="1 packet in 100 lost on the way (resend)"
            echo "--- virtual reader, highest rate (no link pacing), $width x $height Mono8, $size-byte packets, $lost"
            reader "$width" "$height" 10000 "$loss"
            ours --camera 127.0.0.2 --fps 10000 --packet-size "$size"
            theirs -f 10000 -i "$size"
            stop_sender
        done
    done
done

echo "--- virtual reader, 100 frames/s, 5 packets in 100 lost on the way (resend), 1024 x 1024 Mono8, 1400-byte packets"
reader 1024 1024 100 50
ours --camera 127.0.0.2 --fps 100 --packet-size 1400
theirs -f 100 -i 1400
stop_sender
