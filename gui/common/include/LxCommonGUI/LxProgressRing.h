#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QScopedPointer>
#include <QWidget>

namespace LxViewer {

class LxProgressRingPrivate;

// Round gauge: a grey ring with a green arc growing clockwise from twelve o'clock and the value as a percentage.
class LXCOMMONGUI_EXPORT LxProgressRing : public QWidget {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxProgressRing)
    Q_PROPERTY(bool pIsTransparent READ getIsTransparent WRITE setIsTransparent NOTIFY pIsTransparentChanged)
    Q_PROPERTY(bool pIsDisplayValue READ getIsDisplayValue WRITE setIsDisplayValue NOTIFY pIsDisplayValueChanged)
    Q_PROPERTY(int pBusyingWidth READ getBusyingWidth WRITE setBusyingWidth NOTIFY pBusyingWidthChanged)
    Q_PROPERTY(int pBusyingDurationTime READ getBusyingDurationTime WRITE setBusyingDurationTime NOTIFY
                   pBusyingDurationTimeChanged)
    Q_PROPERTY(double pMinimum READ getMinimum WRITE setMinimum NOTIFY pMinimumChanged)
    Q_PROPERTY(double pMaximum READ getMaximum WRITE setMaximum NOTIFY pMaximumChanged)
    Q_PROPERTY(double pValue READ getValue WRITE setValue NOTIFY pValueChanged)
    Q_PROPERTY(int pValuePixelSize READ getValuePixelSize WRITE setValuePixelSize NOTIFY pValuePixelSizeChanged)

public:
    explicit LxProgressRing(QWidget* parent = nullptr);
    ~LxProgressRing() override;

    void setIsTransparent(bool transparent);
    bool getIsTransparent() const;
    void setIsDisplayValue(bool display);
    bool getIsDisplayValue() const;
    void setBusyingWidth(int width);
    int getBusyingWidth() const;
    void setBusyingDurationTime(int milliseconds);
    int getBusyingDurationTime() const;
    void setMinimum(double minimum);
    double getMinimum() const;
    void setMaximum(double maximum);
    double getMaximum() const;
    // Ignored when min or max is negative or min > max; the value is not brought into the new range.
    void setRange(double min, double max);
    // Ignored outside the range.
    void setValue(double value);
    double getValue() const;
    void setValuePixelSize(int size);
    int getValuePixelSize() const;

signals:
    void pIsTransparentChanged();
    void pIsDisplayValueChanged();
    void pBusyingWidthChanged();
    void pBusyingDurationTimeChanged();
    void pMinimumChanged();
    void pMaximumChanged();
    void pValueChanged();
    void pValuePixelSizeChanged();
    void rangeChanged(double min, double max);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QScopedPointer<LxProgressRingPrivate> d_ptr;
};

} // namespace LxViewer
