#pragma once

#include <qel/Export.h>

#include <cstdint>
#include <memory>

// Shape type of a structuring element; any value >= 0 is stored. 3 is the custom element given by its
// values; what the others denote is left to the morphology that uses them.
enum QelMorphStructureType : int32_t {
    QelMorph_Custom = 3,
    QelMorph_Default = 4,
};

// A structuring element for morphology: size, anchor, shape type and, for the custom type, its values.
class QEL_EXPORT QelMorphStructure {
public:
    QelMorphStructure();
    QelMorphStructure(const QelMorphStructure& other);
    ~QelMorphStructure();
    QelMorphStructure& operator=(const QelMorphStructure& other);

    // 0, or 11401001 for an invalid size, anchor, type or missing custom values, 11401002 for an anchor row
    // outside the rows, 11401003 for an anchor column outside the columns.
    long CreateElement(int rows, int cols, int anchorColumn, int anchorRow, QelMorphStructureType type, int* values);
    // The values pointer is the structure's own buffer (null unless the type is 3 with values).
    long QueryInfo(int* rows, int* cols, int* anchorColumn, int* anchorRow, QelMorphStructureType* type, int** values);

private:
    int32_t m_cols;
    int32_t m_rows;
    int32_t m_anchorColumn;
    int32_t m_anchorRow;
    std::unique_ptr<int[]> m_values;
    QelMorphStructureType m_type;
};
