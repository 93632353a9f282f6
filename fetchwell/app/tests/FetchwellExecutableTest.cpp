// The fetchwell executable starts, ends, and exports the four helpers by name.
//
// A position-independent executable cannot be opened with dlopen here, so the test
// reads the defined symbols of the file's dynamic symbol table (.dynsym) itself.

#include "testsupport/TestSupport.h"
#include "testsupport/widgets/ClosingModalWindows.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <elf.h>
#include <set>
#include <string>

namespace {

template <typename T>
bool readAt(const QByteArray& file, quint64 offset, T& out)
{
    if (offset + sizeof(T) > static_cast<quint64>(file.size()))
        return false;
    std::memcpy(&out, file.constData() + offset, sizeof(T));
    return true;
}

// Names of the symbols that .dynsym defines (not those it only imports).
std::set<std::string> definedDynamicSymbols(const QByteArray& file)
{
    std::set<std::string> names;
    Elf64_Ehdr header{};
    if (!readAt(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section{}, strings{};
        if (!readAt(file, header.e_shoff + i * sizeof(Elf64_Shdr), section) || section.sh_type != SHT_DYNSYM ||
            !readAt(file, header.e_shoff + section.sh_link * sizeof(Elf64_Shdr), strings))
            continue;
        for (quint64 at = section.sh_offset; at + sizeof(Elf64_Sym) <= section.sh_offset + section.sh_size;
             at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol{};
            if (!readAt(file, at, symbol) || symbol.st_shndx == SHN_UNDEF || symbol.st_name >= strings.sh_size)
                continue;
            names.insert(file.constData() + strings.sh_offset + symbol.st_name);
        }
    }
    return names;
}

}  // namespace

TEST(FetchwellExecutable, ExportsTheFourHelpersByName)
{
    QFile executable(FETCHWELL_EXECUTABLE);
    ASSERT_TRUE(executable.open(QIODevice::ReadOnly));
    const std::set<std::string> symbols = definedDynamicSymbols(executable.readAll());
    for (const char* name : {"DoesFileExist", "DoEvents", "GetHresultString", "ReportException"})
        EXPECT_EQ(symbols.count(name), 1u) << name;
    EXPECT_EQ(symbols.count("main"), 0u);  // nothing else of the program is exported
}

TEST(FetchwellExecutable, StartsShowsItsDialogAndEnds)
{
    const QString home = testsupport::sandboxDir() + "/home";
    qputenv("HOME", home.toUtf8());
    const testsupport::ClosingModalWindows closer{300};
    QByteArray output;
    EXPECT_EQ(testsupport::runProgram(FETCHWELL_EXECUTABLE, {}, 30000, &output), 0) << output.toStdString();
    // The dialog ran: it made its log folder and wrote its settings when it closed.
    EXPECT_TRUE(QFileInfo(home + "/Halden/Logs").isDir());
    QFile store(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Norvane/registry.reg");
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_TRUE(store.readAll().contains("\"RecievePort\"=dword:00000068"));
}
