// The mascot's pixels in shared memory: a few ARGB buffers of the window's size in one pool,
// reused as the compositor releases them. Two are made at once, more (up to four) only while the
// compositor holds every one of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct wl_buffer;
struct wl_shm;
struct wl_shm_pool;

namespace mascot {

class ShmBuffers {
public:
    static constexpr int kMaxBuffers = 4;

    struct Buffer {
        wl_buffer* buffer = nullptr;
        uint32_t* pixels = nullptr;
        bool busy = false;  // attached and not yet released by the compositor
    };

    ShmBuffers(wl_shm* shm, int32_t width, int32_t height);
    ~ShmBuffers();
    ShmBuffers(const ShmBuffers&) = delete;
    ShmBuffers& operator=(const ShmBuffers&) = delete;

    bool Ready() const { return m_pool != nullptr; }
    // A buffer the compositor does not hold, marked busy; null when all of them are held.
    Buffer* Acquire();
    int Count() const { return static_cast<int>(m_buffers.size()); }

private:
    Buffer* Add();

    int32_t m_width = 0;
    int32_t m_height = 0;
    size_t m_bufferBytes = 0;
    void* m_memory = nullptr;
    size_t m_memoryBytes = 0;
    wl_shm_pool* m_pool = nullptr;
    std::vector<Buffer> m_buffers;
};

}  // namespace mascot
