// An association of the requester (connect, A-ASSOCIATE for C-ECHO's context,
// A-RELEASE) against DCMTK's own requester making its own connect, both to DCMTK's
// storescp on 127.0.0.1, in alternating rounds. Nagle's algorithm is off for both
// (TCP_NODELAY=1, which DCMTK reads). Whatever the requester adds to DCMTK's plain
// association shows in the ratio: the connect of its own and the hand-over.
//
//   fetchwell_association_bench [--associations 200] [--rounds 7]
//
// Prints each round's milliseconds an association and their ratio, then the median of
// the rounds' ratios.

#include "fetchwell/net/DicomRequester.h"
#include "fetchwell/net/RequesterService.h"
#include "testsupport/DicomPeers.h"
#include "testsupport/benchmark/CommandLine.h"
#include "testsupport/benchmark/Median.h"

#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmnet/assoc.h>
#include <dcmtk/ofstd/ofstd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace fetchwell;

namespace {

constexpr char kCalling[] = "FETCHWELL";
constexpr char kCalled[] = "ANY_SCP";

// DCMTK's requester as its tools use it: its own connect, then the association.
bool DcmtkAssociation(T_ASC_Network* network, int port)
{
    T_ASC_Parameters* parameters = nullptr;
    if (ASC_createAssociationParameters(&parameters, ASC_DEFAULTMAXPDU).bad())
        return false;
    ASC_setAPTitles(parameters, kCalling, kCalled, nullptr);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    ASC_setPresentationAddresses(parameters, OFStandard::getHostName().c_str(), address.c_str());
    const char* syntaxes[] = {UID_LittleEndianImplicitTransferSyntax};
    ASC_addPresentationContext(parameters, 1, UID_VerificationSOPClass, syntaxes, 1);
    T_ASC_Association* association = nullptr;
    bool released = false;
    if (ASC_requestAssociation(network, parameters, &association).good()) {
        released = ASC_releaseAssociation(association).good();
        ASC_dropSCPAssociation(association);
    } else {
        ASC_destroyAssociationParameters(&parameters);
    }
    if (association)
        ASC_destroyAssociation(&association);
    return released;
}

bool OurAssociation(int port)
{
    DicomRequester requester(EchoService());
    return requester.Connect(kCalling, kCalled, "127.0.0.1", port).Ok() && requester.Release().Ok();
}

// Milliseconds an association over `count` of them; negative when one failed.
double MillisecondsEach(int count, const std::function<bool()>& associate)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        if (!associate())
            return -1.0;
    }
    return double(timer.nsecsElapsed()) / 1e6 / count;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("TCP_NODELAY", "1");
    int associations = 200;
    int rounds = 7;
    bench::CommandLine line;
    line.option("--associations", "N", bench::number(associations, 1), "associations of each side a round");
    line.option("--rounds", "N", bench::number(rounds, 1), "rounds, the median ratio is printed");
    if (!line.read(argc, argv))
        return line.exitStatus();

    QTemporaryDir work;
    testsupport::PeerProcess peer;
    if (!testsupport::startStorescp(peer, work.path() + "/store")) {
        std::fprintf(stderr, "storescp does not start\n");
        return 1;
    }
    T_ASC_Network* network = nullptr;
    if (ASC_initializeNetwork(NET_REQUESTOR, 0, 30, &network).bad()) {
        std::fprintf(stderr, "DCMTK's network does not start\n");
        return 1;
    }
    std::printf("%d associations (connect, associate, release) a side a round, to storescp on 127.0.0.1\n",
                associations);
    std::printf("round  requester ms  DCMTK ms  ratio\n");
    std::vector<double> ratios;
    for (int round = 1; round <= rounds; ++round) {
        const double ours = MillisecondsEach(associations, [&] { return OurAssociation(peer.port()); });
        const double dcmtk = MillisecondsEach(associations, [&] { return DcmtkAssociation(network, peer.port()); });
        if (ours < 0 || dcmtk < 0) {
            std::fprintf(stderr, "an association failed (%s)\n", ours < 0 ? "requester" : "DCMTK");
            return 1;
        }
        ratios.push_back(ours / dcmtk);
        std::printf("%5d  %12.3f  %8.3f  %5.2f\n", round, ours, dcmtk, ours / dcmtk);
    }
    std::printf("median ratio requester / DCMTK: %.2f\n", bench::median(ratios));
    ASC_dropNetwork(&network);
    return 0;
}
