#pragma once

// Answers the next modal LxMessageBox of a widget test (for tests that link LxCommonGUI): once the box is up (the
// test's call is inside its exec()), it is recorded and answered.

#include <LxCommonGUI/LxMessageBox.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace qeltest {

// What a box showed.
struct BoxSeen {
    bool shown = false;
    QString title, text;
    QStringList buttons; // the visible buttons' texts
};

// Answers the next modal LxMessageBox by a click on its button of that object name ("confirmButton",
// "cancelButton"), or runs `instead` with it; records what it showed.
inline std::shared_ptr<BoxSeen> answerMessageBox(const QString& button, std::function<void(QWidget*)> instead = {})
{
    auto seen = std::make_shared<BoxSeen>();
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, seen, button, instead] {
        auto* box = qobject_cast<LxViewer::LxMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        seen->shown = true;
        seen->title = box->windowTitle();
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->wordWrap())
                seen->text = label->text();
        for (const char* name : {"confirmButton", "cancelButton"}) {
            auto* b = box->findChild<QPushButton*>(QLatin1String(name));
            if (b && b->isVisibleTo(box))
                seen->buttons << b->text();
        }
        if (instead) {
            instead(box);
            return;
        }
        if (auto* target = box->findChild<QPushButton*>(button))
            QTest::mouseClick(target, Qt::LeftButton);
    });
    timer->start();
    return seen;
}

} // namespace qeltest
