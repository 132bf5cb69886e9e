/*
 * Checks which events the check box reports, and in what order. Changes made by code raise
 * nothing. A click on the indicator, the Space key and even the Tab key each give a mouse or key
 * report followed by a change report.
 */
#include "EditTestSupport.h"
#include "controls/KCheckBox.h"

namespace {

TEST(KCheckBox, ReportsOnlyTheOperatorsActions)
{
    EditWindow w;
    auto* b = w.Add(new TKCheckBox(QStringLiteral("Yaz saati")));
    QStringList log;
    b->OnChange = [&](QObject* s) {
        EXPECT_EQ(s, b);
        log << QStringLiteral("change %1").arg(b->isChecked());
    };
    b->OnKeyUp = [&](QObject*, int& k, Qt::KeyboardModifiers) {
        log << QStringLiteral("key %1").arg(k);
    };
    b->OnMouseUp = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
        log << QStringLiteral("mouse");
    };
    ASSERT_TRUE(w.Show(b));

    // Code toggles the box both ways, and the log must stay empty.
    b->setChecked(true);
    b->setChecked(false);
    EXPECT_TRUE(log.isEmpty()) << "changes by code are not reported";

    // On the indicator: the rest of a stretched box is not its click area.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    EXPECT_EQ(log, (QStringList{"mouse", "change 1"})) << "once, after the box toggled";
    log.clear();

    QTest::keyClick(b, Qt::Key_Space);
    EXPECT_EQ(log, (QStringList{QStringLiteral("key %1").arg(Qt::Key_Space), "change 0"}));
    log.clear();

    // The focus is set on the box again so that Tab reaches the box itself.
    ASSERT_TRUE(EditWindow::Focus(b));
    QTest::keyClick(b, Qt::Key_Tab);
    EXPECT_EQ(log, (QStringList{QStringLiteral("key %1").arg(Qt::Key_Tab), "change 0"}))
        << "a key that does not toggle is reported too";
}

} // namespace
