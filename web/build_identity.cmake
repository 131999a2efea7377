# cmake -P: names the page's build in PAGE/index.html, whose %BUILD% becomes a hash of the page's
# code and data (index.wasm, index.data, index.js): what a visit keeps in the browser is read only
# by the build that kept it.
cmake_minimum_required(VERSION 3.25)
set(sums "")
foreach(file index.wasm index.data index.js)
  file(SHA256 "${PAGE}/${file}" sum)
  string(APPEND sums "${file} ${sum}\n")
endforeach()
string(SHA256 hash "${sums}")
string(SUBSTRING "${hash}" 0 16 hash)
file(READ "${PAGE}/index.html" html)
string(REPLACE "%BUILD%" "${hash}" html "${html}")
file(WRITE "${PAGE}/index.html" "${html}")
