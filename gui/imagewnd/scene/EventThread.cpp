/*
 * Filters button numbers so that listeners hear of the four zoom requests alone.
 */
#include "scene/EventThread.h"

void EventThread::notifyZoom(int model)
{
    if (model >= 1 && model <= 4)
        emit Zoom(model);
}
