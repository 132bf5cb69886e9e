#include "controls/ImageButton.h"

#include <QApplication>
#include <QEnterEvent>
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
    Button.Loaded();
    EXPECT_EQ(Button.size(), QSize(24, 24));
    QTest::mousePress(&Button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Button.pos(), Rest + QPoint(1, 1));
    QTest::mouseRelease(&Button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Button.pos(), Rest);
    EXPECT_EQ(Clicks, 1);
}

TEST_F(ImageButtonTest, OtherReleasesDoNotClick)
{
    Button.Loaded();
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
    Button.Loaded();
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

TEST_F(ImageButtonTest, NotLoadedIsAPlainPicture)
{
    QTest::mouseClick(&Button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Clicks, 0);
    EXPECT_EQ(Button.pos(), Rest);
    const QImage Shot = Button.grab().toImage();
    EXPECT_EQ(QColor(Shot.pixel(12, 12)), QColor(200, 40, 40));
}
