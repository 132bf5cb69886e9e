#pragma once

#include <QLabel>
#include <memory>

class QBuffer;
class QMovie;
class TKvnGifImage;

enum class TGIFAnimationLoop
{
    glDisabled,
    glEnabled,
    glContinously
};

// The animation settings of a picture. They act only while the picture holds
// a GIF; on anything else a setter changes nothing, not even its own value.
class TKvnGif
{
public:
    explicit TKvnGif(TKvnGifImage* AOwner) : KvnGifImage(AOwner) {}

    bool Animate() const { return FAnimate; }
    void SetAnimate(bool Value);
    int AnimationSpeed() const { return FAnimationSpeed; }
    void SetAnimationSpeed(int Value);
    TGIFAnimationLoop AnimateLoop() const { return FAnimateLoop; }
    void SetAnimateLoop(TGIFAnimationLoop Value);

    TKvnGifImage* const KvnGifImage;

private:
    bool FAnimate = false;
    int FAnimationSpeed = 0;
    TGIFAnimationLoop FAnimateLoop = TGIFAnimationLoop::glContinously;
};

// A picture that can play an animated GIF; the windows show their waiting
// animation in one and switch it with Gif().SetAnimate.
class TKvnGifImage : public QLabel
{
    Q_OBJECT
public:
    explicit TKvnGifImage(QWidget* AParent = nullptr);
    ~TKvnGifImage() override;

    TKvnGif& Gif() { return *FKvnGif; }
    // Takes the other picture's animation settings.
    void SetGif(const TKvnGif& Value);

    // Loads a picture from its bytes; a GIF is kept as an animation, anything
    // else as a still picture. False when the bytes are no picture.
    bool LoadFromData(const QByteArray& Data);
    bool LoadFromFile(const QString& FileName);
    bool IsGif() const { return FMovie != nullptr; }
    QMovie* Movie() const { return FMovie.get(); }

private:
    friend class TKvnGif;
    void FrameShown(int Frame);
    void ClearPicture();

    std::unique_ptr<TKvnGif> FKvnGif;
    std::unique_ptr<QBuffer> FBuffer;
    std::unique_ptr<QMovie> FMovie;
};
