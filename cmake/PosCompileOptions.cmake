# Warnings and shared build settings of every target of the project.
function(pos_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Winvalid-pch)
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
