
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/build/deps/src/libpng/png.c" "CMakeFiles/png_static.dir/png.c.obj" "gcc" "CMakeFiles/png_static.dir/png.c.obj.d"
  "/work/main/build/deps/src/libpng/pngerror.c" "CMakeFiles/png_static.dir/pngerror.c.obj" "gcc" "CMakeFiles/png_static.dir/pngerror.c.obj.d"
  "/work/main/build/deps/src/libpng/pngget.c" "CMakeFiles/png_static.dir/pngget.c.obj" "gcc" "CMakeFiles/png_static.dir/pngget.c.obj.d"
  "/work/main/build/deps/src/libpng/pngmem.c" "CMakeFiles/png_static.dir/pngmem.c.obj" "gcc" "CMakeFiles/png_static.dir/pngmem.c.obj.d"
  "/work/main/build/deps/src/libpng/pngpread.c" "CMakeFiles/png_static.dir/pngpread.c.obj" "gcc" "CMakeFiles/png_static.dir/pngpread.c.obj.d"
  "/work/main/build/deps/src/libpng/pngread.c" "CMakeFiles/png_static.dir/pngread.c.obj" "gcc" "CMakeFiles/png_static.dir/pngread.c.obj.d"
  "/work/main/build/deps/src/libpng/pngrio.c" "CMakeFiles/png_static.dir/pngrio.c.obj" "gcc" "CMakeFiles/png_static.dir/pngrio.c.obj.d"
  "/work/main/build/deps/src/libpng/pngrtran.c" "CMakeFiles/png_static.dir/pngrtran.c.obj" "gcc" "CMakeFiles/png_static.dir/pngrtran.c.obj.d"
  "/work/main/build/deps/src/libpng/pngrutil.c" "CMakeFiles/png_static.dir/pngrutil.c.obj" "gcc" "CMakeFiles/png_static.dir/pngrutil.c.obj.d"
  "/work/main/build/deps/src/libpng/pngset.c" "CMakeFiles/png_static.dir/pngset.c.obj" "gcc" "CMakeFiles/png_static.dir/pngset.c.obj.d"
  "/work/main/build/deps/src/libpng/pngtrans.c" "CMakeFiles/png_static.dir/pngtrans.c.obj" "gcc" "CMakeFiles/png_static.dir/pngtrans.c.obj.d"
  "/work/main/build/deps/src/libpng/pngwio.c" "CMakeFiles/png_static.dir/pngwio.c.obj" "gcc" "CMakeFiles/png_static.dir/pngwio.c.obj.d"
  "/work/main/build/deps/src/libpng/pngwrite.c" "CMakeFiles/png_static.dir/pngwrite.c.obj" "gcc" "CMakeFiles/png_static.dir/pngwrite.c.obj.d"
  "/work/main/build/deps/src/libpng/pngwtran.c" "CMakeFiles/png_static.dir/pngwtran.c.obj" "gcc" "CMakeFiles/png_static.dir/pngwtran.c.obj.d"
  "/work/main/build/deps/src/libpng/pngwutil.c" "CMakeFiles/png_static.dir/pngwutil.c.obj" "gcc" "CMakeFiles/png_static.dir/pngwutil.c.obj.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
