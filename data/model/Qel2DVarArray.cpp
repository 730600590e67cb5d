/*
 * Instantiates the QelVarArray container and forwards whole-array appends to AppendAll.
 */
#include "qeldata/Qel2DVarArray.h"

#include "internal/FamilyArrayImpl.h"

template class QelFamilyArray<QelVarArray>;

void Qel2DVarArray::Append(Qel2DVarArray& other)
{
    AppendAll(other);
}
