#pragma once

// The configuration the reader tests start from: a small virtual reader on 127.0.0.2 whose procedures run twenty
// times faster than a real one's.

#include <vykreadersim/VirtualReader.h>

#include <string>

namespace simtest {

inline vykreadersim::ReaderConfig fastReaderConfig(const std::string& serial)
{
    vykreadersim::ReaderConfig c;
    c.ip = "127.0.0.2";
    c.identity.serial = serial;
    c.width = 320;
    c.height = 240;
    c.frameRate = 50;
    c.timeScale = 0.05;
    return c;
}

} // namespace simtest
