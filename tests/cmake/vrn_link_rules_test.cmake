# Configures the project in vrn_link_rules/ once as it is, which must pass, then once for each
# deliberate break of a link rule, which must fail with that rule's message.
#
#   cmake -DSOURCE=<vrn_link_rules> -DBINARY=<scratch folder> -DGENERATOR=<generator>
#         [-DMAKE_PROGRAM=<path>] [-DCXX_COMPILER=<path>] [-DQT6_DIR=<path>] -P vrn_link_rules_test.cmake

# Each break, and up to the first "|" its name, then the message it must fail with.
set(breaks
    "private_circle|vrn_(entry|compare) links itself through the libraries it links"
    "interface_circle|vrn_(entry|compare) links itself through the libraries it links"
    "circle_in_a_condition|vrn_[a-z_]+ links itself through the libraries it links"
    "src_links_tool|vrn_statement_grids \\(src/\\) links vrn_dbschema \\(tools/\\)"
    "store_links_widgets|vrn_statement_store links Qt Widgets"
    "store_links_widgets_in_a_condition|vrn_statement_store links Qt Widgets"
    "pivot_links_widgets|vrn_compare_pivot links Qt Widgets")

set(options -G ${GENERATOR})
if(MAKE_PROGRAM)
  list(APPEND options -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
if(CXX_COMPILER)
  list(APPEND options -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
endif()
if(QT6_DIR)
  list(APPEND options -DQt6_DIR=${QT6_DIR})
endif()

# One folder for every run, so that the compiler is looked at once.
file(REMOVE_RECURSE ${BINARY})

function(vrn_configure break out_rc out_log)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} ${options} -DVRN_BREAK=${break}
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_log} "${out}${err}" PARENT_SCOPE)
endfunction()

vrn_configure("" rc log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the project without a break does not configure:\n${log}")
endif()

set(failures)
foreach(entry IN LISTS breaks)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} break)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${entry}" ${bar} -1 expected)
  vrn_configure(${break} rc log)
  if(rc EQUAL 0)
    list(APPEND failures "${break}: configured without an error")
  elseif(NOT log MATCHES "${expected}")
    list(APPEND failures "${break}: failed, but not with \"${expected}\":\n${log}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "link rules let breaks through:\n${text}")
endif()
