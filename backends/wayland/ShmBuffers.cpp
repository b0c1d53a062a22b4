/*
 * Backs the mascot's frames with one memfd pool sized for four buffers at once, so later buffers
 * never need a new pool. Acquire hands out a buffer the compositor has released, and the release
 * event from the compositor clears busy through a pointer to the vector entry.
 */
#include "backends/wayland/ShmBuffers.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace mascot {
namespace {

void Released(void* data, wl_buffer*) {
    static_cast<ShmBuffers::Buffer*>(data)->busy = false;
}
const wl_buffer_listener kBufferListener = {&Released};

}  // namespace

ShmBuffers::ShmBuffers(wl_shm* shm, int32_t width, int32_t height) : m_width(width), m_height(height) {
    m_buffers.reserve(kMaxBuffers);  // the listeners keep pointers to the entries
    m_bufferBytes = size_t(width) * size_t(height) * 4;
    m_memoryBytes = m_bufferBytes * kMaxBuffers;
    // The whole pool is mapped up front: 1024×1024 takes 4 MiB per buffer and 16 MiB in all. Sizes
    // that are not positive, or pools over 64 MiB, leave no pool, so Ready() is false.
    if (width <= 0 || height <= 0 || m_memoryBytes > (64u << 20))
        return;
    const int fd = memfd_create("mascot-frames", MFD_CLOEXEC);
    if (fd < 0)
        return;
    if (ftruncate(fd, static_cast<off_t>(m_memoryBytes)) == 0) {
        void* memory = mmap(nullptr, m_memoryBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory != MAP_FAILED) {
            m_memory = memory;
            m_pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(m_memoryBytes));
        }
    }
    // The mapping stays valid after the descriptor is closed.
    close(fd);
    for (int i = 0; i < 2 && m_pool; ++i)
        Add();
}

ShmBuffers::~ShmBuffers() {
    for (Buffer& buffer : m_buffers)
        wl_buffer_destroy(buffer.buffer);
    if (m_pool)
        wl_shm_pool_destroy(m_pool);
    if (m_memory)
        munmap(m_memory, m_memoryBytes);
}

ShmBuffers::Buffer* ShmBuffers::Add() {
    if (!m_pool || m_buffers.size() >= kMaxBuffers)
        return nullptr;
    const size_t index = m_buffers.size();
    Buffer& buffer = m_buffers.emplace_back();
    // Buffer i starts i × bufferBytes into the pool. At 100×50, each buffer takes 20000 bytes, so
    // buffer 2 starts at 40000.
    buffer.pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(m_memory) + index * m_bufferBytes);
    buffer.buffer = wl_shm_pool_create_buffer(m_pool, static_cast<int32_t>(index * m_bufferBytes), m_width, m_height,
                                              m_width * 4, WL_SHM_FORMAT_ARGB8888);
    wl_buffer_add_listener(buffer.buffer, &kBufferListener, &buffer);
    return &buffer;
}

ShmBuffers::Buffer* ShmBuffers::Acquire() {
    for (Buffer& buffer : m_buffers) {
        if (!buffer.busy) {
            buffer.busy = true;
            return &buffer;
        }
    }
    // Reached only when every buffer is held. Add gives null once four exist.
    Buffer* added = Add();
    if (added)
        added->busy = true;
    return added;
}

}  // namespace mascot
