/*
 * Holds the parameters of a match model and turns them into bytes and back. Each QelMatchModel
 * owns one IQelModelPara for its whole life, and assignment changes its contents, never the
 * pointer. For writing, a caller asks GetLenth for a buffer size and passes the buffer to GetData,
 * which measures the model again before writing.
 */
#include "qeldata/QelMatchModel.h"

#include "internal/ModelCodec.h"

#include <limits>

namespace {

constexpr unsigned long long kMatrixAllowance = 20;

} // namespace

QelMatchModel::QelMatchModel() : m_para(new IQelModelPara())
{
}

QelMatchModel::QelMatchModel(const QelMatchModel& other) : m_para(new IQelModelPara())
{
    *m_para = *other.m_para;
}

QelMatchModel::~QelMatchModel()
{
    delete m_para;
}

QelMatchModel& QelMatchModel::operator=(QelMatchModel&& other)
{
    *m_para = std::move(*other.m_para);
    return *this;
}

QelMatchModel& QelMatchModel::operator=(const QelMatchModel& other)
{
    *m_para = *other.m_para;
    return *this;
}

int QelMatchModel::ModelType() const
{
    return m_para->kind;
}

unsigned long long QelMatchModel::GetLenth() const
{
    qeldata::ModelSize size;
    if (!qeldata::measureModel(*m_para, size))
        return 0;
    // Adds 20 bytes per matrix to the measured size, so 1000 bytes with 3 matrices gives 1060,
    // while the checked GetData accepts a capacity of 1000.
    return size.bytes + kMatrixAllowance * size.matrices;
}

void QelMatchModel::GetData(unsigned char* buffer) const
{
    qeldata::ModelSize size;
    if (buffer && qeldata::measureModel(*m_para, size))
        qeldata::writeModel(*m_para, buffer);
}

bool QelMatchModel::GetData(unsigned char* buffer, unsigned long long capacity) const
{
    qeldata::ModelSize size;
    if (!buffer || !qeldata::measureModel(*m_para, size) || capacity < size.bytes)
        return false;
    qeldata::writeModel(*m_para, buffer);
    return true;
}

bool QelMatchModel::SetData(const unsigned char* buffer, unsigned long long length)
{
    return qeldata::readModel(buffer, length, *m_para);
}

void QelMatchModel::SetData(unsigned char* buffer)
{
    qeldata::readModel(buffer, std::numeric_limits<uint64_t>::max(), *m_para);
}

IQelModelPara& QelMatchModel::ModelPara()
{
    return *m_para;
}

const IQelModelPara& QelMatchModel::ModelPara() const
{
    return *m_para;
}
