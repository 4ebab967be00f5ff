// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/button_pictures.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace vitals {

namespace {
// The 16-colour palette's entries that the pictures use.
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kSilver(192, 192, 192);
const QColor kGrey(128, 128, 128);
const QColor kRed(255, 0, 0);
const QColor kMaroon(128, 0, 0);
const QColor kOlive(128, 128, 0);

// A new QImage holds undefined pixels, so it is cleared first. Pixels left at alpha 0 are the ones
// withGreyedState skips.
QImage blankPicture()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

void drawSheet(QPainter& p)
{
    const QPolygon sheet({QPoint(2, 1), QPoint(9, 1), QPoint(12, 4), QPoint(12, 14), QPoint(2, 14)});
    p.setPen(kBlack);
    p.setBrush(kWhite);
    p.drawPolygon(sheet);
    p.setPen(kGrey);
    p.drawLine(9, 2, 9, 4);
    p.drawLine(9, 4, 11, 4);
    for (int y = 6; y <= 12; y += 2)
        p.drawLine(4, y, 8, y);
}

// Must follow drawSheet: from column 7 on, the arrow covers the right ends of the sheet's text
// lines.
void drawArrow(QPainter& p)
{
    const QPolygon arrow(
        {QPoint(7, 8), QPoint(11, 8), QPoint(11, 6), QPoint(15, 10), QPoint(11, 14), QPoint(11, 12), QPoint(7, 12)});
    p.setPen(kMaroon);
    p.setBrush(kRed);
    p.drawPolygon(arrow);
}

// With a one-pixel pen drawRect covers one pixel more than its width and height, so the body fills
// columns 1 to 15 and rows 6 to 12. Later shapes cover earlier ones: the body hides the paper's
// lower edge.
void drawPrinter(QPainter& p)
{
    p.setPen(kBlack);
    p.setBrush(kWhite);
    p.drawRect(4, 1, 8, 6); // paper going in
    p.setBrush(kSilver);
    p.drawRect(1, 6, 14, 6); // body
    p.setBrush(kGrey);
    p.drawRect(3, 12, 10, 2); // tray
    p.setPen(kOlive);
    p.drawPoint(12, 8); // power light
    p.setPen(kBlack);
    p.drawLine(3, 10, 12, 10);
}
} // namespace

QIcon ButtonPictures::saveAs()
{
    QImage image = blankPicture();
    QPainter p(&image);
    drawSheet(p);
    drawArrow(p);
    // The painter must let go of the image before it is copied and turned into pixmaps.
    p.end();
    return withGreyedState(image);
}

QIcon ButtonPictures::print()
{
    QImage image = blankPicture();
    QPainter p(&image);
    drawPrinter(p);
    p.end();
    return withGreyedState(image);
}

QIcon ButtonPictures::withGreyedState(const QImage& normal)
{
    // Dark strokes turn grey and everything lighter turns white, as a
    // disabled button's picture looks in the 16-colour palette.
    QImage greyed = normal;
    for (int y = 0; y < greyed.height(); ++y) {
        for (int x = 0; x < greyed.width(); ++x) {
            const QColor c = greyed.pixelColor(x, y);
            // A transparent pixel has a grey value of 0 and would otherwise become opaque grey,
            // filling the background.
            if (c.alpha() == 0)
                continue;
            // Red weighs in at 87, olive at 108 and kGrey at 128, so all turn grey, while silver
            // at 192 turns white. The first write detaches the copy, leaving normal unchanged.
            greyed.setPixelColor(x, y, qGray(c.rgb()) < 160 ? kGrey : kWhite);
        }
    }
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(greyed), QIcon::Disabled);
    return icon;
}

} // namespace vitals
