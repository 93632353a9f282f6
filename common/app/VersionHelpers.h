#pragma once
// Text values of a module's version block ("CompanyName", "ProductName", ...).
//
// The current module is the language resource module while one is loaded, otherwise
// the program; its first translation entry decides which string block is read, so a
// block without a translation table has no texts.

#include "platform/ResourceModule.h"

#include <QString>

namespace common {

// The value `name` of the module's version block; empty when absent.
QString QueryVersionString(platform::ResourceSource module, const QString& name);

// QueryVersionString of the current resource module.
QString GetVersionString(const QString& name);

QString GetCompanyName();
QString GetProductName();
// GetProductName() + "Q".
QString GetProductNameQ();

}  // namespace common
