# Finds VolPack, the shear-warp volume renderer (Debian: libvolpack1-dev).
# Defines VolPack_FOUND and the imported target VolPack::VolPack (with its header
# folder and the maths library it needs).
find_path(VolPack_INCLUDE_DIR volpack.h)
find_library(VolPack_LIBRARY volpack)
find_library(VolPack_MATH_LIBRARY m)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(VolPack REQUIRED_VARS VolPack_LIBRARY VolPack_INCLUDE_DIR VolPack_MATH_LIBRARY)

if(VolPack_FOUND AND NOT TARGET VolPack::VolPack)
  add_library(VolPack::VolPack UNKNOWN IMPORTED)
  set_target_properties(VolPack::VolPack PROPERTIES
    IMPORTED_LOCATION "${VolPack_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${VolPack_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${VolPack_MATH_LIBRARY}")
endif()
mark_as_advanced(VolPack_INCLUDE_DIR VolPack_LIBRARY VolPack_MATH_LIBRARY)
