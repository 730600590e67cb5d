#include "internal/ReadMemo.h"

#include <array>
#include <atomic>
#include <mutex>
#include <set>
#include <type_traits>
#include <vector>

namespace GenApi::detail {

namespace {

using IntegerValue = gint64 (*)(ArvGcInteger*, GError**);
using FloatValue = double (*)(ArvGcFloat*, GError**);

GQuark memoQuark()
{
    static const GQuark quark = g_quark_from_static_string("qel-genapi-read-memo");
    return quark;
}

// The engine's own value function of each class the memo was put in front of. An entry is written once, under
// the lock, before the count that makes it visible grows; evaluations on any thread read the table without it.
struct Original {
    GType type = 0;
    IntegerValue integer = nullptr;
    FloatValue real = nullptr;
};
constexpr size_t kMaxClasses = 64;
std::array<Original, kMaxClasses> g_originals;
std::atomic<size_t> g_originalCount{0};
std::mutex g_patchMutex;

// The class's own function, or the one it took over from its parent (a class initialised after its parent was
// patched starts with a copy of the parent's patched table).
template <class F> F originalOf(GType type, F Original::*which)
{
    const size_t count = g_originalCount.load(std::memory_order_acquire);
    for (GType t = type; t; t = g_type_parent(t))
        for (size_t i = 0; i < count; ++i)
            if (g_originals[i].type == t && g_originals[i].*which)
                return g_originals[i].*which;
    return nullptr;
}

} // namespace

template <class T> std::unordered_map<ArvGcNode*, ReadMemo::Kept<T>>& ReadMemo::table()
{
    if constexpr (std::is_same_v<T, gint64>)
        return m_integers;
    else
        return m_floats;
}

template <class T> const std::unordered_map<ArvGcNode*, ReadMemo::Kept<T>>& ReadMemo::table() const
{
    return const_cast<ReadMemo*>(this)->table<T>();
}

template <class T> bool ReadMemo::find(ArvGcNode* node, T& value) const
{
    const auto& kept = table<T>();
    const auto it = kept.find(node);
    if (it == kept.end() || it->second.epoch != m_epoch)
        return false;
    value = it->second.value;
    return true;
}

template <class T> void ReadMemo::keep(ArvGcNode* node, T value)
{
    auto& kept = table<T>()[node];
    kept.epoch = m_epoch;
    kept.value = value;
}

struct EngineValueHooks {
    static ReadMemo* memoOf(ArvGcNode* node)
    {
        ArvGc* gc = arv_gc_node_get_genicam(node);
        return gc ? static_cast<ReadMemo*>(g_object_get_qdata(G_OBJECT(gc), memoQuark())) : nullptr;
    }

    template <class T, class Node, class F> static T value(Node* engineNode, GError** error, F Original::*which)
    {
        auto* node = reinterpret_cast<ArvGcNode*>(engineNode);
        const F original = originalOf(G_TYPE_FROM_INSTANCE(node), which);
        if (!original) {
            g_set_error(error, ARV_GC_ERROR, ARV_GC_ERROR_PROPERTY_NOT_DEFINED, "The node's value cannot be evaluated");
            return T{};
        }
        ReadMemo* memo = memoOf(node);
        if (!memo)
            return original(engineNode, error);
        T kept{};
        if (memo->active() && memo->find(node, kept))
            return kept;
        ++memo->m_evaluations;
        const uint64_t epoch = memo->m_epoch;
        GError* failure = nullptr;
        const T result = original(engineNode, &failure);
        // A failure is not kept: the engine stops at a variable that fails, so it is not evaluated again within
        // the same read, and the port's own exception goes on to the caller as before.
        if (failure) {
            g_propagate_error(error, failure);
            return result;
        }
        if (memo->active() && memo->m_epoch == epoch)
            memo->keep(node, result);
        return result;
    }

    static gint64 integerValue(ArvGcInteger* node, GError** error)
    {
        return value<gint64>(node, error, &Original::integer);
    }

    static double floatValue(ArvGcFloat* node, GError** error) { return value<double>(node, error, &Original::real); }

    // Caller holds g_patchMutex.
    static void record(GType type, IntegerValue integer, FloatValue real)
    {
        const size_t count = g_originalCount.load(std::memory_order_relaxed);
        if (count == kMaxClasses)
            return;
        g_originals[count] = {type, integer, real};
        g_originalCount.store(count + 1, std::memory_order_release);
    }

    // Puts the hooks into the class's tables; the class's functions are recorded first, so that an evaluation
    // on another thread that already sees a hook finds what it stands for. A class whose table could not be
    // recorded keeps the engine's functions.
    static void patch(GType type)
    {
        gpointer klass = g_type_class_ref(type); // kept for good: the class stays as patched
        IntegerValue integer = nullptr;
        FloatValue real = nullptr;
        ArvGcIntegerInterface* integers = nullptr;
        ArvGcFloatInterface* floats = nullptr;
        if (g_type_is_a(type, ARV_TYPE_GC_INTEGER)) {
            integers = static_cast<ArvGcIntegerInterface*>(g_type_interface_peek(klass, ARV_TYPE_GC_INTEGER));
            if (integers && integers->get_value && integers->get_value != &integerValue)
                integer = integers->get_value;
        }
        if (g_type_is_a(type, ARV_TYPE_GC_FLOAT)) {
            floats = static_cast<ArvGcFloatInterface*>(g_type_interface_peek(klass, ARV_TYPE_GC_FLOAT));
            if (floats && floats->get_value && floats->get_value != &floatValue)
                real = floats->get_value;
        }
        if (!integer && !real)
            return;
        const size_t before = g_originalCount.load(std::memory_order_relaxed);
        record(type, integer, real);
        if (g_originalCount.load(std::memory_order_relaxed) == before)
            return;
        if (integer)
            __atomic_store_n(&integers->get_value, &integerValue, __ATOMIC_RELEASE);
        if (real)
            __atomic_store_n(&floats->get_value, &floatValue, __ATOMIC_RELEASE);
    }

    // Every node class the engine has registered so far, parents before their children.
    static void patchAll()
    {
        static std::set<GType> patched;
        std::lock_guard<std::mutex> lock(g_patchMutex);
        std::vector<GType> pending{ARV_TYPE_GC_FEATURE_NODE};
        for (size_t i = 0; i < pending.size(); ++i) {
            const GType type = pending[i];
            if (patched.insert(type).second &&
                (g_type_is_a(type, ARV_TYPE_GC_INTEGER) || g_type_is_a(type, ARV_TYPE_GC_FLOAT)))
                patch(type);
            guint count = 0;
            GType* children = g_type_children(type, &count);
            pending.insert(pending.end(), children, children + count);
            g_free(children);
        }
    }
};

void ReadMemo::attach(ArvGc* gc)
{
    // The document's node classes are all registered once it is parsed.
    EngineValueHooks::patchAll();
    g_object_set_qdata(G_OBJECT(gc), memoQuark(), this);
}

void ReadMemo::open()
{
    m_open = true;
    ++m_epoch;
}

void ReadMemo::close()
{
    m_open = false;
    ++m_epoch;
}

void ReadMemo::suspend()
{
    ++m_suspended;
    ++m_epoch;
}

void ReadMemo::resume()
{
    --m_suspended;
    ++m_epoch;
}

} // namespace GenApi::detail
