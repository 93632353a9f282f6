#pragma once
// A receiver on a free port of 127.0.0.1 with its own receive root and program log, and
// the helpers that drive DCMTK's tools against it.

#include "fetchwell/log/SysLog.h"
#include "fetchwell/receiver/StoreSCP.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace fetchwell {

class ReceiverFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the receiver with `settings` (root, AE title and port 0 filled in here
    // unless set) and the filing (null: its own); `port` then holds the port it listens on.
    DicomResult StartReceiver(std::unique_ptr<ObjectFiling> filing = nullptr);
    // Waits for the receiver's end (the state's event); false when it did not end in time.
    bool WaitForReceiver(int timeoutMs = 20000);

    // storescu with the options and files; returns its exit code.
    int Store(const QStringList& options, const QStringList& files);
    int Echo(const QString& calledAe);

    // The messages of the program log, without their time stamps.
    QStringList LogMessages() const;
    // true when `expected` appear in this order among the log's messages.
    bool LogHasInOrder(const QStringList& expected) const;
    // The files below the receive root (relative paths, sorted), the study-state
    // folder left out.
    QStringList FiledFiles() const;
    // The study lines of the study-state entries written into the root.
    QStringList StudyStateEntries() const;

    QString Sample(const QString& name) const;

    QString sandbox;
    QString root;
    ReceiverSettings settings;
    int port = 0;
    AssociationParameters parameters;
    CSysLog log;
    ReceiverState state;  // shared by every receiver of the test, as the dialog's is
    std::unique_ptr<CStoreSCP> receiver;
};

}  // namespace fetchwell
