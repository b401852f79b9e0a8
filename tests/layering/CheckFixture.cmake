# Runs the layering check on the fixture tree and fails unless it reports
# exactly the faults planted there. Called with -DCHECK=<program> -DTREE=<folder>.
execute_process(COMMAND ${CHECK} ${TREE} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")

set(expected
  "textengine/items/FTRun.cpp:5: includes textengine/pages/FTPlace.h: engine folder items/ sits below pages/"
  "textengine/items/FTRun.h:4: includes textengine/document/FTDocument.h from a header: back references"
  "textengine/paragraph/FTLineDraw.cpp:7: uses QPainter: only platform/draw/ draws"
  "platform/draw/Canvas.cpp:4: includes platform/text/FontShaper.h: platform/draw/ reaches platform/text/ only through platform/text/TextMetrics.h and platform/text/ShapedText.h"
  "platform/text/TextMetrics.cpp:3: includes platform/draw/Color.h: platform/text/ never includes platform/draw/"
  "platform/system/Timer.cpp:4: uses QPainter: only platform/draw/ draws"
  "platform/Loose.cpp:1: platform/ keeps its code in its rooms text/, draw/ and system/"
  "textengine/pages/FTCaret.cpp:9: uses QWidget: the engine outside view/"
  "rtf/RTFWriter.cpp:3: includes textengine/core/FTBase.h: rtf/ sits below textengine/"
  "textengine/core/FTRecords.cpp:2: includes textengine/paragraph/FTParagraph.h: engine folder core/ sits below paragraph/"
  "textengine/core/FTRecords.cpp:3: includes textengine/items/FTRun.h: engine folder core/ sits below items/"
  "prompter/engine/ccShow.cpp:4: includes prompter/windows/winShow.h: prompter room engine/ sits below windows/"
  "prompter/engine/ccShow.h:3: includes prompter/windows/winTime.h from a header: back references"
  "prompter/Loose.cpp:1: prompter room '' is not in the order"
  "prompter/windows/winShow.cpp:4: includes prompter/direct/clsCanvas.h: prompter/windows/ reaches the drawing only through prompter/paths/"
  "prompter/engine/clsFrame.cpp:4: includes prompter/gl/PrompterGL.h: prompter room engine/ sits below gl/"
  "prompter/gl/clsSurface.cpp:5: includes prompter/direct/clsRenderer.h: the two drawing paths stand apart"
  "prompter/direct/clsRenderer.cpp:4: includes prompter/gl/clsSurface.h: the two drawing paths stand apart"
  "prompter/paths/PrompterGLPath.cpp:5: includes prompter/direct/clsRenderer.h: the two drawing paths stand apart"
  "19 violations of the layering")
set(failed FALSE)
if(NOT status EQUAL 1)
  message(SEND_ERROR "the check ended with status '${status}', not 1 for a tree with faults")
  set(failed TRUE)
endif()
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "not reported: ${line}")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "the layering check misses faults of the fixture tree, or reports others")
endif()
