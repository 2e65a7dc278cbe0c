# The exe alone, without Wine: 64-bit, a GUI program, Windows' own DLLs only. Included by
# tests/windows/CMakeLists.txt.
find_program(windows_objdump x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME windows_exe_imports
         COMMAND "${CMAKE_COMMAND}" "-DOBJDUMP=${windows_objdump}" "-DEXE=${DEEPVAULTS_WINDOWS_EXE}"
                 -P "${CMAKE_CURRENT_LIST_DIR}/check_imports.cmake")
set_tests_properties(windows_exe_imports PROPERTIES LABELS windows TIMEOUT 30)
