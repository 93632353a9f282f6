#include "lumivol/imaging/SharedModule.h"

#include <dlfcn.h>

namespace lumivol {

SharedModule::~SharedModule()
{
    free();
}

bool SharedModule::load(const QString& path)
{
    free();
    // A bare name would make the loader search the library path: only ever load the
    // file that was named.
    if (!path.startsWith('/')) {
        m_error = QStringLiteral("not a full path: %1").arg(path);
        return false;
    }
    m_handle = dlopen(path.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* text = dlerror();
        m_error = QString::fromLocal8Bit(text ? text : "dlopen failed");
        return false;
    }
    m_error.clear();
    return true;
}

void SharedModule::free()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
}

void* SharedModule::symbol(const char* name) const
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

}  // namespace lumivol
