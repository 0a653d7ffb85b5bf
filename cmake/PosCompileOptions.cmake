# Sources are compiled in unity batches: most of a small source's compile
# time is the headers and the templates it shares with its neighbours, and a
# batch pays for them once. A source whose file-local names clash with a
# neighbour's is listed with SKIP_UNITY_BUILD_INCLUSION beside its target.
option(POS_UNITY_BUILD "Compile the sources of each target in batches" ON)
set(POS_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")

# Warnings and shared build settings of every target of the project.
function(pos_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Winvalid-pch)
  set_target_properties(${target} PROPERTIES
      UNITY_BUILD ${POS_UNITY_BUILD}
      UNITY_BUILD_BATCH_SIZE ${POS_UNITY_BATCH_SIZE})
  if(POS_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a batch the sources are included files, and GCC then takes their
    # file-local types inside coroutine frames for a header's (clang, for
    # the fuzzer's build, has no such warning).
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# One precompiled header of the heavy, stable headers (Qt, JSON, QCoro),
# built once by the infrastructure library and reused by every other target.
set(POS_PCH_HEADERS
    <QtCore/QtCore>
    <nlohmann/json.hpp>
    <qcoro/qcorotask.h>
    <functional>
    <memory>
    <optional>
    <string>
    <vector>
    <map>)

function(pos_reuse_pch target)
  target_precompile_headers(${target} REUSE_FROM pos_infrastructure)
endfunction()
