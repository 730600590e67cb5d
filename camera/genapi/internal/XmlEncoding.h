#pragma once

#include <cstddef>

namespace GenApi::detail {

// A description is read twice: by the runtime's own reader (the model of nodes and references that guards the
// engine) and by the engine's reader. Both must see the same document, or the guard checks a document the engine
// never evaluates (a name with a byte one reader drops can hide a node that refers to itself). This accepts only
// what both read alike: UTF-8 (with or without its byte-order mark), US-ASCII or ISO-8859-1, with bytes valid in
// that encoding; anything else raises RuntimeException before either reader builds anything.
void checkXmlEncoding(const char* text, size_t size);

} // namespace GenApi::detail
