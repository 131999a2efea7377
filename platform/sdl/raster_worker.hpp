// RasterWorker: art rasterised ahead of need, off the frame. Each piece of work makes pixels from
// what it was given (a surface, never a texture: the renderer belongs to the thread that made it)
// and is handed back by its number to the thread that asked, which makes the texture. A piece may
// be done in steps (a large drawing a band of rows at a time). On a desktop the work runs on a
// thread of its own, each piece to its end; a page has no threads, so there it runs a step at a
// time when the frame asks (RasterWorker::run_one), in the time the frame left over.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sdl {

class RasterWorker {
  public:
    // One step of a piece: true once the piece is done.
    using Work = std::function<bool()>;

    RasterWorker() = default;
    ~RasterWorker();
    RasterWorker(const RasterWorker&) = delete;
    RasterWorker& operator=(const RasterWorker&) = delete;

    // Queues the work; `id` comes back from finished() once it has run. Work wanted `soon` (by
    // the scene playing) goes before the rest (a scene yet to come), in its own order.
    void submit(std::uint64_t id, Work work, bool soon);
    // Appends the ids of the work finished since the last call.
    void finished(std::vector<std::uint64_t>& out);
    // Drops the work not done, waiting for the step running, if any.
    void cancel();
    // Whether anything is queued or running.
    bool busy() const;
    // Runs a step of the next queued piece on this thread: the page's way, also fine on a
    // desktop. A piece with steps left stays first. False when nothing was queued.
    bool run_one();

  private:
    struct Piece {
        std::uint64_t id;
        Work work;
        bool soon = false;
    };
#ifndef __EMSCRIPTEN__
    void loop(const std::stop_token& stop);
#endif

    mutable std::mutex mutex_;
    std::condition_variable_any wake_, idle_;
    std::deque<Piece> queue_;
    std::size_t soon_ = 0; // the pieces wanted soon, at the queue's front
    std::vector<std::uint64_t> done_;
    bool running_ = false;
#ifndef __EMSCRIPTEN__
    std::jthread thread_; // started with the first work, and last to go
#endif
};

} // namespace sdl
