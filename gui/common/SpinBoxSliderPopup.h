#pragma once

class QEvent;
class QLabel;
class QWidget;

namespace LxViewer {

class LxPopupWidget;
class LxSlider;

// The slider popup that both spin boxes hang under themselves while they have focus: a slider over the minimum
// and maximum labels, in a popup that has no outside-click closing of its own. It is built at the first focus-in
// that shows it: the pages make a spin box for every reader feature, most of which are never focused.
struct SpinBoxSliderPopup {
    QWidget* content = nullptr;
    LxSlider* slider = nullptr;
    QLabel* minimumLabel = nullptr;
    QLabel* maximumLabel = nullptr;
    LxPopupWidget* popup = nullptr;

    bool isBuilt() const { return popup != nullptr; }
    // Builds the panel (children of `owner`) into `popup`, which stays hidden.
    void build(QWidget* owner, LxPopupWidget* emptyPopup);
    bool isShown() const;
    // Under the owner, its card 1 pixel inside the owner's sides and 1 pixel below its bottom edge.
    void place(const QWidget* owner) const;
    void show(const QWidget* owner) const;

    // The owner's events as both spin boxes treat them: the wheel is swallowed (returns true), focus out hides the
    // popup unless the pointer is over it, a paint re-places a shown popup. Focus in returns true in `focusIn`.
    bool filterOwnerEvent(const QWidget* owner, QEvent* event, bool sliderVisible, bool* focusIn) const;
};

} // namespace LxViewer
