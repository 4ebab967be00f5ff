// SPDX-License-Identifier: GPL-3.0-or-later
// The floor the query program's start is measured against: a Qt Widgets
// window with one button, built with the same compiler and flags.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(585, 549);
    QPushButton button(QStringLiteral("OK"), &window);
    button.setGeometry(95, 260, 137, 41);
    window.show();
    return QApplication::exec();
}
