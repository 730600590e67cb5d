/*
 * Builds the light block from what the reader reports. The channel count, and for some counts the
 * model type, are read once and handed to ConfigRules, whose layout puts feature rows, a grid of
 * channel buttons or nothing between the fixed first and last rows. A click on a button writes the
 * enable feature of its channel, and the button row's update function reads those features back
 * into the buttons. Both values are kept so that a language change can work out the same layout
 * again.
 */
#include "config/LightCfgWidget.h"

#include "config/ConfigStyles.h"

#include <lxviewercore/IDeviceManager.h>
#include <paramrows/ParamPageWidgetItem.h>

#include <QGridLayout>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// The entries of the block's Enum rows, as the rows translate them.
[[maybe_unused]] const char* const kEntries[] = {
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Internal"), QT_TRANSLATE_NOOP("ParamPageWidgetItem", "External"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "AlwaysOn"), QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Strobe"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Off"),      QT_TRANSLATE_NOOP("ParamPageWidgetItem", "White"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Red"),      QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Blue"),
};

// Channels count from 0, so the third channel, number 2, gives "Channel2Enable".
QString enableFeature(int channel)
{
    return QStringLiteral("Channel%1Enable").arg(channel);
}

} // namespace

LightCfgWidget::LightCfgWidget(Device* device, QWidget* parent) : ParamPageWidget(device, parent)
{
    addFeatureRow(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Light Type"), "LightType");

    int channels = 0, minimum = 0, maximum = 0, increment = 0;
    // A return of 0 means the read succeeded. After any other result the block is laid out as for
    // a single channel, whatever the call left in channels.
    m_channelCount =
        devices()->getParamInt(device, QStringLiteral("LightChannelNum"), channels, minimum, maximum, increment) == 0
            ? channels
            : 1;
    // The model type is asked for only when the layout depends on it; for other channel counts
    // m_modelType stays empty.
    if (ConfigRules::lightLayoutNeedsModelType(m_channelCount))
        devices()->getParamString(device, QStringLiteral("DeviceModelType"), m_modelType);

    const ConfigRules::LightLayout layout = ConfigRules::lightLayout(m_channelCount, m_modelType);
    switch (layout.section) {
    case ConfigRules::LightSection::ChannelRow:
        addFeatureRow(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Light Channel"), "Channel0Enable");
        break;
    case ConfigRules::LightSection::BarCoaxialRows:
        addFeatureRow(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Bar Light"), "Channel0Enable");
        addFeatureRow(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Color"), "Channel0Color");
        addFeatureRow(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Coaxial Light"), "Channel1Enable");
        addFeatureRow(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Color"), "Channel1Color");
        break;
    case ConfigRules::LightSection::Buttons:
        addButtonRow(layout);
        break;
    case ConfigRules::LightSection::None:
        break;
    }

    addFeatureRow(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Light Model"), "LightModel");
    addFeatureRow(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Aiming Light"), "AimingLight");
}

LightCfgWidget::~LightCfgWidget() = default;

// Callers wrap the label in QT_TRANSLATE_NOOP themselves, because the extraction tool sees
// literals and not this parameter.
void LightCfgWidget::addFeatureRow(const char* label, const char* feature)
{
    addItem(new ParamPageWidgetItem(device(), QLatin1String(label), QLatin1String(feature), this));
}

void LightCfgWidget::addButtonRow(const ConfigRules::LightLayout& layout)
{
    m_channelContainer = new QWidget(this);
    auto* grid = new QGridLayout(m_channelContainer);
    grid->setContentsMargins(0, 0, 0, 0);
    for (const ConfigRules::LightButton& entry : layout.buttons) {
        auto* button = new QPushButton(tr(entry.text), m_channelContainer);
        // The array is indexed by channel, not by position in the grid, so a layout entry must
        // carry a channel from 0 to 3.
        m_channelButtons[entry.channel] = button;
        grid->addWidget(button, entry.row, entry.column);
    }
    // Walking the array instead of the layout's entries puts m_buttons in channel order, however
    // the layout lists them, and leaves out channels without a button.
    for (QPushButton* button : m_channelButtons)
        if (button)
            m_buttons.append(button);
    const QString style = configStyleSheet("LightChannelButton");
    for (QPushButton* button : m_buttons) {
        button->setCheckable(true);
        button->setFixedHeight(30);
        button->setStyleSheet(style);
        // The clicked signal comes from the user and not from setChecked(), so states read from
        // the reader are not written back to it.
        connect(button, &QPushButton::clicked, this, &LightCfgWidget::onChannelButtonClicked);
    }
    auto* row = new ParamPageWidgetItem(QStringLiteral(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Light Channel")),
                                        m_channelContainer, this);
    row->setFixedHeight(layout.rowHeight);
    // This row wraps a container instead of a named feature, so it has to be given its own way of
    // reading the reader.
    row->setUpdateFunc([this] { updateChannelButtons(); });
    addItem(row);
}

QPushButton* LightCfgWidget::channelButton(int channel) const
{
    return channel >= 0 && channel < 4 ? m_channelButtons[channel] : nullptr;
}

void LightCfgWidget::onChannelButtonClicked()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    for (int channel = 0; channel < 4; ++channel) {
        // The sender is matched against the array to find its channel. The extra test for null
        // keeps a missing sender from matching a channel that has no button.
        if (m_channelButtons[channel] != button || !button)
            continue;
        // A checkable button has already toggled when clicked arrives, so its checked state is the
        // value the user wants.
        const bool on = button->isChecked();
        if (devices()->setParamBool(device(), enableFeature(channel), on) != 0) {
            // A refused write springs the button back to what the reader holds (or, unread, to where it was).
            bool held = !on;
            devices()->getParamBool(device(), enableFeature(channel), held);
            const QSignalBlocker blocker(button);
            button->setChecked(held);
        }
        return;
    }
}

void LightCfgWidget::updateChannelButtons()
{
    for (int channel = 0; channel < 4; ++channel) {
        QPushButton* button = m_channelButtons[channel];
        bool on = false;
        // A channel whose read fails keeps the state its button already shows, since on would then
        // hold no answer from the reader.
        if (button && devices()->getParamBool(device(), enableFeature(channel), on) == 0) {
            const QSignalBlocker blocker(button);
            button->setChecked(on);
        }
    }
}

void LightCfgWidget::retranslate()
{
    ParamPageWidget::retranslate();
    setButtonTexts();
}

// The count and model type are unchanged since construction, so the same layout comes back, and
// its entries still carry the source texts that tr() needs.
void LightCfgWidget::setButtonTexts()
{
    for (const ConfigRules::LightButton& entry : ConfigRules::lightLayout(m_channelCount, m_modelType).buttons)
        if (QPushButton* button = m_channelButtons[entry.channel])
            button->setText(tr(entry.text));
}
