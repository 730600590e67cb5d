#pragma once

#include <QWidget>

namespace Ui {
class ImageMultiSaveInfoWidget;
}

// The small panel over an image view while it saves a series: the run's image total, how full the save queue was
// at the last accepted frame, the processed and the discarded images. A fold button hides the last three lines.
class ImageMultiSaveInfoWidget : public QWidget {
    Q_OBJECT
public:
    explicit ImageMultiSaveInfoWidget(QWidget* parent);
    ~ImageMultiSaveInfoWidget() override;

    void setImageCount(uint count);
    void setCacheUsageRate(uchar rate);
    void setProcessedCount(uint count);
    void setDiscardCount(uint count);
    // Rebuilds the four lines in the current language, numbers kept.
    void retranslate();

private slots:
    void onFoldButtonClicked();

private:
    Ui::ImageMultiSaveInfoWidget* m_ui;
    uint m_images = 0;
    uchar m_usageRate = 0;
    uint m_processed = 0;
    uint m_discard = 0;
};
