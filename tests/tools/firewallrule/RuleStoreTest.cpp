// The rule store's text: whatever the writer writes reads back as it was, and so does a store that an administrator
// edited within the JSON grammar and the writer's shape. What is refused is shown by the program itself
// (CommandLineTest's broken stores, left as they are).
#include "RuleStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using fwrule::RuleStore;
using fwrule::StoreContent;

TEST(RuleStoreText, WhatTheWriterWritesReadsBack)
{
    // Texts with every byte the writer escapes, bytes that are no UTF-8 (paths are bytes), and each field at the
    // ends of its range.
    const std::string awkward = std::string("\"\\/\b\f\n\r\t\x01\x1f\x7f \xff\xfe \xc3\xa9", 17) + '\0' + "end";
    std::vector<StoreContent> contents(3);
    contents[1].rules = {{awkward, "", "/opt/suite/Csv Host Tool", INT_MIN, false, fwrule::kProtocolUdp, 0},
                         {"", awkward, awkward, INT_MAX, true, INT_MIN, UINT_MAX}};
    contents[1].authorizedApplications = {{awkward, "", false}, {"/opt/a", awkward, true}};
    contents[2].applied = {{"nftables", "", "", 1, fwrule::kProtocolTcp, true},
                           {"firewalld", "permanent", awkward, 65535, fwrule::kProtocolUdp, false}};
    for (const StoreContent& content : contents) {
        const std::string text = RuleStore::serialize(content);
        StoreContent read;
        ASSERT_TRUE(RuleStore::parse(text, read)) << text;
        EXPECT_EQ(RuleStore::serialize(read), text);
    }
}

TEST(RuleStoreText, AStoreEditedWithinTheGrammarAndTheWritersShapeReadsAsItsPlainForm)
{
    const std::pair<const char*, const char*> stores[] = {
        {" \t\r\n{ \"rules\" : [ ] , \"applied\" : [ ] }\r\n", "{}"},
        {"{\"rules\":[{\"name\":\"\\u0041\\u00e9\\ud83d\\ude00\\/\"}]}",
         "{\"rules\":[{\"name\":\"A\xc3\xa9\xf0\x9f\x98\x80/\"}]}"},
        {"{\"\\u0072ules\":[{\"action\":-0}]}", "{\"rules\":[{\"action\":0}]}"},
        {"{\"rules\":[{\"action\":-2147483648,\"profiles\":4294967295,\"enabled\":false}]}",
         "{\"rules\":[{\"profiles\":4294967295,\"enabled\":false,\"action\":-2147483648}]}"},
        {"{\"applied\":[{\"port\":65535,\"protocol\":17}],\"authorizedApplications\":[{}]}",
         "{\"authorizedApplications\":[{\"name\":\"\"}],\"applied\":[{\"protocol\":17,\"port\":65535}]}"},
    };
    for (const auto& [edited, plain] : stores) {
        StoreContent fromEdited, fromPlain;
        ASSERT_TRUE(RuleStore::parse(edited, fromEdited)) << edited;
        ASSERT_TRUE(RuleStore::parse(plain, fromPlain)) << plain;
        EXPECT_EQ(RuleStore::serialize(fromEdited), RuleStore::serialize(fromPlain)) << edited;
    }
}
