#!/bin/sh
# Streams 1024 x 1024 Mono8 frames in 1400-byte packets from aravis's fake camera (AcquisitionFrameRate 1000) and
# from the virtual reader (highest rate, no link pacing) into gvsp_receive and into Debian's own receiver
# arv-camera-test-0.8, in its ordinary-socket and its packet-socket mode, and prints one row per run.
# Run it inside a network namespace:
#
#   tests/support/netns-run.sh -- bench/gvsp_receive/compare.sh build/default/bin [seconds]
set -u
bin=${1:?usage: compare.sh <bin folder> [seconds]}
seconds=${2:-5}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# One arv-camera-test run: its per-second rates averaged, its counters, and the CPU time GNU time measured.
arv_row() {
    label=$1
    shift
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

uptime
echo "--- aravis fake camera, AcquisitionFrameRate 1000, 1024 x 1024 Mono8, 1400-byte packets"
arv-fake-gv-camera-0.8 -i 127.0.0.1 > "$tmp/camera.log" 2>&1 &
camera=$!
sleep 1
"$bin/gvsp_receive" --camera 127.0.0.1 --seconds "$seconds" --fps 1000 --packet-size 1400 --label "gvsp_receive"
arv_row "arv-camera-test socket" -f 1000 -w 1024 -h 1024 -i 1400 --no-packet-socket
arv_row "arv-camera-test packet" -f 1000 -w 1024 -h 1024 -i 1400
kill "$camera"
wait "$camera" 2>/dev/null

echo "--- virtual reader, highest rate (no link pacing), 1024 x 1024 Mono8, 1400-byte packets"
"$bin/vykreadersim" --interface 127.0.0.2 --width 1024 --height 1024 --fps 10000 --link-mbps 0 --no-chunks \
    --no-reader-discovery > "$tmp/reader.log" 2>&1 &
reader=$!
sleep 1
"$bin/gvsp_receive" --camera 127.0.0.2 --seconds "$seconds" --fps 10000 --packet-size 1400 --label "gvsp_receive"
arv_row "arv-camera-test socket" -f 10000 -i 1400 --no-packet-socket
arv_row "arv-camera-test packet" -f 10000 -i 1400
kill "$reader"
wait "$reader" 2>/dev/null

echo "--- virtual reader, highest rate, 1 packet in 100 lost on the way (resend), 1024 x 1024 Mono8, 1400-byte packets"
"$bin/vykreadersim" --interface 127.0.0.2 --width 1024 --height 1024 --fps 10000 --link-mbps 0 --no-chunks \
    --no-reader-discovery --loss 10 > "$tmp/reader.log" 2>&1 &
reader=$!
sleep 1
"$bin/gvsp_receive" --camera 127.0.0.2 --seconds "$seconds" --fps 10000 --packet-size 1400 --label "gvsp_receive"
arv_row "arv-camera-test socket" -f 10000 -i 1400 --no-packet-socket
arv_row "arv-camera-test packet" -f 10000 -i 1400
kill "$reader"
wait "$reader" 2>/dev/null
