#pragma once

#include "qeldata/QelVarArray.h"

extern template class QelFamilyArray<QelVarArray>;

// A list of value lists (rows).
class QEL_EXPORT Qel2DVarArray : public QelFamilyArray<QelVarArray> {
public:
    using QelFamilyArray<QelVarArray>::Append;
    // Appends copies of all rows of the other array (of itself too, which doubles it).
    void Append(Qel2DVarArray& other);
};
