/*
 * Sets up an image view on a simulated reader and records what the view does to it. The test
 * fixture opens the reader, attaches one slot model for code ROIs and one for OCR ROIs, then
 * creates and shows the view. Writes from the view run the callbacks of the slot models, which
 * change their slot list and publish the derived parameters back to the reader. Mouse helpers
 * drive the view in scene coordinates, and the reader's write log merged with marks for posted
 * clicks gives the order of events to compare.
 */
#pragma once

// An image view bound to an open in-memory reader whose ROI parameters behave as the reader's slots do: a position
// written in the rectangle form fills the slot of the draw number, which then moves to the next free slot; the
// modify form changes the current slot; reading the position reports the current slot; the clear commands empty
// slots. Gestures reach the view's real image window as mouse events on its viewport.

#include "ImageViewGestures.h"

#include "qeltest/CoreBusListener.h"
#include "qeltest/InMemoryReader.h"

#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>
#include <qeldata/QelImage.h>
#include <qelimagewnd/TuvImageWnd.h>

#include <QApplication>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// GoogleTest finds this by argument-dependent lookup, so it must stay in the global namespace
// where QString lives; moved into the test namespace, it would no longer be found and failures
// would print less readably.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace imageviewtest {

inline LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

inline void post(const QString& name, QVariantMap data)
{
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(name, data);
}

inline QelImage greyImage(int width, int height, unsigned char value = 128)
{
    // Both factors are widened before the multiplication, so the pixel count is not computed in
    // int.
    std::vector<unsigned char> pixels(size_t(width) * size_t(height), value);
    QelImage image;
    image.CreateImage(pixels.data(), width, height, width, 1, QelImage_8U);
    return image;
}

// The numbered ROI slots of one kind ("" for code ROIs, "OCR" for OCR ROIs) on an in-memory reader.
class RoiSlots {
public:
    // The callbacks registered here capture this, so the object must stay at its address while the
    // reader can still be written; the fixture holds it by unique_ptr.
    RoiSlots(qeltest::InMemoryReader& reader, const QString& prefix, int count) : m_reader(reader), m_prefix(prefix)
    {
        m_slots.resize(count);
        for (const char* name :
             {"ROIValidCount", "ROIMaxNum", "ROIInUseIndexs", "ROICurrentIndex", "ROIDrawIndex", "ROIPosition"})
            reader.setAccess(p(name), name == QLatin1String("ROIPosition") ||
                                              name == QLatin1String("ROICurrentIndex") ||
                                              name == QLatin1String("ROIDrawIndex")
                                          ? QelCam_NodeAccessMode_RW
                                          : QelCam_NodeAccessMode_RO);
        reader.setValue(p("ROIMaxNum"), qint64(count));
        reader.onWrite(p("ROIPosition"),
                       [this](qeltest::InMemoryReader&, const QVariant& v) { position(v.toString()); });
        // Changing the current index alters no slot, but the position parameter must now report
        // another one, so everything is published again.
        reader.onWrite(p("ROICurrentIndex"), [this](qeltest::InMemoryReader&, const QVariant&) { publish(); });
        reader.onWrite(p("ROIClearAll"), [this](qeltest::InMemoryReader&, const QVariant&) {
            for (QString& slot : m_slots)
                slot.clear();
            publish();
        });
        reader.onWrite(p("ROIClearCurrent"), [this](qeltest::InMemoryReader&, const QVariant&) {
            const int current = int(m_reader.value(p("ROICurrentIndex")).toLongLong());
            // Slot numbers start at 1 and the list at 0. An index of 0 or beyond the count clears
            // nothing.
            if (current >= 1 && current <= m_slots.size())
                m_slots[current - 1].clear();
            publish();
        });
        publish();
    }
    // Device side: fills a slot without the log.
    void set(int number, const QString& text)
    {
        // Number must lie in 1 to the slot count; unlike slot(), which gives an empty text outside
        // that range, this access has no fallback.
        m_slots[number - 1] = text;
        publish();
    }
    QString slot(int number) const { return m_slots.value(number - 1); }
    // A reader that keeps its draw number where it is.
    bool advanceDrawIndex = true;

private:
    QString p(const char* name) const { return m_prefix + QLatin1String(name); }
    void position(const QString& text)
    {
        // A leading M marks the modify form. It is cut off before storing, so a slot holds the
        // same form of text whether it was drawn or modified.
        if (text.startsWith(QLatin1Char('M'))) {
            const int current = int(m_reader.value(p("ROICurrentIndex")).toLongLong());
            if (current >= 1 && current <= m_slots.size())
                m_slots[current - 1] = text.mid(1);
        } else {
            const int draw = int(m_reader.value(p("ROIDrawIndex")).toLongLong());
            if (draw >= 1 && draw <= m_slots.size())
                m_slots[draw - 1] = text;
        }
        // Both forms pass true, so a modification also recomputes the draw number and not just a
        // newly drawn ROI.
        publish(true);
    }
    // Derives the reader's parameters from the slot list, which is the one source of truth. Each
    // change of a slot must end here, or the in-use string, the count and the position would
    // disagree with it.
    void publish(bool moveDraw = false)
    {
        QString inUse;
        int valid = 0;
        for (const QString& slot : m_slots) {
            inUse += slot.isEmpty() ? QLatin1Char('0') : QLatin1Char('1');
            valid += slot.isEmpty() ? 0 : 1;
        }
        m_reader.setValue(p("ROIInUseIndexs"), inUse);
        m_reader.setValue(p("ROIValidCount"), qint64(valid));
        if (moveDraw && advanceDrawIndex) {
            // With slots 1 and 2 of ten in use the string is "1100000000"; the first 0 is at index
            // 2, so the draw number becomes 3. When no slot is free it stays at the last, here 10.
            const int free = inUse.indexOf(QLatin1Char('0'));
            m_reader.setValue(p("ROIDrawIndex"), qint64(free < 0 ? m_slots.size() : free + 1));
        }
        const int current = int(m_reader.value(p("ROICurrentIndex")).toLongLong());
        m_reader.setValue(p("ROIPosition"),
                          current >= 1 && current <= m_slots.size() ? m_slots[current - 1] : QString());
    }

    qeltest::InMemoryReader& m_reader;
    QString m_prefix;
    QVector<QString> m_slots;
};

class ImageView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reader must be added before discover() can list its device, and the device opened
        // before the view is bound to it.
        reader = &readers.addReader();
        device = readers.discover().first();
        ASSERT_EQ(manager()->open(device), 0);
        reader->setValue(QStringLiteral("ROIDrawIndex"), qint64(1));
        // Set before the code slots are built, because their constructor already publishes the
        // position of the current slot.
        reader->setValue(QStringLiteral("ROICurrentIndex"), qint64(1));
        codeSlots = std::make_unique<RoiSlots>(*reader, QString(), 10);
        ocrSlots = std::make_unique<RoiSlots>(*reader, QStringLiteral("OCR"), 5);
        reader->setValue(QStringLiteral("OCRROIDrawIndex"), qint64(1));
        view = new Image2DWnd(nullptr);
        view->resize(900, 700);
        view->setIDevice(device);
        view->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The view goes first, while its device still exists. A view that deleted itself has left
        // the QPointer null, and deleting null does nothing.
        delete view.data();
        // Some tests close the device themselves, hence the check.
        if (manager()->isOpen(device))
            manager()->close(device);
    }

    void firstFrame(int width = 800, int height = 600)
    {
        QelImage image = greyImage(width, height);
        view->updateImage(&image);
        // Resets the zoom after each frame so that gestures start from the same mapping of scene
        // to viewport.
        view->imageWindow()->zoomReset();
        QApplication::processEvents();
    }
    QVariantMap payload(QVariantMap extra = {}) const
    {
        // Messages on the bus reach every listener, so the device in the payload tells the view
        // that this one is its own.
        extra.insert(QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(device));
        return extra;
    }
    QGraphicsView* graphicsView() const { return graphicsViewOf(view); }
    void send(QEvent::Type type, QPointF scene, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        sendMouse(view, type, scene, button, buttons);
    }
    void drag(QPointF from, QPointF to) { imageviewtest::drag(view, from, to); }
    void click(QPointF at)
    {
        // As in Qt's own events, the last argument is the state after the event: the left button
        // is held after the press and no button after the release.
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // The successful writes and commands since the log was cleared, "ShapeClicked" marking each post between them.
    QStringList trace() const
    {
        QStringList out = reader->writes();
        // Inserts from the last mark backwards so that earlier positions stay valid. With writes
        // A, B and marks 1, 2 the result is A, ShapeClicked, B, ShapeClicked.
        for (int i = int(marks.size()) - 1; i >= 0; --i)
            out.insert(qMin(marks[i], int(out.size())), QStringLiteral("ShapeClicked"));
        return out;
    }
    void clearTrace()
    {
        // Marks are positions in the write log, so both must be emptied together.
        reader->clearLog();
        marks.clear();
    }
    QelROI shape(long id) const
    {
        QelROI roi;
        view->imageWindow()->getROIShape(id, &roi);
        return roi;
    }

    // Declared first and so destroyed last among these members; the slot models hold references
    // into its readers.
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader* reader = nullptr;
    Device* device = nullptr;
    std::unique_ptr<RoiSlots> codeSlots, ocrSlots;
    QPointer<Image2DWnd> view;
    // For each posted click, the number of writes logged before it.
    std::vector<int> marks;
    qeltest::BusListener shapeClicked{QStringLiteral("ShapeClicked")};
    // Must follow shapeClicked and marks, since members are initialised in declaration order. The
    // callback reads the reader pointer, which is null until SetUp, when a click is posted.
    QMetaObject::Connection markConnection =
        QObject::connect(&shapeClicked.event, &LxViewer::CoreEvent::triggered,
                         [this](const QVariantMap&) { marks.push_back(int(reader->writes().size())); });
};

} // namespace imageviewtest
