/*
 * Tests TKvnHexEdit, a line edit that keeps only hex digits, shows them in capitals and reads its
 * text back as integers of several widths. The EditWindow helper shows the edit so that real key
 * presses reach it.
 */
#include "EditTestSupport.h"
#include "controls/KvnHexEdit.h"

namespace {

TEST(KvnHexEdit, TypesOnlyHexDigitsInCapitals)
{
    EditWindow w;
    auto* e = w.Add(new TKvnHexEdit);
    QList<QChar> seen;
    e->OnKeyPress = [&](QObject* s, QChar& k) {
        EXPECT_EQ(s, e);
        seen << k;
    };
    ASSERT_TRUE(w.Show(e));
    // Six keys are sent. a, 1 and F are kept, with a shown as A; g, the space and the minus are
    // refused.
    QTest::keyClicks(e, "a1g F-");
    EXPECT_EQ(e->text(), QStringLiteral("A1F"));
    // The window's handler sees every key, a refused one as a null character.
    EXPECT_EQ(seen.size(), 6);
    EXPECT_TRUE(seen[2].isNull());
    QTest::keyClick(e, Qt::Key_Backspace);
    EXPECT_EQ(e->text(), QStringLiteral("A1"));
    e->setText(QStringLiteral("ff"));
    EXPECT_EQ(e->text(), QStringLiteral("FF")) << "text set by code shows in capitals too";
}

TEST(KvnHexEdit, ReadsEveryWidth)
{
    struct C
    {
        const char* Text;
        quint8 Byte;
        qint8 Short;
        quint16 Word;
        qint32 Int;
        quint32 Card;
        qint64 I64;
    } cases[] = {
        {"", 0, 0, 0, 0, 0, 0},
        {"XYZ", 0, 0, 0, 0, 0, 0},
        {"FF", 255, -1, 255, 255, 255, 255},
        {"1234", 0x34, 0x34, 0x1234, 0x1234, 0x1234, 0x1234},
        {"FFFFFFFF", 255, -1, 65535, -1, 4294967295u, 4294967295LL},
        {"123456789", 0, 0, 0, 0, 0x23456789u, 0x123456789LL},
        {"FFFFFFFFFFFFFFFF", 0, 0, 0, 0, 4294967295u, -1},
    };
    // FF reads as 255 unsigned and -1 in the signed byte. 1234 keeps its low byte 0x34 in the byte
    // readers. Empty or non-hex text reads 0 everywhere.
    TKvnHexEdit e;
    for (const C& c : cases) {
        e.setText(QString::fromLatin1(c.Text));
        EXPECT_EQ(e.AsByte(), c.Byte) << c.Text;
        EXPECT_EQ(e.AsShortInt(), c.Short) << c.Text;
        EXPECT_EQ(e.AsWord(), c.Word) << c.Text;
        EXPECT_EQ(e.AsInteger(), c.Int) << c.Text;
        EXPECT_EQ(e.AsCardinal(), c.Card) << c.Text;
        EXPECT_EQ(e.AsInt64(), c.I64) << c.Text;
    }
}

} // namespace
