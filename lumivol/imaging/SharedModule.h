#pragma once
// A shared object loaded by its full path (dlopen), freed by the destructor.

#include <QString>

namespace lumivol {

class SharedModule {
public:
    SharedModule() = default;
    ~SharedModule();
    SharedModule(const SharedModule&) = delete;
    SharedModule& operator=(const SharedModule&) = delete;

    // Loads the file (all symbols bound now, kept local); false with error() set when
    // it cannot be loaded. A module loaded before is freed first.
    bool load(const QString& path);
    void free();

    bool isLoaded() const { return m_handle != nullptr; }
    void* handle() const { return m_handle; }
    void* symbol(const char* name) const;
    // The loader's text of the last failure.
    QString error() const { return m_error; }

private:
    void* m_handle = nullptr;
    QString m_error;
};

}  // namespace lumivol
