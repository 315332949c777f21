# The page's size: within its budget, and as the README states it (in KB, rounded), so that what
# a teacher reads there is what she copies.
#   cmake -DPAGE=quiborant.html -DBUDGET=bytes -DREADME=README.md -P budget.cmake
cmake_minimum_required(VERSION 3.25)
file(SIZE ${PAGE} size)
math(EXPR kb "(${size} + 500) / 1000")
message(STATUS "quiborant.html: ${size} bytes (${kb} KB), budget ${BUDGET} bytes")
if(size GREATER BUDGET)
  message(FATAL_ERROR "quiborant.html is ${size} bytes, over its budget of ${BUDGET}")
endif()
file(READ ${README} readme)
if(NOT readme MATCHES "one self-contained HTML file[ \n]+\\(([0-9]+) KB")
  message(FATAL_ERROR "${README} no longer says how large the page is (\"one self-contained HTML file (N KB\")")
endif()
set(stated ${CMAKE_MATCH_1})
math(EXPR off "${stated} - ${kb}")
if(off GREATER 2 OR off LESS -2)
  message(FATAL_ERROR "${README} says the page is ${stated} KB; it is ${kb} KB (${size} bytes)")
endif()
