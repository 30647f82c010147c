# An example program: NAME.asm (the hand translation of NAME.c) is assembled
# with a56, and the fixture writer turns NAME.desc with the assembled code
# into the absolute file NAME.abs, which lands next to qpk together with the
# C source the debugger shows. The target is NAME.
function(qpk_example name)
  find_program(A56 a56)
  if(NOT A56)
    message(WARNING "a56 not found: ${name}.abs is not built (apt-get install a56)")
    return()
  endif()
  set(out ${CMAKE_BINARY_DIR})
  set(src ${CMAKE_CURRENT_SOURCE_DIR})
  add_custom_command(
    OUTPUT ${out}/${name}.lod
    COMMAND ${A56} -o ${out}/${name}.lod ${src}/${name}.asm > ${out}/${name}.a56.txt
    DEPENDS ${src}/${name}.asm
    WORKING_DIRECTORY ${out}
    COMMENT "Assembling ${name}.asm")
  add_custom_command(
    OUTPUT ${out}/${name}.abs
    COMMAND ieee695w build ${src}/${name}.desc ${out}/${name}.abs
    COMMAND ${CMAKE_COMMAND} -E copy ${src}/${name}.c ${out}/${name}.c
    DEPENDS ieee695w ${out}/${name}.lod ${src}/${name}.desc ${src}/${name}.c
    WORKING_DIRECTORY ${out}
    COMMENT "Writing ${name}.abs")
  add_custom_target(${name} ALL DEPENDS ${out}/${name}.abs)
endfunction()
