#pragma once

#include "RowsTestSupport.h"

#include <paramrows/ParamPageWidgetItem.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace algotest {

using rowstest::manager;
using rowstest::OpenReader;

// Answers every question box that runs its loop while it lives, by the button of that object name
// ("confirmButton", "cancelButton"), and counts them. `instead` replaces the click (e.g. to take the page away).
class Answerer {
public:
    explicit Answerer(QString button = QStringLiteral("cancelButton")) : m_button(std::move(button))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    void setButton(const QString& button) { m_button = button; }
    void setInstead(std::function<void()> instead) { m_instead = std::move(instead); }
    int asked() const { return m_asked; }
    QStringList texts() const { return m_texts; }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last)
            return;
        m_last = modal;
        ++m_asked;
        for (QLabel* label : modal->findChildren<QLabel*>())
            if (label->wordWrap())
                m_texts << label->text();
        if (m_instead) {
            m_instead();
            return;
        }
        if (auto* button = modal->findChild<QPushButton*>(m_button))
            button->click();
    }

    QTimer m_timer;
    QString m_button;
    std::function<void()> m_instead;
    QPointer<QWidget> m_last;
    int m_asked = 0;
    QStringList m_texts;
};

// The feature row of `feature` below `parent`, null when there is none.
inline ParamPageWidgetItem* rowOf(QWidget* parent, const QString& feature)
{
    for (ParamPageWidgetItem* row : parent->findChildren<ParamPageWidgetItem*>())
        if (row->featureName() == feature)
            return row;
    return nullptr;
}

} // namespace algotest
