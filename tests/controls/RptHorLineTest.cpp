/*
 * Tests TRptHorLine, a horizontal report line, together with the TDesignCommon helpers. The
 * helpers convert pixel bounds to inches at a given resolution, set a name from trimmed text, and
 * keep report names unique on a window. The line's height follows its pen, and it draws at its top
 * row. Loaded, or simply showing the window, fills in the report name and size.
 */
#include "controls/RptHorLine.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(RptHorLineTest, SizeInInchesFollowsThePixelBounds)
{
    QWidget Window;
    TRptHorLine Line(&Window);
    // At 96 per inch, top 6 gives 0.0625, width 511 gives about 5.3229, height 3 gives 0.03125 and
    // bottom 9 gives 0.09375. Right equals Width because Left is 0.
    Line.setGeometry(0, 6, 511, 3);
    TRptSize Size;
    TDesignCommon::Set_Size(&Line, Size, 96);
    EXPECT_DOUBLE_EQ(double(Size.Left), 0);
    EXPECT_DOUBLE_EQ(double(Size.Top), 0.0625);
    EXPECT_NEAR(double(Size.Width), 5.3229166, 1e-6);
    EXPECT_DOUBLE_EQ(double(Size.Height), 0.03125);
    EXPECT_NEAR(double(Size.Right), 5.3229166, 1e-6);
    EXPECT_DOUBLE_EQ(double(Size.Bottom), 0.09375);

    // A zero or negative resolution sets every field to 0.
    for (double NoResolution : {0.0, -1.0}) {
        TDesignCommon::Set_Size(&Line, Size, NoResolution);
        for (TRptInch V : {Size.Left, Size.Top, Size.Width, Size.Height, Size.Right, Size.Bottom})
            EXPECT_EQ(double(V), 0);
    }
    // Panel_Set_Size returns true for the line but false for a plain QWidget.
    EXPECT_TRUE(TDesignCommon::Panel_Set_Size(&Line));
    EXPECT_FALSE(TDesignCommon::Panel_Set_Size(&Window));
}

TEST(RptHorLineTest, HeightFollowsThePenAndTheLineIsDrawnAtTheTop)
{
    TRptHorLine Line;
    Line.resize(511, 50);
    QPen Pen(QColor(0xC0, 0xC0, 0xC0));
    // The pen widths 1, 5 and 8 give heights of 3, 5 and 7.
    for (auto [Width, Height] : {std::pair{1, 3}, std::pair{5, 5}, std::pair{8, 7}}) {
        Pen.setWidth(Width);
        Line.SetPen(Pen);
        EXPECT_EQ(Line.height(), Height) << "pen " << Width;
    }
    Pen.setWidth(1);
    Line.SetPen(Pen);
    const QImage Shot = Line.grab().toImage();
    // Row 0 carries the pen color, so the line is drawn along the top.
    EXPECT_EQ(QColor(Shot.pixel(100, 0)), QColor(0xC0, 0xC0, 0xC0));
}

TEST(RptHorLineTest, ReportNamesStayUniqueOnTheirWindow)
{
    QWidget Window;
    TRptHorLine First(&Window), Second(&Window), Unnamed(&Window);
    First.setObjectName(QStringLiteral("RptHorLine1"));
    Second.setObjectName(QStringLiteral("RptHorLine2"));
    Unnamed.setObjectName(QStringLiteral("RptHorLine3"));
    First.SetNameRpt(QStringLiteral("Ayirac"));
    // The two names differ only in case and surrounding spaces. After loading, First falls back to
    // its component name, Second keeps its untrimmed text, and Unnamed takes its component name.
    Second.SetNameRpt(QStringLiteral("  AYIRAC "));

    First.Loaded();
    Second.Loaded();
    Unnamed.Loaded();
    EXPECT_EQ(First.NameRpt(), QStringLiteral("RptHorLine1"));
    EXPECT_EQ(Second.NameRpt(), QStringLiteral("  AYIRAC "));
    EXPECT_EQ(Unnamed.NameRpt(), QStringLiteral("RptHorLine3"));

    // A rename checks again.
    Unnamed.SetNameRpt(QStringLiteral("ayirac"));
    // SetName checks again, so Unnamed's clashing "ayirac" gives way to "Cizgi".
    Unnamed.SetName(QStringLiteral("Cizgi"));
    EXPECT_EQ(Unnamed.NameRpt(), QStringLiteral("Cizgi"));
}

TEST(RptHorLineTest, SetNameTakesTheTrimmedNameOrTheComponentName)
{
    QWidget Window;
    TRptHorLine Line(&Window);
    Line.setObjectName(QStringLiteral("RptHorLine1"));
    EXPECT_EQ(TDesignCommon::Set_Name(&Line, QStringLiteral("  Rapor ")), QStringLiteral("Rapor"));
    // A name that is blank after trimming falls back to the component name.
    EXPECT_EQ(TDesignCommon::Set_Name(&Line, QStringLiteral("   ")), QStringLiteral("RptHorLine1"));
    QString Name = QStringLiteral("x");
    // With no match on the window, the check returns false and empties Name.
    EXPECT_FALSE(TDesignCommon::IsExitstNameRptField(&Line, Name));
    EXPECT_TRUE(Name.isEmpty());
}

TEST(RptHorLineTest, AShownLineHasItsReportNameAndSizeWithoutALoadingCall)
{
    QWidget Window;
    TRptHorLine Line(&Window);
    Line.setObjectName(QStringLiteral("RptHorLine1"));
    Line.setGeometry(0, 6, 511, 3);
    EXPECT_TRUE(Line.NameRpt().isEmpty());
    // Showing the window fills in the report name and size with no call to Loaded.
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    EXPECT_EQ(Line.NameRpt(), QStringLiteral("RptHorLine1"));
    TRptSize Expected;
    // Set_Size here uses its default resolution, which the shown line's size must match.
    TDesignCommon::Set_Size(&Line, Expected);
    EXPECT_EQ(double(Line.Size().Width), double(Expected.Width));

    // A later explicit call changes nothing.
    Line.SetNameRpt(QStringLiteral("Ayirac"));
    Line.Loaded();
    EXPECT_EQ(Line.NameRpt(), QStringLiteral("Ayirac"));
}
