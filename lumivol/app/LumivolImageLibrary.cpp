// Writing out and loading the image library that the program carries.

#include "lumivol/app/LumivolApp.h"

#include "lumivol/app/LibraryFolder.h"
#include "lumivol/app/LumivolStrings.h"
#include "lumivol/app/ResourceFileWriter.h"
#include "lumivol/imaging/ImageLibrary.h"
#include "platform/MessageBoxService.h"
#include "platform/ResourceModule.h"

namespace lumivol {

namespace {

// The steps of one file, each with the text it shows when it fails. A file carried in
// the executable needs no locking, so the lock step's texts never show.
enum class Step { Find, Load, Size, Write, Use };

struct LibraryFile {
    const char* tag;
    int resource;
    const char* fileName;
    unsigned caption[5];  // by Step
};

const LibraryFile kInterface = {"IPL1", IDR_IMAGE_LIBRARY_INTERFACE, "ipl.dll",
                                {IDS_RESOURCE_FIND_CAPTION_PL1, IDS_RESOURCE_LOAD_CAPTION_PL1,
                                 IDS_RESOURCE_SIZE_CAPTION_PL1, IDS_RESOURCE_WRITE_CAPTION_PL1,
                                 IDS_RESOURCE_USE_CAPTION_PL1}};
const LibraryFile kKernels = {"IPL2", IDR_IMAGE_LIBRARY_KERNELS, "iplpx.dll",
                              {IDS_RESOURCE_FIND_CAPTION_PL2, IDS_RESOURCE_LOAD_CAPTION_PL2,
                               IDS_RESOURCE_SIZE_CAPTION_PL2, IDS_RESOURCE_WRITE_CAPTION_PL2,
                               IDS_RESOURCE_USE_CAPTION_PL2}};

const unsigned kStepText[5] = {IDS_RESOURCE_FIND_FAILED, IDS_RESOURCE_LOAD_FAILED, IDS_RESOURCE_SIZE_FAILED,
                               IDS_RESOURCE_WRITE_FAILED, IDS_RESOURCE_USE_FAILED};

QString stepFailed(const LibraryFile& file, Step step)
{
    const int index = static_cast<int>(step);
    platform::messageBoxes().show(platform::ResourceModule::loadString(kStepText[index]),
                                  platform::ResourceModule::loadString(file.caption[index]), platform::kMbOk);
    return QString();
}

// The file's carried bytes, or the step that failed.
bool findResource(const CLumivolApp::ResourceFinder& finder, const LibraryFile& file, BinaryResource& resource,
                  Step& failed)
{
    if (!finder(file.resource, "DLL", resource)) {
        failed = Step::Find;
        return false;
    }
    if (!resource.data) {
        failed = Step::Load;
        return false;
    }
    if (resource.size == 0) {
        failed = Step::Size;
        return false;
    }
    return true;
}

}  // namespace

void CLumivolApp::SetResourceFinder(ResourceFinder finder)
{
    m_findResource = finder ? std::move(finder) : ResourceFinder(FindBinaryResource);
}

QString CLumivolApp::ExtractLibraryResource(const QString& tag)
{
    const bool kernels = tag == QLatin1String(kKernels.tag);
    if (!kernels && tag != QLatin1String(kInterface.tag))
        return QString();
    const LibraryFile& file = kernels ? kKernels : kInterface;
    SharedModule& module = kernels ? IplpxModule : IplModule;

    BinaryResource resource;
    Step failed = Step::Find;
    if (!findResource(m_findResource, file, resource, failed))
        return stepFailed(file, failed);

    LibraryFolder folder;
    const QString path = folder.open() ? WriteResourceFile(folder, file.fileName, resource) : QString();
    if (path.isEmpty())
        return stepFailed(file, Step::Write);

    if (!module.load(path) || (!kernels && !ImageLibrary::Bind(module))) {
        module.free();
        ReleaseResourceFile(path);
        return stepFailed(file, Step::Use);
    }
    return path;
}

bool CLumivolApp::LoadImageLibrary()
{
    // The kernels first: the interface needs them by name and finds the loaded copy.
    IplpxPath = ExtractLibraryResource(kKernels.tag);
    if (IplpxPath.isEmpty())
        return false;
    IplPath = ExtractLibraryResource(kInterface.tag);
    return !IplPath.isEmpty();
}

}  // namespace lumivol
