#pragma once

// The values the engine computed during one read of a node map, so that a node shared by many others is evaluated
// once per read instead of once for every path that reaches it.
//
// The engine evaluates a formula by evaluating each of its variables afresh; a lattice of shared nodes (a node
// that adds the one before to itself, ten deep) costs exponentially more than its size, and over an uncached
// register as many port reads. The memo sits in front of the engine's integer and float value functions: within
// one read, the first evaluation of a node is kept and the later ones take it. The node map decides what one read
// is (its outermost operation, or one operation of a callback run inside its lock); the next read evaluates
// afresh, so an uncached register is read again on the next read. Failed evaluations are not kept.

#include <arv.h>

#include <cstdint>
#include <unordered_map>

namespace GenApi::detail {

class ReadMemo {
public:
    ReadMemo() = default;
    ReadMemo(const ReadMemo&) = delete;
    ReadMemo& operator=(const ReadMemo&) = delete;

    // Puts the memo in front of the engine's value functions for every node of the document; the memo must outlive
    // the document's evaluations. The engine's node classes take the memo's functions into their tables once per
    // process; a document without a memo (another user of the engine) is evaluated as before.
    void attach(ArvGc* gc);

    // One read begins or ends: the outermost operation of the map.
    void open();
    void close();
    // What was kept may no longer hold: a write, an invalidation, or registers now read past the engine's cache.
    void forget() { ++m_epoch; }
    // While a write runs, nothing is kept or taken: the engine may read what the same write has just changed.
    void suspend();
    void resume();

    // Node evaluations the engine ran, not counting those taken from the memo.
    uint64_t evaluations() const { return m_evaluations; }

private:
    friend struct EngineValueHooks;

    bool active() const { return m_open && m_suspended == 0; }
    template <class T> bool find(ArvGcNode* node, T& value) const;
    template <class T> void keep(ArvGcNode* node, T value);

    template <class T> struct Kept {
        uint64_t epoch = 0;
        T value{};
    };
    template <class T> std::unordered_map<ArvGcNode*, Kept<T>>& table();
    template <class T> const std::unordered_map<ArvGcNode*, Kept<T>>& table() const;

    // An entry holds while its epoch is the current one: forgetting everything costs nothing however many nodes
    // one read evaluated.
    uint64_t m_epoch = 1;
    bool m_open = false;
    int m_suspended = 0;
    uint64_t m_evaluations = 0;
    std::unordered_map<ArvGcNode*, Kept<gint64>> m_integers;
    std::unordered_map<ArvGcNode*, Kept<double>> m_floats;
};

} // namespace GenApi::detail
