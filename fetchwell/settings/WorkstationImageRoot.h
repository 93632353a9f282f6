#pragma once
// The image root of the maker's workstation software: the default receive root, and
// the folder that the Options dialog compares the user's choice with.

#include <QString>

namespace fetchwell {

// "Image Root Folder" in the family key's "Defaults"; "~/ImageRoot" (the home folder's
// "ImageRoot") when it is missing or empty. Never written here.
QString GetWorkstationImageRoot();

}  // namespace fetchwell
