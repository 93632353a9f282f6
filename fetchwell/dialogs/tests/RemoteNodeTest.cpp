// The station dialog: adding, updating, deleting, what typing does to the selection,
// the checks before anything is stored, Cancel and OK through the main dialog, and the
// connection test against real peers.

#include "DialogFixture.h"

#include "common/app/RegistryHelpers.h"
#include "fetchwell/dialogs/RemoteNode.h"
#include "testsupport/DicomPeers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTcpServer>
#include <QTest>

using common::ReadRegistryString;
using common::WriteRegistryString;

namespace fetchwell {

namespace {

// Tests of the station dialog, driven the way a user would: a test builds a CRemoteNode from a
// list and a selected index, fills its fields, sends a command and reads the status line, the
// message boxes and StationList(). The dialog edits its own list, so most checks need no main
// dialog. One test opens the main dialog to see what Cancel and OK carry back to it and to the
// registry. The derived fixture at the end points the Test command at a real DICOM peer, or at a
// plain listener that must not be contacted.
class RemoteNodeTest : public DialogFixture {
protected:
    // Built afresh on each call, so a test can compare a dialog's list with an unchanged copy. The
    // tests rely on the order: Main is 0, Lab is 1, Third is 2.
    static CDicomNodeList threeStations()
    {
        return {CDicomNode("Main", "10.0.0.5", "ARCHIVE", "104"), CDicomNode("Lab", "10.0.0.9", "LABSCP", "11112"),
                CDicomNode("Third", "10.0.0.3", "T3", "105")};
    }

    // Fills the four fields without sending a command, so nothing reaches the station list until
    // the caller sends Save.
    static void type(CRemoteNode& d, const char* name, const char* address, const char* ae, const char* port)
    {
        d.setControlText(IDC_STATION, name);
        d.setControlText(IDC_IP_ADDRESS, address);
        // The refusal cases pass UTF-8 bytes here: \xc3\x89 has to arrive as one non-ASCII
        // character, not as two.
        d.setControlText(IDC_AE_TITLE, QString::fromUtf8(ae));
        d.setControlText(IDC_PORT, port);
    }

    static QStringList names(const CDicomNodeList& list)
    {
        QStringList out;
        for (const CDicomNode& n : list)
            out << n.StationName;
        return out;
    }

    QString scpList() const
    {
        // A text that no stored list can equal, so a value that was not read shows up as a
        // mismatch in the caller.
        QString value = "<absent>";
        ReadRegistryString("SCPList", value, "Software\\Norvane\\Halden");
        return value;
    }
};

TEST_F(RemoteNodeTest, OpensOnTheGivenStation)
{
    CRemoteNode d(threeStations(), 1, "FETCHWELL");
    EXPECT_EQ(d.controlText(IDC_STATION), QString("Lab"));
    EXPECT_EQ(d.controlText(IDC_IP_ADDRESS), QString("10.0.0.9"));
    EXPECT_EQ(d.controlText(IDC_AE_TITLE), QString("LABSCP"));
    EXPECT_EQ(d.controlText(IDC_PORT), QString("11112"));
    EXPECT_EQ(d.comboCount(IDC_STATION), 3);

    // An empty list with index -1 is a valid start: the fields are blank, and Delete neither
    // changes the list nor reports a deletion.
    CRemoteNode empty({}, -1, "FETCHWELL");
    for (const int id : {IDC_STATION, IDC_IP_ADDRESS, IDC_AE_TITLE, IDC_PORT})
        EXPECT_EQ(empty.controlText(id), QString()) << id;
    empty.sendCommand(IDC_DELETE_STATION);
    EXPECT_TRUE(empty.StationList().empty());
    EXPECT_EQ(empty.controlText(IDC_STATUS), QString());
}

TEST_F(RemoteNodeTest, SaveAddsUpdatesOrLeavesAlone)
{
    CRemoteNode d(threeStations(), 0, "FETCHWELL");
    // No station is called New, so Save appends it: index 3 after Main, Lab and Third, and it
    // becomes the selection.
    type(d, "New", "10.0.0.20", "NEWSCP", "104");
    d.sendCommand(IDC_SAVE_STATION);
    EXPECT_EQ(d.controlText(IDC_STATUS), QString("New server added to list."));
    EXPECT_EQ(names(d.StationList()), QStringList({"Main", "Lab", "Third", "New"}));
    EXPECT_EQ(d.comboSelection(IDC_STATION), 3);
    EXPECT_EQ(d.controlText(IDC_STATION), QString("New"));

    // Another letter case, same values: updated, the name takes the new case.
    type(d, "LAB", "10.0.0.9", "LABSCP", "11112");
    d.sendCommand(IDC_SAVE_STATION);
    EXPECT_EQ(d.controlText(IDC_STATUS), QString("Server configuration saved."));
    EXPECT_EQ(names(d.StationList()), QStringList({"Main", "LAB", "Third", "New"}));

    // Exactly the stored values: nothing happens, not even a message.
    d.setControlText(IDC_STATUS, "");
    // The status was blanked just before because it still held the message of the previous save; a
    // blank now shows that this save wrote none.
    type(d, "Main", "10.0.0.5", "ARCHIVE", "104");
    d.sendCommand(IDC_SAVE_STATION);
    EXPECT_EQ(d.controlText(IDC_STATUS), QString());
    EXPECT_EQ(boxes.count(), 0);

    // A port is kept as its digits, and shown so.
    type(d, "Padded", "10.0.0.21", "PADSCP", " +0104 ");
    // " +0104 " loses its blanks, plus sign and leading zeros and becomes "104", in the list as
    // well as in the field.
    d.sendCommand(IDC_SAVE_STATION);
    EXPECT_EQ(d.StationList().back().Port, QString("104"));
    EXPECT_EQ(d.controlText(IDC_PORT), QString("104"));
}

// Runs the bad inputs through Save and then through Test. Each must give exactly one box with the
// expected text, put the focus on the field at fault and leave the list as it was.
TEST_F(RemoteNodeTest, SaveAndTestRefuseWhatWouldBreakTheListOrTheConnection)
{
    const QString badAe = "The AE title must have 1 to 16 ASCII characters, without backslash or control characters.";
    const QString separator = "Station name, IP address, AE title and port must not contain '|' or ','.";
    struct Case {
        const char* name;
        const char* address;
        const char* ae;
        const char* port;
        QString message;
        int focus;  // the field that gets the focus
    };
    // Each row has one fault, so that the message and the focus can be pinned to it.
    // SEVENTEEN_CHARSAE has 17 characters, one over the limit, while the non-ASCII titles are
    // short enough and fail for their characters alone.
    const Case cases[] = {
        {"Main", "", "ARCHIVE", "104", "Incomplete input.", IDC_IP_ADDRESS},
        {"Ma|in", "10.0.0.5", "ARCHIVE", "104", separator, IDC_STATION},
        {"Main", "10.0.0.5", "AR,CHIVE", "104", separator, IDC_AE_TITLE},
        {"Main", "10.0.0.5", "ARCHIVE", "70000", "The port must be a number from 1 to 65535.", IDC_PORT},
        {"Main", "10.0.0.5", "ARCHIVE", "x", "The port must be a number from 1 to 65535.", IDC_PORT},
        // A typed port is read as every typed number is: no trailing text, no separator.
        {"Main", "10.0.0.5", "ARCHIVE", "104x", "The port must be a number from 1 to 65535.", IDC_PORT},
        {"Main", "10.0.0.5", "ARCHIVE", "11.112", "The port must be a number from 1 to 65535.", IDC_PORT},
        {"Main", "10.0.0.5", "SEVENTEEN_CHARSAE", "104", badAe, IDC_AE_TITLE},
        {"Main", "10.0.0.5", "ARCHIV\xc3\x89", "104", badAe, IDC_AE_TITLE},
        {"Main", "10.0.0.5", "\xe6\x9d\xb1\xe4\xba\xac", "104", badAe, IDC_AE_TITLE},
    };
    for (const bool save : {true, false}) {
        for (const Case& c : cases) {
            if (!save && QString(c.message) == "Incomplete input.")
                continue;  // a test needs no name
            // A new dialog for each case, so that neither focus nor text is left over from the
            // case before.
            CRemoteNode d(threeStations(), 0, "FETCHWELL");
            d.show();
            // Qt gives keyboard focus only within the active window; without this the focus check
            // below could not hold.
            QApplication::setActiveWindow(&d);
            type(d, c.name, c.address, c.ae, c.port);
            boxes.clear();
            d.sendCommand(save ? IDC_SAVE_STATION : IDC_TEST_STATION);
            // An assertion that ends the test, because the next lines index the first box.
            ASSERT_EQ(boxes.count(), 1) << c.message.toStdString();
            EXPECT_EQ(boxes.boxes()[0].text, c.message);
            EXPECT_EQ(boxes.boxes()[0].caption, QString("Fetchwell"));
            // An editable combo box or another composite field may have the focus on an inner
            // editor, so a focused child counts too.
            EXPECT_TRUE(d.control(c.focus)->hasFocus() || d.control(c.focus)->isAncestorOf(d.focusWidget()))
                << c.message.toStdString() << " " << c.ae;
            EXPECT_EQ(names(d.StationList()), QStringList({"Main", "Lab", "Third"}));
            // Names alone would miss an overwritten address or port: most rows use the name Main,
            // so a save that got through would update the first station.
            EXPECT_TRUE(d.StationList().front().IsEqual(threeStations().front()));
        }
    }
}

// Blanks around a title are not an error: "  NEWSCP " is stored as "NEWSCP" and no box appears.
TEST_F(RemoteNodeTest, AnAeTitleIsSavedTrimmed)
{
    CRemoteNode d(threeStations(), 0, "FETCHWELL");
    type(d, "New", "10.0.0.20", "  NEWSCP ", "104");
    d.sendCommand(IDC_SAVE_STATION);
    // Ends the test if nothing was added, since back() would then be Third.
    ASSERT_EQ(d.StationList().size(), 4u);
    EXPECT_EQ(d.StationList().back().AETitle, QString("NEWSCP"));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(RemoteNodeTest, DeletingAndTyping)
{
    CRemoteNode d(threeStations(), 2, "FETCHWELL");
    // Deletes index 2, the last one, so the old index no longer exists and the selection has to
    // move to 1.
    d.sendCommand(IDC_DELETE_STATION);
    EXPECT_EQ(d.controlText(IDC_STATUS), QString("Server configuration deleted."));
    EXPECT_EQ(names(d.StationList()), QStringList({"Main", "Lab"}));
    // The new last station is selected.
    EXPECT_EQ(d.controlText(IDC_STATION), QString("Lab"));
    EXPECT_EQ(d.comboSelection(IDC_STATION), 1);

    // Typing in the station field leaves no selection: Delete does nothing, and the
    // final index is -1.
    auto* combo = static_cast<QComboBox*>(d.control(IDC_STATION));
    // Real key events to the combo's inner editor, so the dialog reacts as it does to a user's
    // typing.
    QTest::keyClicks(combo->lineEdit(), "x");
    EXPECT_EQ(d.comboSelection(IDC_STATION), -1);
    d.setControlText(IDC_STATUS, "");
    d.sendCommand(IDC_DELETE_STATION);
    EXPECT_EQ(names(d.StationList()), QStringList({"Main", "Lab"}));
    EXPECT_EQ(d.controlText(IDC_STATUS), QString());
    d.sendCommand(IDOK);
    // OK is accepted without a selection, so a caller of SelectionIndex() must be ready for -1.
    EXPECT_EQ(d.SelectionIndex(), -1);
    EXPECT_EQ(d.result(), int(IDOK));
}

TEST_F(RemoteNodeTest, TheMainDialogTakesTheListOnlyOnSave)
{
    const QString stored = "|Main,10.0.0.5,ARCHIVE,104|Lab,10.0.0.9,LABSCP,11112|Third,10.0.0.3,T3,105|";
    // Stored before the main dialog opens, which then shows these three stations.
    ASSERT_TRUE(WriteRegistryString(stored, "Software\\Norvane\\Halden", "SCPList"));
    openMain();
    // The handler has to be registered before IDC_CONFIG is sent, because the station dialog is
    // opened by that command.
    onNextModal<CRemoteNode>([](CRemoteNode& d) {
        type(d, "New", "10.0.0.20", "NEWSCP", "104");
        // Save changes the station dialog's own list; the Cancel that follows drops it, so the
        // registry text and the main dialog's three entries stay as they were.
        d.sendCommand(IDC_SAVE_STATION);
        d.sendCommand(IDCANCEL);
    });
    dialog->sendCommand(IDC_CONFIG);
    EXPECT_EQ(scpList(), stored);
    EXPECT_EQ(dialog->comboCount(IDC_STATION), 3);

    // Here nothing is edited, just another station chosen: OK carries index 2 back, and the stored
    // text stays the same.
    onNextModal<CRemoteNode>([](CRemoteNode& d) {
        EXPECT_EQ(d.controlText(IDC_STATION), QString("Main"));  // the main dialog's selection
        d.setComboSelection(IDC_STATION, 2);
        d.sendCommand(IDOK);
    });
    dialog->sendCommand(IDC_CONFIG);
    EXPECT_EQ(dialog->controlText(IDC_STATION), QString("Third"));  // the choice the combo is filled with
    EXPECT_EQ(scpList(), stored);
}

class StationTestButton : public RemoteNodeTest {
protected:
    // Tests typed values that were never saved, starting from an empty list, and returns the
    // status line. A blank result means that no verdict was given, as when the input is refused.
    QString testStation(const QString& address, int port, const QString& ae)
    {
        CRemoteNode d({}, 0, "FETCHWELL");
        d.setControlText(IDC_STATION, "Archive");
        d.setControlText(IDC_IP_ADDRESS, address);
        d.setControlText(IDC_AE_TITLE, ae);
        d.setControlText(IDC_PORT, QString::number(port));
        d.sendCommand(IDC_TEST_STATION);
        EXPECT_TRUE(d.StationList().empty());  // a test stores nothing
        return d.controlText(IDC_STATUS);
    }

    testsupport::PeerProcess peer;
};

TEST_F(StationTestButton, ActiveAndInactiveStations)
{
    ASSERT_TRUE(testsupport::startStorescp(peer, testsupport::sandboxDir() + "/store"));
    EXPECT_EQ(testStation("127.0.0.1", peer.port(), "ANY_SCP"), QString("Archive is active."));
    peer.stop();
    // Same port with the process gone: the connection itself fails. This relies on the peer still
    // reporting its port after stop().
    EXPECT_EQ(testStation("127.0.0.1", peer.port(), "ANY_SCP"), QString("Archive is inactive."));

    ASSERT_TRUE(testsupport::startDcmqrscp(peer, testsupport::sandboxDir() + "/archive", "ARCHIVE"));
    EXPECT_EQ(testStation("127.0.0.1", peer.port(), "ARCHIVE"), QString("Archive is active."));
    EXPECT_EQ(testStation("127.0.0.1", peer.port(), " ARCHIVE  "), QString("Archive is active."));  // as DICOM reads it
    // The peer is running here, so inactive comes from its refusal of an unknown called title, not
    // from a dead port.
    EXPECT_EQ(testStation("127.0.0.1", peer.port(), "NOT_KNOWN"), QString("Archive is inactive."));
    // The program's own receiver: RetrieveDialogTest.
}

TEST_F(StationTestButton, InvalidAeTitlesAreRefusedWithoutAConnection)
{
    QTcpServer listener;
    // Port 0 lets the system pick a free one. The address is reachable, so a missing connection
    // can be put down to the title check.
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    // The first title is too long; the second has 10 characters and fails for its backslash alone.
    for (const char* ae : {"SEVENTEEN_CHARSAE", "BACK\\SLASH"}) {
        boxes.clear();
        EXPECT_EQ(testStation("127.0.0.1", listener.serverPort(), ae), QString()) << ae;
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.boxes()[0].text,
                  QString("The AE title must have 1 to 16 ASCII characters, without backslash or control characters."));
    }
    // The listener stays open through both titles, so one wait covers them and gives a late
    // connection 300 ms to arrive.
    EXPECT_FALSE(listener.waitForNewConnection(300));
}

}  // namespace

}  // namespace fetchwell
