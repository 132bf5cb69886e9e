#include "controls/ImageButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct ImageButtonTest : ::testing::Test
{
    QWidget Window;
    TImageButton Button{&Window};
    int Clicks = 0;
    const QPoint Rest{40, 30};

    void SetUp() override
    {
        Window.resize(200, 200);
        QPixmap Picture(24, 24);
        Picture.fill(QColor(200, 40, 40));
        Button.SetPicture(Picture);
        Button.move(Rest);
        Button.OnClick = [this](QObject* Sender) {
            EXPECT_EQ(Sender, &Button);
            ++Clicks;
        };
    }

    void Enter()
    {
        QEnterEvent E(QPointF(5, 5), QPointF(5, 5), QPointF(Button.mapToGlobal(QPoint(5, 5))));
        QApplication::sendEvent(&Button, &E);
    }
    void Leave()
    {
        QEvent E(QEvent::Leave);
        QApplication::sendEvent(&Button, &E);
    }
};

} // namespace

TEST_F(ImageButtonTest, SinksWhilePressedAndClicksOnALeftReleaseInside)
{
    EXPECT_EQ(Button.size(), QSize(24, 24));
    QTest::mousePress(&Button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Button.pos(), Rest + QPoint(1, 1));
    QTest::mouseRelease(&Button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Button.pos(), Rest);
    EXPECT_EQ(Clicks, 1);
}

TEST_F(ImageButtonTest, OtherReleasesDoNotClick)
{
    struct Case
    {
        Qt::MouseButton Button;
        QPoint ReleaseAt;
    };
    // A right click, a middle click and a left release away from the picture.
    const Case Cases[] = {
        {Qt::RightButton, {5, 5}}, {Qt::MiddleButton, {5, 5}}, {Qt::LeftButton, {150, 5}}};
    for (const Case& C : Cases) {
        QTest::mousePress(&Button, C.Button, {}, QPoint(5, 5));
        QTest::mouseRelease(&Button, C.Button, {}, C.ReleaseAt);
        EXPECT_EQ(Button.pos(), Rest);
    }
    EXPECT_EQ(Clicks, 0);
}

TEST_F(ImageButtonTest, LivePressEndsAtRestAfterAClickThatOutlastsTheMouse)
{
    Button.SetLivePress(true);
    Button.SetPressSize(2);
    // The click opens a window, say, and the pointer leaves meanwhile.
    Button.OnClick = [this](QObject*) {
        ++Clicks;
        Leave();
        EXPECT_EQ(Button.pos(), Rest - QPoint(2, 2));
    };
    Enter();
    EXPECT_EQ(Button.pos(), Rest - QPoint(2, 2));
    QTest::mousePress(&Button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Button.pos(), Rest);
    QTest::mouseRelease(&Button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Button.pos(), Rest);

    // An ordinary visit ends at rest too.
    Enter();
    Leave();
    EXPECT_EQ(Button.pos(), Rest);
}

TEST(ImageButtonWindow, AFreshButtonInAShownWindowAnswersARealClick)
{
    // Built the way the windows build theirs: made, given a picture, laid out and shown,
    // with no further step.
    QWidget Window;
    auto* Layout = new QHBoxLayout(&Window);
    auto* Button = new TImageButton(&Window);
    QPixmap Picture(32, 32);
    Picture.fill(Qt::darkGreen);
    Button->SetPicture(Picture);
    Layout->addWidget(Button);
    int Clicks = 0;
    Button->OnClick = [&](QObject*) { ++Clicks; };
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));

    QTest::mouseClick(Button, Qt::LeftButton, {}, Button->rect().center());
    EXPECT_EQ(Clicks, 1);
    const QImage Shot = Button->grab().toImage();
    EXPECT_EQ(QColor(Shot.pixel(16, 16)), QColor(Qt::darkGreen));

    // A window written against the loading step may still call it, any number of times.
    Button->Loaded();
    Button->Loaded();
    const QPoint Rest = Button->pos();
    QTest::mouseClick(Button, Qt::LeftButton, {}, Button->rect().center());
    EXPECT_EQ(Clicks, 2);
    EXPECT_EQ(Button->pos(), Rest);
}
