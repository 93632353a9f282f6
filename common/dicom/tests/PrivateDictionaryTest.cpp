// The private dictionary: entries in DCMTK's dictionary and an implicit-VR file read
// back with their VRs, also where the file carries private creators.

#include "common/dicom/PrivateDictionary.h"
#include "testsupport/TestSupport.h"

#include <QFile>

#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcdicent.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include <gtest/gtest.h>

using common::PrivateTagRow;
using common::PrivateTagRows;
using common::RegisterPrivateTags;

namespace {

// For dictionary entries vm is the declared multiplicity, for a file that was read it is the
// number of values actually present.
struct Expected {
    DcmTagKey tag;
    DcmEVR vr;
    unsigned long vm;
};

// Walks the whole dictionary because a lookup returns a single match and could not reveal a
// duplicate. It takes the write lock, so the caller must not hold the read lock, or the thread
// would wait for itself.
int entriesFor(const DcmTagKey& tag)
{
    int count = 0;
    DcmDataDictionary& dictionary = dcmDataDict.wrlock();
    for (auto it = dictionary.normalBegin(); it != dictionary.normalEnd(); ++it) {
        const DcmDictEntry* entry = *it;
        // DCMTK's own dictionary knows other makers' elements at the same numbers
        // under their private creators; ours are the ones without a creator.
        if (entry->getGroup() == tag.getGroup() && entry->getElement() == tag.getElement() &&
            entry->getPrivateCreator() == nullptr)
            ++count;
    }
    dcmDataDict.wrunlock();
    return count;
}

// Writes a text dump and has dump2dcm turn it into implicit little endian (+ti). That syntax
// stores no VRs, so a reader has to take them from its dictionary. Groups 0019 and 0021 reserve
// their block 10 with a private creator, while 0009 and 0071 have none.
QString makeImplicitFile()
{
    const QString dir = testsupport::sandboxDir();
    QFile dump(dir + "/private.dump");
    dump.open(QIODevice::WriteOnly);
    dump.write("(0008,0016) UI =CTImageStorage\n"
               "(0008,0018) UI [1.2.3.4]\n"
               "(0009,1004) SH [abc]\n"
               "(0019,0010) LO [SCANNER CT]\n"
               "(0019,1010) DS [1.5]\n"
               "(0019,1031) IS [1\\2\\3\\4]\n"
               "(0021,0010) LO [SCANNER RECON]\n"
               "(0021,1012) DS [1\\2\\3]\n"
               "(0071,1027) OB 01\\02\\03\\04\n");
    // The dump must be closed, and so flushed, before the other program opens it.
    dump.close();
    const QString file = dir + "/private.dcm";
    EXPECT_EQ(testsupport::runProgram("dump2dcm", {"-q", "+ti", dump.fileName(), file}), 0);
    return file;
}

}  // namespace

TEST(PrivateDictionary, RegisteringTwiceLeavesOneEntryPerRowWithItsVrAndVm)
{
    RegisterPrivateTags();
    RegisterPrivateTags();
    const Expected samples[] = {
        {DcmTagKey(0x0009, 0x0101), EVR_IS, 1},
        {DcmTagKey(0x0021, 0x1012), EVR_DS, 25},
        {DcmTagKey(0x0019, 0x1031), EVR_IS, 4},
        {DcmTagKey(0x0071, 0x1027), EVR_OB, 1},
    };
    const DcmDataDictionary& dictionary = dcmDataDict.rdlock();
    for (const Expected& e : samples) {
        // The null creator asks for the entry that belongs to no private creator, the form in
        // which these rows are registered.
        const DcmDictEntry* entry = dictionary.findEntry(e.tag, nullptr);
        ASSERT_NE(entry, nullptr) << e.tag.toString();
        EXPECT_EQ(entry->getEVR(), e.vr) << e.tag.toString();
        // Equal minimum and maximum mean a fixed multiplicity, e.g. exactly 25 values for
        // (0021,1012).
        EXPECT_EQ(entry->getVMMin(), static_cast<int>(e.vm));
        EXPECT_EQ(entry->getVMMax(), static_cast<int>(e.vm));
    }
    // The lock is released before entriesFor runs, since that function takes the write lock.
    dcmDataDict.rdunlock();
    ASSERT_EQ(PrivateTagRows().size(), 57u);
    for (const PrivateTagRow& row : PrivateTagRows())
        EXPECT_EQ(entriesFor(DcmTagKey(row.group, row.element)), 1) << row.group << "," << row.element;
}

TEST(PrivateDictionary, ImplicitFileWithPrivateCreatorsReadsWithTheRowVrs)
{
    const QString file = makeImplicitFile();
    // Registration has to come before loadFile, because the VR of an implicit element is chosen
    // while the file is parsed.
    RegisterPrivateTags();
    DcmFileFormat format;
    ASSERT_TRUE(format.loadFile(file.toUtf8().constData()).good());
    DcmDataset* dataset = format.getDataset();
    // (0021,1012) has three values here although its row declares 25: the count comes from the
    // file, the VR from the dictionary. The elements in groups 0019 and 0021 must get the row's VR
    // despite the creators in the file.
    const Expected read[] = {
        {DcmTagKey(0x0009, 0x1004), EVR_SH, 1},
        {DcmTagKey(0x0019, 0x1010), EVR_DS, 1},
        {DcmTagKey(0x0019, 0x1031), EVR_IS, 4},
        {DcmTagKey(0x0021, 0x1012), EVR_DS, 3},
        {DcmTagKey(0x0071, 0x1027), EVR_OB, 1},
    };
    for (const Expected& e : read) {
        DcmElement* element = nullptr;
        ASSERT_TRUE(dataset->findAndGetElement(e.tag, element).good()) << e.tag.toString();
        EXPECT_EQ(element->getVR(), e.vr) << e.tag.toString();
        EXPECT_EQ(element->getVM(), e.vm) << e.tag.toString();
    }
    // DS holds the number as text, so reading it as a double shows that the value came through as
    // well as the VR.
    Float64 value = 0;
    EXPECT_TRUE(dataset->findAndGetFloat64(DcmTagKey(0x0019, 0x1010), value).good());
    EXPECT_DOUBLE_EQ(value, 1.5);
}
