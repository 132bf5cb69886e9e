/*
 * Tests TPanelButtons, a list where each entry owns a gradient panel, a button and a popup menu
 * with add, edit and delete actions. Bar builds the list and forwards menu actions to handlers a
 * test can set later. CreateButtons places only the entries that fit on a parent, and Delete
 * removes one entry and renumbers the tags that menu actions carry. The tests also check that each
 * part is freed once in either destruction order, and that a delete chosen from a button's own
 * menu runs only after that menu has closed.
 */
#include "controls/Panel_Buttons.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The callbacks capture this, so a Bar must stay in place while its buttons can fire. The tests
// keep it on the stack or in a unique_ptr.
struct Bar
{
    TPanelButtons Buttons;
    std::function<void(QObject*)> Add, Edit, Del;
    QList<std::pair<QObject*, QString>> Clicks;

    void Fill(int N)
    {
        for (int I = 0; I < N; ++I)
            Buttons.AddButton(
                100 + I, QStringLiteral("Anons %1").arg(I), QStringLiteral("anons%1.kvn").arg(I),
                [this](QObject* S, const QString& V) {
                    Clicks.append({S, V});
                },
                [this](QObject* S) {
                    if (Add)
                        Add(S);
                },
                [this](QObject* S) {
                    if (Edit)
                        Edit(S);
                },
                [this](QObject* S) {
                    if (Del)
                        Del(S);
                });
    }
};

// Lists the tag of every menu action, in button order and then action order.
QList<int> PopupTags(const TPanelButtons& B)
{
    QList<int> Tags;
    for (int I = 0; I < B.Count(); ++I)
        for (QAction* A : B[I]->Popup->actions())
            Tags.append(TPanelButtons::ActionTag(A));
    return Tags;
}

} // namespace

TEST(PanelButtonsTest, AddsButtonsWithTheirMenuAndLook)
{
    Bar B;
    B.Fill(2);
    ASSERT_EQ(B.Buttons.Count(), 2);
    TPanelButton* P = B.Buttons[1];
    EXPECT_EQ(P->DB_Id, 101);
    EXPECT_EQ(P->Caption, QStringLiteral("Anons 1"));
    EXPECT_EQ(P->Button->Caption(), QStringLiteral("Anons 1"));
    QStringList Texts;
    for (QAction* A : P->Popup->actions())
        Texts << A->text();
    EXPECT_EQ(Texts, (QStringList{QStringLiteral("Ekle"), QStringLiteral("Düzelt"),
                                  QStringLiteral("Sil")}));
    EXPECT_EQ(P->Button->Tag, 1);
    EXPECT_FALSE(P->Button->ShowFocusRect());
    EXPECT_EQ(P->Panel->BeginColor(), 0xFFF9F2);
    EXPECT_EQ(P->Panel->GradientStyle(), TGradPanel::TGradientStyle::gsVertical);
    // A panel has no parent until CreateButtons places it.
    EXPECT_EQ(P->Panel->parentWidget(), nullptr);
}

TEST(PanelButtonsTest, LaysOutOnlyWholeButtonsInListOrder)
{
    struct Case
    {
        int BarWidth;
        QList<int> Shown;
    };
    // Each button is 100 wide, so a bar fits floor(width/100) of them, and those shown are the
    // last ones in the list. 300 shows all three, 280 and 250 show 1 and 2, 199 shows only 2, and
    // 99 shows none.
    const Case Cases[] = {{300, {0, 1, 2}}, {280, {1, 2}}, {250, {1, 2}}, {199, {2}}, {99, {}}};
    for (const Case& C : Cases) {
        QWidget Parent;
        Parent.resize(C.BarWidth, 40);
        Bar B;
        B.Fill(3);
        B.Buttons.CreateButtons(&Parent, 100);
        QList<int> Shown;
        for (int I = 0; I < 3; ++I) {
            TGradPanel* P = B.Buttons[I]->Panel;
            if (P->parentWidget() != &Parent)
                continue;
            Shown.append(I);
            EXPECT_EQ(P->Tag, I);
            EXPECT_EQ(B.Buttons[I]->Button->parentWidget(), P);
            // right() is x+width-1, so a placed panel must end inside the bar.
            EXPECT_LE(P->geometry().right(), C.BarWidth - 1) << "cut off at " << C.BarWidth;
            EXPECT_EQ(P->width(), 100);
        }
        EXPECT_EQ(Shown, C.Shown) << "bar " << C.BarWidth;
        for (int K = 1; K < Shown.size(); ++K)
            EXPECT_LT(B.Buttons[Shown[K - 1]]->Panel->x(), B.Buttons[Shown[K]]->Panel->x());
        if (!Shown.isEmpty()) {
            EXPECT_EQ(B.Buttons[Shown.first()]->Panel->x(), 0);
            // The tooltip is the value with one space on each side.
            EXPECT_EQ(B.Buttons[Shown.first()]->Button->toolTip(),
                      QStringLiteral(" anons%1.kvn ").arg(Shown.first()));
        }
    }
}

TEST(PanelButtonsTest, DeleteRenumbersTheMenuTags)
{
    Bar B;
    B.Fill(3);
    QPointer<TGradPanel> Gone = B.Buttons[1]->Panel;
    B.Buttons.Delete(1);
    EXPECT_TRUE(Gone.isNull());
    // After index 1 of three is deleted, each remaining menu has three actions, tagged 0 and 1 by
    // their new index. Index 1 now holds the former third button, DB id 102.
    EXPECT_EQ(PopupTags(B.Buttons), (QList<int>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(B.Buttons[1]->DB_Id, 102);
    // An index past the end removes nothing.
    B.Buttons.Delete(7);
    EXPECT_EQ(B.Buttons.Count(), 2);
}

TEST(PanelButtonsTest, ClickPassesTheButtonsOwnValue)
{
    QWidget Parent;
    Parent.resize(400, 40);
    Bar B;
    B.Fill(3);
    B.Buttons.CreateButtons(&Parent, 100);
    Parent.show();
    TdxButton* Second = B.Buttons[1]->Button;
    QTest::mouseClick(Second, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(B.Clicks.size(), 1);
    EXPECT_EQ(B.Clicks[0].first, Second);
    EXPECT_EQ(B.Clicks[0].second, QStringLiteral("anons1.kvn"));

    // With Event cleared, a click no longer records anything.
    B.Buttons[2]->Event = nullptr;
    QTest::mouseClick(B.Buttons[2]->Button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(B.Clicks.size(), 1);
}

TEST(PanelButtonsTest, EachPartIsFreedOnceWhicheverOwnerGoesFirst)
{
    for (bool WindowFirst : {true, false}) {
        auto Parent = std::make_unique<QWidget>();
        Parent->resize(150, 40);
        auto B = std::make_unique<Bar>();
        B->Fill(2);
        // A width of 150 fits one 100-wide button, the last one.
        B->Buttons.CreateButtons(Parent.get(), 100);
        // Button 1 is placed on the window, button 0 did not fit.
        ASSERT_EQ(B->Buttons[1]->Panel->parentWidget(), Parent.get());
        ASSERT_EQ(B->Buttons[0]->Panel->parentWidget(), nullptr);
        QList<QPointer<QObject>> Parts;
        for (int I = 0; I < 2; ++I)
            Parts << QPointer<QObject>(B->Buttons[I]->Panel.data())
                  << QPointer<QObject>(B->Buttons[I]->Button.data())
                  << QPointer<QObject>(B->Buttons[I]->Popup.data());
        // Parts 0 to 2 belong to button 0 and parts 3 to 5 to button 1. The window frees only the
        // panel and button it holds (3 and 4); button 0's unplaced panel waits for B.
        if (WindowFirst) {
            Parent.reset();
            EXPECT_TRUE(Parts[3].isNull());
            EXPECT_TRUE(Parts[4].isNull());
            EXPECT_FALSE(Parts[0].isNull());
            B.reset();
        } else {
            B.reset();
            // Freeing B first also takes its panels off the window, so the window frees nothing
            // twice afterwards.
            EXPECT_TRUE(Parent->findChildren<TGradPanel*>().isEmpty());
            Parent.reset();
        }
        for (const QPointer<QObject>& Part : Parts)
            EXPECT_TRUE(Part.isNull());
    }
}

TEST(PanelButtonsTest, DeleteFromTheButtonsOwnMenuRunsAfterTheMenuClosed)
{
    QWidget Parent;
    Parent.resize(400, 40);
    Bar B;
    B.Fill(3);
    B.Buttons.CreateButtons(&Parent, 100);
    Parent.show();

    bool MenuWasOpen = true;
    int Deleted = -1;
    // The handler rebuilds the whole bar while the action is being handled. It records whether the
    // menu was still visible at that point.
    B.Del = [&](QObject* Sender) {
        const int Tag = TPanelButtons::ActionTag(Sender);
        MenuWasOpen = B.Buttons[Tag]->Popup->isVisible();
        Deleted = Tag;
        // The window saves and rebuilds the whole bar from here.
        B.Buttons.Delete(Tag);
        B.Buttons.FreeButtons();
        B.Fill(2);
        B.Buttons.CreateButtons(&Parent, 100);
    };

    TdxButton* Second = B.Buttons[1]->Button;
    QContextMenuEvent Request(QContextMenuEvent::Mouse, QPoint(5, 5),
                              Second->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(Second, &Request);
    auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(Menu, nullptr);
    ASSERT_EQ(Menu, B.Buttons[1]->Popup.data());
    // With no active action, Up wraps to the last item, "Sil".
    QTest::keyClick(Menu, Qt::Key_Up);
    ASSERT_NE(Menu->activeAction(), nullptr);
    EXPECT_EQ(Menu->activeAction()->text(), QStringLiteral("Sil"));
    QTest::keyClick(Menu, Qt::Key_Return);
    // Nothing is freed while the menu is still handling its own key.
    EXPECT_EQ(Deleted, -1);
    // The event loop runs for up to 2000 ms so the deferred delete can take place.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Deleted != -1; }, 2000));
    EXPECT_EQ(Deleted, 1);
    EXPECT_FALSE(MenuWasOpen);
    EXPECT_EQ(B.Buttons.Count(), 2);
}
