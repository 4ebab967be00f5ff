// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFlags>
#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

class QTabWidget;

namespace platform {

enum class Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

enum class Dock { Top, Bottom, Left, Right, Fill };

// Absolute geometry in pixels, as the windows were designed, kept sensible on
// resize: docked children take their edge strips in the order they were added
// and a Fill child takes what remains; placed children keep their distance to
// each anchored edge (both of a pair anchored: they stretch).
class AnchorLayout : public QLayout
{
public:
    // designedSize: the parent's client size the placements were designed in.
    AnchorLayout(QWidget* parent, QSize designedSize);
    ~AnchorLayout() override;

    void place(QWidget* widget, QRect designed, Anchors anchors = Anchors(Anchor::Left) | Anchor::Top);
    // extent: height for Top/Bottom, width for Left/Right; unused for Fill.
    void dock(QWidget* widget, Dock dock, int extent = 0);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry
    {
        QLayoutItem* item;
        bool docked;
        Dock dock;
        int extent;
        QRect designed;
        Anchors anchors;
    };
    QRect placedRect(const Entry& entry, QRect area) const;
    static void apply(const Entry& entry, const QRect& rect);

    QSize FDesignedSize;
    QList<Entry> FEntries;
};

// Qt draws a page control's pages with margins of its own, a few pixels
// larger than the designed pages, which would move every control anchored to a
// page's right or bottom edge by as much. This gives `pages` the designed
// margins: each page is `designedPage` large while the control is
// `designedControl` large, and grows with it. Where Qt's pages are smaller than
// designed (a tall tab row), they stay as Qt draws them.
void keepDesignedPageSize(QTabWidget* pages, QSize designedControl, QSize designedPage);

// Fonts are designed in pixels at 96 dpi.
void setPixelFont(QWidget* widget, const QString& family, int pixelSize, bool bold = false);

} // namespace platform
