#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vykreadersim {

// One region of interest in image pixels: a rectangle by its corners (left, top, right, bottom), or a rotated
// rectangle by centre, full width, full height and angle in degrees (counter-clockwise on the screen).
struct RoiGeometry {
    bool rotated = false;
    std::array<double, 5> field{};

    bool contains(double x, double y) const;
};

// Parses the text a host writes for a ROI: the fields with exactly two decimals, or any other plain decimal
// notation, joined by single '-' (a negative field follows the separator with its own sign, "10.00--5.00-..."),
// optionally led by 'M' (the modify form). Locale-independent; no blanks, exponents, or text after the last
// field. Rectangles need right > left and bottom > top, rotated ones a positive width and height. False for
// anything else.
bool parseRoiText(std::string_view text, bool rotated, bool& modify, RoiGeometry& out);
// The reader's own text of a ROI: every field with two decimals.
std::string formatRoi(const RoiGeometry& roi);

// Numbered ROI slots (from 1) as the reader keeps them: the draw index names the slot the next add takes and moves to
// the lowest free slot after each add; the current index selects the slot that is read, modified or cleared.
class RoiStore {
public:
    explicit RoiStore(uint32_t slots = 0);

    uint32_t slots() const { return static_cast<uint32_t>(m_slots.size()); }
    // GigE Vision status of an add at the draw index (0 when it would be taken); `add` takes it.
    uint16_t checkAdd() const;
    void add(const RoiGeometry& roi);
    uint16_t checkModify() const;
    void modify(const RoiGeometry& roi);
    void clearAll();
    void clearCurrent();

    bool setCurrentIndex(int64_t index);
    bool setDrawIndex(int64_t index);
    uint32_t currentIndex() const { return m_current; }
    uint32_t drawIndex() const { return m_draw; }
    uint32_t validCount() const;
    std::string inUse() const;                                     // '1' for a slot in use, '0' for a free one
    std::string currentText() const;                               // empty for a free slot
    const std::optional<RoiGeometry>& slot(uint32_t number) const; // from 1

    bool operator==(const RoiStore& o) const;

private:
    void moveDrawToLowestFree();

    std::vector<std::optional<RoiGeometry>> m_slots;
    uint32_t m_current = 1;
    uint32_t m_draw = 1;
};

} // namespace vykreadersim
