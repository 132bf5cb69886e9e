/*
 * Drives TKvnNavigator's ten mode buttons through their browse and edit modes and checks which
 * buttons are enabled after each mode change or button action. States reads the enabled flags from
 * nbFirst to nbRefresh, and the three patterns Browse, Edit and Partial are the states the
 * navigator is expected to end in. A click passes through OnBeforeDataEvent, which can stop it,
 * then the button's OnRemote handler, whose State flag decides whether the navigator returns to
 * browsing, then OnAfterDataEvent.
 */
#include "controls/KvnNavigator.h"

#include <QToolButton>
#include <gtest/gtest.h>
#include <vector>

namespace {

using N = TKvnNavigator;

// The enabled state of the ten mode buttons, first to refresh.
std::vector<bool> States(const TKvnNavigator& Nav)
{
    std::vector<bool> R;
    // The loop relies on the buttons from nbFirst to nbRefresh being consecutive enum values.
    for (int I = N::nbFirst; I <= N::nbRefresh; ++I)
        R.push_back(Nav.GetButton(N::TNavigateBtn(I)));
    return R;
}

const std::vector<bool> Browse = {true, true, true, true, true, true, true, false, false, true};
const std::vector<bool> Edit = {true, true, true, true, false, false, false, true, true, false};
// Partial is Edit with the last button, refresh, enabled as well.
const std::vector<bool> Partial = {true, true, true, true, false, false, false, true, true, true};

} // namespace

TEST(KvnNavigatorTest, ModesSetTheButtons)
{
    TKvnNavigator Nav;
    EXPECT_EQ(States(Nav), Browse);
    Nav.Degisiklik_Moduna_Gec();
    EXPECT_EQ(States(Nav), Edit);
    Nav.Normal();
    EXPECT_EQ(States(Nav), Browse);
}

TEST(KvnNavigatorTest, ButtonActionsWithoutHandlers)
{
    struct Case
    {
        N::TNavigateBtn Button;
        bool StartInEdit;
        std::vector<bool> After;
    };
    // Indexing the vector by enum value only works while nbFirst is 0.
    std::vector<bool> DeleteFromBrowse = Browse;
    DeleteFromBrowse[N::nbInsert] = DeleteFromBrowse[N::nbDelete] = DeleteFromBrowse[N::nbEdit] =
        false;
    // Without handlers, Insert and Edit from browse end in Partial, and First and Last from edit
    // go back to Browse. Post, Refresh and ApplyUpdates leave Edit as it is.
    const Case Cases[] = {
        {N::nbInsert, false, Partial},
        {N::nbEdit, false, Partial},
        {N::nbDelete, false, DeleteFromBrowse},
        {N::nbFirst, true, Browse},
        {N::nbLast, true, Browse},
        {N::nbPost, true, Edit},
        {N::nbRefresh, true, Edit},
        {N::nbApplyUpdates, true, Edit},
    };
    for (const Case& C : Cases) {
        TKvnNavigator Nav;
        if (C.StartInEdit)
            Nav.Degisiklik_Moduna_Gec();
        Nav.BtnClick(C.Button);
        EXPECT_EQ(States(Nav), C.After) << "button " << int(C.Button);
    }
}

TEST(KvnNavigatorTest, MoveButtonsReturnToBrowseBeforeTheirEvent)
{
    TKvnNavigator Nav;
    Nav.Degisiklik_Moduna_Gec();
    std::vector<bool> Seen;
    bool StateSeen = true;
    // The handler sees the buttons already in Browse and a State of false. Setting State to true
    // here does not undo the return to browsing.
    Nav.OnRemoteNext = [&](QObject* Sender, bool& State) {
        EXPECT_EQ(Sender, &Nav);
        Seen = States(Nav);
        StateSeen = State;
        State = true;
    };
    Nav.BtnClick(N::nbNext);
    EXPECT_EQ(Seen, Browse);
    EXPECT_FALSE(StateSeen);
}

TEST(KvnNavigatorTest, HandlerStateTrueReturnsToBrowse)
{
    for (bool Accept : {false, true}) {
        TKvnNavigator Nav;
        int Calls = 0;
        // State arrives false; the handler's value decides the mode, with true going to Browse and
        // false staying in Partial.
        Nav.OnRemoteInsert = [&](QObject*, bool& State) {
            ++Calls;
            EXPECT_FALSE(State);
            State = Accept;
        };
        Nav.BtnClick(N::nbInsert);
        EXPECT_EQ(Calls, 1);
        EXPECT_EQ(States(Nav), Accept ? Browse : Partial);
    }
}

TEST(KvnNavigatorTest, BeforeEventCanSuppressActionAndAfterEvent)
{
    TKvnNavigator Nav;
    std::vector<std::pair<char, int>> Log;
    bool Allow = false;
    // State arrives true; setting it false skips both the OnRemote handler and the after event and
    // leaves the buttons in Browse.
    Nav.OnBeforeDataEvent = [&](QObject*, N::TNavigateBtn B, bool& State) {
        EXPECT_TRUE(State);
        Log.push_back({'b', B});
        State = Allow;
    };
    Nav.OnRemoteInsert = [&](QObject*, bool&) { Log.push_back({'i', 0}); };
    Nav.OnAfterDataEvent = [&](QObject*, N::TNavigateBtn B) { Log.push_back({'a', B}); };

    Nav.BtnClick(N::nbInsert);
    EXPECT_EQ(States(Nav), Browse);
    EXPECT_EQ(Log, (std::vector<std::pair<char, int>>{{'b', N::nbInsert}}));

    Log.clear();
    Allow = true;
    Nav.BtnClick(N::nbInsert);
    EXPECT_EQ(
        Log, (std::vector<std::pair<char, int>>{{'b', N::nbInsert}, {'i', 0}, {'a', N::nbInsert}}));
}

// Hidden buttons still follow the mode changes, and a click on a shown button runs the same path
// as BtnClick: the OnRemote handler is called and the buttons go back to Browse.
TEST(KvnNavigatorTest, HiddenButtonsFollowTheModesAndShownOnesClick)
{
    TKvnNavigator Nav;
    Nav.SetVisibleButtons({N::nbFirst, N::nbPrior, N::nbNext, N::nbLast});
    Nav.SetHint(N::nbFirst, QStringLiteral("İlk Parça"));
    Nav.show();
    EXPECT_FALSE(Nav.Button(N::nbInsert)->isVisible());
    Nav.Degisiklik_Moduna_Gec();
    EXPECT_EQ(States(Nav), Edit);

    int Firsts = 0;
    Nav.OnRemoteFirst = [&](QObject*, bool&) { ++Firsts; };
    Nav.Button(N::nbFirst)->click();
    EXPECT_EQ(Firsts, 1);
    EXPECT_EQ(States(Nav), Browse);
    EXPECT_EQ(Nav.Button(N::nbFirst)->toolTip(), QStringLiteral("İlk Parça"));
}
