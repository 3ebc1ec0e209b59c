# SPDX-License-Identifier: MIT
# Fails when a translation has unfinished entries, the sources' texts as
# they are now included: lupdate refreshes a copy of each .ts from the
# sources, so a new text that nobody translated counts too.
# cmake -DLUPDATE=... -DSOURCE_DIR=... -DWORK_DIR=... -P CheckTranslations.cmake
file(GLOB translations ${SOURCE_DIR}/translations/*.ts)
if(NOT translations)
  message(FATAL_ERROR "no translations in ${SOURCE_DIR}/translations")
endif()
file(MAKE_DIRECTORY ${WORK_DIR})
set(failed FALSE)
foreach(ts IN LISTS translations)
  get_filename_component(name ${ts} NAME)
  set(copy ${WORK_DIR}/${name})
  file(COPY_FILE ${ts} ${copy})
  execute_process(COMMAND ${LUPDATE} -silent -no-obsolete -locations none -I ${SOURCE_DIR}/src
                          ${SOURCE_DIR}/src/ui ${SOURCE_DIR}/src/evaluation -ts ${copy}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${name}")
  endif()
  file(STRINGS ${copy} unfinished REGEX "type=\"unfinished\"")
  list(LENGTH unfinished count)
  if(count GREATER 0)
    message(SEND_ERROR "${name}: ${count} untranslated texts; run lupdate (docs/ARCHITECTURE.md) and translate them")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "translations incomplete")
endif()
