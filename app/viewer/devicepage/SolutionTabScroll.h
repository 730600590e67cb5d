#pragma once

#include <QObject>

class QTabBar;
class QToolButton;

// The device page's column of solution pages (tabs along the left side, 90 pixels each) scrolls where the window
// is too short for all of them, as at the program's own size of 1200 x 600: the bar's scroll buttons then show at
// its foot and the wheel over the column moves it by one entry a notch. The wheel still never changes the current
// page, and a window tall enough for every entry looks as before (the buttons show only while entries are out of
// sight). A partly hidden entry that is clicked is brought whole into sight by the bar itself.
class SolutionTabScroll : public QObject {
public:
    // Height of each of the two scroll buttons at the column's foot.
    static constexpr int kButtonHeight = 24;

    explicit SolutionTabScroll(QTabBar* bar);

    // The button that moves the column up (toward the first entry) or down; null while every entry is in sight.
    QToolButton* scrollButton(bool up) const;
    // Where the entries show: the bar less its scroll buttons.
    int visibleBottom() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTabBar* m_bar;
    int m_wheelRest = 0; // angle of a high-resolution wheel not yet worth a notch
};
