/*
 * Reads, writes and tests ROI geometry, and keeps the ROIs in a fixed number of slots. Slot
 * numbers count from 1 while the vector counts from 0, hence the "- 1" at each access. Two numbers
 * steer the store: m_draw names the slot the next add fills, m_current the one that modify,
 * clearCurrent and currentText work on. add and modify index without a check, so checkAdd or
 * checkModify must have returned Success first, with no change to the store in between.
 */
#include "RoiStore.h"

#include "vykreadersim/GevProtocol.h"

#include <cmath>
#include <cstdio>

namespace vykreadersim {

namespace {

// A plain decimal: optional sign, digits, optional fraction. Parsed by hand so that no locale decides the point.
bool parseNumber(std::string_view text, size_t& pos, double& out)
{
    // On failure the position goes back here and `out` is left alone.
    const size_t start = pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    double value = 0;
    size_t digits = 0;
    // A thirteenth digit stays unread and makes the check below refuse the number, rather than
    // being cut off silently.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 12) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        double scale = 0.1;
        size_t fraction = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && fraction < 12) {
            value += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
            ++fraction;
        }
        digits += fraction;
    }
    // "5." and ".5" both pass, since one digit on either side is enough; a lone "." does not.
    if (digits == 0 || (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')) {
        pos = start;
        return false;
    }
    out = negative ? -value : value;
    return true;
}

constexpr double kLimit = 1e6; // far beyond any sensor; larger values are typing errors, not geometry

} // namespace

bool RoiGeometry::contains(double x, double y) const
{
    // An upright ROI holds two corners, left, top, right, bottom, and its edges count as inside. A
    // rotated one holds centre x and y, width, height and the angle in degrees.
    if (!rotated)
        return x >= field[0] && x <= field[2] && y >= field[1] && y <= field[3];
    // Into the rectangle's own frame: turn back by its angle (counter-clockwise on screen, y pointing down).
    const double a = field[4] * M_PI / 180.0;
    const double dx = x - field[0], dy = y - field[1];
    // With an angle of 90, a point 10 above the centre has dx 0 and dy -10, which gives u = 10 and
    // v = 0: it lies along the width, and a width of 20 just includes it.
    const double u = dx * std::cos(a) - dy * std::sin(a);
    const double v = dx * std::sin(a) + dy * std::cos(a);
    return std::fabs(u) <= field[2] / 2 && std::fabs(v) <= field[3] / 2;
}

bool parseRoiText(std::string_view text, bool rotated, bool& modify, RoiGeometry& out)
{
    // `modify` is set even when the text is then refused, while `out` changes only on success.
    size_t pos = 0;
    modify = !text.empty() && text[0] == 'M';
    if (modify)
        ++pos;
    const size_t fields = rotated ? 5 : 4;
    RoiGeometry roi;
    roi.rotated = rotated;
    for (size_t i = 0; i < fields; ++i) {
        if (i > 0) {
            // '-' is both separator and sign. In "10--5" the first one is consumed here and the
            // second by parseNumber, giving 10 and -5.
            if (pos >= text.size() || text[pos] != '-')
                return false;
            ++pos;
        }
        if (!parseNumber(text, pos, roi.field[i]) || std::fabs(roi.field[i]) > kLimit)
            return false;
    }
    if (pos != text.size())
        return false;
    // Empty or inverted areas are refused: a rotated ROI needs a positive width and height, an
    // upright one its second corner right of and below the first.
    if (rotated ? (roi.field[2] <= 0 || roi.field[3] <= 0)
                : (roi.field[2] <= roi.field[0] || roi.field[3] <= roi.field[1]))
        return false;
    out = roi;
    return true;
}

std::string formatRoi(const RoiGeometry& roi)
{
    std::string out;
    const size_t fields = roi.rotated ? 5 : 4;
    for (size_t i = 0; i < fields; ++i) {
        char buf[40];
        // Two decimals, rounded half away from zero like the host's own formatting; "-0.00" is written as "0.00".
        double v = std::round(roi.field[i] * 100) / 100;
        // -0.004 rounds to negative zero, which compares equal to 0, so the assignment drops the
        // sign.
        if (v == 0)
            v = 0;
        std::snprintf(buf, sizeof buf, "%.2f", v);
        if (i > 0)
            out += '-';
        out += buf;
    }
    return out;
}

RoiStore::RoiStore(uint32_t slots) : m_slots(slots)
{
}

uint16_t RoiStore::checkAdd() const
{
    // Tested first because a full store would otherwise fail the next check and report
    // InvalidParameter instead of Error.
    if (validCount() == slots())
        return gev::Error; // every slot in use
    if (m_draw < 1 || m_draw > slots() || m_slots[m_draw - 1])
        return gev::InvalidParameter; // the draw number is taken (a host chose it)
    return gev::Success;
}

void RoiStore::add(const RoiGeometry& roi)
{
    m_slots[m_draw - 1] = roi;
    // With slots 1 and 3 used, an add at 2 moves the draw number on to 4.
    moveDrawToLowestFree();
}

uint16_t RoiStore::checkModify() const
{
    return m_current >= 1 && m_current <= slots() && m_slots[m_current - 1] ? gev::Success : gev::InvalidParameter;
}

void RoiStore::modify(const RoiGeometry& roi)
{
    m_slots[m_current - 1] = roi;
}

void RoiStore::clearAll()
{
    for (auto& s : m_slots)
        s.reset();
    m_current = 1;
    m_draw = 1;
}

void RoiStore::clearCurrent()
{
    if (m_current >= 1 && m_current <= slots())
        m_slots[m_current - 1].reset();
    // The draw number goes to the lowest free slot, which need not be the one just cleared;
    // m_current stays.
    moveDrawToLowestFree();
}

bool RoiStore::setCurrentIndex(int64_t index)
{
    // An empty slot may be chosen; checkModify then refuses and currentText returns an empty text.
    if (index < 1 || index > slots())
        return false;
    m_current = static_cast<uint32_t>(index);
    return true;
}

bool RoiStore::setDrawIndex(int64_t index)
{
    // A taken slot is accepted here and refused only by checkAdd.
    if (index < 1 || index > slots())
        return false;
    m_draw = static_cast<uint32_t>(index);
    return true;
}

uint32_t RoiStore::validCount() const
{
    uint32_t n = 0;
    for (const auto& s : m_slots)
        n += s ? 1 : 0;
    return n;
}

// One character per slot, slot 1 first: slots 1 and 3 of four give "1010".
std::string RoiStore::inUse() const
{
    std::string out;
    for (const auto& s : m_slots)
        out += s ? '1' : '0';
    return out;
}

std::string RoiStore::currentText() const
{
    if (m_current < 1 || m_current > slots() || !m_slots[m_current - 1])
        return {};
    return formatRoi(*m_slots[m_current - 1]);
}

const std::optional<RoiGeometry>& RoiStore::slot(uint32_t number) const
{
    // Gives the returned reference something lasting to refer to when the number is out of range.
    static const std::optional<RoiGeometry> none;
    return number >= 1 && number <= slots() ? m_slots[number - 1] : none;
}

bool RoiStore::operator==(const RoiStore& o) const
{
    if (m_slots.size() != o.m_slots.size() || m_current != o.m_current || m_draw != o.m_draw)
        return false;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].has_value() != o.m_slots[i].has_value())
            return false;
        // Both slots are filled or both empty by now. Fields are compared exactly, so ROIs that
        // formatRoi writes alike can still differ.
        if (m_slots[i] && (m_slots[i]->field != o.m_slots[i]->field || m_slots[i]->rotated != o.m_slots[i]->rotated))
            return false;
    }
    return true;
}

void RoiStore::moveDrawToLowestFree()
{
    for (uint32_t i = 0; i < slots(); ++i) {
        if (!m_slots[i]) {
            m_draw = i + 1;
            return;
        }
    }
    // Every slot in use: the draw number stays where it is, and the next add is refused.
}

} // namespace vykreadersim
