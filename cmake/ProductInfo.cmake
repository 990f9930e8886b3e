# The product's version, publisher, copyright and address, each written in
# one place: the version in the project() line, the copyright line in
# LICENSE, the address below. The version resource and the installer take
# them from here.

file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE OSTREL_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT OSTREL_COPYRIGHT MATCHES "^Copyright \\(c\\) [0-9]+ (.+)$")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) <year> <holder>\"")
endif()
set(OSTREL_PUBLISHER ${CMAKE_MATCH_1})

# The project's address on the web, where users report problems; the
# uninstall entry's HelpLink. Empty while the project has none: nothing
# then names one.
set(OSTREL_PROJECT_ADDRESS "")

configure_file(${CMAKE_SOURCE_DIR}/resources/ProductInfo.h.in
  ${CMAKE_BINARY_DIR}/generated/ProductInfo.h @ONLY)

# The target's resource script includes ProductInfo.h.
function(ostrel_product_info target)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()

