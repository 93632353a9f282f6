/*
 * Keeps the product name behind a mutex that both setter and getter take; while it is empty, the
 * getter answers with Qt's application name.
 */
#include "platform/ProductName.h"

#include <QCoreApplication>

#include <mutex>

namespace platform {

namespace {

std::mutex nameLock;
QString& storedName()
{
    static QString name;
    return name;
}

}  // namespace

void setProductName(const QString& name)
{
    std::lock_guard<std::mutex> lock(nameLock);
    storedName() = name;
}

QString productName()
{
    std::lock_guard<std::mutex> lock(nameLock);
    return storedName().isEmpty() ? QCoreApplication::applicationName() : storedName();
}

}  // namespace platform
