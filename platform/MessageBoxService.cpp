#include "platform/MessageBoxService.h"

#include <QByteArray>

#include <atomic>
#include <cstdio>

namespace platform {

namespace {

// Until a program or test sets a service: the message goes to stderr and the
// default button answers, so a box asked for without a window never blocks.
class StderrMessageBoxService : public MessageBoxService {
public:
    int show(const QString& text, const QString& caption, unsigned flags) override
    {
        const QByteArray line = (caption.isEmpty() ? text : caption + QStringLiteral(": ") + text).toUtf8();
        std::fprintf(stderr, "%s\n", line.constData());
        return defaultMessageBoxAnswer(flags);
    }
};

std::atomic<MessageBoxService*> currentService{nullptr};

}  // namespace

MessageBoxService& messageBoxes()
{
    MessageBoxService* service = currentService.load();
    return service ? *service : fallbackMessageBoxService();
}

MessageBoxService& fallbackMessageBoxService()
{
    static StderrMessageBoxService instance;
    return instance;
}

void setMessageBoxService(MessageBoxService* service)
{
    currentService.store(service);
}

}  // namespace platform
