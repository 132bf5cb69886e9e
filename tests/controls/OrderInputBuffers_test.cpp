// The labelled edit's text buffers: what fits is copied with a terminating zero, nothing is
// written beyond the size given, and a buffer's text replaces the selection.

#include "controls/OrderInput.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

// A nonzero marker that fills the buffer before each call, so a slot the call never wrote can't be
// read as the terminating zero.
constexpr int kGuard = 0x2A; // what a buffer holds where nothing was written

// Returns the characters before the first null QChar. If the buffer holds no null at all, it
// returns the "<no end>" marker instead. For example, with BufSize 0 the buffer stays all kGuard,
// so the result is "<no end>".
QString Written(const QList<QChar>& Buffer)
{
    QString s;
    for (QChar c : Buffer) {
        if (c.isNull())
            return s;
        s += c;
    }
    return QStringLiteral("<no end>");
}

TEST(OrderInputBuffers, TextBuffersTakeWhatFitsAndEndWithAZero)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    // Result counts the characters copied, not the zero. For "time cut", size 6 leaves room for 5
    // characters plus the zero, giving "12:34" and 5. For "a pair is not split", size 3 would fit
    // "a" and half of the pair, but the half is dropped, so only "a" and 1 are expected. Size 4
    // fits "a", both units and the zero, giving 3. Sizes count QChars, not bytes: "Çalma " is 6
    // characters in 7 slots.
    struct
    {
        const char* Name;
        TEditFormat Format;
        QString Text;
        int SelStart, SelLength; // -1: nothing selected
        int BufSize;
        bool Selection; // GetSelTextBuf rather than GetTextBuf
        int Result;
        QString Copied; // up to the zero; "<no end>" when no zero was written
    } cases[] = {
        {"whole time", efTimeHrMinSec, "12:34:56", -1, 0, 20, false, 8, "12:34:56"},
        {"time cut", efTimeHrMinSec, "12:34:56", -1, 0, 6, false, 5, "12:34"},
        {"room for the zero only", efNone, "abc", -1, 0, 1, false, 0, ""},
        {"no room at all", efNone, "abc", -1, 0, 0, false, 0, "<no end>"},
        {"a negative size", efNone, "abc", -1, 0, -4, false, 0, "<no end>"},
        {"empty text", efNone, "", -1, 0, 8, false, 0, ""},
        {"letters beyond ASCII", efNone, "Çalma süresi", -1, 0, 7, false, 6, "Çalma "},
        {"a pair is not split", efNone, "a" + smile + "b", -1, 0, 3, false, 1, "a"},
        {"a pair fits", efNone, "a" + smile + "b", -1, 0, 4, false, 3, "a" + smile},
        {"selection", efNone, "Merhaba dünya", 8, 5, 20, true, 5, "dünya"},
        {"selection cut", efNone, "Merhaba dünya", 8, 5, 3, true, 2, "dü"},
        {"nothing selected", efNone, "Merhaba", -1, 0, 8, true, 0, ""},
        {"selected minutes", efTimeHrMinSec, "12:34:56", 3, 2, 8, true, 2, "34"},
    };
    // Each case uses a fresh control, so no format, text or selection carries over from the case
    // before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TOrderInput o;
        // The format is set before the text, so the text is taken through that format's mask.
        o.EditType()->setInputFormat(c.Format);
        o.setText(c.Text);
        if (c.SelStart >= 0)
            o.Edit()->setSelection(c.SelStart, c.SelLength);
        // 32 slots is more than any BufSize in the table (the largest is 20), so the loop after
        // the call has slots past the size in which to catch a stray write.
        QList<QChar> buffer(32, QChar(kGuard));
        const int n = c.Selection ? o.GetSelTextBuf(buffer.data(), c.BufSize)
                                  : o.GetTextBuf(buffer.data(), c.BufSize);
        EXPECT_EQ(n, c.Result);
        EXPECT_EQ(Written(buffer), c.Copied);
        // Nothing beyond the size given is touched.
        for (int i = qMax(0, c.BufSize); i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], QChar(kGuard)) << "written at " << i;
    }
    // With a null buffer and a positive size, both calls still return 0.
    TOrderInput o;
    o.setText(QStringLiteral("abc"));
    EXPECT_EQ(o.GetTextBuf(nullptr, 10), 0);
    EXPECT_EQ(o.GetSelTextBuf(nullptr, 10), 0);
}

TEST(OrderInputBuffers, SetSelTextBufReplacesTheSelectionOrInsertsAtTheCaret)
{
    struct
    {
        const char* Name;
        TEditFormat Format;
        QString Text;
        int SelStart, SelLength; // SelLength 0: only the caret
        const char16_t* Buffer;  // nullptr: no buffer
        QString After;           // trimmed
    } cases[] = {
        {"replaces the selection", efNone, "abcdef", 2, 2, u"XY", "abXYef"},
        {"inserts at the caret", efNone, "abcdef", 3, 0, u"-", "abc-def"},
        {"an empty buffer removes the selection", efNone, "abcdef", 1, 3, u"", "aef"},
        {"no buffer removes the selection", efNone, "abcdef", 0, 2, nullptr, "cdef"},
        {"stops at the zero", efNone, "ab", 2, 0, u"cd\0ef", "abcd"},
        {"letters beyond ASCII", efNone, "süre", 4, 0, u"ğı", "süreğı"},
        {"a number is normalised", efNumber, "12", 2, 0, u"0034", "120034"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TOrderInput o;
        o.EditType()->setInputFormat(c.Format);
        o.setText(c.Text);
        // The number edit right-aligns its text: positions count from its start.
        const int lead = int(o.Text().size() - o.Text().trimmed().size());
        // With SelLength 0 only the caret is moved, so the call must insert rather than replace.
        if (c.SelLength > 0)
            o.Edit()->setSelection(lead + c.SelStart, c.SelLength);
        else
            o.Edit()->setCursorPosition(lead + c.SelStart);
        // char16_t and QChar are both 16-bit units, so the literal is passed as is. A null Buffer
        // reaches the call as a null pointer, and the embedded zero in "cd\0ef" ends the insert
        // after "cd".
        o.SetSelTextBuf(reinterpret_cast<const QChar*>(c.Buffer));
        EXPECT_EQ(o.Text().trimmed(), c.After);
    }
}

TEST(OrderInputBuffers, SetSelTextBufRaisesTheContainersChange)
{
    TOrderInput o;
    o.setText(QStringLiteral("abc"));
    QList<QObject*> senders;
    // The handler is attached after setText, so only the insert can add to senders.
    o.OnChange = [&](QObject* s) { senders << s; };
    o.Edit()->setCursorPosition(3);
    const char16_t text[] = u"d";
    o.SetSelTextBuf(reinterpret_cast<const QChar*>(text));
    EXPECT_EQ(o.Text(), QStringLiteral("abcd"));
    // Exactly one change is reported, and its sender is the TOrderInput itself rather than its
    // inner edit.
    EXPECT_EQ(senders, QList<QObject*>{&o});
}

} // namespace
