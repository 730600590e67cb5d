/*
 * Instantiates the shared array template for 2D and 3D points and forwards Append and SetSize to
 * it.
 */
#include "qeldata/QelPointArray.h"

#include "internal/FamilyArrayImpl.h"

template class QelFamilyArray<QelPoint>;
template class QelFamilyArray<Qel3DPoint>;

void QelPointArray::Append(QelPointArray& other)
{
    AppendAll(other);
}

void QelPointArray::SetSize(int n)
{
    Resize(n);
}

void Qel3DPointArray::Append(Qel3DPointArray& other)
{
    AppendAll(other);
}
