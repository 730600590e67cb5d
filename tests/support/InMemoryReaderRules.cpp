/*
 * Makes an in-memory reader's features change access the way the rule tables say. Construction
 * parses the rules, binds them to the features the reader has, and notes each ruled feature's own
 * access mode. From then on a write to a feature some rule reads, or a grab status change of this
 * reader's device, evaluates the rules again and sets the modes afresh. The callbacks point back
 * at this object, so they must not outlive it.
 */
#include "qeltest/InMemoryReaderRules.h"

#include "Condition.h"
#include "FeatureDefs.h"
#include "RuleEngine.h"

#include <lxviewercore/IDeviceManager.h>

#include <cstdlib>
#include <deque>

namespace qeltest {

struct InMemoryReaderRules::Ruled {
    QString name;
    QelCamNodeAccessMode own;
    int available; // index of the rule, -1: always offered
    int locked;    // index of the rule, -1: never locked
};

struct InMemoryReaderRules::Rules {
    std::vector<vykreadersim::BoundCondition> conditions;
    std::vector<bool> bound;      // a rule naming what the in-memory reader lacks stays unbound and never decides
    std::deque<QString> operands; // the features the rules read; the conditions hold their addresses
    std::vector<Ruled> features;
};

namespace {

// A value of the rules' text (an entry name, true or false, a number) as the feature holds it in the reader.
bool operandValue(const FeatureSpec& f, const std::string& text, int64_t& out)
{
    if (f.type == QelCam_NodeType_Enum) {
        for (const auto& entry : f.entries)
            if (entry.second == QString::fromStdString(text))
                return out = entry.first, true;
        return false;
    }
    if (f.type == QelCam_NodeType_Bool && (text == "true" || text == "false"))
        return out = text == "true", true;
    char* end = nullptr;
    // Base 0 lets the prefix choose the radix, so "16" and "0x10" both give 16; text left over
    // after the number refuses the value.
    out = std::strtoll(text.c_str(), &end, 0);
    return end && *end == '\0';
}

int64_t currentValue(const FeatureSpec& f)
{
    switch (f.type) {
    case QelCam_NodeType_Int:
        return f.intValue;
    case QelCam_NodeType_Bool:
        return f.boolValue ? 1 : 0;
    case QelCam_NodeType_Enum:
        return f.enumValue;
    case QelCam_NodeType_Float:
        return static_cast<int64_t>(f.floatValue);
    default:
        return 0;
    }
}

} // namespace

InMemoryReaderRules::InMemoryReaderRules(InMemoryReader& reader) : m_reader(reader), m_rules(std::make_unique<Rules>())
{
    using namespace vykreadersim;
    Rules& r = *m_rules;
    r.conditions.resize(kRuleCount);
    r.bound.resize(kRuleCount, false);
    const auto feature = [&](const std::string& name) -> const void* {
        const QString qname = QString::fromStdString(name);
        if (!m_reader.hasFeature(qname))
            return nullptr;
        // A deque keeps its elements in place when it grows at the end, so addresses handed out
        // earlier stay good; a vector would move them.
        r.operands.push_back(qname);
        return &r.operands.back();
    };
    const auto value = [&](const void* operand, const std::string& text, int64_t& out) {
        return operandValue(m_reader.feature(*static_cast<const QString*>(operand)), text, out);
    };
    for (std::size_t k = 0; k < kRuleCount; ++k) {
        ParsedCondition parsed;
        std::string error;
        r.bound[k] = parseCondition(kRules[k], parsed, error) && r.conditions[k].bind(parsed, feature, value, error);
    }
    for (std::size_t n = 0; n < kFeatureCount; ++n) {
        const FeatureDef& d = kFeatures[n];
        const QString name = QString::fromUtf8(d.name);
        if ((d.availableRule >= 0 || d.lockedRule >= 0) && m_reader.hasFeature(name))
            r.features.push_back({name, m_reader.feature(name).access, d.availableRule, d.lockedRule});
    }
    for (const QString& operand : r.operands)
        m_reader.onWrite(operand, [this](InMemoryReader&, const QVariant&) { apply(); });
    // The direct connection runs apply() in the emitting thread before the signal returns, so the
    // modes already fit the new grab state when the emitter goes on.
    QObject::connect(
        LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance(), &LxViewer::IDeviceManager::deviceGrabStatusUpdate,
        &m_context,
        [this](IDevice device, int) {
            if (device == m_reader.device())
                apply();
        },
        Qt::DirectConnection);
    apply();
}

// The write callbacks capture this object, while the reader is only referenced and may live on, so
// they are replaced by empty ones.
InMemoryReaderRules::~InMemoryReaderRules()
{
    for (const QString& operand : m_rules->operands)
        m_reader.onWrite(operand, {});
}

void InMemoryReaderRules::apply()
{
    using namespace vykreadersim;
    const Rules& r = *m_rules;
    const uint32_t states = m_reader.isGrabbing() ? stateBit(ReaderState::Grabbing) : 0;
    const auto value = [&](const void* operand) {
        return currentValue(m_reader.feature(*static_cast<const QString*>(operand)));
    };
    // A feature without a rule, or with an unbound one, gets the neutral answer: offered and not
    // locked.
    const auto holds = [&](int rule, bool otherwise) {
        return rule < 0 || !r.bound[std::size_t(rule)] ? otherwise
                                                       : r.conditions[std::size_t(rule)].evaluate(value, states);
    };
    for (const Ruled& f : r.features) {
        // Starting from the noted mode rather than the current one lets a restriction lift again:
        // an RW feature turns RO while its lock holds and returns to RW afterwards. Unavailability
        // wins over a lock, and a lock changes nothing but RW.
        QelCamNodeAccessMode mode = f.own;
        if (!holds(f.available, true))
            mode = QelCam_NodeAccessMode_NA;
        else if (holds(f.locked, false) && f.own == QelCam_NodeAccessMode_RW)
            mode = QelCam_NodeAccessMode_RO;
        m_reader.setAccess(f.name, mode);
    }
}

} // namespace qeltest
