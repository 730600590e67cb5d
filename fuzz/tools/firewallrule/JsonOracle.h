#pragma once

// An oracle for the firewall helper's store: the JSON grammar (RFC 8259) judged on its own, apart from the store's
// reader, and the shape of what the helper's writer writes.

#include "RuleStore.h"

#include <string>
#include <utility>
#include <vector>

namespace jsonoracle {

// A JSON value as the grammar gives it: a string decoded to its bytes, a number as its text.
struct Value {
    enum class Kind { Object, Array, String, Number, True, False, Null };
    Kind kind = Kind::Null;
    std::string text;
    std::vector<std::pair<std::string, Value>> members;
    std::vector<Value> items;
};

enum class Verdict { Grammatical, NotGrammatical, TooDeep };

// Whether `text` is one JSON text, with the rules the writer keeps beside the RFC's: a string may hold any byte but
// a control character (paths are bytes, written as they are), and a \u escape of a surrogate is one half of a pair
// with the other. Nesting past `depthLimit` is TooDeep.
Verdict judge(const std::string& text, Value& root, int depthLimit = 64);

// Whether a grammatical value is in the writer's shape: an object of the writer's arrays, each of objects with the
// writer's members only, each member at most once, of the kind the writer writes it (integers as integer literals
// within their field's range, a port from 1 to 65535, an applied protocol TCP or UDP), any member left out. Fills
// `content` with what such a store holds.
bool inWriterShape(const Value& root, fwrule::StoreContent& content);

} // namespace jsonoracle
