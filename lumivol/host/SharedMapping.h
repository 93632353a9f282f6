#pragma once
// One named POSIX shared-memory object mapped read-write; unmapped and closed by the
// destructor. Errors are Windows codes, as the messages about them show them.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace lumivol::host {

class SharedMapping {
public:
    ~SharedMapping();
    SharedMapping(const SharedMapping&) = delete;
    SharedMapping& operator=(const SharedMapping&) = delete;

    // Opens an existing object; null and `error` set when it cannot be opened.
    static std::unique_ptr<SharedMapping> open(const QString& name, uint32_t& error);
    // Creates (or replaces) an object of `bytes` bytes and maps all of it.
    static std::unique_ptr<SharedMapping> create(const QString& name, size_t bytes, uint32_t& error);
    static void unlink(const QString& name);

    // The object's size in bytes.
    size_t objectSize() const;
    // Maps the first `bytes` bytes; false and `error` set on failure.
    bool map(size_t bytes, uint32_t& error);
    unsigned char* data() const { return m_view; }

private:
    explicit SharedMapping(int fd) : m_fd(fd) {}
    int m_fd = -1;
    unsigned char* m_view = nullptr;
    size_t m_mapped = 0;
};

}  // namespace lumivol::host
