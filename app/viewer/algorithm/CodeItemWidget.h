#pragma once

#include <lxviewercore/IDevice.h>

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// One code-type tile: a checkable picture button over the code's name, bound to the reader's Boolean feature of
// that code. A user click is written at once and springs back when the reader refuses it; a check function may
// ask the user first.
class CodeItemWidget : public QWidget {
    Q_OBJECT
public:
    CodeItemWidget(Device* device, const QString& text, const QString& feature, const QString& icon, QWidget* parent);

    // Asked before a user click is written, with the tile still showing its state before the click; false
    // cancels the click.
    void setCheckFunc(std::function<bool()> check);
    bool isChecked() const;
    // Switches the feature from the program: written first, shown only when the reader took it; emits nothing.
    void setChecked(bool on);
    // Shows the reader's value (off when the read fails).
    void updateItem();

    QString featureName() const { return m_feature; }
    QString text() const;
    // The least width that shows the name whole: its longest piece between the places its lines may break (a
    // blank, after a hyphen) in the label's font, and the tile's margins.
    int leastWidth() const;
    QPushButton* button() const { return m_button; }
    QLabel* label() const { return m_label; }

signals:
    // After the reader took a user click.
    void checkChanged(bool checked);

public slots:
    void onItemButtonClicked();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Shows `on` without a signal, the label coloured by it.
    void showState(bool on);

    Device* m_device;
    QString m_feature;
    QPushButton* m_button;
    QLabel* m_label;
    std::function<bool()> m_check;
    bool m_hover = false;
};
