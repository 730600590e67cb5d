# Hostile FTP peers on loopback addresses, each connection greeted and then kept without a login.
#   peers.py PORT GROUP...
# GROUP is FIRST:COUNT:MODE:INTERVAL: COUNT addresses from the dotted FIRST on, MODE "silent" (says nothing),
# "user" (sends a user name at once, never the password) or "guess" (sends the user name and a wrong password twice
# at once, and again after each refusal, and opens a new connection after three answers to them). INTERVAL 0: each address holds one connection and opens
# the next as soon as it is closed or refused; INTERVAL s: each address opens one connection every s seconds
# (phases spread), each held until the server closes it. Prints "ready" a second after its start and
# "connections N" when stopped (SIGTERM).
import heapq, random, selectors, signal, socket, sys, time

port = int(sys.argv[1])
selector = selectors.DefaultSelector()
opened = 0
timers = []
tries = {}


def stop(*_):
    print('connections %d' % opened, flush=True)
    sys.exit(0)


signal.signal(signal.SIGTERM, stop)


def address(first, offset):
    a = [int(x) for x in first.split('.')]
    n = (a[0] << 24 | a[1] << 16 | a[2] << 8 | a[3]) + offset
    return '%d.%d.%d.%d' % (n >> 24 & 255, n >> 16 & 255, n >> 8 & 255, n & 255)


def hold(source, mode, churn):
    global opened
    s = socket.socket()
    try:
        s.bind((source, 0))
        s.setblocking(False)
        s.connect_ex(('127.0.0.1', port))
    except OSError:
        s.close()
        if churn:
            heapq.heappush(timers, (time.monotonic() + 0.01, random.random(), source, mode, churn))
        return
    opened += 1
    selector.register(s, selectors.EVENT_READ, (source, mode, churn))


start = time.monotonic()
for group in sys.argv[2:]:
    first, count, mode, interval = group.split(':')
    count, interval = int(count), float(interval)
    for i in range(count):
        source = address(first, i)
        if interval == 0:
            hold(source, mode, True)
        else:
            heapq.heappush(timers, (start + random.random() * interval, random.random(), source, mode, interval))
said = False
while True:
    now = time.monotonic()
    while timers and timers[0][0] <= now:
        at, _, source, mode, interval = heapq.heappop(timers)
        if interval is True:
            hold(source, mode, True)
        else:
            hold(source, mode, False)
            heapq.heappush(timers, (at + interval, random.random(), source, mode, interval))
    timeout = max(0.0, timers[0][0] - now) if timers else None
    if not said:
        timeout = 0.1 if timeout is None else min(timeout, 0.1)  # peers that only hold still say "ready"
    for key, _ in selector.select(timeout):
        source, mode, churn = key.data
        try:
            data = key.fileobj.recv(4096)
        except OSError:
            data = b''
        if mode == 'guess' and data:
            answers = sum(1 for line in data.split(b'\r\n') if line[:3] in (b'530', b'421'))
            tries[key.fileobj] = tries.get(key.fileobj, 0) + answers
            try:
                if data.startswith(b'220'):
                    key.fileobj.send(b'USER reader\r\nPASS wrong\r\n' * 2)
                elif answers and tries[key.fileobj] < 3:
                    key.fileobj.send(b'USER reader\r\nPASS wrong\r\n' * answers)
            except OSError:
                pass
            if tries[key.fileobj] < 3 and b'421' not in data:
                continue
            tries.pop(key.fileobj, None)
        elif data and not data.startswith(b'421'):
            if mode == 'user' and data.startswith(b'220'):
                try:
                    key.fileobj.send(b'USER x\r\n')
                except OSError:
                    pass
            continue
        selector.unregister(key.fileobj)
        key.fileobj.close()
        if churn:
            hold(source, mode, True)
    if not said and time.monotonic() - start > 1.0:
        said = True
        print('ready', flush=True)
