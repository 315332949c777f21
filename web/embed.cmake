# Writes the page's shell with the web font and the icon inside it, so the page needs no other file.
#   cmake -DTEMPLATE=shell.html -DFONT=font.woff2 -DICON=icon.png -DOUTPUT=out.html -P embed.cmake
foreach(part FONT ICON)
  execute_process(COMMAND base64 -w0 ${${part}} OUTPUT_VARIABLE ${part}_BASE64
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "base64 could not read ${${part}}")
  endif()
endforeach()
file(READ ${TEMPLATE} page)
string(REPLACE "@FONT_WOFF2@" "${FONT_BASE64}" page "${page}")
string(REPLACE "@ICON_PNG@" "${ICON_BASE64}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
