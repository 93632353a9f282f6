/*
 * Turns string numbers into text, asking the resource module first and then a table of English
 * texts, so a language module may translate some strings and leave out others. Error boxes take
 * their text and caption through the same lookup. Several texts are formats, with printf
 * placeholders or, in 196, Qt's %1, so a translation has to keep the placeholders its caller fills
 * in.
 */
#include "lumivol/dialogs/DialogStrings.h"

#include "platform/MessageBoxService.h"
#include "platform/ResourceModule.h"

#include <map>

namespace lumivol {

namespace {

const std::map<unsigned, const char*>& englishTexts()
{
    // Built at the first call and kept for the program's life. The texts 118 to 123 must stay in
    // the order of the view directions, because the full-screen view's menu reaches them by adding
    // 0 to 5 to the first number.
    static const std::map<unsigned, const char*> texts = {
        {101, "&About Lumivol..."},
        {102, "VR Parameters for Type:  "},
        {103, "The CT Numbers must be within the range of CT Numbers contained in the dataset"},
        {104, "Error"},
        {105, "This will reset ALL VR parameters to their default values! Are you sure?"},
        {106, "WARNING!"},
        {108, "Lumivol Error"},
        {118, "AP"},
        {119, "PA"},
        {120, "LL"},
        {121, "RL"},
        {122, "Up"},
        {123, "Down"},
        {124, "Bone/Teeth"},
        {125, "Bone"},
        {126, "Skin"},
        {127, "Sinus/Bone"},
        {146, "TMJ"},
        {147, "Transparent Skin"},
        {148, "Not enough Memory to load the dataset"},
        {150, "Decoding Image Data..."},
        {157, "Lumivol Full Prismo Window          Current Zoomfactor=%2.1f"},
        {166, "Please Select Image Data Folder"},
        {167, "Image Data could not be loaded"},
        {168, "Error Loading Dataset"},
        {171, "Lumivol [%ld/%ld] %s"},
        {172, "There is not enough memory available to load a raw slice."},
        {173, "Error allocating memory"},
        {174, "This program will only run in 24-bit or 32-bit color depth"},
        {175, "Information"},
        {176, "There is not enough memory available to load an image."},
        {177, "Could not create the grayscale"},
        {178, "Error creating the grayscale"},
        {179, "W=%d, L=%d"},
        {180, "Mean=%d "},
        {181, "SD=%3.1f "},
        {182, "HU min=%d "},
        {183, "HU max=%d "},
        {184, "Area=%4.1f mm2 "},
        {186, "D=%3.1f mm"},
        {187, "3D Image Filtering not finished. Please try again"},
        {192, "AutoCalc Off"},
        {193, "Semi-AutoCalc"},
        {194, "AutoCalc"},
        {196, "The HU offset could not be saved in %1."},
    };
    return texts;
}

}  // namespace

QString dialogString(unsigned id)
{
    const QString loaded = platform::ResourceModule::loadString(id);
    // An empty text counts as missing, so a module cannot blank out a string: the English text
    // appears instead.
    if (!loaded.isEmpty())
        return loaded;
    const auto& texts = englishTexts();
    auto it = texts.find(id);
    // A number found in neither place, such as 107 without a module text, gives an empty string
    // and no error.
    return it == texts.end() ? QString() : QString::fromUtf8(it->second);
}

QString reduceImagesHint()
{
    // This text bypasses the lookup and stays English under a language module.
    return QStringLiteral("\n\nPlease reduce the number of images in the selected folder.");
}

void showDialogError(unsigned text, unsigned caption, const QString& extra)
{
    platform::messageBoxes().show(dialogString(text) + extra, dialogString(caption), platform::kMbOk);
}

}  // namespace lumivol
