/*
 * Looks up version-block texts by name, the named getters all through the current resource module.
 * Each call asks the module again, so no text is cached here.
 */
#include "common/app/VersionHelpers.h"

namespace common {

QString QueryVersionString(platform::ResourceSource module, const QString& name)
{
    return platform::ResourceModule::versionString(name, module);
}

QString GetVersionString(const QString& name)
{
    return QueryVersionString(platform::ResourceSource::Current, name);
}

QString GetCompanyName()
{
    return GetVersionString(QStringLiteral("CompanyName"));
}

QString GetProductName()
{
    return GetVersionString(QStringLiteral("ProductName"));
}

QString GetProductNameQ()
{
    return GetProductName() + QLatin1Char('Q');
}

}  // namespace common
