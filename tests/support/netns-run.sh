#!/bin/sh
# Runs a command inside a private network namespace: loopback up, optional veth pairs, nothing reaches the
# host's interfaces. Exits 77 (ctest: skipped) where namespaces cannot be made (not root).
#
#   netns-run.sh [--veth N] -- command [args...]
#
# Pair i (1..N) is qveth<i>a with 10.77.<i>.1/24 and qveth<i>b with 10.77.<i>.2/24, both in the namespace.
# The namespace also has its own /run/netns and /sys, so a test may add further named namespaces with
# `ip netns add` (they vanish with it). QEL_NETNS=1 tells the test where it runs.
set -eu

veth=0
while [ $# -gt 0 ]; do
    case "$1" in
        --veth) veth="$2"; shift 2 ;;
        --) shift; break ;;
        *) break ;;
    esac
done

if [ "${QEL_NETNS:-0}" != "1" ]; then
    if ! unshare --net --mount true 2>/dev/null; then
        echo "netns-run: cannot create a network namespace here (needs root); test skipped" >&2
        exit 77
    fi
    export QEL_NETNS=1
    exec unshare --net --mount --propagation private -- "$0" --veth "$veth" -- "$@"
fi

# Inside the new namespaces.
mount -t sysfs sysfs /sys 2>/dev/null || true
mkdir -p /run/netns 2>/dev/null && mount -t tmpfs tmpfs /run/netns 2>/dev/null || true
ip link set lo up
echo 0 > /proc/sys/net/ipv4/conf/all/rp_filter
echo 1 > /proc/sys/net/ipv4/conf/all/accept_local
i=1
while [ "$i" -le "$veth" ]; do
    ip link add "qveth${i}a" type veth peer name "qveth${i}b"
    ip addr add "10.77.${i}.1/24" dev "qveth${i}a"
    ip addr add "10.77.${i}.2/24" dev "qveth${i}b"
    for dev in "qveth${i}a" "qveth${i}b"; do
        # Both ends live in this namespace: accept datagrams whose source is one of our own addresses.
        echo 1 > "/proc/sys/net/ipv4/conf/$dev/accept_local"
        echo 0 > "/proc/sys/net/ipv4/conf/$dev/rp_filter"
        ip link set "$dev" up
    done
    i=$((i + 1))
done
# The end that came up before its peer is switched on by the kernel's link watch a moment later (much later under
# load); until then it drops what is sent through it. Wait for every end to carry traffic.
i=1
while [ "$i" -le "$veth" ]; do
    for dev in "qveth${i}a" "qveth${i}b"; do
        tries=0
        while [ "$(cat "/sys/class/net/$dev/operstate")" != up ]; do
            tries=$((tries + 1))
            if [ "$tries" -gt 3000 ]; then
                echo "netns-run: $dev did not come up" >&2
                exit 1
            fi
            sleep 0.01
        done
    done
    i=$((i + 1))
done
exec "$@"
