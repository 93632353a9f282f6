#pragma once
// DCMTK's own parser as the referee of the nesting scan: it parses each case in a child
// process of the test program, on a thread whose stack holds thousands of nested
// sequences, and tells whether the parse succeeded and how deep the sequences it read
// nest (also after a failure: what it read up to there stays in the data set).

#include <dcmtk/dcmdata/dcxfer.h>

#include <QByteArray>

#include <vector>

namespace fetchwell::testpeer {

struct EncodedCase {
    E_TransferSyntax syntax;
    QByteArray bytes;
};

struct ParserOutcome {
    bool parsed = false;
    int depth = 0;  // sequences within sequences, as read
};

// One outcome per case, in order; empty when the child did not finish.
std::vector<ParserOutcome> ParseWithDcmtk(const std::vector<EncodedCase>& cases);

}  // namespace fetchwell::testpeer
