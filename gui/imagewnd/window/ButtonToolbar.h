#pragma once

#include <QLabel>

#include <array>

class QPushButton;

// The row of thirteen square bitmap buttons along the top of the window (load image, four zoom buttons, eight
// drawing kinds). It only shows them and turns their clicks, presses and releases into its own signals.
class ButtonToolbar : public QLabel {
    Q_OBJECT
public:
    static constexpr int kButtonCount = 13;

    explicit ButtonToolbar(QWidget* parent = nullptr);
    ~ButtonToolbar() override;

    // Creates the buttons in index order as children and connects them; the frame calls it right after
    // construction.
    void createButtons();
    // Shows or hides one button; the visible ones close up from the left. Out-of-range indexes and empty slots
    // change nothing.
    void setButtonVisible(int index, bool visible);
    void deleteButtons();

    QPushButton* button(int index) const;

signals:
    void LoadImagePushButtonClicked(bool checked);
    void ZoomInPushButtonClicked(bool checked);
    void ZoomOutPushButtonClicked(bool checked);
    void ZoomFitPushButtonClicked(bool checked);
    void ZoomOrgPushButtonClicked(bool checked);
    void DrawLinePushButtonClicked(bool checked);
    void DrawRectPushButtonClicked(bool checked);
    void DrawRect2PushButtonClicked(bool checked);
    void DrawEllipsePushButtonClicked(bool checked);
    void DrawCirclePushButtonClicked(bool checked);
    void DrawAnnularPushButtonClicked(bool checked);
    void DrawPolygonPushButtonClicked(bool checked);
    void DrawAnylinePushButtonClicked(bool checked);
    void DrawAnyCloselinePushButtonClicked(bool checked);
    void DrawPointPushButtonClicked(bool checked);

    void LoadImagePushButtonReleased();
    void ZoomInPushButtonReleased();
    void ZoomOutPushButtonReleased();
    void ZoomFitPushButtonReleased();
    void ZoomOrgPushButtonReleased();
    void DrawLinePushButtonReleased();
    void DrawRectPushButtonReleased();
    void DrawRect2PushButtonReleased();
    void DrawEllipsePushButtonReleased();
    void DrawCirclePushButtonReleased();
    void DrawAnnularPushButtonReleased();
    void DrawPolygonPushButtonReleased();
    void DrawAnylinePushButtonReleased();
    void DrawPointPushButtonReleased();

    void LoadImagePushButtonPressed();
    void ZoomInPushButtonPressed();
    void ZoomOutPushButtonPressed();
    void ZoomFitPushButtonPressed();
    void ZoomOrgPushButtonPressed();
    void DrawLinePushButtonPressed();
    void DrawRectPushButtonPressed();
    void DrawRect2PushButtonPressed();
    void DrawEllipsePushButtonPressed();
    void DrawCirclePushButtonPressed();
    void DrawAnnularPushButtonPressed();
    void DrawPolygonPushButtonPressed();
    void DrawAnylinePushButtonPressed();
    void DrawPointPushButtonPressed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButtons();

    std::array<QPushButton*, kButtonCount> m_buttons{};
    std::array<bool, kButtonCount> m_visible;
};
