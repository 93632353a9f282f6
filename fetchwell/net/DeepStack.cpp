#include "fetchwell/net/DeepStack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <vector>

namespace fetchwell {

namespace {

// Some hundred thousand levels of the parser: address space, not memory, until touched.
constexpr std::size_t kDeepStackBytes = std::size_t(256) << 20;
// Measured about 1.45 KiB on DCMTK 3.6.7 (x86-64): a margin for other builds.
constexpr std::uint64_t kStackBytesALevel = 2048;
// For the calls around the parse and what the thread's stack holds already.
constexpr std::uintptr_t kStackReserve = std::uintptr_t(256) << 10;

// Set on a deep-stack thread while it runs a job.
thread_local bool t_onDeepStack = false;

// The lowest address of the calling thread's stack (it grows down towards it).
std::uintptr_t StackBottom()
{
    thread_local std::uintptr_t bottom = [] {
        pthread_attr_t attributes;
        void* lowest = nullptr;
        std::size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            pthread_attr_getstack(&attributes, &lowest, &size);
            pthread_attr_destroy(&attributes);
        }
        return reinterpret_cast<std::uintptr_t>(lowest);
    }();
    return bottom;
}

class DeepStackThread {
public:
    // false when the thread could not be started.
    bool Start()
    {
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0)
            return false;
        pthread_t thread;
        const bool started = pthread_attr_setstacksize(&attributes, kDeepStackBytes) == 0
            && pthread_create(&thread, &attributes, &DeepStackThread::Main, this) == 0;
        pthread_attr_destroy(&attributes);
        if (started)
            pthread_detach(thread);  // it serves until the process ends
        return started;
    }

    void Run(const std::function<void()>& job)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_job = &job;
        m_failure = nullptr;
        m_wake.notify_one();
        m_wake.wait(lock, [this] { return m_job == nullptr; });
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    static void* Main(void* self)
    {
        static_cast<DeepStackThread*>(self)->Serve();
        return nullptr;
    }

    void Serve()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_job != nullptr; });
            const std::function<void()>& job = *m_job;
            lock.unlock();
            t_onDeepStack = true;
            try {
                job();
            } catch (...) {
                m_failure = std::current_exception();
            }
            t_onDeepStack = false;
            GiveBackStack();
            lock.lock();
            m_job = nullptr;
            m_wake.notify_one();
        }
    }

    // The pages a deep job touched below this frame go back to the system.
    static void GiveBackStack()
    {
        const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
        char here = 0;
        // Some pages below this frame stay: the next job's first calls use them.
        const std::uintptr_t keepFrom = (reinterpret_cast<std::uintptr_t>(&here) - 16 * page) & ~(page - 1);
        const std::uintptr_t bottom = (StackBottom() + page - 1) & ~(page - 1);
        if (bottom != 0 && keepFrom > bottom)
            madvise(reinterpret_cast<void*>(bottom), keepFrom - bottom, MADV_DONTNEED);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    const std::function<void()>* m_job = nullptr;
    std::exception_ptr m_failure;
};

class DeepStackPool {
public:
    DeepStackThread* Take()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_idle.empty()) {
                DeepStackThread* thread = m_idle.back();
                m_idle.pop_back();
                return thread;
            }
        }
        auto* thread = new DeepStackThread;
        if (thread->Start())
            return thread;
        delete thread;
        return nullptr;
    }

    void Give(DeepStackThread* thread)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_idle.push_back(thread);
    }

private:
    std::mutex m_mutex;
    std::vector<DeepStackThread*> m_idle;
};

// Never destroyed: its threads serve until the process ends.
DeepStackPool& Pool()
{
    static DeepStackPool* pool = new DeepStackPool;
    return *pool;
}

}  // namespace

bool ParserFitsHere(std::uint64_t levels)
{
    if (t_onDeepStack)
        return true;
    char here = 0;
    const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(&here);
    const std::uintptr_t bottom = StackBottom();
    if (bottom == 0 || top < bottom + kStackReserve)
        return false;
    return levels <= (top - bottom - kStackReserve) / kStackBytesALevel;
}

bool OnDeepStack()
{
    return t_onDeepStack;
}

bool RunOnDeepStack(const std::function<void()>& job)
{
    DeepStackThread* thread = Pool().Take();
    if (!thread)
        return false;
    struct GiveBack {
        DeepStackThread* thread;
        ~GiveBack() { Pool().Give(thread); }
    } giveBack{thread};
    thread->Run(job);
    return true;
}

}  // namespace fetchwell
