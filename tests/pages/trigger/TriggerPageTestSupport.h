#pragma once

// Shared by the trigger page's widget tests: the rows' in-memory reader, lookups of the page's rows and editors, and
// the user's edits (an entry chosen, a text typed and confirmed).
#include "rows/RowsTestSupport.h"

#include "GuiTestSupport.h"

#include <paramrows/ParamPageWidgetItem.h>

#include <qeltest/CoreBusListener.h>

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

namespace triggertest {

using rowstest::OpenReader;

template <typename T> T* editorOf(ParamPageWidgetItem* row)
{
    return row ? qobject_cast<T*>(row->editorWidget()) : nullptr;
}

// Chooses the reader's entry in the row's combo box, as a user picks it from the list.
inline void chooseEntry(ParamPageWidgetItem* row, const QString& entry)
{
    auto* combo = editorOf<QComboBox>(row);
    ASSERT_NE(combo, nullptr) << (row ? row->featureName().toStdString() : "no row");
    const int index = combo->property("valueList").toStringList().indexOf(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    combo->setCurrentIndex(index);
}

// Types `keys` at the end of the row's line edit, or over all of it, and confirms with Return.
inline void typeText(ParamPageWidgetItem* row, const QString& keys, bool replace = true)
{
    auto* edit = editorOf<QLineEdit>(row);
    ASSERT_NE(edit, nullptr) << (row ? row->featureName().toStdString() : "no row");
    edit->setFocus();
    if (replace)
        edit->selectAll();
    else
        edit->end(false);
    QTest::keyClicks(edit, keys);
    QTest::keyClick(edit, Qt::Key_Return);
}

// How often the reader was asked the access mode of each feature (a row's re-read starts with it).
inline int accessReads(const OpenReader& open, const QString& feature)
{
    return open.accessReads(feature);
}

} // namespace triggertest
