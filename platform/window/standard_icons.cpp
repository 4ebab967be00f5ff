// SPDX-License-Identifier: GPL-3.0-or-later
#include "standard_icons.h"

#include "baked_icons.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <span>

namespace platform {

namespace {

struct BakedIcon
{
    QStyle::StandardPixmap which;
    const char* themeName; // the desktop theme's name the style asks for first
    std::span<const baked::BakedPicture> pictures;
};

constexpr BakedIcon kBaked[] = {
    {QStyle::SP_DialogCloseButton, "window-close", baked::kClosePictures},
    {QStyle::SP_DialogOkButton, "dialog-ok", baked::kOkPictures},
};

// The style under the windows' own (a proxy that adds the focus ring).
bool drawsQtsOwnIcons(const QStyle* style)
{
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        style = proxy->baseStyle();
    return style && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

QIcon fromPictures(std::span<const baked::BakedPicture> pictures)
{
    QIcon icon;
    for (const baked::BakedPicture& picture : pictures) {
        // The table outlives the image: it is the program's own constant data.
        const QImage image(reinterpret_cast<const uchar*>(picture.pixels), picture.width, picture.height,
                           picture.width * 4, QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

QIcon standardIcon(QStyle::StandardPixmap which)
{
    QStyle* style = QApplication::style();
    for (const BakedIcon& baked : kBaked)
        if (baked.which == which && drawsQtsOwnIcons(style) && !QIcon::hasThemeIcon(QLatin1String(baked.themeName)))
            return fromPictures(baked.pictures);
    return style->standardIcon(which);
}

} // namespace platform
