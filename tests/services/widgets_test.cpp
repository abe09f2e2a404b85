/*
 * Drives live widgets with events sent straight to them and reads back the face, position or
 * visibility that results. Prompts are answered from queues held by a PromptScope, except for the
 * name box, where a timer finds the real dialog and closes it. Slider positions are pixels, so
 * expected values follow from the pointer's x, half a knob and the range minimum. Fades and the
 * name box need a running event loop.
 */
#include "services/ui/knob_slider.h"
#include "services/ui/look.h"
#include "services/ui/prompt.h"
#include "services/ui/ycl_button.h"
#include "tests/support/temp_program_dir.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QTimer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Four 10×8 states: normal red, hover green, pressed blue, disabled grey.
QImage FourStates()
{
    QImage img(40, 8, QImage::Format_ARGB32);
    const QRgb c[] = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200), qRgb(90, 90, 90)};
    // Each colour fills ten columns: x = 25 gives index 2, the pressed blue.
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 8; ++y)
            img.setPixel(x, y, c[x / 10]);
    return img;
}

}  // namespace

TEST(Prompt, ScriptedResponderRecordsAndAnswers)
{
    // The scope has to exist before the first prompt, since the queues filled through it are what
    // CurrentPrompt() answers from.
    PromptScope scope;
    scope.prompt().answers.enqueue(PromptAnswer::No);
    ShowTips(nullptr, "Hello");
    EXPECT_FALSE(AskWarning(nullptr, "Delete?"));
    EXPECT_FALSE(AskWarning(nullptr, "Again?", PromptButtons::OkCancel)) << "unanswered OK/Cancel is Cancel";
    scope.prompt().folders.enqueue("/tmp/x");
    EXPECT_EQ(CurrentPrompt().Folder(nullptr, "Please Select Folder...", "/"), "/tmp/x");
    // No colour was queued, so the result is empty, as after a cancelled dialog.
    EXPECT_FALSE(CurrentPrompt().Color(nullptr, Qt::red, "Colour").has_value());
    // Three message boxes, one folder and one colour request make five; messages() below holds the
    // texts of the three boxes alone.
    ASSERT_EQ(scope.prompt().asked.size(), 5);
    EXPECT_EQ(scope.prompt().asked[0].caption, "Tips");
    EXPECT_EQ(scope.prompt().asked[1].caption, "Warning");
    EXPECT_EQ(scope.prompt().asked[1].buttons, PromptButtons::YesNo);
    EXPECT_EQ(scope.prompt().messages(), QStringList({"Hello", "Delete?", "Again?"}));
}

TEST(Prompt, UnansweredBoxesGiveWhatClosingThemGives)
{
    PromptScope scope;
    // Ok is the answer where it is the sole button, No where there is no Cancel, and Cancel in the
    // other two sets.
    const std::pair<PromptButtons, PromptAnswer> cases[] = {{PromptButtons::Ok, PromptAnswer::Ok},
                                                            {PromptButtons::OkCancel, PromptAnswer::Cancel},
                                                            {PromptButtons::YesNo, PromptAnswer::No},
                                                            {PromptButtons::YesNoCancel, PromptAnswer::Cancel}};
    for (auto [buttons, answer] : cases)
        EXPECT_EQ(CurrentPrompt().Message(nullptr, "?", "Warning", buttons, PromptIcon::Warning), answer)
            << int(buttons);
}

// The name box ("Save Profile As") is wide enough for its title, which the
// window manager would otherwise cut, and for the name it starts with.
TEST(Prompt, TheNameBoxFitsItsTitleAndItsText)
{
    QtPrompt prompt;
    const QString title = QStringLiteral("Save Profile As");
    const QString initial = QStringLiteral("Custom MP4 (Source Size) with a longer name");
    // Stays 0 if no input dialog is ever found, which fails both width checks.
    int width = 0;
    QTimer poll;
    // Text() returns only once its box is closed, so the timer does its work inside the box's own
    // event loop: it measures the width, then rejects the box, which makes Text() return an empty
    // value.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            poll.stop();
            width = box->width();
            box->reject();
        }
    });
    poll.start(10);
    EXPECT_FALSE(prompt.Text(nullptr, title, QStringLiteral("Please enter the name:"), initial).has_value());
    const QFontMetrics metrics(QApplication::font());
    EXPECT_GE(width, metrics.horizontalAdvance(title) + 120);
    EXPECT_GE(width, metrics.horizontalAdvance(initial) + 40);
}

TEST(TYCLButton, ShowsTheFourStates)
{
    TYCLButton b;
    EXPECT_EQ(b.size(), QSize(105, 105));
    b.setPicture(FourStates());
    // One state of the 40×8 picture is 10×8, so the button now has the size of a single state.
    b.resize(10, 8);
    b.show();
    EXPECT_EQ(b.currentFace().pixel(2, 2), qRgb(200, 0, 0));
    // Sent directly, so the test does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&b, &enter);
    EXPECT_EQ(b.currentFace().pixel(2, 2), qRgb(0, 200, 0));
    // No leave event was sent, so the button is down and hovered at once; down wins. States count
    // from 0, which makes pressed 2.
    b.setDown(true);
    EXPECT_EQ(b.shownState(), 2);
    EXPECT_EQ(b.currentFace().pixel(2, 2), qRgb(0, 0, 200));
    b.setDown(false);
    b.setEnabled(false);
    EXPECT_EQ(b.currentFace().pixel(2, 2), qRgb(90, 90, 90));
}

TEST(TYCLButton, AniCrossFadesInStepsOfTen)
{
    TYCLButton b;
    b.setPicture(FourStates());
    b.setAni(true);
    b.show();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&b, &enter);
    // Catch the first ticks of the fade: spin the event loop until it moves.
    QElapsedTimer spin;
    spin.start();
    // Stops at the first step seen, or after two seconds; in that case mix() is still 0 and the
    // check below fails.
    while (b.mix() == 0 && spin.elapsed() < 2000)
        QCoreApplication::processEvents();
    const int m = b.mix();
    EXPECT_GT(m, 0);
    // The mixing formula is checked part way through the fade, so a fade that has already ended
    // stops the test here.
    ASSERT_LT(m, 255);
    EXPECT_EQ(m % 10, 0);
    // Mid-fade the face mixes the two states with the (i × j) >> 8 table.
    const QRgb face = b.currentFace().pixel(2, 2);
    // Red fades out while green fades in. With m = 10, red is (245 × 200) >> 8 = 191 and green is
    // (10 × 200) >> 8 = 7.
    EXPECT_EQ(qRed(face), ((255 - m) * 200) >> 8);
    EXPECT_EQ(qGreen(face), (m * 200) >> 8);
    // 255 is not a multiple of ten, so the last step is shorter: 250, then 255.
    QTRY_COMPARE_WITH_TIMEOUT(b.mix(), 255, 2000);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&b, &leave);
    QTRY_COMPARE_WITH_TIMEOUT(b.mix(), 0, 2000);
}

TEST(KnobSlider, KeepsItsPixelRangeAndReportsMoves)
{
    KnobSlider k;
    k.setRange(12, 112);
    // At the hinted size one pixel of pointer travel is one unit of position, which the sums below
    // rely on.
    k.resize(k.sizeHint());
    k.show();
    k.setPosition(500);
    EXPECT_EQ(k.position(), 112);
    QSignalSpy moved(&k, &KnobSlider::positionChanged);
    // Widget x = 6 (half knob) + (position - min).
    QTest::mousePress(&k, Qt::LeftButton, {}, QPoint(6 + 30, k.height() / 2));
    // The knob stood at 112 with its centre at x = 106, so the press at 36 is off the knob and
    // brings it there: 12 + (36 - 6) = 42.
    EXPECT_EQ(k.position(), 42);
    QTest::mouseMove(&k, QPoint(6 + 50, k.height() / 2));
    QTest::mouseRelease(&k, Qt::LeftButton, {}, QPoint(6 + 50, k.height() / 2));
    EXPECT_EQ(k.position(), 62);
    ASSERT_GE(moved.count(), 1);
    EXPECT_EQ(moved.last().at(0).toInt(), 62);
    // Left of the widget: 12 + (-40 - 6) = -34, below the minimum of 12.
    QTest::mousePress(&k, Qt::LeftButton, {}, QPoint(-40, k.height() / 2));
    EXPECT_EQ(k.position(), 12) << "clamped to the range";
    QTest::mouseRelease(&k, Qt::LeftButton, {}, QPoint(-40, k.height() / 2));
}

TEST(KnobSlider, PressingTheKnobOffCentreDoesNotMoveIt)
{
    KnobSlider k;
    k.setRange(551, 711);
    k.resize(k.sizeHint());
    k.show();
    k.setPosition(600);
    QSignalSpy moved(&k, &KnobSlider::positionChanged);
    // 6 + 49 = 55. The knob reaches 6 pixels to each side, so presses at 50 and 60 both land on
    // it.
    const int centre = 6 + (600 - 551);
    const int y = k.height() / 2;
    for (int offset : {-5, 5}) {
        QTest::mousePress(&k, Qt::LeftButton, {}, QPoint(centre + offset, y));
        EXPECT_EQ(k.position(), 600) << offset;
        EXPECT_EQ(moved.count(), 0) << offset;
        // The drag keeps the grab point: 20 pixels of pointer, 20 of knob.
        QTest::mouseMove(&k, QPoint(centre + offset + 20, y));
        EXPECT_EQ(k.position(), 620) << offset;
        // Going back to the press point returns the knob to 600, so the second offset starts from
        // the same place and centre stays valid.
        QTest::mouseMove(&k, QPoint(centre + offset, y));
        QTest::mouseRelease(&k, Qt::LeftButton, {}, QPoint(centre + offset, y));
        EXPECT_EQ(k.position(), 600) << offset;
        // The drag reported moves; without clearing them the next round's check for 0 would fail.
        moved.clear();
    }
}

TEST(KnobSlider, EveryMoveOfADragIsReportedEvenAtTheEnd)
{
    KnobSlider k;
    k.setRange(551, 711);
    k.resize(k.sizeHint());
    k.show();
    // Set before the spies are attached, so this move is not counted.
    k.setPosition(711);
    QSignalSpy moved(&k, &KnobSlider::positionChanged);
    QSignalSpy dragged(&k, &KnobSlider::dragged);
    const int y = k.height() / 2;
    const int centre = 6 + (711 - 551);
    QTest::mousePress(&k, Qt::LeftButton, {}, QPoint(centre, y));
    // Both moves aim past the maximum, at 716 and 720. The position stays 711, so positionChanged
    // is silent while dragged still fires for each move.
    QTest::mouseMove(&k, QPoint(centre + 5, y));
    QTest::mouseMove(&k, QPoint(centre + 9, y));
    QTest::mouseRelease(&k, Qt::LeftButton, {}, QPoint(centre + 9, y));
    EXPECT_EQ(moved.count(), 0) << "the knob stayed at the end";
    ASSERT_EQ(dragged.count(), 2);
    EXPECT_EQ(dragged.at(1).at(0).toInt(), 711);
    QTest::mouseMove(&k, QPoint(centre - 20, y));
    EXPECT_EQ(dragged.count(), 2) << "no drag after the release";
}

TEST(RaiseWindow, RestoresTheMainWindowUnlessAModalWindowHidesIt)
{
    QWidget main;
    main.show();
    main.showMinimized();
    RaiseWindow(&main);
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.isMinimized());

    // The main window hidden while a modal editor is open: a second start
    // brings the editor forward and leaves the main window hidden.
    main.hide();
    QDialog editor;
    editor.setModal(true);
    editor.show();
    // The next call tests the modal case only if Qt already counts the editor as the active modal
    // window.
    ASSERT_EQ(QApplication::activeModalWidget(), &editor);
    RaiseWindow(&main);
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(editor.isVisible());
}
