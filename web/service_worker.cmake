# cmake -P: writes PAGE/sw.js from web/sw.js.in (TEMPLATE) for the files of the page (FILES, a
# list), naming its cache after their content: any change to any of them is a new worker.
cmake_minimum_required(VERSION 3.25)
set(names "")
set(sums "")
foreach(file IN LISTS FILES)
  file(SHA256 "${PAGE}/${file}" sum)
  string(APPEND sums "${file} ${sum}\n")
  list(APPEND names "'${file}'")
endforeach()
string(SHA256 hash "${sums}")
string(SUBSTRING "${hash}" 0 16 HASH)
list(JOIN names ", " FILES)
configure_file("${TEMPLATE}" "${PAGE}/sw.js" @ONLY)
