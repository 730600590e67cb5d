#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

// A fixed set of worker threads that take tasks from one first-in, first-out queue. Its destruction lets the
// workers run every task queued before it, then joins them.
class ThreadPool {
public:
    ThreadPool() = default;
    virtual ~ThreadPool();

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Starts n more workers; callers start a pool once.
    void start(unsigned n);

    // Queues `member` of `object` with copies of `args`; one waiting worker wakes.
    template <typename Object, typename... Params, typename... Args>
    void enqueue(void (Object::*member)(Params...), Object* object, Args&&... args)
    {
        push([member, object, bound = std::make_tuple(std::decay_t<Params>(std::forward<Args>(args))...)]() mutable {
            std::apply([&](auto&... values) { (object->*member)(values...); }, bound);
        });
    }

    // Queues any task (tests, other jobs).
    void push(std::function<void()> task);

private:
    void workerLoop();

    std::vector<std::thread> workers;
    std::queue<std::function<void()>> tasks;
    std::mutex queueMutex;
    std::condition_variable condition;
    bool stop = false;
};
