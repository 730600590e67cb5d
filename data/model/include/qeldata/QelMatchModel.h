#pragma once

#include "qeldata/IQelModelPara.h"

// A match model of one of seven kinds, exchanged as one flat byte record (GetLenth, GetData, SetData).
class QEL_EXPORT QelMatchModel {
public:
    QelMatchModel();
    QelMatchModel(const QelMatchModel& other);
    ~QelMatchModel();
    QelMatchModel& operator=(QelMatchModel&& other);
    QelMatchModel& operator=(const QelMatchModel& other);

    int ModelType() const;

    // The buffer size to provide for GetData: the record's size plus 20 bytes per matrix record; 0 for
    // kind 0, a kind outside 1..7, or a model too large for the record's 32-bit counts.
    unsigned long long GetLenth() const;
    // Writes the record into a buffer of at least GetLenth() bytes; nothing when GetLenth() is 0.
    void GetData(unsigned char* buffer) const;
    // The same, refused (false, nothing written) when capacity cannot hold the record or there is none.
    bool GetData(unsigned char* buffer, unsigned long long capacity) const;
    // Reads a record of at most length bytes. Every count, size and offset is checked against the length;
    // a kind outside 1..7, a short or malformed record give false and leave the model unchanged.
    bool SetData(const unsigned char* buffer, unsigned long long length);
    // Reads a record from a buffer that holds one complete record as GetData wrote it. It has no length to
    // check against, so use it only for buffers this process wrote; bytes from outside go through the form
    // with a length.
    void SetData(unsigned char* buffer);

    // The parameter block, whose public members may be read and written directly.
    IQelModelPara& ModelPara();
    const IQelModelPara& ModelPara() const;

private:
    IQelModelPara* m_para;
};
