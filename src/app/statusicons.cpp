// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statusicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace {

// Mid tones that stand out on a white list and on a dark one alike.
const QColor kRed(0xc6, 0x28, 0x28);
const QColor kOrange(0xd8, 0x4a, 0x10);
const QColor kAmber(0xa8, 0x60, 0x00);
const QColor kBlue(0x4a, 0x7f, 0xb5);

// Each sign is drawn on a 16-unit square, scaled to the pixmap.
void drawClash(QPainter &p)
{
    // The back square is only outlined; the front square is filled and has a white pen, so its
    // edge stays visible where the two overlap.
    p.setPen(QPen(kOrange, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.75, 1.75, 8.5, 8.5), 1, 1);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(kOrange);
    p.drawRoundedRect(QRectF(5.75, 5.75, 9.5, 9.5), 1, 1);
}

void drawProtected(QPainter &p)
{
    p.setPen(QPen(kAmber, 2.0));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree, so 0 to 180 * 16 draws the upper half, the
    // shackle.
    p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
    p.drawLine(QPointF(4.5, 6), QPointF(4.5, 8));
    p.drawLine(QPointF(11.5, 6), QPointF(11.5, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    // The body is drawn after the shackle legs, so it covers their lower ends.
    p.drawRoundedRect(QRectF(2.5, 7.5, 11, 8), 1.5, 1.5);
    p.setBrush(Qt::white);
    // The white dot and bar form the keyhole.
    p.drawEllipse(QPointF(8, 10.8), 1.4, 1.4);
    p.drawRect(QRectF(7.4, 11, 1.2, 2.8));
}

void drawInput(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 6.5, 9, 3));
}

void drawNotAFile(QPainter &p)
{
    QPainterPath page;
    page.moveTo(2.25, 0.75);
    page.lineTo(10, 0.75);
    page.lineTo(13.75, 4.5);
    page.lineTo(13.75, 15.25);
    page.lineTo(2.25, 15.25);
    page.closeSubpath();
    QColor wash = kBlue;
    // An alpha of 60 out of 255 gives a faint fill, so the dashed outline carries the shape.
    wash.setAlpha(60);
    QPen dashed(kBlue, 1.6);
    dashed.setDashPattern({1.8, 1.2});
    p.setPen(dashed);
    p.setBrush(wash);
    p.drawPath(page);
    QFont font = p.font();
    // The pixel size is in the 16-unit space, so it scales with the rest of the shape: 11 units
    // become 44 pixels on the 64 pixmap.
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kBlue);
    p.drawText(QRectF(2.25, 2.5, 11.5, 13), Qt::AlignCenter, QStringLiteral("?"));
}

void drawUnwritable(QPainter &p)
{
    QPainterPath triangle;
    triangle.moveTo(8, 0.75);
    triangle.lineTo(15.5, 14.75);
    triangle.lineTo(0.5, 14.75);
    triangle.closeSubpath();
    // Round joins soften the triangle's corners, and the pen widens the filled shape by half a
    // unit.
    p.setPen(QPen(kRed, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kRed);
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The white bar and the square below it form the exclamation mark.
    p.drawRect(QRectF(7.1, 5, 1.8, 5.2));
    p.drawRect(QRectF(7.1, 11.3, 1.8, 1.8));
}

QIcon drawn(void (*draw)(QPainter &))
{
    QIcon icon;
    // Each size is painted separately, so QIcon can pick a close one instead of scaling a single
    // pixmap; the scale factor runs from 1 at 16 to 4 at 64.
    for (const int side : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(side / 16.0, side / 16.0);
        draw(painter);
        // The painter must finish before the pixmap is copied into the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon refusalIcon(RowStatus status)
{
    // The static is built once, on the first call, which needs the GUI application to exist
    // because the icons are drawn on QPixmap.
    static const std::array<QIcon, 5> icons = {drawn(drawClash), drawn(drawProtected), drawn(drawInput),
                                               drawn(drawNotAFile), drawn(drawUnwritable)};
    switch (status) {
    case RowStatus::Clash:
    // Clash and Exists share the overlapping-files sign.
    case RowStatus::Exists:
        return icons[0];
    case RowStatus::Protected:
        return icons[1];
    case RowStatus::Input:
        return icons[2];
    case RowStatus::NotAFile:
        return icons[3];
    case RowStatus::Unwritable:
        return icons[4];
    // Any other status gets a null icon, so the row shows no sign.
    default:
        return QIcon();
    }
}
