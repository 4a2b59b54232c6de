# The browser build: the same engine, game and content compiled to WebAssembly with Debian's
# emscripten, drawing with WebGL 2 on the page's canvas. Its flags stay here, apart from the
# native ones. Configure it with the `web` preset (build/web).

# nlohmann-json needs exceptions; wasm's own are smaller than the JS emulation.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# libc++ 13 keeps coroutines under std::experimental (engine/timing/Coroutine.h maps the names).
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Only the two header libraries go on the include path, never /usr/include itself (its C library
# headers are the host's, not the browser's).
set(TR_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${TR_WEB_INCLUDE}")
foreach(lib nlohmann stb)
  if(NOT EXISTS "/usr/include/${lib}")
    message(FATAL_ERROR "/usr/include/${lib} is missing: scripts/deps.sh installs it")
  endif()
  file(CREATE_LINK "/usr/include/${lib}" "${TR_WEB_INCLUDE}/${lib}" SYMBOLIC)
endforeach()
add_library(web_headers INTERFACE)
target_include_directories(web_headers SYSTEM INTERFACE "${TR_WEB_INCLUDE}")
set(STB_INCLUDE_DIR "${TR_WEB_INCLUDE}/stb")

# The desktop window is SDL's; the page has its own (BrowserWindow).
list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/platform/GameWindow\\.cpp$")
set(TR_PLATFORM_LIBRARIES web_headers)
# Content and fonts are packed into the page's data file at these places.
set(TR_CONTENT_ROOT "/content")
set(TR_FONT_DIR "/usr/share/fonts/truetype/dejavu")

# Links `target` as a page in build/web/page: NAME.html with its .js, .wasm and .data (the content
# and the fonts).
function(tr_link_web_page target)
  set(shell "${CMAKE_SOURCE_DIR}/web/shell.html")
  set(fonts "")
  foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
    if(NOT EXISTS "${TR_FONT_DIR}/${font}")
      message(FATAL_ERROR "${TR_FONT_DIR}/${font} is missing: scripts/deps.sh installs fonts-dejavu-core")
    endif()
    # SHELL: keeps the repeated option from being merged away.
    list(APPEND fonts "SHELL:--preload-file ${TR_FONT_DIR}/${font}@${TR_FONT_DIR}/${font}")
  endforeach()
  # The page alone in its folder, which is all that is served.
  set_target_properties(${target} PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/page")
  target_link_options(${target} PRIVATE
    --shell-file "${shell}"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
    ${fonts}
    -sMINIFY_HTML=0
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=0
    -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['ccall','cwrap','UTF8ToString']")
  # Relinks when the shell or the content changes.
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${shell}" ${content_files})
endfunction()
