/*
 * Shows either a still picture or a GIF animation in a label. TKvnGifImage owns the QMovie and the
 * QBuffer it reads from. TKvnGif holds the play, speed and loop settings and acts on the owner's
 * movie. The movie's frameChanged and finished signals apply the loop setting, either pausing on
 * the last frame or starting again.
 */
#include "controls/KvnGifImage.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMovie>
#include <QPixmap>

void TKvnGif::SetAnimate(bool Value)
{
    QMovie* Movie = KvnGifImage->Movie();
    if (!Movie || Value == FAnimate)
        return;
    // A single-frame picture cannot animate, so Animate stays false.
    if (Movie->frameCount() < 2) {
        FAnimate = false;
        Movie->stop();
        return;
    }
    FAnimate = Value;
    if (Value) {
        // A paused movie resumes where it stopped; any other state starts it.
        if (Movie->state() == QMovie::Paused)
            Movie->setPaused(false);
        else
            Movie->start();
    } else {
        Movie->setPaused(true);
    }
}

void TKvnGif::SetAnimationSpeed(int Value)
{
    QMovie* Movie = KvnGifImage->Movie();
    if (!Movie || Value == FAnimationSpeed)
        return;
    // The value is clamped to 0..1000, but the unclamped value is what the check above compares.
    FAnimationSpeed = qBound(0, Value, 1000);
    // The player divides each frame's delay by the speed; 0 stands for the
    // speed the file asks for instead of a division by zero.
    Movie->setSpeed(FAnimationSpeed > 0 ? FAnimationSpeed : 100);
}

void TKvnGif::SetAnimateLoop(TGIFAnimationLoop Value)
{
    if (!KvnGifImage->Movie() || Value == FAnimateLoop)
        return;
    FAnimateLoop = Value;
}

TKvnGifImage::TKvnGifImage(QWidget* AParent)
    : QLabel(AParent), FKvnGif(std::make_unique<TKvnGif>(this))
{}

TKvnGifImage::~TKvnGifImage()
{
    // The settings are freed first, so the signal handlers, which check FKvnGif, do nothing while
    // ClearPicture takes the movie down.
    FKvnGif.reset();
    ClearPicture();
}

void TKvnGifImage::SetGif(const TKvnGif& Value)
{
    FKvnGif->SetAnimateLoop(Value.AnimateLoop());
    FKvnGif->SetAnimationSpeed(Value.AnimationSpeed());
    FKvnGif->SetAnimate(Value.Animate());
}

void TKvnGifImage::ClearPicture()
{
    // The label lets go of the movie before it is stopped and freed, and the buffer is freed after
    // the movie that reads from it.
    setMovie(nullptr);
    if (FMovie)
        FMovie->stop();
    FMovie.reset();
    FBuffer.reset();
    clear();
}

bool TKvnGifImage::LoadFromData(const QByteArray& Data)
{
    ClearPicture();
    // A separate probe buffer finds the format, so the kept buffer is fresh when QMovie reads it.
    QBuffer Probe;
    Probe.setData(Data);
    Probe.open(QIODevice::ReadOnly);
    if (QImageReader::imageFormat(&Probe) == "gif") {
        FBuffer = std::make_unique<QBuffer>();
        FBuffer->setData(Data);
        FBuffer->open(QIODevice::ReadOnly);
        FMovie = std::make_unique<QMovie>(FBuffer.get(), QByteArray("gif"));
        FMovie->setCacheMode(QMovie::CacheAll);
        if (!FMovie->isValid()) {
            ClearPicture();
            return false;
        }
        connect(FMovie.get(), &QMovie::frameChanged, this, &TKvnGifImage::FrameShown);
        connect(FMovie.get(), &QMovie::finished, this, [this] {
            // Only continuous looping starts again after the movie finishes, and only while
            // Animate is on.
            if (FKvnGif && FKvnGif->Animate() &&
                FKvnGif->AnimateLoop() == TGIFAnimationLoop::glContinously)
                FMovie->start();
        });
        setMovie(FMovie.get());
        // Shows the first frame without playing it; SetAnimate starts the play.
        FMovie->jumpToFrame(0);
        return true;
    }
    // Anything else QPixmap can read becomes a still picture. Movie() is then null, and every
    // TKvnGif setter returns early.
    QPixmap Picture;
    if (!Picture.loadFromData(Data))
        return false;
    setPixmap(Picture);
    return true;
}

bool TKvnGifImage::LoadFromFile(const QString& FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return false;
    return LoadFromData(File.readAll());
}

void TKvnGifImage::FrameShown(int Frame)
{
    // Without looping the animation plays once and rests on its last frame.
    if (FKvnGif && FKvnGif->AnimateLoop() == TGIFAnimationLoop::glDisabled && FMovie &&
        Frame == FMovie->frameCount() - 1)
        FMovie->setPaused(true);
}
