set(CMAKE_ASM_COMPILER "/usr/bin/i686-w64-mingw32-gcc-posix")
set(CMAKE_ASM_COMPILER_ARG1 "")
set(CMAKE_AR "/usr/bin/i686-w64-mingw32-ar")
set(CMAKE_ASM_COMPILER_AR "/usr/bin/i686-w64-mingw32-gcc-ar-posix")
set(CMAKE_RANLIB "/usr/bin/i686-w64-mingw32-ranlib")
set(CMAKE_ASM_COMPILER_RANLIB "/usr/bin/i686-w64-mingw32-gcc-ranlib-posix")
set(CMAKE_LINKER "/usr/bin/i686-w64-mingw32-ld")
set(CMAKE_MT "")
set(CMAKE_ASM_COMPILER_LOADED 1)
set(CMAKE_ASM_COMPILER_ID "GNU")
set(CMAKE_ASM_COMPILER_VERSION "")
set(CMAKE_ASM_COMPILER_ENV_VAR "ASM")




set(CMAKE_ASM_IGNORE_EXTENSIONS h;H;o;O;obj;OBJ;def;DEF;rc;RC)
set(CMAKE_ASM_LINKER_PREFERENCE 0)


