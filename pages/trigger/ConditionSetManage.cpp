#include "ConditionSetManage.h"

// Made when the library is loaded, gone when it is unloaded.
ConditionSetManage ConditionSetManage::s_instance;

ConditionSetManage::~ConditionSetManage() = default;

ConditionSetManage& ConditionSetManage::instance()
{
    return s_instance;
}

bool ConditionSetManage::contains(int id) const
{
    return m_ids.count(id) != 0;
}

bool ConditionSetManage::insert(int id)
{
    return m_ids.insert(id).second;
}
