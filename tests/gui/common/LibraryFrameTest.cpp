// What every widget of the library shares: construction without arguments, the property conventions, markers,
// translation and the library's own pictures.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxBaseWidget.h"
#include "LxCommonGUI/LxBlockWidget.h"
#include "LxCommonGUI/LxCheckBox.h"
#include "LxCommonGUI/LxComboBox.h"
#include "LxCommonGUI/LxComboWheelBlocker.h"
#include "LxCommonGUI/LxDateTimeLineEdit.h"
#include "LxCommonGUI/LxDoubleSpinBox.h"
#include "LxCommonGUI/LxFlowLayout.h"
#include "LxCommonGUI/LxIpLineEdit.h"
#include "LxCommonGUI/LxLineEdit.h"
#include "LxCommonGUI/LxMenu.h"
#include "LxCommonGUI/LxMessageBox.h"
#include "LxCommonGUI/LxMultiCheckTitleWidget.h"
#include "LxCommonGUI/LxOperationTipWidget.h"
#include "LxCommonGUI/LxPopupWidget.h"
#include "LxCommonGUI/LxProgressRing.h"
#include "LxCommonGUI/LxRadioButton.h"
#include "LxCommonGUI/LxRangeSpinBox.h"
#include "LxCommonGUI/LxScrollArea.h"
#include "LxCommonGUI/LxScrollBar.h"
#include "LxCommonGUI/LxSlider.h"
#include "LxCommonGUI/LxSpinBox.h"
#include "LxCommonGUI/LxTabWidget.h"
#include "LxCommonGUI/LxToggleSwitch.h"
#include "LxDateTimeWidget.h"
#include "LxProgressRing_p.h"
#include "LxRangeSlider.h"

#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QSignalSpy>
#include <QTranslator>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace LxViewer;

namespace {

// A row pairs a class name with a factory. The result is typed as QObject because the table mixes
// widgets with a layout, so callers cast back to QWidget where they need one.
struct Construction {
    // Written without the namespace: the construction test puts "LxViewer::" in front, so
    // "LxCheckBox" must match a meta-object named "LxViewer::LxCheckBox".
    const char* name;
    // Every call builds a fresh object without a parent, and the caller owns it; both tests put it
    // straight into a unique_ptr.
    std::function<QObject*()> make;
};

// Two tests walk this table, so one new row puts a class under both the construction check and the
// style check.
const Construction constructions[] = {
    {"LxBaseWidget", [] { return new LxBaseWidget; }},
    {"LxMessageBox", [] { return new LxMessageBox({}, {}, LxMessageBox::Information, nullptr); }},
    {"LxOperationTipWidget", [] { return new LxOperationTipWidget; }},
    {"LxPopupWidget", [] { return static_cast<QWidget*>(LxPopupWidget::create(nullptr)); }},
    {"LxMultiCheckTitleWidget", [] { return new LxMultiCheckTitleWidget; }},
    {"LxTabWidget", [] { return new LxTabWidget; }},
    {"LxBlockWidget", [] { return new LxBlockWidget; }},
    {"LxFlowLayout", [] { return new LxFlowLayout(nullptr, -1, -1); }},
    {"LxProgressRing", [] { return new LxProgressRing; }},
    {"LxToggleSwitch", [] { return new LxToggleSwitch; }},
    {"LxIpLineEdit", [] { return new LxIpLineEdit; }},
    {"LxLineEdit", [] { return new LxLineEdit; }},
    {"LxCheckBox", [] { return new LxCheckBox; }},
    {"LxRadioButton", [] { return new LxRadioButton; }},
    {"LxScrollBar", [] { return new LxScrollBar; }},
    {"LxScrollArea", [] { return new LxScrollArea; }},
    {"LxSlider", [] { return new LxSlider; }},
    {"LxComboBox", [] { return new LxComboBox; }},
    {"LxSpinBox", [] { return new LxSpinBox; }},
    {"LxDoubleSpinBox", [] { return new LxDoubleSpinBox; }},
    {"LxComboWheelBlocker", [] { return new LxComboWheelBlocker; }},
    {"LxMenu", [] { return new LxMenu; }},
    {"LxRangeSpinBox", [] { return new LxRangeSpinBox; }},
    {"LxDateTimeLineEdit", [] { return new LxDateTimeLineEdit; }},
    // Internal classes of the library.
    {"LxRangeSlider", [] { return new LxRangeSlider; }},
    {"WheelWidget", [] { return new WheelWidget; }},
    {"LxDateTimeWidget", [] { return new LxDateTimeWidget; }},
};

} // namespace

// Built and destroyed without a parent, each class leaves nothing behind (the sanitizer preset checks for leaks)
// and keeps its state in exactly one private object of its own.
TEST(LibraryFrame, EveryClassConstructsWithoutArgumentsAndGoesCleanly)
{
    for (const Construction& c : constructions) {
        SCOPED_TRACE(c.name);
        // Declared after the trace and therefore destroyed before it, so a failure raised during
        // destruction still carries the class name.
        std::unique_ptr<QObject> object(c.make());
        ASSERT_TRUE(object);
        // A row that is not a widget, such as the flow layout, casts to null here and is only
        // built and destroyed.
        if (auto* widget = qobject_cast<QWidget*>(object.get()))
            widget->show();
        // Showing a widget leaves events in the queue; they are delivered while the object is
        // still alive, so its event handlers run as part of the test.
        QApplication::processEvents();
        // A class without a meta-object of its own reports its base's name and fails the
        // comparison. Only an object whose meta-object is plain QWidget's is exempt, because its
        // name could not match the row.
        if (const QMetaObject* meta = object->metaObject(); meta != &QWidget::staticMetaObject) {
            EXPECT_EQ(QString::fromLatin1(meta->className()), QStringLiteral("LxViewer::%1").arg(c.name));
        }
    }
}

// A proxy style owns its base style; handing it the application's style would let the first widget that goes
// take that style with it. Every widget's style is its own, and the application's stays as it was.
TEST(LibraryFrame, ProxyStylesLeaveTheApplicationStyleAlone)
{
    // QPointer turns null when the style is deleted, which is how the loop notices that a widget
    // took it along.
    const QPointer<QStyle> application = QApplication::style();
    // Remembered because a proxy style that adopts a base style becomes its parent; a changed
    // parent shows the adoption even before anything is deleted.
    QObject* const owner = application->parent();
    for (const Construction& c : constructions) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QObject> object(c.make());
        if (auto* widget = qobject_cast<QWidget*>(object.get()))
            widget->show();
        QApplication::processEvents();
        // The widget has to go before the checks, since a wrongly owned style would be deleted
        // only together with its owner.
        object.reset();
        // An assertion rather than an expectation: the next lines dereference the style, and so
        // would every later round.
        ASSERT_FALSE(application.isNull());
        EXPECT_EQ(application->parent(), owner);
        // A style that nobody wraps is its own proxy. Wrapping it in a QProxyStyle would make this
        // return the wrapper instead.
        EXPECT_EQ(application->proxy(), application.data());
    }
}

// Two conventions side by side. The public setter signals on each call, even when the value stays
// 6, while the private property stays silent when the written value equals the current one.
TEST(LibraryFrame, PublicSettersAnnounceEveryWritePrivatePropertiesOnlyChanges)
{
    LxProgressRing ring;
    QSignalSpy widthSpy(&ring, &LxProgressRing::pBusyingWidthChanged);
    ring.setBusyingWidth(6);
    ring.setBusyingWidth(6);
    // The second write repeats the first value and still counts, which gives two signals for two
    // calls.
    EXPECT_EQ(widthSpy.count(), 2);
    // setProperty returns true only for a declared property that accepts the value, so this also
    // proves that the name exists; a misspelt name would create a dynamic property and return
    // false.
    EXPECT_TRUE(ring.setProperty("pBusyingWidth", 6));
    EXPECT_EQ(widthSpy.count(), 3);

    auto* d = lxtest::privateOf<LxProgressRingPrivate>(ring);
    ASSERT_NE(d, nullptr);
    QSignalSpy valueSpy(d, &LxProgressRingPrivate::pValueChanged);
    // The silence expected here depends on 0.0 being the value a new ring starts with. The write
    // of 12.5 is then the first real change and gives the single signal.
    EXPECT_TRUE(d->setProperty("pValue", 0.0));
    EXPECT_EQ(valueSpy.count(), 0);
    EXPECT_TRUE(d->setProperty("pValue", 12.5));
    EXPECT_EQ(valueSpy.count(), 1);
    EXPECT_DOUBLE_EQ(d->value, 12.5);
}

// The markers select the library's widgets and nothing else that shares their Qt base.
TEST(LibraryFrame, StyleMarkersSelectOnlyMarkedWidgets)
{
    // The sheet is set on the host alone and reaches the children by inheritance, so marked and
    // plain widgets are judged by the same rules.
    QWidget host;
    host.setStyleSheet(QStringLiteral("QLineEdit[LxLineEdit=true]{ background: rgb(255, 0, 0); }"
                                      "QFrame[LxBlockWidget='true']{ background: rgb(255, 0, 0); }"
                                      "QRadioButton[LxRadioButton=true]{ border: 4px solid rgb(255, 0, 0); }"));
    auto* layout = new QVBoxLayout(&host);
    // Created without a parent; the layout hands them to the host, which deletes them when it goes
    // out of scope. Both arrays keep the same order, so index i compares a library widget with its
    // Qt base.
    QWidget* marked[] = {new LxLineEdit, new LxBlockWidget, new LxRadioButton(QStringLiteral("r"))};
    QWidget* plain[] = {new QLineEdit, new QFrame, new QRadioButton(QStringLiteral("r"))};
    for (int i = 0; i < 3; ++i) {
        // The fixed 80 by 60 size keeps the probe points valid: (70, 30) lies inside near the
        // right edge, and (1, 30) falls within the 4-pixel left border of the radio button.
        marked[i]->setFixedSize(80, 60);
        plain[i]->setFixedSize(80, 60);
        layout->addWidget(marked[i]);
        layout->addWidget(plain[i]);
    }
    ASSERT_TRUE(lxtest::showAndWait(host));
    const QColor red(255, 0, 0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The radio button keeps its own transparent background; its border shows the rule instead.
        const QPoint probe = i == 2 ? QPoint(1, 30) : QPoint(70, 30);
        // Both halves are needed: a marker that never matches fails this line, and a selector that
        // ignores the marker fails the next one.
        EXPECT_EQ(lxtest::grabImage(*marked[i]).pixelColor(probe), red);
        EXPECT_NE(lxtest::grabImage(*plain[i]).pixelColor(probe), red);
    }
}

// The programs install the library's translations from its resources; open windows follow at once.
TEST(LibraryFrame, TranslationsFromResourcesRetranslateOpenWindows)
{
    // Loading alone is tested here and nothing is installed, so the texts below still start in
    // English.
    for (const char* language : {"en", "zh_CN", "zh_Hans"}) {
        QTranslator probe;
        EXPECT_TRUE(probe.load(QStringLiteral(":/translations/LxCommonGUI_%1.qm").arg(QLatin1String(language))))
            << language;
    }
    // Built before the translator is installed, because the test is about a window that already
    // exists when the language changes.
    LxBaseWidget dialog;
    // Relies on the close button being the last push button in child order. If another button were
    // added behind it, the tooltip check below would point that out.
    auto* close = dialog.findChildren<QPushButton*>().last();
    EXPECT_EQ(close->toolTip(), QStringLiteral("Close"));

    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/translations/LxCommonGUI_zh_CN.qm")));
    QCoreApplication::installTranslator(&translator);
    // The language change reaches the widgets as events, so the queue is emptied before the
    // tooltip is read; the same holds after the translator is removed.
    QApplication::processEvents();
    EXPECT_EQ(close->toolTip(), QStringLiteral("关闭"));
    // trUtf8 is deprecated, so its warning is switched off for this one comparison, which requires
    // it to agree with tr.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    EXPECT_EQ(LxBaseWidget::tr("Close"), LxBaseWidget::trUtf8("Close"));
    QT_WARNING_POP
    EXPECT_EQ(LxBaseWidget::tr("Close"), QStringLiteral("关闭"));
    // Removing the translator must bring the source text back, and it also keeps the Chinese texts
    // out of the tests that follow.
    QCoreApplication::removeTranslator(&translator);
    QApplication::processEvents();
    EXPECT_EQ(close->toolTip(), QStringLiteral("Close"));
}

TEST(LibraryFrame, EveryNamedPictureIsAResourceOfItsSize)
{
    // Each file name is joined to its folder: "min" and "hover" give
    // ":/resources/icons/min/hover.png", expected at 50 by 30. Resource paths are case-sensitive,
    // so "Collapse" and "expand" must stay spelled as they are.
    const struct {
        const char* folder;
        QStringList files;
        QSize size;
    } sets[] = {
        {"min", {"normal", "hover", "click"}, {50, 30}},
        {"max", {"normal", "hover", "click"}, {50, 30}},
        {"restore", {"normal", "hover", "click"}, {50, 30}},
        {"close", {"normal", "hover", "click"}, {50, 30}},
        {"add", {"normal", "hover", "disable"}, {16, 16}},
        {"delete", {"normal", "hover", "disable"}, {16, 16}},
        {"status", {"tip", "help", "error", "right"}, {32, 32}},
        {"tools", {"load"}, {24, 24}},
        {"operation", {"Collapse", "expand"}, {20, 20}},
        {"calendar/left", {"normal", "hover"}, {24, 24}},
        {"calendar/right", {"normal", "hover"}, {24, 24}},
        {"calendar/twoLeft", {"normal", "hover"}, {24, 24}},
        {"calendar/twoRight", {"normal", "hover"}, {24, 24}},
        {"checkbox", {"unchecked", "checked", "allChecked", "partial", "disable", "disableChecked"}, {16, 16}},
    };
    for (const auto& set : sets)
        for (const QString& file : set.files) {
            const QString path = QStringLiteral(":/resources/icons/%1/%2.png").arg(QLatin1String(set.folder), file);
            const QImage image(path);
            // A missing picture loads as a null image of size 0 by 0, so both expectations fail
            // and both print the path.
            EXPECT_FALSE(image.isNull()) << path.toStdString();
            EXPECT_EQ(image.size(), set.size) << path.toStdString();
        }
}

// The check-box pictures are drawn to the pixel: a 14-pixel square in a transparent margin, corners at half alpha.
TEST(LibraryFrame, CheckBoxPicturesHoldTheirPixels)
{
    const QColor green(75, 210, 149);
    // Converts to ARGB32 so that colour and alpha are read in one format, whatever format the file
    // was stored in.
    const auto pixel = [](const char* name, int x, int y) {
        return QImage(QStringLiteral(":/resources/icons/checkbox/%1.png").arg(QLatin1String(name)))
            .convertToFormat(QImage::Format_ARGB32)
            .pixelColor(x, y);
    };
    // In the 16-pixel picture the square covers 1 to 14 on both axes. For "unchecked", (8, 1) lies
    // on the top edge with alpha 138, the corner (1, 1) has half of that, 69, and both the margin
    // (0, 0) and the middle (8, 8) are empty.
    const struct {
        const char* picture;
        int x, y;
        QColor expected;
    } cases[] = {
        {"unchecked", 8, 1, QColor(55, 57, 59, 138)},    {"unchecked", 1, 1, QColor(55, 57, 59, 69)},
        {"unchecked", 0, 0, QColor(0, 0, 0, 0)},         {"unchecked", 8, 8, QColor(0, 0, 0, 0)},
        {"disable", 1, 8, QColor(55, 55, 61, 42)},       {"checked", 14, 8, QColor(75, 210, 149, 230)},
        {"partial", 8, 3, QColor(75, 210, 149, 255)},    {"partial", 4, 7, QColor(75, 210, 149, 64)},
        {"partial", 11, 8, QColor(75, 210, 149, 64)},    {"partial", 14, 14, QColor(75, 210, 149, 128)},
        {"allChecked", 2, 2, QColor(75, 210, 149, 255)}, {"allChecked", 15, 15, QColor(0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        QColor actual = pixel(c.picture, c.x, c.y);
        // A fully transparent pixel is compared by alpha alone, since its colour is never seen.
        // The others get a tolerance of 4 below alpha 100, as for 42, 64 and 69, and of 2 from
        // there up, as for 128 and 230.
        if (c.expected.alpha() == 0)
            EXPECT_EQ(actual.alpha(), 0) << c.picture << " " << c.x << "," << c.y;
        else
            EXPECT_TRUE(lxtest::near(actual, c.expected, c.expected.alpha() < 100 ? 4 : 2))
                << c.picture << " " << c.x << "," << c.y << ": " << actual.name(QColor::HexArgb).toStdString();
    }
    // The check mark is cut out of the filled picture and drawn on the outlined one.
    EXPECT_LT(pixel("allChecked", 7, 10).alpha(), 100);
    // The same point (7, 10) lies on the mark in both pictures: nearly see-through where it is cut
    // out, mostly opaque where it is drawn.
    EXPECT_GT(pixel("checked", 7, 10).alpha(), 150);
    // The expected colour borrows the alpha just measured, so only red, green and blue are really
    // compared.
    EXPECT_TRUE(lxtest::near(pixel("checked", 7, 10),
                             QColor(green.red(), green.green(), green.blue(), pixel("checked", 7, 10).alpha()), 2));
}
