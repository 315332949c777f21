# Writes the page whole: its markup with the web font, the icon and the WebAssembly module as
# base64, and the module's script, so the page needs no other file.
#   cmake -DTEMPLATE=shell.html -DFONT=font.woff2 -DICON=icon.png -DWASM=module.wasm
#         -DSCRIPT=module.js -DOUTPUT=page.html -P embed.cmake
cmake_minimum_required(VERSION 3.25)
foreach(part FONT ICON WASM)
  execute_process(COMMAND base64 -w0 ${${part}} OUTPUT_VARIABLE ${part}_BASE64
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "base64 could not read ${${part}}")
  endif()
endforeach()
file(READ ${SCRIPT} script)
string(FIND "${script}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} holds \"</script\": it cannot go inside the page as it is")
endif()
file(READ ${TEMPLATE} page)
foreach(placeholder FONT_WOFF2 ICON_PNG WASM_BASE64 MODULE_SCRIPT)
  string(FIND "${page}" "@${placeholder}@" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TEMPLATE} has no @${placeholder}@")
  endif()
endforeach()
string(REPLACE "@FONT_WOFF2@" "${FONT_BASE64}" page "${page}")
string(REPLACE "@ICON_PNG@" "${ICON_BASE64}" page "${page}")
string(REPLACE "@WASM_BASE64@" "${WASM_BASE64}" page "${page}")
string(REPLACE "@MODULE_SCRIPT@" "${script}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
