#pragma once

#include <QWidget>
#include <array>
#include <functional>

class QToolButton;

// A navigator bar used as a remote control: its buttons move no data, they only
// raise events, and the bar keeps them enabled as browse or edit mode asks.
class TKvnNavigator : public QWidget
{
    Q_OBJECT
public:
    enum TNavigateBtn
    {
        nbFirst,
        nbPrior,
        nbNext,
        nbLast,
        nbInsert,
        nbDelete,
        nbEdit,
        nbPost,
        nbCancel,
        nbRefresh,
        nbApplyUpdates,
        nbCancelUpdates
    };
    static constexpr int ButtonCount = nbCancelUpdates + 1;

    using TRemoteEvent = std::function<void(QObject* Sender, bool& State)>;
    using TBeforeDataEvent = std::function<void(QObject* Sender, TNavigateBtn Button, bool& State)>;
    using TAfterDataEvent = std::function<void(QObject* Sender, TNavigateBtn Button)>;

    explicit TKvnNavigator(QWidget* AParent = nullptr);

    // Browse mode: moves, insert, delete, edit and refresh on; post and cancel off.
    void Normal();
    // Edit mode: moves, post and cancel on; insert, delete, edit and refresh off.
    void Degisiklik_Moduna_Gec();
    bool GetButton(TNavigateBtn Index) const;
    void SetButton(TNavigateBtn Index, bool Value);
    // Which buttons the bar shows; hidden ones still follow the modes.
    void SetVisibleButtons(std::initializer_list<TNavigateBtn> Buttons);
    void SetHint(TNavigateBtn Index, const QString& Hint);
    QToolButton* Button(TNavigateBtn Index) const { return FButtons[Index]; }

    // What a click on button Index does.
    virtual void BtnClick(TNavigateBtn Index);

    TBeforeDataEvent OnBeforeDataEvent;
    TAfterDataEvent OnAfterDataEvent;
    TRemoteEvent OnRemoteFirst, OnRemotePrior, OnRemoteNext, OnRemoteLast, OnRemoteInsert,
        OnRemoteDelete, OnRemoteEdit, OnRemotePost, OnRemoteCancel, OnRemoteRefresh;

private:
    void Enable(std::initializer_list<TNavigateBtn> Buttons, bool Value);
    // Calls a handler that may hand the bar back to browse mode through State.
    void RunRemote(const TRemoteEvent& Event);

    bool FRemoteState = false;
    bool FButtonState = false;
    std::array<QToolButton*, ButtonCount> FButtons{};
};
