# Bundles the share helper into ORDANIX_SHARE_BUNDLE (its full path), one
# file that plain Node 18 or later runs without node_modules: the target
# ordanix_share_bundle, part of ALL. Include it with ORDANIX_SHARE_BUNDLE
# set. Needs node and npm on PATH: bundle.sh installs the helper's packages
# (npm ci) into share/helper/node_modules when they are missing.
# The target carries the path as its property ORDANIX_SHARE_BUNDLE, for
# directories that do not see the variable (the tests).
if(NOT ORDANIX_SHARE_BUNDLE)
    message(FATAL_ERROR "Set ORDANIX_SHARE_BUNDLE to the bundle's full path before including Bundle.cmake")
endif()

set(ORDANIX_SHARE_HELPER_DIR "${CMAKE_CURRENT_LIST_DIR}")
file(GLOB ORDANIX_SHARE_HELPER_SOURCES CONFIGURE_DEPENDS "${ORDANIX_SHARE_HELPER_DIR}/*.mjs")
add_custom_command(
    OUTPUT "${ORDANIX_SHARE_BUNDLE}"
    COMMAND "${ORDANIX_SHARE_HELPER_DIR}/bundle.sh" "${ORDANIX_SHARE_BUNDLE}"
    DEPENDS ${ORDANIX_SHARE_HELPER_SOURCES}
            "${ORDANIX_SHARE_HELPER_DIR}/package-lock.json"
            "${ORDANIX_SHARE_HELPER_DIR}/bundle.sh"
    COMMENT "Bundling the share helper into ${ORDANIX_SHARE_BUNDLE}"
    VERBATIM)
add_custom_target(ordanix_share_bundle ALL DEPENDS "${ORDANIX_SHARE_BUNDLE}")
set_target_properties(ordanix_share_bundle PROPERTIES ORDANIX_SHARE_BUNDLE "${ORDANIX_SHARE_BUNDLE}")
