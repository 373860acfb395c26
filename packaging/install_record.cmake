# Run by cpack once the package's files are staged: writes the installer's
# record beside the program's shipped files.
file(GLOB orvo_staged_data LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/orvocad"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/share/orvocad")
foreach(folder ${orvo_staged_data})
    file(WRITE ${folder}/install.json
         "{\"kind\": \"per-machine\", \"folder\": \"${CPACK_PACKAGING_INSTALL_PREFIX}/share/orvocad\", \"version\": \"${CPACK_PACKAGE_VERSION}\"}\n")
endforeach()
