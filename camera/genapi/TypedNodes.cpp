/*
 * Implements typed reads, writes and text conversion for feature nodes on top of the Aravis arv_gc
 * calls. A typical write takes the map's guard, checks access, checks the value against the node's
 * limits when verify is set, and passes the engine call to writeValue; reads mostly go through
 * readValue. ToString and FromString wrap these accessors with the ValueText functions, so text
 * input meets the same checks as typed input. Guarded methods call other guarded methods of the
 * same map, so the guard must allow nested locking by one thread.
 */
#include "internal/Nodes.h"
#include "internal/ValueText.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace GenApi::detail {

namespace {

// A value without a counterpart becomes _UndefinedRepresentation. The GetRepresentation methods
// take that as "none of its own" and put a fallback in its place, so it does not reach their
// callers.
ERepresentation fromEngine(ArvGcRepresentation representation)
{
    switch (representation) {
    case ARV_GC_REPRESENTATION_LINEAR:
        return Linear;
    case ARV_GC_REPRESENTATION_LOGARITHMIC:
        return Logarithmic;
    case ARV_GC_REPRESENTATION_BOOLEAN:
        return Boolean;
    case ARV_GC_REPRESENTATION_PURE_NUMBER:
        return PureNumber;
    case ARV_GC_REPRESENTATION_HEX_NUMBER:
        return HexNumber;
    case ARV_GC_REPRESENTATION_IPV4_ADDRESS:
        return IPV4Address;
    case ARV_GC_REPRESENTATION_MAC_ADDRESS:
        return MACAddress;
    default:
        return _UndefinedRepresentation;
    }
}

std::string numberText(int64_t v)
{
    return std::to_string(v);
}

std::string numberText(double v)
{
    // Automatic notation ignores the precision argument, so error messages show enough digits to
    // tell a value from the limit it missed.
    return formatFloat(v, fnAutomatic, 6);
}

} // namespace

// ---- Integer

int64_t IntegerNode::GetValue(bool verify, bool ignoreCache)
{
    auto* n = ARV_GC_INTEGER(m_engine);
    return readValue(ignoreCache, [&](GError** e) { return arv_gc_integer_get_value(n, e); });
}

// Without verify only the access check stands before the write. With it, the bounds come first and
// the increment is counted from Min, not from zero: with Min 3 and Inc 4, 11 passes (8 % 4 is 0)
// and 10 fails (7 % 4 is 3).
void IntegerNode::SetValue(int64_t value, bool verify)
{
    NodeMapImpl::Guard guard(m_map);
    requireWritable();
    if (verify) {
        const int64_t min = GetMin();
        const int64_t max = GetMax();
        if (value < min)
            fail("range", "Value " + numberText(value) + " must be equal or greater than Min " + numberText(min));
        if (value > max)
            fail("range", "Value " + numberText(value) + " must be smaller than or equal Max " + numberText(max));
        // The bounds are already checked here, so value is at least min and the unsigned
        // difference is the true distance, up to 2^64 - 1 for the full int64 range.
        const int64_t inc = GetInc();
        // Unsigned arithmetic: value - min may exceed the int64 range for the widest nodes.
        if (inc > 1 && (static_cast<uint64_t>(value) - static_cast<uint64_t>(min)) % static_cast<uint64_t>(inc) != 0)
            fail("range", "Value " + numberText(value) + " must be Min " + numberText(min) +
                              " plus a multiple of Inc " + numberText(inc));
    }
    auto* n = ARV_GC_INTEGER(m_engine);
    writeValue([&](GError** e) { arv_gc_integer_set_value(n, value, e); });
}

// A node without bounds, neither its own nor through its value node (a formula has none), ranges over the whole
// type, as GenApi gives it.
int64_t IntegerNode::GetMin()
{
    auto* n = ARV_GC_INTEGER(m_engine);
    return rangePart(std::numeric_limits<int64_t>::min(), [&](GError** e) { return arv_gc_integer_get_min(n, e); });
}

int64_t IntegerNode::GetMax()
{
    auto* n = ARV_GC_INTEGER(m_engine);
    return rangePart(std::numeric_limits<int64_t>::max(), [&](GError** e) { return arv_gc_integer_get_max(n, e); });
}

int64_t IntegerNode::GetInc()
{
    // Without an increment of its own the node may take the one of its value node; where there is none (a
    // formula has none), the increment is 1.
    auto* n = ARV_GC_INTEGER(m_engine);
    const int64_t inc = rangePart(int64_t{1}, [&](GError** e) { return arv_gc_integer_get_inc(n, e); });
    // A zero or negative increment is replaced by 1, which SetValue treats as no step to check;
    // the modulo there thus never sees a divisor of zero.
    return inc > 0 ? inc : 1;
}

// Asks the node itself, then the first usable integer node it writes to, which may ask its own
// target in turn, and settles on PureNumber when none of them has an answer.
ERepresentation IntegerNode::GetRepresentation()
{
    NodeMapImpl::Guard guard(m_map);
    requireUsable();
    ERepresentation r = fromEngine(arv_gc_integer_get_representation(ARV_GC_INTEGER(m_engine)));
    if (r != _UndefinedRepresentation)
        return r;
    // A node without its own representation shows the one of the node it passes values to.
    for (int target : xml().writesTo) {
        // The first integer target not marked unsafe decides, even when its answer is only the
        // PureNumber default; later targets are not asked.
        if (auto* integer = dynamic_cast<IntegerNode*>(m_map.node(target)))
            if (!integer->xml().unsafe)
                return integer->GetRepresentation();
    }
    return PureNumber;
}

gcstring IntegerNode::GetUnit() const
{
    // A node without an engine object, or one marked unsafe, answers with an empty unit before the
    // engine is touched.
    if (!m_engine || xml().unsafe)
        return {};
    NodeMapImpl::Guard guard(m_map);
    const char* unit = arv_gc_integer_get_unit(ARV_GC_INTEGER(m_engine));
    return unit ? gcstring(unit) : gcstring();
}

gcstring IntegerNode::ToString(bool verify, bool ignoreCache)
{
    // One guard spans both calls, so the value and the representation used to print it belong to
    // the same state of the map. The value 255 prints as 0xff under HexNumber and as 255 under
    // PureNumber.
    NodeMapImpl::Guard guard(m_map);
    const int64_t value = GetValue(verify, ignoreCache);
    return formatInteger(value, GetRepresentation());
}

void IntegerNode::FromString(const gcstring& text, bool verify)
{
    // The form of the text, not the node's representation, selects the parsing, so a node shown in
    // hexadecimal also accepts decimal input.
    const auto value = parseInteger(text);
    // The dereference below relies on fail leaving by an exception.
    if (!value)
        fail("argument", "'" + text + "' is not an integer");
    SetValue(*value, verify);
}

// ---- Float

double FloatNode::GetValue(bool verify, bool ignoreCache)
{
    auto* n = ARV_GC_FLOAT(m_engine);
    return readValue(ignoreCache, [&](GError** e) { return arv_gc_float_get_value(n, e); });
}

void FloatNode::SetValue(double value, bool verify)
{
    NodeMapImpl::Guard guard(m_map);
    requireWritable();
    if (verify) {
        // NaN compares false with everything, so it would slip through both bounds checks below.
        if (!std::isfinite(value))
            fail("range", "Value is not a finite number");
        const double min = GetMin();
        const double max = GetMax();
        if (value < min)
            fail("range", "Value " + numberText(value) + " must be equal or greater than Min " + numberText(min));
        if (value > max)
            fail("range", "Value " + numberText(value) + " must be smaller than or equal Max " + numberText(max));
        if (HasInc()) {
            const double inc = GetInc();
            if (inc > 0) {
                // Division seldom gives a whole number exactly: 0.3 / 0.1 is 2.9999999999999996
                // and must count as 3 steps, while 0.35 / 0.1 is half a step off and fails. The
                // tolerance is scaled by the number of steps because the rounding error of the
                // quotient grows with it.
                const double steps = (value - min) / inc;
                if (std::fabs(steps - std::round(steps)) > 1e-6 * std::max(1.0, std::fabs(steps)))
                    fail("range", "Value " + numberText(value) + " must be Min " + numberText(min) +
                                      " plus a multiple of Inc " + numberText(inc));
            }
        }
    }
    auto* n = ARV_GC_FLOAT(m_engine);
    writeValue([&](GError** e) { arv_gc_float_set_value(n, value, e); });
}

// As for integers: without bounds, the whole finite range of the type.
double FloatNode::GetMin()
{
    auto* n = ARV_GC_FLOAT(m_engine);
    return rangePart(std::numeric_limits<double>::lowest(), [&](GError** e) { return arv_gc_float_get_min(n, e); });
}

double FloatNode::GetMax()
{
    auto* n = ARV_GC_FLOAT(m_engine);
    return rangePart(std::numeric_limits<double>::max(), [&](GError** e) { return arv_gc_float_get_max(n, e); });
}

// Returns 0.0 for a node without an increment. SetValue asks HasInc first and also skips the step
// check for an increment that is not positive.
double FloatNode::GetInc()
{
    NodeMapImpl::Guard guard(m_map);
    requireUsable();
    if (!HasInc())
        return 0.0;
    // A named local, so that the bypass lives until the engine call below has returned.
    NodeMapImpl::CacheBypass bypass(m_map, m_stale);
    auto* n = ARV_GC_FLOAT(m_engine);
    return engine([&](GError** e) { return arv_gc_float_get_inc(n, e); });
}

// Unlike the integer version this does not ask the nodes it writes to; an undefined representation
// becomes PureNumber at once.
ERepresentation FloatNode::GetRepresentation()
{
    NodeMapImpl::Guard guard(m_map);
    requireUsable();
    const ERepresentation r = fromEngine(arv_gc_float_get_representation(ARV_GC_FLOAT(m_engine)));
    return r == _UndefinedRepresentation ? PureNumber : r;
}

gcstring FloatNode::GetUnit() const
{
    if (!m_engine || xml().unsafe)
        return {};
    NodeMapImpl::Guard guard(m_map);
    const char* unit = arv_gc_float_get_unit(ARV_GC_FLOAT(m_engine));
    return unit ? gcstring(unit) : gcstring();
}

EDisplayNotation FloatNode::GetDisplayNotation() const
{
    if (!m_engine || xml().unsafe)
        return fnAutomatic;
    NodeMapImpl::Guard guard(m_map);
    switch (arv_gc_float_get_display_notation(ARV_GC_FLOAT(m_engine))) {
    case ARV_GC_DISPLAY_NOTATION_FIXED:
        return fnFixed;
    case ARV_GC_DISPLAY_NOTATION_SCIENTIFIC:
        return fnScientific;
    default:
        return fnAutomatic;
    }
}

int64_t FloatNode::GetDisplayPrecision() const
{
    // The same default of 6 that formatFloat uses for a negative precision.
    if (!m_engine || xml().unsafe)
        return 6;
    NodeMapImpl::Guard guard(m_map);
    return arv_gc_float_get_display_precision(ARV_GC_FLOAT(m_engine));
}

gcstring FloatNode::ToString(bool verify, bool ignoreCache)
{
    // Value, notation and precision are read under one guard. The precision shapes the text only
    // in fixed and scientific notation; automatic notation prints the shortest text that reads
    // back unchanged.
    NodeMapImpl::Guard guard(m_map);
    const double value = GetValue(verify, ignoreCache);
    return formatFloat(value, GetDisplayNotation(), GetDisplayPrecision());
}

void FloatNode::FromString(const gcstring& text, bool verify)
{
    const auto value = parseFloat(text);
    if (!value)
        fail("argument", "'" + text + "' is not a number");
    SetValue(*value, verify);
}

// ---- Boolean

bool BooleanNode::GetValue(bool verify, bool ignoreCache) const
{
    auto* n = ARV_GC_BOOLEAN(m_engine);
    // The engine returns a gboolean, which is an int; comparing with FALSE turns any nonzero value
    // into true.
    return readValue(ignoreCache, [&](GError** e) { return arv_gc_boolean_get_value(n, e); }) != FALSE;
}

void BooleanNode::SetValue(bool value, bool verify)
{
    NodeMapImpl::Guard guard(m_map);
    requireWritable();
    auto* n = ARV_GC_BOOLEAN(m_engine);
    writeValue([&](GError** e) { arv_gc_boolean_set_value(n, value ? TRUE : FALSE, e); });
}

// The texts "1" and "0" are both accepted by parseBoolean, so the output can be fed back to
// FromString.
gcstring BooleanNode::ToString(bool verify, bool ignoreCache)
{
    return GetValue(verify, ignoreCache) ? "1" : "0";
}

void BooleanNode::FromString(const gcstring& text, bool verify)
{
    const auto value = parseBoolean(text);
    if (!value)
        fail("argument", "'" + text + "' is not a boolean");
    SetValue(*value, verify);
}

// ---- String

gcstring StringNode::GetValue(bool verify, bool ignoreCache)
{
    // The guard is held from the access check to the copy of the text, because the engine hands
    // out a pointer to a string it still owns.
    NodeMapImpl::Guard guard(m_map);
    requireReadable();
    NodeMapImpl::CacheBypass bypass(m_map, takeStale(ignoreCache));
    auto* n = ARV_GC_STRING(m_engine);
    const char* text = engine([&](GError** e) { return arv_gc_string_get_value(n, e); });
    // Copies the text before the guard is released; a null pointer becomes an empty string.
    return text ? gcstring(text) : gcstring();
}

void StringNode::SetValue(const gcstring& value, bool verify)
{
    NodeMapImpl::Guard guard(m_map);
    requireWritable();
    if (verify) {
        const int64_t max = GetMaxLength();
        // A negative maximum means no limit, while a maximum of 0 admits only the empty text.
        if (max >= 0 && static_cast<int64_t>(value.size()) > max)
            fail("range", "Text of " + std::to_string(value.size()) + " characters is longer than the maximum " +
                              std::to_string(max));
    }
    auto* n = ARV_GC_STRING(m_engine);
    writeValue([&](GError** e) { arv_gc_string_set_value(n, value.c_str(), e); });
}

int64_t StringNode::GetMaxLength()
{
    NodeMapImpl::Guard guard(m_map);
    requireUsable();
    auto* n = ARV_GC_STRING(m_engine);
    return engine([&](GError** e) { return arv_gc_string_get_max_length(n, e); });
}

gcstring StringNode::ToString(bool verify, bool ignoreCache)
{
    return GetValue(verify, ignoreCache);
}

void StringNode::FromString(const gcstring& text, bool verify)
{
    SetValue(text, verify);
}

// ---- Register

int64_t RegisterNode::GetLength()
{
    NodeMapImpl::Guard guard(m_map);
    requireUsable();
    auto* n = ARV_GC_REGISTER(m_engine);
    return static_cast<int64_t>(engine([&](GError** e) { return arv_gc_register_get_length(n, e); }));
}

int64_t RegisterNode::GetAddress()
{
    NodeMapImpl::Guard guard(m_map);
    requireUsable();
    auto* n = ARV_GC_REGISTER(m_engine);
    return static_cast<int64_t>(engine([&](GError** e) { return arv_gc_register_get_address(n, e); }));
}

namespace {
// Bounds the temporary buffers that Get, Set and ToString allocate, since the length comes from
// the node and not from the caller. A register of exactly 67108864 bytes is still accepted.
constexpr int64_t kMaxRegisterLength = 64 * 1024 * 1024;
}

// Reads the whole register into a temporary buffer and hands out its first length bytes, so a
// caller may ask for less than the register holds: a length of 4 on an 8-byte register yields
// bytes 0 to 3.
void RegisterNode::Get(uint8_t* buffer, int64_t length, bool verify, bool ignoreCache)
{
    NodeMapImpl::Guard guard(m_map);
    requireReadable();
    const int64_t size = GetLength();
    // Passing this check also proves that size is not negative, because length lies between 0 and
    // size. The conversions to size_t below depend on it.
    if (!buffer || length < 0 || length > size)
        fail("argument", "A buffer of " + std::to_string(length) + " bytes does not fit a register of " +
                             std::to_string(size) + " bytes");
    if (size > kMaxRegisterLength)
        fail("range", "The register is too long to read");
    std::vector<uint8_t> all(static_cast<size_t>(size));
    NodeMapImpl::CacheBypass bypass(m_map, takeStale(ignoreCache));
    auto* n = ARV_GC_REGISTER(m_engine);
    engine([&](GError** e) { arv_gc_register_get(n, all.data(), static_cast<guint64>(size), e); });
    std::memcpy(buffer, all.data(), static_cast<size_t>(length));
}

// The engine is given the full register size even for a shorter write, so the bytes are first put
// together in a temporary buffer: old content if it is needed and readable, then the caller's
// bytes on top.
void RegisterNode::Set(const uint8_t* buffer, int64_t length, bool verify)
{
    NodeMapImpl::Guard guard(m_map);
    requireWritable();
    const int64_t size = GetLength();
    if (!buffer || length < 0 || length > size)
        fail("argument", "A buffer of " + std::to_string(length) + " bytes does not fit a register of " +
                             std::to_string(size) + " bytes");
    if (size > kMaxRegisterLength)
        fail("range", "The register is too long to write");
    // The buffer starts as zeros. If the register cannot be read, a short write therefore sends
    // zeros for the rest: 2 bytes into a 4-byte register go out as those 2 bytes and two zeros.
    std::vector<uint8_t> all(static_cast<size_t>(size));
    auto* n = ARV_GC_REGISTER(m_engine);
    if (length < size && IsReadable(GetAccessMode())) // a shorter write keeps the register's other bytes
        engine([&](GError** e) { arv_gc_register_get(n, all.data(), static_cast<guint64>(size), e); });
    // Must follow the read above, which fills the whole buffer and would overwrite the new bytes.
    std::memcpy(all.data(), buffer, static_cast<size_t>(length));
    writeValue([&](GError** e) { arv_gc_register_set(n, all.data(), static_cast<guint64>(size), e); });
}

gcstring RegisterNode::ToString(bool verify, bool ignoreCache)
{
    NodeMapImpl::Guard guard(m_map);
    const int64_t size = GetLength();
    // Get makes the same check, but only after the vector below would have been allocated.
    if (size > kMaxRegisterLength)
        fail("range", "The register is too long to read");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    Get(bytes.data(), size, verify, ignoreCache);
    return formatBytes(bytes.data(), bytes.size());
}

void RegisterNode::FromString(const gcstring& text, bool verify)
{
    NodeMapImpl::Guard guard(m_map);
    // The clamp keeps a negative length from turning into a huge size_t limit. Text shorter than
    // the register is accepted and handled by Set as a short write: "0x0102" changes the first two
    // bytes of a readable 4-byte register.
    const auto bytes = parseBytes(text, static_cast<size_t>(std::max<int64_t>(0, GetLength())));
    if (!bytes)
        fail("argument", "'" + text + "' is not hexadecimal register content");
    Set(reinterpret_cast<const uint8_t*>(bytes->data()), static_cast<int64_t>(bytes->size()), verify);
}

// ---- Enumeration entry

int64_t EnumEntryNode::GetValue()
{
    NodeMapImpl::Guard guard(m_map);
    requireUsable();
    auto* n = ARV_GC_ENUM_ENTRY(m_engine);
    return engine([&](GError** e) { return arv_gc_enum_entry_get_value(n, e); });
}

// The numeric value given in the description wins; if that text is empty or not a number, the
// entry's integer value is used. An entry with integer value 2 and numeric text "12.5" returns
// 12.5.
double EnumEntryNode::GetNumericValue()
{
    if (const auto numeric = parseFloat(xml().numericValue))
        return *numeric;
    return static_cast<double>(GetValue());
}

void EnumEntryNode::FromString(const gcstring&, bool)
{
    fail("access", "An enumeration entry cannot be written");
}

// ---- Enumeration

EnumEntryNode* EnumerationNode::entry(size_t i) const
{
    return dynamic_cast<EnumEntryNode*>(m_map.node(xml().entries[i]));
}

// Hands out the entry nodes in description order whatever their access mode, whereas GetSymbolics
// leaves out those that are not available.
void EnumerationNode::GetEntries(NodeList_t& entries)
{
    entries.clear();
    for (int i : xml().entries)
        entries.push_back(m_map.node(i));
}

void EnumerationNode::GetSymbolics(StringList_t& symbolics)
{
    NodeMapImpl::Guard guard(m_map);
    symbolics.clear();
    for (size_t i = 0; i < xml().entries.size(); ++i)
        if (EnumEntryNode* e = entry(i); e && IsAvailable(e->GetAccessMode()))
            symbolics.push_back(e->GetSymbolic());
}

// Compares names from the description only and does not look at availability. On the write path,
// select makes that check.
IEnumEntry* EnumerationNode::GetEntryByName(const gcstring& symbolic)
{
    for (size_t i = 0; i < xml().entries.size(); ++i)
        if (EnumEntryNode* e = entry(i); e && e->xml().xmlName == symbolic)
            return e;
    return nullptr;
}

// With two entries of the same value, the earlier one in the description is returned. An unknown
// value gives null.
IEnumEntry* EnumerationNode::GetEntry(int64_t intValue)
{
    NodeMapImpl::Guard guard(m_map);
    for (size_t i = 0; i < xml().entries.size(); ++i) {
        EnumEntryNode* e = entry(i);
        // The unsafe flag has to be tested before GetValue, which calls the engine.
        if (e && !e->xml().unsafe && e->GetValue() == intValue)
            return e;
    }
    return nullptr;
}

int64_t EnumerationNode::GetIntValue(bool verify, bool ignoreCache)
{
    auto* n = ARV_GC_ENUMERATION(m_engine);
    return readValue(ignoreCache, [&](GError** e) { return arv_gc_enumeration_get_int_value(n, e); });
}

IEnumEntry* EnumerationNode::GetCurrentEntry(bool verify, bool ignoreCache)
{
    NodeMapImpl::Guard guard(m_map);
    const int64_t value = GetIntValue(verify, ignoreCache);
    IEnumEntry* current = GetEntry(value);
    // Without verify an unknown value is reported as a null pointer, which the caller must handle;
    // ToString, by contrast, fails on it in either case.
    if (!current && verify)
        fail("range", "Value " + std::to_string(value) + " is not an entry of the enumeration");
    return current;
}

// The common last step of SetIntValue and FromString, which both hold the guard and have checked
// that the enumeration is writable. An entry that is not implemented is refused even without
// verify; one that is merely not available is refused only with it.
void EnumerationNode::select(EnumEntryNode* e, bool verify)
{
    const EAccessMode mode = e->GetAccessMode();
    if (mode == NI || (verify && mode == NA))
        fail("access", "Entry " + e->xml().xmlName + " is not available");
    // The entry's integer value is what gets written, also when the entry was chosen by name.
    const int64_t value = e->GetValue();
    auto* n = ARV_GC_ENUMERATION(m_engine);
    writeValue([&](GError** err) { arv_gc_enumeration_set_int_value(n, value, err); });
}

void EnumerationNode::SetIntValue(int64_t value, bool verify)
{
    NodeMapImpl::Guard guard(m_map);
    requireWritable();
    auto* e = dynamic_cast<EnumEntryNode*>(GetEntry(value));
    if (!e)
        fail("range", "Value " + std::to_string(value) + " is not an entry of the enumeration");
    select(e, verify);
}

gcstring EnumerationNode::ToString(bool verify, bool ignoreCache)
{
    NodeMapImpl::Guard guard(m_map);
    const int64_t value = GetIntValue(verify, ignoreCache);
    IEnumEntry* current = GetEntry(value);
    if (!current)
        fail("range", "Value " + std::to_string(value) + " is not an entry of the enumeration");
    return current->GetSymbolic();
}

// Accepts entry names only, compared exactly: the text "2" is refused unless an entry has that
// name, even if one has the value 2.
void EnumerationNode::FromString(const gcstring& symbolic, bool verify)
{
    NodeMapImpl::Guard guard(m_map);
    requireWritable();
    auto* e = dynamic_cast<EnumEntryNode*>(GetEntryByName(symbolic));
    if (!e)
        fail("argument", "The enumeration has no entry '" + symbolic + "'");
    select(e, verify);
}

// ---- Command

void CommandNode::Execute(bool verify)
{
    NodeMapImpl::Guard guard(m_map);
    requireWritable();
    auto* n = ARV_GC_COMMAND(m_engine);
    writeValue([&](GError** e) { arv_gc_command_execute(n, e); });
}

// A command is pending while its target still reads as the command value, and done once the device
// has changed it. With a command value of 1, reading 1 means still running and reading 0 means
// finished.
bool CommandNode::IsDone(bool verify)
{
    NodeMapImpl::Guard guard(m_map);
    requireUsable();
    IInteger* target = nullptr;
    IInteger* commandValueNode = nullptr;
    for (const auto& ref : xml().refs) {
        // A reference with a negative index has no node to look up.
        if (ref.targetIndex < 0)
            continue;
        if (ref.kind == "pValue")
            target = dynamic_cast<IInteger*>(m_map.node(ref.targetIndex));
        else if (ref.kind == "pCommandValue")
            commandValueNode = dynamic_cast<IInteger*>(m_map.node(ref.targetIndex));
    }
    // A command whose value cannot be read back counts as done at once.
    if (!target || !IsReadable(target->GetAccessMode()))
        return true;
    // A command value node takes precedence over the literal in the description. With neither
    // there is nothing to compare the target with, so the command counts as done.
    int64_t commandValue = 0;
    if (commandValueNode) {
        commandValue = commandValueNode->GetValue(verify, false);
    } else if (const auto v = parseInteger(xml().commandValue)) {
        commandValue = *v;
    } else {
        return true;
    }
    // Ignores the cache because the device changes this value on its own; a cached copy of the
    // written command value would make polling wait forever.
    return target->GetValue(verify, true) != commandValue;
}

gcstring CommandNode::ToString(bool verify, bool ignoreCache)
{
    return IsDone(verify) ? "1" : "0";
}

// The text "0" is valid and does nothing; "1" or "true" executes the command.
void CommandNode::FromString(const gcstring& text, bool verify)
{
    const auto value = parseBoolean(text);
    if (!value)
        fail("argument", "'" + text + "' does not say whether to execute the command");
    if (*value)
        Execute(verify);
}

// ---- Category

void CategoryNode::GetFeatures(FeatureList_t& features) const
{
    features.clear();
    for (int i : xml().features)
        if (auto* value = dynamic_cast<IValue*>(m_map.node(i)))
            features.push_back(value);
}

void CategoryNode::FromString(const gcstring&, bool)
{
    fail("access", "A category has no value to write");
}

// ---- Port

void PortNode::Read(void* buffer, int64_t address, int64_t length)
{
    NodeMapImpl::Guard guard(m_map);
    // Has to come before port(), whose result is dereferenced without a test of its own.
    if (!m_map.portConnected())
        fail("access", "No port is connected");
    m_map.port()->Read(buffer, address, length);
}

void PortNode::Write(const void* buffer, int64_t address, int64_t length)
{
    NodeMapImpl::Guard guard(m_map);
    if (!m_map.portConnected())
        fail("access", "No port is connected");
    m_map.port()->Write(buffer, address, length);
    // Comes after the write, so that whoever reacts to the change reads the new content, and is
    // not reached when the write throws.
    m_map.notifyChanged(m_index, true);
}

} // namespace GenApi::detail
