#pragma once

#include <QGridLayout>
#include <QWidget>

// A widget that holds one control of type T centred in itself, for table cells and line-edit actions.
template <typename T> class ContainWidet : public QWidget {
public:
    explicit ContainWidet(QWidget* parent = nullptr) : QWidget(parent), m_widget(new T(this))
    {
        auto* layout = new QGridLayout(this);
        layout->addWidget(m_widget, 0, 0, Qt::AlignCenter);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    T* getWidget() const { return m_widget; }

private:
    T* m_widget;
};
