#pragma once

// Answers of a reader that the in-memory node map would never give (hostile or odd records), put in place of
// single functions of the in-memory table while a Script lives.

#include "FeatureTreeFixture.h"

#include <cstring>
#include <optional>

namespace featuretreetest {

struct Script {
    std::optional<_QEL_ENUM_VALUE_> enumValue;
    std::optional<_QEL_FLOAT_VALUE_> floatValue;
    std::optional<std::vector<char>> stringValue; // the 1024 bytes the reader writes
    std::optional<int> nameSpace;                 // a failed query when it holds -1

    static Script*& current()
    {
        static Script* script = nullptr;
        return script;
    }
    static int getEnum(void* h, QelXmlSource k, const char* n, _QEL_ENUM_VALUE_* v)
    {
        if (!current()->enumValue)
            return Map::GetEnumValueEx(h, k, n, v);
        std::memcpy(v, &*current()->enumValue, sizeof *v);
        return 0;
    }
    static int getFloat(void* h, QelXmlSource k, const char* n, _QEL_FLOAT_VALUE_* v)
    {
        if (!current()->floatValue)
            return Map::GetFloatValueEx(h, k, n, v);
        *v = *current()->floatValue;
        return 0;
    }
    static int getString(void* h, QelXmlSource k, const char* n, char* v)
    {
        if (!current()->stringValue)
            return Map::GetStringValueEx(h, k, n, v);
        std::memcpy(v, current()->stringValue->data(), QEL_CAM_STRING_VALUE_SIZE);
        return 0;
    }
    static int getNameSpace(void* h, QelXmlSource k, const char* n, int* v)
    {
        if (!current()->nameSpace)
            return Map::GetNodeNameSpaceEx(h, k, n, v);
        if (*current()->nameSpace < 0)
            return 100100001;
        *v = *current()->nameSpace;
        return 0;
    }
};

// Installs the in-memory table with the scripted functions while it lives.
class ScriptedNodeApi {
public:
    explicit ScriptedNodeApi(Script& script) : m_api(inMemoryNodeApi())
    {
        Script::current() = &script;
        m_api.getEnumValueEx = Script::getEnum;
        m_api.getFloatValueEx = Script::getFloat;
        m_api.getStringValueEx = Script::getString;
        m_api.getNodeNameSpaceEx = Script::getNameSpace;
        setFeatureNodeApi(&m_api);
    }
    ~ScriptedNodeApi()
    {
        setFeatureNodeApi(&inMemoryNodeApi());
        Script::current() = nullptr;
    }

private:
    FeatureNodeApi m_api;
};

// An enumeration record whose count and names a reader could send: `count` claimed, every slot filled with a
// 256-byte name without terminator.
inline _QEL_ENUM_VALUE_ hostileEnum(uint32_t count, int64_t current)
{
    _QEL_ENUM_VALUE_ value;
    std::memset(&value, 'A', sizeof value);
    value.nCurValue = current;
    value.nSupportedNum = count;
    for (int i = 0; i < QEL_CAM_MAX_ENUM_ENTRIES; ++i)
        value.stSupportValue[i].nValue = i;
    return value;
}

} // namespace featuretreetest
