#pragma once

#include <qelplatform/Adapters.h>

#include <QtGlobal>

#include <vector>

namespace csvhost {

// Readers push from the PC's own networks: the loopback range or the subnet of one of its adapters.
bool isLocalPeer(const char* ip, const std::vector<qelplatform::AdapterInfo>& adapters);

// The same, listing the adapters only for a peer outside the loopback range: the list costs more than the rest of a
// connect, and a crowd that connects at once waits in the kernel's queue behind it.
bool isLocalPeer(const char* ip);

// Connections served at once, in all and from one address; each has a thread of its own. A connection that comes
// while all kMaxClients places are taken gets the place of one that waits for nothing (see givingWay); the server
// itself lets kMaxClientsPerAddress more in than that, so a few newcomers at once are heard before they are turned
// down.
inline constexpr int kMaxClients = 64;
inline constexpr int kMaxClientsPerAddress = 8;
inline constexpr int kServerConnectionLimit = kMaxClients + kMaxClientsPerAddress;

// Once kNearlyFull places are taken, an address may hold only kMaxClientsPerAddressNearlyFull places (two: a reader
// that comes back while its old connection is not yet found gone still gets in), so the last places go to other
// addresses: a few addresses cannot take every place, whatever their connections do.
inline constexpr int kNearlyFull = kMaxClients - 16;
inline constexpr int kMaxClientsPerAddressNearlyFull = 2;

// How many places one address may hold while `taken` places are taken.
int placesPerAddress(int taken);

// A connection that holds a place, as the choice of the one that gives way sees it.
struct PlaceHolder {
    int clientId = 0;
    int addressPlaces = 0;   // places its address holds, itself included
    bool registered = false; // it sent a csvInfo
    bool midElement = false; // it is sending an element (its time-out runs)
    qint64 silentMs = 0;     // since it last sent anything
    bool delivered = false;  // it sent rows
    bool newcomers = false;  // its address is the newcomer's
};

// Which connection gives its place to a newcomer whose address holds `newcomerPlaces` places when every place is
// taken; 0 when none does. A connection that is not in the middle of an element gives way only to share the places
// more evenly among the addresses: one whose address holds at least two more places than the newcomer's (a flood
// from a few addresses pays for itself, and connections that leave and come back do not push each other out in
// turn), or one that never sent a row, silent for `idleMs` or longer, whose address holds at least as many (an idle
// place is held only for a bounded time). A reader that sent rows is silent between codes for as long as its line
// stands still: its silence never costs it its place, but to the newcomer of its own address after `idleMs` (the
// reader itself, back from a reboot while its old connection is not yet found gone). Of these, one of the address
// holding most places goes first, then one that never sent rows, then one that never registered, then the one
// silent longest, then the one listed first (the window lists the oldest first).
// When none of them may give way and the newcomer's address holds no place, a place that an address holds beyond
// its first gives way whatever state it is in, in the middle of an element too, in the same order: connections that
// keep sending cannot let a few addresses hold every place and keep a reader out. An address's only place keeps the
// rules above: a table of one-place readers that sent rows stays full.
int givingWay(const std::vector<PlaceHolder>& holders, int newcomerPlaces, qint64 idleMs);

// What a connection that gives way has sent and the tool has not yet read is read and written before it is closed,
// up to this many bytes: a reader's burst in flight, never a stream without end.
inline constexpr int kMaxUnreadOnGivingWay = 4 << 20;

// A connection that has not completed an element within this time since it connected, or that stays in the middle
// of an element this long, holds a place that a reader may need: it is closed. The time of an element runs from
// when the connection began it between elements; ending one element and beginning the next in the same read keeps
// the connection in the middle of an element and its time running, while a read that brings an element whole shows
// the connection is sending at a reader's pace and starts the time anew.
inline constexpr int kElementTimeoutMs = 30000;

} // namespace csvhost
