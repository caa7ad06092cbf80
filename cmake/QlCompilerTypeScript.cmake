# Runs the TypeScript compiler in build mode on a project file, then touches
# a stamp (the compiler leaves an up-to-date output untouched):
#   cmake -D TSC=<tsc> -D TSCONFIG=<tsconfig.json> -D TEMOIN=<stamp> -P QlCompilerTypeScript.cmake
# A missing compiler fails the build with what to run.
if(NOT EXISTS "${TSC}")
  message(FATAL_ERROR "The TypeScript compiler ${TSC} is missing: the npm package typescript, pinned in "
                      "package-lock.json, is installed at the source root by "
                      "`source scripts/commun.sh && ql_installer_modules_node` (npm ci).")
endif()
execute_process(COMMAND "${TSC}" -b "${TSCONFIG}" RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "The TypeScript compiler failed (${code}) on ${TSCONFIG}")
endif()
file(TOUCH "${TEMOIN}")
