#pragma once
// Answers to association requests that the listener gives itself, before DCMTK is
// handed the connection: A-ASSOCIATE-RJ (PS3.8 9.3.4), then the connection is closed.

namespace fetchwell {

enum class Rejection {
    // Another association is being served: rejected transiently, so that the peer tries
    // again later.
    Busy,
    // More presentation contexts than a request can hold: rejected permanently.
    TooManyContexts,
};

// Answers the connection, whose whole request has been read, and closes it.
void RejectAndClose(int socket, Rejection rejection);

}  // namespace fetchwell
