#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QSpacerItem;

namespace Ui {
class CToolPage;
}

// A foldable panel: a flat header button with a state icon and a title, a content area below it that the header
// folds away and brings back, and a bottom spacer that may take the room a folded panel leaves.
class CToolPage : public QWidget {
    Q_OBJECT
public:
    explicit CToolPage(QWidget* parent = nullptr);
    ~CToolPage() override;

    // Shows the title (translated in the context "QObject"), adds the content widget and unfolds. The second
    // text is accepted and not shown.
    void addWidget(const QString& title, const QString& iconText, QWidget* widget);
    void setSpacerExpanding(bool on);
    void setSpacerFollowsFold(bool on);
    void expand();
    void collapse();
    void retranslate();

    bool isExpanded() const { return expanded; }
    QSpacerItem* bottomSpacer() const;
    QLabel* titleLabelWidget() const { return titleLabel; }
    QLabel* iconLabelWidget() const { return iconLabel; }

public slots:
    void onPushButtonFoldClicked();

private:
    void showStateIcon();

    Ui::CToolPage* ui;
    bool expanded = false;
    QLabel* iconLabel;
    QLabel* titleLabel;
    QList<QWidget*> contentWidgets;
    QString titleText;
    bool spacerFollowsFold = false;
};
