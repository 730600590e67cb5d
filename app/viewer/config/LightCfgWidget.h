#pragma once

#include "config/ConfigRules.h"

#include <paramrows/ParamPageWidget.h>

#include <QList>
#include <QString>

class QPushButton;

// The "Light Control" block: light type, a channel section laid out by the reader's channel count and model type
// (feature rows, or checkable channel buttons arranged like the reader's light segments), light model and aiming
// light. The layout is decided once, when the block is built.
class LightCfgWidget : public ParamPageWidget {
    Q_OBJECT
public:
    LightCfgWidget(Device* device, QWidget* parent);
    ~LightCfgWidget() override;

    // Sets the channel buttons from the reader; the button row's update function.
    void updateChannelButtons();
    // The button of channel 0 to 3, null where the layout has none.
    QPushButton* channelButton(int channel) const;
    QList<QPushButton*> channelButtons() const { return m_buttons; }
    int channelCount() const { return m_channelCount; }
    QString modelType() const { return m_modelType; }

public slots:
    void retranslate() override;

private slots:
    void onChannelButtonClicked();

private:
    void addFeatureRow(const char* label, const char* feature);
    void addButtonRow(const ConfigRules::LightLayout& layout);
    void setButtonTexts();

    QWidget* m_channelContainer = nullptr;
    QPushButton* m_channelButtons[4] = {nullptr, nullptr, nullptr, nullptr};
    QList<QPushButton*> m_buttons;
    int m_channelCount = 1;
    QString m_modelType;
};
