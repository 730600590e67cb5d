#pragma once

#include <set>

// A process-wide set of condition ids, made when the library is loaded and gone when it is unloaded. Nothing of the
// trigger page depends on it; like the page, it is used from the GUI thread only.
class ConditionSetManage {
public:
    virtual ~ConditionSetManage();

    static ConditionSetManage& instance();
    bool contains(int id) const;
    // False when the id is there already; true once it was added.
    bool insert(int id);

private:
    ConditionSetManage() = default;

    static ConditionSetManage s_instance;
    std::set<int> m_ids;
};
