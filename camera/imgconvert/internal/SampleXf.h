#pragma once
// Included inside each kernel build's namespace: the transform a raw Bayer sample goes through before
// interpolation.

struct SampleXf {
    unsigned l, r;
    uint32_t mask;
    uint32_t operator()(uint32_t v) const { return ((v << l) >> r) & mask; }
};
