#include "tools/ODTextTool.h"

ODTextTool& ODTextTool::instance()
{
    static ODTextTool tool;
    return tool;
}

// Placing and moving texts needs the text annotations of the shape layer; until they exist a gesture changes
// nothing.
void ODTextTool::mousePress(ImageCtrlScene*, QGraphicsSceneMouseEvent*) {}

void ODTextTool::mouseMove(ImageCtrlScene*, QGraphicsSceneMouseEvent*) {}

void ODTextTool::mouseRelease(ImageCtrlScene*, QGraphicsSceneMouseEvent*) {}
