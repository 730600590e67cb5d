#pragma once

#include <QList>
#include <QPointF>
#include <QVector>

#include <memory>

class ODShape;
class ODShapeFactory;
class QGraphicsScene;

// The container of the interactive shapes of one scene: owns them (and its factory), keeps which are selected,
// redraws them, answers which lie under a point and hands them the view's zoom. Callers that remove shapes first
// reset the select tool and clear the selection. Shapes still held when the layer goes are deleted with it (the
// scene destroys its layers before its own items).
class ODShapeLayer {
public:
    explicit ODShapeLayer(QGraphicsScene* scene);
    virtual ~ODShapeLayer();
    ODShapeLayer(const ODShapeLayer&) = delete;
    ODShapeLayer& operator=(const ODShapeLayer&) = delete;

    virtual void addShape(ODShape* shape);
    // Appends to the selection and makes the shape the select tool's current one.
    virtual void addSelection(ODShape* shape);
    virtual void moveSelection(const QPointF& delta);
    // The first shape with the id, deleted; false when none has it.
    virtual bool removeShapeById(qint64 id);
    virtual bool removeShape(ODShape* shape);
    virtual void clearShapes();
    virtual void clearSelection();
    // Every shape gets the scene's current zoom ratio (for its handle size).
    virtual void applyViewScale();
    virtual void updateShapes(bool withSelection);
    virtual void refreshSelection();
    virtual void redrawShapes();
    // Mode 1 (the view was resized) reaches every shape; other modes are ignored.
    virtual void setShapesMode(int mode);
    virtual QList<ODShape*> shapesWithIconAt(QPointF pos);
    // The one shape with a handle under pos, or the visible shapes whose body holds it in ascending z order
    // (the first shape of each z value).
    virtual QList<ODShape*> shapesAt(QPointF pos);

    void setMovable(bool movable) { m_movable = movable; }
    bool isMovable() const { return m_movable; }
    // Also resets the select tool and clears the selection.
    void setSelectable(bool selectable);
    bool isSelectable() const { return m_selectable; }
    void resetSelectTool();

    QGraphicsScene* scene() const { return m_scene; }
    ODShapeFactory* factory() const { return m_factory.get(); }
    const QVector<ODShape*>& shapes() const { return m_shapes; }
    const QVector<ODShape*>& selection() const { return m_selection; }
    // The first shape with the id, or null.
    ODShape* shapeById(qint64 id) const;

private:
    void updateScene();

    QGraphicsScene* m_scene;
    std::unique_ptr<ODShapeFactory> m_factory;
    QVector<ODShape*> m_shapes;
    QVector<ODShape*> m_selection;
    bool m_movable = true;
    bool m_selectable = true;
};
