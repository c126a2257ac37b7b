# Puts the page together as one file: page.html with its placeholders
# replaced by the style, the page's script, and the worker's source (the
# engine, then worker.js) as a text the page turns into the worker.
#   cmake -DSOURCE_DIR=... -DENGINE=engine.js -DVERSION=x.y.z -DOUTPUT=index.html -P assemble.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${SOURCE_DIR}/page.html page)
file(READ ${SOURCE_DIR}/page.css style)
file(READ ${SOURCE_DIR}/page.js script)
file(READ ${SOURCE_DIR}/worker.js worker)
file(READ ${ENGINE} engine)

# A script or style element ends at the first "</script" or "</style", and
# "<!--" changes how the rest is read: none of the texts may hold them.
foreach(part style script worker engine)
  foreach(marker "</script" "</style" "<!--")
    string(FIND "${${part}}" "${marker}" found)
    if(NOT found EQUAL -1)
      message(FATAL_ERROR "the ${part} text holds '${marker}' and cannot be inlined")
    endif()
  endforeach()
endforeach()

# The version first, then the texts, the largest last: a placeholder is
# looked for only where the page itself has it.
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@SCRIPT@" "${script}" page "${page}")
string(REPLACE "@WORKER@" "${engine}\n${worker}" page "${page}")
file(WRITE ${OUTPUT}.new "${page}")
file(RENAME ${OUTPUT}.new ${OUTPUT})
