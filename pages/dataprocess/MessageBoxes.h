#pragma once

#include <LxCommonGUI/LxMessageBox.h>

#include <QString>

// The page's message boxes: titled, without parent, run modally. Confirm ends the run with 1 (accepted), Cancel
// with 0 (rejected); the box then closes. Texts come translated by the caller, in its own context.
namespace MessageBoxes {

// A box with the confirm button alone when `cancel` is empty, else with both buttons.
int run(const QString& title, const QString& text, LxViewer::LxMessageBox::MessageLevel level, const QString& confirm,
        const QString& cancel = QString());

} // namespace MessageBoxes
