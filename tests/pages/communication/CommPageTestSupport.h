#pragma once

// Shared by the communication page's widget tests: an in-memory reader opened through the device manager (the
// rows' fixture), and lookups of the pages' widgets.
#include "rows/RowsTestSupport.h"

#include "ChannelSubPage.h"
#include "ProtocolContainer.h"

#include "paramrows/ParamPageWidgetItem.h"

#include <QComboBox>
#include <QLineEdit>

namespace commtest {

using rowstest::OpenReader;

template <typename T> T* editorOf(ParamPageWidgetItem* row)
{
    return row ? qobject_cast<T*>(row->editorWidget()) : nullptr;
}

// The features of a page's feature rows, top to bottom (the choice row and the title left out).
inline QStringList rowFeatures(const ParamPageWidget& page)
{
    QStringList features;
    for (QWidget* widget : page.items())
        if (auto* row = qobject_cast<ParamPageWidgetItem*>(widget); row && !row->isCustom())
            features << row->featureName();
    return features;
}

// Writes, as the reader got them, without the reads.
inline QStringList writesOf(const OpenReader& open)
{
    return open.reader.writes();
}

} // namespace commtest
