#include "fetchwell/dialogs/WorkerBridge.h"

#include <QMetaObject>
#include <QObject>

#include <memory>

namespace fetchwell {

FunctionWorker::~FunctionWorker()
{
    join(-1);
}

void QueuedReports::Post(std::function<void(WorkerReports&)> call)
{
    WorkerReports* target = &m_target;
    QMetaObject::invokeMethod(
        m_context, [target, call = std::move(call)] { call(*target); }, Qt::QueuedConnection);
}

void QueuedReports::SetStatus(const QString& text)
{
    Post([text](WorkerReports& target) { target.SetStatus(text); });
}

void QueuedReports::EnableButton(WorkerButton button, bool enable)
{
    Post([button, enable](WorkerReports& target) { target.EnableButton(button, enable); });
}

void QueuedReports::QueryDone(QueryResults results, bool fillList, quint64 listGeneration)
{
    auto shared = std::make_shared<QueryResults>(std::move(results));
    Post([shared, fillList, listGeneration](WorkerReports& target) {
        target.QueryDone(std::move(*shared), fillList, listGeneration);
    });
}

void QueuedReports::RetrieveDone(bool postClose)
{
    Post([postClose](WorkerReports& target) { target.RetrieveDone(postClose); });
}

}  // namespace fetchwell
