// The Options dialog: its refusals, the transfer-syntax flags written only when the
// dialog is accepted, the address list, the date formats and the pickers' format,
// the image-root question and Browse (the copy into a running receiver:
// RetrieveDialogTest).

#include "DialogFixture.h"
#include "ShownOptions.h"

#include "common/app/RegistryHelpers.h"
#include "fetchwell/dialogs/Options.h"
#include "fetchwell/settings/WorkstationImageRoot.h"

#include <QComboBox>

#include <clocale>

using common::ReadRegistryString;

namespace fetchwell {

namespace {

// Drives the Options dialog through its control IDs, the way a user fills it in and presses OK or
// Browse, and checks what it refuses, returns and stores. values() supplies input that OK accepts
// without a question, so a test changes one field and what follows comes from that field. Answers
// of the fixture's boxes and picker are planned before the command that asks. Accepted results are
// read from Values(), while flagsWritten() looks in the registry to tell a refusal from a save.
class OptionsTest : public DialogFixture {
protected:
    // The C locale belongs to the whole process, so a test that leaves it at de_DE would change
    // the tests after it. gtest runs TearDown even when an ASSERT ended the test early.
    void TearDown() override
    {
        std::setlocale(LC_ALL, "C");
        DialogFixture::TearDown();
    }

    OptionsValues values() const
    {
        // The root folder equals the workstation's, because a different one brings up a question
        // on OK. The address is the second of the list, so that finding it can't be mistaken for a
        // fallback to the first entry.
        OptionsValues v;
        v.dateFormat = "mm/dd/yyyy";
        v.rootFolder = GetWorkstationImageRoot();
        v.port = 104;
        v.localAe = "CALLING_AE";
        v.localAddresses = {"192.168.1.20", "10.0.0.7"};
        v.ipAddress = "10.0.0.7";
        return v;
    }

    static bool flagsWritten()
    {
        // A read result of 0 means the value exists; whether it holds "0" or "1" doesn't matter.
        // The check tells something only while no earlier save has left the value behind.
        QString value;
        return ReadRegistryString("JPEGLossless", value, "Software\\Norvane\\Fetchwell") == 0;
    }
};

// Each bad field gets a dialog of its own. The transfer-syntax part then goes from refusal to
// acceptance in one dialog, so a refused OK must leave it usable.
TEST_F(OptionsTest, RefusalsKeepTheDialogOpenAndWriteNothing)
{
    struct Case {
        int field;
        const char* text;
        const char* message;
    };
    // 0 and 70000 miss the port range on either side. SEVENTEEN_CHARSAE has 17 characters, one
    // over the limit, while c3 89 is a single accented letter in UTF-8: that title has 5
    // characters and fails only for not being ASCII. "images" isn't empty, but it is a relative
    // path.
    const Case cases[] = {
        {IDC_RECEIVE_PORT, "0", "The port must be a number from 1 to 65535."},
        {IDC_RECEIVE_PORT, "70000", "The port must be a number from 1 to 65535."},
        {IDC_RECEIVE_PORT, "104x", "The port must be a number from 1 to 65535."},
        {IDC_RECEIVE_PORT, "1.040", "The port must be a number from 1 to 65535."},
        {IDC_LOCAL_AE, "", "The AE title must have 1 to 16 ASCII characters, without backslash or control characters."},
        {IDC_LOCAL_AE, "SEVENTEEN_CHARSAE",
         "The AE title must have 1 to 16 ASCII characters, without backslash or control characters."},
        {IDC_LOCAL_AE, "CALL\xc3\x89",
         "The AE title must have 1 to 16 ASCII characters, without backslash or control characters."},
        {IDC_ROOT_FOLDER, "", "Please choose an Image Root folder."},
        {IDC_ROOT_FOLDER, "images", "Please choose an Image Root folder."},
    };
    for (const Case& c : cases) {
        COptions d(values());
        d.show();
        d.setControlText(c.field, QString::fromUtf8(c.text));
        boxes.clear();
        d.sendCommand(IDOK);
        ASSERT_EQ(boxes.count(), 1) << c.text;
        EXPECT_EQ(boxes.boxes()[0].text, QString(c.message));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), d.control(c.field)) << c.text;
        EXPECT_FALSE(flagsWritten());
    }

    // No transfer syntax: message 20053, nothing written.
    COptions d(values());
    for (const int box : {IDC_JPEG_LOSSLESS, IDC_EXPLICIT_VR, IDC_IMPLICIT_VR})
        d.setCheck(box, false);
    boxes.clear();
    d.sendCommand(IDOK);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text,
              QString("Please select at least one transfer syntax used to receive dataset from server."));
    EXPECT_EQ(boxes.boxes()[0].caption, QString("Information"));
    EXPECT_EQ(boxes.boxes()[0].flags, unsigned(platform::kMbOk));
    EXPECT_FALSE(flagsWritten());

    // Accepted: the flags are written, as "0"/"1".
    d.setCheck(IDC_IMPLICIT_VR, true);
    d.sendCommand(IDOK);
    EXPECT_EQ(d.result(), int(IDOK));
    QString implicit;
    EXPECT_EQ(ReadRegistryString("LittleEndianImplicit", implicit, "Software\\Norvane\\Fetchwell"), 0);
    EXPECT_EQ(implicit, QString("1"));
    EXPECT_EQ(d.Values().flags.implicitLittleEndian, 1);
    EXPECT_EQ(d.Values().flags.jpegLossless, 0);
}

// A typed port is a whole number in every locale: no group or decimal separator of
// the user's notation makes "1.040" a port.
TEST_F(OptionsTest, ATypedPortIsAWholeNumberInEveryLocale)
{
    struct Case {
        const char* typed;
        int port;  // 0: refused
    };
    // 1.040 is 1040 with a German group separator and 1,040 the same in English notation, so a
    // locale-aware parser would take each in its own locale. Blanks around the number and a plus
    // sign are accepted.
    const Case cases[] = {{"11112", 11112}, {" +104 ", 104}, {"1.040", 0}, {"1,040", 0}, {"104.0", 0}, {"1e3", 0}};
    for (const char* name : {"C", "de_DE.UTF-8", "en_US.UTF-8"}) {
        testsupport::UserLocaleScope locale(name);
        ASSERT_TRUE(locale.active()) << name << " is needed";
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << name << ": \"" << c.typed << '"');
            COptions d(values());
            d.show();
            d.setControlText(IDC_RECEIVE_PORT, QString::fromLatin1(c.typed));
            boxes.clear();
            d.sendCommand(IDOK);
            if (c.port == 0) {
                ASSERT_EQ(boxes.count(), 1);
                EXPECT_EQ(boxes.boxes()[0].text, QString("The port must be a number from 1 to 65535."));
                EXPECT_TRUE(d.isVisible());
            } else {
                EXPECT_EQ(boxes.count(), 0);
                EXPECT_EQ(d.result(), int(IDOK));
                EXPECT_EQ(d.Values().port, c.port);
            }
        }
    }
}

TEST_F(OptionsTest, LocalAddresses)
{
    struct Case {
        QStringList addresses;
        QString stored;
        int selected;
        QString taken;
    };
    const Case cases[] = {
        {{}, "10.0.0.7", -1, ""},
        {{"192.168.1.20"}, "10.0.0.7", 0, "192.168.1.20"},
        {{"192.168.1.20", "10.0.0.7"}, "10.0.0.7", 1, "10.0.0.7"},
    };
    for (const Case& c : cases) {
        OptionsValues v = values();
        v.localAddresses = c.addresses;
        v.ipAddress = c.stored;
        COptions d(v);
        EXPECT_EQ(d.comboCount(IDC_IP_ADDRESS_COMBO), c.addresses.size());
        EXPECT_EQ(d.comboSelection(IDC_IP_ADDRESS_COMBO), c.selected);
        d.sendCommand(IDOK);
        EXPECT_EQ(d.result(), int(IDOK));
        EXPECT_EQ(d.Values().ipAddress, c.taken);
    }
}

TEST_F(OptionsTest, DateFormatEntriesAndWhatASaveChanges)
{
    struct Case {
        const char* locale;
        int entries;
        const char* first;
    };
    // The entries follow the C locale, which is therefore set before the dialog is built: 5
    // formats for en_US, 6 for de_DE.
    const Case cases[] = {{"en_US.utf8", 5, "mm/dd/yyyy"}, {"de_DE.utf8", 6, "dd.mm.yyyy"}};
    for (const Case& c : cases) {
        ASSERT_NE(std::setlocale(LC_ALL, c.locale), nullptr);
        OptionsValues v = values();
        v.dateFormat = "no such format";
        COptions d(v);
        EXPECT_EQ(d.comboCount(IDC_DATE_FORMAT), c.entries) << c.locale;
        EXPECT_EQ(d.comboItemText(IDC_DATE_FORMAT, 0), QString(c.first));
        // A stored format that matches no entry: entry 0, which becomes the format.
        EXPECT_EQ(d.comboSelection(IDC_DATE_FORMAT), 0);
        // Read without an OK: the fallback is in Values() as soon as the dialog is built.
        EXPECT_EQ(d.Values().dateFormat, QString(c.first));
    }

    addresses = {"10.0.0.7"};
    openMain();
    // Registered before IDC_OPTIONS is sent, because that command runs the dialog modally and
    // needs the handler to press OK.
    onNextModal<COptions>([](COptions& d) {
        d.setComboSelection(IDC_DATE_FORMAT, d.comboFindPrefix(IDC_DATE_FORMAT, "yyyy/mm/dd"));
        d.setControlText(IDC_LOCAL_AE, " NEW_AE ");  // saved as DICOM reads it
        d.sendCommand(IDOK);
    });
    dialog->sendCommand(IDC_OPTIONS);
    // Qt writes months as MM and minutes as mm, so yyyy/mm/dd has to become yyyy/MM/dd for the
    // pickers.
    EXPECT_EQ(dialog->pickerFormat(IDC_FROM_DATE), QString("yyyy/MM/dd"));
    EXPECT_EQ(dialog->pickerFormat(IDC_TO_DATE), QString("yyyy/MM/dd"));
    const ShownOptions shown = ShowOptions(*dialog);
    EXPECT_EQ(shown.dateFormat, QString("yyyy/mm/dd"));
    EXPECT_EQ(shown.address, QString("10.0.0.7"));
    EXPECT_EQ(shown.localAe, QString("NEW_AE"));
}

TEST_F(OptionsTest, AnotherImageRootIsQuestioned)
{
    COptions d(values());
    // The slash still names the same folder, but the text differs, and that is enough to raise the
    // question.
    d.setControlText(IDC_ROOT_FOLDER, GetWorkstationImageRoot() + "/");
    boxes.planAnswer(platform::kIdNo);
    d.sendCommand(IDOK);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QString("Image Root Folder selected is not same as Halden WorkStation Image Root. "
                                             "Retrieved dataset will not appear in Halden Patient List. Do you want to "
                                             "proceed? "));
    EXPECT_EQ(boxes.boxes()[0].caption, QString("Warning"));
    // kMbDefButton2 puts the default on No, so a bare Enter doesn't proceed.
    EXPECT_EQ(boxes.boxes()[0].flags, unsigned(platform::kMbYesNo | platform::kMbIconQuestion | platform::kMbDefButton2));
    EXPECT_NE(d.result(), int(IDOK));
    EXPECT_FALSE(flagsWritten());
    boxes.planAnswer(platform::kIdYes);
    d.sendCommand(IDOK);
    EXPECT_EQ(d.result(), int(IDOK));
    EXPECT_EQ(d.Values().rootFolder, GetWorkstationImageRoot() + "/");
}

TEST_F(OptionsTest, BrowseStartsAtTheNearestFolderThatExists)
{
    const QString existing = testsupport::sandboxDir() + "/images";
    QDir().mkpath(existing);
    COptions d(values());
    // Two levels are missing, so the start folder is found only by climbing twice.
    d.setControlText(IDC_ROOT_FOLDER, existing + "/missing/deeper");
    // One choice for two Browse commands: the first uses it up, and the second, with none planned,
    // counts as cancelled.
    picker.planChoice(existing);
    d.sendCommand(IDC_BROWSE);
    d.setControlText(IDC_ROOT_FOLDER, "");
    d.sendCommand(IDC_BROWSE);  // cancelled: the edit stays
    ASSERT_EQ(picker.requests().size(), 2u);
    EXPECT_EQ(picker.requests()[0].start, existing);
    EXPECT_EQ(picker.requests()[0].title, QString("Browse to the Image Root folder"));
    EXPECT_EQ(picker.requests()[1].start, QString());
    EXPECT_EQ(d.controlText(IDC_ROOT_FOLDER), QString());
    picker.planChoice(existing);
    d.sendCommand(IDC_BROWSE);
    EXPECT_EQ(d.controlText(IDC_ROOT_FOLDER), existing);
}

}  // namespace

}  // namespace fetchwell
