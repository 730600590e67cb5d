/*
 * Keeps a list of QelROI values as IQelROIArrayPara records in a heap vector that each array owns.
 * Values going in pass through Store and values coming out pass through Fetch, so callers work on
 * QelROI objects and not on references into the vector. Copying an array duplicates the records,
 * and m_records points at the same vector from constructor to destructor.
 */
#include "qeldata/QelROIArray.h"

#include "internal/ArrayRules.h"

IQelROIArrayPara::IQelROIArrayPara() : maskWidth(0), maskHeight(0), type(QelROI_Empty)
{
}

IQelROIArrayPara::IQelROIArrayPara(const IQelROIArrayPara& other) = default;
IQelROIArrayPara::~IQelROIArrayPara() = default;

// Lists the fields by hand while the copy constructor is defaulted, so a new field must be added
// here as well or assignment drops it.
IQelROIArrayPara& IQelROIArrayPara::operator=(const IQelROIArrayPara& other)
{
    if (this != &other) {
        params = other.params;
        maskWidth = other.maskWidth;
        maskHeight = other.maskHeight;
        runs = other.runs;
        type = other.type;
    }
    return *this;
}

bool IQelROIArrayPara::IsMask() const
{
    return type == QelROI_Mask;
}

// Copies the fields that belong to the kind of roi: a mask fills the size and runs, any other type
// fills params. The rest of the record keeps its defaults, such as a mask size of 0 x 0.
IQelROIArrayPara QelROIArray::Store(const QelROI& roi)
{
    const IQelROIPara& para = *roi.m_pPara;
    IQelROIArrayPara record;
    record.type = para.m_type;
    if (para.m_type == QelROI_Mask) {
        record.maskWidth = para.m_maskWidth;
        record.maskHeight = para.m_maskHeight;
        record.runs = para.m_runs;
    } else {
        record.params = para.m_params;
    }
    return record;
}

// Writes the type and the fields of that kind. The others keep what roi already held, which
// matters when Select passes an object in use.
void QelROIArray::Fetch(const IQelROIArrayPara& record, QelROI& roi)
{
    IQelROIPara& para = *roi.m_pPara;
    para.m_type = record.type;
    if (record.IsMask()) {
        para.m_runs = record.runs;
        para.m_maskWidth = record.maskWidth;
        para.m_maskHeight = record.maskHeight;
    } else {
        para.m_params = record.params;
    }
}

QelROIArray::QelROIArray() : m_records(new std::vector<IQelROIArrayPara>())
{
}

QelROIArray::QelROIArray(const QelROIArray& other) : m_records(new std::vector<IQelROIArrayPara>(*other.m_records))
{
}

QelROIArray::~QelROIArray()
{
    delete m_records;
}

const QelROIArray& QelROIArray::operator=(const QelROIArray& other)
{
    if (this != &other)
        *m_records = *other.m_records;
    return *this;
}

const QelROIArray& QelROIArray::operator=(QelROIArray&& other)
{
    if (this != &other) {
        // The old records end up in taken and die with it, while other is left with an empty
        // vector that can still be used.
        std::vector<IQelROIArrayPara> taken;
        taken.swap(*other.m_records);
        m_records->swap(taken);
    }
    return *this;
}

// Returns a separate object, so a change to it reaches the array through Replace. An index that
// validIndex rejects gives a default QelROI.
QelROI QelROIArray::operator[](int index) const
{
    QelROI roi;
    if (qeldata::validIndex(*m_records, index))
        Fetch((*m_records)[static_cast<size_t>(index)], roi);
    return roi;
}

void QelROIArray::Append(QelROIArray& other)
{
    qeldata::appendAllFrom(*m_records, *other.m_records, [](const IQelROIArrayPara& r) { return r; });
}

void QelROIArray::Append(QelROI& roi)
{
    m_records->push_back(Store(roi));
}

void QelROIArray::Clear()
{
    qeldata::releaseAll(*m_records);
}

void QelROIArray::Insert(int index, QelROI& roi)
{
    qeldata::insertAt(*m_records, index, Store(roi));
}

int QelROIArray::Length() const
{
    return static_cast<int>(m_records->size());
}

void QelROIArray::Remove(int index)
{
    qeldata::removeAt(*m_records, index);
}

void QelROIArray::Replace(int index, QelROI& roi)
{
    if (qeldata::validIndex(*m_records, index))
        (*m_records)[static_cast<size_t>(index)] = Store(roi);
}

void QelROIArray::Select(int index, QelROI* out) const
{
    if (out && qeldata::validIndex(*m_records, index))
        Fetch((*m_records)[static_cast<size_t>(index)], *out);
}

void QelROIArray::Swap(int first, int second)
{
    qeldata::swapAt(*m_records, first, second);
}
