/*
 * Owns the map from defined term to repertoire and looks terms up in it. A static object builds
 * the map in its constructor and deletes it with its entries in its destructor, so pointers handed
 * out are valid only between the two. The text and C-string lookups convert their term and end in
 * the byte-array lookup, which gives null while no map exists.
 */
#include "common/dicom/CharacterRepertoireRegistry.h"

#include <map>
#include <memory>

namespace common {

CDicomCharacterRepertoire* g_pDicomCRDefault = nullptr;

namespace {

// Byte-wise ordering of the terms, so the empty term sorts first.
using RepertoireMap = std::map<QByteArray, CDicomCharacterRepertoire*>;

// Null before any constructor runs, so a lookup from an earlier static initialiser gets null
// instead of reading an unbuilt map.
RepertoireMap* g_registry = nullptr;

void destroyRegistry()
{
    if (!g_registry)
        return;
    for (auto& entry : *g_registry)
        delete entry.second;
    delete g_registry;
    g_registry = nullptr;
}

// Builds the registry before main() and destroys it after; a failure to build it ends
// the process before main(), as any failing static initialiser does.
struct RegistryLifetime {
    RegistryLifetime() { RegisterCharacterRepertoires(); }
    ~RegistryLifetime() { UnregisterCharacterRepertoires(); }
};
const RegistryLifetime g_registryLifetime;

}  // namespace

CDicomCharacterRepertoire* FindCharacterRepertoire(const QByteArray& definedTerm)
{
    if (!g_registry)
        return nullptr;
    const auto found = g_registry->find(definedTerm);
    return found == g_registry->end() ? nullptr : found->second;
}

CDicomCharacterRepertoire* FindCharacterRepertoire(const QString& definedTerm)
{
    return FindCharacterRepertoire(definedTerm.toLocal8Bit());
}

CDicomCharacterRepertoire* FindCharacterRepertoire(const char* definedTerm)
{
    return FindCharacterRepertoire(QByteArray(definedTerm ? definedTerm : ""));
}

bool AddCharacterRepertoire(CDicomCharacterRepertoire* repertoire)
{
    if (!g_registry || !repertoire)
        return false;
    // For a taken term emplace changes nothing and reports false, so the object still belongs to
    // the caller; after true destroyRegistry deletes it.
    return g_registry->emplace(repertoire->GetName(), repertoire).second;
}

void RegisterCharacterRepertoires()
{
    if (g_registry)
        return;
    g_registry = new RepertoireMap;
    try {
        auto add = [](std::unique_ptr<CDicomCharacterRepertoire> repertoire) {
            CDicomCharacterRepertoire* raw = repertoire.get();
            // The unique_ptr gives up the object only after emplace has succeeded. If emplace
            // throws, the unique_ptr deletes this object and the handler below deletes those
            // already entered, so none is lost or deleted twice.
            g_registry->emplace(raw->GetName(), raw);
            repertoire.release();
            return raw;
        };
        g_pDicomCRDefault = add(std::make_unique<CDicomCRDefault>());
        add(std::make_unique<CDicomCRLatin1>());
        add(std::make_unique<CDicomCRUTF8>());
    } catch (...) {
        destroyRegistry();
        throw;
    }
}

void UnregisterCharacterRepertoires()
{
    destroyRegistry();
}

}  // namespace common
