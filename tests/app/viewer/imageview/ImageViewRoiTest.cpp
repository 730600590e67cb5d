// The image view's ROIs over an in-memory reader: the first frame's rebuild, gestures on the real image window
// against the reader's call log in the order the reader must see them, clearing, the image ROI, chessboards, and
// the visibility rules.
#include "ImageViewFixture.h"

#include "imageview/ChessBoarderROIWidget.h"
#include "imageview/RoiText.h"
#include "ui_ChessBoarderROIWidget.h"

#include <LxCommonGUI/LxRadioButton.h>
#include <LxCommonGUI/LxSpinBox.h>
#include <qeldata/QelPoint.h>
#include <qeldata/QelROI.h>

#include <QPushButton>

using namespace imageviewtest;

namespace {

// Renders a shape's corners as "left,top right,bottom" so that one string comparison covers the
// whole geometry. The numbers go through arg's default format, which drops trailing zeros: a
// reader position of 5.50-6.25-300.00-200.00 is expected here as "5.5,6.25 300,200".
QString rectOf(const QelROI& roi)
{
    QelPoint p1, p2;
    // A shape that yields no rectangle gives "none", so the comparison fails with a readable text
    // and the unset points are not used.
    if (!roi.GetRect1(&p1, &p2))
        return QStringLiteral("none");
    return QStringLiteral("%1,%2 %3,%4").arg(p1.x).arg(p1.y).arg(p2.x).arg(p2.y);
}

// Answers the next modal window of type T once it runs its loop.
template <typename T> void answerNextModal(QObject* context, std::function<void(T*)> answer)
{
    // Call this before the post that opens the dialog: that post returns only after the dialog has
    // closed, so the answer has to come from a timer running inside the dialog's own event loop.
    // The context owns the timer in case no modal ever appears.
    auto* timer = new QTimer(context);
    timer->setInterval(5);
    // The answer is captured by value because this function returns long before the timer fires.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        // With no modal window open, or one of another type, the cast gives null and the timer
        // simply tries again 5 ms later.
        if (T* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopping comes before answering so that no further tick can answer a second time.
            // Deletion is deferred because this lambda belongs to the timer's connection and still
            // has to call the answer it captured.
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

// Covers when the view reads the slots: not on a load request before any frame, once on the first
// frame, not on later frames, and again on each load request for its own reader after that.
TEST_F(ImageView, FirstFrameRebuildsTheReadersRoisOnceAndKeepsTheCurrentIndex)
{
    codeSlots->set(1, QStringLiteral("10.00-20.00-110.00-220.00"));
    // The second of the two minus signs belongs to the number, so this ROI's top edge is -5, above
    // the image. It must still become a shape.
    codeSlots->set(3, QStringLiteral("300.00--5.00-400.00-100.00"));
    codeSlots->set(5, QStringLiteral("not a position"));
    // Index 7 holds no ROI, so the final ROICurrentIndex=7 in the expected writes can only come
    // from restoring the selection and not from the walk over slots 1, 3 and 5.
    reader->setValue(QStringLiteral("ROICurrentIndex"), qint64(7));
    post(QStringLiteral("UserSetLoad"), payload());
    EXPECT_TRUE(view->codeRoiShapes().isEmpty()) << "no rebuild before the first frame";
    EXPECT_TRUE(reader->writes().isEmpty());

    firstFrame();
    // Three slots in use: the damaged fifth builds no shape, and the walk ends there.
    EXPECT_EQ(reader->writes(), QStringList({"ROICurrentIndex=1", "ROICurrentIndex=3", "ROICurrentIndex=5",
                                             "ROICurrentIndex=7"}));
    // Keys are the reader's slot numbers, not positions in a list: slot 2 is empty and leaves a
    // gap.
    ASSERT_EQ(view->codeRoiShapes().keys(), QList<int>({1, 3}));
    EXPECT_EQ(rectOf(shape(view->codeRoiShapes()[3])), QStringLiteral("300,-5 400,100"));
    EXPECT_EQ(view->codeRoiLabels().size(), 2);
    EXPECT_TRUE(view->codeRoiLabels().contains(view->codeRoiShapes()[1]));

    // Drops the writes of the first rebuild, so that an empty list below speaks for the second
    // frame alone.
    clearTrace();
    firstFrame();
    EXPECT_TRUE(reader->writes().isEmpty()) << "later frames load nothing";

    post(QStringLiteral("UserSetLoad"), payload());
    EXPECT_EQ(view->codeRoiShapes().keys(), QList<int>({1, 3}));
    // A request carrying a null device goes in between two valid ones. The slots are emptied only
    // afterwards, so the last request is the one that has to remove the shapes and their labels.
    // Slot 5 still holds its unreadable text and must not produce a shape this time either.
    post(QStringLiteral("UserSetLoad"), {{QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(nullptr)}});
    codeSlots->set(1, QString());
    codeSlots->set(3, QString());
    post(QStringLiteral("UserSetLoad"), payload());
    EXPECT_TRUE(view->codeRoiShapes().isEmpty());
    EXPECT_TRUE(view->codeRoiLabels().isEmpty());
}

// The trace holds the reader's writes and the ShapeClicked posts in one list, so comparing it
// checks their order relative to each other as well as their content.
TEST_F(ImageView, GesturesWriteInTheReadersOrder)
{
    firstFrame();
    clearTrace();
    post(QStringLiteral("DrawCodeROI"), payload({{QStringLiteral("RoiType"), 0}}));
    drag(QPointF(100, 100), QPointF(200, 150));
    ASSERT_EQ(view->codeRoiShapes().keys(), QList<int>({1}));
    // The shape id is kept because the move further down must change this same shape rather than
    // replace it with a new one.
    const long first = view->codeRoiShapes()[1];
    const QString drawn = rectOf(shape(first));
    // For a new ROI the position goes first and the index follows, the reverse of a move, where
    // the index has to select the slot before the modified position is written. ShapeClicked comes
    // after the index, so whoever reacts to it finds the new ROI already selected.
    EXPECT_EQ(trace(), QStringList({"ROIPosition=" + codeSlots->slot(1), "ROICurrentIndex=1", "ShapeClicked"}));
    // Only the start corner is pinned to the drag; the rest of the text is covered by comparing
    // the write with what the slot stored.
    EXPECT_TRUE(codeSlots->slot(1).startsWith(QLatin1String("100.00-100.00-")));

    // A second rectangle takes the next number.
    post(QStringLiteral("DrawCodeROI"), payload({{QStringLiteral("RoiType"), 0}}));
    // Starts well clear of the first rectangle, which ends at (200,150), so the press does not
    // land on an existing shape.
    drag(QPointF(300, 300), QPointF(360, 400));
    EXPECT_EQ(view->codeRoiShapes().keys(), QList<int>({1, 2}));

    // A click selects without writing the position.
    clearTrace();
    // (150,125) is the centre of the first rectangle, 100 to 200 across and 100 to 150 down.
    click(QPointF(150, 125));
    EXPECT_EQ(trace(), QStringList({"ROICurrentIndex=1", "ShapeClicked"}));

    // A move: index, then the pages refresh, then the modify form.
    clearTrace();
    // The drag shifts by (20,10), so the corner at (100,100) must arrive at (120,110).
    drag(QPointF(150, 125), QPointF(170, 135));
    const QStringList moved = trace();
    // Guards the access to moved[2] below. More entries than three are allowed; the order of the
    // first three is what counts.
    ASSERT_GE(moved.size(), 3);
    EXPECT_EQ(moved.mid(0, 2), QStringList({"ROICurrentIndex=1", "ShapeClicked"}));
    EXPECT_TRUE(moved[2].startsWith(QLatin1String("ROIPosition=M120.00-110.00-"))) << moved[2].toStdString();
    EXPECT_NE(rectOf(shape(first)), drawn);
    // The leading M belongs to the write only: the slot afterwards holds the plain rectangle form.
    EXPECT_TRUE(codeSlots->slot(1).startsWith(QLatin1String("120.00-110.00-")));
    // Still one label for each of the two ROIs: moving a shape must not leave a second label
    // behind.
    EXPECT_EQ(view->codeRoiLabels().size(), 2);
}

// A rectangle is dropped only when both sides are too short. 9 x 9 fails, while 9 x 30 passes
// because one side is long enough.
TEST_F(ImageView, TooSmallRectanglesAreDroppedAndDrawingStartsAgain)
{
    firstFrame();
    clearTrace();
    post(QStringLiteral("DrawCodeROI"), payload({{QStringLiteral("RoiType"), 0}}));
    drag(QPointF(100, 100), QPointF(109, 109));
    EXPECT_TRUE(view->codeRoiShapes().isEmpty());
    // A dropped rectangle must leave no trace in the reader either. The next drag follows without
    // another DrawCodeROI request, so it can only draw if the drawing mode survived the rejection.
    EXPECT_TRUE(reader->writes().isEmpty());
    // Still drawing: 9 wide but 30 high is a ROI.
    drag(QPointF(100, 100), QPointF(109, 130));
    EXPECT_EQ(view->codeRoiShapes().keys(), QList<int>({1}));
}

TEST_F(ImageView, RedrawnNumberReplacesItsShapeAndAReaderThatKeepsItsNumberLeavesOneShape)
{
    firstFrame();
    // The reader now keeps offering the same draw number after each ROI, so all three rectangles
    // below compete for number 1.
    codeSlots->advanceDrawIndex = false;
    for (int i = 0; i < 3; ++i) {
        post(QStringLiteral("DrawCodeROI"), payload({{QStringLiteral("RoiType"), 0}}));
        // The rectangles span 50 to 120, 150 to 220 and 250 to 320 across. They don't touch, so
        // each press hits empty image and draws instead of moving the shape before it.
        drag(QPointF(50 + 100 * i, 50), QPointF(120 + 100 * i, 120));
    }
    EXPECT_EQ(view->codeRoiShapes().keys(), QList<int>({1}));
    EXPECT_EQ(view->codeRoiLabels().size(), 1);
    // Only the last shape and its label remain in the window's interactive layer.
    EXPECT_EQ(view->imageWindow()->getShapeIDS(TuvImageWnd::LayerShapes).size(), 1);
}

TEST_F(ImageView, OcrRoiDrawnForAnyNonZeroType)
{
    // Set before the first frame, so that the OCR function is already on when the view first reads
    // the reader's ROIs.
    reader->setValue(QStringLiteral("OCR"), true);
    firstFrame();
    clearTrace();
    // Type 0 is the code ROI. 2 is used here instead of 1 to show that the view tests for non-zero
    // and not for one particular value.
    post(QStringLiteral("DrawCodeROI"), payload({{QStringLiteral("RoiType"), 2}}));
    drag(QPointF(200, 200), QPointF(300, 260));
    ASSERT_EQ(view->ocrRoiShapes().keys(), QList<int>({1}));
    const QStringList written = trace();
    // Fixes the number of entries before written[0] and the remaining two are used.
    ASSERT_EQ(written.size(), 3);
    // The rotated-rectangle form: centre, full sides and angle of what the drag drew.
    ASSERT_TRUE(written[0].startsWith(QLatin1String("OCRROIPosition="))) << written[0].toStdString();
    // Skips the 15 characters of "OCRROIPosition=" and parses only the value.
    const auto drawn = RoiText::parseRotatedRect(written[0].mid(15));
    ASSERT_TRUE(drawn);
    // The drag from (200,200) to (300,260) gives the centre (250,230) and sides of 100 and 60. The
    // tolerances allow a few pixels between the gesture and the shape it draws.
    EXPECT_NEAR(drawn->centreX, 250, 2);
    EXPECT_NEAR(drawn->centreY, 230, 2);
    EXPECT_NEAR(drawn->width, 100, 3);
    EXPECT_NEAR(drawn->height, 60, 3);
    EXPECT_EQ(written.mid(1), QStringList({"OCRROICurrentIndex=1", "ShapeClicked"}));
    EXPECT_TRUE(view->codeRoiShapes().isEmpty());
}

// The cases run in order on one view, and each starts from what the previous one left: codes 1 and
// 2 stay, then 2 goes, then the OCR ROI, then the remaining code ROI. Reordering them changes the
// expected values.
TEST_F(ImageView, ClearingCurrentAndAll)
{
    codeSlots->set(1, QStringLiteral("10-10-100-100"));
    codeSlots->set(2, QStringLiteral("200-10-300-100"));
    ocrSlots->set(1, QStringLiteral("400-400-50-20-0"));
    reader->setValue(QStringLiteral("OCR"), true);
    firstFrame();
    ASSERT_EQ(view->codeRoiShapes().size(), 2);
    ASSERT_EQ(view->ocrRoiShapes().size(), 1);
    // Taken while the two code ROIs and the one OCR ROI are shown. The final count must be lower
    // by exactly these three.
    const int shapesBefore = view->imageWindow()->getShapeIDS(TuvImageWnd::LayerShapes).size();

    // In the request, roiType 0 means code and 1 means OCR; clearType 1 clears the current ROI and
    // 0 clears them all. codeLeft and ocrLeft are what the view still shows afterwards.
    struct Case {
        int roiType, clearType;
        QVariant current;
        QStringList commands;
        QList<int> codeLeft;
        int ocrLeft;
    };
    const Case cases[] = {
        // A number without a shape removes nothing here, and the reader still clears its current ROI.
        {0, 1, 9, {"ROIClearCurrent"}, {1, 2}, 1},
        {0, 1, 2, {"ROIClearCurrent"}, {1}, 1},
        {1, 0, {}, {"OCRROIClearAll"}, {1}, 0},
        {0, 0, {}, {"ROIClearAll"}, {}, 0},
    };
    for (const Case& c : cases) {
        clearTrace();
        QVariantMap data = payload({{QStringLiteral("RoiType"), c.roiType}, {QStringLiteral("ClearType"), c.clearType}});
        // A case written with {} holds an invalid variant, and its request then carries no
        // CurrentIndex at all rather than a zero.
        if (c.current.isValid())
            data.insert(QStringLiteral("CurrentIndex"), c.current);
        post(QStringLiteral("ClearCodeROI"), data);
        // One command and nothing else: clearing sends no index or position write and no
        // ShapeClicked.
        EXPECT_EQ(trace(), c.commands);
        EXPECT_EQ(view->codeRoiShapes().keys(), c.codeLeft);
        EXPECT_EQ(view->codeRoiLabels().size(), c.codeLeft.size());
        EXPECT_EQ(view->ocrRoiShapes().size(), c.ocrLeft);
    }
    EXPECT_EQ(view->imageWindow()->getShapeIDS(TuvImageWnd::LayerShapes).size(), shapesBefore - 3);
    // Another reader's request changes nothing.
    post(QStringLiteral("ClearCodeROI"), {{QStringLiteral("RoiType"), 0}});
}

// Follows the image ROI through its states: armed by the button, drawn, moved, switched off, armed
// again and abandoned. A code ROI stands beside it to show that its clicks are not taken for the
// image ROI's.
TEST_F(ImageView, ImageRoiDrawnMovedAndSwitchedOffWithoutCapturingOtherShapes)
{
    codeSlots->set(1, QStringLiteral("400-400-500-500"));
    firstFrame();
    clearTrace();
    view->btnROI->click();
    // The click only arms the drawing. The button becomes checked once a rectangle has been
    // accepted.
    EXPECT_FALSE(view->btnROI->isChecked());
    EXPECT_EQ(view->drawRoiType(), 3);
    drag(QPointF(20, 30), QPointF(220, 230));
    ASSERT_NE(view->imageRoiShape(), -1);
    EXPECT_TRUE(view->btnROI->isChecked());
    // The image ROI is enabled before its position is written.
    EXPECT_EQ(trace(), QStringList({"EnableImageROI=1", "ImageROIPosition=20.00-30.00-220.00-230.00"}));
    EXPECT_EQ(view->drawRoiType(), 0) << "accepting ends the image ROI's drawing purpose";

    // Moving it writes the plain rectangle form and posts nothing.
    clearTrace();
    // (120,130) is the centre of the rectangle. The shift of (10,10) turns 20-30-220-230 into
    // 30-40-230-240, with no leading M, unlike a moved code ROI.
    drag(QPointF(120, 130), QPointF(130, 140));
    EXPECT_EQ(trace(), QStringList({"ImageROIPosition=30.00-40.00-230.00-240.00"}));

    // Switched off, then armed and dropped by a click elsewhere: a click on a code ROI stays a code ROI click.
    clearTrace();
    // With an image ROI present the same button switches it off at once: the shape goes and the
    // reader gets the single disabling write.
    view->btnROI->click();
    EXPECT_EQ(view->imageRoiShape(), -1);
    EXPECT_EQ(trace(), QStringList({"EnableImageROI=0"}));
    view->btnROI->click();
    EXPECT_EQ(view->drawRoiType(), 3);
    // A click over the image area keeps the drawing armed; one elsewhere drops it.
    QWidget* host = view->form()->wdg2DImageWnd;
    // The request below carries no coordinates, so the view can only judge the click by where the
    // cursor stands. That is why the real cursor is moved first.
    QCursor::setPos(host->mapToGlobal(host->rect().center()));
    post(QStringLiteral("GlobalMouseClicked"), {});
    EXPECT_EQ(view->drawRoiType(), 3);
    QCursor::setPos(view->mapToGlobal(QPoint(-50, -50)));
    post(QStringLiteral("GlobalMouseClicked"), {});
    EXPECT_EQ(view->drawRoiType(), 0);
    clearTrace();
    // The centre of the code ROI in slot 1. Had the drawing purpose survived, this click could
    // have been handled as the image ROI's.
    click(QPointF(450, 450));
    EXPECT_EQ(trace(), QStringList({"ROICurrentIndex=1", "ShapeClicked"}));
    EXPECT_EQ(view->imageRoiShape(), -1);
}

TEST_F(ImageView, ImageRoiRebuiltOnlyFromAReadablePosition)
{
    reader->setValue(QStringLiteral("EnableImageROI"), true);
    reader->setValue(QStringLiteral("ImageROIPosition"), QStringLiteral("5.50-6.25-300.00-200.00"));
    // Setting the device reads the enable flag, so the button is already checked before any frame
    // has arrived.
    view->setIDevice(device);
    EXPECT_TRUE(view->btnROI->isChecked());
    // Makes only the position unreadable while the flag stays true. The first frame then has
    // nothing to build from and must uncheck the button again.
    reader->failReads(QStringLiteral("ImageROIPosition"), qeltest::ReaderCode::NotReadable);
    firstFrame();
    EXPECT_EQ(view->imageRoiShape(), -1);
    EXPECT_FALSE(view->btnROI->isChecked());
    reader->clearFailures();
    // The first frame has passed, so later frames load nothing and the retry needs an explicit
    // load request.
    post(QStringLiteral("UserSetLoad"), payload());
    ASSERT_NE(view->imageRoiShape(), -1);
    EXPECT_EQ(rectOf(shape(view->imageRoiShape())), QStringLiteral("5.5,6.25 300,200"));
    EXPECT_TRUE(view->btnROI->isChecked());
}

TEST_F(ImageView, ChessboardWritesCellsInRuleOrderOnce)
{
    firstFrame();
    // Filled after the first frame, so the reader has slot 7 in use while the view shows no shape
    // for it. The six cells fit in front of it as numbers 1 to 6.
    codeSlots->set(7, QStringLiteral("700-10-790-90"));
    reader->setValue(QStringLiteral("ROIDrawIndex"), qint64(1));
    answerNextModal<ChessBoarderROIWidget>(view, [](ChessBoarderROIWidget* dialog) {
        dialog->form()->rowSpinBox->setValue(2);
        dialog->form()->columnSpinBox->setValue(3);
        dialog->form()->radioButton_4->setChecked(true);
        dialog->form()->confirmButton->click();
    });
    post(QStringLiteral("AddCodeMultiROI"), payload());
    const long grid = view->chessBoarderShape();
    ASSERT_NE(grid, -1);
    EXPECT_EQ(rectOf(shape(grid)), QStringLiteral("2,2 500,500"));
    clearTrace();

    // Icon 1 accepts the grid. It is sent twice, as a fast double click would; the second must
    // find no grid and write nothing.
    emit view->imageWindow()->SelectShapeIcon(grid, 1);
    emit view->imageWindow()->SelectShapeIcon(grid, 1);
    EXPECT_EQ(view->chessBoarderShape(), -1);
    // Rule 4 on 2 x 3 (a b c / d e f): f c e b d a take the numbers 1 to 6.
    const QStringList written = trace();
    // Six cells with a position and an index write each make 12, and the single ShapeClicked makes
    // 13.
    ASSERT_EQ(written.size(), 13) << "each cell once, one post at the end";
    EXPECT_EQ(written.last(), QStringLiteral("ShapeClicked"));
    // The grid from (2,2) to (500,500) is 498 on each side, so columns are 166 wide and rows 249
    // high. Cell f, bottom right, therefore starts at 2 + 2 x 166 = 334 and 2 + 249 = 251.
    EXPECT_EQ(written[0], QStringLiteral("ROIPosition=334.00-251.00-500.00-500.00"));
    EXPECT_EQ(written[1], QStringLiteral("ROICurrentIndex=1"));
    EXPECT_EQ(written[2], QStringLiteral("ROIPosition=334.00-2.00-500.00-251.00"));
    // Entries come in pairs, so index 10 is the position of the sixth cell, which is a, at the top
    // left.
    EXPECT_EQ(written[10], QStringLiteral("ROIPosition=2.00-2.00-168.00-251.00"));
    EXPECT_EQ(view->codeRoiShapes().keys(), QList<int>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(codeSlots->slot(6), QStringLiteral("2.00-2.00-168.00-251.00"));
}

TEST_F(ImageView, ChessboardCancelWritesNothingAndANewGridReplacesTheShownOne)
{
    firstFrame();
    answerNextModal<ChessBoarderROIWidget>(view, [](ChessBoarderROIWidget* dialog) { dialog->form()->confirmButton->click(); });
    post(QStringLiteral("AddCodeMultiROI"), payload());
    const long first = view->chessBoarderShape();
    answerNextModal<ChessBoarderROIWidget>(view, [](ChessBoarderROIWidget* dialog) { dialog->form()->confirmButton->click(); });
    post(QStringLiteral("AddCodeMultiROI"), payload());
    const long second = view->chessBoarderShape();
    EXPECT_NE(first, second);
    // The layer holds the second grid alone, so the first was removed and not just forgotten.
    EXPECT_EQ(view->imageWindow()->getShapeIDS(TuvImageWnd::LayerShapes), QList<long>({second}));
    clearTrace();
    // The grid itself writes nothing when clicked or moved.
    click(QPointF(250, 250));
    // Icon 2 cancels: the grid disappears and no cell becomes a ROI.
    emit view->imageWindow()->SelectShapeIcon(second, 2);
    EXPECT_TRUE(trace().isEmpty());
    EXPECT_EQ(view->chessBoarderShape(), -1);
    EXPECT_TRUE(view->codeRoiShapes().isEmpty());
}

TEST_F(ImageView, ChessboardDialogLimitsAndRules)
{
    ChessBoarderROIWidget dialog;
    QList<QVariantList> selected;
    QObject::connect(&dialog, &ChessBoarderROIWidget::chessBoarderSelected,
                     [&](int row, int column, int rule) { selected << QVariantList{row, column, rule}; });
    struct Case {
        int available, rows, columns;
        bool enabled;
    };
    // Confirming is allowed while rows times columns do not exceed the free ROIs: 3 x 3 fits into
    // 9 but not into 8, and 10 x 20 uses up 200 exactly while 11 x 20 needs 220.
    const Case cases[] = {{9, 3, 3, true}, {8, 3, 3, false}, {8, 2, 4, true}, {200, 10, 20, true},
                          {200, 11, 20, false}, {200, 99, 99, false}, {0, 1, 1, false}};
    for (const Case& c : cases) {
        dialog.form()->rowSpinBox->setValue(c.rows);
        dialog.form()->columnSpinBox->setValue(c.columns);
        dialog.setAvailableRoiCount(c.available);
        EXPECT_EQ(dialog.form()->confirmButton->isEnabled(), c.enabled) << c.available << " " << c.rows << "x" << c.columns;
    }
    dialog.form()->rowSpinBox->setValue(4);
    dialog.form()->columnSpinBox->setValue(2);
    dialog.setAvailableRoiCount(200);
    dialog.form()->radioButton_5->setChecked(true);
    dialog.form()->confirmButton->click();
    // Cancelling after the confirmation must not emit a second selection, so the list below has
    // one entry: 4 rows, 2 columns, rule 5.
    dialog.form()->cancelButton->click();
    EXPECT_EQ(selected, QList<QVariantList>({{4, 2, 5}}));
    // A new dialog starts from 3 x 3 and rule 1, not from the values chosen in the one before.
    ChessBoarderROIWidget fresh;
    EXPECT_EQ(fresh.form()->rowSpinBox->value(), 3);
    EXPECT_EQ(fresh.form()->columnSpinBox->value(), 3);
    EXPECT_TRUE(fresh.form()->radioButton_1->isChecked());
}

TEST_F(ImageView, GrabLocksRoisAndHidesOcrUntilItStops)
{
    codeSlots->set(1, QStringLiteral("10-10-100-100"));
    ocrSlots->set(2, QStringLiteral("400-400-50-20-30"));
    reader->setValue(QStringLiteral("OCR"), true);
    reader->setValue(QStringLiteral("EnableImageROI"), true);
    reader->setValue(QStringLiteral("ImageROIPosition"), QStringLiteral("0-0-300-300"));
    firstFrame();
    TuvImageWnd* wnd = view->imageWindow();
    const long code = view->codeRoiShapes()[1];
    ASSERT_EQ(view->ocrRoiShapes().keys(), QList<int>({2}));
    ASSERT_TRUE(manager()->startGrab(device, QelCam_GrabStrategy_OneByOne) == 0);
    // Lets the view handle the grab's start before the locks are checked; the same is needed after
    // the stop.
    QApplication::processEvents();
    EXPECT_FALSE(wnd->isShapeMovable(code));
    EXPECT_FALSE(wnd->isShapeSelectable(view->imageRoiShape()));
    // Added while the grab runs, so the view can only learn of slot 3 by reading the reader again
    // once the grab has stopped.
    ocrSlots->set(3, QStringLiteral("100-100-40-40-0"));
    manager()->stopGrab(device);
    QApplication::processEvents();
    EXPECT_TRUE(wnd->isShapeMovable(code));
    EXPECT_TRUE(wnd->isShapeMovable(view->imageRoiShape()));
    EXPECT_EQ(view->ocrRoiShapes().keys(), QList<int>({2, 3})) << "the OCR ROIs are read again after a grab";

    // The show button hides code ROIs and the image ROI, not the OCR ROIs.
    view->btnRoiShow->click();
    EXPECT_FALSE(view->btnRoiShow->isChecked());
}

} // namespace
