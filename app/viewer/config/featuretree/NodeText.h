#pragma once

#include <QelCamDefines.h>

#include <QString>

#include <cstddef>

// Texts in the camera API's fixed records come from the reader: they are read up to their field's end whatever
// the record holds (no terminator needed), and decoded as UTF-8.
QString fieldText(const char* field, std::size_t size);
template <std::size_t N> QString fieldText(const char (&field)[N])
{
    return fieldText(field, N);
}

// The entries of an enumeration record that may be read: at most the record's slots.
int enumEntryCount(const _QEL_ENUM_VALUE_& value);

// The record with its two texts terminated inside their fields, so that the name can be handed back to the camera.
_QEL_NODE_INFO_ terminatedRecord(const _QEL_NODE_INFO_& record);
