// The feature tree over node records and values as a reader may send them: any depth sequence builds a tree the
// item model can walk, filtering and reading every value stays inside the records, and the description of every
// node is built from escaped texts.
//
// Input: records of [depth][type][visibility][access][name length][name ...]; a name length of 255 fills the name
// and description fields whole, without terminator. The bytes after the records answer the value reads.
#include "config/featuretree/FeatureDescription.h"
#include "config/featuretree/FeatureFilter.h"
#include "config/featuretree/FeatureItem.h"
#include "config/featuretree/FeatureNodeApi.h"
#include "config/featuretree/TreeModel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// What the fake reader answers from.
struct Reader {
    std::vector<_QEL_NODE_INFO_> records;
    // Points into records, so records must not grow or be reassigned once this is filled.
    std::map<std::string, const _QEL_NODE_INFO_*> byName;
    std::vector<std::uint8_t> values;

    // Repeats the value bytes until the output is full: values {1, 2} fill five bytes as 1, 2, 1,
    // 2, 1. Without values each byte is its own index, which also avoids a modulo by zero.
    void fill(void* out, std::size_t size) const
    {
        auto* bytes = static_cast<std::uint8_t*>(out);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = values.empty() ? std::uint8_t(i) : values[i % values.size()];
    }
    const _QEL_NODE_INFO_* node(const char* name) const
    {
        // The length is bounded because a name that fills its field whole has no terminator.
        const auto it = byName.find(std::string(name, strnlen(name, 256)));
        return it == byName.end() ? nullptr : it->second;
    }
};
// Global because the lambdas in the table below capture nothing and ignore their handle argument,
// so they have no other way to the current input's records.
Reader reader;

// Shared lookup behind the integer property callbacks; the member pointer selects which field of
// the record is returned. An unknown name gives a nonzero code and leaves the output untouched.
int property(const char* name, int* out, int _QEL_NODE_INFO_::*field)
{
    const _QEL_NODE_INFO_* record = reader.node(name);
    if (!record)
        return 100100001;
    *out = record->*field;
    return 0;
}

// Stands in for the reader. Node properties come from the parsed records by name, values come from
// the leftover bytes whatever the name, and writes and commands report success without storing
// anything, so a value reads the same after an edit.
const FeatureNodeApi fakeApi = {
    [](void*, QelXmlSource, _QEL_NODE_INFO_*, unsigned int*) { return 100100016; },
    [](void*, const char* n, int* m) { return property(n, m, &_QEL_NODE_INFO_::nAccessMode); },
    [](void*, QelXmlSource, const char* n, int* m) { return property(n, m, &_QEL_NODE_INFO_::nAccessMode); },
    [](void*, QelXmlSource, const char* n, int* v) { return property(n, v, &_QEL_NODE_INFO_::nVisibility); },
    [](void*, QelXmlSource, const char* n, int* t) { return property(n, t, &_QEL_NODE_INFO_::nNodeType); },
    [](void*, QelXmlSource, const char* n, int* s) { return property(n, s, &_QEL_NODE_INFO_::nNameSpace); },
    [](void*, QelXmlSource, const char*, bool* v) {
        // Goes through a byte and keeps its low bit, since copying an arbitrary byte straight into
        // a bool would be undefined behaviour.
        std::uint8_t byte = 0;
        reader.fill(&byte, 1);
        *v = byte & 1;
        return 0;
    },
    [](void*, QelXmlSource, const char*, _QEL_INT_VALUE_* v) { return reader.fill(v, sizeof *v), 0; },
    [](void*, QelXmlSource, const char*, _QEL_FLOAT_VALUE_* v) { return reader.fill(v, sizeof *v), 0; },
    [](void*, QelXmlSource, const char*, _QEL_ENUM_VALUE_* v) { return reader.fill(v, sizeof *v), 0; },
    [](void*, QelXmlSource, const char*, char* v) { return reader.fill(v, QEL_CAM_STRING_VALUE_SIZE), 0; },
    [](void*, QelXmlSource, const char*, bool) { return 0; },
    [](void*, QelXmlSource, const char*, int64_t) { return 0; },
    [](void*, QelXmlSource, const char*, double) { return 0; },
    [](void*, QelXmlSource, const char*, const char*) { return 0; },
    [](void*, QelXmlSource, const char*) { return 0; },
    [](void*, QelXmlSource, const char*, const char*) { return 0; },
};

// Turns the front of the input into node records and returns the offset of the first unused byte,
// from which the caller takes the value bytes.
std::size_t parseRecords(const std::uint8_t* data, std::size_t size)
{
    std::size_t at = 0;
    // Needs a full five-byte record head; the cap of 400 bounds the tree and the recursion in
    // visit.
    while (at + 5 <= size && reader.records.size() < 400) {
        _QEL_NODE_INFO_ record{};
        // Signed, so depths can be negative: 0xFF becomes -1. Neighbouring records may also jump
        // by any number of levels.
        record.nLevel = static_cast<std::int8_t>(data[at]);
        record.nNodeType = data[at + 1] % 10;
        // 0xFF is kept apart for the unknown visibility, which the modulo might otherwise not
        // produce.
        record.nVisibility = data[at + 2] == 0xFF ? QelCam_NodeVisibility_Unknown : data[at + 2] % 5;
        record.nAccessMode = data[at + 3] % 8;
        const std::size_t length = data[at + 4];
        at += 5;
        if (length == 255) {
            std::memset(record.strName, 'N', sizeof record.strName);
            std::memset(record.strDescription, '<', sizeof record.strDescription);
        } else {
            // A name cut off by the end of the input is shortened to what is left. The record
            // starts zeroed, so bytes after the copy stay zero.
            const std::size_t n = std::min(length, size - at);
            std::memcpy(record.strName, data + at, n);
            std::memcpy(record.strDescription, data + at, n);
            at += n;
        }
        reader.records.push_back(record);
    }
    return at;
}

// Walks the tree depth first, counting the items and checking that each child's index leads back
// to the parent it was reached from. It reads, describes and edits each node on the way down.
void visit(TreeModel& model, const QModelIndex& parent, int& items)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        FeatureItem* item = model.getItem(index);
        if (model.parent(index) != parent || item->parent() == nullptr)
            __builtin_trap();
        ++items;
        model.data(model.index(row, 1, parent), Qt::DisplayRole);
        const QString html = featureDescriptionHtml(*item, QelCam_DeviceXml_Camera);
        // Reader texts are escaped: no markup of theirs survives.
        if (html.contains(QLatin1String("<img")) || html.contains(QLatin1String("<a ")))
            __builtin_trap();
        // The edit comes before the descent, so the children are visited after their parent's
        // value was set. The result is ignored because a node may refuse the edit.
        model.setData(model.index(row, 1, parent), QStringLiteral("7"), Qt::EditRole);
        visit(model, index, items);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Drops the previous input's records, names and values, so that a run depends on its own bytes
    // only.
    reader = Reader{};
    const std::size_t used = parseRecords(data, size);
    reader.values.assign(data + used, data + size);
    // Runs after parsing is finished, because push_back may move the records and leave the stored
    // pointers dangling. With duplicate names emplace keeps the first, so later nodes of that name
    // are answered from the first record.
    for (const _QEL_NODE_INFO_& record : reader.records)
        reader.byName.emplace(std::string(record.strName, strnlen(record.strName, sizeof record.strName)), &record);
    setFeatureNodeApi(&fakeApi);

    TreeModel model({QStringLiteral("Feature"), QStringLiteral("Value")}, nullptr);
    model.setupModelData(reader.records.data(), static_cast<unsigned int>(reader.records.size()), model.rootItem());
    // Tries three visibility levels, the middle one together with a search text. That text, "N",
    // also matches the names filled whole with that letter.
    for (int level = 0; level < 3; ++level) {
        const QString text = level == 1 ? QStringLiteral("N") : QString();
        filterFeatureRows(model, model.index(0, 0), level, text, [](int, const QModelIndex&, bool) {});
    }
    int items = 0;
    visit(model, QModelIndex(), items);
    // Each record must end up in the tree exactly once, whatever its depth: none dropped for a
    // negative or skipped level, none reachable twice.
    if (items != static_cast<int>(reader.records.size()))
        __builtin_trap();
    setFeatureNodeApi(nullptr);
    return 0;
}
