# Builds the portal's download area from an installation folder:
#   OUT_DIR/z1000/lang/<name>.dl_ and <name>.ver   for INSTALL_DIR/*.dll
#   OUT_DIR/z1000/skin/<name>.dl_ and <name>.ver   for INSTALL_DIR/skin/*.dll
#   the same for PORTAL_ONLY_DIR/lang/*.dll and PORTAL_ONLY_DIR/skin/*.dll, the
#   packages only the portal offers
#   OUT_DIR/z1000/lang|skin/<name>.bmp            each package's preview picture
#                                                 (bitmap 1000), for the galleries
#   OUT_DIR/z1000/riredizuvoro.ex_, update.ex_     when those programs exist
#   OUT_DIR/z1000/download.ver                     program and updater versions
# Compressed files are made with mscompress and remade only when their source
# is newer. A version file holds the package's own version string (language
# string 1000, skin string 9999), so that an installation with the same
# package never downloads it again.
cmake_minimum_required(VERSION 3.25)

set(folder ${OUT_DIR}/z1000)
set(scratch ${OUT_DIR}/.scratch)
file(MAKE_DIRECTORY ${folder}/lang ${folder}/skin ${scratch})

# mscompress writes NAME_ beside NAME; the download area names it with the last
# character replaced instead (en.dll -> en.dl_).
function(compress src dst)
  if(EXISTS ${dst} AND NOT ${src} IS_NEWER_THAN ${dst})
    return()
  endif()
  get_filename_component(name ${src} NAME)
  file(COPY_FILE ${src} ${scratch}/${name})
  # mscompress refuses to overwrite: a file left by an interrupted build would stop every later one.
  file(REMOVE ${scratch}/${name}_)
  execute_process(COMMAND ${MSCOMPRESS} ${name} WORKING_DIRECTORY ${scratch} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${scratch}/${name}_)
    message(FATAL_ERROR "mscompress failed on ${src}")
  endif()
  file(RENAME ${scratch}/${name}_ ${dst})
  file(REMOVE ${scratch}/${name})
endfunction()

# Reads string number ID of a resource-only PE file through wrestool: string
# tables are stored in blocks of 16 counted UTF-16 strings, block ID/16 + 1.
function(package_string file id out)
  set(${out} "0" PARENT_SCOPE)
  if(NOT WRESTOOL)
    return()
  endif()
  math(EXPR block "${id} / 16 + 1")
  math(EXPR index "${id} % 16")
  set(raw ${scratch}/strings.bin)
  file(REMOVE ${raw})
  execute_process(COMMAND ${WRESTOOL} -x --raw --type=6 --name=${block} -o ${raw} ${file}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${raw})
    return()
  endif()
  file(READ ${raw} hex HEX)
  string(LENGTH "${hex}" hexlen)
  set(pos 0)
  foreach(i RANGE 0 15)
    math(EXPR need "${pos} + 4")
    if(need GREATER hexlen)
      return()
    endif()
    string(SUBSTRING "${hex}" ${pos} 2 lo)
    math(EXPR lenpos "${pos} + 2")
    string(SUBSTRING "${hex}" ${lenpos} 2 hi)
    math(EXPR count "0x${hi}${lo}")
    math(EXPR pos "${pos} + 4")
    if(i EQUAL index)
      set(text "")
      if(count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(c RANGE 0 ${last})
          math(EXPR cpos "${pos} + ${c} * 4")
          math(EXPR cend "${cpos} + 4")
          if(cend GREATER hexlen)
            return()
          endif()
          string(SUBSTRING "${hex}" ${cpos} 2 ch)
          math(EXPR code "0x${ch}")
          if(code GREATER_EQUAL 48 AND code LESS_EQUAL 57)
            string(ASCII ${code} digit)
            string(APPEND text "${digit}")
          else()
            break()
          endif()
        endforeach()
      endif()
      if(NOT text STREQUAL "")
        set(${out} "${text}" PARENT_SCOPE)
      endif()
      return()
    endif()
    math(EXPR pos "${pos} + ${count} * 4")
  endforeach()
endfunction()

# The package's preview picture (bitmap 1000) as a BMP file, when wrestool is there.
function(package_preview file out)
  if(NOT WRESTOOL OR (EXISTS ${out} AND NOT ${file} IS_NEWER_THAN ${out}))
    return()
  endif()
  execute_process(COMMAND ${WRESTOOL} -x --type=2 --name=1000 -o ${out} ${file}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    file(REMOVE ${out})
  endif()
endfunction()

function(publish_package src subfolder version_id)
  get_filename_component(name ${src} NAME)
  get_filename_component(base ${src} NAME_WLE)
  string(REGEX REPLACE ".$" "_" packed ${name})
  compress(${src} ${folder}/${subfolder}/${packed})
  package_string(${src} ${version_id} version)
  file(WRITE ${folder}/${subfolder}/${base}.ver "${version}\n")
  package_preview(${src} ${folder}/${subfolder}/${base}.bmp)
endfunction()

file(GLOB langs ${INSTALL_DIR}/*.dll)
if(PORTAL_ONLY_DIR)
  file(GLOB portal_langs ${PORTAL_ONLY_DIR}/lang/*.dll)
  list(APPEND langs ${portal_langs})
endif()
foreach(package IN LISTS langs)
  publish_package(${package} lang 1000)
endforeach()
file(GLOB skins ${INSTALL_DIR}/skin/*.dll)
if(PORTAL_ONLY_DIR)
  file(GLOB portal_skins ${PORTAL_ONLY_DIR}/skin/*.dll)
  list(APPEND skins ${portal_skins})
endif()
foreach(package IN LISTS skins)
  publish_package(${package} skin 9999)
endforeach()

foreach(program riredizuvoro update)
  if(EXISTS ${INSTALL_DIR}/${program})
    compress(${INSTALL_DIR}/${program} ${folder}/${program}.ex_)
  endif()
endforeach()

# The versions the program itself carries: nothing newer is on offer.
file(WRITE ${folder}/download.ver "902020\n100000\n")
file(REMOVE_RECURSE ${scratch})
