#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The reader's features as the build-time generator laid them out in device memory (FeatureTable.cpp is
// generated from features/reader-features.csv together with the GenICam description).
namespace vykreadersim {

enum class FeatureType : uint8_t { Integer, Float, Boolean, Enumeration, String, Command, Register };
enum class FeatureAccess : uint8_t { RO, WO, RW };
// Where the reader keeps a value besides its register: in each project's saved parameters, or per parameter group
// of the project.
enum class ParameterStorage : uint8_t { None, Project, Group };

struct EnumEntryDef {
    const char* name;
    int64_t value;
    int32_t availableRule; // index into kRules, -1: always offered
};

struct FeatureDef {
    const char* name;
    FeatureType type;
    FeatureAccess access;
    uint32_t address;
    uint32_t length; // register bytes (strings: the whole field including its terminating NUL)
    uint8_t msb;     // masked bootstrap registers: big-endian bit numbers (0 = most significant)
    uint8_t lsb;
    bool masked;
    int64_t intDefault; // Integer, Boolean, Enumeration (entry value), Command (command value)
    double floatDefault;
    const char* stringDefault;
    int64_t intMin;
    int64_t intMax;
    int64_t intInc;
    double floatMin;
    double floatMax;
    const EnumEntryDef* entries;
    uint32_t entryCount;
    uint32_t pendingMs;    // writes answer with PENDING_ACK and complete after this long (0: at once)
    int32_t availableRule; // index into kRules, -1: always available
    int32_t lockedRule;    // index into kRules, -1: never locked
    int32_t derivedRule;   // index into kRules, -1: the value is the reader's or the host's, not a rule's
    ParameterStorage storage;
};

extern const FeatureDef kFeatures[];
extern const std::size_t kFeatureCount;

// The conditions of the table, one state register each (memmap::kRuleBase + 4 k), in the text form Condition.h
// parses. Null-terminated.
extern const char* const kRules[];
extern const std::size_t kRuleCount;

// The GenICam description, plain and as the zip archive the first URL points at.
std::string_view readerXml();
std::string_view readerZip();

const FeatureDef* findFeature(std::string_view name);
const FeatureDef* findFeatureAt(uint32_t address);

} // namespace vykreadersim
