cmake_minimum_required(VERSION 3.25)
# deepvaults.exe is one file for 64-bit Windows that a player runs as it is: a GUI program whose
# imports are Windows' own DLLs only, with no MinGW runtime (libstdc++, libgcc, winpthread) and
# no FreeGLUT DLL to ship beside it. Run as cmake -DOBJDUMP=... -DEXE=... -P check_imports.cmake.
set(system_dlls ADVAPI32 COMCTL32 COMDLG32 GDI32 IMM32 KERNEL32 MSVCRT OLE32 OLEAUT32 OPENGL32
    SHELL32 USER32 UCRTBASE VERSION WINMM WS2_32)

execute_process(COMMAND "${OBJDUMP}" -p "${EXE}" RESULT_VARIABLE result OUTPUT_VARIABLE headers
                ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${EXE} failed (${result}): ${errors}")
endif()
if(NOT headers MATCHES "Magic[ \t]+020b")
    message(FATAL_ERROR "${EXE} is not a 64-bit (PE32+) program")
endif()
if(NOT headers MATCHES "Subsystem[ \t]+00000002")
    message(FATAL_ERROR "${EXE} is not a GUI program: a console window would open with it")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
set(seen "")
set(foreign "")
foreach(line IN LISTS imports)
    string(REGEX REPLACE "DLL Name: (.+)\\.[dD][lL][lL].*" "\\1" name "${line}")
    string(TOUPPER "${name}" name)
    list(APPEND seen "${name}")
    if(NOT name IN_LIST system_dlls)
        list(APPEND foreign "${name}")
    endif()
endforeach()
message(STATUS "${EXE} imports ${seen}")
if(foreign)
    message(FATAL_ERROR "${EXE} needs DLLs that are not Windows' own: ${foreign}")
endif()
# Every Windows program imports KERNEL32: without it the imports were not read at all.
if(NOT "KERNEL32" IN_LIST seen OR NOT "OPENGL32" IN_LIST seen)
    message(FATAL_ERROR "no KERNEL32 and OPENGL32 among the imports read: ${seen}")
endif()
