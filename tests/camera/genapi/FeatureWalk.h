/*
 * Exercises a connected GenICam node map from end to end and gathers the problems it finds instead
 * of stopping at the first. Tests enter through expectFullWalk, which turns the report of
 * walkAllFeatures into test failures. That function first descends the category tree with
 * walkCategory, then goes over the flat node list and passes readable and writable features to
 * writeBack. The order matters, because the set filled by the descent is what the flat pass uses
 * to spot features outside the tree. One WalkReport travels through all the steps and collects
 * counts and failure texts.
 */
#pragma once

// Runs every node of a node map: reads what is readable, writes writable features and reads them back
// (restoring their values), walks the categories from "Root" and lists every enumeration.

#include <genapi/GenApi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace genapitest {

// Serves both as the result of a walk and as the floors a caller sets. As floors, just the four
// counts are read and failures is ignored.
struct WalkReport {
    int read = 0;
    int written = 0;
    int categories = 0;
    int enumerationEntries = 0;
    std::vector<std::string> failures;
};

// Nodes enter seen before their type is looked at, so it holds plain features as well as
// categories, which the flat pass relies on. It also ends cycles and keeps a category listed twice
// from being counted twice. Root has depth 0, and nodes deeper than 64 are neither entered nor
// marked as seen.
inline void walkCategory(GenApi::INode* node, std::set<GenApi::INode*>& seen, WalkReport& report, int depth)
{
    using namespace GenApi;
    if (depth > 64 || !seen.insert(node).second)
        return;
    if (node->GetPrincipalInterfaceType() != intfICategory)
        return;
    ++report.categories;
    NodeList_t children;
    node->GetChildren(children);
    for (INode* child : children) {
        // Checked ahead of the recursion, so a node listed in two categories is examined under
        // both, though it is walked once.
        if (!child->IsFeature())
            report.failures.push_back(child->GetName() + ": listed under " + node->GetName() + " but not a feature");
        walkCategory(child, seen, report, depth + 1);
    }
}

// Reads pass true for verifying and for ignoring the cache, so a comparison sees what the device
// holds and not what the map remembers from the write.
inline void writeBack(GenApi::INode* node, WalkReport& report)
{
    using namespace GenApi;
    switch (node->GetPrincipalInterfaceType()) {
    case intfIInteger: {
        CIntegerPtr p = node;
        const int64_t value = p->GetValue(true, true);
        p->SetValue(value);
        if (p->GetValue(true, true) != value)
            report.failures.push_back(node->GetName() + ": integer not read back");
        const int64_t min = p->GetMin();
        // Skips the second write if the value already is the minimum or the range is empty. With
        // value 640 and minimum 2, the writes are 640, 2, 640.
        if (min != value && min <= p->GetMax()) {
            p->SetValue(min);
            if (p->GetValue(true, true) != min)
                report.failures.push_back(node->GetName() + ": minimum not read back");
            p->SetValue(value);
        }
        break;
    }
    case intfIFloat: {
        CFloatPtr p = node;
        const double value = p->GetValue(true, true);
        // Just the current value is written, with verification off, and it must survive the round
        // trip exactly, hence the plain comparison of doubles.
        p->SetValue(value, false);
        if (p->GetValue(true, true) != value)
            report.failures.push_back(node->GetName() + ": float not read back");
        break;
    }
    case intfIBoolean: {
        CBooleanPtr p = node;
        const bool value = p->GetValue(true, true);
        p->SetValue(!value);
        // Equality is the failure here: the opposite value was written, so reading the old one
        // means that the write had no effect.
        if (p->GetValue(true, true) == value)
            report.failures.push_back(node->GetName() + ": boolean not read back");
        p->SetValue(value);
        break;
    }
    case intfIString: {
        CStringPtr p = node;
        const gcstring value = p->GetValue(true, true);
        p->SetValue(value);
        if (p->GetValue(true, true) != value)
            report.failures.push_back(node->GetName() + ": string not read back");
        break;
    }
    case intfIEnumeration: {
        CEnumerationPtr p = node;
        const int64_t value = p->GetIntValue(true, true);
        StringList_t symbolics;
        p->GetSymbolics(symbolics);
        for (const auto& symbolic : symbolics) {
            p->FromString(symbolic);
            if (p->ToString(true, true) != symbolic)
                report.failures.push_back(node->GetName() + ": entry " + symbolic + " not read back");
        }
        p->SetIntValue(value);
        break;
    }
    case intfIRegister: {
        CRegisterPtr p = node;
        std::vector<uint8_t> bytes(static_cast<size_t>(p->GetLength()));
        p->Get(bytes.data(), static_cast<int64_t>(bytes.size()), true, true);
        // The same bytes go back unchanged and are not compared, so for a register only an
        // exception counts as a failure.
        p->Set(bytes.data(), static_cast<int64_t>(bytes.size()));
        break;
    }
    default:
        // Returning instead of breaking skips the increment below, so written counts only nodes
        // that really were written.
        return; // commands are not executed; categories and entries have no value to write
    }
    ++report.written;
}

inline WalkReport walkAllFeatures(GenApi::INodeMap& map)
{
    using namespace GenApi;
    WalkReport report;
    GenApi::INode* root = map.GetNode("Root");
    if (!root) {
        report.failures.push_back("no Root category");
        return report;
    }
    std::set<INode*> seen;
    walkCategory(root, seen, report, 0);

    NodeList_t nodes;
    map.GetNodes(nodes);
    for (INode* node : nodes) {
        const std::string name = node->GetName();
        try {
            const EAccessMode mode = node->GetAccessMode();
            const EInterfaceType type = node->GetPrincipalInterfaceType();
            // The results are dropped on purpose: these getters are called to see whether they
            // throw.
            node->GetDescription();
            node->GetVisibility();
            if (type == intfIEnumeration) {
                NodeList_t entries;
                CEnumerationPtr(node)->GetEntries(entries);
                for (INode* entry : entries) {
                    CEnumEntryPtr(entry)->GetValue();
                    ++report.enumerationEntries;
                }
            }
            if (node->IsFeature() && !seen.count(node))
                report.failures.push_back(name + ": a feature that the category walk did not reach");
            if (IsReadable(mode) && type != intfICommand && type != intfICategory && type != intfIPort) {
                if (CValuePtr value = node)
                    value->ToString(true, true);
                ++report.read;
            }
            // Registers that are not features are never written directly, only through the
            // features built on them.
            if (node->IsFeature() && IsReadable(mode) && IsWritable(mode))
                writeBack(node, report);
        } catch (const GenICam::GenericException& e) {
            // Caught for each node, so one broken node costs one entry and the walk goes on with
            // the next.
            report.failures.push_back(name + ": " + e.what());
        }
    }
    return report;
}

} // namespace genapitest

namespace genapitest {

// Walks the map and fails the running test for every failure of the walk and for counts at or below the
// given floors.
inline void expectFullWalk(GenApi::INodeMap& map, const WalkReport& floors)
{
    const WalkReport report = walkAllFeatures(map);
    std::printf("walked %d readable nodes, wrote %d features, %d categories, %d enumeration entries\n", report.read,
                report.written, report.categories, report.enumerationEntries);
    for (const auto& failure : report.failures)
        ADD_FAILURE() << failure;
    // The comparison is strict: a floor of 20 needs at least 21 readable nodes.
    EXPECT_GT(report.read, floors.read);
    EXPECT_GT(report.written, floors.written);
    EXPECT_GT(report.categories, floors.categories);
    EXPECT_GT(report.enumerationEntries, floors.enumerationEntries);
}

} // namespace genapitest
