# Assembles one test program with a56: SRC (the .asm) into OUT, a56's load
# format ("P 0100 56F400" words and "I 000100 label" symbols). a56 writes its
# listing to standard output and its DSP56001 pipeline warnings ("r0 just
# loaded", harmless on the interlocked DSP56300) to standard error; only a
# program with errors fails the build.
get_filename_component(out_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})
execute_process(
  COMMAND ${A56} -o ${OUT}.tmp ${SRC}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT listing MATCHES "errors=0")
  file(REMOVE ${OUT}.tmp)
  message(FATAL_ERROR "a56 failed on ${SRC}:\n${errors}")
endif()
file(RENAME ${OUT}.tmp ${OUT})
