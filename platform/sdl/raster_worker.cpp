// The worker's queue and its thread.
#include "platform/sdl/raster_worker.hpp"

#include <SDL2/SDL_thread.h>

namespace sdl {

RasterWorker::~RasterWorker() {
    cancel();
}

void RasterWorker::submit(std::uint64_t id, Work work, bool soon) {
    {
        const std::scoped_lock lock(mutex_);
        if (soon)
            queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(soon_++), {id, std::move(work), true});
        else
            queue_.push_back({id, std::move(work), false});
    }
#ifndef __EMSCRIPTEN__
    if (!thread_.joinable()) thread_ = std::jthread([this](const std::stop_token& stop) { loop(stop); });
    wake_.notify_one();
#endif
}

void RasterWorker::finished(std::vector<std::uint64_t>& out) {
    const std::scoped_lock lock(mutex_);
    out.insert(out.end(), done_.begin(), done_.end());
    done_.clear();
}

void RasterWorker::cancel() {
    std::unique_lock lock(mutex_);
    queue_.clear();
    soon_ = 0;
    idle_.wait(lock, [&] { return !running_; });
    // The step that was running may have put its piece back.
    queue_.clear();
    soon_ = 0;
}

bool RasterWorker::busy() const {
    const std::scoped_lock lock(mutex_);
    return running_ || !queue_.empty();
}

bool RasterWorker::run_one() {
    Piece piece;
    {
        std::unique_lock lock(mutex_);
        // A piece the thread is running is waited for, so pieces finish in their order.
        idle_.wait(lock, [&] { return !running_; });
        if (queue_.empty()) return false;
        piece = std::move(queue_.front());
        queue_.pop_front();
        if (piece.soon) --soon_;
        running_ = true;
    }
    const bool done = piece.work();
    {
        const std::scoped_lock lock(mutex_);
        running_ = false;
        if (done) {
            done_.push_back(piece.id);
        } else {
            // Its next step goes first among its kind; cancel() may have dropped the rest meanwhile.
            const bool soon = piece.soon;
            queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(soon ? 0 : soon_), std::move(piece));
            if (soon) ++soon_;
        }
    }
    idle_.notify_all();
    wake_.notify_one();
    return true;
}

#ifndef __EMSCRIPTEN__
void RasterWorker::loop(const std::stop_token& stop) {
    // At the usual priority, not the frames' raised one it would inherit: the frames go first, and
    // the work ahead keeps up with them (given less, it falls behind on a busy machine and the
    // frames make what it was to make).
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_NORMAL);
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [&] { return !queue_.empty() && !running_; })) break;
        }
        run_one();
    }
    // SDL keeps this thread's error text until told: a thread SDL did not make must say so.
    SDL_TLSCleanup();
}
#endif

} // namespace sdl
