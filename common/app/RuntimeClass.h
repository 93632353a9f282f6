#pragma once
// Classes that can be created by name: each registers a record with its name, schema
// number and a factory once, during static initialisation, and the list lives as long
// as the process.

#include <memory>

namespace common {

class CRuntimeObject;

struct RuntimeClass {
    const char* className;
    int schema;
    std::unique_ptr<CRuntimeObject> (*createObject)();
};

class CRuntimeObject {
public:
    virtual ~CRuntimeObject() = default;
    virtual const RuntimeClass* GetRuntimeClass() const = 0;
};

// Enters the record (not owned; it must outlive the process's last lookup). false when
// a class of that name is already registered.
bool RegisterRuntimeClass(const RuntimeClass* runtimeClass);
// The record registered under the exact name, or null.
const RuntimeClass* FindRuntimeClass(const char* className);

}  // namespace common
