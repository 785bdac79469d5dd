#pragma once

#include <QImage>
#include <QRect>
#include <QString>

// How a window's client area drawn at scale 2 stands against the same area at
// scale 1: whether it is the scale-1 layout magnified, with its text drawn
// sharp at the full resolution rather than stretched.
//
// Reduced to half, the scale-2 picture is the scale-1 one but for the finer
// drawing of the glyphs: no square of 16 by 16 pixels of it differs from the
// scale-1 picture by as much as moving the scale-1 picture by one pixel makes
// it differ from itself (two thirds of that at most). A control or a text out
// of place shows in its square, where a difference over the whole picture
// would hide it.
//
// Its text is drawn at the full resolution: a smoothed stretch halves every
// step between neighbours and leaves hardly any steep edge, where a sharp
// picture has twice as many as at scale 1, its contours being twice as long;
// and a stretch by doubled pixels has no detail finer than two pixels.
struct Magnification
{
    // The client area may be larger at scale 2, as the frame takes fewer
    // logical pixels there; the part that the scale-1 area covers is compared.
    // The logical rectangle COVER, if given, is left out at both scales.
    static Magnification of(const QImage &one, const QImage &two, const QRect &cover = {});

    bool holds() const { return fault.isEmpty(); }

    QSize sizeOne;
    QSize sizeTwo;
    // Whether the sizes allowed the figures below to be taken.
    bool compared = false;
    // The largest mean difference over a square, from 0 to 1, of the scale-2
    // picture reduced to half against scale 1, and of scale 1 moved by a
    // pixel (across or down, the lesser) against itself.
    double difference = 0;
    double moved = 0;
    // Pixels that differ from their left-hand neighbour by more than half the
    // range of grey, at scale 1 and at scale 2.
    int edges = 0;
    int edgesTwo = 0;
    // The root-mean-square difference, from 0 to 1, of the scale-2 picture
    // against itself halved and doubled again.
    double detail = 0;
    // Which check failed, for the message; empty when all hold.
    QString fault;
};
