# The differential test of the translation: diff_gen (over the recompiler
# library) writes random instruction sequences and their routines at build
# time with a fixed seed; diff_test runs each natively and in the
# interpreter over a plain-memory bus and compares. The same program runs
# the cycle table and the generated helpers' table.
set(VSK_DIFF_CASES 6000 CACHE STRING "Number of random sequences in the differential test")
set(VSK_DIFF_PARTS 8)
set(VSK_DIFF_SEED 0x5EED68000)
set(diff_dir ${CMAKE_CURRENT_BINARY_DIR}/diff_cases)
set(diff_outputs ${diff_dir}/diff_case_list.cpp)
math(EXPR diff_last "${VSK_DIFF_PARTS} - 1")
foreach(p RANGE ${diff_last})
  list(APPEND diff_outputs ${diff_dir}/diff_cases_${p}.cpp)
endforeach()

add_executable(diff_gen ${CMAKE_CURRENT_SOURCE_DIR}/diff_gen.cpp)
target_link_libraries(diff_gen PRIVATE vsk_recompiler)
target_include_directories(diff_gen PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

add_custom_command(OUTPUT ${diff_outputs} ${diff_dir}/gen_helpers.cpp ${diff_dir}/cycle_routines.cpp
                   ${diff_dir}/privilege_routines.cpp ${diff_dir}/page_end_cases.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${diff_dir}
  COMMAND diff_gen ${diff_dir} ${VSK_DIFF_CASES} ${VSK_DIFF_PARTS} ${VSK_DIFF_SEED}
  DEPENDS diff_gen ${CMAKE_CURRENT_SOURCE_DIR}/translate_cycle_rows.h
          ${CMAKE_CURRENT_SOURCE_DIR}/translate_privilege_rows.h ${CMAKE_CURRENT_SOURCE_DIR}/diff_page_end_rows.h
  COMMENT "Generating the differential test's routines")

# The test links the interpreter, the CPU services and the generated
# routines, with its own plain-memory bus in place of the machine's.
vsk_add_test(diff_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/diff_run.cpp ${CMAKE_CURRENT_SOURCE_DIR}/diff_bus.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/translate_cycles_table.cpp ${CMAKE_CURRENT_SOURCE_DIR}/gen_helpers_table.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/translate_privilege_table.cpp
          ${diff_outputs} ${diff_dir}/gen_helpers.cpp ${diff_dir}/cycle_routines.cpp ${diff_dir}/privilege_routines.cpp
          ${diff_dir}/page_end_cases.cpp
          ${PROJECT_SOURCE_DIR}/runtime/exec/cpu_services.cpp ${PROJECT_SOURCE_DIR}/runtime/exec/exec_step.cpp
          ${PROJECT_SOURCE_DIR}/recompiler/translate_decode.cpp
  LIBS vsk_cpu68k)
target_include_directories(diff_test PRIVATE ${PROJECT_SOURCE_DIR} ${diff_dir})
# Thousands of small routines: optimising them costs build time and tests nothing more.
set_source_files_properties(${diff_outputs} PROPERTIES COMPILE_OPTIONS "-O1")
