#pragma once

#include <QObject>
#include <QString>

#include <lxviewercore/IDevice.h>

class ParamPageWidget;
class ParamPageWidgetItem;
class QRadioButton;

namespace commpage {

struct ChoiceDefinition;

// A row of two radio buttons over one enumeration feature: a click (also on the button already checked) writes
// that button's entry and re-reads the page; each re-read checks the first button only for the first entry.
// Made for a page of rows; the row is its page's child, this object too.
class ChoiceRow : public QObject {
    Q_OBJECT
public:
    // `context` translates the button texts.
    ChoiceRow(const ChoiceDefinition& definition, const char* context, Device* device, ParamPageWidget* page);

    ParamPageWidgetItem* row() const { return m_row; }
    QRadioButton* firstButton() const { return m_first; }
    QRadioButton* secondButton() const { return m_second; }
    // Sets the button texts again in the current language, when the choice follows language changes.
    void retranslate();

private:
    void write(const char* entry);
    void read();
    QString text(const char* source) const;

    const ChoiceDefinition& m_definition;
    const char* m_context;
    Device* m_device;
    ParamPageWidget* m_page;
    ParamPageWidgetItem* m_row = nullptr;
    QRadioButton* m_first = nullptr;
    QRadioButton* m_second = nullptr;
};

} // namespace commpage
