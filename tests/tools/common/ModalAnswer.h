#pragma once

// Answers the next modal dialog of a test: once a modal widget is up (the test's call is inside its exec()),
// `answer` gets it; the answer closes it (a click, a key). Remembers what the box said.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

namespace tooltest {

struct SeenBox {
    bool seen = false;
    QString title, text, buttons; // the button texts joined by '|'
    QString informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
};

// Arms a poll that waits for a modal box, records it into `seen` and hands it to `answer`.
inline void answerNextModal(std::shared_ptr<SeenBox> seen, std::function<void(QMessageBox&)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, seen, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        seen->seen = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->informativeText = box->informativeText();
        seen->icon = box->icon();
        seen->parent = box->parentWidget();
        for (QAbstractButton* b : box->buttons())
            seen->buttons += (seen->buttons.isEmpty() ? "" : "|") + b->text();
        answer(*box);
    });
    timer->start();
}

// An answer that clicks the button with this text.
inline std::function<void(QMessageBox&)> clickButton(const QString& text)
{
    return [text](QMessageBox& box) {
        for (QAbstractButton* b : box.buttons()) {
            if (b->text() == text) {
                b->click();
                return;
            }
        }
        box.reject();
    };
}

} // namespace tooltest
