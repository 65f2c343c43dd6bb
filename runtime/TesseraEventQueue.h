#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

// GCC's ThreadSanitizer cannot see the fences the queues signal with, so the queue library's own
// annotations are switched on. They name no queue; tying them to one address for the whole process
// would order every queue's users after every other queue's and hide real races, so they name the
// queue whose operation is running on the calling thread.
#if defined (__SANITIZE_THREAD__) && ! defined (__clang__)
 #define TESSERA_ANNOTATE_QUEUES 1
extern "C" void AnnotateHappensBefore (const char*, int, void*);
extern "C" void AnnotateHappensAfter (const char*, int, void*);

namespace Tessera::detail
{
    inline thread_local const void* queueInUse = nullptr;

    // Fences outside any operation come from building or destroying a queue, which whoever
    // hands the queue to another thread orders anyway.
    inline int noQueueInUse = 0;

    inline void* annotatedQueue() noexcept
    {
        return const_cast<void*> (queueInUse != nullptr ? queueInUse : &noQueueInUse);
    }
}

 #define AE_TSAN_ANNOTATE_RELEASE() AnnotateHappensBefore (__FILE__, __LINE__, ::Tessera::detail::annotatedQueue())
 #define AE_TSAN_ANNOTATE_ACQUIRE() AnnotateHappensAfter (__FILE__, __LINE__, ::Tessera::detail::annotatedQueue())
#endif

#include <concurrentqueue/concurrentqueue.h>
#include <readerwriterqueue/readerwriterqueue.h>

namespace Tessera
{

/** The one interface over the lock-free queues that carry every hand-over between threads. */
template <typename T>
class EventQueueBase
{
public:
    virtual ~EventQueueBase() = default;

    /** Appends an element; false (and the element counted as lost) when the queue cannot take it. */
    virtual bool enqueue (T element) = 0;

    /** Appends an element through the one producer the queue sets aside for a caller that
        makes sure no two threads do so at once, such as whichever thread runs the engine's
        blocks: a many-producer queue otherwise allocates for every thread new to it.
    */
    virtual bool enqueueReserved (T element)  { return enqueue (std::move (element)); }

    /** Moves the oldest element into the argument; false, leaving it alone, when there is none. */
    virtual bool tryDequeue (T& element) = 0;

    /** How many elements were refused since the queue was made. */
    uint64_t getNumDropped() const noexcept  { return dropped.load (std::memory_order_relaxed); }

protected:
    bool countDrop() noexcept
    {
        dropped.fetch_add (1, std::memory_order_relaxed);
        return false;
    }

private:
    std::atomic<uint64_t> dropped { 0 };
};

namespace detail
{
    /** Names the queue for the sanitizer's annotations while one of its operations runs. */
    class QueueInUse
    {
    public:
       #if TESSERA_ANNOTATE_QUEUES
        explicit QueueInUse (const void* queue) noexcept : previous (std::exchange (queueInUse, queue)) {}
        ~QueueInUse()  { queueInUse = previous; }

    private:
        const void* previous;
       #else
        explicit QueueInUse (const void*) noexcept {}
       #endif
    };

    template <typename Q>
    struct QueueAccess;

    template <typename T, size_t MaxBlockSize>
    struct QueueAccess<moodycamel::ReaderWriterQueue<T, MaxBlockSize>>
    {
        using Queue = moodycamel::ReaderWriterQueue<T, MaxBlockSize>;

        // The queue has a single producer already.
        struct Reserved
        {
            explicit Reserved (Queue&) noexcept {}
        };

        static Queue make (size_t capacity)                          { return Queue (capacity); }
        static bool push (Queue& q, T&& e, bool mayGrow)             { return mayGrow ? q.enqueue (std::move (e)) : q.try_enqueue (std::move (e)); }
        static bool push (Queue& q, Reserved&, T&& e, bool mayGrow)  { return push (q, std::move (e), mayGrow); }
        static bool pop (Queue& q, T& e)                             { return q.try_dequeue (e); }
    };

    template <typename T, typename Traits>
    struct QueueAccess<moodycamel::ConcurrentQueue<T, Traits>>
    {
        using Queue = moodycamel::ConcurrentQueue<T, Traits>;

        // An explicit producer, made with the queue: a thread's first enqueue through it
        // allocates nothing, unlike the producer the queue makes for each new thread.
        using Reserved = moodycamel::ProducerToken;

        static Queue make (size_t capacity)                          { return capacity == 0 ? Queue() : Queue (capacity); }
        static bool push (Queue& q, T&& e, bool mayGrow)             { return mayGrow ? q.enqueue (std::move (e)) : q.try_enqueue (std::move (e)); }

        static bool push (Queue& q, Reserved& producer, T&& e, bool mayGrow)
        {
            return mayGrow ? q.enqueue (producer, std::move (e)) : q.try_enqueue (producer, std::move (e));
        }

        static bool pop (Queue& q, T& e)                             { return q.try_dequeue (e); }
    };
}

/** How a queue behaves once its starting storage is full. */
enum class QueueGrowth
{
    growable,   // allocates more storage on the producer's thread
    fixed       // refuses the element instead, so the producer never allocates
};

/** An EventQueueBase over one of the moodycamel queues: ReaderWriterQueue for one producer and
    one consumer, ConcurrentQueue for many producers and one consumer. */
template <typename T, typename Q>
class EventQueue final : public EventQueueBase<T>
{
public:
    static constexpr size_t defaultCapacity = 255;

    explicit EventQueue (size_t capacity = defaultCapacity, QueueGrowth growthToUse = QueueGrowth::growable)
        : queue (detail::QueueAccess<Q>::make (capacity)),
          growth (growthToUse)
    {
    }

    bool enqueue (T element) override
    {
        const detail::QueueInUse inUse (this);

        if (detail::QueueAccess<Q>::push (queue, std::move (element), growth == QueueGrowth::growable))
            return true;

        return this->countDrop();
    }

    bool enqueueReserved (T element) override
    {
        const detail::QueueInUse inUse (this);

        if (detail::QueueAccess<Q>::push (queue, reserved, std::move (element), growth == QueueGrowth::growable))
            return true;

        return this->countDrop();
    }

    bool tryDequeue (T& element) override
    {
        const detail::QueueInUse inUse (this);
        return detail::QueueAccess<Q>::pop (queue, element);
    }

private:
    Q queue;
    typename detail::QueueAccess<Q>::Reserved reserved { queue };
    QueueGrowth growth;
};

template <typename T>
using SingleProducerQueue = EventQueue<T, moodycamel::ReaderWriterQueue<T, 512>>;

template <typename T>
using MultiProducerQueue = EventQueue<T, moodycamel::ConcurrentQueue<T, moodycamel::ConcurrentQueueDefaultTraits>>;

} // namespace Tessera
