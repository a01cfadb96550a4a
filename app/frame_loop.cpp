#include "app/frame_loop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <chrono>

namespace antsim {

namespace {

bool IsInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        return true;
    default:
        return false;
    }
}

} // namespace

TFrameLoop::TFrameLoop(TRunController& run, QObject* parent) : QObject(parent), run_(run), timer_(new QTimer(parent))
{
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { Turn(); });
    run_.AddListener(this);
    // The frames step off the window's thread, which answers its user meanwhile; the end of each
    // brings the loop round at once, unless it was stopped.
    run_.StepOffThread([this] { QMetaObject::invokeMethod(this, [this] { FrameDone(); }, Qt::QueuedConnection); });
}

TFrameLoop::~TFrameLoop()
{
    Stop();
    run_.StepOffThread(nullptr);
    run_.RemoveListener(this);
}

void TFrameLoop::FrameDone()
{
    if (timer_->isActive())
        timer_->start(0);
}

void TFrameLoop::Turn()
{
    const TRunController::TTurn turn = run_.Turn(!PicturesWanted || PicturesWanted());
    if (turn.Wait)
        timer_->start(int(std::chrono::ceil<std::chrono::milliseconds>(*turn.Wait).count()));
}

void TFrameLoop::Update()
{
    if (run_.Running()) {
        // At once: the pace may have changed, and with it the wait.
        timer_->start(0);
        return;
    }
    timer_->stop();
    if (run_.Created() && !run_.Paused() && !resumeOnInput_) {
        resumeOnInput_ = true;
        QCoreApplication::instance()->installEventFilter(this);
    }
}

void TFrameLoop::Stop()
{
    // The frame under way is taken in while those who hear of it are all there.
    run_.Settle();
    timer_->stop();
    if (resumeOnInput_) {
        QCoreApplication::instance()->removeEventFilter(this);
        resumeOnInput_ = false;
    }
}

bool TFrameLoop::Turning() const { return timer_->isActive(); }

bool TFrameLoop::eventFilter(QObject* watched, QEvent* event)
{
    if (resumeOnInput_ && IsInput(event)) {
        QCoreApplication::instance()->removeEventFilter(this);
        resumeOnInput_ = false;
        run_.Resume();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace antsim
