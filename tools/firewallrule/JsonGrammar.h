#pragma once

#include <string>

namespace fwrule {

// Whether `text` is one JSON text by RFC 8259's grammar, nested at most `depthLimit` deep, with two rules of the
// store's writer: a string may hold any byte but a control character, UTF-8 or not (paths are bytes and written as
// they are), and a \u escape of a surrogate comes as a high and a low half together.
bool followsJsonGrammar(const std::string& text, int depthLimit);

} // namespace fwrule
