# Many peers of Csv Host Tool's server at once, driven line by line from standard input.
#
#   csv_peers.py SERVER PORT OPENING TICK SOURCE:COUNT...
#
# Each SOURCE:COUNT stands for COUNT connections from that source address, made one after another in the order
# given. Commands:
#   join   every connection not open connects and sends OPENING; then "joined N" is printed
#   tick   every open connection sends TICK, every other one (closed by the server, or never let in) joins anew;
#          then "ticked N" is printed
# (N counts the commands.)
# A connection the server closed is noticed at the next command.
import socket
import sys

server, port = sys.argv[1], int(sys.argv[2])
opening, tick = sys.argv[3].encode(), sys.argv[4].encode()
slots = []
for source_count in sys.argv[5:]:
    source, count = source_count.rsplit(":", 1)
    slots += [{"source": source, "socket": None} for _ in range(int(count))]


def drop(slot):
    slot["socket"].close()
    slot["socket"] = None


def still_open(slot):
    s = slot["socket"]
    if s is None:
        return False
    try:
        data = s.recv(256, socket.MSG_DONTWAIT)
    except BlockingIOError:
        return True
    except OSError:
        data = b""
    if data:
        return True
    drop(slot)
    return False


def send(slot, text):
    try:
        slot["socket"].sendall(text)
    except OSError:
        drop(slot)


def join(slot):
    s = socket.socket()
    s.bind((slot["source"], 0))
    try:
        s.connect((server, port))
    except OSError:
        s.close()
        return
    slot["socket"] = s
    send(slot, opening)


done = 0
for line in sys.stdin:
    command = line.strip()
    for slot in slots:
        if still_open(slot):
            if command == "tick":
                send(slot, tick)
        else:
            join(slot)
    done += 1
    print(("joined " if command == "join" else "ticked ") + str(done), flush=True)
