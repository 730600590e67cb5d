#pragma once

#include <QObject>

// The scene's relay of zoom and shape reports. No thread of its own: each notification emits at once, on the
// caller's thread. Tools, shapes and the frame call it; the frame and the facade listen.
class EventThread : public QObject {
    Q_OBJECT
public:
    EventThread() = default;

    // Emits Zoom only for 1 (in), 2 (out), 3 (fit) and 4 (one to one); the frame passes every button number.
    void notifyZoom(int model);
    void notifyShapeResized(long id) { emit shapeResized(id); }
    void notifyShapeMoved(long id) { emit shapeMoved(id); }
    void notifyShapeClicked(long id) { emit shapeClicked(id); }
    void notifySelectShapeIcon(long id, int icon) { emit SelectShapeIcon(id, icon); }

signals:
    void Zoom(int model);
    void shapeResized(long id);
    void SelectShapeIcon(long id, int icon);
    void shapeMoved(long id);
    void shapeClicked(long id);
};
