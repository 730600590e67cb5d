#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

#include <optional>

class QPainter;
class QStyleOptionViewItem;

// Draws an item view cell of text the way the style's item control does (background, text, focus frame), but with
// the text laid out once per text, width and font instead of four times per paint: the style measures a cell's text
// three times to place it and once more to draw it, which was most of the feature tree's repaint. For cells of text
// alone (no check box, no icon), as the feature tree's are.
class CellTextPainter {
public:
    // Draws `option` with `text` (the option's own text is not used); `colour` replaces the palette's text colour.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QString& text,
               std::optional<QColor> colour = std::nullopt);

private:
    const QStaticText& laidOut(const QStyleOptionViewItem& option, const QString& text, int width);

    struct Key {
        QString text;
        QFont font;
        int width = 0;
        int elide = 0;
        bool operator==(const Key& o) const
        {
            return width == o.width && elide == o.elide && text == o.text && font == o.font;
        }
    };
    friend uint qHash(const Key& key, uint seed)
    {
        return qHash(key.text, seed) ^ qHash(key.font, seed) ^ uint(key.width);
    }
    QHash<Key, QStaticText> m_texts;
};
