# The pinyin readings table, generated at build time from the readings dictionary that Debian's
# golang-github-mozillazg-go-pinyin-dev ships (scripts/setup.sh installs it). Defines the static library
# pinyin_table_data; src/phraselist/portable/pinyin_table.cpp reads it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TAVOLIN_PINYIN_DICT "/usr/share/gocode/src/github.com/mozillazg/go-pinyin/pinyin_dict.go"
    CACHE FILEPATH "go-pinyin's pinyin_dict.go, the source of the pinyin table")
if(NOT EXISTS "${TAVOLIN_PINYIN_DICT}")
  message(FATAL_ERROR "${TAVOLIN_PINYIN_DICT} is missing: run scripts/setup.sh (it installs "
                      "golang-github-mozillazg-go-pinyin-dev) or set TAVOLIN_PINYIN_DICT")
endif()

get_filename_component(PINYIN_REPO_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(PINYIN_TABLE_SOURCE "${CMAKE_BINARY_DIR}/generated/pinyin_table_data.cpp")
add_custom_command(
  OUTPUT "${PINYIN_TABLE_SOURCE}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/generated"
  COMMAND Python3::Interpreter "${PINYIN_REPO_ROOT}/scripts/make_pinyin_table.py" "${TAVOLIN_PINYIN_DICT}"
          "${PINYIN_TABLE_SOURCE}"
  DEPENDS "${PINYIN_REPO_ROOT}/scripts/make_pinyin_table.py" "${TAVOLIN_PINYIN_DICT}"
  COMMENT "Generating the pinyin table from ${TAVOLIN_PINYIN_DICT}"
  VERBATIM)
add_library(pinyin_table_data STATIC "${PINYIN_TABLE_SOURCE}")
target_include_directories(pinyin_table_data PRIVATE "${PINYIN_REPO_ROOT}/src")
