# Offers the built program and updater in the portal's download area with
# their signatures: OUT_DIR/z1000/<name>.ex_ (compressed with mscompress) and
# <name>.sig, the Ed25519 signature of the expanded file made with KEY; and
# signs the version list: download.ver.sig, over download.ver's exact bytes.
cmake_minimum_required(VERSION 3.25)

set(folder ${OUT_DIR}/z1000)
file(MAKE_DIRECTORY ${folder})
foreach(program riredizuvoro update)
  set(src ${INSTALL_DIR}/${program})
  if(NOT EXISTS ${src})
    continue()
  endif()
  set(sig ${folder}/${program}.sig)
  if(EXISTS ${sig} AND NOT ${src} IS_NEWER_THAN ${sig} AND NOT ${KEY} IS_NEWER_THAN ${sig})
    continue()
  endif()
  execute_process(COMMAND ${OPENSSL} pkeyutl -sign -rawin -inkey ${KEY} -in ${src} -out ${sig}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "openssl could not sign ${src}")
  endif()
  set(scratch ${OUT_DIR}/.sign-scratch)
  file(MAKE_DIRECTORY ${scratch})
  file(COPY_FILE ${src} ${scratch}/${program})
  execute_process(COMMAND ${MSCOMPRESS} ${program} WORKING_DIRECTORY ${scratch} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "mscompress failed on ${src}")
  endif()
  file(RENAME ${scratch}/${program}_ ${folder}/${program}.ex_)
  file(REMOVE_RECURSE ${scratch})
endforeach()

# The list names the versions the program itself carries, so it offers nothing
# newer and needs no digests; signed, the program reads it as the portal's own.
set(list ${folder}/download.ver)
set(list_sig ${folder}/download.ver.sig)
if(EXISTS ${list} AND (NOT EXISTS ${list_sig} OR ${list} IS_NEWER_THAN ${list_sig} OR ${KEY} IS_NEWER_THAN ${list_sig}))
  execute_process(COMMAND ${OPENSSL} pkeyutl -sign -rawin -inkey ${KEY} -in ${list} -out ${list_sig}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "openssl could not sign ${list}")
  endif()
endif()
