# cmake -P: draws the app's icons into PAGE (icon-192.png, icon-512.png) from web/icon.svg.in with
# the boy's drawing (BOY, an SVG file) set in, rasterised by rsvg-convert (Debian's librsvg2-bin).
cmake_minimum_required(VERSION 3.25)
file(READ "${BOY}" art)
# His drawing goes in as a nested picture: only what lies inside its outer <svg> element.
string(REGEX REPLACE "^[^<]*(<\\?[^>]*>)?[^<]*<svg[^>]*>" "" art "${art}")
string(REGEX REPLACE "</svg>[^<]*$" "" art "${art}")
file(READ "${TEMPLATE}" icon)
string(REPLACE "@BOY@" "${art}" icon "${icon}")
file(WRITE "${PAGE}/icon.svg" "${icon}")
foreach(size 192 512)
  execute_process(COMMAND rsvg-convert -w ${size} -h ${size} -o "${PAGE}/icon-${size}.png" "${PAGE}/icon.svg"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "rsvg-convert could not draw the ${size} px icon")
  endif()
endforeach()
file(REMOVE "${PAGE}/icon.svg")
