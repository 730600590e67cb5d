// The suite's save dialog: a name typed without an extension leaves it with the chosen filter's, as the user
// would type it into the real dialog and as the writers after it need it.
#include <qelgui/SaveFileDialog.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Once the dialog is up (inside its exec), picks the filter, types the name and presses Enter.
void answerDialog(const QString& name, int filter)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, name, filter] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!types || !edit) {
            dialog->reject();
            return;
        }
        // Chosen with the keyboard, which reports the choice as the mouse does.
        for (int i = types->currentIndex(); i < filter; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        edit->clear();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    timer->start();
}

TEST(SaveFileDialog, ANameWithoutExtensionTakesTheChosenFiltersOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString filters = QStringLiteral("Bitmap (*.bmp);;Jpg (*.jpg)");
    const struct {
        const char* typed;
        int filter;
        const char* saved;
    } cases[] = {
        {"image", 0, "image.bmp"},
        {"image", 1, "image.jpg"}, // the proposal as it stands, each filter
        {"shot.jpg", 0, "shot.jpg"},
        {"line 3.bmp", 1, "line 3.bmp"}, // an extension typed stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        answerDialog(QString::fromUtf8(c.typed), c.filter);
        const QString chosen =
            qelgui::getSaveFileName(nullptr, QStringLiteral("Save File"), folder.filePath(QStringLiteral("image")),
                                    filters, QFileDialog::DontUseNativeDialog);
        EXPECT_EQ(chosen.toStdString(), folder.filePath(QString::fromUtf8(c.saved)).toStdString());
    }
}

TEST(SaveFileDialog, FilterSuffixes)
{
    EXPECT_EQ(qelgui::filterSuffix(QStringLiteral("Bitmap (*.bmp)")), QStringLiteral("bmp"));
    EXPECT_EQ(qelgui::filterSuffix(QStringLiteral("CSV(*.csv)")), QStringLiteral("csv"));
    EXPECT_EQ(qelgui::filterSuffix(QStringLiteral("Images (*.png *.jpg)")), QStringLiteral("png"));
    EXPECT_EQ(qelgui::filterSuffix(QStringLiteral("All files (*)")), QString());
    EXPECT_EQ(qelgui::filterSuffix(QStringLiteral("All files (*.*)")), QString());
}

} // namespace
