# Writes worker_bundle.js: the WebAssembly module and the worker as the
# body of one function, parvolinWorker. The page starts the worker from
# that function's source text through a blob: URL, because Chromium runs
# no worker script (and no JavaScript module) from a file:// address.
# Usage: cmake -DMODULE=parvolin_core.js -DWORKER=worker.js -DOUT=worker_bundle.js -P bundle.cmake
file(READ "${MODULE}" module)
file(READ "${WORKER}" worker)
file(WRITE "${OUT}.part" "// Made by the build from parvolin_core.js and worker.js.\n"
                         "function parvolinWorker() {\n${module}\n${worker}\n}\n")
file(RENAME "${OUT}.part" "${OUT}")
