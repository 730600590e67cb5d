#pragma once

#include <string>

namespace vykreadersim {

// Text for an XML attribute value or element: the five markup characters as entities, line ends as character
// references, other control characters (which XML 1.0 cannot hold) left out.
inline std::string xmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                out.push_back(c);
            break;
        }
    }
    return out;
}

} // namespace vykreadersim
