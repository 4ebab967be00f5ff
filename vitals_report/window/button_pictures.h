// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

class QImage;

namespace vitals {

// The 16 x 16 pictures of the save and print buttons, drawn in the 16-colour
// palette, each with a normal and a greyed (disabled) state.
class ButtonPictures
{
public:
    static QIcon saveAs(); // a sheet of paper with a red arrow
    static QIcon print();  // a printer

private:
    static QIcon withGreyedState(const QImage& normal);
};

} // namespace vitals
